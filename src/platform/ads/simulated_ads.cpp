/*
 * Simulates three advertising networks over one shared Core, which holds the fill switches, the
 * queue of open advertisements and the tasks waiting for a frame. The network objects emit "ad"
 * events for the calls they get, keep their own loaded flags, and pass loads to Answer and shows
 * to Open. Open queues the advertisement, then either tells the presenter or schedules the close
 * itself. DeliverDue runs the tasks whose frame has come, and CloseOldest hands the result to the
 * advertisement's callback. Deferred work moves only when DeliverDue is called, so it has to run
 * every frame.
 */
#include "platform/ads/simulated_ads.h"

#include <algorithm>
#include <array>
#include <deque>
#include <functional>

#include "platform/core/engine.h"

namespace hg {

namespace {

// The position is the AdOffer value: ParseAdOffer casts the index to the enum and AdOfferName
// indexes with it, so "video.rewarded" is value 3. The order here must follow the enum, and Core's
// fill array needs the same length.
constexpr std::array<std::string_view, 5> kOfferNames = {
    "primary.interstitial", "primary.rewarded", "video.default", "video.rewarded", "cached.interstitial"};

std::string_view SizeName(AdSize size) {
    return size == AdSize::Smart ? "smart" : "standard";
}

std::string_view PositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::BottomRight:
            return "bottom_right";
    }
    // Reached only by a value outside the enumerators.
    return "top";
}

EventFields Call(std::string_view name) {
    return EventFields().Add("call", name);
}

}  // namespace

std::optional<AdOffer> ParseAdOffer(std::string_view name) {
    for (size_t i = 0; i < kOfferNames.size(); ++i)
        if (kOfferNames[i] == name) return static_cast<AdOffer>(i);
    return std::nullopt;
}

std::string_view AdOfferName(AdOffer offer) {
    return kOfferNames[static_cast<size_t>(offer)];
}

std::optional<ShowResult> ParseShowResult(std::string_view name) {
    if (name == "failed") return ShowResult::Failed;
    if (name == "skipped") return ShowResult::Skipped;
    if (name == "finished") return ShowResult::Finished;
    return std::nullopt;
}

// --- the shared state of the three simulated networks

struct SimulatedAds::Core {
    using Step = std::function<void()>;
    using OnClose = std::function<void(ShowResult)>;

    // `due` is the first frame number at which the step may run, not a number of frames to wait.
    struct Task {
        uint64_t due;
        Step run;
    };
    struct OpenAd {
        AdOffer kind;
        OnClose onClose;
    };

    explicit Core(Engine& e) : engine(e) {}

    Engine& engine;
    // Indexed by AdOffer value. The braces start every offer without fill, so nothing loads until
    // SetFill turns an offer on.
    std::array<bool, 5> fill{};
    ShowResult videoResult = ShowResult::Finished;
    bool primaryReward = true;
    int loadDelay = 0;
    // Not owned. Whoever sets a presenter must clear or replace it before it is destroyed, since
    // Open calls through this pointer.
    AdPresenter* presenter = nullptr;
    // Oldest at the front; advertisements close in the order they were shown.
    std::deque<OpenAd> open;
    std::vector<Task> tasks;
    // Weak, so that this list does not keep a destroyed banner alive; Banners() skips the expired
    // entries.
    std::vector<std::weak_ptr<SimulatedBanner>> banners;

    bool HasFill(AdOffer offer) const { return fill[static_cast<size_t>(offer)]; }
    void Emit(const EventFields& fields) { engine.Emit("ad", fields); }
    uint64_t NextFrame() const { return engine.frame() + 1; }
    void At(uint64_t due, Step step) { tasks.push_back({due, std::move(step)}); }

    // A load or cache request: answered at once, or after the load delay. `notify` follows at a
    // frame boundary either way.
    void Answer(Step settle, Step notify = {}) {
        // With no delay the flag is settled before the request returns, so IsLoaded() right after
        // Load() already sees the fill, while handlers still wait for the next frame and never run
        // inside Load(). With a delay of 3, a request in frame 10 settles and then notifies in
        // frame 13.
        if (loadDelay <= 0) {
            settle();
            if (notify) At(NextFrame(), std::move(notify));
            return;
        }
        At(engine.frame() + static_cast<uint64_t>(loadDelay),
           [settle = std::move(settle), notify = std::move(notify)] {
               settle();
               if (notify) notify();
           });
    }

    ShowResult HeadlessResult(AdOffer kind) const {
        return kind == AdOffer::VideoRewarded ? videoResult : ShowResult::Finished;
    }

    // An advertisement goes up; without a presenter it closes by itself at the next frame.
    void Open(AdOffer kind, OnClose onClose = {}) {
        // Queued before OnShow, so a presenter that asks for the open advertisements there already
        // finds this one.
        open.push_back({kind, std::move(onClose)});
        if (presenter) {
            presenter->OnShow(kind);
            return;
        }
        // The task closes whichever advertisement is oldest, and `kind` only picks the result. Two
        // shown in frame 10 leave two tasks for frame 11, which run in the same order and so pair
        // up with the right entries.
        At(NextFrame(), [this, kind] { CloseOldest(HeadlessResult(kind)); });
    }

    void CloseOldest(ShowResult result) {
        // A close with nothing open is ignored.
        if (open.empty()) return;
        // Taken off the queue before its callback runs, so a callback that shows another
        // advertisement cannot disturb the entry being closed.
        OpenAd ad = std::move(open.front());
        open.pop_front();
        if (ad.onClose) ad.onClose(result);
    }

    void DeliverDue() {
        const uint64_t now = engine.frame();
        std::vector<Task> due;
        std::vector<Task> later;
        // Tasks are split off before any runs, because a step may call At() and grow `tasks`
        // during the loop. The split keeps the order of scheduling, which the opened-before-closed
        // notifications rely on, and `<=` also picks up tasks from frames that were passed over.
        for (Task& t : tasks) (t.due <= now ? due : later).push_back(std::move(t));
        tasks = std::move(later);
        // Steps may schedule more; those land in `tasks` for a later frame.
        for (Task& t : due) t.run();
    }
};

namespace {

using Core = SimulatedAds::Core;

// The view is the lasting owner of its SimulatedBanner; Core only watches it. Dropping the last
// handle therefore removes the banner from Banners() just as Destroy() does.
class SimBanner final : public BannerView {
  public:
    SimBanner(std::weak_ptr<Core> core, std::shared_ptr<SimulatedBanner> state)
        : core_(std::move(core)), state_(std::move(state)) {}
    void Load() override { Emit("primary.banner.load"); }
    void Show() override {
        Emit("primary.banner.show");
        if (state_) state_->visible = true;
    }
    void Hide() override {
        Emit("primary.banner.hide");
        if (state_) state_->visible = false;
    }
    void Destroy() override {
        Emit("primary.banner.destroy");
        // A destroyed view drops out of Banners(); later calls on it only report themselves.
        state_.reset();
    }

  private:
    void Emit(std::string_view call) {
        if (auto core = core_.lock()) core->Emit(Call(call));
    }
    std::weak_ptr<Core> core_;
    std::shared_ptr<SimulatedBanner> state_;
};

// Has to be owned by a shared_ptr, as CreateInterstitial makes it: otherwise weak_from_this() is
// empty and load answers are lost. The weak reference lets the game drop the object while a load
// is pending.
class SimInterstitial final : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
  public:
    explicit SimInterstitial(std::weak_ptr<Core> core) : core_(std::move(core)) {}
    void Load() override {
        auto core = core_.lock();
        if (!core) return;
        core->Emit(Call("primary.interstitial.load"));
        std::weak_ptr<SimInterstitial> self = weak_from_this();
        // A raw pointer is enough because the step runs now or from this Core's own queue; a
        // shared_ptr stored there would make the Core keep itself alive.
        Core* c = core.get();
        core->Answer([self, c] {
            // Fill is read when the answer settles, not when the load was asked for. The `||`
            // keeps an advertisement that is already loaded when a further load finds no fill.
            if (auto me = self.lock()) me->loaded_ = me->loaded_ || c->HasFill(AdOffer::PrimaryInterstitial);
        });
    }
    bool IsLoaded() override {
        if (auto core = core_.lock())
            core->Emit(Call("primary.interstitial.is_loaded").Add("result", loaded_));
        return loaded_;
    }
    void Show() override {
        auto core = core_.lock();
        if (!core) return;
        core->Emit(Call("primary.interstitial.show"));
        if (!loaded_) return;
        // One load pays for one show; the next show needs a new Load().
        loaded_ = false;
        core->Open(AdOffer::PrimaryInterstitial);
    }

  private:
    std::weak_ptr<Core> core_;
    bool loaded_ = false;
};

class SimRewardedVideo final : public RewardedVideoAd, public std::enable_shared_from_this<SimRewardedVideo> {
  public:
    explicit SimRewardedVideo(std::weak_ptr<Core> core) : core_(std::move(core)) {}

    void Load(const std::string& adUnitId) override {
        auto core = core_.lock();
        if (!core) return;
        core->Emit(Call("primary.rewarded.load").Add("id", adUnitId));
        std::weak_ptr<SimRewardedVideo> self = weak_from_this();
        Core* c = core.get();
        core->Answer(
            [self, c] {
                if (auto me = self.lock()) me->loaded_ = me->loaded_ || c->HasFill(AdOffer::PrimaryRewarded);
            },
            [self] {
                // The notification goes by loaded_, so a load without fill still raises OnAdLoaded
                // while an earlier advertisement is held.
                if (auto me = self.lock()) me->NotifyLoadAnswer();
            });
    }
    bool IsLoaded() override {
        if (auto core = core_.lock()) core->Emit(Call("primary.rewarded.is_loaded").Add("result", loaded_));
        return loaded_;
    }
    void Show() override {
        auto core = core_.lock();
        if (!core) return;
        core->Emit(Call("primary.rewarded.show"));
        if (!loaded_) return;
        loaded_ = false;
        std::weak_ptr<SimRewardedVideo> self = weak_from_this();
        // Scheduled before Open(), whose own close may fall due in the same frame. Tasks run in
        // the order queued, so opening and started reach the handlers before rewarded and closed.
        core->At(core->NextFrame(), [self] {
            if (auto me = self.lock()) me->NotifyOpened();
        });
        Core* c = core.get();
        core->Open(AdOffer::PrimaryRewarded, [self, c](ShowResult result) {
            // Paying needs both a finished video and the primaryReward switch. Without a presenter
            // this kind always finishes, so the switch alone decides.
            if (auto me = self.lock()) me->NotifyClosed(result == ShowResult::Finished && c->primaryReward);
        });
    }

  private:
    void NotifyLoadAnswer() {
        if (loaded_)
            OnAdLoaded.Raise(*this, {});
        else
            OnAdFailedToLoad.Raise(*this, {"No fill"});
    }
    void NotifyOpened() {
        OnAdOpening.Raise(*this, {});
        OnAdStarted.Raise(*this, {});
    }
    void NotifyClosed(bool rewarded) {
        // The reward goes out before the close, so a handler of OnAdClosed can already tell
        // whether one was paid.
        if (rewarded) OnAdRewarded.Raise(*this, {"coins", 100.0});
        OnAdClosed.Raise(*this, {});
    }

    std::weak_ptr<Core> core_;
    bool loaded_ = false;
};

class SimPrimary final : public PrimaryAdNetwork {
  public:
    explicit SimPrimary(std::weak_ptr<Core> core)
        : core_(core), rewarded_(std::make_shared<SimRewardedVideo>(std::move(core))) {}

    void Initialize(const std::string& /*appId*/) override { Emit(Call("primary.init")); }
    std::shared_ptr<BannerView> CreateBanner(const std::string& adUnitId, AdSize size,
                                             AdPosition position) override {
        Emit(Call("primary.banner.create")
                 .Add("id", adUnitId)
                 .Add("size", SizeName(size))
                 .Add("position", PositionName(position)));
        auto state = std::make_shared<SimulatedBanner>(SimulatedBanner{adUnitId, size, position, false});
        // Must come before the return, which moves `state` away and leaves it empty.
        if (auto core = core_.lock()) core->banners.push_back(state);
        return std::make_shared<SimBanner>(core_, std::move(state));
    }
    std::shared_ptr<InterstitialAd> CreateInterstitial(const std::string& adUnitId) override {
        Emit(Call("primary.interstitial.create").Add("id", adUnitId));
        return std::make_shared<SimInterstitial>(core_);
    }
    std::shared_ptr<RewardedVideoAd> RewardedVideo() override { return rewarded_; }

  private:
    void Emit(const EventFields& fields) {
        if (auto core = core_.lock()) core->Emit(fields);
    }
    // Must stay declared above rewarded_: members are initialised in declaration order, and the
    // constructor copies `core` here before moving it into rewarded_.
    std::weak_ptr<Core> core_;
    std::shared_ptr<SimRewardedVideo> rewarded_;
};

class SimVideo final : public VideoAdNetwork {
  public:
    explicit SimVideo(Core& core) : core_(core) {}

    bool IsInitialized() override {
        core_.Emit(Call("video.is_initialized").Add("result", initialized_));
        return initialized_;
    }
    void Initialize(const std::string& gameId) override {
        core_.Emit(Call("video.init").Add("id", gameId));
        initialized_ = true;
    }
    bool IsReady() override { return IsReady("default"); }
    bool IsReady(const std::string& placement) override {
        bool ready = Ready(placement);
        core_.Emit(Call("video.is_ready").Add("placement", placement).Add("result", ready));
        return ready;
    }
    void Show() override {
        core_.Emit(Call("video.show").Add("placement", "default"));
        // When not ready, this form does nothing beyond the event, as there is no callback to
        // tell.
        if (Ready("default")) core_.Open(AdOffer::VideoDefault);
    }
    void Show(const std::string& placement, ShowCallback onResult) override {
        core_.Emit(Call("video.show").Add("placement", placement));
        if (!Ready(placement)) {
            // A placement that is not ready reports a failed show, at the next frame like any outcome.
            core_.At(core_.NextFrame(), [onResult] {
                if (onResult) onResult(ShowResult::Failed);
            });
            return;
        }
        core_.Open(OfferOf(placement), std::move(onResult));
    }

  private:
    static AdOffer OfferOf(std::string_view placement) {
        return placement == kRewardedVideoPlacement ? AdOffer::VideoRewarded : AdOffer::VideoDefault;
    }
    // Kept apart from IsReady so that Show() can check without emitting a query event. An unknown
    // placement is refused here, before OfferOf would map it to VideoDefault.
    bool Ready(std::string_view placement) const {
        if (!initialized_) return false;
        if (placement != kRewardedVideoPlacement && placement != "default") return false;
        return core_.HasFill(OfferOf(placement));
    }
    Core& core_;
    bool initialized_ = false;
};

class SimCached final : public CachedAdNetwork {
  public:
    explicit SimCached(Core& core) : core_(core) {}

    void CacheInterstitial(CachedAdLocation) override {
        core_.Emit(Call("cached.cache").Add("kind", "interstitial"));
        Recache();
    }
    bool HasInterstitial(CachedAdLocation) override {
        core_.Emit(Call("cached.has").Add("result", hasInterstitial_));
        return hasInterstitial_;
    }
    void ShowInterstitial(CachedAdLocation) override {
        core_.Emit(Call("cached.show"));
        if (!hasInterstitial_) return;
        // Cleared before Recache(), whose `||` would otherwise keep the shown advertisement as
        // still cached. With fill on and no load delay, HasInterstitial() is true again as soon as
        // this returns.
        hasInterstitial_ = false;
        core_.Open(AdOffer::CachedInterstitial);
        // The network caches the next one by itself.
        Recache();
    }
    // Asked for but never shown by the game; the simulation only reports the call.
    void CacheRewardedVideo(CachedAdLocation) override {
        core_.Emit(Call("cached.cache").Add("kind", "rewarded"));
    }

  private:
    void Recache() {
        core_.Answer(
            [this] { hasInterstitial_ = hasInterstitial_ || core_.HasFill(AdOffer::CachedInterstitial); });
    }
    Core& core_;
    bool hasInterstitial_ = false;
};

}  // namespace

// The networks hold the core weakly or by reference; the core is shared so that handles the game
// keeps never outlive what they point to.
struct SimulatedAds::NetworkSet {
    // The primary network takes the shared pointer because it creates handles that the game may
    // keep, and these need weak references. The other two are lent out only by reference from this
    // set, so they use the Core directly.
    explicit NetworkSet(const std::shared_ptr<Core>& core) : primary(core), video(*core), cached(*core) {}
    SimPrimary primary;
    SimVideo video;
    SimCached cached;
};

SimulatedAds::SimulatedAds(Engine& engine)
    : core_(std::make_shared<Core>(engine)), networks_(std::make_unique<NetworkSet>(core_)) {}

// Defined here because deleting the NetworkSet needs its complete type, which only this source
// file has.
SimulatedAds::~SimulatedAds() = default;

bool SimulatedAds::SetFill(std::string_view offer, bool fill) {
    auto parsed = ParseAdOffer(offer);
    if (!parsed) return false;
    SetFill(*parsed, fill);
    return true;
}

// For loaded or cached advertisements this affects only answers settled afterwards; one already
// held can still be shown. The video network keeps no such flag and reads the fill on each check,
// so there the change counts at once.
void SimulatedAds::SetFill(AdOffer offer, bool fill) {
    core_->fill[static_cast<size_t>(offer)] = fill;
}
bool SimulatedAds::HasFill(AdOffer offer) const {
    return core_->HasFill(offer);
}

bool SimulatedAds::SetVideoResult(std::string_view result) {
    auto parsed = ParseShowResult(result);
    if (!parsed) return false;
    SetVideoResult(*parsed);
    return true;
}

// Read when a rewarded video closes without a presenter, so a change made between show and close
// still counts.
void SimulatedAds::SetVideoResult(ShowResult result) {
    core_->videoResult = result;
}
void SimulatedAds::SetPrimaryReward(bool on) {
    core_->primaryReward = on;
}
void SimulatedAds::SetLoadDelayFrames(int frames) {
    // Negative delays become 0. Requests already waiting keep the frame they were given.
    core_->loadDelay = std::max(0, frames);
}
// Counts for advertisements shown from now on. One already handed to a presenter gets no automatic
// close when the presenter is removed; it stays open until Close() is called.
void SimulatedAds::SetPresenter(AdPresenter* presenter) {
    core_->presenter = presenter;
}

void SimulatedAds::Close(ShowResult result) {
    Core* core = core_.get();
    // Deferred so that a presenter may call Close() from inside OnShow without the callback
    // running within the game's Show(). A call in frame 10 closes, in frame 11, whichever
    // advertisement is oldest by then.
    core->At(core->NextFrame(), [core, result] { core->CloseOldest(result); });
}

std::vector<AdOffer> SimulatedAds::OpenAdvertisements() const {
    std::vector<AdOffer> out;
    for (const auto& ad : core_->open) out.push_back(ad.kind);
    return out;
}

// Returns copies of the banners still alive, so later Show() or Hide() calls do not change the
// result.
std::vector<SimulatedBanner> SimulatedAds::Banners() const {
    std::vector<SimulatedBanner> out;
    for (const auto& weak : core_->banners)
        if (auto banner = weak.lock()) out.push_back(*banner);
    return out;
}

AdNetworks SimulatedAds::Networks() {
    return {networks_->primary, networks_->video, networks_->cached};
}

void SimulatedAds::DeliverDue() {
    core_->DeliverDue();
}

}  // namespace hg
