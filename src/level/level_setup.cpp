// Level set-up: graphics settings, the chosen trailer, rig and level, the engine tuning and the
// level's stored group number.
#include <array>
#include <string>

#include "ads/ads_manager.h"
#include "level/play_ui.h"
#include "level/player_vehicle.h"
#include "menu/move_ui.h"
#include "platform/core/engine.h"
#include "progress/run_state.h"

namespace hg {

namespace {

constexpr int kLevelCount = 16;
// The group number stored under "LEVEL_NO" for levels 1 to 16.
constexpr std::array<int, kLevelCount> kLevelGroup{1, 2, 3, 1, 1, 3, 2, 1, 1, 3, 1, 3, 3, 2, 3, 2};

// What the engine-power slider sets outright for trucks 0, 1 and 2.
struct EngineFigures {
    float torque;
    float topSpeed;
};
constexpr std::array<EngineFigures, 3> kSliderFigures{{{650, 80}, {680, 100}, {700, 120}}};
// What TractorSpeed adds 2 s after set-up for trucks 0, 1 and 2.
constexpr std::array<EngineFigures, 3> kTractorBoost{{{0, 0}, {2500, 20}, {4000, 30}}};
constexpr EngineFigures kFullPowerBoost{800, 50};

bool IsTunedTruck(int truck) {
    return truck >= 0 && truck < static_cast<int>(kSliderFigures.size());
}

}  // namespace

bool ActivateEntry(const std::vector<ObjRef>& list, int index, const char* listName) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) {
        Debug::LogError(std::string(listName) + " has no entry " + std::to_string(index) + " (it holds " +
                        std::to_string(list.size()) + ")");
        return false;
    }
    list[static_cast<size_t>(index)].SetActive(true);
    return true;
}

void PlayUI::Awake() {
    AdsManager::Instance().HideBanner();
    ActivateChosenTrailer();
    ApplyQuality();
    ApplyFog();
    ApplyDayOrNight();
    ActivateRig();
    MoveUii = Engine::Current().FindObjectOfType<MoveUI>();
    if (IsTunedTruck(RunState::TruckShowing)) StartCoroutine("TractorSpeed", TractorSpeed());
    RunState::FirstPlay = false;
    Time::SetTimeScale(1.0f);
    leveltoplay = RunState::LevelToPlay;
    Debug::Log(std::to_string(leveltoplay));
    ActivateChosenLevel();
    WriteLevelNumber();
}

void PlayUI::Start() {
    AdsManager::Instance().HideBanner();
    StartCoroutine("MapStartC", MapStartC());
}

void PlayUI::ActivateChosenTrailer() {
    ActivateEntry(Trailers, RunState::TrailerShowing, "Trailers");
}

// The rig entry goes with the chosen trailer, like the trailer itself.
void PlayUI::ActivateRig() {
    ActivateEntry(TruckLevels, RunState::TrailerShowing, "TruckLevels");
}

void PlayUI::ActivateChosenLevel() {
    // Level n sits at index n - 1.
    if (leveltoplay < 1 || static_cast<size_t>(leveltoplay) > Levels.size()) {
        Debug::LogError("LevelToPlay " + std::to_string(leveltoplay) +
                        " is not a level of this screen (1 to " + std::to_string(Levels.size()) + ")");
        return;
    }
    Levels[static_cast<size_t>(leveltoplay - 1)].SetActive(true);
}

void PlayUI::ApplyQuality() {
    // An absent setting is the device's choice: the lowest quality unless the device is judged stronger.
    const int32_t choice =
        Prefs::HasKey("QualitySetting") ? Prefs::GetInt("QualitySetting") : QualitySettings::DeviceChoice();
    switch (choice) {
        case 1:
            QualitySettings::SetQualityLevel(0);
            break;
        case 2:
            QualitySettings::SetQualityLevel(2);
            break;
        case 3:
            QualitySettings::SetQualityLevel(4);
            break;
        default:
            break;
    }
}

void PlayUI::ApplyFog() {
    RenderSettings::SetFog(Prefs::GetInt("Fog") == 1);
}

void PlayUI::ApplyDayOrNight() {
    const bool night = Prefs::GetInt("Day") == 1;
    if (Light* light = DirecLight ? DirecLight->GetComponent<Light>() : nullptr)
        light->intensity = night ? 0.2f : 0.45f;
    else
        Debug::LogError("DirecLight carries no light");
    RenderSettings::SetSkybox(night ? SkyboxNight : SkyboxDay);
    RenderSettings::SetAmbientLight(night ? Night : Day);
}

void PlayUI::WriteLevelNumber() {
    if (leveltoplay < 1 || leveltoplay > kLevelCount) return;
    Prefs::SetInt("LEVEL_NO", kLevelGroup[static_cast<size_t>(leveltoplay - 1)]);
}

Routine PlayUI::MapStartC() {
    co_await WaitGame(0.3);
    Map.SetActive(false);
}

Routine PlayUI::TractorSpeed() {
    co_await WaitGame(2.0);
    // The truck index is read again now, not at set-up.
    const int truck = RunState::TruckShowing;
    if (truck == 1 || truck == 2) {
        const EngineFigures& boost = kTractorBoost[static_cast<size_t>(truck)];
        PlayerEngine::Add(boost.torque, boost.topSpeed);
    }
}

void PlayUI::OnChangeSlider() {
    if (!EngineSlider) return;
    if (EngineSlider->value() == 1.0f) {
        PlayerEngine::Add(kFullPowerBoost.torque, kFullPowerBoost.topSpeed);
        return;
    }
    const int truck = RunState::TruckShowing;
    if (!IsTunedTruck(truck)) return;
    const EngineFigures& set = kSliderFigures[static_cast<size_t>(truck)];
    PlayerEngine::Set(set.torque, set.topSpeed);
}

void PlayUI::CargoReward(int Reward) {
    LevelReward = Reward;
}

}  // namespace hg
