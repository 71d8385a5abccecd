// The portable decimal texts must read and write exactly what the desktop's C++ library does, so
// that scenario output stays the same byte for byte; the library's to_chars/from_chars is the oracle.
#include "platform/core/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace hg {
namespace {

// A default-constructed format stands for "no format asked for". That case needs the to_chars
// overload without a format argument, which picks the shorter of fixed and scientific text by
// itself.
template <class T>
std::string Library(T value, std::chars_format format = std::chars_format{}) {
    // Fixed form is the long one: the largest double has 309 digits before the point and 5e-324
    // needs 324 places after it, so 512 holds either with a sign.
    char buffer[512];
    auto [end, ec] = format == std::chars_format{}
                         ? std::to_chars(buffer, buffer + sizeof buffer, value)
                         : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    // EXPECT and not ASSERT, since ASSERT returns without a value and this function must return a
    // string.
    EXPECT_EQ(ec, std::errc());
    return std::string(buffer, end);
}

// Copies the bits unchanged, so any pattern can come out: subnormals, infinities and NaN as well.
// Callers filter what they cannot compare.
double DoubleFromBits(uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

float FloatFromBits(uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

TEST(Decimal, ShortestTextMatchesTheLibraryOnChosenValues) {
    // Chosen around the places where the text changes form. 100.0 stays "100" because "1e+02" is
    // longer, while 1e15 becomes "1e+15". 9007199254740993 is 2^53 + 1, which no double holds, so
    // it is already 9007199254740992 here.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.5,
                             0.1,
                             0.2 + 0.1,
                             1e-4,
                             1e-5,
                             123456.0,
                             1e15,
                             1e16,
                             1e20,
                             1e21,
                             1e22,
                             1e23,
                             5e-324,
                             2.5e-308,
                             1.7976931348623157e308,
                             0.5,
                             1234.5678,
                             3.0e-7,
                             9007199254740993.0,
                             0.000123,
                             100.0,
                             1e-7,
                             16.0 / 3.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        EXPECT_EQ(ShortestText(v), Library(v)) << v;
        EXPECT_EQ(ShortestFixedText(v), Library(v, std::chars_format::fixed)) << v;
        // A float needs its own digit search: 0.1f prints as 0.1, but the same number held as a
        // double would need 0.10000000149011612.
        EXPECT_EQ(ShortestText(static_cast<float>(v)), Library(static_cast<float>(v))) << v;
    }
}

TEST(Decimal, ShortestTextMatchesTheLibraryOnRandomBits) {
    // The fixed seed draws the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        const double d = DoubleFromBits(random());
        // About one double pattern in 2048 is a NaN, and one float pattern in 256. Infinities are
        // still compared.
        if (std::isnan(d)) continue;
        // Stops at the first mismatch instead of printing thousands, and shows the bits because
        // the decimal text is the very thing in doubt.
        ASSERT_EQ(ShortestText(d), Library(d)) << "bits " << std::hex << std::bit_cast<uint64_t>(d);
        const float f = FloatFromBits(static_cast<uint32_t>(random()));
        if (std::isnan(f)) continue;
        ASSERT_EQ(ShortestText(f), Library(f)) << "bits " << std::hex << std::bit_cast<uint32_t>(f);
    }
}

TEST(Decimal, ShortestTextMatchesTheLibraryOnGameSizedNumbers) {
    // Positions, times and speeds as the game prints them: a few digits either side of the point.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> spread(-5000.0, 5000.0);
    for (int i = 0; i < 20000; ++i) {
        // Rounding to six places gives doubles with short texts such as 1234.567891; the raw draws
        // would mostly need 16 or 17 digits.
        const double d = std::round(spread(random) * 1e6) / 1e6;
        ASSERT_EQ(ShortestText(d), Library(d)) << d;
        ASSERT_EQ(ShortestText(static_cast<float>(d)), Library(static_cast<float>(d))) << d;
        ASSERT_EQ(ShortestFixedText(d), Library(d, std::chars_format::fixed)) << d;
    }
}

TEST(Decimal, ReadDecimalAcceptsWhatTheLibraryReadsWhole) {
    const char* texts[] = {"0",
                           "-0",
                           "1",
                           "-1.5",
                           "1.",
                           ".5",
                           "2e3",
                           "2E-3",
                           "1e+5",
                           "inf",
                           "-INF",
                           "nan",
                           "Infinity",
                           "nan(x1)",
                           "",
                           "-",
                           "+1",
                           " 1",
                           "1 ",
                           "0x10",
                           "1e",
                           "1e+",
                           ".",
                           "e5",
                           "1.2.3",
                           "abc",
                           "1e999",
                           "-1e999",
                           "1e-400",
                           "4e-320",
                           "12345678901234567890",
                           "0.1f",
                           "infinit",
                           "--1"};
    for (const char* text : texts) {
        const size_t size = std::strlen(text);
        double expected = 0;
        auto [end, ec] = std::from_chars(text, text + size, expected, std::chars_format::general);
        // from_chars is content with a prefix: it reads "1e+" as 1 and stops after the first
        // character. Only a read that reaches the end counts, and "1e999" fails through ec as out
        // of range.
        const bool libraryReads = ec == std::errc() && end == text + size;
        double got = 0;
        EXPECT_EQ(ReadDecimal(text, got), libraryReads) << '"' << text << '"';
        // NaN is unequal to itself, so for it acceptance alone is checked.
        if (libraryReads && !std::isnan(expected)) {
            EXPECT_EQ(got, expected) << '"' << text << '"';
        }
    }
}

TEST(Decimal, ReadDecimalReadsBackEveryShortestText) {
    std::mt19937_64 random(3);
    for (int i = 0; i < 5000; ++i) {
        const double d = DoubleFromBits(random());
        if (!std::isfinite(d)) continue;
        double back = 0;
        ASSERT_TRUE(ReadDecimal(ShortestText(d), back)) << ShortestText(d);
        // Exact equality with no tolerance: the shortest text must still carry enough digits to
        // single out one double.
        ASSERT_EQ(back, d);
    }
}

}  // namespace
}  // namespace hg
