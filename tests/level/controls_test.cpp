/*
 * Works the level screen through button presses and direct PlayUI calls, then checks what they
 * leave behind: time scale, audio pause, panel positions, scene name and entries in the event log.
 * Frames steps the engine, and a scene change asked for by a handler shows after the next step.
 * RunReal lets panel slides finish while the time scale is close to zero. Time scale, audio pause,
 * RunState and the configuration are reached statically, so handlers and tests share one copy of
 * each. The log is cleared where a count has to cover one action alone.
 */
#include <gtest/gtest.h>

#include "level/level_fixture.h"
#include "platform/data/config.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::test;

namespace {

// GoogleTest builds a new fixture object for each test, so no test works on a screen that another
// has already paused, slid or reloaded.
class Controls : public testing::Test {
  protected:
    void SetUp() override { screen.Frames(1); }
    // A panel that has slid in rests at x = 0 and one that has slid out at x = -4000, so this one
    // coordinate tells which menu is showing.
    float X(const ObjRef& panel) { return panel->transform().localPosition().x; }
    LevelScreen screen;
};

TEST_F(Controls, PauseStopsTheWorldAndSlidesThePauseMenuInOnRealTime) {
    PlayUI& ui = screen.ui();
    screen.Press("OnPause");
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_TRUE(ui.isPaused());
    EXPECT_TRUE(screen.Running("LoadingAdonPause"));
    // At a time scale of 0.0001 these 1.1 real seconds add only 0.00011 s of game time, so a slide
    // timed by the game clock would hardly have moved.
    screen.RunReal(1.1);
    EXPECT_NEAR(X(ui.PausePanel), 0.0f, 1e-3f);
    EXPECT_NEAR(X(ui.PlayPanel), -4000.0f, 1e-3f);
}

TEST_F(Controls, ResumeAfterPauseReleasesTheAudioPause) {
    PlayUI& ui = screen.ui();
    ui.OnPause();
    ui.OnResume();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FALSE(ui.isPaused());
    // Time is back at full speed as soon as the handler returns; only the panels need the real
    // time run below.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    screen.RunReal(1.1);
    EXPECT_NEAR(X(ui.PlayPanel), 0.0f, 1e-3f);
    EXPECT_NEAR(X(ui.PausePanel), -4000.0f, 1e-3f);
}

TEST_F(Controls, LosingTheFocusPausesAsThePauseButtonDoesButStartsNoAdvertisementBreak) {
    PlayUI& ui = screen.ui();
    screen.log().Clear();
    ui.OnApplicationFocus(false);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    EXPECT_TRUE(ui.isPaused());
    EXPECT_FALSE(screen.Running("LoadingAdonPause"));
    EXPECT_EQ(screen.log().Count("ad", "primary.banner.show"), 1u);
    // Three real seconds give a delayed break the chance to show up before the zero count is
    // taken.
    screen.RunReal(3.0);
    EXPECT_NEAR(X(ui.PausePanel), 0.0f, 1e-3f);
    EXPECT_EQ(screen.log().Count("ad", "interstitial"), 0u);
    EXPECT_FALSE(screen.engine().FindByName("LoadingAd")->activeSelf());
    // Coming back leaves the pause menu up; its resume button goes on as always.
    ui.OnApplicationFocus(true);
    EXPECT_TRUE(ui.isPaused());
    ui.OnResume();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// Three cases where a focus change must do nothing: the focus is gained, time is already slowed by
// another menu, or the level is already paused.
TEST_F(Controls, LosingTheFocusLeavesAPausedOrEndedLevelAsItIs) {
    PlayUI& ui = screen.ui();
    ui.OnApplicationFocus(true);
    EXPECT_FALSE(ui.isPaused()) << "gaining the focus never pauses";
    Time::SetTimeScale(0.01f);  // behind the level-complete menu
    ui.OnApplicationFocus(false);
    EXPECT_FALSE(ui.isPaused());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    Time::SetTimeScale(1.0f);
    ui.OnPause();
    screen.RunReal(0.5);
    // The pause itself starts a break, so the count is compared with its value just before the
    // focus is lost and not with a fixed number.
    const size_t breaks = screen.RunningCount("LoadingAdonPause");
    ui.OnApplicationFocus(false);
    EXPECT_EQ(screen.RunningCount("LoadingAdonPause"), breaks);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
}

// The sound setting and the pause menu share one audio flag, so resume may clear it only when the
// level was really paused.
TEST_F(Controls, ResumeWithoutPauseLeavesTheAudioPauseAlone) {
    AudioListener::SetPause(true);  // the player's sound setting is off
    // Starting from a slowed clock makes the last check count: at 1 it would pass even if resume
    // never touched the time scale.
    Time::SetTimeScale(0.01f);
    screen.ui().OnResume();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Controls, HomeFromThePauseMenuReleasesTheAudioPauseBeforeTheScreenChanges) {
    screen.ui().OnPause();
    screen.log().Clear();
    screen.ui().OnHome();
    EXPECT_FALSE(AudioListener::pause());
    // The handler only requests the scene. Until the next frame the old one stays current and time
    // stays slowed, while the audio pause is already gone.
    EXPECT_EQ(screen.engine().sceneName(), "PlayScene");
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0001f);
    screen.Frames(1);
    EXPECT_EQ(screen.engine().sceneName(), "Loading");
    EXPECT_EQ(screen.log().Count("scene", "Loading"), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(Controls, HomeWithoutPauseLeavesTheAudioPauseAlone) {
    AudioListener::SetPause(true);
    screen.ui().OnHome();
    EXPECT_TRUE(AudioListener::pause());
}

TEST_F(Controls, NextLeavesForTheLoadingScreenWithoutTouchingTheLevel) {
    // Set to a known value so the last check can show that the handler does not advance the level
    // itself.
    RunState::LevelToPlay = 1;
    screen.ui().OnNext();
    screen.Frames(1);
    EXPECT_EQ(screen.engine().sceneName(), "Loading");
    EXPECT_EQ(RunState::LevelToPlay, 1);
}

TEST_F(Controls, RestartReloadsTheSameLevelAtFullSpeed) {
    screen.ui().OnLevelComplete();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    screen.log().Clear();
    screen.ui().OnRestart();
    screen.Frames(1);
    EXPECT_EQ(screen.log().Count("scene", "PlayScene"), 1u);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // The UI is asked for again after the reload, since a reference taken earlier could belong to
    // the scene that was left.
    EXPECT_EQ(screen.ui().levelBeingPlayed(), 1);
    EXPECT_EQ(screen.ui().levelReward(), 500);
    EXPECT_FALSE(screen.ui().isPaused());
}

TEST_F(Controls, RestartFromThePauseMenuReleasesTheAudioPause) {
    screen.ui().OnPause();
    screen.ui().OnRestart();
    // Checked before the frame and again after it: the handler releases the pause itself, and the
    // reload must not bring it back.
    EXPECT_FALSE(AudioListener::pause());
    screen.Frames(1);
    EXPECT_EQ(screen.engine().sceneName(), "PlayScene");
    EXPECT_FALSE(AudioListener::pause());
}

TEST_F(Controls, RestartWithoutPauseLeavesTheAudioPauseAlone) {
    AudioListener::SetPause(true);  // the player's sound setting is off
    screen.ui().OnRestart();
    EXPECT_TRUE(AudioListener::pause());
}

// The caption names what the next press will do, so an open panel reads CLOSE and a closed one
// OPEN.
TEST_F(Controls, TheSideButtonClosesThenOpensTheSidePanel) {
    PlayUI& ui = screen.ui();
    EXPECT_EQ(ui.SideButtonText->text, "CLOSE");
    screen.Press("SideButton");
    EXPECT_FALSE(ui.SidePanel->activeSelf());
    EXPECT_EQ(ui.SideButtonText->text, "OPEN");
    EXPECT_TRUE(ui.sidePanelClosed());
    screen.Press("SideButton");
    EXPECT_TRUE(ui.SidePanel->activeSelf());
    EXPECT_EQ(ui.SideButtonText->text, "CLOSE");
}

TEST_F(Controls, BrakeAndHornPlayTheirSoundsAndOtherTextsDoNothing) {
    screen.ui().OnWhichButton("BrakeMusic");
    screen.ui().OnWhichButton("HornMusic");
    EXPECT_EQ(screen.log().Count("sound", "\"BrakeMusic\""), 1u);
    EXPECT_EQ(screen.log().Count("sound", "\"HornMusic\""), 1u);
    screen.log().Clear();
    // The match is exact, letter case included. The lower-case side button text is here because a
    // loose match would close the panel, which the last line would catch.
    for (const char* text : {"brakemusic", "HORNMUSIC", "sidebutton", "", "Other"})
        screen.ui().OnWhichButton(text);
    EXPECT_EQ(screen.log().Count("sound"), 0u);
    EXPECT_TRUE(screen.ui().SidePanel->activeSelf());
}

TEST_F(Controls, TheHeadlightButtonSwitchesEveryBeamTogether) {
    PlayUI& ui = screen.ui();
    // Two beams are the least that can disagree. The assertion also ends the test before the first
    // beam is indexed in an empty list.
    ASSERT_GE(ui.HeadlightProj.size(), 2u);
    // Whatever state the beams were left in, the first press switches every one on.
    ui.HeadlightProj[0].SetActive(true);
    // The press sets the beams from one shared state. If each beam flipped its own, the first
    // would go dark here while the others lit up.
    screen.Press("OnHeadlight");
    for (const ObjRef& beam : ui.HeadlightProj) EXPECT_TRUE(beam->activeSelf());
    EXPECT_TRUE(ui.lightsOn());
    screen.Press("OnHeadlight");
    for (const ObjRef& beam : ui.HeadlightProj) EXPECT_FALSE(beam->activeSelf());
}

// The button's caption names the lamps the player sees: the night start's own headlight reads as
// low lights, and the button switches the beams over it and leaves the headlight alone.
TEST(LightsCaption, TellsWhichLampsAreLit) {
    for (const bool nightStart : {false, true}) {
        // Each start gets a screen of its own, and the callback handed to it stores the preference
        // that makes the second one a night start.
        LevelScreen screen({}, [nightStart] {
            if (nightStart) Prefs::SetString("DayOrNight", "Night");
        });
        screen.Frames(1);
        auto caption = [&] { return screen.engine().FindByName("OnHeadlight")->GetComponent<Text>()->text; };
        const std::string unlit = nightStart ? "LIGHTS LOW" : "LIGHTS OFF";
        EXPECT_EQ(caption(), unlit);
        screen.Press("OnHeadlight");
        // The caption is read one frame after the press, so an update made during the frame is
        // seen too.
        screen.Frames(1);
        EXPECT_EQ(caption(), "LIGHTS ON");
        screen.Press("OnHeadlight");
        screen.Frames(1);
        EXPECT_EQ(caption(), unlit);
        EXPECT_EQ(screen.engine().FindByName("PlayerTractor/HeadLight")->activeSelf(), nightStart);
    }
}

TEST_F(Controls, EveryButtonClicksAndTheClickButtonClicksOnce) {
    screen.Press("OnHeadlight");
    EXPECT_EQ(screen.log().Count("sound", "ButtonSound"), 1u);
    screen.log().Clear();
    // This button's own job is the click sound, so playing it on top of the click common to the
    // buttons would count 2.
    screen.Press("OnButtonSound");
    EXPECT_EQ(screen.log().Count("sound", "ButtonSound"), 1u);
}

TEST_F(Controls, TheEngineButtonBringsTheDrivingPanelBackWithoutChangingTime) {
    PlayUI& ui = screen.ui();
    ui.OnLevelComplete();
    screen.RunReal(1.1);
    ui.OnEngineButton();
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    // The clock still runs at 0.01, so the panels again have to slide on real time.
    screen.RunReal(1.1);
    EXPECT_NEAR(X(ui.PlayPanel), 0.0f, 1e-3f);
    EXPECT_NEAR(X(ui.LevelCompletePanel), -4000.0f, 1e-3f);
}

TEST(ControlsLinks, RateMoreGamesAndCrossPromotionOpenTheConfiguredLinks) {
    GameConfig config = Config();
    config.rateUsUrl = "https://store.example/details?id=game";
    config.moreGamesUrl = "https://store.example/dev?id=publisher";
    config.levelCrossPromo.clear();
    // Entry i sits at index i - 1, so the button numbered 16 opens the last entry, at index 15.
    for (int i = 1; i <= 16; ++i)
        config.levelCrossPromo.push_back(
            {"Title " + std::to_string(i), "https://store.example/details?id=t" + std::to_string(i)});
    // Copied before the shared configuration is replaced and put back at the end. The checks
    // between are EXPECTs, which do not return early, so a failed one cannot skip the restore.
    const GameConfig saved = Config();
    SetConfig(config);
    {
        LevelScreen screen;
        screen.Press("RateUs");
        screen.Press("MoreGames");
        screen.Press("OnCrossPromo1");
        screen.Press("OnCrossPromo16");
        EXPECT_EQ(screen.log().Count("link", "id=game"), 1u);
        EXPECT_EQ(screen.log().Count("link", "id=publisher"), 1u);
        // Count finds part of an entry. Without the closing quote, id=t1 would also match id=t16
        // and give 2.
        EXPECT_EQ(screen.log().Count("link", "id=t1\""), 1u);
        EXPECT_EQ(screen.log().Count("link", "id=t16\""), 1u);
        // The handler's indices run from 0 to 15 here, so 16 is one past the end and opens
        // nothing: the total stays at the four presses.
        screen.ui().OnCrossPromo(16);
        EXPECT_EQ(screen.log().Count("link"), 4u);
    }
    SetConfig(saved);
}

TEST(ControlsNames, EveryControlOfTheScreenIsReachableByItsName) {
    LevelScreen screen;
    for (const char* name :
         {"OnPause", "OnResume", "OnHome", "OnRestart", "OnNext", "OnHeadlight", "SideButton", "BrakeMusic",
          "HornMusic", "OnButtonSound", "OnEngineButton", "RateUs", "MoreGames", "NextLevelButton",
          "OnCrossPromo1", "OnCrossPromo8", "OnCrossPromo16"}) {
        GameObject* o = screen.engine().FindByName(name);
        // Stops the test on a missing object, because the next line dereferences it.
        ASSERT_NE(o, nullptr) << name;
        EXPECT_NE(o->GetComponent<Button>(), nullptr) << name;
    }
    for (const char* name : {"PlayPanel",
                             "PausePanel",
                             "LevelCompletePanel",
                             "GameOverPanel",
                             "WaitPanel",
                             "WaitPanelOver",
                             "OverPanel",
                             "LoadingAd",
                             "DirecLight",
                             "Map",
                             "LoadingMapPanel",
                             "ParkingImage",
                             "ParkingFillImage",
                             "RewardTextOnComplete",
                             "SideButtonText",
                             "SidePanel",
                             "EngineSlider",
                             "HeadlightProj",
                             "GameOverSfx",
                             "TrailerAttachSound",
                             "PlayerTractor",
                             "Trailer",
                             "Levels",
                             "PlayerStartingPos",
                             "TrailerStartingPos",
                             "TruckLevels",
                             "HeadLight"})
        EXPECT_NE(screen.engine().FindByName(name), nullptr) << name;
}

}  // namespace
