// A frame that would look like the last one shown is not drawn again: what its fingerprints see.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/frame_fingerprint.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/desktop/render/scene_renderer.h"
#include "platform/desktop/ui/ui_layout.h"
#include "platform/desktop/ui/ui_renderer.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

using namespace hg;
using namespace hg::desktop;

namespace {

// Fingerprints are taken before and after one change and compared: equal numbers mean the picture
// can be kept, different ones that it must be drawn again. World supplies a scene with one visible
// box and one object without a Visual, and its Key() reads the live engine and view at a fixed
// size, so a test edits the scene and asks again. The engine is declared first because the members
// after it are made from it. The element and overlay tests build their inputs by hand instead.
struct World {
    Engine engine;
    GameObject& box = engine.CreateObject("Box");
    GameObject& empty = engine.CreateObject("Empty");
    Visual& look = box.AddComponent<Visual>(Visual::Shape::Box, Vec3{1, 1, 1}, Color{1, 0, 0, 1});
    ViewPose view;
    uint64_t Key() const { return SceneFingerprint(engine, view, 2, 1280, 720); }
};

TEST(FrameFingerprint, TheViewChangesWithWhatIsDrawnAndOnlyWithThat) {
    World w;
    const uint64_t still = w.Key();
    EXPECT_EQ(w.Key(), still);
    w.empty.transform().SetPosition({5, 0, 0});  // draws nothing
    EXPECT_EQ(w.Key(), still);

    // A hundredth of a unit already counts. From here the number to compare with moves along
    // (still, moved, recoloured), so a check sees one change at a time.
    w.box.transform().SetPosition({0, 0.01f, 0});
    const uint64_t moved = w.Key();
    EXPECT_NE(moved, still);
    w.look.color.g = 0.5f;
    EXPECT_NE(w.Key(), moved);
    const uint64_t recoloured = w.Key();
    w.box.SetActive(false);
    EXPECT_NE(w.Key(), recoloured);
    // Switching the box back on gives the earlier number again: the fingerprint depends on the
    // present state, not on how many changes led to it.
    w.box.SetActive(true);
    EXPECT_EQ(w.Key(), recoloured);

    w.view.position.x += 0.1f;
    EXPECT_NE(w.Key(), recoloured);
    EXPECT_NE(SceneFingerprint(w.engine, w.view, 4, 1280, 720),
              SceneFingerprint(w.engine, w.view, 2, 1280, 720));
    EXPECT_NE(SceneFingerprint(w.engine, w.view, 2, 1920, 1080),
              SceneFingerprint(w.engine, w.view, 2, 1280, 720));
    const uint64_t day = w.Key();
    // Fog belongs to the shared RenderSettings and not to this World, so it is flipped back at the
    // end; otherwise later tests would start with it changed.
    RenderSettings::SetFog(!RenderSettings::state().fog);
    EXPECT_NE(w.Key(), day);
    RenderSettings::SetFog(!RenderSettings::state().fog);
}

TEST(FrameFingerprint, AnElementChangesWithItsPlaceTextButtonAndHover) {
    Engine engine;
    GameObject& o = engine.CreateObject("Label");
    Text& text = o.AddComponent<Text>("PLAY");
    Button& button = o.AddComponent<Button>();
    UiElement e;
    // The element points at the live components, so editing the text or the button below shows in
    // the next fingerprint without touching e.
    e.object = &o, e.text = &text, e.button = &button, e.size = {100, 40};
    const uint64_t shown = ElementFingerprint(e, false);
    EXPECT_EQ(ElementFingerprint(e, false), shown);
    EXPECT_NE(ElementFingerprint(e, true), shown);
    text.text = "PLAY!";
    EXPECT_NE(ElementFingerprint(e, false), shown);
    // Put back first, so that the next difference can come from the button alone.
    text.text = "PLAY";
    button.interactable = false;
    EXPECT_NE(ElementFingerprint(e, false), shown);
    button.interactable = true;
    e.toCanvas.tx = 1;
    EXPECT_NE(ElementFingerprint(e, false), shown);
}

TEST(FrameFingerprint, TheOverlayChangesWithTheAdvertisementCardsClock) {
    AdCardView card;
    const uint64_t none = OverlayFingerprint({}, {}, std::nullopt);
    const uint64_t shown = OverlayFingerprint({}, {}, card);
    EXPECT_NE(shown, none);
    // The card is otherwise the same, so half a second on its clock is what makes the difference.
    card.secondsShown = 0.5f;
    EXPECT_NE(OverlayFingerprint({}, {}, card), shown);
    EXPECT_NE(OverlayFingerprint({}, {BannerView{}}, std::nullopt), none);
}

}  // namespace

#endif
