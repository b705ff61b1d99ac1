#include "ui/ui_AccessModes.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/uSpeech.h"

namespace {

class AccessModesTest : public ::testing::Test {
protected:
    ~AccessModesTest() override { modes.endOfSale(); }
    TAccessModes& modes = TAccessModes::instance();
};

// Each mode tells only of a change; speech on lets the speaker speak; the sale's end ends both.
TEST_F(AccessModesTest, ModesSignalTheirChangesAndEndWithTheSale) {
    QSignalSpy speech(&modes, &TAccessModes::speechChanged);
    QSignalSpy large(&modes, &TAccessModes::largeTextChanged);
    modes.setSpeech(true);
    modes.setSpeech(true);
    modes.toggleLargeText();
    EXPECT_TRUE(modes.speech());
    EXPECT_TRUE(modes.largeText());
    EXPECT_TRUE(TSpeaker::instance().enabled());
    EXPECT_EQ(speech.count(), 1);
    EXPECT_EQ(large.count(), 1);

    modes.endOfSale();
    modes.endOfSale();
    EXPECT_FALSE(modes.any());
    EXPECT_FALSE(TSpeaker::instance().enabled());
    ASSERT_EQ(speech.count(), 2);
    ASSERT_EQ(large.count(), 2);
    EXPECT_FALSE(speech.at(1).at(0).toBool());
    EXPECT_FALSE(large.at(1).at(0).toBool());
}

// A message that goes by itself stays three times as long in either mode.
TEST_F(AccessModesTest, TimedMessagesStayLongerInEitherMode) {
    const struct {
        bool speech;
        bool largeText;
        int expected;
    } cases[] = {
        {false, false, 3000}, {true, false, 9000}, {false, true, 9000}, {true, true, 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speech " << c.speech << ", large " << c.largeText);
        modes.setSpeech(c.speech);
        modes.setLargeText(c.largeText);
        EXPECT_EQ(modes.timedMessageMs(3000), c.expected);
    }
}

}  // namespace
