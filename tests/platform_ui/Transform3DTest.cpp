// 3-D layer transforms: steps chain in the order written, rotations follow the
// platform's sense, and projecting a point of the layer's plane and taking it
// back gives the point again.
#include <gtest/gtest.h>

#include <numbers>

#include "platform/ui/Transform3D.h"

namespace platform::ui {
namespace {

TEST(Transform3DTest, StepsApplyInTheOrderTheyAreWritten) {
    // Translate, then rotate a quarter turn about z: the point (0, 0) lands
    // where the rotation takes (10, 0).
    const auto t = Transform3D::identity().translated(10, 0, 0).rotated(std::numbers::pi / 2, 0, 0, 1);
    EXPECT_NEAR(t.m41, 10, 1e-12);
    EXPECT_NEAR(t.m42, 0, 1e-12);
    const auto r = Transform3D::identity().rotated(std::numbers::pi / 2, 0, 0, 1).translated(10, 0, 0);
    EXPECT_NEAR(r.m41, 0, 1e-12);
    EXPECT_NEAR(r.m42, 10, 1e-12);
    EXPECT_TRUE(Transform3D::makeRotation(1, 0, 0, 0).isIdentity());
}

TEST(Transform3DTest, ProjectionAndItsInverseAgree) {
    Transform3D t;
    t.m34 = -0.002;
    t = t.translated(40, -5, -30).rotated(0.6, 0, 1, 0);
    for (const Point p : {Point{0, 0}, Point{100, 50}, Point{-160, 200}}) {
        auto projected = t.project(p);
        ASSERT_TRUE(projected);
        auto back = t.unproject(*projected);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, p.x, 1e-9);
        EXPECT_NEAR(back->y, p.y, 1e-9);
    }
    // A plane seen edge on has no inverse.
    EXPECT_FALSE(Transform3D::identity().rotated(std::numbers::pi / 2, 0, 1, 0).unproject({1, 1}));
}

}  // namespace
}  // namespace platform::ui

#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

TEST(ApplicationDragTest, DrivesTheNearestPanRecogniserThatTakesTheTouch) {
    testing::UiTestEnvironment env;
    auto parent = std::make_shared<View>(Rect{0, 0, 320, 400});
    auto child = std::make_shared<View>(Rect{0, 0, 100, 100});
    parent->addSubview(child);
    std::vector<std::pair<GestureState, double>> seen;
    auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        seen.emplace_back(g.state(), static_cast<PanGestureRecognizer&>(g).translationInView().x);
    });
    parent->addGestureRecognizer(pan);
    EXPECT_TRUE(Application::shared()->drag(child, {50, 50}, {-80, 0}, {-500, 0}, 2));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (std::pair{GestureState::Began, 0.0}));
    EXPECT_EQ(seen[1], (std::pair{GestureState::Changed, -40.0}));
    EXPECT_EQ(seen[2], (std::pair{GestureState::Changed, -80.0}));
    EXPECT_EQ(seen[3].first, GestureState::Ended);
    EXPECT_EQ(pan->velocityInView().x, -500);

    struct Refuse : GestureRecognizerDelegate {
        bool shouldReceiveTouch(GestureRecognizer&, const Touch&) override { return false; }
    };
    auto refuse = std::make_shared<Refuse>();
    pan->setDelegate(refuse);
    seen.clear();
    EXPECT_FALSE(Application::shared()->drag(child, {50, 50}, {-80, 0}, {-500, 0}));
    EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace platform::ui
