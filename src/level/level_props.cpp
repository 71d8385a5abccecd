// Props along the way and over the open ground, by the level's setting and from its terrain's seed:
// fences, poles and marker posts beside the road; trees, bushes, rocks, bales, heaps, containers and
// the odd building or crane further off. Nothing stands on the road or in a yard or hazard.
#include <algorithm>
#include <cmath>

#include "level/level_dressing.h"
#include "level/level_road.h"
#include "level/scenery_kit.h"
#include "platform/scene/scenery.h"

namespace hg {

namespace {

// Moves `p` by `s` times `d`. With a unit `d`, `s` is in metres; with the whole step between two
// points, 0.5 gives their midpoint.
Vec2 Offset(Vec2 p, Vec2 d, float s) {
    return {p.x + d.x * s, p.y + d.y * s};
}

// Metres from the road's centre to things beside it.
struct Roadside {
    float posts, fence, poles;
};

// One side's fence, in runs of a few rails that break wherever something else is in the way.
void FenceAlong(DressingContext& c, float side, float offset) {
    const float run = 12.0f;
    // Runs keep 6 m from the start of the route and more than 6 m from its end, so a route of 24 m
    // or less gets no fence.
    for (float s = 6; s + run < c.route.length() - 6; s += run) {
        const Vec2 a = Offset(c.route.PointAt(s), RightOf(c.route.HeadingAt(s, 4)), side * offset);
        const Vec2 b =
            Offset(c.route.PointAt(s + run), RightOf(c.route.HeadingAt(s + run, 4)), side * offset);
        // Chosen so that Clear asks for `offset` less 0.3 m from the road once the 0.3 m radius is
        // added. A fence at its own offset passes, but one that comes too close to another stretch
        // of a winding road fails.
        const float margin = offset - c.paved - kShoulderWidth - 0.6f;
        // Only the two ends are tested, and one blocked end drops the whole 12 m run.
        if (!c.Clear(a, 0.3f, margin) || !c.Clear(b, 0.3f, margin)) continue;
        kit::Fence(c.cells.At(c.OnGround(a)), c.OnGround(a), c.OnGround(b));
    }
}

// Walks the route at a fixed spacing and calls `place` with each clear spot and the unit direction
// from it back to the road. Without `bothSides` only the right-hand side is used.
void PostsAlong(DressingContext& c, float every, float offset, bool bothSides,
                void (*place)(DressingContext&, Vec2, Vec2)) {
    int i = 0;
    // The first post stands half a spacing in: with 42 m on a 100 m route they come at 21 and 63
    // m, as the next, at 105 m, would be past the end.
    for (float s = every * 0.5f; s < c.route.length() - 4; s += every, ++i) {
        const Vec2 right = RightOf(c.route.HeadingAt(s, 4));
        for (float side : {1.0f, -1.0f}) {
            if (!bothSides && side < 0) continue;
            const Vec2 p = Offset(c.route.PointAt(s), right, side * offset);
            // The same 0.3 m of slack as for the fences, so a post is refused only by a keep-out
            // or by a nearer part of the road.
            if (c.Clear(p, 0.3f, offset - c.paved - kShoulderWidth - 0.6f))
                place(c, p, {-right.x * side, -right.y * side});
        }
    }
}

void MarkerAt(DressingContext& c, Vec2 p, Vec2) {
    const Vec3 at = c.OnGround(p);
    kit::MarkerPost(c.cells.At(at), at);
}

void PoleAt(DressingContext& c, Vec2 p, Vec2 toRoad) {
    const Vec3 at = c.OnGround(p);
    // Swapping the components and negating one turns the direction by a quarter, so the pole is
    // yawed along the road instead of towards it.
    kit::TelegraphPole(c.cells.At(at), at, std::atan2(toRoad.y, -toRoad.x) / kDegToRad);
}

void HarbourLampAt(DressingContext& c, Vec2 p, Vec2 toRoad) {
    const Vec3 at = c.OnGround(p);
    const float yaw = std::atan2(toRoad.x, toRoad.y) / kDegToRad;
    kit::LampPost(c.cells.At(at), at, yaw);
    // Both heads go in at the same place, into the day batch and the night batch. Unlike the
    // yards' lamps, these add no light source of their own.
    kit::LampHead(c.cells.LampHeads(false), at, yaw);
    kit::LampHead(c.cells.LampHeads(true), at, yaw);
}

// One scattered thing of the setting at `at`; `dice` picks which and how big.
void ScatterOne(DressingContext& c, Vec3 at, SceneryDice& dice) {
    Scenery& s = c.cells.At(at);
    // All three are drawn before the kind is known, even where a kind uses no yaw or shade.
    // Adding, removing or reordering a draw changes what is scattered after it from the same seed.
    const float pick = dice.Next(), shade = dice.Between(0.8f, 1.15f), yaw = dice.Between(0, 360);
    const bool tree = pick < c.look.treeShare;
    // Stretches `pick` back to 0..1 within its own group, so that one draw decides both the group
    // and the kind. With a tree share of 0.6, a pick of 0.3 is a tree with k = 0.5, and a pick of
    // 0.8 is something else, also with k = 0.5. The floor of 0.01 avoids dividing by zero when the
    // share is 0 or 1.
    const float k = tree ? pick / std::max(0.01f, c.look.treeShare)
                         : (pick - c.look.treeShare) / std::max(0.01f, 1 - c.look.treeShare);
    switch (c.look.setting) {
        case Setting::Farm:
            if (tree) {
                // The limits are running totals: 60% of the farm's trees are broadleaves, 25%
                // poplars and the remaining 15% birches.
                if (k < 0.6f)
                    kit::Broadleaf(s, at, dice.Between(6, 11), shade);
                else if (k < 0.85f)
                    kit::Poplar(s, at, dice.Between(9, 14));
                else
                    kit::Birch(s, at, dice.Between(7, 10));
            } else if (k < 0.5f) {
                kit::Bush(s, at, dice.Between(1.2f, 2.4f), shade);
            } else if (k < 0.85f) {
                kit::HayBale(s, at, yaw);
            } else {
                kit::Rock(s, at, {dice.Between(1, 2.5f), dice.Between(0.6f, 1.4f), dice.Between(1, 2.5f)},
                          yaw, shade);
            }
            break;
        case Setting::Forest:
            if (tree) {
                if (k < 0.8f)
                    kit::Conifer(s, at, dice.Between(8, 16), shade);
                else
                    kit::Birch(s, at, dice.Between(7, 11));
            } else if (k < 0.5f) {
                kit::Rock(s, at, {dice.Between(1, 3), dice.Between(0.8f, 1.8f), dice.Between(1, 3)}, yaw,
                          shade);
            } else if (k < 0.8f) {
                kit::Bush(s, at, dice.Between(1, 2), shade * 0.8f);
            } else {
                kit::LogPile(s, at, yaw, dice.Between(4, 7));
            }
            break;
        case Setting::Quarry:
            if (tree) {
                kit::Conifer(s, at, dice.Between(5, 9), shade * 0.9f);
            } else if (k < 0.5f) {
                const float big = dice.Between(1.5f, 5.0f);
                // Height and depth are fractions of the width, so a big rock is big all round: 4 m
                // wide gives 1.6 to 3.2 m high.
                kit::Rock(s, at, {big, big * dice.Between(0.4f, 0.8f), big * dice.Between(0.7f, 1.2f)}, yaw,
                          shade);
            } else if (k < 0.8f) {
                kit::GravelHeap(s, at, dice.Between(2, 5), shade);
            } else {
                kit::Bush(s, at, dice.Between(0.8f, 1.6f), shade * 0.75f);
            }
            break;
        case Setting::Harbour:
            if (tree) {
                if (k < 0.6f)
                    kit::Poplar(s, at, dice.Between(8, 12));
                else
                    kit::Broadleaf(s, at, dice.Between(5, 8), shade);
            } else if (k < 0.45f) {
                // One to three containers for a draw from 0 up to but not including 1.
                const int stack = 1 + static_cast<int>(dice.Next() * 3);
                // Snapped to quarter turns, so 130 degrees becomes 90. Within a stack, every
                // second container is turned 4 degrees further.
                const float turn = std::round(yaw / 90) * 90;
                for (int i = 0; i < stack; ++i)
                    kit::Container(s, at + Vec3{0, 2.6f * static_cast<float>(i), 0},
                                   turn + static_cast<float>(i % 2) * 4.0f,
                                   static_cast<int>(dice.Next() * 12));
            } else if (k < 0.8f) {
                kit::Bush(s, at, dice.Between(0.8f, 1.6f), shade);
            } else {
                kit::Rock(s, at, {dice.Between(1, 2), dice.Between(0.5f, 1), dice.Between(1, 2)}, yaw, shade);
            }
            break;
    }
}

// A few big things well away from the road: barns and silos, sheds, warehouses and cranes.
void Landmarks(DressingContext& c, SceneryDice& dice) {
    const TerrainSpec& t = c.level.terrain;
    // Two, plus one for each full 90000 square metres: a ground of 600 by 600 m gets 6.
    const int wanted = 2 + static_cast<int>(t.sizeX * t.sizeZ / 90000.0f);
    // Refused spots count as tries too, so a crowded or small map ends with fewer landmarks
    // instead of looping for ever.
    for (int placed = 0, tries = 0; placed < wanted && tries < 200; ++tries) {
        // Kept within 42% of each side from the middle: on a 500 m side that is 210 m out of 250,
        // which leaves room for the parts set beside the centre.
        const Vec2 p{dice.Between(-t.sizeX * 0.42f, t.sizeX * 0.42f),
                     dice.Between(-t.sizeZ * 0.42f, t.sizeZ * 0.42f)};
        if (!c.Clear(p, 14, 14)) continue;
        // Sunk by 0.2 m, so that the low side of a building on a slope doesn't hang in the air.
        const Vec3 at = c.OnGround(p, -0.2f);
        Scenery& s = c.cells.At(at);
        const float yaw = dice.Between(0, 360);
        switch (c.look.setting) {
            case Setting::Farm:
                kit::Barn(s, at, yaw, {dice.Between(10, 16), dice.Between(5, 7), dice.Between(8, 11)},
                          dice.Between(0.85f, 1.1f));
                // Set 11 m to the barn's own side by turning the offset with its yaw. The 0.2 m
                // undoes the sinking above; the height is still that of the ground under the
                // barn's centre, not under the silo.
                kit::Silo(s, at + Quat::Euler(0, yaw, 0) * Vec3{11, 0.2f, 0}, 2.4f, dice.Between(9, 13));
                break;
            case Setting::Forest:
                kit::Shed(s, at, yaw, {6, 3, 5}, 0.7f);
                kit::LogPile(s, at + Quat::Euler(0, yaw, 0) * Vec3{0, 0, 6}, yaw + 90, 6);
                break;
            case Setting::Quarry:
                kit::GravelHeap(s, at, dice.Between(7, 11), dice.Between(0.85f, 1.05f));
                kit::Shed(s, at + Quat::Euler(0, yaw, 0) * Vec3{16, 0, 0}, yaw, {8, 4, 5}, 1.0f);
                break;
            case Setting::Harbour:
                kit::Shed(s, at, yaw, {dice.Between(18, 26), dice.Between(7, 9), 12},
                          dice.Between(0.8f, 1.0f));
                // Goes by the number already placed, not by tries, so the first, third and fifth
                // warehouses get a crane.
                if (placed % 2 == 0) kit::Crane(s, at + Quat::Euler(0, yaw, 0) * Vec3{0, 0, 18}, yaw);
                break;
        }
        // Added at once, so the next landmark's centre must be at least 34 m away (20 plus its own
        // 14), and the small props scattered later keep off as well.
        c.keepouts.push_back({p, 20});
        ++placed;
    }
}

// The forest closes in on both sides of the road, a few metres beyond its verge.
void TreeLines(DressingContext& c, SceneryDice& dice) {
    // The gap to the next pair is drawn after both sides are done, so the trees don't fall into an
    // even rhythm.
    for (float s = 4; s < c.route.length() - 4; s += dice.Between(4.5f, 8.0f)) {
        const Vec2 right = RightOf(c.route.HeadingAt(s, 4));
        for (float side : {1.0f, -1.0f}) {
            const float offset = c.paved + kShoulderWidth + dice.Between(7.0f, 14.0f);
            const Vec2 p = Offset(c.route.PointAt(s), right, side * offset);
            // With the 1.5 m radius this asks for half a metre less than the tree's own offset
            // from the road, so a straight stretch passes and the inside of a tight bend may not.
            if (!c.Clear(p, 1.5f, offset - c.paved - kShoulderWidth - 2.0f)) continue;
            const Vec3 at = c.OnGround(p, -0.1f);
            if (dice.Next() < 0.85f)
                kit::Conifer(c.cells.At(at), at, dice.Between(9, 17), dice.Between(0.8f, 1.1f));
            else
                kit::Birch(c.cells.At(at), at, dice.Between(8, 11));
        }
    }
}

// Where the ground beside the road rises well above it the road runs in a cutting faced with rock
// or a stone wall; where it falls away, along an embankment with a guard rail.
void CuttingsAndEmbankments(DressingContext& c) {
    // Works in 6 m pieces, each side on its own. The ground 3 m beyond the verge at the start of a
    // piece decides what the whole piece gets, and a difference of up to 1.2 m either way leaves
    // it bare.
    const float edge = c.paved + kShoulderWidth, step = 6.0f;
    for (float s = 10; s + step < c.route.length() - 10; s += step) {
        const Vec2 centre = c.route.PointAt(s), right = RightOf(c.route.HeadingAt(s, 4));
        const float road = c.ground(centre.x, centre.y);
        for (float side : {1.0f, -1.0f}) {
            const Vec2 beside = Offset(centre, right, side * (edge + 3.0f));
            if (!c.Clear(beside, 0.5f, 2.0f)) continue;
            const float rise = c.ground(beside.x, beside.y) - road;
            const Vec2 a = Offset(centre, right, side * (edge + 1.2f));
            // The far end uses the route's own direction there, so that neighbouring pieces meet
            // end to end round a bend.
            const Vec2 next = c.route.PointAt(s + step), nextRight = RightOf(c.route.HeadingAt(s + step, 4));
            const Vec2 b = Offset(next, nextRight, side * (edge + 1.2f));
            // The facing stands 1.2 m beyond the verge and this asks for 1 m, so it rejects ends
            // that lie in a keep-out or near another stretch of road.
            if (!c.Clear(b, 0.5f, 0.5f)) continue;
            Scenery& scenery = c.cells.At(c.OnGround(a));
            if (rise > 1.2f) {
                if (c.look.setting == Setting::Quarry || c.look.setting == Setting::Forest) {
                    // The middle of the piece, pushed 1.4 m further out because the rock is 2.6 m
                    // wide: its road side then stays about where a wall would stand.
                    const Vec2 m = Offset(Offset(a, {b.x - a.x, b.y - a.y}, 0.5f), right, side * 1.4f);
                    // One metre taller than the rise, up to 4 m, and sunk by 0.4 m: a rise of 2 m
                    // gives a 3 m rock, a rise of 5 m one of 4 m.
                    kit::Rock(scenery, c.OnGround(m, -0.4f),
                              {2.6f, std::min(4.0f, rise + 1.0f), step * 0.75f},
                              std::atan2(b.x - a.x, b.y - a.y) / kDegToRad, 0.95f);
                } else {
                    // Stands 0.3 m above the bank but never over 2.5 m: a rise of 2 m gives a wall
                    // of 2.3 m.
                    kit::StoneWall(scenery, c.OnGround(a), c.OnGround(b), std::min(2.5f, rise + 0.3f));
                }
            } else if (rise < -1.2f) {
                kit::GuardRail(scenery, c.OnGround(a), c.OnGround(b));
            }
        }
    }
}

// A yellow warning sign on the right, some way before each speed breaker.
void WarningSigns(DressingContext& c) {
    const float edge = c.paved + kShoulderWidth;
    for (const LevelZone& z : c.level.speedBreakers) {
        // Measured along the route, so the sign stays 22 m ahead of the breaker round a bend too.
        // A breaker less than 27 m from the start gets none, as its sign would fall in the first 5
        // m.
        const float at = c.route.NearestTo({z.center.x, z.center.z}).along - 22.0f;
        if (at < 5) continue;
        const Vec2 heading = c.route.HeadingAt(at, 4), right = RightOf(heading);
        const Vec2 p = Offset(c.route.PointAt(at), right, edge + 1.4f);
        if (!c.Clear(p, 0.4f, 1.0f)) continue;
        const Vec3 base = c.OnGround(p);
        // It faces the oncoming rig.
        kit::Sign(c.cells.At(base), base, std::atan2(-heading.x, -heading.y) / kDegToRad,
                  {0.95f, 0.78f, 0.1f, 0.1f}, 2.2f);
    }
}

}  // namespace

void BuildRoadside(DressingContext& c) {
    CuttingsAndEmbankments(c);
    WarningSigns(c);
    const float edge = c.paved + kShoulderWidth;
    switch (c.look.setting) {
        case Setting::Farm:
            FenceAlong(c, 1, edge + 3.5f);
            FenceAlong(c, -1, edge + 3.5f);
            // The poles run 3 m behind the fence line and on the right-hand side only.
            PostsAlong(c, 42, edge + 6.5f, false, PoleAt);
            break;
        case Setting::Forest: {
            PostsAlong(c, 25, edge + 0.9f, true, MarkerAt);
            // Its own dice, so that changes to the tree lines don't shift the draws that scatter
            // the other props.
            SceneryDice dice(c.level.terrain.seed ^ 0x7eeu);
            TreeLines(c, dice);
            break;
        }
        case Setting::Quarry:
            PostsAlong(c, 30, edge + 0.9f, true, MarkerAt);
            PostsAlong(c, 55, edge + 6.0f, false, PoleAt);
            break;
        case Setting::Harbour:
            PostsAlong(c, 48, edge + 3.2f, false, HarbourLampAt);
            PostsAlong(c, 25, edge + 0.9f, true, MarkerAt);
            break;
    }
}

void ScatterProps(DressingContext& c) {
    const TerrainSpec& t = c.level.terrain;
    SceneryDice dice(t.seed ^ 0x51f15eedu);
    // Must come before the grid below: the landmarks' keep-outs hold the small props off, and both
    // take their draws from the same dice.
    Landmarks(c, dice);
    // The side of a square that holds one prop at the wanted density: 25 per hectare gives 400
    // square metres, so 20 m. It is an upper bound, since blocked squares stay empty. The floor of
    // 0.05 keeps a density of zero from dividing by zero.
    const float cell = std::sqrt(10000.0f / std::max(0.05f, c.look.propsPerHectare));
    for (float z = -t.sizeZ * 0.5f + 4; z < t.sizeZ * 0.5f - 4; z += cell)
        for (float x = -t.sizeX * 0.5f + 4; x < t.sizeX * 0.5f - 4; x += cell) {
            // One random spot inside each square spreads the props evenly without showing the
            // grid. In the last row or column it may land beyond the ground, which the next test
            // rejects.
            const Vec2 p{x + dice.Between(0, cell), z + dice.Between(0, cell)};
            // Trees thicken towards the edge of the map, and the road's sides stay open.
            if (std::fabs(p.x) > t.sizeX * 0.5f - 3 || std::fabs(p.y) > t.sizeZ * 0.5f - 3) continue;
            if (!c.Clear(p, 1.5f, 5.0f)) {
                // A refused spot spends one draw here, while an accepted one spends at least
                // three, so moving a keep-out also changes the props that come after it.
                dice.Next();
                continue;
            }
            ScatterOne(c, c.OnGround(p, -0.1f), dice);
        }
}

}  // namespace hg
