#include "ui/ui_KeypadNavigation.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "ui/AccessFixture.h"
#include "ui/wg_FocusRing.h"

namespace {

// Six keys in two rows of three, the rows a little ragged as laid out by hand, and a key that
// takes no keyboard focus, one hidden and one disabled, which the keyboard never reaches.
class KeypadTest : public AccessFixture {
protected:
    KeypadTest() {
        addKey("a", {20, 20, 80, 40});
        addKey("b", {120, 24, 80, 40});
        addKey("c", {220, 18, 80, 40});
        addKey("d", {20, 120, 80, 40});
        addKey("e", {120, 118, 80, 40});
        addKey("f", {220, 122, 80, 40});
        addKey("touchOnly", {320, 20, 80, 40})->setFocusPolicy(Qt::NoFocus);
        addKey("hidden", {320, 120, 80, 40})->hide();
        addKey("disabled", {420, 120, 80, 40})->setEnabled(false);
        buffer = addScanBuffer();
        show(window);
        buffer->setFocus();
    }
    QStringList tabRound(Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QStringList visited;
        for (int i = 0; i < 7; ++i) {
            press(Qt::Key_Tab, modifiers);
            visited << focused();
        }
        return visited;
    }
    QLineEdit* buffer = nullptr;
};

// Tab goes through the keys in reading order and round again; Shift+Tab the other way. The
// ring stands on the focused key.
TEST_F(KeypadTest, TabGoesThroughTheKeysInReadingOrder) {
    EXPECT_EQ(tabRound(), QStringList({"a", "b", "c", "d", "e", "f", "a"}));
    const TFocusRing* ring = TFocusRing::find(&window);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->target(), keyTarget());
    EXPECT_EQ(tabRound(Qt::ShiftModifier), QStringList({"f", "e", "d", "c", "b", "a", "f"}));
}

// An arrow goes to the nearest key in its direction, a key in the same row or column first;
// at the edge the focus stays.
TEST_F(KeypadTest, ArrowsGoToTheNearestKeyInTheirDirection) {
    const struct {
        const char* from;
        int arrow;
        const char* to;
    } cases[] = {
        {"a", Qt::Key_Right, "b"}, {"b", Qt::Key_Right, "c"}, {"c", Qt::Key_Right, "c"},
        {"b", Qt::Key_Down, "e"},  {"f", Qt::Key_Up, "c"},    {"e", Qt::Key_Left, "d"},
        {"d", Qt::Key_Up, "a"},    {"a", Qt::Key_Left, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.arrow);
        window.findChild<QWidget*>(c.from)->setFocus();
        press(c.arrow);
        EXPECT_EQ(focused(), c.to);
    }
    // From the scan buffer an arrow brings the focus to the first key.
    buffer->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(focused(), "a");
}

// Characters typed while a key has the focus are a scan: they go to the scan buffer, the focus
// stays, and Enter ends the scan. Enter with nothing scanned presses the key.
TEST_F(KeypadTest, AScanTypedWhileAKeyHasTheFocusGoesToTheBuffer) {
    int pressed = 0;
    QObject::connect(window.findChild<QPushButton*>("b"), &QPushButton::clicked,
                     [&pressed] { ++pressed; });
    window.findChild<QWidget*>("b")->setFocus();
    typeCode("5000000000017");
    EXPECT_EQ(scans, QStringList{"5000000000017"});
    EXPECT_EQ(focused(), "b");
    EXPECT_EQ(pressed, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(scans.size(), 1);
}

// Escape presses the window's escape key; a dialog without one is cancelled; a box whose
// escape key is hidden (one only staff may close) stays.
TEST_F(KeypadTest, EscapePressesTheEscapeKeyOrCancelsTheDialog) {
    enum class Escape { Marked, None, Hidden };
    const struct {
        const char* name;
        Escape escape;
        int result;  // -1: still open
    } cases[] = {{"marked", Escape::Marked, 7},
                 {"none", Escape::None, QDialog::Rejected},
                 {"hidden", Escape::Hidden, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog(&window);
        dialog.resize(300, 200);
        QPushButton* ok = addKey("ok", {20, 120, 100, 40}, &dialog);
        QPushButton* back = addKey("back", {180, 120, 100, 40}, &dialog);
        QObject::connect(back, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(7); });
        QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
        if (c.escape != Escape::None) MarkEscapeKey(back);
        if (c.escape == Escape::Hidden) back->hide();
        dialog.setModal(true);
        show(dialog);
        ok->setFocus();
        press(Qt::Key_Escape);
        EXPECT_EQ(dialog.isVisible() ? -1 : dialog.result(), c.result);
    }
}

// F1 presses the assistance key of whichever window has it; F2 and F3 switch speech and large
// text, from any key.
TEST_F(KeypadTest, FunctionKeysCallAssistanceAndSwitchTheModes) {
    QWidget bar;
    QPushButton* assistance = addKey("assistance", {0, 0, 80, 40}, &bar);
    MarkAssistanceKey(assistance);
    bar.show();
    int called = 0;
    QObject::connect(assistance, &QPushButton::clicked, [&called] { ++called; });
    window.findChild<QWidget*>("e")->setFocus();
    press(Qt::Key_F1);
    EXPECT_EQ(called, 1);
    press(Qt::Key_F2);
    press(Qt::Key_F3);
    EXPECT_TRUE(TAccessModes::instance().speech());
    EXPECT_TRUE(TAccessModes::instance().largeText());
    press(Qt::Key_F2);
    EXPECT_FALSE(TAccessModes::instance().speech());
    EXPECT_EQ(focused(), "e");
}

}  // namespace
