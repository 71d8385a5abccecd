#pragma once
// What the renderer draws of a level's world beyond the single Visual shapes: the look of its setting,
// the ground's palette, strips laid on the ground (the road, its lines, painted bays), batches of
// static scenery pieces, and puffs of dust and smoke. The level scripts fill them in once; the renderer
// turns each into a mesh the first time it draws it and keeps it.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/scene/visual.h"

namespace hg {

// A number no other world component of this run has: the renderer keeps each one's mesh under it.
uint64_t NextWorldSerial();

// The look of the level's setting: the sky's tint, the haze and the far hills on the horizon.
class WorldLook : public Component {
  public:
    std::string_view TypeName() const override { return "WorldLook"; }
    const uint64_t serial = NextWorldSerial();
    // Multiplies the sky's colours.
    Color skyTint{1, 1, 1, 1};
    // The colour of the distance the far hills fade into, mixed over the sky's horizon.
    Color hazeTint{1, 1, 1, 0};
    Color farHills{0.32f, 0.45f, 0.3f, 1};
    // The flat land between the level and the hills (the sea by the harbour).
    Color farLand{0.35f, 0.48f, 0.32f, 1};
    // The far hills stand in a ring round this point, beyond this radius.
    Vec3 centre{};
    float radius = 300;
    float hillHeight = 40;
    uint32_t seed = 1;
};

// The colours of the ground of one terrain tile, by height and slope, and how worn each sample is
// (verges and yards: 0 untouched, 1 bare earth or gravel).
class GroundLook : public Component {
  public:
    std::string_view TypeName() const override { return "GroundLook"; }
    Color hollow{0.22f, 0.44f, 0.16f, 1};
    Color meadow{0.42f, 0.58f, 0.22f, 1};
    Color dry{0.62f, 0.62f, 0.3f, 1};
    Color earth{0.5f, 0.4f, 0.26f, 1};
    Color rock{0.46f, 0.44f, 0.42f, 1};
    Color worn{0.48f, 0.42f, 0.32f, 1};
    // One value per height sample of the tile, row by row (may be empty).
    std::vector<float> wear;
};

// Strips laid on the ground, in world space: each runs between a left and a right edge sampled at the
// same stations. A dashed strip is drawn on `dash` stations and left out on the next `gap`.
struct GroundStrip {
    std::vector<Vec3> left, right;
    Color color{0.3f, 0.3f, 0.3f, 1};
    // How far above the edges it lies (lines over the road over the ground).
    float lift = 0.05f;
    int dash = 0, gap = 0;
    // Grain of the surface: 0 smooth paint, 1 coarse gravel.
    float grain = 0.5f;
};

class GroundStrips : public Component {
  public:
    std::string_view TypeName() const override { return "GroundStrips"; }
    const uint64_t serial = NextWorldSerial();
    std::vector<GroundStrip> strips;
};

// Static pieces of scenery in world space, drawn together as one mesh (fences, trees, buildings,
// barriers, painted marks). They are looks only: whatever the rig can hit has its own body.
struct SceneryPiece {
    Visual::Shape shape = Visual::Shape::Box;
    Vec3 position{};
    Quat rotation{};
    Vec3 size{1, 1, 1};
    Color color{0.8f, 0.8f, 0.8f, 1};
    // Thin cloth (a flag): lit alike from both faces, as a sheet the light shines through, so that
    // the face away from the sun is not left dark.
    bool cloth = false;
};

class Scenery : public Component {
  public:
    std::string_view TypeName() const override { return "Scenery"; }
    const uint64_t serial = NextWorldSerial();
    std::vector<SceneryPiece> pieces;
    bool castsShadows = true;
    // Glows regardless of lighting (lamp heads, at night).
    bool emissive = false;
    void Add(Visual::Shape shape, Vec3 position, Quat rotation, Vec3 size, Color color) {
        pieces.push_back({shape, position, rotation, size, color});
    }
    void AddCloth(Vec3 position, Quat rotation, Vec3 size, Color color) {
        pieces.push_back({Visual::Shape::Box, position, rotation, size, color, true});
    }
};

// Soft puffs that rise, spread and fade: dust behind the wheels, exhaust smoke. Visual only.
class Puffs : public Component {
  public:
    std::string_view TypeName() const override { return "Puffs"; }
    struct Puff {
        Vec3 position, velocity;
        float size = 0.5f, growth = 1.0f;
        float age = 0, life = 1;
        Color color{0.6f, 0.55f, 0.45f, 0.5f};
    };
    void Emit(const Puff& p);
    // Moves, grows and ages every puff by `dt` seconds and forgets the faded ones.
    void Step(float dt);
    const std::vector<Puff>& puffs() const { return puffs_; }
    // Soft puffs cost the software renderer a lot of blending: a few dozen are plenty.
    size_t maxPuffs = 64;

  private:
    std::vector<Puff> puffs_;
};

}  // namespace hg
