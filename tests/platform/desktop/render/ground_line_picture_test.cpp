// Bands on the ground (the predicted path, the route, the hitch guide, and one of the test's own
// right along the truck) pass under the rig's bodies: the bodies hide them, so a pixel of the truck
// over a band keeps the truck's own colour.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/desktop/picture_fixture.h"
#include "platform/physics/physics.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

// Which pixels of two pictures differ by more than a little on some channel.
std::vector<bool> Differs(const Shot& a, const Shot& b, int threshold = 12) {
    std::vector<bool> out(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
    for (size_t i = 0; i < out.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(a.rgba[i * 4 + c]) - int(b.rgba[i * 4 + c])));
        out[i] = d > threshold;
    }
    return out;
}

class GroundBands : public PictureTest {
  protected:
    // A bright band on the ground along the truck, from well behind it to well ahead of it.
    void BandUnderTheTruck() {
        const GameObject& truck = *engine().FindWithTag("PlayerTractor");
        const Vec3 at = truck.transform().position(), ahead = truck.transform().forward();
        float ground = 0;
        for (Terrain* t : engine().FindObjectsOfType<Terrain>())
            if (t->gameObject().activeInHierarchy()) {
                const Vec3 c = t->transform().position();
                if (at.x >= c.x && at.z >= c.z && at.x <= c.x + t->size.x && at.z <= c.z + t->size.z)
                    ground = c.y + t->SampleHeight(at.x, at.z);
            }
        std::vector<Vec3> points;
        for (float along = -14; along <= 14; along += 1)
            points.push_back({at.x + ahead.x * along, ground + 0.05f, at.z + ahead.z * along});
        Line& band = engine().CreateObject("TestBand").AddComponent<Line>();
        band.color = Color{1, 0, 1, 1};
        band.width = 1.6f;
        band.SetPositionCount(points.size());
        band.SetPositions(points);
    }
    // Shows or hides the truck's drawing without moving anything, by shrinking its shapes.
    void ShowTruck(bool shown) {
        GameObject& truck = *engine().FindWithTag("PlayerTractor");
        if (!shown) sizes_.clear();
        size_t i = 0;
        std::vector<GameObject*> todo{&truck};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (GameObject* child : o->children()) todo.push_back(child);
            for (const auto& c : o->components())
                if (auto* v = dynamic_cast<Visual*>(c.get())) {
                    if (!shown)
                        sizes_.push_back(v->size), v->size = {};
                    else if (i < sizes_.size())
                        v->size = sizes_[i++];
                }
        }
    }
    // Shows or hides every band of the screen: the test's own, the route, the guide, the path.
    void ShowBands(bool shown) {
        if (!shown) bands_.clear();
        for (Line* line : engine().FindObjectsOfType<Line>()) {
            if (shown) {
                const std::vector<Vec3>& points = bands_[line];
                line->SetPositionCount(points.size());
                line->SetPositions(points);
            } else {
                bands_[line] = line->points();
                line->SetPositionCount(0);
            }
        }
    }
    std::vector<Vec3> sizes_;
    std::map<Line*, std::vector<Vec3>> bands_;
};

TEST_F(GroundBands, ThePixelsOfTheTruckOverABandKeepTheTrucksColour) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    Run(0.5);
    BandUnderTheTruck();
    const Shot both = Draw("band_under_truck");
    ShowBands(false);
    const Shot truckOnly = Draw("band_truck_only");
    ShowTruck(false);
    const Shot nothing = Draw("band_nothing");
    ShowBands(true);
    const Shot bandOnly = Draw("band_only");
    ShowTruck(true);

    const std::vector<bool> truck = Differs(truckOnly, nothing);
    const std::vector<bool> bandShows = Differs(bandOnly, nothing);
    const std::vector<bool> changed = Differs(both, truckOnly);
    size_t under = 0, painted = 0, truckPixels = 0;
    for (size_t i = 0; i < truck.size(); ++i) {
        truckPixels += truck[i];
        if (!truck[i] || !bandShows[i]) continue;
        ++under;
        painted += changed[i];
    }
    ASSERT_GT(truckPixels, 2000u) << "the truck is in the picture";
    ASSERT_GT(under, 300u) << "the band runs under the truck's body";
    EXPECT_LT(static_cast<double>(painted), under * 0.02) << "the body hides the band";
    // Beside the truck the band is drawn.
    size_t beside = 0;
    for (size_t i = 0; i < truck.size(); ++i) beside += !truck[i] && bandShows[i] && changed[i];
    EXPECT_GT(beside, 300u);
}

}  // namespace

#endif
