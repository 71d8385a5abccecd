#pragma once
// The graphics quality a player who never chose one starts with, judged from the device.
#include <string>

namespace hg::desktop {

struct DeviceTraits {
    // Device pixels per CSS pixel.
    float pixelRatio = 1;
    // The screen in CSS pixels (0: unknown).
    int screenWidth = 0, screenHeight = 0;
    // A finger is the pointer (a phone or a tablet).
    bool touch = false;
    // The graphics processor's name, as the browser or the driver tells it.
    std::string gpu;
};

// 1 (fast), 2 (normal) or 3 (awesome), as stored under "QualitySetting".
int QualityChoiceForDevice(const DeviceTraits& device);

}  // namespace hg::desktop
