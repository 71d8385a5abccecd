// The window's settings in the progress store: the player's game opens as it was left.
#include "app/window_memory.h"

#include <gtest/gtest.h>

using namespace hg;

namespace {

TEST(WindowMemory, AFreshStoreRemembersNothing) {
    MemoryStore store;
    RememberedWindow w = RecallWindow(store);
    EXPECT_FALSE(w.sized);
    EXPECT_FALSE(w.placed);
    EXPECT_FALSE(w.fullscreenKnown);
    EXPECT_EQ(w.audioDevice, "");
}

TEST(WindowMemory, WhatIsRememberedComesBackUnderKeysOfItsOwn) {
    MemoryStore store;
    // The negative y is deliberate: a window may stand above or left of the main screen's corner,
    // so a sign alone must not make a place invalid.
    RememberWindow(store, true, 40, -20, 1024, 600, true);
    RememberAudioDevice(store, "USB Headset Analog Stereo");
    RememberedWindow w = RecallWindow(store);
    EXPECT_TRUE(w.sized && w.placed && w.fullscreenKnown);
    EXPECT_EQ(w.width, 1024);
    EXPECT_EQ(w.height, 600);
    EXPECT_EQ(w.x, 40);
    EXPECT_EQ(w.y, -20);
    EXPECT_TRUE(w.fullscreen);
    EXPECT_EQ(w.audioDevice, "USB Headset Analog Stereo");
    // rfind with position 0 matches only at the start of the key, so this is a prefix test over
    // all that was stored.
    for (const auto& [key, value] : store.All())
        EXPECT_TRUE(key.rfind("Window", 0) == 0 || key == "AudioDevice") << key;
}

TEST(WindowMemory, AnUnknownPlaceKeepsTheOneRememberedBefore) {
    MemoryStore store;
    RememberWindow(store, true, 100, 50, 800, 600, false);
    // The false says the place is unknown, so its zeros must not overwrite 100 and 50, while the
    // full-screen flag of the same call is still taken.
    RememberWindow(store, false, 0, 0, 800, 600, true);
    RememberedWindow w = RecallWindow(store);
    EXPECT_EQ(w.x, 100);
    EXPECT_TRUE(w.fullscreen);
}

// Each pair stands or falls together: the width of 20 also discards the good height of 600, and
// the huge y discards the x of 5. A full-screen value of 7 is neither yes nor no, so it counts as
// unknown.
TEST(WindowMemory, ValuesOutOfRangeInAnEditedStoreAreNotUsed) {
    MemoryStore store;
    store.SetInt("WindowWidth", 20);
    store.SetInt("WindowHeight", 600);
    store.SetInt("WindowX", 5);
    store.SetInt("WindowY", 2000000000);
    store.SetInt("WindowFullScreen", 7);
    RememberedWindow w = RecallWindow(store);
    EXPECT_FALSE(w.sized);
    EXPECT_FALSE(w.placed);
    EXPECT_FALSE(w.fullscreenKnown);
}

TEST(WindowMemory, ChoosingTheDefaultDeviceForgetsTheNamedOne) {
    MemoryStore store;
    RememberAudioDevice(store, "");
    EXPECT_FALSE(store.HasKey("AudioDevice")) << "nothing to forget";
    RememberAudioDevice(store, "HDMI");
    RememberAudioDevice(store, "");
    EXPECT_EQ(RecallWindow(store).audioDevice, "");
}

}  // namespace
