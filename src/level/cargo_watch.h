#pragma once
// A load on the trailer that starts to slide warns the driver before it falls: it turns red the
// farther it has slid, and "CARGO SLIDING" flashes on the driving panel while it moves on the bed.
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Text;
class Visual;

// On a load that rides on the trailer.
class CargoWatch : public Behaviour {
  public:
    CargoWatch() : Behaviour(kFixedUpdate) {}

    // Sliding faster than this over the bed (m/s) is a slide, not a settle.
    static constexpr float kSlideSpeed = 0.3f;
    // Slid this far from where it was loaded (m), it is fully red.
    static constexpr float kRedAfter = 1.0f;
    // The kingpin dropping into the fifth wheel rocks the load, and backed on hard at the edge of the
    // catch it snaps the trailer round and shifts the load a little, for up to this long (s): a settle.
    static constexpr double kHitchSettle = 1.5;
    // A slide goes on for at least this many steps; a bump's spike of speed lasts one.
    static constexpr int kSlideSteps = 2;
    // ... and carries the load this far (m): a load rocking in place after a jolt moves less.
    static constexpr float kSlideMetres = 0.04f;

    void Start() override;
    void FixedUpdate() override;

    bool sliding() const { return sliding_; }
    // How far it has slid over the bed from where it was loaded (metres).
    float slid() const { return slid_; }

  private:
    Ref<Visual> look_;
    Color colour_{};
    Vec3 loadedAt_{};
    // Where the load was the step before its present slip began, and the step before this one.
    Vec3 slipFrom_{};
    Vec3 lastOnBed_{};
    bool loaded_ = false;
    bool sliding_ = false;
    bool hitched_ = false;
    int slipSteps_ = 0;
    double settledAt_ = 0;
    float slid_ = 0;
};

// On the driving panel: shows its warning while any load slides, and a moment after.
class CargoWarning : public Behaviour {
  public:
    CargoWarning() : Behaviour(kUpdate) {}
    static constexpr double kShownFor = 1.5;
    static constexpr const char* kText = "CARGO SLIDING";

    void Update() override;

  private:
    double lastSlide_ = -1e9;
};

// The warning label on `panel`, centred at `at`; empty until a load slides.
GameObject& BuildCargoWarning(Engine& engine, GameObject& panel, Vec2 at);

}  // namespace hg
