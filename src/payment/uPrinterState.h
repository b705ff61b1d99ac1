#pragma once

#include <QString>
#include <QStringList>

// Whether the receipt printer can print, from the print system's own view of the queue
// (IPP printer-state and printer-state-reasons). problem is empty when it can.
struct TPrinterState {
    QString problem;  // "out of paper", "paper jam", "offline", "stopped", ...
    bool canPrint() const { return problem.isEmpty(); }
};

// The IPP printer-state (3 idle, 4 processing, 5 stopped) and printer-state-reasons as CUPS
// reports them ("media-empty-error", "none", ...). Reasons that only warn (-warning, -report:
// paper low) leave the printer able to print.
TPrinterState PrinterStateOf(int ippState, const QStringList& reasons, bool acceptingJobs = true);

// The state of the CUPS queue named queue. A queue CUPS does not know (a PDF written instead,
// a print system away) is taken as able to print: the receipt question stays as it was.
TPrinterState ReadPrinterState(const QString& queue);

// What the customer is told instead of the receipt question, in the screen's language.
QString ReceiptPrinterProblemText(const TPrinterState& state);
