#pragma once
// A yardstick for the benchmarks: the Bullet objects of a physics world copied into a bare Bullet
// world (same shapes, bodies, wheels, hitch and settings), stepped by Bullet alone with the
// vehicles' last controls held. The difference in cost is what the physics world adds.
#include <memory>

#include "platform/core/math.h"

namespace hg {

class PhysicsWorld;

class BareBulletCopy {
  public:
    explicit BareBulletCopy(PhysicsWorld& world);
    ~BareBulletCopy();
    BareBulletCopy(const BareBulletCopy&) = delete;
    BareBulletCopy& operator=(const BareBulletCopy&) = delete;

    // The vehicles' controls of the world's last step (engine, brakes, steering, drag), as any
    // program driving Bullet sets them before its step.
    void MirrorControls(PhysicsWorld& world);
    void Step(float dt);
    size_t bodyCount() const;
    Vec3 BodyPosition(size_t index) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hg
