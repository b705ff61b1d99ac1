/*
 * Runs checkout end to end on the main screen. Items are scanned, the pay button leads to the
 * method-of-payment page, and Chip & Pin hands the sale to a simulated terminal set up by a
 * PinPad.ini written into the data folder. ModalScript answers the receipt question that follows a
 * payment. The tests then read the sales tables and the Printed folder. The tests cover success,
 * decline, the DEBUG bypass, locked input, double touches, recalls, reprints and each way back
 * from the payment page.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

#include "kiosk/KioskInput.h"
#include "kiosk/MainScreenFixture.h"
#include "payment/fm_ccPayment.h"
#include "payment/fm_receipt.h"
#include "payment/uReceipt.h"
#include "sale/fm_Info.h"
#include "sale/fra_keyboard.h"

namespace {

// The whole of checkout on the main screen, with the simulated terminal answering as the
// test's PinPad.ini says.
class CheckoutScreenTest : public MainScreenFixture {
protected:
    // Receipts print as on a machine without printers: into data/Printed.
    CheckoutScreenTest() {
        // An empty directory means ReceiptPrinterName finds no printer, as the receipt test
        // checks, so each job is written as a PDF instead.
        SetPrinterDirectory([] { return TPrinterDirectory{}; });
    }
    // An empty function restores the normal printer lookup for any test that runs later.
    ~CheckoutScreenTest() override { SetPrinterDirectory({}); }
    QStringList printed() {
        // Sorted by name, so "Card-copy-…" comes before "Receipt-…", which is why jobs[0] is the
        // card copy.
        return QDir(dmMain->DataFolder + "Printed").entryList({"*.pdf"}, QDir::Files, QDir::Name);
    }
    void terminal(const QString& settings) {
        QFile file(dmMain->DataFolder + "PinPad.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each call replaces the whole file: the simulator header, non-interactive mode, then the
        // test's own keys, e.g. "ResponseCode=1\nSchemeName=Visa\n".
        file.write(("[PinPad]\nTerminal=simulator\nInteractive=false\n" + settings).toUtf8());
    }
    QPushButton* payButton() { return widget<QPushButton>("cmFinishAndPay"); }
    int lines() { return widget<QTableView>("dbgTransaction")->model()->rowCount(); }
    // Declined or bypassed payments leave this count at 0.
    int payments() { return select("select count(*) from TBL_SALES_PAYMENTS").toInt(); }

    // Answers the receipt question as given, once it comes.
    void answerReceiptQuestion(ModalScript& script, bool yes) {
        // The wording is recorded before the click, so tests can compare it exactly; cmOk answers
        // yes and cmNo answers no.
        script.on<TfmInfoBox>([this, yes](TfmInfoBox& box) {
            questions << box.findChild<QLabel*>("lbMessage")->text();
            box.findChild<QPushButton*>(yes ? "cmOk" : "cmNo")->click();
        });
    }

    QStringList questions;
};

TEST_F(CheckoutScreenTest, AWholeSaleIsPaidByCardAndTheKioskIsReadyAgain) {
    // In these tests ResponseCode 1 is approved, 2 is declined.
    terminal("ResponseCode=1\nSchemeName=Visa\n");
    scan(Crisps);
    scan(Crisps);
    // A sale exists once an item is scanned; after checkout salesID() is -1.
    const int sale = screen().salesID();
    ASSERT_GT(sale, 0);

    Touch(payButton());
    EXPECT_EQ(page(), "tsMOP");
    // Two crisps at 1.50 give "DUE 3.00"; on the payment page the button shows the amount and
    // cannot be pressed.
    EXPECT_EQ(payButton()->text(), "DUE 3.00");
    EXPECT_FALSE(payButton()->isEnabled());
    EXPECT_FALSE(widget("cmMOPCash")->isEnabled());
    EXPECT_EQ(widget<QToolButton>("cmMOPChipAndPIN")->text(), "Chip && Pin");

    // Set up before the touch, because the receipt question opens while the Chip & Pin handler is
    // still running.
    ModalScript script(10000);
    answerReceiptQuestion(script, true);
    Touch(widget("cmMOPChipAndPIN"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.rejected(), 0);
    EXPECT_EQ(questions,
              QStringList{"Thank you for your purchase\n\n\nDo you wish to print a receipt?"});

    // A completed sale clears the screen: default page, no sale, an empty grid and the normal pay
    // button.
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(screen().salesID(), -1);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(payButton()->text(), "Finish && Pay");
    EXPECT_EQ(payments(), 1);
    // The concatenation gives "<sales id> <mop>", so one compare checks both the sale and the card
    // method, 4.
    EXPECT_EQ(select("select SALES_ID || ' ' || MOP from TBL_SALES_PAYMENTS"),
              QStringLiteral("%1 4").arg(sale));
    EXPECT_DOUBLE_EQ(select("select \"VALUE\" from TBL_SALES_PAYMENTS").toDouble(), 3.0);
    EXPECT_NE(select("select SALE_END from TBL_SALES_HEADERS"), "");
    EXPECT_EQ(focus(), widget("ebScanBuffer"));
    const QStringList jobs = printed();
    ASSERT_EQ(jobs.size(), 2);  // the receipt and the card copy
    EXPECT_TRUE(jobs[0].startsWith(QStringLiteral("Card-copy-%1-").arg(sale)));
    EXPECT_TRUE(jobs[1].startsWith(QStringLiteral("Receipt-%1-").arg(sale)));
    screen().cmRecallLastTAClick();  // the paid sale is the one to recall
    EXPECT_EQ(screen().salesID(), sale);
}

TEST_F(CheckoutScreenTest, ADeclinedCardStaysOnThePaymentPageUntilCancelled) {
    terminal("ResponseCode=2\n");
    scan(Cola);
    Touch(payButton());
    QStringList shown;
    // Fires 300 ms in, while the payment dialog is still open, and takes its name and size once.
    QTimer::singleShot(300, [&] {
        auto* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        shown << dialog->objectName()
              << QString::number(dialog->width()) + "x" + QString::number(dialog->height());
    });
    Touch(widget("cmMOPChipAndPIN"));
    EXPECT_EQ(shown, QStringList({"fmCCPayment", "359x480"}));  // 355 x 476 in its border
    EXPECT_EQ(page(), "tsMOP");
    // A decline keeps the page and the amount due, and the sale is not closed.
    EXPECT_EQ(payButton()->text(), "DUE 1.25");
    EXPECT_FALSE(payButton()->isEnabled());
    EXPECT_EQ(select("select SALE_END from TBL_SALES_HEADERS"), "");  // open again
    EXPECT_EQ(payments(), 0);

    // Only Cancel Payment leaves the page; the scanned line is still there and the button works
    // again.
    Touch(widget("cmCancelMOP"));
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(payButton()->text(), "Finish && Pay");
    EXPECT_TRUE(payButton()->isEnabled());
    EXPECT_EQ(lines(), 1);
}

TEST_F(CheckoutScreenTest, DebugAbove32FinishesWithoutTheTerminalAndNoMeansNoReceipt) {
    // A DEBUG value above 32 makes Chip & Pin finish without the terminal. Connected=false shows
    // the terminal is not needed. No payment row is stored, and with No to the receipt nothing
    // prints.
    exec("update TBL_SETUP set DEBUG = 33");
    terminal("Connected=false\n");
    scan(Cola);
    Touch(payButton());
    ModalScript script;
    answerReceiptQuestion(script, false);
    Touch(widget("cmMOPChipAndPIN"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(payments(), 0);
    EXPECT_TRUE(printed().isEmpty());
}

// The sale is closed while the terminal works: a scan or a touch then must not change it.
TEST_F(CheckoutScreenTest, TheMainScreenTakesNoInputWhileThePaymentRuns) {
    // A 1500 ms enquiry keeps the payment running past the 400 ms timer.
    terminal("CardEnquiryDelayMs=1500\n");
    scan(Crisps);
    Touch(payButton());
    int linesDuringPayment = -1;
    QString pageDuringPayment;
    // Tries every input path while the payment runs: raw key clicks on the window, TypeCode on the
    // screen and on the scan buffer, and a mouse click where Cancel Payment sits.
    QTimer::singleShot(400, [&] {
        QWindow* window = screen().windowHandle();
        for (const char digit : std::string(Cola)) QTest::keyClick(window, digit);
        QTest::keyClick(window, Qt::Key_Return);
        TypeCode(&screen(), Cola);
        TypeCode(widget("ebScanBuffer"), Cola);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          widget("cmCancelMOP")->mapTo(&screen(), QPoint(20, 20)));
        // Sampled inside the timer, so these reflect the screen during the payment.
        linesDuringPayment = lines();
        pageDuringPayment = page();
    });
    ModalScript script(10000);
    answerReceiptQuestion(script, false);
    Touch(widget("cmMOPChipAndPIN"));
    // None of those inputs added a line or left the page; the payment still completed.
    EXPECT_EQ(linesDuringPayment, 1);
    EXPECT_EQ(pageDuringPayment, "tsMOP");
    EXPECT_EQ(select("select count(*) from TBL_SALES_LINES"), "1");
    EXPECT_EQ(payments(), 1);
    EXPECT_EQ(page(), "tsDefault");
}

TEST_F(CheckoutScreenTest, AProductScannedOnThePaymentPageReopensTheSale) {
    scan(Crisps);
    Touch(payButton());
    // A promotion hit for the open sale shows whether reopening drops discounts.
    exec(QStringLiteral("insert into TBL_PROMO_HITS (SALES_ID, PROMO_ID, ORIGINAL_VALUE, "
                        "DISCOUNTED_VALUE, HIT_NUMBER) values (%1, 1, 1.5, 1, 1)")
             .arg(screen().salesID()));
    // Scanning on the payment page returns to the sale, removes the hit and gives 1.50 + 1.25 =
    // 2.75.
    scan(Cola);
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(select("select count(*) from TBL_PROMO_HITS"), "0");
    EXPECT_EQ(text("lbSubTotal"), "2.75");
    EXPECT_EQ(payButton()->text(), "Finish && Pay");
    EXPECT_TRUE(payButton()->isEnabled());
}

// A second touch on Chip & Pin while the first payment runs starts no second attempt.
TEST_F(CheckoutScreenTest, ADoubleTouchOnChipAndPinStartsOnePayment) {
    // A 1000 ms enquiry ensures the second touch at 300 ms lands while the first payment runs.
    terminal("CardEnquiryDelayMs=1000\n");
    scan(Crisps);
    Touch(payButton());
    // Calls the click handler directly, past any blocked input, so a single attempt shows the
    // handler itself refuses to start again.
    QTimer::singleShot(300, [this] { screen().cmMOPChipAndPINClick(); });
    ModalScript script(10000);
    answerReceiptQuestion(script, false);
    Touch(widget("cmMOPChipAndPIN"));
    EXPECT_EQ(select("select count(*) from TBL_PAYMENT_ATTEMPTS"), "1");
    EXPECT_EQ(payments(), 1);
}

// A paid sale brought back from the manager page owes what was added since: the pay button
// says so, and that is what the terminal charges.
TEST_F(CheckoutScreenTest, ARecalledPaidSaleShowsWhatIsStillDue) {
    terminal("ResponseCode=1\n");
    scan(Crisps);
    Touch(payButton());
    {
        ModalScript script(10000);
        answerReceiptQuestion(script, false);
        Touch(widget("cmMOPChipAndPIN"));
    }
    // Recalling the paid sale and adding cola leaves only 1.25 owed.
    screen().cmRecallLastTAClick();
    scan(Cola);
    Touch(payButton());
    EXPECT_EQ(payButton()->text(), "DUE 1.25");
    ModalScript script(10000);
    answerReceiptQuestion(script, false);
    Touch(widget("cmMOPChipAndPIN"));
    // Amounts are stored in cents: the first payment 150, then the 125 still due, in creation
    // order.
    EXPECT_EQ(select("select list(AMOUNT) from (select AMOUNT from TBL_PAYMENT_ATTEMPTS order by "
                     "CREATED, PAY_REFERENCE)"),
              "150,125");
    EXPECT_EQ(payments(), 2);
}

// A payment settled after its customer left has its receipt printed from the manager page,
// marked as a reprint on both reports.
TEST_F(CheckoutScreenTest, TheManagerPageReprintsTheLastPaidReceipt) {
    // A staff card opens the manager page; the queued Yes closes the message the first reprint
    // shows.
    scan(Mary);
    answer(Yes);                        // the OK of the message
    Touch(widget("cmReprintReceipt"));  // nothing paid yet: says so, prints nothing
    EXPECT_EQ(messages, QStringList{"There is no paid sale to reprint."});
    EXPECT_TRUE(printed().isEmpty());
    Touch(widget("cmCloseScreen"));
    terminal("ResponseCode=1\n");
    scan(Crisps);
    const int sale = screen().salesID();
    Touch(payButton());
    {
        ModalScript script(10000);
        answerReceiptQuestion(script, false);
        Touch(widget("cmMOPChipAndPIN"));
    }
    // The second visit has a paid sale, so both jobs print with the "Reprint-" prefix.
    scan(Mary);
    Touch(widget("cmReprintReceipt"));
    const QStringList jobs = printed();
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].startsWith(QStringLiteral("Reprint-Card-copy-%1-").arg(sale)));
    EXPECT_TRUE(jobs[1].startsWith(QStringLiteral("Reprint-Receipt-%1-").arg(sale)));
    // Built with the reprint flag set, both the receipt label and the first card-copy line carry
    // ReprintMark.
    const TReceipt receipt = BuildReceipt(dmMain->conx, sale, true);
    EXPECT_EQ(receipt.labels.reprint, ReprintMark);
    EXPECT_EQ(receipt.cdsCCCopy.value(0, "LINE").toString(), ReprintMark);
}

// However the customer or staff leave the payment page without paying, the sale is payable
// again: its discounts go and the pay button is live with the sub-total of the moment.
TEST_F(CheckoutScreenTest, LeavingThePaymentPageAnyWayReturnsToAPayableSale) {
    // Top-ups must be on for the Top-Ups button used by the first way.
    exec("update TBL_SETUP set HAS_TOPUPS = 'Y'");
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Top-Ups, then Cancel Top-Up",
         [this] {
             Touch(widget("cmTopups"));
             EXPECT_EQ(page(), "tsTopup");
             Touch(widget("cmTopupCancel"));
         }},
        {"Find, then Clear",
         [this] {
             Touch(widget("cmLookup"));
             EXPECT_EQ(page(), "tsFind");
             Touch(widget<TfraKeyboard>("fraKeyboard1")->key("Clear"));
         }},
        {"a staff card, then Close Screen",
         [this] {
             scan(Mary);
             EXPECT_EQ(page(), "tsManager");
             Touch(widget("cmCloseScreen"));
         }},
        {"Cancel Payment", [this] { Touch(widget("cmCancelMOP")); }},
    };
    // Each way starts from a fresh screen with one crisp and a promotion hit. Afterwards the hit
    // must be gone, and adding cola must make the next pay show DUE 2.75.
    for (const Way& way : ways) {
        // Names the way in any failure below.
        SCOPED_TRACE(way.name);
        screen().resetToDefault();
        scan(Crisps);
        Touch(payButton());
        ASSERT_EQ(page(), "tsMOP");
        exec(QStringLiteral("insert into TBL_PROMO_HITS (SALES_ID, PROMO_ID, ORIGINAL_VALUE, "
                            "DISCOUNTED_VALUE, HIT_NUMBER) values (%1, 1, 1.5, 1, 1)")
                 .arg(screen().salesID()));
        way.leave();
        EXPECT_EQ(page(), "tsDefault");
        EXPECT_EQ(select("select count(*) from TBL_PROMO_HITS"), "0");
        EXPECT_EQ(payButton()->text(), "Finish && Pay");
        EXPECT_TRUE(payButton()->isEnabled());
        scan(Cola);
        EXPECT_EQ(text("lbSubTotal"), "2.75");
        EXPECT_EQ(payButton()->text(), "Finish && Pay");
        Touch(payButton());
        EXPECT_EQ(page(), "tsMOP");
        EXPECT_EQ(payButton()->text(), "DUE 2.75");
    }
}

}  // namespace
