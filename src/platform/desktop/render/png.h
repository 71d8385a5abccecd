#pragma once
// Pictures on disk.
#include <cstdint>
#include <string>
#include <vector>

namespace hg::desktop {

// Writes an RGBA picture (rows from the top) as PNG; false with a message on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace hg::desktop
