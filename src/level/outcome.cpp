// The two ends of an attempt: the level completed (reward, progress, complete menu) and the game
// over (notice, wait, game-over menu).
#include <string>

#include "ads/ads_manager.h"
#include "level/play_ui.h"
#include "menu/move_ui.h"
#include "platform/core/script_api.h"
#include "progress/run_state.h"

namespace hg {

namespace {
constexpr int kLastLevel = 16;
// Behind the outcome menus the world goes on at one hundredth of its speed.
constexpr float kOutcomeTimeScale = 0.01f;
}  // namespace

void PlayUI::OnLevelComplete() {
    ParkingImage.SetActive(false);
    Time::SetTimeScale(kOutcomeTimeScale);
    SlidePanels(LevelCompletePanel, PlayPanel);
    AdsManager::Instance().ShowBanner();
    RewardTextOnComplete->text = std::to_string(LevelReward);
    PayReward();
    StartCoroutine("LoadingAdOnComplete", LoadingAdOnComplete());
    if (leveltoplay == kLastLevel) {
        NextLevelButton.SetActive(false);
        return;
    }
    MoveLevelProgressOn();
}

void PlayUI::PayReward() {
    RunState::TotalMoney = AddCoins(RunState::TotalMoney, LevelReward);
    Prefs::SetInt("TotalMoney", RunState::TotalMoney);
}

// Only the next level to clear moves the counter on; replaying an earlier level pays again and
// leaves it alone.
void PlayUI::MoveLevelProgressOn() {
    if (leveltoplay < 1 || leveltoplay >= kLastLevel) return;
    if (Prefs::GetInt("LevelCompleteT") == leveltoplay - 1) Prefs::SetInt("LevelCompleteT", leveltoplay);
}

Routine PlayUI::OnGameOverCo(float wait) {
    OverPanel.SetActive(true);
    WaitPanelOver.SetActive(true);
    GameOverSfx->Play();
    co_await WaitRealtime(wait);
    Time::SetTimeScale(kOutcomeTimeScale);
    ParkingImage.SetActive(false);
    WaitPanelOver.SetActive(false);
    SlidePanels(GameOverPanel, PlayPanel);
    AdsManager::Instance().ShowBanner();
    StartCoroutine("LoadingAdC", LoadingAdC());
}

Routine PlayUI::Oncomplt() {
    WaitPanel.SetActive(true);
    co_await WaitRealtime(1.0);
    WaitPanel.SetActive(false);
}

void PlayUI::SlidePanels(const ObjRef& in, const ObjRef& out) {
    if (!MoveUii) {
        Debug::LogError("the level screen has no panel animator (MoveUI)");
        return;
    }
    MoveUii->AdjustPanel(in, out);
}

}  // namespace hg
