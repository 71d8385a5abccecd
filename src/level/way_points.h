#pragma once
// Walkers that go round a closed loop of way points for ever, at a constant speed.
#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace hg {

// Walks the loop and always faces the way point it heads for.
class WayPoints : public Behaviour {
  public:
    WayPoints() : Behaviour(kUpdate) {}

    // The way points of the loop, in travel order.
    std::vector<ObjRef> wayPointList;
    // Runs one ahead of the target after the first arrival.
    int32_t currentWayPoint = 0;
    ObjRef targetWayPoint;
    // Units per second, and radians per second of turning.
    float speed = 4.0f;

    void Update() override;
};

// Walks the loop turning gradually, while its `Line` object faces the way point it heads for.
class WayPointsTarget : public Behaviour {
  public:
    WayPointsTarget() : Behaviour(kUpdate) {}

    std::vector<ObjRef> wayPointList;
    ObjRef Line;
    int32_t currentWayPoint = 0;
    ObjRef targetWayPoint;
    float speed = 4.0f;

    void Update() override;
};

}  // namespace hg
