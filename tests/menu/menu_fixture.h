/*
 * Boots a complete Game for each test and drives it one frame at a time, while an event sink
 * records what the engine reports. Each boot builds a new Game, fills its store and only then
 * attaches a new log, so references taken from an earlier engine, store or scene do not survive
 * Seed or Restart. A test usually enters the menu, presses buttons by object name, runs frames,
 * and then reads the store, the scene objects or the recorded events.
 */
#pragma once
// Runs the real app frame by frame up to the menu and taps its buttons as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "menu/main_ui.h"
#include "platform/core/engine.h"
#include "platform/scene/ui.h"
#include "platform/store/store.h"
#include "progress/run_state.h"

namespace hg::testing {

struct Event {
    uint64_t frame;
    std::string ev;
    std::string fields;
};

class EventLog : public EventSink {
  public:
    // The log keeps a reference to the engine to stamp each event with the current frame, so it
    // belongs to one boot and is replaced with the game.
    explicit EventLog(Engine& engine) : engine_(engine) {}
    void OnEvent(std::string_view ev, const std::string& fields) override {
        events.push_back({engine_.frame(), std::string(ev), fields});
    }
    std::vector<Event> Of(std::string_view ev) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.ev == ev) out.push_back(e);
        return out;
    }
    // The event name must match whole, but the fragment is a plain substring of the fields: "x":1
    // is also found in "x":12.
    bool Has(std::string_view ev, std::string_view fragment) const {
        for (const Event& e : events)
            if (e.ev == ev && e.fields.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::vector<Event> events;

  private:
    Engine& engine_;
};

using StoreContents = std::map<std::string, StoreValue, std::less<>>;

class MenuFixture : public ::testing::Test {
  protected:
    static constexpr double kFps = 60.0;

    void SetUp() override { Boot({}); }
    void TearDown() override {
        log_.reset();
        game_.reset();
    }

    // One start of the app on an installation whose store holds `saved`.
    void Boot(const StoreContents& saved) {
        log_.reset();
        // Without this reset the assignment below would build the new game while the old one was
        // still alive.
        game_.reset();
        game_ = std::make_unique<Game>(GameOptions{});
        for (const auto& [key, value] : saved) {
            // A value that is not an int32_t must be a string, since std::get throws on any other
            // alternative.
            if (auto* i = std::get_if<int32_t>(&value))
                store().SetInt(key, *i);
            else
                store().SetString(key, std::get<std::string>(value));
        }
        // Attached last, so events from building the game and filling the store are not in the
        // log.
        log_ = std::make_unique<EventLog>(engine());
        engine().AddEventSink(log_.get());
    }
    void Seed(const StoreContents& saved) { Boot(saved); }
    // The player closes the app and opens it again.
    void Restart() {
        // The contents are copied out first because Boot destroys the game that owns this store.
        StoreContents saved = store().All();
        Boot(saved);
    }

    Engine& engine() { return game_->engine(); }
    ProgressStore& store() { return engine().store(); }
    EventLog& events() { return *log_; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->RunFrame();
    }
    // Rounds to whole frames, so Seconds(2.5) runs 150 and a product just under a whole number
    // does not lose one.
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s * kFps))); }

    // Runs until the menu has had its first frame.
    void EnterMenu() {
        for (int i = 0; i < 600 && !InMenu(); ++i) game_->RunFrame();
        // A fatal failure leaves only this helper; the calling test continues unless it checks for
        // the failure itself.
        ASSERT_TRUE(InMenu()) << "the menu never opened";
        game_->RunFrame();
    }
    bool InMenu() { return game_->started() && engine().sceneName() == "MainScene"; }

    MainUI& Ui() {
        MainUI* ui = engine().FindObjectOfType<MainUI>();
        EXPECT_NE(ui, nullptr) << "no live MainUI";
        return *ui;
    }
    GameObject& Obj(std::string_view name) {
        GameObject* o = engine().FindByName(name);
        EXPECT_NE(o, nullptr) << "no object " << name;
        // The lookup has already failed the test here; Canvas stands in so that a reference can
        // still be returned, and later readings describe Canvas, not the named object.
        return o ? *o : *engine().FindByName("Canvas");
    }
    Button& Btn(std::string_view name) {
        Button* b = Obj(name).GetComponent<Button>();
        EXPECT_NE(b, nullptr) << name << " is not a button";
        return *b;
    }
    bool Interactable(std::string_view name) { return Btn(name).interactable; }
    bool Active(std::string_view name) { return Obj(name).activeInHierarchy(); }
    float LocalX(std::string_view name) { return Obj(name).transform().localPosition().x; }
    std::string TextOf(std::string_view name) { return Obj(name).GetComponent<Text>()->text; }
    int32_t Stored(std::string_view key) { return store().GetInt(key); }

    // A player's tap: only an active, interactable button reacts.
    bool Press(std::string_view name) {
        // A missing, hidden or greyed button gives false without failing the test, unlike Btn, so
        // tests can also assert that a tap is refused.
        GameObject* o = engine().FindByName(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        if (!b || !o->activeInHierarchy() || !b->interactable) return false;
        b->Click();
        return true;
    }

  private:
    std::unique_ptr<Game> game_;
    std::unique_ptr<EventLog> log_;
};

}  // namespace hg::testing
