// Touch delivery: which taps land, the application's event hook, gestures.
#include <gtest/gtest.h>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// A screen with a panel at its top and a Pay button inside the panel, put up in a window by the
// constructor. Tests build it after their UiTestEnvironment, send touches, and read in taps how
// often the button's action ran.
struct Fixture {
    std::shared_ptr<ViewController> screen = std::make_shared<ViewController>();
    std::shared_ptr<View> panel = std::make_shared<View>(Rect{0, 0, 320, 200});
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect{10, 10, 100, 44});
    std::shared_ptr<Window> window;
    int taps = 0;

    Fixture() {
        screen->view()->addSubview(panel);
        panel->addSubview(button);
        button->setTitle("Pay", ControlStateNormal);
        // The action writes through this, so a Fixture has to stay where it was built; a copy's
        // button would still count into the first one's taps.
        button->addTarget([this](Control&) { ++taps; }, ControlEventTouchUpInside);
        window = testing::show(screen);
    }
};

// Each row changes one thing on a fresh screen and taps the button itself. The helper's answer,
// the number of actions run and the explanation in the message are checked together, so a tap
// reported as refused cannot still have fired the button.
TEST(TouchTest, ATapReachesAButtonOnlyWhenEverythingAboveItTakesTouches) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> setUp;
        bool lands;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"plain", [](Fixture&) {}, true, ""},
        {"full-window loader turns the window's touches off",
         [](Fixture& f) {
             // The loader covers the whole window, yet the refusal expected is the window's own:
             // its switched-off touches are what the message has to name.
             auto loader = std::make_shared<View>(f.window->bounds());
             f.window->addSubview(loader);
             f.window->setUserInteractionEnabled(false);
         },
         false, "the window does not accept touches"},
        {"ancestor refuses touches", [](Fixture& f) { f.panel->setUserInteractionEnabled(false); }, false,
         "its ancestor View does not accept touches"},
        {"ancestor hidden", [](Fixture& f) { f.panel->setHidden(true); }, false, "its ancestor View is hidden"},
        {"button transparent", [](Fixture& f) { f.button->setAlpha(0); }, false, "the view is transparent"},
        {"button out of the window", [](Fixture& f) { f.panel->removeFromSuperview(); }, false,
         "the view is not in a window"},
        {"alert in front", [](Fixture&) { AlertView::make("Wait", "", {}, "OK")->show(); }, false,
         "an alert is in front"},
        {"button disabled", [](Fixture& f) { f.button->setEnabled(false); }, false, "disabled Button"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        Fixture f;
        c.setUp(f);
        const auto result = testing::tap(f.button);
        EXPECT_EQ(static_cast<bool>(result), c.lands);
        EXPECT_EQ(f.taps, c.lands ? 1 : 0);
        // The plain row's empty reason is found at position 0 of any message, so that row leaves
        // the wording open; the others need their phrase somewhere in it.
        EXPECT_NE(std::string(result.message()).find(c.reason), std::string::npos) << result.message();
    }
}

// Here the finger is given only as a point and the application picks the target, where the test
// above names the button. Every row uses (60, 32), inside the button's 10 to 110 across and 10 to
// 54 down.
TEST(TouchTest, AFingerLandsOnTheFrontmostViewThatTakesTouches) {
    enum class Lands { OnButton, OnCover, OnPanel, OnScreen, OnAlert, Nowhere };
    struct Case {
        const char* name;
        std::function<void(Fixture&, std::shared_ptr<View>&)> setUp;
        Lands lands;
    };
    // Makes a set-up step that lays a styled view over the button. The view is added to the screen
    // after the panel and so lies in front, and its 120 points of height reach past the finger.
    // The style is held by value because the step runs after coverWith has returned.
    auto coverWith = [](std::function<void(View&)> style) {
        return [style](Fixture& f, std::shared_ptr<View>& cover) {
            cover = std::make_shared<View>(Rect{0, 0, 320, 120});
            style(*cover);
            f.screen->view()->addSubview(cover);
        };
    };
    // In the row that cuts the panel to 30 points high, y 32 is outside the panel though the
    // button still reaches down to 54. The touch goes to the screen behind: a child is found only
    // inside its parent's area.
    const std::vector<Case> cases = {
        {"nothing above", [](Fixture&, std::shared_ptr<View>&) {}, Lands::OnButton},
        {"a view in front covers it", coverWith([](View&) {}), Lands::OnCover},
        {"a hidden view in front", coverWith([](View& v) { v.setHidden(true); }), Lands::OnButton},
        {"a transparent view in front", coverWith([](View& v) { v.setAlpha(0); }), Lands::OnButton},
        {"a view in front that takes no touches", coverWith([](View& v) { v.setUserInteractionEnabled(false); }),
         Lands::OnButton},
        {"a label in front", [](Fixture& f, std::shared_ptr<View>& cover) {
             // No touch setting is changed here: a label lets the finger through as it is made.
             cover = std::make_shared<Label>(Rect{0, 0, 320, 120});
             f.screen->view()->addSubview(cover);
         }, Lands::OnButton},
        {"the button sticks out of its panel where the finger is",
         [](Fixture& f, std::shared_ptr<View>&) { f.panel->setFrame(Rect{0, 0, 320, 30}); }, Lands::OnScreen},
        {"the panel is scrolled away", [](Fixture& f, std::shared_ptr<View>&) {
             // Moving the bounds' origin to 100 turns the finger's y of 32 into 132 in the panel's
             // own coordinates. The button ends at 54 there, so the panel itself is hit.
             f.panel->setBounds(Rect{0, 100, 320, 200});
         }, Lands::OnPanel},
        {"an alert in front", [](Fixture&, std::shared_ptr<View>&) { AlertView::make("Wait", "", {}, "OK")->show(); },
         Lands::OnAlert},
        {"the window takes no touches",
         [](Fixture& f, std::shared_ptr<View>&) { f.window->setUserInteractionEnabled(false); }, Lands::Nowhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        Fixture f;
        std::shared_ptr<View> cover;
        c.setUp(f, cover);
        // The button's middle on the screen as it was laid out: (60, 32).
        const TouchTarget target = Application::shared()->tapAt(Point{60, 32});
        switch (c.lands) {
            case Lands::OnButton: EXPECT_EQ(target.view, f.button); break;
            case Lands::OnCover: EXPECT_EQ(target.view, cover); break;
            case Lands::OnPanel: EXPECT_EQ(target.view, f.panel); break;
            case Lands::OnScreen: EXPECT_EQ(target.view, f.screen->view()); break;
            case Lands::OnAlert: EXPECT_TRUE(target.alert); break;
            case Lands::Nowhere: EXPECT_FALSE(target.view || target.alert); break;
        }
        EXPECT_EQ(f.taps, c.lands == Lands::OnButton ? 1 : 0);
    }
}

TEST(TouchTest, EachOfSeveralRightBarButtonsTakesItsOwnFinger) {
    UiTestEnvironment env;
    auto screen = std::make_shared<ViewController>();
    std::vector<int> taps(3, 0);
    std::vector<std::shared_ptr<BarButtonItem>> items;
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<Button>(Rect{0, 0, 40, 40});
        // i is copied and taps is shared, so each button keeps counting into its own slot after
        // the loop moves on.
        button->addTarget([&taps, i](Control&) { ++taps[static_cast<size_t>(i)]; }, ControlEventTouchUpInside);
        items.push_back(std::make_shared<BarButtonItem>(button));
    }
    screen->navigationItem().setRightBarButtonItems(items);
    testing::show(NavigationController::withRoot(screen));
    // The first item is rightmost; the others follow it inwards, side by side.
    double previousLeft = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto view = items[static_cast<size_t>(i)]->view();
        ASSERT_TRUE(view);
        const Point origin = view->convertToWindow({0, 0});
        // The right edge may touch the previous item's left edge but not pass it; the starting 1e9
        // lets the first item through.
        EXPECT_LE(origin.x + view->frame().width(), previousLeft) << "item " << i << " overlaps the one before it";
        previousLeft = origin.x;
        ASSERT_TRUE(testing::tapOnScreen(view));
        // Counts add up over the loop: after the second tap they must be {1, 1, 0}, so a finger
        // that reached a neighbour shows at once.
        EXPECT_EQ(taps, (std::vector<int>{i >= 0, i >= 1, i >= 2}));
    }
}

TEST(TouchTest, EveryTouchPassesThroughTheApplicationsEventHook) {
    UiTestEnvironment env;
    struct WatchingApplication : Application {
        std::vector<TouchPhase> phases;
        void sendEvent(const Event& event) override {
            for (const auto& t : event.touches) phases.push_back(t.phase);
            // Without this call the touches would be recorded but not delivered, and the tap below
            // would not count.
            Application::sendEvent(event);
        }
    };
    auto app = std::make_shared<WatchingApplication>();
    Application::install(app);
    Fixture f;
    ASSERT_TRUE(testing::tap(f.button));
    ASSERT_TRUE(testing::swipe(f.panel, SwipeDirection::Left));
    EXPECT_EQ(app->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                                    TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(f.taps, 1);
}

TEST(TouchTest, GesturesRecogniseOnTheViewOrItsAncestorsButControlsKeepTheirTaps) {
    UiTestEnvironment env;
    Fixture f;
    int panelTaps = 0, swipesLeft = 0;
    f.panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++panelTaps; }));
    auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipesLeft; });
    swipe->setDirection(SwipeDirection::Left);
    f.panel->addGestureRecognizer(swipe);
    auto label = std::make_shared<Label>(Rect{0, 100, 320, 20});
    label->setText("Tap me");
    f.panel->addSubview(label);

    ASSERT_TRUE(testing::tap(label));  // lands on the panel: labels take no touches
    EXPECT_EQ(panelTaps, 1);
    ASSERT_TRUE(testing::tap(f.button));  // the button's action wins over the panel's tap
    EXPECT_EQ(panelTaps, 1);
    EXPECT_EQ(f.taps, 1);
    // The wrong direction comes first, while the count is still 0, so a recogniser that ignored
    // its direction would be seen.
    ASSERT_TRUE(testing::swipe(f.panel, SwipeDirection::Right));
    EXPECT_EQ(swipesLeft, 0);
    ASSERT_TRUE(testing::swipe(f.panel, SwipeDirection::Left));
    EXPECT_EQ(swipesLeft, 1);
}

}  // namespace
}  // namespace platform::ui
