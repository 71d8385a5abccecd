// A locked level looks locked and a tap on it says which level opens it; the tilt choice says when
// there is no tilt sensor.
#include "menu/level_lock_look.h"

#include <gtest/gtest.h>

#include "menu/menu_fixture.h"
#include "platform/physics/vehicle.h"

using namespace hg;

namespace {

class LockedLevels : public hg::testing::MenuFixture {};

TEST_F(LockedLevels, ALockedLevelIsGreyAndATapSaysWhatOpensIt) {
    // Two finished levels open levels 1 to 3, so Level3 is the last open one and Level5 is shut.
    Seed({{"LevelCompleteT", 2}});
    EnterMenu();
    for (const char* step : {"OnMainPlayButton", "TruckScrPlayButton", "TrailerScrPlayButton"}) {
        ASSERT_TRUE(Press(step)) << step;
        // Each panel gets time to slide in before the next button is pressed.
        Seconds(1.2);
    }
    const LevelLockLook& open = *Obj("Level3").GetComponent<LevelLockLook>();
    const LevelLockLook& shut = *Obj("Level5").GetComponent<LevelLockLook>();
    EXPECT_FALSE(open.locked());
    EXPECT_TRUE(shut.locked());
    EXPECT_NE(Obj("Level5").GetComponent<RectBox>()->color.b, Obj("Level3").GetComponent<RectBox>()->color.b);
    ASSERT_TRUE(Press("Level5"));
    EXPECT_EQ(TextOf("LockedHint"), "Level 5 opens when you finish level 4");
    EXPECT_EQ(engine().sceneName(), "MainScene");
    // The label has to be empty before Level3 is tapped, or the old hint could not be told from a
    // new one.
    Seconds(3.5);
    EXPECT_EQ(TextOf("LockedHint"), "") << "the hint goes by itself";
    ASSERT_TRUE(Press("Level3"));
    EXPECT_EQ(TextOf("LockedHint"), "") << "an open level says nothing";
}

TEST_F(LockedLevels, TheTiltChoiceNotesAMissingSensor) {
    EnterMenu();
    EXPECT_EQ(TextOf("TiltNote"), "no tilt sensor here");
    // The setting is shared by the whole program, so it is put back at the end; the note follows
    // it one frame later.
    VehicleSettings::SetTiltSensor(true);
    Frames(1);
    EXPECT_EQ(TextOf("TiltNote"), "");
    VehicleSettings::SetTiltSensor(false);
}

}  // namespace
