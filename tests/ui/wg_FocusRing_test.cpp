#include "ui/wg_FocusRing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

namespace {

constexpr int T = TFocusRing::Thickness;

class FocusRingTest : public ::testing::Test {
protected:
    FocusRingTest() {
        window.resize(300, 200);
        window.setStyleSheet("background: rgb(0, 0, 255)");
        key = new QPushButton(&window);
        key->setStyleSheet("background: rgb(0, 128, 0); border: none");
        window.show();
    }
    TFocusRing& ring() { return TFocusRing::of(&window); }

    QWidget window;
    QPushButton* key = nullptr;
};

// The ring stands around the key, cut at the window's edge, and follows the key as it moves,
// is resized, hides and shows again.
TEST_F(FocusRingTest, StandsAroundTheKeyAndFollowsIt) {
    EXPECT_EQ(&ring(), &TFocusRing::of(&window)) << "one ring for each window";
    const struct {
        const char* name;
        QRect key;
        QRect ring;
    } cases[] = {
        {"inside", {100, 80, 60, 40}, {100 - T, 80 - T, 60 + 2 * T, 40 + 2 * T}},
        {"at the corner", {0, 0, 60, 40}, {0, 0, 60 + T, 40 + T}},
        {"resized", {100, 80, 90, 50}, {100 - T, 80 - T, 90 + 2 * T, 50 + 2 * T}},
    };
    ring().follow(key);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key->setGeometry(c.key);
        EXPECT_TRUE(ring().isVisible());
        EXPECT_EQ(ring().geometry(), c.ring);
    }
    key->hide();
    EXPECT_FALSE(ring().isVisible());
    key->show();
    EXPECT_TRUE(ring().isVisible());
    ring().follow(nullptr);
    EXPECT_FALSE(ring().isVisible());
}

// The key's own parent moving (a page scrolled, a panel re-laid out) takes the ring along.
TEST_F(FocusRingTest, FollowsTheKeyWhenItsParentMoves) {
    auto* panel = new QWidget(&window);
    panel->setGeometry(10, 10, 200, 150);
    panel->show();
    key->setParent(panel);
    key->setGeometry(20, 20, 60, 40);
    key->show();
    ring().follow(key);
    panel->move(50, 30);
    EXPECT_EQ(ring().geometry(), QRect(70 - T, 50 - T, 60 + 2 * T, 40 + 2 * T));
}

// Only the band is drawn: yellow between black edges, the key showing through the middle.
TEST_F(FocusRingTest, TheKeyShowsThroughTheBand) {
    key->setGeometry(100, 80, 60, 40);
    ring().follow(key);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(130, 100), QColor(0, 128, 0)) << "the key's middle";
    EXPECT_EQ(shot.pixelColor(100 - T + 3, 100), QColor(0xff, 0xd6, 0x00)) << "the band";
    EXPECT_EQ(shot.pixelColor(100 - T, 100), QColor(Qt::black)) << "its outer edge";
    EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 255)) << "the window beside it";
}

// A key of another window gets no ring here.
TEST_F(FocusRingTest, AKeyOfAnotherWindowIsNotRinged) {
    QWidget other;
    auto* foreign = new QPushButton(&other);
    other.show();
    ring().follow(foreign);
    EXPECT_FALSE(ring().isVisible());
}

}  // namespace
