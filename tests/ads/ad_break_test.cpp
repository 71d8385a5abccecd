// Advertisement breaks: the overlay, the request 1 s of real time in, the overlay down 1.5 s later;
// on the loading screen, the break that overlaps the change to the menu.
#include "ads/ad_break.h"

#include "ads_fixture.h"
#include "progress/loading.h"

using namespace hg;
using namespace hg::testing;

namespace {

// A screen controller that owns its breaks.
class BreakOwner : public Behaviour {
  public:
    BreakOwner() : Behaviour(kNone) {}
    ObjRef LoadingAd;
};

// Drives breaks frame by frame, 60 frames to a second. The "Level" screen gives tests a controller
// to start breaks on; "Loading" is the real screen with its own controller.
class AdBreakTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunState::Reset();
        engine_ = std::make_unique<Engine>();
        service_ = InstallAdNetworks(*engine_);
        trace_ = std::make_unique<AdTrace>(engine_.get());
        engine_->AddEventSink(trace_.get());
        engine_->RegisterScreen("Loading", BuildLoadingScreen);
        engine_->RegisterScreen("MainScene", [](Engine&) {});
        engine_->RegisterScreen("Level", [this](Engine& e) {
            GameObject& controller = e.CreateObject("PlayUI");
            owner_ = &controller.AddComponent<BreakOwner>();
            GameObject& overlay = e.CreateObject("LoadingAd", &controller);
            overlay.SetActive(false);
            owner_->LoadingAd = overlay;
        });
    }
    // The engine goes while the trace still exists, because the engine holds a bare pointer to it
    // as an event sink. Left to member destruction, the trace would go first.
    void TearDown() override {
        service_.reset();
        engine_.reset();
        RunState::Reset();
    }

    // Runs frames up to and including `frame`.
    void RunTo(uint64_t frame) {
        while (engine_->frame() < frame) engine_->RunFrame();
    }
    // False both when the overlay is hidden and when the screen that held it is gone.
    bool OverlayUp() const {
        GameObject* overlay = engine_->FindByName("LoadingAd");
        return overlay && overlay->activeSelf();
    }
    // The frame of the first change to the named screen, or -1 if there was none.
    int64_t SceneFrame(const std::string& name) const {
        for (auto& [scene, frame] : trace_->scenes)
            if (scene == name) return static_cast<int64_t>(frame);
        return -1;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Subsystem> service_;
    std::unique_ptr<AdTrace> trace_;
    // Set while "Level" is built and owned by that screen, so it is null before and must not be
    // used after a screen change.
    BreakOwner* owner_ = nullptr;
};

}  // namespace

TEST_F(AdBreakTest, ALaterPassOfTheLoadingScreenAsksForItsAdvertisementAsTheMenuIsRequested) {
    // Set before the boot, because the loading routine picks its kind of pass when it starts.
    RunState::FirstPlay = false;
    SimulatedAdsFor(*engine_)->SetFill(AdOffer::VideoRewarded, true);
    engine_->Boot("Loading");  // frame 0, real time 0
    trace_->tokens.clear();    // the set-up of the controller the loading screen carries
    // Tokens and frames are matched by index in FrameOf, so both lists are cleared together.
    trace_->frames.clear();

    RunTo(59);
    EXPECT_FALSE(OverlayUp());
    RunTo(60);
    EXPECT_TRUE(OverlayUp()) << "the break starts with the extra wait, 1 s in";
    RunTo(119);
    EXPECT_TRUE(trace_->tokens.empty()) << "nothing is asked before the break's first wait ends";

    // The break started at frame 60 and waits 60 more. The loading routine's second wait ends at
    // this frame too, so the advertisement and the menu are requested together.
    RunTo(120);
    EXPECT_EQ(trace_->FrameOf("video.is_ready:rewardedVideo=true"), 120)
        << "2 s in: the level-complete rotation";
    EXPECT_EQ(trace_->FrameOf("video.show:rewardedVideo"), 120);
    EXPECT_EQ(AdsManager::Instance().CompleteCounter, 1);
    EXPECT_EQ(SceneFrame("MainScene"), -1);

    RunTo(121);
    EXPECT_EQ(SceneFrame("MainScene"), 121) << "the change asked for at 2 s takes effect at the next frame";
    EXPECT_EQ(engine_->FindByName("LoadingAd"), nullptr) << "the overlay leaves with the loading screen";
}

TEST_F(AdBreakTest, TheFirstPassOfTheLoadingScreenRunsNoBreak) {
    engine_->Boot("Loading");
    trace_->tokens.clear();  // the set-up of the controller the loading screen carries
    trace_->frames.clear();
    RunTo(200);
    // One second ends at frame 60, and the requested change happens one frame later.
    EXPECT_EQ(SceneFrame("MainScene"), 61);
    EXPECT_TRUE(trace_->tokens.empty()) << "no advertisement is asked for";
}

TEST_F(AdBreakTest, ABreakCountsRealTimeWhileTheGameIsAlmostStopped) {
    engine_->Boot("Level");
    // At this scale 150 frames add only 0.00025 s of game time, so a wait counted in game time
    // would not end within the test.
    engine_->SetTimeScale(0.0001f);
    owner_->StartCoroutine("LoadingAdonPause", AdBreak(owner_->LoadingAd, &AdsManager::ShowInterstitial));
    EXPECT_TRUE(OverlayUp()) << "the overlay goes up at once";

    RunTo(59);
    EXPECT_EQ(trace_->FrameOf("primary.interstitial.is_loaded=false"), -1);
    RunTo(60);
    EXPECT_EQ(trace_->FrameOf("primary.interstitial.is_loaded=false"), 60) << "the fallback chain, 1 s in";
    // The overlay stays for 1.5 s after the request: frame 60 plus 90 frames is 150, and 149 is
    // the last frame with it up.
    RunTo(149);
    EXPECT_TRUE(OverlayUp());
    RunTo(150);
    EXPECT_FALSE(OverlayUp()) << "down 2.5 s after the start";
    EXPECT_TRUE(engine_->RunningRoutineNames().empty());
}

TEST_F(AdBreakTest, AScreenChangeBeforeTheRequestEndsTheBreakWithNothingAsked) {
    engine_->Boot("Level");
    owner_->StartCoroutine("LoadingAdC", AdBreak(owner_->LoadingAd, &AdsManager::ShowInterstitial));
    // Half a second in, well before the request due at frame 60.
    RunTo(30);
    engine_->LoadScene("MainScene");
    // Far enough to pass both frame 60 and frame 150, where a surviving break would have left a
    // trace.
    RunTo(200);
    EXPECT_TRUE(trace_->tokens.empty());
    // Neither screen here carries a controller, so one would exist only if the break had reached
    // its request.
    EXPECT_FALSE(AdsManager::HasInstance());
}
