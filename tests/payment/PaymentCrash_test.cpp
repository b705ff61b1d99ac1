// The kiosk killed outright at each step of a card payment on the terminal service, and
// started again; the terminal's answer lost, late or cut off. Afterwards every approval in the
// terminal's journal is exactly one payment row of the same reference and amount, no sale
// counts as finished without one, no reference was charged twice and the database is valid.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <csignal>
#include <cstdio>

#include "app/uStopSignals.h"
#include "db/fbQuery.h"
#include "payment/uCheckout.h"
#include "payment/uPaymentJournal.h"
#include "payment/uPaymentSettings.h"
#include "payment/uSettlement.h"
#include "payment/uTerminalClient.h"
#include "support/KioskProcess.h"
#include "support/TerminalProcess.h"
#include "support/WaitFor.h"

namespace {

constexpr int kSale = 1;
// How long the terminal is asked about the payments in doubt before staff decide the rest.
constexpr int kSettleMs = 5000;

const char* StepName(TPaymentStep step) {
    switch (step) {
        case TPaymentStep::AttemptCommitted:
            return "attempt-committed";
        case TPaymentStep::RequestSent:
            return "request-sent";
        case TPaymentStep::AnswerRead:
            return "answer-read";
        case TPaymentStep::PaymentWritten:
            return "payment-written";
    }
    return "";
}

// What the payment dialog was asked to show.
class RecordingView : public TPaymentView {
public:
    explicit RecordingView(QStringList& shown) : shown_(shown) {}
    void showProgress(NonGuiTransactionHook&) override {}
    void showResult(int, const TPaymentResult& result) override { shown_ << result.text(); }

private:
    QStringList& shown_;
};

// The kiosk's payment of sale 1 in the folder through the terminal service at the port. It
// prints each step with the payment's reference and kills itself at the step named in
// KIOSK_PAY_KILL_AT. Started by the tests below as a process of its own, so that what it
// leaves behind is what a killed kiosk leaves.
TEST(DISABLED_PayingKiosk, PaysSaleOne) {
    const QString folder = qEnvironmentVariable("KIOSK_PAY_FOLDER");
    const QByteArray killAt = qgetenv("KIOSK_PAY_KILL_AT");
    ASSERT_FALSE(folder.isEmpty());
    TStopSignals stopSignals([](int) {});
    fb::Connection conx;
    conx.setDatabase(folder + QStringLiteral("data/KPSelfServ.gdb"));
    conx.setPassword(QStringLiteral("pinecrest"));
    conx.connect();
    stopSignals.install();  // after the engine's own handlers, which would keep the process alive
    const TTerminalAddress address{QStringLiteral("127.0.0.1"),
                                   quint16(qEnvironmentVariableIntValue("KIOSK_PAY_PORT")),
                                   2000,
                                   60000,
                                   5000,
                                   ReadTerminalSecret(TerminalSecretPath(folder + "data/"))};
    QStringList shown;
    const TPaymentTerminal terminal{[&] { return std::make_unique<TTerminalClient>(address); },
                                    [&] { return std::make_unique<RecordingView>(shown); },
                                    [&](TPaymentStep step, const QString& reference) {
                                        std::printf("step %s %s\n", StepName(step),
                                                    qPrintable(reference));
                                        std::fflush(stdout);
                                        if (killAt == StepName(step)) ::raise(SIGKILL);
                                    }};
    try {
        const bool paid = PayForSale(conx, kSale, terminal, folder + QStringLiteral("data/"));
        std::printf("paid %d\n", int(paid));
    } catch (const TPaymentInterrupted&) {
        // The payment gave way to the stop; how the program then detaches and ends is the
        // program's own stop, tested with the program.
        std::printf("interrupted\n");
        std::fflush(stdout);
        std::_Exit(0);
    }
    std::fflush(stdout);
}

// A kiosk folder with sale 1 of 4.50 waiting to be paid, its PinPad.ini naming the terminal.
struct PayingFolder {
    explicit PayingFolder(const TerminalProcess& terminal) {
        auto conx = folder.connect(folder.kioskDatabase());
        fb::Query q(*conx);
        q.setSQL(QStringLiteral(
            "insert into TBL_SALES_HEADERS (SALES_ID, SALE_START) values (1, 'now')"));
        q.execSQL();
        q.setSQL(
            QStringLiteral("insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, "
                           "SALES_AMT) values (1, 100, 'Crisps', 3, 4.5)"));
        q.execSQL();
        QFile ini(folder.dataFolder() + QStringLiteral("PinPad.ini"));
        if (!ini.open(QIODevice::WriteOnly)) throw std::runtime_error("Cannot write PinPad.ini");
        ini.write(("[PinPad]\nTerminal=" + terminal.address() + "\n").toUtf8());
        QDir().mkpath(folder.dataFolder() + QStringLiteral("Terminal"));
        if (!QFile::copy(terminal.secretPath(), TerminalSecretPath(folder.dataFolder())))
            throw std::runtime_error("Cannot copy the terminal's secret");
    }
    KioskFolder folder;
};

// The paying kiosk of the folder as a process of its own.
class PayingKiosk {
public:
    PayingKiosk(const KioskFolder& folder, quint16 port, const char* killAt) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KIOSK_PAY_FOLDER"), folder.path());
        environment.insert(QStringLiteral("KIOSK_PAY_PORT"), QString::number(port));
        environment.insert(QStringLiteral("KIOSK_PAY_KILL_AT"), QString::fromLatin1(killAt));
        process_.setProcessEnvironment(environment);
        process_.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_also_run_disabled_tests"),
                        QStringLiteral("--gtest_filter=DISABLED_PayingKiosk.*")});
        if (!process_.waitForStarted()) throw std::runtime_error("The paying kiosk did not start");
    }
    ~PayingKiosk() {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished();
        }
    }
    // The payment's reference, once the attempt is committed.
    QString reference() {
        static const QRegularExpression step(QStringLiteral("step attempt-committed (\\S+)"));
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            output_ += process_.readAllStandardOutput();
            const auto match = step.match(QString::fromUtf8(output_));
            if (match.hasMatch()) return match.captured(1);
            if (waited.elapsed() > 60000 || !process_.waitForReadyRead(100)) {
                if (process_.state() == QProcess::NotRunning || waited.elapsed() > 60000) return {};
            }
        }
    }
    // Only a running kiosk: the id of one that ended is 0, and kill(0) would signal the test's
    // own process group.
    void signal(int number) {
        if (process_.state() != QProcess::NotRunning) ::kill(pid_t(process_.processId()), number);
    }
    // True once it has ended (Qt's wait says false for a process that ended before it).
    bool finish(int ms) {
        return process_.state() == QProcess::NotRunning || process_.waitForFinished(ms);
    }
    QString output() {
        output_ += process_.readAllStandardOutput();
        return QString::fromUtf8(output_);
    }

private:
    QProcess process_;
    QByteArray output_;
};

QString StatusOf(const TerminalProcess& terminal, const QString& reference) {
    for (const QJsonObject& message : terminal.exchange(
             {{"MessageType", "TransactionStatus"}, {"SaleTransactionID", reference}}))
        if (message.contains(u"Result")) return message.value(u"Result").toString();
    return {};
}

bool WaitForStatus(const TerminalProcess& terminal, const QString& reference,
                   const QString& status) {
    return WaitFor([&] { return StatusOf(terminal, reference) == status; }, 30000, 20);
}

// The money: the terminal's approvals against the kiosk's payment rows and finished sales.
// Returns the number of payment rows.
int ExpectEveryApprovalRecordedOnce(const KioskFolder& folder, const TerminalProcess& terminal) {
    QHash<QString, qint64> approved;
    for (const QJsonObject& record : terminal.journal()) {
        if (record.value(u"Record").toString() != u"Payment" ||
            record.value(u"Result").toString() != u"Approved")
            continue;
        const QString reference = record.value(u"SaleTransactionID").toString();
        EXPECT_FALSE(approved.contains(reference)) << "charged twice: " << qPrintable(reference);
        approved.insert(reference, record.value(u"Amount").toInteger());
    }
    auto conx = folder.connect(folder.kioskDatabase());
    fb::Query q(*conx);
    q.setSQL(QStringLiteral("select PAY_REFERENCE, \"VALUE\" from TBL_SALES_PAYMENTS"));
    QHash<QString, qint64> recorded;
    for (q.open(); !q.eof(); q.next()) {
        EXPECT_FALSE(recorded.contains(q.field(0).toString())) << "recorded twice";
        recorded.insert(q.field(0).toString(), AmountInMinorUnits(q.field(1).toDouble()));
    }
    EXPECT_EQ(recorded, approved);
    q.setSQL(QStringLiteral(
        "select count(*) from TBL_SALES_HEADERS h where h.SALE_END is not null and h.STATUS = 0 "
        "and not exists (select 1 from TBL_SALES_PAYMENTS p where p.SALES_ID = h.SALES_ID)"));
    q.open();
    EXPECT_EQ(q.field(0).toInt(), 0) << "a sale finished without its money";
    q.setSQL(
        QStringLiteral("select count(*) from TBL_PAYMENT_ATTEMPTS where STATE in ('SENT', "
                       "'APPROVED', 'UNKNOWN')"));
    q.open();
    EXPECT_EQ(q.field(0).toInt(), 0) << "left unsettled";
    return int(recorded.size());
}

const QStringList kApprove{QStringLiteral("--outcome"), QStringLiteral("approve")};

TEST(PaymentCrash, KilledAtEveryStepThePaymentIsSettledWithoutLossOrDouble) {
    enum class Kill { Itself, WhileUndecided, OnceApproved };
    struct Case {
        const char* name;
        Kill kill;
        const char* killAt;  // the step at which the kiosk kills itself
        const char* terminalConfig;
        bool paid;
    };
    const Case cases[] = {
        {"attempt committed", Kill::Itself, "attempt-committed", "", false},
        {"request sent, undecided", Kill::WhileUndecided, "",
         "[PinPad]\nInteractive=false\nCardEnquiryDelayMs=1500\n", true},
        {"approved, answer not yet read", Kill::OnceApproved, "",
         "[PinPad]\nInteractive=false\n[Faults]\nAnswerDelayMs=20000\n", true},
        {"answer read, payment not written", Kill::Itself, "answer-read", "", true},
        {"payment written, no receipt yet", Kill::Itself, "payment-written", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalProcess terminal(QString::fromLatin1(c.terminalConfig), kApprove);
        terminal.start();
        PayingFolder paying(terminal);
        {
            PayingKiosk kiosk(paying.folder, terminal.port(), c.killAt);
            const QString reference = kiosk.reference();
            ASSERT_FALSE(reference.isEmpty()) << kiosk.output().toStdString();
            if (c.kill != Kill::Itself) {
                ASSERT_TRUE(WaitForStatus(
                    terminal, reference, c.kill == Kill::OnceApproved ? "Approved" : "InProgress"));
                kiosk.signal(SIGKILL);
            }
            ASSERT_TRUE(kiosk.finish(60000));
            EXPECT_FALSE(kiosk.output().contains(QStringLiteral("paid")))
                << kiosk.output().toStdString();
            // Killed while the terminal decides: it decides all the same.
            if (c.kill == Kill::WhileUndecided) {
                ASSERT_TRUE(WaitForStatus(terminal, reference, "Approved"));
            }
        }
        RestartAndValidate(paying.folder);
        EXPECT_EQ(ExpectEveryApprovalRecordedOnce(paying.folder, terminal), c.paid ? 1 : 0)
            << terminal.log().toStdString();
    }
}

// A lost, late or cut-off answer and a terminal restarted in the middle: the customer reads
// words, no charge is doubled and none is left unrecorded.
TEST(PaymentCrash, ALostLateOrCutOffAnswerIsSettledByAskingTheTerminal) {
    struct Case {
        const char* name;
        const char* config;
        bool terminalGone;  // it ended with the payment: settled after its restart
        int killTerminalAfterMs;
        bool paid;
    };
    const Case cases[] = {
        {"answer dropped", "[Faults]\nDropAnswer=true\n", false, 0, true},
        {"answer past the timeout", "[Faults]\nAnswerDelayMs=8000\n", false, 0, true},
        {"terminal exits after approving", "[Faults]\nExitAfterApprove=true\n", true, 0, true},
        {"terminal killed while undecided",
         "[PinPad]\nInteractive=false\nCardEnquiryDelayMs=3000\n", true, 800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalProcess terminal(QString::fromLatin1(c.config), kApprove);
        terminal.start();
        PayingFolder paying(terminal);
        auto conx = paying.folder.connect(paying.folder.kioskDatabase());
        const TTerminalAddress address{
            QStringLiteral("127.0.0.1"), terminal.port(), 2000, 3000, 3000, terminal.secret()};
        QStringList shown;
        const TPaymentTerminal kiosk{[&] {
                                         return std::make_unique<TTerminalClient>(
                                             address, [] { QCoreApplication::processEvents(); });
                                     },
                                     [&] { return std::make_unique<RecordingView>(shown); },
                                     {}};
        if (c.killTerminalAfterMs > 0)
            QTimer::singleShot(c.killTerminalAfterMs, [&] { terminal.kill(); });
        const TPaymentResult paid = PayForSale(*conx, kSale, kiosk, paying.folder.dataFolder());
        if (c.terminalGone) {
            // The terminal may have charged: the sale is frozen, and the customer is never told
            // that the terminal was unavailable.
            EXPECT_EQ(paid.outcome, TPaymentResult::Outcome::InDoubt);
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
            EXPECT_EQ(PayForSale(*conx, kSale, kiosk, paying.folder.dataFolder()).outcome,
                      TPaymentResult::Outcome::InDoubt)
                << "nothing is charged while the first payment is unsettled";
            terminal.waitForExit(5000);
            terminal.setConfig({});
            terminal.start();
            TTerminalClient client(address);
            const TSettlement settled = SettlePayments(*conx, client, paying.folder.dataFolder());
            EXPECT_EQ(settled.unsettled, 0);
            EXPECT_EQ(settled.paidSales.contains(kSale), c.paid);
        } else {
            EXPECT_TRUE(paid) << shown.join(u'|').toStdString();
        }
        // Paid again, or paid at last: never a second charge.
        EXPECT_TRUE(PayForSale(*conx, kSale, kiosk, paying.folder.dataFolder()));
        conx.reset();
        EXPECT_EQ(ExpectEveryApprovalRecordedOnce(paying.folder, terminal), 1);
    }
}

// A payment waiting at the pad for the card when its kiosk goes: a stop signal aborts it at the
// terminal before the kiosk ends; a kill leaves it to the next start, which aborts it at once.
// Either way nobody is charged for the sale that is gone, and the next customer pays at once.
TEST(PaymentCrash, APaymentWaitingAtThePadIsAbortedWhenItsKioskStopsOrIsKilled) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "stop signal" : "killed");
        TerminalProcess terminal(
            QStringLiteral("[PinPad]\nInteractive=false\nCardEnquiryDelayMs=60000\n"), kApprove);
        terminal.start();
        PayingFolder paying(terminal);
        QString reference;
        {
            PayingKiosk kiosk(paying.folder, terminal.port(), "");
            reference = kiosk.reference();
            ASSERT_TRUE(WaitForStatus(terminal, reference, "InProgress"));
            kiosk.signal(signal);
            // A bound only a kiosk that waits for the terminal's answer, or hangs, exceeds.
            ASSERT_TRUE(kiosk.finish(60000)) << kiosk.output().toStdString();
            if (signal == SIGTERM) {
                EXPECT_TRUE(kiosk.output().contains(QStringLiteral("interrupted")))
                    << kiosk.output().toStdString();
                EXPECT_EQ(StatusOf(terminal, reference), QStringLiteral("Aborted"));
            }
        }
        RestartAndValidate(paying.folder);
        EXPECT_EQ(StatusOf(terminal, reference), QStringLiteral("Aborted"));

        // The terminal is free for the next customer.
        terminal.setConfig(QStringLiteral("[PinPad]\nInteractive=false\n"));
        auto conx = paying.folder.connect(paying.folder.kioskDatabase());
        fb::Query q(*conx);
        q.setSQL(QStringLiteral(
            "insert into TBL_SALES_HEADERS (SALES_ID, SALE_START) values (2, 'now')"));
        q.execSQL();
        q.setSQL(
            QStringLiteral("insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, "
                           "SALES_AMT) values (2, 100, 'Crisps', 1, 1.5)"));
        q.execSQL();
        QStringList shown;
        const TTerminalAddress address{
            QStringLiteral("127.0.0.1"), terminal.port(), 2000, 5000, 2000, terminal.secret()};
        const TPaymentTerminal kiosk{[&] { return std::make_unique<TTerminalClient>(address); },
                                     [&] { return std::make_unique<RecordingView>(shown); },
                                     {}};
        EXPECT_TRUE(PayForSale(*conx, 2, kiosk, paying.folder.dataFolder()))
            << shown.join(u'|').toStdString();
        conx.reset();
        EXPECT_EQ(ExpectEveryApprovalRecordedOnce(paying.folder, terminal), 1);
    }
}

// No sale of the folder is finished with less paid than its total.
void ExpectNoSaleFinishedUnderpaid(const KioskFolder& folder) {
    auto conx = folder.connect(folder.kioskDatabase());
    fb::Query q(*conx);
    q.setSQL(QStringLiteral(
        "select count(*) from TBL_SALES_HEADERS h where h.SALE_END is not null and h.STATUS = 0 "
        "and h.GROSS - h.DISCOUNT - coalesce((select sum(p.\"VALUE\") from TBL_SALES_PAYMENTS p "
        "where p.SALES_ID = h.SALES_ID), 0) > 0.005"));
    q.open();
    EXPECT_EQ(q.field(0).toInt(), 0) << "a sale finished with less paid than its total";
}

const TerminalProcess& Started(TerminalProcess& terminal) {
    terminal.start();
    return terminal;
}

// One run of random events around the payment of sale 1: the customer scanning, paying and
// cancelling, the kiosk killed at any step, the terminal killed, restarted, answering late,
// dropping or cutting its answer, approving or declining, and staff deciding doubts by the
// terminal's own journal (the acquirer's statement). After it has settled, every approval is
// one payment row and no sale is finished with less paid than its total.
class PaymentOrders {
public:
    explicit PaymentOrders(quint32 seed) : random_(seed) {}

    void run(int events) {
        for (int i = 0; i < events && !::testing::Test::HasFatalFailure(); ++i) event();
        settleEverything();
        ExpectEveryApprovalRecordedOnce(paying_.folder, terminal_);
        ExpectNoSaleFinishedUnderpaid(paying_.folder);
    }
    QString trace() const { return events_.join(QStringLiteral(", ")); }

private:
    void event() {
        switch (random_.bounded(7)) {
            case 0:
                return payInProcess();
            case 1:
                return scan();
            case 2:
                return killOrRestartTerminal();
            case 3:
                return settle(random_.bounded(2) == 0 ? TSettleMode::Ask
                                                      : TSettleMode::AbortRunning);
            case 4:
                return staffDecide();
            case 5:
                return payInKilledKiosk();
            default:
                note(QStringLiteral("cancel"));
                return CancelPayment(*connection(), 1);
        }
    }

    void note(const QString& what) { events_ << what; }

    std::unique_ptr<fb::Connection> connection() const {
        return paying_.folder.connect(paying_.folder.kioskDatabase());
    }
    TTerminalClient client() const {
        return TTerminalClient(
            {QStringLiteral("127.0.0.1"), terminal_.port(), 1000, 2000, 2000, terminal_.secret()},
            [] { QCoreApplication::processEvents(); });
    }
    void ensureTerminal() {
        if (terminal_.running()) return;
        terminal_.waitForExit(5000);
        terminal_.start();
    }

    // How the terminal answers the next payment.
    void configureTerminal() {
        static const char* const configs[] = {
            "[PinPad]\nInteractive=false\n",
            "[PinPad]\nInteractive=false\nResponseCode=2\n",
            "[PinPad]\nInteractive=false\n[Faults]\nDropAnswer=true\n",
            "[PinPad]\nInteractive=false\n[Faults]\nAnswerDelayMs=3000\n",
            "[PinPad]\nInteractive=false\n[Faults]\nExitAfterApprove=true\n",
            "[PinPad]\nInteractive=false\nCardEnquiryDelayMs=1500\n",
        };
        const int pick = int(random_.bounded(int(std::size(configs))));
        note(QStringLiteral("terminal config %1").arg(pick));
        terminal_.setConfig(QString::fromLatin1(configs[pick]));
    }

    void payInProcess() {
        configureTerminal();
        auto conx = connection();
        QStringList shown;
        const TPaymentTerminal kiosk{[&] { return std::make_unique<TTerminalClient>(client()); },
                                     [&] { return std::make_unique<RecordingView>(shown); },
                                     {}};
        const TPaymentResult result = PayForSale(*conx, kSale, kiosk, paying_.folder.dataFolder());
        note(QStringLiteral("pay -> %1").arg(int(result.outcome)));
        // Told that the terminal was unavailable only when nothing was sent.
        if (result.outcome == TPaymentResult::Outcome::Unavailable) {
            EXPECT_EQ(TPaymentJournal(*conx).unsettled(kSale).size(), 0);
        }
    }

    // The screen refuses a scan onto a frozen or finished sale; otherwise the sale grows.
    void scan() {
        auto conx = connection();
        fb::Query q(*conx);
        q.setSQL(QStringLiteral("select SALE_END from TBL_SALES_HEADERS where SALES_ID = 1"));
        q.open();
        const bool finished = !q.field(0).isNull();
        q.close();
        const bool frozen = TPaymentJournal(*conx).frozen(kSale);
        note(QStringLiteral("scan%1").arg(frozen || finished ? QStringLiteral(" refused") : ""));
        if (frozen || finished) return;
        q.setSQL(
            QStringLiteral("insert into TBL_SALES_LINES (SALES_ID, SID, PRODUCT, SALES_QTY, "
                           "SALES_AMT) values (1, 101, 'Cola', 1, 2.2)"));
        q.execSQL();
    }

    void killOrRestartTerminal() {
        if (terminal_.running()) {
            note(QStringLiteral("terminal killed"));
            terminal_.kill();
        } else {
            note(QStringLiteral("terminal started"));
            ensureTerminal();
        }
    }

    void settle(TSettleMode mode) {
        if (!terminal_.running()) return;
        auto conx = connection();
        TTerminalClient terminal = client();
        const TSettlement settled =
            SettlePayments(*conx, terminal, paying_.folder.dataFolder(), 0, mode);
        note(QStringLiteral("settle -> %1 in doubt").arg(settled.unsettled));
    }

    // Staff decide by the acquirer's statement, which here is the terminal's journal; only
    // while the terminal is down, so no payment of it can still be deciding.
    void staffDecide() {
        if (terminal_.running()) return;
        note(QStringLiteral("staff decide"));
        QHash<QString, QString> approved;
        for (const QJsonObject& record : terminal_.journal())
            if (record.value(u"Record").toString() == u"Payment" &&
                record.value(u"Result").toString() == u"Approved")
                approved.insert(record.value(u"SaleTransactionID").toString(),
                                record.value(u"AuthorisationCode").toString());
        auto conx = connection();
        for (const TPaymentAttempt& doubt : TPaymentJournal(*conx).unsettled()) {
            if (approved.contains(doubt.reference))
                DecidePaid(*conx, doubt, approved.value(doubt.reference), QStringLiteral("test"));
            else
                DecideNotPaid(*conx, doubt, QStringLiteral("test"));
        }
    }

    void payInKilledKiosk() {
        static const char* const steps[] = {"attempt-committed", "request-sent", "answer-read",
                                            "payment-written", ""};
        ensureTerminal();
        configureTerminal();
        const char* step = steps[random_.bounded(int(std::size(steps)))];
        note(QStringLiteral("kiosk killed at %1").arg(QString::fromLatin1(step)));
        PayingKiosk kiosk(paying_.folder, terminal_.port(), step);
        if (!*step) {
            kiosk.reference();
            kiosk.signal(SIGKILL);
        }
        ASSERT_TRUE(kiosk.finish(30000)) << kiosk.output().toStdString();
    }

    // The end of the story: the terminal back, asked until nothing is in doubt (staff decide
    // what it cannot answer for).
    void settleEverything() {
        // The terminal may still hold an answer back: it is asked again until it gave them all.
        const auto askedUntilSettled = [this] {
            return WaitFor(
                [this] {
                    if (TPaymentJournal(*connection()).unsettled().isEmpty()) return true;
                    terminal_.setConfig(QStringLiteral("[PinPad]\nInteractive=false\n"));
                    ensureTerminal();
                    settle(TSettleMode::AbortRunning);
                    return false;
                },
                kSettleMs, 200);
        };
        if (askedUntilSettled()) return;
        terminal_.kill();
        staffDecide();
        askedUntilSettled();
    }

    QRandomGenerator random_;
    TerminalProcess terminal_{{}, kApprove};
    PayingFolder paying_{Started(terminal_)};
    QStringList events_;
};

// Seeded runs, replayed by KIOSK_PAY_SEED; KIOSK_PAY_RUNS runs more (the benchmarks' long run).
TEST(PaymentCrash, EveryOrderOfEventsLeavesTheMoneyRight) {
    const quint32 first = qEnvironmentVariableIsSet("KIOSK_PAY_SEED")
                              ? quint32(qEnvironmentVariableIntValue("KIOSK_PAY_SEED"))
                              : 1;
    const int runs = qEnvironmentVariableIsSet("KIOSK_PAY_RUNS")
                         ? qEnvironmentVariableIntValue("KIOSK_PAY_RUNS")
                         : 3;
    for (quint32 seed = first; seed < first + quint32(runs); ++seed) {
        PaymentOrders orders(seed);
        SCOPED_TRACE(testing::Message()
                     << "replay with KIOSK_PAY_SEED=" << seed << " KIOSK_PAY_RUNS=1");
        orders.run(8);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "events: " << orders.trace().toStdString();
            return;
        }
    }
}

}  // namespace
