#include "payment/uPrinterState.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <array>
#include <memory>

namespace {

constexpr int IppStopped = 5;

struct TReasonText {
    const char* reason;  // a printer-state-reasons keyword without its suffix
    const char* problem;
};

// The reasons that stop a receipt, in the order a customer is told them.
const std::array<TReasonText, 6> StoppingReasons{{
    {"media-empty", "out of paper"},
    {"media-needed", "out of paper"},
    {"media-jam", "paper jam"},
    {"offline", "offline"},
    {"paused", "stopped"},
    {"shutdown", "offline"},
}};

// "media-empty-error" -> "media-empty"; warnings and reports do not stop printing.
QString StoppingKeyword(const QString& reason) {
    if (reason.endsWith(QLatin1String("-warning")) || reason.endsWith(QLatin1String("-report")))
        return {};
    return reason.endsWith(QLatin1String("-error")) ? reason.chopped(6) : reason;
}

struct TDestsDeleter {
    int count;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};

}  // namespace

TPrinterState PrinterStateOf(int ippState, const QStringList& reasons, bool acceptingJobs) {
    for (const TReasonText& known : StoppingReasons)
        for (const QString& reason : reasons)
            if (StoppingKeyword(reason.trimmed()) == QLatin1String(known.reason))
                return {QLatin1String(known.problem)};
    if (ippState == IppStopped) return {QStringLiteral("stopped")};
    if (!acceptingJobs) return {QStringLiteral("not accepting jobs")};
    return {};
}

TPrinterState ReadPrinterState(const QString& queue) {
    if (queue.isEmpty()) return {};
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest) return {};
    const std::unique_ptr<cups_dest_t, TDestsDeleter> owned(dest, TDestsDeleter{1});
    const auto option = [dest](const char* name) {
        return QString::fromUtf8(cupsGetOption(name, dest->num_options, dest->options));
    };
    const QString accepting = option("printer-is-accepting-jobs");
    return PrinterStateOf(option("printer-state").toInt(),
                          option("printer-state-reasons").split(u',', Qt::SkipEmptyParts),
                          accepting.isEmpty() || accepting == QLatin1String("true"));
}

// Shown to the customer only, so in the screen's language; the problem itself, which the shop's
// staff read too, stays as the print system's state gave it.
QString ReceiptPrinterProblemText(const TPrinterState& state) {
    if (state.problem == QLatin1String("out of paper"))
        return QCoreApplication::translate("TPrinterState",
                                           "The receipt printer is out of paper. Please ask a "
                                           "member of staff for your receipt.");
    return QCoreApplication::translate("TPrinterState",
                                       "The receipt printer cannot print (%1). Please ask a member "
                                       "of staff for your receipt.")
        .arg(state.problem);
}
