/*
 * Makes the advertising controller's argument-free operations callable by name through the script
 * registry. A constant table pairs each name with a pointer to the member function, and one
 * registration pass binds the AdsManager type and turns the rows into handlers. When a handler
 * runs, it calls its member function on the controller the binding hands it, so the table holds no
 * controller and no state of its own.
 */
#include "ads/ads_manager.h"
#include "app/script_types.h"

namespace hg {

namespace {
using Operation = void (AdsManager::*)();

struct NamedOperation {
    // The spelling callers use. It is typed by hand beside the pointer, so the compiler does not
    // check that the two agree, and a rename needs both edited.
    const char* name;
    Operation op;
};

// Every public operation of the advertising controller that takes no argument.
constexpr NamedOperation kOperations[] = {
    {"InitSmartBannerAtTop", &AdsManager::InitSmartBannerAtTop},
    {"ShowSmartBannerAtTop", &AdsManager::ShowSmartBannerAtTop},
    {"InitSmartBannerAtBottom", &AdsManager::InitSmartBannerAtBottom},
    {"ShowSmartBannerAtBottom", &AdsManager::ShowSmartBannerAtBottom},
    {"InitBannerAtTop", &AdsManager::InitBannerAtTop},
    {"ShowBannerAtTop", &AdsManager::ShowBannerAtTop},
    {"InitBannerAtBottom", &AdsManager::InitBannerAtBottom},
    {"ShowBannerAtBottom", &AdsManager::ShowBannerAtBottom},
    {"InitSmartBannerAtTop2", &AdsManager::InitSmartBannerAtTop2},
    {"ShowSmartBannerAtTop2", &AdsManager::ShowSmartBannerAtTop2},
    {"InitSmartBannerAtBottom2", &AdsManager::InitSmartBannerAtBottom2},
    {"ShowSmartBannerAtBottom2", &AdsManager::ShowSmartBannerAtBottom2},
    {"InitBannerAtTop2", &AdsManager::InitBannerAtTop2},
    {"ShowBannerAtTop2", &AdsManager::ShowBannerAtTop2},
    {"InitBannerAtBottom2", &AdsManager::InitBannerAtBottom2},
    {"ShowBannerAtBottom2", &AdsManager::ShowBannerAtBottom2},
    {"ShowBanner", &AdsManager::ShowBanner},
    {"HideBanner", &AdsManager::HideBanner},
    {"DestroyBanner", &AdsManager::DestroyBanner},
    {"InitInterstitial", &AdsManager::InitInterstitial},
    {"ShowInterstitial", &AdsManager::ShowInterstitial},
    {"ShowInterstitialOnPause", &AdsManager::ShowInterstitialOnPause},
    {"ShowInterstitialOnComplete", &AdsManager::ShowInterstitialOnComplete},
    {"ShowInterstitialOnFail", &AdsManager::ShowInterstitialOnFail},
    {"ShowInterstitialOnLevelSelection", &AdsManager::ShowInterstitialOnLevelSelection},
    {"ShowPrimaryInter", &AdsManager::ShowPrimaryInter},
    {"ShowVideoInter", &AdsManager::ShowVideoInter},
    {"ShowCachedOnPaint", &AdsManager::ShowCachedOnPaint},
    {"initvideo", &AdsManager::initvideo},
    {"ShowVideoRewardedAd", &AdsManager::ShowVideoRewardedAd},
    {"ShowRewardedVideoAd", &AdsManager::ShowRewardedVideoAd},
    {"ShowRewardedAdForCoins", &AdsManager::ShowRewardedAdForCoins},
};
}  // namespace

void RegisterAdsScripts(ScriptRegistry& registry) {
    auto binder = registry.Type<AdsManager>("AdsManager");
    for (const NamedOperation& entry : kOperations) {
        // The handler captures its own copy of the pointer, so it does not depend on the loop
        // variable. For the ShowBanner row it runs manager.ShowBanner() and ignores the
        // ScriptArgs.
        Operation op = entry.op;
        binder.Op(entry.name, "", [op](AdsManager& manager, ScriptArgs&) { (manager.*op)(); });
    }
}

}  // namespace hg
