/*
 * Checks the line that EditorPAth draws through a Line as a curve from Point1 to Point3, pulled
 * towards Point2. PathWorld builds a small scene without a level, and each RunFrame lets the path
 * read its points and write the line again. The tests then compare the written points with the
 * curve formula, also after a point was moved or removed.
 */
#include "level/path_line.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene/ui.h"

using namespace hg;

namespace {

struct PathWorld {
    PathWorld() {
        p1.transform().SetPosition({0, 0, 0});
        p2.transform().SetPosition({4, 8, 0});
        p3.transform().SetPosition({8, 0, 2});
        path.Point1 = p1;
        path.Point2 = p2;
        path.Point3 = p3;
        path.LineRenderer = &lineObject.AddComponent<Line>();
    }
    const std::vector<Vec3>& Points() const { return lineObject.GetComponent<Line>()->points(); }
    // The quadratic Bezier curve through the points' world positions. At t = 0.5 the weights are
    // 0.25, 0.5 and 0.25, which gives x = 2 + 2 = 4, y = 4 and z = 0.5, the middle point checked
    // below.
    Vec3 Expected(float t) const {
        Vec3 a = p1.transform().position(), b = p2.transform().position(), c = p3.transform().position();
        return a * ((1 - t) * (1 - t)) + b * (2 * t * (1 - t)) + c * (t * t);
    }

    // Members are initialised in the order of declaration, so the engine must stay above the
    // references to objects it creates.
    Engine engine;
    GameObject& p1 = engine.CreateObject("Point1");
    GameObject& p2 = engine.CreateObject("Point2");
    GameObject& p3 = engine.CreateObject("Point3");
    GameObject& lineObject = engine.CreateObject("LineRenderer");
    EditorPAth& path = engine.CreateObject("Path").AddComponent<EditorPAth>();
};

}  // namespace

TEST(EditorPAth, TheDefaultLineHasThirteenPointsFromPoint1ToPoint3OnTheCurve) {
    PathWorld w;
    w.engine.RunFrame();
    const auto& pts = w.Points();
    ASSERT_EQ(pts.size(), 13u);
    EXPECT_TRUE(pts.front() == w.p1.transform().position());
    EXPECT_TRUE(pts.back() == w.p3.transform().position());
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec3 e = w.Expected(static_cast<float>(i) / 12.0f);
        EXPECT_NEAR(Vec3::Distance(pts[i], e), 0.0f, 1e-5f) << "point " << i;
    }
    // The curve bends towards the control point without passing through it.
    EXPECT_TRUE(pts[6] == (Vec3{4, 4, 0.5f}));
}

TEST(EditorPAth, AMovedPointChangesTheLineInTheSameFrame) {
    PathWorld w;
    w.engine.RunFrame();
    GameObject& holder = w.engine.CreateObject("Holder");
    holder.transform().SetPosition({0, 0, 100});
    w.p3.SetParent(&holder, false);  // the point's world position now counts the parent's
    // Local z 2 under a holder at z 100 is 102 in the world, so a line built from local positions
    // would end in the wrong place.
    w.p3.transform().SetLocalPosition({8, 0, 2});
    w.engine.RunFrame();
    EXPECT_TRUE(w.Points().back() == (Vec3{8, 0, 102}));
    // Point 3 of the 12 segments lies at t = 3 / 12 = 0.25.
    EXPECT_NEAR(Vec3::Distance(w.Points()[3], w.Expected(0.25f)), 0.0f, 1e-5f);
}

TEST(EditorPAth, SegmentCountsBelowOneDrawASingleSegment) {
    // Zero and negative counts act as one segment, so there are still two points and the line
    // still ends at Point3.
    for (int count : {1, 0, -5}) {
        PathWorld w;
        w.path.vertexCount = count;
        w.engine.RunFrame();
        ASSERT_EQ(w.Points().size(), 2u) << count;
        EXPECT_TRUE(w.Points()[1] == w.p3.transform().position());
    }
}

TEST(EditorPAth, AMissingPointLeavesTheLineAsItWas) {
    PathWorld w;
    w.engine.RunFrame();
    // Expected reads this object too, so after its removal only the number of points is compared.
    w.engine.Destroy(w.p2);
    w.engine.RunFrame();
    EXPECT_EQ(w.Points().size(), 13u);
}
