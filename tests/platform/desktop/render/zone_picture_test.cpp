// The zones' markings as drawn: hazard, speed breaker and parking bay stay apart when the picture
// is seen in shades of grey only, by brightness or by pattern.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <cmath>

#include "level/aids/zone_markings.h"
#include "platform/desktop/picture_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/scene/visual.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

struct Patch {
    double mean = 0, spread = 0;
};

// Grey level (0 to 255) mean and spread of a square of pixels.
Patch GreyPatch(const Shot& s, int cx, int cy, int half) {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x) {
            if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
            const uint8_t* p =
                &s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4];
            const double g = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += g, sq += g * g, ++n;
        }
    Patch patch;
    if (!n) return patch;
    patch.mean = sum / n;
    patch.spread = std::sqrt(std::max(0.0, sq / n - patch.mean * patch.mean));
    return patch;
}

class ZonePicture : public PictureTest {
  protected:
    // Where a world point lands in the picture, through the active camera.
    bool PixelOf(Vec3 world, int& px, int& py) {
        Camera* best = nullptr;
        for (Camera* c : engine().FindObjectsOfType<Camera>())
            if (!best || c->priority > best->priority) best = c;
        if (!best) return false;
        const Vec3 v = best->gameObject().transform().InverseTransformPoint(world);
        if (v.z <= 0.1f) return false;
        const float t = std::tan(best->fieldOfView * 0.5f * kDegToRad);
        px = static_cast<int>((v.x / (v.z * t * 1280.0f / 720.0f) + 1) * 0.5f * 1280);
        py = static_cast<int>((1 - v.y / (v.z * t)) * 0.5f * 720);
        return true;
    }
};

TEST_F(ZonePicture, EachZoneKindStaysDistinctInGrey) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    GameObject& truck = *engine().FindWithTag("PlayerTractor");
    const Vec3 at = truck.transform().position();
    const Vec3 ahead = truck.transform().forward(), right = truck.transform().right();
    struct Kind {
        const char* tag;
        float side;
        Patch seen;
    };
    Kind kinds[] = {{"GameOver", -9}, {"SpeedBraker", 0}, {"FinalStop", 9}};
    // Zones of each kind ahead, side by side, their floors a little over the ground.
    for (Kind& k : kinds) {
        const Vec3 c = at + ahead * 24.0f + right * k.side;
        GameObject& zone = CreateZone(engine(), std::string("Sample") + k.tag, k.tag, {c.x, at.y + 0.2f, c.z},
                                      {8, 2, 8}, truck.transform().rotation().EulerAngles().y);
        zone.GetComponent<BoxCollider>()->SetEnabled(false);
        MarkZone(engine(), zone);
    }
    Run(0.5);
    const Shot shot = Draw("zones_in_grey");
    for (Kind& k : kinds) {
        const Vec3 c = at + ahead * 24.0f + right * k.side;
        int px = 0, py = 0;
        ASSERT_TRUE(PixelOf({c.x, at.y - 0.7f, c.z}, px, py)) << k.tag;
        k.seen = GreyPatch(shot, px, py, 22);
    }
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            const Patch a = kinds[i].seen, b = kinds[j].seen;
            const bool apart = std::fabs(a.mean - b.mean) > 25 || std::fabs(a.spread - b.spread) > 20;
            EXPECT_TRUE(apart) << kinds[i].tag << " " << a.mean << "/" << a.spread << " vs " << kinds[j].tag
                               << " " << b.mean << "/" << b.spread;
        }
}

}  // namespace

#endif  // HAULAGE_DESKTOP
