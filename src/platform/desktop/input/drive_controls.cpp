/*
 * Turns fingers, keys, a game pad and tilt into throttle, steering and brake values, and merges
 * them into one input. The touch controls are laid out afresh at each use, on a canvas with y
 * pointing up: Down ties a finger to a control, Move turns the wheel or stick, Update springs them
 * back and Input reads the result. Tilt comes either as gravity through TiltSteer or as
 * orientation angles through UpFromOrientation and WheelRollDegrees into TiltSteering.
 */
#include "platform/desktop/input/drive_controls.h"

#include <algorithm>
#include <cmath>

namespace hg::desktop {

namespace {

constexpr float kPadDeadZone = 0.15f;
constexpr float kTiltFullDegrees = 30;
constexpr float kEdgeMargin = 130;

// Compares by size and keeps the sign. On a tie the first argument wins, so 1 against -1 stays 1.
float Strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

bool Inside(const OnScreenControl& c, Vec2 p) {
    float dx = p.x - c.centre.x, dy = p.y - c.centre.y;
    // Round controls use their width as the diameter: a wheel 220 wide takes touches up to 110
    // from its centre.
    if (c.kind == ControlKind::Wheel || c.kind == ControlKind::Stick)
        return dx * dx + dy * dy <= c.size.x * c.size.x * 0.25f;
    return std::fabs(dx) <= c.size.x * 0.5f && std::fabs(dy) <= c.size.y * 0.5f;
}

float AngleOf(Vec2 v) {
    return std::atan2(v.y, v.x) * kRadToDeg;
}

}  // namespace

void TouchControls::SetLayout(ControlLayout layout) {
    // The layout is set every frame, so an unchanged one must return here; otherwise each frame
    // would drop the fingers.
    if (layout == layout_) return;
    layout_ = layout;
    ReleaseAll();
}

std::vector<OnScreenControl> TouchControls::Layout() const {
    // Positions follow the canvas edges: with a half width of 640, `right` is 510 and the gas
    // pedal's centre is at 550.
    const float left = -halfWidth_ + kEdgeMargin, right = halfWidth_ - kEdgeMargin;
    std::vector<OnScreenControl> c;
    // The pedals sit on the right in every layout, above the engine-power slider.
    c.push_back({ControlKind::Brake, {right - 80, -125}, {100, 130}});
    c.push_back({ControlKind::Gas, {right + 40, -115}, {100, 150}});
    switch (layout_) {
        case ControlLayout::Arrows:
            c.push_back({ControlKind::Left, {left - 30, -250}, {130, 130}});
            c.push_back({ControlKind::Right, {left + 130, -250}, {130, 130}});
            break;
        case ControlLayout::Wheel:
            c.push_back({ControlKind::Wheel, {left + 30, -215}, {220, 220}});
            break;
        case ControlLayout::Stick:
            c.push_back({ControlKind::Stick, {left + 20, -220}, {190, 190}});
            break;
        case ControlLayout::Tilt:
            c.push_back({ControlKind::TiltGauge, {left + 40, -280}, {240, 36}});
            break;
    }
    return c;
}

bool TouchControls::IsHeld(ControlKind kind) const {
    return std::any_of(holds_.begin(), holds_.end(), [&](const auto& h) { return h.second.kind == kind; });
}

// The wheel and the stick follow one finger; a pedal or an arrow may be held by several.
bool TouchControls::FollowsOneFinger(ControlKind kind) {
    return kind == ControlKind::Wheel || kind == ControlKind::Stick;
}

bool TouchControls::Down(int64_t id, Vec2 p) {
    for (const OnScreenControl& c : Layout()) {
        // The gauge only shows the tilt, so touches pass through it.
        if (c.kind == ControlKind::TiltGauge || !Inside(c, p)) continue;
        // A second finger on the wheel is taken (nothing else gets it) but moves nothing.
        if (FollowsOneFinger(c.kind) && IsHeld(c.kind)) return true;
        holds_[id] = {c.kind, p};
        // Applies the first touch at once: the stick jumps to the finger, while the wheel, having
        // no earlier point to turn from, stays put.
        Move(id, p);
        return true;
    }
    return false;
}

void TouchControls::Move(int64_t id, Vec2 p) {
    auto it = holds_.find(id);
    if (it == holds_.end()) return;
    Hold& h = it->second;
    for (const OnScreenControl& c : Layout()) {
        if (c.kind != h.kind) continue;
        // A finger that slides off a pedal or an arrow lets go of it.
        if (!FollowsOneFinger(c.kind) && !Inside(c, p)) {
            // `h` is gone after the erase, so the method must return here.
            holds_.erase(it);
            return;
        }
        Vec2 from{h.last.x - c.centre.x, h.last.y - c.centre.y}, to{p.x - c.centre.x, p.y - c.centre.y};
        // Within 10 units of the centre a tiny movement swings the angle wildly, so such points
        // don't turn the wheel.
        if (c.kind == ControlKind::Wheel && from.x * from.x + from.y * from.y > 100 &&
            to.x * to.x + to.y * to.y > 100) {
            // Turning clockwise on screen (the angle falling) steers right.
            float turn = AngleOf(from) - AngleOf(to);
            // Takes the short way across the seam at 180 degrees: from 170 to -170 gives 340,
            // which becomes -20.
            if (turn > 180) turn -= 360;
            if (turn < -180) turn += 360;
            wheelDegrees_ = std::clamp(wheelDegrees_ + turn, -kWheelMaxDegrees, kWheelMaxDegrees);
        }
        if (c.kind == ControlKind::Stick) {
            float r = c.size.x * 0.5f;
            Vec2 s{to.x / r, to.y / r};
            float len = std::sqrt(s.x * s.x + s.y * s.y);
            // Beyond the rim the direction is kept and the length cut to 1: (1.2, 1.6) becomes
            // (0.6, 0.8).
            stick_ = len > 1 ? Vec2{s.x / len, s.y / len} : s;
        }
    }
    h.last = p;
}

void TouchControls::Up(int64_t id) {
    holds_.erase(id);
}

// The wheel's angle and the stick's position remain until Update brings them back.
void TouchControls::ReleaseAll() {
    holds_.clear();
}

void TouchControls::Update(float dt) {
    if (!IsHeld(ControlKind::Wheel)) {
        // The wheel springs back to the centre within about half a second.
        float step = 540 * dt;
        // The last step lands exactly on 0 and can't swing past it. At 60 frames a second a step
        // is 9 degrees.
        wheelDegrees_ =
            std::fabs(wheelDegrees_) <= step ? 0 : wheelDegrees_ - std::copysign(step, wheelDegrees_);
    }
    if (!IsHeld(ControlKind::Stick)) stick_ = {};
}

ControlInput TouchControls::Input() const {
    ControlInput in;
    if (IsHeld(ControlKind::Gas)) in.throttle = 1;
    if (IsHeld(ControlKind::Brake)) in.brake = 1;
    switch (layout_) {
        case ControlLayout::Arrows:
            // Both arrows held cancel out to 0.
            in.steer = (IsHeld(ControlKind::Right) ? 1.f : 0.f) - (IsHeld(ControlKind::Left) ? 1.f : 0.f);
            break;
        case ControlLayout::Wheel:
            in.steer = wheelDegrees_ / kWheelMaxDegrees;
            break;
        case ControlLayout::Stick:
            in.steer = stick_.x;
            // The threshold keeps a mostly sideways push from driving the truck. A pressed gas
            // pedal wins over a stick pulled back.
            if (std::fabs(stick_.y) > 0.3f) in.throttle = Strongest(in.throttle, stick_.y);
            break;
        case ControlLayout::Tilt:
            in.steer = tilt_;
            break;
    }
    return in;
}

std::vector<OnScreenControl> TouchControls::Controls() const {
    std::vector<OnScreenControl> out = Layout();
    for (OnScreenControl& c : out) {
        c.held = IsHeld(c.kind);
        // The wheel's value is in degrees, the tilt gauge's is a steering amount.
        if (c.kind == ControlKind::Wheel) c.value = wheelDegrees_;
        if (c.kind == ControlKind::Stick) c.knob = stick_;
        if (c.kind == ControlKind::TiltGauge) c.value = tilt_;
    }
    return out;
}

ControlInput KeyboardState::Input() const {
    ControlInput in;
    in.throttle = (up ? 1.f : 0.f) - (down ? 1.f : 0.f);
    in.steer = (right ? 1.f : 0.f) - (left ? 1.f : 0.f);
    in.brake = brake ? 1.f : 0.f;
    return in;
}

ControlInput PadState::Input() const {
    ControlInput in;
    if (!connected) return in;
    float x = std::clamp(stickX, -1.f, 1.f);
    // What lies beyond the dead zone is stretched back to the full range, so steering starts from
    // 0 without a jump: 0.575 gives 0.5 and 1 gives 1.
    in.steer = std::fabs(x) < kPadDeadZone ? 0 : (x - std::copysign(kPadDeadZone, x)) / (1 - kPadDeadZone);
    // The left trigger drives backwards; both pressed fully cancel out.
    in.throttle = Clamp01(rightTrigger) - Clamp01(leftTrigger);
    in.brake = brakeButton ? 1.f : 0.f;
    return in;
}

float TiltSteer(Vec3 g) {
    float len = Vec3::Magnitude(g);
    // With almost no gravity measured, as in free fall, its direction means nothing.
    if (len < 1.0f) return 0;
    // Held sideways the phone's y axis runs along the road; tipping it rolls gravity into y.
    float roll = std::asin(std::clamp(g.y / len, -1.f, 1.f)) * kRadToDeg;
    // A roll of 15 degrees steers by half, 30 or more fully.
    return std::clamp(roll / kTiltFullDegrees, -1.f, 1.f);
}

Vec3 UpFromOrientation(float betaDegrees, float gammaDegrees) {
    const float b = betaDegrees * kDegToRad, g = gammaDegrees * kDegToRad;
    // The vector has length 1. A phone lying flat, with both angles 0, gives (0, 0, 1).
    return {-std::sin(g) * std::cos(b), std::sin(b), std::cos(g) * std::cos(b)};
}

float WheelRollDegrees(Vec3 up, int screenAngleDegrees) {
    const float a = static_cast<float>(screenAngleDegrees) * kDegToRad;
    // Up along the screen's own x axis: turning the phone right tips it to the screen's left.
    const float screenX = std::cos(a) * up.x - std::sin(a) * up.y;
    const float len = Vec3::Magnitude(up);
    if (len < 1e-3f) return 0;
    // At a screen angle of 90, up = (0, 0.5, 0.87) gives a screenX of -0.5 and so a roll of 30
    // degrees.
    return std::asin(std::clamp(-screenX / len, -1.f, 1.f)) * kRadToDeg;
}

float TiltSteering::Steer() const {
    if (!known_) return 0;
    float off = roll_ - neutral_;
    // Brings the difference to the shorter way round: 350 becomes -10.
    if (off > 180) off -= 360;
    if (off < -180) off += 360;
    if (std::fabs(off) <= kBandDegrees) return 0;
    // Measured from the band's edge, so steering grows from 0 as the roll leaves the band.
    const float beyond = off - std::copysign(kBandDegrees, off);
    return std::clamp(beyond * sensitivity_ / kFullDegrees, -1.f, 1.f);
}

ControlInput Combine(const std::vector<ControlInput>& inputs) {
    ControlInput out;
    for (const ControlInput& in : inputs) {
        // The strongest wins instead of a sum, so an idle device doesn't weaken another: steering
        // of 1 and -0.4 gives 1.
        out.throttle = Strongest(out.throttle, in.throttle);
        out.steer = Strongest(out.steer, in.steer);
        out.brake = std::max(out.brake, in.brake);
    }
    out.throttle = std::clamp(out.throttle, -1.f, 1.f);
    out.steer = std::clamp(out.steer, -1.f, 1.f);
    out.brake = Clamp01(out.brake);
    return out;
}

}  // namespace hg::desktop
