#pragma once
// Shows the simulated networks' full-screen advertisements as cards: an interstitial the player can
// close after a moment, a rewarded video with a countdown and a skip button (which reports the video
// as skipped). While the presenter is installed an advertisement stays up until the player closes it.
#include <deque>
#include <optional>

#include "platform/ads/simulated_ads.h"
#include "platform/desktop/ui/ui_renderer.h"

namespace hg::desktop {

class AdCards : public AdPresenter {
  public:
    static constexpr float kClosableAfter = 1.5f;
    static constexpr float kVideoSeconds = 5.0f;

    AdCards(Engine& engine, SimulatedAds* ads);
    ~AdCards() override;
    AdCards(const AdCards&) = delete;
    AdCards& operator=(const AdCards&) = delete;

    void OnShow(AdOffer kind) override;
    // The card now up, if any, at real time `now` (seconds).
    std::optional<AdCardView> Current(double now);
    // A tap on the canvas while a card is up; true when a card took it (cards take every tap).
    bool Tap(Vec2 canvasPoint, double now);
    // The back key on a card: closes it when it may be closed, or skips a video.
    void Back(double now);

  private:
    struct Shown {
        AdOffer kind;
        double at;
        bool closing = false;
    };
    static bool Rewarded(AdOffer kind);
    void Sync();
    void CloseFront(ShowResult result);

    SimulatedAds* ads_;
    std::deque<Shown> shown_;
};

}  // namespace hg::desktop
