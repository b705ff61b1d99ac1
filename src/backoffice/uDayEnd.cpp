/*
 * Runs the kiosk's day end. On ticks while the kiosk is at rest, it checks whether an open trading
 * day began before the latest day-end boundary. If one did and no card payment is unsettled, it
 * closes open sales, exports the oldest such day into four CSV files, marks the days ended, ends
 * test mode and opens the next day. The main export is a line-based file: a "00" day record, then
 * for each sale one "01" header with its "02" lines and "03" promotion hits, then a "09" trailer.
 * One shared query q serves most steps, and each step closes it before setting new SQL. Old sales
 * are purged by the configured keep period.
 */
#include "backoffice/uDayEnd.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <charconv>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "app/uClock.h"
#include "app/uFiles.h"
#include "app/uLog.h"
#include "app/uText.h"
#include "backoffice/uAgeExport.h"
#include "backoffice/uExportFile.h"
#include "backoffice/uPaymentExport.h"
#include "backoffice/uStopExport.h"
#include "payment/uPaymentJournal.h"
#include "payment/uTestMode.h"
#include "shop/uKioskActivity.h"

namespace {

// A latest day end older than this is not trusted as the next day's start; the new day starts now
// instead.
const QDate EarliestDayStart(1980, 1, 1);
// Outside a day end, only open sales started longer ago than this are closed.
constexpr int OpenSaleMinutes = 60;

// The sales of one export: SALE_START from the day's start up to the boundary. Lines and hits
// are read for the whole period at once and matched to their sale by SALES_ID, in the order of
// the sales.
const QString HeadersSql = QStringLiteral(
    "select SALES_ID, SALE_START, GROSS, VAT, STATUS from TBL_SALES_HEADERS\r\n"
    " where SALE_START >= :D1 and SALE_START < :D2\r\n"
    " order by SALES_ID");
// Sorted by sale and then line, so a sale's lines follow one another in the order writeExport
// walks the headers.
const QString LinesSql = QStringLiteral(
    "select l.SALES_ID, l.LINE_ID, l.STATUS, l.DEPT_ID, l.SID, l.SKU, l.PRODUCT, l.BARCODE,\r\n"
    "  l.SALES_QTY, l.SALES_AMT, l.VAT_ID, l.VAT_RATE\r\n"
    " from TBL_SALES_HEADERS s join TBL_SALES_LINES l on l.SALES_ID = s.SALES_ID\r\n"
    " where s.SALE_START >= :D1 and s.SALE_START < :D2\r\n"
    " order by l.SALES_ID, l.SALES_LINE_ID");
// Hit rows have no key of their own: they keep the order in which they were stored.
const QString HitsSql = QStringLiteral(
    "select h.SALES_ID, h.PROMO_ID, r.DESCRIPTION as PROMOTION, h.DEPT_ID, h.SID, h.QTY,\r\n"
    "  h.ORIGINAL_VALUE, h.DISCOUNTED_VALUE, h.HIT_NUMBER, h.VAT_ID, h.VAT_RATE,\r\n"
    "  p.DESCRIPTION as PRODUCT\r\n"
    " from TBL_SALES_HEADERS s join TBL_PROMO_HITS h on h.SALES_ID = s.SALES_ID\r\n"
    " left join TBL_PROMOTIONS r on r.PROMO_ID = h.PROMO_ID\r\n"
    " left join TBL_PRODUCTS p on p.SID = h.SID\r\n"
    " where s.SALE_START >= :D1 and s.SALE_START < :D2\r\n"
    " order by h.SALES_ID, h.RDB$DB_KEY");

// The kinds of field in an export record, one letter per field of the select, in its order.
// i integer, n number, d date-time, t text.
constexpr const char* HeaderFields = "idnni";
// Eleven letters for the eleven fields after SALES_ID: AppendRecord starts lines and hits at
// position 1, since SALES_ID only serves for matching.
constexpr const char* LineFields = "iiiiittnnin";
constexpr const char* HitFields = "itiinnniint";

// Writes up to 15 significant digits without trailing zeros. Zero, infinity and NaN all give "0".
// For example, 12.5 has 2 integer digits, so 13 decimals are formatted and then trimmed to "12.5";
// 0.001 gives "0.001"; 1e14 has 15 digits, no decimals and no point, so it stays whole. Outside
// [1e-5, 1e15) exponent form is used: 1.5e20 gives "1.5E20" and 2e-6 gives "2E-6".
void AppendNumber(QByteArray& out, double value) {
    char buffer[64];
    const double magnitude = std::fabs(value);
    if (value == 0 || !std::isfinite(value)) {
        out.append('0');
        return;
    }
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        const int integerDigits = int(std::floor(std::log10(magnitude))) + 1;
        const int decimals = std::max(0, 15 - integerDigits);
        const auto end =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals)
                .ptr;
        std::string_view text(buffer, size_t(end - buffer));
        // Zeros are trimmed only after a point; otherwise "100" would lose its own digits.
        if (text.find('.') != std::string_view::npos) {
            while (text.ends_with('0')) text.remove_suffix(1);
            if (text.ends_with('.')) text.remove_suffix(1);
        }
        out.append(text.data(), qsizetype(text.size()));
        return;
    }
    // Exponent notation: the mantissa without trailing zeros, "E", the exponent unpadded.
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const std::string_view text(buffer, size_t(end - buffer));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    while (mantissa.ends_with('0')) mantissa.remove_suffix(1);
    if (mantissa.ends_with('.')) mantissa.remove_suffix(1);
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars takes no leading '+', so "+20" would not parse and the exponent would stay 0.
    if (exponentText.starts_with('+')) exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    out.append(mantissa.data(), qsizetype(mantissa.size()));
    out.append('E');
    out.append(QByteArray::number(exponent));
}

void AppendText(QByteArray& out, const QString& text) {
    out.append(ExportText(text).toUtf8());
}

// Each field brings its own leading comma, so a record is its type followed by ",field" for each
// kind letter. A null date-time is written as 0.
void AppendField(QByteArray& out, char kind, const fb::Value& value) {
    out.append(',');
    switch (kind) {
        case 'i':
            out.append(QByteArray::number(value.toInt64()));
            break;
        case 'n':
            AppendNumber(out, value.toDouble());
            break;
        case 'd':
            AppendNumber(out, value.isNull() ? 0 : DateTimeToDayNumber(value.toDateTime()));
            break;
        default:
            AppendText(out, value.toString());
    }
}

// Appends one record: the type, then the query's fields from the first position on.
void AppendRecord(QByteArray& out, const char* type, fb::Query& query, int first,
                  const char* kinds) {
    out.append(type);
    // The kinds string sets how many fields are written; the letters must match the select's
    // columns from first onwards.
    for (int i = 0; kinds[i]; ++i) AppendField(out, kinds[i], query.field(first + i));
    out.append("\r\n");
}

// The export reads each row of the period [from, to) once: a forward-only cursor keeps only the
// row it stands on, however long the day.
void Open(fb::Query& query, const QString& sql, const QDateTime& from, const QDateTime& to) {
    query.setForwardOnly(true);
    query.setSQL(sql);
    query.bind(QStringLiteral("D1"), from);
    query.bind(QStringLiteral("D2"), to);
    query.open();
}

}  // namespace

// An invalid day-end time counts as midnight. Times before noon are taken on today's date and
// later ones on yesterday's, and a boundary still in the future steps back one day. With a 02:00
// day end at 01:00 on 10 March, today's 02:00 is ahead, so the boundary is 02:00 on 9 March. With
// 23:00 at 00:30 on 11 March, it is 23:00 on 10 March.
QDateTime DayEndBoundary(const QTime& dayEnd, const QDateTime& now) {
    const QTime time = dayEnd.isValid() ? dayEnd : QTime(0, 0);
    const QDate date = time < QTime(12, 0) ? now.date() : now.date().addDays(-1);
    const QDateTime boundary(date, time);
    return boundary > now ? QDateTime(date.addDays(-1), time) : boundary;
}

// The id is zero-padded to eight digits: day end 42 gives "00000042.csv" in the export folder.
QString DayEndExportFileName(const QString& exportFolder, int dayEndId) {
    return IncludeSlash(exportFolder) + PadLeft(IntText(dayEndId), 8, u'0', false) +
           QStringLiteral(".csv");
}

// The same number format as the export file, as text.
QString ExportNumber(double value) {
    QByteArray text;
    AppendNumber(text, value);
    return QString::fromLatin1(text);
}

// Control characters such as CR, LF and tab become spaces, so a field can never split a record
// across lines.
QString ExportText(const QString& text) {
    QString cleaned = CleanCsvField(text);
    for (QChar& c : cleaned)
        if (c.category() == QChar::Other_Control) c = u' ';
    return cleaned;
}

QStringList DayEndExportStatements() {
    return {HeadersSql, LinesSql, HitsSql};
}

// A stored value of zero or no setup row gives the default, which is then written back into rows
// holding null or zero. With no row, nothing is written, but the default is still returned.
int DefaultKeepPeriod(fb::Connection& conx) {
    fb::Query q(conx);
    q.setSQL(QStringLiteral("select KEEP_SALES_DAYS from TBL_SETUP"));
    q.open();
    const int days = q.eof() ? 0 : q.field(0).toInt();
    q.close();
    if (days != 0) return days;
    q.setSQL(
        QStringLiteral("update TBL_SETUP set KEEP_SALES_DAYS = :K\r\n"
                       " where KEEP_SALES_DAYS is null or KEEP_SALES_DAYS = 0"));
    q.bind(QStringLiteral("K"), DefaultKeepSalesDays);
    q.execSQL();
    return DefaultKeepSalesDays;
}

// The clock may be null; now() then uses the shared clock instance.
TDayEnd::TDayEnd(fb::Connection& conx, const QString& dataFolder, const Clock* clock)
    : fConx(conx),
      q(conx),
      fExportFolder(IncludeSlash(dataFolder) + QStringLiteral("Export/")),
      fClock(clock) {}

QDateTime TDayEnd::now() const {
    return (fClock ? *fClock : Clock::instance()).now();
}

// For DayEndHoldOffTicks ticks after a day end starts, ticks do nothing, even at rest. An
// exception is logged and reported, and is never passed to the caller.
void TDayEnd::Tick(bool atRest, const TMaintenanceView& view) {
    if (fHoldOff != 0) {
        --fHoldOff;
        return;
    }
    if (!atRest) return;
    try {
        DayEndCheck(view);
    } catch (const std::exception& e) {
        // The kiosk carries on; the check comes again on a later tick.
        WriteLog(QStringLiteral("Day end: ") + QString::fromUtf8(e.what()), 0);
        TKioskActivity::instance().faultOccurred(TKioskEventKind::DayEndFailed,
                                                 QString::fromUtf8(e.what()));
    }
}

// A missing or null DAY_END setting counts as midnight. OpenNextDay runs after every check, not
// only after a day end, so the kiosk gets a new open day whenever none is open.
void TDayEnd::DayEndCheck(const TMaintenanceView& view) {
    q.close();
    q.setSQL(QStringLiteral("select DAY_END from TBL_SETUP"));
    q.open();
    const QTime dayEnd = q.eof() || q.field(0).isNull() ? QTime(0, 0) : q.field(0).toTime();
    const QDateTime boundary = DayEndBoundary(dayEnd, now());

    q.close();
    q.setSQL(QStringLiteral(
        "select count(*) from TBL_DAY_ENDS\r\n  where DAY_END is null and DAY_START < :D1"));
    q.bind(QStringLiteral("D1"), boundary);
    q.open();
    // A card payment not yet settled holds the day end, as a sale in progress does: its sale
    // is neither voided nor exported until the terminal has said what became of it.
    const bool due = q.field(0).toInt() > 0 && !holdForUnsettledPayments();
    q.close();
    if (due) {
        // The screen comes back whatever happens: never left disabled after a failure.
        TKioskActivity::instance().setMaintenance(true);
        const auto over = qScopeGuard([] { TKioskActivity::instance().setMaintenance(false); });
        try {
            if (view.begin) view.begin();
            // Set before closing, so even a failed close keeps the next ticks from retrying at
            // once.
            fHoldOff = DayEndHoldOffTicks;
            CloseDayEnds(boundary);
        } catch (...) {
            // view.end runs on failure as well, before the scope guard clears maintenance mode.
            if (view.end) view.end();
            throw;
        }
        if (view.end) view.end();
    }
    OpenNextDay();
}

// Logs only when the hold begins, not on every tick while it lasts; fHeldForPayments remembers
// whether it was already held.
bool TDayEnd::holdForUnsettledPayments() {
    const qsizetype unsettled = TPaymentJournal(fConx).unsettled().size();
    if (unsettled > 0 && !fHeldForPayments)
        WriteLog(QStringLiteral("Day end waits: %1 card payment(s) not yet settled").arg(unsettled),
                 0);
    fHeldForPayments = unsettled > 0;
    return fHeldForPayments;
}

// The purge first closes every open sale, whatever its age. Each pass exports the oldest open day
// before the boundary. A failed export returns at once, so the days stay open and a later tick
// tries again. The update ends every open day started before the boundary, with the boundary as
// DAY_END, so the next pass normally finds none. OpenNextDay then starts the new day at that
// boundary.
void TDayEnd::CloseDayEnds(const QDateTime& boundary) {
    PurgeSales(true);
    for (;;) {
        q.close();
        q.setSQL(QStringLiteral(
            "select DAY_END_ID from TBL_DAY_ENDS where DAY_END is null and DAY_START < :D1\r\n"
            " order by DAY_START"));
        q.bind(QStringLiteral("D1"), boundary);
        q.open();
        const int dayEndId = q.eof() ? 0 : q.field(0).toInt();
        q.close();
        if (dayEndId == 0) return;
        if (!ExportDayEnd(dayEndId, now(), boundary)) return;
        q.setSQL(QStringLiteral(
            "update TBL_DAY_ENDS set DAY_END = :D1 where DAY_END is null and DAY_START < :D1"));
        q.bind(QStringLiteral("D1"), boundary);
        q.execSQL();
        q.close();
        // Test mode gives goods away: it never outlives the day it was set on.
        EndTestModeAtDayEnd(fConx);
    }
}

bool TDayEnd::ExportDayEnd(int dayEndId, const QDateTime& exportTime, const QDateTime& boundary) {
    const QString fileName = DayEndExportFileName(fExportFolder, dayEndId);
    // Each QSaveFile writes to a temporary file that appears under its name only on commit. If an
    // exception skips the commit, the files are discarded and no partial export is left.
    try {
        QSaveFile file(fileName);
        QSaveFile ageFile(AgeExportFileName(fExportFolder, dayEndId));
        QSaveFile paymentsFile(PaymentExportFileName(fExportFolder, dayEndId));
        QSaveFile stopsFile(StopExportFileName(fExportFolder, dayEndId));
        if (!QDir(fExportFolder).exists())
            throw std::runtime_error("The export folder does not exist");
        for (QSaveFile* f : {&file, &ageFile, &paymentsFile, &stopsFile})
            if (!f->open(QIODevice::WriteOnly))
                throw std::runtime_error(f->errorString().toStdString());
        // All four exports cover the same period, from the day's start up to the boundary.
        const QDateTime start = dayStart(dayEndId);
        writeExport(file, dayEndId, start, exportTime, boundary);
        WriteAgeChecksExport(q, ageFile, start, boundary);
        WritePaymentsExport(q, paymentsFile, start, boundary);
        WriteStopsExport(q, stopsFile, start, boundary);
        // Written, flushed to disk and only then renamed into place; the day file, which the
        // back office waits for, comes last.
        CommitExportFiles({&ageFile, &paymentsFile, &stopsFile, &file});
        return true;
    } catch (const std::exception& e) {
        // A writer may leave the shared query open when it throws.
        q.close();
        WriteLog(QStringLiteral("Day end export of %1 failed: %2")
                     .arg(fileName, QString::fromUtf8(e.what())),
                 0);
        return false;
    }
}

// Throws for an unknown id; ExportDayEnd catches this and treats it as a failed export.
QDateTime TDayEnd::dayStart(int dayEndId) {
    q.close();
    q.setSQL(QStringLiteral("select DAY_START from TBL_DAY_ENDS where DAY_END_ID = :DEID"));
    q.bind(QStringLiteral("DEID"), dayEndId);
    q.open();
    if (q.eof()) throw std::runtime_error("No trading day " + std::to_string(dayEndId));
    const QDateTime start = q.field(0).toDateTime();
    q.close();
    return start;
}

// Times are written as day numbers. The three cursors are walked in step: for each header, lines
// and hits are consumed while their SALES_ID matches. This works because all three queries select
// the same sales and sort them the same way. For example, sale 7 with two lines and one hit gives
// "01,7,...", "02,...", "02,..." and "03,...". Output is flushed whenever the buffer passes 65536
// bytes, and a short write throws.
void TDayEnd::writeExport(QIODevice& file, int dayEndId, const QDateTime& dayStart,
                          const QDateTime& exportTime, const QDateTime& boundary) {
    QByteArray out;
    out.append("00,");
    out.append(QByteArray::number(dayEndId));
    out.append(',');
    AppendNumber(out, DateTimeToDayNumber(dayStart));
    out.append(',');
    AppendNumber(out, DateTimeToDayNumber(exportTime));
    out.append("\r\n");

    fb::Query sales(fConx);
    fb::Query lines(fConx);
    fb::Query hits(fConx);
    Open(sales, HeadersSql, dayStart, boundary);
    Open(lines, LinesSql, dayStart, boundary);
    Open(hits, HitsSql, dayStart, boundary);
    const auto write = [&] {
        if (file.write(out) != out.size())
            throw std::runtime_error(file.errorString().toStdString());
        out.clear();
    };
    for (; !sales.eof(); sales.next()) {
        const qint64 salesId = sales.field(0).toInt64();
        AppendRecord(out, "01", sales, 0, HeaderFields);
        for (; !lines.eof() && lines.field(0).toInt64() == salesId; lines.next())
            AppendRecord(out, "02", lines, 1, LineFields);
        for (; !hits.eof() && hits.field(0).toInt64() == salesId; hits.next())
            AppendRecord(out, "03", hits, 1, HitFields);
        if (out.size() > 1 << 16) write();
    }
    out.append("09\r\n");
    write();
}

// dayEnd true closes every open sale; false closes only those started over OpenSaleMinutes ago.
// Paid sales only get an end time, and unpaid ones are also given status 20; both skip sales with
// an unsettled payment. Sales, age checks and stops older than the cutoff are then deleted. The
// cutoff is midnight keepDays ago, or an open day's earlier start. For example, on 10 March with
// 30 days it is 8 February, but an open day begun on 1 February moves it to 1 February.
void TDayEnd::PurgeSales(bool dayEnd) {
    const QDateTime current = now();
    const int keepDays = DefaultKeepPeriod(fConx);
    const QDateTime cutoff(current.date().addDays(-keepDays), QTime(0, 0));

    // An open sale with a card payment on record is finished, not voided: its customer was
    // charged. One whose payment is unsettled waits for the terminal's answer.
    const QString settled = QStringLiteral(" and ") + TPaymentJournal::NoUnsettledAttempt("h");
    const QString stale = dayEnd ? QString() : QStringLiteral(" and h.SALE_START < :D1");
    const QString paid =
        QStringLiteral("exists (select 1 from TBL_SALES_PAYMENTS p where p.SALES_ID = h.SALES_ID)");
    q.close();
    for (const QString& sql :
         {QStringLiteral("update TBL_SALES_HEADERS h\r\n set SALE_END = 'now'\r\n"
                         " where h.SALE_END is null and ") +
              paid + stale + settled,
          QStringLiteral("update TBL_SALES_HEADERS h\r\n set STATUS = 20, SALE_END = 'now'\r\n"
                         " where h.SALE_END is null and not ") +
              paid + stale + settled}) {
        q.setSQL(sql);
        // Only the stale clause has a :D1 parameter, so it is bound only then.
        if (!dayEnd) q.bind(QStringLiteral("D1"), current.addSecs(-60 * OpenSaleMinutes));
        q.execSQL();
    }

    // A day not yet exported keeps its sales, however old: they have not reached the back office.
    q.setSQL(QStringLiteral("select min(DAY_START) from TBL_DAY_ENDS where DAY_END is null"));
    q.open();
    const QDateTime oldestOpen = q.field(0).isNull() ? QDateTime() : q.field(0).toDateTime();
    q.close();
    const QDateTime salesCutoff = oldestOpen.isValid() && oldestOpen < cutoff ? oldestOpen : cutoff;

    q.setSQL(QStringLiteral("delete from TBL_SALES_HEADERS h where h.SALE_START < :D1 and ") +
             TPaymentJournal::NoUnsettledAttempt("h"));
    q.bind(QStringLiteral("D1"), salesCutoff);
    q.execSQL();
    q.setSQL(
        QStringLiteral("delete from TBL_AGE_CHECKS where SALES_ID is null and CHECK_TIME < :D1"));
    q.bind(QStringLiteral("D1"), salesCutoff);
    q.execSQL();
    q.setSQL(QStringLiteral("delete from TBL_STOPS where SALES_ID is null and STOP_TIME < :D1"));
    q.bind(QStringLiteral("D1"), salesCutoff);
    q.execSQL();
    // Open days have a null DAY_END and so are never deleted here. Only closed days before the
    // keep cutoff go.
    q.setSQL(QStringLiteral("delete from TBL_DAY_ENDS where DAY_END < :D1"));
    q.bind(QStringLiteral("D1"), cutoff);
    q.execSQL();
    q.close();
}

// Opens a day only when none is open. It starts at the latest day end, so trading periods meet
// without a gap. With no earlier day, or one before EarliestDayStart, it starts now.
void TDayEnd::OpenNextDay() {
    q.close();
    q.setSQL(QStringLiteral("select count(*) from TBL_DAY_ENDS where DAY_END is null"));
    q.open();
    const bool anyOpen = q.field(0).toInt() > 0;
    q.close();
    if (anyOpen) return;
    q.setSQL(QStringLiteral("select max(DAY_END) from TBL_DAY_ENDS"));
    q.open();
    QDateTime start = q.field(0).isNull() ? QDateTime() : q.field(0).toDateTime();
    q.close();
    if (!start.isValid() || start.date() < EarliestDayStart) start = now();
    q.setSQL(QStringLiteral("insert into TBL_DAY_ENDS (DAY_START) values (:D1)"));
    q.bind(QStringLiteral("D1"), start);
    q.execSQL();
    q.close();
}
