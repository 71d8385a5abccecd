/*
 * Builds roadside props from simple shapes added to a Scenery, each part given as a centre, a
 * turn, a full size and a colour. Up lifts a point straight up in world space, while base + turn *
 * offset swings a part round with its prop, so parts off the centre line need the second form to
 * stay attached. Shaded varies the fixed palette, whose alpha holds surface grain. Fence and
 * GuardRail take their posts and rail angles from RunBetween.
 */
#include "level/scenery_kit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/scenery.h"

namespace hg {

// Xorshift again, so the state must not be zero. The low 24 bits, which a float holds exactly, are
// scaled to 0 to 1 with both ends included; the same starting state repeats the same sequence, and
// so the same layout for a caller that draws in the same order.
float SceneryDice::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ & 0xffffffu) / static_cast<float>(0xffffff);
}

namespace kit {

namespace {

using Shape = Visual::Shape;

Quat Yaw(float deg) {
    return Quat::Euler(0, deg, 0);
}

// Scales brightness and stops each channel at 1: 0.85 shaded by 1.2 would be 1.02 and becomes 1.
// Alpha passes through unscaled because it is grain, not light.
Color Shaded(Color c, float s) {
    return {std::min(1.0f, c.r * s), std::min(1.0f, c.g * s), std::min(1.0f, c.b * s), c.a};
}

// A colour with the grain of the detail pattern in its alpha: how rough the surface looks.
constexpr Color Grain(float r, float g, float b, float grain) {
    return {r, g, b, grain};
}

constexpr Color kBark = Grain(0.36f, 0.25f, 0.16f, 0.7f);
constexpr Color kNeedles = Grain(0.12f, 0.30f, 0.14f, 0.5f);
constexpr Color kLeaves = Grain(0.22f, 0.42f, 0.16f, 0.5f);
constexpr Color kBirchBark = Grain(0.86f, 0.85f, 0.80f, 0.3f);
constexpr Color kBirchLeaves = Grain(0.40f, 0.56f, 0.20f, 0.5f);
constexpr Color kRock = Grain(0.52f, 0.50f, 0.47f, 1.0f);
constexpr Color kGravel = Grain(0.62f, 0.57f, 0.49f, 1.0f);
constexpr Color kWood = Grain(0.52f, 0.38f, 0.24f, 0.6f);
constexpr Color kHay = Grain(0.80f, 0.68f, 0.34f, 0.8f);
constexpr Color kBarnRed = Grain(0.58f, 0.16f, 0.12f, 0.5f);
constexpr Color kRoof = Grain(0.28f, 0.26f, 0.26f, 0.5f);
constexpr Color kWhite = Grain(0.90f, 0.90f, 0.88f, 0.2f);
constexpr Color kSteel = Grain(0.62f, 0.64f, 0.66f, 0.3f);
constexpr Color kDark = Grain(0.10f, 0.10f, 0.11f, 0.2f);
constexpr Color kConcrete = Grain(0.70f, 0.69f, 0.66f, 0.8f);
constexpr Color kRed = Grain(0.80f, 0.12f, 0.10f, 0.2f);
constexpr Color kOrange = Grain(0.95f, 0.42f, 0.08f, 0.2f);
constexpr Color kCraneYellow = Grain(0.92f, 0.70f, 0.10f, 0.3f);
constexpr Color kSignBlue = Grain(0.10f, 0.30f, 0.72f, 0.1f);
constexpr Color kContainers[] = {Grain(0.70f, 0.16f, 0.12f, 0.4f), Grain(0.12f, 0.32f, 0.60f, 0.4f),
                                 Grain(0.20f, 0.52f, 0.30f, 0.4f), Grain(0.85f, 0.55f, 0.12f, 0.4f),
                                 Grain(0.55f, 0.56f, 0.58f, 0.4f), Grain(0.42f, 0.20f, 0.45f, 0.4f)};

Vec3 Up(Vec3 p, float y) {
    return {p.x, p.y + y, p.z};
}

}  // namespace

// All parts scale with height. At 10 m the trunk reaches 3 m, the lower cone spans 1.45 to 6.95 m
// and the upper one 4.5 to 9.5 m, so the overlaps leave no gap.
void Conifer(Scenery& s, Vec3 base, float height, float shade) {
    const float w = height * 0.42f;
    s.Add(Shape::Cylinder, Up(base, height * 0.15f), {}, {w * 0.18f, height * 0.3f, w * 0.18f}, kBark);
    const Color green = Shaded(kNeedles, shade);
    s.Add(Shape::Cone, Up(base, height * 0.42f), {}, {w, height * 0.55f, w}, green);
    s.Add(Shape::Cone, Up(base, height * 0.7f), {}, {w * 0.7f, height * 0.5f, w * 0.7f},
          Shaded(green, 1.08f));
}

void Broadleaf(Scenery& s, Vec3 base, float height, float shade) {
    const float w = height * 0.55f;
    s.Add(Shape::Cylinder, Up(base, height * 0.25f), {}, {w * 0.14f, height * 0.5f, w * 0.14f}, kBark);
    const Color green = Shaded(kLeaves, shade);
    s.Add(Shape::Sphere, Up(base, height * 0.62f), {}, {w, height * 0.5f, w}, green);
    // The smaller crown is shifted along world axes, without a yaw, so it sits off centre in the
    // same direction on every tree made here.
    s.Add(Shape::Sphere, Up(base, height * 0.8f) + Vec3{w * 0.15f, 0, -w * 0.1f}, {},
          {w * 0.65f, height * 0.35f, w * 0.65f}, Shaded(green, 1.12f));
}

void Birch(Scenery& s, Vec3 base, float height) {
    const float w = height * 0.3f;
    s.Add(Shape::Cylinder, Up(base, height * 0.35f), {}, {w * 0.15f, height * 0.7f, w * 0.15f}, kBirchBark);
    // The dark band is slightly wider than the trunk (0.16 against 0.15 of w); at equal width it
    // would not stand out from the bark surface.
    s.Add(Shape::Cylinder, Up(base, height * 0.3f), {}, {w * 0.16f, height * 0.05f, w * 0.16f}, kDark);
    s.Add(Shape::Sphere, Up(base, height * 0.72f), {}, {w, height * 0.45f, w}, kBirchLeaves);
}

void Poplar(Scenery& s, Vec3 base, float height) {
    const float w = height * 0.22f;
    s.Add(Shape::Cylinder, Up(base, height * 0.12f), {}, {w * 0.25f, height * 0.24f, w * 0.25f}, kBark);
    s.Add(Shape::Sphere, Up(base, height * 0.58f), {}, {w, height * 0.85f, w}, Shaded(kLeaves, 0.9f));
}

void Bush(Scenery& s, Vec3 base, float size, float shade) {
    s.Add(Shape::Sphere, Up(base, size * 0.3f), {}, {size * 1.3f, size * 0.8f, size * 1.1f},
          Shaded(kLeaves, shade));
}

// The centre sits at 0.3 of the height, so a fifth of the rock lies below the base and it looks
// bedded in. The small fixed tilt is applied before the yaw, so rocks with different yaws lean in
// different directions.
void Rock(Scenery& s, Vec3 base, Vec3 size, float yaw, float shade) {
    s.Add(Shape::Sphere, Up(base, size.y * 0.3f), Yaw(yaw) * Quat::Euler(8, 0, 5), size,
          Shaded(kRock, shade));
}

// The cone starts below the base so that uneven ground shows no gap: size 2 reaches from 0.4 m
// under it to 1.4 m above.
void GravelHeap(Scenery& s, Vec3 base, float size, float shade) {
    s.Add(Shape::Cone, Up(base, size * 0.25f), {}, {size * 2.2f, size * 0.9f, size * 2.2f},
          Shaded(kGravel, shade));
}

void HayBale(Scenery& s, Vec3 base, float yaw) {
    s.Add(Shape::Wheel, Up(base, 0.65f), Yaw(yaw), {1.2f, 1.3f, 1.3f}, kHay);
}

void LogPile(Scenery& s, Vec3 base, float yaw, float length) {
    const Quat turn = Yaw(yaw);
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 4 - row; ++i) {
            // Centres each row on the pile, with 4, 3 and 2 logs. The bottom row lies at -0.93,
            // -0.31, 0.31 and 0.93, the next at -0.62, 0 and 0.62, so the upper logs rest in the
            // gaps below.
            const float x = (static_cast<float>(i) - (3.0f - static_cast<float>(row)) * 0.5f) * 0.62f;
            const Vec3 at = base + turn * Vec3{x, 0.3f + static_cast<float>(row) * 0.52f, 0};
            // A Wheel's axle runs along its own x, which is why length is the x size; the quarter
            // turn lays the logs along the pile's z.
            s.Add(Shape::Wheel, at, turn * Quat::Euler(0, 90, 0), {length, 0.6f, 0.6f}, kWood);
        }
}

namespace {

// A straight run of posts from `a` to `b` about `spacing` apart, and its rail's turn and pitch.
struct Run {
    float length = 0, yaw = 0, pitch = 0;
    std::vector<Vec3> posts;
};

// Yaw is measured from +z towards +x, and pitch is positive when b is lower than a. Ends less than
// half a metre apart on the ground give no posts, which callers take as the sign to draw no rail.
Run RunBetween(Vec3 a, Vec3 b, float spacing) {
    Run r;
    const Vec3 d = b - a;
    r.length = std::hypot(d.x, d.z);
    if (r.length < 0.5f) return r;
    r.yaw = std::atan2(d.x, d.z) / kDegToRad;
    r.pitch = std::atan2(a.y - b.y, r.length) / kDegToRad;
    // Rounding the count down stretches the gaps so that posts stand on both ends: 10 m at a
    // spacing of 3 gives three gaps of 3.33 m and four posts. The minimum of 1 keeps the Lerp from
    // dividing by zero on short runs.
    const int count = std::max(1, static_cast<int>(r.length / spacing));
    for (int i = 0; i <= count; ++i)
        r.posts.push_back(Vec3::Lerp(a, b, static_cast<float>(i) / static_cast<float>(count)));
    return r;
}

}  // namespace

void Fence(Scenery& s, Vec3 a, Vec3 b) {
    const Run run = RunBetween(a, b, 3.0f);
    for (Vec3 p : run.posts) s.Add(Shape::Box, Up(p, 0.6f), Yaw(run.yaw), {0.14f, 1.2f, 0.14f}, kWood);
    if (run.posts.empty()) return;
    const Vec3 mid = Vec3::Lerp(a, b, 0.5f);
    for (float h : {0.55f, 1.0f})
        s.Add(Shape::Box, Up(mid, h), Yaw(run.yaw) * Quat::Euler(run.pitch, 0, 0), {0.06f, 0.12f, run.length},
              kWood);
}

void Barn(Scenery& s, Vec3 base, float yaw, Vec3 size, float shade) {
    const Quat turn = Yaw(yaw);
    const Color walls = Shaded(kBarnRed, shade);
    s.Add(Shape::Box, Up(base, size.y * 0.5f), turn, size, walls);
    // Two ramps, one turned by 180 degrees, meet as a ridge. For a barn 10 m deep the roof is 3.5
    // m high, and each ramp runs from 0.1 m past the middle to 0.3 m beyond its wall, so the ridge
    // has no slit.
    const float roof = size.z * 0.35f;
    for (float side : {-1.0f, 1.0f})
        s.Add(Shape::Ramp, base + turn * Vec3{0, size.y + roof * 0.5f, side * size.z * 0.26f},
              turn * Yaw(side > 0 ? 180.0f : 0.0f), {size.x * 1.04f, roof, size.z * 0.54f}, kRoof);
    // The big door and its white frame on the long side.
    s.Add(Shape::Box, base + turn * Vec3{0, size.y * 0.36f, size.z * 0.5f + 0.02f}, turn,
          {size.x * 0.36f, size.y * 0.72f, 0.06f}, kWhite);
    // The door's face stands 3 cm in front of the frame's; at the same depth the two surfaces
    // would flicker against each other.
    s.Add(Shape::Box, base + turn * Vec3{0, size.y * 0.34f, size.z * 0.5f + 0.05f}, turn,
          {size.x * 0.3f, size.y * 0.66f, 0.06f}, Shaded(walls, 0.7f));
}

void Silo(Scenery& s, Vec3 base, float radius, float height) {
    s.Add(Shape::Cylinder, Up(base, height * 0.5f), {}, {radius * 2, height, radius * 2}, kSteel);
    // Only the upper half of the sphere shows, as a dome 0.6 of the radius high, so a silo of
    // radius 2 and height 8 tops out at 9.2 m. The hoops below are 2% wider than the wall to stand
    // out from it.
    s.Add(Shape::Sphere, Up(base, height), {}, {radius * 2, radius * 1.2f, radius * 2}, Shaded(kSteel, 1.1f));
    for (float h : {0.25f, 0.5f, 0.75f})
        s.Add(Shape::Cylinder, Up(base, height * h), {}, {radius * 2.04f, 0.12f, radius * 2.04f},
              Shaded(kSteel, 0.75f));
}

void Shed(Scenery& s, Vec3 base, float yaw, Vec3 size, float shade) {
    const Quat turn = Yaw(yaw);
    s.Add(Shape::Box, Up(base, size.y * 0.5f), turn, size, Shaded(kConcrete, shade));
    s.Add(Shape::Box, Up(base, size.y + 0.1f), turn, {size.x * 1.06f, 0.2f, size.z * 1.06f}, kRoof);
    // Window places and sizes are fractions of the shed, so a front 10 m wide has windows 1.4 m
    // wide at -3, 0 and 3.
    for (float x : {-0.3f, 0.0f, 0.3f})
        s.Add(Shape::Box, base + turn * Vec3{x * size.x, size.y * 0.6f, size.z * 0.5f + 0.03f}, turn,
              {size.x * 0.14f, size.y * 0.25f, 0.05f}, kDark);
}

// Colour numbers wrap round the six-entry table, with the sign dropped: 7 and -7 both pick index
// 1. The ribs are 6 cm wider than the body but 10 cm lower, so they stand out at the sides and
// stay under the roof.
void Container(Scenery& s, Vec3 base, float yaw, int colour) {
    const Color c = kContainers[static_cast<size_t>(std::abs(colour)) % std::size(kContainers)];
    const Quat turn = Yaw(yaw);
    s.Add(Shape::Box, Up(base, 1.3f), turn, {2.44f, 2.6f, 6.06f}, c);
    // Ribs along its sides.
    for (float z : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f})
        s.Add(Shape::Box, base + turn * Vec3{0, 1.3f, z}, turn, {2.5f, 2.5f, 0.12f}, Shaded(c, 0.8f));
}

void Crane(Scenery& s, Vec3 base, float yaw) {
    const Quat turn = Yaw(yaw);
    for (float x : {-4.0f, 4.0f})
        for (float z : {-3.0f, 3.0f})
            s.Add(Shape::Box, base + turn * Vec3{x, 9, z}, turn, {0.7f, 18, 0.7f}, kCraneYellow);
    for (float x : {-4.0f, 4.0f})
        s.Add(Shape::Box, base + turn * Vec3{x, 17.5f, 0}, turn, {0.8f, 1.0f, 7.0f}, kCraneYellow);
    // The boom is centred 4 m behind the legs' middle, so it runs from z = -17 to z = 9 and its
    // long arm points away from the direction of yaw.
    s.Add(Shape::Box, base + turn * Vec3{0, 18.5f, -4}, turn, {9.5f, 1.4f, 26}, kCraneYellow);
    s.Add(Shape::Box, base + turn * Vec3{0, 17.0f, 1.5f}, turn, {3, 2.4f, 3}, kWhite);
}

void Bollard(Scenery& s, Vec3 base) {
    s.Add(Shape::Cylinder, Up(base, 0.4f), {}, {0.45f, 0.8f, 0.45f}, kDark);
}

void TelegraphPole(Scenery& s, Vec3 base, float yaw) {
    s.Add(Shape::Cylinder, Up(base, 4.0f), {}, {0.24f, 8.0f, 0.24f}, kWood);
    s.Add(Shape::Box, Up(base, 7.5f), Yaw(yaw), {1.6f, 0.12f, 0.12f}, kWood);
}

void LampPost(Scenery& s, Vec3 base, float yaw) {
    const Quat turn = Yaw(yaw);
    s.Add(Shape::Cylinder, Up(base, 3.5f), {}, {0.18f, 7.0f, 0.18f}, kSteel);
    s.Add(Shape::Box, base + turn * Vec3{0, 7.0f, 0.8f}, turn, {0.12f, 0.12f, 1.8f}, kSteel);
    s.Add(Shape::Box, base + turn * Vec3{0, 6.9f, 1.6f}, turn, {0.45f, 0.2f, 0.7f}, Shaded(kSteel, 0.7f));
}

// Fits under the housing of a LampPost given the same base and yaw: its underside is at 6.75 m
// against the housing's 6.8 m, so a thin strip shows below. A change to the post's height or arm
// must be repeated here.
void LampHead(Scenery& s, Vec3 base, float yaw) {
    const Quat turn = Yaw(yaw);
    s.Add(Shape::Box, base + turn * Vec3{0, 6.78f, 1.6f}, turn, {0.38f, 0.06f, 0.6f},
          {1.0f, 0.86f, 0.55f, 1});
}

void MarkerPost(Scenery& s, Vec3 base) {
    s.Add(Shape::Box, Up(base, 0.5f), {}, {0.12f, 1.0f, 0.12f}, kWhite);
    // Each band is a little thicker than what it wraps (0.13 and 0.135 against 0.12), so it shows
    // on all four sides.
    s.Add(Shape::Box, Up(base, 0.82f), {}, {0.13f, 0.16f, 0.13f}, kDark);
    s.Add(Shape::Box, Up(base, 0.65f), {}, {0.135f, 0.08f, 0.135f}, kOrange);
}

void Cone(Scenery& s, Vec3 base) {
    s.Add(Shape::Box, Up(base, 0.03f), {}, {0.5f, 0.06f, 0.5f}, kOrange);
    s.Add(Shape::Cone, Up(base, 0.38f), {}, {0.4f, 0.7f, 0.4f}, kOrange);
    s.Add(Shape::Cylinder, Up(base, 0.45f), {}, {0.27f, 0.12f, 0.27f}, kWhite);
}

void Sign(Scenery& s, Vec3 base, float yaw, Color colour, float height) {
    s.Add(Shape::Cylinder, Up(base, height * 0.5f), {}, {0.12f, height, 0.12f}, kSteel);
    // The plate is pushed towards +z of yaw, so its face clears the pole, whose radius is 0.06.
    s.Add(Shape::Box, base + Yaw(yaw) * Vec3{0, height, 0.08f}, Yaw(yaw), {1.0f, 1.0f, 0.06f}, colour);
}

void ParkingSign(Scenery& s, Vec3 base, float yaw) {
    const Quat turn = Yaw(yaw);
    for (float x : {-0.9f, 0.9f})
        s.Add(Shape::Cylinder, base + turn * Vec3{x, 2.5f, 0}, {}, {0.16f, 5.0f, 0.16f}, kSteel);
    // The panel faces +z of `yaw`: the letter lies on its front.
    auto at = [&](float x, float y) { return base + turn * Vec3{x, y, 0.1f}; };
    s.Add(Shape::Box, base + turn * Vec3{0, 4.6f, 0}, turn, {2.4f, 2.4f, 0.12f}, kSignBlue);
    const Color white{0.95f, 0.95f, 0.95f, 0.05f};
    // Seen from the front, the panel's +x is on the viewer's left.
    s.Add(Shape::Box, at(0.35f, 4.6f), turn, {0.3f, 1.7f, 0.05f}, white);
    // The two bars reach from the stem towards the viewer's right, and the short upright after
    // them joins their far ends, closing the bowl of the letter P.
    s.Add(Shape::Box, at(-0.05f, 5.3f), turn, {0.8f, 0.28f, 0.05f}, white);
    s.Add(Shape::Box, at(-0.05f, 4.62f), turn, {0.8f, 0.28f, 0.05f}, white);
    s.Add(Shape::Box, at(-0.42f, 4.96f), turn, {0.28f, 0.62f, 0.05f}, white);
}

void JerseyBarrier(Scenery& s, Vec3 centre, float yaw, bool red) {
    const Quat turn = Yaw(yaw);
    const Color face = red ? kRed : kConcrete;
    // The point given is at ground level, not the middle of the block. The foot ends at 0.4 m and
    // the top part starts at 0.35 m, so they overlap instead of just touching.
    s.Add(Shape::Box, Up(centre, 0.2f), turn, {0.6f, 0.4f, 1.9f}, face);
    s.Add(Shape::Box, Up(centre, 0.6f), turn, {0.32f, 0.5f, 1.9f}, red ? kWhite : face);
}

void GuardRail(Scenery& s, Vec3 a, Vec3 b) {
    // Boards go on even posts, red on 0, 4, 8 and white on 2, 6, 10. Their extra 90 degrees lays
    // the wide side along the rail, so they face across it.
    const Run run = RunBetween(a, b, 2.5f);
    for (size_t i = 0; i < run.posts.size(); ++i) {
        const Vec3 p = run.posts[i];
        s.Add(Shape::Box, Up(p, 0.4f), Yaw(run.yaw), {0.12f, 0.8f, 0.12f}, kSteel);
        // Red and white boards every other post tell the bend from afar.
        if (i % 2 == 0)
            s.Add(Shape::Box, Up(p, 1.0f), Yaw(run.yaw + 90), {0.6f, 0.5f, 0.04f},
                  i % 4 == 0 ? kRed : kWhite);
    }
    if (run.posts.empty()) return;
    s.Add(Shape::Box, Up(Vec3::Lerp(a, b, 0.5f), 0.65f), Yaw(run.yaw) * Quat::Euler(run.pitch, 0, 0),
          {0.08f, 0.32f, run.length}, kSteel);
}

void Kerb(Scenery& s, Vec3 centre, float yaw, float length) {
    // Whole blocks are stretched to fill the length: 5.5 m gives five of 1.1 m, centred from -2.2
    // to 2.2, each drawn 4 cm short to leave a joint. A length under 1 m still gets one block.
    const int blocks = std::max(1, static_cast<int>(length / 1.0f));
    const Quat turn = Yaw(yaw);
    for (int i = 0; i < blocks; ++i) {
        const float z = (static_cast<float>(i) + 0.5f) / static_cast<float>(blocks) * length - length * 0.5f;
        s.Add(Shape::Box, centre + turn * Vec3{0, 0.1f, z}, turn,
              {0.3f, 0.25f, length / static_cast<float>(blocks) - 0.04f}, i % 2 == 0 ? kRed : kWhite);
    }
}

// Width only sets the posts apart; the open leaf is 3 m long whatever the width, starting 0.1 m
// outside the post on the -x side.
void Gate(Scenery& s, Vec3 base, float yaw, float width) {
    const Quat turn = Yaw(yaw);
    for (float x : {-width * 0.5f, width * 0.5f})
        s.Add(Shape::Box, base + turn * Vec3{x, 0.9f, 0}, turn, {0.25f, 1.8f, 0.25f}, kWood);
    // The gate stands open, swung back along the fence.
    for (float h : {0.5f, 1.0f, 1.45f})
        s.Add(Shape::Box, base + turn * Vec3{-width * 0.5f - 1.6f, h, -0.15f}, turn, {3.0f, 0.1f, 0.06f},
              kWhite);
}

void Flag(Scenery& s, Vec3 base, float yaw, Color colour) {
    const Quat turn = Yaw(yaw);
    s.Add(Shape::Cylinder, Up(base, 5.0f), {}, {0.14f, 10.0f, 0.14f}, kWhite);
    // The cloth is 1.8 m long and centred 0.95 m out, so its near edge lies inside the pole and no
    // gap shows.
    s.AddCloth(base + turn * Vec3{0, 9.2f, 0.95f}, turn * Quat::Euler(0, 0, -4), {0.04f, 1.2f, 1.8f}, colour);
}

void StoneWall(Scenery& s, Vec3 a, Vec3 b, float height) {
    const Vec3 d = b - a;
    const float len = std::hypot(d.x, d.z);
    if (len < 0.5f) return;
    const float yaw = std::atan2(d.x, d.z) / kDegToRad;
    const Vec3 mid = Vec3::Lerp(a, b, 0.5f);
    // The wall stays level at the middle height of its ends instead of pitching like a fence rail.
    // Sinking it by 0.3 m keeps its foot in the ground while the ends differ by up to 0.6 m on an
    // even slope; a height of 1.2 therefore shows 0.9 m of stone below the cap.
    s.Add(Shape::Box, Up(mid, height * 0.5f - 0.3f), Yaw(yaw), {0.7f, height, len},
          Grain(0.55f, 0.53f, 0.5f, 1.0f));
    s.Add(Shape::Box, Up(mid, height - 0.25f), Yaw(yaw), {0.8f, 0.16f, len + 0.1f}, kConcrete);
}

}  // namespace kit

}  // namespace hg
