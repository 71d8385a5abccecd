/*
 * Drives the truck and trailer screens of the menu and checks what is shown, owned and stored. A
 * step moves the shown index and wraps at both ends; an owned vehicle shows its play button,
 * another its buy button and price, and an owned truck is also remembered for the next entry.
 * Prices grow with the index, 2500 coins a step for trucks and 1500 for trailers, so index 0 is
 * free. Ownership is stored under a key per vehicle whose value is the vehicle's own index. Tests
 * that set the balance directly do so after EnterMenu, since entering loads it from the store.
 */
#include <climits>

#include "menu/menu_fixture.h"
#include "platform/data/vehicle_table.h"

using namespace hg;
using namespace hg::testing;

class Garage : public MenuFixture {
  protected:
    // The size is made signed before 1 is taken off, so an empty list gives -1 and not a huge
    // unsigned number.
    int32_t LastTruck() { return static_cast<int32_t>(Ui().Trucks.size()) - 1; }
    int32_t LastTrailer() { return static_cast<int32_t>(Ui().TruckTrailers.size()) - 1; }
    // Exactly one model and (for trucks) one spec panel are shown: those of `index`.
    void ExpectTruckShown(int32_t index) {
        // TruckSpecs is read with the index of Trucks, so it must be at least as long;
        // ExpectTruckShownWithoutSpec is for a test that has shortened it.
        for (size_t i = 0; i < Ui().Trucks.size(); ++i) {
            EXPECT_EQ(Ui().Trucks[i].activeInHierarchy(), static_cast<int32_t>(i) == index) << "truck " << i;
            EXPECT_EQ(Ui().TruckSpecs[i]->activeSelf(), static_cast<int32_t>(i) == index) << "spec " << i;
        }
        EXPECT_EQ(RunState::TruckShowing, index);
    }
    void ExpectTruckShownWithoutSpec(int32_t index) {
        for (size_t i = 0; i < Ui().Trucks.size(); ++i)
            EXPECT_EQ(Ui().Trucks[i].activeInHierarchy(), static_cast<int32_t>(i) == index) << "truck " << i;
    }
    void ExpectTrailerShown(int32_t index) {
        for (size_t i = 0; i < Ui().TruckTrailers.size(); ++i)
            EXPECT_EQ(Ui().TruckTrailers[i].activeInHierarchy(), static_cast<int32_t>(i) == index)
                << "trailer " << i;
        EXPECT_EQ(RunState::TrailerShowing, index);
    }
    // In Google Test a failed ASSERT leaves only this helper, so the calling test goes on with its
    // next line.
    void OpenTrailerScreen() {
        ASSERT_TRUE(Press("OnMainPlayButton"));
        ASSERT_TRUE(Press("TruckScrPlayButton"));
    }
};

TEST_F(Garage, SetUpHasTheVehiclesOfTheTableWithSpecPanels) {
    EnterMenu();
    EXPECT_GE(Ui().Trucks.size(), 4u);
    EXPECT_GE(Ui().TruckTrailers.size(), 4u);
    EXPECT_EQ(Ui().TruckSpecs.size(), Ui().Trucks.size());
    EXPECT_EQ(Obj("TruckSpecs/1/Name").GetComponent<Text>()->text, "Hauler");
}

TEST_F(Garage, FirstStartShowsTruckZeroOwnedAndTruckOneForSale) {
    EnterMenu();
    ExpectTruckShown(0);
    const Vec3 marker = Obj("Positionss").transform().position();
    EXPECT_TRUE(Ui().Trucks[0]->transform().position() == marker);
    EXPECT_TRUE(Active("PlayButtonTruck"));
    EXPECT_FALSE(Active("TruckBuyButton"));
    EXPECT_EQ(TextOf("TruckPriceText"), "0");
    ASSERT_TRUE(Press("OnMainPlayButton"));
    ASSERT_TRUE(Press("TruckNext"));
    ExpectTruckShown(1);
    EXPECT_FALSE(Active("PlayButtonTruck"));
    EXPECT_TRUE(Active("TruckBuyButton"));
    EXPECT_EQ(TextOf("TruckPriceText"), "2500");
    EXPECT_EQ(Stored("TruckNoUnlock"), 0) << "only an owned truck is remembered";
}

TEST_F(Garage, TruckBrowsingWrapsAroundBothWays) {
    EnterMenu();
    ASSERT_TRUE(Press("TruckPrev"));
    ExpectTruckShown(LastTruck());
    EXPECT_EQ(TextOf("TruckPriceText"), std::to_string(2500 * LastTruck()));
    ASSERT_TRUE(Press("TruckNext"));
    ExpectTruckShown(0);
}

TEST_F(Garage, TrailerBrowsingWrapsAroundBothWays) {
    EnterMenu();
    OpenTrailerScreen();
    ExpectTrailerShown(0);
    ASSERT_TRUE(Press("TrailerPrev"));
    ExpectTrailerShown(LastTrailer());
    EXPECT_EQ(TextOf("TrailerPriceText"), std::to_string(1500 * LastTrailer()));
    EXPECT_TRUE(Active("TrailerBuyButton"));
    ASSERT_TRUE(Press("TrailerNext"));
    ExpectTrailerShown(0);
    EXPECT_TRUE(Active("PlayButtonT"));
}

TEST_F(Garage, ExtremeStepsStayInsideTheList) {
    EnterMenu();
    // A step past the end lands on the first truck however large it is, and one below 0 lands on
    // the last. Remainder arithmetic would differ: with four trucks INT_MAX leaves 3, not 0.
    Ui().OnTrucks(INT_MAX);
    ExpectTruckShown(0);
    Ui().OnTrucks(INT_MIN);
    ExpectTruckShown(LastTruck());
    Ui().OnTruckTrailer(INT_MIN);
    ExpectTrailerShown(LastTrailer());
}

namespace {
// Stored 99 is past the end and gives index 0; stored -3 is below the start and gives the last
// index.
struct RememberedCase {
    int32_t stored;
    bool expectLast;  // otherwise truck 0
};
}  // namespace

class GarageRemembered : public Garage, public ::testing::WithParamInterface<RememberedCase> {};

TEST_P(GarageRemembered, RememberedIndexOutsideTheListWrapsBack) {
    // The last truck is owned too, so that its play button leads on to the trailers.
    const int32_t last = static_cast<int32_t>(Vehicles().trucks.size()) - 1;
    // The ownership value is the index itself, so with four trucks this writes 3 under TruckNo3.
    // The table supplies the index because the seed must be written before the menu is entered.
    Seed({{"TruckNoUnlock", GetParam().stored},
          {"TrailerNoUnlock", GetParam().stored},
          {"TruckNo" + std::to_string(last), last}});
    EnterMenu();
    ExpectTruckShown(GetParam().expectLast ? LastTruck() : 0);
    OpenTrailerScreen();
    ExpectTrailerShown(GetParam().expectLast ? LastTrailer() : 0);
    EXPECT_FALSE(events().Has("log", "error"));
}

INSTANTIATE_TEST_SUITE_P(Values, GarageRemembered,
                         ::testing::Values(RememberedCase{99, false}, RememberedCase{INT_MAX, false},
                                           RememberedCase{-3, true}, RememberedCase{INT_MIN, true}));

namespace {
// Vehicle 2 is the one bought: a truck costs 2 * 2500 = 5000 and a trailer 2 * 1500 = 3000, so
// each pair of cases sits on the price and one coin under it.
struct BuyCase {
    const char* screen;  // "truck" or "trailer"
    int32_t coins;
    bool bought;
    int32_t left;
};
}  // namespace

class GarageBuying : public Garage, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(GarageBuying, ExactlyThePriceIsEnoughAndOneCoinShortIsNot) {
    const BuyCase& c = GetParam();
    // string_view compares the characters; == on two plain pointers would compare addresses.
    const bool truck = std::string_view(c.screen) == "truck";
    EnterMenu();
    RunState::TotalMoney = c.coins;
    if (truck) {
        ASSERT_TRUE(Press("OnMainPlayButton"));
        Ui().OnTrucks(2);
    } else {
        OpenTrailerScreen();
        Ui().OnTruckTrailer(2);
    }
    Seconds(1.1);
    ASSERT_TRUE(Press(truck ? "OnBuyTruck" : "OnBuyTrailer"));
    EXPECT_EQ(RunState::TotalMoney, c.left);
    // Index 2 gives an ownership value that differs from the 0 read for an unowned vehicle;
    // vehicle 0 could not show the difference.
    EXPECT_EQ(Stored(truck ? "TruckNo2" : "TrailerNo2"), c.bought ? 2 : 0);
    EXPECT_EQ(Active(truck ? "PlayButtonTruck" : "PlayButtonT"), c.bought);
    EXPECT_EQ(Active(truck ? "TruckBuyButton" : "TrailerBuyButton"), !c.bought);
    const char* popUp = c.bought ? "BuyPopUp" : "NoMoneyPopUp";
    const char* other = c.bought ? "NoMoneyPopUp" : "BuyPopUp";
    Seconds(1.0);
    EXPECT_FLOAT_EQ(LocalX(popUp), 0.0f);
    EXPECT_FLOAT_EQ(LocalX(other), -4000.0f);
    EXPECT_EQ(Stored("TotalMoney"), c.left);
    EXPECT_EQ(TextOf("TotalMoneyText"), std::to_string(c.left));
    // This makes 2.4 s since the buy, enough for the 1.3 s and a slide of up to 1 s.
    Seconds(1.4);
    EXPECT_FLOAT_EQ(LocalX(popUp), -4000.0f) << "gone 1.3 s after it came, plus its slide";
    EXPECT_FLOAT_EQ(LocalX("FakePanel"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GarageBuying,
                         ::testing::Values(BuyCase{"truck", 5000, true, 0},
                                           BuyCase{"truck", 4999, false, 4999},
                                           BuyCase{"trailer", 3000, true, 0},
                                           BuyCase{"trailer", 2999, false, 2999}));

TEST_F(Garage, BuyingNeverLeavesANegativeBalance) {
    Seed({{"TotalMoney", -40}});
    EnterMenu();
    // OnButtonClick is called directly because Press refuses a button that is not shown, and an
    // owned truck has no buy button.
    Ui().OnButtonClick("OnBuyTruck");  // truck 0 costs nothing, but the balance is already short
    EXPECT_EQ(RunState::TotalMoney, -40);
    RunState::TotalMoney = 2500;
    Ui().OnTrucks(1);
    // Truck 1 costs the whole 2500. The second call finds 0 coins against that price and is
    // refused; paying again would give -2500.
    Ui().OnButtonClick("OnBuyTruck");
    Ui().OnButtonClick("OnBuyTruck");
    EXPECT_EQ(RunState::TotalMoney, 0) << "the second buy finds no coins left";
}

TEST_F(Garage, PlayButtonsWriteOwnershipAndLeadToLevelSelection) {
    EnterMenu();
    ASSERT_TRUE(Press("OnMainPlayButton"));
    ASSERT_TRUE(Press("TruckScrPlayButton"));
    EXPECT_EQ(Stored("TrailerNoUnlock"), 0);
    // The value for truck 0 is 0, so the presence of the key is what shows that ownership was
    // written.
    EXPECT_TRUE(store().HasKey("TruckNo0"));
    EXPECT_FALSE(Ui().Trucks[0].activeInHierarchy()) << "the truck makes room for the trailer";
    ExpectTrailerShown(0);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("TrailerSelectionPanel"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("TruckSelectionPanel"), -4000.0f);

    ASSERT_TRUE(Press("TrailerScrPlayButton"));
    EXPECT_TRUE(store().HasKey("TrailerNo0"));
    EXPECT_TRUE(Active("LevelSelectionPanel"));
    EXPECT_FALSE(Active("CoinsImage"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("LevelSelectionPanel"), 0.0f);

    ASSERT_TRUE(Press("OnBackButtonL"));
    EXPECT_FALSE(Active("LevelSelectionPanel")) << "hidden at once";
    EXPECT_TRUE(Active("CoinsImage"));
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("TrailerSelectionPanel"), 0.0f);
}

TEST_F(Garage, BackFromTheTrailerScreenHidesTheTrailerAndShowsTheRememberedTruck) {
    // Owning truck 1 lets the browsing pass from an owned truck to truck 2, which is for sale, and
    // leaves 1 as the remembered index.
    Seed({{"TruckNo1", 1}});
    EnterMenu();
    ASSERT_TRUE(Press("OnMainPlayButton"));
    ASSERT_TRUE(Press("TruckNext"));  // truck 1, owned: now remembered
    ASSERT_TRUE(Press("TruckNext"));  // truck 2, for sale
    EXPECT_FALSE(Press("TruckScrPlayButton")) << "no play button for a truck that is for sale";
    ASSERT_TRUE(Press("TruckPrev"));
    ASSERT_TRUE(Press("TruckScrPlayButton"));
    ASSERT_TRUE(Press("TrailerNext"));
    ASSERT_TRUE(Press("OnBackButtonT"));
    for (const ObjRef& trailer : Ui().TruckTrailers) EXPECT_FALSE(trailer.activeInHierarchy());
    ExpectTruckShown(1);
    Seconds(1.1);
    EXPECT_FLOAT_EQ(LocalX("TruckSelectionPanel"), 0.0f);
    EXPECT_FLOAT_EQ(LocalX("TrailerSelectionPanel"), -4000.0f);
}

TEST_F(Garage, BoughtThenPlayedTruckIsUsedButNotRemembered) {
    EnterMenu();
    RunState::TotalMoney = 7500;
    ASSERT_TRUE(Press("OnMainPlayButton"));
    Ui().OnTrucks(3);
    ASSERT_TRUE(Press("OnBuyTruck"));
    ASSERT_TRUE(Press("TruckScrPlayButton"));
    EXPECT_EQ(RunState::TruckShowing, 3) << "the level is played with truck 3";
    EXPECT_EQ(Stored("TruckNoUnlock"), 0) << "still the truck last shown while owned";
    // Going back shows the remembered truck 0 and sets TruckShowing to 0, so the next step of 3
    // starts there and lands on truck 3. It is owned by now, and being shown while owned is what
    // stores it.
    ASSERT_TRUE(Press("OnBackButtonT"));
    ExpectTruckShown(0);
    Ui().OnTrucks(3);
    EXPECT_EQ(Stored("TruckNoUnlock"), 3);
}

TEST_F(Garage, PurchaseSurvivesARestart) {
    EnterMenu();
    RunState::TotalMoney = 6000;
    Ui().OnTrucks(2);
    ASSERT_TRUE(Press("OnBuyTruck"));
    // The running balance is written to the store by a frame, so one has to pass before the
    // restart.
    Frames(1);
    Restart();
    EnterMenu();
    EXPECT_EQ(RunState::TotalMoney, 1000);
    Ui().OnTrucks(2);
    EXPECT_TRUE(Active("PlayButtonTruck"));
}

TEST_F(Garage, TheScreenHasAVehicleForEveryEntryOfTheTable) {
    // The table has to be replaced before EnterMenu, which builds the vehicles from it. The added
    // truck is the fifth, so its panel has index 4.
    VehicleTable table = DefaultVehicleTable();
    table.trucks.push_back({"Extra", {0.5f, 0.5f, 0.5f, 1}, 1000, 90});
    table.trailers.resize(1);
    SetVehicles(table);
    EnterMenu();
    EXPECT_EQ(Ui().Trucks.size(), table.trucks.size());
    EXPECT_EQ(Ui().TruckSpecs.size(), table.trucks.size());
    EXPECT_EQ(Ui().TruckTrailers.size(), 1u);
    EXPECT_EQ(TextOf("TruckSpecs/4/Name"), "Extra");
    SetVehicleDataDir("");  // back to the shipped file
}

TEST_F(Garage, ShortListsAreReportedAndSkippedNotReadPastTheirEnd) {
    EnterMenu();
    // Three panels are left for four trucks. The step of -1 wraps from 0 to 3, where the model is
    // still shown and the absent panel is only logged.
    Ui().TruckSpecs.pop_back();
    Ui().OnTrucks(-1);
    ExpectTruckShownWithoutSpec(LastTruck());
    EXPECT_TRUE(events().Has("log", "TruckSpecs has no entry 3"));
    Ui().Trucks.clear();
    Ui().TruckTrailers.clear();
    Ui().OnTrucks(1);
    Ui().OnTruckTrailer(1);
    Ui().OnButtonClick("TruckScrPlayButton");
    Ui().OnButtonClick("OnBackButtonT");
    EXPECT_TRUE(events().Has("log", "the garage has no trucks"));
    EXPECT_TRUE(events().Has("log", "the garage has no trailers"));
}
