/*
 * Gives tests a whole running game on a chosen level, with the means to drive it and to look into
 * it. LevelScreen writes the run state, lets the test change the store, and then boots; afterwards
 * time passes only when the test asks for frames. Its EventLog is attached before the boot, so
 * what happens during start-up can be searched too. The run state is static and shared by all
 * screens, which is why each screen writes its three choices anew.
 */
#pragma once
// A level screen for the tests: the game with the run state set as the menu would leave it, booted
// straight onto "PlayScene", with every event recorded and a hand-ticked clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game.h"
#include "level/play_ui.h"
#include "level/player.h"
#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "progress/run_state.h"

namespace hg::test {

// One event as it arrived, with its fields still in their serialised text form and stamped with
// the engine's frame and both clocks.
struct RecordedEvent {
    std::string ev;
    std::string fields;
    uint64_t frame;
    double real;
    double game;
};

// Keeps a reference to the engine for the time stamps, so it must not be used once the engine is
// gone.
class EventLog : public EventSink {
  public:
    explicit EventLog(Engine& e) : engine_(e) {}
    void OnEvent(std::string_view ev, const std::string& fields) override {
        events.push_back({std::string(ev), fields, engine_.frame(), engine_.realTime(), engine_.gameTime()});
    }
    // Events of kind `ev` whose fields contain `part`.
    std::vector<RecordedEvent> Find(std::string_view ev, std::string_view part = "") const {
        // With the default empty `part` the search succeeds in any string, so every event of the
        // kind matches. The result holds copies, which stay valid after Clear().
        std::vector<RecordedEvent> out;
        for (const auto& e : events)
            if (e.ev == ev && e.fields.find(part) != std::string::npos) out.push_back(e);
        return out;
    }
    size_t Count(std::string_view ev, std::string_view part = "") const { return Find(ev, part).size(); }
    bool Logged(std::string_view text) const {
        // The closing quotes are part of the search, so the whole text has to match: "In" does not
        // find "Input".
        return Count("log", "\"text\":\"" + std::string(text) + "\"") > 0;
    }
    size_t Errors() const { return Count("log", "\"level\":\"error\""); }
    void Clear() { events.clear(); }
    std::vector<RecordedEvent> events;

  private:
    Engine& engine_;
};

// `level` counts from 1, `truck` and `trailer` from 0. Nothing is checked here, so tests can pass
// values outside the lists on purpose.
struct LevelChoice {
    int level = 1;
    int truck = 0;
    int trailer = 0;
};

class LevelScreen {
  public:
    // `prepareStore` writes what an earlier run left in the store, before the screen comes up.
    explicit LevelScreen(LevelChoice choice = {}, const std::function<void()>& prepareStore = {})
        : game_(GameOptions{}), log_(game_.engine()) {
        game_.engine().AddEventSink(&log_);
        RunState::LevelToPlay = choice.level;
        RunState::TruckShowing = choice.truck;
        RunState::TrailerShowing = choice.trailer;
        // Runs after the run state is written and before the boot, so a test can override either
        // and the screen still comes up with its values.
        if (prepareStore) prepareStore();
        game_.engine().Boot("PlayScene");
    }
    // `log_` is destroyed before `game_`, so it is detached first; otherwise the engine would hold
    // a pointer to a dead sink while it shuts down.
    ~LevelScreen() { game_.engine().RemoveEventSink(&log_); }

    Engine& engine() { return game_.engine(); }
    EventLog& log() { return log_; }
    PlayUI& ui() {
        PlayUI* p = engine().FindObjectOfType<PlayUI>();
        EXPECT_NE(p, nullptr) << "no PlayUI on the screen";
        return *p;
    }
    Player& player() {
        GameObject* truck = engine().FindWithTag("PlayerTractor");
        EXPECT_NE(truck, nullptr);
        return *truck->GetComponent<Player>();
    }
    GameObject& Find(std::string_view name) {
        GameObject* o = engine().FindByName(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        // A missing object is already recorded as a failure; PlayUI is handed back so that the
        // caller still gets a reference and the test can go on.
        return o ? *o : *engine().FindByName("PlayUI");
    }
    // The chosen level's zone of that name (its first one).
    GameObject& Zone(std::string_view name) { return Find("Levels/" + std::string(name)); }
    Collider& ZoneCollider(std::string_view name) { return *Zone(name).GetComponent<BoxCollider>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_.RunFrame();
    }
    // Runs whole frames until `seconds` more of real time have passed.
    void RunReal(double seconds) {
        // Stops at the first frame that reaches the time, so it may overshoot by part of a frame.
        // The 1e-9 keeps rounding in the clock from costing an extra frame.
        const double until = engine().realTime() + seconds - 1e-9;
        while (engine().realTime() < until) game_.RunFrame();
    }
    void Press(std::string_view name) {
        Button* b = Find(name).GetComponent<Button>();
        ASSERT_NE(b, nullptr) << name << " is not a button";
        b->Click();
    }
    float Meter() { return ui().ParkingFillImage->fillAmount(); }
    VehicleController& Vehicle() {
        VehicleController* v = ActivePlayerVehicle(engine());
        EXPECT_NE(v, nullptr);
        return *v;
    }
    bool Running(std::string_view routine) {
        for (const std::string& n : engine().RunningRoutineNames())
            if (n == routine) return true;
        return false;
    }
    // Counts routines of the same name separately, which shows a routine that was started twice
    // where Running() would not.
    size_t RunningCount(std::string_view routine) {
        size_t c = 0;
        for (const std::string& n : engine().RunningRoutineNames()) c += n == routine ? 1 : 0;
        return c;
    }

  private:
    // Has to stay above `log_`, whose constructor takes this game's engine.
    Game game_;
    EventLog log_;
};

}  // namespace hg::test
