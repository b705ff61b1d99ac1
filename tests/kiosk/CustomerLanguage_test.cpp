#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "app/uSpeech.h"
#include "kiosk/KioskInput.h"
#include "kiosk/MainScreenFixture.h"
#include "sale/fm_getQuantity.h"
#include "sale/fra_itemkey.h"
#include "sale/fra_keyboard.h"
#include "support/MarkedLanguage.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_ScreenSpeech.h"

namespace {

// Texts that are not the kiosk's own words: names of products and networks, amounts, the
// single characters of the keyboard.
bool NotWords(const QString& text, const QStringList& names) {
    const QString plain = text.trimmed();
    return plain.size() <= 1 || names.contains(plain) ||
           std::none_of(plain.begin(), plain.end(), [](QChar c) { return c.isLetter(); });
}

// The texts of the area a customer sees or hears that are not in the marked language: the
// captions of its visible labels and keys and the names screen reading says. Item keys show
// the shop's captions, not words of the kiosk.
QStringList EnglishLeft(QWidget* area, const QStringList& names) {
    QStringList left;
    const auto check = [&](const QString& text) {
        if (!text.isEmpty() && !Marked(text) && !NotWords(text, names)) left << text;
    };
    check(area->accessibleDescription());
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(area) || qobject_cast<TfraItemKey*>(widget) ||
            qobject_cast<TfraItemKey*>(widget->parentWidget()))
            continue;
        check(widget->accessibleName());
        if (auto* label = qobject_cast<QLabel*>(widget)) check(label->text());
        if (auto* key = qobject_cast<QAbstractButton*>(widget)) check(key->text());
    }
    return left;
}

class CustomerLanguageTest : public MainScreenFixture {
protected:
    CustomerLanguageTest() { TSpeaker::instance().setSink(&spoken); }
    ~CustomerLanguageTest() override {
        TAccessModes::instance().endOfSale();
        TSpeaker::instance().setSink(nullptr);
    }

    QStringList englishLeft(const QString& page) {
        return EnglishLeft(widget(page),
                           {"Crisps Salt & Vinegar", "Cola 500ml", "VODAFONE", "THREE", "TESCO"}) +
               EnglishLeft(widget("pnl_trans"), {});
    }
    // Three bags of crisps, by their key and the quantity dialog.
    void sellThreeCrisps() {
        ModalScript script;
        script.on<TfmGetQuantity>([this](TfmGetQuantity& dialog) {
            quantityQuestion = dialog.lbQuestion->text();
            Touch(dialog.fraKeyboard1->key("3"));
            Touch(dialog.cmOK);
        });
        emit widget<TfraSearch>("tsFind")->productPicked(100, {});
        ASSERT_TRUE(script.done());
    }

    TScreenSpeech reading;
    TSpeechRecorder spoken;
    QString quantityQuestion;
};

// A change mid-sale shows the page again in the new language: its lines and totals stay, the
// words around them change, and English comes back as it was.
TEST_F(CustomerLanguageTest, TheSalePageFollowsTheLanguageMidSale) {
    sellThreeCrisps();
    scan(Cola);
    {
        const MarkedLanguage language;
        EXPECT_EQ(englishLeft("tsDefault"), QStringList());
        EXPECT_EQ(text("lbScannedProduct"), "Cola 500ml");
        EXPECT_EQ(text("lbSubTotal"), "5.75");
        EXPECT_EQ(text("lbSubTotalCaption"), "«Sub-Total»");
        EXPECT_EQ(widget<QPushButton>("cmFinishAndPay")->text(), "«Finish && Pay»");
        EXPECT_TRUE(widget("cmFinishAndPay")->isEnabled());

        sellThreeCrisps();
        EXPECT_EQ(quantityQuestion, "«How many do you have?»");
        EXPECT_EQ(text("lbScannedQty"), "«3 @ 1.50 each»");
        EXPECT_EQ(englishLeft("tsDefault"), QStringList());
    }
    EXPECT_EQ(text("lbScannedQty"), "3 @ 1.50 each");
    EXPECT_EQ(text("lbSubTotalCaption"), "Sub-Total");
    EXPECT_EQ(widget<QPushButton>("cmFinishAndPay")->text(), "Finish && Pay");
}

TEST_F(CustomerLanguageTest, TheDefaultPageAndItsMessagesFollowTheLanguage) {
    // The check sees the page's English to begin with: its description and its label.
    const QString invitation = "Scan a product or use the buttons below";
    EXPECT_EQ(englishLeft("tsDefault"),
              (QStringList{invitation, invitation, "Your shopping", "Sub-Total", "Finish && Pay"}));
    {
        const MarkedLanguage language;
        EXPECT_EQ(text("lbDefaultText"), "«Scan a product or use the buttons below»");
        EXPECT_EQ(englishLeft("tsDefault"), QStringList());
        scan("4006381333931");
        EXPECT_EQ(text("lbScannedProduct"), "«Barcode Not Found»");
    }
    // Shown before the change, the message follows it.
    EXPECT_EQ(text("lbScannedProduct"), "Barcode Not Found");
    const MarkedLanguage again;
    EXPECT_EQ(text("lbScannedProduct"), "«Barcode Not Found»");
    EXPECT_EQ(englishLeft("tsDefault"), QStringList());
}

TEST_F(CustomerLanguageTest, TheFindPageFollowsTheLanguage) {
    Touch(widget("cmLookup"));
    ASSERT_EQ(page(), "tsFind");
    const MarkedLanguage language;
    EXPECT_EQ(englishLeft("tsFind"), QStringList());
    EXPECT_EQ(widget<TfraKeyboard>("fraKeyboard1")->key("Space")->text(), "«Space»");
    // The typed filter's list of products is in view.
    Touch(widget<TfraKeyboard>("fraKeyboard1")->key("C"));
    EXPECT_EQ(englishLeft("tsFind"), QStringList());
}

// Changed on a sheet, the page's header names that sheet's step in the new language.
TEST_F(CustomerLanguageTest, TheTopUpPageFollowsTheLanguageOnEachSheet) {
    Touch(widget("cmTopups"));
    Touch(widget("cmProvider1"));
    const MarkedLanguage language;
    EXPECT_EQ(text("pnTopupHeader"), "«   Select Denomination»");
    EXPECT_EQ(englishLeft("tsTopup"), QStringList());
    Touch(widget("cmDenon10"));
    EXPECT_EQ(text("pnTopupHeader"), "«   Confirm Voucher»");
    EXPECT_EQ(englishLeft("tsTopup"), QStringList());
    Touch(widget("cmTopupAbort"));
    EXPECT_EQ(englishLeft("tsTopup"), QStringList());
}

// What speech says follows the screen: how to use it, the page, a line added, the amounts.
TEST_F(CustomerLanguageTest, SpeechSaysTheTextsInTheLanguage) {
    screen();
    const MarkedLanguage language;
    Touch(widget("cmSpeech"));
    ASSERT_TRUE(TAccessModes::instance().speech());
    EXPECT_EQ(spoken.texts(), (QStringList{TScreenSpeech::SpeechOnText(),
                                           "«Scan a product or use the buttons below»"}));
    EXPECT_TRUE(Marked(TScreenSpeech::SpeechOnText()));
    spoken.clear();
    scan(Crisps);
    EXPECT_EQ(spoken.texts(), QStringList{"«Crisps Salt & Vinegar, quantity 1, 1.50.» "
                                          "«Sub-total 1.50, 1 item.»"});
    spoken.clear();
    scan(Cola);
    EXPECT_EQ(spoken.texts(), QStringList{"«Cola 500ml, quantity 1, 1.25.» "
                                          "«Sub-total 2.75, 2 items.»"});
    EXPECT_EQ(TScreenSpeech::describe(widget("cmFinishAndPay")), "«Finish & Pay», «button»");
}

}  // namespace
