/*
 * Builds the loading screen and runs its timing. The first pass waits one second and asks for the
 * menu; a later pass waits a second more, with an advertisement break running beside that wait.
 * The builder creates the panels hidden and hands them to the controller, whose routines switch
 * them on.
 */
#include "progress/loading.h"

#include "ads/ad_break.h"
#include "ads/ads_manager.h"
#include "platform/core/engine.h"
#include "platform/scene/ui.h"
#include "progress/run_state.h"

namespace hg {

void Loading::Start() {
    // The later pass ends with a wait in game time, which a low scale left by an earlier screen
    // would stretch.
    Time::SetTimeScale(1.0f);
    StartCoroutine("LoadingMain", LoadingMain());
}

Routine Loading::LoadingMain() {
    LoadingPanel.SetActive(true);
    // Read before the wait, so the pass keeps the kind it had at its start.
    const bool firstPass = RunState::FirstPlay;
    co_await WaitRealtime(1.0);
    if (firstPass) {
        SceneManager::LoadScene("MainScene");
        co_return;
    }
    // A later pass (back from a level) carries an advertisement break.
    StartCoroutine("LoadingAdC", LoadingAdC());
    // The break runs as a routine of its own, so this wait does not hold out for its end.
    co_await WaitGame(1.0);
    SceneManager::LoadScene("MainScene");
}

Routine Loading::LoadingAdC() {
    // Without a co_await this is a plain function that passes on the routine AdBreak makes.
    return AdBreak(LoadingAd, &AdsManager::ShowInterstitialOnComplete);
}

void BuildLoadingScreen(Engine& engine) {
    GameObject& canvas = engine.CreateObject("Canvas");
    GameObject& panel = engine.CreateObject("LoadingPanel", &canvas);
    panel.AddComponent<RectBox>(Vec2{1280, 720}, Color{0.08f, 0.1f, 0.14f, 1});
    panel.SetActive(false);
    GameObject& title = engine.CreateObject("Title", &panel);
    title.AddComponent<Text>("HAULAGE").fontSize = 72;
    GameObject& hint = engine.CreateObject("Hint", &panel);
    hint.transform().SetLocalPosition({0, -80, 0});
    hint.AddComponent<Text>("Loading...").fontSize = 32;
    GameObject& ad = engine.CreateObject("LoadingAd", &canvas);
    ad.AddComponent<RectBox>(Vec2{1280, 720}, Color{0, 0, 0, 0.85f});
    engine.CreateObject("Label", &ad).AddComponent<Text>("Loading...");
    ad.SetActive(false);

    // The first screen of the app carries the advertising controller; copies on later visits destroy
    // themselves during their creation.
    engine.CreateObject("AdsManager").AddComponent<AdsManager>();

    GameObject& controller = engine.CreateObject("Loading");
    Loading& loading = controller.AddComponent<Loading>();
    loading.LoadingPanel = panel;
    loading.LoadingAd = ad;
}

}  // namespace hg
