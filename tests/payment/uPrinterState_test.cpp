/*
 * Tests for receipt printer checks. PrinterStateOf turns a state number, reason keywords and an
 * accepting flag into a problem text, and ReadPrinterState reads a CUPS queue. ReceiptPrinterReady
 * shows a problem to the customer and stores it in TKioskActivity before the receipt question. The
 * fixture replaces the printer directory, the state reader and the message-box observer with test
 * functions and resets them afterwards.
 */
#include "payment/uPrinterState.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>

#include "db/fbQuery.h"
#include "payment/fm_receipt.h"
#include "shop/uKioskActivity.h"
#include "support/TestDatabases.h"
#include "ui/AdvDialogs.h"

namespace {

// A queue that ./kiosk test lays out stopped, beside the receipt test's own.
const QString kStoppedQueue = QStringLiteral("KioskReceiptsStopped");

// True only when lpstat lists the queue and exits with 0 within ten seconds. A missing lpstat or
// queue gives false.
bool CupsKnows(const QString& queue) {
    QProcess lpstat;
    lpstat.start("lpstat", {"-p", queue});
    return lpstat.waitForFinished(10000) && lpstat.exitCode() == 0;
}

}  // namespace

// Warnings, "none" and "offline-report" leave the problem empty. Error reasons and "media-needed"
// name a problem, state 5 means "stopped" whatever the reasons, and a printer not accepting jobs
// has a problem of its own.
TEST(PrinterState, WhatStopsAReceiptAndWhatOnlyWarns) {
    struct Case {
        int state;
        QStringList reasons;
        bool accepting;
        const char* problem;
    };
    const Case cases[] = {
        {3, {"none"}, true, ""},
        {4, {"media-low-warning"}, true, ""},
        {3, {"offline-report"}, true, ""},
        {3, {"media-empty-error"}, true, "out of paper"},
        {4, {"toner-low-warning", "media-needed"}, true, "out of paper"},
        {3, {"media-jam-error"}, true, "paper jam"},
        {3, {"offline-error"}, true, "offline"},
        {5, {"paused"}, true, "stopped"},
        {5, {"none"}, true, "stopped"},
        {3, {"none"}, false, "not accepting jobs"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrinterStateOf(c.state, c.reasons, c.accepting).problem, c.problem)
            << c.reasons.join(',').toStdString();
    EXPECT_EQ(ReceiptPrinterProblemText({"out of paper"}),
              "The receipt printer is out of paper. Please ask a member of staff for your "
              "receipt.");
}

TEST(PrinterState, AStoppedCupsQueueCannotPrint) {
    // Skipped where CUPS lacks the stopped queue, so the test needs the queues laid out by ./kiosk
    // test.
    if (!CupsKnows(kStoppedQueue)) GTEST_SKIP() << "no CUPS queue " << kStoppedQueue.toStdString();
    EXPECT_EQ(ReadPrinterState(kStoppedQueue).problem, "stopped");
    // An unknown queue is not reported as unable to print.
    EXPECT_TRUE(ReadPrinterState("NoSuchQueueAnywhere").canPrint());
}

// Before the receipt question: a printer that cannot print is told to the customer instead,
// and the shop's staff see it in the kiosk's state until it prints again.
class ReceiptPrinterReadyTest : public testing::Test {
protected:
    ReceiptPrinterReadyTest() {
        fb::Query q(db.kiosk());
        q.setSQL("update TBL_SETUP set PRINTER_NAME = 'Receipts'");
        q.execSQL();
        SetPrinterDirectory([] { return TPrinterDirectory{{"Receipts"}, {}}; });
        // Collects the text of every label in each message box shown, so tests can read what the
        // customer saw.
        TMessageForm::setObserver([this](TMessageForm& box) {
            for (const QLabel* label : box.findChildren<QLabel*>()) shown << label->text();
        });
        TKioskActivity::instance().reset();
    }
    // Resets every process-wide hook and the activity state, so later tests start from the
    // defaults.
    ~ReceiptPrinterReadyTest() override {
        SetPrinterDirectory({});
        SetPrinterStateReader({});
        TMessageForm::setObserver({});
        TMessageForm::clearAnswers();
        TKioskActivity::instance().reset();
    }

    bool ready(const QString& problem) {
        // Any queue other than Receipts reports "wrong queue", so reading the wrong queue would
        // show up as a problem.
        SetPrinterStateReader([problem](const QString& queue) {
            return queue == "Receipts" ? TPrinterState{problem} : TPrinterState{"wrong queue"};
        });
        // Answers the next message box with OK so the test does not wait on it.
        TMessageForm::setNextAnswer(mrOk);
        return ReceiptPrinterReady(db.kiosk());
    }

    TestDatabases db;
    QStringList shown;
};

TEST_F(ReceiptPrinterReadyTest, APrinterOutOfPaperSkipsTheQuestionAndShowsInTheState) {
    EXPECT_FALSE(ready("out of paper"));
    EXPECT_TRUE(
        shown.join(' ').contains("The receipt printer is out of paper. Please ask a "
                                 "member of staff for your receipt."))
        << shown.join('|').toStdString();
    EXPECT_EQ(TKioskActivity::instance().state().printerProblem, "out of paper");

    shown.clear();
    TMessageForm::clearAnswers();
    // Once the printer prints again, no box is shown and the kiosk state's problem is cleared.
    EXPECT_TRUE(ready(""));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(TKioskActivity::instance().state().printerProblem.isEmpty());
}
