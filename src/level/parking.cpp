// The parking meter: standing in the parking zone fills it, leaving the zone drains it, and a
// full meter completes the level.
#include "level/play_ui.h"
#include "level/player.h"
#include "platform/core/script_api.h"

namespace hg {

namespace {
constexpr float kFillPerStep = 0.005f;
constexpr float kFull = 0.99f;
constexpr float kDrainPerFrame = 0.01f;
constexpr float kEmpty = 0.05f;
}  // namespace

void Player::EnterParking() {
    StopCoroutine("RollBack");
    const float meter = playui->ParkingFillImage->fillAmount();
    playui->ParkingImage.SetActive(true);
    if (meter == 0.0f) Debug::Log("blala");
}

// Every physics step in the zone adds a little; the single-precision sum reaches the full mark
// at the 199th step from empty.
void Player::StayInParking(GameObject& zone) {
    Image& meter = *playui->ParkingFillImage;
    meter.SetFillAmount(meter.fillAmount() + kFillPerStep);
    if (meter.fillAmount() < kFull) return;
    SwitchOffZone(zone);
    playui->OnLevelComplete();
}

void Player::LeaveParking() {
    StartCoroutine("RollBack", RollBack());
}

Routine Player::RollBack() {
    while (true) {
        Image& meter = *playui->ParkingFillImage;
        if (meter.fillAmount() < kEmpty) {
            meter.SetFillAmount(0.0f);
            playui->ParkingImage.SetActive(false);
            co_return;
        }
        // In practice one frame.
        co_await WaitGame(0.001);
        Image& after = *playui->ParkingFillImage;
        after.SetFillAmount(after.fillAmount() - kDrainPerFrame);
    }
}

}  // namespace hg
