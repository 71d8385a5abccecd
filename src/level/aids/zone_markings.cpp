/*
 * Builds flat coloured boxes on the floor of a trigger zone, as children of the zone, so their
 * positions and sizes are in its local space. MarkAllZones picks zones by tag, MarkZone passes the
 * zone's box collider to the pattern for that tag, and each pattern lays a base plate and then its
 * figures one paint thickness higher. Nothing records that a zone is done, so a second call adds a
 * second set over the first.
 */
#include "level/aids/zone_markings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

// Long zones (the fence round the world) keep their number of stripes within this.
constexpr int kMostStripes = 40;
constexpr float kPaint = 0.04f;

GameObject& Paint(Engine& engine, GameObject& parent, const char* name, Vec3 at, Vec3 size, Color color,
                  float yaw = 0) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.transform().SetLocalPosition(at);
    if (yaw != 0) o.transform().SetLocalRotation(Quat::Euler(0, yaw, 0));
    Visual& v = o.AddComponent<Visual>(Visual::Shape::Box, size, color);
    v.emissive = true;
    return o;
}

// A plate over the whole floor of the zone, under its pattern.
float Floor(const BoxCollider& box) {
    // With a thickness of 0.04, a plate centred here spans 0.04 to 0.08 above the box's bottom.
    // Figures centred kPaint higher span 0.08 to 0.12, so they rest on the plate instead of
    // sinking into it.
    return box.center.y - box.size.y * 0.5f + 0.06f;
}

void Stripes(Engine& engine, GameObject& zone, const BoxCollider& box) {
    const float y = Floor(box);
    const Vec3 s = box.size;
    Paint(engine, zone, "HazardPlate", {box.center.x, y, box.center.z}, {s.x, kPaint, s.z},
          ZonePalette::kHazard);
    // Stripes across the zone's longer side, as wide as the gaps between them.
    const bool alongZ = s.z >= s.x;
    const float length = alongZ ? s.z : s.x, width = alongZ ? s.x : s.z;
    // A zone 20 long gets a pitch of 2 and ten stripes; one 400 long would need 200, so its pitch
    // grows to 10 and the count stays at 40.
    const float pitch = std::max(2.0f, length / kMostStripes);
    for (float t = -length * 0.5f + pitch * 0.5f; t < length * 0.5f; t += pitch) {
        const Vec3 at = alongZ ? Vec3{box.center.x, y + kPaint, box.center.z + t}
                               : Vec3{box.center.x + t, y + kPaint, box.center.z};
        const Vec3 size = alongZ ? Vec3{width, kPaint, pitch * 0.5f} : Vec3{pitch * 0.5f, kPaint, width};
        Paint(engine, zone, "HazardStripe", at, size, ZonePalette::kStripe);
    }
}

void Chevrons(Engine& engine, GameObject& zone, const BoxCollider& box) {
    const float y = Floor(box);
    const Vec3 s = box.size;
    Paint(engine, zone, "BreakerPlate", {box.center.x, y, box.center.z}, {s.x, kPaint, s.z},
          ZonePalette::kBreaker);
    // Three chevrons pointing along the road (the zone's z).
    const float arm = std::min(s.x * 0.32f, s.z * 0.5f), bar = std::max(0.3f, arm * 0.22f);
    for (int i = -1; i <= 1; ++i) {
        const float z = box.center.z + static_cast<float>(i) * s.z * 0.28f;
        // With an arm of 3, each bar's centre is 1.05 off the middle and, turned 50 degrees, the
        // bar reaches about 1.15 back across, so the pair closes at its tip.
        for (float side : {-1.0f, 1.0f})
            Paint(engine, zone, "BreakerChevron", {box.center.x + side * arm * 0.35f, y + kPaint, z},
                  {bar, kPaint, arm}, ZonePalette::kChevron, side * 50.0f);
    }
}

void ParkingSign(Engine& engine, GameObject& zone, const BoxCollider& box) {
    const float y = Floor(box) + kPaint;
    const Vec3 s = box.size;
    Paint(engine, zone, "ParkingPlate", {box.center.x, y - kPaint, box.center.z}, {s.x, kPaint, s.z},
          ZonePalette::kParking);
    // A P as tall as a third of the bay, read from its entrance.
    const float h = std::min(s.x, s.z) * 0.45f, w = h * 0.6f, t = h * 0.16f;
    const Vec3 c{box.center.x, y, box.center.z};
    Paint(engine, zone, "ParkingSignStem", {c.x - w * 0.5f, y, c.z}, {t, kPaint, h}, ZonePalette::kSign);
    // Half a stroke is taken off so that the bar's outer edge ends level with the stem: for h =
    // 1.8 and t = 0.288 it is centred at 0.756 and ends at 0.9.
    Paint(engine, zone, "ParkingSignTop", {c.x, y, c.z + h * 0.5f - t * 0.5f}, {w, kPaint, t},
          ZonePalette::kSign);
    Paint(engine, zone, "ParkingSignMiddle", {c.x, y, c.z}, {w, kPaint, t}, ZonePalette::kSign);
    Paint(engine, zone, "ParkingSignBow", {c.x + w * 0.5f, y, c.z + h * 0.25f}, {t, kPaint, h * 0.5f},
          ZonePalette::kSign);
}

}  // namespace

void MarkZone(Engine& engine, GameObject& zone) {
    const BoxCollider* box = zone.GetComponent<BoxCollider>();
    if (!box) return;
    if (zone.tag() == "GameOver")
        Stripes(engine, zone, *box);
    else if (zone.tag() == "SpeedBraker")
        Chevrons(engine, zone, *box);
    else if (zone.tag() == "FinalStop")
        ParkingSign(engine, zone, *box);
}

void MarkAllZones(Engine& engine) {
    for (GameObject* o : engine.AllObjects())
        if (o->tag() == "GameOver" || o->tag() == "SpeedBraker" || o->tag() == "FinalStop")
            MarkZone(engine, *o);
}

}  // namespace hg
