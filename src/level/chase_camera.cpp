#include "level/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace hg {

void ChaseCamera::Start() {
    if (!Target) return;
    transform().SetPosition(Wanted());
    Aim();
}

void ChaseCamera::LateUpdate() {
    if (!Target) return;
    float t = std::clamp(1.0f - std::exp(-Follow * Time::unscaledDeltaTime()), 0.0f, 1.0f);
    transform().SetPosition(Vec3::Lerp(transform().position(), Wanted(), t));
    Aim();
}

// Behind the truck along its heading on the ground plane, so the view does not tip on slopes.
Vec3 ChaseCamera::Wanted() const {
    const Transform& target = Target->transform();
    Vec3 back = target.forward();
    back.y = 0;
    back = Vec3::Normalize(back);
    if (Vec3::SqrMagnitude(back) < 1e-6f) back = Vec3::Forward();
    return target.position() - back * Distance + Vec3::Up() * Height;
}

void ChaseCamera::Aim() {
    transform().LookAt(Target->transform().position() + Vec3::Up() * 1.5f);
}

}  // namespace hg
