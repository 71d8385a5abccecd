#include "level/aids/aid_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

// Scenery lower than this is driven over (kerbs, humps), not into.
constexpr float kLowScenery = 0.3f;
// The road's edge may be this far beyond its smoothed strip before a path counts as off it.
constexpr float kVergeMetres = 2.0f;
// A piece of scenery whose underside is higher than this over the ground (a lamp's arm, a crane's
// jib, a tree's crown) stands over the trailer rather than in its way.
constexpr float kOverTheTrailer = 4.2f;

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dz = b.y - a.y, len2 = dx * dx + dz * dz;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dz) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(a.x + dx * t - p.x, a.y + dz * t - p.y);
}

bool IsSolidScenery(const BoxCollider& box) {
    return !box.isTrigger && box.enabled() && box.attachedRigidbody() == nullptr &&
           box.gameObject().activeInHierarchy() &&
           box.size.y * box.gameObject().transform().lossyScale().y > kLowScenery;
}

// How far a turned box reaches up and down from its centre.
float VerticalReach(const SceneryPiece& piece) {
    const Vec3 h = piece.size * 0.5f;
    const Quat& q = piece.rotation;
    return std::fabs((q * Vec3{h.x, 0, 0}).y) + std::fabs((q * Vec3{0, h.y, 0}).y) +
           std::fabs((q * Vec3{0, 0, h.z}).y);
}

// The ground a piece covers: a rectangle along its most level axis that holds all of it.
FlatBox FlatBoxOfPiece(const SceneryPiece& piece) {
    const Vec3 h = piece.size * 0.5f;
    const Vec3 axes[3] = {piece.rotation * Vec3{h.x, 0, 0}, piece.rotation * Vec3{0, h.y, 0},
                          piece.rotation * Vec3{0, 0, h.z}};
    Vec3 f = piece.rotation * Vec3::Forward();
    // A piece tipped up on end (a log, a post on a slope) lies along its right instead.
    if (std::hypot(f.x, f.z) < 0.5f) {
        const Vec3 r = piece.rotation * Vec3::Right();
        f = {-r.z, 0, r.x};
    }
    const float heading = std::atan2(f.x, f.z);
    const Vec2 along{std::sin(heading), std::cos(heading)}, side{along.y, -along.x};
    Vec2 half{};
    for (const Vec3& a : axes) {
        half.x += std::fabs(a.x * side.x + a.z * side.y);
        half.y += std::fabs(a.x * along.x + a.z * along.y);
    }
    return {{piece.position.x, piece.position.z}, half, heading};
}

void ReadProps(const Engine& engine, AidWorld& w) {
    for (const Scenery* s : engine.FindObjectsOfType<Scenery>()) {
        if (!s->gameObject().activeInHierarchy()) continue;
        for (const SceneryPiece& piece : s->pieces) {
            const float reach = VerticalReach(piece);
            const float ground = w.GroundAt({piece.position.x, piece.position.z});
            const float bottom = piece.position.y - reach - ground, top = piece.position.y + reach - ground;
            if (top > kLowScenery && bottom < kOverTheTrailer) w.props.push_back(FlatBoxOfPiece(piece));
        }
    }
}

}  // namespace

FlatBox SweptStrip(Vec2 a, Vec2 b, float halfWidth) {
    const float dx = b.x - a.x, dz = b.y - a.y, length = std::hypot(dx, dz);
    return {{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f},
            {halfWidth, length * 0.5f},
            length > 0 ? std::atan2(dx, dz) : 0.0f};
}

bool FlatBox::Overlaps(const FlatBox& other) const {
    // Two rectangles overlap unless one of their four edge directions separates them.
    const auto axes = [](const FlatBox& b) {
        const float c = std::cos(b.heading), s = std::sin(b.heading);
        return std::pair<Vec2, Vec2>{{c, -s}, {s, c}};
    };
    const auto [ar, af] = axes(*this);
    const auto [br, bf] = axes(other);
    const Vec2 d{other.centre.x - centre.x, other.centre.y - centre.y};
    const auto dot = [](Vec2 u, Vec2 v) { return u.x * v.x + u.y * v.y; };
    for (Vec2 n : {ar, af, br, bf}) {
        const float mine = half.x * std::fabs(dot(ar, n)) + half.y * std::fabs(dot(af, n));
        const float theirs = other.half.x * std::fabs(dot(br, n)) + other.half.y * std::fabs(dot(bf, n));
        if (std::fabs(dot(d, n)) > mine + theirs) return false;
    }
    return true;
}

float FlatBox::DistanceTo(Vec2 p) const {
    const float c = std::cos(heading), s = std::sin(heading);
    const float dx = p.x - centre.x, dz = p.y - centre.y;
    // Into the box's own axes: x to its right, z along it.
    const float lx = dx * c - dz * s, lz = dx * s + dz * c;
    const float ox = std::max(0.0f, std::fabs(lx) - half.x), oz = std::max(0.0f, std::fabs(lz) - half.y);
    return std::hypot(ox, oz);
}

Vec2 FlatBox::ClosestPoint(Vec2 p) const {
    const float c = std::cos(heading), s = std::sin(heading);
    const float dx = p.x - centre.x, dz = p.y - centre.y;
    const float lx = std::clamp(dx * c - dz * s, -half.x, half.x);
    const float lz = std::clamp(dx * s + dz * c, -half.y, half.y);
    // Back from the box's axes: right is (cos, -sin), forward is (sin, cos).
    return {centre.x + lx * c + lz * s, centre.y - lx * s + lz * c};
}

FlatBox FlatBoxOf(const GameObject& object) {
    const BoxCollider* box = object.GetComponent<BoxCollider>();
    const Transform& t = object.transform();
    const Vec3 size = box ? box->size : Vec3{1, 1, 1};
    const Vec3 scale = t.lossyScale();
    const Vec3 centre = t.TransformPoint(box ? box->center : Vec3{});
    const Vec3 f = t.forward();
    return {{centre.x, centre.z},
            {std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.z * scale.z) * 0.5f},
            std::atan2(f.x, f.z)};
}

bool AidWorld::OffRoad(Vec2 p) const {
    for (const FlatBox& bay : bays)
        if (bay.Contains(p)) return false;
    if (route.size() < 2) return false;
    float nearest = 1e9f;
    for (size_t i = 0; i + 1 < route.size(); ++i)
        nearest = std::min(nearest, DistanceToSegment(p, route[i], route[i + 1]));
    return nearest > roadHalfWidth + kVergeMetres;
}

bool AidWorld::Meets(Vec2 a, Vec2 b, float halfWidth) const {
    const FlatBox strip = SweptStrip(a, b, halfWidth);
    // Only what lies within reach of the strip is looked at closely.
    const float reach = std::hypot(strip.half.x, strip.half.y);
    for (const auto* list : {&hazards, &obstacles, &props})
        for (const FlatBox& box : *list) {
            const float gap = std::hypot(box.centre.x - strip.centre.x, box.centre.y - strip.centre.y);
            if (gap <= reach + std::hypot(box.half.x, box.half.y) && strip.Overlaps(box)) return true;
        }
    return false;
}

size_t AidWorld::FirstTrouble(const std::vector<Vec2>& path, float halfWidth) const {
    bool wasOff = !path.empty() && OffRoad(path.front());
    for (size_t i = 0; i < path.size(); ++i) {
        if (Meets(path[i == 0 ? 0 : i - 1], path[i], halfWidth)) return i;
        const bool off = OffRoad(path[i]);
        if (off && !wasOff) return i;
        wasOff = off;
    }
    return path.size();
}

bool AidWorld::Blocked(Vec2 p, float halfWidth) const {
    return NearestDangerFrom(p) <= halfWidth;
}

float AidWorld::NearestDangerFrom(Vec2 p) const {
    float nearest = 1e9f;
    for (const auto* list : {&hazards, &obstacles})
        for (const FlatBox& b : *list) nearest = std::min(nearest, b.DistanceTo(p));
    return nearest;
}

float AidWorld::NearestBehind(Vec2 rear, Vec2 back, float halfWidth) const {
    const Vec2 side{back.y, -back.x};
    float nearest = 1e9f;
    for (const auto* list : {&hazards, &obstacles})
        for (const FlatBox& b : *list)
            for (float along : {-halfWidth, 0.0f, halfWidth}) {
                const Vec2 from{rear.x + side.x * along, rear.y + side.y * along};
                const Vec2 q = b.ClosestPoint(from);
                const float dx = q.x - from.x, dz = q.y - from.y;
                const float ahead = dx * back.x + dz * back.y, aside = dx * side.x + dz * side.y;
                // Within a wedge behind the edge, a little wider than the body.
                if (ahead < -0.2f || std::fabs(aside) > halfWidth + ahead) continue;
                nearest = std::min(nearest, std::hypot(dx, dz));
            }
    return nearest;
}

float AidWorld::GroundAt(Vec2 p) const {
    const Terrain* best = nullptr;
    float bestGap = 1e9f;
    for (const Terrain* t : grounds) {
        const Vec3 corner = t->gameObject().transform().position();
        const float gx = std::max({0.0f, corner.x - p.x, p.x - corner.x - t->size.x});
        const float gz = std::max({0.0f, corner.z - p.y, p.y - corner.z - t->size.z});
        if (gx + gz < bestGap) bestGap = gx + gz, best = t;
    }
    if (!best) return 0;
    return best->gameObject().transform().position().y + best->SampleHeight(p.x, p.y);
}

AidWorld ReadAidWorld(const Engine& engine, const std::vector<Vec2>& route, float roadWidth) {
    AidWorld w;
    w.route = route;
    w.roadHalfWidth = roadWidth * 0.5f;
    for (GameObject* o : engine.FindGameObjectsWithTag("GameOver")) w.hazards.push_back(FlatBoxOf(*o));
    for (GameObject* o : engine.FindGameObjectsWithTag("FinalStop")) w.bays.push_back(FlatBoxOf(*o));
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>())
        if (IsSolidScenery(*box)) w.obstacles.push_back(FlatBoxOf(box->gameObject()));
    for (Terrain* t : engine.FindObjectsOfType<Terrain>())
        if (t->gameObject().activeInHierarchy()) w.grounds.push_back(t);
    ReadProps(engine, w);
    return w;
}

}  // namespace hg
