/*
 * Shows the stored tilt and vibration choices on the settings buttons and stores new ones. Start
 * and the setters share the same two display methods, which grey a button when its choice is the
 * current one.
 */
#include "menu/phone_settings.h"

#include "platform/core/script_api.h"

namespace hg {

namespace {

int32_t StoredTilt() {
    return Prefs::HasKey("TiltSensitivity") ? Prefs::GetInt("TiltSensitivity") : 100;
}

// Any stored value but 0 counts as on.
bool StoredVibration() {
    return !Prefs::HasKey("Vibration") || Prefs::GetInt("Vibration") != 0;
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    // A button that was not assigned is passed over.
    if (Button* b = button.get()) b->interactable = interactable;
}

}  // namespace

void PhoneSettings::Start() {
    ShowTilt(StoredTilt());
    ShowVibration(StoredVibration());
}

void PhoneSettings::SetTiltSensitivity(int32_t percent) {
    ShowTilt(percent);
    Prefs::SetInt("TiltSensitivity", percent);
}

void PhoneSettings::SetVibration(bool on) {
    ShowVibration(on);
    Prefs::SetInt("Vibration", on ? 1 : 0);
}

// A sensitivity edited by hand to another value greys none of the three.
void PhoneSettings::ShowTilt(int32_t percent) {
    for (size_t i = 0; i < kTiltSteps.size(); ++i) SetInteractable(TiltButtons[i], kTiltSteps[i] != percent);
}

void PhoneSettings::ShowVibration(bool on) {
    SetInteractable(VibrationOn, !on);
    SetInteractable(VibrationOff, on);
}

}  // namespace hg
