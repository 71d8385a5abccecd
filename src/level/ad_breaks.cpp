// The level screen's advertisement breaks: the overlay goes up, a full-screen advertisement is
// asked for while it is up, and the overlay comes down. The breaks start while the level is paused
// or slowed behind an outcome menu, so their waits count real time.
#include "ads/ad_break.h"
#include "level/play_ui.h"

namespace hg {

Routine PlayUI::LoadingAdC() {
    return AdBreak(LoadingAd, &AdsManager::ShowInterstitial);
}

Routine PlayUI::LoadingAdonPause() {
    return AdBreak(LoadingAd, &AdsManager::ShowInterstitial);
}

Routine PlayUI::LoadingAdOnComplete() {
    return AdBreak(LoadingAd, &AdsManager::ShowInterstitial);
}

}  // namespace hg
