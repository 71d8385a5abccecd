/*
 * Fits the route's bounds into the map box once, then each frame projects the truck's x and z,
 * clips the result to the box and places the marker there.
 */
#include "level/map_marker.h"

#include <algorithm>
#include <cmath>

#include "level/camera_view.h"

namespace hg {

MapProjection::MapProjection(const std::vector<Vec2>& route, Vec2 boxSize, float margin) {
    // The floor of 1 keeps Clip's lower bound below its upper one when the margin uses up the box.
    half_ = {std::max(1.0f, boxSize.x * 0.5f - margin), std::max(1.0f, boxSize.y * 0.5f - margin)};
    if (route.empty()) return;
    Vec2 lo = route.front(), hi = route.front();
    for (Vec2 p : route) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    centre_ = {(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f};
    // A short route is not blown up past one pixel a metre.
    const float spanX = std::max(hi.x - lo.x, 1.0f), spanZ = std::max(hi.y - lo.y, 1.0f);
    // The tighter axis decides: a 400 by 100 metre route with half extents of 100 gets min(0.5, 2,
    // 1) = 0.5.
    scale_ = std::min({half_.x * 2 / spanX, half_.y * 2 / spanZ, 1.0f});
}

Vec2 MapProjection::ToMap(Vec2 world) const {
    return {(world.x - centre_.x) * scale_, (world.y - centre_.y) * scale_};
}

Vec2 MapProjection::Clip(Vec2 map) const {
    return {std::clamp(map.x, -half_.x, half_.x), std::clamp(map.y, -half_.y, half_.y)};
}

void MapMarker::Update() {
    const GameObject* truck = Target.get();
    if (!truck) return;
    const Vec3 p = truck->transform().position();
    const Vec2 at = projection.Clip(projection.ToMap({p.x, p.z}));
    transform().SetLocalPosition({at.x, at.y, 0});
    // The map's up is the world's +Z; a heading turns the marker clockwise.
    transform().SetLocalRotation(Quat::Euler(0, 0, -HeadingDeg(truck->transform().rotation())));
}

}  // namespace hg
