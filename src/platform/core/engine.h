#pragma once
// The engine: screens, the object tree, the frame loop, time, timed routines and the services it
// owns. The game's scripts reach it through the facades of script_api.h (Time, Prefs, Debug ...).
#include <cassert>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/events.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/store/store.h"

namespace hg {

// A part of the platform that the frame loop drives (physics, tweens, advertising, audio ...).
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // Frame boundary: deliver what arrived since the last frame (ad callbacks, input ...).
    virtual void OnFrameBegin() {}
    // One fixed physics step of `dt` seconds of game time.
    virtual void OnFixedStep(float /*dt*/) {}
    // After the routines of the frame ran (tweens advance here).
    virtual void OnFrameUpdate() {}
    // After every object's late update (drawing reads the scene here).
    virtual void OnFrameEnd() {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnComponentAdded(Component&) {}
    virtual void OnSceneUnloaded() {}
};

struct EngineOptions {
    double fps = 60.0;
    uint64_t seed = 1;
};

class Engine {
  public:
    using ScreenBuilder = std::function<void(Engine&)>;

    explicit Engine(EngineOptions options = {}, std::unique_ptr<ProgressStore> store = nullptr);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the scripts' facades reach: the one whose frame or screen build is running, else the
    // newest one alive.
    static Engine& Current();
    static bool HasCurrent();

    // --- screens
    void RegisterScreen(std::string name, ScreenBuilder builder);
    bool HasScreen(std::string_view name) const;
    // Opens the first screen at once (the app's start).
    void Boot(std::string_view firstScreen);
    // Asks for a screen change; it takes effect at the next frame.
    void LoadScene(std::string_view name);
    const std::string& sceneName() const { return sceneName_; }
    bool booted() const { return booted_; }

    // --- frames
    void RunFrame();
    uint64_t frame() const { return frame_; }

    // --- time
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    float deltaTime() const { return static_cast<float>(deltaGame_); }
    float unscaledDeltaTime() const { return static_cast<float>(deltaReal_); }
    float fixedDeltaTime() const { return kFixedStep; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    double fps() const { return options_.fps; }
    bool inFixedStep() const { return inFixedStep_; }
    static constexpr float kFixedStep = 0.02f;
    static constexpr double kMaxCatchUp = 0.333;

    // --- objects
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Destroys the object and its children at once (their routines end; memory is freed at frame end).
    void Destroy(GameObject& object);
    // Destroys the object at the end of the frame.
    void DestroyAtFrameEnd(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);

    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType() const {
        auto it = byType_.find(typeid(T));
        if (it == byType_.end()) return nullptr;
        for (Component* c : it->second)
            if (IsLive(*c)) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        auto it = byType_.find(typeid(T));
        if (it == byType_.end()) return out;
        for (Component* c : it->second)
            if (IsLive(*c)) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Finds an object by exact name or by a path "A/B": active objects first, then inactive ones, in
    // hierarchy order with surviving objects last.
    GameObject* FindByName(std::string_view nameOrPath) const;
    // A second name under which FindByName reaches `object` when no object has that exact name (a
    // button that a field names one way and the menu's dispatch another). It goes with the object.
    void AddAlias(std::string alias, GameObject& object);
    // Every live object in hierarchy order (screen objects first, then surviving ones).
    std::vector<GameObject*> AllObjects() const;

    // --- routines
    struct RoutineInfo {
        Behaviour* owner;
        std::string name;
    };
    std::vector<std::string> RunningRoutineNames() const;

    // --- services
    ProgressStore& store() { return *store_; }
    void SetStore(std::unique_ptr<ProgressStore> store);
    // With it on, every frame starts by waiting until the last frame's changes are in the store file and
    // says which keys reached it (the `saved` event), so that a run's output tells what is durable.
    void AnnounceSaves(bool on) { announceSaves_ = on; }
    void AddEventSink(EventSink* sink);
    void RemoveEventSink(EventSink* sink);
    void Emit(std::string_view ev, const EventFields& fields = {});
    // A subsystem that someone else owns (it must outlive the engine or be removed first).
    void AddSubsystem(Subsystem* s);
    void RemoveSubsystem(Subsystem* s);
    const std::vector<Subsystem*>& subsystems() const { return subsystems_; }

    // --- slots: one object of each type that this engine owns and drops with it (the physics world,
    // the tweener, render settings, the held inputs, the vehicle table ...).
    // The slot of type T, made on first use.
    template <class T>
    T& Slot() {
        if (T* found = FindSlot<T>()) return *found;
        return Own(std::make_unique<T>());
    }
    // The slot of type T, or null when there is none.
    template <class T>
    T* FindSlot() const {
        const size_t id = SlotId<T>();
        return id < slotIndex_.size() ? static_cast<T*>(slotIndex_[id]) : nullptr;
    }
    // Hands the engine a service to own; a subsystem among them is driven by the frame loop, in the
    // order of installing. Slots go after every object, newest first.
    template <class T>
    T& Own(std::unique_ptr<T> service) {
        assert(!FindSlot<T>() && "an engine owns one service of each type");
        T& ref = *service;
        SetSlot(SlotId<T>(), &ref);
        ownedSlots_.emplace_back(std::move(service));
        if constexpr (std::is_base_of_v<Subsystem, T>) subsystems_.push_back(&ref);
        return ref;
    }
    // Makes an owned service (or a part of one) reachable as type `As` too.
    template <class As>
    void Publish(As& view) {
        SetSlot(SlotId<As>(), &view);
    }

    // Seeded randomness for the platform (tween shakes, simulations): runs are deterministic.
    uint64_t NextRandom();
    float RandomRange(float lo, float hi);

    // --- app state
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit();
    bool neverSleep() const { return neverSleep_; }
    void SetNeverSleep() { neverSleep_ = true; }
    // The device's back key went down in this frame.
    bool backKeyDown() const { return backKeyDown_; }
    void PressBackKeyNextFrame() { backKeyPending_ = true; }

    bool building() const { return building_ > 0; }

  private:
    // Slot types are numbered in the order they are first used (the same for every engine), so
    // that finding a slot is one index into a short list: the physics step asks several times.
    static size_t NextSlotId();
    template <class T>
    static size_t SlotId() {
        static const size_t id = NextSlotId();
        return id;
    }
    void SetSlot(size_t id, void* object);

    // What objects and behaviours tell the engine; nothing else calls these.
    friend class GameObject;
    friend class Behaviour;
    void OnComponentAttached(GameObject& obj, Component& comp, std::type_index type);
    void OnObjectActivated(GameObject& obj);
    void OnTagChanged(GameObject& obj, const std::string& oldTag);
    void StartRoutine(Behaviour& owner, std::string name, Routine routine);
    void StopRoutines(Behaviour& owner, std::string_view name);
    void StopAllRoutines(Behaviour& owner);

    struct RoutineSlot {
        Behaviour* owner;
        Routine::Handle handle;
        uint32_t nameId;
        bool dead = false;
    };
    uint32_t InternRoutineName(std::string name);

    bool IsLive(const Component& c) const;
    void ApplySceneChange();
    void BuildScreen(const std::string& name);
    void AwakeObject(GameObject& obj);
    void AwakeTree(GameObject& root);
    void AnnounceSaved();
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunLateUpdates();
    void ResumeRoutines();
    void CollectGarbage();
    void DestroyNow(GameObject& obj);
    void Forget(GameObject& obj);
    void CompactBehaviours();
    void JoinMomentLists(Behaviour& b);
    template <class Call>
    void ForEachSubsystem(Call call);
    template <class Call>
    void WalkMoment(const std::vector<Behaviour*>& list, Call call);
    bool RoutineReady(const RoutineSlot& slot) const;
    template <class Match>
    void StopRoutinesWhere(Match match);
    void ResumeSlot(std::vector<RoutineSlot>& list, size_t index);
    void CollectTree(GameObject& obj, std::vector<GameObject*>& out) const;

    EngineOptions options_;
    std::unique_ptr<ProgressStore> store_;
    bool announceSaves_ = false;
    std::map<std::string, ScreenBuilder, std::less<>> screens_;
    std::string sceneName_;
    std::string pendingScene_;
    bool booted_ = false;
    int building_ = 0;

    uint64_t frame_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    double deltaGame_ = 0, deltaReal_ = 0;
    double fixedAccumulator_ = 0;
    float timeScale_ = 1.0f;
    bool inFixedStep_ = false;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::vector<std::shared_ptr<GameObject>> owned_;  // every live object, keeps it alive
    std::vector<std::shared_ptr<GameObject>> graveyard_;
    std::vector<GameObject*> destroyAtFrameEnd_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> updateList_, lateList_, fixedList_;
    std::vector<Behaviour*> joiningMoments_;
    int walkingMoments_ = 0;
    std::vector<Behaviour*> pendingStarts_;
    bool behavioursDirty_ = false;
    std::vector<RoutineSlot> routines_;
    std::vector<RoutineSlot> joiningRoutines_;
    bool walkingRoutines_ = false;
    std::vector<std::string> routineNames_;
    std::unordered_map<std::string, uint32_t> routineNameIds_;
    bool routinesDirty_ = false;
    std::vector<GameObject*> awakeQueue_;
    std::vector<std::pair<std::string, ObjRef>> aliases_;

    std::vector<EventSink*> sinks_;
    std::vector<Subsystem*> subsystems_;
    std::vector<void*> slotIndex_;  // by SlotId
    std::vector<std::shared_ptr<void>> ownedSlots_;
    RoutineClock routineClock_;
    Engine* previous_ = nullptr;  // the current engine before this one was made
    uint64_t rng_;
    bool quitRequested_ = false;
    bool neverSleep_ = false;
    bool backKeyDown_ = false;
    bool backKeyPending_ = false;
};

// Where an opened link goes (the desktop opens a browser; headless only reports it).
using LinkOpener = std::function<void(const std::string& url)>;
void SetLinkOpener(Engine& engine, LinkOpener opener);
// On the current engine (none: nothing to set).
void SetLinkOpener(LinkOpener opener);

}  // namespace hg

// The scripts' side, for code that reached it through this header.
#include "platform/core/script_api.h"
