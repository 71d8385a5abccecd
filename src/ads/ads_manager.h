#pragma once
// The advertising controller (placeholder: the full placement policy lives here).
#include "platform/behaviour.h"

namespace hg {

class AdsManager : public Behaviour {
public:
    AdsManager() : Behaviour(kNone) {}
    static AdsManager& Instance();
    static void ResetForNewRun();

    void ShowBanner() {}
    void HideBanner() {}
    void ShowInterstitial() {}
    void ShowInterstitialOnComplete() {}
    void ShowRewardedAdForCoins() {}
};

}  // namespace hg
