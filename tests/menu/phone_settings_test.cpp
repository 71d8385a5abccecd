// The settings' tilt sensitivity and vibration, played through the scenario runner: a press stores
// the choice and greys its button, the other choices stay open, and the next start shows what is stored.
#include "menu/phone_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/automation/scenario.h"
#include "app/game.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/scene/ui.h"

using namespace hg;

namespace {

// Keeps each event as its name, a space and its fields, so one substring search can match either
// part or both.
struct Heard : EventSink {
    std::vector<std::string> events;
    void OnEvent(std::string_view ev, const std::string& fields) override {
        events.push_back(std::string(ev) + " " + fields);
    }
    bool Has(const std::string& part) const {
        for (const std::string& e : events)
            if (e.find(part) != std::string::npos) return true;
        return false;
    }
};

// Gives the app 2.5 seconds to reach the menu, opens the settings and waits a second. It ends in a
// newline so that more commands can be appended directly.
constexpr const char* kToSettings = "start\nrun 2.5\npress OnSetting\nrun 1\n";

class PhoneSettingsPlayed : public ::testing::Test {
  protected:
    // Plays `script`; returns what the runner printed.
    std::string Play(const std::string& script) {
        GameOptions options;
        // Set before the game is built, so events from its construction can be heard too.
        options.events = &heard;
        game = std::make_unique<Game>(options);
        std::ostringstream out, err;
        std::istringstream in(script);
        // A refused press does not make the run fail; it shows up as an event, which the test of
        // the greyed button relies on.
        EXPECT_EQ(ScenarioRunner(*game, out).Run(in, err), 0) << err.str();
        return out.str();
    }
    // This and Interactable read the game left by the latest Play, so a script must have been
    // played first.
    int32_t Stored(const char* key) { return game->engine().store().GetInt(key); }
    bool Interactable(const char* name) {
        return game->engine().FindByName(name)->GetComponent<Button>()->interactable;
    }

    // Declared before the game so that it outlives it. It is not emptied between plays, so events
    // from earlier scripts in the same test remain.
    Heard heard;
    std::unique_ptr<Game> game;
};

TEST_F(PhoneSettingsPlayed, AFreshStartShowsNormalTiltAndVibrationOn) {
    Play(kToSettings);
    EXPECT_FALSE(Interactable("TiltNormal"));
    EXPECT_TRUE(Interactable("TiltGentle"));
    EXPECT_TRUE(Interactable("TiltQuick"));
    EXPECT_FALSE(Interactable("VibrationOn"));
    EXPECT_TRUE(Interactable("VibrationOff"));
    EXPECT_FALSE(game->engine().store().HasKey("TiltSensitivity")) << "nothing is stored before a choice";
}

TEST_F(PhoneSettingsPlayed, PressingStoresTheChoiceAndGreysItsButton) {
    // The second press of TiltQuick comes half a second after the first, when the button is
    // already greyed, and must be refused.
    Play(std::string(kToSettings) + "press TiltQuick\npress VibrationOff\nrun 0.5\npress TiltQuick\n");
    EXPECT_EQ(Stored("TiltSensitivity"), 200);
    EXPECT_EQ(Stored("Vibration"), 0);
    EXPECT_FALSE(Interactable("TiltQuick"));
    EXPECT_TRUE(Interactable("TiltNormal"));
    EXPECT_TRUE(Interactable("VibrationOn"));
    EXPECT_TRUE(heard.Has(R"("name":"TiltQuick","why":"not interactable")"))
        << "the current choice is greyed";
    EXPECT_TRUE(heard.Has("ButtonSound")) << "a setting clicks like the others";
    // Switching vibration off and on again works only if each press reopens the other button; the
    // last press decides the stored value.
    Play(std::string(kToSettings) + "press TiltGentle\npress VibrationOff\npress VibrationOn\n");
    EXPECT_EQ(Stored("TiltSensitivity"), 50);
    EXPECT_EQ(Stored("Vibration"), 1);
}

TEST_F(PhoneSettingsPlayed, TheNextStartShowsWhatIsStoredAndAHandEditedValueGreysNone) {
    // The store commands stand before the start command, so the values are in place when the app
    // first reads them.
    Play("store TiltSensitivity int 50\nstore Vibration int 0\n" + std::string(kToSettings));
    EXPECT_FALSE(Interactable("TiltGentle"));
    EXPECT_FALSE(Interactable("VibrationOff"));
    // 130 matches none of the three choices, so no button is greyed; the value is not moved to the
    // nearest choice.
    Play("store TiltSensitivity int 130\n" + std::string(kToSettings));
    for (const char* name : {"TiltGentle", "TiltNormal", "TiltQuick"})
        EXPECT_TRUE(Interactable(name)) << name;
}

}  // namespace
