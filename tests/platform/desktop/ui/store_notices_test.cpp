// A problem of the progress store shown over the screen: once, until the player dismisses it.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/desktop/picture_fixture.h"
#include "platform/store/store.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

constexpr bool kInput = true;

void ReadOnlyStore(ProgressStore& store) {
    dynamic_cast<MemoryStore&>(store).Tell(
        {StoreProblem::ReadOnly, "Your progress file cannot be written. You can play on.", "detail"});
}

// The notice's button at 1280 x 720 (canvas 0, -120).
constexpr float kButtonX = 640, kButtonY = 480;

TEST_F(PictureTest, AStoreProblemStaysOverTheScreenAndTakesTapsUntilItsButtonIsPressed) {
    OPEN_OR_SKIP(ReadOnlyStore, kInput);
    Run(3.0);  // the menu has slid in
    Shot shown = Draw("store_notice");
    ASSERT_TRUE(front_->NoticeUp());
    // The menu behind it does not react.
    Tap("OnSetting");
    Run(1.5);
    EXPECT_NEAR(engine().FindByName("SettingPanel")->transform().localPosition().x, -4000, 1);
    // A tap beside the button leaves it up; the button takes it away for good.
    front_->Pointer(-1, desktop::PointerPhase::Down, 200, 100);
    EXPECT_TRUE(front_->NoticeUp());
    front_->Pointer(-1, desktop::PointerPhase::Down, kButtonX, kButtonY);
    front_->Pointer(-1, desktop::PointerPhase::Up, kButtonX, kButtonY);
    EXPECT_FALSE(front_->NoticeUp());
    Run(0.5);
    Shot gone = Draw("store_notice_gone");
    EXPECT_GT(gone.ChangedShare(shown, 260, 180, 1020, 540), 0.5) << "the notice box is no longer drawn";
    EXPECT_FALSE(front_->NoticeUp()) << "each problem is told once";
}

TEST_F(PictureTest, TheBackKeyDismissesAStoreProblemWithoutQuittingTheMenu) {
    OPEN_OR_SKIP(ReadOnlyStore, kInput);
    Run(1.5);
    front_->Key(desktop::GameKey::Back);
    Run(0.1);
    EXPECT_FALSE(front_->NoticeUp());
    EXPECT_FALSE(engine().quitRequested());
}

TEST_F(PictureTest, AStoreWithoutProblemsShowsNoNotice) {
    OPEN_OR_SKIP({}, kInput);
    Run(1.5);
    EXPECT_FALSE(front_->NoticeUp());
}

}  // namespace

#endif
