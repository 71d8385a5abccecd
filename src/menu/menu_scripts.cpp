/*
 * Exposes the menu controller's public actions to scripts by name. Each entry pairs a name with a
 * signature and a lambda that unpacks the arguments and makes the call; the signature's letter has
 * to match the accessor used, s with Text, i with Int and b with Bool.
 */
#include "app/script_types.h"
#include "menu/main_ui.h"

namespace hg {

void RegisterMenuScripts(ScriptRegistry& registry) {
    registry.Type<MainUI>("MainUI")
        .Op("OnButtonClick", "s", [](MainUI& m, ScriptArgs& a) { m.OnButtonClick(a.Text(0)); })
        .Op("QualitySetting", "i", [](MainUI& m, ScriptArgs& a) { m.QualitySetting(a.Int(0)); })
        .Op("SetMobileController", "i", [](MainUI& m, ScriptArgs& a) { m.SetMobileController(a.Int(0)); })
        .Op("OnTrucks", "i", [](MainUI& m, ScriptArgs& a) { m.OnTrucks(a.Int(0)); })
        .Op("OnTruckTrailer", "i", [](MainUI& m, ScriptArgs& a) { m.OnTruckTrailer(a.Int(0)); })
        .Op("OnSelectLevel", "i", [](MainUI& m, ScriptArgs& a) { m.OnSelectLevel(a.Int(0)); })
        .Op("Level", "", [](MainUI& m, ScriptArgs&) { m.Level(); })
        .Op("OnCrossPromoFirst", "", [](MainUI& m, ScriptArgs&) { m.OnCrossPromoFirst(); })
        .Op("OnCrossPromoSecond", "", [](MainUI& m, ScriptArgs&) { m.OnCrossPromoSecond(); })
        .Op("RewardedAdForFreeCoinsResultCo", "b", [](MainUI& m, ScriptArgs& a) {
            const bool watched = a.Bool(0);
            // The method is a coroutine, so it is handed to StartCoroutine rather than called like
            // the others.
            m.StartCoroutine("RewardedAdForFreeCoinsResultCo", m.RewardedAdForFreeCoinsResultCo(watched));
        });
}

}  // namespace hg
