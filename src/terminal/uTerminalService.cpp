/*
 * A TCP server whose connections each become a TTerminalConnection; that connection emits one
 * authenticated request line, which handle parses and dispatches. At most one payment runs at a
 * time, held in running_. It starts from a zero timer and waits in nested event loops, so status
 * and abort requests are served while it waits. The journal is the only record of a decision:
 * decide appends it, and the payment, status and reversal answers are all read back from it. A
 * repeated SaleTransactionID therefore gets the same answer and is never charged twice. The fault
 * settings act only on how the answer goes out.
 */
#include "terminal/uTerminalService.h"

#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include "app/uClock.h"
#include "app/uEventWait.h"
#include "app/uStopSignals.h"
#include "terminal/uTerminalConnection.h"
#include "terminal/uTerminalPayment.h"

using namespace TerminalProtocol;

namespace {

// Given both when the service's wait sees a stop and when the simulator reports the interruption
// itself.
const QString kStoppedText = QStringLiteral("The terminal stopped before the payment was decided");

QJsonObject Answer(const QString& messageType, const QString& saleTransactionId,
                   const QString& result) {
    return {{QStringLiteral("MessageType"), messageType},
            {QStringLiteral("SaleTransactionID"), saleTransactionId},
            {QStringLiteral("Result"), result}};
}

// Splits minor units into whole units and two padded digits: 1012 gives "10.12" and 5 gives
// "0.05".
QString AmountText(int minorUnits) {
    return QStringLiteral("%1.%2").arg(minorUnits / 100).arg(minorUnits % 100, 2, 10, QChar(u'0'));
}

}  // namespace

// The settings are read once here, so an error in them propagates out of the constructor. After
// this they are read again before each payment.
TTerminalService::TTerminalService(std::function<TTerminalConfig()> settings, TTerminalLink link,
                                   TTerminalJournal& journal, TPinPadDeviceFactory openPad,
                                   std::function<void(const QString&)> log, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      config_(settings_()),
      link_(std::move(link)),
      journal_(journal),
      openPad_(std::move(openPad)),
      log_(std::move(log)) {
    connect(&server_, &QTcpServer::newConnection, this, &TTerminalService::accept);
}

// The error text of the server is included. With port 0 the system picks a free port, and address
// reports the one it picked.
void TTerminalService::listen(const QHostAddress& host, quint16 port) {
    if (!server_.listen(host, port))
        throw std::runtime_error(QStringLiteral("Cannot listen on %1:%2: %3")
                                     .arg(host.toString())
                                     .arg(port)
                                     .arg(server_.errorString())
                                     .toStdString());
}

QString TTerminalService::address() const {
    return QStringLiteral("%1:%2")
        .arg(server_.serverAddress().toString())
        .arg(server_.serverPort());
}

// Only new connections are refused from now on. A running payment sees stopping_ when its current
// wait ends, and connections already open are left as they are.
void TTerminalService::stop() {
    stopping_ = true;
    server_.close();
}

void TTerminalService::accept() {
    // Takes every pending socket, since a single newConnection signal can stand for several. Each
    // connection is a child of the service and is given the identity that holds at accept time.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        auto* client = new TTerminalConnection(socket, link_, identity(), this);
        connect(client, &TTerminalConnection::request, this,
                [this, client](const QByteArray& line) { handle(client, line); });
        // Never the line itself: whatever it holds is not the kiosk's.
        connect(client, &TTerminalConnection::refused, this, [this, client](const QString& why) {
            log_(QStringLiteral("Request from %1 refused, not authenticated: %2")
                     .arg(client->peer(), why));
        });
    }
}

// Built from the current config_, so after a settings reread a new connection may show a different
// TerminalId.
TTerminalIdentity TTerminalService::identity() const {
    return {config_.pad.terminalId, journal_.journalId()};
}

void TTerminalService::handle(TTerminalConnection* client, const QByteArray& line) {
    // Every request but Payment is answered here at once. A payment's answer comes later from
    // finishPayment. Any exception, whether a parse error or a failure in journal code, becomes an
    // Error message to this client and a log line.
    try {
        const TRequest request = ParseRequest(line);
        switch (request.type) {
            case TRequestType::Identify:
                client->finish(
                    {{QStringLiteral("MessageType"), QStringLiteral("IdentifyResponse")}});
                break;
            case TRequestType::Payment:
                payment(client, request);
                break;
            case TRequestType::TransactionStatus:
                client->finish(status(request.saleTransactionId));
                break;
            case TRequestType::Abort:
                client->finish(abort(request.saleTransactionId));
                break;
            case TRequestType::Reversal:
                client->finish(reversal(request.saleTransactionId));
                break;
        }
    } catch (const std::exception& e) {
        const QString text = QString::fromStdString(e.what());
        log_(QStringLiteral("Request refused: %1").arg(text));
        client->finish(Error(text));
    }
}

void TTerminalService::payment(TTerminalConnection* client, const TRequest& request) {
    // The journal is checked first, so a retried payment gets its recorded answer even after a
    // restart of the service, as long as the journal file is kept.
    if (const auto record = journal_.payment(request.saleTransactionId)) {
        log_(QStringLiteral("Payment %1 was decided before: answered %2 again, not charged")
                 .arg(request.saleTransactionId, record->value(u"Result").toString()));
        client->finish(FromRecord(*record, QStringLiteral("PaymentResponse")));
        return;
    }
    // The same SaleTransactionID while its payment is still undecided is also refused as Busy
    // here. The refusal is not journalled and carries an empty POITransactionID.
    if (running_) {
        const TPaymentDecision busy = RefusedDecision(config_.pad, QStringLiteral("Busy"));
        log_(QStringLiteral("Payment %1 refused: payment %2 is in progress")
                 .arg(request.saleTransactionId, running_->request.saleTransactionId));
        client->finish(FromRecord(PaymentRecord(request, busy, QString(), Clock::instance().now()),
                                  QStringLiteral("PaymentResponse")));
        return;
    }
    // running_ is set before the timer fires, so a payment request that arrives in between already
    // finds the terminal busy.
    running_ = TRunningPayment{request, client, QString(), false};
    // Not inside the socket's signal: the payment waits in a nested event loop.
    QTimer::singleShot(0, this, &TTerminalService::runPayment);
}

void TTerminalService::rereadSettings() {
    // If the settings file now fails to read, the previous config_ stays in use and only a log
    // line tells.
    try {
        config_ = settings_();
    } catch (const std::exception& e) {
        log_(QStringLiteral("%1; the settings stay as they were").arg(e.what()));
    }
}

void TTerminalService::runPayment() {
    // An abort that arrived between payment() and this timer has already journalled the aborted
    // record, and finishPayment answers with it.
    if (running_->decided) {  // aborted before it started
        finishPayment();
        return;
    }
    // Read again before each payment, so changes to the settings file and its faults take effect
    // from the next payment.
    rereadSettings();
    const TRequest request = running_->request;
    log_(QStringLiteral("Payment %1 of %2 started")
             .arg(request.saleTransactionId, AmountText(request.amount)));
    QString error;
    try {
        TTerminalPayment payment(
            config_.pad, openPad_, [this](int ms) { waitDuringPayment(ms); },
            [this](const QString& prompt) { showPrompt(prompt); });
        const TPaymentDecision decision = payment.run(request);
        // An abort may have decided while the pad waited; its record stands, and the pad's own
        // outcome is dropped.
        if (!running_->decided) decide(decision);
    } catch (const TPaymentCutShort& e) {
        error = QString::fromStdString(e.what());
    } catch (const TPaymentInterrupted&) {  // the simulator saw the stop signal first
        error = kStoppedText;
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
        log_(QStringLiteral("Payment %1 not decided: %2").arg(request.saleTransactionId, error));
    }
    // The error text matters only when nothing was journalled; otherwise the journal's record is
    // the answer.
    finishPayment(error);
}

void TTerminalService::finishPayment(const QString& error) {
    // running_ is cleared before answering, so the next payment can start. The QPointer becomes
    // null if the kiosk's connection went away meanwhile, and then the decision is only
    // journalled.
    const QPointer<TTerminalConnection> client = running_->client;
    const QString saleTransactionId = running_->request.saleTransactionId;
    running_.reset();
    const auto record = journal_.payment(saleTransactionId);
    if (!record) {
        if (client) client->finish(Error(error));
        return;
    }
    const QJsonObject message = FromRecord(*record, QStringLiteral("PaymentResponse"));
    // _exit ends the process without running destructors and after the record is already
    // journalled, so the kiosk finds an approval only by asking for it.
    if (config_.faults.exitAfterApprove && message.value(u"Result").toString() == u"Approved") {
        log_(QStringLiteral("Exiting without the answer (fault ExitAfterApprove)"));
        ::_exit(0);
    }
    if (client) answer(*client, message);
}

void TTerminalService::answer(TTerminalConnection& client, const QJsonObject& message) {
    const TTerminalFaults& faults = config_.faults;
    // DropAnswer is checked before AnswerDelayMs, so if both are set the answer is dropped. The
    // delayed finish uses the client as its timer context, so the finish does not run if the
    // connection is destroyed first.
    if (faults.dropAnswer) {
        log_(QStringLiteral("Answer dropped (fault DropAnswer)"));
        client.drop();
    } else if (faults.answerDelayMs > 0) {
        log_(QStringLiteral("Answer held back for %1 ms (fault AnswerDelayMs)")
                 .arg(faults.answerDelayMs));
        QTimer::singleShot(faults.answerDelayMs, &client,
                           [&client, message] { client.finish(message); });
    } else {
        client.finish(message);
    }
}

QString TTerminalService::nextTransactionId() {
    // The terminal id prefixes the journal's transaction ids, or "T" when the settings give none.
    return journal_.nextTransactionId(config_.pad.terminalId.isEmpty() ? QStringLiteral("T")
                                                                       : config_.pad.terminalId);
}

void TTerminalService::waitDuringPayment(int ms) {
    // While this waits, the event loop keeps serving other connections, so a status or abort
    // request can change running_ before the checks below run.
    WaitOnEventLoop(ms);
    if (stopping_ || StopRequested()) throw TPaymentCutShort(kStoppedText.toStdString());
    // Throwing here unwinds TTerminalPayment out of the simulator. runPayment then catches it and
    // answers from the record that abort journalled.
    if (running_->decided) throw TPaymentCutShort("The payment was aborted");
}

void TTerminalService::showPrompt(const QString& prompt) {
    // Kept for status requests and sent to the paying client as a Display message, if that client
    // is still connected.
    running_->prompt = prompt;
    if (running_->client) running_->client->send(Display(prompt));
}

void TTerminalService::decide(const TPaymentDecision& decision) {
    // Each decision takes a new POITransactionID, and the record is appended before decided is
    // set.
    const QJsonObject record =
        PaymentRecord(running_->request, decision, nextTransactionId(), Clock::instance().now());
    journal_.append(record);
    running_->decided = true;
    log_(QStringLiteral("Payment %1 of %2: %3 (%4)%5")
             .arg(running_->request.saleTransactionId, AmountText(running_->request.amount),
                  record.value(u"Result").toString(), record.value(u"POITransactionID").toString(),
                  decision.errorCondition.isEmpty()
                      ? QString()
                      : QStringLiteral(": ") + decision.errorCondition));
}

QJsonObject TTerminalService::status(const QString& saleTransactionId) const {
    const QString type = QStringLiteral("TransactionStatusResponse");
    // Only the running, undecided payment with this id is InProgress. Until the pad shows its
    // first prompt, the text is "Present card" in the customer's language.
    if (running_ && !running_->decided &&
        running_->request.saleTransactionId == saleTransactionId) {
        QJsonObject answer = Answer(type, saleTransactionId, QStringLiteral("InProgress"));
        answer.insert(QStringLiteral("Text"),
                      running_->prompt.isEmpty()
                          ? PinPadText(running_->request.customerLanguage,
                                       QT_TRANSLATE_NOOP("TPinPadSimulator", "Present card"))
                          : running_->prompt);
        return answer;
    }
    const auto record = journal_.payment(saleTransactionId);
    if (!record) return Answer(type, saleTransactionId, QStringLiteral("NotFound"));
    QJsonObject answer = FromRecord(*record, type);
    // A journalled reversal replaces the payment's Result with Reversed and adds the reversal's
    // own POITransactionID.
    if (const auto reversal = journal_.reversal(saleTransactionId)) {
        answer.insert(QStringLiteral("Result"), QStringLiteral("Reversed"));
        answer.insert(QStringLiteral("ReversalPOITransactionID"),
                      reversal->value(u"POITransactionID"));
    }
    return answer;
}

QJsonObject TTerminalService::abort(const QString& saleTransactionId) {
    const QString type = QStringLiteral("AbortResponse");
    // Only the running payment with this id can be aborted, and only while it is undecided; an id
    // that was already decided, or is unknown, gets NotInProgress.
    if (!running_ || running_->decided || running_->request.saleTransactionId != saleTransactionId)
        return Answer(type, saleTransactionId, QStringLiteral("NotInProgress"));
    // Decided here, so the payment's answer and its status agree with this one; the payment
    // itself unwinds at its next wait.
    decide(AbortedDecision(config_.pad));
    return Answer(type, saleTransactionId, QStringLiteral("Aborted"));
}

// Reversing twice answers with the first reversal's record and writes nothing new. Only a
// journalled Approved payment is reversed: the new record gets its own POITransactionID and refers
// to the payment's POITransactionID and Amount.
QJsonObject TTerminalService::reversal(const QString& saleTransactionId) {
    const QString type = QStringLiteral("ReversalResponse");
    const auto reversed = [&](const QJsonObject& record) {
        QJsonObject answer = Answer(type, saleTransactionId, QStringLiteral("Reversed"));
        answer.insert(QStringLiteral("POITransactionID"), record.value(u"POITransactionID"));
        answer.insert(QStringLiteral("Amount"), record.value(u"Amount"));
        return answer;
    };
    if (const auto earlier = journal_.reversal(saleTransactionId)) return reversed(*earlier);
    const auto payment = journal_.payment(saleTransactionId);
    if (!payment) {
        // A payment still running has no record yet, so it answers NotApproved rather than
        // NotFound.
        const bool running = running_ && running_->request.saleTransactionId == saleTransactionId;
        return Answer(type, saleTransactionId,
                      running ? QStringLiteral("NotApproved") : QStringLiteral("NotFound"));
    }
    if (payment->value(u"Result").toString() != u"Approved")
        return Answer(type, saleTransactionId, QStringLiteral("NotApproved"));
    const QJsonObject record{
        {QStringLiteral("Record"), QStringLiteral("Reversal")},
        {QStringLiteral("SaleTransactionID"), saleTransactionId},
        {QStringLiteral("POITransactionID"), nextTransactionId()},
        {QStringLiteral("ReversedPOITransactionID"), payment->value(u"POITransactionID")},
        {QStringLiteral("Amount"), payment->value(u"Amount")},
        {QStringLiteral("Time"), Clock::instance().now().toString(Qt::ISODate)},
    };
    journal_.append(record);
    log_(QStringLiteral("Payment %1 of %2 reversed (%3)")
             .arg(saleTransactionId, AmountText(payment->value(u"Amount").toInt()),
                  record.value(u"POITransactionID").toString()));
    return reversed(record);
}
