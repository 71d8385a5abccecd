/*
 * Runs the menu screen's life cycle: stored settings are applied on creation, the panel animator
 * is found and the first panel slid in before the first frame, and the coin balance is shown and
 * saved on each frame. Button presses arrive as names and become calls on the same controller
 * through one table. The balance is held in RunState, loaded here from Prefs and written back from
 * there.
 */
#include "menu/main_ui.h"

#include <functional>
#include <string>
#include <unordered_map>

#include "menu/move_ui.h"
#include "platform/core/engine.h"
#include "platform/data/config.h"
#include "progress/gmanager.h"
#include "progress/run_state.h"

namespace hg {

void MainUI::Awake() {
    ApplyStoredFog();
    ApplyStoredLook();
    RunState::TotalMoney = Prefs::GetInt("TotalMoney");
    Time::SetTimeScale(1.0f);
    ApplyStoredSound();
    // The default has to be stored before ApplyStoredControl reads the key below. With no Control
    // key it stores 1, which stands for steering choice 0.
    ApplyControlDefault();
    // On the first entry this creates the game-wide manager, which writes its first-start defaults.
    GManager::Instance();
    ApplyStoredControl();
}

void MainUI::Start() {
    if (!Prefs::HasKey("LevelCompleteT")) Prefs::SetInt("LevelCompleteT", 0);
    if (!Prefs::HasKey("Graphics")) {
        // Stored before the pop-up runs, so later entries find the key and skip it.
        Prefs::SetInt("Graphics", 1);
        StartCoroutine("OptimizeGraphicC", OptimizeGraphicC());
    }
    // AdjustPanel goes through MoveUII, so this lookup must come before the first slide. The
    // routine started above waits two seconds before it needs it.
    MoveUII = gameObject().engine().FindObjectOfType<MoveUI>();
    AdjustPanel(MainPanel, TruckSelectionPanel);
    ShowRememberedTruck();
    HideOpenLevelLocks();
    ApplyStoredQuality();
    ApplyStoredDayOrNight();
}

void MainUI::Update() {
    if (Input::BackKeyDown()) Application::Quit();
    Prefs::SetInt("TotalMoney", RunState::TotalMoney);
    TotalMoneyText->text = std::to_string(RunState::TotalMoney);
}

void MainUI::OnButtonClick(std::string_view ButtonName) {
    using Row = void (*)(MainUI&);
    // Built once, on the first call. The lambdas capture nothing, which lets them convert to plain
    // function pointers, and the keys view string literals, which live as long as the program.
    static const std::unordered_map<std::string_view, Row> kRows = {
        {"OnSetting", [](MainUI& m) { m.AdjustPanel(m.SettingPanel, m.MainPanel); }},
        {"OnBackFromSetting", [](MainUI& m) { m.AdjustPanel(m.MainPanel, m.SettingPanel); }},
        {"OnSoundOn", [](MainUI& m) { m.SetSound(true); }},
        {"OnSoundOff", [](MainUI& m) { m.SetSound(false); }},
        {"FogOn", [](MainUI& m) { m.SetFog(true); }},
        {"FogOff", [](MainUI& m) { m.SetFog(false); }},
        {"OnDayNightSystemOn", [](MainUI& m) { m.SetDayNightSystem(true); }},
        {"OnDayNightSystemOff", [](MainUI& m) { m.SetDayNightSystem(false); }},
        {"OnButtonClickSound", [](MainUI& m) { m.PlayButtonSound(); }},
        {"OnRateUS", [](MainUI&) { Application::OpenURL(Config().rateUsUrl); }},
        {"OnMoreGames", [](MainUI&) { Application::OpenURL(Config().moreGamesUrl); }},
        {"OnPrivacyPolicy", [](MainUI&) { Application::OpenURL(Config().privacyPolicyUrl); }},
        {"OnFreeCoinsClick", [](MainUI& m) { m.OnFreeCoinsClick(); }},
        {"OnMainPlayButton", [](MainUI& m) { m.OnMainPlayButton(); }},
        {"OnBackButtonTruck", [](MainUI& m) { m.OnBackButtonTruck(); }},
        {"OnBuyTruck", [](MainUI& m) { m.BuyTruck(); }},
        {"TruckScrPlayButton", [](MainUI& m) { m.TruckScrPlayButton(); }},
        {"OnBackButtonT", [](MainUI& m) { m.OnBackButtonT(); }},
        {"OnBuyTrailer", [](MainUI& m) { m.BuyTrailer(); }},
        {"TrailerScrPlayButton", [](MainUI& m) { m.TrailerScrPlayButton(); }},
        {"OnBackButtonL", [](MainUI& m) { m.OnBackButtonL(); }},
    };
    auto row = kRows.find(ButtonName);
    if (row != kRows.end()) row->second(*this);
}

void MainUI::AdjustPanel(const ObjRef& in, const ObjRef& out) {
    MoveUII->AdjustPanel(in, out);
}

}  // namespace hg
