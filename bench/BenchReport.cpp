/*
 * Holds the table of benchmark targets and turns measured samples into rows that are judged
 * against them, printed, and appended as tab-separated lines to the file named by
 * KIOSK_BENCH_ROWS, from which they are read back into Markdown. MakeRow or MakeValueRow builds a
 * Row whose key must name a target, and Report stamps it with the load average, prints its verdict
 * and appends it. RowLine and ParseRowLine carry a row through that file, and MarkdownTable and
 * MarkdownNotes take the last row of each key in the targets' order. Time limits are in seconds
 * and memory limits in bytes, and a zero limit is not checked.
 */
#include "BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

constexpr double kMs = 1e-3;
constexpr double kMB = 1e6;

// Each entry gives the key, the scenario's title, its quantity, the median, p95 and ratio-to-raw
// limits (zero meaning unchecked, as met() reads them) and the target's text; their order is the
// order of the Markdown table and notes.
const Target kTargets[] = {
    {"scan", "Scan through the core, 50-line sale", Quantity::Time, 3 * kMs, 0, 1.5,
     "median < 3 ms and ≤ 1.5 × raw"},
    {"scan_not_found", "Scan of a code not found (EAN-13, misread, UPC-E, label)", Quantity::Time,
     3 * kMs, 3 * kMs, 0, "median and p95 < 3 ms"},
    {"scan_gs1", "Scan of a GS1 DataMatrix code (GTIN, use-by, batch), 50-line sale",
     Quantity::Time, 3 * kMs, 0, 0, "median < 3 ms"},
    {"scan_pixels", "Scan to pixels, 50-line sale", Quantity::Time, 16 * kMs, 33 * kMs, 0,
     "median < 16 ms, p95 < 33 ms"},
    {"scan_pixels_access", "Scan to pixels, 50-line sale, speech and large text on", Quantity::Time,
     16 * kMs, 33 * kMs, 0, "median < 16 ms, p95 < 33 ms"},
    {"language_switch", "Language key: every page in another language, 50-line sale on screen",
     Quantity::Time, 100 * kMs, 0, 0, "median < 100 ms"},
    {"search_key", "Key press on the search page", Quantity::Time, 50 * kMs, 0, 3,
     "median < 50 ms and ≤ 3 × raw"},
    {"promotions", "EvaluatePromotions, 100-line sale, 1,000 promotions", Quantity::Time, 100 * kMs,
     0, 0, "median < 100 ms"},
    // At least 90 % of the raw insert rate is at most 1/0.9 of the raw time.
    {"import", "Import of the full-scale file", Quantity::Time, 10, 0, 1 / 0.9,
     "< 10 s and ≥ 90 % of the raw rate (≤ 1.11 × raw)"},
    {"day_end", "ExportDayEnd of 10,000 sales", Quantity::Time, 3, 0, 2, "< 3 s and ≤ 2 × raw"},
    {"startup", "Start-up to the shown main screen, less the splash wait", Quantity::Time,
     100 * kMs, 0, 0, "< 100 ms"},
    {"payment", "Card payment: the kiosk's own overhead on the terminal service", Quantity::Time,
     20 * kMs, 0, 0, "median < 20 ms"},
    {"shop_event", "Event at a kiosk to the attendant station's model, 20 kiosks publishing",
     Quantity::Time, 0, 250 * kMs, 0, "p95 < 250 ms"},
    {"shop_scan", "What the broker adds to a scan (its state published off the scan's path)",
     Quantity::Time, 0.5 * kMs, 0, 0, "≤ 0.5 ms"},
    {"long_day_memory", "Long day: resident memory after 2,000 scans", Quantity::Memory, 150 * kMB,
     0, 0, "< 150 MB"},
    {"long_day_growth", "Long day: heap growth over the 2,000 scans", Quantity::Memory, 5 * kMB, 0,
     0, "< 5 MB"},
    {"long_day_tail", "Long day: resident growth over the last 40 sales", Quantity::Memory, 1 * kMB,
     0, 0, "< 1 MB (levels off)"},
};

// snprintf truncates at 63 characters, which is ample for the short formats passed here.
std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string OptionalValue(Quantity quantity, const std::optional<double>& value) {
    // An em dash is shown for an absent value in printed and Markdown output; row lines use "-"
    // instead, which ParseOptional reads back.
    return value ? FormatValue(quantity, *value) : "—";
}

// Fields of a row line: values are written with every digit they need to read back the same.
std::string Number(double value) {
    // %.17g keeps enough digits that stod returns the same double.
    return Format("%.17g", value);
}
std::string OptionalNumber(const std::optional<double>& value) {
    return value ? Number(*value) : "-";
}
// Anything other than the "-" marker goes to stod, which throws on a malformed field.
std::optional<double> ParseOptional(const std::string& field) {
    if (field == "-") return std::nullopt;
    return std::stod(field);
}

// Notes may not break the line or the row's fields.
std::string OneLine(std::string text) {
    // A tab would add an eighth field and a newline would end the row early; either would make
    // ParseRowLine reject the line.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
    return text;
}

// Scans to the end so the last matching row wins: when the file holds several runs of a scenario,
// the latest one appended counts. Returns null when no row has the key.
const Row* LastRowOf(const std::vector<Row>& rows, std::string_view key) {
    const Row* found = nullptr;
    for (const Row& row : rows)
        if (row.key == key) found = &row;
    return found;
}

// Beyond one busy processor for the benchmark itself, others' work competes with it for the
// processors and the disk; it changes times, not how much memory the kiosk holds.
bool UnderLoad(const Row& row) {
    // A load average above 1.5 counts as load; memory rows are never flagged, since load changes
    // times only.
    return row.load > 1.5 && TargetOf(row.key).quantity == Quantity::Time;
}

}  // namespace

// Nearest rank: rank = ceil(p/100 × n), clamped to 1..n. For p = 95 and n = 120, rank 114 gives
// sorted[113]; for p = 50 and n = 4, rank 2 gives sorted[1], the lower of the two middle values.
// The values are copied before sorting, so their stored order is kept, and an empty set gives 0.
double Samples::percentile(double p) const {
    if (values_.empty()) return 0;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    const double rank = std::ceil(p / 100 * double(sorted.size()));
    const size_t index = size_t(std::clamp(rank, 1.0, double(sorted.size()))) - 1;
    return sorted[index];
}

std::span<const Target> Targets() {
    return kTargets;
}

// Unknown keys throw, so MakeRow, MakeValueRow, ParseRowLine, met() and Report all reject a key
// that has no target.
const Target& TargetOf(std::string_view key) {
    for (const Target& target : kTargets)
        if (target.key == key) return target;
    throw std::invalid_argument("No benchmark scenario " + std::string(key));
}

std::optional<double> Row::ratio() const {
    // Without a positive baseline there is no ratio, so a zero baseline is never divided by.
    if (!baseline || *baseline <= 0) return std::nullopt;
    return median / *baseline;
}

bool Row::met() const {
    const Target& target = TargetOf(key);
    if (samples <= 0) return false;
    if (target.maxMedian > 0 && !(median < target.maxMedian)) return false;
    if (target.maxP95 > 0 && !(p95 && *p95 < target.maxP95)) return false;
    if (target.maxRatio > 0 && !(ratio() && *ratio() <= target.maxRatio)) return false;
    return true;
}

Row MakeRow(std::string_view key, const Samples& measured, const Samples* baseline,
            std::string note) {
    Row row;
    // The key is copied from the target, so an unknown key throws here.
    row.key = std::string(TargetOf(key).key);
    row.median = measured.median();
    row.p95 = measured.p95();
    // An empty baseline leaves no raw value, so the row then has no ratio.
    if (baseline && !baseline->empty()) row.baseline = baseline->median();
    row.samples = measured.size();
    row.note = std::move(note);
    return row;
}

// A single reading: it stands as the median, with one sample and no p95.
Row MakeValueRow(std::string_view key, double value, std::optional<double> baseline,
                 std::string note) {
    Row row;
    row.key = std::string(TargetOf(key).key);
    row.median = value;
    row.baseline = baseline;
    row.samples = 1;
    row.note = std::move(note);
    return row;
}

void Report(Row row) {
    // The load is taken when the row is reported, not while it was measured.
    row.load = LoadAverage();
    const Target& target = TargetOf(row.key);
    std::printf("%s: median %s, p95 %s, raw %s; target %s: %s\n",
                std::string(target.scenario).c_str(),
                FormatValue(target.quantity, row.median).c_str(),
                OptionalValue(target.quantity, row.p95).c_str(),
                OptionalValue(target.quantity, row.baseline).c_str(),
                std::string(target.text).c_str(), row.met() ? "met" : "NOT met");
    if (!row.note.empty()) std::printf("  %s\n", row.note.c_str());
    // Flushed before the file is appended, so the printed line keeps its place among the progress
    // lines.
    std::fflush(stdout);
    const char* file = std::getenv("KIOSK_BENCH_ROWS");
    // Unset or empty: the row is printed only.
    if (!file || !*file) return;
    std::ofstream out(file, std::ios::app);
    out << RowLine(row) << '\n';
    // A failed append is only reported; the run goes on.
    if (!out) std::fprintf(stderr, "Cannot append the row to %s\n", file);
}

double LoadAverage() {
    double load = 0;
    // Reads the first field of /proc/loadavg; if the file cannot be opened or read the load is 0,
    // which never counts as under load.
    if (std::FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

int Processors() {
    // hardware_concurrency may return 0 when unknown; at least 1 is reported.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void Progress(std::string_view scenario, std::string_view text) {
    std::printf("[%s] %s\n", std::string(scenario).c_str(), std::string(text).c_str());
    std::fflush(stdout);
}

std::string RowLine(const Row& row) {
    // Seven tab-separated fields, in the order ParseRowLine reads them.
    return row.key + '\t' + Number(row.median) + '\t' + OptionalNumber(row.p95) + '\t' +
           OptionalNumber(row.baseline) + '\t' + std::to_string(row.samples) + '\t' +
           Number(row.load) + '\t' + OneLine(row.note);
}

Row ParseRowLine(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // getline yields no field after a trailing tab, so a row with an empty note would give six
    // fields; this restores the seventh.
    if (line.ends_with('\t')) fields.emplace_back();
    if (fields.size() != 7) throw std::invalid_argument("Not a benchmark row: " + line);
    Row row;
    row.key = std::string(TargetOf(fields[0]).key);
    row.median = std::stod(fields[1]);
    row.p95 = ParseOptional(fields[2]);
    row.baseline = ParseOptional(fields[3]);
    row.samples = std::stoi(fields[4]);
    row.load = std::stod(fields[5]);
    row.note = fields[6];
    return row;
}

// Memory is always shown in MB to one decimal. Times of 1 s and over are shown in seconds, 0.1 s
// up to 1 s in whole milliseconds, and shorter ones in milliseconds to two decimals: 0.25 gives
// "250 ms", 0.0024 gives "2.40 ms".
std::string FormatValue(Quantity quantity, double value) {
    if (quantity == Quantity::Memory) return Format("%.1f MB", value / kMB);
    if (value >= 1) return Format("%.2f s", value);
    if (value >= 0.1) return Format("%.0f ms", value / kMs);
    return Format("%.2f ms", value / kMs);
}

std::string MarkdownTable(const std::vector<Row>& rows) {
    std::string table =
        "| Scenario | Median | p95 | Raw baseline | Ratio | Target | Met |\n"
        "|---|---:|---:|---:|---:|---|---|\n";
    // One line per target, in table order, including targets that have no row.
    for (const Target& target : kTargets) {
        const Row* row = LastRowOf(rows, target.key);
        table += "| " + std::string(target.scenario) + " | ";
        if (!row) {
            table += "— | — | — | — | " + std::string(target.text) + " | not measured |\n";
            continue;
        }
        const std::optional<double> ratio = row->ratio();
        table += FormatValue(target.quantity, row->median) + " | " +
                 OptionalValue(target.quantity, row->p95) + " | " +
                 OptionalValue(target.quantity, row->baseline) + " | " +
                 (ratio ? Format("%.2f", *ratio) : "—") + " | " + std::string(target.text) + " | " +
                 (row->met() ? "yes" : "no") + " |\n";
    }
    return table;
}

// Only targets with a note or a load flag get a line. The processor count is that of the machine
// making the report.
std::string MarkdownNotes(const std::vector<Row>& rows) {
    std::string notes;
    for (const Target& target : kTargets) {
        const Row* row = LastRowOf(rows, target.key);
        if (!row) continue;
        std::string note = row->note;
        if (UnderLoad(*row)) {
            if (!note.empty()) note += "; ";
            note += Format("measured under load (load average %.1f", row->load) +
                    Format(" on %.0f processors): noisy", double(Processors()));
        }
        if (!note.empty()) notes += "- " + std::string(target.scenario) + ": " + note + "\n";
    }
    return notes;
}

}  // namespace bench
