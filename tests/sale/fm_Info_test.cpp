/*
 * Tests the kiosk's information boxes: the refusal boxes, the yes/no question, Escape handling and
 * the staff age check. Each test registers a handler with ModalScript that runs on the TfmInfoBox
 * while it is open; the handler reads what the box shows through Look and Buffer, then types
 * codes, presses keys or touches buttons. The fixture installs a TMessageForm observer that
 * records the text of every nested message form, and clears queued answers before and after each
 * test, so one test's answers cannot reach the next. AgeBoxTest adds staff to the kiosk database
 * under a fixed clock, so that age checks depend on those rows and dates.
 */
#include "sale/fm_Info.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "db/fbQuery.h"
#include "kiosk/KioskInput.h"
#include "support/FixedClock.h"
#include "support/TestDatabases.h"
#include "ui/AdvDialogs.h"
#include "ui/ui_KeypadNavigation.h"

namespace {

// The first and second buttons' results, queued with setNextAnswer to answer a nested message
// form.
constexpr int Yes = FirstButtonResult;
constexpr int No = FirstButtonResult + 1;

// What one box showed: header, message and which buttons, as "OK|No".
struct Seen {
    QString header;
    QString message;
    QString buttons;
};

// Gives the header and message labels, plus the captions of the visible cmOk and cmNo buttons in
// that order, joined by '|'. A box with both buttons hidden gives "". Both buttons must exist,
// because findChild's result is dereferenced unchecked.
Seen Look(TfmInfoBox& box) {
    QStringList buttons;
    for (const char* name : {"cmOk", "cmNo"}) {
        const auto* button = box.findChild<QPushButton*>(name);
        if (!button->isHidden()) buttons << button->text();
    }
    return {box.findChild<QLabel*>("pnHeader")->text(), box.findChild<QLabel*>("lbMessage")->text(),
            buttons.join(u'|')};
}

// The line edit that scanned codes are typed into.
QLineEdit* Buffer(TfmInfoBox& box) {
    return box.findChild<QLineEdit*>("ebScanBuffer");
}

class InfoBoxTest : public ::testing::Test {
protected:
    // Every message form shown during the test adds its text here, in order, so a test can tell
    // which nested refusals or questions appeared.
    InfoBoxTest() {
        TMessageForm::clearAnswers();
        TMessageForm::setObserver([this](TMessageForm& box) { messages << box.layout().text; });
    }
    // Removes the observer before the fixture is destroyed, since it captures this.
    ~InfoBoxTest() override {
        TMessageForm::setObserver({});
        TMessageForm::clearAnswers();
    }
    QStringList messages;
    ModalScript script;
};

// The refusal boxes ignore scans (the product is never added) and close by either button.
TEST_F(InfoBoxTest, RefusalBoxesExplainAndCloseOnlyByAButton) {
    struct Case {
        std::function<void()> show;
        const char* button;
        Seen expected;
    };
    // Both refusal boxes show OK and No; the controlled product box is closed by OK and the time
    // restricted box by No, so both buttons are shown to close it.
    const Case cases[] = {
        {[] { ShowControlledProduct(2); },
         "cmOk",
         {"Controlled Product",
          "Only 2 product(s) allowed per sale\n\nPlease put the product aside and continue "
          "with your scanning",
          "OK|No"}},
        {[] { ShowTimeRestricted(); },
         "cmNo",
         {"Time Restricted Product",
          "This product cannot be sold at this time\n\nPlease put the product aside and "
          "continue with your scanning",
          "OK|No"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.header.toStdString());
        Seen seen;
        bool openAfterScan = false;
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            seen = Look(box);
            TypeCode(Buffer(box), "4b17e2c9a05d");
            box.close();  // the window manager's close is refused too
            // True only if neither the scan nor the close request ended the box, and the scan
            // buffer was emptied.
            openAfterScan = box.isVisible() && Buffer(box)->text().isEmpty();
            Touch(box.findChild<QPushButton*>(c.button));
        });
        c.show();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.rejected(), 0);
        EXPECT_EQ(seen.header, c.expected.header);
        EXPECT_EQ(seen.message, c.expected.message);
        EXPECT_EQ(seen.buttons, c.expected.buttons);
        EXPECT_TRUE(openAfterScan);
        // A scan on a refusal box raises no nested message form.
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(InfoBoxTest, AskYesNoIsTrueOnlyOnYes) {
    // Yes is the cmOk button relabelled, so a true answer is expected only for cmOk.
    for (const char* button : {"cmOk", "cmNo"}) {
        SCOPED_TRACE(button);
        Seen seen;
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            seen = Look(box);
            TypeCode(Buffer(box), "123");  // a scan here only empties the buffer
            Touch(box.findChild<QPushButton*>(button));
        });
        const bool answer = AskYesNo("Would you like a receipt?");
        EXPECT_EQ(answer, QString(button) == "cmOk");
        EXPECT_EQ(seen.message, "Would you like a receipt?");
        EXPECT_EQ(seen.buttons, "Yes|No");
    }
}

// Escape closes each box a customer may close: as its No, or as its OK where OK stands alone
// (help called, a stopped item). The age check has no button, and stays for staff.
TEST_F(InfoBoxTest, EscapeClosesEveryBoxButTheAgeCheck) {
    const TKeypadNavigator keyboard;  // the kiosk's keys, as the program has them
    struct Case {
        const char* name;
        std::function<QString()> show;  // what the box came to
        bool closes;
        const char* result;
    };
    // Each show returns a string so that the void boxes, the yes/no answer and the age outcome can
    // all be compared the same way. The age check ignores Escape, so the handler's reject ends it
    // and it reads ABANDONED.
    const Case cases[] = {
        {"help called", [] { return (ShowAssistanceCalled(), QString("closed")); }, true, "closed"},
        {"stopped item", [] { return (ShowStoppedItem("Recalled"), QString("closed")); }, true,
         "closed"},
        {"controlled product", [] { return (ShowControlledProduct(2), QString("closed")); }, true,
         "closed"},
        {"question", [] { return AskYesNo("Would you like a receipt?") ? "yes" : "no"; }, true,
         "no"},
        {"age check",
         [] { return AgeOutcomeText(ConfirmAge(18, TfmInfoBox::StaffCheck()).outcome); }, false,
         "ABANDONED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool stayed = false;
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            // Escape goes to the focused widget when there is one, as a real key press would.
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Escape);
            stayed = box.isVisible();
            if (stayed) box.reject();  // as the kiosk stopping would
        });
        EXPECT_EQ(c.show(), c.result);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(stayed, !c.closes);
    }
    EXPECT_EQ(script.rejected(), 0);
}

// Staff from the kiosk database: Ann may confirm ages, Bob may not; Dee has the right but turns
// 18 only tomorrow, Eve turned 18 today.
class AgeBoxTest : public InfoBoxTest {
protected:
    // ACCESS is a two-letter flag; per the class comment, 'NY' may confirm ages and 'YN' may not.
    // With the clock at 2024-03-04, eighteen years back is 2006-03-04, so user 6 turns 18 today
    // and user 5, born on 2006-03-05, is one day short.
    AgeBoxTest() {
        exec("insert into TBL_USERS (USER_ID, POS_PASS, ACCESS) values (3, '888000011', 'NY')");
        exec("insert into TBL_USERS (USER_ID, POS_PASS, ACCESS) values (4, '888000022', 'YN')");
        exec(
            "insert into TBL_USERS (USER_ID, POS_PASS, ACCESS, DOB)"
            " values (5, '888000055', 'YY', '2006-03-05')");
        exec(
            "insert into TBL_USERS (USER_ID, POS_PASS, ACCESS, DOB)"
            " values (6, '888000066', 'YY', '2006-03-04')");
    }
    void exec(const char* sql) {
        q.setSQL(QString::fromLatin1(sql));
        q.execSQL();
    }
    // The birthdays above are judged against this date.
    FixedClockGuard clock{QDateTime(QDate(2024, 3, 4), QTime(9, 0))};
    TestDatabases db;
    fb::Query q{db.kiosk()};
};

TEST_F(AgeBoxTest, OnlyAStaffScanWithTheRightEndsTheAgeCheck) {
    struct Case {
        QStringList scans;  // the last one closes the box, answered by answer
        int answer;
        QStringList messages;
        TAgeOutcome outcome;
        int user;  // who answered
    };
    const QString question = "Is the customer over 16 ?";
    // A case may have refused scans before the last one, and each refusal leaves its message form
    // text in messages. The third case's code ends the box as Confirmed with user -1 and raises no
    // message. In the fourth, an unknown pass, a pass without the right and another code are each
    // refused before user 3 confirms. In the fifth, user 5 is refused as under 18 and user 6
    // answers No.
    const Case cases[] = {
        {{"888000011"}, Yes, {question}, TAgeOutcome::Confirmed, 3},
        {{"888000011"}, No, {question}, TAgeOutcome::Refused, 3},
        {{"4b17e2c9a05d"}, Yes, {question}, TAgeOutcome::Confirmed, -1},
        {{"888000099", "888000022", "e83a5f1c6b27", "888000011"},
         Yes,
         {"Invalid Operator", "Insufficient Operator Access", "Insufficient Operator Access",
          question},
         TAgeOutcome::Confirmed,
         3},
        {{"888000055", "888000066"},
         No,
         {"Staff under 18 cannot confirm a customer's age", question},
         TAgeOutcome::Refused,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scans.join(' ').toStdString());
        messages.clear();
        Seen seen;
        bool turning = false;
        int openAfterRefusals = 0;
        script.on<TfmInfoBox>([&](TfmInfoBox& box) {
            seen = Look(box);
            turning = box.findChild<TActivityIndicator*>("ActivityIndicator1")->animate();
            // Before each scan except the last, the nested refusal form's OK is queued, and the
            // box is counted if it is still open afterwards. Only the last scan's question gets
            // the case's answer.
            for (qsizetype i = 0; i + 1 < c.scans.size(); ++i) {
                TMessageForm::setNextAnswer(FirstButtonResult);  // the box's OK
                TypeCode(Buffer(box), c.scans[i]);
                openAfterRefusals += box.isVisible() ? 1 : 0;
            }
            TMessageForm::setNextAnswer(c.answer);
            TypeCode(Buffer(box), c.scans.last());
        });
        const TAgeCheck check = ConfirmAge(16, q);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(script.rejected(), 0);
        EXPECT_EQ(check.outcome, c.outcome);
        EXPECT_EQ(check.userId, c.user);
        EXPECT_EQ(messages, c.messages);
        // Every refused scan must leave the box open.
        EXPECT_EQ(openAfterRefusals, c.scans.size() - 1);
        EXPECT_EQ(seen.header, "Over 16's only");
        EXPECT_EQ(seen.message, "Please wait, help is coming");
        // The age box shows no buttons and its activity indicator turns; only a staff scan or the
        // kiosk closing it ends the wait.
        EXPECT_EQ(seen.buttons, "");
        EXPECT_TRUE(turning);
    }
}

// As the kiosk closes it when it is stopped while waiting for staff.
TEST_F(AgeBoxTest, AnAgeBoxClosedWithoutStaffIsAbandoned) {
    // A Rejected close gives Abandoned with user 0, distinct from the -1 of a confirmed non-staff
    // code.
    script.on<TfmInfoBox>([&](TfmInfoBox& box) { box.done(QDialog::Rejected); });
    const TAgeCheck check = ConfirmAge(18, q);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(check.outcome, TAgeOutcome::Abandoned);
    EXPECT_EQ(check.userId, 0);
}

}  // namespace
