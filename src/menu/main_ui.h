#pragma once
// The menu screen's controller: panels, settings, the garage, level selection and free coins.
// The class-level coin balance and vehicle choice live in the run state (RunState::TotalMoney,
// RunState::TruckShowing, RunState::TrailerShowing).
#include <cstdint>
#include <string_view>
#include <vector>

#include "ads/free_coins_receiver.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"

namespace hg {

class MoveUI;

class MainUI : public Behaviour, public FreeCoinsReceiver {
  public:
    MainUI() : Behaviour(kUpdate) {}

    std::vector<ObjRef> TruckTrailers;
    std::vector<ObjRef> Trucks;
    std::vector<ObjRef> TruckSpecs;
    ObjRef TrailerBuyButton;
    ObjRef PlayButtonT;
    ObjRef PlayButtonTruck;
    ObjRef TruckBuyButton;
    ObjRef LevelSelectionPanel;
    ObjRef MainPanel;
    ObjRef SettingPanel;
    ObjRef TrailerSelectionPanel;
    ObjRef NoMoneyPopUp;
    ObjRef BuyPopUp;
    ObjRef FakePanel;
    ObjRef TruckSelectionPanel;
    ObjRef direcLight;
    ObjRef OptimizGraphicsPopUp;
    ObjRef CoinsImage;
    std::vector<Ref<Button>> LevelBtn;
    Ref<Button> QualityFast, QualityNormal, QualityAwesome;
    Ref<Button> DayButton, NightButton;
    Ref<Button> SoundOnB, SoundOffB;
    Ref<Button> TiltB, SteeringB, ArrowB;
    Ref<Button> EnvOnB, EnvOffB;
    Ref<Button> FogOn, FogOFf;
    ObjRef Loading;
    // LevelShowing and the two price steps are fixed when the controller is made, not set on the screen.
    int32_t LevelShowing = 1;
    int32_t TrailerPrice = 1500;
    int32_t TrailerPriceActual = 0;
    int32_t TruckPriceActual = 0;
    int32_t TruckPrice = 2500;
    Ref<Text> TrailerPriceText, TotalMoneyText, TruckPriceText;
    ObjRef Positionss;
    Material SkyBoxDay, SkyboxNight;
    Color Day, Night;
    Ref<MoveUI> MoveUII;
    AudioClip ButtonSound;
    ObjRef FreeCoinsRewardedOrNotPopUp;
    Ref<Text> FreeCoinsAdResultText;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Most menu buttons call this with their own name; an unlisted name does nothing.
    void OnButtonClick(std::string_view ButtonName);
    void QualitySetting(int32_t quality);
    void SetMobileController(int32_t index);
    Routine OptimizeGraphicC();
    // The two cross-promotion titles of the menu.
    void OnCrossPromoFirst();
    void OnCrossPromoSecond();

    void OnTrucks(int32_t a);
    void OnTruckTrailer(int32_t a);
    Routine BuyVehicleC();
    Routine NoMoneyC();

    void OnSelectLevel(int32_t WhichLevel);
    void Level();
    Routine LoadingLvl();

    Routine RewardedAdForFreeCoinsResultCo(bool isadwatched);
    void OnFreeCoinsResult(bool isadwatched) override;

  private:
    // Creation step, one setting at a time.
    void ApplyStoredFog();
    void ApplyStoredLook();
    void ApplyStoredSound();
    void ApplyControlDefault();
    void ApplyStoredControl();
    // Before the first frame.
    void ApplyStoredQuality();
    void ApplyStoredDayOrNight();
    void HideOpenLevelLocks();

    // Setting rows of the dispatch.
    void SetSound(bool on);
    void SetFog(bool on);
    void SetDayNightSystem(bool on);
    void ApplyNightLook(float intensity);
    void ApplyDayLook();
    void SetLightIntensity(float intensity);
    void PlayButtonSound();
    void OpenCrossPromo(size_t index);
    void SetSteeringButtons(int32_t current);
    void SetQualityButtons(int32_t current);

    // Garage rows of the dispatch.
    void OnMainPlayButton();
    void OnBackButtonTruck();
    void BuyTruck();
    void TruckScrPlayButton();
    void OnBackButtonT();
    void BuyTrailer();
    void TrailerScrPlayButton();
    void OnBackButtonL();
    void ShowRememberedTruck();
    void AdjustPanel(const ObjRef& in, const ObjRef& out);

    void OnFreeCoinsClick();
};

}  // namespace hg
