/*
 * Registers a closing screen whose builder silences the audio setting, hides the banner, and then
 * creates a 3D backdrop and a card of text over it. The backdrop takes its truck from the vehicle
 * table by RunState::TruckShowing, the choice shared with the rest of the game. The registered
 * builder owns the playAgain callback and hands a copy to the card's button, the way out that this
 * screen offers.
 */
#include "app/thanks_screen.h"

#include <algorithm>
#include <string>
#include <utility>

#include "ads/ads_manager.h"
#include "menu/menu_widgets.h"
#include "menu/vehicle_models.h"
#include "platform/data/vehicle_table.h"
#include "platform/scene/audio.h"
#include "platform/scene/render.h"
#include "platform/scene/visual.h"
#include "progress/run_state.h"

namespace hg {

namespace {

constexpr Color kDusk{0.55f, 0.42f, 0.52f, 1};
// The alpha of 0.88 lets a little of the backdrop show through the card.
constexpr Color kCard{0.06f, 0.08f, 0.12f, 0.88f};
constexpr Color kLogo{0.92f, 0.45f, 0.10f, 1};

void BuildBackdrop(Engine& engine) {
    // These render settings are global, so each is set here instead of relying on what the
    // previous screen left.
    RenderSettings::SetFog(false);
    RenderSettings::SetSkybox(Material{"ThanksDusk", {0.20f, 0.22f, 0.45f, 1}, {0.98f, 0.62f, 0.40f, 1}});
    RenderSettings::SetAmbientLight(kDusk);
    GameObject& camera = engine.CreateObject("ThanksCamera");
    camera.transform().SetPosition({7.5f, 3.2f, 9.0f});
    // The truck stands to the right of the card.
    camera.transform().LookAt({2.8f, 1.5f, -2.6f});
    camera.AddComponent<Camera>().fieldOfView = 50;
    GameObject& sun = engine.CreateObject("LowSun");
    sun.transform().SetRotation(Quat::Euler(35, -30, 0));
    sun.AddComponent<Light>().intensity = 0.65f;
    GameObject& ground = engine.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.1f, 0});
    ground.AddComponent<Visual>(Visual::Shape::Box, Vec3{60, 0.2f, 60}, Color{0.30f, 0.27f, 0.26f, 1});
    const auto& trucks = Vehicles().trucks;
    if (trucks.empty()) return;
    // Clamps the choice into the table: with five trucks, -1 becomes 0 and 9 becomes 4. The empty
    // table has to be handled first, because size() - 1 would wrap to a huge index.
    const size_t chosen =
        std::min(static_cast<size_t>(std::max(0, RunState::TruckShowing)), trucks.size() - 1);
    GameObject& stand = engine.CreateObject("Stand");
    menu::BuildTruckModel(engine, "Truck", stand, trucks[chosen], menu::TruckBodyFor(chosen));
    stand.transform().SetRotation(Quat::Euler(0, -25, 0));
}

void BuildCard(Engine& engine, std::function<void()> playAgain) {
    GameObject& canvas = engine.CreateObject("Canvas");
    GameObject& card = Box(engine, "ThanksCard", canvas, {-250, -40}, {700, 430}, kCard);
    GameObject& logo = Box(engine, "Logo", card, {0, 215}, {520, 110}, kLogo);
    logo.AddComponent<Text>("HAULAGE").fontSize = 72;
    Label(engine, "ThanksText", card, {0, 60}, "Thanks for playing Haulage!", 42);
    Label(engine, "ProgressText", card, {0, -5}, "Your coins, trucks and levels are kept.", 24).color =
        Color{1, 1, 1, 0.75f};
    menu::MakeButton(engine, "PlayAgain", card, {0, -120}, {380, 110}, menu::Palette::kGo, "PLAY AGAIN", 48)
        .AddListener(std::move(playAgain));
}

}  // namespace

void RegisterThanksScreen(Engine& engine, std::function<void()> playAgain) {
    engine.RegisterScreen(kThanksScreen, [playAgain = std::move(playAgain)](Engine& e) {
        // Quiet, like the menu, and without advertising: the game has ended.
        AudioCues::SetSetting("");
        AdsManager::Instance().HideBanner();
        BuildBackdrop(e);
        // Passed as a copy, not moved, so that the callback is still there if the screen is built
        // again.
        BuildCard(e, playAgain);
    });
}

}  // namespace hg
