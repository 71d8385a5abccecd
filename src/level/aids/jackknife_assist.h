#pragma once
// The jackknife assist of the easy levels: while reversing close to the jackknife angle, the steering
// that would fold the rig further is held back, so the trailer can always be brought back in line.
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

class AidContext;

class JackknifeAssist : public Behaviour {
  public:
    JackknifeAssist() : Behaviour(kUpdate) {}

    Ref<AidContext> Context;

    void Update() override;
};

// The steering range [low, high] (each -1 to 1) the assist leaves at hitch angle `phi` (radians),
// for a jackknife angle `limit` and a holding steer `holding` (share of the lock, signed like phi).
struct SteerRange {
    float low = -1, high = 1;
};
SteerRange AssistedRange(float phi, float limit, float holding);

constexpr int kLastAssistedLevel = 3;

}  // namespace hg
