#include "level/cross_promo_scroll.h"

#include <cmath>

#include "platform/core/script_api.h"

namespace hg {

namespace {
// A panel this close to its resting place counts as in view (panels slide in to local X 0).
constexpr float kInView = 1.0f;
}  // namespace

void CrossPromoScroll::Update() {
    const GameObject* menu = panel.get();
    if (!menu || std::fabs(menu->transform().localPosition().x) > kInView || icons.empty()) return;
    const float span = spacing * static_cast<float>(icons.size());
    const float step = speed * Time::unscaledDeltaTime();
    for (const ObjRef& icon : icons) {
        GameObject* o = icon.get();
        if (!o) continue;
        Vec3 at = o->transform().localPosition();
        at.x -= step;
        // Off the left end, round to the right end behind the last icon.
        if (at.x < -span * 0.5f) at.x += span;
        o->transform().SetLocalPosition(at);
    }
    ShowThoseInside();
}

void CrossPromoScroll::ShowThoseInside() {
    for (const ObjRef& icon : icons)
        if (GameObject* o = icon.get())
            o->SetActive(shownHalfWidth <= 0 ||
                         std::fabs(o->transform().localPosition().x) <= shownHalfWidth);
}

}  // namespace hg
