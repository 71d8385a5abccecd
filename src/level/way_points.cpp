#include "level/way_points.h"

#include "platform/core/script_api.h"

namespace hg {

namespace {

// The walk both walkers share. `facer` (when set) is turned to look at the target after the move.
struct WayPointWalk {
    Transform& walker;
    const std::vector<ObjRef>& wayPoints;
    int32_t& current;
    ObjRef& target;
    float speed;
    Transform* facer;

    void Step(float dt);
};

void WayPointWalk::Step(float dt) {
    const auto n = static_cast<int32_t>(wayPoints.size());
    // The index is public: one set below zero starts the loop again instead of reading outside it.
    if (current < 0) current = 0;
    if (current < n) {
        if (!target) target = wayPoints[static_cast<size_t>(current)];
        if (GameObject* point = target.get()) {
            Vec3 goal = point->transform().position();
            float step = speed * dt;
            walker.SetForward(Vec3::RotateTowards(walker.forward(), goal - walker.position(), step, 0.0f));
            walker.SetPosition(Vec3::MoveTowards(walker.position(), goal, step));
            if (facer) facer->LookAt(goal, Vec3::Up());
            if (walker.position() == goal) {
                // The index runs one ahead: the new target is the way point of the old index.
                int32_t k = current;
                current = k + 1;
                target = wayPoints[static_cast<size_t>(k)];
            }
        }
    }
    if (current == n) current = 0;
}

}  // namespace

void WayPoints::Update() {
    // Its own look-at replaces the gradual turn, so it always faces the target squarely.
    WayPointWalk{transform(), wayPointList, currentWayPoint, targetWayPoint, speed, &transform()}.Step(
        Time::deltaTime());
}

void WayPointsTarget::Update() {
    Transform* line = Line ? &Line.get()->transform() : nullptr;
    WayPointWalk{transform(), wayPointList, currentWayPoint, targetWayPoint, speed, line}.Step(
        Time::deltaTime());
}

}  // namespace hg
