// The base screen: result dispatch, error callback, the set-up cancel
// question and the deletion of a half-made profile, leaving a payment flow,
// the field error label, the contacts permission and the analytics helper.

#include "ScreenFixture.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/road/CallOutcome.h"
#include "foundation/Utils/SessionValues.h"
#include "model/Look.h"
#include "platform/Clock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "tests/support/CaseNames.h"

#include <ostream>
#include <tuple>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

// Adds nothing to the fixture. It gives the plain tests their suite name and the parameterised
// suites below a common base.
class BaseScreenTest : public ScreenFixture {};

// What the standard error display shows for a code (texts read as their keys here).
std::string tableText(int code) { return localized(Utils::errorMessageKey(code).value_or("")); }

// A reply's code as a screen waiting under `tag` takes it.
struct DispatchCase {
    int32_t code;
    std::string message;  // "" : no alert; a table code's text when `tableCode` is set
    bool success;
    bool endsSession = false;  // a forced logout ran (isUserLogin NO)
    bool serviceDown = false;  // the service-down screen shows
    int alertTag = -1;         // the tag of the alert in front (-1: not checked)
    int tableCode = 0;         // the alert shows the error table's text for this code
    // A table code takes precedence over the message, and 0 means there is none. The row for 500
    // has an empty message and table code 500, so it expects the table's text. The lookup runs
    // when a test asks, not while the table of cases is being built.
    std::string shown() const { return tableCode ? tableText(tableCode) : message; }
};

// Fields left out at the end of a row take their defaults: no forced logout, no service-down
// screen, alert tag not checked, no table code. An empty message on a failing row means that no
// alert may show at all, as for the refused certificate and for 4060, which brings up a screen
// instead.
const DispatchCase kDispatchCases[] = {
    {0, "", true},
    {9000, "", true},
    {ReplyCode::transportFailure, "SERVER_PROCESSING_ERROR", false},
    {ReplyCode::noNetwork, "NETWORK_NOT_AVAILABLE", false},
    // An unreadable reply where the screen waits: the server-error alert.
    {ReplyCode::unreadableReply, "SERVER_PROCESSING_ERROR", false},
    // A refused certificate was shown by the road already.
    {ReplyCode::certificateRefused, "", false},
    {500, "", false, false, false, -1, 500},
    {4011, "", false, false, false, -1, 4011},
    // The codes that act instead of only telling.
    {1003, "SESSION_EXPIRED", false, true},
    {1031, "LOGGED_ON_ANOTHER_DEVICE_TEXT", false, true, false, AppDelegate::kOtherDeviceAlertTag},
    {4060, "", false, true, true},
    {1026, "ERROR_CODE_1026", false, false, false, 1026},
    {-1001, "TRANSACTION_REQUEST_TIMEOUT_TEXT", false},
};

class ResultDispatchTest : public BaseScreenTest,
                           public ::testing::WithParamInterface<std::tuple<int32_t, DispatchCase>> {};

// Hands a code straight to the screen, with no request behind it, and checks the route it takes. A
// success goes to the response hook alone. A failure takes the loader away, skips that hook, calls
// the payment error hook for some tags and shows at most one alert.
TEST_P(ResultDispatchTest, ByCodeAndServiceTag) {
    const auto& [tag, c] = GetParam();
    // Logged in first, so that a forced logout shows as a change of the login flag.
    logIn();
    auto screen = pushScreen();
    screen->showLoader();
    screen->checkWebservicewithResponce({}, c.code, tag);
    EXPECT_EQ(app->isUserLogin(), !c.endsSession);
    EXPECT_EQ(ui::testing::topScreen<FakeServiceDownScreen>() != nullptr, c.serviceDown);
    if (c.alertTag >= 0) {
        const auto front = ui::testing::frontmostAlert();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->tag, c.alertTag);
    }
    // Four of the six tags in the suite get the payment error hook. The other two, 1533 and 1538,
    // show that it stays silent elsewhere.
    const bool paymentTag = tag == 1521 || tag == 1522 || tag == 1532 || tag == 1544;
    if (c.success) {
        // The whole log is compared, so a success must not set off any other recorded hook either.
        EXPECT_EQ(log->entries(), std::vector<std::string>{"screen.response " + std::to_string(tag)});
        EXPECT_TRUE(overlayShown()) << "success leaves the loader to the screen";
        EXPECT_EQ(alertsShown(), 0u);
        return;
    }
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(log->contains("screen.response " + std::to_string(tag)));
    // Compared with paymentTag and not just expected to be true, so that a hook called for 1533 or
    // 1538 fails as well.
    EXPECT_EQ(log->contains("screen.paymentError " + std::to_string(c.code) + " " + std::to_string(tag)), paymentTag);
    if (paymentTag) {
        // The screen noted the number of alerts at the moment its hook ran. Zero there, with an
        // alert expected further down, proves the order.
        EXPECT_EQ(screen->alertsAtHook, 0u) << "the hook runs before the alert";
    }
    EXPECT_EQ(frontMessage(), c.shown());
    // The count guards against a second alert hidden behind the one in front, which the message
    // check alone would miss.
    EXPECT_EQ(alertsShown(), c.shown().empty() ? 0u : 1u);
}

// Each of the 6 tags is paired with each of the 13 codes, which makes 78 tests.
INSTANTIATE_TEST_SUITE_P(Codes, ResultDispatchTest,
                         ::testing::Combine(::testing::Values(1521, 1522, 1532, 1544, 1533, 1538),
                                            ::testing::ValuesIn(kDispatchCases)),
                         [](const ::testing::TestParamInfo<ResultDispatchTest::ParamType>& info) {
                             // gtest accepts letters, digits and underscores in these names, so a
                             // minus sign is spelled out: tag 1521 with -1001 becomes
                             // Tag1521CodeMinus1001. Names must also be unique, so two rows may
                             // not share a code.
                             const int32_t code = std::get<1>(info.param).code;
                             return "Tag" + std::to_string(std::get<0>(info.param)) + "Code" +
                                    (code < 0 ? "Minus" + std::to_string(-code) : std::to_string(code));
                         });

// A business object's error callback: its code and message.
struct ErrorCallbackCase {
    const char* name;
    int32_t code;
    std::string message;
    std::string shown;  // the message of the alert in front; a table code's text when `tableCode` is set
    bool removesMemory;
    bool otherDeviceAlert;  // tag 100104
    bool serviceDown;
    int tableCode = 0;
    // Works as in the dispatch cases: a table code other than 0 replaces the literal text.
    std::string shownText() const { return tableCode ? tableText(tableCode) : shown; }
};

// gtest finds this function by the type of its argument and prints the case's name when a test
// fails, not the bytes of the struct.
void PrintTo(const ErrorCallbackCase& c, std::ostream* out) { *out << c.name; }

// The first three rows pass a message that must not appear, because their codes bring their own
// text or screen. For 500 it is the other way round: a message that is not empty is shown as it
// is, and the error table steps in only when it is empty.
const ErrorCallbackCase kErrorCallbackCases[] = {
    {"used on another phone", 1031, "ignored text", "LOGGED_ON_ANOTHER_DEVICE_TEXT", true, true, false},
    {"session expired", 1003, "ignored text", "SESSION_EXPIRED", true, false, false},
    {"service down", 4060, "ignored text", "", true, false, true},
    {"500 with its own message", 500, "The server said no", "The server said no", false, false, false},
    {"500 without a message", 500, "", "", false, false, false, 500},
    {"an unreadable reply", ReplyCode::unreadableReply, "", "SERVER_PROCESSING_ERROR", false, false, false},
    {"a refused certificate", ReplyCode::certificateRefused, "", "", false, false, false},
};

class ErrorCallbackTest : public BaseScreenTest, public ::testing::WithParamInterface<ErrorCallbackCase> {};

// Calls the error callback directly with the loader showing. The loader must go for each code,
// even where no alert follows, as with the refused certificate.
TEST_P(ErrorCallbackTest, FromBusinessObjects) {
    const ErrorCallbackCase& c = GetParam();
    logIn();
    auto screen = pushScreen();
    screen->showLoader();
    screen->webServiceError(c.code, 1538, c.message);
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(log->contains("screen.removeMemory"), c.removesMemory);
    EXPECT_EQ(frontMessage(), c.shownText());
    auto front = ui::testing::frontmostAlert();
    // Without an alert the left side is false, so this also holds for the rows that show none.
    EXPECT_EQ(front && front->tag == AppDelegate::kOtherDeviceAlertTag, c.otherDeviceAlert);
    EXPECT_EQ(ui::testing::topScreen<FakeServiceDownScreen>() != nullptr, c.serviceDown);
    // This leaves the one row whose own message is shown. The rows that remove memory carry a
    // message too, but their alerts come from elsewhere and need not have this tag.
    if (!c.removesMemory && !c.message.empty()) {
        ASSERT_TRUE(front);
        EXPECT_EQ(front->tag, BaseViewViewController::kErrorMessageAlertTag);
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ErrorCallbackTest, ::testing::ValuesIn(kErrorCallbackCases), ByCaseName{});

// A payment flow's return code and where it leaves the screens.
struct LeavingCase {
    // The fields after the code are the expected results: the presented screen dismissed, one
    // screen popped, a return to the tab bar, the notifications posted in order, and the waiting
    // payment dropped.
    int code;
    bool dismissed;
    bool popped;
    bool toHome;
    std::vector<std::string> posts;
    bool paymentsCleared;
};

// Codes 4 and 5 both post "gotoHome" and drop the payment, but 4 goes back to the tab bar while 5
// dismisses and leaves the stack alone. Code 1 dismisses too and posts its own notification. Code
// 42 ends like 3, 6, 7 and 8, with a plain dismissal.
const LeavingCase kLeavingCases[] = {
    {1, true, false, false, {"dismissviewValue"}, false},
    {2, false, true, false, {}, false},
    {3, true, false, false, {}, false},
    {4, false, false, true, {"gotoHome"}, true},
    {5, true, false, false, {"gotoHome"}, true},
    {6, true, false, false, {}, false},
    {7, true, false, false, {}, false},
    {8, true, false, false, {}, false},
    {42, true, false, false, {}, false},
};

class LeavingAPaymentFlowTest : public BaseScreenTest, public ::testing::WithParamInterface<LeavingCase> {};

// Builds the stack so that each way out ends somewhere else: staying leaves the screen on top, a
// pop uncovers the middle screen, and going home uncovers the tab bar. Without the middle screen a
// pop and a return home would look the same.
TEST_P(LeavingAPaymentFlowTest, ByItsReturnCode) {
    const LeavingCase& c = GetParam();
    auto home = std::make_shared<FakeHomeTabBar>();
    rootNavigation()->pushViewController(home, false);
    auto middle = std::make_shared<ui::ViewController>();
    rootNavigation()->pushViewController(middle, false);
    auto screen = pushScreen();
    screen->presentViewController(std::make_shared<ui::ViewController>(), false);
    // Something has to be waiting beforehand, or the check for a cleared payment would pass for
    // each code.
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
    // Drops what was posted during the preparation, so that the list compared below holds only
    // what leaving the flow posts.
    platform::NotificationCenter::defaultCenter().clearPosts();

    screen->dismissTransactionProcess(c.code, false);
    if (!c.popped && !c.toHome) {
        // A screen popped off the stack takes its presentation with it.
        EXPECT_EQ(screen->presentedViewController() == nullptr, c.dismissed);
    }
    const auto& stack = rootNavigation()->viewControllers();
    // The casts give all branches one pointer type, which the conditional expression needs.
    const auto expectedTop = c.toHome   ? std::static_pointer_cast<ui::ViewController>(home)
                             : c.popped ? middle
                                        : std::static_pointer_cast<ui::ViewController>(screen);
    EXPECT_EQ(stack.back(), expectedTop);
    EXPECT_EQ(posted(), c.posts);
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer() == nullptr, c.paymentsCleared);
}

INSTANTIATE_TEST_SUITE_P(Codes, LeavingAPaymentFlowTest, ::testing::ValuesIn(kLeavingCases),
                         [](const ::testing::TestParamInfo<LeavingCase>& info) {
                             return "Code" + std::to_string(info.param.code);
                         });

// Uses code 4 as in the table above, but with no tab bar on the stack. The notification still goes
// out, while the screen stays on top and the waiting payment is kept, so the payment is dropped
// only when there is a home to return to.
TEST_F(BaseScreenTest, GoingHomeWithoutTheTabBarStillPostsAndKeepsThePayments) {
    auto screen = pushScreen();
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
    platform::NotificationCenter::defaultCenter().clearPosts();
    screen->dismissTransactionProcess(4, true);
    EXPECT_EQ(posted(), std::vector<std::string>{"gotoHome"});
    EXPECT_NE(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_EQ(rootNavigation()->viewControllers().back(), screen);
}

// ---------------------------------------------------------------- set-up cancel and deletion

class SetUpCancelTest : public ScreenFixture {
protected:
    // Leaves the cancel question open, with a token in place that the deletion request can carry.
    // The tests look for this same token afterwards to see whether it was cleared or kept.
    std::shared_ptr<RecordingScreen> askToCancel() {
        auto screen = pushScreen();
        Utils::setDeviceTokenId("set-up-token");
        screen->cancelButtonClickToRoot();
        return screen;
    }
    // Button 0 is Cancel and button 1 is OK, in the order of the alert's titles. The expectation
    // makes a missing alert fail here and not as a puzzling result later.
    void answer(int button) { EXPECT_TRUE(ui::testing::answerAlert(button)); }
};

TEST_F(SetUpCancelTest, TheQuestionAndItsCancelButton) {
    askToCancel();
    auto front = ui::testing::frontmostAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->tag, BaseViewViewController::kCancelSetUpAlertTag);
    EXPECT_EQ(front->title, "CANCEL_SET_UP_HEADING");
    EXPECT_EQ(front->buttons, (std::vector<std::string>{"CANCEL_BUTTON_TEXT", "OK_BUTTON_TEXT"}));
    answer(0);
    run();
    EXPECT_TRUE(transport->requests().empty());
    // Two controllers are the root and the pushed screen, so answering Cancel has moved nothing.
    EXPECT_EQ(rootNavigation()->viewControllers().size(), 2u);
}

TEST_F(SetUpCancelTest, OnTheIdentityScreenReturnsToTheRootWithoutACall) {
    auto screen = std::make_shared<RecordingIdentityScreen>(log);
    rootNavigation()->pushViewController(screen, false);
    // Hidden on purpose, since the check at the end would prove nothing if the bar had been
    // visible all along.
    rootNavigation()->setNavigationBarHidden(true, false);
    screen->cancelButtonClickToRoot();
    answer(1);
    run();
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(rootNavigation()->viewControllers().size(), 1u);
    EXPECT_FALSE(rootNavigation()->isNavigationBarHidden());
    EXPECT_TRUE(log->contains("screen.hideKeyBoard"));
}

// Gives the same OK answer as the deletion tests, with the same token set. The login flag is what
// keeps the request from being sent.
TEST_F(SetUpCancelTest, LoggedInCancelsNothingAtTheBackEnd) {
    app->setIsUserLogin(true);
    askToCancel();
    answer(1);
    run();
    EXPECT_TRUE(transport->requests().empty());
}

// The back end's reply to the deletion of a half-made profile.
struct SetUpDeletionCase {
    std::string name;
    // What the transport answers, including failures that never yield a body. The flag after it
    // tells whether the profile counts as deleted.
    platform::testing::FakeReply reply;
    bool deleted;
    std::string shown;  // a table code's text when `tableCode` is set
    int tableCode = 0;
    std::string shownText() const { return tableCode ? tableText(tableCode) : shown; }
};

void PrintTo(const SetUpDeletionCase& c, std::ostream* out) { *out << c.name; }

platform::testing::FakeReply replyWith(const std::string& body) { return platform::testing::FakeReply::body(200, body); }

// Deletion needs both a good status and the code 9000 in the body. The status 500 row carries a
// body with 9000 and still fails, and an unreadable body, a missing code and no answer at all end
// in the same server-error alert.
std::vector<SetUpDeletionCase> setUpDeletionCases() {
    return {
        {"9000", replyWith(R"({"errorCode":"9000"})"), true, ""},
        {"refused", replyWith(R"({"errorCode":"4011"})"), false, "", 4011},
        {"session expired", replyWith(R"({"errorCode":"1003"})"), false, "SESSION_EXPIRED"},
        {"not JSON", replyWith("<html>busy</html>"), false, "SERVER_PROCESSING_ERROR"},
        {"no code", replyWith(R"({"result":{}})"), false, "SERVER_PROCESSING_ERROR"},
        {"status 500", platform::testing::FakeReply::body(500, R"({"errorCode":"9000"})"), false,
         "SERVER_PROCESSING_ERROR"},
        {"no answer", platform::testing::FakeReply::failure(-1004), false, "SERVER_PROCESSING_ERROR"},
    };
}

class SetUpDeletionTest : public SetUpCancelTest, public ::testing::WithParamInterface<SetUpDeletionCase> {};

// Sends the deletion by answering OK and follows its reply through to the token, the stack and the
// alert. On success the token goes and the stack shrinks from two controllers to the root;
// otherwise the token stays.
TEST_P(SetUpDeletionTest, SucceedsOnlyOn9000) {
    const SetUpDeletionCase& c = GetParam();
    transport->setDefaultReply(c.reply);
    askToCancel();
    answer(1);
    run();
    ASSERT_EQ(transport->requests().size(), 1u);
    const auto& body = transport->requests()[0].body;
    // The raw bytes are searched for the token, so this check does not depend on the name of the
    // field that carries it.
    EXPECT_NE(std::string(body.begin(), body.end()).find("set-up-token"), std::string::npos);
    // A missing token and an empty one both count as cleared.
    EXPECT_EQ(Utils::getTokenID().value_or("") == "", c.deleted) << "the token is cleared only on success";
    if (c.name != "session expired") {
        // (the forced logout puts a new first screen in place)
        EXPECT_EQ(rootNavigation()->viewControllers().size(), c.deleted ? 1u : 2u);
    }
    EXPECT_EQ(frontMessage(), c.shownText());
}

INSTANTIATE_TEST_SUITE_P(Replies, SetUpDeletionTest, ::testing::ValuesIn(setUpDeletionCases()), ByCaseName{});

TEST_F(SetUpCancelTest, OfflineDeletionShowsTheNetworkAlertAndSendsNothing) {
    // With no reachability flag set the device counts as offline. This has to happen before OK is
    // answered, because the answer starts the deletion.
    network->setFlags(0);
    askToCancel();
    answer(1);
    run();
    EXPECT_TRUE(transport->requests().empty());
    EXPECT_EQ(frontMessage(), "NETWORK_NOT_AVAILABLE");
    EXPECT_EQ(Utils::getTokenID().value_or(""), "set-up-token");
}

TEST_F(SetUpCancelTest, MaximumPinAttemptsOffersTheForgottenPinScreen) {
    // The storyboard creates the screen through this registration when the alert's button asks for
    // it, so it must be in place before the answer.
    ui::Storyboard::registerScene(kMainStoryboard, kForGotPinViewController,
                                  [] { return std::make_shared<FakeWalkthroughScreen>(); });
    auto screen = pushScreen();
    // The alert is raised directly, with no wrong PIN entered. Its tag is what links the answer to
    // the forgotten-PIN screen.
    screen->showAlert("ALERT_WRONG_PIN_INACTIVE_PROFILE_HEADING", "PIN_MAX_ATTEMPT_REACHED_TEXT",
                      "OK_BUTTON_TEXT", "ALERT_REACTIVATE_BUTTON_TITLE",
                      BaseViewViewController::kMaxPinAttemptsAlertTag);
    // Button 1 is the reactivate button, since the OK title is passed first and takes index 0.
    answer(1);
    auto presented =
        std::dynamic_pointer_cast<ui::NavigationController>(rootNavigation()->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(presented->viewControllers().front()));
}

// ---------------------------------------------------------------- alerts, bar, fields, helpers

TEST_F(BaseScreenTest, AlertHelpersKeepTheSharedAlertAndTheirDelegate) {
    auto screen = pushScreen();
    // The boolean decides whether the screen becomes the alert's delegate. Here it is false, so
    // the 77 passed along is dropped and the tag stays 0.
    screen->ShowAlertView("Only OK", false, 77, "Title");
    auto withoutDelegate = app->sharedAlertView();
    ASSERT_TRUE(withoutDelegate);
    EXPECT_EQ(withoutDelegate->tag(), 0) << "no delegate, no tag";
    EXPECT_EQ(withoutDelegate->delegate(), nullptr);
    EXPECT_EQ(withoutDelegate->buttonTitles(), std::vector<std::string>{"OK_BUTTON_TEXT"});

    screen->ShowAlertView("With delegate", true, 77, "");
    EXPECT_EQ(app->sharedAlertView()->tag(), 77);
    // The alert stores its delegate under the interface type, so the screen is cast to that same
    // base before the two addresses are compared.
    EXPECT_EQ(app->sharedAlertView()->delegate().get(), static_cast<ui::AlertViewDelegate*>(screen.get()));

    screen->showAlert("T", "M", "C", "First", "Second", 5);
    // The cancel title comes first and the others follow in the order given, so the button indexes
    // are 0 for "C", 1 for "First" and 2 for "Second".
    EXPECT_EQ(app->sharedAlertView()->buttonTitles(), (std::vector<std::string>{"C", "First", "Second"}));
    EXPECT_EQ(app->sharedAlertView()->tag(), 5);
}

// A screen that records its bar buttons' hooks.
class BarButtonScreen : public RecordingScreen {
public:
    // The base is initialised before the member, so it gets its copy of the pointer first and the
    // move comes after. Moving into the base would leave log_ empty.
    explicit BarButtonScreen(std::shared_ptr<CallLog> log) : RecordingScreen(log), log_(std::move(log)) {}
    void backButtonClick() override { log_->add("screen.backButtonClick"); }
    void rightButtonClick() override { log_->add("screen.rightButtonClick"); }

private:
    std::shared_ptr<CallLog> log_;
};

TEST_F(BaseScreenTest, LoadingStylesTheBarAndTheScreen) {
    auto screen = pushScreen<BarButtonScreen>();
    EXPECT_EQ(screen->view()->backgroundColor(), BaseViewViewController::screenBackgroundColor());
    auto& bar = rootNavigation()->navigationBar();
    EXPECT_EQ(bar->barTintColor(), BaseViewViewController::barTintColor());
    EXPECT_FALSE(bar->isTranslucent());
    ASSERT_TRUE(bar->titleTextAttributes());
    EXPECT_EQ(bar->titleTextAttributes()->font->name, look::kMedium);
    EXPECT_FALSE(screen->documentsDirectoryPath().empty());

    // Both buttons are requested, and the screen's own back button replaces the system's, which is
    // hidden. The taps below go to the custom views inside the bar items.
    screen->createCustomNavigationBarWithBackButton(true, "back", true, "next");
    EXPECT_TRUE(screen->navigationItem().hidesBackButton());
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    // Each bar button reaches its own hook of the screen.
    EXPECT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()->customView()));
    EXPECT_EQ(log->entries(), std::vector<std::string>{"screen.backButtonClick"});
    EXPECT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()->customView()));
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"screen.backButtonClick", "screen.rightButtonClick"}));
    screen->disableNextButton();
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem()->isEnabled());
    screen->enableNextButton();
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItem()->isEnabled());
}

TEST_F(BaseScreenTest, MarkingASecondFieldMovesTheOneErrorLabel) {
    auto screen = pushScreen();
    auto first = std::make_shared<ui::TextField>(ui::Rect{20, 100, 280, 40});
    auto second = std::make_shared<ui::TextField>(ui::Rect{20, 200, 280, 40});
    screen->view()->addSubview(first);
    screen->view()->addSubview(second);
    screen->ChangeBorderToredColorOftextFiled(first, "INVALID_NAME");
    screen->ChangeBorderToredColorOftextFiled(second, "INVALID_EMAIL");
    EXPECT_EQ(second->layer().borderWidth, 1);
    EXPECT_EQ(second->layer().cornerRadius, 3);
    size_t labels = 0;
    // Counts by identity, so it catches the shared label being missing from the view after the
    // move to the second field.
    for (const auto& view : screen->view()->subviews())
        if (view == screen->lblErroMessage()) ++labels;
    EXPECT_EQ(labels, 1u);
    EXPECT_EQ(screen->lblErroMessage()->text(), "INVALID_EMAIL");
    // The second field ends at y = 200 + 40 = 240 and the label sits 3 below it, at 243. The first
    // field ends at 140, so a label left behind there could not pass.
    EXPECT_EQ(screen->lblErroMessage()->frame(), (ui::Rect{10, 243, 300, 20}));
}

// A contacts permission whose question waits for the test.
class FakeAddressBook : public AddressBookAccess {
public:
    int authorizationStatus() const override { return status; }
    // Keeps the completion without calling it, so a test can look at the screen while the question
    // is still open and then answer it.
    void requestAccess(std::function<void(bool)> completion) override { pending = std::move(completion); }
    int status = 0;
    std::function<void(bool)> pending;
};

// Status 3 means granted, 1 and 2 mean refused, and 0 means the user has yet to be asked. Granted
// comes first in the list, so the refusals also show that an earlier permission does not linger on
// the same screen.
TEST_F(BaseScreenTest, ContactsPermissionByStatus) {
    auto book = std::make_shared<FakeAddressBook>();
    ShellServices::shared().addressBook = book;
    auto screen = pushScreen();
    for (const auto& [status, granted] :
         std::vector<std::pair<int, bool>>{{3, true}, {1, false}, {2, false}}) {
        book->status = status;
        screen->checkContactListAccess();
        EXPECT_EQ(screen->isContactAccessPermissionGranted(), granted) << status;
    }
    book->status = 0;
    screen->checkContactListAccess();
    EXPECT_FALSE(screen->isContactAccessPermissionGranted()) << "an open question counts as no permission";
    // Calling an empty std::function throws, so the test stops here if the screen never asked.
    ASSERT_TRUE(book->pending);
    book->pending(true);
    EXPECT_TRUE(screen->isContactAccessPermissionGranted());
}

TEST_F(BaseScreenTest, EveryAnalyticsCallSendsItsOwnEvent) {
    auto screen = pushScreen();
    screen->trackWebTrendEventsWithEventDescription("Settings", "Change pin code", 11);
    // Holding on to the first event keeps it alive, so the second cannot turn up at the same
    // address and the comparison of pointers is sound.
    auto first = screen->webtrendEvent();
    screen->trackWebTrendEventsWithEventDescription("My profile", "Delete Profile", 11);
    EXPECT_NE(screen->webtrendEvent(), first);
    // A count of exactly one for each event shows that the second call did not send the first one
    // again.
    EXPECT_EQ(log->count("analytics.trackEvent Settings = Change pin code (11)"), 1u);
    EXPECT_EQ(log->count("analytics.trackEvent My profile = Delete Profile (11)"), 1u);
    auto event = std::dynamic_pointer_cast<FakeAnalytics::Event>(first);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->path, screen->documentsDirectoryPath());
}

TEST_F(BaseScreenTest, ShakeAndPushTransitions) {
    auto view = std::make_shared<ui::View>(ui::Rect{100, 100, 50, 20});
    BaseViewViewController::animationShake(view);
    // The lookup throws if no animation was added under this key.
    const auto& shake = view->layer().animations.at("position");
    EXPECT_EQ(shake.duration, 0.05);
    EXPECT_EQ(shake.repeatCount, 2);
    EXPECT_TRUE(shake.autoreverses);
    // The view's centre is (100 + 50/2, 100 + 20/2) = (125, 110). The shake runs from 10 left of
    // it to 10 right of it, 115 to 135, and leaves the height at 110.
    EXPECT_EQ(shake.fromValue, (std::vector<double>{115, 110}));
    EXPECT_EQ(shake.toValue, (std::vector<double>{135, 110}));
    EXPECT_EQ(BaseViewViewController::showPushAnimationFromLeft().subtype, "fromLeft");
    EXPECT_EQ(BaseViewViewController::showPushAnimationFromRight().subtype, "fromRight");
    // The time of day on the device's clock, in its zone.
    platform::Clock::setLocalTimeZoneId("Europe/Oslo");
    // Oslo is one hour ahead of UTC at this moment, so 13:30 UTC reads 14:30.
    clock->setNow(1709645400.0);  // 13:30 UTC
    EXPECT_EQ(BaseViewViewController::getCurrentDate(), "14:30");
    // Nine hours and five minutes later it is 22:35 UTC, or 23:35 in Oslo, which also shows the
    // 24-hour form.
    clock->setNow(1709645400.0 + 9 * 3600 + 5 * 60);
    EXPECT_EQ(BaseViewViewController::getCurrentDate(), "23:35");
    // The zone is set through a static call and would outlast this test if it were left in place.
    platform::Clock::setLocalTimeZoneId(std::nullopt);
}

}  // namespace
}  // namespace kesto::testing
