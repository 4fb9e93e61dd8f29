// A finger that moves on a list: the content follows it, comes back within
// its edges when let go, and the screen hears each step; a sideways move is
// a swipe; the inmost pan or scroll view takes the finger.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

std::string number(double v) { return std::to_string(static_cast<long>(v)); }

// Twenty rows of 44 points in a list 220 high at the top of the window; each
// row takes a swipe either way; the list's delegate writes down what it hears.
class ScrollingList : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    std::shared_ptr<TableView> table;
    std::vector<std::string> heard;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 220});
        table->setDataSource(sharedAs<TableViewDataSource>());
        table->setDelegate(sharedAs<TableViewDelegate>());
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath ip) override {
        auto cell = std::make_shared<TableViewCell>();
        cell->textLabel()->setText("Row " + std::to_string(ip.row));
        auto swipe = std::make_shared<SwipeGestureRecognizer>([this, row = ip.row](GestureRecognizer&) {
            heard.push_back("swipe " + std::to_string(row));
        });
        swipe->setDirectionMask(static_cast<int>(SwipeDirection::Left) | static_cast<int>(SwipeDirection::Right));
        cell->addGestureRecognizer(swipe);
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, IndexPath ip) override { heard.push_back("select " + std::to_string(ip.row)); }
    void scrollViewWillBeginDragging(ScrollView&) override { heard.push_back("begin"); }
    void scrollViewDidScroll(ScrollView& s) override { heard.push_back("at " + number(s.contentOffset().y)); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override {
        heard.push_back("aim " + number(target.y));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        heard.push_back(decelerate ? "let go, moving" : "let go");
    }
    void scrollViewDidEndDecelerating(ScrollView& s) override { heard.push_back("rest " + number(s.contentOffset().y)); }
};

TEST(FingerScrollTest, TheListFollowsAFingerThatMovesUpOrDownAndASidewaysMoveIsASwipe) {
    // The finger comes down in the middle of row 2 (window point 160, 110)
    // and moves in two steps.
    struct Case {
        const char* name;
        std::function<void(ScrollingList&)> setUp;
        Point move;
        std::vector<std::string> heard;
        double restsAt;
    };
    const std::vector<Case> cases = {
        {"up: the content follows the finger", [](ScrollingList&) {}, {0, -100},
         {"begin", "at 50", "at 100", "aim 100", "let go"}, 100},
        {"down at the top: a pull past the edge comes back", [](ScrollingList&) {}, {0, 60},
         {"begin", "at -30", "at -60", "aim 0", "let go, moving", "at 0", "rest 0"}, 0},
        {"up at the end: pulled past it, back to the last rows",
         [](ScrollingList& s) { s.table->setContentOffset({0, 640}); }, {0, -80},
         {"begin", "at 680", "at 720", "aim 660", "let go, moving", "at 660", "rest 660"}, 660},
        {"without bouncing the content stops at its edge",
         [](ScrollingList& s) {
             s.table->setBounces(false);
             s.table->setContentOffset({0, 30});
         },
         {0, 60}, {"begin", "at 0", "aim 0", "let go"}, 0},
        {"mostly sideways: the row's swipe, the list stays", [](ScrollingList&) {}, {-80, 20}, {"swipe 2"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        auto screen = std::make_shared<ScrollingList>();
        testing::show(screen);
        c.setUp(*screen);
        screen->heard.clear();
        const TouchTarget target = Application::shared()->dragAt({160, 110}, c.move, {}, 2);
        ASSERT_TRUE(target.view);
        EXPECT_EQ(screen->heard, c.heard);
        EXPECT_EQ(screen->table->contentOffset().y, c.restsAt);
        // A row the list took the finger from is not left lit.
        for (const auto& cell : screen->table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());
    }
}

TEST(FingerScrollTest, TheRowsFollowTheContentAndAShortListStillTakesAPull) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ScrollingList>();
    testing::show(screen);
    Application::shared()->dragAt({160, 200}, {0, -132});
    // Row 3 was under y 132 + 22; it stands at the top now, the hit test finds it there.
    auto hit = Application::shared()->hitTest({160, 22});
    std::shared_ptr<TableViewCell> cell;
    for (auto v = hit.view; v && !cell; v = v->superview()) cell = std::dynamic_pointer_cast<TableViewCell>(v);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "Row 3");
    // A finger that barely wanders taps the row it is on; the list stays.
    screen->heard.clear();
    Application::shared()->tapAt({160, 22}, {3, 4});
    EXPECT_EQ(screen->heard, std::vector<std::string>{"select 3"});
    EXPECT_EQ(screen->table->contentOffset().y, 132);

    // A list whose rows fit is pulled all the same (its screen may load on a pull).
    auto shortList = std::make_shared<TableView>(Rect{0, 0, 320, 400});
    shortList->setContentSize({320, 88});
    EXPECT_TRUE(shortList->scrollsVertically());
    EXPECT_FALSE(shortList->scrollsHorizontally());
    shortList->setBounces(false);
    EXPECT_FALSE(shortList->scrollsVertically());
}

TEST(FingerScrollTest, APagedViewComesToRestOnAPage) {
    const struct {
        const char* name;
        double dx;
        double vx;
        double restsAt;
    } cases[] = {
        {"past half a page: the next", -200, 0, 320},
        {"short of half a page: back", -100, 0, 0},
        {"a short flick: the next all the same", -100, -500, 320},
        {"towards the start at the start: stays", 150, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        auto screen = std::make_shared<ViewController>();
        auto pages = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
        pages->setContentSize({5 * 320, 200});
        pages->setPagingEnabled(true);
        screen->view()->addSubview(pages);
        testing::show(screen);
        EXPECT_TRUE(Application::shared()->drag(pages, {160, 100}, {c.dx, 0}, {c.vx, 0}));
        EXPECT_EQ(pages->contentOffset(), (Point{c.restsAt, 0}));
    }
}

TEST(FingerScrollTest, TheInmostPanOrScrollViewTakesTheFinger) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    auto outer = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    outer->setContentSize({320, 1000});
    auto inner = std::make_shared<ScrollView>(Rect{0, 0, 320, 200});
    inner->setContentSize({320, 800});
    auto handle = std::make_shared<View>(Rect{0, 300, 320, 100});
    int pans = 0;
    handle->addGestureRecognizer(std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& g) {
        if (g.state() == GestureState::Ended) ++pans;
    }));
    outer->addSubview(inner);
    outer->addSubview(handle);
    screen->view()->addSubview(outer);
    testing::show(screen);

    Application::shared()->dragAt({160, 100}, {0, -50});
    EXPECT_EQ(inner->contentOffset().y, 50);
    EXPECT_EQ(outer->contentOffset().y, 0);
    Application::shared()->dragAt({160, 350}, {0, -50});
    EXPECT_EQ(pans, 1);
    EXPECT_EQ(outer->contentOffset().y, 0);
    // Sideways the inner list does not scroll, nor the outer: nothing moves.
    Application::shared()->dragAt({160, 100}, {-80, 0});
    EXPECT_EQ(inner->contentOffset(), (Point{0, 50}));
    EXPECT_EQ(outer->contentOffset(), (Point{0, 0}));
    inner->setScrollEnabled(false);
    Application::shared()->dragAt({160, 100}, {0, -50});
    EXPECT_EQ(outer->contentOffset().y, 50) << "a list that does not scroll leaves the finger to the one around it";
}

}  // namespace
}  // namespace platform::ui
