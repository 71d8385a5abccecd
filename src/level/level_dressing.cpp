/*
 * Builds the visible world of a level under one "World" object and computes the wear of its
 * ground. DressLevel fills a context with the route, the look and the height function, then hands
 * it to each builder in turn. The builders draw into batches that are created on first use, and
 * ask Clear before they place things beside the road or scatter them. Clear reads the list of
 * keep-outs, which grows as the yards and hazards are built, so these must come before the
 * roadside and the scattered props.
 */
#include "level/level_dressing.h"

#include <algorithm>
#include <cmath>

#include "level/birds.h"
#include "level/level_road.h"
#include "level/night_lamp.h"
#include "platform/core/engine.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

constexpr float kCell = 120.0f;

float Smooth01(float t) {
    t = Clamp01(t);
    return t * t * (3 - 2 * t);
}

// The yards' ground is worn within this many metres of their centres.
void WearRound(std::vector<float>& wear, const TerrainSpec& t, int res, Vec2 centre, float radius) {
    // The samples include both edges of the ground, hence `res - 1` steps; `res` must be at least
    // 2. The ground is centred on the origin.
    const float stepX = t.sizeX / static_cast<float>(res - 1), stepZ = t.sizeZ / static_cast<float>(res - 1);
    for (int iz = 0; iz < res; ++iz)
        for (int ix = 0; ix < res; ++ix) {
            const float x = -t.sizeX * 0.5f + stepX * static_cast<float>(ix);
            const float z = -t.sizeZ * 0.5f + stepZ * static_cast<float>(iz);
            const float d = std::hypot(x - centre.x, z - centre.y);
            if (d > radius) continue;
            float& w = wear[static_cast<size_t>(iz) * static_cast<size_t>(res) + static_cast<size_t>(ix)];
            // Full wear reaches out to 60% of the radius and fades to none at the rim: for 16 m it
            // is 1 up to 9.6 m and 0.5 at 12.8 m. Taking the larger value keeps road wear that is
            // already there.
            w = std::max(w, 1.0f - Smooth01((d - radius * 0.6f) / (radius * 0.4f)));
        }
}

void AddLook(DressingContext& c) {
    WorldLook& look = c.root.AddComponent<WorldLook>();
    look.skyTint = c.look.skyTint;
    look.hazeTint = c.look.hazeTint;
    look.farHills = c.look.farHills;
    look.farLand = c.look.farLand;
    look.hillHeight = c.look.farHillHeight;
    const TerrainSpec& t = c.level.terrain;
    look.radius = std::max(t.sizeX, t.sizeZ) * 0.5f;
    look.centre = {0, c.ground(0, 0) - 1.0f, 0};
    look.seed = t.seed;
}

}  // namespace

Scenery& SceneryCells::Cell(Vec3 p, bool flat) {
    // Rounded down, not towards zero: x = -10 falls in cell -1, where a plain cast would merge
    // everything from -120 to 120 into one double-width cell.
    const int cx = static_cast<int>(std::floor(p.x / kCell)), cz = static_cast<int>(std::floor(p.z / kCell));
    // A reference into the map, so the batch made below is stored for the next call. Flat and
    // upright batches of the same square have separate keys because they differ in casting
    // shadows.
    Scenery*& s = cells_[{flat ? 1 : 0, {cx, cz}}];
    if (!s) {
        GameObject& o = engine_.CreateObject(flat ? "Marks" : "Scenery", &parent_);
        s = &o.AddComponent<Scenery>();
        s->castsShadows = !flat;
    }
    return *s;
}

Scenery& SceneryCells::At(Vec3 p) {
    return Cell(p, false);
}

Scenery& SceneryCells::FlatAt(Vec3 p) {
    return Cell(p, true);
}

Scenery& SceneryCells::LampHeads(bool lit) {
    Scenery*& s = heads_[lit ? 1 : 0];
    if (!s) {
        GameObject& o = engine_.CreateObject(lit ? "LampGlow" : "LampHeads", &parent_);
        o.AddComponent<NightLamp>().atNight = lit;
        s = &o.AddComponent<Scenery>();
        s->emissive = lit;
        s->castsShadows = false;
    }
    return *s;
}

bool DressingContext::Clear(Vec2 p, float radius, float roadMargin) const {
    // `radius` is added to each limit, so the thing's edge and not just its centre stays outside.
    // `roadMargin` counts from the outer edge of the shoulder.
    if (route.NearestTo(p).distance < paved + kShoulderWidth + roadMargin + radius) return false;
    for (const auto& [centre, r] : keepouts)
        if (std::hypot(p.x - centre.x, p.y - centre.y) < r + radius) return false;
    return true;
}

std::vector<float> GroundWear(const LevelData& level, int res) {
    const TerrainSpec& t = level.terrain;
    const float paved = PavedHalfWidth(t), verge = paved + kShoulderWidth;
    const float reach = verge + 4.0f;
    std::vector<float> wear = RouteDistances(t, res, level.route, reach);
    // Wear is full up to 0.6 m inside the verge's outer edge and gone 2.8 m beyond it, which is
    // still within the 4 m that `reach` allows.
    for (float& d : wear) d = 1.0f - Smooth01((d - verge + 0.6f) / 3.4f);
    WearRound(wear, t, res, {level.trailerStart.position.x, level.trailerStart.position.z}, 16.0f);
    WearRound(wear, t, res, {level.parking.center.x, level.parking.center.z},
              std::max(level.parking.size.x, level.parking.size.z) * 0.75f);
    return wear;
}

void DressLevel(Engine& engine, GameObject& root, const LevelData& level, const GroundHeight& ground) {
    GameObject& world = engine.CreateObject("World", &root);
    DressingContext c{engine,
                      world,
                      level,
                      LookOfSetting(level.setting),
                      RouteGeometry(level.route),
                      ground,
                      SceneryCells(engine, world),
                      PavedHalfWidth(level.terrain),
                      {}};
    AddLook(c);
    BuildRoad(engine, world, level, c.route, ground);
    // The first keep-out, so that nothing which asks Clear stands within 14 m of where the truck
    // starts.
    c.keepouts.push_back({{level.truckStart.position.x, level.truckStart.position.z}, 14.0f});
    BuildPickUpYard(c);
    BuildParkingBay(c);
    BuildHazards(c);
    BuildRoadside(c);
    ScatterProps(c);
    // Birds wheel over the pick-up yard.
    const LevelPose& t = level.trailerStart;
    AddFlock(engine, world, c.OnGround(t.position.x, t.position.z), 5);
}

}  // namespace hg
