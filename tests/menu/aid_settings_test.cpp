#include "menu/aid_settings_panel.h"
#include "menu/menu_fixture.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::testing;

namespace {

class AidSettings : public hg::testing::MenuFixture {};

TEST_F(AidSettings, TheAidsPageStepsEachAidThroughItsChoicesAndStoresThem) {
    EnterMenu();
    Btn("OnSetting").Click();
    Seconds(1);
    EXPECT_FALSE(Active("AidSettingsPanel"));
    Btn("OnDrivingAids").Click();
    Frames(1);
    EXPECT_TRUE(Active("AidSettingsPanel"));
    EXPECT_FALSE(Active("FogOn")) << "the settings' own widgets step aside";
    EXPECT_EQ(TextOf("AidTrailerPath"), "AUTO: ON IN LEVELS 1-3");
    EXPECT_EQ(TextOf("AidLargeText"), "OFF");
    const char* expected[] = {"ON", "OFF", "AUTO: ON IN LEVELS 1-3"};
    const int32_t stored[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Btn("AidTrailerPath").Click();
        EXPECT_EQ(TextOf("AidTrailerPath"), expected[i]);
        EXPECT_EQ(Stored("AidTrailerPath"), stored[i]);
    }
    Btn("AidLargeText").Click();
    EXPECT_EQ(TextOf("AidLargeText"), "ON");
    Btn("AidParkingSensors").Click();
    Btn("AidsBack").Click();
    EXPECT_FALSE(Active("AidSettingsPanel"));
    EXPECT_TRUE(Active("FogOn"));
    Restart();
    EnterMenu();
    EXPECT_EQ(Stored("AidParkingSensors"), 1) << "kept over a restart";
    EXPECT_GT(Obj("OnSetting").GetComponent<Text>()->fontSize, 30.0f) << "larger text on the menu too";
}

}  // namespace
