#pragma once
// Saves drawing work on large levels: a terrain tile is not drawn while it lies wholly behind the
// reference transform (the camera) or, optionally, wholly beyond a distance from it.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/physics/physics.h"

namespace hg {

class TerrainSwitch : public Behaviour {
  public:
    TerrainSwitch() : Behaviour(kLateUpdate) {}

    // Every object tagged "Terrain", collected before the first frame.
    std::vector<ObjRef> terrains;
    bool CheckDistance = true;
    // World units (metres).
    float maxTerrainVisibleDistance = 1500.0f;
    // The reference point and orientation.
    ObjRef attachedTransform;

    void Start() override;
    void LateUpdate() override;

    // Whether the ground point at (x2, z2) counts as visible, lifted to the reference's height.
    bool ShouldDisplay(float x2, float z2) const;
    // Switches the drawing of `tx`'s terrain on or off; an object without one is skipped.
    void ProcessTerrain(GameObject& tx) const;

  private:
    const Transform* Reference() const;
    bool Sees(const Transform& reference, Vec3 origin, float x2, float z2) const;
    void ProcessTile(Terrain& terrain, const Transform* reference) const;
    // The terrain component of each collected object, found once (components stay with their object).
    std::vector<Ref<Terrain>> tiles_;
};

}  // namespace hg
