/*
 * Checks how the play screen sets itself up from the run state and the stored preferences, from
 * the level and the trailer to the light and the engine's figures. Each test boots a LevelScreen,
 * often with a callback that fills the store beforehand, and then reads the play screen, the
 * render settings or the vehicle. The larger tables hold one case per row and share a single test
 * body. Engine boosts come on game time, so those tests also have to run frames, and a pause
 * delays what they wait for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "level/level_fixture.h"
#include "platform/data/vehicle_table.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::test;

namespace {

// `group` is the value expected under LEVEL_NO, which is not the level's own number: level 7, for
// example, stores 2.
struct LevelNumberCase {
    int level;
    int group;
};

class LevelSetupLevelNo : public testing::TestWithParam<LevelNumberCase> {};

TEST_P(LevelSetupLevelNo, WritesTheLevelsGroupAndActivatesOnlyThatLevel) {
    const LevelNumberCase c = GetParam();
    LevelScreen screen({c.level});
    EXPECT_EQ(Prefs::GetInt("LEVEL_NO"), c.group);
    EXPECT_EQ(screen.ui().levelBeingPlayed(), c.level);
    const auto& levels = screen.ui().Levels;
    ASSERT_EQ(levels.size(), 16u);
    // The list counts from 0, so level 7 is entry 6. Going through all entries also catches a
    // second level left active.
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(levels[i]->activeSelf(), static_cast<int>(i) == c.level - 1) << "level object " << i;
    EXPECT_TRUE(screen.log().Logged(std::to_string(c.level)));
}

// The groups follow no regular step (levels 4 and 5 both give 1), so each is written out. A new
// level needs a row here and a higher count in the test above.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelSetupLevelNo,
                         testing::Values(LevelNumberCase{1, 1}, LevelNumberCase{2, 2}, LevelNumberCase{3, 3},
                                         LevelNumberCase{4, 1}, LevelNumberCase{5, 1}, LevelNumberCase{6, 3},
                                         LevelNumberCase{7, 2}, LevelNumberCase{8, 1}, LevelNumberCase{9, 1},
                                         LevelNumberCase{10, 3}, LevelNumberCase{11, 1},
                                         LevelNumberCase{12, 3}, LevelNumberCase{13, 3},
                                         LevelNumberCase{14, 2}, LevelNumberCase{15, 3},
                                         LevelNumberCase{16, 2}));

TEST(LevelSetup, ALevelNumberOutsideTheListIsReportedAndNothingIsWritten) {
    // 0 and 17 lie just outside the list. INT32_MIN is there because taking one from it to get an
    // index would overflow, so the range has to be checked first.
    for (int level : {0, 17, -5, INT32_MIN}) {
        LevelScreen screen({level});
        // Asking for the key, not its value, tells a key that was not written from a stored 0.
        EXPECT_FALSE(Prefs::HasKey("LEVEL_NO"));
        EXPECT_TRUE(screen.log().Count("log", "LevelToPlay " + std::to_string(level)) > 0) << level;
        for (const ObjRef& l : screen.ui().Levels) EXPECT_FALSE(l->activeSelf());
        screen.Frames(5);  // the screen keeps running
    }
}

TEST(LevelSetup, ClearsFirstPlayRestoresTimeScaleAndHidesTheMapAfterAShortWhile) {
    // Both values are deliberately set wrong before the boot, so the checks cannot pass on
    // defaults.
    LevelScreen screen({}, [] {
        RunState::FirstPlay = true;
        Time::SetTimeScale(0.01f);
    });
    EXPECT_FALSE(RunState::FirstPlay);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    GameObject& map = *screen.ui().Map;
    // The map must still show at 0.25 seconds and be gone at 0.35, which encloses the moment it is
    // hidden.
    screen.RunReal(0.25);
    EXPECT_TRUE(map.activeSelf());
    screen.RunReal(0.1);
    EXPECT_FALSE(map.activeSelf());
}

TEST(LevelSetup, ActivatesTheChosenTrailerAndItsRigEntry) {
    // The expected count comes from the vehicle table, so a trailer added there also needs an
    // entry in both lists of the screen. At least two are needed because the test picks entry 1.
    const int trailers = static_cast<int>(Vehicles().trailers.size());
    ASSERT_GE(trailers, 2);
    LevelScreen screen({1, 0, 1});
    PlayUI& ui = screen.ui();
    ASSERT_EQ(static_cast<int>(ui.Trailers.size()), trailers);
    ASSERT_EQ(static_cast<int>(ui.TruckLevels.size()), trailers);
    // Both lists go by the trailer's index. Truck 0 is chosen with trailer 1, so a TruckLevels
    // entry picked by the truck would fail here.
    for (int i = 0; i < trailers; ++i) {
        EXPECT_EQ(ui.Trailers[static_cast<size_t>(i)]->activeSelf(), i == 1);
        EXPECT_EQ(ui.TruckLevels[static_cast<size_t>(i)]->activeSelf(), i == 1);
    }
}

TEST(LevelSetup, ATrailerIndexOutsideTheListIsReportedInsteadOfUsed) {
    // Each list reports the bad index for itself, and the boot still completes with no trailer
    // active.
    LevelScreen screen({1, 0, 99});
    EXPECT_GE(screen.log().Count("log", "Trailers has no entry 99"), 1u);
    EXPECT_GE(screen.log().Count("log", "TruckLevels has no entry 99"), 1u);
    for (const ObjRef& t : screen.ui().Trailers) EXPECT_FALSE(t->activeSelf());
}

TEST(LevelSetup, TruckAndTrailerStandOnTheChosenLevelsMarkers) {
    // A level other than the default is used, so a rig left standing at the first level's markers
    // would be noticed.
    LevelScreen screen({7});
    GameObject& truck = *screen.engine().FindWithTag("PlayerTractor");
    GameObject& trailer = *screen.engine().FindWithTag("Trailer");
    GameObject& truckMarker = screen.Zone("PlayerStartingPos");
    GameObject& trailerMarker = screen.Zone("TrailerStartingPos");
    EXPECT_LT(Vec3::Distance(truck.transform().position(), truckMarker.transform().position()), 0.5f);
    EXPECT_LT(Vec3::Distance(trailer.transform().position(), trailerMarker.transform().position()), 0.5f);
}

// One row of stored settings and the look expected from them. `store` runs before the boot, and
// `what` becomes part of the test's name.
struct LookCase {
    const char* what;
    std::function<void()> store;
    int quality;  // expected engine quality level (the engine starts at 3 here)
    bool fog;
    bool night;
};

class LevelSetupLook : public testing::TestWithParam<LookCase> {};

TEST_P(LevelSetupLook, AppliesTheStoredQualityFogAndDayOrNight) {
    const LookCase& c = GetParam();
    // Quality starts at 3 and fog at the opposite of what is expected. A fog result therefore has
    // to come from the boot, and a quality of 3 afterwards means that the level was left alone.
    LevelScreen screen({}, [&] {
        QualitySettings::SetQualityLevel(3);
        RenderSettings::SetFog(!c.fog);
        c.store();
    });
    PlayUI& ui = screen.ui();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
    EXPECT_EQ(RenderSettings::state().fog, c.fog);
    EXPECT_EQ(RenderSettings::state().skybox.name, c.night ? ui.SkyboxNight.name : ui.SkyboxDay.name);
    // Red and blue stand for the whole ambient colour here; green is not compared.
    const Color want = c.night ? ui.Night : ui.Day;
    EXPECT_FLOAT_EQ(RenderSettings::state().ambient.r, want.r);
    EXPECT_FLOAT_EQ(RenderSettings::state().ambient.b, want.b);
    EXPECT_FLOAT_EQ(ui.DirecLight->GetComponent<Light>()->intensity, c.night ? 0.2f : 0.45f);
}

// Stored qualities 1, 2 and 3 become engine levels 0, 2 and 4, while 0 and 5 leave the engine at
// its 3. With nothing stored the device's choice counts. For fog and night a stored 1 switches
// them on; the other values listed leave them off.
INSTANTIATE_TEST_SUITE_P(
    Settings, LevelSetupLook,
    testing::Values(LookCase{"nothing stored", [] {}, 0, false, false},
                    LookCase{"quality 1", [] { Prefs::SetInt("QualitySetting", 1); }, 0, false, false},
                    LookCase{"quality 2", [] { Prefs::SetInt("QualitySetting", 2); }, 2, false, false},
                    LookCase{"quality 3", [] { Prefs::SetInt("QualitySetting", 3); }, 4, false, false},
                    LookCase{"nothing stored on a stronger device",
                             [] { QualitySettings::SetDeviceChoice(2); }, 2, false, false},
                    LookCase{"quality 1 on a stronger device",
                             [] {
                                 // The stored quality wins over the device's choice, giving 0 and
                                 // not 2. The fog and day rows further down expect 0 with no
                                 // quality stored, so a device choice must not carry over from one
                                 // case to the next.
                                 QualitySettings::SetDeviceChoice(2);
                                 Prefs::SetInt("QualitySetting", 1);
                             },
                             0, false, false},
                    LookCase{"quality 0 stored", [] { Prefs::SetInt("QualitySetting", 0); }, 3, false, false},
                    LookCase{"quality 5", [] { Prefs::SetInt("QualitySetting", 5); }, 3, false, false},
                    LookCase{"fog on", [] { Prefs::SetInt("Fog", 1); }, 0, true, false},
                    LookCase{"fog off", [] { Prefs::SetInt("Fog", 2); }, 0, false, false},
                    LookCase{"fog 7", [] { Prefs::SetInt("Fog", 7); }, 0, false, false},
                    LookCase{"night", [] { Prefs::SetInt("Day", 1); }, 0, false, true},
                    LookCase{"day", [] { Prefs::SetInt("Day", 2); }, 0, false, false},
                    LookCase{"day 3", [] { Prefs::SetInt("Day", 3); }, 0, false, false}),
    [](const testing::TestParamInfo<LookCase>& i) {
        // Googletest accepts only letters, digits and underscores in these names, so "quality 1"
        // becomes "quality_1". A description with other punctuation would need more than this
        // replacement, and no two may end up the same.
        std::string n = i.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

struct HeadlightCase {
    const char* stored;
    bool on;
};

class LevelSetupHeadlight : public testing::TestWithParam<HeadlightCase> {};

// The text is compared exactly, capitals included: "Night" switches the headlight on and "night"
// does not.
TEST_P(LevelSetupHeadlight, TheTrucksHeadlightFollowsAnExactNight) {
    const HeadlightCase c = GetParam();
    LevelScreen screen({}, [&] {
        // The key is written only when the row has a text, so a row without one leaves the store
        // as it was.
        if (*c.stored) Prefs::SetString("DayOrNight", c.stored);
    });
    screen.Frames(1);
    EXPECT_EQ(screen.player().HeadLight->activeSelf(), c.on);
    EXPECT_TRUE(screen.log().Logged("In"));
}

INSTANTIATE_TEST_SUITE_P(Texts, LevelSetupHeadlight,
                         testing::Values(HeadlightCase{"Night", true}, HeadlightCase{"night", false},
                                         HeadlightCase{"Day", false}, HeadlightCase{"", false}));

// --- engine tuning

struct TuningStep {
    // Wait lets game time pass until a delayed change is due; Slider moves the engine slider at
    // once.
    enum Kind { Wait, Slider } kind;
    float value;  // seconds of game time, or the slider's new value
};

// Expected figures come in two forms. With `setTorque` at -1 the additions go on top of the
// truck's own figures. Otherwise they go on top of `setTorque` and `setTop`, so a row that gives
// the first must give the second as well.
struct TuningCase {
    const char* what;
    int truck;
    std::vector<TuningStep> steps;
    float torqueAdded;  // over the truck's own figure (when `setTorque` < 0)
    float topAdded;
    float setTorque = -1;  // the slider's outright value, when it set one
    float setTop = -1;
};

class LevelSetupTuning : public testing::TestWithParam<TuningCase> {};

TEST_P(LevelSetupTuning, EngineFiguresFollowTheTruckTable) {
    const TuningCase& c = GetParam();
    LevelScreen screen({1, c.truck});
    VehicleController& v = screen.Vehicle();
    // Read right after the boot, before any delayed boost, so these are the truck's own figures.
    const float baseTorque = v.engineTorque, baseTop = v.topSpeed;
    for (const TuningStep& s : c.steps) {
        if (s.kind == TuningStep::Wait) {
            // Waits on game time, not real time, because the boost is timed by it. The 1e-9 keeps
            // rounding from adding a frame.
            const double until = screen.engine().gameTime() + s.value;
            while (screen.engine().gameTime() + 1e-9 < until) screen.Frames(1);
        } else {
            screen.ui().EngineSlider->SetValue(s.value);
        }
    }
    if (c.setTorque >= 0) {
        EXPECT_FLOAT_EQ(v.engineTorque, c.setTorque + c.torqueAdded);
        EXPECT_FLOAT_EQ(v.topSpeed, c.setTop + c.topAdded);
    } else {
        EXPECT_FLOAT_EQ(v.engineTorque, baseTorque + c.torqueAdded);
        EXPECT_FLOAT_EQ(v.topSpeed, baseTop + c.topAdded);
    }
}

using S = TuningStep;
// After two seconds truck 1 gains 2500 torque and 20 top speed, truck 2 gains 4000 and 30, and
// trucks 0 and 3 nothing. A full slider adds 800 and 50. At 0, 0.3 or 0.5 it sets trucks 0 to 2
// outright, wiping earlier additions: truck 1 falls back to 680 and 100 after both boosts. For
// truck 0, full, 0.3 and full again ends at 650 + 800 = 1450, not 800 more. Truck 2 adds up to
// 4000 + 800 = 4800 and 30 + 50 = 80.
INSTANTIATE_TEST_SUITE_P(
    Trucks, LevelSetupTuning,
    testing::Values(TuningCase{"truck0_after_2s_nothing", 0, {{S::Wait, 2.1f}}, 0, 0},
                    TuningCase{"truck1_after_2s", 1, {{S::Wait, 2.1f}}, 2500, 20},
                    TuningCase{"truck2_after_2s", 2, {{S::Wait, 2.1f}}, 4000, 30},
                    TuningCase{"truck2_before_2s", 2, {{S::Wait, 1.9f}}, 0, 0},
                    TuningCase{"truck3_never_boosted", 3, {{S::Wait, 3.0f}}, 0, 0},
                    TuningCase{"truck0_slider_half", 0, {{S::Slider, 0.5f}}, 0, 0, 650, 80},
                    TuningCase{"truck1_slider_half", 1, {{S::Slider, 0.5f}}, 0, 0, 680, 100},
                    TuningCase{"truck2_slider_half", 2, {{S::Slider, 0.5f}}, 0, 0, 700, 120},
                    TuningCase{"truck3_slider_half_leaves_it", 3, {{S::Slider, 0.5f}}, 0, 0},
                    TuningCase{"truck3_slider_full_boost", 3, {{S::Slider, 1.0f}}, 800, 50},
                    TuningCase{"truck1_full_then_back",
                               1,
                               {{S::Wait, 2.1f}, {S::Slider, 1.0f}, {S::Slider, 0.0f}},
                               0,
                               0,
                               680,
                               100},
                    TuningCase{"truck0_full_twice",
                               0,
                               {{S::Slider, 1.0f}, {S::Slider, 0.3f}, {S::Slider, 1.0f}},
                               800,
                               50,
                               650,
                               80},
                    TuningCase{"truck2_boost_then_full", 2, {{S::Wait, 2.1f}, {S::Slider, 1.0f}}, 4800, 80}),
    [](const testing::TestParamInfo<TuningCase>& i) { return std::string(i.param.what); });

TEST(LevelSetup, TractorSpeedReadsTheTruckIndexWhenItActs) {
    LevelScreen screen({1, 0});
    VehicleController& v = screen.Vehicle();
    const float base = v.engineTorque;
    // The screen came up with truck 0, which gets no boost. Changing the index before the two
    // seconds are over gives the same vehicle truck 2's 4000, so the index is not remembered from
    // the boot.
    RunState::TruckShowing = 2;
    screen.RunReal(2.1);
    EXPECT_FLOAT_EQ(v.engineTorque, base + 4000);
}

TEST(LevelSetup, TractorSpeedStretchesWithTheTimeScale) {
    LevelScreen screen({1, 1});
    VehicleController& v = screen.Vehicle();
    const float base = v.engineTorque;
    screen.RunReal(1.0);
    screen.ui().OnPause();
    // By now four seconds of real time have passed but only one of game time, so the boost must
    // not have come yet.
    screen.RunReal(3.0);
    EXPECT_FLOAT_EQ(v.engineTorque, base);
    screen.ui().OnResume();
    // One second before the pause and 1.1 after it make 2.1 of game time, just past the boost.
    screen.RunReal(1.1);
    EXPECT_FLOAT_EQ(v.engineTorque, base + 2500);
}

TEST(LevelSetup, CargoRewardSetsTheLevelsReward) {
    LevelScreen screen;
    EXPECT_EQ(screen.ui().levelReward(), 500);
    screen.ui().CargoReward(1200);
    // The new reward replaces the 500 the level started with; it is not added to it, which would
    // give 1700.
    EXPECT_EQ(screen.ui().levelReward(), 1200);
}

}  // namespace
