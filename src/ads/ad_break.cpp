/*
 * Brackets one AdsManager request between raising and lowering an overlay, 2.5 real seconds in
 * all.
 */
#include "ads/ad_break.h"

namespace hg {

Routine AdBreak(ObjRef overlay, AdRequest request) {
    overlay.SetActive(true);
    co_await WaitRealtime(1.0);
    (AdsManager::Instance().*request)();
    co_await WaitRealtime(1.5);
    overlay.SetActive(false);
}

}  // namespace hg
