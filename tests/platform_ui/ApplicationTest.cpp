// The application object, the lifecycle driver's call order, storyboards
// and the text dump of a sample screen.
#include <gtest/gtest.h>

#include "platform/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/testing/UiTestKit.h"

namespace platform::ui {
namespace {

using testing::UiTestEnvironment;

// Checks how the application object and its lifecycle driver call the delegate, how storyboards
// make screens, and how a screen reads as text. The delegate here appends one string per callback
// to a list. The tests drive a LifecycleDriver or call the application directly, then compare that
// list, the posted notifications or the dump text with exact expected values.
// Application::shared() is reached from every part, so each test, and each case of the table,
// first makes a UiTestEnvironment and sets its own delegate where it needs one. The delegate has
// to be set before the driver's first step, or the early calls go unrecorded.
struct RecordingDelegate : ApplicationDelegate {
    std::vector<std::string> calls;
    bool fetchCallsHandler = true;
    bool didFinishLaunchingWithOptions(Application& app, const Value& options) override {
        calls.push_back("launch" + std::string(options.contains(kLaunchOptionsURLKey) ? " url=" : "") +
                        (options.contains(kLaunchOptionsURLKey) ? options.get(kLaunchOptionsURLKey)->describe() : ""));
        // Writes the enum's number as it stands during the launch call. The expected lists hold
        // "state 1" here, ahead of "active", so the launch callback must run before the
        // application turns active.
        calls.push_back(std::string("state ") + std::to_string(static_cast<int>(app.applicationState())));
        return true;
    }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { calls.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
    void applicationDidReceiveMemoryWarning(Application&) override { calls.push_back("memory"); }
    bool openURL(Application&, const std::string& url, const std::optional<std::string>& source, const Value&) override {
        // An absent source is written as "(null)", which keeps it apart from an empty one.
        calls.push_back("open " + url + " from " + source.value_or("(null)"));
        return true;
    }
    void didReceiveRemoteNotification(Application&, const Value&) override { calls.push_back("push"); }
    // Records other text than the overload without a handler, so the list shows which of the two
    // the driver chose.
    void didReceiveRemoteNotification(Application&, const Value&,
                                      std::function<void(BackgroundFetchResult)> handler) override {
        calls.push_back("push with handler");
        // The value passed here is what remotePush() hands back to the test, which expects
        // NewData.
        if (fetchCallsHandler) handler(BackgroundFetchResult::NewData);
    }
    void handleActionWithIdentifier(Application&, const std::string& id, const Value&,
                                    std::function<void()> done) override {
        calls.push_back("remote action " + id);
        // Calling done() is what makes pushAction() return true. The local notification variant
        // below leaves its handler uncalled, and localAction() returns false.
        done();
    }
    void handleActionWithIdentifier(Application&, const std::string& id, const LocalNotification& n,
                                    std::function<void()>) override {
        calls.push_back("local action " + id + " " + n.category);
    }
    void didReceiveLocalNotification(Application&, const LocalNotification& n) override {
        calls.push_back("local " + n.category);
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<uint8_t>& t) override {
        // Records the length of the token and not its bytes: {0xa1, 0xb2} gives "token 2".
        calls.push_back("token " + std::to_string(t.size()));
    }
    void didRegisterUserNotificationSettings(Application&, const UserNotificationSettings& s) override {
        // The types are a bit mask written as one decimal number.
        calls.push_back("settings " + std::to_string(s.types));
    }
};

// Each case is a list of driver steps with the full list of calls they must cause. The steps are
// functions, so they run later against a driver made for that case alone.
TEST(LifecycleDriverTest, EachStepCallsTheDelegateInThePlatformsOrder) {
    struct Case {
        const char* name;
        std::function<void(LifecycleDriver&)> steps;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"plain launch", [](auto& d) { d.launch(); }, {"launch", "state 1", "active"}},
        {"launch by URL",
         [](auto& d) { d.launch({"kesto://pay?id=1", "no.bank.app", std::nullopt}); },
         {"launch url=kesto://pay?id=1", "state 1", "open kesto://pay?id=1 from no.bank.app", "active"}},
        {"background and back",
         [](auto& d) {
             d.launch();
             // No resignActive() comes before this, yet "resign" is expected ahead of
             // "background": the driver adds the step itself.
             d.enterBackground();
             d.enterForeground();
         },
         {"launch", "state 1", "active", "resign", "background", "foreground", "active"}},
        {"resign without background",
         [](auto& d) {
             d.launch();
             // Resigning alone must not reach the background, so the way back has no "foreground"
             // entry either, just "active".
             d.resignActive();
             d.becomeActive();
         },
         {"launch", "state 1", "active", "resign", "active"}},
        {"URL while in the background",
         [](auto& d) {
             d.launch();
             d.enterBackground();
             // Opening a URL from the background brings the application forward first. The open
             // call falls between "foreground" and "active", as it falls between launch and
             // "active" when the URL starts the application.
             d.openURL("kesto://x", "shop");
         },
         {"launch", "state 1", "active", "resign", "background", "foreground", "open kesto://x from shop", "active"}},
        {"terminate while active", [](auto& d) {
             d.launch();
             // Termination from the active state passes through "resign" and "background" before
             // "terminate".
             d.terminate();
         },
         {"launch", "state 1", "active", "resign", "background", "terminate"}},
        {"pushes, actions and notifications",
         [](auto& d) {
             // This case never launches, so its list starts with the push and has no launch or
             // state entries. The flag chooses the delegate overload: false for the plain one,
             // true for the one with a handler.
             d.remotePush(Value::object(), false);
             EXPECT_EQ(d.remotePush(Value::object(), true), BackgroundFetchResult::NewData);
             EXPECT_TRUE(d.pushAction("ACCEPT_ACTION", Value::object()));
             LocalNotification n;
             // The category is what the delegate writes for a local notification, so it turns up
             // in both the action entry and the plain entry.
             n.category = "INVOICE_REMINDER";
             EXPECT_FALSE(d.localAction("REJECT_ACTION", n));  // the delegate never calls its handler
             d.localNotification(n);
             d.deviceToken({0xa1, 0xb2});
             d.memoryWarning();
         },
         {"push", "push with handler", "remote action ACCEPT_ACTION", "local action REJECT_ACTION INVOICE_REMINDER",
          "local INVOICE_REMINDER", "token 2", "memory"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiTestEnvironment env;
        auto delegate = std::make_shared<RecordingDelegate>();
        Application::shared()->setDelegate(delegate);
        LifecycleDriver driver;
        c.steps(driver);
        // Compares the whole list, so an extra, missing or swapped call fails the case as well as
        // a wrong one.
        EXPECT_EQ(delegate->calls, c.expected);
    }
}

// Looks at the same steps from outside the delegate: the state the application reports after each
// step, and the notifications posted along the way.
TEST(LifecycleDriverTest, StatesAndNotificationsFollowTheDelegateCalls) {
    UiTestEnvironment env;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto app = Application::shared();
    app->setDelegate(delegate);
    LifecycleDriver driver;
    driver.launch();
    EXPECT_EQ(app->applicationState(), ApplicationState::Active);
    driver.enterBackground();
    EXPECT_EQ(app->applicationState(), ApplicationState::Background);
    driver.enterForeground();
    // Read before the settings are registered, so the list covers the launch and the round trip
    // through the background. Becoming active is posted twice, once for each.
    EXPECT_EQ(env.notifications().postedNames(),
              (std::vector<std::string>{kApplicationDidFinishLaunchingNotification,
                                        kApplicationDidBecomeActiveNotification,
                                        kApplicationWillResignActiveNotification,
                                        kApplicationDidEnterBackgroundNotification,
                                        kApplicationWillEnterForegroundNotification,
                                        kApplicationDidBecomeActiveNotification}));
    // Registration answers on the main loop, not inside the call.
    app->registerUserNotificationSettings({UserNotificationTypeBadge | UserNotificationTypeSound |
                                               UserNotificationTypeAlert, {}});
    // The last entry is still the one from enterForeground(), which shows that the answer has been
    // queued and not delivered.
    EXPECT_EQ(delegate->calls.back(), "active");
    env.runUntilIdle();
    // Badge, sound and alert combine to 7 in the mask, and the delegate writes that number.
    EXPECT_EQ(delegate->calls.back(), "settings 7");
}

TEST(LifecycleDriverTest, LaunchMakesTheMainWindowFromTheMainStoryboard) {
    UiTestEnvironment env;
    auto root = std::make_shared<NavigationController>();
    // The factory returns the controller made above instead of a new one, so the test can compare
    // by identity. It captures root by reference and runs during launch(), while root is still in
    // scope.
    Storyboard::registerScene("MainStoryboard", "Root", [&] { return root; });
    Storyboard::setInitialScene("MainStoryboard", "Root");
    auto delegate = std::make_shared<RecordingDelegate>();
    Application::shared()->setDelegate(delegate);
    LifecycleDriver driver;
    // Has to come before launch(), which reads the name to find the initial scene and build the
    // window.
    driver.setMainStoryboardName("MainStoryboard");
    driver.launch();
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(delegate->window()->rootViewController(), root);
    EXPECT_EQ(Application::shared()->keyWindow(), delegate->window());
    // The screen has fully appeared by the time launch() returns; the main loop need not be run
    // first.
    EXPECT_EQ(root->appearanceState(), AppearanceState::Appeared);
}

// Answers come from two places: one set for a single URL, and a default for the rest. The default
// starts as true and is switched to false halfway.
TEST(ApplicationTest, OpenedURLsAreRecordedAndTheAnswerIsScripted) {
    UiTestEnvironment env;
    auto app = Application::shared();
    app->setCanOpenURL("https://apps.example/kesto", false);
    EXPECT_FALSE(app->openURL("https://apps.example/kesto"));
    // Nothing is set for this URL, so it gets the default, which is still true.
    EXPECT_TRUE(app->openURL("https://bank.example/no-access"));
    app->setOpensURLsByDefault(false);
    EXPECT_FALSE(app->openURL("prefs:root"));
    EXPECT_FALSE(app->openURL(""));
    // Refused URLs are recorded too, the empty string included, in the order they were asked for.
    EXPECT_EQ(app->openedURLs(), (std::vector<std::string>{"https://apps.example/kesto", "https://bank.example/no-access",
                                                           "prefs:root", ""}));
    LocalNotification n;
    n.alertBody = "Pay 100 kr";
    app->scheduleLocalNotification(n);
    app->cancelAllLocalNotifications();
    EXPECT_TRUE(app->scheduledLocalNotifications().empty());
    // An empty list would also be found if scheduling had done nothing, so the count confirms that
    // the cancel call itself was registered.
    EXPECT_EQ(app->cancelAllCount(), 1);
}

TEST(StoryboardTest, UnknownNamesFailLoudlyWithTheNameInTheMessage) {
    UiTestEnvironment env;
    // Makes a new object on each call, which the check for a new screen each time relies on.
    Storyboard::registerScene("MainStoryboard", "KestoDownViewController",
                              [] { return std::make_shared<ViewController>(); });
    auto board = Storyboard::storyboardWithName("MainStoryboard");
    auto made = board->instantiateViewControllerWithIdentifier("KestoDownViewController");
    ASSERT_TRUE(made);
    // The factory does not set an identifier, so it must be the storyboard that stamps it on the
    // new screen.
    EXPECT_EQ(made->storyboardIdentifier(), "KestoDownViewController");
    // The first screen is still held in made, so the second cannot land at the same address and
    // pass for it.
    EXPECT_NE(board->instantiateViewControllerWithIdentifier("KestoDownViewController"), made) << "a new screen each time";

    // Each call is wrapped in a function so that its exception is thrown inside the try block
    // below and not while the table is built.
    const std::vector<std::pair<std::function<void()>, std::string>> failures = {
        {[&] { board->instantiateViewControllerWithIdentifier("PasscodeNewViewController"); },
         "Storyboard \"MainStoryboard\" has no scene with identifier \"PasscodeNewViewController\""},
        {[] { Storyboard::storyboardWithName("TabMenu"); }, "Could not find a storyboard named \"TabMenu\""},
        {[&] { board->instantiate<NavigationController>("KestoDownViewController"); },
         "Storyboard \"MainStoryboard\" scene \"KestoDownViewController\" is not of the expected screen class"},
        {[] { Storyboard::loadNibNamed("AGPushNoteView"); }, "Could not load the nib named \"AGPushNoteView\""},
        {[&] { board->instantiateInitialViewController(); }, "Storyboard \"MainStoryboard\" has no initial scene"},
    };
    for (const auto& [call, message] : failures) {
        try {
            call();
            // Reached when the call returns without throwing; without it a silent success would
            // pass.
            ADD_FAILURE() << "expected UnknownIdentifier: " << message;
        } catch (const UnknownIdentifier& e) {
            // The message is a std::string, so this compares the text and not two pointers. An
            // exception of another type is not caught here and fails the test.
            EXPECT_EQ(e.what(), message);
        }
    }
}

// Holds one view for each rule of the text dump: placeholder, tag, secure text, hidden view,
// editable and fixed empty text, disabled button.
class SampleScreen : public ViewController {
public:
    void viewDidLoad() override {
        setTitle("Send money");
        auto amount = std::make_shared<Label>(Rect{20, 80, 280, 20});
        amount->setText("Amount");
        auto field = std::make_shared<TextField>(Rect{20, 100, 280, 30});
        field->setPlaceholder("0 kr");
        // A tag shows in the dump as "#12" at the end of the field's line.
        field->setTag(12);
        auto pin = std::make_shared<TextField>(Rect{20, 140, 280, 30});
        // Secure text is dumped as one star per character, so "1234" reads "****" and the digits
        // stay out of the dump.
        pin->setSecureTextEntry(true);
        pin->setText("1234");
        auto hidden = std::make_shared<Label>(Rect{20, 180, 280, 20});
        hidden->setText("never shown");
        hidden->setHidden(true);
        // An empty box she can type into is named; an empty text she cannot edit is nothing to see.
        auto message = std::make_shared<TextView>(Rect{20, 220, 280, 40});
        auto blank = std::make_shared<TextView>(Rect{20, 270, 280, 40});
        blank->setEditable(false);
        auto send = std::make_shared<Button>(Rect{20, 400, 280, 44});
        send->setTitle("Send", ControlStateNormal);
        send->setEnabled(false);
        // The element type is spelled out because the views are of different classes and need a
        // common pointer type. They are added in the same top to bottom order as their frames,
        // which is also the order of the dump.
        for (auto v : std::vector<std::shared_ptr<View>>{amount, field, pin, hidden, message, blank, send})
            view()->addSubview(v);
    }
};

TEST(TextDumpTest, ASampleScreenReadsWell) {
    UiTestEnvironment env;
    auto nav = NavigationController::withRoot(std::make_shared<ViewController>());
    // This title comes back as the bar button "Home" once another screen is pushed on top.
    nav->topViewController()->setTitle("Home");
    testing::show(nav);
    nav->pushViewController(std::make_shared<SampleScreen>(), false);
    // The fourth argument is the cancel button. With no other buttons it gets index 0, hence [0
    // "OK_BUTTON_TEXT" cancel] in the last line.
    AlertView::make("ERROR_TEXT", "SERVER_ERROR_MESSAGE", {}, "OK_BUTTON_TEXT")->show();

    // Compared as one string, so indentation and line order count. The hidden label and the text
    // view that cannot be edited must leave no line at all.
    EXPECT_EQ(testing::dump(),
              "screens: NavigationController > SampleScreen\n"
              "window\n"
              "  screen SampleScreen \"Send money\"\n"
              "    label \"Amount\"\n"
              "    field placeholder \"0 kr\" #12\n"
              "    field \"****\"\n"
              "    text box\n"
              "    button \"Send\" (disabled)\n"
              "  navigation bar\n"
              "    bar button \"Home\"\n"
              "    label \"Send money\"\n"
              "alert \"ERROR_TEXT\": \"SERVER_ERROR_MESSAGE\" [0 \"OK_BUTTON_TEXT\" cancel]\n");
}

}  // namespace
}  // namespace platform::ui
