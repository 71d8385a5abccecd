/*
 * Draws one view of the engine's scene with OpenGL. Draw fills a Frame, Gather sorts the active
 * objects' components into its lists, and SetupLights settles sun, night and lamps. The passes
 * then read that Frame in a fixed order: shadow map, opaque things, backdrop, sky, see-through
 * shapes, light beams. UseLit builds shader variants on demand and gives each its scene uniforms
 * once a frame. Terrain meshes, ribbons and shader programs outlive the frame in caches, while the
 * Frame's pointers into the scene do not. Init must have succeeded before the first Draw, and a GL
 * context must be current.
 */
#include "platform/desktop/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/desktop/render/scene_shaders.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

namespace hg::desktop {

namespace {

// The most lamps SetSceneUniforms sends to a lit shader. SetupLights sorts by distance first, so
// the ones left out are the farthest.
constexpr int kMaxSpots = 8;

// Features of the lit program's variants.
enum LitFeature : unsigned {
    // Each value is one bit. Their sum is the key into lit_ and picks the #define lines in
    // LitSource, so a new feature needs its own bit and an entry in the table there.
    kShadows = 1,
    kSoftShadows = 2,
    kFog = 4,
    kSpots = 8,
    kEmissive = 16,
    kTwoSided = 32,
    kDetail = 64,
};

std::string LitSource(unsigned features) {
    // GLSL wants #version ahead of everything else, so the defines go between it and the body.
    // Features 5, for example, give SHADOWS and FOG; 0 gives the plain variant.
    std::string s = "#version 330 core\n";
    const std::pair<unsigned, const char*> names[] = {
        {kShadows, "SHADOWS"},   {kSoftShadows, "SOFT_SHADOWS"}, {kFog, "FOG"},      {kSpots, "SPOTS"},
        {kEmissive, "EMISSIVE"}, {kTwoSided, "TWO_SIDED"},       {kDetail, "DETAIL"}};
    for (const auto& [bit, name] : names)
        if (features & bit) s += std::string("#define ") + name + "\n";
    return s + shaders::kLitFragmentBody;
}
constexpr float kFogDensity = 0.0075f;
constexpr float kBeamSpreadDegrees = 28;

// What the renderer keeps of a light, in world space. A beamRadius of 0 means that no cone was
// found, and DrawBeams then works out the beam from the range.
struct LightInfo {
    Vec3 position, direction;
    Color color;
    float intensity = 0, range = 40;
    bool omni = false;
    bool drawsBeam = false;
    // The beam's reach, half-width and colour (from a see-through cone on the lamp, if any).
    float beamLength = 24, beamRadius = 0;
    Color beamColor{1, 0.95f, 0.8f, 0.25f};
};

// A see-through cone on a spot light's object stands for that light's beam.
const Visual* BeamCone(const GameObject& o) {
    for (const Visual* v : o.GetComponents<Visual>())
        if (v->shape == Visual::Shape::Cone && v->translucent) return v;
    return nullptr;
}

float Luminance(Color c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}
Vec3 Rgb(Color c) {
    return {c.r, c.g, c.b};
}
Vec3 Scaled(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s};
}

float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The normal matrix: the inverse transpose of the model's 3x3 part.
std::array<float, 9> NormalMatrix(const Mat4& m) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    float k = 1.0f / det;
    // Column-major inverse transpose (cofactors / det).
    return {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
            (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
            (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
}

// Ground chunks about 32 cells wide: small enough to leave out what is not seen, few enough that
// the draws stay cheap.
int TerrainChunksPerSide(const Terrain& t) {
    // A resolution of 129 has 128 cells and gives 4 chunks a side. A resolution of 20 would give 0
    // and is raised to 1. Above 16 a side the chunks grow wider instead.
    return std::clamp((t.resolution - 1) / 32, 1, 16);
}

std::array<float, 9> Transposed(const std::array<float, 9>& m) {
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

}  // namespace

// The working data of a single Draw call. It holds plain pointers to components, so it must not be
// kept while the scene can change.
struct SceneRenderer::Frame {
    struct Item {
        const Visual* visual;
        Mat4 model;
        Vec3 centre;
        // Radius of a sphere around centre, used for culling; distance runs from the eye to that
        // centre.
        float radius;
        float distance;
    };
    struct TerrainItem {
        const Terrain* terrain;
        Mat4 model;
    };
    ViewPose view;
    Vec3 right, up, forward;
    // The light's matrix and its frustum are filled in by DrawShadowMap, and only when shadows is
    // true.
    Mat4 viewProj, lightViewProj;
    Frustum viewFrustum, lightFrustum;
    float aspect = 1, farPlane = 1000;
    std::vector<Item> opaque, translucent;
    std::vector<TerrainItem> terrains;
    // Holds every active terrain, also those with drawHeightmap off, so that Draw keeps their
    // cached meshes.
    std::vector<const Terrain*> liveTerrains;
    std::vector<const Line*> lines;
    std::vector<LightInfo> spots;
    LightInfo sun;
    bool hasSun = false;
    RenderState render;
    QualityProfile quality;
    bool shadows = false;
    float night = 0;  // 0 in daylight, 1 in deep night
    double time = 0;  // game seconds, for what drifts
};

namespace {

WorldView WorldViewOf(const SceneRenderer::Frame& f) {
    return {f.viewProj, f.view.position, f.right, f.up, f.forward, f.quality.drawDistance};
}

// Roughly the light on open ground: the ambient and the sun from above.
Vec3 WorldLight(const SceneRenderer::Frame& f) {
    // The 1.6 is the same gain that SetSceneUniforms puts on the sun's colour; change them
    // together, or puffs and backdrop drift away from the lit ground.
    return Rgb(f.render.ambient) * 0.75f + Scaled(f.sun.color, f.sun.intensity * 1.6f) * 0.55f;
}

}  // namespace

ViewPose CameraView(const Engine& engine) {
    ViewPose pose;
    Camera* best = nullptr;
    // The active camera with the highest priority wins; on a tie the one found first stays.
    // Without a camera the view looks from a fixed spot towards a point one metre above the
    // origin.
    for (Camera* c : engine.FindObjectsOfType<Camera>())
        if (c->gameObject().activeInHierarchy() && (!best || c->priority > best->priority)) best = c;
    if (!best) {
        pose.position = {10, 6, -14};
        pose.rotation = Quat::LookRotation(Vec3::Normalize(Vec3{0, 1, 0} - pose.position));
        return pose;
    }
    const Transform& t = best->gameObject().transform();
    pose.position = t.position();
    pose.rotation = t.rotation();
    pose.fieldOfView = std::clamp(best->fieldOfView, 10.0f, 120.0f);
    // Perspective needs a near plane above zero and a far plane beyond it. Clips of 0 and 0.5
    // become 0.05 and 1.05.
    pose.nearClip = std::max(0.05f, best->nearClip);
    pose.farClip = std::max(pose.nearClip + 1, best->farClip);
    return pose;
}

SceneRenderer::SceneRenderer() = default;

// Deletes GL objects, so the context must still be current. Handles that were never made are zero
// and are skipped.
SceneRenderer::~SceneRenderer() {
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::Init(std::string& error) {
    using namespace shaders;
    // The plainest lit variant is built now, so that a broken driver shows at once.
    auto plain = std::make_unique<ShaderProgram>();
    // UseLit falls back to this entry without checking it, so a failure here has to fail Init as a
    // whole.
    if (!plain->Build("lit", kLitVertex, LitSource(0).c_str(), error)) return false;
    lit_[0].program = std::move(plain);
    if (!depth_.Build("depth", kDepthVertex, kDepthFragment, error) ||
        !sky_.Build("sky", kSkyVertex, kSkyFragment, error) ||
        !beam_.Build("beam", kBeamVertex, kBeamFragment, error) || !world_.Init(error))
        return false;
    // The draw passes dereference shapes_ without a null check, so any shape a Visual can have
    // must be in this list.
    for (Visual::Shape s :
         {Visual::Shape::Box, Visual::Shape::Cylinder, Visual::Shape::Wheel, Visual::Shape::Cone,
          Visual::Shape::Arrow, Visual::Shape::Sphere, Visual::Shape::Ramp}) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->Upload(BuildShape(s));
        shapes_[static_cast<int>(s)] = std::move(mesh);
    }
    // A core profile context refuses to draw without a vertex array bound, even for the sky's
    // triangle, which has no vertex data.
    glGenVertexArrays(1, &emptyVao_);
    return true;
}

void SceneRenderer::Gather(const Engine& engine, Frame& f) {
    WorldMatrixWalk world;
    const Vec3 eye = f.view.position;
    for (GameObject* o : engine.AllObjects()) {
        // An inactive object's children are inactive too: none of them needs its place.
        if (!o->activeInHierarchy()) continue;
        const Mat4 m = world.Of(*o);
        for (const auto& comp : o->components()) {
            if (const auto* v = dynamic_cast<const Visual*>(comp.get())) {
                // The cone on a lamp is not drawn as a shape. Its size and colour go into the
                // LightInfo below instead.
                if (v == BeamCone(*o) && o->GetComponent<Light>()) continue;
                // Read from the right: the unit shape is scaled, moved by its offset, then placed
                // by the object's matrix. The offset is therefore not affected by the Visual's own
                // size.
                Frame::Item item{v, m * Mat4::Translation(v->offset) * Mat4::Scale(v->size), {}, 0, 0};
                item.centre = item.model.TransformPoint({});
                // The transformed (1, 1, 1) is the diagonal of a unit cube. Its largest component
                // is at least the length divided by root three, so 0.87 times that covers half the
                // diagonal however the object is turned. An unturned 2 metre cube gets 0.87 * 2 +
                // 0.5 = 2.24, against a true 1.73.
                item.radius = 0.87f * MaxAbs(item.model.TransformVector({1, 1, 1})) + 0.5f;
                item.distance = Vec3::Distance(item.centre, eye);
                (v->translucent ? f.translucent : f.opaque).push_back(item);
            } else if (const auto* tr = dynamic_cast<const Terrain*>(comp.get())) {
                f.liveTerrains.push_back(tr);
                if (tr->drawHeightmap) f.terrains.push_back({tr, m});
            } else if (world_.Collect(*comp)) {
                // the level's road, scenery, look and puffs
            } else if (const auto* line = dynamic_cast<const Line*>(comp.get())) {
                f.lines.push_back(line);
            } else if (const auto* light = dynamic_cast<const Light*>(comp.get())) {
                LightInfo info;
                info.position = m.TransformPoint({});
                info.direction = Vec3::Normalize(m.TransformVector(Vec3::Forward()));
                info.color = light->color;
                // Negative intensity would subtract light, and a range below 1 is raised so that
                // the shader never gets a zero range.
                info.intensity = std::max(0.0f, light->intensity);
                info.range = std::max(1.0f, light->range);
                info.omni = light->kind == Light::Kind::Point;
                info.drawsBeam = light->kind == Light::Kind::Spot;
                if (const Visual* cone = BeamCone(*o)) {
                    Vec3 scale = o->transform().lossyScale();
                    info.beamLength = std::fabs(cone->size.y * scale.y);
                    info.beamRadius =
                        0.5f * std::max(std::fabs(cone->size.x * scale.x), std::fabs(cone->size.z * scale.z));
                    info.beamColor = cone->color;
                }
                if (light->kind == Light::Kind::Directional) {
                    // Only the first directional light found becomes the sun; later ones are
                    // dropped.
                    if (!f.hasSun) f.sun = info, f.hasSun = true;
                } else {
                    f.spots.push_back(info);
                }
            }
        }
    }
}

void SceneRenderer::SetupLights(Frame& f, const QualityProfile& q) {
    if (!f.hasSun) {
        // A screen without a light still gets a soft afternoon sun.
        f.sun.direction = Quat::Euler(50, -30, 0) * Vec3::Forward();
        f.sun.intensity = 0.6f;
        f.sun.color = {1, 0.97f, 0.9f, 1};
    }
    float daylight =
        Clamp01((f.sun.intensity - 0.15f) / 0.4f) * 0.6f + Clamp01(Luminance(f.render.ambient) * 1.6f) * 0.4f;
    f.night = 1.0f - Clamp01(daylight);
    // The nearest lamps light the scene.
    std::sort(f.spots.begin(), f.spots.end(), [&](const LightInfo& a, const LightInfo& b) {
        return Vec3::Distance(a.position, f.view.position) < Vec3::Distance(b.position, f.view.position);
    });
    // A shadow map is worth drawing only for a sun that is bright enough and shines downwards;
    // near or below the horizon the shadows are left out.
    f.shadows = q.shadowMapSize > 0 && f.sun.intensity > 0.05f && f.sun.direction.y < -0.05f;
}

GpuMesh& SceneRenderer::TerrainMesh(const Terrain& terrain) {
    // Looking the terrain up also creates its entry. The mesh and its chunks are rebuilt only when
    // the fingerprint differs, so whatever changes the ground's look has to change the
    // fingerprint.
    CachedTerrain& c = terrains_[&terrain];
    c.seen = true;
    uint64_t fp = TerrainFingerprint(terrain);
    if (!c.mesh || c.fingerprint != fp) {
        MeshData data = BuildTerrainMesh(terrain, terrain.gameObject().GetComponent<GroundLook>());
        c.chunks = SplitIntoChunks(data, TerrainChunksPerSide(terrain));
        c.mesh = std::make_unique<GpuMesh>();
        c.mesh->Upload(data);
        c.fingerprint = fp;
    }
    return *c.mesh;
}

void SceneRenderer::DrawTerrainChunks(const Terrain& terrain, const Mat4& model, const Frustum& view) {
    // Must come before the chunks are read, because it may rebuild them.
    GpuMesh& mesh = TerrainMesh(terrain);
    const CachedTerrain& c = terrains_[&terrain];
    // Chunks that follow each other in the index list and are both seen go in one draw.
    uint32_t runFirst = 0, runCount = 0;
    auto flush = [&] {
        if (runCount) mesh.DrawRange(runFirst, runCount), ++stats_.drawCalls;
        runCount = 0;
    };
    for (const MeshChunk& chunk : c.chunks) {
        Vec3 lo, hi;
        WorldBounds(model, chunk.lo, chunk.hi, lo, hi);
        if (!view.SeesBox(lo, hi)) {
            flush();
            continue;
        }
        if (runCount && runFirst + runCount == chunk.first)
            runCount += chunk.count;
        else
            flush(), runFirst = chunk.first, runCount = chunk.count;
    }
    // The last run has no chunk after it to end it, so it is drawn here.
    flush();
}

// The caller must have made the program current and set its colour, since uniforms go to the
// program in use.
void SceneRenderer::DrawMesh(ShaderProgram& p, const GpuMesh& mesh, const Mat4& model) {
    p.Set("uModel", model);
    auto nm = Transposed(NormalMatrix(model));
    glUniformMatrix3fv(p.Location("uNormalMatrix"), 1, GL_FALSE, nm.data());
    mesh.Draw();
    ++stats_.drawCalls;
}

void SceneRenderer::EnsureShadowTarget(int size) {
    // Storage is made again only when the size changes, under the same texture and framebuffer
    // names.
    if (shadowSize_ == size && shadowTex_) return;
    if (!shadowTex_) {
        glGenTextures(1, &shadowTex_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    shadowSize_ = size;
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the result of a depth comparison instead of the depth, and linear
    // filtering can blend neighbouring results into softer edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has depth only, so GL is told to expect no colour to write or read.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void SceneRenderer::DrawShadowMap(Frame& f, const QualityProfile& q) {
    if (!f.shadows) return;
    GLint previous = 0;
    // Has to be read before EnsureShadowTarget, which may leave the shadow framebuffer bound. It
    // is put back at the end so that the scene lands in the caller's target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    EnsureShadowTarget(q.shadowMapSize);
    const float range = q.shadowRange;
    // The square is centred ahead of the eye, since what lies behind is mostly unseen. With a
    // range of 50 and a level view it sits 30 metres in front.
    Vec3 focus = f.view.position + Vec3{f.forward.x, 0, f.forward.z} * (range * 0.6f);
    Vec3 lightDir = f.sun.direction;
    // Up and a nearly vertical light are almost parallel and their cross product would vanish, so
    // Forward takes its place.
    Vec3 lr =
        Vec3::Normalize(Vec3::Cross(std::fabs(lightDir.y) > 0.99f ? Vec3::Forward() : Vec3::Up(), lightDir));
    Vec3 lu = Vec3::Cross(lightDir, lr);
    // Snap the focus to whole shadow texels so that edges do not crawl as the camera moves.
    float texel = 2 * range / static_cast<float>(q.shadowMapSize);
    float sx = std::floor(Vec3::Dot(focus, lr) / texel) * texel,
          sy = std::floor(Vec3::Dot(focus, lu) / texel) * texel;
    focus = focus + lr * (sx - Vec3::Dot(focus, lr)) + lu * (sy - Vec3::Dot(focus, lu));
    // The light's eye stands 300 metres back and the box reaches to 600, so casters up to 299
    // metres towards the sun still count.
    Vec3 eye = focus - lightDir * 300.0f;
    f.lightViewProj = Mat4::Ortho(-range, range, -range, range, 1, 600) * Mat4::View(eye, lr, lu, lightDir);
    f.lightFrustum = Frustum::Of(f.lightViewProj);

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(shadowFbo_));
    glViewport(0, 0, q.shadowMapSize, q.shadowMapSize);
    glEnable(GL_DEPTH_TEST);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves in stripes.
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    depth_.Set("uLightViewProj", f.lightViewProj);
    // Only what lies in the shadow map's box is drawn into it.
    for (const auto& t : f.terrains) {
        depth_.Set("uModel", t.model);
        DrawTerrainChunks(*t.terrain, t.model, f.lightFrustum);
    }
    for (const auto& item : f.opaque) {
        // Glowing shapes cast no shadow, and neither do see-through ones, which are in another
        // list.
        if (!f.lightFrustum.SeesSphere(item.centre, item.radius) || item.visual->emissive) continue;
        depth_.Set("uModel", item.model);
        shapes_[static_cast<int>(item.visual->shape)]->Draw();
    }
    world_.DrawShadowCasters(depth_, focus, range);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void SceneRenderer::DrawSky(const Frame& f) {
    const Material& sky = f.render.skybox;
    sky_.Use();
    float tanY = std::tan(f.view.fieldOfView * kDegToRad * 0.5f);
    sky_.Set("uRight", f.right);
    sky_.Set("uUp", f.up);
    sky_.Set("uForward", f.forward);
    // Half the view's extent at distance 1. A field of view of 60 degrees at 16:9 gives about 1.03
    // across and 0.58 up.
    sky_.Set("uTan", tanY * f.aspect, tanY);
    sky_.Set("uTop", world_.TintSky(Rgb(sky.top)));
    sky_.Set("uHorizon", world_.Haze(world_.TintSky(Rgb(sky.horizon))));
    // The clouds drift slowly with the wind.
    const float drift = static_cast<float>(std::fmod(f.time, 4000.0)) * 0.004f;
    sky_.Set("uCloudDrift", drift, drift * 0.35f);
    sky_.Set("uSunDir", -f.sun.direction);
    sky_.Set("uSunStrength", Clamp01((f.sun.intensity - 0.35f) * 4.0f));
    // Stars fade out as the sky brightens and clouds fade in, with some overlap: at a luminance of
    // 0.2 stars are at 0.28 and clouds at 0.15.
    sky_.Set("uStars", 1.0f - Clamp01((Luminance(sky.top) - 0.08f) * 6.0f));
    sky_.Set("uClouds", Clamp01((Luminance(sky.top) - 0.15f) * 3.0f));
    sky_.Set("uFog", f.render.fog ? 1 : 0);
    // Deep night leaves 30 percent of the fog colour. SetSceneUniforms and the backdrop call in
    // Draw use the same formula; they must agree, or distant things stand out against the sky.
    sky_.Set("uFogColor", Rgb(f.render.fogColor) * (1.0f - 0.7f * f.night));
    // The cleared depth is 1, so sky at the far limit passes only with LEQUAL. It writes no depth,
    // and nearer opaque things stay in front.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

ShaderProgram& SceneRenderer::UseLit(const Frame& f, unsigned extra) {
    unsigned features = extra;
    if (f.shadows) features |= kShadows | (f.quality.softShadows ? kSoftShadows : 0u);
    if (f.render.fog) features |= kFog;
    if (!f.spots.empty()) features |= kSpots;
    // Glowing surfaces take no shadow or lamp light. Dropping these bits lets them share one
    // variant: with fog on, the key is 20 whether or not there are shadows.
    if (features & kEmissive) features &= ~(kShadows | kSoftShadows | kSpots | kTwoSided);
    LitVariant& v = lit_[features];
    if (!v.program) {
        v.program = std::make_unique<ShaderProgram>();
        if (!v.program->Build("lit", shaders::kLitVertex, LitSource(features).c_str(), shaderError_)) {
            // A variant the driver refuses falls back to the plain one.
            v.program = nullptr;
            lit_.erase(features);
            ShaderProgram& plain = *lit_[0].program;
            plain.Use();
            if (lit_[0].frame != frameCount_) SetSceneUniforms(f, plain), lit_[0].frame = frameCount_;
            return plain;
        }
    }
    v.program->Use();
    // Uniforms stay with their program, so they are set at its first use in a frame and skipped
    // after that. What differs per draw, such as uModel and uColor, is left to the callers.
    if (v.frame != frameCount_) {
        SetSceneUniforms(f, *v.program);
        v.frame = frameCount_;
    }
    return *v.program;
}

void SceneRenderer::SetSceneUniforms(const Frame& f, ShaderProgram& p) {
    p.Set("uViewProj", f.viewProj);
    p.Set("uLightViewProj", f.lightViewProj);
    p.Set("uEye", f.view.position);
    p.Set("uAmbient", Rgb(f.render.ambient) * 0.8f);
    p.Set("uSunDir", -f.sun.direction);
    p.Set("uSunColor", Scaled(f.sun.color, f.sun.intensity * 1.6f));
    p.Set("uShadowTexel",
          f.quality.shadowMapSize > 0 ? 1.0f / static_cast<float>(f.quality.shadowMapSize) : 0.0f);
    p.Set("uShadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, f.shadows ? shadowTex_ : 0);
    int count = std::min<int>(kMaxSpots, static_cast<int>(f.spots.size()));
    p.Set("uSpotCount", count);
    for (int i = 0; i < count; ++i) {
        const LightInfo& s = f.spots[static_cast<size_t>(i)];
        std::string n = std::to_string(i);
        p.Set(("uSpotPos[" + n + "]").c_str(), s.position);
        p.Set(("uSpotDir[" + n + "]").c_str(), s.direction);
        Vec3 c = Scaled(s.color, s.intensity);
        p.Set(("uSpotColor[" + n + "]").c_str(), c.x, c.y, c.z, s.range);
        // The limits are cosines: about 0.88 at the outer 28 degrees and 0.96 at the inner 16.8.
        // No cosine is below -1, so -2 and -1 leave no direction outside an omni lamp.
        float outer = s.omni ? -2.0f : std::cos(kBeamSpreadDegrees * kDegToRad);
        float inner = s.omni ? -1.0f : std::cos(kBeamSpreadDegrees * 0.6f * kDegToRad);
        p.Set(("uSpotCone[" + n + "]").c_str(), outer, inner);
    }
    Vec3 fog = Rgb(f.render.fogColor) * (1.0f - 0.7f * f.night);
    p.Set("uFogColor", fog);
    p.Set("uFogDensity", kFogDensity);
    p.Set("uHazeColor", f.render.fog ? fog : world_.Haze(world_.TintSky(Rgb(f.render.skybox.horizon))));
    p.Set("uDrawDistance", f.quality.drawDistance);
}

void SceneRenderer::DrawOpaque(Frame& f) {
    // Shapes near to far, then the ground they stand on: hidden ground is never shaded.
    std::sort(f.opaque.begin(), f.opaque.end(), [](const Frame::Item& a, const Frame::Item& b) {
        // Glowing shapes go last whatever their distance; DrawShapes depends on this to change
        // program just once.
        if (a.visual->emissive != b.visual->emissive) return !a.visual->emissive;
        return a.distance < b.distance;
    });
    ShaderProgram* lit = &UseLit(f, 0);
    DrawShapes(f, lit);
    // The road, the scenery and the ground share the grain of the detail pattern.
    lit = &UseLit(f, kDetail);
    world_.BindDetail(*lit);
    stats_.drawCalls += world_.DrawStatic(*lit, WorldViewOf(f), stats_.culled);
    lit->Set("uColor", Color{1, 1, 1, 1});
    for (const auto& t : f.terrains) {
        const Terrain& tr = *t.terrain;
        Vec3 mid = t.model.TransformPoint({tr.size.x * 0.5f, tr.size.y * 0.5f, tr.size.z * 0.5f});
        float radius = Vec3::Magnitude(tr.size) * 0.5f;
        // Half the diagonal is added so that a tile is dropped only when its nearest possible
        // point is out of range. Tiles that stay are culled again chunk by chunk.
        if (Vec3::Distance(mid, f.view.position) > f.quality.drawDistance + radius) {
            ++stats_.culled;
            continue;
        }
        lit->Set("uModel", t.model);
        auto nm = Transposed(NormalMatrix(t.model));
        glUniformMatrix3fv(lit->Location("uNormalMatrix"), 1, GL_FALSE, nm.data());
        DrawTerrainChunks(tr, t.model, f.viewFrustum);
    }
    stats_.drawCalls += world_.DrawGlowing(UseLit(f, kEmissive), WorldViewOf(f));
    // Path lines: flat glowing ribbons on the ground, depth-tested like everything else so that the
    // bodies over them hide them; pulled a little towards the eye, they never flicker into the ground.
    std::map<const Line*, std::unique_ptr<GpuMesh>> kept;
    // DrawGlowing may have left another program in use, so the glowing variant is made current
    // again.
    if (!f.lines.empty()) lit = &UseLit(f, kEmissive);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    for (const Line* line : f.lines) {
        auto it = ribbons_.find(line);
        std::unique_ptr<GpuMesh> mesh =
            it != ribbons_.end() ? std::move(it->second) : std::make_unique<GpuMesh>();
        // The points can change at any time, so the ribbon is built and uploaded every frame; only
        // the GpuMesh is reused.
        mesh->Upload(BuildRibbon(line->points(), line->width), true);
        lit->Set("uColor", line->color);
        // A see-through line (the route guide) glows faintly over the road.
        const bool faint = line->color.a < 0.6f;
        if (faint)
            glEnable(GL_BLEND), glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), glDepthMask(GL_FALSE);
        DrawMesh(*lit, *mesh, Mat4::Identity());
        if (faint) glDisable(GL_BLEND), glDepthMask(GL_TRUE);
        kept[line] = std::move(mesh);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    ribbons_ = std::move(kept);
}

// Lit shapes first, then the glowing ones, each with its own program.
void SceneRenderer::DrawShapes(Frame& f, ShaderProgram* lit) {
    bool glowing = false;
    for (const auto& item : f.opaque) {
        const bool outOfView = !f.viewFrustum.SeesSphere(item.centre, item.radius);
        if (item.distance > f.quality.drawDistance + item.radius || outOfView) {
            ++stats_.culled;
            continue;
        }
        // The pointer is this method's own copy; DrawOpaque picks its next program itself.
        if (item.visual->emissive && !glowing) lit = &UseLit(f, kEmissive), glowing = true;
        lit->Set("uColor", item.visual->color);
        DrawMesh(*lit, *shapes_[static_cast<int>(item.visual->shape)], item.model);
    }
}

void SceneRenderer::DrawTranslucent(Frame& f) {
    // Blending mixes with what is already there, so the farthest has to be drawn first. Depth is
    // tested but not written, so that one see-through shape does not cut out another.
    std::sort(f.translucent.begin(), f.translucent.end(),
              [](const auto& a, const auto& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const auto& item : f.translucent) {
        if (item.distance > f.quality.drawDistance + item.radius) continue;
        if (!f.viewFrustum.SeesSphere(item.centre, item.radius)) continue;
        Color c = item.visual->color;
        // A shape marked translucent but given a solid colour would look opaque, so it gets an
        // alpha of 0.4.
        if (c.a >= 0.99f) c.a = 0.4f;
        ShaderProgram& lit = UseLit(f, item.visual->emissive ? kEmissive : kTwoSided);
        lit.Set("uColor", c);
        DrawMesh(lit, *shapes_[static_cast<int>(item.visual->shape)], item.model);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    world_.DrawPuffs(WorldViewOf(f), WorldLight(f));
}

void SceneRenderer::DrawBeams(Frame& f) {
    float strength = 0.12f + 0.35f * f.night;
    beam_.Use();
    beam_.Set("uViewProj", f.viewProj);
    beam_.Set("uEye", f.view.position);
    glEnable(GL_BLEND);
    // Beams add their light to the picture. A sum does not depend on order, so the lamps need no
    // sorting by depth here.
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    for (const LightInfo& s : f.spots) {
        if (!s.drawsBeam || s.intensity <= 0) continue;
        // Without a cone the beam takes 0.8 of the range, capped at 30: a range of 40 gives 24
        // metres and a radius of about 12.8.
        float length = s.beamRadius > 0 ? s.beamLength : std::min(s.range, 30.0f) * 0.8f;
        float radius = s.beamRadius > 0 ? s.beamRadius : std::tan(kBeamSpreadDegrees * kDegToRad) * length;
        if (length <= 0.01f || radius <= 0.01f) continue;
        Quat aim =
            Quat::LookRotation(s.direction, std::fabs(s.direction.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
        // Read from the right: the cone is stretched to size, lowered by half its length so that
        // its top meets the lamp, tipped so that down becomes forward, then aimed and moved into
        // place.
        Mat4 model =
            Mat4::Translation(s.position) * Mat4::Rotation(aim * Quat::AngleAxis(-90, Vec3::Right())) *
            Mat4::Translation({0, -0.5f * length, 0}) * Mat4::Scale({radius * 2, length, radius * 2});
        Color c = s.beamColor;
        beam_.Set("uColor",
                  Color{c.r, c.g, c.b, strength * std::min(1.5f, s.intensity) * (0.5f + 2.0f * c.a)});
        DrawMesh(beam_, *shapes_[static_cast<int>(Visual::Shape::Cone)], model);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::Draw(const Engine& engine, const ViewPose& view, int width, int height,
                         const QualityProfile& quality) {
    stats_ = {};
    ++frameCount_;
    Frame f;
    f.view = view;
    f.quality = quality;
    f.render = RenderSettings::state();
    f.right = view.rotation * Vec3::Right();
    f.up = view.rotation * Vec3::Up();
    f.forward = view.rotation * Vec3::Forward();
    f.aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    // Nothing is drawn far beyond the draw distance, so the far plane comes in to 5 percent past
    // it: 450 gives 472.5. A closer plane leaves finer depth steps.
    f.farPlane = std::max(view.nearClip + 1, std::min(view.farClip, quality.drawDistance * 1.05f));
    f.viewProj = Mat4::Perspective(view.fieldOfView, f.aspect, std::max(0.05f, view.nearClip), f.farPlane) *
                 Mat4::View(view.position, f.right, f.up, f.forward);
    f.time = engine.gameTime();
    f.viewFrustum = Frustum::Of(f.viewProj);
    // Marks all cached terrain as unused. TerrainMesh and the loop near the end mark what is
    // alive, and the rest is erased.
    for (auto& [t, c] : terrains_) c.seen = false;
    world_.BeginFrame();
    Gather(engine, f);
    SetupLights(f, quality);

    DrawShadowMap(f, quality);
    // The shadow pass set the viewport to its map's size, so it must be set back here.
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Only depth is cleared; the sky, drawn later, fills the pixels that nothing opaque has
    // covered.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawOpaque(f);
    world_.DrawBackdrop(WorldViewOf(f), WorldLight(f),
                        f.render.fog ? Rgb(f.render.fogColor) * (1.0f - 0.7f * f.night)
                                     : world_.Haze(world_.TintSky(Rgb(f.render.skybox.horizon))));
    DrawSky(f);
    DrawTranslucent(f);
    DrawBeams(f);
    glBindVertexArray(0);
    // Forget the meshes of tiles that are gone.
    for (const Terrain* t : f.liveTerrains)
        if (auto it = terrains_.find(t); it != terrains_.end()) it->second.seen = true;
    // A terrain that was culled this frame is still marked by the loop above, so turning away from
    // it does not cost a rebuild. Pointers of removed terrain serve only as keys and are not
    // followed.
    for (auto it = terrains_.begin(); it != terrains_.end();)
        it = it->second.seen ? std::next(it) : terrains_.erase(it);
    world_.EndFrame();
}

}  // namespace hg::desktop
