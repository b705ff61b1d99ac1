// The customer's language on its way to the terminal: the payment request names it, the pad's
// prompts follow it, and nothing the terminal keeps changes with it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "payment/uPinPadSimulator.h"
#include "payment/uTerminalClient.h"
#include "support/FixedClock.h"
#include "terminal/uTerminalProtocol.h"
#include "terminal/uTerminalService.h"

namespace {

using TerminalProtocol::ParseRequest;
using TerminalProtocol::TProtocolError;

QByteArray PaymentLine(const QByteArray& languageField) {
    return R"({"MessageType":"Payment","SaleTransactionID":"1-1","Amount":100)" + languageField +
           "}";
}

TEST(TerminalLanguage, APaymentNamesItsCustomersLanguageOrMeansEnglish) {
    struct Case {
        QByteArray field;
        QString language;
    };
    const Case cases[] = {{"", "en"},
                          {R"(,"CustomerLanguage":null)", "en"},
                          {R"(,"CustomerLanguage":"pl")", "pl"},
                          {R"(,"CustomerLanguage":"DE")", "de"},
                          {R"(,"CustomerLanguage":"fr")", "fr"}};
    for (const Case& c : cases)
        EXPECT_EQ(ParseRequest(PaymentLine(c.field)).customerLanguage, c.language)
            << c.field.toStdString();
}

TEST(TerminalLanguage, RefusesALanguageThatIsNoTwoLetterCode) {
    for (const QByteArray field :
         {R"(,"CustomerLanguage":7)", R"(,"CustomerLanguage":"")", R"(,"CustomerLanguage":"pol")",
          R"(,"CustomerLanguage":"p1")", R"(,"CustomerLanguage":{"code":"pl"})"})
        EXPECT_THROW(ParseRequest(PaymentLine(field)), TProtocolError) << field.toStdString();
}

// Without translations of its own a language shows the pad's English texts, as does one the
// kiosk does not offer; English itself is the source text unchanged.
TEST(TerminalLanguage, ThePadsTextsFallBackToEnglish) {
    for (const QString language : {"en", "xx", ""}) {
        EXPECT_EQ(PinPadText(language, "TOTAL %1"), "TOTAL %1");
        EXPECT_EQ(PinPadPrompt(language, "Enter your PIN"), "Enter your PIN");
    }
    EXPECT_EQ(PinPadPrompt("en", "Bitte Karte einführen"), "Bitte Karte einführen");
}

// The kiosk's client tells the service the customer's language; an older kiosk that does not is
// answered in English. Either way the prompts reach the kiosk and the journal stays as it was.
TEST(TerminalLanguage, APaymentInTheCustomersLanguageIsJournalledAsAnyOther) {
    const FixedClockGuard clock{QDateTime(QDate(2026, 12, 10), QTime(18, 45))};
    QTemporaryDir dir;
    TTerminalJournal journal(dir.filePath("journal.jsonl"), [](const QString&) {});
    TTerminalConfig config;
    config.pad.cardEnquiryDelayMs = 50;
    config.pad.statusMessages = {{0, QStringLiteral("Enter your PIN")}};
    const QByteArray secret(32, 's');
    TTerminalService service([config] { return config; }, TTerminalLink(secret), journal, {},
                             [](const QString&) {});
    service.listen(QHostAddress::LocalHost, 0);
    TTerminalAddress address{"127.0.0.1", service.port()};
    address.secret = secret;
    const TTerminalClient client(address, [] { QCoreApplication::processEvents(); });

    QStringList records;  // with the payment's own ids taken out
    for (const QString& language : {QString(), QStringLiteral("uk")}) {
        const QString id = language.isEmpty() ? "41-A" : "42-B";
        QJsonObject request{{"MessageType", "Payment"}, {"SaleTransactionID", id}, {"Amount", 350}};
        if (!language.isEmpty()) request.insert("CustomerLanguage", language);
        QStringList prompts;
        const QJsonObject answer =
            client.exchange(request, 10000, [&](const QString& text) { prompts << text; });

        EXPECT_EQ(answer.value("Result").toString(), "Approved");
        // The pad's prompt in the customer's language; the journal as for any payment.
        EXPECT_EQ(prompts,
                  QStringList{language.isEmpty() ? QStringLiteral("Enter your PIN")
                                                 : PinPadPrompt(language, "Enter your PIN")})
            << id.toStdString();
        QJsonObject record = *journal.payment(id);
        record.remove("POITransactionID");
        records << QString::fromUtf8(QJsonDocument(record).toJson()).replace(id, "ID");
    }
    EXPECT_EQ(records[0].toStdString(), records[1].toStdString());
    EXPECT_FALSE(records[1].contains("CustomerLanguage"));
}

}  // namespace
