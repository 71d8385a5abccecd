#include "level/level_world.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "level/on_fall.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/rig_builder.h"
#include "platform/ui.h"
#include "platform/visual.h"

namespace hg {

namespace {

struct Palette {
    static constexpr Color kParking{0.2f, 0.9f, 0.35f, 0.35f};
    static constexpr Color kDanger{0.9f, 0.2f, 0.15f, 0.35f};
    static constexpr Color kPond{0.15f, 0.35f, 0.7f, 0.8f};
    static constexpr Color kBreaker{0.95f, 0.8f, 0.1f, 1};
    static constexpr Color kTrunk{0.42f, 0.28f, 0.16f, 1};
    static constexpr Color kLeaves{0.18f, 0.45f, 0.2f, 1};
    static constexpr Color kRock{0.5f, 0.5f, 0.52f, 1};
    static constexpr Color kCrate{0.7f, 0.5f, 0.25f, 1};
    static constexpr Color kCone{1, 0.45f, 0.1f, 1};
    static constexpr Color kHouse{0.85f, 0.8f, 0.7f, 1};
    static constexpr Color kRoute{1, 0.85f, 0.2f, 0.8f};
};

Quat Yaw(float degrees) { return Quat::Euler(0, degrees, 0); }

class LevelBuilder {
public:
    LevelBuilder(Engine& engine, const LevelData& data, float bedHeight)
        : engine_(engine), data_(data), bedHeight_(bedHeight), root_(engine.CreateObject("Levels")) {}

    LevelObjects Build() {
        BuildGround();
        LevelObjects out;
        out.level = root_;
        out.playerStart = Marker("PlayerStartingPos", data_.truckStart);
        out.trailerStart = Marker("TrailerStartingPos", data_.trailerStart);
        Zone("FinalStop", data_.parking, Palette::kParking);
        for (const LevelZone& z : data_.gameOverZones) Zone("GameOver", z, IsPond(z) ? Palette::kPond : Palette::kDanger);
        for (const LevelZone& z : data_.speedBreakers) SpeedBreaker(z);
        Route();
        for (const LevelProp& p : data_.props) Prop(p, out.trailerStart);
        root_.SetActive(false);
        return out;
    }

private:
    void BuildGround() {
        const TerrainSpec& spec = data_.terrain;
        GameObject& ground = CreateHeightfield(engine_, "Terrain", {-spec.sizeX * 0.5f, 0, -spec.sizeZ * 0.5f},
                                               {spec.sizeX, 0, spec.sizeZ}, std::clamp(spec.resolution, 2, 1025),
                                               BuildTerrainHeights(spec, data_.route), &root_);
        terrain_ = ground.GetComponent<Terrain>();
    }

    // A point `lift` metres above the ground at (x, z).
    Vec3 OnGround(float x, float z, float lift) const { return {x, terrain_->SampleHeight(x, z) + lift, z}; }
    Vec3 OnGround(Vec3 p) const { return OnGround(p.x, p.z, p.y); }

    ObjRef Marker(const char* name, const LevelPose& pose) {
        GameObject& m = engine_.CreateObject(name, &root_);
        m.transform().SetPosition(OnGround(pose.position));
        m.transform().SetRotation(Yaw(pose.yawDeg));
        return m;
    }

    // A zone's centre stands `center.y` above the ground there.
    GameObject& Zone(const char* nameAndTag, const LevelZone& z, Color look) {
        GameObject& o = CreateZone(engine_, nameAndTag, nameAndTag, OnGround(z.center), z.size, z.yawDeg, &root_);
        Visual& v = o.AddComponent<Visual>(Visual::Shape::Box, z.size, look);
        v.translucent = true;
        v.emissive = true;
        return o;
    }

    // A pond lies low and flat; the other game-over zones mark the yard's edge.
    static bool IsPond(const LevelZone& z) { return z.center.y < 1.0f; }

    void SpeedBreaker(const LevelZone& z) {
        GameObject& o = Zone("SpeedBraker", z, Palette::kBreaker);
        // The drawn hump is low; the trigger above it reaches the truck's body.
        GameObject& hump = engine_.CreateObject("Hump", &o);
        hump.transform().SetLocalPosition({0, -z.size.y * 0.5f, 0});
        hump.AddComponent<Visual>(Visual::Shape::Box, Vec3{z.size.x, 0.15f, z.size.z * 0.5f}, Palette::kBreaker);
        o.GetComponent<Visual>()->color.a = 0.15f;
    }

    void Route() {
        GameObject& o = engine_.CreateObject("Route", &root_);
        Line& line = o.AddComponent<Line>();
        std::vector<Vec3> points;
        for (size_t i = 0; i + 1 < data_.route.size(); ++i) {
            Vec2 a = data_.route[i], b = data_.route[i + 1];
            int steps = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 4.0f));
            for (int s = 0; s < steps; ++s) {
                float t = static_cast<float>(s) / static_cast<float>(steps);
                points.push_back(OnGround(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, 0.08f));
            }
        }
        if (!data_.route.empty()) points.push_back(OnGround(data_.route.back().x, data_.route.back().y, 0.08f));
        line.SetPositionCount(points.size());
        line.SetPositions(points);
        line.color = Palette::kRoute;
        line.width = 0.4f;
    }

    void Prop(const LevelProp& p, const ObjRef& trailerStart) {
        GameObject& o = engine_.CreateObject(PropName(p), &root_);
        o.transform().SetPosition(PropPosition(p, trailerStart));
        o.transform().SetRotation(p.on == "trailer" ? trailerStart->transform().rotation() * Yaw(p.yawDeg) : Yaw(p.yawDeg));
        DressProp(o, p);
        o.AddComponent<BoxCollider>(p.size, false);
        if (p.body) o.AddComponent<Rigidbody>().mass = p.mass;
        if (p.watched) o.AddComponent<OnFall>();
    }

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
            return t.position() + t.rotation() * Vec3{p.position.x, bedHeight_ + p.position.y + p.size.y * 0.5f + 0.02f, p.position.z};
        }
        return OnGround(p.position.x, p.position.z, p.position.y + p.size.y * 0.5f);
    }

    void DressProp(GameObject& o, const LevelProp& p) {
        const Vec3 s = p.size;
        if (p.kind == "tree") {
            o.AddComponent<Visual>(Visual::Shape::Cylinder, Vec3{s.x * 0.35f, s.y * 0.45f, s.z * 0.35f}, Palette::kTrunk,
                                   Vec3{0, -s.y * 0.275f, 0});
            GameObject& crown = engine_.CreateObject("Crown", &o);
            crown.AddComponent<Visual>(Visual::Shape::Cone, Vec3{s.x * 2.6f, s.y * 0.7f, s.z * 2.6f}, Palette::kLeaves,
                                       Vec3{0, s.y * 0.15f, 0});
        } else if (p.kind == "rock") {
            o.AddComponent<Visual>(Visual::Shape::Sphere, s, Palette::kRock);
        } else if (p.kind == "cone") {
            o.AddComponent<Visual>(Visual::Shape::Cone, s, Palette::kCone);
        } else if (p.kind == "house") {
            o.AddComponent<Visual>(Visual::Shape::Box, s, Palette::kHouse);
        } else {
            o.AddComponent<Visual>(Visual::Shape::Box, s, Palette::kCrate);
        }
    }

    Engine& engine_;
    const LevelData& data_;
    float bedHeight_;
    GameObject& root_;
    Terrain* terrain_ = nullptr;
};

}  // namespace

LevelObjects BuildLevelWorld(Engine& engine, const LevelData& data, float trailerBedHeight) {
    return LevelBuilder(engine, data, trailerBedHeight).Build();
}

}  // namespace hg
