// Her payment at the bank keeps what comes from outside until she has been
// shown its outcome: the tokens on every path they go, what is kept and how
// often it is handed on, and the push and link entry points that ask.

#include "tests/shell/ShellFixture.h"

#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"

#include "platform/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/LifecycleDriver.h"

#include <functional>
#include <optional>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Value;

class OutcomeHoldTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        holdHerProfile();
        OutcomeHold::resetForTests();
        application = ui::Application::shared();
        driver = std::make_unique<ui::LifecycleDriver>(application);
        application->setApplicationState(ui::ApplicationState::Active);
        app->setIsApplicationOnForeGround(true);
    }
    void TearDown() override {
        OutcomeHold::resetForTests();
        driver.reset();
        application.reset();
        ShellFixture::TearDown();
    }
    OutcomeHold& hold() { return OutcomeHold::shared(); }
    // The text the phone shows for a push.
    static std::string pushAlertOf(const Value& push) {
        const Value* aps = push.find("aps");
        const Value* alert = aps ? aps->find("alert") : nullptr;
        return alert && alert->asText() ? *alert->asText() : "";
    }
    // Keeps an arrival that counts how often it is handed on.
    bool keepCounting(const std::string& key, int& handed) {
        return hold().keep(key, [&handed] { ++handed; });
    }
    // The phone's time moves on by `seconds`, the loop running what comes due.
    void pass(double seconds) {
        platform::MainLoop::main().advance(seconds);
        platform::MainLoop::main().runUntilIdle();
    }
    Value json(const std::string& text) {
        auto read = platform::Json::read(text);
        EXPECT_TRUE(read.ok()) << text;
        return read.value.value_or(Value::object());
    }

    std::shared_ptr<ui::Application> application;
    std::unique_ptr<ui::LifecycleDriver> driver;
};

// ---------------------------------------------------------------- the tokens

// Every path a token goes by ends the hold once, and only then is what was
// kept handed on, once, a moment later.
TEST_F(OutcomeHoldTest, EveryWayATokenGoesHandsOnWhatWasKeptOnce) {
    struct Case {
        const char* name;
        std::function<void(std::optional<OutcomeHold::Token>&)> letGo;
    };
    const Case cases[] = {
        {"released (an outcome drawn)", [](auto& token) { token->release(); }},
        {"released twice", [](auto& token) { token->release(); token->release(); }},
        {"destroyed (the screen gone)", [](auto& token) { token.reset(); }},
        {"replaced by a token that holds nothing", [](auto& token) { *token = OutcomeHold::Token(); }},
        {"moved out, then the new owner destroyed",
         [](auto& token) {
             auto moved = std::move(*token);
             token->release();  // the moved-from token holds nothing
             EXPECT_TRUE(OutcomeHold::shared().holding());
         }},
        {"every token let go (a logout)", [](auto&) { OutcomeHold::shared().releaseAll(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutcomeHold::resetForTests();
        int handed = 0;
        EXPECT_FALSE(keepCounting("before", handed)) << "nothing is held before her Pay";
        std::optional<OutcomeHold::Token> token = hold().take();
        EXPECT_TRUE(token->holds());
        EXPECT_TRUE(hold().holding());
        EXPECT_TRUE(keepCounting("link 1", handed));
        c.letGo(token);
        EXPECT_FALSE(hold().holding());
        EXPECT_EQ(hold().liveTokens(), 0);
        // The outcome stands first: nothing is handed on at once.
        pass(OutcomeHold::kHandOnDelay / 2);
        EXPECT_EQ(handed, 0);
        pass(OutcomeHold::kHandOnDelay);
        EXPECT_EQ(handed, 1);
        EXPECT_EQ(hold().keptCount(), 0u);
        // A token that already went lets go of nothing more.
        if (token) token->release();
        token.reset();
        pass(OutcomeHold::kHandOnDelay * 3);
        EXPECT_EQ(handed, 1);
        EXPECT_FALSE(keepCounting("after", handed)) << "nothing is held once the outcome was shown";
    }
}

TEST_F(OutcomeHoldTest, TwoPaymentsHoldUntilBothOutcomesAreShown) {
    int handed = 0;
    auto first = hold().take();
    auto second = hold().take();
    EXPECT_TRUE(keepCounting("notification T-1", handed));
    first.release();
    EXPECT_TRUE(hold().holding());
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(handed, 0);
    second.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, 1);
}

TEST_F(OutcomeHoldTest, ArrivalsAreHandedOnInTheirOrderAndTheSameOneOnlyOnce) {
    std::vector<std::string> handed;
    auto token = hold().take();
    for (const char* key : {"notification T-1", "link A", "notification T-1", "notification T-2", "link A"})
        EXPECT_TRUE(hold().keep(key, [&handed, key] { handed.emplace_back(key); }));
    EXPECT_EQ(hold().keptCount(), 3u);
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, (std::vector<std::string>{"notification T-1", "link A", "notification T-2"}));
}

TEST_F(OutcomeHoldTest, WhatComesWhileTheHandOnIsOnItsWayWaitsItsTurn) {
    std::vector<std::string> handed;
    auto token = hold().take();
    EXPECT_TRUE(hold().keep("first", [&] { handed.emplace_back("first"); }));
    token.release();
    // Between the outcome and the hand-on, a later arrival goes behind the first.
    EXPECT_TRUE(hold().keep("second", [&] { handed.emplace_back("second"); }));
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, (std::vector<std::string>{"first", "second"}));
}

TEST_F(OutcomeHoldTest, ANewPaymentBeforeTheHandOnHoldsUntilItsOwnOutcome) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting("link A", handed));
    token.release();
    pass(OutcomeHold::kHandOnDelay / 2);
    auto next = hold().take();
    pass(OutcomeHold::kHandOnDelay * 3);
    EXPECT_EQ(handed, 0);
    next.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, 1);
}

TEST_F(OutcomeHoldTest, AnAlertInFrontIsReadBeforeAnythingIsHandedOn) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting("link A", handed));
    // Her refusal, told in an alert.
    app->customAlert("Error", "The payment was refused", "OK");
    token.release();
    pass(OutcomeHold::kHandOnDelay * 4);
    EXPECT_EQ(handed, 0);
    auto alert = app->sharedAlertView();
    ASSERT_TRUE(alert);
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    pass(OutcomeHold::kAlertLookInterval);
    EXPECT_EQ(handed, 1);
}

// Drawn while she was away, her outcome is seen only once she is back: its
// moment runs from the first frame in front, not from its drawing.
TEST_F(OutcomeHoldTest, AnOutcomeDrawnWhileTheAppIsAwayStandsItsMomentOnceSheIsBack) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting("link A", handed));
    application->setApplicationState(ui::ApplicationState::Background);
    token.release();
    pass(OutcomeHold::kHandOnDelay * 4);
    EXPECT_EQ(handed, 0);
    EXPECT_TRUE(hold().outcomeStands());
    application->setApplicationState(ui::ApplicationState::Active);
    pass(OutcomeHold::kHandOnDelay / 2);
    EXPECT_EQ(handed, 0) << "back in front, the outcome stands its moment first";
    pass(OutcomeHold::kHandOnDelay / 2);
    EXPECT_EQ(handed, 1);
    EXPECT_FALSE(hold().outcomeStands());
}

TEST_F(OutcomeHoldTest, ATokenFromBeforeALogoutDoesNotEndALaterHold) {
    auto before = hold().take();
    hold().releaseAll();
    auto after = hold().take();
    before.release();
    EXPECT_TRUE(hold().holding());
    EXPECT_EQ(hold().liveTokens(), 1);
    after.release();
    EXPECT_FALSE(hold().holding());
}

// ---------------------------------------------------------------- her outcome stands

// An arrival that comes while her outcome stands waits for her to have seen
// it, though nothing was kept before: drawn in front, a frame shows it at the
// end of the turn that drew it (an arrival in that same turn, as on a busy
// phone, waits); drawn while she was away, it stands until she is back, and
// however long she stays away.
TEST_F(OutcomeHoldTest, WhatComesWhileHerOutcomeStandsWaitsTillSheSawItThoughNothingWasKept) {
    const std::string link = "kesto://inapp?orderID=SQ1";
    ui::LocalNotification notification;
    notification.category = kCategoryRequestPaymentFlow;
    notification.userInfo = json(R"({"action":"P2B","transactionId":"TX-1003","alert":"Pay"})");
    const Value personPush = json(R"({"aps":{"requestId":"R-7","alert":"Ola asks for 50 kr"}})");
    const Value merchantPush = json(R"({"aps":{"action":"P2B","alert":"Pay","transactionId":"TX-1003"}})");
    struct Arrival {
        const char* name;
        std::function<void()> comes;
        std::string handedOn;  // what the log shows once it is handed on
    };
    const Arrival arrivals[] = {
        {"a merchant app's link", [&] { app->openURL(link, "test.hotel"); }, "interApp.handleOpenUrl " + link},
        {"a notification she opened", [&] { driver->localNotification(notification); },
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003"},
        {"a person's request she accepted", [&] { driver->pushAction(kAcceptAction, personPush); },
         "p2p.receive ACCEPT_ACTION R-7"},
        {"a merchant's request she accepted", [&] { driver->pushAction(kAcceptAction, merchantPush); },
         "merchantPush.receive ACCEPT_ACTION P2B TX-1003"},
    };
    for (const bool away : {false, true}) {
        for (const auto& arrival : arrivals) {
            SCOPED_TRACE(std::string(arrival.name) + (away ? ", her outcome drawn while she was away" : ", in front"));
            TearDown();
            SetUp();
            auto token = hold().take();
            if (away) application->setApplicationState(ui::ApplicationState::Background);
            token.release();
            EXPECT_TRUE(hold().outcomeStands());
            if (away) pass(OutcomeHold::kHandOnDelay * 5);
            arrival.comes();
            platform::MainLoop::main().runUntilIdle();
            EXPECT_EQ(log->count(arrival.handedOn), 0u) << "handed on before she saw her outcome";
            EXPECT_EQ(hold().keptCount(), 1u);
            if (away) application->setApplicationState(ui::ApplicationState::Active);
            pass(OutcomeHold::kHandOnDelay * 3 / 4);
            EXPECT_EQ(log->count(arrival.handedOn), 0u) << "handed on before her outcome stood its moment";
            pass(OutcomeHold::kHandOnDelay / 4);
            EXPECT_EQ(log->count(arrival.handedOn), 1u);
            EXPECT_FALSE(hold().outcomeStands());
            pass(OutcomeHold::kHandOnDelay * 2);
            EXPECT_EQ(log->count(arrival.handedOn), 1u);
        }
    }
}

// A merchant push that comes while her outcome stands waits as a local
// notification, as one during her payment does; once she saw the outcome,
// the next is handed on at once.
TEST_F(OutcomeHoldTest, AMerchantPushWhileHerOutcomeStandsWaitsAsALocalNotification) {
    const Value push =
        json(R"({"aps":{"action":"P2B","alert":"Kaffebrenneriet Torget asks you for 120,00 kr","transactionId":"TX-1003"}})");
    for (const bool away : {false, true}) {
        SCOPED_TRACE(away ? "her outcome drawn while she was away" : "in front");
        TearDown();
        SetUp();
        app->setIsUserLogin(true);
        auto token = hold().take();
        if (away) application->setApplicationState(ui::ApplicationState::Background);
        token.release();
        if (away) pass(OutcomeHold::kHandOnDelay * 5);
        driver->remotePush(push, true);
        EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.setLocalNotification"});
        EXPECT_EQ(application->scheduledLocalNotifications().size(), 1u);
        if (away) {
            application->setApplicationState(ui::ApplicationState::Active);
            platform::MainLoop::main().runUntilIdle();
            log->clear();
            driver->remotePush(push, true);
            EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.setLocalNotification"})
                << "back in front, her outcome stands its moment first";
        }
        pass(OutcomeHold::kHandOnDelay);
        log->clear();
        driver->remotePush(push, true);
        EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B TX-1003"});
    }
}

// A logout (or a new first screen) takes her screens: no outcome of hers
// stands after it, so what comes next goes on at once, and what was kept
// before is handed on a moment later without waiting for a frame of hers.
TEST_F(OutcomeHoldTest, ALogoutEndsAStandingOutcome) {
    int handed = 0;
    auto token = hold().take();
    application->setApplicationState(ui::ApplicationState::Background);
    EXPECT_TRUE(keepCounting("link A", handed));
    token.release();
    EXPECT_TRUE(hold().outcomeStands());
    hold().releaseAll();
    EXPECT_FALSE(hold().outcomeStands());
    application->setApplicationState(ui::ApplicationState::Active);
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, 1);
    EXPECT_FALSE(keepCounting("link B", handed)) << "nothing stands after the logout";
    // A logout with nothing held and nothing standing changes nothing.
    hold().releaseAll();
    EXPECT_FALSE(hold().outcomeStands());
    EXPECT_FALSE(keepCounting("link C", handed));
}

// ---------------------------------------------------------------- the entry points

// While her payment is at the bank a merchant push neither takes the screen
// nor dismisses the alert in front, in front or opened from outside: it
// waits as a local notification, and so does her button on it.
TEST_F(OutcomeHoldTest, AMerchantPushWaitsAsALocalNotification) {
    struct Case {
        const char* name;
        std::string userInfo;
        bool active;
        std::string category;
        std::string handedOnAfter;  // the same push once she was shown the outcome
    };
    const std::string request =
        R"({"aps":{"action":"P2B","alert":"Kaffebrenneriet Torget asks you for 120,00 kr","transactionId":"TX-1003"}})";
    const std::string webShop = R"({"aps":{"action":"ECOMM","alert":"Pay the shop","transactionId":"T-1"}})";
    const std::string invoice = R"({"aps":{"action":"INVOICE","alert":"Your invoice","kestoInvoiceId":"INV-1"}})";
    const Case cases[] = {
        {"a merchant's request in front", request, true, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B TX-1003"},
        {"a merchant's request opened from outside", request, false, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003"},
        {"a web shop's order in front", webShop, true, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION_FOREGROUND ECOMM T-1"},
        {"an invoice opened from outside", invoice, false, kCategoryInvoiceRequestPayment,
         "merchantPush.receive TAPONNOTIFICATION INVOICE - INV-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        app->setIsUserLogin(true);
        application->setApplicationState(c.active ? ui::ApplicationState::Active : ui::ApplicationState::Inactive);
        app->setIsApplicationOnForeGround(c.active);
        app->customAlert("", "Her payment's outcome", "OK");
        auto alert = app->sharedAlertView();
        auto token = hold().take();
        const Value push = json(c.userInfo);
        driver->remotePush(push, true);
        EXPECT_EQ(log->entries(), std::vector<std::string>{"merchantPush.setLocalNotification"});
        EXPECT_TRUE(alert->isVisible());
        const auto& scheduled = application->scheduledLocalNotifications();
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(scheduled[0].alertBody, pushAlertOf(push));
        EXPECT_EQ(scheduled[0].category, c.category);
        // Her button on it waits the same way.
        EXPECT_TRUE(driver->pushAction(kAcceptAction, push));
        EXPECT_EQ(log->entries(), (std::vector<std::string>{"merchantPush.setLocalNotification",
                                                            "merchantPush.setLocalNotification"}));
        // Once she was shown the outcome, a push is handed on at once again.
        token.release();
        log->clear();
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
        application->setApplicationState(ui::ApplicationState::Active);
        pass(OutcomeHold::kHandOnDelay);
        log->clear();
        driver->remotePush(push, true);
        EXPECT_EQ(log->entries(), std::vector<std::string>{c.handedOnAfter});
    }
}

// A notification the phone hands the app, a person's money-request button and
// a merchant app's link wait, each once, and are handed on after the outcome.
TEST_F(OutcomeHoldTest, NotificationsAndLinksWaitForTheOutcomeAndArriveOnce) {
    ui::LocalNotification notification;
    notification.category = kCategoryRequestPaymentFlow;
    notification.userInfo = json(R"({"action":"P2B","transactionId":"TX-1003","alert":"Pay"})");
    const Value personPush = json(R"({"aps":{"requestId":"R-7","alert":"Ola asks for 50 kr"}})");
    const std::string link = "kesto://inapp?orderID=SQ1";
    auto token = hold().take();
    for (int twice = 0; twice < 2; ++twice) {
        driver->localNotification(notification);
        EXPECT_TRUE(driver->pushAction(kAcceptAction, personPush));
        app->openURL(link, "test.hotel");
    }
    platform::MainLoop::main().runUntilIdle();
    EXPECT_TRUE(log->entries().empty()) << log->entries().front();
    EXPECT_EQ(hold().keptCount(), 3u);
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(log->count("merchantPush.receive TAPONNOTIFICATION P2B TX-1003"), 1u);
    EXPECT_EQ(log->count("p2p.receive ACCEPT_ACTION R-7"), 1u);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    EXPECT_TRUE(log->inOrder({"merchantPush.receive TAPONNOTIFICATION P2B TX-1003", "p2p.receive ACCEPT_ACTION R-7",
                              "interApp.handleOpenUrl " + link}));
}

// A payment she chose before her own went to the bank (a person's request she
// accepted on its push, a merchant's order or a merchant app's order waiting
// for her) is carried out on her next return to the app. While her own payment
// is at the bank, or its outcome stands (drawn while she was away and not yet
// before her eyes), that return carries out nothing: it waits as an arrival
// does, and goes once, after she saw her outcome for its moment.
TEST_F(OutcomeHoldTest, AWaitingPaymentIsCarriedOutOnlyOnceSheSawHerOutcome) {
    struct Case {
        const char* name;
        std::function<void()> waits;
        std::string carriedOut;
    };
    const Case cases[] = {
        {"a person's request she accepted",
         [&] { app->setObjExternalPaymentP2p(std::make_shared<FakeExternalP2pPayment>()); },
         "p2p.processTransaction NO"},
        {"a web shop's order",
         [&] { app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop)); },
         "merchantPush.getTransactionDetailForPayment NO"},
        {"a merchant app's order",
         [&] { app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp)); },
         "interApp.getTransactionDetailForPayment NO"},
    };
    for (const bool drawnWhileAway : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (drawnWhileAway ? ", her outcome drawn while she was away"
                                                               : ", her payment still at the bank"));
            TearDown();
            SetUp();
            logIn();
            app->setStartTime(bridge::systemUpTime());
            c.waits();
            auto token = hold().take();
            application->setApplicationState(ui::ApplicationState::Background);
            if (drawnWhileAway) token.release();
            pass(20);
            // Her return to the app.
            application->setApplicationState(ui::ApplicationState::Active);
            manager->chekInActivityLogout();
            platform::MainLoop::main().runUntilIdle();
            EXPECT_EQ(log->count(c.carriedOut), 0u) << "carried out over her own payment";
            if (!drawnWhileAway) {
                pass(10);
                EXPECT_EQ(log->count(c.carriedOut), 0u) << "carried out while her payment is at the bank";
                token.release();
            }
            pass(OutcomeHold::kHandOnDelay * 3 / 4);
            EXPECT_EQ(log->count(c.carriedOut), 0u) << "carried out before her outcome stood its moment";
            pass(OutcomeHold::kHandOnDelay / 4);
            EXPECT_EQ(log->count(c.carriedOut), 1u);
            pass(OutcomeHold::kHandOnDelay * 2);
            EXPECT_EQ(log->count(c.carriedOut), 1u);
        }
    }
}

// A merchant app's order at the bank has its coordinator keep the next link
// itself (it answers at once the one a later link displaces): the link goes
// on to it even while her payment holds.
TEST_F(OutcomeHoldTest, ALinkDuringAMerchantAppsOrderAtTheBankGoesToItsCoordinator) {
    auto order = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    order->paymentProcessStatus = true;
    order->atBank = true;
    app->setObjExternalPaymentRequest(order);
    auto token = hold().take();
    const std::string link = "kesto://inapp?orderID=B2";
    app->openURL(link, "test.hotel");
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    EXPECT_EQ(hold().keptCount(), 0u);
    token.release();
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
}

// Her screens go with a logout, or with a new first screen (the log-on
// screen the watch's request puts up, the first screen after the service-down
// one): the hold ends, whoever still has the paying screen, and the link
// still reaches its merchant app, once.
TEST_F(OutcomeHoldTest, WhenHerScreensGoTheHoldEndsAndTheLinkStillReachesItsMerchantApp) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"a logout", [&] { manager->logoutApplication(); }},
        {"a new first screen", [&] { app->applicationFirstLaunchActivity(); }},
    };
    for (const auto& [name, screensGo] : ways) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        logIn();
        auto token = hold().take();
        const std::string link = "kesto://inapp?orderID=SQ2";
        app->openURL(link, "test.hotel");
        platform::MainLoop::main().runUntilIdle();
        EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 0u);
        screensGo();
        EXPECT_FALSE(hold().holding());
        pass(OutcomeHold::kHandOnDelay);
        EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
        // The screen that held the token goes later: nothing is handed on again.
        token.release();
        pass(OutcomeHold::kHandOnDelay * 2);
        EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    }
}

}  // namespace
}  // namespace kesto::testing
