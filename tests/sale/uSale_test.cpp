/*
 * Tests TSale against a test kiosk database. Products are added through AddProductToSale with a
 * fake view that logs each screen call and answers the age box. The tests then check the header
 * and line rows written, the TBL_AGE_CHECKS records, voiding, and the list and totals read back
 * into a TMemTable. The fixture's setup and checks share one fb::Query. Its members are declared
 * so that the fixed clock and the databases are built before the query and the sale that use them.
 * Tests of the free text helpers come last.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "db/fbQuery.h"
#include "sale/uSale.h"
#include "support/FixedClock.h"
#include "support/LogReader.h"
#include "support/TestDatabases.h"

namespace {

// At 35 characters this name is longer than the 30 the sale list keeps, so the cut list text can
// be told from the full name stored on the line.
const QString kLongName = QStringLiteral("Very Long Product Description 12345");  // 35

// Records what the sale asked the screen to show, and answers the age box.
struct FakeView : TSaleView {
    // Holds every call in order and is compared whole by the tests; "age N" gives the age asked
    // for.
    QStringList calls;
    bool ageConfirmed = false;
    TAgeOutcome ageOutcome() const {
        return ageConfirmed ? TAgeOutcome::Confirmed : TAgeOutcome::Refused;
    }
    void hideScannedProduct() override { calls << "hide"; }
    void showControlledProduct(int limit) override { calls << QString("controlled %1").arg(limit); }
    void showTimeRestricted() override { calls << "time"; }
    void showStopped(const QString& text) override { calls << "stopped: " + text; }
    int staff = 7;                    // the card that answers
    std::optional<TAgeCheck> answer;  // when set, the box ends so instead
    // Logs the age asked for, then returns the preset answer if one is set. Otherwise it returns
    // Confirmed or Refused from ageConfirmed, with staff as the card.
    TAgeCheck confirmAge(int age) override {
        calls << QString("age %1").arg(age);
        return answer ? *answer : TAgeCheck{ageOutcome(), staff};
    }
};

// Crisps (100) and the long name (101) have barcodes, lager (102) needs an age check and has
// none, 103 owns the barcode "000", and the barcode "77" names product 200, which has no row.
class SaleTest : public ::testing::Test {
protected:
    // Lager sits in department 5, whose restriction of type 1 asks for age 18. The stored
    // "05000000000017" has a leading zero that the scans below leave out. The barcode "000" reads
    // as the number 0.
    void SetUp() override {
        exec(
            "insert into TBL_PRODUCTS (SID, SKU, DESCRIPTION, DEPT_ID, SP, VAT_RATE, BGLYPH)"
            " values (100, 555, 'Crisps Salt & Vinegar', 1, 1.5, 20, 'crisps')");
        exec(
            "insert into TBL_PRODUCTS (SID, SKU, DESCRIPTION, DEPT_ID, SP, VAT_RATE)"
            " values (101, 556, '" +
            kLongName + "', 1, 2, 0)");
        exec(
            "insert into TBL_PRODUCTS (SID, DESCRIPTION, DEPT_ID, SP) values (102, 'Lager', 5, 3)");
        exec("insert into TBL_PRODUCTS (SID, DESCRIPTION, DEPT_ID, SP) values (103, 'Zero', 1, 1)");
        exec("insert into TBL_BARCODES (SID, BARCODE) values (100, '05000000000017')");
        exec("insert into TBL_BARCODES (SID, BARCODE) values (101, '4000000000001')");
        exec("insert into TBL_BARCODES (SID, BARCODE) values (103, '000')");
        exec("insert into TBL_BARCODES (SID, BARCODE) values (200, '77')");
        exec(
            "insert into TBL_SALES_RESTRICTIONS (REST_TYPE, DEPT_ID, REST_VALUE) values (1, 5, "
            "18)");
    }

    // Closes q first, because a count or a test's own select may have left it open.
    void exec(const QString& sql) {
        q.close();
        q.setSQL(sql);
        q.execSQL();
    }
    // Returns the first column of the first row as an int; it serves both the counts and
    // min(SALES_LINE_ID).
    int count(const QString& sql) {
        q.close();
        q.setSQL(sql);
        q.open();
        const int n = q.field(0).toInt();
        q.close();
        return n;
    }
    TAddResult add(int sid, const QString& barcode, double qty, const QString& caption = {}) {
        return sale.AddProductToSale(sid, barcode, qty, caption, view);
    }

    // The start time carries 5 ms so that the header check can see that milliseconds are kept.
    FixedClockGuard clock{QDateTime(QDate(2024, 3, 4), QTime(12, 34, 56, 5))};
    TestDatabases db;
    fb::Query q{db.kiosk()};
    TSale sale{db.kiosk()};
    FakeView view;
};

// Traced: the first add opens the header and writes crisps at 1.5. The second writes 3 × 2.00 = 6
// under the same SALES_ID. A quantity of 1 shows no quantity text, and the caption's "&" is
// doubled.
TEST_F(SaleTest, FirstAcceptedItemCreatesTheOneHeader) {
    const TAddResult first = add(100, "5000000000017", 1, "Crisps Salt & Vinegar");
    const TAddResult second = add(101, "", 3);

    EXPECT_TRUE(first.added && second.added);
    EXPECT_EQ(first.panel.caption, "Crisps Salt && Vinegar");
    EXPECT_EQ(first.panel.quantityText(), "");
    EXPECT_EQ(first.panel.glyph, "crisps");
    EXPECT_EQ(second.panel.caption, kLongName);
    EXPECT_EQ(second.panel.quantityText(), "3 @ 2.00 each");
    EXPECT_EQ(second.panel.glyph, "");

    ASSERT_EQ(count("select count(*) from TBL_SALES_HEADERS"), 1);
    EXPECT_GT(sale.salesId(), 0);
    EXPECT_EQ(sale.previousSalesId(), sale.salesId());
    q.setSQL("select * from TBL_SALES_HEADERS");
    q.open();
    EXPECT_EQ(q.field("SALES_ID").toInt(), sale.salesId());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(q.field("GUID").toString()).hasMatch());
    EXPECT_EQ(q.field("SALE_START").toDateTime(), clock.clock().now());  // milliseconds kept
    EXPECT_TRUE(q.field("SALE_END").isNull());

    // The first line keeps the barcode exactly as scanned, without the stored leading zero. The
    // second line was given no barcode, so it takes the product's own.
    q.setSQL("select * from TBL_SALES_LINES order by SALES_LINE_ID");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field("SALES_ID").toInt(), sale.salesId());
    EXPECT_EQ(q.field("DEPT_ID").toInt(), 1);
    EXPECT_EQ(q.field("SKU").toInt(), 555);
    EXPECT_EQ(q.field("PRODUCT").toString(), "Crisps Salt & Vinegar");
    EXPECT_EQ(q.field("BARCODE").toString(), "5000000000017");  // as scanned
    EXPECT_DOUBLE_EQ(q.field("SALES_AMT").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(q.field("VAT_RATE").toDouble(), 20);
    EXPECT_EQ(q.field("STATUS").toInt(), 0);
    q.next();
    EXPECT_EQ(q.field("BARCODE").toString(), "4000000000001");  // the product's own
    EXPECT_EQ(q.field("PRODUCT").toString(), kLongName);
    EXPECT_DOUBLE_EQ(q.field("SALES_QTY").toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.field("SALES_AMT").toDouble(), 6);
}

// A type 0 restriction on SID 100 with value 1 leads to "controlled 1", and each refusal is
// preceded by "hide". Neither refusal opens a header or writes a line, so both ids stay -1.
TEST_F(SaleTest, RefusedItemWritesNothing) {
    exec("insert into TBL_SALES_RESTRICTIONS (REST_TYPE, SID, REST_VALUE) values (0, 100, 1)");

    EXPECT_FALSE(add(102, "", 1).added);
    EXPECT_FALSE(add(100, "", 2).added);
    EXPECT_EQ(view.calls, QStringList({"hide", "age 18", "hide", "controlled 1"}));
    EXPECT_EQ(sale.salesId(), -1);
    EXPECT_EQ(sale.previousSalesId(), -1);
    EXPECT_EQ(count("select count(*) from TBL_SALES_HEADERS"), 0);
    EXPECT_EQ(count("select count(*) from TBL_SALES_LINES"), 0);

    view.ageConfirmed = true;
    // The confirmed lager opens the sale, and its line's barcode is empty because product 102 has
    // none.
    const TAddResult confirmed = add(102, "", 1);
    EXPECT_TRUE(confirmed.added);
    EXPECT_EQ(count("select count(*) from TBL_SALES_HEADERS"), 1);
    EXPECT_EQ(count("select count(*) from TBL_SALES_LINES where BARCODE = ''"), 1);
}

// Every age check leaves a record; a confirmation stands for the rest of its sale up to its
// age. Wine shares the lager's department (18), cigarettes need 21, energy drinks 16.
TEST_F(SaleTest, AgeChecksAreRecordedWithTheStaffMemberAndTheTime) {
    exec("insert into TBL_PRODUCTS (SID, DESCRIPTION, DEPT_ID, SP) values (104, 'Wine', 5, 9)");
    exec("insert into TBL_PRODUCTS (SID, DESCRIPTION, DEPT_ID, SP) values (105, 'Cigs', 6, 15)");
    exec("insert into TBL_PRODUCTS (SID, DESCRIPTION, DEPT_ID, SP) values (106, 'Energy', 7, 2)");
    exec("insert into TBL_SALES_RESTRICTIONS (REST_TYPE, DEPT_ID, REST_VALUE) values (1, 6, 21)");
    exec("insert into TBL_SALES_RESTRICTIONS (REST_TYPE, DEPT_ID, REST_VALUE) values (1, 7, 16)");

    // Traced: the refusal before any sale is row 1, with no SALES_ID and the default staff 7.
    // Staff 8 confirms age 18 as row 2. Wine (18) and energy drinks (16) open no box and point to
    // row 2. Cigarettes (21) ask again: the abandoned answer is stored with no user, and staff -1
    // then confirms. After clear() the wine opens a fifth box.
    view.ageConfirmed = false;
    EXPECT_FALSE(add(102, "", 1).added);  // refused before the sale exists
    view.ageConfirmed = true;
    view.staff = 8;
    EXPECT_TRUE(add(102, "", 1).added);
    const int firstSale = sale.salesId();
    EXPECT_TRUE(add(104, "", 1).added);  // on the standing confirmation
    EXPECT_TRUE(add(106, "", 1).added);
    view.answer = TAgeCheck{TAgeOutcome::Abandoned, 0};
    EXPECT_FALSE(add(105, "", 1).added);  // a higher age is asked again
    view.answer.reset();
    view.staff = -1;
    EXPECT_TRUE(add(105, "", 1).added);
    EXPECT_EQ(view.calls.filter("age"), QStringList({"age 18", "age 18", "age 21", "age 21"}));

    sale.clear();  // the next customer is asked afresh
    EXPECT_TRUE(add(104, "", 1).added);
    EXPECT_EQ(view.calls.filter("age").size(), 5);

    q.setSQL(
        "select SALES_ID, SID, REQUIRED_AGE, USER_ID, OUTCOME, CONFIRMATION_ID, CHECK_TIME,"
        " AGE_CHECK_ID from TBL_AGE_CHECKS order by AGE_CHECK_ID");
    QStringList records;
    QHash<qint64, int> rowOfId;
    for (q.open(); !q.eof(); q.next()) {
        // Nulls print as "-" so that a missing SALES_ID, USER_ID or CONFIRMATION_ID shows in the
        // expected text.
        const auto text = [&](int i) { return q.field(i).isNull() ? "-" : q.field(i).toString(); };
        // Maps each AGE_CHECK_ID to its 1-based row, so CONFIRMATION_ID reads as "row N" whatever
        // ids the database hands out.
        rowOfId.insert(q.field(7).toInt64(), int(records.size()) + 1);
        const QString sale = q.field(0).isNull()               ? "-"
                             : q.field(0).toInt() == firstSale ? "first"
                                                               : "next";
        const QString standsOn =
            q.field(5).isNull() ? "-" : QString("row %1").arg(rowOfId.value(q.field(5).toInt64()));
        records << QStringList{sale, text(1), text(2), text(3), text(4), standsOn}.join(' ');
        EXPECT_EQ(q.field(6).toDateTime(), clock.clock().now());
    }
    EXPECT_EQ(records, QStringList({"- 102 18 7 REFUSED -", "first 102 18 8 CONFIRMED -",
                                    "first 104 18 8 CONFIRMED row 2",
                                    "first 106 16 8 CONFIRMED row 2", "first 105 21 - ABANDONED -",
                                    "first 105 21 -1 CONFIRMED -", "next 104 18 -1 CONFIRMED -"}));
}

TEST_F(SaleTest, ListAndTotalsFollowTheLiveLines) {
    add(100, "", 1);
    add(101, "", 3);
    add(100, "", 1);
    // The lines are 1.5, 6 and 1.5. Voiding the lowest SALES_LINE_ID, the first crisps, leaves 6 +
    // 1.5 = 7.50 over 3 + 1 = 4 items.
    sale.VoidLine(count("select min(SALES_LINE_ID) from TBL_SALES_LINES"));

    const TSaleTotals totals = sale.ReadTotals(sale.salesId());
    EXPECT_EQ(totals.subTotalText, "7.50");
    EXPECT_EQ(totals.itemCount, 4);

    TMemTable cdsTX;
    sale.LoadLines(sale.salesId(), cdsTX, [](int sid) { return sid == 100 ? "*" : ""; });
    ASSERT_EQ(cdsTX.rowCount(), 2);
    EXPECT_EQ(cdsTX.fields(), SaleLineFields());
    // The row order is not assumed, so the long-name row is found by its SID.
    int longRow = cdsTX.value(0, "SID").toInt() == 101 ? 0 : 1;
    EXPECT_EQ(cdsTX.value(longRow, "PRODUCT").toString(), kLongName.left(30));
    EXPECT_EQ(cdsTX.value(longRow, "PROMO_MARKER").toString(), "");
    EXPECT_EQ(cdsTX.value(1 - longRow, "PROMO_MARKER").toString(), "*");
    EXPECT_DOUBLE_EQ(cdsTX.value(longRow, "SALES_AMT").toDouble(), 6);
    EXPECT_EQ(count("select count(*) from TBL_SALES_LINES where PRODUCT = '" + kLongName + "'"), 1);
}

TEST_F(SaleTest, PromotionHitsFollowAnEmptyRow) {
    add(100, "", 2);
    exec("insert into TBL_PROMOTIONS (PROMO_ID, DESCRIPTION) values (1, 'Crisps deal')");
    const QString hit = QStringLiteral(
        "insert into TBL_PROMO_HITS (SALES_ID, PROMO_ID, HIT_NUMBER, ORIGINAL_VALUE, "
        "DISCOUNTED_VALUE) values (%1, 1, %2, %3, %4)");
    // Two crisps make 3.00; two hits numbered 1 take 1.5 down to 1.0, and one hit numbered 2 takes
    // 1.0 down to 0.75.
    exec(hit.arg(sale.salesId()).arg(1).arg(1.5).arg(1.0));
    exec(hit.arg(sale.salesId()).arg(1).arg(1.5).arg(1.0));
    exec(hit.arg(sale.salesId()).arg(2).arg(1.0).arg(0.75));

    TMemTable cdsTX;
    int markerCalls = 0;
    sale.LoadLines(sale.salesId(), cdsTX, [&](int) {
        ++markerCalls;
        return QString("*");
    });

    // The rows are the line, an empty row, and one row per hit number. Hit 1 adds up to 2 × -0.50
    // = -1.0 and hit 2 to -0.25, which leaves 3.00 - 1.25 = 1.75. The amounts are sorted because
    // the order of the hit rows is not checked.
    ASSERT_EQ(cdsTX.rowCount(), 4);
    EXPECT_EQ(markerCalls, 1);  // hit rows and the empty row carry no product
    EXPECT_TRUE(cdsTX.value(1, "PRODUCT").isNull());
    QList<double> amounts;
    for (int row = 2; row < 4; ++row) {
        EXPECT_EQ(cdsTX.value(row, "PRODUCT").toString(), "Crisps deal");
        EXPECT_TRUE(cdsTX.value(row, "SID").isNull());
        EXPECT_TRUE(cdsTX.value(row, "PROMO_MARKER").isNull());
        amounts << cdsTX.value(row, "SALES_AMT").toDouble();
    }
    std::sort(amounts.begin(), amounts.end());
    EXPECT_EQ(amounts, QList<double>({-1.0, -0.25}));
    EXPECT_EQ(sale.ReadTotals(sale.salesId()).subTotalText, "1.75");
}

// SID 200 has a barcode but no product row; the line is still written, with empty text and amount
// 0, and the panel caption is empty.
TEST_F(SaleTest, ProductWithoutRowStillGetsALine) {
    const TAddResult r = add(200, "77", 1);

    EXPECT_TRUE(r.added);
    EXPECT_EQ(r.panel.caption, "");
    q.setSQL("select * from TBL_SALES_LINES");
    q.open();
    EXPECT_EQ(q.field("SID").toInt(), 200);
    EXPECT_EQ(q.field("PRODUCT").toString(), "");
    EXPECT_DOUBLE_EQ(q.field("SALES_AMT").toDouble(), 0);
    EXPECT_EQ(q.field("BARCODE").toString(), "77");
}

TEST_F(SaleTest, VoidedSaleCannotBeRecalled) {
    add(100, "", 1);
    sale.VoidLine(0);  // the empty or a hit row of the list
    EXPECT_EQ(count("select count(*) from TBL_SALES_LINES where STATUS = 20"), 0);

    // The clock moves 61005 ms, so SALE_END must show the moved time rather than the start.
    clock.clock().advance(61005);
    const int voided = sale.salesId();
    // Voiding sets the header's STATUS to 20, leaves its line at 0 and clears both ids.
    // recallPrevious then finds no sale, so LoadLines and ReadTotals give no rows and 0.00.
    sale.VoidTransaction();

    EXPECT_EQ(sale.salesId(), -1);
    EXPECT_EQ(sale.previousSalesId(), -1);
    q.setSQL("select * from TBL_SALES_HEADERS");
    q.open();
    EXPECT_EQ(q.field("STATUS").toInt(), 20);
    EXPECT_EQ(q.field("SALE_END").toDateTime(), clock.clock().now());
    EXPECT_EQ(count(QString("select count(*) from TBL_SALES_LINES where STATUS = 0 and "
                            "SALES_ID = %1")
                        .arg(voided)),
              1);

    sale.recallPrevious();  // Recall Last Transaction
    TMemTable cdsTX;
    sale.LoadLines(sale.salesId(), cdsTX);
    EXPECT_EQ(cdsTX.rowCount(), 0);
    const TSaleTotals totals = sale.ReadTotals(sale.salesId());
    EXPECT_EQ(totals.subTotalText, "0.00");
    EXPECT_EQ(totals.itemCount, 0);
}

// Barcodes are compared as numbers, so leading zeros and blanks do not matter. A barcode with no
// product row returns its SID and an empty description, and an unknown one returns -1 with "stale"
// cleared. Text that is not a 64-bit number reads as 0 and finds 103's "000". No cursor may stay
// open after a lookup.
TEST_F(SaleTest, LookupBarcodeComparesNumbers) {
    struct Case {
        const char* text;
        qint64 sid;
        QString description;
    } cases[] = {
        {"5000000000017", 100, "Crisps Salt & Vinegar"},
        {"05000000000017", 100, "Crisps Salt & Vinegar"},
        {"0005000000000017", 100, "Crisps Salt & Vinegar"},
        {" 50 0000 0000 017 ", 100, "Crisps Salt & Vinegar"},
        {"4000000000001", 101, kLongName},
        {"77", 200, ""},
        {"12345", -1, ""},
        {"abc", 103, "Zero"},                   // not a number: looked up as 0
        {"99999999999999999999", 103, "Zero"},  // beyond 64 bits: looked up as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString description = "stale";
        EXPECT_EQ(sale.LookupBarcode(c.text, description), c.sid);
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(db.kiosk().openCursors(), 0);
    }

    // The connection is dropped and pointed at a file name that does not exist in the test folder.
    db.kiosk().disconnect();
    db.kiosk().setDatabase(db.folder() + "missing.gdb");
    QString description;
    const LogReader log;
    EXPECT_EQ(sale.LookupBarcode("5000000000017", description), -1);
    // Not found for the customer; a lost database for the engineer, with the engine's codes.
    const QString logged = log.newLines().join(u'\n');
    EXPECT_TRUE(logged.contains(QStringLiteral("Barcode lookup failed: ")) &&
                logged.contains(QStringLiteral("missing.gdb")) &&
                logged.contains(QString::number(isc_io_error)))
        << logged.toStdString();
}

// AmpersandCaption doubles each lone "&". A caption that already holds "&&" comes back unchanged,
// including its single "&".
TEST(SaleTexts, CaptionsAndQuantityLine) {
    const std::pair<QString, QString> captions[] = {
        {"Crisps", "Crisps"},
        {"Salt & Vinegar", "Salt && Vinegar"},
        {"R&D & Co", "R&&D && Co"},
        {"Fish && Chips & Peas", "Fish && Chips & Peas"},
    };
    for (const auto& [caption, shown] : captions) EXPECT_EQ(AmpersandCaption(caption), shown);

    // The quantity is rounded to a whole number and the price to two decimals with a thousands
    // separator: 2.6 becomes 3 and 0.005 becomes 0.01. CleanBarcode drops the blanks.
    EXPECT_EQ(QuantityLineText(3, 1.5), "3 @ 1.50 each");
    EXPECT_EQ(QuantityLineText(2, 1234.5), "2 @ 1,234.50 each");
    EXPECT_EQ(QuantityLineText(2.6, 0.005), "3 @ 0.01 each");
    EXPECT_EQ(CleanBarcode(" 12 34 "), "1234");
}

}  // namespace
