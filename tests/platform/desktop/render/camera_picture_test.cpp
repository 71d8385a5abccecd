// What the level's camera shows, as the player sees it: the trailer is in the picture while the
// truck backs onto it, clear of the side panel and the map, and once hitched the road ahead shows
// above the cargo.
#ifdef HAULAGE_DESKTOP

#include <gtest/gtest.h>

#include <functional>

#include "platform/desktop/picture_fixture.h"
#include "platform/physics/physics.h"
#include "platform/physics/rig_builder.h"
#include "platform/physics/vehicle.h"
#include "platform/scene/ui.h"
#include "platform/scene/visual.h"

using namespace hg;
using hg::testing::PictureTest;
using hg::testing::Shot;

namespace {

constexpr Color kMarked{1, 0, 1, 1};

// Paints an object's drawing (and its children's) one loud colour; returns a way to undo it.
std::function<void()> Mark(GameObject& o) {
    std::vector<std::pair<Visual*, Color>> was;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        for (Visual* v : g.GetComponents<Visual>()) {
            was.emplace_back(v, v->color);
            v->color = kMarked;
        }
        for (GameObject* c : g.children()) walk(*c);
    };
    walk(o);
    return [was] {
        for (auto& [v, c] : was) v->color = c;
    };
}

// The rows and columns of the pixels that changed between two pictures.
struct Changed {
    int count = 0, top = 1 << 30, bottom = -1, left = 1 << 30, right = -1;
};

Changed Between(const Shot& a, const Shot& b) {
    Changed c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x)) * 4;
            int d = 0;
            for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k])));
            if (d <= 40) continue;
            ++c.count;
            c.top = std::min(c.top, y), c.bottom = std::max(c.bottom, y);
            c.left = std::min(c.left, x), c.right = std::max(c.right, x);
        }
    return c;
}

class CameraPicture : public PictureTest {
  protected:
    GameObject& Truck() { return *engine().FindWithTag("PlayerTractor"); }
    GameObject& Trailer() { return *engine().FindWithTag("Trailer"); }
    // The truck lined up `metres` ahead of the trailer's kingpin, backing slowly towards it.
    void BackFrom(float metres) {
        const Transform& t = Trailer().transform();
        const Vec3 at = t.position() + t.forward() * (metres + 7.0f);
        TeleportObject(Truck(), {at.x, Truck().transform().position().y, at.z}, t.rotation().EulerAngles().y);
        VehicleInput::Set(-0.25f, 0, 0);
        Run(1.0);
        VehicleInput::Set(0, 0, 0);
    }
};

// From 20 m away and again at the moment of hitching.
class ReversingPicture : public CameraPicture, public ::testing::WithParamInterface<float> {};

TEST_P(ReversingPicture, TheTrailerIsInThePictureClearOfThePanels) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    BackFrom(GetParam());
    if (GetParam() > 10) {
        ASSERT_FALSE(Truck().GetComponent<VehicleController>()->trailer()) << "not hitched yet";
    }
    const Shot plain = Draw("reversing_plain");
    auto undo = Mark(Trailer());
    const Shot marked = Draw("reversing_trailer_marked");
    undo();
    const Changed trailer = Between(plain, marked);
    EXPECT_GT(trailer.count, plain.width * plain.height / 400) << "the trailer covers little of the picture";
    // Clear of the side panel on the left and the buttons along the top.
    int x0, y0, x1, y1;
    PixelRect("SidePanel", x0, y0, x1, y1);
    EXPECT_GT(trailer.left, x1) << "the side panel covers the trailer";
    EXPECT_GT(trailer.top, 100) << "the top buttons cover the trailer";
    EXPECT_LT(trailer.bottom, plain.height - 10);
}

INSTANTIATE_TEST_SUITE_P(Gaps, ReversingPicture, ::testing::Values(20.0f, 1.0f));

TEST_F(CameraPicture, AfterHitchingTheRoadAheadShowsAboveTheCargo) {
    OPEN_OR_SKIP();
    EnterLevel(1);
    PlaceTrailerBehind(Truck(), Trailer());
    Run(0.2);
    ASSERT_TRUE(Truck().GetComponent<VehicleController>()->trailer());
    Run(4.0);
    const Shot plain = Draw("hitched_plain");
    GameObject* cargo = engine().FindByName("Levels/Cargo");
    ASSERT_NE(cargo, nullptr);
    auto undoCargo = Mark(*cargo);
    const Changed load = Between(plain, Draw("hitched_cargo_marked"));
    undoCargo();
    ASSERT_GT(load.count, 0) << "the cargo is not in the picture";
    GameObject* route = engine().FindByName("Levels/Route");
    ASSERT_NE(route, nullptr);
    Line& line = *route->GetComponent<Line>();
    const Color was = line.color;
    line.color = kMarked;
    const Changed road = Between(plain, Draw("hitched_road_marked"));
    line.color = was;
    EXPECT_LT(road.top, load.top - 40) << "no road above the cargo";
    EXPECT_LT(load.top, plain.height / 2 + 120) << "the cargo hides the middle of the picture";
    EXPECT_GT(load.top, plain.height / 3) << "the camera sits too low behind the load";
}

}  // namespace

#endif
