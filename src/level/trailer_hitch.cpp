#include "level/trailer_hitch.h"

#include "level/play_ui.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

// The first hitch only: the legs are gone afterwards, so nothing here runs twice in a level.
void FirstHitchEffects(TrailerAttachPoint& self) {
    if (!self.LegStand || !self.LegStand.activeInHierarchy()) return;
    self.LegStand.SetActive(false);
    PlayUI* ui = Engine::Current().FindObjectOfType<PlayUI>();
    self.Playui = ui ? &ui->gameObject() : nullptr;
    if (!ui) {
        Debug::LogError("the trailer was hitched on a screen without PlayUI");
        return;
    }
    ui->StartCoroutine("MapC", ui->MapC());
    ui->TrailerAttachSound->Play();
}

}  // namespace

void ExtendAttachPoint(TrailerAttachPoint& point) {
    point.onAttachPointEntered = OnAttachPointEntered;
}

void OnAttachPointEntered(TrailerAttachPoint& self, Collider& entering) {
    GameObject& other = entering.gameObject();
    if (other.name() == "Trailer Attach Point")
        if (BoxCollider* box = other.GetComponent<BoxCollider>()) box->SetEnabled(false);
    TrailerAttachPoint* otherPoint = other.GetComponent<TrailerAttachPoint>();
    if (!otherPoint) return;
    VehicleController* vehicle = other.GetComponentInParent<VehicleController>();
    FirstHitchEffects(self);
    // The trailer's own script performs the hitch; without a receiver nothing happens.
    if (vehicle) self.gameObject().root().SendRequest("AttachTrailer", &vehicle->gameObject());
}

}  // namespace hg
