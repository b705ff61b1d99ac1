/*
 * Builds the method-of-payment page: a heading, two payment-method buttons with drawn icons side
 * by side, and a Cancel Payment button held at the bottom. Both method buttons emit methodChosen
 * and the cancel button emits cancelPayment. The cash button is disabled, so only the card button
 * can start a payment. All captions are set in retranslate, which is registered with
 * KeepTranslated.
 */
#include "payment/fra_payment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/fm_mainArt.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// Pixel sizes: page margins, the gap around the method strip, and the button and icon sizes.
constexpr int Margin = 32;
constexpr int StripGap = 64;
constexpr QSize MethodSize{180, 120};
constexpr QSize CancelSize{120, 85};
constexpr int MethodIconSize = 64;

QPixmap CashArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A bank note with a coin in front of it.
        p.setPen(Stroke(colour, 5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(6, 22, 76, 44), 6, 6);
        p.drawEllipse(QPointF(44, 44), 10, 10);
        // The coin is filled white and drawn after the note, so it covers the note behind it.
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(74, 68), 18, 18);
        p.drawLine(QPointF(74, 58), QPointF(74, 78));
    });
}

QPixmap ChipAndPinArt(int size, const QColor& colour) {
    return DrawArt(size, [&](QPainter& p) {
        // A card with its chip, leaning on a PIN pad.
        p.setPen(Stroke(colour, 5));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 14, 62, 40), 5, 5);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(12, 26, 14, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(50, 36, 44, 58), 6, 6);
        p.drawRect(QRectF(57, 43, 30, 12));
        // The pad's keys are a 3 x 3 grid of unoutlined dots, spaced 12 across and 10 down.
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                p.drawEllipse(QPointF(60 + column * 12, 64 + row * 10), 3.2, 3.2);
    });
}

// Its caption comes with the page's texts.
QToolButton* MakeButton(const QString& name, const QPixmap& picture, QSize size, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFont(KioskFont(KioskFace::Tahoma, 16));
    button->setFixedSize(size);
    MakeKeypadKey(button);
    // The cancel button passes an empty pixmap, so it stays text-only.
    if (!picture.isNull()) {
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    return button;
}

QHBoxLayout* Centred(std::initializer_list<QWidget*> widgets, int spacing) {
    auto* strip = new QHBoxLayout;
    strip->setSpacing(spacing);
    // Equal stretches on both sides centre the widgets in the row.
    strip->addStretch(1);
    for (QWidget* widget : widgets) strip->addWidget(widget);
    strip->addStretch(1);
    return strip;
}

}  // namespace

TfraPayment::TfraPayment(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsMOP"));
    MarkSpokenPage(*this);

    lbHeading = new QLabel(this);
    lbHeading->setObjectName(QStringLiteral("lbMOPHeading"));
    lbHeading->setFont(KioskFont(KioskFace::Tahoma, 27, true));
    lbHeading->setAlignment(Qt::AlignCenter);
    SetPaletteColour(*lbHeading, QPalette::WindowText, KioskTextColour);

    // No cash payment exists: the button is there, disabled for good.
    cmMOPCash = MakeButton(QStringLiteral("cmMOPCash"), CashArt(MethodIconSize, KioskTextColour),
                           MethodSize, this);
    cmMOPCash->setEnabled(false);
    cmMOPChipAndPIN = MakeButton(QStringLiteral("cmMOPChipAndPIN"),
                                 ChipAndPinArt(MethodIconSize, KioskTextColour), MethodSize, this);
    cmCancelMOP = MakeButton(QStringLiteral("cmCancelMOP"), {}, CancelSize, this);

    auto* layout = new QVBoxLayout(this);
    // The top and bottom margins use the strip gap, so the heading sits as far from the top edge
    // as the method strip sits below it.
    layout->setContentsMargins(Margin, StripGap, Margin, StripGap);
    layout->setSpacing(0);
    layout->addWidget(lbHeading);
    layout->addSpacing(StripGap);
    layout->addLayout(Centred({cmMOPCash, cmMOPChipAndPIN}, 4));
    // The stretch pushes the cancel row to the bottom of the page.
    layout->addStretch(1);
    layout->addLayout(Centred({cmCancelMOP}, 0));

    MarkEscapeKey(cmCancelMOP);
    connect(cmMOPCash, &QToolButton::clicked, this, &TfraPayment::methodChosen);
    connect(cmMOPChipAndPIN, &QToolButton::clicked, this, &TfraPayment::methodChosen);
    connect(cmCancelMOP, &QToolButton::clicked, this, &TfraPayment::cancelPayment);
    KeepTranslated(this, &TfraPayment::retranslate);
}

void TfraPayment::retranslate() {
    setAccessibleDescription(tr("Choose how to pay"));
    lbHeading->setText(tr("Select Method of Payment"));
    cmMOPCash->setText(tr("Cash"));
    // A single & marks a mnemonic in Qt, so && is needed to show one ampersand.
    cmMOPChipAndPIN->setText(tr("Chip && Pin"));
    // The newline splits the caption over two lines to fit the 120 x 85 button.
    cmCancelMOP->setText(tr("Cancel\nPayment"));
}
