// Her payment at the bank keeps what comes from outside until she has been
// shown its outcome: the tokens on every path they go, what is kept and how
// often it is handed on, and the push and link entry points that ask.

#include "tests/shell/ShellFixture.h"

#include "shell/OutcomeHold.h"
#include "shell/PushPayload.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"

#include "platform/Json.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/LifecycleDriver.h"

#include "tests/support/CaseNames.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Value;
using Kind = OutcomeHold::Key::Kind;

class OutcomeHoldTest : public ShellFixture {
public:
    // What the tables' cases act on.
    using ShellFixture::app;
    using ShellFixture::manager;
    std::shared_ptr<ui::Application> application;
    std::unique_ptr<ui::LifecycleDriver> driver;

    static Value json(const std::string& text) {
        auto read = platform::Json::read(text);
        EXPECT_TRUE(read.ok()) << text;
        return read.value.value_or(Value::object());
    }
    // A merchant's payment request as the phone hands the app its notification.
    static ui::LocalNotification paymentRequestNotification() {
        ui::LocalNotification notification;
        notification.category = kCategoryRequestPaymentFlow;
        notification.userInfo = json(R"({"action":"P2B","transactionId":"TX-1003","alert":"Pay"})");
        return notification;
    }
    // A merchant's payment request as its push brings it.
    static Value merchantRequestPush() {
        return json(R"({"aps":{"action":"P2B","transactionId":"TX-1003","alert":"Pay at the till"}})");
    }
    // A person's money request as its push brings it.
    static Value personRequestPush() {
        return json(R"({"aps":{"requestId":"R-7","alert":"Ola asks for 50 kr"}})");
    }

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
    bool keepCounting(OutcomeHold::Key key, int& handed) {
        return hold().keep(std::move(key), [&handed] { ++handed; });
    }
    // The phone's time moves on by `seconds`, the loop running what comes due.
    void pass(double seconds) {
        platform::MainLoop::main().advance(seconds);
        platform::MainLoop::main().runUntilIdle();
    }
};

// Her outcome drawn in front or while she was away: a case's name and the
// flag, for the tables that run each case both ways.
struct OutcomeDrawn {
    const char* name;
    bool away;
};

void PrintTo(const OutcomeDrawn& c, std::ostream* out) { *out << c.name; }

// Each case of `cases` twice: with her outcome not yet drawn away from her
// (`notAway` tells how) and drawn while she was away; the case's name says
// which and its `away` is set to match.
template <class Case>
std::vector<Case> eachWayHerOutcomeIsDrawn(const std::vector<Case>& cases, const char* notAway) {
    std::vector<Case> both;
    for (const OutcomeDrawn drawn :
         {OutcomeDrawn{notAway, false}, OutcomeDrawn{"her outcome drawn while she was away", true}}) {
        for (auto c : cases) {
            c.name += std::string(", ") + drawn.name;
            c.away = drawn.away;
            both.push_back(std::move(c));
        }
    }
    return both;
}

// ---------------------------------------------------------------- the tokens

// A path a token goes by.
struct TokenGoing {
    const char* name;
    std::function<void(std::optional<OutcomeHold::Token>&)> letGo;
};

void PrintTo(const TokenGoing& c, std::ostream* out) { *out << c.name; }

std::vector<TokenGoing> waysATokenGoes() {
    return {
        {"released (an outcome drawn)", [](auto& token) { token->release(); }},
        {"released twice",
         [](auto& token) {
             token->release();
             token->release();
         }},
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
}

class EveryWayATokenGoesTest : public OutcomeHoldTest, public ::testing::WithParamInterface<TokenGoing> {};

// Every path a token goes by ends the hold once, and only then is what was
// kept handed on, once, a moment later.
TEST_P(EveryWayATokenGoesTest, HandsOnWhatWasKeptOnce) {
    int handed = 0;
    EXPECT_FALSE(keepCounting({Kind::link, {"before"}}, handed)) << "nothing is held before her Pay";
    std::optional<OutcomeHold::Token> token = hold().take();
    EXPECT_TRUE(token->holds());
    EXPECT_TRUE(hold().holding());
    EXPECT_TRUE(keepCounting({Kind::link, {"1"}}, handed));
    GetParam().letGo(token);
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
    EXPECT_FALSE(keepCounting({Kind::link, {"after"}}, handed))
        << "nothing is held once the outcome was shown";
}

INSTANTIATE_TEST_SUITE_P(Ways, EveryWayATokenGoesTest, ::testing::ValuesIn(waysATokenGoes()), ByCaseName{});

TEST_F(OutcomeHoldTest, TwoPaymentsHoldUntilBothOutcomesAreShown) {
    int handed = 0;
    auto first = hold().take();
    auto second = hold().take();
    EXPECT_TRUE(keepCounting({Kind::notification, {"T-1"}}, handed));
    first.release();
    EXPECT_TRUE(hold().holding());
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(handed, 0);
    second.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, 1);
}

// The same arrival again while kept is handed on once, in the place of its
// latest coming: it is the newest, and an arrival that came between its two
// comings does not take its place.
TEST_F(OutcomeHoldTest, ArrivalsAreHandedOnInTheirOrderAndTheSameOneOnlyOnceInItsNewPlace) {
    std::vector<std::string> handed;
    auto token = hold().take();
    const std::pair<const char*, OutcomeHold::Key> comings[] = {
        {"notification T-1", {Kind::notification, {"T-1"}}},
        {"link A", {Kind::link, {"A"}}},
        {"notification T-1", {Kind::notification, {"T-1"}}},
        {"notification T-2", {Kind::notification, {"T-2"}}},
        {"link A", {Kind::link, {"A"}}}};
    for (const auto& [name, key] : comings)
        EXPECT_TRUE(hold().keep(key, [&handed, name] { handed.emplace_back(name); }));
    EXPECT_EQ(hold().keptCount(), 3u);
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, (std::vector<std::string>{"notification T-1", "notification T-2", "link A"}));
}

// Which comings are one arrival: its kind and its identity together. Kept
// while her payment is at the bank, each coming's own hand-on records its
// place among the comings.
struct KeyCase {
    std::string name;
    std::vector<OutcomeHold::Key> comings;
    std::vector<size_t> handedOn;  // the comings handed on, in order, by their place
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

std::vector<KeyCase> keyCases() {
    return {
        {"one identity under every kind is an arrival of each kind",
         {{Kind::link, {"X"}},
          {Kind::push, {"X"}},
          {Kind::action, {"X"}},
          {Kind::notification, {"X"}},
          {Kind::request, {"X"}}},
         {0, 1, 2, 3, 4}},
        {"the same kind and identity again is one arrival in its newest place",
         {{Kind::request, {"ACCEPT_ACTION", "R-7"}},
          {Kind::link, {"test.hotel", "kesto://inapp?orderID=B2"}},
          {Kind::request, {"ACCEPT_ACTION", "R-7"}}},
         {1, 2}},
        {"the same identity under another kind between two comings stays apart",
         {{Kind::link, {"A"}}, {Kind::push, {"A"}}, {Kind::link, {"A"}}},
         {1, 2}},
        {"another button on the same request is another arrival",
         {{Kind::request, {"ACCEPT_ACTION", "R-7"}}, {Kind::request, {"REJECT_ACTION", "R-7"}}},
         {0, 1}},
        {"the same words split another way are another arrival",
         {{Kind::link, {"test.hotel x", "y"}}, {Kind::link, {"test.hotel", "x y"}}},
         {0, 1}},
    };
}

class WhichComingsAreOneArrivalTest : public OutcomeHoldTest,
                                      public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WhichComingsAreOneArrivalTest, KeepsEachArrivalOnce) {
    const KeyCase& c = GetParam();
    std::vector<size_t> handed;
    auto token = hold().take();
    for (size_t place = 0; place < c.comings.size(); ++place)
        EXPECT_TRUE(hold().keep(c.comings[place], [&handed, place] { handed.push_back(place); }));
    EXPECT_EQ(hold().keptCount(), c.handedOn.size());
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, c.handedOn);
}

INSTANTIATE_TEST_SUITE_P(Keys, WhichComingsAreOneArrivalTest, ::testing::ValuesIn(keyCases()), ByCaseName{});

TEST_F(OutcomeHoldTest, WhatComesWhileTheHandOnIsOnItsWayWaitsItsTurn) {
    std::vector<std::string> handed;
    auto token = hold().take();
    EXPECT_TRUE(hold().keep({Kind::link, {"first"}}, [&] { handed.emplace_back("first"); }));
    token.release();
    // Between the outcome and the hand-on, a later arrival goes behind the first.
    EXPECT_TRUE(hold().keep({Kind::link, {"second"}}, [&] { handed.emplace_back("second"); }));
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, (std::vector<std::string>{"first", "second"}));
}

TEST_F(OutcomeHoldTest, ANewPaymentBeforeTheHandOnHoldsUntilItsOwnOutcome) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting({Kind::link, {"A"}}, handed));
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
    EXPECT_TRUE(keepCounting({Kind::link, {"A"}}, handed));
    // Her refusal, told in an alert.
    app->customAlert("Error", "The payment was refused", "OK");
    token.release();
    pass(OutcomeHold::kHandOnDelay * 4);
    EXPECT_EQ(handed, 0);
    auto alert = app->sharedAlertView();
    ASSERT_TRUE(alert);
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    // Heard as it goes, on the next turn: no look after a while.
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(handed, 1);
}

// Drawn while she was away, her outcome is seen only once she is back: its
// moment runs from the first frame in front, not from its drawing.
TEST_F(OutcomeHoldTest, AnOutcomeDrawnWhileTheAppIsAwayStandsItsMomentOnceSheIsBack) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting({Kind::link, {"A"}}, handed));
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

// A merchant app's order, by its link.
const char* const kStandingOrderLink = "kesto://inapp?orderID=SQ1";

// Something from outside that comes while her outcome stands, in front or
// drawn while she was away.
struct ArrivalOverHerOutcome {
    std::string name;
    std::function<void(OutcomeHoldTest&)> comes;
    std::string handedOn;  // what the log shows once it is handed on
    bool away = false;
};

void PrintTo(const ArrivalOverHerOutcome& c, std::ostream* out) { *out << c.name; }

std::vector<ArrivalOverHerOutcome> arrivalsOverHerOutcome() {
    const std::vector<ArrivalOverHerOutcome> arrivals = {
        {"a merchant app's link", [](auto& t) { t.app->openURL(kStandingOrderLink, "test.hotel"); },
         std::string("interApp.handleOpenUrl ") + kStandingOrderLink},
        {"a notification she opened",
         [](auto& t) { t.driver->localNotification(OutcomeHoldTest::paymentRequestNotification()); },
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003"},
        {"a person's request she accepted",
         [](auto& t) { t.driver->pushAction(kAcceptAction, OutcomeHoldTest::personRequestPush()); },
         "p2p.receive ACCEPT_ACTION R-7"},
        {"a merchant's request she accepted",
         [](auto& t) {
             t.driver->pushAction(kAcceptAction,
                                  OutcomeHoldTest::json(
                                      R"({"aps":{"action":"P2B","alert":"Pay","transactionId":"TX-1003"}})"));
         },
         "merchantPush.receive ACCEPT_ACTION P2B TX-1003"},
    };
    return eachWayHerOutcomeIsDrawn(arrivals, "in front");
}

class WhatComesWhileHerOutcomeStandsTest : public OutcomeHoldTest,
                                           public ::testing::WithParamInterface<ArrivalOverHerOutcome> {};

// An arrival that comes while her outcome stands waits for her to have seen
// it, though nothing was kept before: drawn in front, a frame shows it at the
// end of the turn that drew it (an arrival in that same turn, as on a busy
// phone, waits); drawn while she was away, it stands until she is back, and
// however long she stays away.
TEST_P(WhatComesWhileHerOutcomeStandsTest, WaitsTillSheSawItThoughNothingWasKept) {
    const auto& arrival = GetParam();
    const bool away = arrival.away;
    auto token = hold().take();
    if (away) application->setApplicationState(ui::ApplicationState::Background);
    token.release();
    EXPECT_TRUE(hold().outcomeStands());
    if (away) pass(OutcomeHold::kHandOnDelay * 5);
    arrival.comes(*this);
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

INSTANTIATE_TEST_SUITE_P(Arrivals, WhatComesWhileHerOutcomeStandsTest,
                         ::testing::ValuesIn(arrivalsOverHerOutcome()), ByCaseName{});

class AMerchantPushWhileHerOutcomeStandsTest : public OutcomeHoldTest,
                                               public ::testing::WithParamInterface<OutcomeDrawn> {};

// A merchant push that comes while her outcome stands waits as a local
// notification, as one during her payment does; once she saw the outcome,
// the next is handed on at once.
TEST_P(AMerchantPushWhileHerOutcomeStandsTest, WaitsAsALocalNotification) {
    const bool away = GetParam().away;
    const Value push = json(
        R"({"aps":{"action":"P2B","alert":"Kaffebrenneriet Torget asks you for 120,00 kr","transactionId":"TX-1003"}})");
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
    EXPECT_EQ(log->entries(),
              std::vector<std::string>{"merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B TX-1003"});
}

INSTANTIATE_TEST_SUITE_P(Drawn, AMerchantPushWhileHerOutcomeStandsTest,
                         ::testing::Values(OutcomeDrawn{"in front", false},
                                           OutcomeDrawn{"her outcome drawn while she was away", true}),
                         ByCaseName{});

// A logout (or a new first screen) takes her screens: no outcome of hers
// stands after it, so what comes next goes on at once, and what was kept
// before is handed on a moment later without waiting for a frame of hers.
TEST_F(OutcomeHoldTest, ALogoutEndsAStandingOutcome) {
    int handed = 0;
    auto token = hold().take();
    application->setApplicationState(ui::ApplicationState::Background);
    EXPECT_TRUE(keepCounting({Kind::link, {"A"}}, handed));
    token.release();
    EXPECT_TRUE(hold().outcomeStands());
    hold().releaseAll();
    EXPECT_FALSE(hold().outcomeStands());
    application->setApplicationState(ui::ApplicationState::Active);
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(handed, 1);
    EXPECT_FALSE(keepCounting({Kind::link, {"B"}}, handed)) << "nothing stands after the logout";
    // A logout with nothing held and nothing standing changes nothing.
    hold().releaseAll();
    EXPECT_FALSE(hold().outcomeStands());
    EXPECT_FALSE(keepCounting({Kind::link, {"C"}}, handed));
}

// ---------------------------------------------------------------- she leaves during the delay

// How she leaves the app.
struct Leaving {
    const char* name;
    void (ui::LifecycleDriver::*leaves)();
};

// What brings her back, and what it brings: the arrival's line in the log
// once it is handed on (none for her own return).
struct Return {
    const char* name;
    std::function<void(OutcomeHoldTest&)> bringsHerBack;
    std::string handedOn;
};

void PrintTo(const Return& c, std::ostream* out) { *out << c.name; }

std::vector<Return> returns() {
    return {
        {"by her return", [](auto& t) { t.driver->enterForeground(); }, ""},
        {"by a merchant app's link", [](auto& t) { t.driver->openURL(kStandingOrderLink, "test.hotel"); },
         std::string("interApp.handleOpenUrl ") + kStandingOrderLink},
        {"by a notification she opened",
         [](auto& t) {
             // The phone brings the app forward, hands it the notification, then makes it active.
             if (t.application->applicationState() == ui::ApplicationState::Background)
                 t.application->setApplicationState(ui::ApplicationState::Inactive);
             t.driver->localNotification(OutcomeHoldTest::paymentRequestNotification());
             t.driver->becomeActive();
         },
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003"},
    };
}

// She left while her outcome's delay ran: when, how, for how long, and what brought her back.
struct LeftWithinTheDelay {
    std::string name;
    double inFront;  // seconds in front before she left
    Leaving leaving;
    double away;  // seconds away
    Return back;
};

void PrintTo(const LeftWithinTheDelay& c, std::ostream* out) { *out << c.name; }

std::vector<LeftWithinTheDelay> leftWithinTheDelay() {
    struct Spell {
        const char* name;
        double seconds;
    };
    const double delay = OutcomeHold::kHandOnDelay;
    std::vector<LeftWithinTheDelay> cases;
    for (const Spell inFront : {Spell{"an eighth of the delay", delay / 8}, Spell{"most of the delay", delay * 7 / 8}})
        for (const Leaving leaving : {Leaving{"covered (inactive)", &ui::LifecycleDriver::resignActive},
                                      Leaving{"to the background", &ui::LifecycleDriver::enterBackground}})
            // Back before her first delay would have ended, and long after it.
            for (const Spell away : {Spell{"a moment", delay / 16}, Spell{"long", delay * 4}})
                for (const auto& back : returns())
                    cases.push_back({std::string("after ") + inFront.name + " in front, " + leaving.name + " for " +
                                         away.name + ", back " + back.name,
                                     inFront.seconds, leaving, away.seconds, back});
    return cases;
}

class HerOutcomeLeftWithinItsDelayTest : public OutcomeHoldTest,
                                         public ::testing::WithParamInterface<LeftWithinTheDelay> {};

// The delay counts only time in front: she left before it was over, so it
// starts again on her return, whole, from the first frame in front, and only
// then are what was kept while she paid and what brought her back handed on,
// each once.
TEST_P(HerOutcomeLeftWithinItsDelayTest, StandsItsWholeDelayAfterHerReturn) {
    const auto& c = GetParam();
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting({Kind::link, {"kept while she paid"}}, handed));
    token.release();
    pass(c.inFront);
    (driver.get()->*c.leaving.leaves)();
    pass(c.away);
    EXPECT_TRUE(hold().outcomeStands()) << "seen while she was away";
    EXPECT_EQ(handed, 0);
    c.back.bringsHerBack(*this);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(application->applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(handed, 0) << "handed on as she came back";
    if (!c.back.handedOn.empty()) {
        EXPECT_EQ(log->count(c.back.handedOn), 0u) << "what brought her back took her outcome's place at once";
        EXPECT_EQ(hold().keptCount(), 2u);
    }
    pass(OutcomeHold::kHandOnDelay * 7 / 8);
    EXPECT_EQ(handed, 0) << "handed on before her outcome stood its whole delay after her return";
    EXPECT_TRUE(hold().outcomeStands());
    pass(OutcomeHold::kHandOnDelay / 8);
    EXPECT_EQ(handed, 1);
    if (!c.back.handedOn.empty()) {
        EXPECT_EQ(log->count(c.back.handedOn), 1u);
    }
    EXPECT_FALSE(hold().outcomeStands());
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(handed, 1);
    if (!c.back.handedOn.empty()) {
        EXPECT_EQ(log->count(c.back.handedOn), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Returns, HerOutcomeLeftWithinItsDelayTest, ::testing::ValuesIn(leftWithinTheDelay()),
                         ByCaseName{});

// Gone again before the delay after her return was over, she has it whole
// once more on her next return.
TEST_F(OutcomeHoldTest, LeavingAgainAfterHerReturnStartsTheDelayAgain) {
    int handed = 0;
    auto token = hold().take();
    EXPECT_TRUE(keepCounting({Kind::link, {"A"}}, handed));
    token.release();
    for (int spell = 0; spell < 3; ++spell) {
        pass(OutcomeHold::kHandOnDelay / 2);
        driver->enterBackground();
        pass(OutcomeHold::kHandOnDelay);
        driver->enterForeground();
        platform::MainLoop::main().runUntilIdle();
    }
    pass(OutcomeHold::kHandOnDelay * 7 / 8);
    EXPECT_EQ(handed, 0);
    pass(OutcomeHold::kHandOnDelay / 8);
    EXPECT_EQ(handed, 1);
}

class AReturnAfterHerOutcomeWasSeenTest : public OutcomeHoldTest, public ::testing::WithParamInterface<Return> {};

// Seen in front for its whole delay, her outcome needs nothing more: her
// leaving afterwards changes nothing, and what brings her back goes on at once.
TEST_P(AReturnAfterHerOutcomeWasSeenTest, GoesOnAtOnce) {
    const auto& back = GetParam();
    auto token = hold().take();
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_FALSE(hold().outcomeStands());
    driver->enterBackground();
    pass(OutcomeHold::kHandOnDelay * 4);
    back.bringsHerBack(*this);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_FALSE(hold().outcomeStands());
    EXPECT_EQ(hold().keptCount(), 0u);
    if (!back.handedOn.empty()) {
        EXPECT_EQ(log->count(back.handedOn), 1u);
    }
    int handed = 0;
    EXPECT_FALSE(keepCounting({Kind::link, {"B"}}, handed)) << "nothing stands after her outcome was seen";
}

INSTANTIATE_TEST_SUITE_P(Returns, AReturnAfterHerOutcomeWasSeenTest, ::testing::ValuesIn(returns()), ByCaseName{});

// ---------------------------------------------------------------- the entry points

// A merchant push while her payment is at the bank.
struct MerchantPushAtTheBank {
    const char* name;
    std::string userInfo;
    bool active;
    std::string category;
    std::string handedOnAfter;  // the same push once she was shown the outcome
};

void PrintTo(const MerchantPushAtTheBank& c, std::ostream* out) { *out << c.name; }

std::vector<MerchantPushAtTheBank> merchantPushesAtTheBank() {
    const std::string request =
        R"({"aps":{"action":"P2B","alert":"Kaffebrenneriet Torget asks you for 120,00 kr","transactionId":"TX-1003"}})";
    const std::string webShop = R"({"aps":{"action":"ECOMM","alert":"Pay the shop","transactionId":"T-1"}})";
    const std::string invoice =
        R"({"aps":{"action":"INVOICE","alert":"Your invoice","kestoInvoiceId":"INV-1"}})";
    return {
        {"a merchant's request in front", request, true, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B TX-1003"},
        {"a merchant's request opened from outside", request, false, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003"},
        {"a web shop's order in front", webShop, true, kCategoryRequestPaymentFlow,
         "merchantPush.receive TAPONNOTIFICATION_FOREGROUND ECOMM T-1"},
        {"an invoice opened from outside", invoice, false, kCategoryInvoiceRequestPayment,
         "merchantPush.receive TAPONNOTIFICATION INVOICE - INV-1"},
    };
}

class AMerchantPushAtTheBankTest : public OutcomeHoldTest,
                                   public ::testing::WithParamInterface<MerchantPushAtTheBank> {};

// While her payment is at the bank a merchant push neither takes the screen
// nor dismisses the alert in front, in front or opened from outside: it
// waits as a local notification, and so does her button on it.
TEST_P(AMerchantPushAtTheBankTest, WaitsAsALocalNotification) {
    const auto& c = GetParam();
    app->setIsUserLogin(true);
    application->setApplicationState(c.active ? ui::ApplicationState::Active
                                              : ui::ApplicationState::Inactive);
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

INSTANTIATE_TEST_SUITE_P(Pushes, AMerchantPushAtTheBankTest, ::testing::ValuesIn(merchantPushesAtTheBank()),
                         ByCaseName{});

// A notification the phone hands the app, a person's money-request button and
// a merchant app's link wait, each once, and are handed on after the outcome.
TEST_F(OutcomeHoldTest, NotificationsAndLinksWaitForTheOutcomeAndArriveOnce) {
    const ui::LocalNotification notification = paymentRequestNotification();
    const Value personPush = personRequestPush();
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
    EXPECT_TRUE(log->inOrder({"merchantPush.receive TAPONNOTIFICATION P2B TX-1003",
                              "p2p.receive ACCEPT_ACTION R-7", "interApp.handleOpenUrl " + link}));
}

// What she presses after a merchant app's link was kept, once her payment's
// hold ended (by its outcome, or by a new first screen) and before what was
// kept is handed on.
struct PressedAfterALink {
    const char* name;
    std::function<void(OutcomeHoldTest&)> presses;
    std::string handedOn;  // what her press hands on
    bool screensGo;        // the hold ends with a new first screen (the watch's log-on request)
};

void PrintTo(const PressedAfterALink& c, std::ostream* out) { *out << c.name; }

std::vector<PressedAfterALink> pressesAfterALink() {
    const auto invoiceAccept = [](OutcomeHoldTest& t) {
        ui::LocalNotification invoice;
        invoice.category = kCategoryInvoiceRequestPayment;
        invoice.userInfo = OutcomeHoldTest::json(
            R"({"action":"INVOICE","transactionId":"TX-3001","kestoInvoiceId":"INV-3001",)"
            R"("alert":"Your invoice from Oslo Energi is ready"})");
        EXPECT_TRUE(t.driver->localAction(kAcceptAction, invoice));
    };
    const std::string invoiceHandedOn = "merchantPush.receive ACCEPT_ACTION INVOICE TX-3001 INV-3001";
    return {
        {"her Accept on an invoice's notification, on the log-on screen the watch asked for", invoiceAccept,
         invoiceHandedOn, true},
        {"her Accept on an invoice's notification, while her outcome stands", invoiceAccept, invoiceHandedOn, false},
        {"her Accept on a merchant's request push",
         [](OutcomeHoldTest& t) {
             EXPECT_TRUE(t.driver->pushAction(
                 kAcceptAction, OutcomeHoldTest::json(R"({"aps":{"action":"P2B","transactionId":"TX-1003"}})")));
         },
         "merchantPush.receive ACCEPT_ACTION P2B TX-1003", false},
        {"her tap on a merchant's notification",
         [](OutcomeHoldTest& t) { t.driver->localNotification(OutcomeHoldTest::paymentRequestNotification()); },
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003", false},
        {"her Accept on a person's request",
         [](OutcomeHoldTest& t) { EXPECT_TRUE(t.driver->pushAction(kAcceptAction, OutcomeHoldTest::personRequestPush())); },
         "p2p.receive ACCEPT_ACTION R-7", false},
        {"a merchant's push that comes in front, on the log-on screen the watch asked for",
         [](OutcomeHoldTest& t) { t.driver->remotePush(OutcomeHoldTest::merchantRequestPush(), true); },
         "merchantPush.receive TAPONNOTIFICATION_FOREGROUND P2B TX-1003", true},
        {"a merchant's push that comes while she is away, on the log-on screen the watch asked for",
         [](OutcomeHoldTest& t) {
             t.app->setIsApplicationOnForeGround(false);
             t.driver->remotePush(OutcomeHoldTest::merchantRequestPush(), true);
             t.app->setIsApplicationOnForeGround(true);
         },
         "merchantPush.receive TAPONNOTIFICATION P2B TX-1003", true},
    };
}

class APressAfterAKeptLinkTest : public OutcomeHoldTest, public ::testing::WithParamInterface<PressedAfterALink> {};

// A link kept while her payment holds, and something she pressed after it
// came: handed on late, each keeps its place in time. The link is opened
// first, and what she pressed after it comes after it (so it replaces the
// link's order, as a newer outside payment does), never the other way round.
TEST_P(APressAfterAKeptLinkTest, ComesAfterTheLink) {
    const auto& c = GetParam();
    auto token = hold().take();
    const std::string link = "kesto://inapp?orderID=A7";
    app->openURL(link, "test.hotel");
    platform::MainLoop::main().runUntilIdle();
    if (c.screensGo)
        app->applicationFirstLaunchActivity();
    else
        token.release();
    log->clear();
    c.presses(*this);
    EXPECT_TRUE(log->entries().empty()) << log->entries().front();
    EXPECT_EQ(hold().keptCount(), 2u);
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    EXPECT_EQ(log->count(c.handedOn), 1u);
    EXPECT_TRUE(log->inOrder({"interApp.handleOpenUrl " + link, c.handedOn}))
        << "what she pressed after the link came was handed on before it";
}

INSTANTIATE_TEST_SUITE_P(Presses, APressAfterAKeptLinkTest, ::testing::ValuesIn(pressesAfterALink()), ByCaseName{});

// A payment she chose before her own went to the bank, with her own payment
// still at the bank on her return or its outcome drawn while she was away.
struct PaymentWaitingOverHers {
    std::string name;
    std::function<void(OutcomeHoldTest&)> waits;
    std::string carriedOut;
    bool away = false;  // her outcome drawn while she was away
};

void PrintTo(const PaymentWaitingOverHers& c, std::ostream* out) { *out << c.name; }

std::vector<PaymentWaitingOverHers> paymentsWaitingOverHers() {
    const std::vector<PaymentWaitingOverHers> waiting = {
        {"a person's request she accepted",
         [](auto&) { ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>()); },
         "p2p.processTransaction NO"},
        {"a web shop's order",
         [](auto& t) {
             t.app->setObjExternalPaymentRequest(
                 std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop));
         },
         "merchantPush.getTransactionDetailForPayment NO"},
        {"a merchant app's order",
         [](auto& t) {
             t.app->setObjExternalPaymentRequest(
                 std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
         },
         "interApp.getTransactionDetailForPayment NO"},
    };
    return eachWayHerOutcomeIsDrawn(waiting, "her payment still at the bank");
}

class AWaitingPaymentTest : public OutcomeHoldTest,
                            public ::testing::WithParamInterface<PaymentWaitingOverHers> {};

// A payment she chose before her own went to the bank (a person's request she
// accepted on its push, a merchant's order or a merchant app's order waiting
// for her) is carried out on her next return to the app. While her own payment
// is at the bank, or its outcome stands (drawn while she was away and not yet
// before her eyes), that return carries out nothing: it waits as an arrival
// does, and goes once, after she saw her outcome for its moment.
TEST_P(AWaitingPaymentTest, IsCarriedOutOnlyOnceSheSawHerOutcome) {
    const auto& c = GetParam();
    logIn();
    app->setStartTime(bridge::systemUpTime());
    c.waits(*this);
    auto token = hold().take();
    application->setApplicationState(ui::ApplicationState::Background);
    if (c.away) token.release();
    pass(20);
    // Her return to the app.
    application->setApplicationState(ui::ApplicationState::Active);
    manager->chekInActivityLogout();
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count(c.carriedOut), 0u) << "carried out over her own payment";
    if (!c.away) {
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

INSTANTIATE_TEST_SUITE_P(Payments, AWaitingPaymentTest, ::testing::ValuesIn(paymentsWaitingOverHers()),
                         ByCaseName{});

// A merchant app's order whose checks answer while her outcome stands (one
// registered with her log-on, its pay screen due as her payment's outcome is
// drawn) does not cover that outcome: it keeps its place, set aside, and is
// carried out once, after she saw her outcome for its moment.
TEST_F(OutcomeHoldTest, AnOrderReadyWhileHerOutcomeStandsOpensOnceAfterIt) {
    const std::string carriedOut = "interApp.getTransactionDetailForPayment NO";
    logIn();
    app->setStartTime(bridge::systemUpTime());
    auto base = std::make_shared<ui::ViewController>();
    setRoot(base);
    auto order = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    order->paymentProcess = order->paymentProcessStatus = true;
    app->setObjExternalPaymentRequest(order);
    auto token = hold().take();
    token.release();
    ASSERT_TRUE(hold().outcomeStands());

    manager->startProcessPayment(OutsidePayment::merchant);
    EXPECT_EQ(base->presentedViewController(), nullptr) << "its pay screen over her outcome";
    EXPECT_EQ(app->objExternalPaymentRequest(), order) << "the order keeps its place";
    EXPECT_FALSE(order->paymentProcess) << "set aside, it opens again as one that waited";
    pass(OutcomeHold::kHandOnDelay * 3 / 4);
    EXPECT_EQ(log->count(carriedOut), 0u) << "opened before her outcome stood its moment";
    pass(OutcomeHold::kHandOnDelay / 4);
    EXPECT_EQ(log->count(carriedOut), 1u);
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(log->count(carriedOut), 1u);
}

// A merchant app's order she paid keeps what comes from outside until its
// app was answered, even once her outcome was seen (its answer may come
// later, at her tap): a link waits in the one queue, and whatever comes after
// it waits behind it. Told that the order was answered, the hold hands them
// on in the order they came.
TEST_F(OutcomeHoldTest, AMerchantAppsOrderAwaitingItsAnswerKeepsWhatComesInOrder) {
    auto coordinator = std::dynamic_pointer_cast<FakeInterAppCoordinator>(ShellServices::shared().interAppCoordinator);
    ASSERT_TRUE(coordinator);
    coordinator->orderAwaitingAnswer = true;
    const std::string link = "kesto://inapp?orderID=B2";
    app->openURL(link, "test.hotel");
    platform::MainLoop::main().runUntilIdle();
    int later = 0;
    EXPECT_TRUE(keepCounting({Kind::request, {"ACCEPT_ACTION", "R-7"}}, later))
        << "what comes after a kept link waits behind it";
    EXPECT_EQ(hold().keptCount(), 2u);
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 0u) << "handed on while the order awaits its answer";
    EXPECT_EQ(later, 0);
    coordinator->orderAwaitingAnswer = false;
    hold().lookAfterAnswer();
    pass(OutcomeHold::kHandOnAfterAnswerDelay);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(hold().keptCount(), 0u);
}

// The look after a merchant app's order she paid was answered, and the
// pause after a new first screen: two delays of their own. Times in quarter
// seconds from the first: a link is kept while the order awaits its answer
// (and, where she is paying, while her payment is at the bank until the first
// screen lets it go); each answer asks for its look.
struct AnswerLookCase {
    std::string name;
    bool paying;
    std::optional<int> firstScreenAt;
    std::vector<int> answersAt;
    int handedAt;  // when the link is handed on
};

void PrintTo(const AnswerLookCase& c, std::ostream* out) { *out << c.name; }

std::vector<AnswerLookCase> answerLookCases() {
    return {
        {"the answer alone hands on a second after it", false, std::nullopt, {2}, 6},
        {"an answer within the first screen's pause waits for its end", true, 0, {2}, 8},
        {"a first screen within the answer's second holds its whole pause", true, 4, {2}, 12},
        {"a later answer does not put off an earlier answer's look", false, std::nullopt, {1, 3}, 5},
    };
}

class TheLookAfterAnAnswerTest : public OutcomeHoldTest,
                                 public ::testing::WithParamInterface<AnswerLookCase> {};

TEST_P(TheLookAfterAnAnswerTest, HandsOnWhatWasKeptOnceAtItsTime) {
    const AnswerLookCase& c = GetParam();
    auto coordinator =
        std::dynamic_pointer_cast<FakeInterAppCoordinator>(ShellServices::shared().interAppCoordinator);
    ASSERT_TRUE(coordinator);
    coordinator->orderAwaitingAnswer = true;
    std::optional<OutcomeHold::Token> payment;
    if (c.paying) payment = hold().take();
    int handed = 0;
    ASSERT_TRUE(keepCounting({Kind::link, {"test.hotel", "kesto://inapp?orderID=B2"}}, handed));
    std::optional<int> handedAt;
    for (int quarter = 0; quarter <= 32; ++quarter) {
        if (handed > 0 && !handedAt) handedAt = quarter;
        if (c.firstScreenAt == quarter) hold().releaseAll();
        for (const int at : c.answersAt) {
            if (at != quarter) continue;
            coordinator->orderAwaitingAnswer = false;
            hold().lookAfterAnswer();
        }
        pass(0.25);
    }
    EXPECT_EQ(handedAt, c.handedAt);
    EXPECT_EQ(handed, 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, TheLookAfterAnAnswerTest, ::testing::ValuesIn(answerLookCases()),
                         ByCaseName{});

// Handed on, what was kept only becomes what waits: it is carried out once,
// after every arrival had its turn, as a return to the app carries it out.
// A merchant app's order waits, and her Accept on a person's request came
// after it: her Accept is carried out first, and the order is not started
// under it (its flow would then lose the screen to hers).
TEST_F(OutcomeHoldTest, WhatWaitsIsCarriedOutOnceAfterEverythingKeptWasHandedOnHerAnswerFirst) {
    logIn();
    app->setStartTime(bridge::systemUpTime());
    app->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    auto token = hold().take();
    const std::string link = "kesto://inapp?orderID=A7";
    app->openURL(link, "test.hotel");
    EXPECT_TRUE(driver->pushAction(kAcceptAction, personRequestPush()));
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(hold().keptCount(), 2u);
    // Handed on, her Accept waits beside the order, as the handler records it.
    auto handler = std::dynamic_pointer_cast<FakeP2pPushHandler>(ShellServices::shared().p2pPushHandler);
    ASSERT_TRUE(handler);
    handler->received = [this] { ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>()); };
    log->clear();
    token.release();
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_TRUE(log->inOrder({"interApp.handleOpenUrl " + link, "p2p.receive ACCEPT_ACTION R-7",
                              "p2p.processTransaction NO"}));
    EXPECT_EQ(log->count("p2p.processTransaction NO"), 1u) << "carried out once";
    EXPECT_EQ(log->count("interApp.getTransactionDetailForPayment NO"), 0u)
        << "the order was started under her answer";
    handler->received = nullptr;
}

// Her answer on a person's request's push, dropped with both waiting
// payments (a link or a push that replaces what waits, her watch's log-on
// request, an error, a logout) before it was carried out, is told to her in
// an alert of its own; once opened, its own flow told her what became of it;
// with no profile on the phone there is no one to tell. Opened (its amount
// screen up) and taken before she sent it, it was not carried out either.
struct DroppedAnswer {
    const char* name;
    bool opened;
    bool toldByItsFlow;
    bool profile;
    bool told;
};

void PrintTo(const DroppedAnswer& c, std::ostream* out) { *out << c.name; }

class ADroppedAnswerTest : public OutcomeHoldTest, public ::testing::WithParamInterface<DroppedAnswer> {};

TEST_P(ADroppedAnswerTest, IsToldOnlyWhenNeverCarriedOut) {
    const auto& c = GetParam();
    if (!c.profile) bridge::setUserDefaultText(kLaunchedFirstTimeKey, "");
    auto answer = std::make_shared<FakeExternalP2pPayment>();
    answer->paymentProcess = c.opened;
    answer->told = c.toldByItsFlow;
    ShellServices::shared().waitingAnswer->hold(answer);
    const size_t shownBefore = ui::AlertCenter::shared().shown().size();
    manager->dropExternalPayment(PaymentDrop::replacedByPush);
    EXPECT_FALSE(ShellServices::shared().waitingAnswer->answer());
    const auto& shown = ui::AlertCenter::shared().shown();
    const std::string text = bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT");
    const bool told = shown.size() > shownBefore && shown.back()->message() == text;
    EXPECT_EQ(told, c.told);
    if (!told) return;
    EXPECT_TRUE(shown.back()->isVisible());
    // A link or a logout takes the session's shared alert away; this one stays.
    manager->removeUIPopUpOnLogout();
    EXPECT_TRUE(shown.back()->isVisible()) << "taken away with the session's shared alert";
}

INSTANTIATE_TEST_SUITE_P(Answers, ADroppedAnswerTest,
                         ::testing::Values(DroppedAnswer{"never carried out", false, false, true, true},
                                           DroppedAnswer{"opened, taken before she sent it", true, false, true, true},
                                           DroppedAnswer{"opened, its flow told her", true, true, true, false},
                                           DroppedAnswer{"no profile on the phone", false, false, false, false}),
                         ByCaseName{});

// What takes the place of her answer decides whether she is told: another
// request's press or another transaction's push takes an answer she never
// saw carried out; her newer press on the same request, or the same push
// again, is that answer still.
struct Replacement {
    const char* name;
    bool merchantAnswer;  // her answer on a merchant's notification, else a person's request's
    AppDelegateExtension::Displacement by;
    bool told;
};

void PrintTo(const Replacement& c, std::ostream* out) { *out << c.name; }

using Displacement = AppDelegateExtension::Displacement;

class AReplacedAnswerTest : public OutcomeHoldTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(AReplacedAnswerTest, IsToldUnlessTheSameAnswerTakesItsPlace) {
    const auto& c = GetParam();
    if (c.merchantAnswer) {
        auto answer = std::make_shared<FakeExternalMerchantPayment>(MerchantType::paymentRequest);
        answer->transaction = "TX-1003";
        app->setObjExternalPaymentRequest(answer);
    } else {
        auto answer = std::make_shared<FakeExternalP2pPayment>();
        answer->request = "7012";
        ShellServices::shared().waitingAnswer->hold(answer);
    }
    const size_t shownBefore = ui::AlertCenter::shared().shown().size();
    manager->displace(c.by);
    EXPECT_FALSE(ShellServices::shared().waitingAnswer->answer());
    EXPECT_FALSE(app->objExternalPaymentRequest());
    const auto& shown = ui::AlertCenter::shared().shown();
    const bool told = shown.size() > shownBefore &&
                      shown.back()->message() == bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT");
    EXPECT_EQ(told, c.told);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, AReplacedAnswerTest,
    ::testing::Values(
        Replacement{"a person's request, by a press on another", false, Displacement::byHerAnswer("7013"), true},
        Replacement{"a person's request, by a newer press on it", false, Displacement::byHerAnswer("7012"), false},
        Replacement{"a merchant's notification, by another transaction's push", true,
                    Displacement::byMerchantPush("TX-1004"), true},
        Replacement{"a merchant's notification, by the same push again", true, Displacement::byMerchantPush("TX-1003"),
                    false},
        Replacement{"a merchant's notification, by the return home", true, Displacement::both(PaymentDrop::abandoned),
                    true}),
    ByCaseName{});

// One Note at a time: drops while it stands are told by it; once she has
// read it (her OK), the next drop puts up a Note of its own.
TEST_F(OutcomeHoldTest, OneNoteStandsForTheDropsWhileItIsUp) {
    const std::string text = bridge::localized("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT");
    auto notes = [&] {
        size_t up = 0;
        for (const auto& alert : ui::AlertCenter::shared().visible())
            if (auto shown = std::dynamic_pointer_cast<ui::AlertView>(alert); shown && shown->message() == text) ++up;
        return up;
    };
    auto dropAnAnswer = [&] {
        ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
        manager->dropExternalPayment(PaymentDrop::abandoned);
    };
    dropAnAnswer();
    dropAnAnswer();
    EXPECT_EQ(notes(), 1u);
    const auto note = std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    ASSERT_TRUE(note);
    note->dismissWithClickedButtonIndex(note->cancelButtonIndex(), false);
    EXPECT_EQ(notes(), 0u);
    dropAnAnswer();
    EXPECT_EQ(notes(), 1u);
}

// A way her screens go.
struct HerScreensGoing {
    const char* name;
    std::function<void(OutcomeHoldTest&)> screensGo;
};

void PrintTo(const HerScreensGoing& c, std::ostream* out) { *out << c.name; }

std::vector<HerScreensGoing> waysHerScreensGo() {
    return {
        {"a logout", [](auto& t) { t.manager->logoutApplication(); }},
        {"a new first screen", [](auto& t) { t.app->applicationFirstLaunchActivity(); }},
    };
}

class WhenHerScreensGoTest : public OutcomeHoldTest, public ::testing::WithParamInterface<HerScreensGoing> {};

// Her screens go with a logout, or with a new first screen (the log-on
// screen the watch's request puts up, the first screen after the service-down
// one): the hold ends, whoever still has the paying screen, and the link
// still reaches its merchant app, once.
TEST_P(WhenHerScreensGoTest, TheHoldEndsAndTheLinkStillReachesItsMerchantApp) {
    logIn();
    auto token = hold().take();
    const std::string link = "kesto://inapp?orderID=SQ2";
    app->openURL(link, "test.hotel");
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 0u);
    GetParam().screensGo(*this);
    EXPECT_FALSE(hold().holding());
    pass(OutcomeHold::kHandOnDelay);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
    // The screen that held the token goes later: nothing is handed on again.
    token.release();
    pass(OutcomeHold::kHandOnDelay * 2);
    EXPECT_EQ(log->count("interApp.handleOpenUrl " + link), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, WhenHerScreensGoTest, ::testing::ValuesIn(waysHerScreensGo()), ByCaseName{});

}  // namespace
}  // namespace kesto::testing
