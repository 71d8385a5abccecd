#pragma once
// Draws the 3D world of the current screen: sky, terrain tiles, the Visual shapes, path lines,
// headlight beams, with the scene's sun, ambient colour, fog and the quality level's shadows and
// draw distance. It reads components and knows nothing of the game's scripts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/render/gl_util.h"
#include "platform/desktop/render/quality.h"
#include "platform/desktop/render/view_culling.h"
#include "platform/desktop/render/world_renderer.h"
#include "platform/scene/render.h"

namespace hg {
class Engine;
class Terrain;
class Line;
class Visual;
}  // namespace hg

namespace hg::desktop {

struct ViewPose {
    Vec3 position{0, 5, -12};
    Quat rotation{};
    float fieldOfView = 60;
    float nearClip = 0.3f, farClip = 1500;
};

// The view of the engine's live camera of the highest priority; a screen without one looks at the
// middle of its world.
ViewPose CameraView(const Engine& engine);

struct SceneStats {
    int drawCalls = 0;
    int culled = 0;
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    bool Init(std::string& error);
    // Draws into the bound framebuffer of `width` x `height` pixels.
    void Draw(const Engine& engine, const ViewPose& view, int width, int height,
              const QualityProfile& quality);
    const SceneStats& stats() const { return stats_; }
    // What one frame draws, gathered from the scene.
    struct Frame;

  private:
    struct CachedTerrain {
        uint64_t fingerprint = 0;
        std::unique_ptr<GpuMesh> mesh;
        std::vector<MeshChunk> chunks;
        bool seen = false;
    };
    // Draws the chunks of a ground that `view` sees, runs of neighbours in one call each.
    void DrawTerrainChunks(const Terrain& terrain, const Mat4& model, const Frustum& view);
    void Gather(const Engine& engine, Frame& f);
    void SetupLights(Frame& f, const QualityProfile& q);
    void DrawShadowMap(Frame& f, const QualityProfile& q);
    void DrawSky(const Frame& f);
    void DrawOpaque(Frame& f);
    void DrawShapes(Frame& f, ShaderProgram* lit);
    void DrawTranslucent(Frame& f);
    void DrawBeams(Frame& f);
    // The lit program for this frame's features plus `extra` ones, its scene values set.
    ShaderProgram& UseLit(const Frame& f, unsigned extra);
    void SetSceneUniforms(const Frame& f, ShaderProgram& p);
    void DrawMesh(ShaderProgram& p, const GpuMesh& mesh, const Mat4& model);
    GpuMesh& TerrainMesh(const Terrain& terrain);
    void EnsureShadowTarget(int size);

    struct LitVariant {
        std::unique_ptr<ShaderProgram> program;
        uint64_t frame = 0;  // the frame its scene values were last set for
    };
    std::map<unsigned, LitVariant> lit_;
    ShaderProgram depth_, sky_, beam_;
    uint64_t frameCount_ = 0;
    std::string shaderError_;
    std::map<int, std::unique_ptr<GpuMesh>> shapes_;
    std::map<const Terrain*, CachedTerrain> terrains_;
    std::map<const Line*, std::unique_ptr<GpuMesh>> ribbons_;
    GLuint emptyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    SceneStats stats_;
    WorldRenderer world_;
};

}  // namespace hg::desktop
