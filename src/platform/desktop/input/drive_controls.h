#pragma once
// The driving controls of the desktop: the on-screen controls of each steering method (arrow
// buttons and pedals, a steering wheel that springs back, a thumb stick), the device tilt, a game
// controller and the keyboard, folded into one drive input for the vehicle controller.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/math.h"

namespace hg::desktop {

struct ControlInput {
    float throttle = 0;  // -1 (reverse) to 1
    float steer = 0;     // -1 (left) to 1
    float brake = 0;     // 0 to 1
};

// Which on-screen controls the steering method shows.
enum class ControlLayout { Arrows, Tilt, Wheel, Stick };

enum class ControlKind { Left, Right, Gas, Brake, Wheel, Stick, TiltGauge };

// One on-screen control as drawn, in canvas reference pixels.
struct OnScreenControl {
    ControlKind kind;
    Vec2 centre;
    Vec2 size;  // width and height (the wheel and stick: the diameter)
    bool held = false;
    float value = 0;  // wheel turn in degrees, stick deflection or tilt, -1..1 for the stick
    Vec2 knob{};      // stick knob offset
};

class TouchControls {
  public:
    static constexpr float kWheelMaxDegrees = 180;

    void SetLayout(ControlLayout layout);
    ControlLayout layout() const { return layout_; }
    // The canvas half-width; the controls hug the window's edges.
    void SetCanvasHalfWidth(float halfWidth) { halfWidth_ = halfWidth; }

    // Returns whether a control took the pointer.
    bool Down(int64_t id, Vec2 canvasPoint);
    void Move(int64_t id, Vec2 canvasPoint);
    void Up(int64_t id);
    void ReleaseAll();
    // Springs the wheel and the stick back when nobody holds them.
    void Update(float dt);
    void SetTilt(float steer) { tilt_ = steer; }

    ControlInput Input() const;
    std::vector<OnScreenControl> Controls() const;

  private:
    struct Hold {
        ControlKind kind;
        Vec2 last;
    };
    std::vector<OnScreenControl> Layout() const;
    static bool FollowsOneFinger(ControlKind kind);
    bool IsHeld(ControlKind kind) const;

    ControlLayout layout_ = ControlLayout::Arrows;
    float halfWidth_ = 640;
    std::map<int64_t, Hold> holds_;
    float wheelDegrees_ = 0;
    Vec2 stick_{};
    float tilt_ = 0;
};

// Keys held on the keyboard.
struct KeyboardState {
    bool up = false, down = false, left = false, right = false, brake = false;
    ControlInput Input() const;
};

// A game controller's sticks and triggers (each already in -1..1 or 0..1).
struct PadState {
    bool connected = false;
    float stickX = 0, leftTrigger = 0, rightTrigger = 0;
    bool brakeButton = false;
    ControlInput Input() const;
};

// Steering from the device's gravity vector (m/s^2, device axes): the roll of a phone held
// sideways. Zero when there is no reading.
float TiltSteer(Vec3 gravity);

// The up direction in device axes for the browser's orientation angles (degrees; beta about the
// device's x axis, gamma about its y axis).
Vec3 UpFromOrientation(float betaDegrees, float gammaDegrees);
// How far the phone is turned like a steering wheel, in degrees (positive: turned right), for the
// screen's orientation angle (0 upright, 90 or 270 in the two landscapes).
float WheelRollDegrees(Vec3 up, int screenAngleDegrees);

// Tilt steering against a neutral position: a small band around it steers straight, then the
// steering grows to full lock at kFullDegrees / sensitivity beyond the band.
class TiltSteering {
  public:
    static constexpr float kBandDegrees = 2;
    static constexpr float kFullDegrees = 30;

    void SetRoll(float degrees) { roll_ = degrees, known_ = true; }
    // The current position becomes the neutral one.
    void Calibrate() { neutral_ = roll_; }
    void SetSensitivity(float sensitivity) { sensitivity_ = sensitivity > 0.1f ? sensitivity : 0.1f; }
    bool known() const { return known_; }
    float Steer() const;

  private:
    float roll_ = 0, neutral_ = 0, sensitivity_ = 1;
    bool known_ = false;
};

// The strongest request of each axis wins, so any of the controls can drive at any time.
ControlInput Combine(const std::vector<ControlInput>& inputs);

}  // namespace hg::desktop
