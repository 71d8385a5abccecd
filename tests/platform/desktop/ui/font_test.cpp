// Text measuring and layout, with the DejaVu font or the built-in block letters.
#ifdef HAULAGE_DESKTOP

#include "platform/desktop/ui/font.h"

#include <gtest/gtest.h>

using namespace hg::desktop;

namespace {

TEST(Font, DecodesUtf8AndMarksBadBytes) {
    // The four characters take one, two, three and four bytes. For the second, C3 A9 gives (3 <<
    // 6) | 0x29 = 0xE9.
    EXPECT_EQ(Font::Decode("A\xC3\xA9\xE2\x96\xB6\xF0\x9F\x9A\x9A"),
              (std::vector<uint32_t>{'A', 0xE9, 0x25B6, 0x1F69A}));
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(Font::Decode("\xFF"
                           "b"),
              (std::vector<uint32_t>{'?', 'b'}));
    // Each byte of the unfinished sequence gets its own mark, so two bytes give two.
    EXPECT_EQ(Font::Decode("\xE2\x96"), (std::vector<uint32_t>{'?', '?'})) << "a cut-off sequence";
    // Only the lead byte is marked; decoding resumes at the byte that failed to continue it, so
    // the A is not swallowed.
    EXPECT_EQ(Font::Decode("\xC3"
                           "A"),
              (std::vector<uint32_t>{'?', 'A'}))
        << "a broken continuation";
    EXPECT_TRUE(Font::Decode("").empty());
}

TEST(Font, MissingFontFallsBackToBlockLetters) {
    Font f;
    std::string message;
    f.Load({"/no/such/font.ttf"}, &message);
    EXPECT_FALSE(f.hasTrueType());
    // The message names the path that was tried, so a missing font can be traced.
    EXPECT_NE(message.find("/no/such/font.ttf"), std::string::npos);
    EXPECT_GT(f.Measure("PLAY", 32), 0);
    std::vector<GlyphQuad> quads;
    f.Layout("PLAY", 32, 0, 0, quads);
    EXPECT_FALSE(quads.empty());
}

TEST(Font, TrueTypeTextGrowsWithItsLengthAndSize) {
    Font f;
    std::string message;
    f.Load({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, &message);
    if (!f.hasTrueType()) GTEST_SKIP() << message;
    EXPECT_GT(f.Measure("PLAYING", 32), f.Measure("PLAY", 32));
    EXPECT_NEAR(f.Measure("PLAY", 64), 2 * f.Measure("PLAY", 32), 0.5);
    EXPECT_FLOAT_EQ(f.Measure("AB\nABCD", 20), f.Measure("ABCD", 20)) << "the widest line counts";
    std::vector<GlyphQuad> quads;
    f.Layout("A B", 40, 10, 100, quads);
    // The space adds no quad but still moves the pen on, which the gap between the two letters'
    // edges confirms.
    ASSERT_EQ(quads.size(), 2u) << "a space draws nothing";
    EXPECT_GT(quads[1].x0, quads[0].x1);
    // Here y grows downwards and the baseline is at 100, so the top of a letter has the smaller y.
    EXPECT_LT(quads[0].y0, 100) << "letters stand above the baseline";
    EXPECT_GT(f.Measure("\xE2\x96\xB6", 32), 0) << "the arrows are in the atlas";
}

}  // namespace

#endif
