/*
 * Builds a level's object tree from its data: ground, dressing, start markers, trigger zones,
 * route guide, world edge, props and the walkers round the farmhouses. The ground has to come
 * first, because later placement goes through OnGround, which samples the finished tiles.
 * Everything made here hangs under one "Levels" root, which is handed back inactive for the caller
 * to switch on. BuildLevelMarkers is the light variant: the same root and start markers, but no
 * ground, with heights taken from the terrain's base height.
 */
#include "level/level_world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "level/cargo_watch.h"
#include "level/gait.h"
#include "level/level_dressing.h"
#include "level/on_fall.h"
#include "level/way_points.h"
#include "level/world_edge.h"
#include "level/world_settings.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/scenery.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

namespace hg {

namespace {

struct Palette {
    static constexpr Color kBreaker{0.95f, 0.8f, 0.1f, 1};
    static constexpr Color kStripe{0.08f, 0.08f, 0.08f, 1};
    static constexpr Color kTrunk{0.42f, 0.28f, 0.16f, 1};
    static constexpr Color kLeaves{0.18f, 0.45f, 0.2f, 1};
    static constexpr Color kRock{0.5f, 0.5f, 0.52f, 1};
    static constexpr Color kCrate{0.7f, 0.5f, 0.25f, 1};
    static constexpr Color kCone{1, 0.45f, 0.1f, 1};
    static constexpr Color kHouse{0.85f, 0.8f, 0.7f, 1};
    static constexpr Color kRoof{0.45f, 0.2f, 0.15f, 1};
    static constexpr Color kDoor{0.3f, 0.22f, 0.16f, 1};
    static constexpr Color kWindow{0.25f, 0.32f, 0.4f, 1};
    static constexpr Color kBroadleaf{0.24f, 0.44f, 0.17f, 1};
    // The route guide: a faint glow along the road's centre.
    static constexpr Color kRoute{1, 0.85f, 0.35f, 0.22f};
    static constexpr Color kCow{0.95f, 0.93f, 0.88f, 1};
    static constexpr Color kPatch{0.15f, 0.13f, 0.12f, 1};
    static constexpr Color kMuzzle{0.85f, 0.65f, 0.6f, 1};
    static constexpr Color kTractor{0.2f, 0.55f, 0.22f, 1};
    static constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
};

// Walkers go round their farmhouse this far out from its walls.
constexpr float kFarmLoopMargin = 6.0f;
constexpr float kCowSpeed = 1.2f;
constexpr float kTractorSpeed = 2.5f;

Quat Yaw(float degrees) {
    return Quat::Euler(0, degrees, 0);
}

// Meant for a single Build call: the constructor already creates the root, and a second build
// would append more tiles to grounds_ and upset the indexing in TileAt. The level data is held by
// reference and must outlive the builder.
class LevelBuilder {
  public:
    LevelBuilder(Engine& engine, const LevelData& data, float bedHeight)
        : engine_(engine), data_(data), bedHeight_(bedHeight), root_(engine.CreateObject("Levels")) {}

    LevelObjects Build() {
        BuildGround();
        DressLevel(engine_, root_, data_, [this](float x, float z) { return OnGround(x, z, 0).y; });
        LevelObjects out;
        out.level = root_;
        out.playerStart = Marker("PlayerStartingPos", data_.truckStart);
        out.trailerStart = Marker("TrailerStartingPos", data_.trailerStart);
        // The parking bay and the hazards are drawn by the dressing: painted lines, water, walls, rails.
        Zone("FinalStop", data_.parking);
        for (const LevelZone& z : data_.gameOverZones) Zone("GameOver", z);
        for (const LevelZone& z : data_.speedBreakers) SpeedBreaker(z);
        Route();
        BuildWorldEdge(engine_, root_, data_.terrain,
                       [this](float x, float z) { return OnGround(x, z, 0).y; });
        // Props come after the markers because a load on the trailer is placed from the trailer
        // marker's pose.
        for (const LevelProp& p : data_.props) Prop(p, out.trailerStart);
        // Counts only houses that stand on the ground, so cows and tractors alternate from farm to
        // farm whatever other props lie between them in the list.
        int farms = 0;
        for (const LevelProp& p : data_.props)
            if (p.kind == "house" && p.on.empty()) FarmLoop(p, farms++);
        out.groundTiles = tiles_ * tiles_;
        root_.SetActive(false);
        return out;
    }

  private:
    // One heightfield, or a grid of tiles that share their edge samples so the ground stays seamless.
    void BuildGround() {
        const TerrainSpec& spec = data_.terrain;
        const int res = std::clamp(spec.resolution, 2, 1025);
        const std::vector<float> heights = BuildTerrainHeights(spec, data_.route);
        const std::vector<float> wear = GroundWear(data_, res);
        const SettingLook& look = LookOfSetting(data_.setting);
        // The longer side decides, and both axes get the same number of tiles, so tiles are oblong
        // when the terrain is.
        tiles_ = GroundTilesPerSide(std::max(spec.sizeX, spec.sizeZ), res);
        // With 257 samples and 4 tiles a side, each tile has 64 cells and 65 samples.
        // GroundTilesPerSide returns only counts that divide the cells evenly, so no row or column
        // is left over.
        const int cells = (res - 1) / tiles_, tileRes = cells + 1;
        tileX_ = spec.sizeX / static_cast<float>(tiles_);
        tileZ_ = spec.sizeZ / static_cast<float>(tiles_);
        for (int tz = 0; tz < tiles_; ++tz) {
            for (int tx = 0; tx < tiles_; ++tx) {
                std::vector<float> tile(static_cast<size_t>(tileRes) * static_cast<size_t>(tileRes));
                std::vector<float> tileWear(tile.size());
                for (int z = 0; z < tileRes; ++z)
                    for (int x = 0; x < tileRes; ++x) {
                        // Tiles step by `cells`, not by `tileRes`, which makes neighbours share an
                        // edge. With 64 cells, column 64 of tile 0 and column 0 of tile 1 both
                        // read sample column 64, so heights and wear match at the seam.
                        const size_t from = static_cast<size_t>((tz * cells + z) * res + tx * cells + x);
                        tile[static_cast<size_t>(z * tileRes + x)] = heights[from];
                        tileWear[static_cast<size_t>(z * tileRes + x)] = wear[from];
                    }
                // The terrain is centred on the world origin and this is the tile's lowest x and
                // z. A 400 m side in 4 tiles gives corners at -200, -100, 0 and 100.
                const Vec3 corner{-spec.sizeX * 0.5f + tileX_ * static_cast<float>(tx), 0,
                                  -spec.sizeZ * 0.5f + tileZ_ * static_cast<float>(tz)};
                GameObject& ground = CreateHeightfield(engine_, "Terrain", corner, {tileX_, 0, tileZ_},
                                                       tileRes, std::move(tile), &root_);
                // Pushed with x running fastest, the order that TileAt's index relies on.
                grounds_.push_back(ground.GetComponent<Terrain>());
                GroundLook& g = ground.AddComponent<GroundLook>();
                g.hollow = look.hollow, g.meadow = look.meadow, g.dry = look.dry;
                g.earth = look.earth, g.rock = look.rock, g.worn = look.worn;
                g.wear = std::move(tileWear);
            }
        }
    }

    // The tile under (x, z); points off the ground take the nearest tile.
    const Terrain& TileAt(float x, float z) const {
        const TerrainSpec& spec = data_.terrain;
        // With a 400 m side in 100 m tiles, x = -150 gives 50 / 100 and so tile 0, while x = 250
        // gives 4 and is held at 3.
        const int tx =
            std::clamp(static_cast<int>(std::floor((x + spec.sizeX * 0.5f) / tileX_)), 0, tiles_ - 1);
        const int tz =
            std::clamp(static_cast<int>(std::floor((z + spec.sizeZ * 0.5f) / tileZ_)), 0, tiles_ - 1);
        // Needs BuildGround to have run; before that grounds_ is empty and the index has nothing
        // to point at.
        return *grounds_[static_cast<size_t>(tz * tiles_ + tx)];
    }

    // A point `lift` metres above the ground at (x, z).
    Vec3 OnGround(float x, float z, float lift) const {
        return {x, TileAt(x, z).SampleHeight(x, z) + lift, z};
    }
    // Here `p.y` is a height above the ground, not a world height. Marker poses and zone centres
    // in the level data are read this way.
    Vec3 OnGround(Vec3 p) const { return OnGround(p.x, p.z, p.y); }

    ObjRef Marker(const char* name, const LevelPose& pose) {
        GameObject& m = engine_.CreateObject(name, &root_);
        m.transform().SetPosition(OnGround(pose.position));
        m.transform().SetRotation(Yaw(pose.yawDeg));
        return m;
    }

    // A zone's centre stands `center.y` above the ground there.
    GameObject& Zone(const char* nameAndTag, const LevelZone& z) {
        return CreateZone(engine_, nameAndTag, nameAndTag, OnGround(z.center), z.size, z.yawDeg, &root_);
    }

    void SpeedBreaker(const LevelZone& z) {
        GameObject& o = Zone("SpeedBraker", z);
        // The drawn hump is low, yellow with black stripes; the trigger above it reaches the truck's body.
        GameObject& hump = engine_.CreateObject("Hump", &o);
        // The parent sits at the zone's centre, so half the zone's height down is its bottom face:
        // a zone 2 m high puts the hump 1 m below the centre.
        hump.transform().SetLocalPosition({0, -z.size.y * 0.5f, 0});
        hump.AddComponent<Visual>(Visual::Shape::Box, Vec3{z.size.x, 0.15f, z.size.z * 0.5f},
                                  Palette::kBreaker);
        // Stripes are 0.9 m wide and 2 m apart, starting 1 m in from the edge. A breaker 6 m wide
        // gets them at -2, 0 and 2; one of 1.5 m or less gets none.
        for (float x = -z.size.x * 0.5f + 1.0f; x < z.size.x * 0.5f - 0.5f; x += 2.0f) {
            GameObject& stripe = engine_.CreateObject("Stripe", &hump);
            // Raised by 1 cm and made slightly deeper than the hump, so that the stripe's faces do
            // not coincide with the yellow ones and flicker.
            stripe.transform().SetLocalPosition({x, 0.01f, 0});
            stripe.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.9f, 0.15f, z.size.z * 0.52f},
                                        Palette::kStripe);
        }
    }

    // Draws the guide as one line, with extra points between the route's corners so that it
    // follows the ground instead of cutting through rises.
    void Route() {
        GameObject& o = engine_.CreateObject("Route", &root_);
        Line& line = o.AddComponent<Line>();
        std::vector<Vec3> points;
        for (size_t i = 0; i + 1 < data_.route.size(); ++i) {
            Vec2 a = data_.route[i], b = data_.route[i + 1];
            // A leg of 10 m gives 2 steps of 5 m. The minimum of one keeps the starting point of a
            // leg shorter than 4 m, which would otherwise be left out.
            int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 4.0f));
            // Stops short of the leg's end, because the next leg begins with that point. Only the
            // last route point is missing afterwards, and it is added below the loop.
            for (int s = 0; s < steps; ++s) {
                float t = static_cast<float>(s) / static_cast<float>(steps);
                points.push_back(OnGround(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.08f));
            }
        }
        if (!data_.route.empty())
            points.push_back(OnGround(data_.route.back().x, data_.route.back().y, 0.08f));
        line.SetPositionCount(points.size());
        line.SetPositions(points);
        line.color = Palette::kRoute;
        line.width = 0.35f;
    }

    // Makes one prop: its pose, its look, then its collider and optional behaviour. The object's
    // origin is the centre of the prop's box, and the offsets in DressProp count from there.
    void Prop(const LevelProp& p, const ObjRef& trailerStart) {
        GameObject& o = engine_.CreateObject(PropName(p), &root_);
        o.transform().SetPosition(PropPosition(p, trailerStart));
        // A load's own yaw is added to the trailer marker's rotation, so it keeps its angle to the
        // trailer whichever way the trailer faces.
        o.transform().SetRotation(p.on == "trailer" ? trailerStart->transform().rotation() * Yaw(p.yawDeg)
                                                    : Yaw(p.yawDeg));
        DressProp(o, p);
        // The collider is the data's box whatever is drawn. A tree's crown is up to 3.2 times as
        // wide as that box, so its overhanging part stops nothing.
        o.AddComponent<BoxCollider>(p.size, false);
        if (p.body) o.AddComponent<Rigidbody>().mass = p.mass;
        if (p.watched) o.AddComponent<OnFall>();
        // Cargo is watched only if it has a body and rides on the trailer, while OnFall above
        // depends on the `watched` flag alone.
        if (p.body && p.on == "trailer") o.AddComponent<CargoWatch>();
    }

    // Loads are all called "Cargo" whatever their kind; other props take the kind with a capital,
    // so "tree" becomes "Tree". The cast to unsigned char is needed because toupper is undefined
    // for negative values.
    static std::string PropName(const LevelProp& p) {
        if (p.on == "trailer") return "Cargo";
        std::string name = p.kind;
        if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        return name;
    }

    // Ground props stand on the ground; a load on the trailer rests on its bed at the start marker.
    Vec3 PropPosition(const LevelProp& p, const ObjRef& trailerStart) const {
        if (p.on == "trailer") {
            const Transform& t = trailerStart->transform();
            // The offset is in the trailer's own axes and is turned with it. For a crate 1 m high
            // on a bed at 1.2 m, its centre is at 1.2 + 0 + 0.5 + 0.02 = 1.72 m; the 2 cm keep the
            // crate from starting inside the bed.
            return t.position() + t.rotation() * Vec3{p.position.x,
                                                      bedHeight_ + p.position.y + p.size.y * 0.5f + 0.02f,
                                                      p.position.z};
        }
        // The data gives the height of the prop's underside, so half its size is added to reach
        // the centre.
        return OnGround(p.position.x, p.position.z, p.position.y + p.size.y * 0.5f);
    }

    void DressProp(GameObject& o, const LevelProp& p) {
        const Vec3 s = p.size;
        if (p.kind == "tree") {
            // The trunk is 0.45 of the height and centred 0.275 below the middle, so it runs from
            // the base at -0.5 up to -0.05. The crowns start lower than that and hide its top.
            o.AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{s.x * 0.3f, s.y * 0.45f, s.z * 0.3f},
                                   Palette::kTrunk, Vec3{0, -s.y * 0.275f, 0});
            // Conifers in the forest and the quarry, round crowns on the farm and by the harbour.
            const bool conifer = data_.setting == "forest" || data_.setting == "quarry";
            GameObject& crown = engine_.CreateObject("Crown", &o);
            if (conifer) {
                crown.AddComponent<Visual>(Visual::Shape::Cone, Vec3{s.x * 2.6f, s.y * 0.6f, s.z * 2.6f},
                                           Palette::kLeaves, Vec3{0, s.y * 0.05f, 0});
                crown.AddComponent<Visual>(Visual::Shape::Cone, Vec3{s.x * 1.9f, s.y * 0.5f, s.z * 1.9f},
                                           Palette::kLeaves, Vec3{0, s.y * 0.3f, 0});
            } else {
                crown.AddComponent<Visual>(Visual::Shape::Sphere, Vec3{s.x * 3.2f, s.y * 0.6f, s.z * 3.2f},
                                           Palette::kBroadleaf, Vec3{0, s.y * 0.15f, 0});
            }
        } else if (p.kind == "rock") {
            o.AddComponent<Visual>(Visual::Shape::Sphere, s, Palette::kRock);
        } else if (p.kind == "cone") {
            o.AddComponent<Visual>(Visual::Shape::Cone, s, Palette::kCone);
        } else if (p.kind == "house") {
            DressHouse(o, s);
        } else {
            // Any kind not named above, including an unknown one, is drawn as a plain crate.
            o.AddComponent<Visual>(Visual::Shape::Box, s, Palette::kCrate);
        }
    }

    // A farmhouse: white walls under a pitched roof, a door and windows on its long sides.
    void DressHouse(GameObject& o, Vec3 s) {
        o.AddComponent<Visual>(Visual::Shape::Box, s, Palette::kHouse);
        GameObject& roof = engine_.CreateObject("Roof", &o);
        // The roof rises by 0.3 of the house's depth, on top of the walls and so above the
        // collider: 3 m for a house 10 m deep.
        const float pitch = s.z * 0.3f;
        for (float side : {-1.0f, 1.0f}) {
            GameObject& half = engine_.CreateObject("RoofSide", &roof);
            // Each half is 0.56 of the depth, centred at 0.26. In a house 10 m deep it runs from
            // 0.2 m past the middle to 5.4 m out, so the halves overlap at the ridge and the eaves
            // reach 0.4 m beyond the wall.
            half.transform().SetLocalPosition({0, s.y * 0.5f + pitch * 0.5f, side * s.z * 0.26f});
            // Both halves use the same ramp shape, so one is turned round to make the two slopes
            // meet at the ridge.
            half.transform().SetLocalRotation(Yaw(side > 0 ? 180.0f : 0.0f));
            half.AddComponent<Visual>(Visual::Shape::Ramp, Vec3{s.x * 1.06f, pitch, s.z * 0.56f},
                                      Palette::kRoof);
        }
        for (float side : {-1.0f, 1.0f}) {
            // The door fills the lower half of the wall. It is 6 cm thick with its centre 2 cm
            // outside the wall, so it stands out by 5 cm and leaves no gap behind.
            o.AddComponent<Visual>(Visual::Shape::Box, Vec3{s.x * 0.14f, s.y * 0.5f, 0.06f}, Palette::kDoor,
                                   Vec3{0, -s.y * 0.25f, side * (s.z * 0.5f + 0.02f)});
            for (float x : {-0.32f, 0.32f})
                o.AddComponent<Visual>(Visual::Shape::Box, Vec3{s.x * 0.14f, s.y * 0.2f, 0.06f},
                                       Palette::kWindow,
                                       Vec3{x * s.x, s.y * 0.1f, side * (s.z * 0.5f + 0.02f)});
        }
    }

    // Round a farmhouse: cows on the first farm of a level, a tractor on the next, and so on. They
    // keep well away from the road and carry no colliders, so they never get in the truck's way.
    void FarmLoop(const LevelProp& house, int index) {
        const Quat turn = Yaw(house.yawDeg);
        // Half the house plus the margin: a house 12 m wide gives 6 + 6 = 12 m from its centre.
        const float rx = house.size.x * 0.5f + kFarmLoopMargin, rz = house.size.z * 0.5f + kFarmLoopMargin;
        std::vector<ObjRef> loop;
        // The corners go round in order, each sharing a side with the next. Swapping two of them
        // would send the walker diagonally through the house.
        for (Vec3 corner : {Vec3{rx, 0, rz}, Vec3{rx, 0, -rz}, Vec3{-rx, 0, -rz}, Vec3{-rx, 0, rz}}) {
            // The corners are turned with the house first; OnGround then replaces the height with
            // that of the ground at each point.
            const Vec3 at = house.position + turn * corner;
            GameObject& point = engine_.CreateObject("WayPoint", &root_);
            point.transform().SetPosition(OnGround(at.x, at.z, 0.0f));
            loop.push_back(point);
        }
        // The last point is next to the first, so a walk from here to the first point runs along
        // one side of the house.
        const Vec3 start = loop.back()->transform().position();
        if (index % 2 == 0)
            Cow(loop, start);
        else
            Tractor(loop, start);
    }

    // The cow's origin is on the ground between its feet and +z is forward, so part heights count
    // from the ground.
    void Cow(const std::vector<ObjRef>& loop, Vec3 start) {
        GameObject& cow = engine_.CreateObject("Cow", &root_);
        cow.transform().SetPosition(start);
        cow.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.9f, 0.9f, 1.8f}, Palette::kCow, Vec3{0, 1.0f, 0});
        // The patches are 0.92 m wide against the body's 0.9 m, so they stand out by 1 cm on each
        // flank instead of sharing its surface.
        cow.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.92f, 0.5f, 0.6f}, Palette::kPatch,
                                 Vec3{0, 1.15f, 0.3f});
        cow.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.92f, 0.4f, 0.4f}, Palette::kPatch,
                                 Vec3{0, 0.95f, -0.5f});
        GameObject& head = engine_.CreateObject("Head", &cow);
        head.transform().SetLocalPosition({0, 1.25f, 0.9f});
        head.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.5f, 0.5f, 0.6f}, Palette::kPatch,
                                  Vec3{0, 0.1f, 0.2f});
        head.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.4f, 0.25f, 0.2f}, Palette::kMuzzle,
                                  Vec3{0, -0.02f, 0.55f});
        Gait& gait = cow.AddComponent<Gait>();
        gait.head = head;
        // Legs 0 and 1 are the front pair, 2 and 3 the rear. Legs 0 and 3 get phase 0, and 1 and 2
        // get half a turn, so the order of the hips below matters.
        int i = 0;
        for (Vec3 hip : {Vec3{-0.3f, 0.75f, 0.65f}, Vec3{0.3f, 0.75f, 0.65f}, Vec3{-0.3f, 0.75f, -0.65f},
                         Vec3{0.3f, 0.75f, -0.65f}}) {
            GameObject& leg = engine_.CreateObject("Leg", &cow);
            leg.transform().SetLocalPosition(hip);
            // The leg's origin is the hip and its box hangs from there, so a swing turns about the
            // hip. From 0.75 m up, a box 0.75 m long just reaches the ground.
            leg.AddComponent<Visual>(Visual::Shape::Box, Vec3{0.18f, 0.75f, 0.18f}, Palette::kCow,
                                     Vec3{0, -0.375f, 0});
            // Diagonal pairs step together.
            gait.legs.push_back({leg, (i == 0 || i == 3) ? 0.0f : 3.14159f});
            ++i;
        }
        WayPoints& walk = cow.AddComponent<WayPoints>();
        walk.wayPointList = loop;
        walk.speed = kCowSpeed;
    }

    // The tractor turns gradually along its loop while its front axle points at the next way point.
    void Tractor(const std::vector<ObjRef>& loop, Vec3 start) {
        GameObject& tractor = engine_.CreateObject("Tractor", &root_);
        tractor.transform().SetPosition(start);
        tractor.AddComponent<Visual>(Visual::Shape::Box, Vec3{1.6f, 1.0f, 3.0f}, Palette::kTractor,
                                     Vec3{0, 1.1f, 0});
        GameObject& cab = engine_.CreateObject("Cab", &tractor);
        cab.AddComponent<Visual>(Visual::Shape::Box, Vec3{1.3f, 1.2f, 1.2f}, Palette::kTractor,
                                 Vec3{0, 2.2f, -0.6f});
        Gait& gait = tractor.AddComponent<Gait>();
        for (float side : {-0.95f, 0.95f}) {
            GameObject& wheel = engine_.CreateObject("RearWheel", &tractor);
            // The wheel's centre is at half its 1.5 m diameter, so it touches the ground. The same
            // 0.75 goes to the gait below; change the three together.
            wheel.transform().SetLocalPosition({side, 0.75f, -0.9f});
            wheel.AddComponent<Visual>(Visual::Shape::Wheel, Vec3{0.45f, 1.5f, 1.5f}, Palette::kTyre);
            gait.wheels.push_back({wheel, 0.75f});
        }
        // Both front wheels are children of the axle, so turning this one object steers them
        // together. It already stands at wheel-centre height, hence the zero height of the wheels
        // in it.
        GameObject& axle = engine_.CreateObject("FrontAxle", &tractor);
        axle.transform().SetLocalPosition({0, 0.45f, 1.1f});
        for (float side : {-0.8f, 0.8f}) {
            GameObject& wheel = engine_.CreateObject("FrontWheel", &axle);
            wheel.transform().SetLocalPosition({side, 0, 0});
            wheel.AddComponent<Visual>(Visual::Shape::Wheel, Vec3{0.3f, 0.9f, 0.9f}, Palette::kTyre);
            gait.wheels.push_back({wheel, 0.45f});
        }
        WayPointsTarget& walk = tractor.AddComponent<WayPointsTarget>();
        walk.wayPointList = loop;
        // Hands the axle to the walker, which steers it separately from the tractor's body.
        walk.Line = axle;
        walk.speed = kTractorSpeed;
    }

    Engine& engine_;
    const LevelData& data_;
    float bedHeight_;
    GameObject& root_;
    // Row after row along z, with tiles_ entries to a row. The terrain components belong to the
    // ground objects.
    std::vector<Terrain*> grounds_;
    int tiles_ = 1;
    float tileX_ = 1, tileZ_ = 1;
};

}  // namespace

// Finds how many tiles to cut each side into. If the size asks for 5 and there are 257 samples,
// 256 % 5 leaves 1, so 4 is tried and returned, with 64 cells to a tile.
int GroundTilesPerSide(float size, int resolution) {
    // Ground up to 1.6 tiles long stays whole. Writing the test as a negation also sends a NaN
    // size here, and fewer than three samples leave no second cell to split off.
    if (!(size > kGroundTileSize * 1.6f) || resolution < 3) return 1;
    // The most tiles a side that divide the samples evenly, none much wider than a tile.
    for (int k = static_cast<int>(std::ceil(size / kGroundTileSize)); k > 1; --k)
        if ((resolution - 1) % k == 0) return k;
    // Reached when no count tried divides the cells: 258 samples make 257 cells, a prime, so the
    // ground stays in one piece.
    return 1;
}

// The builder is a temporary, gone once Build returns; the result refers to objects made by the
// engine, not to the builder.
LevelObjects BuildLevelWorld(Engine& engine, const LevelData& data, float trailerBedHeight) {
    return LevelBuilder(engine, data, trailerBedHeight).Build();
}

LevelObjects BuildLevelMarkers(Engine& engine, const LevelData& data) {
    GameObject& root = engine.CreateObject("Levels");
    auto marker = [&](const char* name, const LevelPose& pose) -> ObjRef {
        GameObject& m = engine.CreateObject(name, &root);
        // With no ground to sample, the pose's height is added to the base height. Where the full
        // build shapes the ground away from that height, its markers stand at a different level.
        m.transform().SetPosition(pose.position + Vec3{0, data.terrain.baseHeight, 0});
        m.transform().SetRotation(Yaw(pose.yawDeg));
        return m;
    };
    LevelObjects out;
    out.level = root;
    out.playerStart = marker("PlayerStartingPos", data.truckStart);
    out.trailerStart = marker("TrailerStartingPos", data.trailerStart);
    out.groundTiles = GroundTilesPerSide(std::max(data.terrain.sizeX, data.terrain.sizeZ),
                                         std::clamp(data.terrain.resolution, 2, 1025));
    root.SetActive(false);
    return out;
}

}  // namespace hg
