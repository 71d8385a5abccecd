// The level's world scripts against bare loops doing the same arithmetic, taking turns in one run:
// the terrain switch over 1,024 tiles in one frame, and the path line rebuilding its curve.
#include <benchmark/benchmark.h>

#include <vector>

#include "level/path_line.h"
#include "level/terrain_switch.h"
#include "platform/core/engine.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"
#include "support/interleaved.h"

using namespace hg;

namespace {

// With kTileSize of 200 the field covers 6,400 by 6,400 units, so the camera at x 3100, z 3000
// stands near its middle and has tiles both ahead of and behind it.
constexpr int kTilesPerSide = 32;  // 1,024 tiles
constexpr float kTileSize = 200.0f;

struct TerrainField {
    TerrainField() {
        camera.transform().SetPosition({3100, 40, 3000});
        camera.transform().SetRotation(Quat::Euler(8, 30, 0));
        for (int i = 0; i < kTilesPerSide; ++i) {
            for (int k = 0; k < kTilesPerSide; ++k) {
                GameObject& o = engine.CreateObject("Tile");
                o.SetTag("Terrain");
                o.transform().SetPosition({i * kTileSize, 0, k * kTileSize});
                Terrain& t = o.AddComponent<Terrain>();
                t.size = {kTileSize, 50, kTileSize};
                tiles.push_back(&t);
            }
        }
        switcher = &engine.CreateObject("CameraRig").AddComponent<TerrainSwitch>();
        switcher->attachedTransform = camera;
        engine.RunFrame();  // collects the tiles
    }
    // The engine is declared first because the members below are initialised in this order and
    // camera is created from it; the constructor body then uses them all.
    Engine engine;
    GameObject& camera = engine.CreateObject("Camera");
    std::vector<Terrain*> tiles;
    TerrainSwitch* switcher = nullptr;
};

// The same corner tests on the same tiles, straight from a list of terrain components.
void BareTerrainPass(TerrainField& f) {
    const float limit = 1500.0f;
    const Transform& ref = f.camera.transform();
    for (Terrain* t : f.tiles) {
        const Vec3 origin = ref.position();
        const Vec3 c = t->transform().position();
        const float xs[4] = {c.x, c.x + t->size.x, c.x, c.x + t->size.x};
        const float zs[4] = {c.z, c.z, c.z + t->size.z, c.z + t->size.z};
        bool any = false;
        for (int i = 0; i < 4; ++i) {
            // Each corner is lifted to the camera's height, so the distance is purely horizontal.
            // One corner has to pass both tests: the tile at x 3000, z 4400 is drawn because its
            // near corner is ahead and about 1,404 away, though its far corners at z 4600 lie
            // beyond 1,500.
            Vec3 p{xs[i], origin.y, zs[i]};
            bool seen = ref.InverseTransformPoint(p).z >= 0.0f && Vec3::Distance(origin, p) <= limit;
            any = any || seen;
        }
        t->drawHeightmap = any;
    }
    // Makes the compiler treat the flags as read, so it cannot drop the writes being timed.
    benchmark::ClobberMemory();
}

void BM_TerrainSwitchAgainstBare1024Tiles(benchmark::State& state) {
    TerrainField f;
    for (auto _ : state)
        bench::ReportRatio(state, bench::Interleave([&] { f.switcher->LateUpdate(); },
                                                    [&] { BareTerrainPass(f); }, 15, 400));
    // Both sides write the same flags, so this counts the tiles left on by whichever pass ran
    // last.
    int shown = 0;
    for (Terrain* t : f.tiles) shown += t->drawHeightmap ? 1 : 0;
    state.counters["shown"] = shown;
}
BENCHMARK(BM_TerrainSwitchAgainstBare1024Tiles)->Iterations(1);

struct PathField {
    explicit PathField(int segments) {
        p1.transform().SetPosition({0, 0, 0});
        p2.transform().SetPosition({40, 25, 10});
        p3.transform().SetPosition({80, 0, -5});
        path.Point1 = p1;
        path.Point2 = p2;
        path.Point3 = p3;
        path.LineRenderer = &line;
        path.vertexCount = segments;
    }
    Engine engine;
    GameObject& p1 = engine.CreateObject("Point1");
    GameObject& p2 = engine.CreateObject("Point2");
    GameObject& p3 = engine.CreateObject("Point3");
    Line& line = engine.CreateObject("LineRenderer").AddComponent<Line>();
    EditorPAth& path = engine.CreateObject("Path").AddComponent<EditorPAth>();
};

// The same curve points into a reused list, handed to the same line.
void BarePathPass(PathField& f, int segments, std::vector<Vec3>& points) {
    const Vec3 a = f.p1.transform().position(), b = f.p2.transform().position(),
               c = f.p3.transform().position();
    points.clear();
    // Both ends are included, so 12 segments give 13 points. Two blends between the control points
    // are blended again: at i = 6 of 12, t is 0.5, u is (20, 12.5, 5), v is (60, 12.5, 2.5) and
    // the point is (40, 12.5, 3.75). Zero segments would divide zero by zero.
    for (int i = 0; i <= segments; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(segments);
        Vec3 u = a + (b - a) * t;
        Vec3 v = b + (c - b) * t;
        points.push_back(u + (v - u) * t);
    }
    f.line.SetPositionCount(points.size());
    f.line.SetPositions(points);
    benchmark::ClobberMemory();
}

void BM_EditorPAthAgainstBare(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    // Each side has its own engine and line, so neither works on a line the other has just filled.
    PathField ours(segments), bare(segments);
    // Lives outside the timed passes: clear() keeps the capacity, so after the first pass the bare
    // side allocates nothing for its points.
    std::vector<Vec3> points;
    for (auto _ : state)
        bench::ReportRatio(
            state, bench::Interleave(
                       [&] {
                           ours.path.Update();
                           benchmark::ClobberMemory();
                       },
                       [&] { BarePathPass(bare, segments, points); }, 15, segments > 100 ? 400 : 4000));
}
BENCHMARK(BM_EditorPAthAgainstBare)->Arg(12)->Arg(1000)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
