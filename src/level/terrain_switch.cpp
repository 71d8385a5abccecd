#include "level/terrain_switch.h"

#include "platform/core/engine.h"

namespace hg {

void TerrainSwitch::Start() {
    terrains.clear();
    for (GameObject* o : Engine::Current().FindGameObjectsWithTag("Terrain")) terrains.emplace_back(o);
    tiles_.clear();
    for (const ObjRef& o : terrains) tiles_.emplace_back(o ? o.get()->GetComponent<Terrain>() : nullptr);
}

bool TerrainSwitch::Sees(const Transform& reference, Vec3 origin, float x2, float z2) const {
    // The test point is lifted to the reference's height, so height differences never matter.
    const Vec3 point{x2, origin.y, z2};
    if (reference.InverseTransformPoint(point).z < 0.0f) return false;
    if (CheckDistance && Vec3::Distance(origin, point) > maxTerrainVisibleDistance) return false;
    return true;
}

bool TerrainSwitch::ShouldDisplay(float x2, float z2) const {
    const Transform* reference = Reference();
    // Without a reference nothing is known to be out of sight.
    if (!reference) return true;
    return Sees(*reference, reference->position(), x2, z2);
}

void TerrainSwitch::ProcessTile(Terrain& terrain, const Transform* reference) const {
    // Without a reference nothing is known to be out of sight.
    if (!reference) {
        terrain.drawHeightmap = true;
        return;
    }
    const Vec3 origin = reference->position();
    const Vec3 corner = terrain.transform().position();
    const float x = corner.x, z = corner.z;
    const float sx = terrain.size.x, sz = terrain.size.z;
    // All four corners are measured, always; the tile shows if any of them is visible.
    const bool a = Sees(*reference, origin, x, z);
    const bool b = Sees(*reference, origin, x + sx, z);
    const bool c = Sees(*reference, origin, x, z + sz);
    const bool d = Sees(*reference, origin, x + sx, z + sz);
    terrain.drawHeightmap = a || b || c || d;
}

const Transform* TerrainSwitch::Reference() const {
    const GameObject* reference = attachedTransform.get();
    return reference ? &reference->transform() : nullptr;
}

void TerrainSwitch::ProcessTerrain(GameObject& tx) const {
    if (Terrain* terrain = tx.GetComponent<Terrain>()) ProcessTile(*terrain, Reference());
}

void TerrainSwitch::LateUpdate() {
    const Transform* reference = Reference();
    for (size_t i = 0; i < terrains.size(); ++i) {
        GameObject* tx = terrains[i].get();
        if (!tx) continue;
        Terrain* terrain = i < tiles_.size() && tiles_[i].gameObject() == tx ? tiles_[i].get() : nullptr;
        // A tile given its terrain after the collection is still found; one without is skipped.
        if (!terrain) terrain = tx->GetComponent<Terrain>();
        if (terrain) ProcessTile(*terrain, reference);
    }
}

}  // namespace hg
