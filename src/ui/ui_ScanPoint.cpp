/*
 * Tags widgets as scan points through dynamic properties and finds a window's scan buffer by
 * searching its children. It also sorts key events into scan characters, the group separator and
 * Enter. TypedIntoScanBuffer uses these sorts to decide whether a key aimed at another widget is
 * passed on to the buffer.
 */
#include "ui/ui_ScanPoint.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "ui/ui_AccessibleKeys.h"
#include "ui/ui_KeypadNavigation.h"

namespace {

// These marks are dynamic properties, so any widget can carry one without being subclassed. An
// unset property reads as false.
const char* const ScanPointProperty = "kioskScanPoint";
const char* const HandsOnScansProperty = "kioskHandsOnScans";
constexpr QChar GroupSeparator(0x1d);

// Puts the group separator into its buffer, where the line edit's own key handling would drop
// it with every other control character.
class TSeparatorKeeper : public QObject {
public:
    // The keeper is parented to the buffer, so it is deleted together with it.
    explicit TSeparatorKeeper(QLineEdit& buffer) : QObject(&buffer), fBuffer(buffer) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &fBuffer || event->type() != QEvent::KeyPress ||
            !IsGroupSeparatorKey(*static_cast<QKeyEvent*>(event)))
            return false;
        // The separator is inserted at the cursor. Returning true keeps the line edit's own
        // handling from seeing the key.
        fBuffer.insert(QString(GroupSeparator));
        return true;
    }

private:
    QLineEdit& fBuffer;
};

}  // namespace

void MarkScanPoint(QWidget& widget) {
    widget.setProperty(ScanPointProperty, true);
    // Its key is no key to a screen reader. Qt made the widget's accessible interface as its
    // text was set, before this mark: that one is dropped, and the next reader is given anew.
    InstallKeyAccessibility();
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool IsScanPoint(const QWidget& widget) {
    return widget.property(ScanPointProperty).toBool();
}

void MarkScanBuffer(QLineEdit& buffer) {
    MarkScanPoint(buffer);
    buffer.setAccessibleName(QStringLiteral("Barcode"));
    buffer.installEventFilter(new TSeparatorKeeper(buffer));
}

bool IsScanBuffer(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) && IsScanPoint(*widget);
}

QLineEdit* ScanBufferOf(const QWidget* window) {
    if (!window) return nullptr;
    // findChildren also reaches widgets of dialogs parented to the window. The window() check
    // keeps such a dialog's buffer from being taken as this window's.
    for (QLineEdit* edit : window->findChildren<QLineEdit*>())
        if (IsScanPoint(*edit) && edit->window() == window) return edit;
    return nullptr;
}

bool TakesTypedText(const QWidget& widget) {
    return widget.inherits("QLineEdit") || widget.inherits("QTextEdit") ||
           widget.inherits("QPlainTextEdit") || widget.inherits("QAbstractSpinBox") ||
           widget.inherits("QComboBox");
}

bool IsGroupSeparatorKey(const QKeyEvent& key) {
    // A wedge scanner may send Ctrl+] whose text is not the 0x1d character, so the key code with
    // Control is accepted as well.
    return key.text() == QString(GroupSeparator) ||
           (key.key() == Qt::Key_BracketRight && (key.modifiers() & Qt::ControlModifier));
}

bool IsScanCharacter(const QKeyEvent& key) {
    // Backspace and the separator count even though neither is printable. Otherwise the first
    // character must be printable with no Ctrl, Alt or Meta held. Shift+A passes; Ctrl+C fails.
    if (key.key() == Qt::Key_Backspace || IsGroupSeparatorKey(key)) return true;
    const QString text = key.text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool IsEnterKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

void SendToScanBuffer(QLineEdit& buffer, const QKeyEvent& key) {
    // A fresh event is sent to the buffer, keeping the key, modifiers, text, auto-repeat flag and
    // count.
    QKeyEvent copy(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(),
                   key.count());
    QCoreApplication::sendEvent(&buffer, &copy);
}

bool TypedIntoScanBuffer(QLineEdit& buffer, QWidget& target, const QKeyEvent& key) {
    // Keys aimed at the buffer itself, or at a control that takes text, are left where they are.
    if (&target == &buffer || TakesTypedText(target)) return false;
    if (!IsEnterKey(key) && !IsScanCharacter(key)) return false;
    const bool atKey = IsKeypadKey(&target);
    // When the buffer is empty, Enter at a keypad key returns false and stays the key's own press.
    // With a code in the buffer, Enter goes on to end it.
    if (atKey && IsEnterKey(key) && buffer.text().isEmpty()) return false;
    // The focus moves only when the target is not a keypad key, so a focused key keeps the
    // customer's place.
    if (!atKey) buffer.setFocus(Qt::OtherFocusReason);
    SendToScanBuffer(buffer, key);
    return true;
}

// TScanKeys reads this mark through HandsOnScans on the window that receives a key.
void MarkHandsOnScans(QWidget& dialog) {
    dialog.setProperty(HandsOnScansProperty, true);
}

bool HandsOnScans(const QWidget& window) {
    return window.property(HandsOnScansProperty).toBool();
}
