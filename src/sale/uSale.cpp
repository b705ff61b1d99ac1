/*
 * Turns scanned text into a sale item and adds items to the sale held in the database. ScanBarcode
 * reads the code, sends a plain code to ScanPlain (LookupBarcode, then LookupLabel) and a GS1 code
 * to ScanGs1 (TakeMeasure, DateStop, CheckRecall); the caller then passes the item to AddItem.
 * AddItem records a stop, or runs the restriction and age checks, creates the header on the first
 * accepted item and inserts the line. Every method shares the two queries q1_ and q2_ (ages_ and
 * stops_ also run on q1_), so each one closes its query before setting new SQL, and a query's
 * result must be read before the next call reuses it. salesId_ stays -1 until an item passes every
 * check.
 */
#include "sale/uSale.h"

#include <QCoreApplication>
#include <QUuid>
#include <exception>

#include "app/uDbUtils.h"
#include "app/uLog.h"
#include "app/uText.h"
#include "sale/uBarcodes.h"
#include "sale/uRestrictions.h"
#include "shop/uKioskActivity.h"

namespace {

// LoadLines matches these field names in its copy callback and when writing promotion rows, and
// SaleLineFields lists them, so all three stay in step.
const QString kProduct = QStringLiteral("PRODUCT");
const QString kPromoMarker = QStringLiteral("PROMO_MARKER");

// Id128 gives 32 hex digits with no braces or hyphens, upper-cased here.
QString NewGuidText() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

// "select *" over a join returns the barcode row's SID before the product's; the product may be
// missing, so the first one is the one to read.
const fb::Value& FirstField(fb::Query& q, const QString& name) {
    // The first field with the name wins when a join returns it twice; if none matches,
    // q.field(name) decides what happens.
    for (int i = 0; i < q.fieldCount(); ++i)
        if (q.fieldName(i) == name) return q.field(i);
    return q.field(name);
}

// How much of the product a GS1 code sells, set on item; the fault when the code cannot say.
// A variable-measure item is sold as an in-store label: its weight in kilograms at the price per
// kilogram, or its price as the line's amount (with both, the price over the weight).
QString TakeMeasure(const TGs1Code& code, TSaleItem& item) {
    // For a fixed-measure code only a count changes the item; without one the quantity the item
    // already had stays, 1 by default.
    if (!code.variableMeasure()) {
        // An amount payable belongs to variable-measure items alone; on a product of fixed
        // price it would sell the item at a price the shop never set.
        if (code.price) return QStringLiteral("carries a price but is of fixed measure");
        if (code.count) item.quantity = *code.count;
        return {};
    }
    // Zero or negative values are refused before the presence check, so a code carrying a weight
    // of 0 reports "weighs 0" rather than "no weight or price".
    if (code.netWeightKg && *code.netWeightKg <= 0) return QStringLiteral("weighs 0");
    if (code.price && *code.price <= 0) return QStringLiteral("costs 0");
    if (!code.netWeightKg && !code.price)
        return QStringLiteral("is of variable measure but carries no weight or price");
    // Example: 0.5 kg at a price of 6.45 gives a weighed quantity of 0.5 and a unit price of 12.90
    // per kg. A price alone becomes the unit price at the item's existing quantity, so it is the
    // line's amount.
    if (code.netWeightKg) {
        item.weighed = true;
        item.quantity = *code.netWeightKg;
        if (code.price) item.unitPrice = *code.price / *code.netWeightKg;
    } else {
        item.unitPrice = *code.price;
    }
    // An empty fault means the item was filled in and may be sold.
    return {};
}

}  // namespace

// LoadLines calls setFields with this list, so adding or reordering a name here changes every
// rebuilt cdsTX.
QStringList SaleLineFields() {
    return {QStringLiteral("SALES_LINE_ID"),
            QStringLiteral("SALES_QTY"),
            QStringLiteral("SALES_AMT"),
            kProduct,
            kPromoMarker,
            QStringLiteral("SID")};
}

QString AmpersandCaption(const QString& caption) {
    // Every '&' is doubled when no "&&" is present: "A & B & C" gives "A && B && C". Any "&&"
    // leaves the whole caption as it is, even beside a single '&'.
    if (!caption.contains(u'&') || caption.contains(QLatin1String("&&"))) return caption;
    QString shown = caption;
    return shown.replace(u'&', QLatin1String("&&"));
}

QString QuantityLineText(double quantity, double price) {
    // qRound64 rounds the quantity: 2.6 shows as "3".
    return QCoreApplication::translate("TScannedProduct", "%1 @ %2 each")
        .arg(QString::number(qRound64(quantity)), MoneyText(price));
}

QString WeightLineText(double kilograms, double pricePerKilogram) {
    // Three decimals always: 0.35 shows as "0.350".
    return QCoreApplication::translate("TScannedProduct", "%1 kg @ %2/kg")
        .arg(QString::number(kilograms, 'f', 3), MoneyText(pricePerKilogram));
}

QString TScannedProduct::quantityText() const {
    switch (line) {
        case Line::Counted:
            return QuantityLineText(quantity, price);
        case Line::Weighed:
            return WeightLineText(quantity, price);
        // None falls through to the empty string, which the panel takes as "no quantity line".
        case Line::None:
            break;
    }
    return {};
}

QString CleanBarcode(const QString& text) {
    QString clean = text;
    // Only U+0020 spaces are removed; tabs and other whitespace stay.
    return clean.remove(u' ');
}

TSale::TSale(fb::Connection& conx, const Clock* clock)
    : q1_(conx), q2_(conx), clock_(clock), ages_(q1_), stops_(q1_) {}

QDateTime TSale::now() const {
    // Without an injected clock, each call reads Clock::instance() again.
    return clock_ ? clock_->now() : Clock::instance().now();
}

TSaleItem ProductItem(int sid, const QString& barcode, double quantity, const QString& caption) {
    TSaleItem item;
    item.sid = sid;
    item.barcode = barcode;
    item.quantity = quantity;
    item.caption = caption;
    return item;
}

TAddResult TSale::AddProductToSale(int sid, const QString& barcode, double quantity,
                                   const QString& caption, TSaleView& view) {
    return AddItem(ProductItem(sid, barcode, quantity, caption), view);
}

TAddResult TSale::AddItem(const TSaleItem& item, TSaleView& view) {
    // The panel is hidden first, even when the item is then stopped or refused.
    view.hideScannedProduct();
    // A stop is recorded against salesId_ as it is, -1 before any header exists; no header or line
    // is written and added stays false.
    if (item.stop) {
        Stop(salesId_, item, view);
        return {};
    }
    // Restrictions are checked with salesId_ possibly -1, before any header exists.
    const TRestrictionResult restriction =
        CheckSalesRestrictions(q1_, item.sid, salesId_, item.quantity, now());
    std::optional<TAgeCheckRecord> ageCheck;
    switch (restriction.type) {
        case rsControlled:
            view.showControlledProduct(restriction.value);
            return {};
        case rsTime:
            view.showTimeRestricted();
            return {};
        case rsAge:
            // A refused age check has already been recorded by CheckAge, with the sales id known
            // at that moment.
            ageCheck = CheckAge(salesId_, item.sid, restriction.value, view);
            if (!ageCheck) return {};
            break;
        case rsNone:
            break;
    }

    // The header is created only after every check passes, so a refused first item leaves no
    // header. previousSalesId_ is set too, so recallPrevious brings this sale back.
    if (salesId_ < 1) {
        salesId_ = int(CreateSale());
        previousSalesId_ = salesId_;
    }
    // CheckAge returns a confirmation unrecorded; it is written here so it carries the real
    // SALES_ID.
    if (ageCheck) {
        ageCheck->salesId = salesId_;
        ages_.Record(*ageCheck);
    }
    // FirstBarcode may itself return empty; the line is then stored with an empty BARCODE.
    const QString code = item.barcode.isEmpty() ? FirstBarcode(item.sid) : item.barcode;
    TProductInfo product = ReadProduct(item.sid);
    // A label's price replaces SP for this line only, so SALES_AMT and the panel both use it.
    // Example: 0.35 kg at 12.90 gives an amount of 4.515.
    if (item.unitPrice) product.sp = *item.unitPrice;
    InsertLine(salesId_, product, code, item.quantity);

    TAddResult result;
    result.added = true;
    result.panel.caption =
        AmpersandCaption(item.caption.isEmpty() ? product.description : item.caption);
    using Line = TScannedProduct::Line;
    // Weighed wins over the quantity: a label of exactly 1 kg still shows a weight line, while a
    // counted quantity of 1 shows none.
    result.panel.line =
        item.weighed ? Line::Weighed : (item.quantity != 1 ? Line::Counted : Line::None);
    result.panel.quantity = item.quantity;
    result.panel.price = product.sp;
    result.panel.glyph = product.glyph;
    return result;
}

std::optional<TAgeCheckRecord> TSale::CheckAge(int salesId, int sid, int age, TSaleView& view) {
    TAgeCheckRecord record;
    record.salesId = salesId;
    record.sid = sid;
    record.age = age;
    // A standing confirmation is accepted without asking, under the user and check id of the
    // earlier confirmation.
    if (const auto standing = ages_.ConfirmationFor(salesId, age)) {
        record.check = {TAgeOutcome::Confirmed, standing->userId};
        record.confirmationId = standing->checkId;
    } else {
        // The product is read on q1_ before the question; the waiting object lives until
        // confirmAge returns.
        const TAgeCheckWaiting waiting(ReadProduct(sid).description);
        record.check = view.confirmAge(age);
    }
    // The time of the product's own check, also when it stands on an earlier confirmation.
    record.time = now();
    // Only Confirmed lets the add go on; every other outcome is recorded here and nullopt ends
    // AddItem.
    if (record.check.outcome == TAgeOutcome::Confirmed) return record;
    ages_.Record(record);
    return std::nullopt;
}

qint64 TSale::CreateSale() {
    const qint64 id = NextId(q1_, QStringLiteral("GEN_SALES_ID"), QStringLiteral("SALES_ID"),
                             QStringLiteral("TBL_SALES_HEADERS"));
    // NextId has just used q1_, so it is closed before the insert is set up.
    q1_.close();
    q1_.setSQL(
        QStringLiteral("insert into TBL_SALES_HEADERS\r\n"
                       " (SALES_ID, GUID, SALE_START, SALE_END) values\r\n"
                       " (:SALES_ID, :GUID, :SALE_START, :SALE_END)"));
    q1_.bind(QStringLiteral("SALES_ID"), id);
    q1_.bind(QStringLiteral("GUID"), NewGuidText());
    // Bound as a timestamp: the kiosk's date-time text would lose the milliseconds.
    q1_.bind(QStringLiteral("SALE_START"), now());
    // An empty fb::Value leaves SALE_END null until VoidSale sets it.
    q1_.bind(QStringLiteral("SALE_END"), fb::Value());
    q1_.execSQL();
    return id;
}

QString TSale::FirstBarcode(int sid) {
    q1_.close();
    q1_.setSQL(QStringLiteral("select first 1 BARCODE from TBL_BARCODES where SID = :SID"));
    q1_.bind(QStringLiteral("SID"), sid);
    q1_.open();
    // "first 1" has no order, so with several barcodes the database picks which one is returned.
    const QString barcode = q1_.eof() ? QString() : q1_.field(0).toString();
    q1_.close();
    return barcode;
}

TProductInfo TSale::ReadProduct(int sid) {
    q1_.close();
    q1_.setSQL(QStringLiteral("select * from TBL_PRODUCTS where SID = :SID"));
    q1_.bind(QStringLiteral("SID"), sid);
    q1_.open();
    TProductInfo product;
    product.sid = sid;
    // With no product row, found stays false and the defaults are returned; InsertLine still
    // writes a line from them.
    if (!q1_.eof()) {
        product.found = true;
        product.description = q1_.field("DESCRIPTION").toString();
        product.sku = q1_.field("SKU").toInt64();
        product.deptId = q1_.field("DEPT_ID").toInt();
        product.vatRate = q1_.field("VAT_RATE").toDouble();
        product.sp = q1_.field("SP").toDouble();
        product.glyph = q1_.field("BGLYPH").toString();
    }
    q1_.close();
    return product;
}

void TSale::InsertLine(qint64 salesId, const TProductInfo& product, const QString& barcode,
                       double quantity) {
    q1_.close();
    q1_.setSQL(QStringLiteral(
        "insert into TBL_SALES_LINES\r\n"
        "(SALES_ID, DEPT_ID, SID, SKU, PRODUCT, BARCODE, SALES_QTY, SALES_AMT, VAT_RATE) "
        "values\r\n"
        "(:SALES_ID, :DEPT_ID, :SID, :SKU, :PRODUCT, :BARCODE, :SALES_QTY, :SALES_AMT, "
        ":VAT_RATE)"));
    q1_.bind(QStringLiteral("SALES_ID"), salesId);
    q1_.bind(QStringLiteral("DEPT_ID"), product.deptId);
    q1_.bind(QStringLiteral("SID"), product.sid);
    q1_.bind(QStringLiteral("SKU"), product.sku);
    q1_.bind(QStringLiteral("PRODUCT"), product.description);
    q1_.bind(QStringLiteral("BARCODE"), barcode);
    q1_.bind(QStringLiteral("SALES_QTY"), quantity);
    // The amount is computed here without rounding: 3 at 1.50 gives 4.50.
    q1_.bind(QStringLiteral("SALES_AMT"), quantity * product.sp);
    q1_.bind(QStringLiteral("VAT_RATE"), product.vatRate);
    q1_.execSQL();
}

TSaleTotals TSale::ReadTotals(qint64 salesId) {
    TSaleTotals totals;
    q1_.close();
    q1_.setSQL(QStringLiteral("select * from TBL_SALES_HEADERS where SALES_ID = :SID"));
    q1_.bind(QStringLiteral("SID"), salesId);
    q1_.open();
    if (!q1_.eof())
        totals.subTotal = q1_.field("GROSS").toDouble() - q1_.field("DISCOUNT").toDouble();
    totals.subTotalText = MoneyText(totals.subTotal);

    q1_.close();
    // The left join keeps the header row when no line qualifies. STATUS < 10 counts only live
    // lines, while LoadLines lists every line below 20.
    q1_.setSQL(QStringLiteral(
        "select sum(SALES_QTY) from TBL_SALES_HEADERS h\r\n"
        "  left join TBL_SALES_LINES l on l.SALES_ID = h.SALES_ID and l.STATUS < 10\r\n"
        " where h.SALES_ID = :SID\r\n"
        " group by GROSS"));
    q1_.bind(QStringLiteral("SID"), salesId);
    q1_.open();
    // Weighed kilograms add into the count: 2 pieces and 0.35 kg sum to 2.35 and show as 2.
    if (!q1_.eof()) totals.itemCount = int(qRound64(q1_.field(0).toDouble()));
    q1_.close();
    return totals;
}

void TSale::LoadLines(qint64 salesId, TMemTable& cdsTX,
                      const std::function<QString(int sid)>& promoMarker) {
    // Fields are reset and rows cleared on every call: the table is rebuilt from the database,
    // never patched.
    cdsTX.setFields(SaleLineFields());
    cdsTX.clear();
    const auto cut = [](const QString& text) { return text.left(kProductTextWidth); };

    q2_.close();
    q2_.setSQL(
        QStringLiteral("select SALES_LINE_ID, SID, SALES_QTY, PRODUCT, SALES_AMT\r\n"
                       "  from TBL_SALES_LINES\r\n"
                       " where STATUS < 20 and SALES_ID = :SID"));
    q2_.bind(QStringLiteral("SID"), salesId);
    // The callback fills the text and returns true for PRODUCT, which is cut to kProductTextWidth,
    // and for PROMO_MARKER, which keeps only the marker's first character. PROMO_MARKER is not
    // selected, so this callback is its only source; it returns false when SID is 0 or below or no
    // function was given.
    CopyDSToMemDS(q2_, cdsTX, {}, {}, [&](fb::Query& source, const QString& field, QString& text) {
        if (field == kProduct) {
            text = cut(source.field(kProduct).toString());
            return true;
        }
        if (field == kPromoMarker) {
            const int sid = source.field("SID").toInt();
            if (sid <= 0 || !promoMarker) return false;
            text = promoMarker(sid).left(1);
            return true;
        }
        return false;
    });

    q2_.close();
    q2_.setSQL(
        QStringLiteral("select p.DESCRIPTION, sum(h.ORIGINAL_VALUE-h.DISCOUNTED_VALUE) as VAL from "
                       "TBL_PROMO_HITS h\r\n"
                       "  left join TBL_PROMOTIONS p on p.PROMO_ID = h.PROMO_ID\r\n"
                       " where h.SALES_ID = :SID\r\n"
                       " group by p.DESCRIPTION, h.PROMO_ID, h.HIT_NUMBER"));
    q2_.bind(QStringLiteral("SID"), salesId);
    q2_.open();
    // One blank row separates the lines from the promotion rows, only when there is at least one
    // hit.
    if (!q2_.eof()) cdsTX.append();
    for (; !q2_.eof(); q2_.next()) {
        const int row = cdsTX.append();
        cdsTX.set(row, kProduct, cut(q2_.field("DESCRIPTION").toString()));
        // Negated so the discount shows as a minus: an original 5.00 discounted to 4.00 shows
        // -1.00.
        cdsTX.set(row, QStringLiteral("SALES_AMT"), -q2_.field("VAL").toDouble());
    }
    q2_.close();
}

void TSale::VoidLine(qint64 salesLineId) {
    q1_.close();
    // STATUS 20 takes the line out of LoadLines (STATUS < 20) and out of the item count (STATUS <
    // 10).
    q1_.setSQL(QStringLiteral("update TBL_SALES_LINES set STATUS = 20 where SALES_LINE_ID = :LID"));
    q1_.bind(QStringLiteral("LID"), salesLineId);
    q1_.execSQL();
}

void TSale::VoidSale(qint64 salesId) {
    q1_.close();
    q1_.setSQL(QStringLiteral(
        "update TBL_SALES_HEADERS set SALE_END = :DAT, STATUS = 20 where SALES_ID = :SID"));
    q1_.bind(QStringLiteral("DAT"), now());
    q1_.bind(QStringLiteral("SID"), salesId);
    q1_.execSQL();
}

void TSale::VoidTransaction() {
    // With no sale on screen salesId_ is -1 and the update matches no header.
    VoidSale(salesId_);
    salesId_ = -1;
    previousSalesId_ = -1;
}

qint64 TSale::LookupBarcode(const QString& text, QString& description) {
    description.clear();
    qint64 sid = -1;
    // Any failure here only means the code is not found.
    try {
        q2_.close();
        q2_.setSQL(
            QStringLiteral("select * from TBL_BARCODES b\r\n"
                           "  left join TBL_PRODUCTS p on p.SID = b.SID\r\n"
                           " where cast(b.BARCODE as Numeric(18,0)) = :BC"));
        // Text that does not parse binds 0. The numeric comparison ignores leading zeros, so
        // "0123" finds a stored "123".
        q2_.bind(QStringLiteral("BC"), TextToInt(CleanBarcode(text), 0));
        q2_.open();
        if (!q2_.eof()) {
            // The join returns SID twice and the product's may be null, so the barcode row's SID
            // is read by position.
            sid = FirstField(q2_, QStringLiteral("SID")).toInt64();
            description = q2_.field("DESCRIPTION").toString();
        }
    } catch (const std::exception& error) {
        LogTurnedError(QStringLiteral("Barcode lookup"), error);
        // Anything read before the error is discarded so the caller sees a plain "not found".
        sid = -1;
        description.clear();
    }
    q2_.close();
    // A SID of 0 or below counts as not found and clears the description.
    if (sid > 0) return sid;
    description.clear();
    return -1;
}

void TSale::Stop(int salesId, const TSaleItem& item, TSaleView& view) {
    TStopRecord record;
    record.salesId = salesId;
    record.sid = item.sid;
    record.gtin = item.gtin;
    record.batch = item.batch;
    // Callers must pass an item whose stop is set; AddItem calls this only then.
    record.reason = *item.stop;
    record.time = now();
    stops_.Record(record);
    WriteLog(QStringLiteral("Stopped at the scan (%1): product %2, GTIN %3, batch %4")
                 .arg(StopReasonName(record.reason), QString::number(record.sid), record.gtin,
                      record.batch),
             0);
    view.showStopped(StopText(record.reason));
}

std::optional<TSaleItem> TSale::ScanBarcode(const QString& text) {
    const TScanSettings settings = ReadScanSettings(q1_);
    // One date serves the whole scan: the parse, the date stop and the recall check.
    const QDate today = now().date();
    const TScannedCode code = ReadScannedCode(text, settings.separatorSubstitute, today);
    switch (code.kind) {
        case TScannedCode::Kind::Plain:
            return ScanPlain(code.plain, today);
        case TScannedCode::Kind::Gs1:
            return ScanGs1(code.gs1, settings, today);
        case TScannedCode::Kind::Misread:
            break;
    }
    WriteLog(QStringLiteral("Barcode misread: %1 (%2)").arg(text, code.fault), 0);
    return std::nullopt;
}

std::optional<TSaleItem> TSale::ScanPlain(const TProductCode& code, const QDate& today) {
    TSaleItem item;
    item.barcode = code.digits;
    // Stored data keeps working as it always did: the code's own value is looked up first.
    qint64 sid = LookupBarcode(code.digits, item.caption);
    QString gtin = sid > 0 ? Gtin14(code.digits) : QString();
    // Alternatives are tried in order only while nothing has matched; the GTIN kept is that of the
    // code that matched.
    for (const QString& alternative : code.alternatives) {
        if (sid > 0) break;
        sid = LookupBarcode(alternative, item.caption);
        gtin = Gtin14(alternative);
    }
    if (sid > 0) {
        item.sid = int(sid);
        item.gtin = gtin;
        // A plain code carries no date, so only a recall can stop it.
        CheckRecall(item, nullptr, today);
        return item;
    }
    // In-store labels are tried only when no stored barcode matches.
    if (std::optional<TSaleItem> label = LookupLabel(code.digits)) return label;
    // The wrong check digit is logged only after the label lookup has also failed.
    if (code.isGtin() && !code.checkDigitValid)
        WriteLog(QStringLiteral("Barcode misread: %1 has a wrong check digit").arg(code.digits), 0);
    return std::nullopt;
}

std::optional<TSaleItem> TSale::ScanGs1(const TGs1Code& code, const TScanSettings& settings,
                                        const QDate& today) {
    TSaleItem item;
    item.barcode = code.gtin;
    item.gtin = code.gtin;
    item.batch = code.batch;
    const qint64 sid = LookupBarcode(code.gtin, item.caption);
    // An unknown GTIN ends the scan without a log line.
    if (sid <= 0) return std::nullopt;
    item.sid = int(sid);
    if (const QString fault = TakeMeasure(code, item); !fault.isEmpty()) {
        WriteLog(QStringLiteral("Barcode misread: GTIN %1 %2").arg(code.gtin, fault), 0);
        return std::nullopt;
    }
    item.stop = DateStop(code, settings.stopBestBefore, today);
    // The recall is checked only when no date stop applies, so an item carries one reason.
    if (!item.stop) CheckRecall(item, &code, today);
    return item;
}

void TSale::CheckRecall(TSaleItem& item, const TGs1Code* code, const QDate& today) {
    if (const std::optional<QString> recall = stops_.Recall(item.gtin, code, today)) {
        item.stop = TStopReason::Recall;
        WriteLog(QStringLiteral("Recall of GTIN %1: %2").arg(item.gtin, *recall), 0);
    }
}

std::optional<TSaleItem> TSale::LookupLabel(const QString& digits) {
    const QString prefix = InStorePrefix(digits);
    // An empty prefix means the digits are not an in-store label.
    if (prefix.isEmpty()) return std::nullopt;
    std::optional<TSaleItem> item;
    // As with every scan lookup, a failure only means the code is not found.
    try {
        q2_.close();
        q2_.setSQL(QStringLiteral("select TYP, VCK from TBL_PRICE_CODES where PFX = :PFX"));
        q2_.bind(QStringLiteral("PFX"), prefix);
        q2_.open();
        if (q2_.eof()) {
            q2_.close();
            return std::nullopt;
        }
        // The layout comes from TYP equal to "W" and VCK equal to "Y"; any other text gives false.
        const TEmbeddedCodeLayout layout{q2_.field(0).toString() == QLatin1String("W"),
                                         q2_.field(1).toString() == QLatin1String("Y")};
        q2_.close();
        const std::optional<TEmbeddedValue> embedded = ReadEmbeddedValue(digits, layout);
        // A value of 0 or below is refused as if the label were unknown.
        if (!embedded || embedded->value <= 0) return std::nullopt;
        q2_.setSQL(QStringLiteral(
            "select first 1 SID, DESCRIPTION, SP from TBL_PRODUCTS where SKU = :SKU order by SID"));
        q2_.bind(QStringLiteral("SKU"), embedded->itemNumber);
        q2_.open();
        if (!q2_.eof() && q2_.field(0).toInt64() > 0) {
            item.emplace();
            item->sid = q2_.field(0).toInt();
            item->caption = q2_.field(1).toString();
            item->barcode = digits;
            if (layout.weight) {
                item->weighed = true;
                // The value is divided by 1000 for kilograms: 350 gives 0.35.
                item->quantity = embedded->value / 1000.0;
            } else {
                // A price label divides by 100: 1290 gives 12.90, sold at quantity 1 as the line's
                // amount.
                item->unitPrice = embedded->value / 100.0;
            }
        }
    } catch (const std::exception& error) {
        LogTurnedError(QStringLiteral("Price label lookup"), error);
        // A partly filled item is dropped on error.
        item.reset();
    }
    // Reached after success and error alike, so q2_ is closed either way.
    q2_.close();
    return item;
}
