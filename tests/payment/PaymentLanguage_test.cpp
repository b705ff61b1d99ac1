// The payment's texts on the screen follow the customer's language, while the texts the kiosk
// keeps and compares stay in English.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QTranslator>

#include "payment/fra_payment.h"
#include "payment/uCardPayment.h"
#include "payment/uCheckout.h"
#include "payment/uPrinterState.h"
#include "ui/ui_CustomerLanguage.h"

namespace {

// A language in which every text is its English source marked "[xx] ", so a text that does not
// go through the translation shows at once.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char*, const char* source, const char*, int) const override {
        return QStringLiteral("[xx] ") + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

TEST(PaymentLanguage, ThePaymentPageAndItsResultsFollowTheScreen) {
    TfraPayment page;
    const auto heading = [&] { return page.findChild<QLabel*>("lbMOPHeading")->text(); };
    const auto chipAndPin = [&] { return page.findChild<QToolButton*>("cmMOPChipAndPIN")->text(); };
    EXPECT_EQ(heading(), "Select Method of Payment");

    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const auto backToEnglish = [&] {
        QCoreApplication::removeTranslator(&marking);
        emit TCustomerLanguage::instance().changed(EnglishCode);
    };
    auto guard = qScopeGuard(backToEnglish);
    emit TCustomerLanguage::instance().changed(QStringLiteral("xx"));

    EXPECT_EQ(heading(), "[xx] Select Method of Payment");
    EXPECT_EQ(chipAndPin(), "[xx] Chip && Pin");
    EXPECT_EQ(page.accessibleDescription(), "[xx] Choose how to pay");
    for (const QString* text : {&TerminalUnavailableMessage, &PaymentFailedMessage,
                                &CheckingPaymentHeading, &CheckingPaymentMessage})
        EXPECT_EQ(ShownPaymentText(*text), "[xx] " + *text);
    EXPECT_EQ(ShownPaymentText({}), "");
    EXPECT_EQ(ReceiptPrinterProblemText({"jammed"}),
              "[xx] The receipt printer cannot print (jammed). Please ask a member of staff for "
              "your receipt.");
    EXPECT_EQ(TerminalUnavailableMessage, "Payment terminal unavailable");

    guard.dismiss();
    backToEnglish();
    EXPECT_EQ(heading(), "Select Method of Payment");
    EXPECT_EQ(chipAndPin(), "Chip && Pin");
}

}  // namespace
