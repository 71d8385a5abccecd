#include "level/cross_promo.h"

#include "platform/core/script_api.h"

namespace hg {

namespace {
constexpr float kFocusedScale = 1.1f;
constexpr float kRestingScale = 1.0f;
// Per frame, not per second: at 60 frames a second an icon covers about 95 % of the way in one.
constexpr float kEasePerFrame = 0.05f;

void SetIconTarget(Collider2D& icon, float scale) {
    Debug::Log(icon.gameObject().name());
    // Every icon is expected to carry its scaling script; anything else is passed over.
    if (auto* scaling = icon.gameObject().GetComponent<GameAdsScaling>()) scaling->LerpValue = scale;
}
}  // namespace

void GameAds::OnTriggerEnter2D(Collider2D& other) {
    SetIconTarget(other, kFocusedScale);
}

void GameAds::OnTriggerExit2D(Collider2D& other) {
    SetIconTarget(other, kRestingScale);
}

void GameAdsScaling::Update() {
    Vec3 s = transform().localScale();
    // The icons are flat: no depth scale.
    transform().SetLocalScale(
        {Lerp(s.x, LerpValue, kEasePerFrame), Lerp(s.y, LerpValue, kEasePerFrame), 0.0f});
}

}  // namespace hg
