/*
 * Opens the driving-aids page from the settings, changes choices there and goes back, once through
 * fixture calls and once through a scripted scenario whose printed lines are parsed. In both, a
 * panel at local x 0 is in view and any other value means it has slid away, so each press that
 * moves panels is followed by a wait before positions are read. Choices are checked as shown text
 * and as stored integers.
 */
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/automation/scenario.h"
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
    EXPECT_NE(LocalX("AidSettingsPanel"), 0) << "waiting off-screen";
    Btn("OnDrivingAids").Click();
    Seconds(1.5);
    EXPECT_EQ(LocalX("AidSettingsPanel"), 0);
    EXPECT_NE(LocalX("SettingPanel"), 0) << "the settings slide out of the way";
    EXPECT_EQ(TextOf("AidTrailerPath"), "AUTO: ON IN LEVELS 1-3");
    EXPECT_EQ(TextOf("AidLargeText"), "OFF");
    // The page starts on auto, stored as 0, so three taps go to 1, 2 and back to 0, ending where
    // they began.
    const char* expected[] = {"ON", "OFF", "AUTO: ON IN LEVELS 1-3"};
    const int32_t stored[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        Btn("AidTrailerPath").Click();
        EXPECT_EQ(TextOf("AidTrailerPath"), expected[i]);
        EXPECT_EQ(Stored("AidTrailerPath"), stored[i]);
    }
    Btn("AidLargeText").Click();
    EXPECT_EQ(TextOf("AidLargeText"), "ON");
    // A single tap, checked only after the restart below, where a stored 1 proves that the choice
    // outlived the session.
    Btn("AidParkingSensors").Click();
    Btn("AidsBack").Click();
    Seconds(1.5);
    EXPECT_NE(LocalX("AidSettingsPanel"), 0);
    EXPECT_EQ(LocalX("SettingPanel"), 0);
    EXPECT_TRUE(Active("FogOn"));
    Restart();
    EnterMenu();
    EXPECT_EQ(Stored("AidParkingSensors"), 1) << "kept over a restart";
    // Depends on the large-text tap made before the restart; the size is read from a main menu
    // button, not from the aids page.
    EXPECT_GT(Obj("OnSetting").GetComponent<Text>()->fontSize, 30.0f) << "larger text on the menu too";
}

}  // namespace

namespace {

// The scenario's `inspect` lines in order, each as the object's name and its line.
std::vector<std::pair<std::string, std::string>> Inspected(const std::string& output) {
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::string head = "{\"inspect\":\"";
        // Searching backwards from position 0 can match only at the start, so other output lines
        // are skipped. The name then runs from the end of the head to the next quote.
        if (line.rfind(head, 0) != 0) continue;
        out.emplace_back(line.substr(head.size(), line.find('"', head.size()) - head.size()), line);
    }
    return out;
}

double LocalXOf(const std::string& inspectLine) {
    const std::string key = "\"local_position\":[";
    const size_t at = inspectLine.find(key);
    // A missing position yields 1e9, which fails both the equals-zero and the below -1000 checks.
    // Otherwise strtod stops at the comma after the first number, leaving x.
    return at == std::string::npos ? 1e9 : std::strtod(inspectLine.c_str() + at + key.size(), nullptr);
}

}  // namespace

TEST(AidSettingsScenario, TheAidsPageSlidesInWithItsOwnBackAndTheSettingsReturnAsTheyWere) {
    Game game{GameOptions{}};
    std::ostringstream out, err;
    ScenarioRunner runner(game, out);
    // FogOn is pressed before the aids page opens, so the later inspections can show that visiting
    // the page kept that choice.
    std::istringstream scenario(
        "start\nrun 2.5\npress OnSetting\nrun 1.5\npress FogOn\npress OnDrivingAids\nrun 1.5\n"
        "inspect AidSettingsPanel\ninspect SettingPanel\npress AidTrailerPath\npress AidsBack\nrun 1.5\n"
        "inspect AidSettingsPanel\ninspect SettingPanel\ninspect FogOn\ninspect FogOFf\n"
        "inspect OnBackFromSetting\npress OnBackFromSetting\nrun 1.5\ninspect MainPanel\n");
    ASSERT_EQ(runner.Run(scenario, err), 0) << err.str();
    const std::string text = out.str();
    EXPECT_EQ(text.find("press_ignored"), std::string::npos) << "every tap found its button";
    const auto seen = Inspected(text);
    // One entry for each inspect command, in script order: 0 and 1 with the page open, 2 to 6
    // after its back button, 7 after the settings' own. The indexes below rely on this.
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(LocalXOf(seen[0].second), 0) << "the page is in view";
    EXPECT_LT(LocalXOf(seen[1].second), -1000) << "the settings have made way for it";
    EXPECT_LT(LocalXOf(seen[2].second), -1000) << "the page has gone again";
    EXPECT_EQ(LocalXOf(seen[3].second), 0) << "the settings are back";
    // The chosen fog button is the one that cannot be pressed, while its counterpart stays
    // pressable.
    EXPECT_NE(seen[4].second.find("\"interactable\":false"), std::string::npos) << "fog stays chosen";
    EXPECT_NE(seen[5].second.find("\"interactable\":true"), std::string::npos);
    EXPECT_NE(seen[6].second.find("\"active\":true"), std::string::npos);
    EXPECT_EQ(LocalXOf(seen[7].second), 0) << "the settings' own back still leads to the main panel";
    EXPECT_EQ(game.engine().store().GetInt("AidTrailerPath"), 1) << "the page's choice is stored";
}
