/*
 * Checks the kiosk's message box: how the text, icon and buttons are placed and sized, what each
 * entry point returns, which keys and actions close a box, the caption language, and dragging. Two
 * hooks on TMessageForm drive every test: setObserver hands each built box to a lambda, and
 * setNextAnswer queues an answer so that Show... returns without waiting for a person. ShapeOf
 * reads a box's layout back from its named children, and Shape combines it with a queued answer.
 * RunShown instead lets a real box wait and acts on it from timers. TearDown clears both hooks so
 * that nothing carries over into the next test.
 */
#include "ui/AdvDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <optional>

#include "support/MarkedLanguage.h"
#include "ui/ui_Fonts.h"

namespace {

// What a box looked like once built, read from its widgets.
struct BoxShape {
    // The box's window title.
    QString title;
    // The text as the label shows it, after the box has reworked line ends.
    QString text;
    // The label's geometry, in the box's coordinates.
    QRect label;
    // Left empty when the box hides its image, which is the case with miNone.
    std::optional<QRect> icon;
    // Geometries of Button0, Button1 and so on, in index order.
    std::vector<QRect> buttons;
    // Width of the panel that holds the buttons, used to check the right margin.
    int barWidth = 0;
    // The whole box's size.
    QSize client;
};

// Finds the parts by object name: the label MsgLabel, the image, the buttons Button0 upward and
// the panel pnButtons, all of which it expects the box to have.
BoxShape ShapeOf(TMessageForm& box) {
    BoxShape shape;
    shape.title = box.windowTitle();
    const auto* label = box.findChild<QLabel*>(QStringLiteral("MsgLabel"));
    shape.text = label->text();
    shape.label = label->geometry();
    const auto* image = box.findChild<QLabel*>(QStringLiteral("image"));
    if (!image->isHidden()) shape.icon = image->geometry();
    // Counts up from Button0 and stops at the first missing index, so the vector holds the buttons
    // in caption order.
    for (int i = 0;; ++i) {
        const auto* button = box.findChild<QPushButton*>(QStringLiteral("Button%1").arg(i));
        if (!button) break;
        shape.buttons.push_back(button->geometry());
    }
    shape.barWidth = box.findChild<QWidget*>(QStringLiteral("pnButtons"))->width();
    shape.client = box.size();
    return shape;
}

// The same face and size as the box's text, so expected sizes can be worked out from these
// metrics.
QFontMetrics BoxMetrics() {
    return QFontMetrics(KioskFont(KioskFace::SegoeUI, 13));
}

int ScreenWidth() {
    return QGuiApplication::primaryScreen()->geometry().width();
}

// Sends a press and then a release straight to target. sendEvent delivers them at once, so their
// effect can be checked on the next line.
void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// The left button is held for press and move and released on release, and a move reports no single
// button, as a real drag would. The local position is mapped from the global one.
void SendMouse(QWidget* target, QEvent::Type type, const QPoint& globalPos) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, target->mapFromGlobal(globalPos), globalPos, button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

class MessageFormTest : public ::testing::Test {
protected:
    // Clears any unused answer and the observer, whose lambdas capture locals of a test that has
    // already returned.
    void TearDown() override {
        TMessageForm::clearAnswers();
        TMessageForm::setObserver({});
    }

    // Builds a box as ShowMessageForm does, answers it with the first button and returns its shape.
    BoxShape Shape(const QString& message, const QStringList& captions, int iconKind,
                   int buttonHeight = 40) {
        // The observer runs while the box exists and copies its shape. The queued first-button
        // answer then ends ShowMessageForm without showing the box.
        BoxShape shape;
        TMessageForm::setObserver([&](TMessageForm& box) { shape = ShapeOf(box); });
        TMessageForm::setNextAnswer(FirstButtonResult);
        ShowMessageForm(message, captions, iconKind, QString(), buttonHeight);
        return shape;
    }

    // Shows a real box and runs the checks while it waits for an answer; a watchdog ends it if
    // the checks leave it open.
    int RunShown(const std::function<int()>& show, const std::function<void(TMessageForm&)>& act) {
        // The zero-delay timer runs act only once the box is waiting in its own event loop. The
        // 5000 ms timer closes it with -1 if act leaves it open. Both timers belong to the box, so
        // they die with it.
        TMessageForm::setObserver([&](TMessageForm& box) {
            QTimer::singleShot(0, &box, [&box, &act] { act(box); });
            QTimer::singleShot(5000, &box, [&box] { box.done(-1); });
        });
        // act is captured by reference, which holds because RunShown does not return before show()
        // does.
        return show();
    }
};

// The box's face draws a line 16 pixels high: one line sits on the middle of the icon's band
// (34 - 16 / 2 = 26 from the top), more lines start level with the icon, 18 from the top.
TEST_F(MessageFormTest, PlacesTextAndIconByLineCount) {
    const QFontMetrics metrics = BoxMetrics();
    const int line = metrics.height();
    struct Case {
        const char* name;
        QString message;
        int iconKind;
        QString shownText;
        int lines;
        int labelTop;
        int iconTop;  // with an icon
    };
    // A trailing CR LF is dropped and inner CR LFs become \n. One line puts the label 26 from the
    // top and more lines put it 18 from the top, while the icon stays at 18 either way.
    const Case cases[] = {
        {"one line", "Void the selected line", miQuestion, "Void the selected line", 1, 26, 18},
        {"trailing CR LF", "Void the selected line\r\n", miQuestion, "Void the selected line", 1,
         26, 18},
        {"three lines", "First\r\nSecond\r\nThird", miQuestion, "First\nSecond\nThird", 3, 18, 18},
        {"no icon", "Invalid Operator", miNone, "Invalid Operator", 1, 26, 0},
        {"ampersand", "Fish & Chips", miInformation, "Fish & Chips", 1, 26, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxShape shape = Shape(c.message, {"&Ok"}, c.iconKind);
        EXPECT_EQ(shape.text, c.shownText);
        // Measured in a 4000 by 4000 rectangle, so nothing wraps and the label should take its
        // natural size.
        const QSize natural =
            metrics.boundingRect(QRect(0, 0, 4000, 4000), Qt::AlignLeft, c.shownText).size();
        EXPECT_EQ(shape.label.size(), natural);
        // A label shorter than two lines is exactly the one-line case.
        EXPECT_EQ(shape.label.height() < 2 * line, c.lines == 1);
        EXPECT_EQ(shape.label.top(), c.labelTop);
        if (c.iconKind == miNone) {
            EXPECT_FALSE(shape.icon.has_value());
            // With no icon the text moves to the 16-pixel left margin.
            EXPECT_EQ(shape.label.left(), 16);
            continue;
        }
        ASSERT_TRUE(shape.icon.has_value());
        EXPECT_EQ(shape.icon->left(), 16);
        EXPECT_EQ(shape.icon->size(), QSize(32, 32));
        EXPECT_EQ(shape.icon->top(), c.iconTop);
        // 63 is the icon's 16 plus its 32 width, which makes 48, and a further 15.
        EXPECT_EQ(shape.label.left(), 63);
    }
}

TEST_F(MessageFormTest, SizesTheBoxToItsContent) {
    const QFontMetrics metrics = BoxMetrics();
    // Half the screen plus 100: 500 on an 800-pixel screen.
    const int limit = ScreenWidth() / 2 + 100;
    QString longMessage;
    while (metrics.horizontalAdvance(longMessage) <= limit) longMessage += "words that wrap ";

    const BoxShape small = Shape("Hi", {"&Ok"}, miNone);
    // A short text with no icon gives the box's least size, 220 by 140.
    EXPECT_EQ(small.client, QSize(220, 140));

    // On the tests' 800-pixel screen the text wraps at half the screen and 100 pixels more, less
    // the 32 of the icon: 468 pixels, two lines; the box is 32 + 468 + 55 wide, and no lower
    // than its least height of 140 (two lines and the buttons' 40 and 67 make 139).
    ASSERT_EQ(ScreenWidth(), 800);
    const BoxShape wrapped = Shape(longMessage, {"&Ok"}, miError);
    EXPECT_EQ(wrapped.label.width(), 468);
    // Two lines of 16 pixels.
    EXPECT_EQ(wrapped.label.height(), 32);
    EXPECT_EQ(wrapped.client, QSize(555, 140));
    EXPECT_TRUE(wrapped.label.right() < wrapped.client.width());

    // Four lines of 16 pixels and buttons 60 high: 64 + 60 + 67.
    const BoxShape tall = Shape("a\nb\nc\nd", {"&Ok"}, miNone, 60);
    // 64 + 60 + 67 = 191, which is above the least height of 140.
    EXPECT_EQ(tall.client.height(), 191);
    EXPECT_EQ(tall.buttons[0].height(), 60);
}

TEST_F(MessageFormTest, ButtonsStandInCaptionOrderFromTheRight) {
    const QFontMetrics metrics = BoxMetrics();
    const QString wide = "Shut down the kiosk now";
    // Wider than 92 pixels, so this caption rather than the least button width decides how wide
    // the buttons are.
    ASSERT_GT(metrics.horizontalAdvance(wide), 92);
    struct Case {
        const char* name;
        QStringList captions;
        int width;
        int boxWidth;  // the buttons 7 apart, and 31 beside them
    };
    // Three buttons of 171: 3 x (171 + 7) + 31 = 565.
    const Case cases[] = {
        {"yes/no", {"&Yes", "&No"}, 100, 245},                                // 2 x (100 + 7) + 31
        {"one wide caption widens all", {"&Ok", wide, "&Cancel"}, 171, 565},  // 163 + 8 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxShape shape = Shape("Question?", c.captions, miQuestion);
        ASSERT_EQ(shape.buttons.size(), static_cast<size_t>(c.captions.size()));
        const int count = static_cast<int>(c.captions.size());
        EXPECT_EQ(shape.client.width(), c.boxWidth);
        // QRect::right() is left + width - 1, so the + 1 gives the edge, which should be 16 from
        // the panel's right end.
        EXPECT_EQ(shape.buttons.back().right() + 1, shape.barWidth - 16);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(shape.buttons[i].size(), QSize(c.width, 40));
            EXPECT_EQ(shape.buttons[i].top(), 10);
            if (i > 0) {
                // Each button starts 7 pixels after the previous one ends.
                EXPECT_EQ(shape.buttons[i].left(), shape.buttons[i - 1].right() + 1 + 7);
            }
        }
    }
}

TEST_F(MessageFormTest, EntryPointsReturnTheirResults) {
    struct Case {
        const char* name;
        std::function<int()> show;
        int answer;
        int expected;
        QString title;
    };
    // A box given no title takes the application's display name.
    const QString app = QGuiApplication::applicationDisplayName();
    // A queued answer of 100 stands for the first button and 101 for the second. ShowQuestion
    // turns these into mrYes and mrNo and ShowInformation turns 100 into mrOk, while the custom
    // box returns 102 as it was given.
    const Case cases[] = {
        {"question yes", [] { return ShowQuestion("Void current transaction"); }, 100, mrYes, app},
        {"question no", [] { return ShowQuestion("Void current transaction"); }, 101, mrNo, app},
        {"information", [] { return ShowInformation("Invalid Operator", "Staff"); }, 100, mrOk,
         "Staff"},
        {"error", [] { return ShowError("Error Saving System Info"); }, 100, mrOk, app},
        {"custom",
         [] {
             return ShowMessageForm("Pick", {"A", "B", "C"}, miNone, "T", 40);
         },
         102, 102, "T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString title;
        TMessageForm::setObserver([&](TMessageForm& box) { title = box.windowTitle(); });
        TMessageForm::setNextAnswer(c.answer);
        EXPECT_EQ(c.show(), c.expected);
        EXPECT_EQ(title, c.title);
        // Each box takes the queued answer, leaving none for the next one.
        EXPECT_FALSE(TMessageForm::hasNextAnswer());
    }
}

// Escape, Alt+F4 and close() all leave a question box open. Only clicking Button1, the No button,
// ends it, and that returns mrNo.
TEST_F(MessageFormTest, OnlyItsButtonsCloseAKioskBox) {
    const int result = RunShown([] { return ShowQuestion("Are you sure?"); },
                                [](TMessageForm& box) {
                                    ASSERT_TRUE(box.isVisible());
                                    QWidget* focus = box.focusWidget();
                                    ASSERT_EQ(focus, box.findChild<QPushButton*>("Button0"));
                                    SendKey(focus, Qt::Key_Escape);
                                    SendKey(focus, Qt::Key_F4, Qt::AltModifier);
                                    box.close();  // the window manager's Alt+F4
                                    // Handles any close these keys may have posted before
                                    // visibility is checked.
                                    QCoreApplication::processEvents();
                                    EXPECT_TRUE(box.isVisible());
                                    box.findChild<QPushButton*>("Button1")->click();
                                });
    EXPECT_EQ(result, mrNo);
}

// Enter presses the first caption; Escape cancels a box that allows it.
TEST_F(MessageFormTest, KeysAnswerABox) {
    struct Case {
        const char* name;
        std::function<int()> show;
        int key;
        int expected;
    };
    const Case cases[] = {
        {"Enter presses the first caption",
         [] { return ShowQuestion("Is the customer over 18 ?"); }, Qt::Key_Return, mrYes},
        {"Escape cancels when allowed",
         [] {
             // With the arguments this case passes, Escape cancels the box and returns mrCancel.
             return ShowMessageForm("Continue?", {"&Go"}, miWarning, QString(), 40, false, true);
         },
         Qt::Key_Escape, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int result =
            RunShown(c.show, [&c](TMessageForm& box) { SendKey(box.focusWidget(), c.key); });
        EXPECT_EQ(result, c.expected);
    }
}

// The standard buttons speak the customer's language, and No in it is still the key Escape
// presses on the keypad.
TEST_F(MessageFormTest, TheStandardButtonsFollowTheLanguage) {
    // While it is in scope, translated captions come out wrapped in « », as the expected captions
    // below show.
    const MarkedLanguage language;
    QStringList captions;
    bool noIsEscape = false;
    TMessageForm::setObserver([&](TMessageForm& box) {
        // Only the buttons that exist are read, so a box with a single button adds one caption.
        for (const char* name : {"Button0", "Button1"})
            if (auto* button = box.findChild<QPushButton*>(name)) captions << button->text();
        // The translated No button still carries the keypadEscape property that the keypad's
        // Escape looks for.
        noIsEscape = box.findChild<QPushButton*>("Button1")->property("keypadEscape").toBool();
    });
    // Answers the box so that ShowQuestion returns without waiting for a person.
    TMessageForm::setNextAnswer(FirstButtonResult);
    ShowQuestion("Are you sure?");
    EXPECT_EQ(captions, (QStringList{"«&Yes»", "«&No»"}));
    EXPECT_TRUE(noIsEscape);
    captions.clear();
    TMessageForm::setObserver(
        [&](TMessageForm& box) { captions << box.findChild<QPushButton*>("Button0")->text(); });
    TMessageForm::setNextAnswer(FirstButtonResult);
    ShowInformation("Done");
    EXPECT_EQ(captions, QStringList{"«&Ok»"});
}

// Inside the observer the label is pressed 3 pixels into itself, moved by (40, -25) and released,
// and the box should move by that same offset.
TEST_F(MessageFormTest, DraggingTheTextMovesTheBox) {
    QPoint moved;
    QPoint start;
    TMessageForm::setObserver([&](TMessageForm& box) {
        start = box.pos();
        auto* label = box.findChild<QLabel*>("MsgLabel");
        const QPoint grip = label->mapToGlobal(QPoint(3, 3));
        SendMouse(label, QEvent::MouseButtonPress, grip);
        SendMouse(label, QEvent::MouseMove, grip + QPoint(40, -25));
        SendMouse(label, QEvent::MouseButtonRelease, grip + QPoint(40, -25));
        moved = box.pos();
    });
    TMessageForm::setNextAnswer(FirstButtonResult);
    ShowInformation("Drag me");
    EXPECT_EQ(moved - start, QPoint(40, -25));
}

}  // namespace
