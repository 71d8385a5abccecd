/*
 * Puts the truck on its level's start marker and turns contact with the level's zones into events
 * of the attempt. Awake does the placing, Start finds the PlayUI that the game-over handling
 * depends on, and the trigger callbacks sort zones by tag once IsTruck has let them through. A
 * game-over zone starts the losing routine on the PlayUI, a speed breaker changes the engine's
 * torque, and the parking zone is passed to the parking-meter methods.
 */
#include "level/player.h"

#include <string>

#include "level/loss_reason.h"
#include "level/play_ui.h"
#include "level/player_vehicle.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "progress/run_state.h"

namespace hg {

namespace {
// A speed breaker makes the engine pull hard until the engine-power slider changes it again.
constexpr float kSpeedBreakerTorque = 38500.0f;
}  // namespace

void PlaceOnMarker(GameObject& object, const std::vector<ObjRef>& markers, int index, const char* listName) {
    // The sign is tested before the cast, because a negative index cast to size_t would become a
    // huge number. An empty marker is reported just like an index past the end.
    if (index < 0 || static_cast<size_t>(index) >= markers.size() || !markers[static_cast<size_t>(index)]) {
        Debug::LogError(std::string(listName) + " has no marker for level " +
                        std::to_string(static_cast<long long>(index) + 1));
        return;
    }
    const Transform& marker = markers[static_cast<size_t>(index)]->transform();
    object.transform().SetPosition(marker.position());
    object.transform().SetRotation(marker.rotation());
}

void SwitchOffZone(GameObject& zone) {
    if (BoxCollider* box = zone.GetComponent<BoxCollider>())
        box->SetEnabled(false);
    else
        Debug::LogError("zone \"" + zone.name() + "\" has no box collider");
}

void Player::Awake() {
    // Level 3 uses index 2; a level below 1 becomes -1, which PlaceOnMarker reports while leaving
    // the truck where it is.
    const int level = RunState::LevelToPlay;
    PlaceOnMarker(gameObject(), PlayerStartingPos, level >= 1 ? level - 1 : -1, "PlayerStartingPos");
}

void Player::Start() {
    Debug::Log("In");
    playui = Engine::Current().FindObjectOfType<PlayUI>();
    if (Prefs::GetString("DayOrNight") == "Night") HeadLight.SetActive(true);
}

bool Player::IsTruck() const {
    return gameObject().CompareTag("PlayerTractor");
}

void Player::OnTriggerEnter(Collider& other) {
    if (!IsTruck()) return;
    GameObject& zone = other.gameObject();
    if (zone.CompareTag("GameOver"))
        EnterGameOverZone(zone);
    else if (zone.CompareTag("FinalStop"))
        EnterParking();
    else if (zone.CompareTag("SpeedBraker"))
        EnterSpeedBreaker();
}

void Player::OnTriggerStay(Collider& other) {
    if (!IsTruck()) return;
    if (other.gameObject().CompareTag("FinalStop")) StayInParking(other.gameObject());
}

void Player::OnTriggerExit(Collider& other) {
    if (!IsTruck()) return;
    if (other.gameObject().CompareTag("FinalStop")) LeaveParking();
}

// The zone fires once: its collider goes off whether or not the attempt is still being driven.
void Player::EnterGameOverZone(GameObject& zone) {
    SwitchOffZone(zone);
    // The loss counts only while the play panel is showing.
    if (playui && playui->PlayPanel.activeInHierarchy()) {
        TellLossReason(*playui, ReasonOf(zone));
        playui->StartCoroutine("OnGameOverCo", playui->OnGameOverCo(2.0f));
    }
}

void Player::EnterSpeedBreaker() {
    // The torque is replaced, not added to, so a second breaker does not stack on the first.
    PlayerEngine::SetTorque(kSpeedBreakerTorque);
}

}  // namespace hg
