// The on-screen driving controls, the keyboard, a game controller and tilt, folded into one input.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/input/drive_controls.h"

#include <gtest/gtest.h>

using namespace hg;
using namespace hg::desktop;

namespace {

// Raw fingers, keys, sticks and tilt angles become steer, throttle and brake values, with -1 as
// full left and 1 as full right. Most tests look up where a control lies with CentreOf, send Down,
// Move and Up with a finger's number to a TouchControls, and read Input(). Time passes for the
// controls only through Update, which brings a released wheel back. The tilt, pad and keyboard
// tests feed their own small types, and Combine merges several inputs. CentreOf fails the test and
// gives the origin when the layout has no such control.
Vec2 CentreOf(const TouchControls& t, ControlKind kind) {
    for (const OnScreenControl& c : t.Controls())
        if (c.kind == kind) return c.centre;
    ADD_FAILURE() << "no such control";
    return {};
}

TEST(DriveControls, ArrowsAndPedalsDriveWhileHeld) {
    TouchControls t;
    t.Down(1, CentreOf(t, ControlKind::Left));
    t.Down(2, CentreOf(t, ControlKind::Gas));
    EXPECT_FLOAT_EQ(t.Input().steer, -1);
    EXPECT_FLOAT_EQ(t.Input().throttle, 1);
    // Lifting finger 1 frees the arrow; finger 2 is still on the gas.
    t.Up(1);
    EXPECT_FLOAT_EQ(t.Input().steer, 0);
    t.Down(3, CentreOf(t, ControlKind::Right));
    t.Down(4, CentreOf(t, ControlKind::Brake));
    EXPECT_FLOAT_EQ(t.Input().steer, 1);
    EXPECT_FLOAT_EQ(t.Input().brake, 1);
    t.ReleaseAll();
    ControlInput none = t.Input();
    EXPECT_EQ(none.steer + none.throttle + none.brake, 0);
}

TEST(DriveControls, TapsAwayFromTheControlsAreNotTaken) {
    TouchControls t;
    // The middle of the canvas is free of controls. The false result tells the caller that the
    // touch was not used.
    EXPECT_FALSE(t.Down(1, {0, 0}));
    EXPECT_FLOAT_EQ(t.Input().throttle, 0);
}

TEST(DriveControls, WheelTurnsWithTheFingerAndSpringsBack) {
    TouchControls t;
    t.SetLayout(ControlLayout::Wheel);
    Vec2 c = CentreOf(t, ControlKind::Wheel);
    // Grab the top of the wheel and drag it round to the right: a quarter turn clockwise.
    ASSERT_TRUE(t.Down(1, {c.x, c.y + 100}));
    // The turn is made in two steps of 45 degrees about the wheel's centre. The canvas y grows
    // upwards, so the grab at y + 100 was at the top.
    t.Move(1, {c.x + 70, c.y + 70});
    t.Move(1, {c.x + 100, c.y});
    EXPECT_NEAR(t.Input().steer, 90.0f / TouchControls::kWheelMaxDegrees, 1e-3);
    t.Update(0.05f);
    EXPECT_GT(t.Input().steer, 0.4f) << "a held wheel stays turned";
    t.Up(1);
    // A tenth of a second after the release the wheel is on its way back but not there yet; a full
    // second more brings it to exactly zero.
    t.Update(0.1f);
    float partly = t.Input().steer;
    EXPECT_GT(partly, 0);
    EXPECT_LT(partly, 0.5f);
    t.Update(1.0f);
    EXPECT_FLOAT_EQ(t.Input().steer, 0) << "a let-go wheel returns to the middle";
}

TEST(DriveControls, AFingerSlidingOffAPedalLetsGoOfIt) {
    TouchControls t;
    Vec2 gas = CentreOf(t, ControlKind::Gas);
    t.Down(1, gas);
    t.Move(1, {gas.x, gas.y + 20});
    EXPECT_FLOAT_EQ(t.Input().throttle, 1) << "a finger moving on the pedal still holds it";
    // 400 units away is off the pedal, while the 20 before were still on it.
    t.Move(1, {gas.x, gas.y + 400});
    EXPECT_FLOAT_EQ(t.Input().throttle, 0);
    // The finger has not been lifted, but it lost the pedal when it slid off, and moving back does
    // not take hold again.
    t.Move(1, gas);
    EXPECT_FLOAT_EQ(t.Input().throttle, 0) << "coming back takes a new press";
}

TEST(DriveControls, TwoFingersOnOnePedalHoldItUntilBothLift) {
    TouchControls t;
    Vec2 gas = CentreOf(t, ControlKind::Gas);
    t.Down(1, gas);
    t.Down(2, {gas.x + 10, gas.y});
    // The pedal is held as long as one finger remains, so the first to lift must not release it.
    t.Up(1);
    EXPECT_FLOAT_EQ(t.Input().throttle, 1);
    t.Up(2);
    EXPECT_FLOAT_EQ(t.Input().throttle, 0);
}

TEST(DriveControls, TheWheelFollowsOnlyTheFingerThatGrabbedIt) {
    TouchControls t;
    t.SetLayout(ControlLayout::Wheel);
    Vec2 c = CentreOf(t, ControlKind::Wheel), gas = CentreOf(t, ControlKind::Gas);
    ASSERT_TRUE(t.Down(1, {c.x, c.y + 100}));
    t.Down(3, gas);
    t.Move(1, {c.x + 100, c.y});
    EXPECT_NEAR(t.Input().steer, 90.0f / TouchControls::kWheelMaxDegrees, 1e-3);
    EXPECT_FLOAT_EQ(t.Input().throttle, 1) << "steering with one thumb, the gas with the other";
    // A second finger on the wheel turns it nowhere.
    EXPECT_TRUE(t.Down(2, {c.x, c.y - 100}));
    // A quarter turn that would change the steering if this finger were followed.
    t.Move(2, {c.x - 100, c.y});
    EXPECT_NEAR(t.Input().steer, 90.0f / TouchControls::kWheelMaxDegrees, 1e-3);
    // Lifting a finger that does not own the wheel must not start the spring back.
    t.Up(2);
    t.Update(0.1f);
    EXPECT_NEAR(t.Input().steer, 90.0f / TouchControls::kWheelMaxDegrees, 1e-3) << "still held by the first";
    t.Up(1);
    t.Update(1.0f);
    EXPECT_FLOAT_EQ(t.Input().steer, 0);
}

TEST(DriveControls, WheelStopsAtItsLock) {
    TouchControls t;
    t.SetLayout(ControlLayout::Wheel);
    Vec2 c = CentreOf(t, ControlKind::Wheel);
    t.Down(1, {c.x, c.y + 100});
    // Four quarter turns clockwise.
    Vec2 round[4] = {{c.x + 100, c.y}, {c.x, c.y - 100}, {c.x - 100, c.y}, {c.x, c.y + 100}};
    // Two laps ask for 720 degrees. Steps of 90 keep the direction of the turn clear, and a result
    // of exactly 1 shows that the angle stops at its maximum.
    for (int lap = 0; lap < 2; ++lap)
        for (Vec2 p : round) t.Move(1, p);
    EXPECT_FLOAT_EQ(t.Input().steer, 1);
}

TEST(DriveControls, StickSteersAndDrivesAndCentresWhenLetGo) {
    TouchControls t;
    t.SetLayout(ControlLayout::Stick);
    Vec2 c = CentreOf(t, ControlKind::Stick);
    ASSERT_TRUE(t.Down(1, c));
    // Far past the rim on the diagonal: the stick is cut back to length 1, which leaves 1 / √2 =
    // 0.7071 on either axis.
    t.Move(1, {c.x + 300, c.y + 300});
    ControlInput in = t.Input();
    EXPECT_NEAR(in.steer, 0.7071f, 1e-3) << "the stick stops at its rim";
    EXPECT_NEAR(in.throttle, 0.7071f, 1e-3);
    t.Up(1);
    t.Update(0.016f);
    EXPECT_FLOAT_EQ(t.Input().steer, 0);
}

TEST(DriveControls, TiltSteersFromGravity) {
    EXPECT_FLOAT_EQ(TiltSteer({9.81f, 0, 0}), 0) << "held level";
    // 4.905 / 9.81 is the sine of 30 degrees, which is full lock. The next reading is about 10
    // degrees the other way, so a third of it.
    EXPECT_NEAR(TiltSteer({8.5f, 4.905f, 0}), 1, 1e-3) << "tipped 30 degrees";
    EXPECT_NEAR(TiltSteer({9.66f, -1.7f, 0}), -1.0f / 3, 0.02f);
    // A zero vector has no direction to take an angle from, so it must give no steering.
    EXPECT_FLOAT_EQ(TiltSteer({0, 0, 0}), 0) << "no reading";
    TouchControls t;
    t.SetLayout(ControlLayout::Tilt);
    t.SetTilt(0.4f);
    EXPECT_FLOAT_EQ(t.Input().steer, 0.4f);
}

// The browser's orientation angles for a phone held sideways and turned like a steering wheel.
TEST(DriveControls, TurningThePhoneRightSteersRightInBothLandscapes) {
    struct Case {
        float beta, gamma;
        int screenAngle;
        float rollDegrees;
    };
    // Landscape with the top to the left (90): turning right raises the top, beta grows; with the
    // top to the right (270) the same turn lowers it. Tipping the phone back (gamma) is no turn.
    for (const Case& c : {Case{20, 0, 90, 20}, Case{-20, 0, 90, -20}, Case{-20, 0, 270, 20},
                          Case{20, 0, 270, -20}, Case{0, 50, 90, 0}, Case{0, -60, 270, 0}}) {
        // For example, beta -20 means a right turn of 20 degrees at screen angle 270 but a left
        // turn at 90.
        EXPECT_NEAR(WheelRollDegrees(UpFromOrientation(c.beta, c.gamma), c.screenAngle), c.rollDegrees, 0.01f)
            << "beta " << c.beta << " gamma " << c.gamma << " screen " << c.screenAngle;
    }
}

TEST(DriveControls, TiltSteersFromTheCalibratedPositionPastASmallBand) {
    TiltSteering tilt;
    EXPECT_FLOAT_EQ(tilt.Steer(), 0) << "no reading yet";
    tilt.SetRoll(12);
    // Takes the present roll of 12 degrees as neutral; the angles below are counted from there.
    tilt.Calibrate();
    EXPECT_FLOAT_EQ(tilt.Steer(), 0) << "the calibrated position is neutral";
    tilt.SetRoll(12 + TiltSteering::kBandDegrees * 0.9f);
    EXPECT_FLOAT_EQ(tilt.Steer(), 0) << "inside the neutral band";
    // The band is taken off first, so 15 degrees remain of the 30 that make full lock: 0.5.
    // Sensitivity 2 doubles that to 1.
    tilt.SetRoll(12 + TiltSteering::kBandDegrees + 15);
    EXPECT_NEAR(tilt.Steer(), 0.5f, 1e-4);
    tilt.SetSensitivity(2);
    EXPECT_NEAR(tilt.Steer(), 1, 1e-4);
    tilt.SetRoll(-80);
    EXPECT_FLOAT_EQ(tilt.Steer(), -1) << "full lock, no further";
}

TEST(DriveControls, PadHasADeadZoneAndTriggersDrive) {
    PadState pad;
    pad.connected = true;
    // A small offset such as a resting stick may show counts as centred.
    pad.stickX = 0.1f;
    EXPECT_FLOAT_EQ(pad.Input().steer, 0);
    pad.stickX = -1;
    EXPECT_FLOAT_EQ(pad.Input().steer, -1);
    // The left trigger works against the right one: 1 - 0.25 = 0.75.
    pad.rightTrigger = 1, pad.leftTrigger = 0.25f;
    EXPECT_FLOAT_EQ(pad.Input().throttle, 0.75f);
    pad.connected = false;
    // The stick still reads -1, but a pad that is not connected contributes nothing.
    EXPECT_FLOAT_EQ(pad.Input().steer, 0);
}

TEST(DriveControls, StrongestRequestOfEachAxisWins) {
    KeyboardState keys;
    keys.up = true, keys.left = true;
    // No throttle, half steering to the right and full brake. Against the key's full left the
    // larger amount wins, so the result is -1 and not the sum of -0.5.
    ControlInput touch{0, 0.5f, 1};
    ControlInput in = Combine({keys.Input(), touch});
    EXPECT_FLOAT_EQ(in.throttle, 1);
    EXPECT_FLOAT_EQ(in.steer, -1);
    EXPECT_FLOAT_EQ(in.brake, 1);
    // The throttle of -3 is cut to -1. An empty list, below, gives an input at rest.
    EXPECT_FLOAT_EQ(Combine({ControlInput{-3, 4, -1}}).throttle, -1) << "inputs are kept in range";
    EXPECT_FLOAT_EQ(Combine({}).steer, 0);
}

TEST(DriveControls, ChangingTheLayoutLetsGo) {
    TouchControls t;
    t.Down(1, CentreOf(t, ControlKind::Gas));
    // The finger is never lifted; the change of layout itself must release the pedal.
    t.SetLayout(ControlLayout::Wheel);
    EXPECT_FLOAT_EQ(t.Input().throttle, 0);
}

}  // namespace

#endif
