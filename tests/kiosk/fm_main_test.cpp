/*
 * Tests of the kiosk's main screen, driven through MainScreenFixture: scans, touches and signals
 * emitted at its widgets go in, and the results are read back from labels, the page shown, the
 * widget with focus, the transaction grid and the sales tables. Modal dialogs are handled in two
 * ways: a ModalScript runs a handler when a dialog of the given type opens, or answer() sets the
 * reply before the touch that asks. messages then holds the texts of the questions asked. Each
 * test starts from the fixture's screen and shop, with its product and staff codes.
 */
#include "kiosk/fm_main.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "app/uOperators.h"
#include "kiosk/KioskInput.h"
#include "kiosk/MainScreenFixture.h"
#include "sale/fm_Info.h"
#include "sale/fm_getQuantity.h"
#include "sale/fra_keyboard.h"
#include "support/FixedClock.h"
#include "ui/ui_Colours.h"

namespace {

// Shortcuts over the fixture: the pay button, the transaction grid and its model's cells, and the
// number of sale header rows in the database.
class MainScreenTest : public MainScreenFixture {
protected:
    QPushButton* payButton() { return widget<QPushButton>("cmFinishAndPay"); }
    QTableView* grid() { return widget<QTableView>("dbgTransaction"); }
    // Counts every model row, so blank and discount rows the grid shows are counted as well.
    int lines() { return grid()->model()->rowCount(); }
    QString cell(int row, int column) {
        return grid()->model()->index(row, column).data().toString();
    }
    // Column 1 of the last row holds the product's description, as the tests compare it with
    // product names.
    QString lastProduct() { return cell(lines() - 1, 1); }
    // Counts every header row, so a test can tell whether a scan opened a new sale or joined the
    // current one.
    int headers() { return select("select count(*) from TBL_SALES_HEADERS").toInt(); }
};

TEST_F(MainScreenTest, StartsIdleWithTheSiteFromTheSetupRow) {
    screen();
    EXPECT_EQ(text("lbSiteName"), "KelvoPOS Self Service ");
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(text("lbDefaultText"), "Scan a product or use the buttons below");
    EXPECT_FALSE(shown("pnScannedProduct"));
    EXPECT_EQ(text("lbSubTotal"), "0.00");
    EXPECT_EQ(text("lbItemCount"), "0");
    EXPECT_FALSE(shown("lbl_itemX"));
    EXPECT_FALSE(payButton()->isEnabled());
    // Qt treats a single & in button text as a mnemonic marker, so the text "&&" is what draws one
    // ampersand.
    EXPECT_EQ(payButton()->text(), "Finish && Pay");
    EXPECT_TRUE(shown("cmTopups"));
    EXPECT_EQ(focus(), widget("ebScanBuffer"));
}

// The scanner types into whatever holds the keyboard; the code must reach the scan buffer.
TEST_F(MainScreenTest, ACodeTypedAnywhereInTheWindowSellsTheProduct) {
    // "FmMain" names the window itself, which is not fetched through widget(); the other names are
    // child widgets. Each pass types the crisps code once and so adds one line.
    const QStringList targets = {"FmMain", "dbgTransaction", "cmTopups", "ebScanBuffer"};
    int expectedLines = 0;
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        QWidget* receiver = target == "FmMain" ? &screen() : widget(target);
        receiver->setFocus();
        TypeCode(receiver, Crisps);
        ++expectedLines;
        EXPECT_EQ(lines(), expectedLines);
        EXPECT_EQ(lastProduct(), "Crisps Salt & Vinegar");
        EXPECT_EQ(widget<QLineEdit>("ebScanBuffer")->text(), "");
        EXPECT_EQ(focus(), widget("ebScanBuffer"));
    }
    // Four crisps at 1.50 each give 6.00, and all four join the one sale header.
    EXPECT_EQ(text("lbSubTotal"), "6.00");
    EXPECT_EQ(text("lbItemCount"), "4");
    EXPECT_TRUE(payButton()->isEnabled());
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(page(), "tsDefault");
}

TEST_F(MainScreenTest, ScannedProductPanelShowsTheLastProduct) {
    scan(Crisps);
    EXPECT_TRUE(shown("pnScannedProduct"));
    EXPECT_FALSE(shown("lbDefaultText"));
    EXPECT_EQ(text("lbScannedProduct"), "Crisps Salt & Vinegar");
    EXPECT_FALSE(shown("lbScannedQty"));
    EXPECT_FALSE(shown("pnScannedProductGlyph"));  // named picture, but no file: no empty box
    scan(Cola);
    EXPECT_EQ(text("lbScannedProduct"), "Cola 500ml");
    EXPECT_FALSE(shown("pnScannedProductGlyph"));  // no picture named
    // The second line's column 0 is its quantity and column 3 carries the cola's 1.25.
    EXPECT_EQ(cell(1, 0), "1.00");
    EXPECT_EQ(cell(1, 3), "1.25");
}

TEST_F(MainScreenTest, QuantityLineAndPictureOfAProductAddedByKey) {
    // A 400 x 200 picture is written as crisps.png into the resource folder, so the product added
    // by key has a file to show; its 2:1 shape is checked again once scaled.
    QImage picture(400, 200, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dmMain->ResFolder + "crisps.png"));
    ModalScript script;
    // The handler runs once the quantity dialog opens: it touches key 3 and then OK, and done()
    // confirms that it ran.
    script.on<TfmGetQuantity>([](TfmGetQuantity& dialog) {
        Touch(dialog.fraKeyboard1->key("3"));
        Touch(dialog.cmOK);
    });
    // Emitting the find frame's productPicked signal for product 100 opens the quantity dialog
    // handled above.
    emit widget<TfraSearch>("tsFind")->productPicked(100, {});
    EXPECT_TRUE(script.done());
    // A quantity of 3 at the product's 1.50 reads "3 @ 1.50 each".
    EXPECT_EQ(text("lbScannedQty"), "3 @ 1.50 each");
    EXPECT_TRUE(shown("lbScannedQty"));
    const QLabel* image = widget<QLabel>("imScannedProduct");
    ASSERT_FALSE(image->pixmap().isNull());
    EXPECT_LE(image->pixmap().width(), image->width());  // shrunk to the box, keeping its shape
    // A 2 pixel tolerance allows for rounding when the 400 x 200 picture is scaled down.
    EXPECT_NEAR(image->pixmap().width(), 2 * image->pixmap().height(), 2);
    EXPECT_EQ(select("select BARCODE from TBL_SALES_LINES"), Crisps);
}

// The largest quantity a customer may ask for is shown whole in its column.
TEST_F(MainScreenTest, TheLargestQuantityFitsItsColumn) {
    ModalScript script;
    script.on<TfmGetQuantity>([](TfmGetQuantity& dialog) {
        // Three touches of 9 ask for 999, which the grid shows as "999.00".
        for (const char* digit : {"9", "9", "9"}) Touch(dialog.fraKeyboard1->key(digit));
        Touch(dialog.cmOK);
    });
    emit widget<TfraSearch>("tsFind")->productPicked(100, {});
    ASSERT_TRUE(script.done());
    ASSERT_EQ(cell(0, 0), "999.00");
    // The item view's text margin on either side, as Qt's delegates keep it.
    const int margin =
        grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1;
    // The column must hold the text's width plus a margin on each side.
    EXPECT_GE(grid()->columnWidth(0) - 2 * margin,
              grid()->fontMetrics().horizontalAdvance(cell(0, 0)));
}

// A product scanned while the quantity dialog asks is no quantity: the dialog closes and the
// scanned product is sold. Digits a person types there stay the quantity.
TEST_F(MainScreenTest, AScanWhileTheQuantityDialogAsksSellsTheScannedProduct) {
    // typed is what reaches the quantity dialog, and sold is the expected "PRODUCT xN" of the only
    // line. The cola code with Return sells one cola, while a typed 2 sells two crisps.
    struct Case {
        QString typed;
        const char* sold;
    };
    const Case cases[] = {{Cola, "Cola 500ml x1"}, {"2", "Crisps Salt & Vinegar x2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Clearing the lines lets each case wait for exactly one.
        exec("delete from TBL_SALES_LINES");
        // The find page is opened first, so the case also checks the return to the sale page.
        screen().cmLookupClick();
        ModalScript script;
        script.on<TfmGetQuantity>([&c](TfmGetQuantity& dialog) {
            QTest::keyClicks(dialog.focusWidget(), c.typed);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        });
        emit widget<TfraSearch>("tsFind")->productPicked(100, {});
        EXPECT_TRUE(script.done());
        // Polls for up to 5 s until exactly one line exists.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return select("select count(*) from TBL_SALES_LINES") == "1"; }, 5000));
        // The cast drops the decimals from SALES_QTY, so a quantity of 2 compares as "x2".
        EXPECT_EQ(select("select PRODUCT || ' x' || cast(SALES_QTY as integer) from "
                         "TBL_SALES_LINES"),
                  c.sold);
        EXPECT_EQ(page(), "tsDefault");
        EXPECT_EQ(focus(), widget("ebScanBuffer"));
    }
}

TEST_F(MainScreenTest, ACodeWithSpacesFindsTheProductAndIsStoredWithout) {
    // The expected stored barcode equals the crisps code without its spaces.
    scan("5000 0000 00017");
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(lastProduct(), "Crisps Salt & Vinegar");
    EXPECT_EQ(select("select BARCODE from TBL_SALES_LINES"), Crisps);
}

TEST_F(MainScreenTest, AnUnknownCodeShowsBarcodeNotFoundAndSellsNothing) {
    scan("4006381333931");
    EXPECT_TRUE(shown("pnScannedProduct"));
    EXPECT_FALSE(shown("lbDefaultText"));
    EXPECT_EQ(text("lbScannedProduct"), "Barcode Not Found");
    EXPECT_FALSE(shown("lbScannedQty"));
    // A salesID of -1 and no header rows show that no sale was opened.
    EXPECT_EQ(screen().salesID(), -1);
    EXPECT_EQ(headers(), 0);
    EXPECT_FALSE(payButton()->isEnabled());
    EXPECT_EQ(focus(), widget("ebScanBuffer"));
}

TEST_F(MainScreenTest, EnterOnAnEmptyBufferChangesNothing) {
    scan(Crisps);
    // An empty scan presses Enter on an empty buffer.
    scan("");
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(text("lbScannedProduct"), "Crisps Salt & Vinegar");
}

TEST_F(MainScreenTest, StaffCodesOpenTheirPagesAndSellNothing) {
    struct Case {
        QString code;
        QString page;
    };
    // Mary, Tom and the engineer code open the manager page, and the engineer setup code opens the
    // engineer page. Each case closes its page again before the next one.
    const Case cases[] = {
        {Mary, "tsManager"},
        {Tom, "tsManager"},
        {kEngineerCode, "tsManager"},
        {kEngineerSetupCode, "tsEngineer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        scan(c.code);
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(focus(), widget("ebScanBuffer"));
        Touch(widget("cmCloseScreen"));
        EXPECT_EQ(page(), "tsDefault");
    }
    // None of the staff scans creates a sale header.
    EXPECT_EQ(headers(), 0);
}

TEST_F(MainScreenTest, VoidLineAsksAndVoidsTheSelectedLine) {
    scan(Crisps);
    scan(Cola);
    // The crisps row is selected before Mary's scan opens the manager page, and it is the line the
    // void acts on.
    grid()->selectRow(0);
    scan(Mary);

    // answer(No) comes before the touch, so the question is declined and both lines remain.
    answer(No);
    Touch(widget("cmVoidLine"));
    EXPECT_EQ(messages, QStringList{"Void the selected line"});
    EXPECT_EQ(page(), "tsManager");
    EXPECT_EQ(lines(), 2);

    answer(Yes);
    Touch(widget("cmVoidLineCaption"));  // the caption runs the tile's handler too
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(lastProduct(), "Cola 500ml");
    EXPECT_EQ(text("lbSubTotal"), "1.25");
    EXPECT_EQ(text("lbItemCount"), "1");
    // The voided line stays in the table with STATUS 20 instead of being deleted.
    EXPECT_EQ(select("select STATUS from TBL_SALES_LINES where SID = 100"), "20");
}

// A discount row, or the blank row above the discounts, is no line to void: the manager is told
// so, nothing is asked and the sale stays as it is.
TEST_F(MainScreenTest, VoidLineOnARowThatIsNoProductLineSaysSo) {
    scan(Crisps);
    // Records a promotion hit against the current sale that takes a 1.5 value down to 1.
    exec(QStringLiteral("insert into TBL_PROMO_HITS (SALES_ID, PROMO_ID, ORIGINAL_VALUE, "
                        "DISCOUNTED_VALUE, HIT_NUMBER) values (%1, 1, 1.5, 1, 1)")
             .arg(screen().salesID()));
    scan(Cola);                                 // shows the sale afresh, with its discount row
    ASSERT_EQ(grid()->model()->rowCount(), 4);  // crisps, cola, a blank row, the discount
    // Row 2 is the blank row and row 3 is the discount row.
    for (const int row : {2, 3}) {
        SCOPED_TRACE(row);
        messages.clear();
        grid()->selectRow(row);
        scan(Mary);
        answer(Yes);  // the box's one button
        Touch(widget("cmVoidLine"));
        EXPECT_EQ(messages, QStringList{"Please select a product line"});
        EXPECT_EQ(page(), "tsManager");
        // Lines with STATUS below 20 are live, and both are still live.
        EXPECT_EQ(select("select count(*) from TBL_SALES_LINES where STATUS < 20"), "2");
        Touch(widget("cmCloseScreen"));
    }
}

// Answered No the sale stays as it is and the manager page with it, for the staff's next step;
// answered Yes it ends void, the screen is the next customer's and there is nothing to recall.
TEST_F(MainScreenTest, VoidTransactionAsksThenEndsTheSaleOrKeepsIt) {
    struct Case {
        int answer;
        int lines;  // live lines shown afterwards
        const char* status;
        bool ended;
        const char* subTotal;
        const char* page;
    };
    // With No, the header keeps STATUS 0, has no SALE_END and shows 1.50. With Yes, it gets STATUS
    // 20 and a SALE_END, and the screen goes back to 0.00.
    const Case cases[] = {
        {No, 1, "0", false, "1.50", "tsManager"},
        {Yes, 0, "20", true, "0.00", "tsDefault"},  // the two crisps of the one sale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer == Yes ? "Yes" : "No");
        messages.clear();
        scan(Crisps);
        scan(Mary);
        answer(c.answer);
        Touch(widget("cmVoidTransaction"));
        EXPECT_EQ(messages, QStringList{"Void current transaction"});
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(select("select STATUS from TBL_SALES_HEADERS"), c.status);
        EXPECT_EQ(select("select SALE_END from TBL_SALES_HEADERS") != "", c.ended);
        EXPECT_EQ(text("lbSubTotal"), c.subTotal);
        EXPECT_EQ(payButton()->isEnabled(), !c.ended);
    }
    // One header throughout: the crisps scanned after No join the sale kept open, and Yes then
    // voids that sale.
    EXPECT_EQ(headers(), 1);

    // Recall after a voided sale brings back no lines and leaves payment off.
    scan(Mary);
    Touch(widget("cmRecallLastTA"));
    EXPECT_EQ(lines(), 0);
    EXPECT_FALSE(payButton()->isEnabled());
    EXPECT_EQ(page(), "tsManager");
}

// The manager page asks its questions in the kiosk's own box, as the customer's are asked, not
// in the small message box; No leaves the sale as it is.
TEST_F(MainScreenTest, TheManagerPageAsksInTheKiosksOwnBox) {
    const struct {
        const char* tile;
        const char* question;
    } cases[] = {{"cmVoidLine", "Void the selected line"},
                 {"cmVoidTransaction", "Void current transaction"}};
    scan(Crisps);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        grid()->selectRow(0);
        scan(Mary);
        // The handler records the question and the texts of cmOk and cmNo, then declines with
        // cmNo.
        QString asked, buttons;
        ModalScript script;
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            asked = box.findChild<QLabel*>("lbMessage")->text();
            for (const char* name : {"cmOk", "cmNo"})
                buttons += box.findChild<QPushButton*>(name)->text();
            Touch(box.findChild<QPushButton*>("cmNo"));
        });
        Touch(widget(c.tile));
        EXPECT_TRUE(script.done());
        EXPECT_EQ(asked, c.question);
        EXPECT_EQ(buttons, "YesNo");
        // An empty messages list shows that the small message box was never used.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
        // The one crisps line survives both declined questions.
        EXPECT_EQ(select("select count(*) from TBL_SALES_LINES where STATUS = 0"), "1");
        Touch(widget("cmCloseScreen"));
    }
}

TEST_F(MainScreenTest, RecallBringsTheLastSaleBackAfterAReset) {
    scan(Crisps);
    scan(Cola);
    // Resetting clears the screen, yet the sale remains for recall to find.
    screen().resetToDefault();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(text("lbItemCount"), "0");

    scan(Mary);
    Touch(widget("cmRecallLastTA"));
    EXPECT_EQ(page(), "tsManager");
    EXPECT_EQ(lines(), 2);
    // 1.50 for the crisps plus 1.25 for the cola gives 2.75.
    EXPECT_EQ(text("lbSubTotal"), "2.75");
    EXPECT_TRUE(payButton()->isEnabled());
    scan(Crisps);  // further products join the recalled sale
    EXPECT_EQ(headers(), 1);
    EXPECT_EQ(lines(), 3);
}

TEST_F(MainScreenTest, AgeBoxIsClosedOnlyByAStaffScanAndTheQuestion) {
    struct Case {
        int answer;
        int lines;
    };
    // Refused with No, the lager is not sold; confirmed with Yes, it is one line.
    for (const Case c : {Case{No, 0}, Case{Yes, 1}}) {
        SCOPED_TRACE(c.answer);
        messages.clear();
        QStringList seen;
        ModalScript script;
        // Inside the age box, an unknown code, then Tom's code, are each met with a message and
        // leave the box open. Only Mary's scan asks the question answered with c.answer.
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            seen << box.findChild<QLabel*>("pnHeader")->text();
            seen << (box.findChild<TActivityIndicator*>("ActivityIndicator1")->animate() ? "turning"
                                                                                         : "still");
            seen << (box.findChild<QPushButton*>("cmOk")->isHidden() ? "no OK" : "OK");
            QWidget* buffer = box.findChild<QLineEdit*>("ebScanBuffer");
            answer(Yes);  // the OK of "Invalid Operator"
            TypeCode(buffer, "123456");
            answer(Yes);
            TypeCode(buffer, Tom);
            seen << (box.isVisible() ? "open" : "closed");
            answer(c.answer);
            TypeCode(buffer, Mary);
        });
        scan(Lager);
        EXPECT_TRUE(script.done());
        // A count of zero shows the box was never closed by rejection.
        EXPECT_EQ(script.rejected(), 0);
        EXPECT_EQ(seen, QStringList({"Over 18's only", "turning", "no OK", "open"}));
        EXPECT_EQ(messages, QStringList({"Invalid Operator", "Insufficient Operator Access",
                                         "Is the customer over 18 ?"}));
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(headers(), c.lines);  // a refused first item creates no sale
        EXPECT_EQ(page(), "tsDefault");
    }
}

TEST_F(MainScreenTest, ShutDownAsksFirst) {
    // Closing the window must not end the test run.
    QApplication::setQuitOnLastWindowClosed(false);
    // The guard restores the quit setting even when an assertion leaves the test early.
    const auto restore = qScopeGuard([] { QApplication::setQuitOnLastWindowClosed(true); });
    scan(kEngineerCode);
    answer(No);
    Touch(widget("cmShutDown"));
    EXPECT_EQ(messages, QStringList{"Are you sure you want to shut down the system?"});
    EXPECT_EQ(page(), "tsManager");
    EXPECT_TRUE(screen().isVisible());

    answer(Yes);
    Touch(widget("cmShutDown"));
    // Confirming shut down hides the window.
    EXPECT_FALSE(screen().isVisible());
}

TEST_F(MainScreenTest, BackgroundTouchesAndPageChangesGiveTheKeyboardBack) {
    // Focus is moved to a button first, so each touch on a background panel must return it to the
    // scan buffer.
    for (const char* name : {"pnTop", "pnBottom", "pnl_trans"}) {
        SCOPED_TRACE(name);
        widget("cmTopups")->setFocus();
        Touch(widget(name));
        EXPECT_EQ(focus(), widget("ebScanBuffer"));
    }
    widget("dbgTransaction")->setFocus();
    Touch(widget("cmLookup"));
    EXPECT_EQ(page(), "tsFind");
    EXPECT_EQ(focus(), widget("ebScanBuffer"));
    scan(Crisps);  // a scan from any page sells and returns to the sale page
    EXPECT_EQ(page(), "tsDefault");
    EXPECT_EQ(lines(), 1);
}

// hasTopups and branding are written into the setup row; topups and branded are the expected
// results. A lower-case "y" still turns top-ups on.
TEST_F(MainScreenTest, SetupRowDecidesTopUpsAndBarColours) {
    struct Case {
        const char* hasTopups;
        int branding;
        bool topups;
        bool branded;
    };
    const Case cases[] = {
        {"y", 0x00336699, true, true},
        {"N", 0, false, false},
        {"", 536870911, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hasTopups);
        exec(QStringLiteral("update TBL_SETUP set HAS_TOPUPS = '%1', BRANDING_COLOUR = %2")
                 .arg(c.hasTopups)
                 .arg(c.branding));
        // A new screen is built after the update, so it starts from the changed setup row.
        TFmMain fresh(*dmMain);
        fresh.show();
        EXPECT_EQ(!fresh.findChild<QWidget*>("cmTopups")->isHidden(), c.topups);
        const QColor top = fresh.findChild<QWidget*>("pnTop")->palette().color(QPalette::Window);
        const QColor pay =
            fresh.findChild<QWidget*>("pnFinishAndPay")->palette().color(QPalette::Window);
        EXPECT_EQ(top == WinColour(c.branding), c.branded);
        // In every case, the pay panel uses the same colour as the top bar.
        EXPECT_EQ(pay, top);
    }
}

// For 5 March 2024 at 14:07:09, the clock shows the short day, the day without a leading zero
// followed by a dot, the short month, the year and the time with seconds.
TEST(MainScreenClock, ShowsShortDayAndMonthNames) {
    EXPECT_EQ(ClockText(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              "Tue, 5. Mar 2024, 14:07:09");
}

}  // namespace
