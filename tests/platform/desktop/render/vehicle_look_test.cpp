// The vehicles as the player sees them: brake lamps that light in a picture taken while braking,
// and four garage trucks whose outlines differ, not only their paint.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/picture_fixture.h"
#include "platform/physics/vehicle.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

// Pixels of the lower middle of the picture (where the chase camera holds the truck's back) that
// glow brake-lamp red.
int LampRedPixels(const Shot& s) {
    int n = 0;
    for (int y = s.height / 3; y < s.height * 5 / 6; ++y)
        for (int x = s.width / 3; x < s.width * 2 / 3; ++x) {
            const uint8_t* p = &s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + x) * 4];
            n += p[0] > 200 && p[1] < 70 && p[2] < 70;
        }
    return n;
}

// Which pixels differ from the empty stand: the vehicle and its shadow.
std::vector<bool> Silhouette(const Shot& shot, const Shot& empty) {
    std::vector<bool> mask(static_cast<size_t>(shot.width) * shot.height);
    for (size_t i = 0; i < mask.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(shot.rgba[i * 4 + c]) - int(empty.rgba[i * 4 + c])));
        mask[i] = d > 20;
    }
    return mask;
}

// The share of the two outlines' union that only one of them covers.
double OutlineDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
    size_t either = 0, one = 0;
    for (size_t i = 0; i < a.size(); ++i) either += a[i] || b[i], one += a[i] != b[i];
    return either ? static_cast<double>(one) / static_cast<double>(either) : 0;
}

TEST_F(PictureTest, BrakeLampsLightWhileBraking) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    VehicleInput::Set(0, 0, 0);
    Run(0.3);
    const Shot rolling = Draw("brake_off");
    VehicleInput::Set(0, 0, 1);
    Run(0.3);
    const Shot braking = Draw("brake_on");
    EXPECT_GT(LampRedPixels(braking), LampRedPixels(rolling) + 30);
    VehicleInput::Set(0, 0, 0);
}

TEST_F(PictureTest, EachGarageTruckHasItsOwnOutline) {
    std::vector<std::vector<bool>> outlines;
    for (int truck = 0; truck < 4; ++truck) {
        OPEN_OR_SKIP([truck](ProgressStore& s) { s.SetInt("TruckNoUnlock", truck); }, true);
        Run(1.5);
        Tap("OnMainPlayButton");
        Run(7);
        const Shot shown = Draw("garage_truck" + std::to_string(truck));
        engine().FindByName("Trucks")->SetActive(false);
        const Shot empty = Draw("garage_empty");
        outlines.push_back(Silhouette(shown, empty));
    }
    for (size_t a = 0; a < outlines.size(); ++a)
        for (size_t b = a + 1; b < outlines.size(); ++b)
            EXPECT_GT(OutlineDifference(outlines[a], outlines[b]), 0.12) << "trucks " << a << " and " << b;
}

}  // namespace

#endif
