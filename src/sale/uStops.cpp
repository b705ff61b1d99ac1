/*
 * Stop checks made when a product is scanned: a date stop from the code's use-by and best-before
 * dates, and a recall stop looked up in TBL_RECALLS by the 14-digit GTIN that Gtin14 builds. A bad
 * code gives Gtin14 an empty result, and Recall then finds nothing without querying. TStops shares
 * one query between Recall and Record, and each closes it and sets its own SQL before binding.
 * StopText and StopReasonName turn a reason into the customer's words and the stored REASON value.
 */
#include "sale/uStops.h"

#include <QCoreApplication>
#include <algorithm>
#include <utility>

#include "sale/uBarcodes.h"

using namespace Qt::StringLiterals;

QString UseByStopText() {
    return QCoreApplication::translate(
        "StopText", "This item is past its use-by date. Please hand it to a member of staff.");
}

QString BestBeforeStopText() {
    return QCoreApplication::translate(
        "StopText", "This item is past its best-before date. Please hand it to a member of staff.");
}

QString RecallStopText() {
    return QCoreApplication::translate(
        "StopText", "This item cannot be sold. Please hand it to a member of staff.");
}

// UseBy and BestBefore have their own text; Recall, and any value the switch does not name, falls
// through to the recall text.
QString StopText(TStopReason reason) {
    switch (reason) {
        case TStopReason::UseBy:
            return UseByStopText();
        case TStopReason::BestBefore:
            return BestBeforeStopText();
        case TStopReason::Recall:
            break;
    }
    return RecallStopText();
}

// The same fall-through as StopText: anything not UseBy or BestBefore is recorded as RECALL.
QString StopReasonName(TStopReason reason) {
    switch (reason) {
        case TStopReason::UseBy:
            return u"USE_BY"_s;
        case TStopReason::BestBefore:
            return u"BEST_BEFORE"_s;
        case TStopReason::Recall:
            break;
    }
    return u"RECALL"_s;
}

TScanSettings ReadScanSettings(fb::Query& q) {
    // The caller's query may still be open from other work, so it is closed before its SQL is
    // replaced.
    q.close();
    q.setSQL(u"select GS1_SEPARATOR, STOP_BEST_BEFORE from TBL_SETUP where SETUP_ID = 1"_s);
    q.open();
    TScanSettings settings;
    // With no setup row the defaults stand: no separator substitute, and best-before dates do not
    // stop.
    if (!q.eof()) {
        settings.separatorSubstitute = q.field(0).toString();
        // Trimmed and upper-cased first, so " y" counts as "Y"; any other value, or null, leaves
        // best-before off.
        settings.stopBestBefore = q.field(1).toString().trimmed().toUpper() == u"Y"_s;
    }
    q.close();
    return settings;
}

// Use-by is tested first, so a code past both dates stops as UseBy. The test is strictly after:
// with a use-by of the 10th, a scan on the 10th passes and one on the 11th stops.
std::optional<TStopReason> DateStop(const TGs1Code& code, bool stopBestBefore, const QDate& today) {
    if (code.useBy && today > *code.useBy) return TStopReason::UseBy;
    if (stopBestBefore && code.bestBefore && today > *code.bestBefore)
        return TStopReason::BestBefore;
    return std::nullopt;
}

QString Gtin14(const QString& digits) {
    const qsizetype n = digits.size();
    // Only the four GTIN lengths are taken. A 13-digit code gets one zero in front and an 8-digit
    // code six, so every form of a GTIN meets TBL_RECALLS as the same key.
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !GtinCheckDigitValid(digits)) return {};
    return digits.rightJustified(14, u'0');
}

bool SerialInRange(const QString& serial, const QString& from, const QString& to) {
    const auto isNumber = [](const QString& text) {
        return !text.isEmpty() &&
               std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    };
    if (isNumber(serial) && isNumber(from) && isNumber(to)) {
        // Compared by their digits, so a serial of any length stays exact.
        const auto key = [](const QString& text) {
            QString digits = text;
            while (digits.size() > 1 && digits.startsWith(u'0')) digits.remove(0, 1);
            return std::pair(digits.size(), digits);
        };
        // A key is (digit count, digits), so a shorter number is the smaller one. For example,
        // serial "99" against from "100" gives (2,"99") < (3,"100"): outside the range, where text
        // order would have put "99" after "100".
        return key(from) <= key(serial) && key(serial) <= key(to);
    }
    // Letters in any of the three, or an empty text, mean a plain text comparison.
    return from <= serial && serial <= to;
}

namespace {

// Reads the query's current row: BATCH, SERIAL_FROM, SERIAL_TO, PLAIN_CODES.
bool RecallMatches(fb::Query& q, const TGs1Code* code) {
    const QString batch = q.field(0).toString();
    const bool plainCodes = q.field(3).toString() == u"Y"_s;
    // A plain barcode carries no batch or serial, so only the row's PLAIN_CODES flag decides.
    if (!code) return plainCodes;
    if (!batch.isEmpty()) {
        if (code->batch != batch) return false;
    } else if (!code->carriesDateOrBatch() && !plainCodes) {
        return false;
    }
    const QString from = q.field(1).toString();
    const QString to = q.field(2).toString();
    // A code without a serial cannot be shown to lie outside the range.
    if (code->serial.isEmpty() || (from.isEmpty() && to.isEmpty())) return true;
    // An open end is filled with the serial itself, so only the given end limits. For example,
    // from "100" with no to and serial "150" checks 150 in [100, 150], which holds.
    return SerialInRange(code->serial, from.isEmpty() ? code->serial : from,
                         to.isEmpty() ? code->serial : to);
}

}  // namespace

std::optional<QString> TStops::Recall(const QString& gtin14, const TGs1Code* code,
                                      const QDate& today) {
    if (gtin14.isEmpty()) return std::nullopt;
    q_.close();
    q_.setSQL(
        u"select BATCH, SERIAL_FROM, SERIAL_TO, PLAIN_CODES, DESCRIPTION from TBL_RECALLS\r\n"
        " where GTIN = :GTIN and FROM_DATE <= :D"_s);
    q_.bind(u"GTIN"_s, gtin14);
    q_.bind(u"D"_s, today);
    std::optional<QString> recall;
    // The loop stops at the first row that matches, and that row's DESCRIPTION is the text
    // returned. FROM_DATE <= today leaves out recalls that start later.
    for (q_.open(); !q_.eof() && !recall; q_.next())
        if (RecallMatches(q_, code)) recall = q_.field(4).toString();
    q_.close();
    return recall;
}

void TStops::Record(const TStopRecord& stop) {
    q_.close();
    q_.setSQL(
        u"insert into TBL_STOPS (SALES_ID, SID, GTIN, BATCH, REASON, STOP_TIME)\r\n"
        " values (:SID, :PID, :GTIN, :BATCH, :REASON, :D)"_s);
    // A salesId below 1 means no sale is open yet, and it is stored as null. The :SID parameter
    // carries the sale id into SALES_ID, and :PID carries sid into SID.
    q_.bind(u"SID"_s, stop.salesId > 0 ? fb::Value(stop.salesId) : fb::Value());
    q_.bind(u"PID"_s, stop.sid);
    // An empty GTIN or batch is stored as null rather than an empty string.
    q_.bind(u"GTIN"_s, stop.gtin.isEmpty() ? fb::Value() : fb::Value(stop.gtin));
    q_.bind(u"BATCH"_s, stop.batch.isEmpty() ? fb::Value() : fb::Value(stop.batch));
    q_.bind(u"REASON"_s, StopReasonName(stop.reason));
    q_.bind(u"D"_s, stop.time);
    q_.execSQL();
}
