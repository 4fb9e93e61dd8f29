// Layout as the phone does it: views are laid out by themselves before the
// screen is read (by the dump, a picture, a hit test, a touch) and what a tap
// changed before the tap is over; a screen's view lies below an opaque
// navigation bar (under a translucent one) with its final size before it
// places its views, however it came on screen; autoresizing masks are
// applied; a text field's side views are part of the screen; a bar button's
// custom view follows the item's enabled state; the bar is drawn in its tint
// with the title attributes the app set.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// A list whose rows change when its data arrives, as a screen's list does
// after a reply.
class ArrivingList : public ViewController, public TableViewDataSource {
public:
    std::vector<std::string> rows;
    std::shared_ptr<TableView> table;

    void viewDidLoad() override {
        table = std::make_shared<TableView>(Rect{0, 0, 320, 220});
        table->setDataSource(sharedAs<TableViewDataSource>());
        table->registerCellFactory("cell", [](const std::string& id) {
            return std::make_shared<TableViewCell>(TableViewCellStyle::Default, id);
        });
        view()->addSubview(table);
    }
    int numberOfRowsInSection(TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, IndexPath ip) override {
        auto cell = t.dequeueReusableCellWithIdentifier("cell", ip);
        cell->textLabel()->setText(rows[static_cast<std::size_t>(ip.row)]);
        return cell;
    }
    // The rows drawn in the table now, read from the view tree alone.
    std::vector<std::string> drawnRows() const {
        std::vector<std::string> out;
        for (const auto& child : table->subviews()) {
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(child)) out.push_back(cell->textLabel()->text());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST(LayoutTest, AReloadedTableShowsItsNewRowsWithoutAnyoneAskingForLayout) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ArrivingList>();
    testing::show(screen);
    env.runUntilIdle();
    EXPECT_TRUE(screen->drawnRows().empty());

    // The answer arrives: new rows, a reload, and the main loop turns.
    screen->rows = {"Anna", "Bo"};
    screen->table->reloadData();
    env.runUntilIdle();
    EXPECT_EQ(screen->drawnRows(), (std::vector<std::string>{"Anna", "Bo"}));

    // A read of the screen comes before the loop turns: it sees the rows too.
    screen->rows = {"Anna", "Bo", "Cecilie"};
    screen->table->reloadData();
    EXPECT_NE(TextDump::ofApplication().find("\"Cecilie\""), std::string::npos) << TextDump::ofApplication();
    // And a finger on the third row lands on its cell.
    const auto target = Application::shared()->hitTest({160, 44 * 2 + 22});
    auto cell = target.view;
    while (cell && !std::dynamic_pointer_cast<TableViewCell>(cell)) cell = cell->superview();
    ASSERT_TRUE(cell);
    EXPECT_EQ(std::static_pointer_cast<TableViewCell>(cell)->textLabel()->text(), "Cecilie");
}

// Whatever reads the screen first after a reload, before the loop turns,
// finds the new rows laid out: the text dump, a picture, a finger's hit test,
// a tap and a drag.
TEST(LayoutTest, EveryReaderOfTheScreenFindsTheReloadedRowsLaidOut) {
    const struct {
        const char* reader;
        std::function<void()> read;
    } readers[] = {
        {"the text dump", [] { TextDump::ofApplication(); }},
        {"a picture", [] { renderApplication(1); }},
        {"a hit test", [] { Application::shared()->hitTest({160, 300}); }},
        {"a tap", [] { Application::shared()->tapAt({160, 300}); }},
        {"a drag", [] {
             auto window = Application::shared()->keyWindow();
             Application::shared()->drag(window, {160, 300}, {0, -10}, {0, -100});
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.reader);
        UiTestEnvironment env;
        auto screen = std::make_shared<ArrivingList>();
        testing::show(screen);
        env.runUntilIdle();
        screen->rows = {"Anna", "Bo"};
        screen->table->reloadData();
        reader.read();
        EXPECT_EQ(screen->drawnRows(), (std::vector<std::string>{"Anna", "Bo"}));
    }
}

// A list that a tap fills, as a screen's Edit remakes its rows.
TEST(LayoutTest, WhatATapChangedIsLaidOutBeforeTheTapIsOver) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ArrivingList>();
    testing::show(screen);
    auto edit = std::make_shared<Button>(Rect{20, 400, 100, 44});
    edit->addTarget(
        [&](Control&) {
            screen->rows = {"Anna", "Bo"};
            screen->table->reloadData();
        },
        ControlEventTouchUpInside);
    screen->view()->addSubview(edit);
    env.runUntilIdle();
    Application::shared()->tapAt(edit->convertToWindow({50, 22}));
    EXPECT_EQ(screen->drawnRows(), (std::vector<std::string>{"Anna", "Bo"}));
}

TEST(LayoutTest, ViewsAddedOrMarkedAreLaidOutOnTheNextTurnOfTheLoop) {
    UiTestEnvironment env;
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto root = std::make_shared<ViewController>();
    testing::show(root);
    auto view = std::make_shared<Counting>();
    root->view()->addSubview(view);
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 1);
    view->setNeedsLayout();
    view->setNeedsLayout();
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 2) << "two marks before a pass give one layout";
    env.runUntilIdle();
    EXPECT_EQ(view->layouts, 2) << "nothing marked, nothing laid out";
}

// A screen that notes where its view lies when it places its views.
class PlacingScreen : public ViewController {
public:
    Rect frameAtLoad;
    std::shared_ptr<Button> bottomButton;
    bool translucentOnAppear = false;

    void viewDidLoad() override {
        frameAtLoad = view()->frame();
        // Placed from the screen's height, as screens place their last control.
        bottomButton = std::make_shared<Button>(Rect{20, view()->frame().height() - 60, 280, 44});
        view()->addSubview(bottomButton);
    }
    void viewWillAppear(bool) override {
        if (translucentOnAppear) navigationController()->navigationBar()->setTranslucent(true);
    }
};

// A screen that makes its own view of the whole screen, as screens built in
// code do, and places its views in viewDidLoad.
class OwnViewScreen : public PlacingScreen {
public:
    void loadView() override { setView(std::make_shared<View>(Rect{0, 0, 320, 568})); }
};

TEST(LayoutTest, AnOpaqueBarHasTheScreenBelowItATranslucentOneKeepsItUnder) {
    UiTestEnvironment env;
    auto first = std::make_shared<PlacingScreen>();
    auto nav = NavigationController::withRoot(first);
    nav->navigationBar()->setTranslucent(false);
    testing::show(nav);
    const Rect below{0, 64, 320, 568 - 64};
    EXPECT_EQ(first->frameAtLoad, below) << "the view has its final size before the screen places its views";
    EXPECT_EQ(first->view()->frame(), below);
    // The bottom control lies on the screen, where a finger reaches it.
    EXPECT_LE(first->bottomButton->convertToWindow({0, 44}).y, 568);
    EXPECT_TRUE(testing::tapOnScreen(first->bottomButton));

    // A screen that makes the bar see-through has its view under the bar.
    auto second = std::make_shared<PlacingScreen>();
    second->translucentOnAppear = true;
    nav->pushViewController(second, false);
    env.runUntilIdle();
    EXPECT_EQ(second->view()->frame(), (Rect{0, 0, 320, 568}));
    // Back on the first screen the bar is still see-through: it lies under it too.
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(first->view()->frame(), (Rect{0, 0, 320, 568}));
    nav->navigationBar()->setTranslucent(false);
    EXPECT_EQ(first->view()->frame(), below);
    nav->setNavigationBarHidden(true);
    EXPECT_EQ(first->view()->frame(), (Rect{0, 0, 320, 568}));
}

// Every screen an opaque bar shows has its view below the bar, at its final
// size, before it places its views: the first screen, a pushed one, and the
// first screen of a navigation controller presented over another.
TEST(LayoutTest, EveryScreenOfAnOpaqueBarPlacesItsViewsBelowTheBar) {
    const Rect below{0, 64, 320, 568 - 64};
    const struct {
        const char* how;
        std::function<std::shared_ptr<PlacingScreen>(const std::shared_ptr<NavigationController>&)> open;
    } roads[] = {
        {"the first screen", [](const std::shared_ptr<NavigationController>& nav) {
             return std::dynamic_pointer_cast<PlacingScreen>(nav->topViewController());
         }},
        {"pushed", [](const std::shared_ptr<NavigationController>& nav) {
             auto next = std::make_shared<PlacingScreen>();
             nav->pushViewController(next, true);
             return next;
         }},
        {"presented in its own navigation", [](const std::shared_ptr<NavigationController>& nav) {
             auto next = std::make_shared<PlacingScreen>();
             auto flow = NavigationController::withRoot(next);
             flow->navigationBar()->setTranslucent(false);
             nav->presentViewController(flow, true);
             return next;
         }},
        {"pushed, making its own view", [](const std::shared_ptr<NavigationController>& nav) {
             std::shared_ptr<PlacingScreen> next = std::make_shared<OwnViewScreen>();
             nav->pushViewController(next, true);
             return next;
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.how);
        UiTestEnvironment env;
        auto nav = NavigationController::withRoot(std::make_shared<PlacingScreen>());
        nav->navigationBar()->setTranslucent(false);
        testing::show(nav);
        auto screen = road.open(nav);
        env.runUntilIdle();
        EXPECT_EQ(screen->frameAtLoad, below);
        EXPECT_EQ(screen->view()->convertToWindow({0, 0}).y, 64);
        EXPECT_TRUE(testing::tapOnScreen(screen->bottomButton));
    }
}

TEST(LayoutTest, ATabScreenUnderAnOpaqueBarLiesBetweenTheBarAndTheTabBar) {
    UiTestEnvironment env;
    auto tab = std::make_shared<PlacingScreen>();
    auto tabs = std::make_shared<TabBarController>();
    tabs->setViewControllers({tab});
    auto nav = NavigationController::withRoot(tabs);
    nav->navigationBar()->setTranslucent(false);
    testing::show(nav);
    EXPECT_EQ(tab->frameAtLoad, (Rect{0, 0, 320, 568 - 64 - 49}));
    EXPECT_EQ(tab->view()->convertToWindow({0, 0}).y, 64);
    EXPECT_EQ(tabs->tabBar()->convertToWindow({0, 0}).y, 568 - 49);
    EXPECT_TRUE(testing::tapOnScreen(tab->bottomButton));
}

TEST(LayoutTest, SubviewsFollowTheirAutoresizingMasks) {
    UiTestEnvironment env;
    auto parent = std::make_shared<View>(Rect{0, 0, 300, 400});
    auto filling = std::make_shared<View>(Rect{10, 10, 280, 380});
    filling->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto pinnedBottom = std::make_shared<View>(Rect{10, 350, 100, 40});
    pinnedBottom->setAutoresizingMask(AutoresizingFlexibleTopMargin);
    auto centred = std::make_shared<View>(Rect{100, 0, 100, 10});
    centred->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin);
    auto fixed = std::make_shared<View>(Rect{10, 350, 100, 40});
    for (const auto& v : {filling, pinnedBottom, centred, fixed}) parent->addSubview(v);

    parent->setFrame(Rect{0, 0, 400, 300});
    EXPECT_EQ(filling->frame(), (Rect{10, 10, 380, 280}));
    EXPECT_EQ(pinnedBottom->frame(), (Rect{10, 250, 100, 40}));
    EXPECT_EQ(centred->frame(), (Rect{150, 0, 100, 10}));
    EXPECT_EQ(fixed->frame(), (Rect{10, 350, 100, 40}));
    parent->setAutoresizesSubviews(false);
    parent->setFrame(Rect{0, 0, 300, 400});
    EXPECT_EQ(filling->frame(), (Rect{10, 10, 380, 280}));
}

TEST(LayoutTest, ATextFieldsSideViewsAreInTheScreenAndTakeTouches) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    auto field = std::make_shared<TextField>(Rect{20, 100, 200, 40});
    auto prefix = std::make_shared<Label>(Rect{0, 0, 30, 20});
    prefix->setText("Kr");
    int splits = 0;
    auto split = std::make_shared<Button>(Rect{0, 0, 40, 40});
    split->setTitle("Split", ControlStateNormal);
    split->addTarget([&](Control&) { ++splits; }, ControlEventTouchUpInside);
    field->setLeftView(prefix);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setRightView(split);
    field->setRightViewMode(TextFieldViewMode::Always);
    screen->view()->addSubview(field);
    testing::show(screen);

    EXPECT_EQ(prefix->superview(), field);
    EXPECT_EQ(prefix->frame(), (Rect{0, 10, 30, 20}));
    EXPECT_EQ(split->frame(), (Rect{160, 0, 40, 40}));
    const std::string dump = TextDump::ofApplication();
    EXPECT_NE(dump.find("\"Kr\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Split\""), std::string::npos) << dump;
    EXPECT_TRUE(testing::tapOnScreen(split));
    EXPECT_EQ(splits, 1);

    // A side view shown only while editing joins the field when editing begins.
    auto clear = std::make_shared<Button>(Rect{0, 0, 20, 20});
    field->setRightView(clear);
    field->setRightViewMode(TextFieldViewMode::WhileEditing);
    EXPECT_EQ(split->superview(), nullptr);
    EXPECT_EQ(clear->superview(), nullptr);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(clear->superview(), field);
    field->resignFirstResponder();
    EXPECT_EQ(clear->superview(), nullptr);
}

// The item is disabled after it takes its control, or before.
TEST(LayoutTest, ACustomBarButtonFollowsItsItemsEnabledStateFromTheStart) {
    const struct {
        const char* order;
        std::function<std::shared_ptr<BarButtonItem>(const std::shared_ptr<Button>&)> make;
    } orders[] = {
        {"made with its control, then disabled", [](const std::shared_ptr<Button>& button) {
             auto item = std::make_shared<BarButtonItem>(button);
             item->setEnabled(false);
             return item;
         }},
        {"disabled, then given its control", [](const std::shared_ptr<Button>& button) {
             auto item = std::make_shared<BarButtonItem>();
             item->setEnabled(false);
             item->setCustomView(button);
             return item;
         }},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.order);
        UiTestEnvironment env;
        int syncs = 0;
        auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
        button->addTarget([&](Control&) { ++syncs; }, ControlEventTouchUpInside);
        auto item = order.make(button);
        auto screen = std::make_shared<ViewController>();
        screen->navigationItem().setRightBarButtonItem(item);
        testing::show(NavigationController::withRoot(screen));

        EXPECT_EQ(item->view(), button);
        EXPECT_FALSE(button->isEnabled()) << "a disabled item is drawn disabled before anything changes it";
        const Point centre = button->convertToWindow({20, 20});
        Application::shared()->tapAt(centre);
        EXPECT_EQ(syncs, 0);
        item->setEnabled(true);
        EXPECT_TRUE(button->isEnabled());
        Application::shared()->tapAt(centre);
        EXPECT_EQ(syncs, 1);
    }
}

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const Image& image, double x, double y) {
    const auto& p = image.pixels();
    const auto px = static_cast<std::size_t>(x * image.scale()), py = static_cast<std::size_t>(y * image.scale());
    const std::size_t i = (py * static_cast<std::size_t>(image.pixelWidth()) + px) * 4;
    return {p[i], p[i + 1], p[i + 2]};
}

TEST(LayoutTest, TheBarsTitleHasTheTitleAttributesTheAppGaveEveryBar) {
    UiTestEnvironment env;
    // White at 0.7, as the app's screens ask for on the teal bar.
    TextAttributes attributes;
    attributes.foregroundColor = Color::white(1, 0.7);
    Appearance::shared().navigationBar.titleTextAttributes = attributes;
    auto screen = std::make_shared<ViewController>();
    screen->navigationItem().setTitle("Profile");
    auto nav = NavigationController::withRoot(screen);
    testing::show(nav);
    const auto& title = nav->navigationBar()->titleLabel();
    EXPECT_EQ(title->text(), "Profile");
    EXPECT_EQ(title->textColor(), Color::white(1, 0.7));
}

TEST(LayoutTest, AnOpaqueBarWithAnEmptyBackgroundImageIsDrawnInItsTint) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    screen->view()->setBackgroundColor(Color::rgb(200, 0, 0));
    auto nav = NavigationController::withRoot(screen);
    const auto& bar = nav->navigationBar();
    bar->setBackgroundImage(Image::withSize({0, 0}));
    bar->setShadowImage(Image::withSize({0, 0}));
    bar->setBarTintColor(Color::rgb(0, 114, 114));
    bar->setTranslucent(false);
    testing::show(nav);
    auto picture = renderApplication(1);
    ASSERT_TRUE(picture);
    const Rgb tint = rgbAt(*picture, 5, 30);
    EXPECT_EQ(tint.r, 0);
    EXPECT_EQ(tint.g, 114);
    EXPECT_EQ(tint.b, 114);

    // See-through: the screen shows under the bar.
    bar->setTranslucent(true);
    picture = renderApplication(1);
    const Rgb under = rgbAt(*picture, 5, 30);
    EXPECT_EQ(under.r, 200);
    EXPECT_EQ(under.g, 0);
}

}  // namespace
}  // namespace platform::ui
