// The places of a level: the yard where the trailer waits, the parking bay at the end of the route,
// and the hazards drawn as what they are (water, walls, guard rails over a ditch, barriers).
#include <algorithm>
#include <cmath>

#include "level/level_dressing.h"
#include "level/night_lamp.h"
#include "level/scenery_kit.h"
#include "platform/core/engine.h"
#include "platform/scene/render.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

constexpr Color kWhitePaint{0.92f, 0.92f, 0.88f, 0.1f};
constexpr Color kYellowPaint{0.95f, 0.78f, 0.15f, 0.1f};
constexpr Color kConcretePad{0.60f, 0.59f, 0.56f, 0.8f};
constexpr Color kWater{0.16f, 0.32f, 0.42f, 0.05f};
constexpr Color kMud{0.30f, 0.25f, 0.18f, 1.0f};
constexpr Color kHedge{0.14f, 0.34f, 0.12f, 0.9f};

Vec2 Add(Vec2 a, Vec2 b, float s) {
    return {a.x + b.x * s, a.y + b.y * s};
}

float YawOf(Vec2 heading) {
    return std::atan2(heading.x, heading.y) / kDegToRad;
}

// A band `width` wide from `a` to `b` laid on the ground, sampled every metre and a half.
void Paint(const DressingContext& c, GroundStrips& out, Vec2 a, Vec2 b, float width, Color colour,
           float lift) {
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    if (len < 0.01f) return;
    const Vec2 along{(b.x - a.x) / len, (b.y - a.y) / len}, right = RightOf(along);
    const int steps = std::max(1, static_cast<int>(std::ceil(len / 1.5f)));
    const int bands = std::max(1, static_cast<int>(std::ceil(width / 2.4f)));
    for (int k = 0; k < bands; ++k) {
        GroundStrip strip;
        strip.color = colour;
        strip.grain = colour.a;
        strip.lift = lift;
        const float l = -width * 0.5f + width * static_cast<float>(k) / static_cast<float>(bands);
        const float r = -width * 0.5f + width * static_cast<float>(k + 1) / static_cast<float>(bands);
        for (int i = 0; i <= steps; ++i) {
            const Vec2 p = Add(a, along, len * static_cast<float>(i) / static_cast<float>(steps));
            strip.left.push_back(c.OnGround(Add(p, right, l)));
            strip.right.push_back(c.OnGround(Add(p, right, r)));
        }
        out.strips.push_back(std::move(strip));
    }
}

struct LocalFrame {
    Vec2 origin, along, right;
    Vec2 At(float a, float r) const { return Add(Add(origin, along, a), right, r); }
};

// An oval `halfLength` by `halfWidth` about the frame's origin laid on the ground, its edge smooth on
// any slope: bands across it, sampled closer towards its ends where the edge turns fastest.
void PaintOval(const DressingContext& c, GroundStrips& out, const LocalFrame& f, float halfLength,
               float halfWidth, Color colour, float lift) {
    constexpr float kPi = 3.14159265f;
    const int samples = std::max(8, static_cast<int>(std::ceil(halfLength * 2.0f)));
    const int bands = std::max(1, static_cast<int>(std::ceil(halfWidth * 2.0f / 2.4f)));
    for (int k = 0; k < bands; ++k) {
        GroundStrip strip;
        strip.color = colour;
        strip.grain = colour.a;
        strip.lift = lift;
        const float l = -1.0f + 2.0f * static_cast<float>(k) / static_cast<float>(bands);
        const float r = -1.0f + 2.0f * static_cast<float>(k + 1) / static_cast<float>(bands);
        for (int i = 0; i <= samples; ++i) {
            const float turn = kPi * static_cast<float>(i) / static_cast<float>(samples);
            const float a = -halfLength * std::cos(turn), w = halfWidth * std::sin(turn);
            strip.left.push_back(c.OnGround(f.At(a, l * w)));
            strip.right.push_back(c.OnGround(f.At(a, r * w)));
        }
        out.strips.push_back(std::move(strip));
    }
}

GroundStrips& Marks(DressingContext& c, const char* name) {
    return c.engine.CreateObject(name, &c.root).AddComponent<GroundStrips>();
}

// A lamp post whose light shines at night.
void Lamp(DressingContext& c, Vec2 at, Vec2 facing) {
    const float yaw = YawOf(facing);
    const Vec3 base = c.OnGround(at);
    kit::LampPost(c.cells.At(base), base, yaw);
    kit::LampHead(c.cells.LampHeads(false), base, yaw);
    kit::LampHead(c.cells.LampHeads(true), base, yaw);
    GameObject& lamp = c.engine.CreateObject("StreetLamp", &c.root);
    lamp.transform().SetPosition(base + Quat::Euler(0, yaw, 0) * Vec3{0, 6.5f, 1.6f});
    Light& light = lamp.AddComponent<Light>();
    light.kind = Light::Kind::Point;
    light.color = {1.0f, 0.85f, 0.6f, 1};
    light.intensity = 1.6f;
    light.range = 26;
    lamp.AddComponent<NightLamp>();
}

// A place's own axes on the ground: `At(a, r)` is `a` metres along and `r` to the right.
}  // namespace

void BuildPickUpYard(DressingContext& c) {
    const LevelPose& t = c.level.trailerStart;
    const Vec2 p{t.position.x, t.position.z};
    const RouteGeometry::Nearest near = c.route.NearestTo(p);
    const Vec2 h = HeadingOf(t.yawDeg);
    Vec2 r = RightOf(h);
    // `r` points away from the road.
    const Vec2 onRoute = c.route.PointAt(near.along);
    if ((p.x - onRoute.x) * r.x + (p.y - onRoute.y) * r.y < 0) r = {-r.x, -r.y};
    const LocalFrame f{p, h, r};
    const float yaw = t.yawDeg, fence = 6.5f;
    c.keepouts.push_back({p, 26.0f});
    Scenery& s = c.cells.At(c.OnGround(p));
    // The yard's fence on its far side with an open gate, and the back fence.
    kit::Fence(s, c.OnGround(f.At(-16, fence)), c.OnGround(f.At(2, fence)));
    kit::Gate(s, c.OnGround(f.At(4, fence)), yaw + 90, 3.4f);
    kit::Fence(s, c.OnGround(f.At(6, fence)), c.OnGround(f.At(22, fence)));
    kit::Fence(s, c.OnGround(f.At(-16, 3.5f)), c.OnGround(f.At(-16, fence)));
    Lamp(c, f.At(-6, fence - 0.8f), {-r.x, -r.y});
    switch (c.look.setting) {
        case Setting::Farm:
            kit::Barn(s, c.OnGround(f.At(-2, fence + 14)), yaw, {16, 7, 11}, 1.0f);
            kit::Silo(s, c.OnGround(f.At(12, fence + 11)), 2.6f, 13);
            kit::Silo(s, c.OnGround(f.At(18, fence + 11)), 2.2f, 10);
            for (float i = 0; i < 5; ++i)
                kit::HayBale(s, c.OnGround(f.At(-12 + 1.5f * i, fence + 2.5f)), yaw);
            for (float i = 0; i < 3; ++i)
                kit::HayBale(s, c.OnGround(f.At(-11 + 1.5f * i, fence + 2.5f), 1.3f), yaw);
            break;
        case Setting::Forest:
            for (float i = 0; i < 3; ++i)
                kit::LogPile(s, c.OnGround(f.At(-10 + 8.0f * i, fence + 3.5f)), yaw + 90, 6.5f);
            kit::Shed(s, c.OnGround(f.At(14, fence + 10)), yaw, {6, 3.2f, 5}, 0.8f);
            break;
        case Setting::Quarry: {
            // The loading dock: a concrete platform along the far side, with a ramp up to it.
            const Vec3 dock = c.OnGround(f.At(0, 4.9f));
            s.Add(Visual::Shape::Box, dock + Vec3{0, 0.6f, 0}, Quat::Euler(0, yaw, 0), {2.2f, 1.2f, 18},
                  kConcretePad);
            s.Add(Visual::Shape::Ramp, c.OnGround(f.At(-12, 4.9f), 0.6f), Quat::Euler(0, yaw, 0),
                  {2.2f, 1.2f, 6}, kConcretePad);
            kit::GravelHeap(s, c.OnGround(f.At(-4, fence + 9)), 4.5f, 1.0f);
            kit::GravelHeap(s, c.OnGround(f.At(9, fence + 10)), 3.5f, 0.9f);
            kit::Shed(s, c.OnGround(f.At(18, fence + 6)), yaw, {5, 3, 4}, 1.0f);
            break;
        }
        case Setting::Harbour:
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < 4; ++i)
                    for (int level = 0; level < 1 + (i + row) % 3; ++level)
                        kit::Container(s,
                                       c.OnGround(f.At(-12 + 7.0f * static_cast<float>(i),
                                                       fence + 3.5f + 3.0f * static_cast<float>(row)),
                                                  2.6f * static_cast<float>(level)),
                                       yaw, i * 3 + row * 5 + level);
            kit::Crane(s, c.OnGround(f.At(4, fence + 22)), yaw + 90);
            break;
    }
}

void BuildParkingBay(DressingContext& c) {
    const LevelZone& z = c.level.parking;
    const Vec2 centre{z.center.x, z.center.z};
    const Vec2 h = HeadingOf(z.yawDeg), r = RightOf(h);
    // The end the rig drives in by faces the route's last but one point.
    float entry = -1;
    if (c.level.route.size() >= 2) {
        const Vec2 prev = c.level.route[c.level.route.size() - 2];
        entry = (prev.x - centre.x) * h.x + (prev.y - centre.y) * h.y >= 0 ? 1.0f : -1.0f;
    }
    const float hw = z.size.x * 0.5f, hl = z.size.z * 0.5f;
    const LocalFrame f{centre, h, r};
    c.keepouts.push_back({centre, std::max(hw, hl) + 8});
    GroundStrips& marks = Marks(c, "ParkingBay");
    Paint(c, marks, f.At(-hl - 1.5f, 0), f.At(hl + 1.5f, 0), z.size.x + 3, kConcretePad, 0.07f);
    const float w = 0.3f;
    for (float side : {-1.0f, 1.0f}) {
        Paint(c, marks, f.At(-hl, side * (hw - w * 0.5f)), f.At(hl, side * (hw - w * 0.5f)), w, kWhitePaint,
              0.1f);
        Paint(c, marks, f.At(side * (hl - w * 0.5f), -hw), f.At(side * (hl - w * 0.5f), hw), w, kWhitePaint,
              0.1f);
    }
    // Yellow chevrons on the far half point the way in.
    for (int i = 0; i < 3; ++i) {
        const float a = -entry * (hl * 0.2f + 2.4f * static_cast<float>(i));
        Paint(c, marks, f.At(a + entry * 1.6f, -2.2f), f.At(a, 0), 0.35f, kYellowPaint, 0.1f);
        Paint(c, marks, f.At(a, 0), f.At(a + entry * 1.6f, 2.2f), 0.35f, kYellowPaint, 0.1f);
    }
    Scenery& s = c.cells.At(c.OnGround(centre));
    const float yaw = z.yawDeg;
    for (float side : {-1.0f, 1.0f}) {
        kit::Kerb(s, c.OnGround(f.At(0, side * (hw + 0.45f))), yaw, z.size.z);
        for (float end : {-1.0f, 1.0f}) kit::Cone(s, c.OnGround(f.At(end * (hl + 0.6f), side * (hw + 0.6f))));
    }
    // The blue P stands beside the far end, facing the rig as it comes in, and a lamp lights the bay.
    const float signYaw = YawOf({h.x * entry, h.y * entry});
    kit::ParkingSign(s, c.OnGround(f.At(-entry * (hl - 2), hw + 3.2f)), signYaw);
    kit::ParkingSign(s, c.OnGround(f.At(-entry * (hl - 2), -hw - 3.2f)), signYaw);
    Lamp(c, f.At(0, hw + 2.2f), {-r.x, -r.y});
    // Orange flags over the far corners tell the bay from a long way off.
    for (float side : {-1.0f, 1.0f})
        kit::Flag(s, c.OnGround(f.At(-entry * (hl + 1.5f), side * (hw + 1.5f))), z.yawDeg + 90,
                  {1.0f, 0.45f, 0.05f, 0.1f});
}

void BuildHazards(DressingContext& c) {
    for (const LevelZone& z : c.level.gameOverZones) {
        const Vec2 centre{z.center.x, z.center.z};
        const Vec2 h = HeadingOf(z.yawDeg), r = RightOf(h);
        const LocalFrame f{centre, h, r};
        const float hw = z.size.x * 0.5f, hl = z.size.z * 0.5f;
        c.keepouts.push_back({centre, std::max(hw, hl) + 2});
        Scenery& s = c.cells.At(c.OnGround(centre));
        if (z.center.y < 1.0f) {
            // A pond: still water in a muddy bank, laid on its ground slice by slice so that it follows
            // the slope, with reeds round its edge.
            GroundStrips& pond = Marks(c, "Pond");
            PaintOval(c, pond, f, hl, z.size.x * 0.525f, kMud, 0.05f);
            PaintOval(c, pond, f, hl * 0.88f, z.size.x * 0.41f, kWater, 0.08f);
            for (int i = 0; i < 10; ++i) {
                const float a = static_cast<float>(i) * 0.63f;
                const Vec2 p = f.At(std::cos(a) * hl * 0.9f, std::sin(a) * hw * 0.9f);
                s.Add(Visual::Shape::Cone, c.OnGround(p, 0.5f), {}, {0.5f, 1.4f, 0.5f}, kHedge);
            }
            continue;
        }
        // Which edge faces the road: the rail or wall stands along it.
        struct Edge {
            Vec2 a, b;
        };
        const Edge edges[] = {{f.At(-hl, -hw), f.At(hl, -hw)},
                              {f.At(-hl, hw), f.At(hl, hw)},
                              {f.At(-hl, -hw), f.At(-hl, hw)},
                              {f.At(hl, -hw), f.At(hl, hw)}};
        const Edge* best = &edges[0];
        float bestDistance = 1e9f;
        for (const Edge& e : edges) {
            const float d = c.route.NearestTo(Add(e.a, {e.b.x - e.a.x, e.b.y - e.a.y}, 0.5f)).distance;
            if (d < bestDistance) bestDistance = d, best = &e;
        }
        // Inset a little, so that the barrier stands inside the zone.
        const Vec2 mid = Add(best->a, {best->b.x - best->a.x, best->b.y - best->a.y}, 0.5f);
        const float inset = 0.4f / std::max(0.01f, std::hypot(centre.x - mid.x, centre.y - mid.y));
        const Vec2 in{(centre.x - mid.x) * inset, (centre.y - mid.y) * inset};
        const Vec2 a = Add(best->a, in, 1), b = Add(best->b, in, 1);
        const float len = std::hypot(b.x - a.x, b.y - a.y);
        const Vec2 dir{(b.x - a.x) / std::max(0.01f, len), (b.y - a.y) / std::max(0.01f, len)};
        const float yaw = YawOf(dir);
        if (z.size.x >= 20) {
            // The yard's end: red and white barriers.
            for (int i = 0; i < static_cast<int>(len / 2.0f); ++i)
                kit::JerseyBarrier(s, c.OnGround(Add(a, dir, 1.0f + 2.0f * static_cast<float>(i))), yaw,
                                   i % 2 == 0);
        } else if (z.size.x >= 4.5f) {
            // A narrow passage between walls.
            const Vec3 at = c.OnGround(centre);
            switch (c.look.setting) {
                case Setting::Farm:
                    s.Add(Visual::Shape::Box, at + Vec3{0, 1.1f, 0}, Quat::Euler(0, z.yawDeg, 0),
                          {z.size.x * 0.8f, 2.6f, z.size.z}, kHedge);
                    break;
                case Setting::Forest:
                    // Stacked logs in front of a row of firs.
                    for (float t = -hl + 2; t < hl - 1; t += 3.2f)
                        kit::Conifer(s, c.OnGround(f.At(t, 0)), 8.0f, 0.85f);
                    kit::LogPile(s, c.OnGround(centre), yaw, len * 0.9f);
                    break;
                case Setting::Quarry:
                    for (float t = -hl + 1.5f; t < hl; t += 3.0f)
                        kit::Rock(s, c.OnGround(f.At(t, 0)), {z.size.x * 0.9f, 3.4f, 3.6f}, z.yawDeg + t * 17,
                                  0.9f);
                    break;
                case Setting::Harbour:
                    for (float t = -hl + 3; t < hl - 2; t += 6.2f)
                        kit::Container(s, c.OnGround(f.At(t, 0)), z.yawDeg, static_cast<int>(t * 7));
                    break;
            }
        } else {
            // The drop on the outside of a bend: a guard rail, and a ditch beyond it.
            kit::GuardRail(s, c.OnGround(a), c.OnGround(b));
            Paint(c, Marks(c, "Ditch"), f.At(-hl, 0), f.At(hl, 0), z.size.x * 0.7f, kMud, 0.04f);
        }
    }
}

}  // namespace hg
