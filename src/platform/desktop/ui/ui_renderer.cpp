/*
 * Turns laid-out widgets, driving controls, advertising and the notice dialog into quads, then
 * draws them with OpenGL over what the framebuffer already holds. The drawing methods only append
 * shapes and text to painter_; nothing reaches the GPU until Flush uploads the collected vertices
 * and splits them into runs by shader group. Init has to succeed first, on a current GL context; a
 * frame is then Begin, the drawing calls from back to front, and Flush. Depth testing is off, so
 * the order of calls alone decides what covers what. One fragment source serves the four programs,
 * and GroupOf picks among them from the mode stored in each vertex.
 */
#include "platform/desktop/ui/ui_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/desktop/render/world_picture_atlas.h"
#include "platform/desktop/ui/ui_icons.h"
#include "platform/scene/ui.h"
#include "platform/scene/world_pictures.h"

namespace hg::desktop {

namespace {

// Locations 0 to 4 must agree with the attribute tables in Init. Window pixels grow downwards and
// clip space upwards, so y is flipped: in a 1280 by 720 window the pixel (320, 180) lands at
// (-0.5, 0.5).
constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec4 aParam;
uniform vec2 uWindow;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec4 vParam;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vParam = aParam;
    gl_Position = vec4(aPos.x / uWindow.x * 2.0 - 1.0, 1.0 - aPos.y / uWindow.y * 2.0, 0.0, 1.0);
}
)";

// Compiled once a group (SHAPES, GLYPHS, PICTURES) so that each draw runs only its own code.
constexpr const char* kUiFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec4 vParam;
uniform sampler2D uAtlas;
uniform sampler2D uWorlds;
out vec4 fragColor;

float RoundBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Cover(float d) { return clamp(0.5 - d, 0.0, 1.0); }

void main() {
    int mode = int(vShape.x + 0.5);
    float r = vShape.y;
    vec2 halfSize = vShape.zw;
    vec2 p = vUv;
    vec4 c = vColor;
#ifdef GLYPHS
    fragColor = vec4(c.rgb, c.a * texture(uAtlas, vUv).r);
#endif
#ifdef SHAPES
    if (mode == 0) {
        float d = RoundBox(p, halfSize, r);
        vec3 col = c.rgb * (1.0 + vParam.x * p.y / max(halfSize.y, 1.0));
        if (vParam.z > 0.0) col += vec3(vParam.z) * smoothstep(0.0, halfSize.y, p.y) * 0.5;
        if (vParam.y > 0.0) col = mix(col, c.rgb * 0.55, clamp(d + vParam.y + 0.5, 0.0, 1.0));
        fragColor = vec4(col, c.a * Cover(d));
    } else if (mode == 5) {
        float blur = max(vParam.w, 1.0);
        float d = RoundBox(p, halfSize, r);
        fragColor = vec4(c.rgb, c.a * (1.0 - smoothstep(-blur, blur, d)));
    } else if (mode == 2) {
        float rr = min(halfSize.x, halfSize.y);
        float d = length(p) - rr;
        float a = Cover(d);
        if (vParam.w > 0.0) a *= clamp(0.5 + d + vParam.w, 0.0, 1.0);
        fragColor = vec4(c.rgb, c.a * a);
    } else {
        fragColor = c;
    }
#endif
#ifdef PICTURES
    if (mode == 3) {
        float rr = min(halfSize.x, halfSize.y);
        float l = length(p);
        vec3 gold = vec3(1.0, 0.80, 0.22), deep = vec3(0.80, 0.52, 0.06);
        float ring = smoothstep(rr * 0.70, rr * 0.74, l) * (1.0 - smoothstep(rr * 0.80, rr * 0.84, l));
        vec3 col = mix(gold, deep, ring);
        col = mix(col, deep, smoothstep(rr * 0.9, rr, l));
        col += vec3(0.35) * clamp((p.y + p.x * 0.4) / rr, 0.0, 1.0) * (1.0 - l / rr);
        float bar = Cover(RoundBox(p, vec2(rr * 0.12, rr * 0.42), rr * 0.08));
        col = mix(col, deep, bar * 0.8);
        fragColor = vec4(col, c.a * Cover(l - rr));
    } else if (mode == 4) {
        float w = min(halfSize.x, halfSize.y);
        vec2 bodyCentre = vec2(0.0, -w * 0.28);
        float body = RoundBox(p - bodyCentre, vec2(w * 0.62, w * 0.45), w * 0.12);
        float shackle = abs(RoundBox(p - vec2(0.0, w * 0.22), vec2(w * 0.36, w * 0.5), w * 0.36)) - w * 0.09;
        shackle = max(shackle, -(p.y - bodyCentre.y));
        float hole = length(p - bodyCentre - vec2(0.0, w * 0.08)) - w * 0.1;
        float slot = RoundBox(p - bodyCentre + vec2(0.0, w * 0.12), vec2(w * 0.04, w * 0.14), w * 0.02);
        float keyhole = min(hole, slot);
        float lockShape = min(body, shackle);
        vec3 col = mix(c.rgb, c.rgb * 0.45, Cover(keyhole));
        fragColor = vec4(col, Cover(lockShape) * c.a);
    } else if (mode == 6) {
        // A triangle pointing right (vParam.w = 0), left (1), up (2) or down (3).
        vec2 q = p / max(min(halfSize.x, halfSize.y), 1.0);
        int dir = int(vParam.w + 0.5);
        if (dir == 1) q.x = -q.x;
        if (dir == 2) q = vec2(q.y, q.x);
        if (dir == 3) q = vec2(-q.y, q.x);
        float d = max(-q.x - 0.55, abs(q.y) * 1.15 + q.x * 0.66 - 0.55);
        fragColor = vec4(c.rgb, c.a * clamp(0.5 - d * min(halfSize.x, halfSize.y), 0.0, 1.0));
    }
#endif
#ifdef WORLDS
    // A world picture's tile (vParam: u0, v0, u1, v1), its corners rounded; greyed and darker when locked.
    vec2 t = clamp(p / max(halfSize, vec2(1.0)) * 0.5 + 0.5, 0.0, 1.0);
    vec3 col = texture(uWorlds, mix(vParam.xy, vParam.zw, t)).rgb;
    if (mode == 8) col = mix(col, vec3(dot(col, vec3(0.3, 0.59, 0.11))), 0.85) * 0.5;
    fragColor = vec4(col * c.rgb, c.a * Cover(RoundBox(p, halfSize, r)));
#endif
}
)";

// Only the colour channels change, so a lit or pressed widget keeps its opacity. Nothing is
// clamped: a channel of 0.95 scaled by 1.12 leaves here as 1.064.
Color Scale(Color c, float s) {
    return {c.r * s, c.g * s, c.b * s, c.a};
}
Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}
// Moves each channel four fifths of the way to the colour's luminance, then darkens it, so a trace
// of the hue survives. Pure red has luminance 0.3 and becomes about (0.31, 0.17, 0.17), with its
// alpha cut to 0.85 of what it was.
Color Grey(Color c) {
    float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {Lerp(c.r, l, 0.8f) * 0.7f, Lerp(c.g, l, 0.8f) * 0.7f, Lerp(c.b, l, 0.8f) * 0.7f, c.a * 0.85f};
}

// An icon's square on a button of `size`.
float IconSide(Vec2 size) {
    // ButtonIcon sizes the icon with this and TextLook reserves the caption's room with it, so
    // both must keep using the same figure. A 200 by 60 button gives 33.
    return std::min(size.x, size.y) * 0.55f;
}

// A button that can not be pressed greys itself and its caption.

const Button* OwningButton(const GameObject* o) {
    // The search starts at the object itself and climbs, so a caption on a child object finds the
    // button it belongs to, and the nearest button wins. A null object yields null.
    for (; o; o = o->parent())
        if (const Button* b = o->GetComponent<Button>()) return b;
    return nullptr;
}

// A button that is not interactable but is a choice counts as the selected one and is not dimmed;
// ButtonLook gives it SelectedLook instead. Most callers only test the result for being below 1,
// while TextLook also multiplies the caption's alpha by it.
float Dim(const UiElement& e) {
    const Button* b = OwningButton(e.object);
    return b && !b->interactable && !b->choice ? 0.55f : 1.0f;
}

// Looks at the direct parent only, and returns null when that parent is not in the list or has no
// box. The result points into `all`, so it holds only while that vector is unchanged.
const UiElement* ParentBox(const UiElement& e, const std::vector<UiElement>& all) {
    const GameObject* p = e.object->parent();
    if (!p) return nullptr;
    for (const UiElement& o : all)
        if (o.object == p && o.box) return &o;
    return nullptr;
}

}  // namespace

// Needs the GL context that made these objects to be current still. Names that are zero, as after
// an Init that failed early, are skipped.
UiRenderer::~UiRenderer() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

// The result indexes programs_ and failed_, and must follow the order of the names in
// BuildProgram. Adding a half before truncating recovers the enum from a float that is slightly
// off, so 2.9999 still means Coin. Box, Ring and Shadow fall to the default.
int UiRenderer::GroupOf(float mode) {
    switch (static_cast<UiMode>(static_cast<int>(mode + 0.5f))) {
        case UiMode::Glyph:
            return 1;
        case UiMode::Coin:
        case UiMode::Lock:
        case UiMode::Triangle:
            return 2;
        case UiMode::World:
        case UiMode::WorldGrey:
            return 3;
        default:
            return 0;
    }
}

namespace {

// The atlas's smaller levels, each texel the mean of four: as glGenerateMipmap makes them, which
// takes a software renderer over 100 ms for this atlas and the code below a few.
void UploadSmallerLevels(int width, int height, const std::vector<uint8_t>& base) {
    // Expects the atlas texture to be bound and the unpack alignment to be 1, as Init leaves them,
    // because the level widths are not always multiples of four.
    std::vector<uint8_t> level = base, next;
    // Halves each side, rounding down but never below 1, until the level is 1 by 1: a 5 by 3 base
    // gives 2 by 1, then 1 by 1. The chain has to be complete, since a texture with a mipmapping
    // filter and missing levels can not be sampled properly.
    for (int n = 1; width > 1 || height > 1; ++n) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        next.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        // Clamping matters once one side has shrunk to 1 while the other is still longer: on a 4
        // by 1 level the second row of each block does not exist, so row 0 is read twice.
        auto at = [&](int x, int y) {
            return static_cast<int>(
                level[static_cast<size_t>(std::min(y, height - 1)) * static_cast<size_t>(width) +
                      static_cast<size_t>(std::min(x, width - 1))]);
        };
        // The 2 added before dividing by 4 rounds to the nearest value: texels 10, 20, 30 and 42
        // sum to 102 and give 26, where plain division would give 25.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                next[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                          at(2 * x + 1, 2 * y + 1) + 2) /
                                         4);
        glTexImage2D(GL_TEXTURE_2D, n, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, next.data());
        // The level just made becomes the source of the next one. Swapping hands its old storage
        // to `next`, which assign then resizes and clears.
        level.swap(next);
        width = w, height = h;
    }
}

}  // namespace

bool UiRenderer::BuildProgram(int group, std::string& error) {
    // The order is the numbering that GroupOf returns. Each name is a macro that switches on one
    // #ifdef section of the fragment source.
    const char* groups[kGroups] = {"SHAPES", "GLYPHS", "PICTURES", "WORLDS"};
    // GLSL wants #version before anything but comments and white space, so it goes first, then the
    // define, then the shared body, which has no version line of its own.
    std::string source = std::string("#version 330 core\n#define ") + groups[group] + "\n" + kUiFragmentBody;
    if (programs_[group].Build("interface", kUiVertex, source.c_str(), error)) return true;
    // Remembered so that Ready does not compile a refused program again on every frame.
    failed_[group] = true;
    return false;
}

// A program is built the first time a draw needs it; one the driver refuses draws nothing.
bool UiRenderer::Ready(int group, const CanvasMapping& m) {
    // After a successful Init the programs are built already and this returns at once. The rest
    // serves a program that is still missing when Flush meets a run that needs it.
    ShaderProgram& p = programs_[group];
    if (p.built()) return true;
    if (failed_[group]) return false;
    std::string error;
    if (!BuildProgram(group, error)) {
        // Printed once a group, because BuildProgram has set failed_ and later calls return before
        // reaching this.
        std::fprintf(stderr, "haulage: %s\n", error.c_str());
        return false;
    }
    // Flush sets the uniforms only on programs built before its drawing loop, so one built here,
    // in the middle of that loop, has to be given its own.
    p.Use();
    p.Set("uWindow", static_cast<float>(m.width), static_cast<float>(m.height));
    p.Set("uAtlas", 0);
    p.Set("uWorlds", 1);
    return true;
}

// On failure `error` holds the message from Build, and no buffer, vertex array or texture has been
// made yet.
bool UiRenderer::Init(std::string& error) {
    // Every program is built now, so that a broken driver shows at once (and no compile is left
    // running while the app ends).
    for (int group = 0; group < kGroups; ++group)
        if (!BuildProgram(group, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(UiVertex);
    // The first field of each attribute, in the order of the shader's locations. UiVertex is
    // sixteen floats, so the stride is 64 bytes and the offsets are 0, 8, 16, 32 and 48; a field
    // added or moved in the struct must be followed here and in `sizes`.
    const size_t offsets[5] = {offsetof(UiVertex, x), offsetof(UiVertex, u), offsetof(UiVertex, r),
                               offsetof(UiVertex, mode), offsetof(UiVertex, p0)};
    const GLint sizes[5] = {2, 2, 4, 4, 4};
    for (GLuint i = 0; i < 5; ++i) {
        // The attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, so
        // vbo_ must be bound before the loop. Flush later refills that same buffer, and the vertex
        // array stays valid.
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsets[i]));
    }
    glBindVertexArray(0);
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    // The atlas is one byte a texel with no padding between rows. GL's default alignment of 4
    // would shear the picture whenever the width is not a multiple of four. It must be set before
    // both the base and the smaller levels are uploaded.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.atlasWidth(), font_.atlasHeight(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, font_.atlas().data());
    UploadSmallerLevels(font_.atlasWidth(), font_.atlasHeight(), font_.atlas());
    // Blends between the levels uploaded above when text is drawn smaller than in the atlas; the
    // glyph shader takes the red channel as coverage.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

// The mapping given here also supplies the window size for Flush's viewport and uWindow, so it
// must describe the framebuffer that will be drawn to.
void UiRenderer::Begin(const CanvasMapping& mapping) {
    painter_.Begin(mapping);
}

// Reads the painter's vertices without clearing them. With nothing collected it returns before
// touching any GL state.
void UiRenderer::Flush() {
    const auto& v = painter_.vertices();
    if (v.empty()) return;
    const CanvasMapping& m = painter_.mapping();
    glViewport(0, 0, m.width, m.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour uses straight alpha, but alpha itself is added with factor ONE so that an opaque
    // target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5 = 1, while GL_SRC_ALPHA there would give
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uniforms belong to each program, so the window size, which may differ from the last frame's,
    // has to be set on every one that is built.
    for (ShaderProgram& p : programs_) {
        if (!p.built()) continue;
        p.Use();
        p.Set("uWindow", static_cast<float>(m.width), static_cast<float>(m.height));
        p.Set("uAtlas", 0);
        p.Set("uWorlds", 1);
    }
    // Unit 1 carries the world pictures and unit 0 the glyph atlas, matching the sampler uniforms.
    // Unit 0 comes last and so is the active unit afterwards.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, worlds_ ? worlds_->texture() : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Replaces the buffer's whole store each time, so the size may change freely from frame to
    // frame.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(),
                 GL_STREAM_DRAW);
    // Runs of quads of one group go in one draw, in painting order.
    for (size_t start = 0; start < v.size();) {
        // A quad is six vertices of one mode, so its first vertex speaks for all. Two boxes, five
        // glyphs and a box give three draws: vertices 0 to 11, 12 to 41 and 42 to 47. Joining the
        // two box runs would put the last box under the text.
        int group = GroupOf(v[start].mode);
        size_t end = start + 6;
        while (end < v.size() && GroupOf(v[end].mode) == group) end += 6;
        // When the program is not available only this run is left out; the runs after it are still
        // drawn.
        if (Ready(group, m)) {
            programs_[group].Use();
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
        }
        start = end;
    }
    // Blending is switched off again, but the depth test and face culling stay disabled, so
    // whatever draws next must set the state it needs.
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// --- the screen's widgets

void UiRenderer::Interface(const std::vector<UiElement>& elements, const GameObject* hovered) {
    Interface(elements, hovered, 0, elements.size());
}

void UiRenderer::Interface(const std::vector<UiElement>& elements, const GameObject* hovered, size_t from,
                           size_t to) {
    // The range picks what is drawn, yet Element still gets the whole list, because a caption's
    // parent box may lie outside the range. An end beyond the list is cut to its size.
    for (size_t i = from; i < std::min(to, elements.size()); ++i) Element(elements[i], elements, hovered);
}

void UiRenderer::Element(const UiElement& e, const std::vector<UiElement>& all, const GameObject* hovered) {
    Vec2 size = e.size;
    // An element with no area can not be tested for visibility but may still carry text, so it
    // goes on to be drawn.
    if (size.x > 0 && size.y > 0 && !painter_.Visible(e.toCanvas, {}, size)) return;
    float dim = Dim(e);
    // An image takes precedence over the box and the button's face. The box of a slider is not
    // painted here, since SliderLook uses its colour as the accent. The text comes last so that it
    // lies on top.
    if (e.image) {
        ImageLook(e, dim);
    } else if (e.box && !e.slider) {
        Color c = e.box->color;
        if (e.button) {
            ButtonLook(e, c, hovered == e.object);
        } else if (!IconName(e.box->picture).empty()) {
            // An icon on a box of its own (on a button crowded with captions) fills the box.
            const std::string_view icon = IconName(e.box->picture);
            // The icon is painted twice, first as a dark copy one unit right and two down, then in
            // white, or light grey when its button is dimmed.
            const float side = std::min(size.x, size.y);
            PaintIcon(painter_, e.toCanvas, {1, -2}, side, icon, Color{0, 0, 0, 0.35f});
            PaintIcon(painter_, e.toCanvas, {}, side, icon,
                      dim < 1 ? Color{0.85f, 0.85f, 0.85f, 1} : Color{1, 1, 1, 1});
        } else if (!e.box->picture.empty()) {
            Picture(e.toCanvas, {}, size, e.box->picture, dim < 1 ? Grey(c) : c);
        } else {
            PanelLook(e.toCanvas, e.size, c);
        }
    } else if (e.button) {
        // A button without a box has no colour of its own, so it gets this blue.
        ButtonLook(e, Color{0.2f, 0.42f, 0.78f, 1}, hovered == e.object);
    }
    if (e.slider) SliderLook(e, dim);
    if (e.text) TextLook(e, all, dim);
}

void UiRenderer::ButtonLook(const UiElement& e, Color c, bool hovered) {
    const Button& b = *e.button;
    bool live = b.interactable;
    if (!live && b.choice) {
        SelectedLook(e, c);
        return;
    }
    // A greyed button ignores both pointer states, and being pressed wins over being hovered.
    Color body = live ? c : Grey(c);
    if (live && b.pressed)
        body = Scale(body, 0.78f);
    else if (live && hovered)
        body = Scale(body, 1.12f);
    // Three tenths of the shorter side, at most 16: a 200 by 40 button gets 12, a 200 by 80 one
    // would get 24 and is held to 16.
    float radius = std::min(16.0f, std::min(e.size.x, e.size.y) * 0.3f);
    // Canvas y grows upwards, so a negative offset puts the shadow below. Pressing shortens it
    // from 5 to 1.5, which makes the button seem to sink.
    Vec2 drop{0, b.pressed ? -1.5f : -5.0f};
    if (body.a > 0.3f)
        painter_.Shape(e.toCanvas, drop, e.size, Color{0, 0, 0, 0.28f * body.a}, UiMode::Shadow,
                       {radius, 0, 0, 0, 6});
    // The gradient makes the top edge 1.14 times as bright and the bottom 0.86; pressed, its sign
    // turns and the lighter edge is at the bottom.
    painter_.Shape(e.toCanvas, {}, e.size, body, UiMode::Box,
                   {radius, b.pressed ? -0.12f : 0.14f, 2.5f, live && !b.pressed ? 0.12f : 0.0f});
    if (!e.box || e.box->picture.empty()) return;
    // Each helper returns true when it has dealt with the picture, so its name is tried as an
    // icon, then as a world picture, and only then handed to Picture.
    if (ButtonIcon(e, live, b.pressed)) return;
    if (ButtonWorld(e, radius, b.pressed)) return;
    float side = std::min(e.size.x, e.size.y) * 0.7f;
    Picture(e.toCanvas, {0, 0}, {side, side}, e.box->picture, body);
}

// A button's icon: before its caption, or alone in the middle. False when its picture is no icon.
bool UiRenderer::ButtonIcon(const UiElement& e, bool live, bool pressed) {
    // SelectedLook calls this without checking for a box, hence the test here.
    std::string_view icon = e.box ? IconName(e.box->picture) : std::string_view{};
    if (icon.empty()) return false;
    const float side = IconSide(e.size);
    const bool captioned = e.text && !e.text->text.empty();
    // With a caption the icon's centre sits three quarters of its side in from the left edge. On a
    // 200 by 60 button the side is 33 and the centre is at -75.25, which leaves a gap of 8.25. The
    // drop of 2 when pressed matches the caption's in TextLook.
    const Vec2 at{captioned ? -e.size.x * 0.5f + side * 0.75f : 0.0f, pressed ? -2.0f : 0.0f};
    PaintIcon(painter_, e.toCanvas, {at.x + 1, at.y - 2}, side, icon, Color{0, 0, 0, 0.35f});
    PaintIcon(painter_, e.toCanvas, at, side, icon, live ? Color{1, 1, 1, 1} : Color{0.85f, 0.85f, 0.85f, 1});
    return true;
}

// A button's world picture over its face, inside a thin rim of its colour; the plain button until the
// picture is drawn. False when its picture is no world picture.
bool UiRenderer::ButtonWorld(const UiElement& e, float radius, bool pressed) {
    const std::string_view world = WorldPictures::NameOf(e.box->picture);
    if (world.empty()) return false;
    std::array<float, 4> uv{};
    // A picture that is not ready still returns true; false would send ButtonLook on to Picture
    // with this name.
    if (!worlds_ || !worlds_->Find(e.box->picture, uv)) return true;
    constexpr float kRim = 5;
    // The rim is taken off both sides, so a 200 by 120 button leaves a face of 190 by 110, with
    // corners slightly tighter than the button's own.
    const Vec2 face{e.size.x - 2 * kRim, e.size.y - 2 * kRim};
    painter_.WorldPicture(e.toCanvas, {0, pressed ? -1.5f : 0.0f}, face, std::max(0.0f, radius - kRim * 0.5f),
                          uv.data(), e.box->greyed, pressed ? Color{0.8f, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1});
    return true;
}

// The current choice of a group: lit up, with a white rim and a tick in its corner.
void UiRenderer::SelectedLook(const UiElement& e, Color c) {
    float radius = std::min(16.0f, std::min(e.size.x, e.size.y) * 0.3f);
    // Painted before the body, which then covers all but a border of 5 on each side. The radius
    // grows by the same 5, so the inner and outer corners share a centre.
    painter_.Shape(e.toCanvas, {}, {e.size.x + 10, e.size.y + 10}, Color{1, 1, 1, 0.95f}, UiMode::Box,
                   {radius + 5});
    painter_.Shape(e.toCanvas, {}, e.size, Scale(c, 1.15f), UiMode::Box, {radius, 0.14f, 0, 0.12f});
    const Vec2 corner{e.size.x * 0.5f - 14, e.size.y * 0.5f - 14};
    // A Ring with no thickness is a filled disc, because the shader cuts the hole only when
    // vParam.w is above 0. These two make a green dot with a white edge at the top right.
    painter_.Shape(e.toCanvas, corner, {20, 20}, Color{1, 1, 1, 1}, UiMode::Ring);
    painter_.Shape(e.toCanvas, corner, {12, 12}, Color{0.16f, 0.62f, 0.28f, 1}, UiMode::Ring);
    // Passed as live although the button is not interactable, so the chosen entry's icon stays
    // white.
    ButtonIcon(e, true, false);
}

void UiRenderer::PanelLook(const Affine2& xf, Vec2 size, Color c) {
    if (c.a <= 0.001f) return;
    // Within one unit of the reference size counts as full screen. Such a panel gets square
    // corners, as rounded ones would let the scene show through at the edges.
    bool fullScreen = size.x >= kReferenceWidth - 1 && size.y >= kReferenceHeight - 1;
    if (fullScreen) {
        painter_.Shape(xf, {}, size, c, UiMode::Box, {0, 0.12f});
        return;
    }
    float radius = std::min(22.0f, std::min(size.x, size.y) * 0.25f);
    // Low strips and fairly transparent panels go without a shadow, which would show through the
    // latter. Its alpha follows the panel's, so the two fade together.
    if (c.a > 0.6f && size.y > 80)
        painter_.Shape(xf, {0, -6}, size, Color{0, 0, 0, 0.35f * c.a}, UiMode::Shadow, {radius, 0, 0, 0, 14});
    painter_.Shape(xf, {}, size, c, UiMode::Box, {radius, 0.08f, size.y > 80 ? 2.0f : 0.0f});
}

void UiRenderer::Picture(const Affine2& xf, Vec2 centre, Vec2 size, const std::string& picture, Color c) {
    const bool wide = size.x > size.y * 1.6f;
    float side = std::min(size.x, size.y);
    if (wide) {
        // A strip with its picture at the left end (the coin counter).
        PanelLook(xf, size, c);
        // For a 200 by 50 strip about the origin the side is 50, so the picture's centre moves to
        // -100 + 27.5 = -72.5 and its side shrinks to 39.
        centre = {centre.x - size.x * 0.5f + side * 0.55f, centre.y};
        side *= 0.78f;
    }
    if (picture == "coin") {
        painter_.Shape(xf, {centre.x, centre.y - 2}, {side, side}, Color{0, 0, 0, 0.3f}, UiMode::Ring);
        painter_.Shape(xf, centre, {side, side}, Color{1, 1, 1, 1}, UiMode::Coin);
    } else if (picture == "lock") {
        // On a strip the panel is already the background, so the disc behind the lock is made
        // fully transparent.
        painter_.Shape(xf, centre, {side, side}, wide ? Color{0, 0, 0, 0} : c, UiMode::Ring);
        painter_.Shape(xf, centre, {side * 0.72f, side * 0.72f}, Color{1.0f, 0.82f, 0.3f, 1}, UiMode::Lock);
    } else if (picture == "marker") {
        // An arrow pointing up the element's own axis (the map turns it with the heading).
        painter_.Shape(xf, centre, {side * 1.2f, side * 1.2f}, Color{0, 0, 0, 0.6f}, UiMode::Triangle,
                       {0, 0, 0, 0, 2});
        painter_.Shape(xf, centre, {side, side}, c, UiMode::Triangle, {0, 0, 0, 0, 2});
    } else if (!wide) {
        // A name that matches none of the above becomes a plain box in the given colour; a wide
        // element has its panel already and needs nothing more.
        painter_.Shape(xf, centre, size, c, UiMode::Box, {8, 0.1f});
    }
}

void UiRenderer::ImageLook(const UiElement& e, float dim) {
    const Image& img = *e.image;
    if (!img.enabled) return;
    Color c = img.color;
    // An image left white takes the colour of its box, alpha included, unless that box is fully
    // transparent.
    if (e.box && e.box->color.a > 0 && c.r >= 0.999f && c.g >= 0.999f && c.b >= 0.999f) c = e.box->color;
    if (dim < 1) c = Grey(c);
    // The image's own picture comes before the box's. When neither has one this ends up as an
    // empty string, which the next test treats as no picture.
    const std::string& picture = !img.picture.empty() ? img.picture : (e.box ? e.box->picture : img.picture);
    // Only a completely filled image shows its picture; a partly filled one is drawn as a meter
    // even if it has one.
    if (!picture.empty() && img.fillAmount() >= 0.999f) {
        Picture(e.toCanvas, {}, e.size, picture, c);
        return;
    }
    float radius = std::min(10.0f, e.size.y * 0.3f);
    if (img.fillAmount() < 0.999f) {
        // The empty part of a meter stays visible as a dark track.
        painter_.Shape(e.toCanvas, {}, e.size, Color{0.05f, 0.06f, 0.08f, 0.6f * c.a}, UiMode::Box,
                       {radius, 0, 1.5f});
    }
    // The bar grows from the left edge: with a width of 200 and a fill of 0.25 it is 50 wide and
    // centred at -100 + 25 = -75.
    float filled = e.size.x * img.fillAmount();
    if (filled <= 0.5f) return;
    // The radius is held to half the filled width, so a bar only 8 wide is rounded by 4 at most.
    painter_.Shape(e.toCanvas, {-e.size.x * 0.5f + filled * 0.5f, 0}, {filled, e.size.y}, c, UiMode::Box,
                   {std::min(radius, filled * 0.5f), 0.2f, 0, 0.15f});
}

void UiRenderer::SliderLook(const UiElement& e, float dim) {
    const Slider& s = *e.slider;
    float span = s.maxValue - s.minValue;
    // A range that is empty or reversed puts the knob at the left end and avoids a division by
    // zero. From 0 to 10, a value of 2.5 gives 0.25.
    float t = span > 0 ? Clamp01((s.value() - s.minValue) / span) : 0;
    Color accent = e.box && e.box->color.a > 0 ? e.box->color : Color{0.95f, 0.6f, 0.12f, 1};
    if (dim < 1) accent = Grey(accent);
    float trackH = std::max(10.0f, e.size.y * 0.28f);
    painter_.Shape(e.toCanvas, {}, {e.size.x, trackH}, Color{0.05f, 0.06f, 0.09f, 0.75f}, UiMode::Box,
                   {trackH * 0.5f, 0, 1.5f});
    float filled = e.size.x * t;
    if (filled > 1)
        painter_.Shape(e.toCanvas, {-e.size.x * 0.5f + filled * 0.5f, 0}, {filled, trackH}, accent,
                       UiMode::Box, {trackH * 0.5f, 0.25f});
    // The larger of two rules, so that the knob always stands out from its track: a height of 50
    // gives a track of 14 and a knob of 40, a height of 20 gives 10 and 22.
    float knob = std::max(trackH * 2.2f, e.size.y * 0.8f);
    // The knob's centre rides on the end of the filled part, so at either extreme half of the knob
    // reaches past the element's edge.
    Vec2 at{-e.size.x * 0.5f + filled, 0};
    painter_.Shape(e.toCanvas, {at.x, at.y - 3}, {knob, knob}, Color{0, 0, 0, 0.3f}, UiMode::Ring);
    painter_.Shape(e.toCanvas, at, {knob, knob}, Color{0.96f, 0.96f, 0.98f, 1}, UiMode::Ring);
    painter_.Shape(e.toCanvas, at, {knob * 0.45f, knob * 0.45f}, accent, UiMode::Ring);
}

void UiRenderer::TextLook(const UiElement& e, const std::vector<UiElement>& all, float dim) {
    const Text& t = *e.text;
    Color c = t.color;
    // The caption of a dimmed button is both darkened and made more transparent.
    if (dim < 1) c = WithAlpha(Scale(c, 0.85f), c.a * dim);
    // Text fits the box it sits in (its own, or its parent's).
    float maxWidth = 0;
    // With neither a box of its own nor a parent's, maxWidth stays 0, which Text takes as no
    // limit.
    if (e.box) {
        maxWidth = e.box->size.x * 0.9f;
    } else if (const UiElement* parent = ParentBox(e, all)) {
        // Text is centred on its own position, so a sideways shift costs room on both sides: in a
        // parent box 200 wide, a caption 30 off the middle gets 180 - 60 = 120.
        maxWidth = parent->box->size.x * 0.9f - std::fabs(e.object->transform().localPosition().x) * 2;
    }
    if (maxWidth < 0) maxWidth = 0;
    const Button* owner = OwningButton(e.object);
    Vec2 at = owner && owner->pressed ? Vec2{0, -2} : Vec2{0, 0};
    if (e.box && !IconName(e.box->picture).empty()) {
        // The caption takes the room right of its icon.
        const float side = IconSide(e.size);
        // ButtonIcon keeps one and a half icon sides at the left, so the centre of the remaining
        // room lies half of that to the right. On a 200 by 60 button the caption moves by 24.75
        // and may be (200 - 49.5) * 0.9, about 135, wide.
        at.x += side * 0.75f;
        maxWidth = std::max(0.0f, (e.size.x - side * 1.5f) * 0.9f);
    }
    if (t.fontSize >= 18) {
        // The shadow falls further for larger text: at size 40 it is 2 down and 1.2 right. It is
        // given the same maxWidth as the caption, so both shrink alike and stay aligned.
        float drop = std::max(1.5f, t.fontSize * 0.05f);
        painter_.Text(e.toCanvas, {at.x + drop * 0.6f, at.y - drop}, t.text, t.fontSize,
                      Color{0, 0, 0, 0.4f * c.a}, maxWidth);
    }
    painter_.Text(e.toCanvas, at, t.text, t.fontSize, c, maxWidth);
}

// --- the driving controls

void UiRenderer::Controls(const std::vector<OnScreenControl>& controls) {
    // Controls carry canvas positions already, so they need no element transform of their own.
    const Affine2 id;
    const Color plate{0.05f, 0.07f, 0.1f, 0.45f}, held{0.95f, 0.6f, 0.12f, 0.75f}, mark{1, 1, 1, 0.9f};
    for (const OnScreenControl& c : controls) {
        Color back = c.held ? held : plate;
        switch (c.kind) {
            case ControlKind::Left:
            case ControlKind::Right:
                painter_.Shape(id, c.centre, c.size, back, UiMode::Ring);
                // The arrow sits 4 off centre towards the side it points to. The last style value
                // is the shader's triangle direction, 1 for left and 0 for right.
                painter_.Shape(id, {c.centre.x + (c.kind == ControlKind::Left ? -4.0f : 4.0f), c.centre.y},
                               {c.size.x * 0.45f, c.size.y * 0.45f}, mark, UiMode::Triangle,
                               {0, 0, 0, 0, c.kind == ControlKind::Left ? 1.0f : 0.0f});
                break;
            case ControlKind::Gas:
            case ControlKind::Brake: {
                Color pedal = c.kind == ControlKind::Gas ? Color{0.2f, 0.65f, 0.3f, 0.7f}
                                                         : Color{0.8f, 0.2f, 0.2f, 0.7f};
                // A held pedal is brighter and 5 percent smaller; its alpha does not change.
                if (c.held) pedal = Scale(pedal, 1.3f);
                Vec2 size = c.held ? Vec2{c.size.x * 0.95f, c.size.y * 0.95f} : c.size;
                painter_.Shape(id, {c.centre.x, c.centre.y - 4}, size, Color{0, 0, 0, 0.3f}, UiMode::Shadow,
                               {18, 0, 0, 0, 6});
                painter_.Shape(id, c.centre, size, pedal, UiMode::Box, {18, 0.15f, 2});
                // Five ribs, each 15 percent of the height apart: on a pedal 160 high they lie at
                // -48, -24, 0, 24 and 48 from its centre.
                for (int i = -2; i <= 2; ++i)
                    painter_.Shape(id, {c.centre.x, c.centre.y + static_cast<float>(i) * size.y * 0.15f},
                                   {size.x * 0.6f, 6}, Color{0, 0, 0, 0.25f}, UiMode::Box, {3});
                // The label hangs 20 below the bottom edge, so it moves up slightly when the held
                // pedal shrinks.
                painter_.Text(id, {c.centre.x, c.centre.y - size.y * 0.5f - 20},
                              c.kind == ControlKind::Gas ? "GAS" : "BRAKE", 20, Color{1, 1, 1, 0.8f});
                break;
            }
            case ControlKind::Wheel: {
                painter_.Shape(id, c.centre, c.size, Color{0.08f, 0.08f, 0.1f, 0.75f}, UiMode::Ring,
                               {0, 0, 0, 0, c.size.x * 0.09f});
                // The value is in degrees. With y up a positive angle turns anticlockwise, so the
                // sign is changed to make positive values turn the wheel clockwise: at 90 the mark
                // at the top is on the right.
                float a = -c.value * kDegToRad;
                Affine2 turn{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), c.centre.x, c.centre.y};
                for (float spoke : {0.0f, 120.0f, 240.0f}) {
                    // Spokes are laid along the x axis, so 90 degrees are added to make the first
                    // one point to the top.
                    float s = (spoke + 90) * kDegToRad;
                    Affine2 arm{std::cos(s), std::sin(s), -std::sin(s), std::cos(s), 0, 0};
                    // The product of turn and arm, which applies the spoke's own angle first and
                    // then the wheel's. The arm has no offset, so the wheel's centre carries over
                    // as it is.
                    Affine2 both{turn.a * arm.a + turn.c * arm.b,
                                 turn.b * arm.a + turn.d * arm.b,
                                 turn.a * arm.c + turn.c * arm.d,
                                 turn.b * arm.c + turn.d * arm.d,
                                 turn.tx,
                                 turn.ty};
                    // Runs from 0.01 to 0.43 of the wheel's width, just past the rim's inner edge
                    // at 0.41, so no gap shows between spoke and rim.
                    painter_.Shape(both, {c.size.x * 0.22f, 0}, {c.size.x * 0.42f, 16},
                                   Color{0.15f, 0.15f, 0.17f, 0.85f}, UiMode::Box, {6});
                }
                painter_.Shape(turn, {}, {c.size.x * 0.26f, c.size.x * 0.26f},
                               c.held ? held : Color{0.2f, 0.2f, 0.23f, 0.9f}, UiMode::Ring);
                painter_.Shape(turn, {0, c.size.y * 0.45f}, {14, 14}, Color{0.95f, 0.6f, 0.12f, 0.95f},
                               UiMode::Ring);
                break;
            }
            case ControlKind::Stick:
                painter_.Shape(id, c.centre, c.size, plate, UiMode::Ring);
                // A knob offset of 1 moves the disc by 0.3 of the plate's size; its own radius is
                // 0.2, so its edge then just meets the plate's.
                painter_.Shape(
                    id, {c.centre.x + c.knob.x * c.size.x * 0.3f, c.centre.y + c.knob.y * c.size.y * 0.3f},
                    {c.size.x * 0.4f, c.size.y * 0.4f}, c.held ? held : Color{0.9f, 0.9f, 0.92f, 0.8f},
                    UiMode::Ring);
                break;
            case ControlKind::TiltGauge:
                // A radius of half the height gives the gauge round ends. The dot's centre reaches
                // 0.45 of the width to either side at values of -1 and 1.
                painter_.Shape(id, c.centre, c.size, plate, UiMode::Box, {c.size.y * 0.5f});
                painter_.Shape(id, {c.centre.x + c.value * c.size.x * 0.45f, c.centre.y},
                               {c.size.y * 0.8f, c.size.y * 0.8f}, Color{0.95f, 0.6f, 0.12f, 0.95f},
                               UiMode::Ring);
                painter_.Text(id, {c.centre.x, c.centre.y + c.size.y + 4}, "TILT TO STEER", 18,
                              Color{1, 1, 1, 0.75f});
                break;
        }
    }
}

// --- advertising

void UiRenderer::Banners(const std::vector<BannerView>& banners) {
    const Affine2 id;
    const CanvasMapping& m = painter_.mapping();
    for (const BannerView& b : banners) {
        // Half the banner's height of 50, so it lies flush with the window's edge.
        float y = b.top ? m.halfHeight() - 25 : -m.halfHeight() + 25;
        painter_.Shape(id, {b.x, y}, {b.width, 50}, Color{0.97f, 0.97f, 0.95f, 0.97f}, UiMode::Box,
                       {4, 0.05f, 1});
        painter_.Shape(id, {b.x - b.width * 0.5f + 18, y}, {22, 16}, Color{0.95f, 0.7f, 0.1f, 1}, UiMode::Box,
                       {3});
        painter_.Text(id, {b.x - b.width * 0.5f + 18, y}, "Ad", 11, Color{0.1f, 0.1f, 0.1f, 1});
        // Moved right and narrowed to clear the badge: on a banner 320 wide the badge ends at -131
        // from the centre and the text keeps within -120 to 140.
        painter_.Text(id, {b.x + 10, y}, "Tow Masters 3D - free on the store", 18,
                      Color{0.15f, 0.2f, 0.3f, 1}, b.width - 60);
    }
}

void UiRenderer::AdCard(const AdCardView& card) {
    const Affine2 id;
    const CanvasMapping& m = painter_.mapping();
    // Sized from the mapping and not from the reference size, so it covers the whole window
    // whatever its proportions.
    painter_.Shape(id, {}, {m.halfWidth() * 2, m.halfHeight() * 2}, Color{0.02f, 0.02f, 0.03f, 0.96f},
                   UiMode::Box);
    // The "product": a sunny road and a big rig, drawn from boxes.
    painter_.Shape(id, {0, 10}, {1000, 520}, Color{0.36f, 0.62f, 0.95f, 1}, UiMode::Box, {24, 0.25f});
    painter_.Shape(id, {0, -170}, {1000, 180}, Color{0.3f, 0.55f, 0.25f, 1}, UiMode::Box, {24, 0.1f});
    painter_.Shape(id, {0, -170}, {1000, 50}, Color{0.25f, 0.25f, 0.28f, 1}, UiMode::Box);
    painter_.Shape(id, {-60, -95}, {300, 110}, Color{0.85f, 0.2f, 0.15f, 1}, UiMode::Box, {10, 0.15f, 2});
    painter_.Shape(id, {150, -105}, {120, 90}, Color{0.95f, 0.75f, 0.15f, 1}, UiMode::Box, {10, 0.15f, 2});
    painter_.Shape(id, {170, -85}, {60, 36}, Color{0.6f, 0.85f, 1.0f, 1}, UiMode::Box, {6});
    for (float x : {-170.0f, -60.0f, 40.0f, 170.0f}) {
        painter_.Shape(id, {x, -160}, {54, 54}, Color{0.1f, 0.1f, 0.1f, 1}, UiMode::Ring);
        painter_.Shape(id, {x, -160}, {24, 24}, Color{0.75f, 0.75f, 0.78f, 1}, UiMode::Ring);
    }
    painter_.Shape(id, {400, 90}, {90, 90}, Color{1, 0.93f, 0.5f, 1}, UiMode::Ring);
    painter_.Text(id, {0, 190}, "TOW MASTERS 3D", 64, Color{1, 1, 1, 1});
    painter_.Text(id, {0, 120}, "Bigger rigs. Steeper hills. Free to play!", 30, Color{1, 1, 1, 0.95f});
    painter_.Text(id, {-m.halfWidth() + 90, m.halfHeight() - 30},
                  card.network.empty() ? "Advertisement" : card.network, 18, Color{0.8f, 0.8f, 0.85f, 1}, 0,
                  TextAlign::Left);
    char text[64];
    if (card.rewarded) {
        // After 7.5 of 30 seconds `left` is 22.5, shown as 23 because it is rounded up, and `done`
        // is 0.25. A video with no length counts as finished at once.
        float left = std::max(0.0f, card.videoLength - card.secondsShown);
        float done = card.videoLength > 0 ? Clamp01(card.secondsShown / card.videoLength) : 1;
        // The video's progress runs along the bottom, clear of the skip button.
        painter_.Shape(id, {-100, -300}, {800, 12}, Color{0.25f, 0.25f, 0.3f, 1}, UiMode::Box, {6});
        // The centre moves with the width so that the left end stays at -500: at 0.25 the bar is
        // 200 wide, centred at -400.
        painter_.Shape(id, {-500 + 400 * done, -300}, {800 * done, 12}, Color{0.95f, 0.6f, 0.12f, 1},
                       UiMode::Box, {6});
        if (left > 0) {
            std::snprintf(text, sizeof text, "Reward in %d s", static_cast<int>(std::ceil(left)));
            painter_.Text(id, {-500, -274}, text, 24, Color{1, 1, 1, 0.9f}, 0, TextAlign::Left);
            Vec2 at = CardSkipButton();
            painter_.Shape(id, at, CardButtonSize(), Color{0.35f, 0.37f, 0.42f, 1}, UiMode::Box,
                           {14, 0.12f, 2});
            painter_.Text(id, at, "SKIP", 30, Color{1, 1, 1, 1});
            // While the reward is still pending only SKIP is shown. Once the time is up the code
            // goes on to the close button at the end.
            return;
        }
        painter_.Text(id, {-500, -274}, "Reward earned!", 24, Color{1, 0.85f, 0.3f, 1}, 0, TextAlign::Left);
    } else if (card.secondsShown < card.closableAfter) {
        // Rounded up, so the count stays at 1 until the moment the cross takes its place.
        std::snprintf(text, sizeof text, "%d",
                      static_cast<int>(std::ceil(card.closableAfter - card.secondsShown)));
        painter_.Shape(id, CardCloseButton(), CardCloseSize(), Color{0.2f, 0.2f, 0.24f, 0.9f}, UiMode::Ring);
        painter_.Text(id, CardCloseButton(), text, 30, Color{1, 1, 1, 0.9f});
        return;
    }
    // Reached only when the card may be closed: the reward is earned, or an unrewarded card has
    // been shown for long enough.
    Vec2 at = CardCloseButton();
    painter_.Shape(id, at, CardCloseSize(), Color{0.95f, 0.95f, 0.97f, 1}, UiMode::Ring);
    painter_.Text(id, at, "X", 34, Color{0.1f, 0.1f, 0.12f, 1});
}

namespace {

// The words of `text` in lines no wider than `width` at `size` (a longer word gets a line of its own).
std::vector<std::string> WrapWords(const Font& font, const std::string& text, float size, float width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        // Splits at single spaces only. Two spaces in a row give an empty word, which keeps the
        // double gap inside a line, while spaces at the very start are dropped.
        const size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a word wider than the limit stand alone; without it an
        // empty line would be pushed first.
        if (!line.empty() && font.Measure(longer, size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // The last line is still pending when the words run out. Empty text gives no lines at all.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

void UiRenderer::Notice(const NoticeView& notice) {
    constexpr float kTextSize = 28, kTextWidth = 680;
    const Affine2 id;
    const CanvasMapping& m = painter_.mapping();
    // Dims the whole window behind the dialog, so it has to be painted before the panel.
    painter_.Shape(id, {}, {m.halfWidth() * 2, m.halfHeight() * 2}, Color{0, 0, 0, 0.55f}, UiMode::Box);
    painter_.Shape(id, {0, 6}, {800, 380}, Color{0, 0, 0, 0.5f}, UiMode::Shadow, {26, 0, 0, 0, 24});
    painter_.Shape(id, {0, 10}, {780, 360}, Color{0.14f, 0.15f, 0.19f, 1}, UiMode::Box, {24, 0.08f, 2});
    painter_.Text(id, {0, 150}, "PROGRESS", 26, Color{1, 0.75f, 0.25f, 1});
    const std::vector<std::string> lines = WrapWords(font_, notice.text, kTextSize, kTextWidth);
    // The first line sits at 95 and each further one a line height lower. The count is not limited
    // here, so the message must be short enough to end above the button.
    float y = 95;
    for (const std::string& line : lines) {
        // The width is passed again although the lines are wrapped, so that a single word too long
        // for a line is shrunk to fit the panel.
        painter_.Text(id, {0, y}, line, kTextSize, Color{1, 1, 1, 0.95f}, kTextWidth);
        y -= font_.LineHeight(kTextSize);
    }
    painter_.Shape(id, NoticeButton(), NoticeButtonSize(), Color{0.95f, 0.6f, 0.12f, 1}, UiMode::Box,
                   {16, 0.15f, 2});
    painter_.Text(id, NoticeButton(), notice.button, 32, Color{1, 1, 1, 1});
}

}  // namespace hg::desktop
