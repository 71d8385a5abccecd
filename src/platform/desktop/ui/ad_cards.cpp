/*
 * Queues the advertisements the simulation shows and turns taps and the back key into their
 * results. OnShow appends a card with its start time; Current trims the queue to what the
 * simulation still holds open and describes the front card. Tap and Back decide from that view and
 * close through CloseFront, which leaves the entry in the queue until the next Sync. The
 * simulation is used again in the destructor, so it must outlive this object.
 */
#include "platform/desktop/ui/ad_cards.h"

#include <cmath>

#include "platform/core/engine.h"

namespace hg::desktop {

namespace {

bool Within(Vec2 p, Vec2 centre, Vec2 size) {
    return std::fabs(p.x - centre.x) <= size.x * 0.5f && std::fabs(p.y - centre.y) <= size.y * 0.5f;
}

const char* NetworkCaption(AdOffer kind) {
    switch (kind) {
        case AdOffer::PrimaryInterstitial:
        case AdOffer::PrimaryRewarded:
            return "Advertisement - Primary network";
        case AdOffer::VideoDefault:
        case AdOffer::VideoRewarded:
            return "Advertisement - Video network";
        case AdOffer::CachedInterstitial:
            return "Advertisement - Cached network";
    }
    return "Advertisement";
}

}  // namespace

AdCards::AdCards(Engine&, SimulatedAds* ads) : ads_(ads) {
    if (ads_) ads_->SetPresenter(this);
}

AdCards::~AdCards() {
    if (ads_) ads_->SetPresenter(nullptr);
}

// VideoDefault counts as rewarded too, so it gets the countdown and the skip button.
bool AdCards::Rewarded(AdOffer kind) {
    return kind == AdOffer::PrimaryRewarded || kind == AdOffer::VideoRewarded ||
           kind == AdOffer::VideoDefault;
}

void AdCards::OnShow(AdOffer kind) {
    // Callers must pass `now` from this same clock, since the age of a card is their difference.
    double now = Engine::HasCurrent() ? Engine::Current().realTime() : 0.0;
    shown_.push_back({kind, now});
}

// Cards that the simulation has closed since are dropped.
void AdCards::Sync() {
    if (!ads_) return;
    // Only the counts are compared: with three cards queued and two open, the oldest goes.
    size_t open = ads_->OpenAdvertisements().size();
    while (shown_.size() > open) shown_.pop_front();
}

std::optional<AdCardView> AdCards::Current(double now) {
    Sync();
    if (shown_.empty()) return std::nullopt;
    const Shown& s = shown_.front();
    AdCardView v;
    v.rewarded = Rewarded(s.kind);
    v.network = NetworkCaption(s.kind);
    v.secondsShown = static_cast<float>(now - s.at);
    v.videoLength = kVideoSeconds;
    v.closableAfter = kClosableAfter;
    return v;
}

// The mark is set before the call, so a second tap on a card still queued cannot report another
// result.
void AdCards::CloseFront(ShowResult result) {
    if (shown_.empty() || shown_.front().closing || !ads_) return;
    shown_.front().closing = true;
    ads_->Close(result);
}

bool AdCards::Tap(Vec2 p, double now) {
    auto card = Current(now);
    if (!card) return false;
    if (card->rewarded) {
        // The two buttons exclude each other: at 3 of 5 seconds only skip works, from 5 only
        // close.
        bool finished = card->secondsShown >= card->videoLength;
        if (finished && Within(p, UiRenderer::CardCloseButton(), UiRenderer::CardCloseSize()))
            CloseFront(ShowResult::Finished);
        if (!finished && Within(p, UiRenderer::CardSkipButton(), UiRenderer::CardButtonSize()))
            CloseFront(ShowResult::Skipped);
    } else if (card->secondsShown >= card->closableAfter &&
               Within(p, UiRenderer::CardCloseButton(), UiRenderer::CardCloseSize())) {
        CloseFront(ShowResult::Finished);
    }
    // A tap that misses the buttons is still taken, so nothing under the card reacts.
    return true;
}

// An interstitial younger than 1.5 seconds ignores the key.
void AdCards::Back(double now) {
    auto card = Current(now);
    if (!card) return;
    if (card->rewarded)
        CloseFront(card->secondsShown >= card->videoLength ? ShowResult::Finished : ShowResult::Skipped);
    else if (card->secondsShown >= card->closableAfter)
        CloseFront(ShowResult::Finished);
}

}  // namespace hg::desktop
