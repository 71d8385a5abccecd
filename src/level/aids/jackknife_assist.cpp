#include "level/aids/jackknife_assist.h"

#include <algorithm>
#include <cmath>

#include "level/aids/aid_context.h"
#include "level/aids/jackknife_gauge.h"
#include "platform/physics/vehicle.h"

namespace hg {

namespace {
// The assist starts to hold the steering back at this share of the jackknife angle, and holds it
// firmly at the angle that the rig could still just be straightened from.
constexpr float kFromShare = 0.55f;
constexpr float kFirmShare = 0.8f;
}  // namespace

SteerRange AssistedRange(float phi, float limit, float holding) {
    const float share = std::fabs(phi) / std::max(limit, 1e-3f);
    if (share < kFromShare) return {};
    const float firmness = std::clamp((share - kFromShare) / (kFirmShare - kFromShare), 0.0f, 1.0f);
    // Steering towards the trailer's side past the holding angle folds the rig: keep to the other side
    // of it, and firmly straightening once close to the limit.
    const float floor = std::clamp(std::fabs(holding) * firmness + firmness * 0.25f, 0.0f, 1.0f);
    return phi > 0 ? SteerRange{floor, 1} : SteerRange{-1, -floor};
}

void JackknifeAssist::Update() {
    AidContext* context = Context.get();
    VehicleController* truck = context ? context->truck() : nullptr;
    if (!truck) return;
    SteerRange range;
    const TrailerController* trailer = context->hitchedTrailer();
    if (trailer && context->level <= kLastAssistedLevel && context->On(Aid::JackknifeAssist) &&
        context->Direction() < 0) {
        const RigGeometry g = context->Geometry(*trailer);
        const float phi = PoseOf(g, truck->gameObject(), trailer->gameObject()).hitchAngle();
        const float lock = std::max(truck->maxSteerDegrees * kDegToRad, 1e-3f);
        range = AssistedRange(phi, GaugeLimit(*context), HoldingSteer(g, phi) / lock);
    }
    truck->steerLow = range.low;
    truck->steerHigh = range.high;
}

}  // namespace hg
