#include "menu/volume_steps.h"

namespace hg::menu {

int32_t NextVolumeStep(int32_t percent) {
    if (percent <= 0) return 100;
    // A value between the notches (edited by hand) drops to the notch below it.
    return ((percent - 1) / 25) * 25;
}

std::string VolumeCaption(const std::string& label, int32_t percent) {
    return label + " " + std::to_string(percent) + "%";
}

}  // namespace hg::menu
