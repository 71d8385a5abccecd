/*
 * Draws small symbols out of a few painter shapes, each placed and sized as fractions of the
 * icon's side, so they scale freely. PaintIcon looks the name up in a table and calls the matching
 * function, which adds its shapes back to front. Coordinates have y up, and the shapes stay within
 * half a side of the centre.
 */
#include "platform/desktop/ui/ui_icons.h"

#include <cmath>

namespace hg::desktop {

namespace {

constexpr std::string_view kPrefix = "icon:";

// `xf` turned by `degrees` about the local point `at`.
Affine2 Turned(const Affine2& xf, Vec2 at, float degrees) {
    // The rotation is applied before `xf` and leaves `at` where it is. Turning by 90 degrees about
    // (1, 0) gives the offset (1, -1), so (1, 0) stays put and (2, 0) goes to (1, 1).
    const float r = degrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    Affine2 local{cs, sn, -sn, cs, at.x - cs * at.x + sn * at.y, at.y - sn * at.x - cs * at.y};
    return {xf.a * local.a + xf.c * local.b,           xf.b * local.a + xf.d * local.b,
            xf.a * local.c + xf.c * local.d,           xf.b * local.c + xf.d * local.d,
            xf.a * local.tx + xf.c * local.ty + xf.tx, xf.b * local.tx + xf.d * local.ty + xf.ty};
}

// A radius of half the shorter side makes the ends fully round.
void Bar(UiPainter& p, const Affine2& xf, Vec2 at, Vec2 size, Color ink) {
    p.Shape(xf, at, size, ink, UiMode::Box, {std::min(size.x, size.y) * 0.5f});
}

void Cone(UiPainter& p, const Affine2& xf, Vec2 at, float s, Color ink) {
    // Pointing left: narrow at the mouthpiece, wide at the open end.
    p.Shape(xf, at, {s, s}, ink, UiMode::Triangle, {0, 0, 0, 0, 1});
}

// The parts overlap to leave no gaps: with a side of 100 the tube spans -45 to -15, the cone -27
// to 43 and the rim 38 to 46.
void Horn(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    Bar(p, xf, {c.x - s * 0.3f, c.y}, {s * 0.3f, s * 0.16f}, ink);
    Cone(p, xf, {c.x + s * 0.08f, c.y}, s * 0.7f, ink);
    Bar(p, xf, {c.x + s * 0.42f, c.y}, {s * 0.08f, s * 0.5f}, ink);
}

void Lights(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    p.Shape(xf, {c.x - s * 0.18f, c.y}, {s * 0.52f, s * 0.52f}, ink, UiMode::Ring);
    for (int i = -1; i <= 1; ++i)
        Bar(p, xf, {c.x + s * 0.3f, c.y + static_cast<float>(i) * s * 0.2f}, {s * 0.32f, s * 0.09f}, ink);
}

// With a side of 100 the bars are 20 wide at 17 either side, leaving a gap of 14.
void Pause(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    for (float side : {-1.0f, 1.0f}) Bar(p, xf, {c.x + side * s * 0.17f, c.y}, {s * 0.2f, s * 0.7f}, ink);
}

// The bump on top sinks slightly into the body so that they join. The dark ring comes last to lie
// over the body, and its alpha follows the ink's so the icon fades as one.
void Camera(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    p.Shape(xf, {c.x, c.y - s * 0.05f}, {s * 0.85f, s * 0.55f}, ink, UiMode::Box, {s * 0.1f});
    Bar(p, xf, {c.x - s * 0.15f, c.y + s * 0.27f}, {s * 0.28f, s * 0.14f}, ink);
    p.Shape(xf, {c.x, c.y - s * 0.05f}, {s * 0.36f, s * 0.36f}, Color{0, 0, 0, 0.45f * ink.a}, UiMode::Ring,
            {0, 0, 0, 0, s * 0.06f});
}

// Ends at 0.23 of the side right of the centre, leaving room there for the waves or the cross.
void Speaker(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    Bar(p, xf, {c.x - s * 0.32f, c.y}, {s * 0.2f, s * 0.3f}, ink);
    Cone(p, xf, {c.x - s * 0.08f, c.y}, s * 0.62f, ink);
}

void Sound(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    Speaker(p, xf, c, s, ink);
    Bar(p, xf, {c.x + s * 0.26f, c.y}, {s * 0.08f, s * 0.3f}, ink);
    Bar(p, xf, {c.x + s * 0.4f, c.y}, {s * 0.08f, s * 0.52f}, ink);
}

void Mute(UiPainter& p, const Affine2& xf, Vec2 c, float s, Color ink) {
    Speaker(p, xf, c, s, ink);
    const Vec2 cross{c.x + s * 0.32f, c.y};
    // Each bar is turned about its own centre, so the two cross exactly there.
    for (float turn : {45.0f, -45.0f}) Bar(p, Turned(xf, cross, turn), cross, {s * 0.42f, s * 0.08f}, ink);
}

}  // namespace

// The result points into `picture` and is valid only as long as that text. A bare "icon:" gives an
// empty name, just like a picture that is no icon.
std::string_view IconName(std::string_view picture) {
    return picture.substr(0, kPrefix.size()) == kPrefix ? picture.substr(kPrefix.size()) : std::string_view{};
}

bool PaintIcon(UiPainter& painter, const Affine2& xf, Vec2 centre, float side, std::string_view icon,
               Color ink) {
    using Painter = void (*)(UiPainter&, const Affine2&, Vec2, float, Color);
    struct Entry {
        std::string_view name;
        Painter paint;
    };
    // A new icon needs its row here; a name without one paints nothing.
    static constexpr Entry kIcons[] = {{"horn", Horn},     {"lights", Lights}, {"pause", Pause},
                                       {"camera", Camera}, {"sound", Sound},   {"mute", Mute}};
    for (const Entry& e : kIcons)
        if (e.name == icon) {
            e.paint(painter, xf, centre, side, ink);
            return true;
        }
    return false;
}

}  // namespace hg::desktop
