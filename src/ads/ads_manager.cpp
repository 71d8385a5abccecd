#include "ads/ads_manager.h"

#include "platform/engine.h"

namespace hg {

namespace {
Ref<AdsManager> gInstance;
}

AdsManager& AdsManager::Instance() {
    if (!gInstance) {
        GameObject& obj = Engine::Current().CreateObject("AdsManager");
        gInstance = &obj.AddComponent<AdsManager>();
        DontDestroyOnLoad(obj);
    }
    return *gInstance.get();
}

void AdsManager::ResetForNewRun() { gInstance = Ref<AdsManager>(); }

}  // namespace hg
