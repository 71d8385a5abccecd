#include "level/follower_markers.h"

#include "platform/core/engine.h"

namespace hg {

namespace {
// Game time after which the marker takes its place on the truck.
constexpr double kFollowDelay = 9.0;
}  // namespace

void ArrowFollow::Start() {
    StartCoroutine("TimerC", TimerC());
}

Routine ArrowFollow::TimerC() {
    co_await WaitGame(kFollowDelay);
    ISEnter = true;
}

void ArrowFollow::Update() {
    PlayerTarget = Engine::Current().FindWithTag("PlayerTractor");
    GameObject* truck = PlayerTarget.get();
    if (!ISEnter || !truck) return;
    // An exact copy of the truck's pose: no offset, no smoothing.
    transform().SetPosition(truck->transform().position());
    transform().SetRotation(truck->transform().rotation());
}

void ArrowFollowT::Update() {
    PlayerTarget = Engine::Current().FindWithTag("Trailer");
    if (GameObject* trailer = PlayerTarget.get())
        transform().LookAt(trailer->transform().position(), Vec3::Up());
}

}  // namespace hg
