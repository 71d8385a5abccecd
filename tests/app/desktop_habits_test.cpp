// The window opens as the player left it, unless the command line chooses otherwise.
#ifdef HAULAGE_DESKTOP

#include "app/desktop_habits.h"

#include <gtest/gtest.h>

#include "app/window_memory.h"

using namespace hg;

namespace {

// The store holds a fullscreen window of 1024 by 600 and the HDMI device, all unlike the defaults,
// so each test can tell which source a value came from.
class RememberedWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RememberWindow(store, true, 40, 30, 1024, 600, true);
        RememberAudioDevice(store, "HDMI");
        options.rememberWindow = true;
        // The front end starts at the size in the options, and that size has to survive when
        // nothing is taken from the store.
        fo.window.width = options.width, fo.window.height = options.height;
    }
    MemoryStore store;
    DesktopOptions options;
    desktop::FrontEndOptions fo;
};

TEST_F(RememberedWindowTest, WhatTheCommandLineDidNotChooseComesFromTheStore) {
    ApplyRememberedWindow(store, options, fo);
    EXPECT_EQ(fo.window.width, 1024);
    EXPECT_EQ(fo.window.height, 600);
    EXPECT_TRUE(fo.window.placed);
    EXPECT_EQ(fo.window.x, 40);
    EXPECT_EQ(fo.window.y, 30);
    EXPECT_TRUE(fo.window.fullscreen);
    EXPECT_EQ(fo.audioDevice, "HDMI");
}

TEST_F(RememberedWindowTest, TheCommandLinesChoicesWinForThisRun) {
    // These flags, not the values, mark a choice: without fullscreenChosen the stored fullscreen
    // would replace the false set below.
    options.sizeChosen = options.fullscreenChosen = options.audioDeviceChosen = true;
    fo.window.width = 800, fo.window.height = 480, fo.window.fullscreen = false;
    // Choosing "default" has to override the stored HDMI, and it comes out as an empty name.
    fo.audioDevice = "default";
    ApplyRememberedWindow(store, options, fo);
    EXPECT_EQ(fo.window.width, 800);
    EXPECT_FALSE(fo.window.fullscreen);
    EXPECT_EQ(fo.audioDevice, "") << "\"default\" is the system's device";
}

TEST_F(RememberedWindowTest, RunsThatAreNotThePlayersGameRememberNothing) {
    // The store still holds everything SetUp wrote; this one switch keeps it from being applied.
    options.rememberWindow = false;
    ApplyRememberedWindow(store, options, fo);
    EXPECT_EQ(fo.window.width, 1280);
    EXPECT_FALSE(fo.window.placed);
    EXPECT_FALSE(fo.window.fullscreen);
    EXPECT_EQ(fo.audioDevice, "");
}

}  // namespace

#endif
