#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/engine.h"
#include "progress/run_state.h"

using namespace hg;

namespace {
// Frames until the screen is `name`, starting from the app's start.
int FramesUntil(Game& game, const std::string& name, int limit = 1000) {
    for (int i = 1; i <= limit; ++i) {
        game.RunFrame();
        if (game.engine().sceneName() == name) return i;
    }
    return -1;
}
}  // namespace

TEST(Loading, FirstPassShowsThePictureAndOpensTheMenuAfterOneSecond) {
    Game game(GameOptions{60.0});
    game.Start();
    EXPECT_EQ(game.engine().sceneName(), "Loading");
    game.RunFrame();
    EXPECT_TRUE(game.engine().FindByName("LoadingPanel")->activeInHierarchy());
    // 1 s of real time is frame 60; the change takes effect at the next frame.
    EXPECT_EQ(FramesUntil(game, "MainScene") + 1, 61);
}

TEST(Loading, LaterPassTakesTwoSecondsEvenWhenLeftAtALowTimeScale) {
    Game game(GameOptions{60.0});
    game.Start();
    RunState::FirstPlay = false;
    game.engine().SetTimeScale(0.0001f);
    game.engine().LoadScene("Loading");
    game.RunFrame();  // frame 1: the loading screen comes up again and sets the time scale to 1
    EXPECT_EQ(game.engine().timeScale(), 1.0f);
    int frames = FramesUntil(game, "MainScene");
    // Started at frame 1: 1 s real + 1 s game = 120 frames later the change is asked, applied a frame on.
    EXPECT_EQ(frames, 121);
}
