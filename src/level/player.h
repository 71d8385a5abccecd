#pragma once
// The truck's script: puts the truck on the level's start marker, and reacts to the level's zones
// (game over, parking with its meter, speed breakers).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class PlayUI;

class Player : public Behaviour {
  public:
    Player() : Behaviour(kNone) {}

    ObjRef HeadLight;
    // One marker per level; level n at index n - 1.
    std::vector<ObjRef> PlayerStartingPos;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Drains the parking meter after the truck has left the parking zone (parking.cpp).
    Routine RollBack();

  private:
    bool IsTruck() const;
    void EnterGameOverZone(GameObject& zone);
    void EnterSpeedBreaker();
    // Parking meter (parking.cpp).
    void EnterParking();
    void StayInParking(GameObject& zone);
    void LeaveParking();

    Ref<PlayUI> playui;
};

// Puts `object` at the world position, and then the world rotation, of marker `index` of
// `markers`; an index outside the list is reported and leaves the object where it is.
void PlaceOnMarker(GameObject& object, const std::vector<ObjRef>& markers, int index, const char* listName);

// Switches off the box collider of a zone that has done its work.
void SwitchOffZone(GameObject& zone);

}  // namespace hg
