/*
 * Drives the manager singleton inside a whole Game: the first Instance() call creates it, later
 * calls return the same object, and a copy added by a screen has to give way to it. The manager
 * tests each build a Game before touching Prefs or the manager. The coin sums are checked without
 * one.
 */
#include "progress/gmanager.h"

#include <gtest/gtest.h>

#include "app/game.h"
#include "platform/core/engine.h"
#include "progress/run_state.h"

using namespace hg;

TEST(GManager, FirstUseCreatesTheSurvivingManagerAndItsDefaults) {
    Game game(GameOptions{});
    Engine& e = game.engine();
    EXPECT_FALSE(GManager::HasInstance());
    GManager& m = GManager::Instance();
    EXPECT_EQ(&GManager::Instance(), &m);
    EXPECT_EQ(m.gameObject().name(), "GManager");
    EXPECT_TRUE(m.gameObject().survivesSceneChange());
    EXPECT_TRUE(e.neverSleep());
    EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 1);
    EXPECT_EQ(Prefs::GetString("DayOrNight"), "Day");
}

TEST(GManager, ASecondCopyDestroysItselfAtOnceAndChangesNothing) {
    Game game(GameOptions{});
    Engine& e = game.engine();
    GManager& first = GManager::Instance();
    // These three values differ from a new game's, so a copy that ran the first-use setup again
    // would show up as a reset.
    RunState::LevelToPlay = 7;
    RunState::FirstPlay = false;
    Prefs::SetString("DayOrNight", "Night");
    e.RegisterScreen("Carrier", [](Engine& en) { en.CreateObject("GManager").AddComponent<GManager>(); });
    e.LoadScene("Carrier");
    e.RunFrame();
    EXPECT_EQ(e.FindObjectsOfType<GManager>().size(), 1u);
    EXPECT_EQ(&GManager::Instance(), &first);
    EXPECT_EQ(RunState::LevelToPlay, 7);
    EXPECT_FALSE(RunState::FirstPlay);
    EXPECT_EQ(Prefs::GetString("DayOrNight"), "Night");
    EXPECT_TRUE(e.neverSleep());
}

TEST(RunState, CoinSumsSaturateAtTheThirtyTwoBitLimits) {
    // The true sum is 490 above the limit; it must stop there, not wrap to a negative balance.
    EXPECT_EQ(AddCoins(INT32_MAX - 10, 500), INT32_MAX);
    EXPECT_EQ(AddCoins(INT32_MIN + 5, -100), INT32_MIN);
    EXPECT_EQ(AddCoins(100, -40), 60);
}

TEST(GManager, InstanceCalledWhileAScreenIsBuiltIsCreatedAtOnceAndKept) {
    Game game(GameOptions{});
    Engine& e = game.engine();
    GManager* during = nullptr;
    e.RegisterScreen("Builds", [&](Engine&) { during = &GManager::Instance(); });
    e.LoadScene("Builds");
    e.RunFrame();
    ASSERT_TRUE(GManager::HasInstance());
    EXPECT_EQ(&GManager::Instance(), during);
    EXPECT_EQ(Prefs::GetInt("LevelCompleted"), 1);
}
