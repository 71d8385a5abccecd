// The menu's settings: sound, fog, day or night look, graphics quality, steering method, the
// one-time graphics pop-up and the cross-promotion links.
#include <array>

#include "menu/main_ui.h"
#include "platform/core/script_api.h"
#include "platform/data/config.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {

// The engine quality level behind each stored choice 1, 2 and 3.
constexpr std::array<int, 3> kQualityLevels = {0, 2, 4};

// The steering method behind each choice 0 to 3 of the steering buttons.
constexpr std::array<SteeringMethod, 4> kSteeringMethods = {SteeringMethod::Buttons, SteeringMethod::Tilt,
                                                            SteeringMethod::Wheel, SteeringMethod::Joystick};

void UseSteering(int32_t choice) {
    VehicleSettings::SetSteering(kSteeringMethods[static_cast<size_t>(choice)]);
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    button->interactable = interactable;
}

}  // namespace

// --- creation step

void MainUI::ApplyStoredFog() {
    const bool on = Prefs::GetInt("Fog") == 1;
    RenderSettings::SetFog(on);
    SetInteractable(FogOn, !on);
    SetInteractable(FogOFf, on);
}

void MainUI::ApplyStoredLook() {
    if (Prefs::GetInt("Day") == 1)
        ApplyNightLook(0.2f);
    else
        ApplyDayLook();
}

void MainUI::ApplyStoredSound() {
    if (!Prefs::HasKey("Sound")) {
        AudioListener::SetPause(false);
        SetInteractable(SoundOnB, false);
        SetInteractable(SoundOffB, true);
        Prefs::SetInt("Sound", 2);
    }
    const bool off = Prefs::GetInt("Sound") == 1;
    AudioListener::SetPause(off);
    SetInteractable(SoundOnB, off);
    SetInteractable(SoundOffB, !off);
}

void MainUI::ApplyControlDefault() {
    if (Prefs::HasKey("Control")) return;
    Prefs::SetInt("Control", 1);
    UseSteering(0);
    SetSteeringButtons(0);
}

void MainUI::ApplyStoredControl() {
    const int32_t control = Prefs::GetInt("Control");
    // Stored 1 to 3 are the choices 0 to 2 of the steering buttons; anything else leaves the method.
    if (control < 1 || control > 3) return;
    UseSteering(control - 1);
    SetSteeringButtons(control - 1);
}

// --- before the first frame

void MainUI::ApplyStoredQuality() {
    int32_t stored = Prefs::GetInt("QualitySetting");
    // An absent key is the device's choice (the first one, unless the device is judged stronger).
    if (!Prefs::HasKey("QualitySetting")) stored = QualitySettings::DeviceChoice();
    if (stored < 1 || stored > 3) return;
    QualitySettings::SetQualityLevel(kQualityLevels[static_cast<size_t>(stored - 1)]);
    SetQualityButtons(stored);
}

void MainUI::ApplyStoredDayOrNight() {
    const bool night = Prefs::GetString("DayOrNight") == "Night";
    SetInteractable(NightButton, !night);
    SetInteractable(DayButton, night);
}

// --- the settings rows of the dispatch

void MainUI::SetSound(bool on) {
    AudioListener::SetPause(!on);
    Prefs::SetInt("Sound", on ? 2 : 1);
    SetInteractable(SoundOnB, !on);
    SetInteractable(SoundOffB, on);
}

void MainUI::SetFog(bool on) {
    RenderSettings::SetFog(on);
    Prefs::SetInt("Fog", on ? 1 : 2);
    SetInteractable(FogOn, !on);
    SetInteractable(FogOFf, on);
}

void MainUI::SetDayNightSystem(bool on) {
    Prefs::SetInt("Day", on ? 1 : 2);
    // The button's night look is brighter than the one applied on entry.
    if (on)
        ApplyNightLook(0.3f);
    else
        ApplyDayLook();
}

void MainUI::ApplyNightLook(float intensity) {
    SetLightIntensity(intensity);
    RenderSettings::SetAmbientLight(Night);
    SetInteractable(EnvOnB, false);
    SetInteractable(EnvOffB, true);
    RenderSettings::SetSkybox(SkyboxNight);
}

void MainUI::ApplyDayLook() {
    SetInteractable(EnvOnB, true);
    SetInteractable(EnvOffB, false);
    SetLightIntensity(0.6f);
    RenderSettings::SetSkybox(SkyBoxDay);
    RenderSettings::SetAmbientLight(Day);
}

void MainUI::SetLightIntensity(float intensity) {
    Light* light = direcLight ? direcLight.get()->GetComponent<Light>() : nullptr;
    if (!light) {
        Debug::LogError("MainUI: direcLight has no light");
        return;
    }
    light->intensity = intensity;
}

void MainUI::PlayButtonSound() {
    AudioSource* source = gameObject().GetComponent<AudioSource>();
    if (!source) {
        Debug::LogError("MainUI: no audio source for the button sound");
        return;
    }
    source->PlayOneShot(ButtonSound);
}

// --- quality and steering

void MainUI::QualitySetting(int32_t quality) {
    if (quality < 1 || quality > 3) return;
    SetQualityButtons(quality);
    QualitySettings::SetQualityLevel(kQualityLevels[static_cast<size_t>(quality - 1)]);
    Prefs::SetInt("QualitySetting", quality);
}

void MainUI::SetQualityButtons(int32_t current) {
    SetInteractable(QualityFast, current != 1);
    SetInteractable(QualityNormal, current != 2);
    SetInteractable(QualityAwesome, current != 3);
}

void MainUI::SetMobileController(int32_t index) {
    if (index < 0 || index > 3) return;
    UseSteering(index);
    // The joystick lasts for this run only: its buttons and the stored choice stay as they are.
    if (index == 3) return;
    SetSteeringButtons(index);
    Prefs::SetInt("Control", index + 1);
}

void MainUI::SetSteeringButtons(int32_t current) {
    SetInteractable(ArrowB, current != 0);
    SetInteractable(TiltB, current != 1);
    SetInteractable(SteeringB, current != 2);
}

// --- the one-time pop-up

Routine MainUI::OptimizeGraphicC() {
    co_await WaitGame(2.0);
    AdjustPanel(OptimizGraphicsPopUp, FakePanel);
    co_await WaitGame(3.0);
    AdjustPanel(FakePanel, OptimizGraphicsPopUp);
}

// --- cross-promotion

void MainUI::OnCrossPromoFirst() {
    OpenCrossPromo(0);
}
void MainUI::OnCrossPromoSecond() {
    OpenCrossPromo(1);
}

void MainUI::OpenCrossPromo(size_t index) {
    const auto& titles = Config().menuCrossPromo;
    if (index >= titles.size()) {
        Debug::LogError("MainUI: no cross-promotion title " + std::to_string(index + 1) +
                        " in the configuration");
        return;
    }
    Application::OpenURL(titles[index].url);
}

}  // namespace hg
