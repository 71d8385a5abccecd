#include "menu/move_ui.h"

#include "platform/core/script_api.h"

namespace hg {

namespace {
// Panels sent out wait here, off the left edge of the screen.
constexpr float kPanelOutX = -4000.0f;
constexpr float kTrailerInScale = 0.7f;

// The endless shake that draws the eye to a button: one fading cycle a second, for ever.
void ShakeButton(ObjRef button) {
    Tween::ShakePosition(button, 1.0f, Vec3{10, 10, 0}, 10, 90.0f, true, -1);
}
}  // namespace

void MoveUI::Start() {
    Tween::Init();
    // Panels must slide and icons shake while a level runs paused at a tiny time scale.
    Tween::SetDefaultTimeIndependent(true);
    Time::SetTimeScale(1.0f);
    // The animator's own object wobbles back and forth along one direction, for ever.
    Tween::ShakeRotation(gameObject(), 1.5f, Vec3{20, 20, 0}, 10, 0.0f, true, -1);
}

void MoveUI::AdjustPanel(ObjRef InObj, ObjRef OutObj) {
    Tween::LocalMoveX(InObj, 0.0f, InTime, EaseInwards);
    Tween::LocalMoveX(OutObj, kPanelOutX, InTime, EaseOutwards);
}

void MoveUI::DoShake(ObjRef Button) {
    ShakeButton(Button);
}

void MoveUI::DoScale(ObjRef Button) {
    Tween::BlendableScaleBy(Button, Vec3::One(), InTime, kDefaultEase);
}

void MoveUI::AdjustTrailer(ObjRef InObj, ObjRef OutObj) {
    Tween::Scale(InObj, kTrailerInScale, InTime, EaseInwards);
    Tween::Scale(OutObj, 0.0f, InTime, EaseOutwards);
}

void IconShake::Start() {
    DoShake(gameObject());
}

void IconShake::DoShake(ObjRef Button) {
    ShakeButton(Button);
}

}  // namespace hg
