// Taps and drags on the interface, as a finger or the mouse makes them.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/input/pointer_input.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// Pointer positions in canvas units go to a PointerRouter together with the interface as it
// stands, and the router remembers between Down and Up what a pointer holds. A button acts on the
// release over it, a slider on the press and on every move that changes it. Board supplies one of
// both and records what their listeners hear. The button covers x 50 to 150 and y -25 to 25; the
// slider covers x -100 to 100 around y = -200, so its value is (x + 100) / 200.
struct Board {
    Engine engine;
    int clicks = 0;
    Button* button = nullptr;
    Slider* slider = nullptr;
    std::vector<float> changes;

    Board() {
        GameObject& b = engine.CreateObject("OnPause");
        b.transform().SetLocalPosition({100, 0, 0});
        b.AddComponent<RectBox>(Vec2{100, 50}, Color{0.2f, 0.4f, 0.8f, 1});
        button = &b.AddComponent<Button>();
        // The listeners hold this board's address, so a board must stay where it was made.
        button->AddListener([this] { ++clicks; });
        GameObject& s = engine.CreateObject("EngineSlider");
        s.transform().SetLocalPosition({0, -200, 0});
        s.AddComponent<RectBox>(Vec2{200, 40}, Color{0, 0, 0, 0.5f});
        slider = &s.AddComponent<Slider>();
        slider->AddListener([this](float v) { changes.push_back(v); });
    }
    // Collected anew for each pointer call, so that a button hidden or destroyed in between is no
    // longer offered to the router.
    std::vector<UiElement> ui() const { return CollectInterface(engine); }
};

TEST(PointerInput, ReleaseOverTheButtonClicksAndHoldingShowsItPressed) {
    Board b;
    PointerRouter r;
    EXPECT_TRUE(r.Down(kMousePointer, {100, 0}, b.ui()));
    EXPECT_TRUE(b.button->pressed);
    EXPECT_EQ(b.clicks, 0) << "a button acts when it is let go";
    // Ten units from where it was pressed but still inside the button, so it counts as a click.
    r.Up(kMousePointer, {110, 5}, b.ui());
    EXPECT_FALSE(b.button->pressed);
    EXPECT_EQ(b.clicks, 1);
}

TEST(PointerInput, SlidingOffTheButtonBeforeReleaseCancels) {
    Board b;
    PointerRouter r;
    r.Down(7, {100, 0}, b.ui());
    r.Move(7, {400, 300}, b.ui());
    EXPECT_FALSE(b.button->pressed) << "the pressed look follows the finger";
    r.Up(7, {400, 300}, b.ui());
    EXPECT_EQ(b.clicks, 0);
}

TEST(PointerInput, GreyedOrHiddenButtonsIgnoreTaps) {
    Board b;
    PointerRouter r;
    b.button->interactable = false;
    r.Down(1, {100, 0}, b.ui());
    EXPECT_FALSE(b.button->pressed);
    r.Up(1, {100, 0}, b.ui());
    EXPECT_EQ(b.clicks, 0);
    b.button->interactable = true;
    b.button->gameObject().SetActive(false);
    EXPECT_FALSE(r.Down(1, {100, 0}, b.ui()));
    // A release whose press was not taken must find nothing to click.
    r.Up(1, {100, 0}, b.ui());
    EXPECT_EQ(b.clicks, 0);
}

TEST(PointerInput, ButtonGreyedWhileHeldDoesNotClick) {
    Board b;
    PointerRouter r;
    r.Down(1, {100, 0}, b.ui());
    // Being pressable at the press is not enough; the button must still be so at the release.
    b.button->interactable = false;
    r.Up(1, {100, 0}, b.ui());
    EXPECT_EQ(b.clicks, 0);
}

TEST(PointerInput, DraggingTheSliderSetsItsValue) {
    Board b;
    PointerRouter r;
    r.Down(2, {-100, -200}, b.ui());
    EXPECT_FLOAT_EQ(b.slider->value(), 0);
    // (50 + 100) / 200 = 0.75. At y = -230 the finger is already below the slider, yet it keeps
    // its hold.
    r.Move(2, {50, -230}, b.ui());
    EXPECT_FLOAT_EQ(b.slider->value(), 0.75f);
    r.Move(2, {900, -200}, b.ui());
    EXPECT_FLOAT_EQ(b.slider->value(), 1) << "the value stops at the end of the track";
    r.Up(2, {900, -200}, b.ui());
    // The pointer gave up the slider when it was lifted, so this move reaches nothing.
    r.Move(2, {-100, -200}, b.ui());
    EXPECT_FLOAT_EQ(b.slider->value(), 1) << "a released slider stays where it was left";
    // Only real changes are reported: the press that gave 0 is not in the list.
    EXPECT_EQ(b.changes, (std::vector<float>{0.75f, 1.0f}));
}

TEST(PointerInput, TwoFingersHoldTwoThingsAtOnce) {
    Board b;
    PointerRouter r;
    r.Down(1, {100, 0}, b.ui());
    r.Down(2, {0, -200}, b.ui());
    // The second finger's drag must leave the first one's hold on the button as it is.
    r.Move(2, {100, -200}, b.ui());
    EXPECT_TRUE(b.button->pressed);
    EXPECT_FLOAT_EQ(b.slider->value(), 1);
    r.Up(1, {100, 0}, b.ui());
    EXPECT_EQ(b.clicks, 1);
}

TEST(PointerInput, ButtonDestroyedWhileHeldIsForgotten) {
    Board b;
    PointerRouter r;
    r.Down(1, {100, 0}, b.ui());
    // The router took hold of the button before this, so the release has to cope with one that is
    // gone. The test does not use b.button again either.
    b.engine.Destroy(b.button->gameObject());
    r.Up(1, {100, 0}, b.ui());
    EXPECT_EQ(b.clicks, 0);
}

TEST(PointerInput, PressingByNameTapsOnlyLiveButtons) {
    Board b;
    // Clicks at once, without a pointer or a release. The result tells whether there was such a
    // button and it could be pressed; the refused calls below leave the count at 1.
    EXPECT_TRUE(PressNamedButton(b.engine, "OnPause"));
    EXPECT_EQ(b.clicks, 1);
    b.button->interactable = false;
    EXPECT_FALSE(PressNamedButton(b.engine, "OnPause"));
    EXPECT_FALSE(PressNamedButton(b.engine, "NoSuchButton"));
    EXPECT_EQ(b.clicks, 1);
}

}  // namespace

#endif
