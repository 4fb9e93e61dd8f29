/*
 * Drives the tracking manager through one fresh install per case and checks when it opens a new
 * session, marks a new day or new visitor, and hands a visit to another app. Each test builds its
 * install first, then makes events through one helper and reads the answer from the event's WT
 * pairs, the manager's getters and the stored preferences. Time moves only when a test advances
 * the install's clock, so the gaps between events are exact. Install, manager and preferences are
 * shared state, so their order matters in every test.
 */
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"
#include "WTDC/testing/AnalyticsInstall.h"

#include "platform/DeviceInfo.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <regex>

namespace kesto {
namespace {

using testing::AnalyticsInstall;

// An event as the app makes one, with its visitor pairs added as tracking does.
std::shared_ptr<WTEvent> screenEvent() {
    auto event = WTEvent::initWithEventPath(std::string("/docs"), std::string("Screen"));
    WTDCManager::sharedInstance()->addVisitorId(*event);
    return event;
}

TEST(WTSessionTest, ASessionEndsAfterTheTimeoutAndItsMaximum) {
    struct Case {
        double minutesApart;
        int steps;
        bool newVisit;
    };
    // 29 and 31 minutes after the last event; steady events 20 minutes apart
    // for 100 minutes (each within the timeout of the one before) and for 500
    // minutes (past the 480-minute maximum).
    const Case cases[] = {{29, 1, false}, {31, 1, true}, {20, 5, false}, {20, 25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minutesApart);
        AnalyticsInstall install;
        auto manager = WTDCManager::sharedInstance();
        screenEvent();  // the first screen event rests on the start-up rules
        auto first = screenEvent();
        // This is a copy taken before the clock moves, so the comparison at the end shows whether
        // the id changed at any point.
        const auto session = manager->sessionId();
        bool sawNewVisit = false;
        for (int step = 0; step < c.steps; ++step) {
            install.clock().advance(c.minutesApart * 60);
            auto event = screenEvent();
            // The mark is collected over all steps because a new visit can begin before the last
            // one. With 25 steps of 20 minutes the 480-minute maximum is reached around step 24,
            // and a later event need not carry the mark again. A missing value compares unequal to
            // "1".
            sawNewVisit = sawNewVisit || event->valueFor("WT.vt_f_s") == "1";
        }
        EXPECT_EQ(sawNewVisit, c.newVisit);
        EXPECT_EQ(manager->sessionId() != session, c.newVisit);
    }
}

TEST(WTSessionTest, ANewDayStartsAtMidnightOfTheConfiguredZone) {
    // 2017-07-14 07:59 UTC is 23:59 at UTC-8; 08:01 UTC is the next day there.
    const double at0759 = 1'500'019'140.0;
    // The start is 1,500,000,000 (02:40 UTC) plus 19,140 seconds, or 5 h 19 min, which gives
    // 07:59. The two minutes added later cross midnight at UTC-8 while staying far inside the
    // session timeout, so a timeout cannot explain the day mark.
    AnalyticsInstall install(AnalyticsInstall::typicalSettings(), at0759);
    screenEvent();
    auto before = screenEvent();
    EXPECT_FALSE(before->isKeySet("WT.vt_f_d"));
    install.clock().advance(120);
    auto after = screenEvent();
    EXPECT_EQ(after->valueFor("WT.vt_f_d"), "1");
    EXPECT_FALSE(screenEvent()->isKeySet("WT.vt_f_d"));
}

TEST(WTSessionTest, TheSessionOutlivesARestartWithinTheTimeout) {
    AnalyticsInstall install;
    screenEvent();
    screenEvent();
    auto manager = WTDCManager::sharedInstance();
    const auto session = manager->sessionId();
    manager->drainEventQueue();  // the record is written with the stored events
    install.restart();
    install.clock().advance(10 * 60);
    EXPECT_EQ(WTDCManager::sharedInstance()->sessionId(), session);
    install.restart();
    // No event is made after the first restart, so the last one is now 50 minutes old. Even
    // counted from the check above, the 40 minutes are past the timeout.
    install.clock().advance(40 * 60);
    EXPECT_NE(WTDCManager::sharedInstance()->sessionId(), session);
}

TEST(WTSessionTest, AFirstStartTakesTheVendorIdAndMarksTheFirstEvent) {
    AnalyticsInstall install;
    // The vendor id has to be set before the first event, which is where the visitor id is taken
    // from it.
    platform::DeviceInfo::current().setIdentifierForVendor("0A1B2C3D-0000-4000-8000-00000000ABCD");
    auto first = screenEvent();
    EXPECT_EQ(first->valueFor("WT.vt_f"), "1");
    EXPECT_EQ(first->valueFor("WT.co_f"), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(first->valueFor("WT.vt_sid"),
              "0A1B2C3D-0000-4000-8000-00000000ABCD." + *WTDCManager::sharedInstance()->sessionId());
    EXPECT_FALSE(screenEvent()->isKeySet("WT.vt_f"));
    auto defaults = platform::UserDefaults::standard();
    EXPECT_EQ(defaults->stringForKey("visitorid"), "0A1B2C3D-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(defaults->stringForKey("id_method"), "vendor_id");
}

TEST(WTSessionTest, AnEarlierVisitorIdComesFromThePreferences) {
    struct Case {
        const char* name;
        // An optional keeps "nothing stored" apart from "an empty text stored"; both count as not
        // found.
        std::optional<std::string> stored;
        bool found;
    } cases[] = {
        {"an id saved before", std::string("2abc0000000000000000001500000000"), true},
        {"an empty id", std::string(""), false},
        {"none", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsInstall install;
        auto defaults = platform::UserDefaults::standard();
        if (c.stored) {
            defaults->setObject(platform::Value(*c.stored), "visitorid");
            defaults->setObject(platform::Value("custom_id"), "id_method");
        }
        auto manager = WTDCManager::sharedInstance();
        EXPECT_EQ(manager->establishVisitorIdFromPreferences(), c.found);
        // The getter mirrors the preference even when the lookup reports false: an empty id reads
        // back as "" and a missing one as nullopt.
        EXPECT_EQ(manager->visitorId(), c.stored);
        // Found, it is the one every event carries and no new visitor is made.
        auto event = screenEvent();
        if (c.found) {
            EXPECT_EQ(event->valueFor("WT.co_f"), c.stored);
            EXPECT_FALSE(event->isKeySet("WT.vt_f"));
        } else {
            EXPECT_EQ(event->valueFor("WT.vt_f"), "1");
        }
    }
}

TEST(WTSessionTest, ACustomIdMethodMakesARandomIdUntilTheAppSetsOne) {
    auto settings = AnalyticsInstall::typicalSettings();
    settings.set("wt_dc_id_method", "custom_id");
    AnalyticsInstall install(settings);
    auto first = screenEvent();
    const std::string id = first->valueFor("WT.co_f").value_or("");
    // The whole id must match: a "2", 21 lowercase hex digits and the install's start time in
    // seconds, 1 + 21 + 10 = 32 characters. A missing id becomes "" above and fails here.
    EXPECT_TRUE(std::regex_match(id, std::regex("2[0-9a-f]{21}1500000000"))) << id;
    EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("id_method"), "random_id");

    // Replacing the random id counts as a new visitor, so the next event carries the first-visit
    // mark again and the stored method changes from random_id to custom_id.
    WTDC::setCustomVisitorId("customer-42");
    auto next = screenEvent();
    EXPECT_EQ(next->valueFor("WT.vt_f"), "1");
    EXPECT_EQ(next->valueFor("WT.co_f"), "customer-42");
    EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("id_method"), "custom_id");
}

TEST(WTSessionTest, AVisitIsHandedOverInMillisecondsBothWays) {
    AnalyticsInstall install;
    platform::DeviceInfo::current().setIdentifierForVendor("0A1B2C3D-0000-4000-8000-00000000ABCD");
    screenEvent();
    auto manager = WTDCManager::sharedInstance();
    EXPECT_EQ(WTDC::addSessionInfo("other://pay"),
              "other://pay?wt_vtid=0A1B2C3D-0000-4000-8000-00000000ABCD&wt_vt_f_tlh=1500000000000&wt_vtvs=" +
                  *manager->sessionId());
    // Finding the text at position 0 makes this a prefix check: a link that already has a query is
    // extended with "&", not a second "?".
    EXPECT_EQ(WTDC::addSessionInfo("other://pay?a=1").find("other://pay?a=1&wt_vtid="), 0u);

    // The receiving side: the same unit, parts without "=" skipped, names in any case.
    manager->takeVisitOver("kesto://open?flag&WT_VTID=visitor-9&wt_vt_f_tlh=1499999990000&wt_vtvs=1499999000000&=");
    EXPECT_EQ(manager->visitorId(), "visitor-9");
    EXPECT_EQ(manager->lastEventTime(), 1499999990000.0);
    EXPECT_EQ(manager->sessionId(), "1499999000000");
    EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("id_method"), "custom_id");
    // 10 seconds since the handed-over last event: the session goes on.
    install.clock().advance(0);
    // The clock stands at 1,500,000,000,000 ms. The session began 1,000 seconds earlier and its
    // last event was 10 seconds ago, so neither limit is reached.
    manager->checkSessionId(true);
    EXPECT_EQ(manager->sessionId(), "1499999000000");

    // A handover with a last-event time of 0 and no session id leaves the earlier visitor in
    // place.
    manager->takeVisitOver("kesto://open?wt_vtid=someone-else&wt_vt_f_tlh=0");
    EXPECT_EQ(manager->visitorId(), "visitor-9");
}

}  // namespace
}  // namespace kesto
