#pragma once
// The simulated advertising networks that stand in for the three SDKs off the device. A test rig
// (the scenario runner's `ads` commands) decides which offers have fill and how videos end; the
// desktop may present a shown advertisement as a card and close it when the player does.
//
// Simulation rules: with fill, a load or cache request succeeds (after the load delay, 0 frames
// unless set); a Primary interstitial stays loaded until it is shown; the Primary rewarded video must
// be loaded again after each show; video placements are ready while they have fill; a shown cached
// interstitial is cached again at once while it has fill. A shown advertisement closes at the next
// frame (or, with a presenter, at the next frame after Close); outcome callbacks and notifications
// are delivered at frame boundaries, on the main thread. Every call of the game emits an `ad` event.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_networks.h"

namespace hg {

class Engine;

// The offers whose fill the rig sets.
enum class AdOffer { PrimaryInterstitial, PrimaryRewarded, VideoDefault, VideoRewarded, CachedInterstitial };

// "primary.interstitial", "primary.rewarded", "video.default", "video.rewarded", "cached.interstitial".
std::optional<AdOffer> ParseAdOffer(std::string_view name);
std::string_view AdOfferName(AdOffer offer);
// "failed", "skipped", "finished".
std::optional<ShowResult> ParseShowResult(std::string_view name);

// Puts a shown advertisement on screen (the desktop's full-screen card). While a presenter is set,
// an advertisement stays up until SimulatedAds::Close.
class AdPresenter {
  public:
    virtual ~AdPresenter() = default;
    virtual void OnShow(AdOffer kind) = 0;
};

// A banner as the simulation holds it, for drawing.
struct SimulatedBanner {
    std::string adUnitId;
    AdSize size = AdSize::Smart;
    AdPosition position = AdPosition::Top;
    bool visible = false;
};

class SimulatedAds {
  public:
    explicit SimulatedAds(Engine& engine);
    ~SimulatedAds();
    SimulatedAds(const SimulatedAds&) = delete;
    SimulatedAds& operator=(const SimulatedAds&) = delete;

    // --- the rig
    // False (and nothing changes) for a name that is not an offer.
    bool SetFill(std::string_view offer, bool fill);
    void SetFill(AdOffer offer, bool fill);
    bool HasFill(AdOffer offer) const;
    // Outcome of the next shows of "rewardedVideo" (default finished). False for an unknown name.
    bool SetVideoResult(std::string_view result);
    void SetVideoResult(ShowResult result);
    // Whether a shown Primary rewarded video reports its reward (default on: "coins", 100).
    void SetPrimaryReward(bool on);
    // Frames a load or cache request takes before it is answered (default 0: at once).
    void SetLoadDelayFrames(int frames);

    // --- presenting
    // Null (the default) closes every advertisement by itself at the next frame.
    void SetPresenter(AdPresenter* presenter);
    // Closes the oldest advertisement on screen; its outcome arrives at the next frame. For the
    // rewarded videos `result` is the outcome (a Primary video pays only when finished).
    void Close(ShowResult result);
    // The advertisements on screen, oldest first.
    std::vector<AdOffer> OpenAdvertisements() const;
    // Every banner view that has not been destroyed, in creation order.
    std::vector<SimulatedBanner> Banners() const;

    // --- the engine side
    AdNetworks Networks();
    // Delivers what fell due by this frame (closes, outcomes, notifications, delayed loads).
    void DeliverDue();

    struct Core;

  private:
    struct NetworkSet;
    std::shared_ptr<Core> core_;
    std::unique_ptr<NetworkSet> networks_;
};

// The simulation installed in this engine, or null.
SimulatedAds* SimulatedAdsFor(Engine& engine);

}  // namespace hg
