/*
 * Gathers the active widgets with their place on the canvas, finds which one a pointer hits, and
 * converts between canvas and window pixels. CollectInterface flattens each object's world matrix
 * into a 2D map and gives it a size; HitTest then takes window positions already converted by
 * ToCanvas. The list is a snapshot holding plain pointers to scene objects, so it must be
 * collected again once the scene changes.
 */
#include "platform/desktop/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/desktop/render/mat4.h"
#include "platform/scene/ui.h"

namespace hg::desktop {

namespace {

// Panels below this opacity let the pointer through to what lies underneath.
constexpr float kSolidAlpha = 0.35f;

// The search starts at the parent, so a button on the object itself does not count.
bool OnAButton(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Button>()) return true;
    return false;
}

// Keeps the x and y axes and the translation column; depth is dropped.
Affine2 FromMatrix(const Mat4& m) {
    return {m.at(0, 0), m.at(1, 0), m.at(0, 1), m.at(1, 1), m.at(0, 3), m.at(1, 3)};
}

// An explicit box wins over the defaults. Text alone has no rectangle, hence the zero size.
Vec2 DefaultSize(const UiElement& e) {
    if (e.box) return e.box->size;
    if (e.button || e.slider) return {220, 64};
    if (e.image) return {100, 100};
    return {0, 0};
}

}  // namespace

bool Affine2::Unapply(Vec2 p, Vec2& out) const {
    float det = a * d - b * c;
    // `out` is left untouched on failure. Otherwise the shift is undone first, then the scale:
    // with scale 2 and shift 10, 30 maps back to 10.
    if (std::fabs(det) < 1e-8f) return false;
    float x = p.x - tx, y = p.y - ty;
    out = {(d * x - c * y) / det, (-b * x + a * y) / det};
    return true;
}

float Affine2::ScaleX() const {
    return std::sqrt(a * a + b * b);
}
float Affine2::ScaleY() const {
    return std::sqrt(c * c + d * d);
}

void UiElement::Corners(Vec2 out[4]) const {
    float hw = size.x * 0.5f, hh = size.y * 0.5f;
    out[0] = toCanvas.Apply({-hw, -hh});
    out[1] = toCanvas.Apply({hw, -hh});
    out[2] = toCanvas.Apply({hw, hh});
    out[3] = toCanvas.Apply({-hw, hh});
}

// Testing in the element's own space keeps the check exact for turned and scaled elements. Points
// on the edge count as inside.
bool UiElement::Contains(Vec2 canvasPoint) const {
    Vec2 local;
    if (!toCanvas.Unapply(canvasPoint, local)) return false;
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

std::vector<UiElement> CollectInterface(const Engine& engine) {
    std::vector<UiElement> out;
    WorldMatrixWalk world;
    for (GameObject* o : engine.AllObjects()) {
        // An inactive object's children are inactive too: none of them needs its place.
        if (!o->activeInHierarchy()) continue;
        const Mat4 m = world.Of(*o);
        UiElement e;
        e.object = o;
        e.box = o->GetComponent<RectBox>();
        e.text = o->GetComponent<Text>();
        e.image = o->GetComponent<Image>();
        e.button = o->GetComponent<Button>();
        e.slider = o->GetComponent<Slider>();
        // Objects without a widget are left out, though their transforms still move their
        // children.
        if (!e.box && !e.text && !e.image && !e.button && !e.slider) continue;
        e.toCanvas = FromMatrix(m);
        e.size = DefaultSize(e);
        // A solid box on a button (a level card's band) is part of the button: a tap on it presses it.
        e.catchesPointer = e.button || e.slider || (e.box && e.box->color.a >= kSolidAlpha && !OnAButton(*o));
        out.push_back(e);
    }
    return out;
}

// Walks from the end because later elements are drawn on top. The result points into `elements`
// and dies with it.
const UiElement* HitTest(const std::vector<UiElement>& elements, Vec2 canvasPoint) {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->catchesPointer && it->Contains(canvasPoint)) return &*it;
    return nullptr;
}

CanvasMapping CanvasMapping::For(int w, int h) {
    CanvasMapping m;
    // A minimised window may report zero size; at least one pixel keeps the scale above zero for
    // the division in ToCanvas.
    m.width = std::max(1, w), m.height = std::max(1, h);
    // The tighter side decides: 1920 x 1080 gives 1.5, while 1600 x 720 gives 1 and shows 800
    // units either side of the centre.
    m.scale = std::min(static_cast<float>(m.width) / kReferenceWidth,
                       static_cast<float>(m.height) / kReferenceHeight);
    return m;
}

// Window y grows downwards, hence the minus; ToCanvas is the exact inverse and must change with
// it.
Vec2 CanvasMapping::ToPixels(Vec2 c) const {
    return {static_cast<float>(width) * 0.5f + c.x * scale, static_cast<float>(height) * 0.5f - c.y * scale};
}

Vec2 CanvasMapping::ToCanvas(Vec2 p) const {
    return {(p.x - static_cast<float>(width) * 0.5f) / scale,
            (static_cast<float>(height) * 0.5f - p.y) / scale};
}

}  // namespace hg::desktop
