#pragma once
// Life behind the rig: dust thrown up by the rear wheels on gravel and grass, and puffs of exhaust
// when the throttle opens. Looks only: it reads the truck's speed and the held controls and moves
// nothing.
#include <cstdint>
#include <memory>
#include <vector>

#include "level/route_geometry.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace hg {

class Puffs;

class RigEffects : public Behaviour {
  public:
    RigEffects() : Behaviour(kUpdate) {}
    // The road the truck drives: on a gravel road dust rises everywhere, on asphalt only off it.
    bool gravelRoad = false;
    float roadHalfWidth = 4.0f;
    std::vector<Vec2> route;
    Color dust{0.62f, 0.56f, 0.46f, 0.45f};

    void Start() override;
    void Update() override;
    const Puffs* puffs() const { return puffs_; }

  private:
    bool OnDustyGround(Vec3 p) const;
    float Random();
    Puffs* puffs_ = nullptr;
    std::unique_ptr<RouteGeometry> geometry_;
    float dustClock_ = 0, smokeClock_ = 0;
    uint32_t dice_ = 0x2545f491u;
};

}  // namespace hg
