/*
 * Draws the world components of one frame from meshes cached on the GPU. BeginFrame empties the
 * lists, Collect sorts components into them, the Draw methods go through them, and EndFrame drops
 * the meshes nobody asked for. The lists hold plain pointers, so the components must outlive the
 * frame's drawing. Static meshes are found by component address and rebuilt when the serial
 * changes, whereas puffs are gathered into a new mesh on each call. Init must have succeeded
 * before anything is drawn.
 */
#include "platform/desktop/render/world_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/desktop/render/world_meshes.h"
#include "platform/desktop/render/world_shaders.h"

namespace hg::desktop {

namespace {

constexpr int kDetailSize = 256;
constexpr std::array<float, 9> kIdentity3{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The builders already put vertices in world space, so the model and normal matrices must be
// identity, not what the last object left in the program.
void SetWorldModel(ShaderProgram& p) {
    p.Set("uModel", Mat4::Identity());
    glUniformMatrix3fv(p.Location("uNormalMatrix"), 1, GL_FALSE, kIdentity3.data());
}

}  // namespace

WorldRenderer::~WorldRenderer() {
    if (detailTex_) glDeleteTextures(1, &detailTex_);
}

bool WorldRenderer::Init(std::string& error) {
    using namespace shaders;
    if (!backdrop_.Build("backdrop", kBackdropVertex, kBackdropFragment, error) ||
        !puff_.Build("puff", kPuffVertex, kPuffFragment, error))
        return false;
    // The texture is made only after both programs have built, so a failed Init leaves detailTex_
    // at 0.
    const std::vector<uint8_t> pattern = BuildDetailPattern(kDetailSize);
    glGenTextures(1, &detailTex_);
    glBindTexture(GL_TEXTURE_2D, detailTex_);
    // Rows are tightly packed single bytes; GL's default of 4 would misread any width that is not
    // a multiple of 4. The default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kDetailSize, kDetailSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pattern.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest level: the software renderer pays for every fetch.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

void WorldRenderer::BeginFrame() {
    strips_.clear();
    scenery_.clear();
    puffs_.clear();
    look_ = nullptr;
    // MeshFor sets the mark again for each mesh asked for, and EndFrame erases those still
    // unmarked.
    for (auto& [key, c] : meshes_) c.seen = false;
}

bool WorldRenderer::Collect(const Component& c) {
    if (const auto* s = dynamic_cast<const GroundStrips*>(&c)) {
        strips_.push_back(s);
    } else if (const auto* sc = dynamic_cast<const Scenery*>(&c)) {
        scenery_.push_back(sc);
    } else if (const auto* p = dynamic_cast<const Puffs*>(&c)) {
        puffs_.push_back(p);
    } else if (const auto* l = dynamic_cast<const WorldLook*>(&c)) {
        // The first look collected wins; later ones are still reported as taken.
        if (!look_) look_ = l;
    } else {
        return false;
    }
    return true;
}

Vec3 WorldRenderer::TintSky(Vec3 c) const {
    if (!look_) return c;
    return {c.x * look_->skyTint.r, c.y * look_->skyTint.g, c.z * look_->skyTint.b};
}

// The haze tint's alpha is the strength: 0 keeps the horizon, 1 replaces it. A horizon of (0.3,
// 0.6, 0.9) has brightness 0.6, so a tint red of 0.5 gives 0.33.
Vec3 WorldRenderer::Haze(Vec3 horizon) const {
    if (!look_) return horizon;
    const Color h = look_->hazeTint;
    // The tint follows the sky's brightness, so that night haze stays dark.
    const float bright = (horizon.x + horizon.y + horizon.z) / 3.0f;
    const Vec3 tinted{h.r * bright * 1.1f, h.g * bright * 1.1f, h.b * bright * 1.1f};
    return Vec3::Lerp(horizon, tinted, Clamp01(h.a));
}

// Runs `build` only when there is no mesh yet or the serial differs. The returned reference
// survives later insertions, as unordered_map does not move its elements.
WorldRenderer::Cached& WorldRenderer::MeshFor(const void* key, uint64_t serial,
                                              const std::function<MeshData()>& build) {
    Cached& c = meshes_[key];
    // Marked before any visibility test, so a mesh that is merely out of sight stays cached.
    c.seen = true;
    if (!c.mesh || c.serial != serial) {
        c.mesh = std::make_unique<GpuMesh>();
        c.mesh->Upload(build());
        c.serial = serial;
        c.centre = c.mesh->centre();
        c.radius = c.mesh->radius();
    }
    return c;
}

// Tests the bounding sphere and relies on `forward` having unit length. A centre 30 behind the eye
// is dropped with radius 20 but kept with radius 40; with a draw distance of 220, radius 50 is
// kept to just under 270.
bool WorldRenderer::Visible(const Cached& c, const WorldView& v) const {
    if (c.mesh->empty()) return false;
    const Vec3 to = c.centre - v.eye;
    if (Vec3::Dot(to, v.forward) < -c.radius) return false;
    return Vec3::Magnitude(to) < v.drawDistance + c.radius;
}

void WorldRenderer::BindDetail(ShaderProgram& lit) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, detailTex_);
    // Leaves unit 0 active, so that a later plain glBindTexture does not replace the detail
    // pattern.
    glActiveTexture(GL_TEXTURE0);
    lit.Set("uDetail", 1);
}

// Emissive scenery is left to DrawGlowing. `culled` is added to, not reset, and empty meshes count
// in it too.
int WorldRenderer::DrawStatic(ShaderProgram& lit, const WorldView& v, int& culled) {
    int draws = 0;
    SetWorldModel(lit);
    lit.Set("uColor", Color{1, 1, 1, 1});
    // Nearest first, so that what lies behind is not shaded.
    auto draw = [&](const void* key, uint64_t serial, const std::function<MeshData()>& build) {
        Cached& c = MeshFor(key, serial, build);
        if (!Visible(c, v)) {
            ++culled;
            return;
        }
        c.mesh->Draw();
        ++draws;
    };
    for (const Scenery* s : scenery_)
        if (!s->emissive) draw(s, s->serial, [s] { return BuildSceneryMesh(*s); });
    for (const GroundStrips* s : strips_) draw(s, s->serial, [s] { return BuildStripsMesh(*s); });
    return draws;
}

int WorldRenderer::DrawGlowing(ShaderProgram& glow, const WorldView& v) {
    int draws = 0;
    SetWorldModel(glow);
    glow.Set("uColor", Color{1, 1, 1, 1});
    for (const Scenery* s : scenery_) {
        if (!s->emissive) continue;
        Cached& c = MeshFor(s, s->serial, [s] { return BuildSceneryMesh(*s); });
        if (!Visible(c, v)) continue;
        c.mesh->Draw();
        ++draws;
    }
    return draws;
}

void WorldRenderer::DrawShadowCasters(ShaderProgram& depth, Vec3 focus, float range) {
    depth.Set("uModel", Mat4::Identity());
    for (const Scenery* s : scenery_) {
        if (!s->castsShadows || s->emissive) continue;
        Cached& c = MeshFor(s, s->serial, [s] { return BuildSceneryMesh(*s); });
        // Measured from the focus, not the view, because a caster out of sight can still throw a
        // shadow into it. With range 40 and radius 10 it is kept up to a distance of 70.
        if (c.mesh->empty() || Vec3::Distance(c.centre, focus) > range * 1.5f + c.radius) continue;
        c.mesh->Draw();
    }
}

void WorldRenderer::DrawBackdrop(const WorldView& v, Vec3 light, Vec3 haze) {
    if (!look_) return;
    // There is no Visible test, since the rings may lie far beyond the draw distance. The capture
    // copies the pointer, because look_ is a member and cannot be captured by name.
    Cached& c = MeshFor(look_, look_->serial, [l = look_] { return BuildBackdropMesh(*l); });
    if (c.mesh->empty()) return;
    backdrop_.Use();
    backdrop_.Set("uViewProj", v.viewProj);
    backdrop_.Set("uLight", light);
    backdrop_.Set("uHaze", haze);
    // Also passes fragments whose depth equals the stored one, such as the cleared far value,
    // which GL_LESS would refuse.
    glDepthFunc(GL_LEQUAL);
    c.mesh->Draw();
    glDepthFunc(GL_LESS);
}

void WorldRenderer::DrawPuffs(const WorldView& v, Vec3 light) {
    MeshData m;
    for (const Puffs* p : puffs_)
        for (const Puffs::Puff& puff : p->puffs()) {
            // The floor on life avoids dividing by zero. The alpha factor is about 0.77 at t =
            // 0.125, where the swelling ends, and 0.25 at half the life.
            const float life = std::max(0.01f, puff.life), t = Clamp01(puff.age / life);
            // They swell in quickly and fade out slowly.
            const float alpha = puff.color.a * std::min(1.0f, t * 8.0f) * (1.0f - t) * (1.0f - t);
            if (alpha < 0.01f || Vec3::Distance(puff.position, v.eye) > v.drawDistance) continue;
            const Vec3 r = v.right * (puff.size * 0.5f), u = v.up * (puff.size * 0.5f);
            const uint32_t base = static_cast<uint32_t>(m.vertices.size());
            const Color tint{puff.color.r, puff.color.g, puff.color.b, alpha};
            // The quad is spanned by the view's right and up, so it faces the camera. The normal's
            // slot carries the corner's position from -1 to 1, not a direction.
            m.vertices.push_back({puff.position - r - u, {-1, -1, 0}, tint});
            m.vertices.push_back({puff.position + r - u, {1, -1, 0}, tint});
            m.vertices.push_back({puff.position + r + u, {1, 1, 0}, tint});
            m.vertices.push_back({puff.position - r + u, {-1, 1, 0}, tint});
            m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    if (m.empty()) return;
    puffMesh_.Upload(m, true);
    puff_.Use();
    puff_.Set("uViewProj", v.viewProj);
    puff_.Set("uLight", light);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Puffs are still hidden by solid things but write no depth, or the transparent edge of one
    // would cut holes in those drawn after it.
    glDepthMask(GL_FALSE);
    puffMesh_.Draw();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Erasing destroys the GpuMesh too. The iterator continues from what erase returns, as the erased
// one is no longer valid.
void WorldRenderer::EndFrame() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.seen ? std::next(it) : meshes_.erase(it);
}

}  // namespace hg::desktop
