/*
 * Checks how cross-promotion icons grow inside a focus area and shrink after leaving it. The tests
 * call the trigger handlers of GameAds by hand; entering sets the icon's LerpValue to 1.1 and
 * leaving sets it back to 1. GameAdsScaling then moves the scale a twentieth of the remaining way
 * to that value in each frame, so frames must run before a change is visible.
 */
#include "level/cross_promo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/events.h"
#include "platform/physics/physics.h"

using namespace hg;

namespace {

struct Logs : EventSink {
    void OnEvent(std::string_view ev, const std::string& fields) override {
        if (ev == "log") lines.push_back(fields);
    }
    std::vector<std::string> lines;
};

// The destructor body runs before the members are destroyed, so the engine lets go of the sink
// while it still exists.
struct Strip {
    Strip() {
        engine.AddEventSink(&logs);
        icon.AddComponent<Collider2D>();
        scaling = &icon.AddComponent<GameAdsScaling>();
        engine.RunFrame();  // both start
    }
    ~Strip() { engine.RemoveEventSink(&logs); }
    Collider2D& IconCollider() { return *icon.GetComponent<Collider2D>(); }
    Vec3 Scale() const { return icon.transform().localScale(); }

    // Has to stay above the references below: members are initialised in declaration order, and
    // both are created through the engine.
    Engine engine;
    Logs logs;
    GameAds& focus = engine.CreateObject("FocusArea").AddComponent<GameAds>();
    GameObject& icon = engine.CreateObject("Game3Icon");
    GameAdsScaling* scaling = nullptr;
};

}  // namespace

TEST(GameAds, AnIconInsideTheFocusAreaEasesFivePercentAFrameTowards110) {
    Strip s;
    s.icon.transform().SetLocalScale({1, 1, 1});
    s.focus.OnTriggerEnter2D(s.IconCollider());
    EXPECT_EQ(s.scaling->LerpValue, 1.1f);
    float expected = 1.0f;
    for (int f = 0; f < 90; ++f) {
        s.engine.RunFrame();
        // From 1 the scale goes to 1.005, then 1.00975, and is about 1.099 after 90 frames: it
        // nears 1.1 without passing it.
        expected += (1.1f - expected) * 0.05f;
        ASSERT_NEAR(s.Scale().x, expected, 1e-5f);
        ASSERT_NEAR(s.Scale().y, expected, 1e-5f);
        ASSERT_EQ(s.Scale().z, 0.0f) << "the icons are flat";
        ASSERT_LE(s.Scale().x, 1.1f);
    }
    s.focus.OnTriggerExit2D(s.IconCollider());
    EXPECT_EQ(s.scaling->LerpValue, 1.0f);
    for (int f = 0; f < 300; ++f) s.engine.RunFrame();
    EXPECT_NEAR(s.Scale().x, 1.0f, 1e-5f);
    EXPECT_GE(s.Scale().x, 1.0f);
}

TEST(GameAds, AnIconPassingThroughInAFewFramesGrowsOnlySlightly) {
    Strip s;
    s.focus.OnTriggerEnter2D(s.IconCollider());
    for (int f = 0; f < 3; ++f) s.engine.RunFrame();
    s.focus.OnTriggerExit2D(s.IconCollider());
    float peak = s.Scale().x;
    // Each frame leaves 95 % of the gap, so after three the scale is 1.1 - 0.1 * 0.857375, about
    // 1.0143.
    EXPECT_NEAR(peak, 1.1f - 0.1f * std::pow(0.95f, 3.0f), 1e-5f);
    s.engine.RunFrame();
    EXPECT_LT(s.Scale().x, peak);
    EXPECT_GT(s.Scale().x, 1.0f);
}

TEST(GameAds, EnteringAndLeavingWriteTheIconsNameToTheLog) {
    Strip s;
    s.focus.OnTriggerEnter2D(s.IconCollider());
    s.focus.OnTriggerExit2D(s.IconCollider());
    ASSERT_EQ(s.logs.lines.size(), 2u);
    for (const std::string& line : s.logs.lines)
        EXPECT_NE(line.find("\"text\":\"Game3Icon\""), std::string::npos);
}

TEST(GameAds, AColliderWithoutTheScalingScriptIsOnlyLogged) {
    Strip s;
    GameObject& stray = s.engine.CreateObject("Stray");
    auto& c = stray.AddComponent<Collider2D>();
    s.focus.OnTriggerEnter2D(c);
    EXPECT_EQ(s.logs.lines.size(), 1u);
}

// Builds its own engine because Strip already runs a frame, which would hide the first step. That
// step gives 2 - 0.05 = 1.95 and 0.5 + 0.025 = 0.525.
TEST(GameAdsScaling, AnIconPlacedAtAnotherScaleEasesToOneFromItsFirstFrame) {
    Engine engine;
    GameObject& icon = engine.CreateObject("Icon");
    icon.transform().SetLocalScale({2, 0.5f, 1});
    icon.AddComponent<GameAdsScaling>();
    engine.RunFrame();
    EXPECT_NEAR(icon.transform().localScale().x, 1.95f, 1e-6f);
    EXPECT_NEAR(icon.transform().localScale().y, 0.525f, 1e-6f);
    EXPECT_EQ(icon.transform().localScale().z, 0.0f);
}
