#include "ui/ui_ScanKeys.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>

#include "ui/ui_BusyScope.h"
#include "ui/ui_ScanPoint.h"

namespace {

constexpr int DeliveryPollMs = 20;

// The widget a window delivers its keys to: its focus widget, or the window itself while
// nothing has the focus. A key passes the filter once for each parent it is handed on to.
bool IsKeyReceiver(const QWidget& target) {
    const QWidget* focus = target.window()->focusWidget();
    return focus ? focus == &target : target.isWindow();
}

// The window a handed-on scan belongs to: the one the dialog stood over, else the first window
// with a scan buffer.
QWidget* WindowBelow(const QWidget* dialog) {
    if (dialog && dialog->parentWidget()) return dialog->parentWidget()->window();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != dialog && ScanBufferOf(window)) return window;
    return nullptr;
}

}  // namespace

TScanKeys::TScanKeys() {
    fGap.setSingleShot(true);
    fGap.setInterval(BurstGapMs);
    connect(&fGap, &QTimer::timeout, this, &TScanKeys::replay);
    fDelivery.setInterval(DeliveryPollMs);
    connect(&fDelivery, &QTimer::timeout, this, &TScanKeys::deliver);
}

bool TScanKeys::input(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    auto& target = static_cast<QWidget&>(*watched);
    if (!IsKeyReceiver(target)) return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (!fReplaying && HandsOnScans(*target.window()) && burstKey(target, key)) return true;
    QLineEdit* buffer = ScanBufferOf(target.window());
    return buffer && TypedIntoScanBuffer(*buffer, target, key);
}

// Holds the dialog's characters while they come as a burst; true when the key was taken.
bool TScanKeys::burstKey(QWidget& target, const QKeyEvent& key) {
    if (IsScanCharacter(key) && key.key() != Qt::Key_Backspace) {
        if (fHeldFor != &target) replay();
        fHeldFor = &target;
        fHeld.push_back({key.key(), key.modifiers(), key.text()});
        fGap.start();
        return true;
    }
    if (fHeld.empty()) return false;
    if (IsEnterKey(key) && fHeld.size() >= MinScanLength) {
        handOn(*target.window());
        return true;
    }
    replay();
    return false;
}

// What was held was typed by a person: it reaches the dialog as typed.
void TScanKeys::replay() {
    fGap.stop();
    const std::vector<THeldKey> held = std::exchange(fHeld, {});
    const QPointer<QWidget> target = fHeldFor;
    const QScopedValueRollback replaying(fReplaying, true);
    for (const THeldKey& key : held) {
        if (!target) return;
        QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
        QCoreApplication::sendEvent(target, &press);
    }
}

void TScanKeys::handOn(QWidget& dialog) {
    fGap.stop();
    fPending.clear();
    for (const THeldKey& key : std::exchange(fHeld, {})) fPending += key.text;
    fPendingFor = WindowBelow(&dialog);
    if (auto* box = qobject_cast<QDialog*>(&dialog)) box->reject();
    fDelivery.start();
}

// The scan goes to the window's scan buffer and is ended there with Enter, as if scanned there,
// once nothing else of the kiosk runs and no dialog stands over the window.
void TScanKeys::deliver() {
    if (QApplication::activeModalWidget() || TBusyScope::active()) return;
    fDelivery.stop();
    const QString code = std::exchange(fPending, {});
    QLineEdit* buffer = fPendingFor ? ScanBufferOf(fPendingFor) : nullptr;
    if (!buffer || code.isEmpty()) return;
    buffer->setFocus(Qt::OtherFocusReason);
    buffer->setText(code);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(buffer, &enter);
}
