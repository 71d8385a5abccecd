// The level screen's buttons: pause menu, ways out, headlights, side panel, sounds, links, and the
// map routine that follows the first hitch of the trailer.
#include <string>

#include "ads/ads_manager.h"
#include "level/play_ui.h"
#include "menu/move_ui.h"
#include "platform/core/script_api.h"
#include "platform/data/config.h"
#include "platform/scene/audio.h"

namespace hg {

namespace {
// Not 0: the world still creeps on behind the pause menu.
constexpr float kPausedTimeScale = 0.0001f;
// Below this the level is paused or behind an outcome menu, and a lost focus leaves it so.
constexpr float kRunningTimeScale = 0.5f;
}  // namespace

void PlayUI::OnPause() {
    PauseLevel();
    StartCoroutine("LoadingAdonPause", LoadingAdonPause());
}

// Nobody watches an advertisement in a window in the background.
void PlayUI::OnApplicationFocus(bool hasFocus) {
    if (hasFocus || Ispause || Time::timeScale() < kRunningTimeScale) return;
    PauseLevel();
}

void PlayUI::PauseLevel() {
    AudioListener::SetPause(true);
    Time::SetTimeScale(kPausedTimeScale);
    SlidePanels(PausePanel, PlayPanel);
    Ispause = true;
    AdsManager::Instance().ShowBanner();
}

void PlayUI::OnResume() {
    Time::SetTimeScale(1.0f);
    SlidePanels(PlayPanel, PausePanel);
    AdsManager::Instance().HideBanner();
    ReleaseAudioPause();
}

void PlayUI::OnHome() {
    SceneManager::LoadScene("Loading");
    ReleaseAudioPause();
}

// Only a pause takes the audio pause back; without one the player's sound setting stays.
void PlayUI::ReleaseAudioPause() {
    if (!Ispause) return;
    AudioListener::SetPause(false);
    Ispause = false;
}

void PlayUI::OnNext() {
    SceneManager::LoadScene("Loading");
}

// From the pause menu the restarted level must not start silent: the pause menu's audio pause goes too.
void PlayUI::OnRestart() {
    SceneManager::LoadScene("PlayScene");
    ReleaseAudioPause();
}

void PlayUI::OnEngineButton() {
    SlidePanels(PlayPanel, LevelCompletePanel);
}

void PlayUI::OnHeadlight() {
    const bool on = !ISLight;
    for (const ObjRef& beam : HeadlightProj) beam.SetActive(on);
    ISLight = on;
}

void PlayUI::OnWhichButton(const std::string& WhichButton) {
    if (WhichButton == "SideButton") {
        // The label names what the next press does.
        IsClose = !IsClose;
        SidePanel.SetActive(!IsClose);
        SideButtonText->text = IsClose ? "OPEN" : "CLOSE";
    } else if (WhichButton == "BrakeMusic") {
        BrakeMusic->Play();
    } else if (WhichButton == "HornMusic") {
        HornMusic->Play();
    }
}

void PlayUI::OnButtonSound() {
    if (AudioSource* source = gameObject().GetComponent<AudioSource>())
        source->PlayOneShot(ButtonSound);
    else
        Debug::LogError("PlayUI has no audio source for the click sound");
}

void PlayUI::RateUs() {
    Application::OpenURL(Config().rateUsUrl);
}

void PlayUI::MoreGames() {
    Application::OpenURL(Config().moreGamesUrl);
}

void PlayUI::OnCrossPromo(int index) {
    const auto& titles = Config().levelCrossPromo;
    if (index < 0 || static_cast<size_t>(index) >= titles.size()) {
        Debug::LogError("no cross-promotion title " + std::to_string(index + 1) + " is configured");
        return;
    }
    Application::OpenURL(titles[static_cast<size_t>(index)].url);
}

// Shown after the first hitch: a loading-map overlay carries an advertisement, then the map.
Routine PlayUI::MapC() {
    co_await WaitGame(3.0);
    SlidePanels(LoadingMapPanel, PlayPanel);
    co_await WaitGame(2.0);
    AdsManager::Instance().ShowInterstitial();
    co_await WaitGame(1.0);
    SlidePanels(PlayPanel, LoadingMapPanel);
    co_await WaitGame(1.0);
    Map.SetActive(true);
}

}  // namespace hg
