/*
 * Talks to a payment terminal over TCP, one newline-terminated JSON exchange per call. Each
 * exchange opens a fresh connection, reads the terminal's Challenge greeting for its nonce, sends
 * the request sealed by link_ together with a new client nonce, and reads authenticated answer
 * lines until one is not a Display. TerminalTransactionHook sends the whole payment at
 * StartTransaction and serves its later steps from that stored answer. Identify,
 * TransactionStatus, Abort and Reversal go through enquire, which reports any missing or
 * unexpected answer as TTerminalUnavailable. An exchange raises TTerminalUnavailable before the
 * request is sent, TTerminalNoAnswer once it may have arrived, and TPaymentClientError for a
 * terminal's Error. MaskedForLog keeps receipts, authorisation codes and card numbers out of error
 * texts.
 */
#include "payment/uTerminalClient.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <optional>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "app/uLanguages.h"
#include "app/uStopSignals.h"

namespace {

// Each wait is at most 20 ms, so a stop request and keepAlive are checked about fifty times a
// second.
constexpr int kPollMs = 20;
// Within the two seconds a stop allows, with room for the rest of the stop.
constexpr int kAbortTimeoutMs = 1000;

// A missing or wrongly typed key gives an empty text, or the fallback number.
QString Text(const QJsonObject& o, const char* key) {
    return o.value(QLatin1String(key)).toString();
}
int Number(const QJsonObject& o, const char* key, int fallback = 0) {
    return o.value(QLatin1String(key)).toInt(fallback);
}
QByteArray Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Every digit of a card number but its first six and last four, also written with spaces or
// dashes between groups.
QString MaskCardNumbers(const QString& text) {
    // A digit followed by at least ten more, each optionally preceded by one space or dash: any
    // run of 11 or more digits.
    static const QRegularExpression number(QStringLiteral("\\d(?:[ -]?\\d){10,}"));
    QString masked = text;
    auto match = number.match(masked);
    while (match.hasMatch()) {
        // The separators are dropped from the output. For example, "4111 1111 1111 1111" becomes
        // "411111******1111", and an 11-digit run keeps all but one digit.
        QString digits = match.captured().remove(QRegularExpression(QStringLiteral("[ -]")));
        digits.replace(6, digits.size() - 10, QString(digits.size() - 10, u'*'));
        masked.replace(match.capturedStart(), match.capturedLength(), digits);
        // The search resumes after the replacement, whose length differs from the match's.
        match = number.match(masked, match.capturedStart() + digits.size());
    }
    return masked;
}

// An answer as the log may show it: no receipt, no authorisation code, no card number. The
// references and ids that say which transaction it was stay readable: a card number in any
// other text is masked.
QString MaskedForLog(const QJsonObject& answer) {
    // The values under these keys are kept as they are, even when they hold long digit runs.
    // Values that are not strings, such as Amount, are never masked.
    static const QStringList ids{QStringLiteral("SaleTransactionID"),
                                 QStringLiteral("POITransactionID"),
                                 QStringLiteral("ReversalPOITransactionID"),
                                 QStringLiteral("ReversedPOITransactionID"),
                                 QStringLiteral("TerminalId"),
                                 QStringLiteral("JournalId"),
                                 QStringLiteral("MerchantNo"),
                                 QStringLiteral("Time")};
    QJsonObject masked;
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        if (it.key() == u"CustomerReceipt" || it.key() == u"AuthorisationCode")
            masked.insert(it.key(), QStringLiteral("(masked)"));
        else if (it.value().isString() && !ids.contains(it.key()))
            masked.insert(it.key(), MaskCardNumbers(it.value().toString()));
        else
            masked.insert(it.key(), it.value());
    }
    return QString::fromUtf8(Json(masked));
}

// One connection to the terminal: connects within the time limit, sends a line, reads lines.
class LineConnection {
public:
    // Tries each resolved address in turn until one connects, and reports the last failure.
    // Because the constructor throws TTerminalUnavailable otherwise, a constructed connection
    // always holds an open socket.
    LineConnection(const TTerminalAddress& address, const QString& call) : call_(call) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const QByteArray host = address.host.toUtf8();
        const QByteArray port = QByteArray::number(address.port);
        if (const int error = ::getaddrinfo(host.constData(), port.constData(), &hints, &found))
            unavailable(QString::fromUtf8(::gai_strerror(error)));
        QString lastError;
        // The loop ends at the first success because tryConnect sets fd_.
        for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) lastError = tryConnect(*a, address);
        ::freeaddrinfo(found);
        if (fd_ < 0) unavailable(lastError);
    }
    ~LineConnection() {
        // The socket closes whenever the connection goes out of scope, including when an exception
        // leaves the exchange.
        if (fd_ >= 0) ::close(fd_);
    }
    LineConnection(const LineConnection&) = delete;
    LineConnection& operator=(const LineConnection&) = delete;

    void send(const QByteArray& line) {
        qsizetype sent = 0;
        while (sent < line.size()) {
            // MSG_NOSIGNAL turns a peer that has gone into an error return instead of SIGPIPE.
            const ssize_t n =
                ::send(fd_, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            // The socket is non-blocking, so a full send buffer waits up to kPollMs until it is
            // writable, then tries again.
            if (n < 0 && errno == EAGAIN) {
                pollFor(POLLOUT, kPollMs);
                continue;
            }
            // Part of the request may have left: from here on the answer is in doubt.
            if (n < 0) noAnswer(QString::fromLocal8Bit(std::strerror(errno)));
            sent += n;
        }
    }

    // The next line, waiting at most until the timer reaches limitMs.
    // interruptible: a stop signal ends the wait (an Abort on the way out is not).
    QByteArray readLine(const QElapsedTimer& timer, int limitMs,
                        const std::function<void()>& keepAlive, bool interruptible) {
        for (;;) {
            const qsizetype end = buffer_.indexOf('\n');
            // A line that is already buffered is returned before the stop and deadline checks, so
            // an answer that has arrived wins over a late stop.
            if (end >= 0) {
                QByteArray line = buffer_.left(end);
                buffer_.remove(0, end + 1);
                return line;
            }
            if (interruptible && StopRequested()) throw TPaymentInterrupted();
            // The deadline counts from the caller's timer, so several reads in one exchange share
            // a single limit.
            if (timer.elapsed() >= limitMs) noAnswer(QStringLiteral("no answer in time"));
            // The wait is clamped to the time left; pollFor turns a negative value into 0.
            if (pollFor(POLLIN, int(std::min<qint64>(kPollMs, limitMs - timer.elapsed()))))
                receive();
            // keepAlive runs on every round, so at least every kPollMs while waiting.
            if (keepAlive) keepAlive();
        }
    }

private:
    // A non-blocking connect: on EINPROGRESS it waits up to connectTimeoutMs until the socket is
    // writable, then reads SO_ERROR for the outcome. A poll timeout or poll failure counts as
    // ETIMEDOUT. It returns an empty text on success and the error text otherwise; SOCK_CLOEXEC
    // keeps the socket out of child processes.
    QString tryConnect(const addrinfo& a, const TTerminalAddress& address) {
        const int fd =
            ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
        if (fd < 0) return QString::fromLocal8Bit(std::strerror(errno));
        int error = ::connect(fd, a.ai_addr, a.ai_addrlen) == 0 ? 0 : errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, address.connectTimeoutMs);
            socklen_t length = sizeof error;
            error = ready <= 0                                                     ? ETIMEDOUT
                    : ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ? errno
                                                                                   : error;
        }
        if (error != 0) {
            ::close(fd);
            return QString::fromLocal8Bit(std::strerror(error));
        }
        fd_ = fd;
        return {};
    }
    bool pollFor(short events, int ms) {
        pollfd p{fd_, events, 0};
        // A negative timeout would make poll wait with no limit, hence the clamp to 0.
        const int ready = ::poll(&p, 1, std::max(ms, 0));
        return ready > 0;
    }
    void receive() {
        char chunk[4096];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer_.append(chunk, n);
        } else if (n == 0) {
            noAnswer(QStringLiteral("the terminal closed the connection without an answer"));
        } else if (errno != EINTR && errno != EAGAIN) {
            noAnswer(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    // The terminal could not be reached, so no request was sent.
    [[noreturn]] void unavailable(const QString& reason) const {
        throw TTerminalUnavailable(call_,
                                   QStringLiteral("the terminal cannot be reached: ") + reason);
    }
    // Used once the request may have reached the terminal, so its outcome is unknown.
    [[noreturn]] void noAnswer(const QString& reason) const {
        throw TTerminalNoAnswer(call_, reason);
    }

    QString call_;
    int fd_ = -1;
    QByteArray buffer_;
};

// Reads each field from the stored answer on demand; missing fields give an empty text or 0.
// take() replaces the whole answer.
class AnswerTransactionInfo : public TransactionInfo {
public:
    explicit AnswerTransactionInfo(QJsonObject answer) : a_(std::move(answer)) {}
    int ResponseCode() const override { return Number(a_, "ResponseCode"); }
    QString AuthorisationCode() const override { return Text(a_, "AuthorisationCode"); }
    QString MerchantNo() const override { return Text(a_, "MerchantNo"); }
    QString TerminalId() const override { return Text(a_, "TerminalId"); }
    QString SchemeName() const override { return Text(a_, "SchemeName"); }
    QString PanFirst6Digits() const override { return Text(a_, "PanFirst6Digits"); }
    QString PanLast4Digits() const override { return Text(a_, "PanLast4Digits"); }
    QString DccCurrencyCode() const override { return Text(a_, "DccCurrencyCode"); }
    QString CustomerReceipt() const override { return Text(a_, "CustomerReceipt"); }
    int CustomerVerification() const override { return Number(a_, "CustomerVerification"); }
    int DataEntryMethod() const override { return Number(a_, "DataEntryMethod"); }
    QString PoiTransactionId() const override { return Text(a_, "POITransactionID"); }

    void take(QJsonObject answer) { a_ = std::move(answer); }

private:
    QJsonObject a_;
};

// The setters fill a JSON object that StartTransaction sends as "Merchant", but only when the till
// information came from this client.
class TerminalTillInformation : public TillInformation {
public:
    void setMerchantName(const QString& value) override { merchant[u"MerchantName"] = value; }
    void setAddress1(const QString& value) override { merchant[u"Address1"] = value; }
    void setAddress2(const QString& value) override { merchant[u"Address2"] = value; }
    void setAddress3(const QString& value) override { merchant[u"Address3"] = value; }
    void setPhoneNumber(const QString& value) override { merchant[u"PhoneNumber"] = value; }
    QJsonObject merchant;
};

// One payment: the whole request goes to the terminal at StartTransaction, whose answer the
// later steps read back.
class TerminalTransactionHook : public NonGuiTransactionHook {
public:
    TerminalTransactionHook(const TTerminalClient& client, int answerTimeoutMs)
        : client_(client), answerTimeoutMs_(answerTimeoutMs) {}

    // Must be called before StartTransaction, whose request carries this reference and amount.
    void PrepareTransaction(const QString& reference, int amount) override {
        reference_ = reference;
        amount_ = amount;
    }
    void SetCustomerLanguage(const QString& code) override { language_ = code; }
    bool StartTransaction(TillInformation& till) override {
        QJsonObject request{{"MessageType", "Payment"},
                            {"SaleTransactionID", reference_},
                            {"Amount", amount_},
                            {"CustomerLanguage", language_}};
        // Till information of another kind sends no Merchant.
        if (auto* details = dynamic_cast<TerminalTillInformation*>(&till))
            request[u"Merchant"] = details->merchant;
        // Display texts update status_ while the exchange runs, so StatusMessage shows what the
        // terminal shows; it is cleared once the answer is in.
        answer_ = client_.exchange(request, answerTimeoutMs_,
                                   [this](const QString& text) { status_ = text; });
        status_.clear();
        // Without a known Result the terminal's decision is unknown: in doubt, never declined.
        static const QStringList results{QStringLiteral("Approved"), QStringLiteral("Declined"),
                                         QStringLiteral("Aborted"), QStringLiteral("Failure")};
        // An answer of the wrong type, for another reference, or with an unknown Result raises
        // TTerminalNoAnswer, never a decline.
        if (Text(answer_, "MessageType") != u"PaymentResponse" ||
            Text(answer_, "SaleTransactionID") != reference_ ||
            !results.contains(Text(answer_, "Result")))
            throw TTerminalNoAnswer(
                QStringLiteral("Payment"),
                QStringLiteral("the terminal answered with \"%1\"").arg(MaskedForLog(answer_)));
        if (Text(answer_, "Result") == u"Failure")
            throw TPaymentClientError(QStringLiteral("Payment"), Text(answer_, "ErrorCondition"));
        // A missing Connected counts as true.
        return answer_.value(u"Connected").toBool(true);
    }
    int CardEnquiry(int, int transactionAmount, int) override {
        // The amount must equal the prepared one; the result comes from the stored answer, and is
        // 0 when it is missing.
        if (transactionAmount != amount_)
            throw TPaymentClientError(QStringLiteral("CardEnquiry"),
                                      QStringLiteral("the amount differs from the payment's"));
        return Number(answer_, "CardEnquiryResult");
    }
    int AuthoriseTransaction(int, TransactionInfo& info) override {
        // Only an AnswerTransactionInfo receives the answer; info of any other type is left as it
        // was.
        if (auto* result = dynamic_cast<AnswerTransactionInfo*>(&info)) result->take(answer_);
        return Number(answer_, "AuthoriseResult");
    }
    bool ConfirmTransaction(int, const QString&, const QString&, TransactionInfo&) override {
        return true;  // the terminal completed the payment with its answer
    }
    void AbortTransaction() override {}
    void EndTransaction() override {}
    QString StatusMessage() override { return status_; }

private:
    const TTerminalClient& client_;
    int answerTimeoutMs_;
    QString reference_;
    int amount_ = 0;
    QString language_ = EnglishCode;
    QJsonObject answer_;
    QString status_;
};

// Nothing for a Result the kiosk does not know: the terminal's state is then unknown.
std::optional<TTerminalStatus::State> StateOf(const QString& result) {
    using State = TTerminalStatus::State;
    if (result == u"Approved") return State::Approved;
    // Failure counts as Declined because the card was not charged.
    if (result == u"Declined" || result == u"Failure") return State::Declined;  // not charged
    if (result == u"Aborted") return State::Aborted;
    if (result == u"Reversed") return State::Reversed;
    if (result == u"InProgress") return State::InProgress;
    if (result == u"NotFound") return State::NotFound;
    return std::nullopt;
}

TTerminalIdentity IdentityOf(const QJsonObject& answer) {
    return {Text(answer, "TerminalId"), Text(answer, "JournalId")};
}

// The nonce of the terminal's greeting, the first line on every connection. A terminal that
// does not greet so has not read anything yet: it is unavailable.
QByteArray ReadChallenge(LineConnection& connection, const TTerminalAddress& address,
                         const std::function<void()>& keepAlive, const QString& call,
                         bool interruptible) {
    QElapsedTimer timer;
    timer.start();
    QByteArray line;
    try {
        line = connection.readLine(timer, address.connectTimeoutMs,
                                   interruptible ? keepAlive : nullptr, interruptible);
    } catch (const TTerminalNoAnswer& e) {
        // The request has not been sent yet, so a missing greeting means the terminal is
        // unavailable, not that its answer is in doubt.
        throw TTerminalUnavailable(
            call,
            QStringLiteral("the terminal did not greet: %1").arg(QString::fromUtf8(e.what())));
    }
    const auto json = UnauthenticatedJson(line);
    const QJsonObject challenge = json ? QJsonDocument::fromJson(*json).object() : QJsonObject();
    const QByteArray nonce = Text(challenge, "Nonce").toLatin1();
    // Both the Challenge type and a valid link nonce are required.
    if (Text(challenge, "MessageType") != u"Challenge" || !IsLinkNonce(nonce))
        throw TTerminalUnavailable(call,
                                   QStringLiteral("the terminal did not greet with a challenge"));
    return nonce;
}

}  // namespace

std::unique_ptr<TransactionInfo> TransactionInfoFromAnswer(const QJsonObject& answer) {
    return std::make_unique<AnswerTransactionInfo>(answer);
}

TTerminalClient::TTerminalClient(TTerminalAddress address, std::function<void()> keepAlive)
    : address_(std::move(address)), link_(address_.secret), keepAlive_(std::move(keepAlive)) {}

std::unique_ptr<TillInformation> TTerminalClient::CreateTillInformation() {
    return std::make_unique<TerminalTillInformation>();
}

std::unique_ptr<TransactionInfo> TTerminalClient::CreateTransactionInfo() {
    return std::make_unique<AnswerTransactionInfo>(QJsonObject{});
}

std::unique_ptr<NonGuiTransactionHook> TTerminalClient::CreateNonGuiTransactionHook() {
    // The hook copies the answer timeout when it is created; later changes to address_ do not
    // reach it.
    return std::make_unique<TerminalTransactionHook>(*this, address_.answerTimeoutMs);
}

QJsonObject TTerminalClient::exchange(const QJsonObject& request, int answerTimeoutMs,
                                      const std::function<void(const QString&)>& onDisplay,
                                      bool interruptible) const {
    // The request's MessageType names the call in every error this exchange raises.
    const QString call = Text(request, "MessageType");
    // Refused before connecting, so no request leaves without a secret.
    if (address_.secret.isEmpty())
        throw TTerminalUnavailable(call, QStringLiteral("the terminal link has no secret"));
    LineConnection connection(address_, call);
    const QByteArray terminalNonce =
        ReadChallenge(connection, address_, keepAlive_, call, interruptible);
    const QByteArray clientNonce = NewLinkNonce();
    QJsonObject authenticated = request;
    // The client nonce travels in the request, and every answer line is opened against it.
    authenticated.insert(QStringLiteral("Nonce"), QString::fromLatin1(clientNonce));
    connection.send(link_.requestLine(terminalNonce, Json(authenticated)));
    QElapsedTimer timer;
    // The timer starts after sending, and one deadline covers every line, so Display lines do not
    // extend the wait.
    timer.start();
    // Every answer line, Display lines included, is passed to openAnswer with the next sequence
    // number, counting from 1.
    for (int sequence = 1;; ++sequence) {
        const QByteArray line = connection.readLine(
            timer, answerTimeoutMs, interruptible ? keepAlive_ : nullptr, interruptible);
        // Not the line itself in the message: it is not known to come from the terminal.
        const auto json = link_.openAnswer(line, clientNonce, sequence);
        if (!json)
            throw TTerminalNoAnswer(call, QStringLiteral("an answer line failed authentication "
                                                         "and was refused"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(*json, &error);
        if (!document.isObject())
            throw TTerminalNoAnswer(call, QStringLiteral("the terminal's answer is not a JSON "
                                                         "object: %1")
                                              .arg(error.errorString()));
        const QJsonObject answer = document.object();
        const QString type = Text(answer, "MessageType");
        if (type == u"Display") {
            // Display lines go to onDisplay and the wait continues.
            if (onDisplay) onDisplay(Text(answer, "Text"));
            continue;
        }
        if (type == u"Error") throw TPaymentClientError(call, Text(answer, "Text"));
        // Any other type is returned without checks; callers check its type and reference.
        return answer;
    }
}

QJsonObject TTerminalClient::enquire(const QJsonObject& request, int timeoutMs,
                                     bool interruptible) const {
    QJsonObject answer;
    try {
        // A negative timeout means the configured enquiryTimeoutMs.
        answer = exchange(request, timeoutMs < 0 ? address_.enquiryTimeoutMs : timeoutMs, {},
                          interruptible);
    } catch (const TTerminalNoAnswer& e) {
        // For an enquiry, an answer in doubt counts as an unavailable terminal;
        // TPaymentClientError passes through unchanged.
        throw TTerminalUnavailable(e.call(), QString::fromUtf8(e.what()));
    }
    const QString expected = Text(request, "MessageType") + QStringLiteral("Response");
    // The answer must be "<MessageType>Response" with the same SaleTransactionID. For Identify,
    // the request has none, so the answer's must be missing or empty too.
    if (Text(answer, "MessageType") != expected ||
        Text(answer, "SaleTransactionID") != Text(request, "SaleTransactionID"))
        throw TTerminalUnavailable(
            expected,
            QStringLiteral("the terminal answered with \"%1\"").arg(MaskedForLog(answer)));
    return answer;
}

TTerminalIdentity TTerminalClient::Identify() {
    return IdentityOf(enquire({{"MessageType", "Identify"}}));
}

// A terminal that cannot be asked, or does not answer, leaves the question open.
TTerminalStatus TTerminalClient::TransactionStatus(const QString& reference) {
    const QJsonObject answer =
        enquire({{"MessageType", "TransactionStatus"}, {"SaleTransactionID", reference}});
    const auto state = StateOf(Text(answer, "Result"));
    // An unknown Result leaves the state open, so it is raised as unavailable.
    if (!state)
        throw TTerminalUnavailable(
            QStringLiteral("TransactionStatus"),
            QStringLiteral("the terminal answered with \"%1\"").arg(MaskedForLog(answer)));
    TTerminalStatus status;
    status.state = *state;
    status.poiTransactionId = Text(answer, "POITransactionID");
    // A missing Amount gives 0.
    status.amount = answer.value(u"Amount").toInteger();
    status.identity = IdentityOf(answer);
    // Card details are built only for an approved payment.
    if (status.state == TTerminalStatus::State::Approved)
        status.info = TransactionInfoFromAnswer(answer);
    return status;
}

// Also sent while the kiosk stops, so it is short and a stop signal does not cut it off.
void TTerminalClient::Abort(const QString& reference) {
    // The timeout is at most kAbortTimeoutMs, and the exchange is not interruptible, so a stop in
    // progress does not cut this call short.
    enquire({{"MessageType", "Abort"}, {"SaleTransactionID", reference}},
            std::min(address_.enquiryTimeoutMs, kAbortTimeoutMs), false);
}

bool TTerminalClient::Reversal(const QString& reference) {
    const QJsonObject answer =
        enquire({{"MessageType", "Reversal"}, {"SaleTransactionID", reference}});
    // Any Result other than Reversed, including NotFound, gives false.
    return Text(answer, "Result") == u"Reversed";
}
