/*
 * Flies box-built birds in a ring round a point. AddFlock creates the bodies and wings once and
 * stores references to them in the flock; Update then poses each bird from a shared angle and a
 * shared clock, with its index shifting the phases. Radius, height and speed are read on each
 * update, so they can be changed on the returned component.
 */
#include "level/birds.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

constexpr Color kFeathers{0.12f, 0.12f, 0.14f, 1};

}  // namespace

void Birds::Update() {
    const float dt = Time::deltaTime();
    angle_ = std::fmod(angle_ + speed * dt, 6.2831853f);
    // Not wrapped like the angle: the factors 0.4 and 0.7 below are not whole numbers, so wrapping
    // at a full turn would make the birds jump.
    clock_ += dt;
    const Vec3 centre = transform().position();
    for (size_t i = 0; i < flock.size(); ++i) {
        const Bird& b = flock[i];
        if (!b.body) continue;
        const float a = angle_ - b.offset, lane = radius + static_cast<float>(i % 3) * 3.0f;
        const float rise = 2.0f * std::sin(clock_ * 0.4f + static_cast<float>(i));
        b.body->transform().SetPosition(centre + Vec3{std::cos(a) * lane, height + rise, std::sin(a) * lane});
        // Along the circle, banking a little into the turn.
        const Vec3 ahead{-std::sin(a), 0, std::cos(a)};
        b.body->transform().SetRotation(Quat::LookRotation(ahead) * Quat::Euler(0, 0, 12));
        // Bursts of flapping between long glides.
        const float flap = std::sin(clock_ * 9.0f + static_cast<float>(i)) *
                           (std::sin(clock_ * 0.7f + static_cast<float>(i) * 2.0f) > 0.2f ? 35.0f : 4.0f);
        if (b.leftWing) b.leftWing->transform().SetLocalRotation(Quat::Euler(0, 0, flap));
        if (b.rightWing) b.rightWing->transform().SetLocalRotation(Quat::Euler(0, 0, -flap));
    }
}

Birds& AddFlock(Engine& engine, GameObject& parent, Vec3 centre, int count) {
    GameObject& o = engine.CreateObject("Birds", &parent);
    o.transform().SetPosition(centre);
    Birds& birds = o.AddComponent<Birds>();
    for (int i = 0; i < count; ++i) {
        GameObject& body = engine.CreateObject("Bird", &o);
        body.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.18f, 0.14f, 0.6f}, kFeathers);
        Birds::Bird b{body, {}, {}, 0.22f * static_cast<float>(i)};
        for (float side : {-1.0f, 1.0f}) {
            GameObject& wing = engine.CreateObject("Wing", &body);
            // The box is shifted, not the wing object, so the wing turns about the body's middle
            // when it flaps: 0.7 wide and centred at 0.38, it reaches from 0.03 to 0.73.
            wing.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.7f, 0.03f, 0.3f}, kFeathers,
                                      Vec3{side * 0.38f, 0, 0});
            (side < 0 ? b.leftWing : b.rightWing) = wing;
        }
        birds.flock.push_back(b);
    }
    return birds;
}

}  // namespace hg
