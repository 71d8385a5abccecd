// Two engines alive side by side: each keeps its own services and settings, with no reset between.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/services.h"
#include "platform/data/config.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/tween/tween.h"

using namespace hg;

namespace {

class Counter : public Behaviour {
  public:
    Counter() : Behaviour(kNone) {}
    // Stays suspended until the engine's game clock has moved on by the given seconds, then adds
    // one through the pointer. The caller's int must live until then.
    Routine TickAfter(double seconds, int* ticks) {
        co_await WaitGame(seconds);
        ++*ticks;
    }
};

// Scripts set these through the static facades while their engine runs its frame.
class Setter : public Behaviour {
  public:
    explicit Setter(int level) : level_(level) {}
    // No engine is named in these calls, so the values land in the engine whose frame is running.
    // Level 1 leaves the sound unpaused with throttle 0.1; level 4 pauses it with throttle 0.4.
    void Update() override {
        QualitySettings::SetQualityLevel(level_);
        AudioListener::SetPause(level_ > 2);
        VehicleInput::Set(level_ / 10.0f, 0, 0);
    }

  private:
    int level_;
};

TEST(EngineSlots, TwoEnginesKeepTheirOwnSettingsWhileEachRunsItsFrames) {
    Engine first;
    Engine second;
    InstallPhysics(first);
    InstallPhysics(second);
    first.CreateObject("S").AddComponent<Setter>(1);
    second.CreateObject("S").AddComponent<Setter>(4);
    // The frames alternate on purpose. With one shared store the second engine, which runs last,
    // would leave 4 for both.
    for (int i = 0; i < 3; ++i) {
        first.RunFrame();
        second.RunFrame();
    }
    // Slot reads the state of a given engine directly, without going through the facade.
    EXPECT_EQ(first.Slot<RenderState>().qualityLevel, 1);
    EXPECT_EQ(second.Slot<RenderState>().qualityLevel, 4);
    // Outside a frame the facades reach the newest engine.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
    EXPECT_TRUE(AudioListener::pause());
    EXPECT_FLOAT_EQ(VehicleInput::Held().throttle, 0.4f);
}

TEST(EngineSlots, ANewEngineStartsFromTheDefaultsWhateverTheLastOneSet) {
    {
        // The inner scope ends this engine before the next is made, so what it was given must go
        // with it.
        Engine before;
        QualitySettings::SetQualityLevel(5);
        AudioListener::SetPause(true);
        VehicleSettings::SetSteering(SteeringMethod::Tilt);
        GameConfig config;
        config.rateUsUrl = "https://example.com/rate";
        SetConfig(config);
    }
    Engine after;
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(VehicleSettings::steering(), SteeringMethod::Buttons);
    EXPECT_EQ(Config().rateUsUrl, "");
}

TEST(EngineSlots, EachEngineHasItsServicesAndRoutinesReadItsOwnClock) {
    Engine first;
    // Gives the first engine's clock a head start, so a wait measured on the wrong clock would end
    // at the wrong frame.
    for (int i = 0; i < 30; ++i) first.RunFrame();
    Engine second;
    InstallPhysics(first);
    InstallTweening(second);
    // Installing a service touches the one engine passed in; Of gives null for the engine without
    // it.
    EXPECT_NE(PhysicsWorld::Of(first), nullptr);
    EXPECT_EQ(PhysicsWorld::Of(second), nullptr);
    EXPECT_EQ(Tweener::Of(first), nullptr);
    EXPECT_NE(Tweener::Of(second), nullptr);

    // Half a second from each engine's own time: the first is 30 frames ahead.
    int firstTicks = 0, secondTicks = 0;
    auto& a = first.CreateObject("A").AddComponent<Counter>();
    auto& b = second.CreateObject("B").AddComponent<Counter>();
    a.StartCoroutine("Tick", a.TickAfter(0.5, &firstTicks));
    b.StartCoroutine("Tick", b.TickAfter(0.5, &secondTicks));
    // Half a second is 30 frames here: 29 leave both counts at 0 and the thirtieth ends both
    // waits.
    for (int i = 0; i < 29; ++i) {
        first.RunFrame();
        second.RunFrame();
    }
    EXPECT_EQ(firstTicks, 0);
    EXPECT_EQ(secondTicks, 0);
    first.RunFrame();
    second.RunFrame();
    EXPECT_EQ(firstTicks, 1);
    EXPECT_EQ(secondTicks, 1);
}

TEST(EngineSlots, TheFacadesFollowTheEngineThatIsLeftWhenTheNewestGoes) {
    Engine older;
    QualitySettings::SetQualityLevel(3);
    {
        Engine newer;
        // The newer engine hides the older one's 3 with its own default, and the 3 is back once
        // the newer one is destroyed.
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    }
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
}

}  // namespace
