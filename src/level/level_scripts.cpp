// The level screen's public operations, for the scenario runner's `call TYPE.OPERATION ARGS`.
#include <string>

#include "app/script_types.h"
#include "level/play_ui.h"

namespace hg {

namespace {

using Args = ScriptArgs;

// Each entry gives an operation's name, its argument letters and a lambda that reads the arguments
// by position. The letters and the accessors must agree: "b" goes with Bool(0), "s" with Text(0).
void BindControls(ScriptRegistry::TypeBinder<PlayUI>& t) {
    t.Op("OnPause", "", [](PlayUI& p, Args&) { p.OnPause(); })
        .Op("OnApplicationFocus", "b", [](PlayUI& p, Args& a) { p.OnApplicationFocus(a.Bool(0)); })
        .Op("OnResume", "", [](PlayUI& p, Args&) { p.OnResume(); })
        .Op("OnHome", "", [](PlayUI& p, Args&) { p.OnHome(); })
        .Op("OnRestart", "", [](PlayUI& p, Args&) { p.OnRestart(); })
        .Op("OnNext", "", [](PlayUI& p, Args&) { p.OnNext(); })
        .Op("OnHeadlight", "", [](PlayUI& p, Args&) { p.OnHeadlight(); })
        .Op("OnWhichButton", "s", [](PlayUI& p, Args& a) { p.OnWhichButton(a.Text(0)); })
        .Op("OnButtonSound", "", [](PlayUI& p, Args&) { p.OnButtonSound(); })
        .Op("OnEngineButton", "", [](PlayUI& p, Args&) { p.OnEngineButton(); })
        .Op("RateUs", "", [](PlayUI& p, Args&) { p.RateUs(); })
        .Op("MoreGames", "", [](PlayUI& p, Args&) { p.MoreGames(); })
        .Op("OnChangeSlider", "", [](PlayUI& p, Args&) { p.OnChangeSlider(); });
    // Names count from 1 and arguments from 0, so OnCrossPromo1 passes 0 and OnCrossPromo16 passes
    // 15. The lambda captures `i` by value because it runs after the loop has ended.
    for (int i = 0; i < 16; ++i)
        t.Op("OnCrossPromo" + std::to_string(i + 1), "", [i](PlayUI& p, Args&) { p.OnCrossPromo(i); });
}

// CargoReward and OnLevelComplete are plain calls. The others are routines, handed to
// StartCoroutine under the operation's own name, so their effects can come later: TractorSpeed
// waits two seconds of game time before it changes the engine. Awake and Start use the same names
// for TractorSpeed and MapStartC, so keep them in step.
void BindOutcomeAndSetUp(ScriptRegistry::TypeBinder<PlayUI>& t) {
    t.Op("CargoReward", "i", [](PlayUI& p, Args& a) { p.CargoReward(a.Int(0)); })
        .Op("OnLevelComplete", "", [](PlayUI& p, Args&) { p.OnLevelComplete(); })
        .Op("OnGameOverCo", "f",
            [](PlayUI& p, Args& a) { p.StartCoroutine("OnGameOverCo", p.OnGameOverCo(a.Float(0))); })
        .Op("Oncomplt", "", [](PlayUI& p, Args&) { p.StartCoroutine("Oncomplt", p.Oncomplt()); })
        .Op("MapC", "", [](PlayUI& p, Args&) { p.StartCoroutine("MapC", p.MapC()); })
        .Op("MapStartC", "", [](PlayUI& p, Args&) { p.StartCoroutine("MapStartC", p.MapStartC()); })
        .Op("TractorSpeed", "", [](PlayUI& p, Args&) { p.StartCoroutine("TractorSpeed", p.TractorSpeed()); })
        .Op("LoadingAdC", "", [](PlayUI& p, Args&) { p.StartCoroutine("LoadingAdC", p.LoadingAdC()); })
        .Op("LoadingAdonPause", "",
            [](PlayUI& p, Args&) { p.StartCoroutine("LoadingAdonPause", p.LoadingAdonPause()); })
        .Op("LoadingAdOnComplete", "",
            [](PlayUI& p, Args&) { p.StartCoroutine("LoadingAdOnComplete", p.LoadingAdOnComplete()); });
}

}  // namespace

// Both helpers add to the same binder, so scripts see one PlayUI type with all the operations.
void RegisterLevelScripts(ScriptRegistry& registry) {
    auto playUi = registry.Type<PlayUI>("PlayUI");
    BindControls(playUi);
    BindOutcomeAndSetUp(playUi);
}

}  // namespace hg
