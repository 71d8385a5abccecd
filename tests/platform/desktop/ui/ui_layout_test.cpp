// Where widgets land on the canvas and which one a tap finds.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/ui/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// Objects are matched by address, so equal names do no harm. The result points into the given list
// and is valid only as long as that list is; null means that the object was not collected.
const UiElement* ElementOf(const std::vector<UiElement>& all, const GameObject& o) {
    for (const UiElement& e : all)
        if (e.object == &o) return &e;
    return nullptr;
}

// The default colour is fully clear, so such a widget counts for taps through its Button rather
// than through its paint.
GameObject& Widget(Engine& e, const char* name, GameObject* parent, Vec2 at, Vec2 size,
                   Color c = {0, 0, 0, 0}) {
    GameObject& o = e.CreateObject(name, parent);
    o.transform().SetLocalPosition({at.x, at.y, 0});
    o.AddComponent<RectBox>(size, c);
    return o;
}

TEST(UiLayout, ChildSitsAtItsAncestorsPositionsScaledByThem) {
    Engine e;
    GameObject& panel = Widget(e, "Panel", nullptr, {100, 50}, {400, 300});
    panel.transform().SetLocalScale({2, 2, 1});
    GameObject& button = Widget(e, "Button", &panel, {10, 0}, {20, 10});
    auto all = CollectInterface(e);
    const UiElement* b = ElementOf(all, button);
    ASSERT_NE(b, nullptr);
    Vec2 corners[4];
    b->Corners(corners);
    // The button's centre is at 100 + 2 * 10 = 120 and its half width is 2 * 10 = 20. It thus runs
    // from x = 100 to 140, which is why 120 is inside and 145 is not.
    EXPECT_FLOAT_EQ(corners[0].x, 100 + 2 * (10 - 10));
    EXPECT_FLOAT_EQ(corners[2].x, 100 + 2 * (10 + 10));
    EXPECT_FLOAT_EQ(corners[2].y, 50 + 2 * 5);
    EXPECT_TRUE(b->Contains({120, 50}));
    EXPECT_FALSE(b->Contains({145, 50}));
}

TEST(UiLayout, RotationTurnsTheRectangle) {
    Engine e;
    GameObject& o = Widget(e, "Bar", nullptr, {0, 0}, {100, 10});
    // After the quarter turn the 100 by 10 bar reaches 50 up and down but only 5 to each side.
    o.transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    auto all = CollectInterface(e);
    EXPECT_TRUE(all[0].Contains({0, 40})) << "a bar turned a quarter stands upright";
    EXPECT_FALSE(all[0].Contains({40, 0}));
}

TEST(UiLayout, InactiveWidgetsAreLeftOut) {
    Engine e;
    GameObject& panel = Widget(e, "Panel", nullptr, {0, 0}, {100, 100});
    Widget(e, "Child", &panel, {0, 0}, {10, 10});
    // The child itself stays switched on; its parent's state alone must be enough to keep both out
    // of the list.
    panel.SetActive(false);
    EXPECT_TRUE(CollectInterface(e).empty());
}

TEST(UiLayout, TapFindsTheTopmostButtonAndSolidPanelsBlock) {
    Engine e;
    GameObject& back = Widget(e, "Back", nullptr, {0, 0}, {200, 200});
    back.AddComponent<Button>();
    GameObject& glass = Widget(e, "Glass", nullptr, {0, 0}, {400, 400}, {0, 0, 0, 0.1f});
    auto all = CollectInterface(e);
    ASSERT_NE(HitTest(all, {0, 0}), nullptr);
    EXPECT_EQ(HitTest(all, {0, 0})->object, &back) << "a nearly clear panel lets the tap through";

    // At alpha 0.1 the panel let the tap pass, at 0.9 it stops it although it has no Button. The
    // interface is collected again after the change so that the test reads the new state.
    glass.GetComponent<RectBox>()->color.a = 0.9f;
    all = CollectInterface(e);
    EXPECT_EQ(HitTest(all, {0, 0})->object, &glass) << "a solid panel over the button takes the tap";

    GameObject& front = Widget(e, "Front", &glass, {50, 0}, {60, 60});
    front.AddComponent<Button>();
    all = CollectInterface(e);
    // Being a child of the panel, this button lies over it and wins at x = 50, although the panel
    // and the rear button cover that point too.
    EXPECT_EQ(HitTest(all, {50, 0})->object, &front);
    EXPECT_EQ(HitTest(all, {1000, 0}), nullptr);
}

TEST(UiLayout, CanvasFitsTheWindowWholeAndCentred) {
    struct Case {
        int w, h;
        float scale, halfWidth;
    };
    // The scale is the smaller of w / 1280 and h / 720, so the whole canvas fits. For 2560 x 1080
    // that is min(2, 1.5) = 1.5, and the half width grows to 2560 / 1.5 / 2 = 853.33; for 640 x
    // 720 the width decides with 0.5.
    for (Case c : {Case{1280, 720, 1, 640}, Case{1920, 1080, 1.5f, 640}, Case{2560, 1080, 1.5f, 853.33f},
                   Case{640, 720, 0.5f, 640}}) {
        CanvasMapping m = CanvasMapping::For(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_NEAR(m.halfWidth(), c.halfWidth, 0.01f);
        Vec2 centre = m.ToPixels({0, 0});
        EXPECT_FLOAT_EQ(centre.x, c.w * 0.5f);
        EXPECT_FLOAT_EQ(centre.y, c.h * 0.5f);
        // Going to pixels and back must return the same point, or taps would land beside what is
        // drawn.
        Vec2 back = m.ToCanvas(m.ToPixels({300, -200}));
        EXPECT_NEAR(back.x, 300, 1e-3);
        EXPECT_NEAR(back.y, -200, 1e-3);
    }
    EXPECT_LT(CanvasMapping::For(1280, 720).ToPixels({0, 100}).y, 360) << "canvas y grows upwards";
}

TEST(UiLayout, ZeroScaleNeverContainsAnything) {
    Engine e;
    GameObject& o = Widget(e, "PopUp", nullptr, {0, 0}, {100, 100});
    // A scale of zero has no inverse, so mapping a point into the widget would divide by zero. The
    // widget is still collected, yet not even its own centre counts as inside.
    o.transform().SetLocalScale({0, 0, 0});
    auto all = CollectInterface(e);
    EXPECT_FALSE(all[0].Contains({0, 0}));
}

}  // namespace

#endif
