// Screen lifecycle: viewDidLoad once, appearance order on push, pop, present
// and dismiss, dismissing a chain, presentation refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// Checks which lifecycle calls screens get, and in what order, when they are pushed, popped,
// presented, dismissed or switched by tab. The recording screens all append "name.call" to this
// one list, so the order between two screens can be compared as well as the order within one. A
// test brings its screens into a starting state, clears the list, performs one transition and
// compares what was added. The list outlives a single test, so the fixture empties it before each
// one. Other tests follow the links between presenter and presented screen and the chain of
// visible screens.
std::vector<std::string> events;

// The animated flag is ignored, so a transition gives the same entries with and without animation.
class RecordingScreen : public ViewController {
public:
    explicit RecordingScreen(std::string name) : name_(std::move(name)) {}
    void viewDidLoad() override { events.push_back(name_ + ".load"); }
    void viewWillAppear(bool) override { events.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { events.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { events.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { events.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
};

std::shared_ptr<RecordingScreen> screen(const std::string& name) { return std::make_shared<RecordingScreen>(name); }

class ControllerTest : public ::testing::Test {
protected:
    // The list is a global, and entries from an earlier test in the same run would otherwise be
    // counted here.
    void SetUp() override { events.clear(); }
    UiTestEnvironment env;
};

// Clears nothing along the way, so the counts at the end cover every load since the start of the
// test.
TEST_F(ControllerTest, ViewDidLoadRunsOnceWhateverTouchesTheView) {
    auto a = screen("A");
    auto nav = NavigationController::withRoot(a);
    testing::show(nav);
    a->view();
    a->view();
    auto b = screen("B");
    nav->pushViewController(b, true);
    nav->popViewControllerAnimated(true);
    // Pushes the same object again after the pop. It kept its loaded view, so no second "B.load"
    // may follow.
    nav->pushViewController(b, false);
    auto c = screen("C");
    b->presentViewController(c, true);
    // This screen presents nothing, so the request removes the screen itself.
    c->dismissViewControllerAnimated(true);
    // Asking for the view after the dismissal must not load it again either.
    c->view();

    auto count = [](const std::string& e) { return std::count(events.begin(), events.end(), e); };
    EXPECT_EQ(count("A.load"), 1);
    EXPECT_EQ(count("B.load"), 1);
    EXPECT_EQ(count("C.load"), 1);
}

// One row of the transition table.
struct TransitionCase {
    const char* name;
    // Builds the starting state (A on screen inside a navigation controller)
    // and performs the transition under test; events are cleared in between.
    std::function<void(const std::shared_ptr<NavigationController>&)> prepare;
    std::function<void(const std::shared_ptr<NavigationController>&)> act;
    // Holds what act alone causes, since the list is emptied after prepare.
    std::vector<std::string> expected;
};

// A change between two screens follows one pattern: the new one loads if it has not yet, the old
// one will disappear, the new one will appear, the old one did disappear, the new one did appear.
// Two cases break it: a presenter that stays visible gets no calls, and a screen pushed under a
// presented one loads but does not appear.
TEST_F(ControllerTest, AppearanceCallsFollowThePlatformOrder) {
    const std::vector<TransitionCase> cases = {
        {"push",
         [](auto&) {},
         [](auto& nav) { nav->pushViewController(screen("B"), true); },
         {"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}},
        {"pop",
         [](auto& nav) { nav->pushViewController(screen("B"), false); },
         [](auto& nav) { nav->popViewControllerAnimated(true); },
         {"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}},
        {"pop to root over two screens",
         [](auto& nav) {
             // With B and C pushed, popping to the root moves from C straight to A. B was covered
             // already, so it is absent from the expected calls.
             nav->pushViewController(screen("B"), false);
             nav->pushViewController(screen("C"), false);
         },
         [](auto& nav) { nav->popToRootViewControllerAnimated(true); },
         {"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}},
        {"present",
         [](auto&) {},
         [](auto& nav) { nav->topViewController()->presentViewController(screen("P"), true); },
         {"P.load", "A.willDisappear", "P.willAppear", "A.didDisappear", "P.didAppear"}},
        {"present a navigation controller",
         [](auto&) {},
         [](auto& nav) { nav->presentViewController(NavigationController::withRoot(screen("P")), true); },
         {"P.load", "A.willDisappear", "P.willAppear", "A.didDisappear", "P.didAppear"}},
        {"dismiss",
         [](auto& nav) { nav->presentViewController(screen("P"), false); },
         [](auto& nav) { nav->presentedViewController()->dismissViewControllerAnimated(true); },
         {"P.willDisappear", "A.willAppear", "P.didDisappear", "A.didAppear"}},
        {"present over the current context keeps the presenter on screen",
         [](auto&) {},
         [](auto& nav) {
             auto p = screen("P");
             // The style is set before presenting, as it decides whether the presenter leaves the
             // screen. Here A stays visible, so only P has entries.
             p->setModalPresentationStyle(ModalPresentationStyle::OverCurrentContext);
             nav->presentViewController(p, true);
         },
         {"P.load", "P.willAppear", "P.didAppear"}},
        {"push while covered by a presented screen",
         [](auto& nav) { nav->presentViewController(screen("P"), false); },
         [](auto& nav) { nav->pushViewController(screen("B"), true); },
         {"B.load"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an environment of its own, so windows and presented screens of
        // the case before do not carry over.
        UiTestEnvironment local;
        auto nav = NavigationController::withRoot(screen("A"));
        testing::show(nav);
        c.prepare(nav);
        // Drops the entries from showing A and from prepare.
        events.clear();
        c.act(nav);
        EXPECT_EQ(events, c.expected);
    }
}

// Builds A, P1, a navigation controller holding P2, and P3, each presented by the one before, and
// then dismisses from the bottom.
TEST_F(ControllerTest, DismissingFromAPresenterRemovesTheWholeChainAboveIt) {
    auto root = screen("A");
    testing::show(root);
    auto p1 = screen("P1");
    auto p2 = NavigationController::withRoot(screen("P2"));
    auto p3 = screen("P3");
    root->presentViewController(p1, false);
    p1->presentViewController(p2, false);
    // P3 is presented by the screen inside the navigation controller and not by the controller, so
    // the dismissal has to follow the chain through a container.
    p2->topViewController()->presentViewController(p3, false);
    ASSERT_EQ(testing::visibleChain().size(), 5u);  // A, P1, nav, P2, P3

    events.clear();
    bool completed = false;
    root->dismissViewControllerAnimated(true, [&] { completed = true; });

    // The completion has run by the time the call returns, although the dismissal was asked for as
    // animated.
    EXPECT_TRUE(completed);
    // Only the screen on top leaves visibly; the covered ones already had.
    EXPECT_EQ(events, (std::vector<std::string>{"P3.willDisappear", "A.willAppear", "P3.didDisappear", "A.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The links inside the removed part are cut too, not just the one from the root.
    EXPECT_EQ(p1->presentedViewController(), nullptr);
    EXPECT_EQ(p3->presentingViewController(), nullptr);
    EXPECT_EQ(testing::visibleChain(), (std::vector<std::shared_ptr<ViewController>>{root}));
    // The root's view is back in the window; the presented views are gone.
    EXPECT_EQ(root->view()->window(), Application::shared()->keyWindow());
    // The test still holds P3, so it can be asked for its view, which must no longer be in any
    // window.
    EXPECT_EQ(p3->view()->window(), nullptr);
}

// The same request in the middle of the chain A, P1, P2 takes away P2 and leaves P1 presented by
// A.
TEST_F(ControllerTest, DismissFromTheMiddleKeepsWhatIsBelow) {
    auto root = screen("A");
    testing::show(root);
    auto p1 = screen("P1");
    auto p2 = screen("P2");
    root->presentViewController(p1, false);
    p1->presentViewController(p2, false);
    events.clear();

    p1->dismissViewControllerAnimated(false);  // p1 presents p2: p2 goes

    EXPECT_EQ(events, (std::vector<std::string>{"P2.willDisappear", "P1.willAppear", "P2.didDisappear", "P1.didAppear"}));
    EXPECT_EQ(root->presentedViewController(), p1);
    EXPECT_EQ(testing::topScreen(), p1);
}

// A refused request must leave the chain as it was and must not call its completion, which would
// tell the caller that the screen is up.
TEST_F(ControllerTest, APresenterThatIsBusyOrOffScreenIgnoresTheRequest) {
    auto root = screen("A");
    testing::show(root);
    root->presentViewController(screen("P1"), false);
    bool completed = false;
    // The root already presents P1, so it is busy and P2 is turned down.
    root->presentViewController(screen("P2"), false, [&] { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(testing::visibleChain().size(), 2u);

    // A screen already in the chain (or the presenter itself) is not presented again.
    auto p1 = std::dynamic_pointer_cast<RecordingScreen>(root->presentedViewController());
    ASSERT_TRUE(p1);
    // Accepting either one would close the chain into a ring: P1 presenting itself, or P1
    // presenting the root that presents it.
    for (const auto& again : std::vector<std::shared_ptr<ViewController>>{p1, root}) {
        p1->presentViewController(again, false, [&] { completed = true; });
        EXPECT_FALSE(completed);
        EXPECT_EQ(p1->presentedViewController(), nullptr);
        EXPECT_EQ(testing::visibleChain().size(), 2u);
    }
    bool dismissed = false;
    root->dismissViewControllerAnimated(false, [&] { dismissed = true; });  // ends: no loop was made
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto loose = screen("Loose");  // in no window
    // The flag is still false from the refusals above, so it can serve again here.
    loose->presentViewController(screen("P3"), false, [&] { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(loose->presentedViewController(), nullptr);
}

// Taps go through the delegate, which can refuse them; a change of index by code does not.
TEST_F(ControllerTest, TabSwitchMovesAppearanceAndAsksTheDelegateOnlyForTouches) {
    struct Delegate : TabBarControllerDelegate {
        // Lets the test switch the delegate from accepting taps to refusing them.
        bool allow = true;
        std::vector<std::string> calls;
        bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) override {
            calls.push_back("should");
            return allow;
        }
        void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) override {
            calls.push_back("did");
        }
    };
    auto tabs = std::make_shared<TabBarController>();
    auto delegate = std::make_shared<Delegate>();
    tabs->setDelegate(delegate);
    tabs->setViewControllers({screen("T0"), screen("T1"), screen("T2")});
    testing::show(tabs);
    // Drops the entries for the first tab, which was loaded and shown with the controller.
    events.clear();

    ASSERT_TRUE(testing::tapTab(tabs, 1));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // "T1.load" appears here because a tab's screen is loaded when first selected, not when the
    // tabs are set.
    EXPECT_EQ(events, (std::vector<std::string>{"T1.load", "T0.willDisappear", "T1.willAppear", "T0.didDisappear",
                                                "T1.didAppear"}));
    delegate->allow = false;
    // A refused tap still counts as a tap that reached the tab, so this is true while the
    // selection stays at 1.
    ASSERT_TRUE(testing::tapTab(tabs, 2));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    tabs->setSelectedIndex(0);  // by code: the delegate is not asked
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    // The first tap gives "should" and "did", the refused one just "should", and the change by
    // code nothing. Setting up and showing the tabs asked nothing either, as the delegate was in
    // place by then.
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should", "did", "should"}));
}

}  // namespace
}  // namespace platform::ui
