/*
 * Builds and runs the kiosk's modal message box. ComputeMessageFormLayout turns the message,
 * captions, font and screen width into pixel rectangles. The TMessageForm constructor stores that
 * layout, builds its panels, icon, label and buttons from it, and centres itself. ShowMessageForm
 * creates a box, hands it to the observer, then either takes a queued answer or runs it modally,
 * and finally destroys it; the Show wrappers map its result. The answer queue and the observer are
 * process-wide statics shared by every box.
 */
#include "ui/AdvDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

#include "app/uText.h"
#include "ui/ui_BusyScope.h"
#include "ui/ui_Colours.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_LargeText.h"
#include "ui/ui_ScreenSpeech.h"
#include "ui/ui_Window.h"

namespace {

constexpr int IconSize = 32;
constexpr int MinClientWidth = 220;
constexpr int MinClientHeight = 140;
constexpr int ButtonBarHeight = 64;
constexpr int ButtonTop = 10;
constexpr int ButtonGap = 7;
constexpr int MinButtonWidth = 100;
constexpr int KioskButtonHeight = 40;
const QColor PanelColour(66, 69, 66);

// Function-local static, so the queue exists on first use; answers leave in the order
// setNextAnswer queued them.
std::deque<int>& QueuedAnswers() {
    static std::deque<int> answers;
    return answers;
}

// Holds one observer at a time; setObserver replaces it, and an empty function means no observer
// is called.
TMessageForm::Observer& ObserverSlot() {
    static TMessageForm::Observer observer;
    return observer;
}

// A message that ends in a line break would show an empty last line.
QString MessageText(QString message) {
    // Only one trailing CR LF pair is dropped; the remaining pairs and any lone CRs become LF, so
    // "a\r\nb\r\n" gives "a\nb".
    if (message.endsWith(QLatin1String("\r\n"))) message.chop(2);
    message.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    message.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return message;
}

// The label's size: its text on as many lines as it has, wrapped only past the width limit.
QSize LabelSize(const QString& text, const QFontMetrics& metrics, int screenWidth, bool& wrapped) {
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop;
    const QRect unlimited(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize natural = metrics.boundingRect(unlimited, flags, text).size();
    // With a 1024-pixel screen the limit is 612: text 700 pixels wide wraps into a 580-pixel
    // column, while text 600 pixels wide keeps its natural lines.
    const int limit = screenWidth / 2 + 100;
    wrapped = natural.width() > limit;
    if (!wrapped) return natural;
    const QRect column(0, 0, limit - 32, QWIDGETSIZE_MAX);
    return {column.width(), metrics.boundingRect(column, flags | Qt::TextWordWrap, text).height()};
}

// Any other value, miNone included, gives no pixmap.
std::optional<QStyle::StandardPixmap> StandardIconOf(int iconKind) {
    switch (iconKind) {
        case miError:
            return QStyle::SP_MessageBoxCritical;
        case miQuestion:
            return QStyle::SP_MessageBoxQuestion;
        case miWarning:
            return QStyle::SP_MessageBoxWarning;
        case miInformation:
            return QStyle::SP_MessageBoxInformation;
        default:
            return std::nullopt;
    }
}

// Auto-fill with the palette's Window colour makes the panel paint its own background in the given
// colour.
QWidget* MakePanel(QWidget* parent, const QString& name, const QColor& colour, const QRect& rect) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    panel->setGeometry(rect);
    return panel;
}

class WaitCursor {
public:
    // Shows the busy cursor for exactly the object's scope and restores it on exit, even when an
    // exception leaves the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

int ScreenWidth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Falls back to a width of 1024 when there is no primary screen.
    return screen ? screen->geometry().width() : 1024;
}

}  // namespace

MessageFormLayout ComputeMessageFormLayout(const QString& message, const QStringList& captions,
                                           bool withIcon, int buttonHeight, const QFont& font,
                                           int screenWidth) {
    MessageFormLayout layout;
    layout.text = MessageText(message);
    const QFontMetrics metrics(font);
    const QSize labelSize = LabelSize(layout.text, metrics, screenWidth, layout.wrapped);
    const int h = labelSize.height();
    const QSize iconSize = withIcon ? QSize(IconSize, IconSize) : QSize(0, 0);

    // Labels shorter than 33 pixels are centred on y 34. A 16-pixel line starts at 26, and with a
    // 16-pixel font line the 32-pixel icon starts at 34 - 16 = 18, so both share a middle. Taller
    // labels start at 18.
    int labelTop = 18;
    int iconTop = labelTop;
    if (h < 33) {
        labelTop = 34 - h / 2;
        // A single line sits on the icon's middle; a taller label starts level with it.
        iconTop = 2 * metrics.height() > h ? 34 - iconSize.height() / 2 : labelTop;
    }
    // The icon sits at x 16 with a 15-pixel gap after it, so with the 32-pixel icon the label
    // starts at 63.
    const int labelLeft = withIcon ? iconSize.width() + 31 : 16;
    layout.label = QRect(QPoint(labelLeft, labelTop), labelSize);
    if (withIcon) layout.icon = QRect(QPoint(16, iconTop), iconSize);

    int w = MinButtonWidth;
    // Every button gets the widest caption's advance plus 8, and never less than 100.
    for (const QString& caption : captions) w = std::max(w, metrics.horizontalAdvance(caption) + 8);
    layout.buttonWidth = w;

    const int count = static_cast<int>(captions.size());
    const int contentWidth =
        withIcon ? iconSize.width() + labelSize.width() + 55 : labelSize.width() + 40;
    // For example, two 100-pixel buttons need 2 * 107 + 31 = 245 pixels of width.
    const int rowWidth = count * (w + ButtonGap) + 31;
    // The width is the largest of the minimum, the content and the button row. The height is the
    // label plus the buttons plus 67, and at least 140.
    layout.client = QSize(std::max({MinClientWidth, contentWidth, rowWidth}),
                          std::max(MinClientHeight, h + buttonHeight + 67));
    // The bar grows for buttons taller than it was drawn for, so none is cut off.
    layout.buttonBarHeight = std::max(ButtonBarHeight, buttonHeight + 2 * ButtonTop + 4);

    // pnButtons sits inside two 1-pixel margins on either side.
    const int barWidth = layout.client.width() - 4;
    layout.buttons.resize(captions.size());
    for (int k = 0; k < count; ++k) {
        // Buttons are placed from the right edge leftwards, with k counting back from the last
        // caption. With barWidth 296 and width 100, the last caption sits at 180 and the one
        // before it at 73, so captions read left to right in the given order.
        const int left = barWidth - 16 - w - (w + ButtonGap) * k;
        layout.buttons[count - 1 - k] = QRect(left, ButtonTop, w, buttonHeight);
    }
    return layout;
}

TMessageForm::TMessageForm(const QString& message, const QStringList& captions, int iconKind,
                           const QString& title, int buttonHeight, bool systemMenu,
                           bool escapeAllowed, bool altF4Allowed)
    : QDialog(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           (systemMenu ? Qt::WindowSystemMenuHint : Qt::WindowFlags())),
      fEscapeAllowed(escapeAllowed),
      fAltF4Allowed(altF4Allowed) {
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(title.isEmpty() ? QGuiApplication::applicationDisplayName() : title);
    setFont(KioskFont(KioskFace::SegoeUI, 13));
    // The box fixes every button's size itself, so a style's padding must not squeeze captions.
    setStyleSheet(QStringLiteral("QPushButton { padding: 0px; }"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ButtonFaceColour());
    setPalette(palette);
    setAutoFillBackground(true);

    // In the large text mode the box is laid out for the enlarged font it will show.
    fLayout = ComputeMessageFormLayout(message, captions, iconKind != miNone, buttonHeight,
                                       TLargeText::shown(font()), ScreenWidth());
    // The size is fixed because every child is placed at absolute positions from fLayout, which a
    // resize would not move.
    setFixedSize(fLayout.client);
    buildPanels();
    buildIcon(iconKind);
    if (iconKind == miError) MarkSpeechError(*this);
    buildLabel();
    buildButtons(captions);
    // Centring runs after the size is fixed, so it uses the final size.
    CentreOnScreen(*this);
}

void TMessageForm::buildPanels() {
    const QSize client = fLayout.client;
    // pnBack leaves a 1-pixel border of the dialog's button-face colour on every side.
    pnBack = MakePanel(this, QStringLiteral("pnBack"), Qt::white,
                       QRect(1, 1, client.width() - 2, client.height() - 2));
    const int barHeight = fLayout.buttonBarHeight;
    const int innerWidth = pnBack->width() - 2;
    // pnButtons sits at pnBack's bottom inside a 1-pixel margin. pnMain fills the space above and
    // ends 1 pixel above it, so pnBack's white shows as a line between them.
    pnButtons = MakePanel(pnBack, QStringLiteral("pnButtons"), PanelColour,
                          QRect(1, pnBack->height() - 1 - barHeight, innerWidth, barHeight));
    pnMain = MakePanel(pnBack, QStringLiteral("pnMain"), PanelColour,
                       QRect(1, 1, innerWidth, pnButtons->y() - 2));
    // Both panels are filtered so that a press on them drags the box; the buttons are not filtered
    // and keep their clicks.
    pnMain->installEventFilter(this);
    pnButtons->installEventFilter(this);
}

void TMessageForm::buildIcon(int iconKind) {
    auto* image = new QLabel(pnMain);
    image->setObjectName(QStringLiteral("image"));
    // The image label always exists; without an icon it keeps a default place and stays hidden.
    image->setGeometry(fLayout.icon.isNull() ? QRect(12, 12, IconSize, IconSize) : fLayout.icon);
    image->setVisible(!fLayout.icon.isNull());
    if (const auto icon = StandardIconOf(iconKind))
        image->setPixmap(style()->standardIcon(*icon, nullptr, this).pixmap(IconSize, IconSize));
}

void TMessageForm::buildLabel() {
    auto* label = new QLabel(pnMain);
    label->setObjectName(QStringLiteral("MsgLabel"));
    label->setTextFormat(Qt::PlainText);  // "&" and "<" show as themselves
    label->setText(fLayout.text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Word wrap is on only when LabelSize found the text too wide, so short multi-line text keeps
    // its own breaks.
    label->setWordWrap(fLayout.wrapped);
    label->setFont(font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setGeometry(fLayout.label);
    // The label is filtered too, so its text also works as a drag handle.
    label->installEventFilter(this);
}

void TMessageForm::buildButtons(const QStringList& captions) {
    const int count = static_cast<int>(captions.size());
    std::vector<QPushButton*> buttons(captions.size());
    // Created right to left, as the box was always laid out; the tab order is set afterwards.
    for (int k = 0; k < count; ++k) {
        // i is the caption index; k only counts the creation order.
        const int i = count - 1 - k;
        auto* button = new QPushButton(captions[i], pnButtons);
        button->setObjectName(QStringLiteral("Button%1").arg(i));
        button->setGeometry(fLayout.buttons[i]);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(true);
        MakeKeypadKey(button);
        // Escape answers as the box's No or Cancel would, or as its only button.
        const QString plain = PlainCaption(captions[i]);
        if (count == 1 || plain == QLatin1String("No") || plain == QLatin1String("Cancel") ||
            plain == PlainCaption(NoCaption()) || plain == PlainCaption(CancelCaption()))
            MarkEscapeKey(button);
        // Each button ends exec with FirstButtonResult plus its caption index, so the second
        // caption gives 101.
        connect(button, &QPushButton::clicked, this, [this, i] { done(FirstButtonResult + i); });
        buttons[i] = button;
    }
    // Tab moves in caption order, and the first caption starts with focus even though it was
    // created last.
    for (int i = 1; i < count; ++i) setTabOrder(buttons[i - 1], buttons[i]);
    if (count > 0) buttons.front()->setFocus();
}

void TMessageForm::setNextAnswer(int modalResult) {
    // Only ShowMessageForm takes queued answers, one per box, first in first out.
    QueuedAnswers().push_back(modalResult);
}

void TMessageForm::clearAnswers() {
    QueuedAnswers().clear();
}

bool TMessageForm::hasNextAnswer() {
    return !QueuedAnswers().empty();
}

int TMessageForm::takeNextAnswer() {
    // Precondition: the queue is not empty. Callers check hasNextAnswer first, as ShowMessageForm
    // does.
    const int answer = QueuedAnswers().front();
    QueuedAnswers().pop_front();
    return answer;
}

void TMessageForm::setObserver(Observer observer) {
    ObserverSlot() = std::move(observer);
}

const TMessageForm::Observer& TMessageForm::observer() {
    return ObserverSlot();
}

void TMessageForm::keyPressEvent(QKeyEvent* event) {
    // Escape and Alt+F4 are always consumed, so QDialog's own Escape handling never rejects the
    // box. Each ends the box with mrCancel only when allowed.
    if (event->key() == Qt::Key_Escape) {
        if (fEscapeAllowed) done(mrCancel);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        if (fAltF4Allowed) done(mrCancel);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A close from outside the box (the window manager's Alt+F4) is refused unless allowed; the
// buttons end the box through done(), which does not come here.
void TMessageForm::closeEvent(QCloseEvent* event) {
    // The event is ignored first, so a refused close leaves the box open. When allowed, done()
    // hides the box and ends exec.
    event->ignore();
    if (fAltF4Allowed) done(mrCancel);
}

bool TMessageForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a left press starts a drag; other buttons fall through to QDialog.
            if (mouse->button() != Qt::LeftButton) break;
            pnMouseDown(mouse->globalPosition().toPoint());
            return true;
        }
        case QEvent::MouseMove:
            // Moves keep the press offset. A box at (400, 200) pressed at (500, 300) has offset
            // (100, 100), so the mouse at (520, 310) puts it at (420, 210).
            if (!fDragging) break;
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - fDragOffset);
            return true;
        case QEvent::MouseButtonRelease:
            if (!fDragging) break;
            // A release only ends a manual drag; a system move never sets fDragging.
            fDragging = false;
            return true;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// Lets the operator drag the borderless box by its panels or text. The window system moves it
// where it can; elsewhere the box follows the mouse itself.
void TMessageForm::pnMouseDown(const QPoint& globalPos) {
    // startSystemMove needs a visible native window. When it succeeds the window system tracks the
    // mouse, and fDragging stays false, so the MouseMove case here does nothing.
    if (QWindow* window = windowHandle(); window && isVisible() && window->startSystemMove())
        return;
    fDragging = true;
    fDragOffset = globalPos - pos();
}

int ShowMessageForm(const QString& message, const QStringList& captions, int iconKind,
                    const QString& title, int buttonHeight, bool systemMenu, bool escapeAllowed,
                    bool altF4Allowed) {
    // Called both before and after the box's possibly long modal run.
    TBusyScope::keepAlive();
    std::unique_ptr<TMessageForm> box;
    {
        // The wait cursor and the beep cover only construction; the cursor is restored before the
        // box waits for an answer.
        WaitCursor wait;
        QApplication::beep();
        box = std::make_unique<TMessageForm>(message, captions, iconKind, title, buttonHeight,
                                             systemMenu, escapeAllowed, altF4Allowed);
    }
    // The observer sees every box, including those answered from the queue.
    if (const auto& observer = TMessageForm::observer()) observer(*box);
    int result = 0;
    // A queued answer replaces exec, so the box is built but never shown.
    if (TMessageForm::hasNextAnswer()) {
        result = TMessageForm::takeNextAnswer();
    } else {
        box->raise();
        result = box->exec();
    }
    // The box is destroyed here, before returning, so none outlives its call.
    box.reset();
    TBusyScope::keepAlive();
    return result;
}

QString YesCaption() {
    return TMessageForm::tr("&Yes");
}

QString NoCaption() {
    return TMessageForm::tr("&No");
}

QString OkCaption() {
    return TMessageForm::tr("&Ok");
}

QString CancelCaption() {
    return TMessageForm::tr("Cancel");
}

int ShowChoice(const QString& message, const QStringList& captions) {
    const int index =
        ShowMessageForm(message, captions, miQuestion, {}, KioskButtonHeight) - FirstButtonResult;
    // Results outside the captions give -1; a queued mrCancel, for example, gives 2 - 100 = -98.
    return index >= 0 && index < captions.size() ? index : -1;
}

int ShowQuestion(const QString& message, const QString& title) {
    const int result =
        ShowMessageForm(message, {YesCaption(), NoCaption()}, miQuestion, title, KioskButtonHeight);
    // Only the Yes button answers yes; whatever else ends the box must not act as consent.
    return result == FirstButtonResult ? mrYes : mrNo;
}

int ShowInformation(const QString& message, const QString& title) {
    ShowMessageForm(message, {OkCaption()}, miInformation, title, KioskButtonHeight);
    // The result is ignored, and mrOk is returned whatever ended the box.
    return mrOk;
}

int ShowError(const QString& message, const QString& title) {
    const int result = ShowMessageForm(message, {OkCaption()}, miError, title, KioskButtonHeight);
    // Button 0 maps to mrOk; any other result, such as a queued answer, passes through unchanged.
    return result == FirstButtonResult ? mrOk : result;
}
