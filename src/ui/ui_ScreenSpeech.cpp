#include "ui/ui_ScreenSpeech.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QShowEvent>
#include <algorithm>

#include "app/uSpeech.h"
#include "app/uText.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_ScanPoint.h"

namespace {

const char* const SpeechErrorProperty = "kioskSpeechError";
const char* const SpokenPageProperty = "kioskSpokenPage";

// A button's accessible name is its caption unless it was given another; Qt has already taken
// the mnemonic's "&" out of it (and made "&&" one "&").
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name).simplified() : QString();
}

QString RoleWord(QWidget* widget) {
    const QString list = TScreenSpeech::tr("list");
    const QString button = TScreenSpeech::tr("button");
    if (qobject_cast<QAbstractItemView*>(widget)) return list;
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget)) {
        switch (iface->role()) {
            case QAccessible::PushButton:
                return button;
            case QAccessible::List:
            case QAccessible::Table:
                return list;
            default:
                break;
        }
    }
    return qobject_cast<QAbstractButton*>(widget) ? button : QString();
}

// The row a list stands on, its cells read left to right.
QString CurrentRowText(const QAbstractItemView& view) {
    const QModelIndex current = view.currentIndex();
    if (!current.isValid() || !view.model()) return {};
    QStringList cells;
    for (int column = 0; column < view.model()->columnCount(current.parent()); ++column) {
        const QString cell =
            view.model()->index(current.row(), column, current.parent()).data().toString();
        if (!cell.trimmed().isEmpty()) cells << cell.trimmed();
    }
    return cells.join(u' ');
}

// Widgets of a window in reading order: top to bottom, then left to right.
template <class T>
QList<T*> InReadingOrder(QWidget* window) {
    QList<T*> found;
    for (T* widget : window->findChildren<T*>())
        if (widget->isVisibleTo(window) && !IsScanPoint(*widget)) found << widget;
    std::stable_sort(found.begin(), found.end(), [window](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(window, QPoint());
        const QPoint pb = b->mapTo(window, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

// The page the customer sees: the shown page of the active window, else of any window.
QWidget* ShownPage() {
    QWidgetList windows = QApplication::topLevelWidgets();
    if (QWidget* active = QApplication::activeWindow()) windows.prepend(active);
    for (QWidget* window : windows)
        for (QWidget* page : window->findChildren<QWidget*>())
            if (IsSpokenPage(*page) && page->isVisible()) return page;
    return nullptr;
}

}  // namespace

QString TScreenSpeech::SpeechOnText() {
    return tr(
        "Speech on. Tab and the arrow keys move between the keys, Enter chooses, Escape goes "
        "back. F4 repeats, F5 pauses, F1 calls for assistance.");
}

void MarkSpeechError(QWidget& dialog) {
    dialog.setProperty(SpeechErrorProperty, true);
}

bool IsSpeechError(const QWidget& dialog) {
    return dialog.property(SpeechErrorProperty).toBool();
}

void MarkSpokenPage(QWidget& page) {
    page.setProperty(SpokenPageProperty, true);
}

bool IsSpokenPage(const QWidget& widget) {
    return widget.property(SpokenPageProperty).toBool();
}

TScreenSpeech::TScreenSpeech(QObject* parent) : QObject(parent) {
    TKioskInput::join(TKioskInput::Stage::Reading, *this);
    connect(&TAccessModes::instance(), &TAccessModes::speechChanged, this,
            &TScreenSpeech::speechSwitched);
}

TScreenSpeech::~TScreenSpeech() {
    TKioskInput::leave(*this);
}

void TScreenSpeech::speechSwitched(bool on) {
    if (!on) return;
    TSpeaker::instance().say(SpeechOnText());
    if (QWidget* page = ShownPage()) TSpeaker::instance().say(page->accessibleDescription());
}

QString TScreenSpeech::describe(QWidget* widget) {
    QStringList words;
    if (const QString name = AccessibleName(widget); !name.isEmpty()) words << name;
    if (const QString role = RoleWord(widget); !role.isEmpty()) words << role;
    if (!widget->isEnabled()) words << tr("unavailable");
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && button->isChecked())
        words << tr("selected");
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        if (const QString row = CurrentRowText(*view); !row.isEmpty()) words << row;
    return words.join(QStringLiteral(", "));
}

QString TScreenSpeech::describeDialog(QWidget* dialog) {
    QStringList texts;
    for (QLabel* label : InReadingOrder<QLabel>(dialog))
        if (const QString text = PlainCaption(label->text()); !text.isEmpty()) texts << text;
    QStringList buttons;
    for (QAbstractButton* button : InReadingOrder<QAbstractButton>(dialog))
        if (const QString name = AccessibleName(button); !name.isEmpty()) buttons << name;
    QString spoken = texts.join(QStringLiteral(". "));
    if (!buttons.isEmpty())
        spoken += (spoken.isEmpty() ? QString() : QStringLiteral(". ")) +
                  tr("Buttons: %1").arg(buttons.join(QStringLiteral(", ")));
    return spoken + u'.';
}

// A widget's own focus event, not the application's focusChanged: a window embedded in the
// scaled view is never the active window, and its focus changes reach no one else. A page is
// read when it comes into view, not when its window shows again.
bool TScreenSpeech::input(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        focusChanged(static_cast<QWidget*>(watched));
    if (event->type() != QEvent::Show || !TSpeaker::instance().enabled() ||
        !watched->isWidgetType() || static_cast<QShowEvent*>(event)->spontaneous())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (qobject_cast<QDialog*>(widget) && widget->isWindow())
        TSpeaker::instance().say(describeDialog(widget),
                                 IsSpeechError(*widget) ? TSpeechKind::Error : TSpeechKind::Prompt);
    else if (IsSpokenPage(*widget) && widget->window()->isVisible())
        TSpeaker::instance().say(widget->accessibleDescription());
    return false;
}

// The hidden scan buffers hold the focus between keys; they are not announced.
void TScreenSpeech::focusChanged(QWidget* now) {
    if (!now || !TSpeaker::instance().enabled() || IsScanPoint(*now)) return;
    if (qobject_cast<QAbstractButton*>(now) == nullptr && RoleWord(now).isEmpty()) return;
    if (auto* view = qobject_cast<QAbstractItemView*>(now)) followRows(view);
    TSpeaker::instance().say(describe(now));
}

// Up and Down in a list read the row they reach.
void TScreenSpeech::followRows(QAbstractItemView* view) {
    if (fFollowed == view || !view->selectionModel()) return;
    if (fFollowed && fFollowed->selectionModel())
        disconnect(fFollowed->selectionModel(), nullptr, this, nullptr);
    fFollowed = view;
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (fFollowed && fFollowed->hasFocus())
            TSpeaker::instance().say(CurrentRowText(*fFollowed));
    });
}
