// The carousel's items, layout and transforms: the path of every type as
// offsets to transforms, opacity, the visible window with loading and reuse,
// wrapping of offsets, insertion and removal, back faces.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <numbers>

#include "tests/onboarding/CarouselFixture.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
constexpr double kPi = std::numbers::pi;

struct TransformCase {
    // Also becomes the test's name after its spaces are replaced, so it must stay unique within
    // the table.
    const char* name;
    int type;
    bool vertical;
    double offset;
    // Where the item's centre goes (m41, m42, m43) and the first row's x and z (m11, m13).
    double x, y, z, m11, m13;
};
// GoogleTest finds this through the argument's namespace and prints the name in a failure; without
// it the struct would be printed as raw bytes.
void PrintTo(const TransformCase& transform, std::ostream* out) { *out << transform.name; }

// Ten items 100 points wide on a carousel 320 points wide: the circular count
// is 10, so a ring's or cylinder's item angle is offset / 10 * 2 pi, the
// ring radius max(50, 50 / tan(pi / 10)) and the wheel radius 10 * 100 / 2 pi.
const double kAngle = 2 * kPi / 10;
// About 153.9 points, well above the floor of 50, so the tangent decides the radius for these ten
// items.
const double kRing = 50 / std::tan(kPi / 10);
const double kWheel = 1000 / (2 * kPi);
// About -0.707 radians, or 40.5 degrees: nine tenths of a right angle, halved because the offset
// is 0.5. From offset 1 outward the turn stays at its full 81 degrees, as the far-out case shows.
const double kTilt = -0.5 * kPi / 2 * 0.9;  // cover flow at offset 0.5

const TransformCase kTransforms[] = {
    {"straight row", iCarouselTypeLinear, false, 1.5, 150, 0, 0, 1, 0},
    {"straight row behind", iCarouselTypeLinear, false, -2, -200, 0, 0, 1, 0},
    {"straight row vertical", iCarouselTypeLinear, true, 1.5, 0, 150, 0, 1, 0},
    {"ring facing out", iCarouselTypeRotary, false, 1, kRing * std::sin(kAngle), 0, kRing * std::cos(kAngle) - kRing, 1, 0},
    {"ring facing out vertical", iCarouselTypeRotary, true, 1, 0, kRing * std::sin(kAngle),
     kRing * std::cos(kAngle) - kRing, 1, 0},
    {"ring facing in", iCarouselTypeInvertedRotary, false, 1, kRing * std::sin(kAngle), 0,
     -kRing * std::cos(kAngle) + kRing, 1, 0},
    {"cylinder facing out", iCarouselTypeCylinder, false, 1, (kRing + 0.01) * std::sin(kAngle), 0,
     (kRing + 0.01) * std::cos(kAngle) - kRing, std::cos(kAngle), -std::sin(kAngle)},
    {"cylinder facing in", iCarouselTypeInvertedCylinder, false, 1, (kRing - 0.01) * std::sin(kAngle), 0,
     (-kRing + 0.01) * std::cos(kAngle) + kRing, std::cos(kAngle), std::sin(kAngle)},
    {"wheel", iCarouselTypeWheel, false, 1, kWheel * std::sin(kAngle), kWheel * (1 - std::cos(kAngle)), 0.01,
     std::cos(kAngle), 0},
    {"inverted wheel", iCarouselTypeInvertedWheel, false, 1, kWheel * std::sin(kAngle),
     -kWheel * (1 - std::cos(kAngle)), 0.01, std::cos(kAngle), 0},
    {"tilted flow", iCarouselTypeCoverFlow, false, 0.5, 35, 0, -25, std::cos(kTilt), -std::sin(kTilt)},
    {"tilted flow far out", iCarouselTypeCoverFlow, false, 3, (0.45 + 0.75) * 100, 0, -50, std::cos(-kPi / 2 * 0.9),
     -std::sin(-kPi / 2 * 0.9)},
    {"receding stack", iCarouselTypeTimeMachine, false, 1, 30, 0, 100, 1, 0},
    {"receding stack inverted", iCarouselTypeInvertedTimeMachine, false, 1, 30, 0, -100, 1, 0},
    {"delegate-defined", iCarouselTypeCustom, false, 2, 14, 8, 9, 1, 0},
};

// Joining the carousel fixture with the parameter interface lets one TEST_P body use make() and
// run once for each row of the table.
class CarouselTransformTest : public CarouselTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(CarouselTransformTest, PlacesTheItemOnTheTypesPath) {
    const auto& c = GetParam();
    // Type and direction are set before the data source arrives, so the first load already uses
    // them.
    make(10, {100, 100}, [&](iCarousel& carousel) {
        carousel.setType(c.type);
        carousel.setVertical(c.vertical);
    });
    // Every expected number scales with this width. A different width ends the test here with one
    // clear failure instead of five misleading ones.
    ASSERT_DOUBLE_EQ(carousel->itemWidth(), 100);
    // The transform is asked for by offset alone, so nothing has to be scrolled to reach the place
    // under test.
    const auto t = carousel->transformForItemViewWithOffset(c.offset);
    EXPECT_NEAR(t.m41, c.x, 1e-6) << c.name;
    EXPECT_NEAR(t.m42, c.y, 1e-6) << c.name;
    EXPECT_NEAR(t.m43, c.z, 1e-6) << c.name;
    EXPECT_NEAR(t.m11, c.m11, 1e-6) << c.name;
    EXPECT_NEAR(t.m13, c.m13, 1e-6) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Types, CarouselTransformTest, ::testing::ValuesIn(kTransforms),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in
                             // parameter names, so "straight row behind" becomes
                             // "straight_row_behind".
                             std::string name = info.param.name;
                             for (auto& ch : name) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST_F(CarouselTest, FlipWithToggleFollowsTheFlipState) {
    make(10, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeCoverFlow2); });
    // At rest on an item the flip state is 0: the item itself faces front.
    ASSERT_NEAR(carousel->toggle(), 0, 1e-9);
    // With no turn, only the spacing of a quarter width per item is left: 0.2 * 0.25 * 100 = 5
    // points.
    const auto front = carousel->transformForItemViewWithOffset(0.2);
    EXPECT_NEAR(front.m13, 0, 1e-9);  // k = -toggle = 0: no turn
    EXPECT_NEAR(front.m41, 0.2 * 0.25 * 100, 1e-9);
}

TEST_F(CarouselTest, ViewpointAndPerspectiveShapeTheBaseTransform) {
    make(10);
    carousel->setViewpointOffset({20, 10});
    carousel->setPerspective(-0.01);
    // The viewpoint offset is subtracted from the item's place: 100 - 20 = 80 across and 0 - 10 =
    // -10 down. The perspective lands unchanged in m34.
    const auto t = carousel->transformForItemViewWithOffset(1);
    EXPECT_NEAR(t.m41, 100 - 20, 1e-9);
    EXPECT_NEAR(t.m42, -10, 1e-9);
    EXPECT_NEAR(t.m34, -0.01, 1e-12);
}

TEST_F(CarouselTest, OpacityFadesOnlyTheRecedingStacks) {
    // Here opacity falls as an item comes ahead of the current one: offset 0.25 leaves 1 - 0.25 =
    // 0.75 and offset 1 leaves nothing, while items behind stay opaque.
    make(10, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeTimeMachine); });
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(0), 1);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(-3), 1);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(0.25), 0.75);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(1), 0);
    // Items one or more ahead are not loaded.
    for (int index : carousel->indexesForVisibleItems()) EXPECT_LT(index, 1);
    // The inverted stack fades on the negative side instead, so -0.5 gives 0.5 and an item four
    // places the other way stays opaque.
    carousel->setType(iCarouselTypeInvertedTimeMachine);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(-0.5), 0.5);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(4), 1);
    carousel->setType(iCarouselTypeLinear);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(-7), 1);
    // A fade range of nothing fades at once rather than dividing by it.
    delegate->options[iCarouselOptionFadeRange] = 0;
    // Both limits are zero, so an offset of 0.5 lies past the fade and gives 0, while offset 0 is
    // not past it and gives 1.
    delegate->options[iCarouselOptionFadeMax] = 0;
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(0.5), 0);
    EXPECT_DOUBLE_EQ(carousel->alphaForItemWithOffset(0), 1);
}

TEST_F(CarouselTest, LoadsTheVisibleWindowAndReusesWhatLeavesIt) {
    // Pages as wide as the carousel give a window of three. It is held inside the row: items 0 to
    // 2 at the start and 1 to 3 at the end.
    make(4, {320, 400});
    EXPECT_EQ(carousel->numberOfVisibleItems(), 3);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{0, 1, 2}));
    carousel->setCurrentItemIndex(3);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{1, 2, 3}));
    // Kept to recognise the same view object when it is offered again for another item.
    auto third = carousel->itemViewAtIndex(3);
    // The window for item 2 is the same as for item 3, so this move neither drops nor loads
    // anything.
    carousel->setCurrentItemIndex(2);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{1, 2, 3}));
    // Forgets the requests made so far, so that the count below covers only the move to item 1.
    // That move drops item 3 and brings in item 0, which makes exactly one request.
    items->asked.clear();
    carousel->setCurrentItemIndex(1);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(items->asked.size(), 1u);
    EXPECT_EQ(items->asked[0].first, 0);
    EXPECT_EQ(items->asked[0].second, third);  // the pooled view of item 3
    // Each loaded view sits in its own container in the content view.
    for (const auto& view : carousel->visibleItemViews()) EXPECT_EQ(view->superview()->superview(), carousel->contentView());
    // Three containers for three loaded items: the container of an item that left the window must
    // not stay behind in the content view.
    EXPECT_EQ(carousel->contentView()->subviews().size(), 3u);
}

TEST_F(CarouselTest, RingCountsItsCircleAndShowsHalfOfIt) {
    // With 20 items the circle is held to 12 places, and half of it, 6, is loaded. The ten-item
    // table above has a circle of 10, as there are no more items to fill it.
    make(20, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeInvertedRotary); });
    EXPECT_TRUE(carousel->isWrapEnabled());
    EXPECT_EQ(carousel->circularCarouselItemCount(), 12);
    EXPECT_EQ(carousel->numberOfVisibleItems(), 6);
    // Converting a NaN to an integer is undefined in C++, so a delegate's answer like this must be
    // caught before it becomes a count.
    delegate->options[iCarouselOptionCount] = std::nan("");
    EXPECT_EQ(carousel->circularCarouselItemCount(), 0);  // a count that is no number is none
}

TEST_F(CarouselTest, WrappedOffsetsTakeTheShortWayRound) {
    make(10, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeRotary); });
    // Item 0 lies 0 - 9.5 = -9.5 away directly, and adding the ten items of the circle gives 0.5.
    // Item 9 is already near at -0.5. Indexes wrap the same way: -1 becomes 9 and 23 becomes 3.
    carousel->setScrollOffset(9.5);
    EXPECT_DOUBLE_EQ(carousel->offsetForItemAtIndex(0), 0.5);
    EXPECT_DOUBLE_EQ(carousel->offsetForItemAtIndex(9), -0.5);
    EXPECT_EQ(carousel->clampedIndex(-1), 9);
    EXPECT_EQ(carousel->clampedIndex(23), 3);
    EXPECT_DOUBLE_EQ(carousel->clampedOffset(-0.5), 9.5);
}

TEST_F(CarouselTest, InsertingMovesTheLaterItemsUp) {
    make(10, {320, 400});
    carousel->setCurrentItemIndex(2);
    ASSERT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{1, 2, 3}));
    auto second = carousel->itemViewAtIndex(2);
    auto third = carousel->itemViewAtIndex(3);
    // The data source still says 10, so the 11 below is the carousel's own count. The views of
    // items 2 and 3 must move to 3 and 4 as the same objects, not be loaded again.
    carousel->insertItemAtIndex(2, true);
    EXPECT_EQ(carousel->numberOfItems(), 11);
    // Checked before settling, because item 4 falls outside the window of 1 to 3 once the layout
    // has run.
    EXPECT_EQ(carousel->itemViewAtIndex(3), second);
    EXPECT_EQ(carousel->itemViewAtIndex(4), third);
    // Without this check a missing view would also pass the comparison below, since null differs
    // from `second`.
    ASSERT_NE(carousel->itemViewAtIndex(2), nullptr);
    EXPECT_NE(carousel->itemViewAtIndex(2), second);
    settle();
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{1, 2, 3}));
}

TEST_F(CarouselTest, RemovingTheLastItemLeavesNoCurrentItem) {
    make(2, {320, 400});
    carousel->removeItemAtIndex(1, true);
    settle();
    EXPECT_EQ(carousel->numberOfItems(), 1);
    EXPECT_EQ(carousel->indexesForVisibleItems(), (std::vector<int>{0}));
    // Removed without animation, so the results are checked at once. With no items left, -1 stands
    // for "none" both as the current index and as the clamped offset.
    carousel->removeItemAtIndex(0, false);
    EXPECT_EQ(carousel->numberOfItems(), 0);
    EXPECT_EQ(carousel->currentItemIndex(), -1);
    EXPECT_DOUBLE_EQ(carousel->clampedOffset(3), -1);
    EXPECT_TRUE(carousel->visibleItemViews().empty());
}

TEST_F(CarouselTest, HidesItemsTurnedAwayUnlessBackFacesAreShown) {
    // Must come before make(), since the data source puts the flag on each view as it hands it
    // out.
    items->doubleSided = false;
    make(4, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeCylinder); });
    auto away = carousel->itemViewAtIndex(2);  // half way round: m33 = cos(pi) < 0
    ASSERT_NE(away, nullptr);
    EXPECT_TRUE(away->superview()->isHidden());
    EXPECT_FALSE(carousel->itemViewAtIndex(0)->superview()->isHidden());
    // Changing the delegate's answer moves nothing by itself; the carousel has to place its items
    // again to ask for it.
    delegate->options[iCarouselOptionShowBackfaces] = 1;
    carousel->setPerspective(carousel->perspective());  // places the items again
    EXPECT_FALSE(away->superview()->isHidden());
}

TEST_F(CarouselTest, ItemsAtAPointNearestFirst) {
    // At rest item 0 is centred at {160, 200}, so item 1 covers x from 210 to 310 and y from 150
    // to 250. The last point, at y 10, is above both.
    make(10);
    // Item 1 is centred 100 points right of the carousel's centre.
    auto hit = carousel->itemViewAtPoint({260, 200});
    EXPECT_EQ(hit, carousel->itemViewAtIndex(1));
    EXPECT_EQ(carousel->itemViewAtPoint({160, 200}), carousel->itemViewAtIndex(0));
    EXPECT_EQ(carousel->itemViewAtPoint({160, 10}), nullptr);
}

TEST_F(CarouselTest, WithoutADataSourceNothingLoads) {
    // Built by hand because make() would attach a data source; reloading must then give an empty
    // carousel rather than call through a null source.
    carousel = iCarousel::make(ui::Rect{0, 0, 320, 400});
    host->addSubview(carousel);
    carousel->reloadData();
    settle();
    EXPECT_EQ(carousel->numberOfItems(), 0);
    EXPECT_TRUE(carousel->contentView()->subviews().empty());
}

}  // namespace
}  // namespace kesto::testing
