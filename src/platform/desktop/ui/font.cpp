/*
 * Turns UTF-8 text into textured quads and widths. Load fills the atlas and the glyph table from
 * the first font that works, or switches to block letters, and trueType_ records which. Measure
 * and Layout both branch on that flag, decode the text the same way and scale from the same base
 * size, so a change to spacing in one must be made in the other. The glyph table outlives the
 * atlas texels, which text layout never reads.
 */
#include "platform/desktop/ui/font.h"

#include <stb_easy_font.h>
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>

namespace hg::desktop {

namespace {

struct CodeRange {
    uint32_t first, last;  // inclusive
};
// Latin text plus the arrows, shapes and stars a game's buttons like to use.
constexpr std::array<CodeRange, 7> kRanges{{{32, 126},
                                            {160, 255},
                                            {0x2013, 0x2026},
                                            {0x2190, 0x2199},
                                            {0x25A0, 0x25FF},
                                            {0x2605, 0x2606},
                                            {0x2713, 0x2717}}};

// Block letters are drawn as solid quads: the atlas is one white texel.
constexpr float kBlockCell = 7.0f;

}  // namespace

// The first success returns early and leaves `message` untouched; a null `message` is accepted.
void Font::Load(const std::vector<std::string>& paths, std::string* message) {
    for (const std::string& p : paths)
        if (LoadTrueType(p)) return;
    UseBlockLetters();
    if (message) {
        *message = "no interface font could be read (tried";
        for (const std::string& p : paths) *message += " " + p;
        *message += "); using built-in block letters";
    }
}

bool Font::LoadTrueType(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // stb_truetype keeps pointers into this buffer instead of copying it, so it must stay alive
    // and unchanged until the last use of `info` below.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (data.empty() || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
        return false;

    // A failure after this point leaves a half-filled atlas, which the next attempt or the block
    // letters overwrite.
    atlasWidth_ = 2048, atlasHeight_ = 1024;
    atlas_.assign(static_cast<size_t>(atlasWidth_) * static_cast<size_t>(atlasHeight_), 0);
    stbtt_pack_context pack;
    // The two texels of padding keep neighbouring glyphs from bleeding into each other when the
    // atlas is sampled with filtering.
    if (!stbtt_PackBegin(&pack, atlas_.data(), atlasWidth_, atlasHeight_, 0, 2, nullptr)) return false;
    std::vector<std::vector<stbtt_packedchar>> packed(kRanges.size());
    std::vector<stbtt_pack_range> ranges(kRanges.size());
    for (size_t i = 0; i < kRanges.size(); ++i) {
        // Both ends count, hence the extra one: 32 to 126 makes 95 glyphs.
        packed[i].resize(kRanges[i].last - kRanges[i].first + 1);
        ranges[i].font_size = bakedSize_;
        ranges[i].first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
        ranges[i].array_of_unicode_codepoints = nullptr;
        ranges[i].num_chars = static_cast<int>(packed[i].size());
        ranges[i].chardata_for_range = packed[i].data();
    }
    // The result is zero when some glyph finds no room, and the whole font is then given up in
    // favour of the next path.
    int ok = stbtt_PackFontRanges(&pack, data.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pack);
    if (!ok) return false;

    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The descent is negative, so the difference is the full height: 800 and -200 give 0.8.
    ascent_ = static_cast<float>(ascent) / static_cast<float>(ascent - descent);
    glyphs_.clear();
    for (size_t i = 0; i < kRanges.size(); ++i)
        for (size_t k = 0; k < packed[i].size(); ++k) {
            // The space is exempt from the check below, so its advance is kept.
            uint32_t cp = kRanges[i].first + static_cast<uint32_t>(k);
            // Skip code points the font lacks (they pack as empty boxes).
            if (cp > 32 && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
            // Starting from a pen at zero makes the quad a set of offsets from the pen. The final
            // 0 turns off rounding to whole pixels, which would spoil the glyphs at other sizes.
            float px = 0, py = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed[i].data(), atlasWidth_, atlasHeight_, static_cast<int>(k), &px, &py,
                                &q, 0);
            glyphs_[cp] = Glyph{q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i][k].xadvance};
        }
    trueType_ = true;
    return true;
}

// All 16 texels have full coverage, so the fixed texture coordinates used for block letters sample
// solid ink.
void Font::UseBlockLetters() {
    trueType_ = false;
    glyphs_.clear();
    atlasWidth_ = atlasHeight_ = 4;
    atlas_.assign(16, 255);
    ascent_ = 0.8f;
}

// Falls back to the question mark, and to null when the font lacks that as well; callers then skip
// the character without advancing.
const Font::Glyph* Font::Find(uint32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find('?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

std::vector<uint32_t> Font::Decode(std::string_view text) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < text.size();) {
        auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[k])); };
        uint32_t c = byte(i);
        // The top bits of the first byte tell how many bytes follow: 110 one, 1110 two, 11110
        // three. The value 99 marks a byte that cannot start a character.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 99;
        // A sequence cut off by the end of the text is caught here too, before its missing bytes
        // are read.
        if (extra == 99 || i + extra >= text.size()) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask drops the length bits, leaving five, four or three bits of value. For the bytes
        // C3 A9 that is 3, and 3 * 64 + 0x29 gives 0xE9.
        uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
        bool good = true;
        for (size_t k = 1; k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) good = false;
            cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        out.push_back(good ? cp : '?');
        // After a bad sequence only one byte is skipped, so a valid character behind it survives:
        // C3 41 reads as '?' and 'A'.
        i += good ? extra + 1 : 1;
    }
    return out;
}

float Font::Ascent(float size) const {
    return size * ascent_;
}

float Font::Measure(std::string_view text, float size) const {
    float widest = 0, width = 0;
    // Widths grow in proportion to the size, which lets callers fit text with a single division.
    const float scale = size / bakedSize_;
    for (uint32_t cp : Decode(text)) {
        if (cp == '\n') {
            widest = std::max(widest, width);
            width = 0;
            continue;
        }
        if (!trueType_) {
            // Block letters are measured one at a time as short strings. A size of 10.5 draws them
            // at their natural scale, so 21 doubles them.
            char c[2] = {cp < 128 ? static_cast<char>(cp) : '?', 0};
            width += static_cast<float>(stb_easy_font_width(c)) * size / (kBlockCell * 1.5f);
        } else if (const Glyph* g = Find(cp)) {
            width += g->advance * scale;
        }
    }
    // The last line has no newline to record it, so it is compared here.
    return std::max(widest, width);
}

// Expects a single line: a newline is not a break here but is looked up like other characters.
// Quads are appended, and `out` is not cleared.
void Font::Layout(std::string_view line, float size, float x, float baseline,
                  std::vector<GlyphQuad>& out) const {
    if (!trueType_) {
        // stb_easy_font draws 7-unit-high letters with y down from the top of the line.
        std::string ascii;
        for (uint32_t cp : Decode(line)) ascii.push_back(cp < 128 && cp >= 32 ? static_cast<char>(cp) : '?');
        // stb_easy_font stops when the buffer is full, so too small a buffer would lose the end of
        // the line.
        std::vector<char> buffer(ascii.size() * 300 + 64);
        int quads =
            stb_easy_font_print(0, 0, ascii.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
        const float s = size / (kBlockCell * 1.5f);
        const float top = baseline - Ascent(size);
        // Must match the 16-byte vertex that stb_easy_font writes, four to a quad.
        struct EasyVertex {
            float x, y, z;
            unsigned char c[4];
        };
        const auto* v = reinterpret_cast<const EasyVertex*>(buffer.data());
        for (int q = 0; q < quads; ++q) {
            // Vertices 0 and 2 are opposite corners, enough to describe the upright rectangle.
            const EasyVertex* a = v + q * 4;
            out.push_back(
                {x + a[0].x * s, top + a[0].y * s, x + a[2].x * s, top + a[2].y * s, 0.1f, 0.1f, 0.9f, 0.9f});
        }
        return;
    }
    const float scale = size / bakedSize_;
    float pen = x;
    for (uint32_t cp : Decode(line)) {
        const Glyph* g = Find(cp);
        if (!g) continue;
        // Blank glyphs such as the space add no quad but still move the pen.
        if (g->x1 > g->x0)
            out.push_back({pen + g->x0 * scale, baseline + g->y0 * scale, pen + g->x1 * scale,
                           baseline + g->y1 * scale, g->u0, g->v0, g->u1, g->v1});
        pen += g->advance * scale;
    }
}

}  // namespace hg::desktop
