// The volume buttons step down by quarters and wrap from silent to full; the stored setting reads
// full when absent and is held to 0..100 when edited by hand.
#include "menu/volume_steps.h"

#include <gtest/gtest.h>

#include "menu/menu_fixture.h"
#include "platform/scene/audio.h"

using namespace hg;

TEST(VolumeSteps, StepDownByQuartersAndWrap) {
    struct Case {
        int32_t from, to;
    };
    for (Case c : {Case{100, 75}, Case{75, 50}, Case{25, 0}, Case{0, 100}, Case{60, 50}, Case{-3, 100}})
        EXPECT_EQ(menu::NextVolumeStep(c.from), c.to) << c.from;
    EXPECT_EQ(menu::VolumeCaption("MUSIC", 75), "MUSIC 75%");
}

class VolumeSetting : public hg::testing::MenuFixture {};

TEST_F(VolumeSetting, PressingStoresItsOwnKeyAndLeavesTheSoundSwitchAlone) {
    EnterMenu();
    EXPECT_EQ(StoredVolumePercent(kMusicVolumeKey), 100);
    ASSERT_TRUE(Press("OnSetting"));
    const int32_t sound = Prefs::GetInt("Sound");
    ASSERT_TRUE(Press("MusicVolume"));
    EXPECT_EQ(Prefs::GetInt(kMusicVolumeKey), 75);
    EXPECT_EQ(StoredVolumePercent(kEffectsVolumeKey), 100);
    EXPECT_EQ(Prefs::GetInt("Sound"), sound);
    Prefs::SetInt(kEffectsVolumeKey, 400);
    EXPECT_EQ(StoredVolumePercent(kEffectsVolumeKey), 100);
    Prefs::SetInt(kEffectsVolumeKey, -7);
    EXPECT_EQ(StoredVolumePercent(kEffectsVolumeKey), 0);
}
