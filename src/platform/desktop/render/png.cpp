/*
 * Hands an RGBA pixel buffer to stb_image_write as a PNG and reports failures through a message.
 */
#include "platform/desktop/render/png.h"

#include <stb_image_write.h>

namespace hg::desktop {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
    // A 2 by 3 picture needs 24 bytes; widening before multiplying avoids int overflow.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "no picture to write to " + path;
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the picture " + path;
        return false;
    }
    return true;
}

}  // namespace hg::desktop
