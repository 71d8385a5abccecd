/*
 * Turns the distance an object has moved since its start into leg swings, head nods and wheel
 * turns.
 */
#include "level/gait.h"

#include <cmath>

namespace hg {

void Gait::Start() {
    last_ = transform().position();
}

void Gait::Update() {
    const Vec3 now = transform().position();
    const float moved = Vec3::Distance(now, last_);
    last_ = now;
    travelled_ += moved;
    const float cycle = travelled_ * stride;
    for (const Leg& l : legs)
        if (l.leg) l.leg->transform().SetLocalRotation(Quat::Euler(swing * std::sin(cycle + l.phase), 0, 0));
    if (head) head->transform().SetLocalRotation(Quat::Euler(6.0f * std::sin(cycle * 2.0f), 0, 0));
    for (const Roller& r : wheels) {
        if (!r.wheel || r.radius <= 0) continue;
        // Distance over radius is radians, so 1 m on a 0.5 m wheel gives 2 rad, about 115 degrees.
        const float degrees = travelled_ / r.radius / kDegToRad;
        r.wheel->transform().SetLocalRotation(Quat::Euler(std::fmod(degrees, 360.0f), 0, 0));
    }
}

}  // namespace hg
