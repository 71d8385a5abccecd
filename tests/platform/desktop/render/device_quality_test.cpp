// A small phone or a weak graphics chip starts on the fastest graphics; a tablet or a computer with
// a real graphics chip on the normal ones; never on the awesome ones.
#include "platform/desktop/render/device_quality.h"

#include <gtest/gtest.h>

using hg::desktop::DeviceTraits;
using hg::desktop::QualityChoiceForDevice;

TEST(DeviceQuality, TheDeviceDecidesTheFirstGraphicsChoice) {
    struct Case {
        const char* what;
        DeviceTraits device;
        int choice;
    };
    const Case cases[] = {
        {"a phone held sideways", {3, 844, 390, true, "Adreno (TM) 740"}, 1},
        {"a phone held upright", {2.75f, 412, 915, true, "Mali-G78"}, 1},
        {"a phone that hides its touch", {3, 390, 844, false, "Apple GPU"}, 1},
        {"a tablet", {2, 1180, 820, true, "Apple GPU"}, 2},
        {"a tablet of an older chip", {2, 1280, 800, true, "Mali-T860"}, 1},
        {"a computer", {1, 1920, 1080, false, "ANGLE (NVIDIA GeForce RTX 3060)"}, 2},
        {"a small computer window", {1, 1366, 500, false, "Intel(R) UHD Graphics"}, 2},
        {"drawing on the processor", {1, 1920, 1080, false, "ANGLE (Google, SwiftShader Device)"}, 1},
        {"Mesa's software driver", {1, 2560, 1440, false, "llvmpipe (LLVM 15.0.6, 256 bits)"}, 1},
        {"nothing known", {1, 0, 0, false, ""}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(QualityChoiceForDevice(c.device), c.choice) << c.what;
}
