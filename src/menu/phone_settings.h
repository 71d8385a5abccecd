#pragma once
// The settings of a phone's own: how strongly tilting steers ("TiltSensitivity", a percentage; the
// front end reads it every frame) and whether the phone buzzes ("Vibration": 1 on, 0 off, absent on).
#include <array>
#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/scene/ui.h"

namespace hg {

class PhoneSettings : public Behaviour {
  public:
    PhoneSettings() : Behaviour(kNone) {}
    // The sensitivity behind each of the three tilt buttons, gentle to quick.
    static constexpr std::array<int32_t, 3> kTiltSteps = {50, 100, 200};

    std::array<Ref<Button>, 3> TiltButtons;
    Ref<Button> VibrationOn, VibrationOff;

    // The stored choices show as the greyed buttons.
    void Start() override;
    void SetTiltSensitivity(int32_t percent);
    void SetVibration(bool on);

  private:
    void ShowTilt(int32_t percent);
    void ShowVibration(bool on);
};

}  // namespace hg
