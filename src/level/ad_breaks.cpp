// The level screen's advertisement breaks: the overlay goes up, a full-screen advertisement is
// asked for while it is up, and the overlay comes down. Both waits count real time, because the
// breaks start while the level is paused or slowed behind an outcome menu.
#include "ads/ads_manager.h"
#include "level/play_ui.h"
#include "platform/engine.h"

namespace hg {

Routine PlayUI::AdBreak(void (*show)()) {
    LoadingAd.SetActive(true);
    co_await WaitRealtime(1.0);
    show();
    co_await WaitRealtime(1.5);
    LoadingAd.SetActive(false);
}

namespace {
void ShowFullScreen() { AdsManager::Instance().ShowInterstitial(); }
}  // namespace

Routine PlayUI::LoadingAdC() { return AdBreak(ShowFullScreen); }

Routine PlayUI::LoadingAdonPause() { return AdBreak(ShowFullScreen); }

Routine PlayUI::LoadingAdOnComplete() { return AdBreak(ShowFullScreen); }

}  // namespace hg
