// The level-select screen's cards as the window draws them: each shows a picture of its level that the
// game renders itself, in its setting's colours, greyed while the level is locked; before the pictures
// are drawn the cards are plain and still choose their levels.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/desktop_app.h"
#include "platform/desktop/input/pointer_input.h"
#include "platform/desktop/picture_fixture.h"
#include "platform/scene/ui.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

class LevelCards : public PictureTest {
  protected:
    void ToLevelSelect() {
        Run(1.5);
        for (const char* step : {"OnMainPlayButton", "TruckScrPlayButton", "TrailerScrPlayButton"}) {
            ASSERT_TRUE(desktop::PressNamedButton(engine(), step)) << step;
            Run(1.5);
        }
    }
    // The ground on a card's picture: beside its number and its road, above its setting's band.
    struct Look {
        Shot::Rgb mean;
        double saturation = 0;
    };
    Look PictureOf(const Shot& s, const std::string& card) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        PixelRect(card.c_str(), x0, y0, x1, y1);
        Look l;
        int n = 0;
        for (int y = y1 - 80; y < y1 - 40; ++y)
            for (int x : {x0 + 8, x0 + 14, x0 + 20, x0 + 26, x1 - 26, x1 - 20, x1 - 14, x1 - 8}) {
                const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * 1280 + static_cast<size_t>(x)) * 4];
                l.mean.r += p[0], l.mean.g += p[1], l.mean.b += p[2], ++n;
                l.saturation += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            }
        l.mean.r /= n, l.mean.g /= n, l.mean.b /= n, l.saturation /= n;
        return l;
    }
};

double Apart(Shot::Rgb a, Shot::Rgb b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

// Levels 1 to 4 are a farm, a forest, a quarry and a harbour.
TEST_F(LevelCards, EachCardShowsItsLevelInTheColoursOfItsSetting) {
    OPEN_OR_SKIP([](ProgressStore& s) { s.SetInt("LevelCompleteT", 15), s.SetInt("Graphics", 1); });
    ToLevelSelect();
    Shot s = Draw("level_cards");
    const Look farm = PictureOf(s, "Level1"), forest = PictureOf(s, "Level2"),
               quarry = PictureOf(s, "Level3"), harbour = PictureOf(s, "Level4");
    EXPECT_GT(Apart(farm.mean, quarry.mean), 20) << "the farm and the quarry look alike";
    EXPECT_GT(Apart(forest.mean, harbour.mean), 20) << "the forest and the harbour look alike";
    EXPECT_GT(farm.mean.g - farm.mean.b, quarry.mean.g - quarry.mean.b + 10) << "the farm is the green one";
    // A picture, not the plain blue card.
    for (const Look& l : {farm, forest, quarry, harbour}) EXPECT_LT(l.mean.b - l.mean.r, 30);
    EXPECT_EQ(engine().FindByName("Level3/Setting/Caption")->GetComponent<Text>()->text, "QUARRY");
}

TEST_F(LevelCards, ALockedLevelsPictureIsGreyed) {
    OPEN_OR_SKIP([](ProgressStore& s) { s.SetInt("LevelCompleteT", 1), s.SetInt("Graphics", 1); });
    ToLevelSelect();
    Shot s = Draw("level_cards_locked");
    const Look open = PictureOf(s, "Level2"), locked = PictureOf(s, "Level6");
    EXPECT_GT(open.saturation, locked.saturation * 2) << "levels 2 and 6 are both forests";
    EXPECT_GT(open.mean.luminance(), locked.mean.luminance() + 20);
}

TEST_F(LevelCards, TheScreenWorksBeforeItsPicturesAreDrawn) {
    worldPicturesPerFrame_ = 0;
    OPEN_OR_SKIP([](ProgressStore& s) { s.SetInt("Graphics", 1); }, true);
    ToLevelSelect();
    Shot s = Draw("level_cards_undrawn");
    const Look plain = PictureOf(s, "Level1");
    EXPECT_GT(plain.mean.b - plain.mean.r, 60) << "the card is its plain blue";
    // A tap on the band that names its setting is a tap on the card.
    Tap("Level1/Setting");
    Run(3.5);
    EXPECT_EQ(engine().sceneName(), "PlayScene");
}

}  // namespace

#endif
