/*
 * Builds the quantity dialog and reacts to its keys. It places a question, a quantity label
 * between "+" and "-", a keypad-only keyboard and an OK/Cancel footer at fixed coordinates inside
 * the base dialog's client area. The keypad, the steps and the scan buffer's text all change the
 * quantity through showQuantity, which sets lbQty and speaks it. OK and the scan buffer's Enter
 * both go to cmOKClick, which closes only on text that IsQuantityText accepts and otherwise starts
 * again from 0. GetQuantity runs the dialog modally and turns the label's text into the number it
 * returns.
 */
#include "sale/fm_getQuantity.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <limits>

#include "app/uSpeech.h"
#include "app/uText.h"
#include "sale/fra_keyboard.h"
#include "sale/uSearch.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_Fonts.h"
#include "ui/ui_KeypadNavigation.h"
#include "ui/ui_ScanPoint.h"

namespace {

// Margin is the gap between the client area's side edges and the question, the step buttons and
// the footer buttons.
constexpr int Margin = 16;
constexpr QSize StepSize{46, 47};
constexpr QSize FooterSize{129, 72};

// setAutoDefault(false) stops a focused button from becoming the dialog's default button and
// taking an Enter press.
QPushButton* MakeButton(const QString& name, const QString& caption, const QFont& font,
                        QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(font);
    MakeKeypadKey(button);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QString TfmGetQuantity::Question() {
    return tr("How many do you have?");
}

QString TfmGetQuantity::RefusedText() {
    return tr("Please enter a number up to %1").arg(kMaxQuantity);
}

TfmGetQuantity::TfmGetQuantity(QWidget* parent) : TfmBaseDialog(parent) {
    setObjectName(QStringLiteral("fmGetQuantity"));
    MarkHandsOnScans(*this);
    setHeaderCaption(tr("Quantity Needed"));
    QWidget* client = clientArea();
    // All geometry below is computed from the base dialog's fixed ClientSize, not from the
    // dialog's live size.
    const int width = ClientSize.width();

    auto* question = new QLabel(Question(), client);
    question->setObjectName(QStringLiteral("lbQuestion"));
    question->setFont(KioskFont(KioskFace::Tahoma, 21));
    question->setAlignment(Qt::AlignCenter);
    question->setGeometry(Margin, HeaderHeight + 8, width - 2 * Margin, 34);
    lbQuestion = question;

    // The step row starts 50 px below the header, which leaves room for the 34 px question that
    // sits 8 px under the header.
    const int qtyTop = HeaderHeight + 50;
    const QFont stepFont = KioskFont(KioskFace::Tahoma, 32, true);
    cmPlus = MakeButton(QStringLiteral("cmPlus"), QStringLiteral("+"), stepFont, client);
    cmPlus->setGeometry(QRect(QPoint(Margin, qtyTop), StepSize));
    cmMinus = MakeButton(QStringLiteral("cmMinus"), QStringLiteral("-"), stepFont, client);
    // cmMinus is aligned to the right: its left edge is at width - 16 - 46.
    cmMinus->setGeometry(QRect(QPoint(width - Margin - StepSize.width(), qtyTop), StepSize));
    lbQty = new QLabel(QStringLiteral("0"), client);
    lbQty->setObjectName(QStringLiteral("lbQty"));
    lbQty->setTextFormat(Qt::PlainText);
    lbQty->setFont(KioskFont(KioskFace::Tahoma, 32));
    lbQty->setAlignment(Qt::AlignCenter);
    // lbQty fills the gap between the two step buttons. For example, a width of 400 gives 400 - 2
    // * (16 + 46) = 276 px.
    lbQty->setGeometry(Margin + StepSize.width(), qtyTop, width - 2 * (Margin + StepSize.width()),
                       StepSize.height());

    // The footer sits 8 px above the bottom of the client area. The keypad fills the space from 8
    // px under the step row down to 8 px above the footer.
    const int footerTop = ClientSize.height() - 8 - FooterSize.height();
    const int keypadTop = qtyTop + StepSize.height() + 8;
    fraKeyboard1 = new TfraKeyboard(client);
    fraKeyboard1->setGeometry(Margin * 3, keypadTop, width - 6 * Margin, footerTop - 8 - keypadTop);

    const QFont footerFont = KioskFont(KioskFace::Tahoma, 16, true);
    cmOK = MakeButton(QStringLiteral("cmOK"), tr("OK"), footerFont, client);
    cmOK->setGeometry(QRect(QPoint(Margin, footerTop), FooterSize));
    cmCancel = MakeButton(QStringLiteral("cmCancel"), tr("Cancel"), footerFont, client);
    cmCancel->setGeometry(
        QRect(QPoint(width - Margin - FooterSize.width(), footerTop), FooterSize));

    connect(fraKeyboard1, &TfraKeyboard::keyClicked, this, &TfmGetQuantity::cmKeyboardClick);
    MarkEscapeKey(cmCancel);
    connect(cmPlus, &QPushButton::clicked, this, &TfmGetQuantity::cmPlusClick);
    connect(cmMinus, &QPushButton::clicked, this, &TfmGetQuantity::cmMinusClick);
    connect(cmOK, &QPushButton::clicked, this, &TfmGetQuantity::cmOKClick);
    // Cancel closes the dialog with mrCancel, so GetQuantity returns 0.
    connect(cmCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Each change of the scan buffer replaces the shown quantity with the buffer's whole text; it
    // does not append to it.
    connect(ebScanBuffer, &QLineEdit::textChanged, this, &TfmGetQuantity::ebScanBufferChange);
    // Enter in the scan buffer arrives as a click on cmEndScan and is handled exactly like OK.
    connect(cmEndScan, &QPushButton::clicked, this, &TfmGetQuantity::cmOKClick);
}

void TfmGetQuantity::showEvent(QShowEvent* event) {
    // The base class handles the show first. The keyboard is then set up again on every show.
    TfmBaseDialog::showEvent(event);
    FormShow();
}

void TfmGetQuantity::FormShow() {
    // Style 1 hides the letter grid and leaves the keypad alone. Focus goes back to the scan
    // buffer so that scans and typed digits land there.
    fraKeyboard1->Initialise(1);
    ebScanBuffer->setFocus();
}

// A digit follows a quantity other than 0 and replaces a 0; "Clear" starts again at 0.
void TfmGetQuantity::cmKeyboardClick(int tag, const QString& caption) {
    // A shown text that TextToInt reads as 0 is replaced by the next digit rather than extended.
    if (tag == TfraKeyboard::TagClear)
        showQuantity(QStringLiteral("0"));
    else if (TextToInt(lbQty->text(), 0) != 0)
        showQuantity(lbQty->text() + caption);
    else
        showQuantity(caption);
}

void TfmGetQuantity::cmPlusClick() {
    const qint64 quantity = TextToInt(lbQty->text(), 0);
    // The step stops at the largest qint64, so adding 1 cannot overflow.
    if (quantity < std::numeric_limits<qint64>::max()) showQuantity(QString::number(quantity + 1));
}

void TfmGetQuantity::cmMinusClick() {
    const qint64 quantity = TextToInt(lbQty->text(), 0);
    // The quantity never steps below 0.
    if (quantity > 0) showQuantity(QString::number(quantity - 1));
}

void TfmGetQuantity::ebScanBufferChange(const QString& text) {
    showQuantity(text);
}

// A quantity the sale cannot take (a scanned barcode, more than the most) is refused in the
// dialog, which starts again from 0, so the product picked is not lost.
void TfmGetQuantity::cmOKClick() {
    // Only text accepted by IsQuantityText closes the dialog with mrOk; GetQuantity then converts
    // that same label text.
    if (IsQuantityText(lbQty->text())) {
        done(mrOk);
        return;
    }
    // The refused text takes the question's place. Nothing in this code puts the question back
    // while the dialog stays open.
    lbQuestion->setText(RefusedText());
    TSpeaker::instance().say(RefusedText(), TSpeechKind::Error);
    // Without the blocker, clearing the buffer would emit textChanged with "" and showQuantity
    // would show and speak an empty quantity. With it, the label is reset to "0" explicitly below.
    const QSignalBlocker quiet(ebScanBuffer);
    ebScanBuffer->clear();
    showQuantity(QStringLiteral("0"));
}

// Each change of the quantity is heard as it is seen.
void TfmGetQuantity::showQuantity(const QString& text) {
    // Text equal to what is already shown is neither set nor spoken again. For example, Clear at
    // "0" and a refusal while "0" is shown say nothing here.
    if (text == lbQty->text()) return;
    lbQty->setText(text);
    TSpeaker::instance().say(tr("Quantity %1").arg(text));
}

int GetQuantity(QWidget* parent) {
    TfmGetQuantity dialog(parent);
    // The dialog lives on the stack, so its label can still be read after exec returns.
    return dialog.exec() == mrOk ? QuantityOfText(dialog.lbQty->text()) : 0;
}
