#include "platform/scene/scenery.h"

#include <algorithm>

namespace hg {

uint64_t NextWorldSerial() {
    static uint64_t next = 0;
    return ++next;
}

void Puffs::Emit(const Puff& p) {
    // When full, the oldest puff makes room.
    if (puffs_.size() >= maxPuffs && !puffs_.empty()) puffs_.erase(puffs_.begin());
    if (maxPuffs > 0) puffs_.push_back(p);
}

void Puffs::Step(float dt) {
    if (!(dt > 0)) return;
    for (Puff& p : puffs_) {
        p.age += dt;
        p.position = p.position + p.velocity * dt;
        // Air slows them down; they drift up a little as they warm.
        p.velocity = p.velocity * std::max(0.0f, 1.0f - 1.8f * dt) + Vec3{0, 0.25f, 0} * dt;
        p.size += p.growth * dt;
    }
    puffs_.erase(std::remove_if(puffs_.begin(), puffs_.end(), [](const Puff& p) { return p.age >= p.life; }),
                 puffs_.end());
}

}  // namespace hg
