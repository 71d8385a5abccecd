#include "level/camera_view.h"

#include <algorithm>
#include <cmath>

namespace hg {

namespace {

constexpr float kTruckHalfLength = 3.6f;
// Hitched, the camera keeps this much road ahead of the cab in the picture.
constexpr float kRoadAheadHitched = 20.0f;
constexpr float kAheadAlone = 6.0f;
constexpr float kFarthest = 160.0f;
// The framed points keep this share of the half field from the picture's edges free, so the side
// panel and the map never cover them.
constexpr float kFrameMargin = 0.6f;
constexpr float kClearance = 0.4f;
// Slower than this, in either direction, counts as parking.
constexpr float kParkingKmh = 15.0f;
constexpr float kStandingKmh = 0.3f;
// The calm heading closes this share of its gap a second; otherwise the heading keeps up with the
// rig, only capped so a sudden change (the end of a calm reverse) is no swing either.
constexpr float kCalmApproach = 1.2f;
constexpr float kBriskTurnDegPerSecond = 90.0f;

// The camera's own axes when it looks from `eye` at `look` with the world's up as its up hint.
struct ViewBasis {
    Vec3 ahead, right, up;
    static ViewBasis Of(Vec3 eye, Vec3 look) {
        ViewBasis b;
        b.ahead = Vec3::Normalize(look - eye);
        b.right = Vec3::Normalize(Vec3::Cross(Vec3::Up(), b.ahead));
        b.up = Vec3::Cross(b.ahead, b.right);
        return b;
    }
};

struct ViewLook {
    float pitchDeg;
    float distance;
};

Vec3 Flat(float yawDeg) {
    return {std::sin(yawDeg * kDegToRad), 0, std::cos(yawDeg * kDegToRad)};
}

float WrapDeg(float a) {
    a = std::fmod(a + 180.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a - 180.0f;
}

float Approach(float rate, float dt) {
    return 1.0f - std::exp(-rate * dt);
}

// The chase views sit steeper while they frame a loose trailer, and further back once hitched.
ViewLook LookFor(CameraView view, bool hitched, bool framingTrailer) {
    ViewLook l{19, 17};
    if (hitched) l = {26, 22};
    if (framingTrailer && !hitched) l = {34, 16};
    switch (view) {
        case CameraView::HighChase:
            return {l.pitchDeg + 16, l.distance * 1.35f};
        case CameraView::TopDown:
            return {88, hitched ? 40.0f : 30.0f};
        default:
            return l;
    }
}

struct Framed {
    std::vector<Vec3> points;
    bool trailer = false;
};

Framed PointsToFrame(const RigState& rig, float yaw) {
    Framed f;
    const Quat& q = rig.truckRotation;
    const Vec3 ground = rig.truckPosition - Vec3::Up() * 1.3f;
    f.points.push_back(rig.truckPosition + q * Vec3{0, 0.8f, kTruckHalfLength});
    f.points.push_back(rig.truckPosition + q * Vec3{0, 0.8f, -kTruckHalfLength});
    const bool near =
        rig.hasTrailer && Vec3::Distance(rig.truckPosition, rig.trailerPosition) < kFrameTrailerMetres;
    // Driving alone or towing, some road ahead; closing in on a loose trailer, the two bodies only.
    if (rig.hitched || !near)
        f.points.push_back(ground +
                           Flat(yaw) * (kTruckHalfLength + (rig.hitched ? kRoadAheadHitched : kAheadAlone)));
    if (rig.hasTrailer && (rig.hitched || near)) {
        const float half = rig.trailerLength * 0.5f;
        f.points.push_back(rig.trailerPosition + rig.trailerRotation * Vec3{0, 1.0f, half});
        f.points.push_back(rig.trailerPosition + rig.trailerRotation * Vec3{0, 1.0f, -half});
        f.trailer = true;
    }
    return f;
}

// The middle of the framed points as the heading sees them, at their mean height.
Vec3 MiddleOf(const std::vector<Vec3>& points, Vec3 origin, float yaw) {
    const Vec3 ahead = Flat(yaw), side = Flat(yaw + 90);
    float a0 = 1e9f, a1 = -1e9f, s0 = 1e9f, s1 = -1e9f, y = 0;
    for (Vec3 p : points) {
        const Vec3 d = p - origin;
        a0 = std::min(a0, Vec3::Dot(d, ahead)), a1 = std::max(a1, Vec3::Dot(d, ahead));
        s0 = std::min(s0, Vec3::Dot(d, side)), s1 = std::max(s1, Vec3::Dot(d, side));
        y += p.y;
    }
    Vec3 mid = origin + ahead * ((a0 + a1) * 0.5f) + side * ((s0 + s1) * 0.5f);
    mid.y = y / static_cast<float>(points.size());
    return mid;
}

// The nearest distance, from `least` on, at which every point is in the picture.
float FittingDistance(CameraAim aim, const std::vector<Vec3>& points, const Lens& lens, float least) {
    auto fits = [&](float d) {
        aim.distance = d;
        const Vec3 eye = aim.Eye();
        for (Vec3 p : points)
            if (!InPicture(eye, aim, lens, p, kFrameMargin)) return false;
        return true;
    };
    if (fits(least)) return least;
    if (!fits(kFarthest)) return kFarthest;
    float lo = least, hi = kFarthest;
    for (int i = 0; i < 24; ++i) {
        const float mid = (lo + hi) * 0.5f;
        (fits(mid) ? hi : lo) = mid;
    }
    return hi;
}

// How far the framed points sit above the picture's middle on average (the tangent of the angle):
// the middle of their highest and lowest.
float VerticalImbalance(const CameraAim& aim, const std::vector<Vec3>& points) {
    const Vec3 eye = aim.Eye();
    const ViewBasis view = ViewBasis::Of(eye, aim.look);
    float lo = 1e9f, hi = -1e9f;
    for (Vec3 p : points) {
        const Vec3 rel = p - eye;
        const float v = Vec3::Dot(rel, view.up) / std::max(0.1f, Vec3::Dot(rel, view.ahead));
        lo = std::min(lo, v), hi = std::max(hi, v);
    }
    return (lo + hi) * 0.5f;
}

CameraAim CabAim(const RigState& rig, float yaw) {
    CameraAim aim;
    aim.yawDeg = yaw;
    aim.pitchDeg = 7;
    aim.distance = 20;
    // Just above the cab's roof at its front: the bonnet and the road ahead.
    const Vec3 eye = rig.truckPosition + rig.truckRotation * Vec3{0, 2.7f, 3.3f};
    aim.look = eye + aim.ViewDirection() * aim.distance;
    return aim;
}

float TopOf(const SolidBox& b) {
    return b.centre.y + std::fabs((b.rotation * Vec3{b.half.x, 0, 0}).y) +
           std::fabs((b.rotation * Vec3{0, b.half.y, 0}).y) +
           std::fabs((b.rotation * Vec3{0, 0, b.half.z}).y);
}

Vec3 ClearScenery(Vec3 look, Vec3 eye, const std::vector<SolidBox>& scenery) {
    const float reach = ClearReach(look, eye, scenery);
    return reach >= 1 ? eye : Vec3::Lerp(look, eye, reach);
}

Vec3 ClearGround(Vec3 look, Vec3 eye, const GroundHeight& ground) {
    if (!ground) return eye;
    float raise = 0;
    for (int i = 1; i <= 16; ++i) {
        const float s = static_cast<float>(i) / 16.0f;
        const Vec3 p = Vec3::Lerp(look, eye, s);
        const float floor = ground(p.x, p.z) + 0.8f;
        if (p.y < floor) raise = std::max(raise, (floor - p.y) / s);
    }
    eye.y += raise;
    eye.y = std::max(eye.y, ground(eye.x, eye.z) + 1.5f);
    return eye;
}

}  // namespace

CameraView NextCameraView(CameraView v) {
    return CameraViewFromIndex((static_cast<int>(v) + 1) % kCameraViewCount);
}

CameraView CameraViewFromIndex(int index) {
    return index >= 0 && index < kCameraViewCount ? static_cast<CameraView>(index) : CameraView::Chase;
}

const char* CameraViewCaption(CameraView v) {
    switch (v) {
        case CameraView::Chase:
            return "CHASE";
        case CameraView::HighChase:
            return "HIGH";
        case CameraView::TopDown:
            return "TOP";
        case CameraView::Cab:
            return "CAB";
    }
    return "CHASE";
}

bool SolidBox::Contains(Vec3 p, float margin) const {
    const Vec3 l = rotation.Inverse() * (p - centre);
    return std::fabs(l.x) <= half.x + margin && std::fabs(l.y) <= half.y + margin &&
           std::fabs(l.z) <= half.z + margin;
}

float SolidBox::FirstHit(Vec3 a, Vec3 b) const {
    const Quat inv = rotation.Inverse();
    const Vec3 la = inv * (a - centre), d = inv * (b - a);
    float t0 = 0, t1 = 1;
    const float o[3] = {la.x, la.y, la.z}, v[3] = {d.x, d.y, d.z}, h[3] = {half.x, half.y, half.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(v[i]) < 1e-6f) {
            if (std::fabs(o[i]) > h[i]) return -1;
            continue;
        }
        float e0 = (-h[i] - o[i]) / v[i], e1 = (h[i] - o[i]) / v[i];
        if (e0 > e1) std::swap(e0, e1);
        t0 = std::max(t0, e0), t1 = std::min(t1, e1);
        if (t0 > t1) return -1;
    }
    return t0;
}

SolidBox TruckBox(const RigState& rig) {
    return {rig.truckPosition + rig.truckRotation * Vec3{0, 0.55f, 0},
            rig.truckRotation,
            {1.35f, 1.65f, kTruckHalfLength + 0.1f}};
}

SolidBox TrailerBox(const RigState& rig) {
    return {rig.trailerPosition + rig.trailerRotation * Vec3{0, 0.7f, 0},
            rig.trailerRotation,
            {1.35f, 2.5f, rig.trailerLength * 0.5f + 0.2f}};
}

Vec3 CameraAim::ViewDirection() const {
    const float p = pitchDeg * kDegToRad;
    return Flat(yawDeg) * std::cos(p) - Vec3::Up() * std::sin(p);
}

Vec3 CameraAim::Eye() const {
    return look - ViewDirection() * distance;
}

bool ParkingInReverse(const RigState& rig) {
    if (rig.speedKmh < -kStandingKmh) return rig.speedKmh > -kParkingKmh;
    return rig.speedKmh < kStandingKmh && rig.reverseHeld;
}

bool BackingOntoTrailer(const RigState& rig) {
    if (rig.hitched || !rig.hasTrailer || rig.speedKmh > kParkingKmh || rig.speedKmh < -kParkingKmh)
        return false;
    const Vec3 toTrailer = rig.trailerPosition - rig.truckPosition;
    if (Vec3::Magnitude(Vec3{toTrailer.x, 0, toTrailer.z}) > kHitchViewMetres) return false;
    const Vec3 ahead = rig.truckRotation * Vec3::Forward();
    const Vec3 trailerAhead = rig.trailerRotation * Vec3::Forward();
    // In front of the trailer, facing the way it faces: the way every hitch is made.
    return Vec3::Dot(ahead, toTrailer) < 0 && Vec3::Dot(ahead, trailerAhead) > 0;
}

float FollowedHeadingDeg(const RigState& rig) {
    const float truck = HeadingDeg(rig.truckRotation);
    if (BackingOntoTrailer(rig)) return HeadingDeg(rig.trailerRotation);
    if (!rig.hitched || !ParkingInReverse(rig)) return truck;
    return WrapDeg(truck - WrapDeg(truck - HeadingDeg(rig.trailerRotation)) * 0.5f);
}

CameraAim WantedAim(CameraView view, const RigState& rig, const Lens& lens) {
    return WantedAim(view, rig, lens, HeadingDeg(rig.truckRotation));
}

CameraAim WantedAim(CameraView view, const RigState& rig, const Lens& lens, float yaw) {
    if (view == CameraView::Cab) return CabAim(rig, HeadingDeg(rig.truckRotation));
    const Framed framed = PointsToFrame(rig, yaw);
    const ViewLook l = LookFor(view, rig.hitched, framed.trailer);
    CameraAim aim;
    aim.yawDeg = yaw;
    aim.pitchDeg = l.pitchDeg;
    aim.look = MiddleOf(framed.points, rig.truckPosition, yaw);
    aim.distance = FittingDistance(aim, framed.points, lens, l.distance);
    // Nearer points look bigger: with the trailer framed too, slide the look point until the
    // picture is balanced top to bottom. Alone, the truck keeps to the lower half.
    for (int i = 0; framed.trailer && i < 3; ++i) {
        aim.look = aim.look + Flat(yaw) * (VerticalImbalance(aim, framed.points) * aim.distance /
                                           std::max(0.2f, std::sin(aim.pitchDeg * kDegToRad)));
        aim.distance = FittingDistance(aim, framed.points, lens, l.distance);
    }
    return aim;
}

bool InPicture(Vec3 eye, const CameraAim& aim, const Lens& lens, Vec3 point, float margin) {
    const ViewBasis view = ViewBasis::Of(eye, aim.look);
    const Vec3 rel = point - eye;
    const float z = Vec3::Dot(rel, view.ahead);
    if (z <= 0.05f) return false;
    const float tanV = std::tan(lens.fieldOfViewDeg * 0.5f * kDegToRad) * margin;
    return std::fabs(Vec3::Dot(rel, view.up) / z) <= tanV &&
           std::fabs(Vec3::Dot(rel, view.right) / z) <= tanV * lens.aspect;
}

float ClearReach(Vec3 look, Vec3 eye, const std::vector<SolidBox>& scenery, float margin) {
    // The eye stops a little further off than the clearance, so it is never found inside it after.
    const float off = std::max(margin, kClearance + 0.1f);
    float nearest = 1;
    for (const SolidBox& s : scenery) {
        if (s.Contains(look, kClearance)) continue;
        SolidBox wider = s;
        wider.half = s.half + Vec3{off, off, off};
        const float t = wider.FirstHit(look, eye);
        if (t >= 0) nearest = std::min(nearest, t);
    }
    return std::max(0.05f, nearest);
}

float RiseOver(Vec3 look, Vec3 eye, const std::vector<SolidBox>& walls, float margin) {
    float raise = 0;
    for (const SolidBox& b : walls) {
        if (b.Contains(look, kClearance)) continue;
        const float top = TopOf(b) + margin;
        for (int i = 1; i <= 32; ++i) {
            const float s = static_cast<float>(i) / 32.0f;
            Vec3 p = Vec3::Lerp(look, eye, s);
            if (p.y >= top) continue;
            // Over the box's ground, below its top.
            p.y = b.centre.y;
            if (b.Contains(p, margin)) raise = std::max(raise, (top - Vec3::Lerp(look, eye, s).y) / s);
        }
    }
    return raise;
}

bool HidesTheRig(const SolidBox& piece) {
    return std::min(piece.half.x, piece.half.z) >= 0.75f && piece.half.y >= 0.75f;
}

Vec3 StepOutOf(Vec3 look, Vec3 eye, const std::vector<SolidBox>& scenery) {
    for (int round = 0; round < 4; ++round) {
        std::vector<SolidBox> around;
        for (const SolidBox& b : scenery)
            if (b.Contains(eye, kClearance) && !b.Contains(look, kClearance)) around.push_back(b);
        if (around.empty()) return eye;
        eye = Vec3::Lerp(look, eye, ClearReach(look, eye, around));
    }
    for (int round = 0; round < 4; ++round) {
        bool lifted = false;
        for (const SolidBox& b : scenery)
            if (b.Contains(eye, kClearance)) eye.y = TopOf(b) + kClearance + 0.2f, lifted = true;
        if (!lifted) break;
    }
    return eye;
}

Vec3 ClearEye(Vec3 look, Vec3 eye, const GroundHeight& ground, const std::vector<SolidBox>& scenery,
              const std::vector<SolidBox>& bodies) {
    eye = ClearGround(look, ClearScenery(look, eye, scenery), ground);
    // Whatever the eye still ends up in (lifted off the ground under an overhang, over a body into a
    // crown), it rises out of; lifting only goes up, so a few rounds leave it above all of them.
    for (int round = 0; round < 4; ++round) {
        bool lifted = false;
        for (const std::vector<SolidBox>* list : {&bodies, &scenery})
            for (const SolidBox& b : *list)
                if (b.Contains(eye, kClearance)) eye.y = TopOf(b) + kClearance + 0.2f, lifted = true;
        if (!lifted) break;
    }
    return eye;
}

void CameraMotion::Update(const CameraAim& wanted, CameraView view, float dt) {
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.25f) : 0.0f;
    shakeClock_ += dt;
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    if (!started_) {
        aim_ = wanted;
        started_ = true;
        return;
    }
    // The cab view rides with the truck; the others trail behind it a little.
    const bool cab = view == CameraView::Cab;
    const float turn = Approach(cab ? 14.0f : 3.0f, dt), reach = Approach(cab ? 14.0f : 2.5f, dt),
                aimAt = Approach(cab ? 14.0f : 5.0f, dt);
    aim_.yawDeg = WrapDeg(aim_.yawDeg + WrapDeg(wanted.yawDeg - aim_.yawDeg) * turn);
    aim_.pitchDeg += (wanted.pitchDeg - aim_.pitchDeg) * reach;
    aim_.distance += (wanted.distance - aim_.distance) * reach;
    aim_.look = Vec3::Lerp(aim_.look, wanted.look, aimAt);
}

void CameraMotion::Shake(float seconds) {
    shakeLeft_ = shakeLength_ = std::max(0.0f, seconds);
}

Vec3 CameraMotion::ShakeOffset() const {
    if (shakeLeft_ <= 0 || shakeLength_ <= 0) return {};
    const float a = 0.35f * shakeLeft_ / shakeLength_, c = shakeClock_;
    return {std::sin(c * 43.0f) * a, std::sin(c * 37.0f + 1.0f) * a * 0.7f, std::cos(c * 29.0f) * a * 0.5f};
}

float HeadingFollower::Update(float target, bool calm, float dt) {
    dt = std::isfinite(dt) ? std::clamp(dt, 0.0f, 0.25f) : 0.0f;
    if (!started_ || !std::isfinite(heading_)) {
        Snap(target);
        return heading_;
    }
    const float gap = WrapDeg(target - heading_);
    const float wanted = calm ? gap * Approach(kCalmApproach, dt) : gap;
    const float most = (calm ? kCalmTurnDegPerSecond : kBriskTurnDegPerSecond) * dt;
    heading_ = WrapDeg(heading_ + std::clamp(wanted, -most, most));
    return heading_;
}

void HeadingFollower::Snap(float headingDeg) {
    heading_ = std::isfinite(headingDeg) ? WrapDeg(headingDeg) : 0.0f;
    started_ = true;
}

float HeadingDeg(Quat q) {
    const Vec3 f = q * Vec3::Forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0;
    return std::atan2(f.x, f.z) * kRadToDeg;
}

}  // namespace hg
