#pragma once
// Draws the level's world components: the road and painted strips, the batched scenery, the far
// land and hills, and the puffs of dust and smoke. Each strip set and scenery batch becomes one static
// mesh the first time it is drawn; pieces beyond the draw distance or behind the view are skipped.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/desktop/render/gl_util.h"
#include "platform/scene/scenery.h"

namespace hg::desktop {

struct WorldView {
    Mat4 viewProj;
    Vec3 eye, right, up, forward;
    float drawDistance = 220;
};

class WorldRenderer {
  public:
    WorldRenderer() = default;
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    bool Init(std::string& error);
    void BeginFrame();
    // Takes note of a world component of an active object; false for any other component.
    bool Collect(const Component& c);
    const WorldLook* look() const { return look_; }
    bool hasStatic() const { return !strips_.empty() || !scenery_.empty(); }

    // The sky's colour tinted by the setting, and the haze of its distance over a sky horizon.
    Vec3 TintSky(Vec3 c) const;
    Vec3 Haze(Vec3 horizon) const;

    // Binds the ground's detail pattern to texture unit 1 for `lit` (which is in use).
    void BindDetail(ShaderProgram& lit);
    // Strips and lit scenery with `lit` (in use); returns how many draws it made and counts the culled.
    int DrawStatic(ShaderProgram& lit, const WorldView& v, int& culled);
    // The glowing scenery (lamp heads) with `glow` (in use).
    int DrawGlowing(ShaderProgram& glow, const WorldView& v);
    // The scenery that casts shadows near `focus`, into the bound depth target with `depth` (in use).
    void DrawShadowCasters(ShaderProgram& depth, Vec3 focus, float range);
    void DrawBackdrop(const WorldView& v, Vec3 light, Vec3 haze);
    void DrawPuffs(const WorldView& v, Vec3 light);
    // Forgets the meshes of components that were not drawn this frame.
    void EndFrame();

  private:
    struct Cached {
        uint64_t serial = 0;
        std::unique_ptr<GpuMesh> mesh;
        Vec3 centre{};
        float radius = 0;
        bool seen = false;
    };
    Cached& MeshFor(const void* key, uint64_t serial, const std::function<MeshData()>& build);
    bool Visible(const Cached& c, const WorldView& v) const;

    std::vector<const GroundStrips*> strips_;
    std::vector<const Scenery*> scenery_;
    std::vector<const Puffs*> puffs_;
    const WorldLook* look_ = nullptr;
    std::unordered_map<const void*, Cached> meshes_;
    ShaderProgram backdrop_, puff_;
    GpuMesh puffMesh_;
    GLuint detailTex_ = 0;
};

}  // namespace hg::desktop
