#include "platform/desktop/render/device_quality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace hg::desktop {

namespace {

constexpr int kFast = 1, kNormal = 2;
// A screen whose shorter side is below this many CSS pixels is a phone's.
constexpr int kPhoneShortSide = 600;

// Drawing on the processor, or a graphics chip of the phones of some years ago.
constexpr std::array<std::string_view, 11> kWeakGpus = {
    "swiftshader", "llvmpipe",      "softpipe",      "software",    "basic render", "mali-4",
    "mali-t",      "adreno (tm) 3", "adreno (tm) 4", "powervr sgx", "videocore"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool WeakGpu(const std::string& name) {
    const std::string lower = Lower(name);
    return std::any_of(kWeakGpus.begin(), kWeakGpus.end(),
                       [&](std::string_view weak) { return lower.find(weak) != std::string::npos; });
}

bool SmallPhone(const DeviceTraits& d) {
    const int shortSide = std::min(d.screenWidth, d.screenHeight);
    return shortSide > 0 && shortSide < kPhoneShortSide && (d.touch || d.pixelRatio >= 2);
}

}  // namespace

// The awesome look is never a default: it is for a player who asks for it.
int QualityChoiceForDevice(const DeviceTraits& device) {
    if (WeakGpu(device.gpu) || SmallPhone(device)) return kFast;
    return kNormal;
}

}  // namespace hg::desktop
