// The terminal service as the kiosk meets it: a process on a TCP port, its answers, and its
// journal across kills and restarts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>
#include <functional>

#include "payment/uTerminalLink.h"
#include "support/TerminalProcess.h"
#include "support/WaitFor.h"

namespace {

// The default amount of 1012 is the one TerminalOutcome expects back in every answer. The
// merchant's name and first address line are what an approved receipt must show, joined by CRLF.
QJsonObject Payment(const QString& id, int amount = 1012) {
    return {{"MessageType", "Payment"},
            {"SaleTransactionID", id},
            {"Amount", amount},
            {"Merchant", QJsonObject{{"MerchantName", "Glenbeg Service Station"},
                                     {"Address1", "Main Street"},
                                     {"PhoneNumber", "01 234 5678"}}}};
}

// The smallest request the service takes: a type and a sale id. It serves for TransactionStatus,
// Abort and Reversal alike, none of which carries an amount.
QJsonObject Request(const QString& type, const QString& id) {
    return {{"MessageType", type}, {"SaleTransactionID", id}};
}

// The one answer of an exchange: its last message.
QJsonObject Answer(const QList<QJsonObject>& messages) {
    // Any earlier messages, such as Display prompts, are passed over. An exchange with no messages
    // gives an empty object, so a dropped answer reads as an empty Result string instead of
    // failing an index.
    return messages.isEmpty() ? QJsonObject() : messages.last();
}

// The journal is read again from the terminal on each call, so a count taken after a restart sees
// what the new process wrote. The kind compared against is, for example, "Payment", "Reversal" or
// "Journal".
QList<QJsonObject> Records(const TerminalProcess& terminal, const QString& kind) {
    QList<QJsonObject> records;
    for (const QJsonObject& r : terminal.journal())
        if (r.value("Record").toString() == kind) records << r;
    return records;
}

// Each call opens one fresh TransactionStatus exchange. When no answer arrives the result is an
// empty string, never a stale one.
QString StatusResult(const TerminalProcess& terminal, const QString& id) {
    return Answer(terminal.exchange(Request("TransactionStatus", id))).value("Result").toString();
}

// The Text of an Error message, authenticated or not; empty for any other message.
QString ErrorText(const QJsonObject& message) {
    // An unauthenticated message carries the real message as a string under "Unauthenticated". Its
    // first two characters are skipped before the rest is parsed as JSON. A remainder that does
    // not parse gives an empty object, so the text comes out empty.
    const QJsonObject error =
        message.contains("Unauthenticated")
            ? QJsonDocument::fromJson(message.value("Unauthenticated").toString().mid(2).toUtf8())
                  .object()
            : message;
    // Only an Error message yields text. Tests read an empty result as "not refused".
    return error.value("MessageType").toString() == "Error" ? error.value("Text").toString()
                                                            : QString();
}

// Asks for the status until it is the given result or 10 s have passed.
QJsonObject WaitForStatus(const TerminalProcess& terminal, const QString& id,
                          const QString& result) {
    // Declared outside the lambda so the last answer seen is returned even when time runs out. The
    // caller's assertion then shows what the status actually was.
    QJsonObject status;
    // The return value of WaitFor is ignored; callers compare the returned status themselves. The
    // condition is asked every 20 ms for at most 10000 ms.
    WaitFor(
        [&] {
            // Each poll is a new exchange of its own, not a message on the payment's connection.
            status = Answer(terminal.exchange(Request("TransactionStatus", id)));
            return status.value("Result").toString() == result;
        },
        10000, 20);
    return status;
}

// A terminal that answers without a person, after the given time at each step, with prompts.
QString SlowTerminal(int delayMs, const QString& more = {}) {
    // One delay is applied to both the card enquiry and the authorisation. The two Status lines
    // become the prompts: the first reaches the payment's client as a Display with Text "Card
    // inserted". The more argument is appended inside the same [PinPad] section.
    return QStringLiteral(
               "[PinPad]\nInteractive=false\nCardEnquiryDelayMs=%1\n"
               "AuthoriseDelayMs=%1\nStatus=0 Card inserted\nStatus=100 Enter your PIN\n")
               .arg(delayMs) +
           more;
}

// One parameter row. The config is the terminal's configuration text, arguments are its
// command-line options, and the last three fields are the Result, Connected and ResponseCode the
// answer must carry.
struct OutcomeCase {
    const char* name;
    QString config;
    QStringList arguments;
    QString result;
    bool connected;
    int responseCode;
};

// Lets googletest print a failing parameter by its name instead of as raw bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(TerminalOutcome, AnswersAndJournalsTheDecision) {
    const OutcomeCase& c = GetParam();
    TerminalProcess terminal(c.config, c.arguments);
    terminal.start();

    // The sale id doubles as the receipt reference that the approved case looks for.
    const QJsonObject answer = Answer(terminal.exchange(Payment("42-20261210184500")));

    EXPECT_EQ(answer.value("MessageType").toString(), "PaymentResponse");
    EXPECT_EQ(answer.value("SaleTransactionID").toString(), "42-20261210184500");
    EXPECT_EQ(answer.value("Result").toString(), c.result);
    EXPECT_EQ(answer.value("Connected").toBool(), c.connected);
    EXPECT_EQ(answer.value("ResponseCode").toInt(), c.responseCode);
    EXPECT_EQ(answer.value("Amount").toInt(), 1012);
    // Every outcome in the table must get a POITransactionID, declines and failures included.
    EXPECT_FALSE(answer.value("POITransactionID").toString().isEmpty());
    const QString receipt = answer.value("CustomerReceipt").toString();
    // Receipt contents and an authorisation code are required only of an approval.
    if (c.result == "Approved") {
        EXPECT_TRUE(receipt.contains("REF: 42-20261210184500")) << receipt.toStdString();
        EXPECT_TRUE(receipt.contains("Glenbeg Service Station\r\nMain Street"));
        EXPECT_FALSE(answer.value("AuthorisationCode").toString().isEmpty());
    }
    // The failing_step row makes CardEnquiry fail, and the ErrorCondition has to name that step.
    if (c.result == "Failure") {
        EXPECT_TRUE(answer.value("ErrorCondition").toString().contains("CardEnquiry"));
    }

    // Declined, aborted and failed payments are journalled too, each exactly once. The journal's
    // record must agree with the answer on both the id and the result.
    const QList<QJsonObject> payments = Records(terminal, "Payment");
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].value("POITransactionID"), answer.value("POITransactionID"));
    EXPECT_EQ(payments[0].value("Result"), answer.value("Result"));
    EXPECT_EQ(Answer(terminal.exchange(Request("TransactionStatus", "42-20261210184500")))
                  .value("Result")
                  .toString(),
              c.result);
}

// A pad that needs no person; table rows append further keys to the same section.
const QString kPlain = QStringLiteral("[PinPad]\nInteractive=false\n");

// With the name generator, each row runs as its own test, for example
// Outcomes/TerminalOutcome.AnswersAndJournalsTheDecision/approve. Note two rows that look alike:
// no_terminal is Declined with Connected false and ResponseCode 0, while not_authorised is
// Declined with ResponseCode 1.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, TerminalOutcome,
    testing::Values(
        OutcomeCase{"approve", kPlain, {"--outcome", "approve"}, "Approved", true, 1},
        OutcomeCase{"decline", kPlain, {"--outcome", "decline"}, "Declined", true, 2},
        OutcomeCase{"remove_card", kPlain, {"--outcome", "remove-card"}, "Aborted", true, 3},
        OutcomeCase{"no_terminal", kPlain, {"--outcome", "no-terminal"}, "Declined", false, 0},
        OutcomeCase{"invalid_card", kPlain + "CardEnquiryResult=1\n", {}, "Declined", true, 0},
        OutcomeCase{"not_authorised", kPlain + "AuthoriseResult=5\n", {}, "Declined", true, 1},
        OutcomeCase{"failing_step", kPlain + "FailingCall=CardEnquiry\n", {}, "Failure", true, 0}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// ExitAfterApprove makes the process end after approving but before answering. Yet the restarted
// process knows the amount and the receipt, so both were journalled before the exit.
TEST(Terminal, JournalsAnApprovalBeforeItsAnswerLeaves) {
    TerminalProcess terminal(kPlain + "[Faults]\nExitAfterApprove=true\n");
    terminal.start();

    const QList<QJsonObject> messages = terminal.exchange(Payment("7-1", 2500));

    EXPECT_TRUE(messages.isEmpty()) << "the terminal answered before exiting";
    ASSERT_TRUE(terminal.waitForExit(5000));
    // The fault is dropped here so that the restarted process answers normally over the same
    // journal.
    terminal.setConfig(kPlain);
    terminal.start();
    const QJsonObject status = Answer(terminal.exchange(Request("TransactionStatus", "7-1")));
    EXPECT_EQ(status.value("MessageType").toString(), "TransactionStatusResponse");
    EXPECT_EQ(status.value("Result").toString(), "Approved");
    EXPECT_EQ(status.value("Amount").toInt(), 2500);
    EXPECT_TRUE(status.value("CustomerReceipt").toString().contains("REF: 7-1"));
}

// A second Payment with a known sale id is answered from the journal. The new amount of 5000 and
// the config that would decline are both ignored, and no second record is written.
TEST(Terminal, NeverChargesOneSaleTransactionIdTwice) {
    TerminalProcess terminal;
    terminal.start();
    const QJsonObject first = Answer(terminal.exchange(Payment("9-1", 1000)));
    terminal.kill();
    terminal.setConfig(kPlain + "ResponseCode=2\n");  // would decline a new payment
    terminal.start();

    const QJsonObject again = Answer(terminal.exchange(Payment("9-1", 5000)));

    EXPECT_EQ(again.value("Result").toString(), "Approved");
    EXPECT_EQ(again.value("Amount").toInt(), 1000);
    EXPECT_EQ(again.value("POITransactionID"), first.value("POITransactionID"));
    EXPECT_EQ(Records(terminal, "Payment").size(), 1);
}

// With 4 s per pad step, payment 5-1 stays in progress on its own exchange while the other
// requests below go over separate exchanges.
TEST(Terminal, ServesOtherRequestsWhileAPaymentWaitsAndAbortsIt) {
    TerminalProcess terminal(SlowTerminal(4000));
    terminal.start();
    TerminalExchange payment(terminal, Payment("5-1"));
    const QJsonObject waiting = WaitForStatus(terminal, "5-1", "InProgress");
    ASSERT_EQ(waiting.value("Result").toString(), "InProgress");
    EXPECT_FALSE(waiting.value("Text").toString().isEmpty());

    // A second payment while one is running is refused with Busy. Aborting that refused payment
    // finds nothing running, and 5-1 is left untouched.
    const QJsonObject busy = Answer(terminal.exchange(Payment("5-2")));
    EXPECT_EQ(busy.value("Result").toString(), "Failure");
    EXPECT_EQ(busy.value("ErrorCondition").toString(), "Busy");
    EXPECT_EQ(Answer(terminal.exchange(Request("Abort", "5-2"))).value("Result").toString(),
              "NotInProgress");
    const QJsonObject abort = Answer(terminal.exchange(Request("Abort", "5-1")));
    EXPECT_EQ(abort.value("MessageType").toString(), "AbortResponse");
    EXPECT_EQ(abort.value("Result").toString(), "Aborted");

    // The held exchange got the first prompt as a Display message and, last, the abort's answer
    // with ResponseCode 3, the same code as the remove-card outcome.
    const QList<QJsonObject> messages = payment.messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first().value("MessageType").toString(), "Display");
    EXPECT_EQ(messages.first().value("Text").toString(), "Card inserted");
    EXPECT_EQ(Answer(messages).value("Result").toString(), "Aborted");
    EXPECT_EQ(Answer(messages).value("ResponseCode").toInt(), 3);
    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "5-1"))).value("Result").toString(),
        "Aborted");
    // The refused 5-2 left no trace, and once 5-1 is aborted a second Abort finds nothing to stop.
    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "5-2"))).value("Result").toString(),
        "NotFound");
    EXPECT_EQ(Answer(terminal.exchange(Request("Abort", "5-1"))).value("Result").toString(),
              "NotInProgress");
    // Only the aborted payment is journalled.
    ASSERT_EQ(Records(terminal, "Payment").size(), 1);
}

// Payment 3-1 is approved for 1999. The config is changed before the kill so the restarted process
// declines 3-2, giving one approved and one declined payment to reverse.
TEST(Terminal, ReversesAnApprovedPaymentOnce) {
    TerminalProcess terminal;
    terminal.start();
    terminal.exchange(Payment("3-1", 1999));
    terminal.setConfig(kPlain + "ResponseCode=2\n");
    terminal.kill();
    terminal.start();
    terminal.exchange(Payment("3-2"));

    const QJsonObject reversed = Answer(terminal.exchange(Request("Reversal", "3-1")));
    terminal.kill();
    terminal.start();
    // Reversing again after a restart must return the first reversal, carrying the same
    // POITransactionID, rather than write a second record.
    const QJsonObject again = Answer(terminal.exchange(Request("Reversal", "3-1")));

    EXPECT_EQ(reversed.value("MessageType").toString(), "ReversalResponse");
    EXPECT_EQ(reversed.value("Result").toString(), "Reversed");
    EXPECT_EQ(again.value("Result").toString(), "Reversed");
    EXPECT_EQ(again.value("POITransactionID"), reversed.value("POITransactionID"));
    const QList<QJsonObject> reversals = Records(terminal, "Reversal");
    ASSERT_EQ(reversals.size(), 1);
    // The reversal takes its amount from the journalled payment; the request names none.
    EXPECT_EQ(reversals[0].value("Amount").toInt(), 1999);
    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "3-1"))).value("Result").toString(),
        "Reversed");
    // A declined payment cannot be reversed, and an unknown id is NotFound, which is distinct from
    // NotApproved.
    EXPECT_EQ(Answer(terminal.exchange(Request("Reversal", "3-2"))).value("Result").toString(),
              "NotApproved");
    EXPECT_EQ(Answer(terminal.exchange(Request("Reversal", "3-9"))).value("Result").toString(),
              "NotFound");
}

// Unlike ExitAfterApprove, DropAnswer leaves the process running. The payment is still decided and
// can be read back through a status request.
TEST(Terminal, DecidesAndJournalsAPaymentWhoseAnswerIsDropped) {
    TerminalProcess terminal(kPlain + "[Faults]\nDropAnswer=true\n");
    terminal.start();

    const QList<QJsonObject> messages = terminal.exchange(Payment("8-1"));

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "8-1"))).value("Result").toString(),
        "Approved");
    EXPECT_TRUE(terminal.running());
}

// While the answer is held back for 3 s, the payment is already Approved to a status request and
// its own exchange is still open. This shows the decision is journalled before the answer leaves.
TEST(Terminal, HoldsBackAnAnswerThatIsJournalledAlready) {
    TerminalProcess terminal(kPlain + "[Faults]\nAnswerDelayMs=3000\n");
    terminal.start();
    TerminalExchange payment(terminal, Payment("8-2"));

    EXPECT_EQ(WaitForStatus(terminal, "8-2", "Approved").value("Result").toString(), "Approved");
    EXPECT_FALSE(payment.closed());

    EXPECT_EQ(Answer(payment.messages()).value("Result").toString(), "Approved");
}

// Two payments are made before a kill and two after it, with a torn record in between. This means
// the POITransactionID counter has to continue past both the restart and the broken line.
TEST(Terminal, KeepsTransactionIdsUniqueAcrossRestartsAndATornLine) {
    TerminalProcess terminal;
    terminal.start();
    QSet<QString> ids;
    for (const char* id : {"1-1", "1-2"})
        ids << Answer(terminal.exchange(Payment(id))).value("POITransactionID").toString();
    terminal.kill();
    {
        QFile journal(terminal.journalPath());
        ASSERT_TRUE(journal.open(QIODevice::Append));
        // A record cut off mid-key with no newline, as a kill during a write would leave it.
        journal.write(R"({"Record":"Payment","SaleTransactionID":"1-3","POITrans)");
    }
    terminal.start();
    for (const char* id : {"1-4", "1-5"})
        ids << Answer(terminal.exchange(Payment(id))).value("POITransactionID").toString();

    // Four distinct, non-empty ids: none was reused, and none was taken from the torn line. The
    // torn record itself is not counted as a Payment, and its sale id stays unknown.
    EXPECT_EQ(ids.size(), 4);
    EXPECT_FALSE(ids.contains(QString()));
    EXPECT_EQ(Records(terminal, "Payment").size(), 4);
    EXPECT_TRUE(terminal.log().contains("cut short")) << terminal.log().toStdString();
    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "1-3"))).value("Result").toString(),
        "NotFound");
}

// A payment killed while still in progress was never decided, so the restarted process neither
// reports it nor has journalled it.
TEST(Terminal, ForgetsAPaymentKilledBeforeItWasDecided) {
    TerminalProcess terminal(SlowTerminal(3000));
    terminal.start();
    TerminalExchange payment(terminal, Payment("6-1"));
    ASSERT_EQ(WaitForStatus(terminal, "6-1", "InProgress").value("Result").toString(),
              "InProgress");

    terminal.kill();
    terminal.start();

    EXPECT_EQ(
        Answer(terminal.exchange(Request("TransactionStatus", "6-1"))).value("Result").toString(),
        "NotFound");
    EXPECT_TRUE(Records(terminal, "Payment").isEmpty());
}

// The pad would wait 30 s, so exiting within 3 s with code 0 shows that SIGTERM cuts the payment
// short. The open exchange ends on an Error message, and no decision is journalled.
TEST(Terminal, StopsOnSigtermDuringAPaymentWithoutDecidingIt) {
    TerminalProcess terminal(SlowTerminal(30000));
    terminal.start();
    TerminalExchange payment(terminal, Payment("6-2"));
    ASSERT_EQ(WaitForStatus(terminal, "6-2", "InProgress").value("Result").toString(),
              "InProgress");

    terminal.terminate();

    ASSERT_TRUE(terminal.waitForExit(3000));
    EXPECT_EQ(terminal.exitCode(), 0);
    EXPECT_EQ(Answer(payment.messages()).value("MessageType").toString(), "Error");
    EXPECT_TRUE(Records(terminal, "Payment").isEmpty());
}

TEST(Terminal, RefusesAJournalAnotherTerminalHolds) {
    TerminalProcess first;
    first.start();
    // The second process is pointed at the first one's journal while the first still holds it.
    TerminalProcess second({}, {"--journal", first.journalPath()});

    EXPECT_THROW(second.start(), std::runtime_error);
    EXPECT_TRUE(second.log().contains("in use")) << second.log().toStdString();
}

// A request that is authenticated but cannot be read: the Error is authenticated too when the
// request carried a nonce to authenticate it for.
TEST(Terminal, AnswersMalformedRequestsWithAnErrorAndKeepsRunning) {
    // One running process serves every bad line below and, at the end, a good payment.
    TerminalProcess terminal;
    terminal.start();
    // Lines that are not JSON, not an object, missing a type or a sale id, carrying an unknown
    // type or an empty id, or holding an amount that is fractional, negative or a string. There is
    // also a non-object merchant, and a 100-character sale id, which the test also expects to be
    // refused.
    const QList<QByteArray> requests{
        "this is not json",
        "[1, 2, 3]",
        R"({"SaleTransactionID":"1"})",
        R"({"MessageType":"Refund","SaleTransactionID":"1"})",
        R"({"MessageType":"Payment","Amount":100})",
        R"({"MessageType":"Payment","SaleTransactionID":"","Amount":100})",
        R"({"MessageType":"Payment","SaleTransactionID":"2","Amount":10.5})",
        R"({"MessageType":"Payment","SaleTransactionID":"2","Amount":-100})",
        R"({"MessageType":"Payment","SaleTransactionID":"2","Amount":"100"})",
        R"({"MessageType":"Payment","SaleTransactionID":"2","Amount":100,"Merchant":7})",
        R"({"MessageType":"TransactionStatus","SaleTransactionID":")" + QByteArray(100, 'x') +
            "\"}",
    };
    // Signs lines with the terminal's own secret, so each refusal is about content rather than
    // authentication.
    const TTerminalLink link(terminal.secret());
    for (const QByteArray& request : requests) {
        // fromJson gives an empty object for the non-JSON and array lines. Those are sent exactly
        // as written, with no nonce. Every object line gets a fresh Nonce and is serialised again.
        QJsonObject object = QJsonDocument::fromJson(request).object();
        const bool carriesNonce = !object.isEmpty();
        // The callback receives the nonce of this connection's challenge and returns the line to
        // send.
        const QList<QJsonObject> messages = terminal.exchangeRaw([&](const QByteArray& nonce) {
            if (!carriesNonce) return link.requestLine(nonce, request);
            object.insert("Nonce", QString::fromLatin1(NewLinkNonce()));
            return link.requestLine(nonce, QJsonDocument(object).toJson(QJsonDocument::Compact));
        });
        ASSERT_EQ(messages.size(), 1) << request.left(80).toStdString();
        EXPECT_FALSE(ErrorText(messages[0]).isEmpty()) << request.left(80).toStdString();
        // The Error is wrapped as Unauthenticated exactly when the request carried no Nonce to
        // authenticate it for.
        EXPECT_EQ(messages[0].contains("Unauthenticated"), !carriesNonce)
            << request.left(80).toStdString();
    }
    // A 71680-byte line (70 * 1024) of braces, not signed at all, must still get exactly one Error
    // back.
    const QList<QJsonObject> tooLong =
        terminal.exchangeRaw([](const QByteArray&) { return QByteArray(70 * 1024, '{'); });
    ASSERT_EQ(tooLong.size(), 1);
    EXPECT_FALSE(ErrorText(tooLong[0]).isEmpty());

    // None of the refused payments was journalled. Sale id "2", seen in refused lines, is still
    // free for a real payment.
    EXPECT_TRUE(Records(terminal, "Payment").isEmpty());
    EXPECT_EQ(Answer(terminal.exchange(Payment("2"))).value("Result").toString(), "Approved");
}

// ---- Only the kiosk may speak to it --------------------------------------------------------

// What a program without the secret, or with a line recorded elsewhere, might send.
struct ForgeryCase {
    // Used as the test's name suffix through PrintTo and the name generator.
    const char* name;
    // The request line for the connection whose challenge carried nonce.
    std::function<QByteArray(const TerminalProcess&, const QByteArray& nonce, const QJsonObject&)>
        line;
};

void PrintTo(const ForgeryCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray Compact(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Taken by value, so the caller's request keeps no Nonce. Every call draws a fresh nonce.
QJsonObject WithNonce(QJsonObject request) {
    request.insert("Nonce", QString::fromLatin1(NewLinkNonce()));
    return request;
}

// Forgery methods, one per row: plain JSON with no MAC; a line marked unauthenticated; the right
// nonce with a 32-byte wrong secret; the right secret with a nonce this connection never issued; a
// MAC made over sale id "0-0" with the real id swapped into the text afterwards; and a correctly
// signed line whose JSON has no Nonce.
const ForgeryCase kForgeries[] = {
    {"plain_json", [](const TerminalProcess&, const QByteArray&,
                      const QJsonObject& r) { return Compact(WithNonce(r)) + '\n'; }},
    {"no_mac_marked",
     [](const TerminalProcess&, const QByteArray&, const QJsonObject& r) {
         return UnauthenticatedLine(Compact(WithNonce(r)));
     }},
    {"wrong_secret",
     [](const TerminalProcess&, const QByteArray& nonce, const QJsonObject& r) {
         return AuthenticatedRequest(QByteArray(32, 'k'), nonce, r);
     }},
    {"another_connections_nonce",
     [](const TerminalProcess& t, const QByteArray&, const QJsonObject& r) {
         return AuthenticatedRequest(t.secret(), NewLinkNonce(), r);
     }},
    {"changed_after_its_mac",
     [](const TerminalProcess& t, const QByteArray& nonce, const QJsonObject& r) {
         QJsonObject harmless = r;
         harmless.insert("SaleTransactionID", "0-0");
         const QByteArray id = r.value("SaleTransactionID").toString().toUtf8();
         // Relies on the quoted "0-0" appearing verbatim in the signed line. The MAC then covers
         // the harmless id, not the one sent.
         return AuthenticatedRequest(t.secret(), nonce, harmless)
             .replace("\"0-0\"", "\"" + id + "\"");
     }},
    {"without_a_nonce",
     [](const TerminalProcess& t, const QByteArray& nonce, const QJsonObject& r) {
         return TTerminalLink(t.secret()).requestLine(nonce, Compact(r));
     }},
};

// Card data of the terminal's default card that must never reach an unauthenticated client
// (its last four digits could stand in a JournalId by chance).
const char* const kCardData[] = {"476173", "084512", "Visa", "CUSTOMER COPY"};

class TerminalForgery : public testing::TestWithParam<ForgeryCase> {};

// For each forgery method, five requests that would read, reverse, abort, pay or identify must
// each be refused. The terminal's state must come out unchanged afterwards.
TEST_P(TerminalForgery, IsRefusedWithoutCardDataAndChangesNothing) {
    TerminalProcess terminal;
    terminal.start();
    ASSERT_EQ(Answer(terminal.exchange(Payment("4-1"))).value("Result").toString(), "Approved");
    // No restart follows, so the assertion below also relies on the running process taking up the
    // slow pad for the next payment.
    terminal.setConfig(SlowTerminal(2500));
    TerminalExchange waiting(terminal, Payment("4-3"));
    ASSERT_EQ(WaitForStatus(terminal, "4-3", "InProgress").value("Result").toString(),
              "InProgress");

    for (const QJsonObject& request :
         {Request("TransactionStatus", "4-1"), Request("Reversal", "4-1"), Request("Abort", "4-3"),
          Payment("4-2"), QJsonObject{{"MessageType", "Identify"}}}) {
        SCOPED_TRACE(request.value("MessageType").toString().toStdString());
        const QList<QJsonObject> messages = terminal.exchangeRaw(
            [&](const QByteArray& nonce) { return GetParam().line(terminal, nonce, request); });
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(ErrorText(messages[0]), "The request is not authenticated");
        // The refusal's inner text must not contain any card data, not even the receipt header.
        for (const char* card : kCardData)
            EXPECT_FALSE(messages[0].value("Unauthenticated").toString().contains(card)) << card;
    }

    EXPECT_EQ(Records(terminal, "Reversal").size(), 0);
    EXPECT_EQ(StatusResult(terminal, "4-1"), "Approved");
    // The forged Abort must leave 4-3 still in progress, so its held exchange ends Approved below.
    EXPECT_EQ(StatusResult(terminal, "4-3"), "InProgress")
        << "an unauthenticated Abort stopped the payment";
    EXPECT_EQ(StatusResult(terminal, "4-2"), "NotFound");
    EXPECT_EQ(Answer(waiting.messages()).value("Result").toString(), "Approved");
    // Only the two genuine payments are journalled: 4-1 and 4-3.
    EXPECT_EQ(Records(terminal, "Payment").size(), 2);
    // One log line per forged request, five in all, while the card digits stay out of the log.
    EXPECT_EQ(terminal.log().count("not authenticated"), 5) << terminal.log().toStdString();
    for (const char* card : {"476173", "084512"})
        EXPECT_FALSE(terminal.log().contains(card)) << card;
}

INSTANTIATE_TEST_SUITE_P(Forgeries, TerminalForgery, testing::ValuesIn(kForgeries),
                         [](const testing::TestParamInfo<ForgeryCase>& info) {
                             return std::string(info.param.name);
                         });

// A request line the kiosk sent once, sent again on a new connection: its MAC was for the
// challenge of the first.
TEST(Terminal, RefusesARequestLineReplayedOnAnotherConnection) {
    TerminalProcess terminal;
    terminal.start();
    terminal.exchange(Payment("4-5"));
    QByteArray recorded;
    // The assignment inside the return keeps a copy of the exact line that is sent genuinely, MAC
    // included.
    const QJsonObject genuine = Answer(terminal.exchangeRaw([&](const QByteArray& nonce) {
        return recorded = AuthenticatedRequest(terminal.secret(), nonce,
                                               Request("TransactionStatus", "4-5"));
    }));
    ASSERT_EQ(genuine.value("Result").toString(), "Approved");

    // The new connection's challenge carries a different nonce, so the recorded MAC no longer
    // matches.
    const QList<QJsonObject> replayed =
        terminal.exchangeRaw([&](const QByteArray&) { return recorded; });

    ASSERT_EQ(replayed.size(), 1);
    EXPECT_EQ(ErrorText(replayed[0]), "The request is not authenticated");
    for (const char* card : kCardData)
        EXPECT_FALSE(replayed[0].value("Unauthenticated").toString().contains(card)) << card;
}

TEST(Terminal, NamesItselfAndItsJournalInEveryAnswerAndKeepsTheJournalsId) {
    TerminalProcess terminal(kPlain + "TerminalId=31337001\n");
    terminal.start();
    // Identify is sent through a TerminalExchange so that the connection's challenge can be read
    // as well as the answer.
    TerminalExchange identify(terminal, {{"MessageType", "Identify"}});
    const QString journalId = identify.challenge().value("JournalId").toString();
    const QJsonObject identity = Answer(identify.messages());
    const QJsonObject payment = Answer(terminal.exchange(Payment("2-1")));
    terminal.kill();
    terminal.start();
    const QJsonObject status = Answer(terminal.exchange(Request("TransactionStatus", "2-1")));
    const QJsonObject notFound = Answer(terminal.exchange(Request("TransactionStatus", "2-9")));
    TerminalProcess other(kPlain + "TerminalId=31337001\n");
    other.start();

    EXPECT_EQ(identity.value("MessageType").toString(), "IdentifyResponse");
    EXPECT_EQ(identify.challenge().value("TerminalId").toString(), "31337001");
    // The JournalId has to parse as a UUID.
    EXPECT_FALSE(QUuid::fromString(journalId).isNull()) << journalId.toStdString();
    // Both ids must stay the same across the restart and also appear on a NotFound answer.
    for (const QJsonObject& answer : {identity, payment, status, notFound}) {
        EXPECT_EQ(answer.value("TerminalId").toString(), "31337001");
        EXPECT_EQ(answer.value("JournalId").toString(), journalId);
    }
    // The journal opens with a Journal record holding that id.
    EXPECT_EQ(terminal.journal().first().value("Record").toString(), "Journal");
    EXPECT_EQ(terminal.journal().first().value("JournalId").toString(), journalId);
    // Another terminal with the same TerminalId but its own journal must get a different
    // JournalId.
    EXPECT_NE(Answer(other.exchange({{"MessageType", "Identify"}})).value("JournalId").toString(),
              journalId);
}

// A journal written before journals had an identity: it gets one at the first start, after its
// records, and keeps it.
TEST(Terminal, GivesAnOlderJournalAnIdentityOnceAndKeepsItsRecords) {
    TerminalProcess terminal;
    // The directory is created here so the old-style journal can be written before the terminal
    // ever starts.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(terminal.journalPath()).absolutePath()));
    {
        QFile journal(terminal.journalPath());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        // A single Payment record with no Journal record before it.
        journal.write(R"({"Record":"Payment","SaleTransactionID":"1-1","POITransactionID":)"
                      R"("22446688-000001","Result":"Declined","Amount":300})"
                      "\n");
    }
    terminal.start();
    const QString first =
        Answer(terminal.exchange({{"MessageType", "Identify"}})).value("JournalId").toString();
    terminal.kill();
    terminal.start();
    const QJsonObject status = Answer(terminal.exchange(Request("TransactionStatus", "1-1")));

    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(status.value("JournalId").toString(), first);
    EXPECT_EQ(status.value("Result").toString(), "Declined");
    // The second start finds the identity already written and adds none. The old Declined record
    // is still served under the new JournalId.
    EXPECT_EQ(Records(terminal, "Journal").size(), 1);
}

TEST(Terminal, RefusesToStartWithoutItsSecret) {
    TerminalProcess terminal;
    // The removal must succeed, so the secret file already exists before start. Without it, start
    // throws, and the log names the path that was missing.
    ASSERT_TRUE(QFile::remove(terminal.secretPath()));

    EXPECT_THROW(terminal.start(), std::runtime_error);
    EXPECT_TRUE(terminal.log().contains(terminal.secretPath())) << terminal.log().toStdString();
}

}  // namespace
