#pragma once
// The jackknife gauge: the hitch angle as a needle over green, amber and red, with a tick where the
// rig can no longer be straightened by reversing; a warning sounds as the needle passes into red.
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;
class AudioSource;
class Text;

enum class GaugeZone { Green, Amber, Red };

// The zone of a hitch angle against the rig's jackknife angle (both radians).
GaugeZone GaugeZoneOf(float hitchAngle, float jackknifeAngle);
// The jackknife angle of the hitched rig (radians); for a rig that can always be straightened, a
// little short of its coupling's swing stop.
float GaugeLimit(const AidContext& context);

class JackknifeGauge : public Behaviour {
  public:
    JackknifeGauge() : Behaviour(kLateUpdate) {}

    Ref<AidContext> Context;
    ObjRef Dial;
    ObjRef Needle;
    ObjRef LimitLeft, LimitRight;
    Ref<Text> Reading;
    Ref<AudioSource> Warning;

    void LateUpdate() override;

  private:
    GaugeZone zone_ = GaugeZone::Green;
};

constexpr float kGaugeHalfWidth = 150.0f;

GameObject& BuildJackknifeGauge(Engine& engine, AidContext& context, GameObject& panel, Vec2 at);

}  // namespace hg
