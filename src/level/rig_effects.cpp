/*
 * Sends out dust and exhaust puffs as the truck moves. Start creates a separate object for the
 * puffs and builds the route geometry once, so the route must be filled in before then. Update
 * ages the existing puffs, then feeds two clocks, one by speed on dusty ground and one by
 * throttle, and each full interval on a clock releases puffs.
 */
#include "level/rig_effects.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

// Puffs leave each rear wheel this often at speed, and the stack this often at full throttle.
constexpr float kDustEvery = 0.1f;
constexpr float kSmokeEvery = 0.09f;
constexpr float kDustSpeed = 1.5f;  // m/s
const Vec3 kRearWheels[] = {{-1.05f, -0.7f, -2.6f}, {1.05f, -0.7f, -2.6f}};
const Vec3 kStack{0.95f, 2.3f, 1.1f};
constexpr Color kSmoke{0.22f, 0.22f, 0.23f, 0.35f};

}  // namespace

void RigEffects::Start() {
    GameObject& o = gameObject().engine().CreateObject("RigPuffs");
    puffs_ = &o.AddComponent<Puffs>();
    geometry_ = std::make_unique<RouteGeometry>(route);
}

// Xorshift generator: the state must never be zero, or it would stay zero. The low 16 bits give a
// value from 0 to 1, both included.
float RigEffects::Random() {
    dice_ ^= dice_ << 13, dice_ ^= dice_ >> 17, dice_ ^= dice_ << 5;
    return static_cast<float>(dice_ & 0xffffu) / 65535.0f;
}

bool RigEffects::OnDustyGround(Vec3 p) const {
    if (gravelRoad || !geometry_) return true;
    // With a half width of 4, dust starts beyond 4.5 m from the centre line.
    return geometry_->NearestTo({p.x, p.z}).distance > roadHalfWidth + 0.5f;
}

void RigEffects::Update() {
    if (!puffs_) return;
    const float dt = Time::deltaTime();
    puffs_->Step(dt);
    const Transform& t = transform();
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    const Vec3 velocity = body ? body->velocity : Vec3{};
    const float speed = Vec3::Magnitude(velocity);
    if (speed > kDustSpeed && OnDustyGround(t.position())) {
        // Speed quickens the clock up to three times: 8 m/s gives 20 rounds a second, 12 m/s and
        // above give 30.
        dustClock_ += dt * std::min(3.0f, speed / 4.0f);
        while (dustClock_ > kDustEvery) {
            dustClock_ -= kDustEvery;
            for (Vec3 wheel : kRearWheels) {
                Puffs::Puff p;
                p.position = t.TransformPoint(wheel);
                p.velocity =
                    velocity * -0.15f + Vec3{Random() - 0.5f, 0.6f + Random() * 0.6f, Random() - 0.5f};
                p.size = 0.7f + Random() * 0.4f;
                p.growth = 1.4f;
                p.life = 1.1f + Random() * 0.4f;
                p.color = dust;
                puffs_->Emit(p);
            }
        }
    }
    const float throttle = std::fabs(VehicleInput::Held().throttle);
    if (throttle > 0.1f) {
        smokeClock_ += dt * throttle;
        while (smokeClock_ > kSmokeEvery) {
            smokeClock_ -= kSmokeEvery;
            Puffs::Puff p;
            p.position = t.TransformPoint(kStack);
            p.velocity = velocity * 0.6f + Vec3{0, 1.6f, 0};
            p.size = 0.3f;
            p.growth = 0.9f;
            p.life = 1.1f;
            p.color = kSmoke;
            puffs_->Emit(p);
        }
    } else {
        // Letting go of the throttle drops the part-filled interval, so the next press starts
        // counting afresh.
        smokeClock_ = 0;
    }
}

}  // namespace hg
