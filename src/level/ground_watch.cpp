#include "level/ground_watch.h"

#include <cmath>
#include <limits>

#include "level/loss_reason.h"
#include "level/play_ui.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

// How far (x, z) lies outside a ground tile's extents; 0 on it.
float DistanceOff(const Terrain& ground, float x, float z) {
    const Vec3 corner = ground.transform().position();
    const float dx = std::fmax(0.0f, std::fmax(corner.x - x, x - corner.x - ground.size.x));
    const float dz = std::fmax(0.0f, std::fmax(corner.z - z, z - corner.z - ground.size.z));
    return std::hypot(dx, dz);
}

}  // namespace

// The chosen level is switched on before the first frame: its ground tiles are the active ones.
void GroundWatch::Start() {
    playui = Engine::Current().FindObjectOfType<PlayUI>();
    for (GameObject* o : Engine::Current().FindGameObjectsWithTag("Terrain"))
        if (Terrain* t = o->GetComponent<Terrain>(); t && o->activeInHierarchy()) grounds.emplace_back(t);
}

void GroundWatch::FixedUpdate() {
    if (!playui || !playui->OverPanel || playui->OverPanel->activeSelf()) return;
    const VehicleController* truck = gameObject().GetComponent<VehicleController>();
    const TrailerController* trailer = truck ? truck->trailer() : nullptr;
    if (!Fallen(gameObject()) && !(trailer && Fallen(trailer->gameObject()))) return;
    TellLossReason(*playui, loss::kLeftTheRoad);
    playui->StartCoroutine("OnGameOverCo", playui->OnGameOverCo(2.0f));
}

bool GroundWatch::Fallen(const GameObject& body) const {
    const Vec3 at = body.transform().position();
    return at.y < GroundHeight(at.x, at.z) - kBelowGround;
}

// The height of the nearest ground tile there (its edge, off the ground).
float GroundWatch::GroundHeight(float x, float z) const {
    const Terrain* nearest = nullptr;
    float off = std::numeric_limits<float>::max();
    for (const Ref<Terrain>& ground : grounds) {
        const Terrain* t = ground.get();
        if (!t) continue;
        const float d = DistanceOff(*t, x, z);
        if (d < off) {
            off = d;
            nearest = t;
        }
    }
    if (!nearest) return -std::numeric_limits<float>::max();
    return nearest->transform().position().y + nearest->SampleHeight(x, z);
}

}  // namespace hg
