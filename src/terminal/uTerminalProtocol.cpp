/*
 * Turns one request line into a checked TRequest, and builds the terminal's answer messages as
 * JSON objects. ParseRequest checks, in order, that the line is JSON, that it is an object and
 * that it has a MessageType. Then it reads only the fields the type needs: Identify needs nothing
 * more, every other type needs SaleTransactionID, and Payment also needs Amount, Merchant and
 * CustomerLanguage. Each check that fails throws a TProtocolError whose text is the one the kiosk
 * gets back.
 */
#include "terminal/uTerminalProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <algorithm>
#include <limits>

namespace TerminalProtocol {

namespace {

// The match is exact and case-sensitive, so "payment" is refused as an unknown MessageType.
TRequestType ToType(const QString& messageType) {
    if (messageType == u"Identify") return TRequestType::Identify;
    if (messageType == u"Payment") return TRequestType::Payment;
    if (messageType == u"TransactionStatus") return TRequestType::TransactionStatus;
    if (messageType == u"Abort") return TRequestType::Abort;
    if (messageType == u"Reversal") return TRequestType::Reversal;
    throw TProtocolError(
        QStringLiteral("Unknown MessageType \"%1\"").arg(messageType).toStdString());
}

// The blank check trims, but the id is kept as sent: " A1 " is accepted with its spaces, while "
// " is refused. Control characters such as a tab or a newline are refused too.
QString ToSaleTransactionId(const QJsonValue& value) {
    if (!value.isString() || value.toString().trimmed().isEmpty())
        throw TProtocolError("SaleTransactionID must be a text that is not empty");
    const QString id = value.toString();
    if (id.size() > MaxSaleTransactionIdLength)
        throw TProtocolError(QStringLiteral("SaleTransactionID is longer than %1 characters")
                                 .arg(MaxSaleTransactionIdLength)
                                 .toStdString());
    for (const QChar c : id)
        if (!c.isPrint())
            throw TProtocolError("SaleTransactionID holds a character that cannot be printed");
    return id;
}

int ToAmount(const QJsonValue& value) {
    // Any value that is not a number becomes -1 and fails the check "below 1", and isDouble
    // refuses it anyway. The cast round trip refuses fractions: 10.5 becomes 10, which is not
    // 10.5, while 1012 passes and stands for 10.12.
    const double amount = value.toDouble(-1);
    if (!value.isDouble() || amount != double(qint64(amount)) || amount < 1 ||
        amount > std::numeric_limits<int>::max())
        throw TProtocolError(
            "Amount must be a whole number of minor units above 0, e.g. 1012 for 10.12");
    return int(amount);
}

QJsonObject ToMerchant(const QJsonValue& value) {
    // A missing or null Merchant is an empty object. Any keys are let through as long as each
    // value is a text; the payment reads only the five it uses.
    if (value.isUndefined() || value.isNull()) return {};
    if (!value.isObject()) throw TProtocolError("Merchant must be an object");
    const QJsonObject merchant = value.toObject();
    for (auto it = merchant.begin(); it != merchant.end(); ++it)
        if (!it.value().isString())
            throw TProtocolError(
                QStringLiteral("Merchant.%1 must be a text").arg(it.key()).toStdString());
    return merchant;
}

// Two letters, as ISO 639-1 codes are; a code the terminal has no texts for shows English.
QString ToCustomerLanguage(const QJsonValue& value) {
    // The code is lowercased before the check, so "EN" gives "en". A value that is not a text
    // turns into an empty string, fails the two-letter test and is refused.
    if (value.isUndefined() || value.isNull()) return EnglishCode;
    const QString code = value.toString().toLower();
    const bool letters = code.size() == 2 && std::all_of(code.begin(), code.end(), [](QChar c) {
                             return c >= u'a' && c <= u'z';
                         });
    if (!value.isString() || !letters)
        throw TProtocolError("CustomerLanguage must be a two-letter ISO 639-1 code, e.g. \"en\"");
    return code;
}

}  // namespace

// A JSON error reports the parser's message and its character offset, e.g. a cut-off line reports
// where the text ended.
TRequest ParseRequest(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError)
        throw TProtocolError(QStringLiteral("The request is not JSON: %1 at character %2")
                                 .arg(error.errorString())
                                 .arg(error.offset)
                                 .toStdString());
    if (!document.isObject()) throw TProtocolError("The request is not a JSON object");
    const QJsonObject message = document.object();
    if (!message.value(u"MessageType").isString())
        throw TProtocolError("The request has no MessageType");
    TRequest request;
    request.type = ToType(message.value(u"MessageType").toString());
    // Identify returns here, before any SaleTransactionID is required.
    if (request.type == TRequestType::Identify) return request;
    request.saleTransactionId = ToSaleTransactionId(message.value(u"SaleTransactionID"));
    if (request.type == TRequestType::Payment) {
        request.amount = ToAmount(message.value(u"Amount"));
        request.merchant = ToMerchant(message.value(u"Merchant"));
        request.customerLanguage = ToCustomerLanguage(message.value(u"CustomerLanguage"));
    }
    return request;
}

QByteArray Json(const QJsonObject& message) {
    // Compact output holds no newline, so each message fits on the protocol's single line.
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

QJsonObject Error(const QString& text) {
    return {{QStringLiteral("MessageType"), QStringLiteral("Error")},
            {QStringLiteral("Text"), text}};
}

// The nonce's bytes become one character each, read as Latin-1.
QJsonObject Challenge(const QByteArray& nonce, const QString& terminalId,
                      const QString& journalId) {
    return {{QStringLiteral("MessageType"), QStringLiteral("Challenge")},
            {QStringLiteral("Nonce"), QString::fromLatin1(nonce)},
            {QStringLiteral("TerminalId"), terminalId},
            {QStringLiteral("JournalId"), journalId}};
}

QJsonObject Display(const QString& text) {
    return {{QStringLiteral("MessageType"), QStringLiteral("Display")},
            {QStringLiteral("Text"), text}};
}

// Every field of the record is kept except Record, e.g. a Payment record answers as a
// PaymentResponse carrying its Result, POITransactionID and Time.
QJsonObject FromRecord(const QJsonObject& record, const QString& messageType) {
    QJsonObject message = record;
    message.remove(QStringLiteral("Record"));
    message.insert(QStringLiteral("MessageType"), messageType);
    return message;
}

// failed wins over every code. For example, connected, enquiry 2, authorise 0 and ResponseCode 1
// give Approved; the same with ResponseCode 3 give Aborted; authorise 1 gives Declined whatever
// the ResponseCode is.
QString PaymentResult(bool connected, int cardEnquiryResult, int authoriseResult, int responseCode,
                      bool failed) {
    if (failed) return QStringLiteral("Failure");
    const bool authorised =
        connected && (cardEnquiryResult == 0 || cardEnquiryResult == 2) && authoriseResult == 0;
    if (authorised && responseCode == 1) return QStringLiteral("Approved");
    if (authorised && responseCode == 3) return QStringLiteral("Aborted");
    return QStringLiteral("Declined");
}

}  // namespace TerminalProtocol
