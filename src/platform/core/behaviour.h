#pragma once
// Behaviour scripts: components that the engine calls at its fixed moments.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace hg {

class Collider;
class Collider2D;
struct Collision;

class Behaviour : public Component {
  public:
    // Which per-frame moments a behaviour takes part in; scripts with no per-frame work opt out.
    enum Moments : unsigned { kNone = 0, kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4, kAll = 7 };

    // Once when the object is first active in the scene (at once when attached to an active object).
    virtual void Awake() {}
    // Once before the behaviour's first frame.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDestroy() {}

    // Physics notifications, collected during the step and delivered after it.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    // A named request sent to the object; return true when this script handles it.
    virtual bool OnRequest(std::string_view /*request*/, GameObject* /*argument*/) { return false; }

    // Starts a timed routine under a name; it runs at once up to its first wait.
    void StartCoroutine(std::string name, Routine routine);
    // Stops every routine of that name on this behaviour.
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) {
        enabled_ = on;
        Refresh();
    }
    bool isActiveAndEnabled() const { return enabled_ && hierarchyActive_; }
    unsigned moments() const { return moments_; }

  protected:
    explicit Behaviour(unsigned moments = kAll) : moments_(moments) {}

  protected:
    void OnActiveChanged(bool activeInHierarchy) override { SetHierarchyActive(activeInHierarchy); }

  private:
    friend class Engine;
    // Everything the frame loop tests lives in the behaviour itself, next to its vtable pointer.
    // One flag, kept up to date, so the frame loop tests a single byte per behaviour.
    bool Runnable() const { return runnable_; }
    void Refresh() { runnable_ = started_ && enabled_ && hierarchyActive_; }
    void SetHierarchyActive(bool on) {
        hierarchyActive_ = on;
        Refresh();
    }
    void MarkStarted() {
        started_ = true;
        Refresh();
    }
    bool runnable_ = false;
    bool enabled_ = true;
    bool hierarchyActive_ = false;
    unsigned moments_;
    bool started_ = false;
    bool awakened_ = false;
};

}  // namespace hg
