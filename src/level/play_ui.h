#pragma once
// The level screen's controller: sets up the chosen level, truck and trailer, handles the two
// outcomes of an attempt, the in-level buttons, the map routine and the advertisement breaks.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/ui.h"

namespace hg {

class MoveUI;

class PlayUI : public Behaviour {
  public:
    PlayUI() : Behaviour(kNone) {}

    Material SkyboxDay;
    Material SkyboxNight;
    AudioClip ButtonSound;
    Ref<AudioSource> GameOverSfx;
    Ref<AudioSource> BrakeMusic;
    Ref<AudioSource> HornMusic;
    Ref<AudioSource> TrailerAttachSound;
    ObjRef SidePanel;
    ObjRef PlayPanel;
    ObjRef PausePanel;
    ObjRef LevelCompletePanel;
    ObjRef GameOverPanel;
    ObjRef WaitPanel;
    ObjRef WaitPanelOver;
    ObjRef OverPanel;
    ObjRef LoadingAd;
    ObjRef DirecLight;
    ObjRef Map;
    ObjRef LoadingMapPanel;
    ObjRef NextLevelButton;
    ObjRef ParkingImage;
    Color Night{0.12f, 0.14f, 0.25f, 1};
    Color Day{0.62f, 0.64f, 0.66f, 1};
    Ref<Text> RewardTextOnComplete;
    Ref<Text> SideButtonText;
    std::vector<ObjRef> Levels;
    std::vector<ObjRef> Trailers;
    Ref<Image> ParkingFillImage;

  private:
    int leveltoplay = 0;
    int LevelReward = 500;
    bool IsClose = false;

  public:
    std::vector<ObjRef> TruckLevels;
    std::vector<ObjRef> HeadlightProj;

  private:
    bool ISLight = false;
    bool Ispause = false;
    Ref<MoveUI> MoveUii;

  public:
    Ref<Slider> EngineSlider;

    // --- set-up (level_setup.cpp)
    void Awake() override;
    void Start() override;
    Routine MapStartC();
    Routine TractorSpeed();
    void OnChangeSlider();
    void CargoReward(int Reward);

    // --- outcome (outcome.cpp)
    void OnLevelComplete();
    Routine OnGameOverCo(float wait);
    Routine Oncomplt();

    // --- controls (controls.cpp)
    void OnPause();
    // The app went to the background (false) or came back (true): a running level pauses as the
    // pause button pauses it, without the advertisement break; coming back leaves it paused.
    void OnApplicationFocus(bool hasFocus);
    void OnResume();
    void OnHome();
    void OnNext();
    void OnRestart();
    void OnEngineButton();
    void OnHeadlight();
    void OnWhichButton(const std::string& WhichButton);
    void OnButtonSound();
    void RateUs();
    void MoreGames();
    // Opens the store page of cross-promotion title `index` (0 to 15).
    void OnCrossPromo(int index);
    Routine MapC();

    // --- advertisement breaks (ad_breaks.cpp)
    Routine LoadingAdC();
    Routine LoadingAdonPause();
    Routine LoadingAdOnComplete();

    // Read-only views of the working state, for the screen and the tests.
    int levelBeingPlayed() const { return leveltoplay; }
    int levelReward() const { return LevelReward; }
    bool isPaused() const { return Ispause; }
    bool lightsOn() const { return ISLight; }
    bool sidePanelClosed() const { return IsClose; }

  private:
    void ApplyQuality();
    void ApplyFog();
    void ApplyDayOrNight();
    void ActivateChosenTrailer();
    void ActivateRig();
    void ActivateChosenLevel();
    void WriteLevelNumber();
    void PayReward();
    void MoveLevelProgressOn();
    void SlidePanels(const ObjRef& in, const ObjRef& out);
    void PauseLevel();
    void ReleaseAudioPause();
};

// Switches an entry of `list` on; an index outside the list is reported instead of touched.
bool ActivateEntry(const std::vector<ObjRef>& list, int index, const char* listName);

}  // namespace hg
