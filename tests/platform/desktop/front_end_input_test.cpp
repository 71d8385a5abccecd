// Playing through the front end: taps on the menu and the level, the back key, the keyboard's
// shortcuts and the on-screen pedals.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/recorder.h"
#include "app/desktop_habits.h"
#include "platform/core/engine.h"
#include "platform/desktop/input/drive_controls.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/picture_fixture.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/ui.h"

using namespace hg;
using hg::testing::PictureTest;

namespace {

// Playing goes through the front end as a player would do it: a test opens the game in a hidden
// window, runs frames until a slide or a scene change has settled, sends keys, pointers, tilt or
// focus changes to front_, and then reads the engine's state. Taps aim at where a widget is drawn
// at that moment, so the frames before a tap matter. This constant is the second argument of Open,
// which leaves input off by default.
constexpr bool kInput = true;

// The engine is handed the address of a log on the test's stack and is torn down after the test
// body, so a test that adds a log removes it before it ends.
struct EventLog : EventSink {
    std::vector<std::string> events;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        events.push_back(std::string(ev) + " " + fields);
    }
    // Matches a part of the name or of the fields, over everything heard so far. Nothing is
    // cleared, so a check that something has not happened must come before the step that makes it
    // happen.
    bool Has(const std::string& part) const {
        for (const auto& e : events)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(PictureTest, TappingTheSettingsButtonSlidesTheSettingsIn) {
    OPEN_OR_SKIP({}, kInput);
    // Run counts in frames of a sixtieth of a second: 1.5 seconds are 90 frames, time for the menu
    // to come to rest before its button is looked up.
    Run(1.5);
    Tap("OnSetting");
    Run(1.5);
    // The panel's resting place is x = 0; one unit of slack is allowed for the end of the slide.
    EXPECT_NEAR(engine().FindByName("SettingPanel")->transform().localPosition().x, 0, 1);
}

TEST_F(PictureTest, TappingAGreyedChoiceDoesNothing) {
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    Tap("OnSetting");
    Run(1.5);
    EventLog log;
    engine().AddEventSink(&log);
    // With an untouched store this is the choice in force, so its button is greyed and the tap
    // must make no sound.
    Tap("QualityFast");
    EXPECT_FALSE(log.Has("ButtonSound")) << "the current choice can not be pressed";
    Tap("QualityAwesome");
    EXPECT_TRUE(log.Has("ButtonSound"));
    // The tapped choice is now the one in force and is greyed in its turn.
    EXPECT_FALSE(engine().FindByName("QualityAwesome")->GetComponent<Button>()->interactable);
    engine().RemoveEventSink(&log);
}

TEST_F(PictureTest, BackKeyOnTheMenuQuits) {
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    front_->Key(desktop::GameKey::Back);
    Run(0.1);
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(PictureTest, BackKeyPausesTheLevelAndResumesIt) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    front_->Key(desktop::GameKey::Back);
    // A paused level runs at a ten-thousandth of normal time rather than at zero, so this is the
    // value that tells a pause.
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    // 72 frames for the pause menu to slide in. The slides go on while the level's time is nearly
    // stopped.
    Run(1.2);
    front_->Key(desktop::GameKey::Back);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1);
    // The same key that quits from the menu must not ask to quit from a level.
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(PictureTest, HornAndLightKeysPressTheLevelsButtons) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    EventLog log;
    engine().AddEventSink(&log);
    front_->Key(desktop::GameKey::Horn);
    EXPECT_TRUE(log.Has("HornMusic"));
    front_->Key(desktop::GameKey::Lights);
    EXPECT_TRUE(engine().FindByName("HeadlightProj")->activeSelf());
    engine().RemoveEventSink(&log);
}

TEST_F(PictureTest, TheCameraKeyCyclesTheViewThroughTheLevelsButton) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    // A reference to the live component, so later checks read the new caption without another
    // lookup.
    const Text& caption = *engine().FindByName("OnCameraView")->GetComponent<Text>();
    EXPECT_EQ(caption.text, "CHASE");
    const Vec3 before = engine().FindByName("ChaseCamera")->transform().position();
    front_->Key(desktop::GameKey::Camera);
    EXPECT_EQ(caption.text, "HIGH");
    // The caption changes at once, but the camera is given 120 frames to reach its new height.
    Run(2.0);
    EXPECT_GT(engine().FindByName("ChaseCamera")->transform().position().y, before.y + 2)
        << "the picture comes from the level's camera";
    // Paused, the camera button is slid away with the driving panel and the key does nothing.
    front_->Key(desktop::GameKey::Back);
    Run(1.2);
    front_->Key(desktop::GameKey::Camera);
    EXPECT_EQ(caption.text, "HIGH");
}

// The mouse and a finger alike: a pedal drives while it is held, the slider follows the drag.
TEST_F(PictureTest, HoldingTheGasPedalDrivesTheTruckAndTheSliderFollowsADrag) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    // Where the arrow layout puts the gas pedal and the level its engine-power slider (260 wide) in a
    // 1280 x 720 window.
    desktop::TouchControls layout;
    // Controls are laid out in canvas units while the pointer calls take window pixels, so both
    // targets go through this mapping.
    const desktop::CanvasMapping mapping = desktop::CanvasMapping::For(1280, 720);
    Vec2 gas{};
    for (const auto& c : layout.Controls())
        if (c.kind == desktop::ControlKind::Gas) gas = mapping.ToPixels(c.centre);
    const Vec2 power = mapping.ToPixels({480, -300});
    Slider* slider = engine().FindByName("EngineSlider")->GetComponent<Slider>();
    // The second pass starts with the slider at 0.75, where the first one left it; the press sets
    // it anew, so the order of the two does not matter.
    for (int64_t pointer : {desktop::kMousePointer, int64_t{5}}) {
        SCOPED_TRACE(pointer == desktop::kMousePointer ? "the mouse" : "a finger");
        front_->Pointer(pointer, desktop::PointerPhase::Down, gas.x, gas.y);
        Run(0.1);
        EXPECT_FLOAT_EQ(VehicleInput::Held().throttle, 1) << "the pedal is held";
        // Measured with the pedal already down, so the distance covers just the 1.5 seconds that
        // follow.
        Vec3 start = engine().FindWithTag("PlayerTractor")->transform().position();
        Run(1.5);
        Vec3 moved = engine().FindWithTag("PlayerTractor")->transform().position();
        EXPECT_GT(Vec3::Distance(start, moved), 0.5f);
        front_->Pointer(pointer, desktop::PointerPhase::Up, gas.x, gas.y);
        Run(0.1);
        // The held input is shared, so it must be back at zero before the next pointer tries the
        // pedal.
        EXPECT_FLOAT_EQ(VehicleInput::Held().throttle, 0);

        front_->Pointer(pointer, desktop::PointerPhase::Down, power.x - 100, power.y);
        // The press alone already sets the value: 100 to the left of the middle on a track of 260
        // gives 0.5 - 0.385 = 0.115.
        EXPECT_NEAR(slider->value(), 0.5f - 100.0f / 260, 0.02f);
        // 65 to the right of the middle gives 0.5 + 65 / 260 = 0.75, although the pointer has also
        // strayed 30 pixels from the slider's middle line.
        front_->Pointer(pointer, desktop::PointerPhase::Move, power.x + 65, power.y + 30);
        front_->Pointer(pointer, desktop::PointerPhase::Up, power.x + 65, power.y + 30);
        EXPECT_NEAR(slider->value(), 0.75f, 0.02f) << "the drag keeps hold off the slider's own height";
        Run(0.1);
    }
}

// The phone tilted the same way steers little with the gentle choice and much with the quick one.
TEST_F(PictureTest, TheTiltSensitivityChosenInTheSettingsSteersTheNextLevel) {
    // Tilt steering chosen earlier; the first start's pop-up seen.
    OPEN_OR_SKIP(
        [](ProgressStore& s) {
            // Open runs this before the game starts, so the first menu already finds these values
            // in the store.
            s.SetInt("Control", 2);
            s.SetInt("Graphics", 1);
        },
        kInput);
    float steer[2] = {0, 0};
    const char* choices[] = {"TiltGentle", "TiltQuick"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(choices[i]);
        // Long enough for the menu to be ready both after the start and after the return from the
        // first level.
        Run(2.5);
        Tap("OnSetting");
        Run(1.5);
        Tap(choices[i]);
        // The two choices store sensitivities a factor of four apart; the last check asks for a
        // ratio of just 2.5.
        EXPECT_EQ(engine().store().GetInt("TiltSensitivity"), i == 0 ? 50 : 200);
        // Held level as the level starts: that is the neutral position.
        front_->DeviceTilt(0, 0, 90);
        EnterLevel(1);
        // The tilt comes after the level has begun. Sent earlier, the 10 degrees would become part
        // of the neutral position and steer nothing.
        front_->DeviceTilt(10, 0, 90);
        Run(0.5);
        // Read before the menu is loaded again, and without its sign, since the amounts are what
        // is compared.
        steer[i] = std::fabs(VehicleInput::Held().steer);
        engine().LoadScene("MainScene");
    }
    EXPECT_GT(steer[0], 0.05f) << "gentle still steers";
    EXPECT_GT(steer[1], steer[0] * 2.5f) << "quick steers much more for the same tilt";
}

TEST_F(PictureTest, TheWindowGoingToTheBackgroundPausesTheLevelWithItsPauseMenuAndNoAdvertisement) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    std::ostringstream recording;
    Recorder recorder(recording, RecordingSetup{});
    // The hook holds references to the recorder and to this test, so it is cleared at the end,
    // before the recorder goes and while the front end still lives.
    front_->SetWindowHooks({[&](bool focused) { TellLevelAboutFocus(engine(), focused, &recorder); }, {}});
    front_->FocusChanged(false);
    // Coming back to the front does not resume by itself: the checks below still find the level
    // paused and the sound stopped.
    front_->FocusChanged(true);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    EXPECT_TRUE(AudioListener::pause());
    Run(1.5);
    EXPECT_NEAR(engine().FindByName("PausePanel")->transform().localPosition().x, 0, 1);
    EXPECT_FALSE(engine().FindByName("LoadingAd")->activeSelf()) << "no advertisement break";
    // Finished before the text is read, so the recording is complete when it is searched.
    recorder.Finish();
    EXPECT_NE(recording.str().find("call PlayUI.OnApplicationFocus false"), std::string::npos)
        << recording.str();
    // Back in front, the pause menu's resume goes on.
    Tap("OnResume");
    EXPECT_FLOAT_EQ(engine().timeScale(), 1);
    front_->SetWindowHooks({});
}

TEST_F(PictureTest, TheMenuInTheBackgroundStaysAsItIs) {
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    // Shows that the hook really ran. Without it, an unchanged time scale would also pass if the
    // focus change had never been passed on.
    bool told = false;
    front_->SetWindowHooks({[&](bool focused) {
                                told = !focused;
                                TellLevelAboutFocus(engine(), focused, nullptr);
                            },
                            {}});
    front_->FocusChanged(false);
    EXPECT_TRUE(told);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1);
    EXPECT_EQ(engine().sceneName(), "MainScene");
    front_->SetWindowHooks({});
}

TEST_F(PictureTest, ALevelThatBeginsInTheBackgroundPausesOnceForEachStayThere) {
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    // The focus is lost while the menu is still up, so no focus change arrives during the level;
    // Check has to notice that the window is already in the background.
    front_->FocusChanged(false);
    EnterLevel(1);
    BackgroundPause pause;
    DesktopOptions o;
    pause.Check(engine(), o, *front_, nullptr);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
    Run(1.5);
    Tap("OnResume");
    // Still the same stay in the background, which has had its pause, so this call must leave the
    // resumed level alone.
    pause.Check(engine(), o, *front_, nullptr);
    EXPECT_FLOAT_EQ(engine().timeScale(), 1) << "resumed from the background, it drives on";
    front_->FocusChanged(true);
    // Seeing the window in front ends that stay; the next loss of focus counts as a new one and
    // pauses again.
    pause.Check(engine(), o, *front_, nullptr);
    front_->FocusChanged(false);
    pause.Check(engine(), o, *front_, nullptr);
    EXPECT_FLOAT_EQ(engine().timeScale(), 0.0001f);
}

TEST_F(PictureTest, F12SavesANewPictureInThePicturesFolderEachTime) {
    namespace fs = std::filesystem;
    // The process id keeps runs going on at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("haulage_f12_" + std::to_string(::getpid())) / "Haulage";
    // Set before opening, because Open copies it into the front end's options.
    picturesFolder_ = folder.string();
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    Draw("f12");
    // Two saves straight after one another can fall in the same second, so the time alone would
    // not keep the names apart.
    std::string first = front_->SavePicture(), second = front_->SavePicture();
    EXPECT_NE(first, second);
    for (const std::string& p : {first, second}) {
        EXPECT_EQ(fs::path(p).parent_path(), folder);
        EXPECT_EQ(fs::path(p).filename().string().rfind("haulage-", 0), 0u) << p;
        EXPECT_GT(fs::file_size(p), 1000u);
    }
    // Removes the folder named after the process too, not just the one inside it.
    fs::remove_all(folder.parent_path());
}

TEST_F(PictureTest, DraggingTheEngineSliderSetsIt) {
    OPEN_OR_SKIP({}, kInput);
    EnterLevel(1);
    int x0, y0, x1, y1;
    PixelRect("EngineSlider", x0, y0, x1, y1);
    // Halfway up the slider, so that the press surely lands on it.
    float y = (y0 + y1) * 0.5f;
    // Pressed at the left end and dragged to the right one: the full value can come only from the
    // drag.
    front_->Pointer(-1, desktop::PointerPhase::Down, static_cast<float>(x0), y);
    front_->Pointer(-1, desktop::PointerPhase::Move, static_cast<float>(x1), y);
    front_->Pointer(-1, desktop::PointerPhase::Up, static_cast<float>(x1), y);
    EXPECT_FLOAT_EQ(engine().FindByName("EngineSlider")->GetComponent<Slider>()->value(), 1);
}

}  // namespace

#endif
