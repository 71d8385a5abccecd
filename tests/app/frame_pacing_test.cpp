// The window's frame pacing: how often it may show a picture, and the two settings it keeps.
#include "app/frame_pacing.h"

#include <gtest/gtest.h>

#include "platform/store/store.h"

using namespace hg;

namespace {

TEST(FramePacing, AtMostOnePictureARefreshOrAGameFrameAndNoFasterThanTheCap) {
    struct Case {
        int cap;
        double refreshHz;
        double expected;
    };
    const double frame = 1.0 / 60;
    // The expected value is the longer of the cap's interval and the screen's, with the game frame
    // standing in when the refresh rate is 0. A cap of 0 sets no limit. For a cap of 60 at 50 Hz,
    // 1/50 is longer than 1/60 and wins.
    for (const Case& c :
         {Case{60, 0, frame}, Case{0, 0, frame}, Case{30, 0, 1.0 / 30}, Case{0, 144, 1.0 / 144},
          Case{60, 144, 1.0 / 60}, Case{60, 50, 1.0 / 50}, Case{30, 144, 1.0 / 30}}) {
        FramePacing p;
        p.frameCap = c.cap;
        EXPECT_DOUBLE_EQ(ShowInterval(p, c.refreshHz, frame), c.expected) << c.cap << " at " << c.refreshHz;
    }
}

TEST(FramePacing, SettingsAreRememberedUnderTheirOwnKeys) {
    MemoryStore store;
    // An empty store gives the defaults, a cap of 60 with vsync on.
    EXPECT_EQ(ReadFramePacing(store).frameCap, 60);
    EXPECT_TRUE(ReadFramePacing(store).vsync);
    WriteFramePacing(store, {30, false});
    EXPECT_EQ(store.GetInt("FrameCap"), 30);
    EXPECT_EQ(store.GetInt("VSync"), 0);
    EXPECT_EQ(ReadFramePacing(store).frameCap, 30);
    EXPECT_FALSE(ReadFramePacing(store).vsync);
    WriteFramePacing(store, {0, true});
    // A stored 0 is a real setting and must not be mistaken for a missing one, which would read as
    // 60.
    EXPECT_EQ(ReadFramePacing(store).frameCap, 0);
}

TEST(FramePacing, AStoredValueThatIsNoSettingReadsAsTheDefault) {
    MemoryStore store;
    // 45 lies between two valid caps, so checking a range would not be enough.
    for (int bad : {-1, 1, 45, 1000}) {
        store.SetInt("FrameCap", bad);
        EXPECT_EQ(ReadFramePacing(store).frameCap, 60) << bad;
    }
    // Text under a number's key gives the default, true, and is not read as 0.
    store.SetString("VSync", "off");
    EXPECT_TRUE(ReadFramePacing(store).vsync);
}

TEST(FramePacing, TheCapIsWrittenAsThePlayerSaysIt) {
    EXPECT_EQ(ParseFrameCap("30"), 30);
    EXPECT_EQ(ParseFrameCap("60"), 60);
    EXPECT_EQ(ParseFrameCap("unlimited"), 0);
    // Bad text gives no value at all, since 0 already means unlimited.
    EXPECT_FALSE(ParseFrameCap("120").has_value());
    EXPECT_FALSE(ParseFrameCap("").has_value());
}

}  // namespace
