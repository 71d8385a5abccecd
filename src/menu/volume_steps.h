#pragma once
// The settings screen's volume buttons: full, three quarters, half, a quarter, silent, then full again.
#include <cstdint>
#include <string>

namespace hg::menu {

int32_t NextVolumeStep(int32_t percent);
std::string VolumeCaption(const std::string& label, int32_t percent);

}  // namespace hg::menu
