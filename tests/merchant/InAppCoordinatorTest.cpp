// The in-app payment coordinator over the whole app and the in-process
// double: every way a merchant app's payment ends answers that app once, with
// the status that says what happened to the money (a refusal by its code, a
// start-up failure that logs out, a push that replaces the payment, a time
// limit that passes while the bank works), the calls leave out an app
// identifier the platform did not give, and an answer goes only to an app's
// address.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <ostream>
#include <string>
#include <vector>

#include "backend/road/ReplyCodes.h"
#include "backend/road/Response.h"
#include "backend/road/UnknownPaymentOutcome.h"
#include "foundation/Utils/KeychainItems.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "p2p/InitiatePaymentViewController.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"
#include "merchant/inapp/InterAppCommunicationManager.h"
#include "platform/FileSystem.h"
#include "platform/testing/TemporaryFolder.h"
#include "profile/ProfileDeletion.h"
#include "backend/road/ConnectionUtility.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/PushPayload.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellServices.h"
#include "shell/testing/ServiceFakes.h"
#include "tests/support/TestTexts.h"
#include "sim/server/World.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextDump.h"
#include "tests/support/AppOverDoubleFixture.h"
#include "tests/support/CaseNames.h"

namespace {

using kesto::InterAppCommunicationManager;
namespace ui = platform::ui;

constexpr const char* kFallback = "bryggen://done";
const std::string kUrl =
    "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
    "&merchantSerialNumber=400101&fallbackURL=bryggen%3A%2F%2Fdone";

class InAppCoordinatorTest : public kesto::testing::AppOverDoubleFixture {
public:
    void SetUp() override {
        launchApp();
        waitForSession();
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        kesto::Utils::setMobileNumberInKeychain("98765432");
        kesto::Utils::setCardID(std::string("CARD-1"));
        backend->clearRecords();
    }
    static std::shared_ptr<InterAppCommunicationManager> coordinator() {
        return std::dynamic_pointer_cast<InterAppCommunicationManager>(kesto::InAppPaymentAnswer::shared());
    }
    // Her Pay as the pay screen makes it: the payment is at the bank, then
    // the coordinator is told.
    static void sendToBank(const std::shared_ptr<kesto::P2BTransactionBMO>& payment) {
        payment->bankStage = kesto::P2BTransactionBMO::BankStage::atBank;
        EXPECT_TRUE(coordinator()->recordPaymentCall(payment));
    }
    // The hotel's app opens the payment URL from `sourceApplication`.
    void open(const std::string& sourceApplication = "test.kesto.bryggen") {
        coordinator()->setAppIdentifierString(sourceApplication);
        coordinator()->handleOpenUrl(kUrl);
        ASSERT_TRUE(coordinator()->pendingPayment());
    }
    // What the hotel's app was answered, decoded.
    static std::vector<std::string> answers() {
        std::vector<std::string> found;
        const std::string fallback = kFallback;
        for (const auto& url : ui::Application::shared()->openedURLs())
            if (url.rfind(fallback, 0) == 0)
                found.push_back(kesto::InAppPaymentProcessManager::decodeURLString(url.substr(fallback.size())).value_or("?"));
        return found;
    }
    void refuse(const std::string& path, const char* code) {
        kesto::sim::BackendDouble::Fault fault;
        fault.errorCode = platform::Value(code);
        fault.once = true;
        backend->setFault("/p2bMobileWebService/" + path, fault);
    }
    // Registration as after her log-on; the refusal's alert answered.
    void registerAndDismiss() {
        logOn();
        coordinator()->getTransactionDetailForPayment(true);
        dismissTheNote();
    }
    // The merchant's validation; the refusal's alert answered.
    void validateAndDismiss() {
        coordinator()->validateMerchantId();
        dismissTheNote();
    }
    void dismissTheNote() {
        settle();
        const auto alert = ui::testing::frontmostAlert();
        ASSERT_TRUE(alert && alert->tag == InterAppCommunicationManager::kAnswerAlertTag);
        EXPECT_TRUE(answers().empty()) << "answered when she dismisses the alert";
        ASSERT_TRUE(ui::testing::answerAlert(0));
        settle();
    }
    // The hotel's app opens `url`, which the checks refuse as invalid input:
    // she is told so, nothing waits to be paid, and she dismisses the alert.
    // What opened then (its answer, or nothing).
    std::vector<std::string> openedWhenTheRefusalIsDismissed(const std::string& url) {
        const size_t openedBefore = ui::Application::shared()->openedURLs().size();
        coordinator()->setAppIdentifierString("test.kesto.bryggen");
        coordinator()->handleOpenUrl(url);
        settle();
        const auto alert = ui::testing::frontmostAlert();
        EXPECT_TRUE(alert);
        if (!alert) return {};
        EXPECT_EQ(alert->message, kesto::testing::text("IN_APP_INPUT_IS_NOT_VALID"));
        EXPECT_EQ(alert->tag, InterAppCommunicationManager::kAnswerAlertTag);
        EXPECT_EQ(coordinator()->pendingPayment(), nullptr);
        EXPECT_TRUE(ui::testing::answerAlert(0));
        settle();
        const auto& opened = ui::Application::shared()->openedURLs();
        return {opened.begin() + static_cast<std::ptrdiff_t>(openedBefore), opened.end()};
    }
};

// A notification's payment request, as its push button brings it.
platform::Value p2bPush() { return platform::Value::object({{"action", "P2B"}, {"transactionId", "TX-1003"}}); }

void acceptPush() {
    kesto::RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b()->receiveEcomP2bNotification(
        p2bPush(), "ACCEPT_ACTION", "P2B");
}

// A way an order ends, and the start of the one answer its app gets.
struct EndingCase {
    const char* name;
    std::function<void(InAppCoordinatorTest&)> act;
    std::string answer;
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

std::vector<EndingCase> endingCases() {
    return {
        {"registration refused for the card limit",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "6003");
             t.registerAndDismiss();
         },
         "?status=402&"},
        {"registration refused by the merchant",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "8108");
             t.registerAndDismiss();
         },
         "?status=301&"},
        {"registration refused for fraud",
         [](auto& t) {
             t.refuse("v1/payment/inapp/register", "8105");
             t.registerAndDismiss();
         },
         "?status=451&"},
        {"merchant validation refused",
         [](auto& t) {
             t.refuse("validate/v01/inApp", "8108");
             t.validateAndDismiss();
         },
         "?status=301&"},
        {"start-up: used on another phone", [](auto&) { InAppCoordinatorTest::coordinator()->checkErrorForInapp(1003, ""); }, "?status=999&"},
        {"start-up: profile moved", [](auto&) { InAppCoordinatorTest::coordinator()->checkErrorForInapp(1031, ""); }, "?status=999&"},
        {"start-up: service down", [](auto&) { InAppCoordinatorTest::coordinator()->checkErrorForInapp(4060, ""); }, "?status=999&"},
        {"a push button replaces the waiting payment", [](auto&) { acceptPush(); }, "?status=999&"},
        {"a push button replaces a payment at the bank",
         [](auto& t) {
             t.sendToBank(InAppCoordinatorTest::coordinator()->pendingPayment());
             acceptPush();
         },
         "?status=401&errorMessage=" + kesto::UnknownPaymentOutcome::message()},
        {"the limit passes at the bank; the bank's outcome answers",
         [](auto& t) {
             const auto payment = InAppCoordinatorTest::coordinator()->pendingPayment();
             t.sendToBank(payment);
             InAppCoordinatorTest::coordinator()->handleInAppTransactionTimeout();
             payment->transaction->kestoTransactionId = "KT-1";
             InAppCoordinatorTest::coordinator()->paymentCompletedWithSuccess(payment, true, "", "100");
         },
         "?status=100&transactionId=KT-1"},
        {"a refused payment's later answers send nothing",
         [](auto&) {
             const auto payment = InAppCoordinatorTest::coordinator()->pendingPayment();
             InAppCoordinatorTest::coordinator()->paymentCompletedWithSuccess(payment, false, "", "403");
             InAppCoordinatorTest::coordinator()->paymentCompletedWithSuccess(payment, true, "", "100");
             InAppCoordinatorTest::coordinator()->handleInAppTransactionTimeout();
         },
         "?status=403&"},
    };
}

class EveryEndingTest : public InAppCoordinatorTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(EveryEndingTest, AnswersTheMerchantAppOnce) {
    const EndingCase& c = GetParam();
    open();
    c.act(*this);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(c.answer, 0), 0u) << got[0];
}

INSTANTIATE_TEST_SUITE_P(Endings, EveryEndingTest, ::testing::ValuesIn(endingCases()), kesto::testing::ByCaseName{});

// Her Accept or Reject on a person's request's push waits beside the order;
// the order's own end (a refusal, its time limit, the merchant refused)
// answers its app and leaves her answer to be carried out.
class AnOrdersOwnEndTest : public InAppCoordinatorTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AnOrdersOwnEndTest, LeavesHerAnswerOnAPersonsRequest) {
    const EndingCase& c = GetParam();
    open();
    auto answer = std::make_shared<kesto::testing::FakeExternalP2pPayment>();
    kesto::ShellServices::shared().waitingAnswer->hold(answer);
    c.act(*this);
    settle();
    ASSERT_EQ(answers().size(), 1u);
    EXPECT_FALSE(coordinator()->pendingPayment());
    EXPECT_EQ(kesto::ShellServices::shared().waitingAnswer->answer(), answer);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, AnOrdersOwnEndTest,
    ::testing::Values(endingCases()[0], endingCases()[3],
                      EndingCase{"its time limit",
                                 [](auto&) { InAppCoordinatorTest::coordinator()->handleInAppTransactionTimeout(); },
                                 "?status=999&"}),
    kesto::testing::ByCaseName{});

// The link of another order, A2.
std::string anotherOrdersUrl() {
    std::string next = kUrl;
    next.replace(next.find("orderID=A1"), 10, "orderID=A2");
    return next;
}

// Another order's link, while A1 is under way.
void anotherOrder() { InAppCoordinatorTest::coordinator()->handleOpenUrl(anotherOrdersUrl()); }

// The hotel's app sends the link of the order still waiting while her own
// payment holds what comes: the link joins its order at once rather than wait
// behind her outcome, where it would find the order answered (another order
// took its place) and open it again, so the hotel would hear twice.
TEST_F(InAppCoordinatorTest, ItsLinkAgainWhileItWaitsJoinsItWhileHerOutcomeHolds) {
    open();
    auto& hold = kesto::OutcomeHold::shared();
    auto token = hold.take();
    kesto::AppDelegateExtension::sharedManager()->openURLProcessingforInapp(kUrl, "test.kesto.bryggen");
    settle();
    EXPECT_EQ(hold.keptCount(), 0u) << "kept behind her outcome";
    anotherOrder();
    token.release();
    for (int i = 0; i < 40; ++i) step(0.1);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=999&", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("orderID=A1"), std::string::npos) << got[0];
    const auto waiting = coordinator()->pendingPayment();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->transaction->orderId, "A2") << "the order opened again";
}

// A refusal of the registration, what ends the order, and the one answer.
struct RefusalEndedCase {
    const char* name;
    const char* code;
    void (*ends)();
    std::string answer;
    // Ends it while its registration is under way, before the refusal comes.
    bool beforeReply = false;
};

void PrintTo(const RefusalEndedCase& c, std::ostream* out) { *out << c.name; }

void timeLimit() { InAppCoordinatorTest::coordinator()->handleInAppTransactionTimeout(); }

const RefusalEndedCase kRefusalEndedCases[] = {
    {"fraud stop, then the time limit", "7000", timeLimit, "?status=451&"},
    {"card limit, then the time limit", "6003", timeLimit, "?status=402&"},
    {"card limit, then a notification's Accept", "6003", acceptPush, "?status=402&"},
    {"merchant refused, then a notification's Accept", "8108", acceptPush, "?status=301&"},
    {"another order while a merchant refusal is on its way", "8107", anotherOrder, "?status=301&", true},
    {"another order while a fraud stop is on its way", "7000", anotherOrder, "?status=451&", true},
};

// A refused registration's note waits for her tap; whatever ends the order
// first (its time limit, a notification's Accept that replaces the payment,
// another order that comes while its registration is still under way) tells
// the merchant app the refusal, not a status of its own.
class ARefusalOnHerScreenTest : public InAppCoordinatorTest, public ::testing::WithParamInterface<RefusalEndedCase> {};

TEST_P(ARefusalOnHerScreenTest, IsTheAnswerWhateverEndsTheOrderBeforeHerTap) {
    const RefusalEndedCase& c = GetParam();
    open();
    refuse("v1/payment/inapp/register", c.code);
    logOn();
    coordinator()->getTransactionDetailForPayment(true);
    if (!c.beforeReply) {
        settle();
        const auto note = ui::testing::frontmostAlert();
        ASSERT_TRUE(note && note->tag == InterAppCommunicationManager::kAnswerAlertTag);
        ASSERT_TRUE(answers().empty());
    }
    c.ends();
    settle();
    // Her tap on the note, if it is still up, tells nothing more.
    if (const auto still = ui::testing::frontmostAlert();
        still && still->tag == InterAppCommunicationManager::kAnswerAlertTag)
        ui::testing::answerAlert(0);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(c.answer, 0), 0u) << got[0];
}

INSTANTIATE_TEST_SUITE_P(Endings, ARefusalOnHerScreenTest, ::testing::ValuesIn(kRefusalEndedCases),
                         kesto::testing::ByCaseName{});

// How the refusal's note goes: at her tap, or taken away without one by the
// idle logout or by another order's link, which clear the session's alert.
// Either tells the hotel's app the refusal, once: nothing else answers an
// order whose note is up.
enum class NoteGoing { herTap, idleLogout, anotherOrdersLink };

struct NoteGoingCase {
    const char* name;
    NoteGoing going;
};

void PrintTo(const NoteGoingCase& c, std::ostream* out) { *out << c.name; }

const NoteGoingCase kNoteGoingCases[] = {
    {"her tap", NoteGoing::herTap},
    {"the idle logout", NoteGoing::idleLogout},
    {"another order's link", NoteGoing::anotherOrdersLink},
};

class ARefusalsNoteGoingTest : public InAppCoordinatorTest,
                               public ::testing::WithParamInterface<NoteGoingCase> {};

TEST_P(ARefusalsNoteGoingTest, AnswersTheRefusalOnce) {
    open();
    refuse("v1/payment/inapp/register", "6003");
    logOn();
    coordinator()->getTransactionDetailForPayment(true);
    settle();
    const auto note = ui::AlertCenter::shared().frontmost();
    ASSERT_TRUE(note && note->tag() == InterAppCommunicationManager::kAnswerAlertTag);
    ASSERT_TRUE(answers().empty());
    switch (GetParam().going) {
        case NoteGoing::herTap:
            ASSERT_TRUE(ui::testing::answerAlert(0));
            break;
        case NoteGoing::idleLogout:
            application->idleTimerExceeded();
            break;
        case NoteGoing::anotherOrdersLink:
            kesto::AppDelegateExtension::sharedManager()->openURLProcessingforInapp(anotherOrdersUrl(),
                                                                                    "test.kesto.bryggen");
            break;
    }
    settle();
    EXPECT_FALSE(note->isVisible());
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=402&", 0), 0u) << got[0];
    EXPECT_NE(got[0].find("orderID=A1"), std::string::npos) << got[0];
}

INSTANTIATE_TEST_SUITE_P(Goings, ARefusalsNoteGoingTest, ::testing::ValuesIn(kNoteGoingCases),
                         kesto::testing::ByCaseName{});

// ---------------------------------------------------------------- a payment at the bank

class InAppAtTheBankTest : public InAppCoordinatorTest {
public:
    platform::ui::LifecycleDriver& phone() { return *driver; }
    static constexpr const char* kProcess = "/p2bMobileWebService/v1/payment/inapp/process";

    // She logs on, the payment is registered and its pay screen shown.
    std::shared_ptr<kesto::P2bProcessPaymentViewController> payScreenAfterLogOn() {
        open();
        return payScreenOfTheWaitingOrder();
    }
    // The waiting order's merchant validated, her log-on, its registration
    // and its pay screen.
    std::shared_ptr<kesto::P2bProcessPaymentViewController> payScreenOfTheWaitingOrder() {
        coordinator()->validateMerchantId();
        settle();
        logOn();
        coordinator()->getUserDetailsResponceWithStatusInapp(0);
        settle();
        return payScreen();
    }
    static std::shared_ptr<kesto::P2bProcessPaymentViewController> payScreen() {
        for (auto screen = std::static_pointer_cast<ui::ViewController>(nav()); screen;
             screen = screen->presentedViewController())
            if (auto flow = std::dynamic_pointer_cast<ui::NavigationController>(screen))
                if (auto pay = std::dynamic_pointer_cast<kesto::P2bProcessPaymentViewController>(flow->topViewController()))
                    return pay;
        return nullptr;
    }
    // The bank takes `seconds` over the payment, then pays.
    void bankTakes(double seconds) {
        kesto::sim::BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        slow.once = true;
        backend->setFault(kProcess, slow);
    }
    // How many of the hotel's orders `order` the bank has as paid.
    int paidAtBank(const std::string& order) {
        int paid = 0;
        backend->withWorld([&](kesto::sim::World& world) {
            for (const auto& payment : world.merchant.payments)
                paid += payment.orderId == order && payment.status == kesto::sim::PaymentStatus::paid ? 1 : 0;
        });
        return paid;
    }
};

// She taps Pay; while the bank works, she presses Accept on a notification
// (a remote push's, or a local one the app made of a push). The payment at
// the bank is not replaced: the hotel's app gets one answer, the bank's
// outcome; she sees it; the push waits as a local notification.
platform::Value invoicePush() {
    return platform::Value::object(
        {{"action", "INVOICE"}, {"transactionId", "TX-3001"}, {"kestoInvoiceId", "INV-3001"}, {"alert", "Your invoice"}});
}

// A notification's Accept, by the road it comes.
struct AcceptCase {
    const char* name;
    std::function<void(InAppAtTheBankTest&)> accept;
};

void PrintTo(const AcceptCase& c, std::ostream* out) { *out << c.name; }

std::vector<AcceptCase> acceptCases() {
    return {
        {"a remote push's",
         [](auto& t) {
             EXPECT_TRUE(t.phone().pushAction("ACCEPT_ACTION", platform::Value::object({{"aps", invoicePush()}})));
         }},
        {"a local notification's",
         [](auto& t) {
             ui::LocalNotification local;
             local.category = "INVOICE_REQUEST_PAYMENT";
             local.userInfo = invoicePush();
             EXPECT_TRUE(t.phone().localAction("ACCEPT_ACTION", local));
         }},
    };
}

class ANotificationsAcceptTest : public InAppAtTheBankTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(ANotificationsAcceptTest, LeavesThePaymentAtTheBankToItsOutcome) {
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    bankTakes(4);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    step(1);
    const size_t scheduled = ui::Application::shared()->scheduledLocalNotifications().size();
    GetParam().accept(*this);
    step(0.5);
    EXPECT_TRUE(answers().empty()) << "nothing answers the hotel's app before the bank: "
                                   << ::testing::PrintToString(answers());
    EXPECT_EQ(payScreen(), screen) << "her payment stays on the screen";
    EXPECT_EQ(ui::Application::shared()->scheduledLocalNotifications().size(), scheduled + 1)
        << "the push waits as a local notification";
    waitForOutcome(*screen);
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::paid) << "she sees the bank's outcome";
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=100&transactionId=", 0), 0u) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, ANotificationsAcceptTest, ::testing::ValuesIn(acceptCases()),
                         kesto::testing::ByCaseName{});

// A notification's payment request has its details and waits half a second
// to be shown; a merchant app's order takes its place meanwhile. Only the
// order's own registration shows a pay screen for it: before its answer,
// or when the bank refuses it, there is none (nothing could be paid).
// How the bank answers the order's registration.
struct ReplacingLinkCase {
    const char* name;
    const char* refusal;  // none: the bank takes three seconds, then registers
    bool shown;
};

void PrintTo(const ReplacingLinkCase& c, std::ostream* out) { *out << c.name; }

const ReplacingLinkCase kReplacingLinkCases[] = {
    {"a slow registration", nullptr, true},
    {"a refused registration", "6003", false},
};

class ALinkThatReplacesANotificationsRequestTest : public InAppAtTheBankTest,
                                                   public ::testing::WithParamInterface<ReplacingLinkCase> {};

TEST_P(ALinkThatReplacesANotificationsRequestTest, IsShownOnlyByItsRegistration) {
    const ReplacingLinkCase& c = GetParam();
    logOn();
    kesto::AppDelegate::shared()->setIsUserLogin(true);
    kesto::sim::BackendDouble::Fault fault;
    if (c.refusal)
        fault.errorCode = platform::Value(c.refusal);
    else
        fault.delay = std::chrono::seconds(3);
    fault.once = true;
    backend->setFault("/p2bMobileWebService/v1/payment/inapp/register", fault);
    kesto::RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b()->receiveEcomP2bNotification(
        p2bPush(), kesto::kTapOnNotificationForeground, kesto::kPushActionP2b);
    step(0.05);  // the request's details are in; its screen is due half a second on
    open();
    const auto order = coordinator()->pendingPayment();
    coordinator()->getTransactionDetailForPayment(false);  // as her return to the app resumes it
    step(1);
    EXPECT_FALSE(payScreen()) << "a pay screen before the order's registration answered";
    for (int i = 0; i < 80; ++i) step(0.05);
    const auto screen = payScreen();
    ASSERT_EQ(screen != nullptr, c.shown);
    if (!screen) return;
    EXPECT_EQ(screen->payment(), order);
    EXPECT_FALSE(screen->payment()->transaction->kestoTransactionId.empty());
}

INSTANTIATE_TEST_SUITE_P(Registrations, ALinkThatReplacesANotificationsRequestTest,
                         ::testing::ValuesIn(kReplacingLinkCases), kesto::testing::ByCaseName{});

// She taps Pay for order A1; a link for order B2 comes while the bank works.
// A1 finishes first (its app gets the bank's outcome, she sees it), then
// B2 opens on its own pay screen.
TEST_F(InAppAtTheBankTest, ASecondLinkWaitsForThePaymentAtTheBank) {
    auto first = payScreenAfterLogOn();
    ASSERT_TRUE(first);
    bankTakes(4);
    ASSERT_TRUE(ui::testing::tap(first->btnPay()));
    step(1);
    std::string second = kUrl;
    second.replace(second.find("orderID=A1"), 10, "orderID=B2");
    kesto::AppDelegate::shared()->openURL(second, "test.kesto.bryggen");
    step(0.5);
    EXPECT_EQ(payScreen(), first) << "A1 stays on the screen while the bank has it";
    ASSERT_TRUE(coordinator()->pendingPayment());
    EXPECT_EQ(coordinator()->pendingPayment()->transaction->orderId, "A1");
    waitForOutcome(*first);
    EXPECT_EQ(first->paymentStatus(), kesto::PaymentOutcome::paid) << "she sees A1's outcome";
    step(0.1);
    auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("?status=100&transactionId="), std::string::npos) << got[0];
    EXPECT_NE(got[0].find("orderID=A1"), std::string::npos) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 1);
    // Then, once her outcome has stood its moment, B2: registered and on its own pay screen.
    step(kesto::OutcomeHold::kHandOnDelay);
    settle();
    settle();
    auto next = payScreen();
    ASSERT_TRUE(next) << "B2's pay screen opens";
    EXPECT_NE(next, first);
    EXPECT_EQ(next->payment()->transaction->orderId, "B2");
    EXPECT_EQ(answers().size(), 1u) << "B2 is not answered before she acts";
}

// Two more links come while the bank has A1. Both wait, in the order they
// came, and nothing is answered before A1. Two orders (B2, then C3): handed
// on after A1's answer, C3 takes B2's place, and B2 is answered then rather
// than never. The same order twice (B2, B2): it is one order that waits, not
// a second that displaces the first, so B2 is told nothing. The waiting order
// opens on its pay screen, unanswered until she acts.
// B2's link once more: displaced without a payment call, B2 opens anew in
// place of C3; on the screen, it is that order.
// The two links that come while the bank has A1.
struct DisplacedLinkCase {
    const char* name;
    const char* second;
    const char* third;
    const char* displaced;  // answered 999 once handed on; nullptr: none
    const char* opens;
};

void PrintTo(const DisplacedLinkCase& c, std::ostream* out) { *out << c.name; }

const DisplacedLinkCase kDisplacedLinkCases[] = {
    {"two orders, B2 then C3", "orderID=B2", "orderID=C3", "orderID=B2", "C3"},
    {"the same order twice, B2 and B2", "orderID=B2", "orderID=B2", nullptr, "B2"},
};

class ALinkDisplacedWhileThePaymentIsAtTheBankTest : public InAppAtTheBankTest,
                                                     public ::testing::WithParamInterface<DisplacedLinkCase> {};

TEST_P(ALinkDisplacedWhileThePaymentIsAtTheBankTest, IsAnswered) {
    const DisplacedLinkCase& c = GetParam();
    auto first = payScreenAfterLogOn();
    ASSERT_TRUE(first);
    bankTakes(4);
    ASSERT_TRUE(ui::testing::tap(first->btnPay()));
    step(1);
    for (const char* order : {c.second, c.third}) {
        std::string next = kUrl;
        next.replace(next.find("orderID=A1"), 10, order);
        kesto::AppDelegate::shared()->openURL(next, "test.kesto.bryggen");
        step(0.5);
    }
    auto got = answers();
    EXPECT_TRUE(got.empty()) << "answered while A1 is at the bank: " << ::testing::PrintToString(got);
    waitForOutcome(*first);
    EXPECT_EQ(first->paymentStatus(), kesto::PaymentOutcome::paid);
    step(kesto::OutcomeHold::kHandOnDelay);
    settle();
    settle();
    got = answers();
    ASSERT_EQ(got.size(), c.displaced ? 2u : 1u) << ::testing::PrintToString(got);
    EXPECT_NE(got[0].find("orderID=A1"), std::string::npos) << "A1 is answered first: " << got[0];
    if (c.displaced) {
        EXPECT_EQ(got[1].rfind("?status=999", 0), 0u) << got[1];
        EXPECT_NE(got[1].find(c.displaced), std::string::npos) << got[1];
    }
    auto shown = payScreen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->payment()->transaction->orderId, c.opens);
    // B2's link once more. Displaced, no payment call went out for it:
    // it opens as a new attempt and takes the place of the order on the
    // screen (answered 999 before Pay). On the screen, it is that order.
    std::string again = kUrl;
    again.replace(again.find("orderID=A1"), 10, c.second);
    kesto::AppDelegate::shared()->openURL(again, "test.kesto.bryggen");
    step(0.5);
    settle();
    settle();
    const auto after = answers();
    const auto reopened = payScreen();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->payment()->transaction->orderId, "B2");
    if (c.displaced) {
        ASSERT_EQ(after.size(), got.size() + 1) << ::testing::PrintToString(after);
        EXPECT_EQ(after.back().rfind("?status=999", 0), 0u) << after.back();
        EXPECT_NE(after.back().find("orderID=C3"), std::string::npos) << after.back();
        EXPECT_EQ(recordsFor("v1/payment/inapp/register").size(), 3u) << "A1, C3, and B2 anew";
    } else {
        EXPECT_EQ(after, got) << "B2 is told nothing yet";
        EXPECT_TRUE(reopened == shown) << "nothing else opens";
        EXPECT_EQ(recordsFor("v1/payment/inapp/register").size(), 2u) << "A1 and the order that waited, once each";
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ALinkDisplacedWhileThePaymentIsAtTheBankTest, ::testing::ValuesIn(kDisplacedLinkCases),
                         kesto::testing::ByCaseName{});

// The hotel's app opens the link of order A1 again: before she logs on, on
// the pay screen, while the bank has A1, or once A1 was answered. It is the
// same order: registered once, paid once, and nothing opens a second pay
// screen for it; answered once (100), and once more, the same, to a link
// that comes after that answer.
// When the hotel's app opens A1's link again.
enum class Again { beforeLogOn, onPayScreen, atTheBank, afterTheAnswer };

struct AgainCase {
    const char* name;
    Again again;
};

void PrintTo(const AgainCase& c, std::ostream* out) { *out << c.name; }

const AgainCase kAgainCases[] = {
    {"before she logs on", Again::beforeLogOn},
    {"on the pay screen", Again::onPayScreen},
    {"while the bank has it", Again::atTheBank},
    {"after its answer", Again::afterTheAnswer},
};

class ALinkThatRepeatsAnOrderTest : public InAppAtTheBankTest, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(ALinkThatRepeatsAnOrderTest, IsThatOrder) {
    const Again again = GetParam().again;
    const auto repeat = [&] {
        kesto::AppDelegate::shared()->openURL(kUrl, "test.kesto.bryggen");
        step(0.5);
    };
    open();
    if (again == Again::beforeLogOn) repeat();
    auto screen = payScreenOfTheWaitingOrder();
    ASSERT_TRUE(screen);
    if (again == Again::onPayScreen) {
        repeat();
        settle();
        EXPECT_TRUE(payScreen() == screen) << "the order stays on its one screen";
    }
    bankTakes(2);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    step(0.5);
    if (again == Again::atTheBank) repeat();
    waitForOutcome(*screen);
    EXPECT_EQ(screen->paymentStatus(), kesto::PaymentOutcome::paid);
    settle();
    if (again == Again::afterTheAnswer) repeat();
    step(kesto::OutcomeHold::kHandOnAfterAnswerDelay + 1.0);
    settle();
    settle();
    EXPECT_FALSE(payScreen()) << "no second pay screen for A1";
    EXPECT_EQ(recordsFor("v1/payment/inapp/register").size(), 1u) << "registered once";
    EXPECT_EQ(paidAtBank("A1"), 1);
    const auto got = answers();
    ASSERT_EQ(got.size(), again == Again::afterTheAnswer ? 2u : 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=100&transactionId=", 0), 0u) << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(got.back(), got[0]) << "the same word again";
}

INSTANTIATE_TEST_SUITE_P(Moments, ALinkThatRepeatsAnOrderTest, ::testing::ValuesIn(kAgainCases),
                         kesto::testing::ByCaseName{});

// She taps Pay and her watch asks her to log on before the bank answers, so
// no pay screen is left to tell the bank's word: the hotel's app hears it
// from the coordinator, once, as the bank gave it: paid (100), refused (403),
// fraud stop (451), or no answer in the phone's time (401, the outcome
// unknown, never "failed").
// What the bank does with her Pay once the pay screen went.
struct BanksWordCase {
    const char* name;
    std::chrono::milliseconds delay;
    const char* code;  // the bank's refusal; nullptr: it pays
    std::string answer;
    int paid;
};

void PrintTo(const BanksWordCase& c, std::ostream* out) { *out << c.name; }

std::vector<BanksWordCase> banksWordCases() {
    return {
        {"paid", std::chrono::seconds(3), nullptr, "?status=100&transactionId=", 1},
        {"refused", std::chrono::seconds(3), "6003", "?status=403&", 0},
        {"fraud stop", std::chrono::seconds(3), "7000", "?status=451&", 0},
        {"no answer in time", std::chrono::seconds(70), "6003",
         "?status=401&errorMessage=" + kesto::UnknownPaymentOutcome::message() + "&orderID=A1", 0},
    };
}

class TheBanksWordAfterThePayScreenWentTest : public InAppAtTheBankTest,
                                              public ::testing::WithParamInterface<BanksWordCase> {};

TEST_P(TheBanksWordAfterThePayScreenWentTest, AnswersTheOrder) {
    const BanksWordCase& c = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    kesto::sim::BackendDouble::Fault bank;
    bank.delay = c.delay;
    bank.once = true;
    if (c.code) {
        bank.errorCode = platform::Value(c.code);
        bank.refuse = true;
    }
    backend->setFault(kProcess, bank);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    step(1);
    screen.reset();
    kesto::ShellServices::shared().watchLink->showPasscodeScreenWhenapplicationLoginIwatch();
    step(0.5);
    EXPECT_TRUE(answers().empty()) << "nothing before the bank's word: " << ::testing::PrintToString(answers());
    step(75);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(c.answer, 0), 0u) << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), c.paid);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, TheBanksWordAfterThePayScreenWentTest, ::testing::ValuesIn(banksWordCases()),
                         kesto::testing::ByCaseName{});

// The coordinator holds three orders: A1, whose refusal note she has not
// tapped yet and whose payment the bank is asked for; B2, waiting; and C3,
// the latest link, which does not read. What the bank says of A1's payment,
// by any road it comes, reaches A1's app, and B2 and C3 are told nothing.
// The bank's reply to `payment`'s call, with `code`, or with its outcome unknown.
std::shared_ptr<kesto::Response> bankReply(const std::shared_ptr<kesto::P2BTransactionBMO>& payment, const char* code,
                                           bool unknown) {
    auto response = kesto::Response::initWithEmptyResult(payment);
    if (code) response->responseInfo()->setResponseCode(std::string(code));
    if (unknown) {
        response->responseInfo()->setClientErrorCode(std::string("CE_1001"));
        response->responseInfo()->setLeavesOutcomeUnknown(true);
    }
    return response;
}

// The road by which the bank's word on A1's payment comes, and A1's answer.
struct BanksWordRoadCase {
    const char* name;
    std::function<void(const std::shared_ptr<kesto::P2BTransactionBMO>&)> bank;
    std::string answer;
};

void PrintTo(const BanksWordRoadCase& c, std::ostream* out) { *out << c.name; }

std::vector<BanksWordRoadCase> banksWordRoadCases() {
    const auto coordinator = &InAppCoordinatorTest::coordinator;
    return {
        {"its pay screen tells it paid",
         [=](const auto& payment) { coordinator()->paymentCompletedWithSuccess(payment, true, "", "100"); },
         "?status=100&transactionId=KT-77&orderID=A1"},
        {"its pay screen tells it refused",
         [=](const auto& payment) { coordinator()->paymentCompletedWithSuccess(payment, false, "", "403"); },
         "?status=403&errorMessage=The payment failed&orderID=A1"},
        {"its refusal waits for her tap", [=](const auto& payment) { coordinator()->outcomeAwaitsTap(payment, "451"); },
         "?status=451&errorMessage=The payment failed&orderID=A1"},
        {"paid with no screen left",
         [=](const auto& payment) { coordinator()->bankAnsweredUnseen(payment, bankReply(payment, "9000", false)); },
         "?status=100&transactionId=KT-77&orderID=A1"},
        {"no answer with no screen left",
         [=](const auto& payment) { coordinator()->bankAnsweredUnseen(payment, bankReply(payment, nullptr, true)); },
         "?status=401&errorMessage=" + kesto::UnknownPaymentOutcome::message() + "&orderID=A1"},
    };
}

class TheBanksWordAnswersTheOrderOfItsPaymentTest : public InAppCoordinatorTest,
                                                    public ::testing::WithParamInterface<BanksWordRoadCase> {};

TEST_P(TheBanksWordAnswersTheOrderOfItsPaymentTest, WhateverCameSince) {
    const BanksWordRoadCase& c = GetParam();
    const auto orderUrl = [](const char* order, const char* amount) {
        std::string url = kUrl;
        url.replace(url.find("orderID=A1"), 10, std::string("orderID=") + order);
        url.replace(url.find("amount=15000"), 12, std::string("amount=") + amount);
        return url;
    };
    open();
    const auto first = coordinator()->pendingPayment();
    refuse("validate/v01/inApp", "8108");
    coordinator()->validateMerchantId();
    settle();
    ASSERT_TRUE(ui::testing::frontmostAlert()) << "A1's note";
    coordinator()->handleOpenUrl(orderUrl("B2", "20000"));
    ASSERT_TRUE(coordinator()->pendingPayment());
    EXPECT_EQ(coordinator()->pendingPayment()->transaction->orderId, "B2");
    coordinator()->handleOpenUrl(orderUrl("C3", "abc"));
    settle();
    ASSERT_TRUE(answers().empty()) << ::testing::PrintToString(answers());
    // She paid A1 on a screen of its own, and the bank acted on it.
    sendToBank(first);
    first->transaction->kestoTransactionId = "KT-77";
    c.bank(first);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0], c.answer);
}

INSTANTIATE_TEST_SUITE_P(Roads, TheBanksWordAnswersTheOrderOfItsPaymentTest, ::testing::ValuesIn(banksWordRoadCases()),
                         kesto::testing::ByCaseName{});

// The hotel's time limit passes while the pay screen asks for BankID: the
// screen goes, and its question with it.
TEST_F(InAppAtTheBankTest, TheTimeLimitTakesThePayScreensQuestionWithIt) {
    refuse("v1/payment/inapp/register", "9136");
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    const auto question = ui::testing::frontmostAlert();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->tag, kesto::P2bProcessPaymentViewController::kBankIdAlertTag);
    kesto::AppDelegate::shared()->setInAppTransactionTimeout(30);
    kesto::AppDelegateExtension::sharedManager()->startInAppTransactionTimer();
    step(31);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].rfind("?status=401", 0), 0u) << got[0];
    EXPECT_EQ(payScreen(), nullptr) << "the pay screen goes";
    EXPECT_FALSE(ui::testing::frontmostAlert()) << "its question stays: " << ui::testing::frontmostAlert()->message;
}

// A link that is no sale (another order, another app's fallback) comes while
// A1 is on its pay screen; it is refused and answered on its own fallback.
// She then pays A1: A1's own app is told, for A1, with the bank's id.
TEST_F(InAppAtTheBankTest, TheAnswerGoesToTheOrderThePaymentBelongsTo) {
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    kesto::AppDelegate::shared()->openURL(
        "kesto://inapp?version=1&action=inAppReserveX&appID=other-app&amount=99900&orderID=Z9"
        "&merchantSerialNumber=400101&fallbackURL=other%3A%2F%2Fback",
        "test.kesto.other");
    settle();
    ASSERT_TRUE(ui::testing::answerAlert(0)) << "the refusal's note";
    settle();
    EXPECT_TRUE(answers().empty()) << "A1 is not answered by another's refusal: " << ::testing::PrintToString(answers());
    ASSERT_EQ(payScreen(), screen);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    waitForOutcome(*screen);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=100&transactionId=" + screen->payment()->transaction->kestoTransactionId, 0), 0u)
        << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 1);
}

// The watch asks her to log on while A1 waits: on its pay screen, the order
// is answered 999 at once and never again (the time limit passing
// included); at the bank, the bank's outcome answers it once,
// though its pay screen is gone.
class TheWatchsLogOnRequestTest : public InAppAtTheBankTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TheWatchsLogOnRequestTest, AnswersTheWaitingOrder) {
    const bool afterPay = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    kesto::AppDelegateExtension::sharedManager()->startInAppTransactionTimer();
    if (afterPay) {
        bankTakes(3);
        ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
        step(1);
    }
    screen.reset();
    auto watch = kesto::ShellServices::shared().watchLink;
    ASSERT_TRUE(watch);
    watch->showPasscodeScreenWhenapplicationLoginIwatch();
    step(0.5);
    EXPECT_FALSE(coordinator()->pendingPayment()) << "the waiting payment goes";
    EXPECT_EQ(ui::TextDump::ofApplication().find("P2bProcessPaymentViewController"), std::string::npos)
        << "no pay screen is left in the window under the passcode screen";
    if (afterPay) {
        EXPECT_TRUE(answers().empty()) << "nothing before the bank's outcome: " << ::testing::PrintToString(answers());
        step(3);
        settle();
    }
    auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(afterPay ? "?status=100&transactionId=" : "?status=999&", 0), 0u) << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), afterPay ? 1 : 0);
    step(coordinator()->inAppTransactionTimeout() + 1.0);
    settle();
    EXPECT_EQ(answers().size(), 1u) << ::testing::PrintToString(answers());
}

INSTANTIATE_TEST_SUITE_P(BeforeOrAfterPay, TheWatchsLogOnRequestTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterPay" : "BeforePay");
                         });

// What the bank says to her Pay reaches the hotel's app once, even when the
// pay screen goes before her tap on it (the watch's log-on request takes it):
// a refusal on screen is told as a refusal; a payment the bank turned back
// for BankID waits for her again, so it is answered as one before Pay; a
// refusal that ends the session is answered at once, as no tap follows.
// The bank's code to her Pay, and what A1's app is answered before and after
// its screen goes.
struct BanksWordOnPayCase {
    const char* code;
    const char* before;  // answered before the screen goes; nullptr: nothing yet
    const char* after;   // the one answer once it has gone
};

void PrintTo(const BanksWordOnPayCase& c, std::ostream* out) { *out << c.code; }

const BanksWordOnPayCase kBanksWordOnPayCases[] = {
    {"6003", nullptr, "?status=403&"},
    {"9136", nullptr, "?status=999&"},
    {"4060", "?status=403&", "?status=403&"},
};

class TheBanksWordOnPayTest : public InAppAtTheBankTest, public ::testing::WithParamInterface<BanksWordOnPayCase> {};

TEST_P(TheBanksWordOnPayTest, AnswersTheOrderWhenItsScreenGoes) {
    const BanksWordOnPayCase& c = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    // The bank does nothing but say its code.
    kesto::sim::BackendDouble::Fault refusal;
    refusal.errorCode = platform::Value(c.code);
    refusal.refuse = true;
    refusal.once = true;
    backend->setFault(kProcess, refusal);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    settle();
    auto got = answers();
    if (c.before) {
        ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
        EXPECT_EQ(got[0].rfind(c.before, 0), 0u) << got[0];
    } else {
        EXPECT_TRUE(got.empty()) << "her tap on the screen decides: " << ::testing::PrintToString(got);
    }
    screen.reset();
    auto watch = kesto::ShellServices::shared().watchLink;
    ASSERT_TRUE(watch);
    watch->showPasscodeScreenWhenapplicationLoginIwatch();
    settle();
    step(coordinator()->inAppTransactionTimeout() + 1.0);
    settle();
    got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(c.after, 0), 0u) << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, TheBanksWordOnPayTest, ::testing::ValuesIn(kBanksWordOnPayCases),
                         [](const ::testing::TestParamInfo<BanksWordOnPayCase>& info) {
                             return "Code" + std::string(info.param.code);
                         });

// A call of the session fails while her payment is at the bank (its reply
// late, no network, the session gone, the service down): that says nothing
// of the payment. Neither her tap on the failure's note nor the logout it
// brings tells the hotel's app anything of their own: the bank's outcome,
// paid or a refusal shown to her, is the one answer.
// A failed call of the session, and the note it brings.
struct SessionFailure {
    const char* name;
    int code;
    std::string message;
};

void PrintTo(const SessionFailure& c, std::ostream* out) { *out << c.name; }

std::vector<SessionFailure> sessionFailures() {
    return {
        {"a late reply, its note", 0, kesto::testing::text("SERVER_PROCESSING_ERROR")},
        {"no network, its note", kesto::ReplyCode::noNetwork, kesto::testing::text("NETWORK_NOT_AVAILABLE")},
        {"an error code, its note", 5001, ""},
        {"the session gone", kesto::ReplyCode::sessionExpired, ""},
        {"logged on elsewhere", kesto::ReplyCode::loggedOnElsewhere, ""},
        {"the service down", kesto::ReplyCode::serviceDown, ""},
    };
}

// Each failure while the bank works on her payment, and while its refusal
// waits on the screen.
class ASessionFailureTest : public InAppAtTheBankTest,
                            public ::testing::WithParamInterface<std::tuple<SessionFailure, bool>> {};

TEST_P(ASessionFailureTest, SaysNothingOfThePaymentAtTheBank) {
    const auto& [failure, refused] = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    if (refused) {
        kesto::sim::BackendDouble::Fault refusal;
        refusal.errorCode = platform::Value("6003");
        refusal.refuse = true;
        refusal.once = true;
        backend->setFault(kProcess, refusal);
    } else {
        bankTakes(3);
    }
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    step(1);
    screen.reset();
    coordinator()->checkErrorForInapp(failure.code, failure.message);
    settle();
    if (const auto note = ui::testing::frontmostAlert();
        note && note->tag == InterAppCommunicationManager::kAnswerAlertTag) {
        ASSERT_TRUE(ui::testing::answerAlert(0));
    }
    settle();
    if (refused) {
        // Her refusal waits for her tap: it is told when its screen
        // goes, by the logout or else the watch's log-on request.
        kesto::ShellServices::shared().watchLink->showPasscodeScreenWhenapplicationLoginIwatch();
    } else {
        EXPECT_TRUE(answers().empty()) << "nothing before the bank's word: " << ::testing::PrintToString(answers());
    }
    step(3);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind(refused ? "?status=403&" : "?status=100&transactionId=", 0), 0u) << got[0];
    EXPECT_TRUE(got[0].ends_with("&orderID=A1")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), refused ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, ASessionFailureTest,
                         ::testing::Combine(::testing::ValuesIn(sessionFailures()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<SessionFailure, bool>>& info) {
                             return kesto::testing::caseName(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "HerRefusalOnTheScreen" : "TheBankAtWork");
                         });

// A notification's Accept answers A1 999 while its pay screen is up (the push
// waits for her return to the app): the screen goes with its order, and a
// tap on its Pay in the moment before it went pays nothing.
struct AnsweredOrderScreenCase {
    const char* name;
    bool tapsPayAtOnce;
};

void PrintTo(const AnsweredOrderScreenCase& c, std::ostream* out) { *out << c.name; }

class APayScreenWhoseOrderWasAnsweredTest : public InAppAtTheBankTest,
                                            public ::testing::WithParamInterface<AnsweredOrderScreenCase> {};

TEST_P(APayScreenWhoseOrderWasAnsweredTest, GoesAndPaysNothing) {
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    const auto invoice = platform::Value::object(
        {{"action", "INVOICE"}, {"transactionId", "TX-3001"}, {"kestoInvoiceId", "INV-3001"}, {"alert", "Your invoice"}});
    backend->clearRecords();
    EXPECT_TRUE(phone().pushAction("ACCEPT_ACTION", platform::Value::object({{"aps", invoice}})));
    auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=999&", 0), 0u) << got[0];
    if (GetParam().tapsPayAtOnce) {
        ASSERT_EQ(payScreen(), screen) << "the screen is still up when she taps";
        ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    }
    settle();
    for (const auto& record : backend->records()) EXPECT_NE(record.path, kProcess);
    EXPECT_EQ(paidAtBank("A1"), 0);
    EXPECT_EQ(payScreen(), nullptr) << "the screen goes with its order";
    EXPECT_EQ(answers().size(), 1u) << ::testing::PrintToString(answers());
}

INSTANTIATE_TEST_SUITE_P(Taps, APayScreenWhoseOrderWasAnsweredTest,
                         ::testing::Values(AnsweredOrderScreenCase{"left alone", false},
                                           AnsweredOrderScreenCase{"Pay tapped before it went", true}),
                         kesto::testing::ByCaseName{});

// A1 is at the bank when B2's link comes, and the watch's log-on request
// logs her out. The bank's outcome answers A1; B2 then opens while she is on
// the passcode screen with the app in front: its merchant is validated and
// its time limit runs, so the hotel's app hears of B2 though she never logs on.
TEST_F(InAppAtTheBankTest, ALinkThatWaitedOpensWhileSheIsLoggedOutAndIsAnsweredAtItsTimeLimit) {
    auto first = payScreenAfterLogOn();
    ASSERT_TRUE(first);
    bankTakes(3);
    ASSERT_TRUE(ui::testing::tap(first->btnPay()));
    step(1);
    std::string second = kUrl;
    second.replace(second.find("orderID=A1"), 10, "orderID=B2");
    kesto::AppDelegate::shared()->openURL(second, "test.kesto.bryggen");
    step(0.5);
    first.reset();
    const auto validations = [&] {
        int count = 0;
        for (const auto& record : backend->records())
            count += record.path == "/p2bMobileWebService/validate/v01/inApp" ? 1 : 0;
        return count;
    };
    const int validatedBefore = validations();
    kesto::ShellServices::shared().watchLink->showPasscodeScreenWhenapplicationLoginIwatch();
    step(3);
    settle();
    auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=100&", 0), 0u) << got[0];
    step(kesto::OutcomeHold::kHandOnAfterAnswerDelay + 1.0);
    settle();
    EXPECT_EQ(validations(), validatedBefore + 1) << "B2's merchant is validated";
    step(coordinator()->inAppTransactionTimeout() + 1.0);
    settle();
    got = answers();
    ASSERT_EQ(got.size(), 2u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[1].rfind("?status=401&", 0), 0u) << got[1];
    EXPECT_TRUE(got[1].ends_with("&orderID=B2")) << got[1];
}

// The merchant's validation is still on its way when she logs on, and the
// payment is registered and shown; the validation then fails (no answer in
// the phone's time). The payment she is looking at stays hers to pay: no
// note, no answer, and her Pay is told to the hotel's app as paid.
TEST_F(InAppAtTheBankTest, AValidationThatFailsAfterTheRegistrationEndsNothing) {
    kesto::sim::BackendDouble::Fault late;
    late.delay = std::chrono::seconds(70);
    late.once = true;
    backend->setFault("/p2bMobileWebService/validate/v01/inApp", late);
    open();
    coordinator()->validateMerchantId();
    settle();
    logOn();
    coordinator()->getUserDetailsResponceWithStatusInapp(0);
    settle();
    auto screen = payScreen();
    ASSERT_TRUE(screen);
    step(65);
    settle();
    EXPECT_FALSE(ui::testing::frontmostAlert()) << ui::testing::frontmostAlert()->message;
    EXPECT_TRUE(answers().empty()) << ::testing::PrintToString(answers());
    ASSERT_EQ(payScreen(), screen);
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    waitForOutcome(*screen);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=100&", 0), 0u) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 1);
}

// The registration gave a card issuer's 3-D Secure page: Pay opens it, and
// the bank has nothing until it reports. A drop while it is open answers A1
// 999 at once: the watch's log-on request, which takes the screen; or the
// shell's own drop with the screen left up, whose page then reports: that
// report sends nothing, and the screen goes.
// The drop: the watch's log-on request (true) or the shell's own (false).
class WhileTheCardIssuersPageIsOpenTest : public InAppAtTheBankTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WhileTheCardIssuersPageIsOpenTest, ADropAnswersTheOrder) {
    const bool watch = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    screen->payment()->transaction->secure3dUrl = "https://3ds.kesto.test/acs/inapp";
    ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    settle();
    backend->clearRecords();
    if (watch) {
        screen.reset();
        kesto::ShellServices::shared().watchLink->showPasscodeScreenWhenapplicationLoginIwatch();
    } else {
        kesto::AppDelegateExtension::sharedManager()->dropExternalPayment(kesto::PaymentDrop::abandoned);
    }
    settle();
    auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=999&", 0), 0u) << got[0];
    if (!watch) {
        const auto flow = screen->navigationController();
        ASSERT_TRUE(flow && flow->presentingViewController()) << "the page is still open over the screen";
        screen->d3SecureValidationSucceed(true, "");
        settle();
        EXPECT_FALSE(flow->presentingViewController()) << "the screen goes";
    }
    for (const auto& record : backend->records())
        EXPECT_EQ(record.path.find("/p2bMobileWebService/v1/payment/"), std::string::npos) << record.path;
    step(coordinator()->inAppTransactionTimeout() + 1.0);
    settle();
    EXPECT_EQ(answers().size(), 1u) << ::testing::PrintToString(answers());
    EXPECT_EQ(paidAtBank("A1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Drops, WhileTheCardIssuersPageIsOpenTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheWatchsLogOnRequest" : "TheShellsDrop");
                         });

// The bank registers the hotel's 150 kr as another amount: no pay screen, she
// is told, and her tap answers the hotel's app 999, once.
TEST_F(InAppAtTheBankTest, ARegistrationForAnotherAmountIsNotOffered) {
    kesto::sim::BackendDouble::Fault fault;
    fault.once = true;
    fault.setFields = {{"result/transactionInfo/amount", platform::Value(1000)}};
    backend->setFault("/p2bMobileWebService/v1/payment/inapp/register", fault);
    EXPECT_FALSE(payScreenAfterLogOn()) << "no pay screen";
    const auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, kesto::testing::text("SERVER_PROCESSING_ERROR"));
    EXPECT_TRUE(answers().empty());
    ASSERT_TRUE(ui::testing::answerAlert(0));
    settle();
    step(400);
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=999&", 0), 0u) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 0);
}

TEST_F(InAppCoordinatorTest, WithoutASourceApplicationTheCallsLeaveTheIdentifierOut) {
    open("");
    coordinator()->validateMerchantId();
    settle();
    const auto sent = recordsFor("validate/v01/inApp");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].json);
    EXPECT_EQ(sent[0].json->find("appIdentifier"), nullptr) << "no key rather than an empty identifier";
    EXPECT_NE(sent[0].json->find("appId"), nullptr);
    // The bank cannot tell the merchant's app: refused, shown, answered.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    settle();
    EXPECT_EQ(answers().size(), 1u);
}

// The application that opened a link is the one the merchant calls name,
// unless the link's query has a value "appIdentifier" of its own, which
// replaces it (an empty one leaves the calls without one). On the app's own
// path: the shell stores the source application, then hands the URL on.
struct AppIdentifierCase {
    const char* name;
    const char* query;
    // What the calls send; nullptr: no identifier.
    const char* sent;
};

void PrintTo(const AppIdentifierCase& c, std::ostream* out) { *out << c.name; }

const AppIdentifierCase kAppIdentifierCases[] = {
    {"none in the link keeps the source application", "", "test.kesto.bryggen"},
    {"another in the link replaces it", "&appIdentifier=com.other.app", "com.other.app"},
    {"an empty one in the link leaves none", "&appIdentifier=", nullptr},
};

class ALinksAppIdentifierTest : public InAppCoordinatorTest, public ::testing::WithParamInterface<AppIdentifierCase> {};

TEST_P(ALinksAppIdentifierTest, ReplacesTheSourceApplicationsInTheMerchantCalls) {
    const AppIdentifierCase& c = GetParam();
    // The bank knows the hotel's app by the identifier the calls send.
    backend->withWorld([&](kesto::sim::World& world) {
        for (auto& unit : world.merchant.saleUnits)
            if (unit.appId == "bryggen-app-1") unit.appIdentifier = c.sent ? c.sent : "";
    });
    kesto::AppDelegate::shared()->openURL(kUrl + c.query, "test.kesto.bryggen");
    settle();
    ASSERT_TRUE(coordinator()->pendingPayment());
    coordinator()->validateMerchantId();
    settle();
    logOn();
    coordinator()->getTransactionDetailForPayment(true);
    settle();
    const auto validations = recordsFor("validate/v01/inApp");
    const auto registrations = recordsFor("v1/payment/inapp/register");
    ASSERT_EQ(validations.size(), 1u);
    ASSERT_EQ(registrations.size(), 1u);
    ASSERT_TRUE(validations[0].json && registrations[0].json);
    const platform::Value* merchantInfo = registrations[0].json->find("merchantInfo");
    ASSERT_TRUE(merchantInfo);
    for (const platform::Value* body : {&*validations[0].json, merchantInfo}) {
        const platform::Value* identifier = body->find("appIdentifier");
        if (!c.sent) {
            EXPECT_EQ(identifier, nullptr) << body->describe();
            continue;
        }
        ASSERT_TRUE(identifier && identifier->asText()) << body->describe();
        EXPECT_EQ(*identifier->asText(), c.sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, ALinksAppIdentifierTest, ::testing::ValuesIn(kAppIdentifierCases),
                         kesto::testing::ByCaseName{});

}  // namespace

namespace {

// The request record's own fetch of the customer's details goes to the bank's
// profile address and hands the outcome to the record's completion block.
TEST_F(InAppCoordinatorTest, TheRequestsDetailsFetchAnswersItsBlock) {
    logOn();
    settle();
    backend->clearRecords();
    auto& request = kesto::InAppPaymentProcessManager::sharedManager();
    std::vector<std::pair<int32_t, int32_t>> answered;
    request.onRequestCompletion = [&](const kesto::BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
        answered.emplace_back(code, tag);
    };
    request.getUserDetails();
    settle();
    const auto sent = recordsFor("profile/getProfileInfoV02");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].json);
    const platform::Value* picture = sent[0].json->find("isImageNotRequired");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->describe(), "Y");
    EXPECT_NE(sent[0].json->find("tokenID"), nullptr);
    EXPECT_EQ(answered, (std::vector<std::pair<int32_t, int32_t>>{{0, 1538}}));
    request.onRequestCompletion = nullptr;
}

}  // namespace

namespace {

// A valid request but for its fallback address (escaped as a query value).
std::string requestAnsweredAt(const std::string& escapedFallback) {
    return "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000&orderID=A1"
           "&merchantSerialNumber=400101&fallbackURL=" +
           escapedFallback;
}

struct Address {
    const char* escaped;  // as the merchant app sends it
    bool isAppAddress;
};

const Address kAddresses[] = {
    {"bryggen%3A%2F%2Fdone", true},
    {"https%3A%2F%2Fshop.example%2Fdone", true},
    {"shop.v2-app%2Bx%3Adone", true},  // letters, digits, "+", "-" and "." make a scheme
    {"javascript%3Aalert(1)", false},
    {"JavaScript%3Aalert(1)", false},
    {"JAVASCRIPT%3A%2F%2Fx", false},
    {"data%3Atext%2Fhtml%2C%3Cb%3Ehi%3C%2Fb%3E", false},
    {"DATA%3Atext%2Fplain%2Cx", false},
    {"file%3A%2F%2F%2Fetc%2Fpasswd", false},
    {"File%3A%2F%2F%2Ftmp", false},
    {"about%3Ablank", false},
    {"ABOUT%3Ablank", false},
    {"%2F%2Fshop.example%2Fdone", false},  // no scheme
    {"done", false},
    {"%3Adone", false},                     // an empty scheme
    {"1shop%3A%2F%2Fdone", false},          // a scheme starts with a letter
    {"%01javascript%3Aalert(1)", false},    // a control character before the scheme
    {"java_script%3Aalert(1)", false},
    {"javascript%253Aalert(1)", false},     // escaped twice: no scheme once read
};

// The request checks and the answer's address, on the request alone.
TEST(InAppFallbackAddress, OnlyAnAppsAddressMakesAValidRequestAndGetsAnAnswer) {
    for (const auto& address : kAddresses) {
        kesto::InAppPaymentProcessManager request;
        request.readUrl(requestAnsweredAt(address.escaped));
        EXPECT_EQ(request.isInAppDataValid(), address.isAppAddress) << address.escaped;
        const std::string answer = request.getFallbackUrlWithIsSuccessStatus(false, "201");
        if (address.isAppAddress) {
            EXPECT_EQ(answer.rfind(request.fallbackUrlString, 0), 0u) << address.escaped;
        } else {
            EXPECT_EQ(answer, "") << address.escaped;
        }
    }
}

// The hotel's app opens a request answered at each address the checks
// refuse: she is told the request is not valid, and when she dismisses that,
// nothing opens. A request refused for another reason, with an app's address,
// is answered there: the test sees an answer when there is one.
TEST_F(InAppCoordinatorTest, ARefusedAddressGetsTheInvalidRequestsAlertAndNothingOpens) {
    struct Case {
        std::string url;
        std::string answeredAt;  // "" for nothing opened
    };
    std::vector<Case> cases;
    for (const auto& address : kAddresses)
        if (!address.isAppAddress) cases.push_back({requestAnsweredAt(address.escaped), ""});
    std::string tooSmall = requestAnsweredAt("bryggen%3A%2F%2Fdone");
    tooSmall.replace(tooSmall.find("amount=15000"), 12, "amount=9");
    cases.push_back({tooSmall, "bryggen://done?status=201"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto now = openedWhenTheRefusalIsDismissed(c.url);
        if (c.answeredAt.empty()) {
            EXPECT_TRUE(now.empty()) << (now.empty() ? "" : now.front());
        } else {
            ASSERT_EQ(now.size(), 1u);
            EXPECT_EQ(kesto::InAppPaymentProcessManager::decodeURLString(now.front()).value_or("?").rfind(c.answeredAt, 0), 0u)
                << now.front();
        }
    }
}

// The hotel's app opens links with a control character where none may be: each
// is refused as invalid input, nothing waits to be paid, and her dismissal
// answers it once, 201 (at its own address; an address with a control
// character is none, so nothing opens). A line break or a tab in the message
// and data is text: that link waits for her Pay.
TEST_F(InAppCoordinatorTest, ALinkWithAControlCharacterIsRefusedAsInvalidInput) {
    const std::string link = "kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=15000"
                             "&merchantSerialNumber=400101&message=Rom%20412&data=xyz";
    struct Case {
        std::string url;
        bool refused;
        const char* answered;  // the answer's start; nullptr for nothing opened
    } cases[] = {
        {link + "&orderID=B11%00X&fallbackURL=bryggen%3A%2F%2Fdone", true, "?status=201&errorMessage="},
        {link + "&orderID=B12%1B%5B2J&fallbackURL=bryggen%3A%2F%2Fdone", true, "?status=201&errorMessage="},
        {link + "&orderID=B13&appID=bryggen%00app&fallbackURL=bryggen%3A%2F%2Fdone", true, "?status=201&errorMessage="},
        {link + "&orderID=B14&merchantSerialNumber=4001%000&fallbackURL=bryggen%3A%2F%2Fdone", true,
         "?status=201&errorMessage="},
        {link + "&orderID=B15&message=Rom%00412&fallbackURL=bryggen%3A%2F%2Fdone", true, "?status=201&errorMessage="},
        {link + "&orderID=B16&data=x%07y&fallbackURL=bryggen%3A%2F%2Fdone", true, "?status=201&errorMessage="},
        {link + "&orderID=B17&fallbackURL=bryggen%3A%2F%2Fdo%00ne", true, nullptr},
        {link + "&orderID=B18&message=Rom%20412%0D%0A2%20netter%09ved%20sj%C3%B8en&data=x%0Ay&fallbackURL=bryggen%3A%2F%2Fdone",
         false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        if (!c.refused) {
            coordinator()->setAppIdentifierString("test.kesto.bryggen");
            coordinator()->handleOpenUrl(c.url);
            settle();
            ASSERT_TRUE(coordinator()->pendingPayment());
            EXPECT_EQ(coordinator()->pendingPayment()->transaction->orderId, "B18");
            continue;
        }
        const auto now = openedWhenTheRefusalIsDismissed(c.url);
        if (!c.answered) {
            EXPECT_TRUE(now.empty()) << (now.empty() ? "" : now.front());
            continue;
        }
        ASSERT_EQ(now.size(), 1u);
        ASSERT_EQ(now.front().rfind(kFallback, 0), 0u) << now.front();
        const auto answer = kesto::InAppPaymentProcessManager::decodeURLString(now.front().substr(std::strlen(kFallback)));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->rfind(c.answered, 0), 0u) << *answer;
    }
}

// The hotel's app, told or not, opens order A1's link again after she paid
// it or left it. What decides is whether a payment call for A1 went to the
// bank, never the code A1 was answered with: one that went is never
// registered or paid again, and its app hears A1's first answer again (401
// when that answer never came: the outcome is not the phone's to know); one
// that never went opens anew, and she can pay it. While the app runs, and
// after an end of the app and a new start (the record is on the install).
class InAppRepeatedOrderTest : public InAppAtTheBankTest {
public:
    void SetUp() override {
        told_.clear();
        install.emplace("kesto-orders");
        launchApp(onInstall());
        startedWithHer();
    }
    void TearDown() override {
        InAppAtTheBankTest::TearDown();
        install.reset();
    }
    kesto::AppEnvironment::Options onInstall() const {
        kesto::AppEnvironment::Options options;
        options.stores = kesto::AppEnvironment::Stores::Files;
        options.installFolder = install->path();
        return options;
    }
    void startedWithHer() {
        waitForSession();
        herProfileOnThePhone();
    }
    void herProfileOnThePhone() {
        platform::UserDefaults::standard()->setObject(platform::Value("Already Launched First"),
                                                      "Application Launched First Time");
        kesto::Utils::setMobileNumberInKeychain("98765432");
        kesto::Utils::setCardID(std::string("CARD-1"));
    }
    // The app ends as the phone ends it (whatever it was waiting for) and
    // starts again on the same install, the bank as it was.
    void endAndStart() {
        told_ = everyAnswer();
        driver.reset();
        kesto::ConnectionUtility::setTransport(nullptr);
        environment.reset();
        launchAppOnTheSameBank(onInstall());
        startedWithHer();
    }
    // What the hotel's app was told, in every start of the app.
    std::vector<std::string> everyAnswer() const {
        auto all = told_;
        for (const auto& answer : answers()) all.push_back(answer);
        return all;
    }
    // She taps Pay on A1's screen; the bank answers after `bankAnswers`.
    void pays(const std::shared_ptr<kesto::P2bProcessPaymentViewController>& screen,
              std::optional<kesto::sim::BackendDouble::Fault> bank = std::nullopt) {
        if (bank) backend->setFault(kProcess, *bank);
        ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
    }
    void waitForAnswers(size_t count) {
        for (int i = 0; i < 400 && everyAnswer().size() < count; ++i) step(0.25);
        settle();
    }
    // How many times A1's app was told it was paid.
    long toldPaid() const {
        const auto got = everyAnswer();
        return std::count_if(got.begin(), got.end(), [](const std::string& answer) {
            return answer.starts_with("?status=100&transactionId=") && answer.ends_with("&orderID=A1");
        });
    }
    // The hotel's app opens A1's link again.
    void linkAgain() {
        kesto::AppDelegate::shared()->openURL(kUrl, "test.kesto.bryggen");
        step(0.5);
        settle();
    }
    size_t registrations() const { return recordsFor("v1/payment/inapp/register").size(); }

    std::optional<platform::testing::TemporaryFolder> install;

private:
    std::vector<std::string> told_;
};

// What follows her paid order before its link comes again.
enum class ThenCase { runs, endsAndStarts, herProfileDeletedAndMadeAgain };

struct AskedToPayCase {
    const char* name;
    std::chrono::milliseconds bankTakes;
    bool answerLost;
    // The app ends while the bank works on her payment.
    bool endsAtTheBank;
    ThenCase then;
    // The answer to the repeated link; empty: the first answer again.
    std::string again;
};

void PrintTo(const AskedToPayCase& c, std::ostream* out) { *out << c.name; }

std::vector<AskedToPayCase> askedToPayCases() {
    const std::string unknown = "?status=401&errorMessage=" + kesto::UnknownPaymentOutcome::message() + "&orderID=A1";
    return {
        {"paid and told, the app runs", std::chrono::milliseconds(0), false, false, ThenCase::runs, ""},
        {"paid and told, the app ended and started", std::chrono::milliseconds(0), false, false,
         ThenCase::endsAndStarts, ""},
        {"its answer lost (told 401), the app runs", std::chrono::milliseconds(0), true, false, ThenCase::runs, ""},
        {"its answer lost (told 401), the app ended and started", std::chrono::milliseconds(0), true, false,
         ThenCase::endsAndStarts, ""},
        {"the app ended while the bank worked, its answer 70 s late", std::chrono::seconds(70), false, true,
         ThenCase::endsAndStarts, unknown},
        {"paid and told, her profile deleted and made again", std::chrono::milliseconds(0), false, false,
         ThenCase::herProfileDeletedAndMadeAgain, unknown},
    };
}

class AnOrderTheBankWasAskedToPayTest : public InAppRepeatedOrderTest,
                                        public ::testing::WithParamInterface<AskedToPayCase> {};

TEST_P(AnOrderTheBankWasAskedToPayTest, IsToldItsFirstAnswerAgainAndNeverPaidAgain) {
    const AskedToPayCase& c = GetParam();
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    kesto::sim::BackendDouble::Fault bank;
    bank.delay = c.bankTakes;
    bank.dropConnection = c.answerLost;
    bank.once = true;
    pays(screen, bank);
    screen.reset();
    if (c.endsAtTheBank) {
        step(1);
        ASSERT_EQ(paidAtBank("A1"), 1) << "the bank has paid, its answer on its way";
        endAndStart();
    } else {
        if (c.answerLost) {
            // The outcome unknown waits on the screen for her tap; her
            // watch's log-on request takes the screen and answers.
            step(1);
            kesto::ShellServices::shared().watchLink->showPasscodeScreenWhenapplicationLoginIwatch();
        }
        waitForAnswers(1);
        ASSERT_EQ(everyAnswer().size(), 1u);
        if (c.then == ThenCase::endsAndStarts) endAndStart();
        if (c.then == ThenCase::herProfileDeletedAndMadeAgain) {
            kesto::ProfileDeletion::deleteFromPhone();
            settle();
            herProfileOnThePhone();
        }
    }
    const auto before = everyAnswer();
    linkAgain();
    // Once more: the same word each time.
    linkAgain();
    step(75);
    settle();
    const auto got = everyAnswer();
    ASSERT_EQ(got.size(), before.size() + 2) << ::testing::PrintToString(got);
    const std::string expected = c.again.empty() ? before.front() : c.again;
    EXPECT_EQ(got[got.size() - 2], expected);
    EXPECT_EQ(got.back(), expected);
    if (c.again.empty() && !c.answerLost) {
        EXPECT_EQ(expected.rfind("?status=100&transactionId=", 0), 0u) << expected;
    }
    EXPECT_FALSE(coordinator()->pendingPayment()) << "nothing opens for A1";
    EXPECT_FALSE(payScreen());
    EXPECT_EQ(registrations(), 1u) << "registered once";
    EXPECT_EQ(paidAtBank("A1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AnOrderTheBankWasAskedToPayTest, ::testing::ValuesIn(askedToPayCases()),
                         kesto::testing::ByCaseName{});

// How she left an order no payment call went out for.
enum class Left { cancelled, timeLimit, registrationRefused, displaced, onThePayScreen };

struct NoPaymentCallCase {
    const char* name;
    Left left;
    bool endsAndStarts;
    // Its first answer; nullptr: none.
    const char* told;
};

void PrintTo(const NoPaymentCallCase& c, std::ostream* out) { *out << c.name; }

const NoPaymentCallCase kNoPaymentCallCases[] = {
    {"she cancelled, the app runs", Left::cancelled, false, "?status=202&"},
    {"she cancelled, the app ended and started", Left::cancelled, true, "?status=202&"},
    {"its time limit, the app runs", Left::timeLimit, false, "?status=401&"},
    {"its registration refused, the app ended and started", Left::registrationRefused, true, "?status=402&"},
    {"another order took its place, the app runs", Left::displaced, false, "?status=999&"},
    {"left on the pay screen, the app ended and started", Left::onThePayScreen, true, nullptr},
};

class AnOrderNoPaymentCallWentOutForTest : public InAppRepeatedOrderTest,
                                           public ::testing::WithParamInterface<NoPaymentCallCase> {};

TEST_P(AnOrderNoPaymentCallWentOutForTest, OpensAgainAndCanBePaid) {
    const NoPaymentCallCase& c = GetParam();
    if (c.left == Left::registrationRefused) {
        open();
        refuse("v1/payment/inapp/register", "6003");
        registerAndDismiss();
    } else if (c.left == Left::timeLimit) {
        // On her PIN screen, the merchant validated.
        open();
        coordinator()->validateMerchantId();
        settle();
        coordinator()->handleInAppTransactionTimeout();
    } else {
        auto screen = payScreenAfterLogOn();
        ASSERT_TRUE(screen);
        if (c.left == Left::cancelled) {
            screen->cancelButtonClick();
            settle();
            ASSERT_TRUE(ui::testing::answerAlert(kesto::testing::text("YES_TEXT")));
        } else if (c.left == Left::displaced) {
            std::string next = kUrl;
            next.replace(next.find("orderID=A1"), 10, "orderID=B2");
            coordinator()->handleOpenUrl(next);
        }
    }
    settle();
    const auto first = everyAnswer();
    if (c.told) {
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front().rfind(c.told, 0), 0u) << first.front();
    } else {
        EXPECT_TRUE(first.empty());
    }
    if (c.endsAndStarts) endAndStart();
    const size_t registeredBefore = registrations();
    open();
    settle();
    // Logged on, it takes the place of a registered order at once; else after her log-on.
    auto screen = payScreen();
    if (!screen || screen->payment() != coordinator()->pendingPayment()) screen = payScreenOfTheWaitingOrder();
    ASSERT_TRUE(screen) << "A1 opens as a new attempt";
    EXPECT_EQ(screen->payment()->transaction->orderId, "A1");
    EXPECT_EQ(registrations(), registeredBefore + 1);
    pays(screen);
    for (int i = 0; i < 400 && toldPaid() == 0; ++i) step(0.25);
    settle();
    EXPECT_EQ(toldPaid(), 1) << ::testing::PrintToString(everyAnswer());
    EXPECT_EQ(paidAtBank("A1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, AnOrderNoPaymentCallWentOutForTest, ::testing::ValuesIn(kNoPaymentCallCases),
                         kesto::testing::ByCaseName{});

// The same order's link again while the note of its refused registration is
// up joins that order: the note stays, her tap on it is the one answer, and
// the order is not registered again (the link once took the note down, which
// answered the order 999, and opened it anew).
TEST_F(InAppRepeatedOrderTest, ALinkAgainWhileItsRefusalIsToldJoinsTheOrder) {
    open();
    refuse("v1/payment/inapp/register", "6003");
    logOn();
    coordinator()->getTransactionDetailForPayment(true);
    settle();
    ASSERT_TRUE(ui::testing::frontmostAlert());
    const size_t registeredBefore = registrations();
    linkAgain();
    EXPECT_TRUE(everyAnswer().empty()) << ::testing::PrintToString(everyAnswer());
    EXPECT_EQ(registrations(), registeredBefore);
    dismissTheNote();
    const auto told = everyAnswer();
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_EQ(told.front().rfind("?status=402&", 0), 0u) << told.front();
    EXPECT_FALSE(coordinator()->pendingPayment());
}

// How many calls for her Pay had left the app (given to its transport) when
// the defaults file that first records a payment call was about to be put in
// place.
struct PayCallSeen {
    kesto::sim::InProcessTransport* transport = nullptr;
    std::optional<size_t> callsWhenRecorded;
};
PayCallSeen& payCallSeen() {
    static PayCallSeen seen;
    return seen;
}

void beforeTheRecordIsInPlace(const std::filesystem::path& temporary) {
    auto& seen = payCallSeen();
    if (!seen.transport || seen.callsWhenRecorded) return;
    const std::string text = platform::FileSystem::readText(temporary).value_or("");
    const std::string key = "<key>paymentCalled</key>";
    const auto at = text.find(key);
    if (at == std::string::npos) return;
    const auto value = text.find_first_not_of(" \t\n", at + key.size());
    if (value == std::string::npos || text.compare(value, 7, "<true/>") != 0) return;
    size_t calls = 0;
    for (const auto& request : seen.transport->requests())
        calls += request.url.find("v1/payment/inapp/process") != std::string::npos ? 1 : 0;
    seen.callsWhenRecorded = calls;
}

// Her Pay's payment call is on the phone's record before it leaves the phone:
// a kill while that record is written (it then keeps the record before her
// Pay, whole) comes before the bank could have heard of her Pay, and a kill
// after it finds the call recorded.
TEST_F(InAppRepeatedOrderTest, HerPaysCallIsOnTheDiskBeforeItLeavesThePhone) {
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    const auto transport = std::dynamic_pointer_cast<kesto::sim::InProcessTransport>(kesto::ConnectionUtility::transport());
    ASSERT_TRUE(transport);
    payCallSeen() = PayCallSeen{transport.get(), std::nullopt};
    platform::FileSystem::setBeforeRenameHookForTests(&beforeTheRecordIsInPlace);
    pays(screen);
    waitForAnswers(1);
    platform::FileSystem::setBeforeRenameHookForTests(nullptr);
    const auto seen = payCallSeen();
    payCallSeen() = PayCallSeen{};
    ASSERT_TRUE(seen.callsWhenRecorded) << "her Pay's call was never recorded on the disk";
    EXPECT_EQ(*seen.callsWhenRecorded, 0u) << "her Pay's call left the app before the phone recorded it";
    EXPECT_EQ(recordsFor("v1/payment/inapp/process").size(), 1u);
    EXPECT_EQ(toldPaid(), 1);
}

// What follows her Pay on a disk that took no write.
struct AfterARefusedPayCase {
    const char* name;
    bool paysAgain;
};

void PrintTo(const AfterARefusedPayCase& c, std::ostream* out) { *out << c.name; }

const AfterARefusedPayCase kAfterARefusedPayCases[] = {
    {"she pays once the disk takes writes", true},
    {"its time limit passes", false},
};

class HerPayOnADiskThatTakesNoWriteTest : public InAppRepeatedOrderTest,
                                          public ::testing::WithParamInterface<AfterARefusedPayCase> {};

// Her Pay while the disk takes no write (it is full): the order cannot go on
// the phone's record, so her Pay's call does not leave the phone; she is
// told, and the order stays as before her tap, on its screen with Pay, the
// record saying no call went out. Then either she pays it once the disk
// takes writes again (paid once), or its time limit answers it as an order
// no call went out for.
TEST_P(HerPayOnADiskThatTakesNoWriteTest, SendsNothingAndLeavesTheOrderAsBeforeHerTap) {
    auto screen = payScreenAfterLogOn();
    ASSERT_TRUE(screen);
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    pays(screen);
    settle();
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    EXPECT_TRUE(recordsFor("v1/payment/inapp/process").empty()) << "her Pay's call left the phone";
    EXPECT_EQ(frontAlertMessage(), kesto::testing::text("PAYMENT_NOT_KEPT_ON_PHONE_TEXT"));
    EXPECT_TRUE(everyAnswer().empty()) << ::testing::PrintToString(everyAnswer());
    EXPECT_EQ(payScreen(), screen);
    EXPECT_EQ(coordinator()->pendingPayment(), screen->payment());
    EXPECT_FALSE(screen->btnPay()->isHidden());
    const auto entry = kesto::MerchantOrderRecord::find("bryggen-app-1", "A1");
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->paymentCalled);
    EXPECT_EQ(entry->state, kesto::MerchantOrderState::waiting);
    ASSERT_TRUE(ui::testing::answerAlert(0));
    settle();
    if (GetParam().paysAgain) {
        pays(screen);
        for (int i = 0; i < 400 && toldPaid() == 0; ++i) step(0.25);
        settle();
        EXPECT_EQ(toldPaid(), 1) << ::testing::PrintToString(everyAnswer());
        EXPECT_EQ(paidAtBank("A1"), 1);
        return;
    }
    step(coordinator()->inAppTransactionTimeout() + 1.0);
    settle();
    const auto got = everyAnswer();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_EQ(got[0].rfind("?status=401&", 0), 0u) << got[0];
    EXPECT_FALSE(payScreen());
    EXPECT_EQ(paidAtBank("A1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, HerPayOnADiskThatTakesNoWriteTest, ::testing::ValuesIn(kAfterARefusedPayCases),
                         kesto::testing::ByCaseName{});

}  // namespace

namespace {

// ---------------------------------------------------------------- what takes the place of what she had

// Her press on a person's request (Live Brekke's 7003, Hanna Dahl's 7101)
// comes from away, with the hotel's order A1 on her screen, at the bank, or
// with another answer of hers waiting: what it displaces is settled once.
// Each case reads the hotel app's real answers, what the bank did with the
// two requests, the Note she is shown, and the screen in front.
constexpr const char* kLive = "7003";
constexpr const char* kHanna = "7101";

class DisplacementTest : public InAppAtTheBankTest {
public:
    using InAppAtTheBankTest::settle;
    using InAppAtTheBankTest::step;
    // She presses Accept or Reject on `request`'s push from away; the phone
    // brings the app to the front only when `back`.
    void pressFromAway(bool accept, const std::string& request, bool back = true) {
        if (ui::Application::shared()->applicationState() != ui::ApplicationState::Background) {
            phone().resignActive();
            phone().enterBackground();
        }
        EXPECT_TRUE(phone().pushAction(
            accept ? "ACCEPT_ACTION" : "REJECT_ACTION",
            platform::Value::object({{"aps", platform::Value::object({{"alert", "A request for money"},
                                                                      {"category", "REQUEST_PAYMENT_FLOW"},
                                                                      {"requestId", request}})}})));
        if (back) phone().enterForeground();
    }
    // The bank's status of a person's request: "5" waiting, "6" paid, "7" rejected.
    std::string statusOf(const std::string& request) {
        std::string status;
        backend->withWorld([&](kesto::sim::World& world) {
            if (const auto* item = world.p2p.findItem(request).second) status = item->status;
        });
        return status;
    }
    // The request whose amount screen is in front, "" when none is.
    static std::string amountScreenInFront() {
        const auto amount = ui::testing::topScreen<kesto::InitiatePaymentViewController>();
        const auto person = amount ? amount->objSeletedUser() : nullptr;
        return person && person->objP2pTransactionHistory ? person->objP2pTransactionHistory->strRequestId.value_or("")
                                                           : "";
    }
    // How many amount screens are presented, one over the other.
    static int amountScreens() {
        int count = 0;
        for (const auto& screen : ui::testing::visibleChain())
            count += std::dynamic_pointer_cast<kesto::InitiatePaymentViewController>(screen) ? 1 : 0;
        return count;
    }
    // How many Notes were put up since `from`.
    static size_t notesSince(size_t from) {
        const auto& shown = ui::AlertCenter::shared().shown();
        size_t notes = 0;
        for (size_t i = from; i < shown.size(); ++i)
            notes += shown[i]->message() == kesto::testing::text("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT") ? 1 : 0;
        return notes;
    }
    void waitFor(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < seconds / 0.1 && !done(); ++i) step(0.1);
    }
};

struct DisplacementCase {
    const char* name;
    // What she had, and what arrives.
    std::function<void(DisplacementTest&)> act;
    // The start of each answer the hotel's app received, in order.
    std::vector<std::string> hotel;
    size_t notes;
    std::string live;
    std::string hanna;
    // The request whose amount screen is in front ("" none), and whether A1's pay screen stands.
    std::string amountInFront;
    bool orderScreen;
};

void PrintTo(const DisplacementCase& c, std::ostream* out) { *out << c.name; }

std::vector<DisplacementCase> displacementCases() {
    return {
        {"A1 on her screen, her Reject on Live's: answered 999, its screen gone with it",
         [](auto& t) {
             ASSERT_TRUE(t.payScreenAfterLogOn());
             t.pressFromAway(false, kLive);
             t.waitFor([&] { return t.statusOf(kLive) == "7"; });
             t.settle();
         },
         {"?status=999&"}, 0, "7", "5", "", false},
        {"A1 on her screen, her Accept on Live's: A1 set aside, Live's amount screen",
         [](auto& t) {
             ASSERT_TRUE(t.payScreenAfterLogOn());
             t.pressFromAway(true, kLive);
             t.waitFor([] { return DisplacementTest::amountScreenInFront() == kLive; });
             t.settle();
         },
         {}, 0, "5", "5", kLive, false},
        {"two presses on the PIN screen: the first told",
         [](auto& t) {
             t.pressFromAway(true, kLive, false);
             t.pressFromAway(false, kHanna);
             t.settle();
         },
         {}, 1, "5", "5", "", false},
        {"the same press twice on the PIN screen: nothing told",
         [](auto& t) {
             t.pressFromAway(true, kHanna, false);
             t.pressFromAway(true, kHanna);
             t.settle();
         },
         {}, 0, "5", "5", "", false},
        {"two presses kept behind A1 at the bank: A1 told the bank's outcome, the first press told",
         [](auto& t) {
             auto screen = t.payScreenAfterLogOn();
             ASSERT_TRUE(screen);
             t.bankTakes(3);
             ASSERT_TRUE(ui::testing::tap(screen->btnPay()));
             t.step(0.5);
             t.pressFromAway(true, kLive);
             t.pressFromAway(true, kHanna);
             t.waitFor([] { return DisplacementTest::amountScreenInFront() == kHanna; }, 20);
             t.settle();
         },
         {"?status=100&"}, 1, "5", "5", kHanna, false},
    };
}

class EveryDisplacementTest : public DisplacementTest, public ::testing::WithParamInterface<DisplacementCase> {};

TEST_P(EveryDisplacementTest, SettlesWhatItDisplacesOnce) {
    const auto& c = GetParam();
    const size_t shownBefore = ui::AlertCenter::shared().shown().size();
    c.act(*this);
    const auto got = answers();
    ASSERT_EQ(got.size(), c.hotel.size()) << ::testing::PrintToString(got);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].starts_with(c.hotel[i])) << got[i];
    EXPECT_EQ(notesSince(shownBefore), c.notes);
    EXPECT_EQ(statusOf(kLive), c.live);
    EXPECT_EQ(statusOf(kHanna), c.hanna);
    EXPECT_EQ(amountScreenInFront(), c.amountInFront) << ui::testing::dump();
    EXPECT_LE(amountScreens(), 1) << "one screen per payment";
    EXPECT_EQ(payScreen() != nullptr, c.orderScreen);
}

INSTANTIATE_TEST_SUITE_P(Displacements, EveryDisplacementTest, ::testing::ValuesIn(displacementCases()),
                         kesto::testing::ByCaseName{});

// The hotel's order whose screen her Accept took keeps its place: once her
// answer ends (she cancels its amount screen) A1 opens again, is paid once
// and its app told once.
TEST_F(DisplacementTest, AnOrderHerAcceptSetAsideOpensAgainAndIsPaidOnce) {
    ASSERT_TRUE(payScreenAfterLogOn());
    pressFromAway(true, kLive);
    waitFor([] { return amountScreenInFront() == kLive; });
    settle();
    EXPECT_FALSE(payScreen());
    EXPECT_TRUE(answers().empty()) << ::testing::PrintToString(answers());
    ASSERT_TRUE(ui::testing::tapButtonTitled(kesto::testing::text("CANCEL_BUTTON_TEXT")));
    waitFor([this] { return payScreen() != nullptr; });
    settle();
    const auto again = payScreen();
    ASSERT_TRUE(again) << "A1 opens again";
    EXPECT_TRUE(answers().empty()) << ::testing::PrintToString(answers());
    ASSERT_TRUE(ui::testing::tap(again->btnPay()));
    waitFor([this] { return !answers().empty(); }, 20);
    settle();
    const auto got = answers();
    ASSERT_EQ(got.size(), 1u) << ::testing::PrintToString(got);
    EXPECT_TRUE(got[0].starts_with("?status=100&")) << got[0];
    EXPECT_EQ(paidAtBank("A1"), 1);
    EXPECT_EQ(statusOf(kLive), "5") << "her cancel sends nothing";
}

}  // namespace
