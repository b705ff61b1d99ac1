/*
 * Fills a TReceipt for one sale from the database, reusing one fb::Query for each step. The site
 * details and the sale's header give the labels, the sale's lines and then its promotion hits give
 * the rows of cdsReceipt, and the newest payment's card receipt file gives the rows of cdsCCCopy.
 * Each helper re-opens the query through Open, so the order of the calls in BuildReceipt decides
 * only the order of the rows. SpokenReceipt turns the finished table and labels into sentences for
 * reading aloud, and ReceiptAmountText and BlankIfZero shape amounts the way the detail line
 * prints them.
 */
#include "payment/uReceipt.h"

#include <QFile>
#include <QFileInfo>

#include "app/uSiteDetails.h"
#include "app/uText.h"
#include "db/fbQuery.h"

namespace {

// Column names shared by ReceiptFields, AddRow and SpokenReceipt, so a change here renames the
// column in all three places.
const QString kProduct = QStringLiteral("PRODUCT");
const QString kValue = QStringLiteral("VALUE");
const QString kQty = QStringLiteral("QTY");

// Each row is what one hit took off, ORIGINAL_VALUE minus DISCOUNTED_VALUE. Grouping by PROMO_ID
// and HIT_NUMBER as well gives one row per hit, so a promotion that hit twice gives two rows with
// the same description. The left join keeps a hit whose promotion row is gone, with a null
// DESCRIPTION.
const QString kHitsSql = QStringLiteral(
    "select p.DESCRIPTION, sum(h.ORIGINAL_VALUE-h.DISCOUNTED_VALUE) as VAL from TBL_PROMO_HITS "
    "h\r\n"
    "  left join TBL_PROMOTIONS p on p.PROMO_ID = h.PROMO_ID\r\n"
    " where h.SALES_ID = :SID\r\n"
    " group by p.DESCRIPTION, h.PROMO_ID, h.HIT_NUMBER");

// Closes first so the single query can move on to the next statement; a database error from open
// propagates to the caller of BuildReceipt.
void Open(fb::Query& q, const QString& sql, int salesId) {
    q.close();
    q.setSQL(sql);
    q.bind(QStringLiteral("SID"), salesId);
    q.open();
}

// Appends a detail row; an empty value stays empty (NULL), not 0.
void AddRow(TMemTable& table, const QString& product, const fb::Value& value = {},
            const fb::Value& qty = {}) {
    // PRODUCT is cut to kReceiptProductWidth characters, so a longer name or built line is
    // truncated, not wrapped.
    const int row = table.append();
    table.set(row, kProduct, product.left(kReceiptProductWidth));
    table.set(row, kValue, value);
    table.set(row, kQty, qty);
}

// "  " + the quantity right-aligned in 5 + " @         " + the unit price: "      3
// @         1.50".
QString QuantityLine(double quantity, double amount) {
    // The unit price is amount / quantity; this is only called when quantity > 1, so it never
    // divides by zero. For example, quantity 3 and amount 4.50 give a unit price of 1.50.
    return QStringLiteral("  ") + PadLeft(FloatText(quantity), 5, u' ') +
           QStringLiteral(" @         ") + MoneyText(amount / quantity);
}

// Every line sold, then "SUB-TOTAL" with their sum.
void AddLines(fb::Query& q, const TReceipt& receipt, TMemTable& cdsReceipt) {
    const int salesId = receipt.salesId;
    double sum = 0;
    // The STATUS filter decides which lines both print and count towards the sum, and
    // SALES_LINE_ID keeps them in the order they were entered.
    Open(q,
         QStringLiteral("select * from TBL_SALES_LINES where SALES_ID = :SID and STATUS < 20 "
                        "order by SALES_LINE_ID"),
         salesId);
    for (; !q.eof(); q.next()) {
        const double quantity = q.field("SALES_QTY").toDouble();
        const double amount = q.field("SALES_AMT").toDouble();
        const QString product = q.field(kProduct).toString();
        // More than one item prints as two rows: the name alone with empty VALUE and QTY, then the
        // quantity line carrying the amount and quantity. A quantity of exactly 1, or a fraction
        // such as 0.5, stays on one row.
        if (quantity > 1) {
            AddRow(cdsReceipt, product);
            AddRow(cdsReceipt, QuantityLine(quantity, amount), amount, quantity);
        } else {
            AddRow(cdsReceipt, product, amount, quantity);
        }
        // The sum covers only the lines, so SUB-TOTAL is before discounts, which are listed after
        // it.
        sum += amount;
    }
    q.close();
    // The subtotal row has QTY 0 and VALUE the sum; ReceiptAmountText prints a zero sum as empty.
    AddRow(cdsReceipt, ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "SUB-TOTAL")), sum, 0);
}

void AddDiscounts(fb::Query& q, const TReceipt& receipt, TMemTable& cdsReceipt) {
    Open(q, kHitsSql, receipt.salesId);
    // The blank spacer row and the heading appear only when the sale has at least one hit.
    if (!q.eof()) {
        AddRow(cdsReceipt, {});
        AddRow(cdsReceipt,
               ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "PROMOTIONAL DISCOUNTS")));
    }
    for (; !q.eof(); q.next())
        AddRow(cdsReceipt, q.field("DESCRIPTION").toString(), -q.field("VAL").toDouble(), 1);
    q.close();
}

// The lines of the card receipt file of the sale's latest payment (a paid sale brought back and
// paid again prints the payment just made); none without a payment or a file.
void AddCardCopy(fb::Query& q, int salesId, const QString& heading, TMemTable& cdsCCCopy) {
    // Newest attempt first by UPDATED; payments without an attempt row sort last, and RDB$DB_KEY
    // breaks ties. Only the first row is read.
    Open(
        q,
        QStringLiteral("select p.CC_RECEIPT from TBL_SALES_PAYMENTS p\r\n"
                       "  left join TBL_PAYMENT_ATTEMPTS a on a.PAY_REFERENCE = p.PAY_REFERENCE\r\n"
                       " where p.SALES_ID = :SID\r\n"
                       " order by a.UPDATED desc nulls last, p.RDB$DB_KEY desc"),
        salesId);
    const QString path = q.eof() ? QString() : q.field("CC_RECEIPT").toString();
    q.close();
    QFile file(path);
    // An empty path, a path that is not a file, or a file that cannot be opened leaves cdsCCCopy
    // with no rows, and no error is raised.
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(file.readAll());
    // Converting CRLF first keeps a trailing \r off each line. Dropping the last empty element
    // means "A\nB\n" gives two rows, not three.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // On a reprint the heading is ReprintMark, which becomes the first LINE row.
    if (!heading.isEmpty()) lines.prepend(heading);
    for (const QString& line : lines)
        cdsCCCopy.set(cdsCCCopy.append(), QStringLiteral("LINE"), line.left(kCardCopyLineWidth));
}

TReceiptLabels ReadLabels(fb::Query& q, const TReceipt& receipt, const TSiteDetails& setup) {
    const int salesId = receipt.salesId;
    TReceiptLabels labels;
    labels.site1 = setup.name;
    labels.site2 = setup.address2;
    labels.phone = setup.phone;
    labels.vatNo =
        ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "VAT No. %1")).arg(setup.vatNo);
    // Only currency type 1 gives GBP; any other value, including 0, gives EUR.
    labels.currency = setup.currencyType == 1 ? QStringLiteral("GBP") : QStringLiteral("EUR");

    Open(q, QStringLiteral("select * from TBL_SALES_HEADERS where SALES_ID = :SID"), salesId);
    // Without a header row, total, paidByCard and timestamp stay empty.
    if (!q.eof()) {
        // For example, GROSS 12.00 and DISCOUNT 2.00 give a due of 10.00, and paidByCard is empty
        // only when the due reads as 0.
        const double due = q.field("GROSS").toDouble() - q.field("DISCOUNT").toDouble();
        labels.total = MoneyText(due);
        labels.paidByCard = BlankIfZero(labels.total);
        labels.timestamp =
            q.field("SALE_END").toDateTime().toString(QStringLiteral("dd/MM/yyyy  hh:mm:ss")) +
            QStringLiteral("   ") +
            ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "Transaction No. %1"))
                .arg(q.field("SALES_ID").toInt());
    }
    q.close();
    return labels;
}

}  // namespace

QStringList ReceiptFields() {
    return {QStringLiteral("SITE1"),
            QStringLiteral("SITE2"),
            QStringLiteral("PHONE"),
            QStringLiteral("VAT_ID"),
            kQty,
            kProduct,
            kValue};
}

QString ReceiptText(const TReceipt& receipt, const char* source) {
    return TranslatedText(receipt.language, "TReceipt", source);
}

TReceipt BuildReceipt(fb::Connection& conx, int salesId, bool reprint, const QString& language) {
    TReceipt receipt;
    receipt.salesId = salesId;
    // The language is set before ReadLabels because ReceiptText reads it from the receipt.
    receipt.language = language;
    receipt.cdsReceipt.setFields(ReceiptFields());
    receipt.cdsCCCopy.setFields({QStringLiteral("LINE")});

    fb::Query q(conx);
    const TSiteDetails setup = LoadSiteDetails(q);
    receipt.printerName = setup.printerName;
    receipt.labels = ReadLabels(q, receipt, setup);
    AddLines(q, receipt, receipt.cdsReceipt);
    AddDiscounts(q, receipt, receipt.cdsReceipt);
    AddCardCopy(q, salesId, reprint ? ReprintMark : QString(), receipt.cdsCCCopy);
    // Set after ReadLabels, whose fresh labels would otherwise overwrite it.
    if (reprint) receipt.labels.reprint = ReprintMark;
    return receipt;
}

QString ReceiptAmountText(const fb::Value& value) {
    if (value.isNull()) return {};
    // FormatMoney gets the amount as a rounded count of ten-thousandths, so 1.5 is passed as
    // 15000.
    return BlankIfZero(FormatMoney(2, false, false, qRound64(value.toDouble() * 10000)));
}

QString BlankIfZero(const QString& text) {
    // Text that does not parse falls back to 0, so it is blanked too.
    return ParseMoney(text, 0) == 0 ? QString() : text;
}

int FindPrinter(const QStringList& installed, const QString& name) {
    for (int i = 0; i < installed.size(); ++i)
        if (installed.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString SpokenReceipt(const TReceipt& receipt) {
    QStringList parts{ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "Your receipt"))};
    // The quantity line's "@" as it is read: "3 @ 1.50" is "3 at 1.50".
    const QString at = ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", " at "));
    const TMemTable& lines = receipt.cdsReceipt;
    for (int row = 0; row < lines.rowCount(); ++row) {
        // simplified() collapses the padding, so "      3 @         1.50" becomes "3 @ 1.50",
        // which the " @ " replacement below can then match.
        QString line = lines.value(row, kProduct).toString().simplified();
        // Skips the blank spacer row.
        if (line.isEmpty()) continue;
        line.replace(QStringLiteral(" @ "), at);
        const fb::Value& value = lines.value(row, kValue);
        // Rows with a null VALUE, such as the name row of a multi-item line or the discounts
        // heading, are read without an amount.
        if (!value.isNull()) line += QStringLiteral(", ") + MoneyText(value.toDouble());
        parts << line;
    }
    parts << ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "Total %1"))
                 .arg(receipt.labels.total);
    if (!receipt.labels.paidByCard.isEmpty())
        parts << ReceiptText(receipt, QT_TRANSLATE_NOOP("TReceipt", "Paid by card %1"))
                     .arg(receipt.labels.paidByCard);
    // For example: "Your receipt. Bread, 1.20. Total 1.20. Paid by card 1.20."
    return parts.join(QStringLiteral(". ")) + u'.';
}
