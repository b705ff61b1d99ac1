/*
 * A small window, kept above the others, that stands in for a card terminal's PIN pad: a text
 * display and four coloured buttons, one for each TPinPadChoice. display() only sets the text.
 * offerChoice(true) resets the stored choice to None and enables the buttons, and a click then
 * records its choice in fChoice. offerChoice(false) disables them, so a choice can be recorded
 * only between those two calls, and the last one stays stored afterwards.
 */
#include "payment/wg_PinPad.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/ui_Colours.h"
#include "ui/ui_Fonts.h"

namespace {

constexpr QSize PadSize{260, 420};
constexpr int ScreenMargin = 24;
const QColor CaseColour(0x2b, 0x2f, 0x36);
const QColor DisplayColour(0xc8, 0xd8, 0xa8);

}  // namespace

TPinPadWindow::TPinPadWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("PinPadWindow"));
    setWindowTitle(tr("Virtual PIN pad"));
    setFixedSize(PadSize);
    setAutoFillBackground(true);
    // The case colour fills the whole window because autoFillBackground is on; the display inverts
    // it, with dark text on the light display colour.
    SetPaletteColour(*this, QPalette::Window, CaseColour);

    lbDisplay = new QLabel(this);
    lbDisplay->setObjectName(QStringLiteral("lbDisplay"));
    lbDisplay->setTextFormat(Qt::PlainText);
    lbDisplay->setAlignment(Qt::AlignCenter);
    lbDisplay->setWordWrap(true);
    lbDisplay->setMinimumHeight(130);
    lbDisplay->setFont(KioskFont(KioskFace::LucidaSansTypewriter, 15, true));
    lbDisplay->setAutoFillBackground(true);
    SetPaletteColour(*lbDisplay, QPalette::Window, DisplayColour);
    SetPaletteColour(*lbDisplay, QPalette::WindowText, CaseColour);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(10);
    layout->addWidget(lbDisplay);
    cmApprove = addButton(QStringLiteral("cmApprove"), tr("Approve"), QColor(0x2e, 0x9e, 0x4f),
                          TPinPadChoice::Approve);
    cmDecline = addButton(QStringLiteral("cmDecline"), tr("Decline"), QColor(0xc6, 0x3b, 0x3b),
                          TPinPadChoice::Decline);
    cmRemoveCard = addButton(QStringLiteral("cmRemoveCard"), tr("Remove card"),
                             QColor(0xe0, 0xa8, 0x2e), TPinPadChoice::RemoveCard);
    cmNoTerminal = addButton(QStringLiteral("cmNoTerminal"), tr("No terminal"),
                             QColor(0x6b, 0x74, 0x80), TPinPadChoice::NoTerminal);
    // The buttons start disabled, so no click can record a choice before offerChoice(true) is
    // called.
    offerChoice(false);

    // Beside the kiosk's dialogs, which stand in the middle of the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The pad sits in the top-right corner inside the margin. On a 1920-wide area starting at
        // 0, right() is 1919, so x = 1919 - 260 - 24 = 1635.
        move(area.right() - PadSize.width() - ScreenMargin, area.top() + ScreenMargin);
    }
    show();
    raise();
}

QPushButton* TPinPadWindow::addButton(const QString& name, const QString& caption,
                                      const QColor& colour, TPinPadChoice choice) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setFont(KioskFont(KioskFace::Tahoma, 15, true));
    button->setMinimumHeight(44);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none;"
                       " border-radius: 8px; }"
                       "QPushButton:disabled { color: #9aa3ad; background: #3c424b; }")
            .arg(colour.name()));
    // Each button captures its own choice, so the last enabled button clicked is the one fChoice
    // holds.
    connect(button, &QPushButton::clicked, this, [this, choice] { fChoice = choice; });
    // This relies on the constructor having installed the QVBoxLayout before any addButton call.
    qobject_cast<QVBoxLayout*>(layout())->addWidget(button);
    return button;
}

void TPinPadWindow::display(const QString& text) {
    lbDisplay->setText(text);
}

void TPinPadWindow::offerChoice(bool offer) {
    // Only offering resets the choice; withdrawing it keeps the recorded answer for the caller to
    // read.
    if (offer) fChoice = TPinPadChoice::None;
    for (QPushButton* button : {cmApprove, cmDecline, cmRemoveCard, cmNoTerminal})
        button->setEnabled(offer);
}
