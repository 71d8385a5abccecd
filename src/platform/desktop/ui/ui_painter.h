#pragma once
// Collects the interface's quads for one frame in window pixels: rounded boxes, soft shadows,
// rings, the coin and lock pictures and text glyphs, each mapped through its element's transform.
#include <string_view>
#include <vector>

#include "platform/desktop/ui/font.h"
#include "platform/desktop/ui/ui_layout.h"

namespace hg::desktop {

enum class UiMode {
    Box = 0,
    Glyph = 1,
    Ring = 2,
    Coin = 3,
    Lock = 4,
    Shadow = 5,
    Triangle = 6,
    // A tile of the world pictures' texture, in colour or greyed.
    World = 7,
    WorldGrey = 8
};

struct UiVertex {
    float x, y;  // window pixels, y down
    float u, v;  // atlas coordinates, or the pixel offset from the shape's centre (y up)
    float r, g, b, a;
    float mode, radius, halfWidth, halfHeight;  // in pixels
    float p0, p1, p2, p3;                       // per-mode parameters
};

struct ShapeStyle {
    float radius = 0;    // corner radius in reference pixels
    float gradient = 0;  // top lighter by this fraction, bottom darker
    float border = 0;    // darker rim width in pixels
    float gloss = 0;     // highlight on the upper half
    float extra = 0;     // ring thickness, shadow blur, triangle direction
};

enum class TextAlign { Centre, Left };

class UiPainter {
  public:
    explicit UiPainter(const Font& font) : font_(font) {}
    void Begin(const CanvasMapping& mapping);
    const CanvasMapping& mapping() const { return mapping_; }
    const std::vector<UiVertex>& vertices() const { return vertices_; }

    // A shape over the local rectangle at `centre` of `size` (reference pixels), mapped by `xf`.
    void Shape(const Affine2& xf, Vec2 centre, Vec2 size, Color color, UiMode mode,
               const ShapeStyle& style = {});
    // A rounded rectangle of the world pictures' texture: `uv` is its tile (u0, v0, u1, v1, v up).
    void WorldPicture(const Affine2& xf, Vec2 centre, Vec2 size, float radius, const float uv[4], bool grey,
                      Color tint = {1, 1, 1, 1});
    // Text centred (or left-aligned) on `at`, shrunk to `maxWidth` when it is wider (0: no limit).
    void Text(const Affine2& xf, Vec2 at, std::string_view text, float size, Color color, float maxWidth = 0,
              TextAlign align = TextAlign::Centre);
    // Whether a local rectangle can be seen in the window at all.
    bool Visible(const Affine2& xf, Vec2 centre, Vec2 size) const;

  private:
    // The window pixels of a local rectangle's corners and their pixel offsets from its centre.
    void Corners(const Affine2& xf, Vec2 centre, Vec2 half, Vec2 px[4], Vec2 local[4]) const;
    void Quad(const Vec2 pixels[4], const Vec2 local[4], Color color, float mode, float radius, Vec2 half,
              const float params[4]);

    const Font& font_;
    CanvasMapping mapping_;
    std::vector<UiVertex> vertices_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace hg::desktop
