#include "platform/core/decimal.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hg {

namespace {

// A finite non-zero magnitude as its significant digits and the power of ten of the first one.
struct Digits {
    std::string digits;
    int exponent = 0;
};

// The value `digits` x 10^exponent (one digit before the point) reads back as, through `read`.
template <class T>
T ReadBack(const Digits& d, T (*read)(const char*, char**)) {
    std::string text = d.digits.substr(0, 1) + "." + d.digits.substr(1) + "e" + std::to_string(d.exponent);
    return read(text.c_str(), nullptr);
}

Digits Rounded(double magnitude, int count) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", count - 1, magnitude);
    Digits d;
    const char* p = buffer;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') d.digits += *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The same number of digits one step up or down in the last place (empty when it changes the count).
Digits Neighbour(Digits d, bool up) {
    std::string& s = d.digits;
    int i = static_cast<int>(s.size()) - 1;
    if (up) {
        for (; i >= 0 && s[i] == '9'; --i) s[i] = '0';
        if (i < 0) return {};
        ++s[i];
    } else {
        for (; i >= 0 && s[i] == '0'; --i) s[i] = '9';
        if (i < 0 || (i == 0 && s[i] == '1')) return {};
        --s[i];
    }
    return d;
}

// The fewest digits that read back as `magnitude`; of two candidates the nearer (the rounded one).
template <class T>
Digits Shortest(T magnitude, T (*read)(const char*, char**)) {
    const double exact = static_cast<double>(magnitude);
    for (int count = 1; count < 17; ++count) {
        Digits rounded = Rounded(exact, count);
        if (ReadBack(rounded, read) == magnitude) return rounded;
        // Next to a power of two the gap below is half the gap above: the digits on the far side of
        // the value may read back when the nearer ones do not.
        Digits other = Neighbour(rounded, ReadBack(rounded, read) < magnitude);
        if (!other.digits.empty() && ReadBack(other, read) == magnitude) return other;
    }
    return Rounded(exact, 17);
}

// A whole number is written with its exact digits (as the C++ library does), not the shortest ones
// padded with zeros.
std::string Fixed(const Digits& d, double magnitude) {
    const int count = static_cast<int>(d.digits.size());
    if (d.exponent >= count - 1) {
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        return buffer;
    }
    if (d.exponent >= 0) return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    return "0." + std::string(static_cast<size_t>(-d.exponent - 1), '0') + d.digits;
}

std::string Scientific(const Digits& d) {
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1) out += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    return out + (d.exponent < 0 ? "e-" : "e+") + (e < 10 ? "0" : "") + std::to_string(e);
}

// Infinite, not a number, or zero: the text, else empty.
template <class T>
std::string Special(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    return {};
}

template <class T>
std::string ShortestOf(T value, T (*read)(const char*, char**), bool fixedOnly) {
    if (std::string special = Special(value); !special.empty()) return special;
    const std::string sign = value < 0 ? "-" : "";
    const Digits d = Shortest(std::fabs(value), read);
    std::string fixed = Fixed(d, static_cast<double>(std::fabs(value)));
    if (fixedOnly) return sign + fixed;
    std::string scientific = Scientific(d);
    return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

double ReadDouble(const char* text, char** end) {
    return std::strtod(text, end);
}

float ReadFloat(const char* text, char** end) {
    return std::strtof(text, end);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// "nan", "nan(chars)", "inf", "infinity", in any case.
bool IsSpecialWord(std::string_view word) {
    if (EqualsIgnoringCase(word, "inf") || EqualsIgnoringCase(word, "infinity") ||
        EqualsIgnoringCase(word, "nan"))
        return true;
    if (word.size() < 5 || !EqualsIgnoringCase(word.substr(0, 4), "nan(") || word.back() != ')') return false;
    for (char c : word.substr(4, word.size() - 5))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Digits with an optional point (at least one digit), then an optional exponent.
bool IsDecimalForm(std::string_view text) {
    size_t i = 0, digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && IsDigit(text[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != 'e' && text[i] != 'E') return false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t exponentStart = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
    }
    return i > exponentStart && i == text.size();
}

}  // namespace

std::string ShortestText(double value) {
    return ShortestOf(value, ReadDouble, false);
}

std::string ShortestText(float value) {
    return ShortestOf(value, ReadFloat, false);
}

std::string ShortestFixedText(double value) {
    return ShortestOf(value, ReadDouble, true);
}

bool ReadDecimal(std::string_view text, double& out) {
    const std::string_view body = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    const bool special = IsSpecialWord(body);
    if (!special && !IsDecimalForm(body)) return false;
    const std::string copy(text);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    // Beyond a double's range either way; a value in the subnormal range still counts.
    if (!special && errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    out = value;
    return true;
}

}  // namespace hg
