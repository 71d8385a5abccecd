/*
 * Collects the interface as one list of triangles in window pixels. Begin sets the mapping and
 * empties the list, so it has to run before the drawing calls of a frame. Shapes, world pictures
 * and glyphs all end in Quad, which appends to the list, so the order of calls is the order of the
 * vertices. The mode stored in each vertex tells how its remaining values are to be read.
 */
#include "platform/desktop/ui/ui_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hg::desktop {

void UiPainter::Begin(const CanvasMapping& mapping) {
    mapping_ = mapping;
    vertices_.clear();
}

// Compares the bounding box of the transformed corners with the window. It may accept a turned
// rectangle whose corner regions alone overlap, but does not reject one that shows; touching the
// edge counts as visible.
bool UiPainter::Visible(const Affine2& xf, Vec2 c, Vec2 s) const {
    float hw = s.x * 0.5f, hh = s.y * 0.5f;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 corner : {Vec2{c.x - hw, c.y - hh}, Vec2{c.x + hw, c.y - hh}, Vec2{c.x + hw, c.y + hh},
                        Vec2{c.x - hw, c.y + hh}}) {
        Vec2 p = mapping_.ToPixels(xf.Apply(corner));
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
        maxY = std::max(maxY, p.y);
    }
    return maxX >= 0 && minX <= static_cast<float>(mapping_.width) && maxY >= 0 &&
           minY <= static_cast<float>(mapping_.height);
}

// The two triangles share the diagonal from corner 0 to corner 2. The style is repeated in each
// vertex, so different shapes can follow one another in the list. `params` holds style values for
// shapes, the texture rectangle for world pictures and zeros for glyphs.
void UiPainter::Quad(const Vec2 px[4], const Vec2 local[4], Color color, float mode, float radius, Vec2 half,
                     const float params[4]) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder)
        vertices_.push_back({px[i].x, px[i].y, local[i].x, local[i].y, color.r, color.g, color.b, color.a,
                             mode, radius, half.x, half.y, params[0], params[1], params[2], params[3]});
}

// Produces each corner twice: its window position, and its offset from the centre in pixels
// without the rotation. At a total scale of 2 the corner of a 100 x 40 box has the offset (100,
// 40), whichever way the box is turned.
void UiPainter::Corners(const Affine2& xf, Vec2 c, Vec2 half, Vec2 px[4], Vec2 local[4]) const {
    const float sx = xf.ScaleX() * mapping_.scale, sy = xf.ScaleY() * mapping_.scale;
    const Vec2 corners[4] = {{c.x - half.x, c.y - half.y},
                             {c.x + half.x, c.y - half.y},
                             {c.x + half.x, c.y + half.y},
                             {c.x - half.x, c.y + half.y}};
    for (int i = 0; i < 4; ++i) {
        px[i] = mapping_.ToPixels(xf.Apply(corners[i]));
        local[i] = {(corners[i].x - c.x) * sx, (corners[i].y - c.y) * sy};
    }
}

void UiPainter::Shape(const Affine2& xf, Vec2 c, Vec2 size, Color color, UiMode mode,
                      const ShapeStyle& style) {
    if (color.a <= 0.001f || size.x <= 0 || size.y <= 0) return;
    const float sx = xf.ScaleX() * mapping_.scale, sy = xf.ScaleY() * mapping_.scale;
    // A collapsed shape would show nothing, and the divisions by the scale below rely on this
    // check.
    if (sx < 1e-4f || sy < 1e-4f) return;
    // Ring widths and shadow blurs are lengths; a triangle's extra is its direction.
    const bool extraIsLength = mode == UiMode::Ring || mode == UiMode::Shadow;
    // The smaller scale is used so that an uneven stretch does not thicken lengths beyond the
    // narrow direction.
    const float extra = extraIsLength ? style.extra * std::min(sx, sy) : style.extra;
    // Soft shadows reach past the rectangle by their blur.
    float grow = mode == UiMode::Shadow ? extra : 0;
    Vec2 px[4], local[4];
    // The growth is in pixels while Corners expects local units, hence the division: a blur of 8
    // at scale 2 is 16 pixels, which adds 8 units a side.
    Corners(xf, c, {size.x * 0.5f + grow / sx, size.y * 0.5f + grow / sy}, px, local);
    // Stays the size of the rectangle without the growth, so the shadow's blur is measured from
    // the true edge.
    Vec2 half{size.x * 0.5f * sx, size.y * 0.5f * sy};
    // Limited to half the shorter side: a 100 x 20 box asking for a radius of 30 at scale 1 gets
    // 10.
    float radius = std::min({style.radius * std::min(sx, sy), half.x, half.y});
    float params[4] = {style.gradient, style.border, style.gloss, extra};
    Quad(px, local, color, static_cast<float>(mode), radius, half, params);
}

void UiPainter::WorldPicture(const Affine2& xf, Vec2 c, Vec2 size, float radius, const float uv[4], bool grey,
                             Color tint) {
    const float sx = xf.ScaleX() * mapping_.scale, sy = xf.ScaleY() * mapping_.scale;
    if (sx < 1e-4f || sy < 1e-4f || size.x <= 0 || size.y <= 0) return;
    Vec2 px[4], local[4];
    Corners(xf, c, {size.x * 0.5f, size.y * 0.5f}, px, local);
    const Vec2 half{size.x * 0.5f * sx, size.y * 0.5f * sy};
    const float r = std::min({radius * std::min(sx, sy), half.x, half.y});
    // The texture rectangle travels in the place of the style values, because the local
    // coordinates are taken up by the offsets for the rounded corners.
    Quad(px, local, tint, static_cast<float>(grey ? UiMode::WorldGrey : UiMode::World), r, half, uv);
}

void UiPainter::Text(const Affine2& xf, Vec2 at, std::string_view text, float size, Color color,
                     float maxWidth, TextAlign align) {
    if (text.empty() || color.a <= 0.001f || size <= 0) return;
    float width = font_.Measure(text, size);
    // Width is proportional to size, so one step fits the widest line: 400 wide at size 32 with a
    // limit of 300 becomes size 24. A limit of zero or less means none.
    if (maxWidth > 0 && width > maxWidth) {
        size *= maxWidth / width;
        width = maxWidth;
    }
    // Lines stack around `at`; glyph quads come with y down from the baseline.
    std::vector<std::string_view> lines;
    // A newline at the end yields an empty last line, which still takes up height and shifts the
    // block up.
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float lineHeight = font_.LineHeight(size);
    // The y axis points up, so the block starts half its height above `at`. Two lines at size 10
    // are 12 high each: the top lies 12 above, and the first baseline 9.6 below that.
    float top = at.y + lineHeight * static_cast<float>(lines.size()) * 0.5f;
    const float params[4] = {0, 0, 0, 0};
    for (std::string_view line : lines) {
        float lineWidth = font_.Measure(line, size);
        // With any other alignment `at.x` is the left edge of each line.
        float x = align == TextAlign::Centre ? at.x - lineWidth * 0.5f : at.x;
        // Centre the cap height in the line.
        float baseline = top - (lineHeight - size * 0.72f) * 0.5f - size * 0.72f;
        // Layout appends, so the shared scratch list must be emptied or the previous line would be
        // drawn again.
        glyphs_.clear();
        font_.Layout(line, size, x, 0, glyphs_);
        for (const GlyphQuad& g : glyphs_) {
            // Subtracting from the baseline flips the glyph to y up. Its y1 is therefore the lower
            // edge, and has to stay paired with v1 or letters would stand on their heads.
            Vec2 corners[4] = {{g.x0, baseline - g.y1},
                               {g.x1, baseline - g.y1},
                               {g.x1, baseline - g.y0},
                               {g.x0, baseline - g.y0}};
            Vec2 uv[4] = {{g.u0, g.v1}, {g.u1, g.v1}, {g.u1, g.v0}, {g.u0, g.v0}};
            Vec2 px[4];
            for (int i = 0; i < 4; ++i) px[i] = mapping_.ToPixels(xf.Apply(corners[i]));
            // Glyphs carry their texture coordinates in the place of the local offsets and need no
            // radius or half size.
            Quad(px, uv, color, static_cast<float>(UiMode::Glyph), 0, {0, 0}, params);
        }
        top -= lineHeight;
    }
}

}  // namespace hg::desktop
