// The garage: browsing, buying and choosing trucks and trailers.
#include <string>

#include "menu/main_ui.h"
#include "platform/core/script_api.h"
#include "progress/run_state.h"

namespace hg {

namespace {

// Moves `showing` by `a` places: below the first it wraps to the last, past the last to the first.
int32_t Browse(int32_t showing, int32_t a, size_t count) {
    // Signed 64-bit keeps the sums from overflowing and lets an index go below zero. With 5
    // entries, 4 and a step of 1 give 5, which becomes 0, and 0 with -1 becomes 4. A step of 0
    // also brings a stored index past the end back to 0. The list must not be empty: last would be
    // -1 and could be returned.
    const int64_t last = static_cast<int64_t>(count) - 1;
    int64_t index = static_cast<int64_t>(showing) + a;
    if (index < 0) index = last;
    if (index > last) index = 0;
    return static_cast<int32_t>(index);
}

std::string IndexKey(std::string_view prefix, int32_t index) {
    return std::string(prefix) + std::to_string(index);
}

// An absent key reads 0, so vehicle 0 is owned from the first start.
bool Owned(std::string_view prefix, int32_t index) {
    // A vehicle is owned when its key holds its own index: "TruckNo3" must read 3. Any other
    // value, such as the 0 of an absent key, leaves truck 3 unowned.
    return Prefs::GetInt(IndexKey(prefix, index)) == index;
}

bool InList(const std::vector<ObjRef>& list, int32_t index, std::string_view listName) {
    // The sign is tested before the cast, which would turn -1 into a huge size.
    if (index >= 0 && static_cast<size_t>(index) < list.size()) return true;
    Debug::LogError("MainUI: " + std::string(listName) + " has no entry " + std::to_string(index));
    return false;
}

void SetActiveAt(const std::vector<ObjRef>& list, int32_t index, std::string_view listName, bool active) {
    if (InList(list, index, listName)) list[static_cast<size_t>(index)].SetActive(active);
}

void HideAll(const std::vector<ObjRef>& list) {
    for (const ObjRef& entry : list) entry.SetActive(false);
}

// The play button for an owned vehicle, the buy button otherwise.
void ShowPlayOrBuy(const ObjRef& play, const ObjRef& buy, bool owned) {
    play.SetActive(owned);
    buy.SetActive(!owned);
}

}  // namespace

// --- browsing

void MainUI::OnTrucks(int32_t a) {
    if (Trucks.empty()) {
        Debug::LogError("MainUI: the garage has no trucks");
        return;
    }
    RunState::TruckShowing = Browse(RunState::TruckShowing, a, Trucks.size());
    const int32_t index = RunState::TruckShowing;
    const bool owned = Owned("TruckNo", index);
    ShowPlayOrBuy(PlayButtonTruck, TruckBuyButton, owned);
    // Remembers the last owned truck looked at; passing an unowned one leaves the memory alone, so
    // ShowRememberedTruck returns to one that can be played.
    if (owned) Prefs::SetInt("TruckNoUnlock", index);
    HideAll(Trucks);
    // Bounded by both lists, as there may be fewer cards than trucks.
    for (size_t i = 0; i < Trucks.size() && i < TruckSpecs.size(); ++i) TruckSpecs[i].SetActive(false);
    // The price grows with the index: at a TruckPrice of 500, truck 3 costs 1500 and truck 0
    // nothing. BuyTruck charges this stored figure, so it must belong to the truck on show.
    TruckPriceActual = TruckPrice * index;
    TruckPriceText->text = std::to_string(TruckPriceActual);
    const ObjRef& truck = Trucks[static_cast<size_t>(index)];
    truck.SetActive(true);
    truck->transform().SetPosition(Positionss->transform().position());
    SetActiveAt(TruckSpecs, index, "TruckSpecs", true);
}

void MainUI::OnTruckTrailer(int32_t a) {
    if (TruckTrailers.empty()) {
        Debug::LogError("MainUI: the garage has no trailers");
        return;
    }
    RunState::TrailerShowing = Browse(RunState::TrailerShowing, a, TruckTrailers.size());
    const int32_t index = RunState::TrailerShowing;
    const bool owned = Owned("TrailerNo", index);
    ShowPlayOrBuy(PlayButtonT, TrailerBuyButton, owned);
    if (owned) Prefs::SetInt("TrailerNoUnlock", index);
    HideAll(TruckTrailers);
    TrailerPriceActual = TrailerPrice * index;
    TrailerPriceText->text = std::to_string(TrailerPriceActual);
    TruckTrailers[static_cast<size_t>(index)].SetActive(true);
}

// --- buying

void MainUI::BuyTruck() {
    // A balance equal to the price is enough.
    if (RunState::TotalMoney < TruckPriceActual) {
        StartCoroutine("NoMoneyC", NoMoneyC());
        return;
    }
    Prefs::SetInt(IndexKey("TruckNo", RunState::TruckShowing), RunState::TruckShowing);
    // The balance covers the price, so it never goes below zero.
    RunState::TotalMoney = AddCoins(RunState::TotalMoney, -static_cast<int64_t>(TruckPriceActual));
    ShowPlayOrBuy(PlayButtonTruck, TruckBuyButton, true);
    StartCoroutine("BuyVehicleC", BuyVehicleC());
}

// Works as BuyTruck does, on the trailer's own keys and on the price that OnTruckTrailer last
// worked out.
void MainUI::BuyTrailer() {
    if (RunState::TotalMoney < TrailerPriceActual) {
        StartCoroutine("NoMoneyC", NoMoneyC());
        return;
    }
    Prefs::SetInt(IndexKey("TrailerNo", RunState::TrailerShowing), RunState::TrailerShowing);
    RunState::TotalMoney = AddCoins(RunState::TotalMoney, -static_cast<int64_t>(TrailerPriceActual));
    ShowPlayOrBuy(PlayButtonT, TrailerBuyButton, true);
    StartCoroutine("BuyVehicleC", BuyVehicleC());
}

Routine MainUI::BuyVehicleC() {
    // The panel coming in is the first argument and the one leaving the second; FakePanel takes
    // the empty side, so the garage stays where it is behind the pop-up.
    AdjustPanel(BuyPopUp, FakePanel);
    co_await WaitGame(1.3);
    AdjustPanel(FakePanel, BuyPopUp);
}

Routine MainUI::NoMoneyC() {
    AdjustPanel(NoMoneyPopUp, FakePanel);
    co_await WaitGame(1.3);
    AdjustPanel(FakePanel, NoMoneyPopUp);
}

// --- moving between the garage's panels

void MainUI::ShowRememberedTruck() {
    RunState::TruckShowing = Prefs::GetInt("TruckNoUnlock");
    // A step of 0 redraws the remembered truck with its price, buttons and card, and puts a stored
    // index outside the list right.
    OnTrucks(0);
}

void MainUI::OnMainPlayButton() {
    ShowRememberedTruck();
    AdjustPanel(TruckSelectionPanel, MainPanel);
}

void MainUI::OnBackButtonTruck() {
    AdjustPanel(MainPanel, TruckSelectionPanel);
    ShowRememberedTruck();
}

void MainUI::TruckScrPlayButton() {
    Prefs::SetInt(IndexKey("TruckNo", RunState::TruckShowing), RunState::TruckShowing);
    // OnTruckTrailer hides trailers only, so the truck has to be put away here or both models
    // would stand in the showroom.
    SetActiveAt(Trucks, RunState::TruckShowing, "Trucks", false);
    RunState::TrailerShowing = Prefs::GetInt("TrailerNoUnlock");
    OnTruckTrailer(0);
    AdjustPanel(TrailerSelectionPanel, TruckSelectionPanel);
}

void MainUI::OnBackButtonT() {
    // The same in reverse: OnTrucks does not touch the trailers.
    SetActiveAt(TruckTrailers, RunState::TrailerShowing, "TruckTrailers", false);
    ShowRememberedTruck();
    AdjustPanel(TruckSelectionPanel, TrailerSelectionPanel);
}

void MainUI::TrailerScrPlayButton() {
    Prefs::SetInt(IndexKey("TrailerNo", RunState::TrailerShowing), RunState::TrailerShowing);
    // The panel is built inactive and is switched off again on leaving, so it must be active
    // before it slides in.
    LevelSelectionPanel.SetActive(true);
    AdjustPanel(LevelSelectionPanel, TrailerSelectionPanel);
    CoinsImage.SetActive(false);
}

void MainUI::OnBackButtonL() {
    AdjustPanel(TrailerSelectionPanel, LevelSelectionPanel);
    // Hidden at once: its slide-out is not seen.
    LevelSelectionPanel.SetActive(false);
    CoinsImage.SetActive(true);
}

}  // namespace hg
