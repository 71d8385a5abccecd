/*
 * Decides whether a driving aid is on and applies the larger text. A stored 1 or 2 settles the
 * matter; otherwise the level does, and ApplyTextSize asks the same question before it touches a
 * screen.
 */
#include "progress/aid_settings.h"

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

namespace hg {

std::string_view AidKey(Aid aid) {
    for (const AidInfo& info : kAids)
        if (info.aid == aid) return info.key;
    return {};
}

AidChoice StoredAidChoice(Aid aid) {
    // A value written by another version of the game counts as no choice yet.
    switch (Prefs::GetInt(AidKey(aid))) {
        case 1:
            return AidChoice::On;
        case 2:
            return AidChoice::Off;
        default:
            return AidChoice::Default;
    }
}

void StoreAidChoice(Aid aid, AidChoice choice) {
    Prefs::SetInt(AidKey(aid), static_cast<int32_t>(choice));
}

bool AidOn(Aid aid, int level) {
    switch (StoredAidChoice(aid)) {
        case AidChoice::On:
            return true;
        case AidChoice::Off:
            return false;
        case AidChoice::Default:
            break;
    }
    // This must come before the level test, which would otherwise turn larger text on in levels 1
    // to 3.
    if (aid == Aid::LargeText) return false;
    return level >= 1 && level <= kLastEasyLevel;
}

void ApplyTextSize(Engine& engine, int level) {
    if (!AidOn(Aid::LargeText, level)) return;
    // The size is multiplied in place, so a second call on one screen would compound: 32 becomes
    // 38.4, then 46.08.
    for (GameObject* o : engine.AllObjects())
        if (Text* t = o->GetComponent<Text>()) t->fontSize *= kLargeTextScale;
}

}  // namespace hg
