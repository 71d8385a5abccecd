// The desktop's pictures of the menu and level 1: drawn, lit by the day or night look, fogged,
// and with greyed-out buttons that look different from live ones.
#ifdef HAULAGE_DESKTOP

#include "platform/scene/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/desktop_app.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/picture_fixture.h"
#include "platform/physics/physics.h"
#include "platform/scene/scenery.h"
#include "platform/scene/ui.h"
#include "progress/aid_settings.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

void NightLook(ProgressStore& s) {
    s.SetInt("Day", 1);
}
void FogOn(ProgressStore& s) {
    s.SetInt("Fog", 1);
}
// The first level's hint card covers a band of the view; the pictures of the far view leave it out.
void NoHints(ProgressStore& s) {
    s.SetInt("AidHints", 2);
}

TEST_F(PictureTest, MenuIsDrawnWithItsButtonsAndText) {
    OPEN_OR_SKIP();
    Run(1.5);
    ASSERT_EQ(engine().sceneName(), "MainScene");
    Shot menu = Draw("menu");
    ASSERT_EQ(menu.width, 1280);
    ASSERT_EQ(menu.height, 720);
    EXPECT_GT(menu.LuminanceSpread(), 20) << "the menu picture is blank";
    // The PLAY button is green where the menu puts it.
    int x0, y0, x1, y1;
    PixelRect("OnMainPlayButton", x0, y0, x1, y1);
    Shot::Rgb play = menu.Mean(x0 + 10, y0 + 10, x0 + 60, y1 - 10);
    EXPECT_GT(play.g, play.r + 40) << "the play button is not green";
}

TEST_F(PictureTest, LevelOneShowsSkyAndShadedGround) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    ASSERT_EQ(engine().sceneName(), "PlayScene");
    Shot level = Draw("level1_day");
    EXPECT_GT(level.LuminanceSpread(), 20);
    Shot::Rgb sky = level.Mean(200, 10, 1080, 40);
    EXPECT_GT(sky.b, sky.r) << "no blue day sky at the top of the view";
}

TEST_F(PictureTest, NightLookIsDarkerThanDayLook) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    double day = Draw("level1_day").Mean().luminance();
    OPEN_OR_SKIP(NightLook);
    EnterLevel(1);
    double night = Draw("level1_night").Mean().luminance();
    EXPECT_LT(night, day * 0.7) << "day " << day << ", night " << night;
}

TEST_F(PictureTest, FogChangesTheDistantPixels) {
    OPEN_OR_SKIP(NoHints);
    EnterLevel(1);
    Shot clear = Draw("level1_clear");
    OPEN_OR_SKIP([](ProgressStore& s) {
        NoHints(s);
        FogOn(s);
    });
    EnterLevel(1);
    Shot fog = Draw("level1_fog");
    ASSERT_TRUE(RenderSettings::state().fog);
    // The band around the horizon is far away; the truck close by stays as it was.
    EXPECT_GT(fog.ChangedShare(clear, 0, 150, 1280, 330), 0.3);
}

TEST_F(PictureTest, TheCurrentChoiceLooksSelectedNotSwitchedOff) {
    OPEN_OR_SKIP();
    Run(1.5);
    ASSERT_TRUE(desktop::PressNamedButton(engine(), "OnSetting"));
    Run(1.5);
    // On a fresh installation FAST is the current (not pressable) choice and NORMAL is live.
    ASSERT_FALSE(engine().FindByName("QualityFast")->GetComponent<Button>()->interactable);
    ASSERT_TRUE(engine().FindByName("QualityNormal")->GetComponent<Button>()->interactable);
    Shot s = Draw("settings");
    int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    PixelRect("QualityFast", ax0, ay0, ax1, ay1);
    PixelRect("QualityNormal", bx0, by0, bx1, by1);
    // The left ends of the buttons, clear of their captions: the chosen one keeps its colour.
    Shot::Rgb chosen = s.Mean(ax0 + 6, ay0 + 8, ax0 + 26, ay1 - 8),
              live = s.Mean(bx0 + 6, by0 + 8, bx0 + 26, by1 - 8);
    EXPECT_GT(live.b - live.r, 60) << "the live button is not blue";
    EXPECT_GT(chosen.b - chosen.r, 60) << "the chosen button is greyed as if switched off";
    // ...and wears a white rim just outside its edge, which the live one has not.
    Shot::Rgb rim = s.Mean(ax0 - 4, ay0 + 12, ax0 - 1, ay1 - 12),
              plain = s.Mean(bx0 - 4, by0 + 12, bx0 - 1, by1 - 12);
    EXPECT_GT(rim.luminance(), plain.luminance() + 60);
}

TEST_F(PictureTest, ALockedLevelLooksLockedAndSaysWhatOpensIt) {
    OPEN_OR_SKIP();
    Run(1.5);
    for (const char* step : {"OnMainPlayButton", "TruckScrPlayButton", "TrailerScrPlayButton"}) {
        ASSERT_TRUE(desktop::PressNamedButton(engine(), step)) << step;
        Run(1.5);
    }
    Shot s = Draw("levels");
    // The band under each card's picture, where its setting is named, wears the card's colour.
    int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    PixelRect("Level1/Setting", ax0, ay0, ax1, ay1);
    PixelRect("Level2/Setting", bx0, by0, bx1, by1);
    Shot::Rgb open = s.Mean(ax0 + 4, ay0 + 4, ax0 + 16, ay1 - 4),
              shut = s.Mean(bx0 + 4, by0 + 4, bx0 + 16, by1 - 4);
    EXPECT_GT(open.b - open.r, 60) << "level 1 is open and blue";
    EXPECT_LT(shut.b - shut.r, 30) << "level 2 is locked and grey";
    // The graphics pop-up of a first start may lie over the buttons; the button is pressed as a tap would.
    ASSERT_TRUE(desktop::PressNamedButton(engine(), "Level2"));
    Run(0.1);
    EXPECT_EQ(engine().FindByName("LockedHint")->GetComponent<Text>()->text,
              "Level 2 opens when you finish level 1");
    EXPECT_EQ(engine().sceneName(), "MainScene") << "a locked level does not start";
}

TEST_F(PictureTest, QualityLevelsLookDifferent) {
    OPEN_OR_SKIP([](ProgressStore& s) { s.SetInt("QualitySetting", 1); });
    EnterLevel(1);
    ASSERT_EQ(QualitySettings::GetQualityLevel(), 0);
    Shot fast = Draw("level1_q0");
    OPEN_OR_SKIP([](ProgressStore& s) { s.SetInt("QualitySetting", 3); });
    EnterLevel(1);
    ASSERT_EQ(QualitySettings::GetQualityLevel(), 4);
    Shot awesome = Draw("level1_q4");
    // The truck casts a shadow only at the high level...
    EXPECT_GT(awesome.DarkerShare(fast, 0, 360, 1280, 720), 0.01) << "no shadow on the ground";
    // (The painted lines' edges, smoothed only at the high level, account for a few darker pixels.)
    EXPECT_LT(fast.DarkerShare(awesome, 0, 360, 1280, 720), 0.005);
    // ...and the far hills that the low level leaves in the haze come out.
    EXPECT_GT(awesome.ChangedShare(fast, 0, 150, 1280, 260), 0.1) << "the draw distance is the same";
}

TEST_F(PictureTest, TerrainWithDrawingSwitchedOffIsNotDrawn) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    Shot shown = Draw("terrain_on");
    int tiles = 0;
    for (Terrain* t : engine().FindObjectsOfType<Terrain>()) {
        t->drawHeightmap = false;
        ++tiles;
    }
    ASSERT_GT(tiles, 0);
    Shot hidden = Draw("terrain_off");
    EXPECT_GT(hidden.ChangedShare(shown, 0, 360, 1280, 720), 0.2) << "the ground is still drawn";
}

// The world's part of a level picture: between the side panel and the pedals, below the buttons.
constexpr int kWorldX0 = 160, kWorldY0 = 150, kWorldX1 = 1000, kWorldY1 = 540;

// Share of a rectangle's pixels in which green clearly leads.
double GreenShare(const Shot& s, int x0, int y0, int x1, int y1) {
    int green = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const uint8_t* p =
                &s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4];
            green += p[1] > p[0] + 12 && p[1] > p[2] + 12;
        }
    return n ? static_cast<double>(green) / n : 0;
}

// Levels 1 to 4 are a farm, a forest, a quarry and a harbour.
TEST_F(PictureTest, LevelsOfDifferentSettingsDifferInColour) {
    struct Seen {
        Shot::Rgb mean;
        double green;
    };
    std::vector<Seen> seen;
    for (int level : {1, 2, 3, 4}) {
        OPEN_OR_SKIP();
        // The world alone: the driving aids of the first levels would lay their bands and hints over it.
        for (const AidInfo& a : kAids) StoreAidChoice(a.aid, AidChoice::Off);
        EnterLevel(level);
        Shot s = Draw("setting_level" + std::to_string(level));
        seen.push_back({s.Mean(kWorldX0, kWorldY0, kWorldX1, kWorldY1),
                        GreenShare(s, kWorldX0, kWorldY0, kWorldX1, kWorldY1)});
    }
    for (size_t i = 0; i < seen.size(); ++i)
        for (size_t j = i + 1; j < seen.size(); ++j) {
            const Shot::Rgb a = seen[i].mean, b = seen[j].mean;
            const double colour =
                std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
            const double green = std::fabs(seen[i].green - seen[j].green);
            EXPECT_TRUE(colour > 12 || green > 0.15)
                << "levels " << i + 1 << " and " << j + 1 << " look alike: mean colours " << colour
                << " apart, green shares " << seen[i].green << " and " << seen[j].green;
        }
    // The quarry is the dusty one.
    EXPECT_LT(seen[2].green, seen[0].green * 0.5);
}

// At the start of every level the truck stands on its road: below it, where the road shows between
// its wheels and beside them, the pixels are the road's greys and browns, and they change when the
// road is taken away.
class RoadPicture : public PictureTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoadPicture, TheRoadLiesUnderTheTruckAtTheStartOfTheLevel) {
    const int level = GetParam();
    OPEN_OR_SKIP();
    EnterLevel(level);
    Shot road = Draw("start_level" + std::to_string(level));
    for (GroundStrips* s : engine().FindObjectsOfType<GroundStrips>())
        if (s->gameObject().name() == "Road") s->gameObject().SetActive(false);
    Shot bare = Draw("start_bare_level" + std::to_string(level));
    int roadLike = 0, n = 0;
    for (int y = 600; y < 700; y += 2)
        for (int x : {520, 540, 560, 580, 700, 720, 740, 760}) {
            const uint8_t* p = &road.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
            const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
            const double luminance = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            roadLike += hi - lo < 45 && luminance > 25 && luminance < 200 && p[1] <= p[0] + 8;
            ++n;
        }
    EXPECT_GT(static_cast<double>(roadLike) / n, 0.85) << "level " << level << ": not the road's colours";
    EXPECT_GT(road.ChangedShare(bare, 500, 600, 780, 700), 0.5)
        << "level " << level << ": no road drawn there";
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RoadPicture, ::testing::Range(1, 17));

TEST(DesktopPictures, ScenarioScreenshotIsSavedAsPng) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "haulage_picture_test";
    std::filesystem::create_directories(dir);
    const std::filesystem::path png = dir / "menu.png";
    std::filesystem::remove(png);
    std::istringstream scenario("start\nrun 1.5\n");
    ScenarioPicture p;
    p.at = 1.5;
    Picture picture;
    std::string error;
    if (RenderScenarioPicture(p, scenario, picture, error) != PictureStatus::Taken) GTEST_SKIP() << error;
    EXPECT_EQ(picture.width, 1280);
    // The same through a file, as the command line does it.
    const std::filesystem::path file = dir / "menu.scenario";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("start\nrun 0.5\n", f);
    std::fclose(f);
    p.scenarioPath = file.string();
    p.picturePath = png.string();
    ASSERT_EQ(RenderScenarioScreenshot(p, error), PictureStatus::Taken) << error;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // The scenario runs to its end after the picture, and a bad line is named.
    std::istringstream withDump("start\nrun 0.5\ndump\n");
    std::ostringstream json;
    p.at = 0.2;
    ASSERT_EQ(RenderScenarioPicture(p, withDump, picture, error, &json), PictureStatus::Taken) << error;
    EXPECT_NE(json.str().find("\"dump\":true"), std::string::npos);
    std::istringstream bad("start\nrun 0.5\nfly away\n");
    EXPECT_EQ(RenderScenarioPicture(p, bad, picture, error), PictureStatus::BadScenario);
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

// The scenarios behind the pictures in docs/ still play and draw. With HAULAGE_DOCS_PICTURES set to
// a folder the pictures are saved there (scripts/pictures.sh refreshes docs/ this way).
TEST(DesktopPictures, DocumentationScenariosDrawTheirPictures) {
    struct Case {
        const char* name;
        double at;
    };
    for (Case c : {Case{"menu", 2.5}, Case{"garage", 4.5}, Case{"level", 16.2}, Case{"hitch", 11.9},
                   Case{"forest", 12.6}, Case{"quarry_night", 12.6}, Case{"harbour", 12.6},
                   Case{"farm_night", 12.6}, Case{"levels", 6.4}}) {
        const std::string source = std::string(HAULAGE_SOURCE_DIR) + "/docs/pictures/" + c.name + ".scn";
        std::ifstream in(source);
        ASSERT_TRUE(in) << source;
        ScenarioPicture p;
        p.at = c.at;
        Picture picture;
        std::string error;
        PictureStatus status = RenderScenarioPicture(p, in, picture, error);
        if (status == PictureStatus::BadScenario) FAIL() << source << ": " << error;
        if (status != PictureStatus::Taken) GTEST_SKIP() << error;
        Shot shot{picture.width, picture.height, picture.rgba};
        EXPECT_GT(shot.LuminanceSpread(), 20) << c.name;
        if (const char* dir = std::getenv("HAULAGE_DOCS_PICTURES")) {
            ASSERT_TRUE(desktop::WritePng(std::string(dir) + "/" + c.name + ".png", picture.width,
                                          picture.height, picture.rgba, error))
                << error;
        }
    }
}

}  // namespace

#endif
