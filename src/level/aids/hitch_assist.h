#pragma once
// The hitch assist: while the truck backs towards the waiting trailer, how far the fifth wheel is
// off the kingpin sideways and how far the two headings differ, as two bars with a marker each, and
// the distance in metres. Within a few metres it asks the camera for the rear view (unless the
// player has turned that off).
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class Text;

struct HitchAlignment {
    // How far the kingpin lies beside the truck's centre line behind the fifth wheel (metres, + right).
    float lateral = 0;
    // The truck's heading minus the trailer's (degrees).
    float angle = 0;
    // Fifth wheel to kingpin on the ground plane (metres).
    float distance = 0;
    // Whether the kingpin lies behind the fifth wheel.
    bool behind = false;
};

HitchAlignment AlignmentOf(const GameObject& truck, const GameObject& trailer);

class HitchAssist : public Behaviour {
  public:
    HitchAssist() : Behaviour(kLateUpdate) {}

    Ref<AidContext> Context;
    ObjRef Panel;
    ObjRef LateralMarker, AngleMarker;
    Ref<Text> Distance;

    void LateUpdate() override;
    // Whether the camera should show the rear view now.
    bool wantsRearView() const { return wantsRearView_; }

  private:
    bool wantsRearView_ = false;
};

// Closer than this the assist shows itself; closer than the second the rear view comes in.
constexpr float kHitchAssistMetres = 25.0f;
constexpr float kRearViewMetres = 6.0f;

// The screen's hitch assist wanting the rear view now.
bool RearViewWanted();

GameObject& BuildHitchAssist(Engine& engine, AidContext& context, GameObject& panel, Vec2 at);

}  // namespace hg
