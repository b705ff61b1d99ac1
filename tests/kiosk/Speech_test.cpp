/*
 * Checks what the kiosk says aloud while the main screen changes, with speech sent to a recorder
 * instead of a voice. SpeechScreenTest attaches the recorder to the shared speaker, and speechOn
 * touches the bottom bar's speech key. Each test clears the recorder before a step and then
 * compares the recorded texts in order. ModalScript answers boxes that block. The destructor
 * undoes the shared state: it ends the sale's modes, detaches the recorder and restores the tone
 * player.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/uSpeech.h"
#include "kiosk/KioskInput.h"
#include "kiosk/MainScreenFixture.h"
#include "payment/fm_ccPayment.h"
#include "sale/fm_Info.h"
#include "support/LogReader.h"
#include "ui/ui_AccessModes.h"
#include "ui/ui_ScreenSpeech.h"
#include "ui/ui_Tone.h"

namespace {

// The main screen with the kiosk's screen reading, speaking into a recorder.
class SpeechScreenTest : public MainScreenFixture {
protected:
    // The speaker is one shared instance, so the recorder is attached here and detached in the
    // destructor, before this member goes away.
    SpeechScreenTest() { TSpeaker::instance().setSink(&spoken); }
    ~SpeechScreenTest() override {
        // The modes live in a shared instance; ending the sale here keeps one test's speech or
        // large text from reaching the next test.
        TAccessModes::instance().endOfSale();
        TSpeaker::instance().setSink(nullptr);
        // Tests that count tones install a lambda that captures a local counter; the empty
        // function takes it out before that counter is gone.
        SetTonePlayer({});
    }

    // Speech switched on by its key on the bottom bar; what it says from then on is recorded.
    void speechOn() {
        // Builds and shows the main screen first, so the speech key exists to be touched.
        screen();
        Touch(widget("cmSpeech"));
        ASSERT_TRUE(TAccessModes::instance().speech());
    }
    QStringList said() const { return spoken.texts(); }

    // Kept alive for each test; no test calls it directly.
    TScreenSpeech reading;
    TSpeechRecorder spoken;
};

// Each change is said once, in the order it happens: a page as it comes into view (not again
// when it is shown while already in view), a line as it is added, an error as one.
TEST_F(SpeechScreenTest, ThePageTheLinesAndTheAmountDueAreSpokenAsTheyChange) {
    speechOn();
    EXPECT_EQ(said(), (QStringList{TScreenSpeech::SpeechOnText(),
                                   "Scan a product or use the buttons below"}));

    // Clears the recorder, runs one step and returns only what that step said, so each expectation
    // covers a single change.
    const auto after = [this](const std::function<void()>& step) {
        spoken.clear();
        step();
        return said();
    };
    // The sub-total adds up line by line: 1.50, then 1.50 + 1.25 = 2.75 with 2 items, then 4.25
    // with 3 items after the third scan.
    EXPECT_EQ(after([this] { scan(Crisps); }),
              QStringList{"Crisps Salt & Vinegar, quantity 1, 1.50. Sub-total 1.50, 1 item."});
    EXPECT_EQ(after([this] { scan(Cola); }),
              QStringList{"Cola 500ml, quantity 1, 1.25. Sub-total 2.75, 2 items."});
    EXPECT_EQ(after([this] { scan("4006381333931"); }), QStringList{"Error. Barcode Not Found"});
    EXPECT_EQ(after([this] { screen().cmLookupClick(); }),
              QStringList{"Find a product: choose a group and then a product, or type the "
                          "product's name"});
    // A scan made while the search page shows sells the product and returns to the sale page, so
    // the line is said first and the sale page's prompt after it.
    EXPECT_EQ(after([this] { scan(Crisps); }),
              (QStringList{"Crisps Salt & Vinegar, quantity 1, 1.50. Sub-total 4.25, 3 items.",
                           "Scan a product or use the buttons below"}));
    EXPECT_EQ(after([this] { Touch(widget("cmFinishAndPay")); }),
              (QStringList{"Choose how to pay", "Amount due 4.25."}));
}

TEST_F(SpeechScreenTest, BoxesAreSpokenWithTheirButtonsAndErrorsAsErrors) {
    speechOn();
    struct Case {
        std::function<void()> show;
        QString expected;
    };
    const Case cases[] = {
        {[] { ShowError("The printer is out of paper"); },
         "Error. The printer is out of paper. Buttons: Ok."},
        {[] { ShowQuestion("Void current transaction"); },
         "Void current transaction. Buttons: Yes, No."},
        {[this] { ShowTimeRestricted(&screen()); },
         "Error. Time Restricted Product. This product cannot be sold at this time Please put the "
         "product aside and continue with your scanning. Buttons: OK, No."},
    };
    for (const Case& c : cases) {
        spoken.clear();
        // A fresh script for each case rejects whatever dialog opens, so show returns and the next
        // case starts clean.
        ModalScript script;
        script.on<QDialog>([](QDialog& box) { box.reject(); });
        c.show();
        // The box is read first; the key that then takes the focus follows it.
        ASSERT_FALSE(said().isEmpty());
        EXPECT_EQ(said().first().toStdString(), c.expected.toStdString());
    }
}

TEST_F(SpeechScreenTest, ThePaymentDialogSpeaksTheTerminalsPromptsButNoDigitOfThePin) {
    speechOn();
    spoken.clear();
    TfmCCPayment dialog(&screen());
    dialog.show();
    for (const char* status : {"Enter your PIN", "PIN: *", "PIN: **", "PIN: ***", "PIN: ****",
                               "PIN OK", "Authorising, please wait"})
        dialog.showStatus(status);
    // mid(1) skips what was said as the dialog appeared; only the first masked status keeps its
    // "PIN:" prefix.
    EXPECT_EQ(said().mid(1), (QStringList{"Enter your PIN", "PIN: Digit entered.", "Digit entered.",
                                          "Digit entered.", "Digit entered.", "PIN OK",
                                          "Authorising, please wait"}));
    dialog.showResult(0, {TPaymentResult::Outcome::NotPaid, {}, QStringLiteral("Card Declined")});
    EXPECT_EQ(said().last(), "Error. Card Declined");
}

TEST_F(SpeechScreenTest, TheModesEndWithTheSale) {
    speechOn();
    Touch(widget("cmLargeText"));
    ASSERT_TRUE(TAccessModes::instance().largeText());
    scan(Crisps);
    // Mary's code and a queued Yes let the void go through; the fixture's timer presses Yes on the
    // void question.
    scan(Mary);
    answer(Yes);
    Touch(widget("cmVoidTransaction"));
    EXPECT_FALSE(TAccessModes::instance().speech());
    EXPECT_FALSE(TAccessModes::instance().largeText());
    spoken.clear();
    // A scan after the void shows that speech is off for the next customer.
    scan(Crisps);
    EXPECT_TRUE(said().isEmpty()) << "the next customer hears nothing unasked";
}

TEST_F(SpeechScreenTest, AssistanceCallsForHelpWithATheShopsCommandATheToneAndALogLine) {
    const QString called = dmMain->DataFolder + "called.txt";
    QFile ini(dmMain->DataFolder + "Assistance.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The shop's command creates a file in the data folder, so the file appearing proves that the
    // command ran.
    ini.write(("[Assistance]\nCommand=touch \"" + called + "\"\n").toUtf8());
    ini.close();
    int tones = 0;
    SetTonePlayer([&tones] { ++tones; });
    speechOn();
    spoken.clear();
    // Created before the touch, so newLines holds only what is logged from then on.
    const LogReader log;

    QString shown;
    ModalScript script;
    script.on<TfmInfoBox>([&shown](TfmInfoBox& box) {
        shown = box.findChild<QLabel*>("lbMessage")->text();
        box.findChild<QPushButton*>("cmOk")->click();
    });
    Touch(widget("cmAssistance"));

    EXPECT_EQ(shown, "Help is on its way");
    ASSERT_FALSE(said().isEmpty());
    EXPECT_EQ(said().first().toStdString(), "Assistance. Help is on its way. Buttons: OK.");
    EXPECT_EQ(tones, 1);
    EXPECT_TRUE(log.newLines().filter("Assistance called by a customer").size() == 1);
    // The command may finish after the click returns, so the test waits up to ten seconds for the
    // file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(called); }, 10000))
        << "the shop's command ran";
}

TEST_F(SpeechScreenTest, AnAssistanceCommandThatCannotStartIsLoggedAndHelpIsStillCalled) {
    QFile ini(dmMain->DataFolder + "Assistance.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The command cannot start and Tone=false, so the box must still appear, with no tone and one
    // log line.
    ini.write("[Assistance]\nCommand=/nonexistent/shop-bell\nTone=false\n");
    ini.close();
    int tones = 0;
    SetTonePlayer([&tones] { ++tones; });
    const LogReader log;
    ModalScript script;
    script.on<TfmInfoBox>([](TfmInfoBox& box) { box.findChild<QPushButton*>("cmOk")->click(); });
    Touch(widget("cmAssistance"));
    EXPECT_TRUE(script.done());
    EXPECT_EQ(tones, 0);
    EXPECT_EQ(log.newLines().filter("Assistance command could not start").size(), 1);
}

}  // namespace
