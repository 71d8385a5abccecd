/*
 * Lays a closed line round the level's first parking bay and recolours it at each late update.
 * BuildBayOutline wires a BayOutline to the aid context and to a Line on the same object.
 * LateUpdate places the points once, as soon as the context's world holds a bay, then takes the
 * colour from RigInside, which tests the corners of truck and trailer against the bays.
 */
#include "level/aids/bay_outline.h"

#include <cmath>

#include "level/aids/aid_context.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"

namespace hg {

namespace {

// Added to the ground's height so the line does not sink into the surface it follows.
constexpr float kLift = 0.1f;

// The four corners of a body's first collider on the ground plane.
bool CornersInside(const GameObject& body, const FlatBox& bay) {
    const BoxCollider* box = body.GetComponent<BoxCollider>();
    if (!box) return false;
    // Four corners are enough: the bay is a rectangle, so when they all lie in it the whole
    // footprint does. The size is the full extent, hence the halves.
    for (float sx : {-0.5f, 0.5f})
        for (float sz : {-0.5f, 0.5f}) {
            const Vec3 p = body.transform().TransformPoint(
                {box->center.x + box->size.x * sx, box->center.y, box->center.z + box->size.z * sz});
            if (!bay.Contains({p.x, p.z})) return false;
        }
    return true;
}

}  // namespace

bool BayOutline::RigInside() const {
    AidContext* context = Context.get();
    const VehicleController* truck = context ? context->truck() : nullptr;
    if (!truck) return false;
    const TrailerController* trailer = context->hitchedTrailer();
    // Truck and trailer must fit the same bay; one in each of two bays does not count. Without a
    // hitched trailer the truck alone decides.
    for (const FlatBox& bay : context->world().bays)
        if (CornersInside(truck->gameObject(), bay) &&
            (!trailer || CornersInside(trailer->gameObject(), bay)))
            return true;
    return false;
}

void BayOutline::LateUpdate() {
    AidContext* context = Context.get();
    Line* line = Outline.get();
    if (!context || !line) return;
    // With no bay yet this is tried again at the next update; once drawn, the points stay as they
    // are.
    if (!drawn_ && !context->world().bays.empty()) {
        const FlatBox& bay = context->world().bays.front();
        const float c = std::cos(bay.heading), s = std::sin(bay.heading);
        std::vector<Vec3> points;
        for (auto [x, z] :
             {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}}) {
            const float lx = x * bay.half.x, lz = z * bay.half.y;
            // Turns the corner by the bay's heading: at 90 degrees (c = 0, s = 1) the local corner
            // (2, 5) lands at (5, -2) from the centre. The fifth corner repeats the first to close
            // the outline.
            const Vec2 p{bay.centre.x + lx * c + lz * s, bay.centre.y - lx * s + lz * c};
            points.push_back({p.x, context->world().GroundAt(p) + kLift, p.y});
        }
        line->SetPositionCount(points.size());
        line->SetPositions(points);
        drawn_ = true;
    }
    line->color = RigInside() ? kBayInside : kBayOutside;
}

GameObject& BuildBayOutline(Engine& engine, AidContext& context) {
    GameObject& o = engine.CreateObject("BayOutline", &context.gameObject());
    BayOutline& outline = o.AddComponent<BayOutline>();
    outline.Context = context;
    Line& line = o.AddComponent<Line>();
    line.width = 0.35f;
    line.color = kBayOutside;
    outline.Outline = line;
    return o;
}

}  // namespace hg
