/*
 * Runs the game: it owns objects, behaviours, routines and services and advances them one frame at
 * a time. RunFrame sets the clocks, applies a requested screen change, then runs starts, fixed
 * steps, updates, routines, late updates and deferred destruction, in that order. Destroying an
 * object marks it and unlinks it at once, but its memory waits in graveyard_ until CollectGarbage,
 * so loops holding raw pointers can still test destroyed_. Behaviours and routines that arrive
 * while their lists are being walked wait in joining lists and are merged after the walk. A script
 * is awakened first, started later, and only then receives its per-frame calls.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <stdexcept>

namespace hg {

namespace {
// The engines alive, oldest first, and the one whose frame or screen build is running. The static
// facades of the scripts (Time, Prefs, Debug ...) reach the engine through these two.
std::vector<Engine*> gLiveEngines;
// Null outside a RunningScope; Engine::Current then falls back to the newest engine alive.
Engine* gRunningEngine = nullptr;

// Makes an engine the one the facades reach while it runs a frame or builds a screen.
class RunningScope {
  public:
    // Remembers the engine that was running, so scopes can nest: if engine A's frame boots engine
    // B, the facades reach B during the boot and A again afterwards.
    explicit RunningScope(Engine& engine) : previous_(std::exchange(gRunningEngine, &engine)) {}
    ~RunningScope() { gRunningEngine = previous_; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

  private:
    Engine* previous_;
};

// Clocks are doubles but time scales are floats: waits that land within this of their target end.
constexpr double kEpsilon = 1e-7;
}  // namespace

Engine& Engine::Current() {
    assert(HasCurrent() && "no engine is running");
    return gRunningEngine ? *gRunningEngine : *gLiveEngines.back();
}

bool Engine::HasCurrent() {
    return gRunningEngine || !gLiveEngines.empty();
}

// Seed 0 still gives a usable generator state, 0 * constant + 1 = 1, and different seeds start
// from different states.
Engine::Engine(EngineOptions options, std::unique_ptr<ProgressStore> store)
    : options_(options), store_(std::move(store)), rng_(options.seed * 0x9E3779B97F4A7C15ull + 1) {
    // The frame loop uses store_ without a null test, so an engine created without a store gets
    // one in memory.
    if (!store_) store_ = std::make_unique<MemoryStore>();
    // RunFrame divides by fps, so zero or a negative rate becomes 60.
    if (options_.fps <= 0) options_.fps = 60;
    gLiveEngines.push_back(this);
}

// Tears down directly rather than through DestroyNow, so no OnDestroy call is made from here.
Engine::~Engine() {
    // Suspended routines go first, while the objects their local variables may refer to still
    // exist.
    for (auto* list : {&routines_, &joiningRoutines_})
        for (auto& slot : *list)
            if (slot.handle) slot.handle.destroy();
    routines_.clear();
    joiningRoutines_.clear();
    // Children hold raw back-pointers only; drop everything together.
    roots_.clear();
    owned_.clear();
    graveyard_.clear();
    // Services go after the objects that use them, newest first.
    subsystems_.clear();
    slotIndex_.clear();
    while (!ownedSlots_.empty()) ownedSlots_.pop_back();
    // The engine stays in the live list until its contents are gone, so code run by their
    // destructors can still find it there.
    std::erase(gLiveEngines, this);
    if (gRunningEngine == this) gRunningEngine = nullptr;
}

// --- screens

void Engine::RegisterScreen(std::string name, ScreenBuilder builder) {
    screens_[std::move(name)] = std::move(builder);
}

bool Engine::HasScreen(std::string_view name) const {
    return screens_.find(name) != screens_.end();
}

// Builds the first screen immediately, unlike LoadScene, which waits for the next frame.
void Engine::Boot(std::string_view firstScreen) {
    RunningScope running(*this);
    booted_ = true;
    BuildScreen(std::string(firstScreen));
}

// Only records the request; ApplySceneChange carries it out at the start of a frame, when no list
// is being walked. Of several valid requests before then the last wins, and an unknown name leaves
// an earlier request in place.
void Engine::LoadScene(std::string_view name) {
    if (!HasScreen(name)) {
        Debug::LogError("unknown screen \"" + std::string(name) + "\"");
        return;
    }
    pendingScene_ = std::string(name);
}

void Engine::ApplySceneChange() {
    if (pendingScene_.empty()) return;
    // The request is taken before anything is destroyed or built, so a LoadScene made by an
    // OnDestroy, the builder or an Awake is kept for the next frame.
    std::string next = std::exchange(pendingScene_, {});
    // Destroy every object that does not survive; their routines end with them.
    std::vector<std::shared_ptr<GameObject>> roots = roots_;
    // The walk uses a copy because DestroyNow, through Forget, erases each root from roots_.
    for (auto& r : roots)
        if (!r->survives_ && !r->destroyed_) DestroyNow(*r);
    for (Subsystem* s : subsystems_) s->OnSceneUnloaded();
    BuildScreen(next);
}

// The scene name is set and the event sent even for a name without a builder; the screen is then
// simply empty of new objects.
void Engine::BuildScreen(const std::string& name) {
    auto it = screens_.find(name);
    sceneName_ = name;
    Emit("scene", EventFields().Add("name", name));
    if (it == screens_.end()) return;
    // While this count is above zero, attached and activated objects queue in awakeQueue_ instead
    // of awakening. Awake therefore runs after the builder has finished, when the whole screen
    // exists.
    ++building_;
    it->second(*this);
    --building_;
    // The creation step of every object, then (at the frame) the steps before the first frame.
    std::vector<GameObject*> queue = std::exchange(awakeQueue_, {});
    // An object destroyed or deactivated during the build is skipped. A deactivated one awakens
    // when it is next activated.
    for (GameObject* o : queue)
        if (!o->destroyed_ && o->activeInHierarchy_) AwakeObject(*o);
    RunStarts();
}

// --- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    obj->registered_ = true;
    GameObject& ref = *obj;
    owned_.push_back(obj);
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        // A child starts as active as its parent is, so one created under an inactive parent does
        // not awaken until the parent is activated.
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(obj);
    }
    auto& tagged = byTag_[ref.tag_];
    tagged.push_back(&ref);
    return ref;
}

// Files the component under its type and, for a behaviour, enters it in the frame lists and
// decides when it awakens. Objects not yet registered are ignored.
void Engine::OnComponentAttached(GameObject& obj, Component& comp, std::type_index type) {
    if (!obj.registered_) return;
    byType_[type].push_back(&comp);
    if (auto* b = dynamic_cast<Behaviour*>(&comp)) {
        b->SetHierarchyActive(obj.activeInHierarchy_);
        behaviours_.push_back(b);
        // Lists being walked only grow after the walk, so the walk can hold their storage.
        if (walkingMoments_)
            joiningMoments_.push_back(b);
        else
            JoinMomentLists(*b);
        // Attaching to an active object runs its creation step at once (outside a screen build).
        if (obj.activeInHierarchy_ && !obj.destroyed_) {
            if (building_ > 0) {
                // An object is queued once however many behaviours it has, since AwakeObject
                // handles all of them together.
                if (std::find(awakeQueue_.begin(), awakeQueue_.end(), &obj) == awakeQueue_.end())
                    awakeQueue_.push_back(&obj);
            } else {
                // Set before the call, so an activation triggered inside Awake does not awaken
                // this behaviour a second time.
                b->awakened_ = true;
                b->Awake();
                // If Awake destroyed the object, Forget has already cleaned pendingStarts_; adding
                // the behaviour now would leave a pointer that outlives it.
                if (!obj.destroyed_) pendingStarts_.push_back(b);
            }
        }
    }
    for (Subsystem* s : subsystems_) s->OnComponentAdded(comp);
}

// A behaviour joins one list for each moment bit: with moments 5 (1 + 4) it gets Update and
// FixedUpdate but not LateUpdate.
void Engine::JoinMomentLists(Behaviour& b) {
    if (b.moments_ & Behaviour::kUpdate) updateList_.push_back(&b);
    if (b.moments_ & Behaviour::kLateUpdate) lateList_.push_back(&b);
    if (b.moments_ & Behaviour::kFixedUpdate) fixedList_.push_back(&b);
}

// Calls one moment on each runnable behaviour of a list. Runnable is tested just before each call,
// so a behaviour disabled or destroyed by an earlier one in the same walk is passed over.
template <class Call>
void Engine::WalkMoment(const std::vector<Behaviour*>& list, Call call) {
    ++walkingMoments_;
    Behaviour* const* items = list.data();
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = items[i];
        if (b->Runnable()) call(b);
        assert(list.data() == items && list.size() == count &&
               "a moment's list changes only after its walk (new behaviours wait in joiningMoments_)");
    }
    // Only the outermost walk merges the newcomers, as an inner one would change lists still being
    // walked. They get their first call in a later walk.
    if (--walkingMoments_ == 0 && !joiningMoments_.empty()) {
        for (Behaviour* j : std::exchange(joiningMoments_, {})) JoinMomentLists(*j);
    }
}

void Engine::AwakeObject(GameObject& obj) {
    obj.awakened_ = true;
    // Copy: an Awake may add components or destroy the object.
    std::vector<Behaviour*> scripts;
    for (auto& c : obj.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) scripts.push_back(b);
    for (Behaviour* b : scripts) {
        if (obj.destroyed_) return;
        if (b->awakened_) continue;
        b->awakened_ = true;
        b->Awake();
        if (!obj.destroyed_) pendingStarts_.push_back(b);
    }
}

// Awakens a parent before its children. The test at the top also passes over a child that an
// earlier Awake destroyed or deactivated.
void Engine::AwakeTree(GameObject& root) {
    if (root.destroyed_ || !root.activeInHierarchy_) return;
    AwakeObject(root);
    std::vector<GameObject*> kids = root.children_;
    for (GameObject* c : kids) AwakeTree(*c);
}

void Engine::OnObjectActivated(GameObject& obj) {
    if (!obj.registered_) return;
    if (building_ > 0) {
        if (std::find(awakeQueue_.begin(), awakeQueue_.end(), &obj) == awakeQueue_.end())
            awakeQueue_.push_back(&obj);
        return;
    }
    // Only this object: PropagateActive visits the children itself.
    AwakeObject(obj);
}

// The object's tag has already changed, so the old one is passed in to find the list to leave. The
// object goes to the end of the new list, behind those FindWithTag would return first.
void Engine::OnTagChanged(GameObject& obj, const std::string& oldTag) {
    if (!obj.registered_) return;
    auto& old = byTag_[oldTag];
    old.erase(std::remove(old.begin(), old.end(), &obj), old.end());
    byTag_[obj.tag_].push_back(&obj);
}

// Survival applies to the whole tree: the flag goes on the root, the only place a screen change
// looks. With roots A, B, C, keeping A gives B, C, A.
void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& r = object.root();
    r.survives_ = true;
    // Surviving roots go last in the hierarchy order.
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &r; });
    if (it != roots_.end()) {
        auto keep = *it;
        roots_.erase(it);
        roots_.push_back(keep);
    }
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    DestroyNow(object);
}

// Queueing an object twice is harmless, because Destroy ignores one that is already destroyed.
void Engine::DestroyAtFrameEnd(GameObject& object) {
    if (!object.destroyed_) destroyAtFrameEnd_.push_back(&object);
}

void Engine::DestroyNow(GameObject& obj) {
    if (obj.destroyed_) return;
    // Children go first, while activeInHierarchy_ still tells whether they were active. The copy
    // is needed because each child removes itself from children_ in Forget.
    std::vector<GameObject*> kids = obj.children_;
    for (GameObject* c : kids) DestroyNow(*c);
    // Marked before any OnDestroy runs, so a nested Destroy returns at once, searches skip the
    // object and StartRoutine refuses new routines for it.
    obj.destroyed_ = true;
    bool wasActive = obj.activeInHierarchy_;
    obj.activeInHierarchy_ = false;
    for (auto& c : obj.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->SetHierarchyActive(false);
            StopAllRoutines(*b);
            // OnDestroy pairs with Awake: a behaviour that never awakened, or whose object was
            // inactive, does not get it.
            if (b->awakened_ && wasActive) b->OnDestroy();
        }
    }
    // Subsystems hear of the destruction while the object's components are still in place and
    // registered by type.
    for (Subsystem* s : subsystems_) s->OnObjectDestroyed(obj);
    Forget(obj);
}

// Removes the object from every index that lookups use, then moves its ownership to the graveyard.
void Engine::Forget(GameObject& obj) {
    assert(obj.destroyed_ && "only a destroyed object is forgotten");
    auto& tagged = byTag_[obj.tag_];
    tagged.erase(std::remove(tagged.begin(), tagged.end(), &obj), tagged.end());
    for (auto& c : obj.components_) {
        for (auto& [type, list] : byType_) {
            (void)type;
            list.erase(std::remove(list.begin(), list.end(), c.get()), list.end());
        }
        // The frame lists may be in the middle of a walk, so they are only flagged here;
        // CompactBehaviours erases the entries between walks.
        if (dynamic_cast<Behaviour*>(c.get())) behavioursDirty_ = true;
    }
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                                        [&](Behaviour* b) { return &b->gameObject() == &obj; }),
                         pendingStarts_.end());
    if (obj.parent_ && !obj.parent_->destroyed_) {
        auto& sib = obj.parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj), sib.end());
    }
    auto rit = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &obj; });
    if (rit != roots_.end()) roots_.erase(rit);
    auto oit = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == &obj; });
    assert((oit != owned_.end() || !obj.registered_) && "a registered object is owned until it is forgotten");
    if (oit != owned_.end()) {
        // Memory is freed at the end of the frame, after every traversal that may still hold it.
        graveyard_.push_back(std::move(*oit));
        owned_.erase(oit);
    }
}

// A component that is not a behaviour has no switch of its own and counts as live whenever its
// object is active.
bool Engine::IsLive(const Component& c) const {
    const GameObject& o = c.gameObject();
    if (o.destroyed_ || !o.activeInHierarchy_) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabled();
    return true;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
    return out;
}

void Engine::CollectTree(GameObject& obj, std::vector<GameObject*>& out) const {
    if (obj.destroyed_) return;
    out.push_back(&obj);
    for (GameObject* c : obj.children_) CollectTree(*c, out);
}

// Lists each parent before its children. Surviving trees come last even when newer roots follow
// them in roots_.
std::vector<GameObject*> Engine::AllObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        if (!r->survives_) CollectTree(*r, out);
    for (auto& r : roots_)
        if (r->survives_) CollectTree(*r, out);
    return out;
}

// Searches active objects, then all objects, then aliases. For "Menu/Play", "Menu" is matched
// against object names and "Play" is looked up below each match; a match without that child does
// not end the search.
GameObject* Engine::FindByName(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    std::vector<GameObject*> all = AllObjects();
    auto match = [&](GameObject* o) -> GameObject* {
        if (o->name() != head) return nullptr;
        if (slash == std::string_view::npos) return o;
        return o->FindChild(nameOrPath.substr(slash + 1));
    };
    for (GameObject* o : all)
        if (o->activeInHierarchy_)
            if (GameObject* m = match(o); m && m->activeInHierarchy_) return m;
    for (GameObject* o : all)
        if (GameObject* m = match(o)) return m;
    // The first live alias with the name decides, even when the path below it finds nothing.
    for (const auto& [alias, target] : aliases_)
        if (alias == head && target.get()) {
            if (slash == std::string_view::npos) return target.get();
            return target.get()->FindChild(nameOrPath.substr(slash + 1));
        }
    return nullptr;
}

void Engine::AddAlias(std::string alias, GameObject& object) {
    // Aliases of objects that are gone are dropped here, so the list stays as long as the screen's.
    std::erase_if(aliases_, [](const auto& entry) { return !entry.second.get(); });
    aliases_.emplace_back(std::move(alias), ObjRef(object));
}

// --- time and frames

void Engine::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is caught too; NaN, infinity and negative scales
    // all become 0, which stops game time.
    if (!(scale >= 0.0f) || !std::isfinite(scale)) scale = 0.0f;
    if (scale == timeScale_) return;
    timeScale_ = scale;
    Emit("time_scale", EventFields().Add("value", static_cast<double>(scale)));
}

void Engine::RunFrame() {
    RunningScope running(*this);
    ++frame_;
    deltaReal_ = 1.0 / options_.fps;
    // Computed from the frame number, so rounding errors do not build up: at 60 fps, frame 90 is
    // exactly 1.5 seconds. Game time has to be summed because its scale can change.
    realTime_ = static_cast<double>(frame_) / options_.fps;
    deltaGame_ = deltaReal_ * timeScale_;
    gameTime_ += deltaGame_;
    // Routines hold a pointer to this clock, so it must be current before any code of the frame
    // can start or resume one.
    routineClock_ = {gameTime_, realTime_, frame_};
    // A press noted since the last frame is visible for this frame only.
    backKeyDown_ = std::exchange(backKeyPending_, false);

    if (announceSaves_) AnnounceSaved();
    ApplySceneChange();
    ForEachSubsystem([](Subsystem& s) { s.OnFrameBegin(); });
    RunStarts();
    RunFixedSteps();
    RunUpdates();
    ResumeRoutines();
    ForEachSubsystem([](Subsystem& s) { s.OnFrameUpdate(); });
    RunLateUpdates();
    for (GameObject* o : std::exchange(destroyAtFrameEnd_, {})) Destroy(*o);
    ForEachSubsystem([](Subsystem& s) { s.OnFrameEnd(); });
    CollectGarbage();
    store_->CommitFrame();
    store_->WaitForPreviousFrame();
}

// Runs after frame_ has advanced, so saves reported in frame 8 are labelled as those of frame 7.
void Engine::AnnounceSaved() {
    std::vector<std::string> keys = store_->WaitForLastFrameSaved();
    if (!keys.empty()) Emit("saved", EventFields().Add("keys", keys).Add("of_frame", frame_ - 1));
}

// Starts pending behaviours in rounds, so one created or enabled by another's Start can still
// start in this frame.
void Engine::RunStarts() {
    while (!pendingStarts_.empty()) {
        std::vector<Behaviour*> starts = std::exchange(pendingStarts_, {});
        for (Behaviour* b : starts) {
            if (b->started_ || b->gameObject().destroyed_) continue;
            if (!b->isActiveAndEnabled()) {
                pendingStarts_.push_back(b);  // starts when it is first active and enabled
                continue;
            }
            b->MarkStarted();
            b->Start();
        }
        // Keep the waiting ones for a later frame.
        bool progress = std::any_of(pendingStarts_.begin(), pendingStarts_.end(),
                                    [](Behaviour* b) { return !b->started_ && b->isActiveAndEnabled(); });
        // Without this test, behaviours that stay disabled or inactive would keep the loop running
        // forever.
        if (!progress) break;
    }
}

// Turns game time into whole fixed steps and carries the rest over: 2.5 steps' worth runs two and
// leaves half. kMaxCatchUp limits the steps after a large time scale, dropping the excess, and at
// scale 0 no time is added.
void Engine::RunFixedSteps() {
    fixedAccumulator_ = std::min(fixedAccumulator_ + deltaGame_, kMaxCatchUp);
    // The tolerance lets a step run when rounding leaves the sum just short; the accumulator then
    // goes slightly negative and the next frame makes up for it.
    while (fixedAccumulator_ + kEpsilon >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        inFixedStep_ = true;
        WalkMoment(fixedList_, [](Behaviour* b) { b->FixedUpdate(); });
        ForEachSubsystem([](Subsystem& s) { s.OnFixedStep(kFixedStep); });
        inFixedStep_ = false;
    }
}

void Engine::RunUpdates() {
    CompactBehaviours();
    WalkMoment(updateList_, [](Behaviour* b) { b->Update(); });
}

void Engine::RunLateUpdates() {
    CompactBehaviours();
    WalkMoment(lateList_, [](Behaviour* b) { b->LateUpdate(); });
}

void Engine::CompactBehaviours() {
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    auto gone = [](Behaviour* b) { return b->gameObject().destroyed_; };
    for (auto* list : {&behaviours_, &updateList_, &lateList_, &fixedList_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
}

// Lists are compacted before the graveyard is emptied, because the compaction reads each
// behaviour's object, which must still be in memory.
void Engine::CollectGarbage() {
    CompactBehaviours();
    if (routinesDirty_) {
        routinesDirty_ = false;
        routines_.erase(
            std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return s.dead; }),
            routines_.end());
    }
    graveyard_.clear();
}

// --- routines

void Engine::StartRoutine(Behaviour& owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    if (owner.gameObject().destroyed_) return;
    // The slot owns the coroutine from here on; it is destroyed when it finishes, when it is
    // stopped, or with the engine.
    Routine::Handle h = routine.Release();
    h.promise().clock = &routineClock_;
    // A routine started while the routines are being resumed joins their list after that walk.
    std::vector<RoutineSlot>& list = walkingRoutines_ ? joiningRoutines_ : routines_;
    list.push_back(RoutineSlot{&owner, h, InternRoutineName(std::move(name))});
    ResumeSlot(list, list.size() - 1);
}

// Gives each distinct name a small number, its index in routineNames_, so slots compare numbers
// rather than text. The first name gets 0, the next new one 1, and a repeated name its earlier
// number.
uint32_t Engine::InternRoutineName(std::string name) {
    auto it = routineNameIds_.find(name);
    if (it != routineNameIds_.end()) return it->second;
    auto id = static_cast<uint32_t>(routineNames_.size());
    routineNames_.push_back(name);
    routineNameIds_.emplace(std::move(name), id);
    return id;
}

// Takes an index, not a reference, because the routine may start others and make the vector move
// its storage.
void Engine::ResumeSlot(std::vector<RoutineSlot>& list, size_t index) {
    assert(!list[index].dead && list[index].handle && "only a live routine slot is resumed");
    Routine::Handle h = list[index].handle;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The vector may have grown while the routine ran.
    RoutineSlot& slot = list[index];
    if (slot.dead) return;  // stopped from inside; the handle is already destroyed
    if (h.done()) {
        h.destroy();
        slot.handle = {};
        slot.dead = true;
        routinesDirty_ = true;
    }
}

// Timed waits also need a later frame, so a wait of zero seconds still lasts until the next one.
// With kEpsilon, a wait until 2.0 ends at 1.99999995. GameTime waits stand still at time scale 0
// while RealTime waits go on.
bool Engine::RoutineReady(const RoutineSlot& slot) const {
    const auto& p = slot.handle.promise();
    switch (p.wait) {
        case WaitKind::None:
            return true;
        case WaitKind::NextFrame:
            return frame_ > p.afterFrame;
        case WaitKind::GameTime:
            return gameTime_ + kEpsilon >= p.until && frame_ > p.afterFrame;
        case WaitKind::RealTime:
            return realTime_ + kEpsilon >= p.until && frame_ > p.afterFrame;
    }
    return true;
}

void Engine::ResumeRoutines() {
    // The list only grows after the walk, so the walk can hold its storage.
    walkingRoutines_ = true;
    RoutineSlot* items = routines_.data();
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = items[i];
        if (slot.dead || !RoutineReady(slot)) continue;
        assert(slot.handle && "a live routine slot holds its routine");
        Routine::Handle h = slot.handle;
        h.promise().wait = WaitKind::None;
        h.resume();
        if (slot.dead) continue;
        if (h.done()) {
            h.destroy();
            slot.handle = {};
            slot.dead = true;
            routinesDirty_ = true;
        }
    }
    assert(routines_.data() == items && routines_.size() == count &&
           "routines started during the walk wait in joiningRoutines_");
    walkingRoutines_ = false;
    // Newcomers already ran to their first wait in StartRoutine, so they are next considered in
    // the following frame. Copying a slot hands over its handle; the finished or stopped ones are
    // left behind.
    if (!joiningRoutines_.empty()) {
        for (RoutineSlot& j : joiningRoutines_)
            if (!j.dead) routines_.push_back(j);
        joiningRoutines_.clear();
    }
}

void Engine::StopRoutines(Behaviour& owner, std::string_view name) {
    auto id = routineNameIds_.find(std::string(name));
    // A name that was never interned cannot belong to any routine, and this lookup does not add
    // it.
    if (id == routineNameIds_.end()) return;
    StopRoutinesWhere(
        [&](const RoutineSlot& slot) { return slot.owner == &owner && slot.nameId == id->second; });
}

void Engine::StopAllRoutines(Behaviour& owner) {
    StopRoutinesWhere([&](const RoutineSlot& slot) { return slot.owner == &owner; });
}

template <class Match>
void Engine::StopRoutinesWhere(Match match) {
    for (auto* list : {&routines_, &joiningRoutines_})
        for (auto& slot : *list) {
            if (slot.dead || !match(slot)) continue;
            assert(slot.handle && "a live routine slot holds its routine");
            // Marked dead before the coroutine is destroyed, so a stop request from the destructor
            // of one of its locals skips this slot. The slot itself stays until CollectGarbage, as
            // ResumeRoutines may be walking the list.
            slot.dead = true;
            slot.handle.destroy();
            slot.handle = {};
            routinesDirty_ = true;
        }
}

// A name appears once for each live routine that carries it.
std::vector<std::string> Engine::RunningRoutineNames() const {
    std::vector<std::string> out;
    for (auto* list : {&routines_, &joiningRoutines_})
        for (auto& slot : *list)
            if (!slot.dead) out.push_back(routineNames_[slot.nameId]);
    return out;
}

void Behaviour::StartCoroutine(std::string name, Routine routine) {
    gameObject().engine().StartRoutine(*this, std::move(name), std::move(routine));
}

void Behaviour::StopCoroutine(std::string_view name) {
    gameObject().engine().StopRoutines(*this, name);
}

void Behaviour::StopAllCoroutines() {
    gameObject().engine().StopAllRoutines(*this);
}

// --- services

void Engine::SetStore(std::unique_ptr<ProgressStore> store) {
    // A null store is ignored, which keeps store_ non-null for the frame loop.
    if (store) store_ = std::move(store);
}

// Sinks are not owned and must be removed before they die. One added twice hears each event twice,
// and RemoveEventSink drops both entries.
void Engine::AddEventSink(EventSink* sink) {
    sinks_.push_back(sink);
}

void Engine::RemoveEventSink(EventSink* sink) {
    sinks_.erase(std::remove(sinks_.begin(), sinks_.end(), sink), sinks_.end());
}

// The fields are turned into text once and shared by the sinks. A sink must not add or remove
// sinks from OnEvent, since the loop walks the list itself.
void Engine::Emit(std::string_view ev, const EventFields& fields) {
    if (sinks_.empty()) return;
    std::string body = fields.Body();
    for (EventSink* s : sinks_) s->OnEvent(ev, body);
}

// By index, without a copy: a subsystem added during a call joins the walk; none is removed mid-frame.
template <class Call>
void Engine::ForEachSubsystem(Call call) {
    for (size_t i = 0; i < subsystems_.size(); ++i) call(*subsystems_[i]);
}

// The counter is shared by all engines, so an id means the same slot in each, while every engine
// keeps its own table of objects.
size_t Engine::NextSlotId() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::SetSlot(size_t id, void* object) {
    // Grows the table on demand: setting id 3 in an empty table makes four entries, with 0 to 2
    // null.
    if (slotIndex_.size() <= id) slotIndex_.resize(id + 1, nullptr);
    slotIndex_[id] = object;
}

// Subsystems are called in the order they were added.
void Engine::AddSubsystem(Subsystem* s) {
    subsystems_.push_back(s);
}

void Engine::RemoveSubsystem(Subsystem* s) {
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), s), subsystems_.end());
}

uint64_t Engine::NextRandom() {
    // splitmix64: small, fast and the same on every machine.
    uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Engine::RandomRange(float lo, float hi) {
    // Keeps the top 53 bits, the precision of a double, and divides by 2^53 for a value from 0 up
    // to but not including 1. With lo 2 and hi 6, 0.25 gives 3. The later cast to float can round
    // up to 1, so hi itself can be returned.
    double unit = static_cast<double>(NextRandom() >> 11) * (1.0 / 9007199254740992.0);
    return lo + static_cast<float>(unit) * (hi - lo);
}

// Sets the flag and sends the event once; the current frame still runs to its end.
void Engine::RequestQuit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    Emit("quit");
}

}  // namespace hg
