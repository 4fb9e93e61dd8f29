// Alerts and action sheets: button indexes, tags, clicks versus programmatic
// dismissal, and answering the frontmost alert from the test kit.
#include <gtest/gtest.h>

#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// Logs calls from both delegate interfaces into one list, as kind, tag and index, so "click #7 1"
// is button 1 of the alert tagged 7. Declaring the AlertView dismissal overloads would hide the
// ActionSheet ones of the same name, hence the using lines. Sheets therefore log their clicks but
// not their dismissals.
struct Recorder : AlertViewDelegate, ActionSheetDelegate {
    // The action sheet's dismissal calls stay as the delegate has them.
    using ActionSheetDelegate::didDismissWithButtonIndex;
    using ActionSheetDelegate::willDismissWithButtonIndex;
    // Shared by all alerts given this recorder, so the order of calls across them is kept as well.
    std::vector<std::string> calls;
    void clickedButtonAtIndex(AlertView& a, int i) override { add("click", a.tag(), i); }
    void willDismissWithButtonIndex(AlertView& a, int i) override { add("willDismiss", a.tag(), i); }
    void didDismissWithButtonIndex(AlertView& a, int i) override { add("didDismiss", a.tag(), i); }
    void clickedButtonAtIndex(ActionSheet& a, int i) override { add("click", a.tag(), i); }
    void add(const char* what, int tag, int index) {
        calls.push_back(std::string(what) + " #" + std::to_string(tag) + " " + std::to_string(index));
    }
};

TEST(AlertTest, ButtonIndexesFollowTheCancelButton) {
    struct Case {
        const char* name;
        std::shared_ptr<Alert> alert;
        std::vector<std::string> buttons;
        int cancelIndex;
        int firstOtherIndex;
    };
    // An alert view puts cancel first and a sheet puts it last, after the destructive button. For
    // the full sheet that makes cancel 3 and the first other button 1, since "Delete" holds 0. An
    // index of -1 means there is no such button.
    const std::vector<Case> cases = {
        {"cancel and others", AlertView::make("T", "M", {}, "Cancel", {"OK", "Retry"}), {"Cancel", "OK", "Retry"}, 0, 1},
        {"no cancel", AlertView::make("T", "M", {}, std::nullopt, {"OK", "Retry"}), {"OK", "Retry"}, -1, 0},
        {"cancel only", AlertView::make("T", "M", {}, "OK"), {"OK"}, 0, -1},
        {"sheet: destructive first, cancel last",
         std::make_shared<ActionSheet>("T", std::weak_ptr<ActionSheetDelegate>{}, "Cancel", "Delete",
                                       std::vector<std::string>{"Camera", "Library"}),
         {"Delete", "Camera", "Library", "Cancel"}, 3, 1},
        {"sheet without cancel",
         std::make_shared<ActionSheet>("T", std::weak_ptr<ActionSheetDelegate>{}, std::nullopt, std::nullopt,
                                       std::vector<std::string>{"Camera"}),
         {"Camera"}, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.alert->buttonTitles(), c.buttons);
        EXPECT_EQ(c.alert->cancelButtonIndex(), c.cancelIndex);
        EXPECT_EQ(c.alert->firstOtherButtonIndex(), c.firstOtherIndex);
        // The button count is one past the last index, and asking for it gives no title rather
        // than an error.
        EXPECT_EQ(c.alert->buttonTitleAtIndex(static_cast<int>(c.buttons.size())), std::nullopt);
    }
    auto added = AlertView::make("T", "M", {}, std::nullopt);
    // The returned value is the index of the new button, which is what the delegate later
    // receives.
    EXPECT_EQ(added->addButtonWithTitle("First"), 0);
    EXPECT_EQ(added->addButtonWithTitle("Second"), 1);
}

TEST(AlertTest, AClickReportsTheButtonButAProgrammaticDismissDoesNot) {
    UiTestEnvironment env;
    auto recorder = std::make_shared<Recorder>();

    auto clicked = AlertView::make("T", "M", recorder, "Cancel", {"OK"});
    clicked->setTag(7);
    clicked->show();
    // Inside platform::ui, the plain name testing means the UI test kit; GoogleTest needs the
    // leading colons.
    ASSERT_TRUE(testing::answerAlert("OK"));
    // The click is reported before either dismissal call, and all three carry index 1 because
    // Cancel takes 0.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"click #7 1", "willDismiss #7 1", "didDismiss #7 1"}));
    EXPECT_FALSE(clicked->isVisible());

    recorder->calls.clear();
    auto dismissed = AlertView::make("T", "M", recorder, "Cancel", {"OK"});
    dismissed->setTag(8);
    dismissed->show();
    // Despite the method's name no click is reported: the delegate hears only the two dismissal
    // calls, with the cancel index 0.
    dismissed->dismissWithClickedButtonIndex(dismissed->cancelButtonIndex(), false);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"willDismiss #8 0", "didDismiss #8 0"}));
    EXPECT_FALSE(testing::frontmostAlert());
    // Dismissing again, or clicking a gone alert, reports nothing.
    dismissed->dismissWithClickedButtonIndex(0, false);
    dismissed->clickButtonAtIndex(0);
    // Still the two calls from the first dismissal, so a late or repeated call cannot make a
    // delegate act twice.
    EXPECT_EQ(recorder->calls.size(), 2u);
}

TEST(AlertTest, ATagSetAfterShowIsWhatTheDelegateSees) {
    UiTestEnvironment env;
    auto recorder = std::make_shared<Recorder>();
    auto alert = AlertView::make("T", "M", recorder, std::nullopt, {"OK"});
    alert->show();
    // The tag is changed while the alert is already up. It must be read when the delegate is
    // called, not saved by show().
    alert->setTag(100023);
    ASSERT_EQ(testing::frontmostAlert()->tag, 100023);
    ASSERT_TRUE(testing::answerAlert(0));
    EXPECT_EQ(recorder->calls.front(), "click #100023 0");
}

TEST(AlertTest, ShownAlertsStackAndStayAliveWithoutOwners) {
    UiTestEnvironment env;
    auto recorder = std::make_shared<Recorder>();
    // The only pointer held here dies at the end of this statement, so a shown alert has to be
    // kept alive by something other than its creator.
    AlertView::make("First", "", recorder, "OK")->show();
    {
        auto sheet = std::make_shared<ActionSheet>("Second", recorder, "Cancel", std::nullopt,
                                                   std::vector<std::string>{"Camera"});
        sheet->setTag(5);
        // The sheet's local pointer goes out of scope right after this, yet the sheet must still
        // be there to answer.
        sheet->show();
    }
    auto front = testing::frontmostAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->kind, "action sheet");
    EXPECT_EQ(front->title, "Second");
    ASSERT_TRUE(testing::answerAlert("Camera"));
    // Answering the sheet uncovers the alert shown before it.
    EXPECT_EQ(testing::frontmostAlert()->title, "First");
    // Only the click appears, since the recorder leaves a sheet's dismissal calls alone. "Camera"
    // is button 0 because there is no destructive button ahead of it.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"click #5 0"}));
    // The remaining alert has a single button, so index 3 matches nothing and the kit reports
    // failure.
    EXPECT_FALSE(testing::answerAlert(3));
    // The count still includes the answered sheet, so do not read it as the number of alerts now
    // open.
    EXPECT_EQ(AlertCenter::shared().shown().size(), 2u);
}

TEST(AlertTest, AnAlertControllerRunsTheHandlerAfterItIsDismissed) {
    UiTestEnvironment env;
    auto root = std::make_shared<ViewController>();
    testing::show(root);
    auto alert = std::make_shared<AlertController>("Alert", "Something happened");
    // Starts as true so that a handler that never runs fails the check below.
    bool presentedAtHandler = true;
    alert->addAction({"OK", AlertActionStyle::Default, [&](const AlertAction&) {
                          presentedAtHandler = root->presentedViewController() != nullptr;
                      }});
    root->presentViewController(alert, true);
    // A presented alert controller is found by the same lookup as the older alerts and sheets.
    auto info = testing::frontmostAlert();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(testing::answerAlert("OK"));
    // The handler already saw nothing presented, so it is free to present another controller from
    // the same root.
    EXPECT_FALSE(presentedAtHandler);
    EXPECT_FALSE(testing::frontmostAlert());
}

}  // namespace
}  // namespace platform::ui
