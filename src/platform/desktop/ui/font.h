#pragma once
// Text for the interface: a TrueType font baked into a glyph atlas (stb_truetype), with built-in
// block letters as the fallback when no font file can be read.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hg::desktop {

// One glyph quad in pixels (y grows downwards) and its atlas coordinates.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class Font {
  public:
    // Loads the first readable font of `paths`. Without one the block letters are used and
    // `message` says so; the font is usable either way.
    void Load(const std::vector<std::string>& paths, std::string* message);
    bool hasTrueType() const { return trueType_; }

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    // One byte of coverage per texel.
    const std::vector<uint8_t>& atlas() const { return atlas_; }
    // Frees the atlas's texels once the renderer holds them (the glyph metrics stay).
    void ReleaseAtlas() { std::vector<uint8_t>().swap(atlas_); }

    // Width of the widest line of `text` at `size` pixels.
    float Measure(std::string_view text, float size) const;
    float LineHeight(float size) const { return size * 1.2f; }
    // Distance from the top of a line to its baseline.
    float Ascent(float size) const;
    // Quads of one line of text from the pen position (x, baseline).
    void Layout(std::string_view line, float size, float x, float baseline,
                std::vector<GlyphQuad>& out) const;

    // The UTF-8 code points of `text` (bad bytes read as '?').
    static std::vector<uint32_t> Decode(std::string_view text);

  private:
    struct Glyph {
        float x0, y0, x1, y1;  // offsets from the pen at the baked size
        float u0, v0, u1, v1;
        float advance;
    };
    bool LoadTrueType(const std::string& path);
    void UseBlockLetters();
    const Glyph* Find(uint32_t codepoint) const;

    bool trueType_ = false;
    float bakedSize_ = 64;
    float ascent_ = 0.8f;  // of the baked size
    int atlasWidth_ = 0, atlasHeight_ = 0;
    std::vector<uint8_t> atlas_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
};

}  // namespace hg::desktop
