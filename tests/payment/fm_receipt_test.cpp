/*
 * Tests receipt printing. PrintReceiptTest seeds sale 42 with two lines, shop details and a card
 * payment whose customer copy is kept in a .rcp file, under a clock fixed at 14:05:30.
 * PrintReceipt returns one entry per job, the sale receipt first and then the card copy. Each
 * entry is a PDF path when no printer exists, or the queue's name when a printer is used.
 * pdftotext and pdfinfo read the PDFs back. Other tests cover printer choice, the logo, page
 * overflow, and a real CUPS queue that is skipped when missing.
 */
#include "payment/fm_receipt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>

#include "db/fbQuery.h"
#include "kiosk/KioskInput.h"
#include "support/FixedClock.h"
#include "support/TestDatabases.h"
#include "support/WaitFor.h"

namespace {

// The CUPS queue the last test prints to; kQueueSettings is the cups-pdf setup read to find where
// that queue writes its files.
const QString kQueue = QStringLiteral("KioskReceipts");
const QString kQueueSettings = QStringLiteral("/etc/cups/cups-pdf-kiosk.conf");

// A paid sale of crisps and cola with its card receipt, and the program folder around the data
// folder.
class PrintReceiptTest : public ::testing::Test {
protected:
    PrintReceiptTest() {
        exec(
            "update TBL_SETUP set OUR_ADD1 = 'Glenbeg Service Station', OUR_ADD2 = 'Main "
            "Street', OUR_PHONE = '066 123 4567', OUR_VATNO = 'IE1234567T'");
        exec(
            "insert into TBL_SALES_HEADERS (SALES_ID, SALE_START, SALE_END) values "
            "(42, '2024-03-04 14:00:00', '2024-03-04 14:05:09')");
        exec(
            "insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, SALES_AMT) "
            "values (42, 1, 'Crisps Salt & Vinegar', 3, 4.5)");
        exec(
            "insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, SALES_AMT) "
            "values (42, 2, 'Cola 500ml', 1, 1.25)");
        // The card copy is read from this file; the payment row refers to it by full path.
        const QString receipt = db.folder() + "42.rcp";
        QFile file(receipt);
        file.open(QIODevice::WriteOnly);
        // Lines end in CRLF; ExpectReceiptText looks for each of them on the card copy.
        file.write("CUSTOMER COPY\r\nVISA\r\n************0119\r\nAUTH CODE: 084512\r\n");
        file.close();
        exec(QStringLiteral("insert into TBL_SALES_PAYMENTS (SALES_ID, MOP, CC_RECEIPT) values "
                            "(42, 4, '%1')")
                 .arg(receipt));
    }
    ~PrintReceiptTest() override { SetPrinterDirectory({}); }

    void exec(const QString& sql) {
        fb::Query q(db.kiosk());
        q.setSQL(sql);
        q.execSQL();
    }
    // The parent of the data folder with a trailing slash; the receipt looks for its logo file
    // there.
    QString appFolder() const { return QDir::cleanPath(db.folder() + "..") + "/"; }
    QStringList print() { return PrintReceipt(db.kiosk(), 42, appFolder(), db.folder()); }

    // The text of a PDF, laid out as printed.
    static QString pdfText(const QString& file) {
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", file, "-"});
        // Waits up to 30 s; if the tool is missing the output is empty and the text checks fail
        // rather than hang.
        pdftotext.waitForFinished(30000);
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    static QString pdfPageSize(const QString& file) {
        QProcess pdfinfo;
        pdfinfo.start("pdfinfo", {file});
        pdfinfo.waitForFinished(30000);
        // pdfinfo reports the size in points; the capture keeps "W x H".
        const auto match = QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+) pts")
                               .match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
        return match.captured(1);
    }

    // The fixed time gives the 20240304140530 stamp in job names; the receipt itself prints
    // SALE_END, 14:05:09.
    FixedClockGuard clock{QDateTime(QDate(2024, 3, 4), QTime(14, 5, 30))};
    TestDatabases db;
};

// pdftotext gives runs of spaces of proportional text as one: texts are compared simplified.
void ExpectReceiptText(const QString& printedSale, const QString& printedCard) {
    // Collapsing whitespace lets "3 @ 1.50 4.50" match whatever column spacing the layout used.
    const QString sale = printedSale.simplified();
    const QString card = printedCard.simplified();
    for (const QString expected :
         {"Hilltop", "Glenbeg Service Station", "Main Street", "066 123 4567", "EUR",
          "Crisps Salt & Vinegar", "3 @ 1.50 4.50", "Cola 500ml", "SUB-TOTAL", "5.75", "TOTAL",
          "Paid By Card", "04/03/2024 14:05:09 Transaction No. 42", "Thank you for calling",
          "VAT No. IE1234567T"})
        EXPECT_TRUE(sale.contains(expected)) << expected.toStdString() << "\n"
                                             << sale.toStdString();
    // The lines come before the sub-total, and the sub-total comes before the payment method.
    EXPECT_LT(sale.indexOf("Cola 500ml"), sale.indexOf("SUB-TOTAL"));
    EXPECT_LT(sale.indexOf("SUB-TOTAL"), sale.indexOf("Paid By Card"));
    for (const QString expected :
         {"CARD PAYMENT - CUSTOMER COPY", "CUSTOMER COPY", "************0119", "AUTH CODE: 084512"})
        EXPECT_TRUE(card.contains(expected)) << expected.toStdString() << "\n"
                                             << card.toStdString();
    // The card copy carries no totals, only the terminal's text under its heading.
    EXPECT_FALSE(card.contains("TOTAL"));
}

TEST_F(PrintReceiptTest, WithoutAPrinterEachJobIsKeptAsAPdf) {
    SetPrinterDirectory([] { return TPrinterDirectory{}; });
    const QStringList jobs = print();
    // Receipt first, then the card copy, both stamped by the fixed clock.
    ASSERT_EQ(jobs, QStringList({db.folder() + "Printed/Receipt-42-20240304140530.pdf",
                                 db.folder() + "Printed/Card-copy-42-20240304140530.pdf"}));
    ExpectReceiptText(pdfText(jobs[0]), pdfText(jobs[1]));
    EXPECT_EQ(pdfPageSize(jobs[0]), "224 x 2832");  // 79 x 999 mm, in whole points
}

TEST(ReceiptPrinter, TheNamedPrinterElseTheDefaultElseNone) {
    // Installed printers, then the default.
    const TPrinterDirectory installed{{"Office", "EPSON TM-T88V"}, "Office"};
    // The match ignores case and returns the installed spelling.
    EXPECT_EQ(ReceiptPrinterName(installed, "epson tm-t88v"), "EPSON TM-T88V");
    // An unknown or empty name falls back to the default.
    EXPECT_EQ(ReceiptPrinterName(installed, "Kitchen"), "Office");
    EXPECT_EQ(ReceiptPrinterName(installed, ""), "Office");
    // With no default, an unknown name finds nothing, as does an empty directory.
    EXPECT_EQ(ReceiptPrinterName({{"Office"}, ""}, "Kitchen"), "");
    EXPECT_EQ(ReceiptPrinterName({}, "Office"), "");
}

TEST_F(PrintReceiptTest, TheLogoStandsBesideTheBrandName) {
    const auto logoPixel = [this] {
        const QImage page =
            TfmReceipt(BuildReceipt(db.kiosk(), 42), appFolder() + "hilltop.jpg").render(1, 100);
        // The middle of the logo's square: 2 + 4.8 + 16.9 / 2 mm across, 5 + 6.1 + 16.9 / 2 down.
        return page.pixelColor(qRound(15.25 / 25.4 * 100), qRound(19.55 / 25.4 * 100));
    };
    EXPECT_EQ(logoPixel(), QColor(Qt::white));  // no logo file

    // A file that cannot be decoded must leave the square blank, like a missing one.
    QFile bad(appFolder() + "hilltop.jpg");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    EXPECT_EQ(logoPixel(), QColor(Qt::white));

    // JPEG is lossy, so the check allows a range of red rather than the exact colour.
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(QColor(200, 0, 0));
    ASSERT_TRUE(logo.save(appFolder() + "hilltop.jpg", "JPG"));
    const QColor red = logoPixel();
    EXPECT_GT(red.red(), 150);
    EXPECT_LT(red.green(), 60);
}

TEST_F(PrintReceiptTest, ALongSaleRunsOnToTheNextPage) {
    // 320 more lines overflow a 999 mm page, so the sale must run onto a second page.
    for (int i = 0; i < 320; ++i)
        exec(QStringLiteral("insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, "
                            "SALES_AMT) values (42, 3, 'Line %1', 1, 1)")
                 .arg(i));
    SetPrinterDirectory([] { return TPrinterDirectory{}; });
    const QString sale = print().value(0);
    QProcess pdfinfo;
    pdfinfo.start("pdfinfo", {sale});
    pdfinfo.waitForFinished(30000);
    EXPECT_TRUE(QString::fromUtf8(pdfinfo.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+2")));
    const QString text = pdfText(sale);
    // The last line and the footer both still print after the page break.
    EXPECT_TRUE(text.contains("Line 319"));
    EXPECT_TRUE(text.contains("Transaction No. 42"));
}

// A PDF file written to its end: its last line is the end-of-file marker.
bool IsWholePdf(const QString& path) {
    QFile file(path);
    // A file under 16 bytes cannot hold the marker; trimming drops the newline after it.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16) return false;
    file.seek(file.size() - 16);
    return file.readAll().trimmed().endsWith("%%EOF");
}

// Where cups-pdf writes the jobs of the kiosk's test queue.
QString QueueOutputFolder() {
    QFile settings(kQueueSettings);
    if (!settings.open(QIODevice::ReadOnly)) return {};
    for (const QString& line : QString::fromUtf8(settings.readAll()).split(u'\n'))
        if (line.startsWith("Out ")) return line.mid(4).trimmed();
    return {};
}

// Two jobs through the print system to a PDF printer, read back as the printer wrote them.
TEST_F(PrintReceiptTest, PrintsThroughACupsQueue) {
    // Skips rather than fails where no print system is available.
    if (QPrinterInfo::printerInfo(kQueue).isNull() || QueueOutputFolder().isEmpty())
        GTEST_SKIP() << "No CUPS queue " << kQueue.toStdString()
                     << " with its PDF settings: cupsd cannot run on this machine or the queue "
                        "was not added (./kiosk test starts cupsd and adds it).";
    // The lower-case name still finds the queue, since printer names match regardless of case.
    exec("update TBL_SETUP set PRINTER_NAME = 'kioskreceipts'");
    // Real time makes the stamp match only this run's files, not those of earlier runs.
    clock.set(QDateTime::currentDateTime());
    const QString stamp = clock.clock().now().toString("yyyyMMddhhmmss");
    // Printed jobs return the queue name instead of a file path.
    ASSERT_EQ(print(), QStringList({kQueue, kQueue}));

    // cups-pdf names each file after its job's title, and writes the end of the PDF last.
    const QDir out(QueueOutputFolder());
    QString sale, card;
    // Polls every 250 ms for up to 60 s. Files whose end marker is not yet written are skipped
    // until cups-pdf finishes them.
    WaitFor(
        [&] {
            for (const QFileInfo& file : out.entryInfoList({"*" + stamp + "*.pdf"}, QDir::Files)) {
                if (!IsWholePdf(file.filePath())) continue;
                if (file.fileName().startsWith("Receipt")) sale = file.filePath();
                if (file.fileName().startsWith("Card")) card = file.filePath();
            }
            return !sale.isEmpty() && !card.isEmpty();
        },
        60000, 250);
    ASSERT_FALSE(sale.isEmpty()) << "no receipt in " << out.path().toStdString();
    ASSERT_FALSE(card.isEmpty()) << "no card copy in " << out.path().toStdString();
    ExpectReceiptText(pdfText(sale), pdfText(card));
}

}  // namespace
