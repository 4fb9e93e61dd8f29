// The carousel's motion on the virtual clock: drags, flings with paging and
// without, deceleration, bounce at the ends, the settling scroll, wrapping,
// scrolling by items, auto-scroll, taps, and a drag before any item has a width.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <cmath>

#include "tests/onboarding/CarouselFixture.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// The walkthrough's settings: a straight row of four full-width pages, paging
// on, no bounces.

class WalkthroughRowTest : public CarouselTest {
protected:
    // Each test starts at rest on page 0 with an empty event list, as make() settles and clears
    // the events.
    void SetUp() override {
        make(4, {320, 400}, [](iCarousel& c) {
            c.setPagingEnabled(true);
            c.setBounces(false);
        });
    }
};

TEST_F(WalkthroughRowTest, DragPastTheLastPageStopsThere) {
    carousel->setCurrentItemIndex(3);
    double furthest = 0;
    // Keeps the furthest offset of the whole motion, so an overshoot that has corrected itself
    // before the final check is still noticed.
    struct Watch : RecordingCarouselDelegate {
        double* furthest;
        void carouselDidScroll(iCarousel& c) override { *furthest = std::max(*furthest, c.scrollOffset()); }
    };
    auto watch = std::make_shared<Watch>();
    watch->furthest = &furthest;
    carousel->setDelegate(watch);
    // 200 points to the left would be 200 / 320 = 0.625 of a page beyond page 3; with bounces off,
    // none of it may show.
    fling(-200, 0);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 3);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 3);
    EXPECT_LE(furthest, 3.0);
}

// One release speed and the page it must end on, starting between pages 1 and 2.
struct FlingCase {
    double velocity;  // points per second along x
    double end;
};
// Makes a failing case print its speed rather than the bytes of the struct.
void PrintTo(const FlingCase& fling, std::ostream* out) { *out << "velocity " << fling.velocity; }

// SetUp comes from the walkthrough row, so both speeds run against the same four paged items.
class WalkthroughFlingTest : public WalkthroughRowTest, public ::testing::WithParamInterface<FlingCase> {};

TEST_P(WalkthroughFlingTest, OnePageInTheDirectionOfTheFling) {
    // Starting at 1.3 tells direction from nearness: the nearest page is 1, yet a fling to the
    // left must end on 2. The finger covers no distance, so only the speed decides.
    carousel->setScrollOffset(1.3);
    fling(0, GetParam().velocity);
    // The virtual clock stands until it is advanced, so the run's target can be read here before
    // any of it has been played out.
    EXPECT_TRUE(carousel->isDecelerating());
    EXPECT_DOUBLE_EQ(carousel->endOffset(), GetParam().end);
    settle();
    EXPECT_NEAR(carousel->scrollOffset(), GetParam().end, 1e-9);
    EXPECT_EQ(carousel->currentItemIndex(), static_cast<int>(GetParam().end));
    EXPECT_TRUE(delegate->saw("didEndDecelerating"));
    EXPECT_FALSE(carousel->isAnimating());  // the timer stops once nothing moves
}

INSTANTIATE_TEST_SUITE_P(Directions, WalkthroughFlingTest,
                         ::testing::Values(FlingCase{-800, 2.0},  // finger to the left: the next page
                                           FlingCase{800, 1.0}));

TEST_F(WalkthroughRowTest, ReleaseWithoutSpeedGoesToTheNearestPage) {
    // 1.6 is nearer to 2 than to 1, and without speed that alone decides.
    carousel->setScrollOffset(1.6);
    fling(0, 0);
    EXPECT_TRUE(carousel->isScrolling());
    EXPECT_TRUE(delegate->saw("willBeginScrolling"));
    // Two looks at the clock bracket the scroll: at 0.2 seconds it is still between the pages with
    // no end reported, and at 0.45 it has arrived.
    env.advance(0.2);
    EXPECT_GT(carousel->scrollOffset(), 1.6);
    EXPECT_LT(carousel->scrollOffset(), 2.0);
    EXPECT_FALSE(delegate->saw("didEndScrolling"));
    env.advance(0.25);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 2.0);
    EXPECT_TRUE(delegate->saw("didEndScrolling"));

    // Exactly on a page: the short settling scroll still reports its end.
    delegate->events.clear();
    // There is no distance to cover here, but anyone waiting for the end notification must still
    // get it, and soon.
    fling(0, 0);
    env.advance(0.05);
    EXPECT_TRUE(delegate->saw("didEndScrolling"));
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 2.0);
}

TEST_F(WalkthroughRowTest, DragMovesWithTheFingerAndReportsTheIndex) {
    // The offset first stands where the finger left it, at 0.625, and the settling scroll then
    // takes it on to page 1.
    fling(-200, 0);  // 200 of 320 points: past half a page
    EXPECT_NEAR(carousel->scrollOffset(), 200.0 / 320, 1e-9);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 1.0);
    // make() cleared the events of the set-up, so the first entry here belongs to the drag itself.
    EXPECT_EQ(delegate->events.front(), "willBeginDragging");
    EXPECT_TRUE(delegate->saw("didEndDragging"));
    EXPECT_TRUE(delegate->saw("index 1"));
}

class DecelerationTest : public CarouselTest {
protected:
    void SetUp() override {
        // Stopping at item boundaries is turned off so that the run's natural length can be
        // measured without rounding.
        make(20, {100, 100}, [](iCarousel& c) { c.setStopAtItemBoundary(false); });
    }
};

TEST_F(DecelerationTest, SlowsToAStopAtASixthOfTheSpeedSquaredOverTheRate) {
    // The speed falls evenly to zero, so the average is 3 items a second, and over two thirds of a
    // second that makes 2 items. At half the time a quarter of the way is left, which puts the
    // offset at 1.5.
    fling(0, -600);  // 6 items a second toward higher indexes
    ASSERT_TRUE(carousel->isDecelerating());
    EXPECT_DOUBLE_EQ(carousel->startVelocity(), 6);
    EXPECT_NEAR(carousel->endOffset(), 2.0, 1e-12);
    EXPECT_NEAR(carousel->scrollDuration(), 2.0 / 3, 1e-12);
    env.advance(1.0 / 3);
    // Half the time covers three quarters of the way.
    EXPECT_NEAR(carousel->scrollOffset(), 1.5, 0.1);
    EXPECT_TRUE(carousel->isDecelerating());
    // 0.33 + 0.4 seconds is just past the run's 0.67, so it must have ended by now.
    env.advance(0.4);
    EXPECT_FALSE(carousel->isDecelerating());
    EXPECT_NEAR(carousel->scrollOffset(), 2.0, 1e-9);
    EXPECT_TRUE(delegate->saw("willBeginDecelerating"));
    EXPECT_TRUE(delegate->saw("didEndDecelerating"));
}

TEST_F(DecelerationTest, StopsAtAnItemBoundaryWhenAsked) {
    carousel->setStopAtItemBoundary(true);
    // The run lasts as long as at 6 items a second: 4.5 / 2 * 2 / 3 = 1.5. Rounding goes on in the
    // direction of travel, so the carousel never turns back to reach a boundary.
    fling(0, -450);  // 4.5 items a second: 1.5 items, rounded up to 2
    EXPECT_DOUBLE_EQ(carousel->endOffset(), 2.0);
    settle();
    EXPECT_NEAR(carousel->scrollOffset(), 2.0, 1e-9);
}

TEST_F(DecelerationTest, TwoItemsASecondIsNoFling) {
    // 200 points over a width of 100 is 2 items a second, too slow to start a run. The drag still
    // reports its end, but no deceleration is announced.
    fling(0, -200);
    EXPECT_FALSE(carousel->isDecelerating());
    EXPECT_TRUE(delegate->saw("didEndDragging"));
    EXPECT_FALSE(delegate->saw("willBeginDecelerating"));
}

TEST_F(DecelerationTest, ATouchStopsTheCarouselWhereItIs) {
    fling(0, -600);
    env.advance(0.2);
    // Read before the touch, so the last check also shows that stopping does not make the carousel
    // jump.
    const double there = carousel->scrollOffset();
    ui::Touch touch;
    touch.view = carousel->contentView();
    // Asking whether the tap may have this touch also halts the motion; the question has a side
    // effect that the carousel relies on.
    EXPECT_TRUE(carousel->shouldReceiveTouch(*carousel->tapGesture(), touch));
    EXPECT_FALSE(carousel->isDecelerating());
    env.advance(1);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), there);
}

TEST_F(CarouselTest, BouncesBeyondTheEndAndSettlesBack) {
    make(5);
    // Starts on the last of five items, so any further movement to the left is beyond the end.
    carousel->setCurrentItemIndex(4);
    double furthest = 0;
    struct Watch : RecordingCarouselDelegate {
        double* furthest;
        void carouselDidScroll(iCarousel& c) override { *furthest = std::max(*furthest, c.scrollOffset()); }
    };
    auto watch = std::make_shared<Watch>();
    watch->furthest = &furthest;
    carousel->setDelegate(watch);
    // Without resistance, 300 points would be three items and reach offset 7. The bounce distance
    // of one item keeps it at 5 or less.
    platform::ui::Application::shared()->drag(carousel->contentView(), {160, 200}, {-300, 0}, {0, 0}, 10);
    // The drag stiffens beyond the end and never passes the bounce distance.
    EXPECT_GT(furthest, 4.0);
    EXPECT_LE(furthest, 5.0);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 4.0);

    // A fling past the end ends at most a bounce distance out, then comes back.
    carousel->setCurrentItemIndex(4);
    // 20 items a second would run almost 7 items at the ratio seen in the deceleration tests, so
    // it is the bounce limit that sets this end offset.
    fling(0, -2000);
    EXPECT_LE(carousel->endOffset(), 5.0);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 4.0);
}

TEST_F(CarouselTest, WrappedScrollsTakeTheShorterWay) {
    make(10, {100, 100}, [](iCarousel& c) { c.setType(iCarouselTypeRotary); });
    // From 9 to 1 is -8 directly but +2 across the seam, and from 1 to 9 is +8 directly but -2
    // across it.
    EXPECT_EQ(carousel->minScrollDistanceFromIndex(9, 1), 2);
    EXPECT_EQ(carousel->minScrollDistanceFromIndex(0, 5), 5);  // a tie goes the direct way
    EXPECT_EQ(carousel->minScrollDistanceFromIndex(1, 9), -2);
    carousel->setCurrentItemIndex(9);
    carousel->scrollToItemAtIndex(1, true);
    // The target is 9 + 2 = 11, outside the ten items on purpose: it keeps the motion going
    // forward. Only when it arrives is the offset wrapped to 11 - 10 = 1.
    EXPECT_DOUBLE_EQ(carousel->endOffset(), 11);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 1);
    EXPECT_EQ(carousel->currentItemIndex(), 1);

    // Without wrap the same request runs the long way, through every item
    // between, and never past either end of the row.
    carousel->setType(iCarouselTypeLinear);
    EXPECT_FALSE(carousel->isWrapEnabled());
    EXPECT_EQ(carousel->minScrollDistanceFromIndex(9, 1), -8);
    carousel->setCurrentItemIndex(9);
    struct Watch : RecordingCarouselDelegate {
        // The starting values lie outside the row, so the first report replaces both of them.
        double lowest = 100, highest = -100;
        void carouselDidScroll(iCarousel& c) override {
            lowest = std::min(lowest, c.scrollOffset());
            highest = std::max(highest, c.scrollOffset());
        }
    };
    auto watch = std::make_shared<Watch>();
    // Attached after the jump to item 9, so only the scroll that follows is measured.
    carousel->setDelegate(watch);
    carousel->scrollToItemAtIndex(1, true);
    EXPECT_DOUBLE_EQ(carousel->endOffset(), 1);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 1);
    EXPECT_LE(watch->highest, 9.0);
    EXPECT_GE(watch->lowest, 1.0);
    EXPECT_LT(watch->highest - watch->lowest, 8.0 + 1e-9);
    // A jump straight to item 1 would report next to no spread; more than 7 items means the
    // offsets between were really visited.
    EXPECT_GT(watch->highest - watch->lowest, 7.0) << "it went through the items between";
    // An offset before the first item is pulled back to 0 when the scroll is set up, not after it
    // has run.
    carousel->scrollToOffset(-4, 0.4);
    EXPECT_DOUBLE_EQ(carousel->endOffset(), 0);
}

// How many items to move by from offset 2.7, and the offset where the scroll must end.
struct ByItemsCase {
    int items;
    double end;
};
void PrintTo(const ByItemsCase& scroll, std::ostream* out) { *out << scroll.items << " items"; }

class ScrollByItemsTest : public CarouselTest, public ::testing::WithParamInterface<ByItemsCase> {};

TEST_P(ScrollByItemsTest, CountsFromTheItemOnEitherSide) {
    make(10);
    // Between items the count starts from the neighbour on the side left behind: +1 ends at 3, not
    // 3.7 or 4, and -1 ends at 2. A count of 0 goes to the nearest item, 3.
    carousel->setScrollOffset(2.7);
    carousel->scrollByNumberOfItems(GetParam().items, 0.4);
    EXPECT_NEAR(carousel->endOffset(), GetParam().end, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Counts, ScrollByItemsTest,
                         ::testing::Values(ByItemsCase{1, 3.0}, ByItemsCase{-1, 2.0}, ByItemsCase{0, 3.0}));

TEST_F(CarouselTest, AutoscrollMovesTowardLowerIndexes) {
    make(10);
    carousel->setCurrentItemIndex(8);
    // A positive speed lowers the offset: 8 - 0.5 * 1 = 7.5 after one second and 8 - 0.5 * 5 = 5.5
    // after five.
    carousel->setAutoscroll(0.5);
    env.advance(1.0);
    EXPECT_NEAR(carousel->scrollOffset(), 7.5, 0.02);
    // Half an item a second, steadily, before the end of the row stops it.
    env.advance(4.0);
    EXPECT_NEAR(carousel->scrollOffset(), 5.5, 0.02);
    // Twenty more seconds would carry it to -4.5, so the start of the row must hold it at 0.
    env.advance(20);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 0);  // clamped on an unwrapped row
    carousel->setAutoscroll(0);
    settle();
    EXPECT_FALSE(carousel->isAnimating());
}

TEST_F(CarouselTest, TapCentresAnotherItemAndReportsItAtOnce) {
    make(10);
    // The recogniser is driven directly, so the point is in the carousel's own coordinates: 100
    // right of its centre is item 1.
    carousel->tapGesture()->setLocation({260, 200});  // item 1
    carousel->tapGesture()->recognize(ui::GestureState::Ended);
    // Checked before settling: the selection is reported at the tap, while the scroll that centres
    // the item is still under way.
    EXPECT_TRUE(delegate->saw("selected 1"));
    EXPECT_TRUE(carousel->isScrolling());
    EXPECT_DOUBLE_EQ(carousel->endOffset(), 1);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 1);

    delegate->events.clear();
    carousel->tapGesture()->setLocation({160, 5});  // above every item
    carousel->tapGesture()->recognize(ui::GestureState::Ended);
    // The list must be empty, not merely lack a selection: a miss starts no scroll either.
    EXPECT_TRUE(delegate->events.empty());

    delegate->allowSelection = false;
    // Item 1 is now centred, so the same point falls on item 2. A delegate that refuses stops both
    // the report and the centring.
    carousel->tapGesture()->setLocation({260, 200});
    carousel->tapGesture()->recognize(ui::GestureState::Ended);
    EXPECT_FALSE(delegate->saw("selected 2"));
    EXPECT_FALSE(carousel->isScrolling());
}

TEST_F(CarouselTest, APageOfTheKitsTapLandsOnItsItem) {
    make(4, {320, 400});
    auto screen = std::make_shared<ui::ViewController>();
    ui::testing::show(screen);
    // Puts the carousel into a shown screen, so that the tap travels through the kit's own touch
    // handling instead of being set on the recogniser.
    screen->view()->addSubview(carousel);
    settle();
    auto current = carousel->itemViewAtIndex(0);
    // The tap is aimed at the container around the item's view. Item 0 is already centred, and
    // selecting it must be reported all the same.
    ASSERT_TRUE(ui::testing::tap(current->superview()));
    EXPECT_TRUE(delegate->saw("selected 0"));
}

TEST_F(CarouselTest, PerpendicularSwipesDoNotDrag) {
    make(10);
    auto& pan = *carousel->panGesture();
    // Eight times further down than across, so on a horizontal carousel this is a swipe for
    // something else, such as a list around it.
    pan.setTranslation({5, 40});
    EXPECT_FALSE(carousel->gestureRecognizerShouldBegin(pan));
    carousel->setIgnorePerpendicularSwipes(false);
    EXPECT_TRUE(carousel->gestureRecognizerShouldBegin(pan));
    // The very same movement now runs along the carousel's own axis and has to be accepted even
    // though perpendicular swipes are ignored again.
    carousel->setVertical(true);
    carousel->setIgnorePerpendicularSwipes(true);
    EXPECT_TRUE(carousel->gestureRecognizerShouldBegin(pan));
}

TEST_F(CarouselTest, NoScrollingRefusesDrags) {
    make(10);
    carousel->setScrollEnabled(false);
    // The drag reports that nobody took it, and the release speed of 900 points a second must not
    // start a run either.
    EXPECT_FALSE(ui::Application::shared()->drag(carousel->contentView(), {160, 200}, {-200, 0}, {-900, 0}));
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 0);
}

TEST_F(CarouselTest, ItemsWithoutWidthNeitherDragNorBreakTheLayout) {
    // Distances and speeds are turned into items by dividing by the width, so a width of zero
    // would give infinities or NaN. Both must come out as 0 instead.
    make(5, {0, 100});
    EXPECT_DOUBLE_EQ(carousel->itemWidth(), 0);
    EXPECT_GE(carousel->numberOfVisibleItems(), 0);
    EXPECT_LE(carousel->numberOfVisibleItems(), 5);
    fling(-200, -2000);
    EXPECT_TRUE(std::isfinite(carousel->scrollOffset()));
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 0);
    EXPECT_DOUBLE_EQ(carousel->startVelocity(), 0);
    settle();
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 0);
    EXPECT_EQ(carousel->currentItemIndex(), 0);

    // The same for rings and wheels, whose counts divide by the width too.
    for (int type : {int(iCarouselTypeRotary), int(iCarouselTypeWheel), int(iCarouselTypeCoverFlow)}) {
        // Changes the type on the same carousel of zero-width items, so each layout has to
        // recompute its counts without a usable width.
        carousel->setType(type);
        settle();
        EXPECT_LE(carousel->numberOfVisibleItems(), 5) << type;
        EXPECT_GE(carousel->circularCarouselItemCount(), 0) << type;
    }
}

TEST_F(CarouselTest, RefusesOffsetsThatAreNoNumbers) {
    make(10);
    // A start other than 0 tells a refused value from one that reset the offset. NaN needs a check
    // of its own, because every comparison with it is false and a plain range test can let it
    // through.
    carousel->setScrollOffset(3);
    carousel->setScrollOffset(std::nan(""));
    carousel->setScrollOffset(INFINITY);
    carousel->scrollByOffset(-INFINITY, 0.4);
    EXPECT_DOUBLE_EQ(carousel->scrollOffset(), 3);
    // A rate that never slows down gives no run rather than an endless one.
    carousel->setDecelerationRate(1.0);
    // 9 items a second is well above the speeds that start a run in the deceleration tests, so
    // only the rate can be what prevents one here.
    fling(0, -900);
    EXPECT_FALSE(carousel->isDecelerating());
    settle();
    EXPECT_TRUE(std::isfinite(carousel->scrollOffset()));
}

}  // namespace
}  // namespace kesto::testing
