/*
 * Plays a level by reading the scene into a `Sight` on each `Drive` call and answering with
 * steering, throttle and brake through `VehicleInput`. The stages lead from settling to lining up
 * ahead of the trailer, backing onto it, hauling and parking; a missed kingpin leads back to
 * lining up until the attempts run out. Approach, reversing and hauling each begin by building
 * `path_` afresh and resetting `along_`, the distance covered on it, while parking carries on
 * along the hauling path. Winning and losing are checked before the stage's own step, and once
 * either is reached only the brake is applied.
 */
#include "app/robot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "level/loss_reason.h"
#include "level/play_ui.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// The wheel gives less lock the faster the truck goes: about this much sideways pull at full lock.
constexpr float kLockPull = 7.0f;
// Settling on the ground after the screen comes up.
constexpr double kSettleSeconds = 0.5;
// The kingpin passed by this much without a hitch: pull forward and line up again.
constexpr float kMissedBy = 2.0f;
// The first approach counts as one, so three retries are made and the next one gives up.
constexpr int kMaxAttempts = 4;
// Slower than this (m/s) the truck counts as standing.
constexpr float kStill = 0.25f;
// How hard it slows for a stop ahead (m/s^2): lining up, at the end of the route, inside the zone.
constexpr float kLineUpStop = 0.9f;
constexpr float kRouteEndStop = 0.8f;
constexpr float kParkingStop = 0.6f;
// Backing the last metres onto the kingpin (m/s).
constexpr float kLastMetresBack = 0.7f;
// The most forward pull it lets the load feel (m/s^2) before it eases off the throttle.
constexpr float kMaxPull = 1.4f;

// The ground plane: a `Vec2` here holds world x and z, with z in its `y`.
Vec2 Flat(Vec3 v) {
    return {v.x, v.z};
}
Vec2 Add(Vec2 a, Vec2 b, float s = 1) {
    return {a.x + b.x * s, a.y + b.y * s};
}
Vec2 Sub(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}

std::string Seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", t);
    return buf;
}

Vec2 ChildPoint(const GameObject& owner, const char* name) {
    const GameObject* child = owner.FindChild(name);
    // Without the named child the owner's own position stands in, so the drive goes on with a
    // rougher point.
    if (!child) return Flat(owner.transform().position());
    const BoxCollider* box = child->GetComponent<BoxCollider>();
    return Flat(child->transform().TransformPoint(box ? box->center : Vec3{}));
}

// The notice's few words as the drive's news tells them.
std::string LossSentence(const std::string& words) {
    if (words == loss::kHazardZone) return "drove into a game-over zone";
    if (words == loss::kCargoFell) return "the load fell to the ground";
    return words;
}

}  // namespace

const char* StageName(Autopilot::Stage stage) {
    switch (stage) {
        case Autopilot::Stage::Starting:
            return "starting";
        case Autopilot::Stage::ToTrailer:
            return "driving to the trailer";
        case Autopilot::Stage::Reversing:
            return "reversing onto the trailer";
        case Autopilot::Stage::Hauling:
            return "hauling along the route";
        case Autopilot::Stage::Parking:
            return "parking";
        case Autopilot::Stage::Won:
            return "won";
        case Autopilot::Stage::Lost:
            return "lost";
    }
    return "";
}

struct Autopilot::Sight {
    double time = 0;
    float dt = 1.0f / 60.0f;
    Vec2 position{}, forward{0, 1}, rearAxle{}, fifthWheel{};
    float speed = 0;  // m/s along the truck's heading
    float wheelbase = 4.3f;
    float maxSteer = 35.0f * kDegToRad;
    bool hitched = false;
    Vec2 kingpin{}, trailerForward{0, 1};
    float meter = 0;
    bool lossShown = false;
    // What the lost-attempt notice says.
    std::string lossWords;
};

Autopilot::Autopilot(LevelData level) : level_(std::move(level)), route_(level_.route) {}

void Autopilot::Tell(const std::string& sentence) const {
    if (onNews) onNews(sentence);
}

bool Autopilot::Look(Engine& engine, Sight& s) const {
    GameObject* truck = engine.FindWithTag("PlayerTractor");
    GameObject* trailer = engine.FindWithTag("Trailer");
    VehicleController* vc = truck ? truck->GetComponent<VehicleController>() : nullptr;
    // Without these there is nothing to steer by; `Drive` then leaves the inputs as they were.
    if (!truck || !trailer || !vc) return false;
    s.time = engine.gameTime();
    // The default step stays in place when the frame's is zero, because `Drive` divides by it.
    if (engine.deltaTime() > 0) s.dt = engine.deltaTime();
    const Transform& t = truck->transform();
    s.position = Flat(t.position());
    s.forward = Normalized(Flat(t.forward()));
    float front = 0, rear = 0;
    int rears = 0;
    // The steered wheel furthest forward marks the front axle, and the unsteered ones are
    // averaged: wheels at z -3 and -4 put the rear axle at -3.5.
    for (const WheelSpec& w : vc->wheels) {
        if (w.steers) {
            front = std::max(front, w.position.z);
        } else {
            rear += w.position.z;
            ++rears;
        }
    }
    if (rears > 0) rear /= static_cast<float>(rears);
    // The floor of 1 m keeps the steering formulas usable for a truck with odd wheel positions.
    s.wheelbase = std::max(1.0f, front - rear);
    s.rearAxle = Flat(t.TransformPoint({0, 0, rear}));
    s.maxSteer = std::max(5.0f, vc->maxSteerDegrees) * kDegToRad;
    s.speed = vc->speedKmh() / 3.6f;
    s.fifthWheel = ChildPoint(*truck, "Truck Attach Point");
    s.kingpin = ChildPoint(*trailer, "Trailer Attach Point");
    s.trailerForward = Normalized(Flat(trailer->transform().forward()));
    const TrailerController* tc = trailer->GetComponent<TrailerController>();
    s.hitched = tc && tc->hitched();
    // Without the level's screen the meter stays at 0 and no loss is shown, so the drive simply
    // continues.
    if (const PlayUI* ui = engine.FindObjectOfType<PlayUI>()) {
        s.meter = ui->ParkingFillImage ? ui->ParkingFillImage.get()->fillAmount() : 0.0f;
        s.lossShown = ui->OverPanel.activeInHierarchy();
        if (const Text* why = LossReasonLabel(*ui)) s.lossWords = why->text;
    }
    return true;
}

void Autopilot::Drive(Engine& engine) {
    Sight s;
    if (finished() || !Look(engine, s)) {
        // The brake is set again on each call, so a finished truck stays put.
        if (finished()) VehicleInput::Set(0, 0, 1);
        return;
    }
    if (Outcome(s)) {
        VehicleInput::Set(0, 0, 1);
        return;
    }
    // Moves 15% of the way to the newest reading, since a single frame's speed difference is
    // jumpy. From 0, a steady 2 m/s^2 reads as 0.3, then 0.555. `lastSpeed_` must be updated only
    // after this.
    accel_ += (((s.speed - lastSpeed_) / s.dt) - accel_) * 0.15f;
    lastSpeed_ = s.speed;
    switch (stage_) {
        case Stage::Starting:
            Begin(s);
            break;
        case Stage::ToTrailer:
            ToTrailer(s);
            break;
        case Stage::Reversing:
            Reverse(s);
            break;
        case Stage::Hauling:
            Haul(s);
            break;
        case Stage::Parking:
            Park(s);
            break;
        default:
            break;
    }
}

bool Autopilot::Outcome(const Sight& s) {
    // Checked before the loss, so a meter that is full in the same frame as a loss notice counts
    // as won.
    if (s.meter >= 0.99f) {
        stage_ = Stage::Won;
        Tell("won in " + Seconds(s.time));
        return true;
    }
    if (s.lossShown) {
        stage_ = Stage::Lost;
        lossReason_ = LossSentence(s.lossWords);
        Tell("lost at " + Seconds(s.time) + ": " + lossReason_);
        return true;
    }
    return false;
}

void Autopilot::Begin(const Sight& s) {
    VehicleInput::Set(0, 0, 1);
    if (s.time < kSettleSeconds) return;
    // A level that starts with the trailer on skips the approach and the reversing.
    if (s.hitched) {
        StartHauling(s);
        return;
    }
    StartApproach(s);
}

// Along the route up to the trailer, past it, then onto its axis ahead of it.
void Autopilot::StartApproach(const Sight& s) {
    // The trailer's place and heading are fixed here; reversing and retries work from these values
    // and not from where the trailer stands later.
    kingpin_ = s.kingpin;
    trailerAxis_ = s.trailerForward;
    ++attempts_;
    std::vector<Vec2> points{s.position};
    const float start = route_.Project(s.position, 0, route_.length());
    const float pin = route_.Project(kingpin_, 0, route_.length());
    // One point every 4 m, from 6 m ahead of the truck to just short of 6 m past the trailer. A
    // truck already beyond that adds none.
    for (float a = start + 6; a < pin + 6; a += 4) points.push_back(route_.PointAt(a));
    const float d = style.stagingDistance;
    // The last two points lie on the trailer's axis, so the truck is straightened there. The path
    // runs 30 m past the stop, which leaves the steering a point to aim at until the truck stands.
    for (float k : {d - 12, d, d + 30}) points.push_back(Add(kingpin_, trailerAxis_, k));
    path_ = DrivePath(points, 2);
    along_ = 0;
    stopAt_ = path_.Project(Add(kingpin_, trailerAxis_, d), 0, path_.length());
    stage_ = Stage::ToTrailer;
    stageSince_ = s.time;
    Tell("driving to the trailer");
}

// Straight ahead along the trailer's axis to line up again.
void Autopilot::StartRetry(const Sight& s) {
    ++attempts_;
    // No new path is built once the attempts are used up; the stage turns to lost and the next
    // `Drive` brakes.
    if (attempts_ > kMaxAttempts) {
        stage_ = Stage::Lost;
        lossReason_ = "could not get onto the trailer's kingpin";
        Tell("gives up: " + lossReason_);
        return;
    }
    const float d = style.stagingDistance;
    path_ =
        DrivePath({s.position, Add(kingpin_, trailerAxis_, d - 8), Add(kingpin_, trailerAxis_, d + 30)}, 2);
    along_ = 0;
    stopAt_ = path_.Project(Add(kingpin_, trailerAxis_, d), 0, path_.length());
    stage_ = Stage::ToTrailer;
    stageSince_ = s.time;
    Tell("missed the kingpin; pulls forward to line up again");
}

void Autopilot::StartReversing(const Sight& s) {
    // Starts at the rear axle because that is the point `Reverse` follows. It ends 6 m behind the
    // kingpin, so the aim 4.5 m ahead still lies on the path at the moment of hitching.
    path_ = DrivePath({s.rearAxle, Add(kingpin_, trailerAxis_, 14), Add(kingpin_, trailerAxis_, -6)}, 2);
    along_ = 0;
    integral_ = 0;
    stage_ = Stage::Reversing;
    stageSince_ = s.time;
    stillSince_ = -1;
    Tell("lined up in front of the trailer at " + Seconds(s.time) + "; reversing onto it");
}

// From where the truck is along the rest of the route, stopping at the parking zone's centre.
void Autopilot::StartHauling(const Sight& s) {
    const float from = route_.Project(s.position, 0, route_.length());
    std::vector<Vec2> points{s.position};
    for (float a = from + 8; a < route_.length(); a += 4) points.push_back(route_.PointAt(a));
    points.push_back(route_.points().back());
    path_ = DrivePath(points, 2);
    along_ = 0;
    const Vec2 centre{level_.parking.center.x, level_.parking.center.z};
    // Searched near the end of the path only, so that an earlier stretch passing close to the zone
    // is not taken for the stop.
    stopAt_ = path_.Project(centre, path_.length() - 40, 60);
    stage_ = Stage::Hauling;
    stageSince_ = s.time;
    Tell("on the route to the parking zone");
}

void Autopilot::ToTrailer(const Sight& s) {
    // Searching from just behind the last position keeps the truck on its stretch where the path
    // comes near itself.
    along_ = path_.Project(s.position, along_ - 2, 30);
    const float left = stopAt_ - along_;
    // The lower of the path's own limit and the speed from which the stop can still be made, v =
    // sqrt(2ad): with 10.5 m left, sqrt(2 * 0.9 * 10) is about 4.2 m/s. The half metre taken off
    // brings the speed to zero slightly early.
    float wanted = std::min(path_.SpeedAt(along_, style.cruiseAlone, style.lateral, style.braking),
                            std::sqrt(2 * kLineUpStop * std::max(0.0f, left - 0.5f)));
    if (left < 0.8f) wanted = 0;
    Hold(s, wanted, SteerForward(s, path_, along_));
    // The truck must be nearly standing before the path is swapped for one driven backwards.
    if (left < 1.5f && std::fabs(s.speed) < kStill) StartReversing(s);
}

void Autopilot::Reverse(const Sight& s) {
    if (s.hitched) {
        hitchedAt_ = s.time;
        VehicleInput::Set(0, 0, 1);
        Tell("hitched at " + Seconds(s.time));
        StartHauling(s);
        return;
    }
    along_ = path_.Project(s.rearAxle, along_ - 2, 30);
    // Despite its name this is how far the fifth wheel is still ahead of the kingpin, and it
    // shrinks while backing. At 6 the truck backs at the style's speed, at 3 it creeps at 0.7 m/s,
    // and at -2.1 the kingpin counts as missed.
    const float behind = Dot(Sub(s.fifthWheel, kingpin_), trailerAxis_);
    float wanted = behind < 4 ? -kLastMetresBack : -style.reverse;
    if (behind < -kMissedBy) {
        StartRetry(s);
        return;
    }
    if (std::fabs(s.speed) < 0.05f) {
        if (stillSince_ < 0) stillSince_ = s.time;
    } else {
        stillSince_ = -1;
    }
    // Standing for over 4 s, once the stage has lasted over 5 s, means the truck is stuck; this
    // uses up an attempt just as a miss does.
    if (stillSince_ >= 0 && s.time - stillSince_ > 4.0 && s.time - stageSince_ > 5.0) {
        stillSince_ = -1;
        StartRetry(s);
        return;
    }
    Hold(s, wanted, SteerBackward(s, path_, along_));
}

void Autopilot::Haul(const Sight& s) {
    along_ = path_.Project(s.position, along_ - 2, 40);
    const float left = stopAt_ - along_;
    float wanted = std::min(path_.SpeedAt(along_, style.cruise, style.lateral, style.braking),
                            std::sqrt(2 * kRouteEndStop * std::max(0.0f, left - 0.5f)));
    // A crawl keeps it moving up to the stop.
    Hold(s, std::max(wanted, left > 1.0f ? 0.8f : 0.0f), SteerForward(s, path_, along_));
    // Asks for 2 m inside the edges. The path and its stop stay as they are, so parking only
    // brakes more gently.
    if (InParkingZone(s.position, 2.0f)) {
        stage_ = Stage::Parking;
        Tell("in the parking zone at " + Seconds(s.time));
    }
}

void Autopilot::Park(const Sight& s) {
    along_ = path_.Project(s.position, along_ - 2, 40);
    const float left = stopAt_ - along_;
    float wanted = std::sqrt(2 * kParkingStop * std::max(0.0f, left - 0.3f));
    // Also stops when the point 3 m ahead of the truck comes within 1 m of the zone's edge, even
    // if the centre has not been reached.
    if (left < 0.6f || !InParkingZone(Add(s.position, s.forward, 3.0f), 1.0f)) wanted = 0;
    Hold(s, std::min(wanted, 3.0f), SteerForward(s, path_, along_));
}

bool Autopilot::InParkingZone(Vec2 p, float margin) const {
    const LevelZone& z = level_.parking;
    // The offset from the centre is split along the zone's own axes, so a turned zone needs no
    // special case. At yaw 0 "ahead" is world z. A zone 6 m wide with a margin of 1 accepts less
    // than 2 m to either side.
    const float yaw = z.yawDeg * kDegToRad;
    const Vec2 ahead{std::sin(yaw), std::cos(yaw)}, right{std::cos(yaw), -std::sin(yaw)};
    const Vec2 d = Sub(p, {z.center.x, z.center.z});
    return std::fabs(Dot(d, right)) < z.size.x * 0.5f - margin &&
           std::fabs(Dot(d, ahead)) < z.size.z * 0.5f - margin;
}

// Pure pursuit from the rear axle: the arc through the point a little way along the path.
float Autopilot::SteerForward(const Sight& s, const DrivePath& path, float along) {
    const float speed = std::fabs(s.speed);
    // Looking further ahead at speed keeps the steering calm: 9 m at 10 m/s, and never under 5 m
    // or over 12 m.
    const float look = std::clamp(4.0f + 0.5f * speed, 5.0f, 12.0f);
    // `along` belongs to the truck's position, while the arc starts at the rear axle, so the
    // axle's own place on the path is found first, searching from 8 m further back.
    const float rearAlong = path.Project(s.rearAxle, along - 8, 16);
    const Vec2 aim = path.PointAt(rearAlong + look);
    const float alpha = TurnAngle(s.forward, Sub(aim, s.rearAxle));
    const float wheel = std::atan(2 * s.wheelbase * std::sin(alpha) / look);
    // The lock available at this speed, so that the result is a share of it. With a 4.3 m
    // wheelbase at 10 m/s it is atan(0.301), about 0.29 rad, and a wanted 0.095 rad becomes about
    // a third of full steering. The small floor prevents a division by zero at a standstill.
    const float lock =
        std::min(s.maxSteer, std::atan(s.wheelbase * kLockPull / std::max(speed * speed, 1e-3f)));
    return std::clamp(wheel / lock, -1.0f, 1.0f);
}

// Backing, the rear axle leads: the same pursuit along the backward direction, wheel turned the other way.
float Autopilot::SteerBackward(const Sight& s, const DrivePath& path, float along) {
    const float speed = std::fabs(s.speed);
    const float look = 4.5f;
    // `along` was measured from the rear axle by `Reverse`, so it is used directly here.
    const Vec2 aim = path.PointAt(along + look);
    const Vec2 backward{-s.forward.x, -s.forward.y};
    const float alpha = TurnAngle(backward, Sub(aim, s.rearAxle));
    const float wheel = std::atan(2 * s.wheelbase * std::sin(alpha) / look);
    const float lock =
        std::min(s.maxSteer, std::atan(s.wheelbase * kLockPull / std::max(speed * speed, 1e-3f)));
    return std::clamp(-wheel / lock, -1.0f, 1.0f);
}

// A gentle foot: the throttle eases in and off again when the load feels a strong pull, and the
// brakes come on lightly unless the truck is well over the speed it wants.
void Autopilot::Hold(const Sight& s, float wanted, float steer) {
    const float v = s.speed;
    // Nearly standing and meant to stand: full brake, and the controller's memory is cleared so
    // that the next start does not begin with leftover throttle.
    if (std::fabs(wanted) < 0.01f && std::fabs(v) < 0.4f) {
        integral_ = 0;
        lastThrottle_ = 0;
        VehicleInput::Set(0, steer, 1);
        return;
    }
    // With a wanted speed of zero the direction is the way the truck rolls, so the error comes out
    // negative both forwards and backwards and leads to braking.
    const float direction = wanted > 0.01f ? 1.0f : (wanted < -0.01f ? -1.0f : (v >= 0 ? 1.0f : -1.0f));
    // Work in the direction of travel: positive is "more".
    const float error = (wanted - v) * direction;
    // The limits bound the sum's share of the pedal to between -0.16 and 0.48, so a long climb or
    // descent cannot build up a push that takes long to undo.
    integral_ = std::clamp(integral_ + error * s.dt, -2.0f, 6.0f);
    float pedal = 0.25f * error + 0.08f * integral_;
    float throttle = std::clamp(pedal, 0.0f, 1.0f);
    const float push = accel_ * direction;
    // The throttle may rise by 0.8 a second, so full throttle takes at least 1.25 s; it may drop
    // at once.
    throttle = std::min(throttle, lastThrottle_ + 0.8f * s.dt);
    // Here it must fall by at least 1.0 a second until the smoothed pull is back under the limit.
    if (push > kMaxPull) throttle = std::max(0.0f, std::min(throttle, lastThrottle_ - 1.0f * s.dt));
    lastThrottle_ = throttle;
    float brake = 0;
    // Between -0.1 and 0 the truck just coasts, which keeps throttle and brake from alternating.
    // With an empty sum, 2 m/s too fast gives a pedal of -0.5 and a brake of 0.2; 4 m/s too fast
    // gives -1.0 and 0.45, the most allowed.
    if (pedal < -0.1f) {
        const float hard = error < -3.0f ? 0.45f : 0.25f;
        brake = std::clamp(-(pedal + 0.1f) * 0.5f, 0.0f, hard);
        throttle = 0;
        lastThrottle_ = 0;
    }
    // The throttle's sign chooses forward or reverse; the brake is positive either way.
    VehicleInput::Set(throttle * direction, steer, brake);
}

}  // namespace hg
