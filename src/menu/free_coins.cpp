// The free-coins offer: a rewarded video pays 100 coins, and a pop-up tells the outcome.
#include "ads/ads_manager.h"
#include "menu/main_ui.h"
#include "platform/core/script_api.h"
#include "progress/run_state.h"

namespace hg {

void MainUI::OnFreeCoinsClick() {
    AdsManager::Instance().ShowRewardedAdForCoins();
}

void MainUI::OnFreeCoinsResult(bool isadwatched) {
    StartCoroutine("RewardedAdForFreeCoinsResultCo", RewardedAdForFreeCoinsResultCo(isadwatched));
}

// The ad's outcome decides both the balance and the text, and the text is set before the pop-up
// appears.
Routine MainUI::RewardedAdForFreeCoinsResultCo(bool isadwatched) {
    if (isadwatched) {
        // Paid ahead of the wait, so the coins do not hang on the pop-up's two seconds running to
        // their end; a skipped ad leaves the balance alone.
        RunState::TotalMoney = AddCoins(RunState::TotalMoney, 100);
        FreeCoinsAdResultText->text = "100 Coins Rewarded. Enjoy";
    } else {
        FreeCoinsAdResultText->text = "Ad Skipped Or Not Available. Retry";
    }
    FreeCoinsRewardedOrNotPopUp.SetActive(true);
    co_await WaitRealtime(2.0);
    FreeCoinsRewardedOrNotPopUp.SetActive(false);
}

}  // namespace hg
