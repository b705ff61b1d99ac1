#include "ui/ui_ScreenSpeech.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include "ui/AccessFixture.h"

namespace {

class ScreenSpeechTest : public AccessFixture {
protected:
    ScreenSpeechTest() {
        pay = addKey("Pay", {20, 20, 120, 40});
        pay->setObjectName("pay");
        list = new QListWidget(&window);
        list->setObjectName("list");
        list->setAccessibleName("Your products");
        list->setGeometry(20, 80, 200, 120);
        list->addItems({"Crisps 1.50", "Cola 1.25"});
        MakeKeypadKey(list);
        buffer = addScanBuffer();
        show(window);
        buffer->setFocus();
    }
    QPushButton* pay = nullptr;
    QListWidget* list = nullptr;
    QLineEdit* buffer = nullptr;
};

// A key or list is read by its name, what it is and how it stands.
TEST_F(ScreenSpeechTest, DescribesAKeyByItsNameRoleAndState) {
    const struct {
        const char* name;
        std::function<QWidget*()> prepare;
        const char* expected;
    } cases[] = {
        {"key", [this] { return pay; }, "Pay, button"},
        {"unavailable",
         [this] {
             pay->setEnabled(false);
             return pay;
         },
         "Pay, button, unavailable"},
        {"chosen",
         [this] {
             pay->setEnabled(true);
             pay->setCheckable(true);
             pay->setChecked(true);
             return pay;
         },
         "Pay, button, selected"},
        {"a caption with an ampersand, as Qt has it shown",
         [this] {
             pay->setChecked(false);
             pay->setText("Finish && Pay");
             return pay;
         },
         "Finish & Pay, button"},
        {"list on a row",
         [this] {
             list->setCurrentRow(1);
             return list;
         },
         "Your products, list, Cola 1.25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TScreenSpeech::describe(c.prepare()), c.expected);
    }
}

// While speech is on, the key that takes the focus is read, and Up and Down in a list read the
// row they reach; the scan buffer, which takes the focus between keys, is never read. Off,
// nothing is said.
TEST_F(ScreenSpeechTest, TheFocusIsReadOnlyWhileSpeechIsOn) {
    press(Qt::Key_Tab);
    EXPECT_TRUE(said().isEmpty());
    TAccessModes::instance().setSpeech(true);
    spoken.clear();
    list->setCurrentRow(0);
    press(Qt::Key_Tab);  // the list, after the key
    press(Qt::Key_Down);
    buffer->setFocus();
    pay->setFocus();
    EXPECT_EQ(said(),
              QStringList({"Your products, list, Crisps 1.50", "Cola 1.25", "Pay, button"}));
}

// A dialog is read as it opens: its texts top to bottom, then its buttons; the scan point behind
// its header is not read.
TEST_F(ScreenSpeechTest, ADialogIsReadWithItsTextsThenItsButtons) {
    TAccessModes::instance().setSpeech(true);
    QDialog box(&window);
    box.resize(300, 200);
    (new QLabel("Assistance", &box))->setGeometry(0, 0, 300, 30);
    (new QLabel("Help is on its way", &box))->setGeometry(20, 60, 260, 30);
    auto* endScan = new QPushButton("X", &box);
    endScan->setGeometry(10, 5, 20, 20);
    endScan->setFocusPolicy(Qt::NoFocus);
    MarkScanPoint(*endScan);
    addKey("Yes", {20, 140, 100, 40}, &box);
    addKey("No", {180, 140, 100, 40}, &box);
    spoken.clear();
    box.show();
    ASSERT_FALSE(said().isEmpty());
    EXPECT_EQ(said().first(), "Assistance. Help is on its way. Buttons: Yes, No.");
}

}  // namespace
