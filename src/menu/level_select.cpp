// Level selection: the locks of the levels not yet open, choosing a level and the way to it.
#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "menu/main_ui.h"
#include "platform/core/script_api.h"
#include "progress/run_state.h"

namespace hg {

namespace {

constexpr int32_t kLevelCount = 16;

// Level n is open once the level before it has been completed in order; level 1 always is, even
// when a damaged store holds a negative count.
bool LevelOpen(int32_t level) {
    return std::max(Prefs::GetInt("LevelCompleteT"), 0) >= level - 1;
}

}  // namespace

void MainUI::HideOpenLevelLocks() {
    // The list holds the buttons of levels 2 to 16, so the first "LevelCompleteT" entries are open.
    for (size_t i = 0; static_cast<int64_t>(i) < Prefs::GetInt("LevelCompleteT") && i < LevelBtn.size();
         ++i) {
        GameObject* button = LevelBtn[i].gameObject();
        GameObject* lock = button ? button->FindChild("Image") : nullptr;
        Image* picture = lock ? lock->GetComponent<Image>() : nullptr;
        if (!picture) {
            Debug::LogError("MainUI: level button " + std::to_string(i + 2) + " has no lock picture");
            continue;
        }
        picture->enabled = false;
    }
}

void MainUI::OnSelectLevel(int32_t WhichLevel) {
    // The level screen has levels 1 to 16 only.
    if (WhichLevel < 1 || WhichLevel > kLevelCount) {
        Debug::LogError("MainUI: there is no level " + std::to_string(WhichLevel));
        return;
    }
    if (!LevelOpen(WhichLevel)) return;
    LevelShowing = WhichLevel;
    Level();
}

void MainUI::Level() {
    Debug::Log(std::to_string(LevelShowing));
    RunState::LevelToPlay = LevelShowing;
    LevelSelectionPanel.SetActive(false);
    StartCoroutine("LoadingLvl", LoadingLvl());
}

Routine MainUI::LoadingLvl() {
    Loading.SetActive(true);
    co_await WaitGame(1.0);
    AdsManager::Instance().ShowInterstitial();
    co_await WaitGame(2.0);
    SceneManager::LoadScene("PlayScene");
}

}  // namespace hg
