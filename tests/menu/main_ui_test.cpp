/*
 * Checks how the menu turns stored settings into the state of the engine and its buttons, and how
 * a tap goes the other way. EnterMenu applies the store; a tap on a setting changes the engine
 * and, the joystick aside, writes the store and makes the button of the current choice
 * unpressable. Loading MainScene again tests a second entry in the same run, while Restart tests a
 * new start from the same store. Panels wait at x = -4000 and slide to 0. Later tests cover the
 * back key, the balance label and the web links.
 */
#include <climits>

#include "menu/menu_fixture.h"
#include "platform/data/config.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"

using namespace hg;
using namespace hg::testing;

namespace {

float Intensity(GameObject& light) {
    return light.GetComponent<Light>()->intensity;
}

// Exact comparison fits here because the colours are expected to be passed on unchanged from
// Ui().Day and Ui().Night.
bool SameColor(Color a, Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

class MainUISettings : public MenuFixture {};

TEST_F(MainUISettings, FirstEntryOnAFreshInstallation) {
    EnterMenu();
    EXPECT_FALSE(Interactable("SoundOnB"));
    EXPECT_TRUE(Interactable("SoundOffB"));
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Buttons);
    EXPECT_FALSE(Interactable("ArrowB"));
    EXPECT_TRUE(Interactable("TiltB"));
    EXPECT_TRUE(Interactable("SteeringB"));
    EXPECT_FALSE(RenderSettings::state().fog);
    EXPECT_TRUE(Interactable("FogOn"));
    EXPECT_FALSE(Interactable("FogOFf"));
    EXPECT_FLOAT_EQ(Intensity(Obj("direcLight")), 0.6f);
    EXPECT_EQ(RenderSettings::state().skybox.name, "SkyBoxDay");
    EXPECT_TRUE(SameColor(RenderSettings::state().ambient, Ui().Day));
    EXPECT_TRUE(Interactable("EnvOnB"));
    EXPECT_FALSE(Interactable("EnvOffB"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(Interactable("QualityFast"));
    EXPECT_TRUE(Interactable("QualityNormal"));
    EXPECT_TRUE(Interactable("QualityAwesome"));
    EXPECT_TRUE(Interactable("NightButton"));
    EXPECT_FALSE(Interactable("DayButton"));
    EXPECT_EQ(TextOf("TotalMoneyText"), "0");
    // The whole store is compared, so an unexpected key fails too. The default fog, light and
    // quality are applied without being written: Fog, Day and QualitySetting are absent.
    const StoreContents expected = {{"Control", 1},        {"DayOrNight", std::string("Day")},
                                    {"Graphics", 1},       {"LevelCompleteT", 0},
                                    {"LevelCompleted", 1}, {"Sound", 2},
                                    {"TotalMoney", 0},     {"TruckNoUnlock", 0}};
    EXPECT_EQ(store().All(), expected);
}

TEST_F(MainUISettings, MenuOpensOnItsMainPanel) {
    EnterMenu();
    EXPECT_EQ(Ui().TrailerPrice, 1500);
    EXPECT_EQ(Ui().TruckPrice, 2500);
    EXPECT_EQ(Ui().LevelShowing, 1);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("MainPanel"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("TruckSelectionPanel"), -4000.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MainUISettings, GraphicsPopUpComesOnceTwoSecondsInAndLeavesThreeSecondsLater) {
    EnterMenu();
    const uint64_t entry = engine().frame() - 1;  // the frame on which the menu was built
    // The target is 119 frames after the entry frame, one short of 2 s. One of them has already
    // passed, so this runs 118.
    Frames(static_cast<int>(entry + 119 - engine().frame()));
    EXPECT_FLOAT_EQ(LocalX("OptimizGraphicsPopUp"), -4000.0f) << "still waiting out its 2 s";
    Frames(2);
    EXPECT_GT(LocalX("OptimizGraphicsPopUp"), -4000.0f) << "sliding in after 2 s";
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("OptimizGraphicsPopUp"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("FakePanel"), -4000.0f);
    // This reaches about 4.9 s after entry, just under the 2 s wait plus the 3 s stay.
    Seconds(1.8);
    EXPECT_FLOAT_EQ(LocalX("OptimizGraphicsPopUp"), 0.0f) << "stays 3 s";
    Seconds(2.2);
    EXPECT_FLOAT_EQ(LocalX("OptimizGraphicsPopUp"), -4000.0f);
    EXPECT_FLOAT_EQ(LocalX("FakePanel"), 0.0f);

    Restart();
    EnterMenu();
    Seconds(6);
    EXPECT_FLOAT_EQ(LocalX("OptimizGraphicsPopUp"), -4000.0f) << "never again on a later entry";
}

TEST_F(MainUISettings, NightLookFromTheButtonIsBrighterThanOnTheNextEntry) {
    EnterMenu();
    ASSERT_TRUE(Press("OnDayNightSystemOn"));
    // The button sets 0.3 and a later entry sets 0.2; the two values are separate, and this test
    // holds both in place.
    EXPECT_FLOAT_EQ(Intensity(Obj("direcLight")), 0.3f);
    EXPECT_EQ(RenderSettings::state().skybox.name, "SkyboxNight");
    EXPECT_TRUE(SameColor(RenderSettings::state().ambient, Ui().Night));
    EXPECT_FALSE(Interactable("EnvOnB"));
    EXPECT_TRUE(Interactable("EnvOffB"));
    // Under the key Day, 1 stands for the night look and 2 for the day look.
    EXPECT_EQ(Stored("Day"), 1);

    engine().LoadScene("MainScene");
    EnterMenu();
    EXPECT_FLOAT_EQ(Intensity(Obj("direcLight")), 0.2f);
    EXPECT_EQ(RenderSettings::state().skybox.name, "SkyboxNight");
    EXPECT_FALSE(Interactable("EnvOnB"));

    ASSERT_TRUE(Press("OnDayNightSystemOff"));
    EXPECT_FLOAT_EQ(Intensity(Obj("direcLight")), 0.6f);
    EXPECT_EQ(RenderSettings::state().skybox.name, "SkyBoxDay");
    EXPECT_TRUE(SameColor(RenderSettings::state().ambient, Ui().Day));
    EXPECT_EQ(Stored("Day"), 2);
}

TEST_F(MainUISettings, SoundOffPausesAllAudioAndStaysOffAfterARestart) {
    EnterMenu();
    ASSERT_TRUE(Press("OnSoundOff"));
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(events().Has("audio_pause", "true"));
    // Sound holds 1 for off and 2 for on.
    EXPECT_EQ(Stored("Sound"), 1);
    EXPECT_TRUE(Interactable("SoundOnB"));
    EXPECT_FALSE(Interactable("SoundOffB"));
    EXPECT_FALSE(Press("OnSoundOff")) << "the current choice cannot be pressed again";
    engine().LoadScene("PlayScene");
    Seconds(0.5);
    ASSERT_EQ(engine().sceneName(), "PlayScene");
    EXPECT_TRUE(AudioListener::pause()) << "the pause is global: the level screen stays silent";

    // The restart clears the engine's pause but keeps the store, so the pause can come back only
    // when EnterMenu applies Sound = 1.
    Restart();
    EXPECT_FALSE(AudioListener::pause()) << "a new start of the app begins unpaused";
    EnterMenu();
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_TRUE(Interactable("SoundOnB"));
    EXPECT_FALSE(Interactable("SoundOffB"));

    ASSERT_TRUE(Press("OnSoundOn"));
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(Stored("Sound"), 2);
}

TEST_F(MainUISettings, FogButtonsStoreAndApplyTheFog) {
    EnterMenu();
    ASSERT_TRUE(Press("FogOn"));
    EXPECT_TRUE(RenderSettings::state().fog);
    EXPECT_EQ(Stored("Fog"), 1);
    EXPECT_FALSE(Interactable("FogOn"));
    // The object is named FogOFf while its tap goes by FogOff; both names reach the same button.
    // In the store 1 is fog on and 2 is fog off.
    EXPECT_TRUE(Interactable("FogOFf"));
    engine().LoadScene("MainScene");
    EnterMenu();
    EXPECT_TRUE(RenderSettings::state().fog);
    ASSERT_TRUE(Press("FogOff"));
    EXPECT_FALSE(RenderSettings::state().fog);
    EXPECT_EQ(Stored("Fog"), 2);
    EXPECT_TRUE(Interactable("FogOn"));
    EXPECT_FALSE(Interactable("FogOFf"));
}

TEST_F(MainUISettings, StoredValuesOutsideTheDocumentedOnesFallBack) {
    // None of these numbers is a known choice. Level 3 and the wheel are set beforehand because
    // they differ from the first-start values, so a fallback to those would be noticed.
    Seed({{"Fog", 7}, {"Day", 5}, {"Sound", 9}, {"Control", 9}, {"QualitySetting", 7}});
    QualitySettings::SetQualityLevel(3);
    VehicleSettings::SetSteering(SteeringMethod::Wheel);
    EnterMenu();
    // Fog, light and sound fall back to their first-start state; steering and quality instead keep
    // what was set before the entry.
    EXPECT_FALSE(RenderSettings::state().fog);
    EXPECT_FLOAT_EQ(Intensity(Obj("direcLight")), 0.6f);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Wheel)
        << "an unknown method leaves the controller alone";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "an unknown quality leaves the engine alone";
    // No known choice was read, so no button is marked as current, not even SteeringB while the
    // wheel is in use.
    for (const char* name :
         {"QualityFast", "QualityNormal", "QualityAwesome", "ArrowB", "TiltB", "SteeringB"})
        EXPECT_TRUE(Interactable(name)) << name;
}

TEST_F(MainUISettings, WithNothingStoredTheDevicesChoiceStandsAndTheStoredOneWins) {
    // The device's choice is an engine level, where 2 belongs to QualityNormal; QualitySetting(1)
    // below uses the menu's own numbering and gives level 0.
    QualitySettings::SetDeviceChoice(2);
    EnterMenu();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_FALSE(Interactable("QualityNormal"));
    EXPECT_TRUE(Interactable("QualityFast"));
    EXPECT_FALSE(Prefs::HasKey("QualitySetting")) << "the device's choice is not the player's";
    Ui().QualitySetting(1);
    Restart();
    // Set again so that both sources are present; the stored choice gives level 0 and wins over 2.
    QualitySettings::SetDeviceChoice(2);
    EnterMenu();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(Interactable("QualityFast"));
}

namespace {
struct QualityCase {
    // Choices 1, 2 and 3 become engine levels 0, 2 and 4, which is 2 * (quality - 1); the store
    // keeps the choice and not the level.
    int32_t quality;
    int engineLevel;
    const char* current;
};
}  // namespace

class MainUIQuality : public MenuFixture, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(MainUIQuality, ChoiceSetsButtonsLevelAndStoreAndIsAppliedOnEntry) {
    EnterMenu();
    const QualityCase& c = GetParam();
    Ui().QualitySetting(c.quality);
    for (const char* name : {"QualityFast", "QualityNormal", "QualityAwesome"})
        EXPECT_EQ(Interactable(name), std::string_view(name) != c.current) << name;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.engineLevel);
    EXPECT_EQ(Stored("QualitySetting"), c.quality);

    Restart();
    EnterMenu();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.engineLevel);
    EXPECT_FALSE(Interactable(c.current));
}

INSTANTIATE_TEST_SUITE_P(Choices, MainUIQuality,
                         ::testing::Values(QualityCase{1, 0, "QualityFast"},
                                           QualityCase{2, 2, "QualityNormal"},
                                           QualityCase{3, 4, "QualityAwesome"}));

TEST_F(MainUISettings, QualityButtonsCallTheirChoice) {
    EnterMenu();
    ASSERT_TRUE(Press("QualityAwesome"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    ASSERT_TRUE(Press("QualityNormal"));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(MainUISettings, OutOfRangeQualityAndSteeringDoNothing) {
    EnterMenu();
    // Store writes are events too, so an unchanged count covers both writing and logging. The
    // nearest refused values tried are 0 and 4 for quality, and -1 and 4 for steering.
    const size_t before = events().events.size();
    for (int32_t bad : {0, 4, -1, INT_MAX, INT_MIN}) Ui().QualitySetting(bad);
    for (int32_t bad : {4, -1, INT_MAX, INT_MIN}) Ui().SetMobileController(bad);
    EXPECT_EQ(events().events.size(), before) << "nothing written, nothing logged";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Buttons);
    EXPECT_FALSE(Interactable("QualityFast"));
    EXPECT_FALSE(Interactable("ArrowB"));
    EXPECT_FALSE(store().HasKey("QualitySetting"));
}

namespace {
struct SteeringCase {
    const char* button;
    SteeringMethod method;
    int32_t stored;
};
}  // namespace

class MainUISteering : public MenuFixture, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(MainUISteering, ButtonHandsTheMethodOverAndStoresIt) {
    EnterMenu();
    const SteeringCase& c = GetParam();
    // ArrowB is the current choice on a fresh store and cannot be pressed, so another method is
    // chosen first. The argument is not the stored number: 1 here moves away from ArrowB, whose
    // stored value is 1.
    if (std::string_view(c.button) == "ArrowB") Ui().SetMobileController(1);
    ASSERT_TRUE(Press(c.button));
    EXPECT_EQ(VehicleSettings::steering(), c.method);
    for (const char* name : {"ArrowB", "TiltB", "SteeringB"})
        EXPECT_EQ(Interactable(name), std::string_view(name) != c.button) << name;
    EXPECT_EQ(Stored("Control"), c.stored);

    // A method that none of the cases uses is put in place, so a value left over from before the
    // restart cannot pass for the stored one.
    VehicleSettings::SetSteering(SteeringMethod::Joystick);
    Restart();
    EnterMenu();
    EXPECT_EQ(VehicleSettings::steering(), c.method) << "the stored method is applied on entry";
}

INSTANTIATE_TEST_SUITE_P(Methods, MainUISteering,
                         ::testing::Values(SteeringCase{"ArrowB", SteeringMethod::Buttons, 1},
                                           SteeringCase{"TiltB", SteeringMethod::Tilt, 2},
                                           SteeringCase{"SteeringB", SteeringMethod::Wheel, 3}));

TEST_F(MainUISettings, JoystickLeavesTheButtonsAndTheStoredMethodAlone) {
    EnterMenu();
    ASSERT_TRUE(Press("TiltB"));
    ASSERT_TRUE(Press("Joystick"));
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Joystick);
    // TiltB stays the marked button and Control stays 2, because the joystick is applied without
    // being stored. The next entry reads 2 and returns to tilt.
    EXPECT_TRUE(Interactable("ArrowB"));
    EXPECT_FALSE(Interactable("TiltB"));
    EXPECT_TRUE(Interactable("SteeringB"));
    EXPECT_EQ(Stored("Control"), 2);
    engine().LoadScene("MainScene");
    EnterMenu();
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Tilt)
        << "the joystick lasts until the menu applies the store";
}

TEST_F(MainUISettings, ListedNamesInAnotherLetterCaseDoNothing) {
    EnterMenu();
    Seconds(1.1);
    const size_t before = events().events.size();
    // Most of these differ from a listed name in letter case or by a trailing space; the match has
    // to be exact.
    for (const char* name : {"onsoundoff", "ONSOUNDOFF", "fogon", "onsetting", "onratEUS", "OnSoundOff ", ""})
        Ui().OnButtonClick(name);
    Seconds(1.1);
    // The search starts at the events added after the first wait, because entering the menu may
    // log its own.
    for (size_t i = before; i < events().events.size(); ++i)
        EXPECT_NE(events().events[i].ev, "audio_pause") << events().events[i].fields;
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_FALSE(RenderSettings::state().fog);
    EXPECT_FALSE(events().Has("link", ""));
    EXPECT_FLOAT_EQ(LocalX("MainPanel"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("SettingPanel"), -4000.0f);
}

TEST_F(MainUISettings, SettingsPanelSlidesInAndBack) {
    EnterMenu();
    Seconds(1.1);
    ASSERT_TRUE(Press("OnSetting"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("SettingPanel"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("MainPanel"), -4000.0f);
    ASSERT_TRUE(Press("OnBackFromSetting"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("SettingPanel"), -4000.0f);
    EXPECT_FLOAT_EQ(LocalX("MainPanel"), 0.0f);
}

TEST_F(MainUISettings, EveryTapPlaysTheClickSound) {
    EnterMenu();
    ASSERT_TRUE(Press("OnSetting"));
    ASSERT_TRUE(Press("QualityNormal"));
    ASSERT_EQ(events().Of("sound").size(), 2u);
    EXPECT_NE(events().Of("sound")[0].fields.find("\"ButtonSound\""), std::string::npos);
}

TEST_F(MainUISettings, BackKeyQuitsWithTheBalanceStored) {
    EnterMenu();
    RunState::TotalMoney = 777;
    // The key arrives in the next frame. Quitting is a request, so that frame still runs to its
    // end and stores 777.
    engine().PressBackKeyNextFrame();
    Frames(1);
    EXPECT_TRUE(engine().quitRequested());
    EXPECT_EQ(events().Of("quit").size(), 1u);
    EXPECT_EQ(Stored("TotalMoney"), 777) << "the rest of the frame still stores the balance";
    EXPECT_EQ(TextOf("TotalMoneyText"), "777");
}

TEST_F(MainUISettings, SecondStartShowsTheStoredBalanceFromItsFirstFrame) {
    Seed({{"TotalMoney", 4321}});
    EnterMenu();
    // No further frame is run here, so EnterMenu alone must load the balance and fill the label.
    EXPECT_EQ(RunState::TotalMoney, 4321);
    EXPECT_EQ(TextOf("TotalMoneyText"), "4321");
}

TEST_F(MainUISettings, FieldButtonsAnswerToTheirDispatchNames) {
    EnterMenu();
    const std::pair<const char*, const char*> pairs[] = {{"SoundOnB", "OnSoundOn"},
                                                         {"SoundOffB", "OnSoundOff"},
                                                         {"EnvOnB", "OnDayNightSystemOn"},
                                                         {"EnvOffB", "OnDayNightSystemOff"},
                                                         {"FogOFf", "FogOff"},
                                                         {"PlayButtonTruck", "TruckScrPlayButton"},
                                                         {"TruckBuyButton", "OnBuyTruck"},
                                                         {"PlayButtonT", "TrailerScrPlayButton"},
                                                         {"TrailerBuyButton", "OnBuyTrailer"}};
    // Addresses are compared: each pair has to name one object, not two that look alike.
    for (const auto& [field, dispatch] : pairs) EXPECT_EQ(&Obj(field), &Obj(dispatch)) << dispatch;
}

class MainUILinks : public MenuFixture {
  protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // The configuration is shared by the whole program, so a copy is kept and put back in
        // TearDown.
        saved_ = Config();
        GameConfig c;
        c.rateUsUrl = "https://store.example/haulage";
        c.moreGamesUrl = "https://store.example/publisher";
        c.privacyPolicyUrl = "http://example.com/privacy";
        // The position in this list decides the button: entry 0 belongs to OnCrossPromoFirst and
        // entry 1 to OnCrossPromoSecond.
        c.menuCrossPromo = {{"Bus", "https://store.example/bus"}, {"Ship", "https://store.example/ship"}};
        SetConfig(c);
    }
    void TearDown() override {
        SetConfig(saved_);
        MenuFixture::TearDown();
    }
    // EXPECT is used because Google Test allows ASSERT only in functions that return void. With no
    // link the result is empty, so the caller's search for the address fails as well and nothing
    // is read from an empty list.
    std::string OnlyLink() {
        auto links = events().Of("link");
        EXPECT_EQ(links.size(), 1u);
        return links.empty() ? std::string() : links[0].fields;
    }

  private:
    GameConfig saved_;
};

TEST_F(MainUILinks, EachLinkButtonOpensItsPage) {
    const std::pair<const char*, const char*> cases[] = {
        {"OnRateUS", "https://store.example/haulage"},
        {"OnMoreGames", "https://store.example/publisher"},
        {"OnPrivacyPolicy", "http://example.com/privacy"},
        {"OnCrossPromoFirst", "https://store.example/bus"},
        {"OnCrossPromoSecond", "https://store.example/ship"}};
    EnterMenu();
    for (const auto& [button, url] : cases) {
        // Emptied for each button, so that OnlyLink counts just the link of this press.
        events().events.clear();
        ASSERT_TRUE(Press(button));
        EXPECT_NE(OnlyLink().find(url), std::string::npos) << button;
    }
    EXPECT_EQ(TextOf("OnCrossPromoFirst"), "Bus");
}

TEST_F(MainUILinks, OnlyWebLinksAreOpenedAndMissingTitlesAreSkipped) {
    GameConfig c = Config();
    c.rateUsUrl = "file:///etc/passwd";
    // One entry is left, so the second button has no title to open. Together with the address that
    // is not a web link this makes two refusals, hence two log lines and no link event.
    c.menuCrossPromo.resize(1);
    SetConfig(c);
    EnterMenu();
    events().events.clear();
    ASSERT_TRUE(Press("OnRateUS"));
    ASSERT_TRUE(Press("OnCrossPromoSecond"));
    EXPECT_TRUE(events().Of("link").empty());
    EXPECT_EQ(events().Of("log").size(), 2u) << "each refusal is an error line";
    EXPECT_TRUE(events().Has("log", "\"level\":\"error\""));
}
