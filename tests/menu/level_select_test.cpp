/*
 * Checks which level buttons show a lock, which levels can be chosen, and how a choice leads to
 * the level screen. The stored number of finished levels opens one level more, within 1 to 16. An
 * accepted choice sets LevelToPlay and starts the LoadingLvl routine, with an advertisement
 * requested after 1 s and the new scene after 3 s; a refused one leaves LevelToPlay and the panel
 * as they were.
 */
#include <climits>

#include "menu/menu_fixture.h"

using namespace hg;
using namespace hg::testing;

class LevelSelection : public MenuFixture {
  protected:
    // Valid for levels 2 to 16; Level1 has no Image child to read.
    bool LockShown(int level) {
        return Obj("Level" + std::to_string(level) + "/Image").GetComponent<Image>()->enabled;
    }
    void OpenLevelPanel() {
        ASSERT_TRUE(Press("OnMainPlayButton"));
        ASSERT_TRUE(Press("TruckScrPlayButton"));
        ASSERT_TRUE(Press("TrailerScrPlayButton"));
    }
};

TEST_F(LevelSelection, LevelButtonsTwoToSixteenCarryTheLocks) {
    EnterMenu();
    ASSERT_EQ(Ui().LevelBtn.size(), 15u);
    // The list has no entry for level 1, so level 2 is at index 0 and level 16 at index 14.
    for (int level = 2; level <= 16; ++level)
        EXPECT_EQ(Ui().LevelBtn[static_cast<size_t>(level - 2)].gameObject(),
                  &Obj("Level" + std::to_string(level)));
    EXPECT_EQ(Obj("Level1").FindChild("Image"), nullptr);
}

namespace {
struct LockCase {
    // 3 finished gives 4 open and 15 gives 16; more, even INT_MAX, stays at 16 without overflowing
    // by the added 1, and -2 counts as none.
    int32_t completed;
    int lastOpen;  // levels 1 to lastOpen show no lock
};
}  // namespace

class LevelLocks : public LevelSelection, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LevelLocks, OpenLevelsShowNoLockAndOnlyThemCanBeChosen) {
    Seed({{"LevelCompleteT", GetParam().completed}});
    EnterMenu();
    for (int level = 2; level <= 16; ++level)
        EXPECT_EQ(LockShown(level), level > GetParam().lastOpen) << level;
    for (int level = 1; level <= 16; ++level) {
        // 0 is no level, so a refused choice leaves a value that matches none of them.
        RunState::LevelToPlay = 0;
        Ui().OnSelectLevel(level);
        EXPECT_EQ(RunState::LevelToPlay == level, level <= GetParam().lastOpen) << level;
        // An accepted choice starts a loading routine; stopping it keeps the choices made in this
        // loop from going on to load the scene.
        Ui().StopCoroutine("LoadingLvl");
    }
    EXPECT_FALSE(events().Has("log", "error"));
}

INSTANTIATE_TEST_SUITE_P(Values, LevelLocks,
                         ::testing::Values(LockCase{0, 1}, LockCase{3, 4}, LockCase{15, 16}, LockCase{40, 16},
                                           LockCase{INT_MAX, 16},
                                           // A damaged store never closes level 1.
                                           LockCase{-2, 1}));

TEST_F(LevelSelection, ChoosingLevelFiveLeadsToTheLevelScreen) {
    Seed({{"LevelCompleteT", 4}});
    EnterMenu();
    OpenLevelPanel();
    const uint64_t chosen = engine().frame();
    const size_t before = events().events.size();
    ASSERT_TRUE(Press("Level5"));
    EXPECT_TRUE(events().Has("log", "\"text\":\"5\""));
    EXPECT_EQ(RunState::LevelToPlay, 5);
    EXPECT_EQ(Ui().LevelShowing, 5);
    EXPECT_FALSE(Active("LevelSelectionPanel")) << "hidden at once";
    EXPECT_TRUE(Active("Loading"));

    // 60 frames make 1 s: none of the first 59 may log an ad, the 60th does. 120 more make 180,
    // and the scene changes on frame 181.
    Frames(59);
    for (size_t i = before; i < events().events.size(); ++i) EXPECT_NE(events().events[i].ev, "ad");
    Frames(1);
    bool requested = false;
    for (size_t i = before; i < events().events.size(); ++i) requested |= events().events[i].ev == "ad";
    EXPECT_TRUE(requested) << "the advertisement is requested 1 s after the choice";

    Frames(120);
    EXPECT_EQ(engine().sceneName(), "MainScene");
    Frames(1);
    ASSERT_EQ(engine().sceneName(), "PlayScene");
    EXPECT_EQ(events().Of("scene").back().frame, chosen + 181) << "requested 3 s after the choice";
}

TEST_F(LevelSelection, LockedAndNonexistentLevelsAreIgnored) {
    EnterMenu();
    OpenLevelPanel();
    events().events.clear();
    EXPECT_TRUE(Press("Level2")) << "the button itself can be tapped";
    EXPECT_TRUE(Active("LevelSelectionPanel"));
    EXPECT_EQ(RunState::LevelToPlay, 1);
    EXPECT_FALSE(events().Has("log", "info"));
    for (int32_t level : {0, -1, 17, INT_MIN}) Ui().OnSelectLevel(level);
    EXPECT_TRUE(Active("LevelSelectionPanel"));
    EXPECT_FALSE(Active("Loading"));
    EXPECT_EQ(RunState::LevelToPlay, 1);
}
