// Push dispatch by the app's state: remote pushes, push actions, local
// notifications, the merchant dispatch, the device token and malformed payloads.

#include "tests/shell/ShellFixture.h"
#include "tests/support/CaseNames.h"

#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/AGPushNoteView.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/LifecycleDriver.h"

#include <functional>
#include <iterator>
#include <ostream>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Sends pushes, button presses and local notifications into the app through a LifecycleDriver and
// checks which handler hears of them. Each test first sets the state that decides the route
// (active or not, logged on or not, a payment open or not), then delivers a payload and compares
// the fakes' log, the scheduled local notifications, the banner and the system sounds. Payloads
// are written as JSON text; text that can't be parsed fails the test but still yields an empty
// object, so the run goes on. Remote pushes nest their fields under "aps", while local
// notifications carry those fields directly.
Value json(const std::string& text) {
    auto result = platform::Json::read(text);
    EXPECT_TRUE(result.ok()) << text;
    return result.value.value_or(Value::object());
}

// The base state is an active app with a profile on the phone. The profile matters: without one a
// merchant's push is dropped, and tests that expect a handler call would find an empty log.
class PushDispatchTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        holdHerProfile();
        application = ui::Application::shared();
        driver = std::make_unique<ui::LifecycleDriver>(application);
        application->setApplicationState(ui::ApplicationState::Active);
        // The app's own foreground flag is set along with the application state; a test that
        // changes one has to change the other, or the two contradict each other.
        app->setIsApplicationOnForeGround(true);
    }
    void TearDown() override {
        // The driver was built on the application, so it goes first, and both go before the base
        // fixture is taken down.
        driver.reset();
        application.reset();
        ShellFixture::TearDown();
    }
    // The banner's text when it is shown or sliding down.
    std::optional<std::string> banner() const {
        auto view = AGPushNoteView::sharedPushView();
        // The stack decides, not the frame. An empty optional means no banner, while "" means a
        // banner that is up with an empty text; the table below has a row for each.
        if (view->pendingPushArr().empty()) return std::nullopt;
        return view->messageLabel()->text();
    }
    // No screen is built. A payment request held by the app with its process status true is what
    // counts as an open pay screen.
    void openPayScreen() {
        auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop);
        request->paymentProcessStatus = true;
        app->setObjExternalPaymentRequest(request);
    }

    std::shared_ptr<ui::Application> application;
    std::unique_ptr<ui::LifecycleDriver> driver;
};

// ---------------------------------------------------------------- remote pushes

struct RemotePushCase {
    const char* name;
    std::string userInfo;
    bool active;
    bool loggedOn;
    bool payScreenOpen;
    // The complete log expected, in order; an empty list means that no handler may be reached.
    std::vector<std::string> handled;
    std::string localCategory;  // "" for no local notification
    std::string localBody;
    std::optional<std::string> banner;
    // Sounds expected from one delivery; each row is delivered twice.
    size_t vibrations;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the struct's raw bytes.
void PrintTo(const RemotePushCase& c, std::ostream* out) { *out << c.name; }

// The rows show the order of the decisions. An open pay screen turns a merchant push into a local
// notification whether the app is active or not. Otherwise web shop and merchant pushes go
// straight to the handler, logged on or not, and the state only picks the foreground or plain
// identifier. Invoices go to the handler only in the background. A push without an action becomes
// a banner, and that needs an app both active and logged on.
std::vector<RemotePushCase> remotePushCases() {
    const std::string ecomm = R"({"aps":{"action":"ECOMM","transactionId":"T-1","alert":"Pay the shop"}})";
    const std::string p2b = R"({"aps":{"action":"P2B","transactionId":417,"alert":{"body":"Pay at the till"}}})";
    // The category INVOICE_REMINDER is carried over to the local notification; the other invoice's
    // OTHER becomes INVOICE_REQUEST_PAYMENT.
    const std::string reminder =
        R"({"aps":{"action":"INVOICE","kestoInvoiceId":"I-9","category":"INVOICE_REMINDER","alert":"Due soon"}})";
    const std::string invoice = R"({"aps":{"action":"INVOICE","kestoInvoiceId":"I-8","category":"OTHER","alert":"New"}})";
    const std::string info = R"({"aps":{"alert":{"body":"Anna asked for 50 kr"},"requestId":"R-1"}})";
    // Neither action nor alert: the banner still comes up, with an empty text.
    const std::string bare = R"({"aps":{"sound":"default"}})";
    return {
        {"web shop, active", ecomm, true, true, false,
         {"merchantPush.receive TAPONNOTIFICATION_FOREGROUND ECOMM T-1"}, "", "", std::nullopt, 1},
        {"web shop, opened from outside", ecomm, false, false, false,
         {"merchantPush.receive TAPONNOTIFICATION ECOMM T-1"}, "", "", std::nullopt, 0},
        {"merchant request with a numeric id, active", p2b, true, false, false,
         {"merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B 417"}, "", "", std::nullopt, 1},
        {"web shop while a pay screen is open", ecomm, true, true, true, {"merchantPush.setLocalNotification"},
         "REQUEST_PAYMENT_FLOW", "Pay the shop", std::nullopt, 1},
        {"merchant request while a pay screen is open, background", p2b, false, true, true,
         {"merchantPush.setLocalNotification"}, "REQUEST_PAYMENT_FLOW", "Pay at the till", std::nullopt, 1},
        {"invoice reminder in the foreground", reminder, true, true, false, {"merchantPush.setLocalNotification"},
         "INVOICE_REMINDER", "Due soon", std::nullopt, 1},
        {"invoice in the foreground", invoice, true, true, false, {"merchantPush.setLocalNotification"},
         "INVOICE_REQUEST_PAYMENT", "New", std::nullopt, 1},
        {"invoice in the background", reminder, false, true, false,
         {"merchantPush.receive TAPONNOTIFICATION INVOICE - I-9"}, "", "", std::nullopt, 0},
        {"information, active and logged on", info, true, true, false, {}, "", "", "Anna asked for 50 kr", 0},
        {"information, not logged on", info, true, false, false, {}, "", "", std::nullopt, 0},
        {"information, not active", info, false, true, false, {}, "", "", std::nullopt, 0},
        {"no alert, active and logged on", bare, true, true, false, {}, "", "", "", 0},
    };
}

class RemotePushTest : public PushDispatchTest, public ::testing::WithParamInterface<RemotePushCase> {};

// Delivers the row's push once without and once with the fetch handler, and expects the same
// effects from both.
TEST_P(RemotePushTest, GoesByActionAndState) {
    const RemotePushCase& c = GetParam();
    application->setApplicationState(c.active ? ui::ApplicationState::Active : ui::ApplicationState::Inactive);
    app->setIsApplicationOnForeGround(c.active);
    app->setIsUserLogin(c.loggedOn);
    if (c.payScreenOpen) openPayScreen();
    for (bool fetch : {false, true}) {
        SCOPED_TRACE(fetch ? "fetch variant" : "plain variant");
        log->clear();
        // Banner and scheduled notifications outlive a delivery, so what the plain variant left
        // must go before the fetch variant is judged.
        AGPushNoteView::resetForTests();
        application->cancelAllLocalNotifications();
        // The list of sounds isn't emptied between the two deliveries, so the row's count is
        // compared with the growth: with one vibration each, the second delivery goes from 1 to 2.
        const size_t soundsBefore = application->playedSystemSounds().size();
        const auto result = driver->remotePush(json(c.userInfo), fetch);
        // Only the fetch variant reports a result back.
        EXPECT_EQ(result.has_value(), fetch);
        EXPECT_EQ(log->entries(), c.handled);
        const auto& scheduled = application->scheduledLocalNotifications();
        if (c.localCategory.empty()) {
            EXPECT_TRUE(scheduled.empty());
        } else {
            // Stops the test here when the count is wrong, since the lines below index the first
            // entry.
            ASSERT_EQ(scheduled.size(), 1u);
            EXPECT_EQ(scheduled[0].category, c.localCategory);
            EXPECT_EQ(scheduled[0].alertBody, c.localBody);
            // The notification carries the inner "aps" dictionary, not the whole payload, so its
            // later readers find the action at the top level.
            EXPECT_TRUE(scheduled[0].userInfo.isEqual(*json(c.userInfo).find("aps")));
            // Due one second after the push. The comparison is exact, so the clock must stand
            // still between the delivery and this line.
            EXPECT_EQ(scheduled[0].fireDate, platform::Clock::current()->now() + 1);
            EXPECT_EQ(scheduled[0].repeatInterval, 0);
        }
        EXPECT_EQ(banner(), c.banner);
        EXPECT_EQ(application->playedSystemSounds().size() - soundsBefore, c.vibrations);
        for (unsigned sound : application->playedSystemSounds()) EXPECT_EQ(sound, kVibrateSystemSound);
    }
    if (c.payScreenOpen) {
        // The push must leave the open payment running.
        EXPECT_TRUE(app->objExternalPaymentRequest()->isPaymentProcessStatus());
    }
}

INSTANTIATE_TEST_SUITE_P(Pushes, RemotePushTest, ::testing::ValuesIn(remotePushCases()),
                         kesto::testing::ByCaseName{});

// A phone that holds no profile (after her deletion, before a registration)
// has no one to pay with: a merchant's push, the buttons of a merchant's or a
// person's push and a merchant notification she opens reach no handler and
// leave nothing waiting, so a profile made on this phone later is never asked
// to pay them.
// What comes to a phone: a merchant's push, its button, a person's request's
// button, its notification opened, its notification's button (in the order of
// the test's own table).
const char* const kProfilelessArrivals[] = {"a merchant's push", "its button", "a person's request's button",
                                            "its notification opened", "its notification's button"};

// The parameter pairs whether the phone holds a profile with an index into kProfilelessArrivals.
class APhoneWithoutAProfileTest : public PushDispatchTest,
                                  public ::testing::WithParamInterface<std::tuple<bool, size_t>> {};

// Each arrival runs with and without a profile. The run with one proves that the arrival does
// reach a handler, so the silence of the other is due to the profile alone.
TEST_P(APhoneWithoutAProfileTest, DropsPushesAndTheirButtons) {
    const auto [profile, arrival] = GetParam();
    const std::string p2b = R"({"aps":{"action":"P2B","transactionId":417,"alert":"Pay at the till"}})";
    const std::string request = R"({"aps":{"requestId":"R-7","alert":"Anna asks for 50 kr"}})";
    ui::LocalNotification notification;
    notification.category = kCategoryRequestPaymentFlow;
    notification.userInfo = *json(p2b).find("aps");
    // The order must follow kProfilelessArrivals, whose entries name the generated tests. The
    // lambdas hold references to the locals above and are run within this test.
    const std::function<void()> arrivals[] = {
        [&] { driver->remotePush(json(p2b), false); },
        [&] { driver->pushAction("ACCEPT_ACTION", json(p2b)); },
        [&] { driver->pushAction("ACCEPT_ACTION", json(request)); },
        [&] { app->didReceiveLocalNotification(*application, notification); },
        [&] { app->handleActionWithIdentifier(*application, "ACCEPT_ACTION", notification, nullptr); },
    };
    // Catches an arrival added to one table only; it compares the counts, not the order.
    static_assert(std::extent_v<decltype(arrivals)> == std::size(kProfilelessArrivals));
    // SetUp has stored a profile, so it is taken away again here: both the launch text and the
    // number in the keychain are cleared.
    if (!profile) {
        bridge::setUserDefaultText(kLaunchedFirstTimeKey, "");
        Utils::clearMobileNumberFromKeychain();
    }
    arrivals[arrival]();
    // Lets queued work finish first, so that a handler reached late would show in the log too.
    platform::MainLoop::main().runUntilIdle();
    // One check for both cases: the log must be empty exactly when there is no profile.
    EXPECT_EQ(log->entries().empty(), !profile) << ::testing::PrintToString(log->entries());
    if (!profile) {
        EXPECT_TRUE(application->scheduledLocalNotifications().empty());
        EXPECT_EQ(app->objExternalPaymentRequest(), nullptr);
    }
}

// Two profile states times five arrivals make ten tests.
INSTANTIATE_TEST_SUITE_P(Arrivals, APhoneWithoutAProfileTest,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Range(size_t{0}, std::size(kProfilelessArrivals))),
                         [](const ::testing::TestParamInfo<std::tuple<bool, size_t>>& info) {
                             // The arrival's name alone would occur twice, once per profile state,
                             // and GoogleTest needs unique names, hence the suffix.
                             return kesto::testing::caseName(kProfilelessArrivals[std::get<1>(info.param)]) +
                                    (std::get<0>(info.param) ? "HerProfileOnThePhone" : "NoProfile");
                         });

// The fetch variant has to come first: the plain push sets the flag, and after that the fetch
// variant's lack of effect couldn't be seen.
TEST_F(PushDispatchTest, OnlyThePlainVariantAsksForAPurchaseListRefresh) {
    driver->remotePush(json(R"({"aps":{"alert":"x"}})"), true);
    EXPECT_FALSE(app->isRefreshRequiredForPurchaseList());
    driver->remotePush(json(R"({"aps":{"alert":"x"}})"), false);
    EXPECT_TRUE(app->isRefreshRequiredForPurchaseList());
}

TEST_F(PushDispatchTest, MerchantPushDismissesTheSharedAlertFirst) {
    app->customAlert("t", "m", "OK");
    auto alert = app->sharedAlertView();
    // This push has no alert text, and the handler is reached all the same: a merchant push needs
    // its action and id.
    driver->remotePush(json(R"({"aps":{"action":"P2B","transactionId":"T-2"}})"), false);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B T-2"});
}

TEST_F(PushDispatchTest, MalformedPayloadsAreIgnoredWithoutABadId) {
    // Logged on and active, a push without an action would raise a banner, so the absence of one
    // below says something about the payload.
    app->setIsUserLogin(true);
    // Wrong types are not treated like absent fields. An absent action or alert still leads to a
    // banner, but a null action, an alert of 12 or an alert without a text body leads to none. The
    // texts "(null)" and "<null>" count as no id, and an invoice needs kestoInvoiceId, so a
    // transactionId doesn't help it.
    const char* payloads[] = {
        R"({"alert":"no aps"})",
        R"({"aps":"not a dictionary"})",
        R"({"aps":null})",
        R"({"aps":{"action":7,"transactionId":"T-1","alert":"x"}})",
        R"({"aps":{"action":["ECOMM"],"transactionId":"T-1"}})",
        R"({"aps":{"action":null,"alert":"a null action is no action to read"}})",
        R"({"aps":{"alert":12}})",
        R"({"aps":{"alert":{"title":"no body"}}})",
        R"({"aps":{"alert":{"body":5}}})",
        R"({"aps":{"action":"ECOMM","alert":"no id"}})",
        R"({"aps":{"action":"P2B","transactionId":null}})",
        R"({"aps":{"action":"ECOMM","transactionId":""}})",
        R"j({"aps":{"action":"ECOMM","transactionId":"(null)"}})j",
        R"({"aps":{"action":"P2B","transactionId":"<null>"}})",
        R"({"aps":{"action":"ECOMM","transactionId":{"id":1}}})",
        R"({"aps":{"action":"INVOICE","transactionId":"T-1"}})",
        R"({"aps":{"action":"INVOICE","kestoInvoiceId":null}})",
        R"([1,2,3])",
    };
    for (const char* payload : payloads) {
        SCOPED_TRACE(payload);
        AGPushNoteView::resetForTests();
        for (bool fetch : {false, true}) EXPECT_NO_THROW(driver->remotePush(json(payload), fetch));
        // A button press on such a payload is still answered, though it reaches no handler.
        EXPECT_TRUE(driver->pushAction("ACCEPT_ACTION", json(payload)));
        EXPECT_TRUE(log->entries().empty());
        EXPECT_TRUE(application->scheduledLocalNotifications().empty());
        EXPECT_EQ(banner(), std::nullopt);
    }
    // Without the id a person-to-person action has nothing to act on.
    for (const char* aps : {R"({"aps":{"alert":"x"}})", R"({"aps":{"requestId":null}})",
                            R"j({"aps":{"requestId":"(null)"}})j", R"({"aps":{"requestId":2.5}})"}) {
        SCOPED_TRACE(aps);
        EXPECT_TRUE(driver->pushAction("ACCEPT_ACTION", json(aps)));
        EXPECT_TRUE(log->entries().empty());
    }
}

// Whole numbers become their decimal digits; 123456789012 doesn't fit in 32 bits and must come
// through uncut. Fractions, booleans, null, empty text and the text "<null>" give no id, and
// neither does a value that isn't a dictionary.
TEST_F(PushDispatchTest, PushIdIsTextOrInteger) {
    const Value aps = json(R"({"a":"R-1","b":123456789012,"c":12.5,"d":true,"e":null,"f":"","g":"<null>"})");
    EXPECT_EQ(pushIdText(aps, "a"), "R-1");
    EXPECT_EQ(pushIdText(aps, "b"), "123456789012");
    for (const char* key : {"c", "d", "e", "f", "g", "missing"}) EXPECT_EQ(pushIdText(aps, key), std::nullopt) << key;
    EXPECT_EQ(pushIdText(Value("text"), "a"), std::nullopt);
}

// ---------------------------------------------------------------- actions and local notifications

TEST_F(PushDispatchTest, RemoteActionGoesToTheHandlerOfItsAction) {
    struct Case {
        const char* identifier;
        std::string userInfo;
        std::string handled;
    };
    // ECOMM and INVOICE go to the merchant handler. No action, or another one such as
    // MONEY_REQUEST, goes to the person-to-person handler with the requestId, where the number 88
    // arrives as text. In the invoice's entry the dash stands where the transaction id would be.
    const Case cases[] = {
        {"ACCEPT_ACTION", R"({"aps":{"requestId":"R-7","alert":"x"}})", "p2p.receive ACCEPT_ACTION R-7"},
        {"REJECT_ACTION", R"({"aps":{"action":"MONEY_REQUEST","requestId":88}})", "p2p.receive REJECT_ACTION 88"},
        {"ACCEPT_ACTION", R"({"aps":{"action":"ECOMM","transactionId":"T-3"}})",
         "merchantPush.receive ACCEPT_ACTION ECOMM T-3"},
        {"REJECT_ACTION", R"({"aps":{"action":"INVOICE","kestoInvoiceId":"I-1"}})",
         "merchantPush.receive REJECT_ACTION INVOICE - I-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userInfo);
        log->clear();
        // A pay screen being up does not hold back an action the user chose.
        openPayScreen();
        EXPECT_TRUE(driver->pushAction(c.identifier, json(c.userInfo)));
        EXPECT_EQ(log->entries(), std::vector<std::string>{c.handled});
    }
}

// While a merchant app's order she paid is at the bank, a merchant push's
// button (remote or local) does not replace it: the push waits as a local
// notification. Her button on a person's request waits for the order's
// answer, and is handed on then.
TEST_F(PushDispatchTest, AMerchantActionWaitsWhileAPaymentIsAtTheBank) {
    ui::LocalNotification local;
    local.category = "INVOICE_REQUEST_PAYMENT";
    local.userInfo = json(R"({"action":"INVOICE","kestoInvoiceId":"I-4"})");
    auto request = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    request->paymentProcessStatus = true;
    app->setObjExternalPaymentRequest(request);
    auto coordinator = std::dynamic_pointer_cast<FakeInterAppCoordinator>(ShellServices::shared().interAppCoordinator);
    ASSERT_TRUE(coordinator);
    // This flag makes the difference: in the test above a payment is open as well, but no order
    // awaits its answer, and the actions go through.
    coordinator->orderAwaitingAnswer = true;
    EXPECT_TRUE(driver->pushAction("ACCEPT_ACTION", json(R"({"aps":{"action":"ECOMM","transactionId":"T-3"}})")));
    EXPECT_TRUE(driver->localAction("ACCEPT_ACTION", local));
    EXPECT_TRUE(driver->pushAction("ACCEPT_ACTION", json(R"({"aps":{"requestId":"R-7","alert":"x"}})")));
    // Three presses, two entries: the web shop's and the invoice's are put off as local
    // notifications, while the person's request is held without a trace in the log.
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"merchantPush.setLocalNotification",
                                                        "merchantPush.setLocalNotification"}));
    EXPECT_EQ(app->objExternalPaymentRequest(), request) << "the payment at the bank stays";
    // The order answered, her Accept is handed on.
    coordinator->orderAwaitingAnswer = false;
    OutcomeHold::shared().lookAfterAnswer();
    // The hand-on comes a set delay after the answer was noticed, so looking alone isn't enough;
    // the clock has to pass the delay and the queued work has to run.
    platform::MainLoop::main().advance(OutcomeHold::kHandOnAfterAnswerDelay);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("p2p.receive ACCEPT_ACTION R-7"), 1u);
    // The hold is shared by the process, so it is reset lest it carry over into the next test.
    OutcomeHold::resetForTests();
}

TEST_F(PushDispatchTest, LocalActionsAndLocalNotificationsReachOnlyTheMerchantHandler) {
    // userInfo is given without the "aps" level, in the form in which the app schedules its own
    // notifications.
    auto local = [](const std::string& category, const std::string& userInfo) {
        ui::LocalNotification n;
        n.category = category;
        n.userInfo = json(userInfo);
        return n;
    };
    const std::string p2b = R"({"action":"P2B","transactionId":"T-5"})";
    const std::string person = R"({"action":"MONEY_REQUEST","requestId":"R-1"})";

    EXPECT_TRUE(driver->localAction("ACCEPT_ACTION", local("REQUEST_PAYMENT_FLOW", p2b)));
    EXPECT_TRUE(driver->localAction("REJECT_ACTION", local("REQUEST_PAYMENT_FLOW", p2b), json(R"({"r":1})")));
    EXPECT_TRUE(driver->localAction("ACCEPT_ACTION", local("REQUEST_PAYMENT_FLOW", person)));
    EXPECT_TRUE(driver->localAction("ACCEPT_ACTION", local("REQUEST_PAYMENT_FLOW", R"({"action":"P2B"})")));
    // Four presses, two entries: the person's request has no handler on this path, and the last
    // P2B carries no transactionId.
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"merchantPush.receive ACCEPT_ACTION P2B T-5",
                                                        "merchantPush.receive REJECT_ACTION P2B T-5"}));

    struct Case {
        std::string category;
        std::string userInfo;
        bool payScreenOpen;
        bool handled;
    };
    const std::string invoice = R"({"action":"INVOICE","kestoInvoiceId":"I-2"})";
    // The handler is reached when the category is one of the three merchant ones, the action is a
    // merchant's and no pay screen is open. The reminder appears twice to show that the pay screen
    // alone turns it away, and the last row has a fitting category but a person's action.
    const Case cases[] = {
        {"REQUEST_PAYMENT_FLOW", p2b, false, true},   {"INVOICE_REQUEST_PAYMENT", invoice, false, true},
        {"INVOICE_REMINDER", invoice, false, true},   {"INVOICE_REMINDER", invoice, true, false},
        {"LOCK_SCREEN_PAYMENT", p2b, false, false},   {"SOMETHING_ELSE", p2b, false, false},
        {"REQUEST_PAYMENT_FLOW", person, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category + " " + c.userInfo);
        log->clear();
        // The fourth row opens a pay screen. Left open, it could turn away the rows after it, and
        // they would pass whatever their category.
        app->setObjExternalPaymentRequest(nullptr);
        if (c.payScreenOpen) openPayScreen();
        driver->localNotification(local(c.category, c.userInfo));
        EXPECT_EQ(log->entries().size(), c.handled ? 1u : 0u);
        if (c.handled) {
            // rfind with position 0 matches only at the start, so this is a prefix test; the id
            // after it differs from row to row.
            EXPECT_EQ(log->entries()[0].rfind("merchantPush.receive TAPONNOTIFICATION ", 0), 0u);
        }
    }
}

// Without the newer settings the handler is still asked, but nothing is scheduled and the phone
// doesn't vibrate, unlike the same invoice push in the table above.
TEST_F(PushDispatchTest, MerchantLocalNotificationNeedsTheNewerSettings) {
    application->setOffersUserNotificationSettings(false);
    driver->remotePush(json(R"({"aps":{"action":"INVOICE","kestoInvoiceId":"I-1"}})"), false);
    EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.setLocalNotification"});
    EXPECT_TRUE(application->scheduledLocalNotifications().empty());
    EXPECT_TRUE(application->playedSystemSounds().empty());
}

// ---------------------------------------------------------------- registration and token

TEST_F(PushDispatchTest, SettingsRegistrationAsksForRemotePushes) {
    // Default settings are enough: the app asks for remote pushes without any type having been
    // granted in them.
    ui::UserNotificationSettings settings;
    app->didRegisterUserNotificationSettings(*application, settings);
    EXPECT_EQ(application->remoteNotificationRegistrations(), 1);
}

TEST_F(PushDispatchTest, TokenIsTheLowerCaseHexOfItsBytesAndIsUploadedWhenDue) {
    EXPECT_EQ(deviceTokenText({}), "");
    // Each byte gives two digits with its leading zero kept, so 0x00 becomes "00" and five bytes
    // make ten characters. The app's copy and the keychain's must agree.
    driver->deviceToken({0x00, 0xff, 0x10, 0xab, 0x7c});
    EXPECT_EQ(app->strDeviceToken(), "00ff10ab7c");
    EXPECT_EQ(Utils::getNotificationTokenFromKeychain(), "00ff10ab7c");
    EXPECT_TRUE(log->entries().empty());  // nothing is uploaded on arrival

    // A later token replaces it; the upload sends the one held.
    driver->deviceToken({0xDE, 0xAD});
    EXPECT_EQ(Utils::getNotificationTokenFromKeychain(), "dead");
    logIn();
    // The upload is tried with her logged on and this default set. Key and value are plain
    // strings, so their odd spelling has to stay as it is.
    bridge::setUserDefaultText("Application Regster for Notifications", "RegisterforNotificaions");
    app->updateNotificationToken();
    EXPECT_TRUE(log->contains("bl.updateNotificationToken dead"));
}

}  // namespace
}  // namespace kesto::testing
