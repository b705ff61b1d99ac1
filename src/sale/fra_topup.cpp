/*
 * Builds the mobile top-up page: a header, three stacked sheets for network, value and
 * confirmation, and a cancel key. Each choice is stored in fTopup and moves to the next sheet
 * through showSheet, which updates the header and clears the choice when the provider sheet is
 * entered. fTopup is given this page as its view and fills the confirmation labels through the
 * overridden showProvider and showDenon. Confirming emits the voucher's barcode, or shows a notice
 * when the barcode is empty, then clears the choice and asks to close. Back returns to the
 * provider sheet and Cancel leaves the page.
 */
#include "sale/fra_topup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/AdvDialogs.h"
#include "ui/fm_mainArt.h"
#include "ui/ui_Colours.h"
#include "ui/ui_CustomerLanguage.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// Network and value keys are 176 x 100 px with 8 px between them. The Confirm and Back keys carry
// 96 px pictures on 150 px buttons.
constexpr QSize ChoiceSize{176, 100};
constexpr int ChoiceGap = 8;
constexpr int HeaderHeight = 43;
constexpr QSize PictureButtonSize{150, 150};
constexpr int PictureSize = 96;
const QColor Teal(0, 128, 128);
const QColor ConfirmGreen(0x2e, 0x9d, 0x4a);
const QColor BackAmber(0xe0, 0x8a, 0x1e);

// A text key for a network or value that the keypad can reach. With autoDefault off it does not
// become the default button when it takes focus.
QPushButton* MakeChoice(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(ChoiceSize);
    button->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    MakeKeypadKey(button);
    button->setAutoDefault(false);
    return button;
}

QToolButton* MakePictureButton(const QString& name, const QPixmap& picture, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(QIcon(picture));
    button->setIconSize(QSize(PictureSize, PictureSize));
    button->setFixedSize(PictureButtonSize);
    MakeKeypadKey(button);
    return button;
}

QLabel* MakeLabel(const QString& name, const QString& text, const QFont& font, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a caption is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    SetPaletteColour(*label, QPalette::WindowText, KioskTextColour);
    return label;
}

QWidget* MakeSheet(const QString& name, QWidget* parent) {
    auto* sheet = new QWidget(parent);
    sheet->setObjectName(name);
    return sheet;
}

}  // namespace

TfraTopup::TfraTopup(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tsTopup"));
    MarkSpokenPage(*this);

    pnTopupHeader = new QLabel(this);
    pnTopupHeader->setObjectName(QStringLiteral("pnTopupHeader"));
    pnTopupHeader->setFixedHeight(HeaderHeight);
    pnTopupHeader->setFont(KioskFont(KioskFace::Tahoma, 27));
    pnTopupHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnTopupHeader->setAutoFillBackground(true);
    SetPaletteColour(*pnTopupHeader, QPalette::Window, Teal);
    SetPaletteColour(*pnTopupHeader, QPalette::WindowText, Qt::white);

    pcTopUp = new QStackedWidget(this);
    pcTopUp->setObjectName(QStringLiteral("pcTopUp"));
    // The sheets are added in the order of the Sheet enum, because showSheet and showHeader use
    // the enum values as stack indexes.
    pcTopUp->addWidget(buildProviderSheet());
    pcTopUp->addWidget(buildDenominationSheet());
    pcTopUp->addWidget(buildConfirmationSheet());

    cmTopupCancel = new QPushButton(this);
    cmTopupCancel->setObjectName(QStringLiteral("cmTopupCancel"));
    cmTopupCancel->setFixedSize(160, 75);
    cmTopupCancel->setFont(KioskFont(KioskFace::Tahoma, 16, true));
    cmTopupCancel->setIcon(QIcon(CancelArt(40, QColor(0xc6, 0x28, 0x28))));
    cmTopupCancel->setIconSize(QSize(40, 40));
    cmTopupCancel->setAutoDefault(false);
    MakeKeypadKey(cmTopupCancel);
    // Cancel is the page's escape key.
    MarkEscapeKey(cmTopupCancel);
    connect(cmTopupCancel, &QPushButton::clicked, this, &TfraTopup::cmTopupCancelClick);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 0, 16, 16);
    footer->addStretch(1);
    footer->addWidget(cmTopupCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnTopupHeader);
    layout->addWidget(pcTopUp, 1);
    layout->addLayout(footer);

    // The page starts with no choice made.
    fTopup.Clear();
    KeepTranslated(this, &TfraTopup::retranslate);
}

// The header follows the sheet shown, so it is set again with the other texts.
void TfraTopup::retranslate() {
    setAccessibleDescription(tr("Mobile top-ups: choose your network"));
    cmTopupCancel->setText(tr("Cancel\nTop-Up"));
    lbTopupConfirm->setText(tr("Please confirm that the details below are correct"));
    lbProviderCaption->setText(tr("Provider:"));
    lbValueCaption->setText(tr("Value:"));
    // Picture-only keys, named for a screen reader.
    cmTopupConfirm->setAccessibleName(tr("Confirm top-up"));
    cmTopupAbort->setAccessibleName(tr("Back"));
    // Refreshes the header text for the sheet now shown.
    showHeader();
}

QWidget* TfraTopup::buildProviderSheet() {
    QWidget* sheet = MakeSheet(QStringLiteral("tsTopupProvider"), pcTopUp);
    auto* row = new QHBoxLayout;
    row->setSpacing(ChoiceGap);
    // Each network pairs a caption with a provider code. The code names the button and is captured
    // by its click handler.
    const std::pair<const char*, int> providers[] = {
        {"VODAFONE", tpVodafone}, {"THREE", tpThree}, {"TESCO", tpTescoMobile}};
    for (const auto& [caption, provider] : providers) {
        QPushButton* button = MakeChoice(QStringLiteral("cmProvider") + QString::number(provider),
                                         QString::fromLatin1(caption), sheet);
        connect(button, &QPushButton::clicked, this,
                [this, provider] { cmTopupProviderClick(provider); });
        row->addWidget(button);
    }
    auto* layout = new QVBoxLayout(sheet);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(2);
    // The stretch inserted at index 0 sits before the buttons already added; together with the
    // trailing stretch it centres the row.
    row->insertStretch(0, 1);
    row->addStretch(1);
    return sheet;
}

QWidget* TfraTopup::buildDenominationSheet() {
    QWidget* sheet = MakeSheet(QStringLiteral("tsTopupDenomination"), pcTopUp);
    auto* grid = new QGridLayout;
    grid->setSpacing(ChoiceGap);
    // Five values on a three-column grid: i / 3 and i % 3 put 10, 20 and 30 on the first row and
    // 40 and 50 on the second.
    const int values[] = {10, 20, 30, 40, 50};
    for (int i = 0; i < 5; ++i) {
        const int denon = values[i];
        QPushButton* button =
            MakeChoice(QStringLiteral("cmDenon") + QString::number(denon), DenonText(denon), sheet);
        connect(button, &QPushButton::clicked, this,
                [this, denon] { pnTopupDenominationClick(denon); });
        grid->addWidget(button, i / 3, i % 3);
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addLayout(grid);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(sheet);
    layout->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(2);
    return sheet;
}

QWidget* TfraTopup::buildConfirmationSheet() {
    QWidget* sheet = MakeSheet(QStringLiteral("tsTopUpConfirmation"), pcTopUp);
    // The confirmation text and both captions are set in retranslate. The provider and value
    // labels stay empty until fTopup fills them.
    lbTopupConfirm =
        MakeLabel(QStringLiteral("lbTopupConfirm"), {}, KioskFont(KioskFace::Tahoma, 21), sheet);
    lbTopupConfirm->setWordWrap(true);
    lbTopupConfirm->setAlignment(Qt::AlignCenter);
    const QFont captionFont = KioskFont(KioskFace::Tahoma, 24);
    const QFont valueFont = KioskFont(KioskFace::Tahoma, 24, true);
    lbTopupProvider = MakeLabel(QStringLiteral("lbTopupProvider"), {}, valueFont, sheet);
    lbTopupDenon = MakeLabel(QStringLiteral("lbTopupDenon"), {}, valueFont, sheet);
    auto* details = new QGridLayout;
    details->setHorizontalSpacing(16);
    lbProviderCaption = MakeLabel({}, {}, captionFont, sheet);
    lbValueCaption = MakeLabel({}, {}, captionFont, sheet);
    details->addWidget(lbProviderCaption, 0, 0, Qt::AlignRight);
    details->addWidget(lbTopupProvider, 0, 1);
    details->addWidget(lbValueCaption, 1, 0, Qt::AlignRight);
    details->addWidget(lbTopupDenon, 1, 1);

    cmTopupConfirm = MakePictureButton(QStringLiteral("cmTopupConfirm"),
                                       ConfirmArt(PictureSize, ConfirmGreen), sheet);
    cmTopupAbort =
        MakePictureButton(QStringLiteral("cmTopupAbort"), BackArt(PictureSize, BackAmber), sheet);
    connect(cmTopupConfirm, &QToolButton::clicked, this, &TfraTopup::cmTopupConfirmClick);
    connect(cmTopupAbort, &QToolButton::clicked, this, &TfraTopup::cmTopupAbortClick);
    auto* buttons = new QHBoxLayout;
    // Confirm and Back sit 48 px apart, centred by the stretches.
    buttons->setSpacing(48);
    buttons->addStretch(1);
    buttons->addWidget(cmTopupConfirm);
    buttons->addWidget(cmTopupAbort);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(32, 16, 32, 0);
    layout->setSpacing(16);
    layout->addWidget(lbTopupConfirm);
    auto* detailRow = new QHBoxLayout;
    detailRow->addStretch(1);
    detailRow->addLayout(details);
    detailRow->addStretch(1);
    layout->addLayout(detailRow);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return sheet;
}

void TfraTopup::showSheet(Sheet sheet) {
    // Runs the entry step after the index changes, because pcTopUpChange reads the new index.
    pcTopUp->setCurrentIndex(sheet);
    pcTopUpChange();
}

void TfraTopup::pcTopUpChange() {
    // Entering the provider sheet forgets any earlier choice.
    if (pcTopUp->currentIndex() == tsTopupProvider) fTopup.Clear();
    showHeader();
}

void TfraTopup::showHeader() {
    // Any other index leaves the header text as it was.
    switch (pcTopUp->currentIndex()) {
        case tsTopupProvider:
            pnTopupHeader->setText(tr("   Select Top-Up Provider"));
            break;
        case tsTopupDenomination:
            pnTopupHeader->setText(tr("   Select Denomination"));
            break;
        case tsTopUpConfirmation:
            pnTopupHeader->setText(tr("   Confirm Voucher"));
            break;
    }
}

void TfraTopup::cmTopupProviderClick(int provider) {
    // The choice is stored first, then the next sheet is shown.
    fTopup.Setprovider(provider);
    showSheet(tsTopupDenomination);
}

void TfraTopup::pnTopupDenominationClick(int denon) {
    fTopup.Setdenon(denon);
    showSheet(tsTopUpConfirmation);
}

// Whatever selling the voucher did, the choice is forgotten and the page is left.
void TfraTopup::cmTopupConfirmClick() {
    // The barcode is read before anything else, because the guard clears fTopup.
    const QString barcode = fTopup.barcode();
    // The guard runs when the function returns, after either the notice or the signal, so both
    // paths clear the choice and close the page.
    const auto leave = qScopeGuard([this] {
        fTopup.Clear();
        emit closeRequested();
    });
    // An empty barcode means no voucher for this network and value.
    if (barcode.isEmpty())
        ShowInformation(tr("Sorry, this top-up is not available"));
    else
        emit voucherChosen(barcode);
}

void TfraTopup::cmTopupAbortClick() {
    // Clears the choice, then shows the provider sheet, whose entry step clears it once more.
    fTopup.Clear();
    showSheet(tsTopupProvider);
}

void TfraTopup::cmTopupCancelClick() {
    // Forgets the choice before the page is left.
    fTopup.Clear();
    emit closeRequested();
}

void TfraTopup::showProvider(const QString& text) {
    lbTopupProvider->setText(text);
}

void TfraTopup::showDenon(const QString& text) {
    lbTopupDenon->setText(text);
}
