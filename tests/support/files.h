#pragma once
// File and shell helpers shared by the tests that run the real binary.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hg::testing_support {

// Single-quotes a word for /bin/sh.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

}  // namespace hg::testing_support
