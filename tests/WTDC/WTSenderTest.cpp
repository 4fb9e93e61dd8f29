// The send thread against the collection server's double over loopback HTTPS.
#include "WTDC/WTDC.h"
#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"
#include "WTDC/testing/AnalyticsInstall.h"
#include "WTDC/testing/AnalyticsThreads.h"

#include "sim/server/TestPki.h"
#include "sim/server/collector/CollectorDouble.h"

#include "platform/Battery.h"
#include "platform/CurlTransport.h"
#include "platform/NotificationCenter.h"
#include "platform/SynchronousUrlLoading.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <future>

#include <algorithm>
#include <mutex>
#include <condition_variable>
#include <cmath>
#include <chrono>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kesto {
namespace {

using testing::AnalyticsInstall;
using testing::AnalyticsThreads;
using Clock = std::chrono::steady_clock;

// Names the data source in the collector's double and in the expected request paths. installApp
// does not set it, so it has to agree with what the install's settings already carry.
constexpr const char* kDataSource = "dcskesto0phone0app00000_000001";

// Gives each test a running collector and a transport that reaches it. The app itself is installed
// by the test through installApp, since settings differ from test to test and must hold the port
// the collector was given.
class WTSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& pki = sim::TestPki::shared();
        collector = std::make_unique<sim::CollectorDouble>(kDataSource, pki.identity(pki.collectorLeaf));
        ASSERT_TRUE(collector->start());
        // The resolve entry has the form host:port:address, so requests for the collector's host
        // name go to loopback while the TLS check still sees the name its certificate was issued
        // for. The collector must have started by now, because its port is part of the entry.
        platform::CurlTransportConfig config{platform::inlinePoster(),
                                             platform::TrustStore::create(true, {pki.root->pem()}),
                                             {std::string(sim::TestPki::collectorHost) + ":" +
                                              std::to_string(collector->port()) + ":127.0.0.1"}};
        WTDCManager::setTransport(std::make_shared<platform::CurlTransport>(config));
        platform::Battery::resetForTests();
    }
    void TearDown() override {
        // The install goes first, while the transport and the collector its sender may be using
        // still exist.
        install.reset();
        WTDCManager::setTransport(nullptr);
        collector.reset();
        platform::Battery::resetForTests();
    }

    // An install that ships the collector's address; the sender starts paused
    // unless told otherwise, so a test stores its events first.
    void installApp(bool paused = true, std::function<void(platform::Value&)> more = {}) {
        auto settings = AnalyticsInstall::typicalSettings();
        settings.set("wt_dc_url", collector->collectionUrl(sim::TestPki::collectorHost));
        settings.set("wt_dc_queue_paused_onstartup", paused);
        // Runs last, so a test can override any of the settings above.
        if (more) more(settings);
        install = std::make_unique<AnalyticsInstall>(settings);
        // A new install brings a manager that counts its passes from zero; a count left from the
        // former one would make aPassEnded report a pass that was not made.
        passesSeen = 0;
    }

    // True when the sender has ended a pass since the last look: it now rests
    // before its next (the collection thread's seconds come between as well).
    bool aPassEnded() {
        const int made = AnalyticsThreads::passesMade(*WTDCManager::sharedInstance());
        // Remembers the new count while comparing with the old one, so a second look without a
        // pass in between answers false. Several passes between two looks still give one true.
        return std::exchange(passesSeen, made) != made;
    }

    // Tracking merely queues an event. The drain then writes the queue to the store before it
    // returns, so the rows are there without moving the clock. Titles run from prefix + "0"
    // upwards.
    void store(int count, const std::string& prefix = "event ") {
        for (int i = 0; i < count; ++i) {
            WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), prefix + std::to_string(i)));
        }
        WTDCManager::sharedInstance()->drainEventQueue();
    }

    // The sender keeps the install's virtual clock: the test moves it from
    // one of the sender's wakes to the next until `done` holds.
    bool stepUntil(const std::function<bool()>& done, double clockSeconds = 120) {
        return install->stepUntil(done, clockSeconds);
    }

    // What `count` answers at the start of each rest between passes, until
    // `done` holds.
    std::vector<size_t> atEachRestBetweenPasses(const std::function<size_t()>& count,
                                                const std::function<bool()>& done, double clockSeconds) {
        // The pass check comes before the clock moves, so a count belongs to the rest that has
        // just begun. The limit is tested before a step, so the last step may run past it; the
        // loop also ends when no thread has a wake on the clock.
        std::vector<size_t> counts;
        double moved = 0;
        while (!done() && moved <= clockSeconds) {
            const auto step = install->nextWakeIn();
            if (!step) break;
            if (aPassEnded()) counts.push_back(count());
            install->clock().advance(*step);
            moved += *step;
        }
        return counts;
    }

    // Declared before the install, so it would also be destroyed after it.
    std::unique_ptr<sim::CollectorDouble> collector;
    std::unique_ptr<AnalyticsInstall> install;
    int passesSeen = 0;
};

TEST_F(WTSenderTest, StoredEventsGoOutTenAPassOldestFirst) {
    installApp();
    store(25);
    WTDC::resumeVoduzuzerNotifications();
    bool restedAfterTheLast = false;
    const auto restingAt = atEachRestBetweenPasses(
        [&] {
            const size_t count = collector->received().size();
            // Set while counting, not in the stop condition: a stop on 25 received events could
            // end the loop in the middle of the last pass, before its count was recorded.
            restedAfterTheLast = count == 25;
            return count;
        },
        [&] { return restedAfterTheLast; }, 60);
    // 25 rows at ten a pass: two full passes, then one of five.
    EXPECT_EQ(restingAt, (std::vector<size_t>{10, 20, 25}));
    const auto received = collector->received();
    ASSERT_EQ(received.size(), 25u);
    for (size_t i = 0; i < received.size(); ++i) {
        // The collector gives decoded values, so the space is plain here although it travels as
        // %20.
        EXPECT_EQ(received[i].value("WT.ti"), "event " + std::to_string(i));
        EXPECT_EQ(received[i].path, "/v1/" + std::string(kDataSource) + "/events.svc");
        EXPECT_FALSE(received[i].value("WT.co_f").empty());
        // The session id is the WT.co_f value, a dot and the WT.vtvs value of the same event.
        EXPECT_EQ(received[i].value("WT.vt_sid"), received[i].value("WT.co_f") + "." + received[i].value("WT.vtvs"));
    }
    EXPECT_EQ(WTDC::queuedEventCount(), 0);
}

// What the store holds and the collector received at a moment of the clock.
struct SenderMoment {
    long millisecond;
    size_t stored;
    size_t received;
    // Lets whole vectors of moments be compared in one check.
    bool operator==(const SenderMoment&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SenderMoment; a failed check then prints readable moments.
void PrintTo(const SenderMoment& moment, std::ostream* out) {
    *out << moment.millisecond << " ms: " << moment.stored << " stored, " << moment.received << " received";
}

TEST_F(WTSenderTest, BothThreadsKeepThePhonesClock) {
    // Three events queued as the library starts: the collection thread stores
    // them at its first second of the clock, the sender posts them at its
    // first pass after that, 0.075 s apart; and nothing happens between those
    // moments, however long the machine takes to move on.
    installApp(false);
    const double start = install->clock().loopTime();
    for (int i = 0; i < 3; ++i) {
        WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), "event " + std::to_string(i)));
    }
    auto manager = WTDCManager::sharedInstance();
    // Events still in the queue count as well, before any row is stored.
    EXPECT_TRUE(manager->hasEventsToSend()) << "queued";
    using Moment = SenderMoment;
    std::vector<Moment> changes;
    ASSERT_TRUE(install->stepUntil(
        [&] {
            const Moment now{std::lround((install->clock().loopTime() - start) * 1000),
                             install->storedEvents().size(), collector->received().size()};
            // Records a moment only when a count has changed, so each entry bears the time of the
            // first look that saw the new counts.
            if (changes.empty() || changes.back().stored != now.stored || changes.back().received != now.received)
                changes.push_back(now);
            return now.received == 3;
        },
        10));
    // The sender's pass at 500 ms finds no rows and leaves no entry. The collection thread stores
    // three at 1000, and the pass at 1500 posts them 75 ms apart; each row leaves the store as its
    // event arrives, so the two counts add up to 3 from then on.
    EXPECT_EQ(changes, (std::vector<Moment>{{0, 0, 0}, {1000, 3, 0}, {1500, 2, 1}, {1575, 1, 2}, {1650, 0, 3}}));
    EXPECT_FALSE(manager->hasEventsToSend());
}

TEST_F(WTSenderTest, RestsWithNothingToDoArePassedOverAlongEachThreadsBeat) {
    // From the library at rest with nothing to do the clock moves 100 s, wake
    // by wake or with the rests passed over at once; then an event queued is
    // stored at the collection thread's next second and posted at the
    // sender's next pass, the same moments either way.
    struct Case {
        const char* how;
        bool passedOver;
    };
    for (const auto& c : {Case{"wake by wake", false}, Case{"passed over", true}}) {
        SCOPED_TRACE(c.how);
        installApp(false);
        // Both cases share one collector, so the second must leave out what the first delivered.
        const size_t receivedBefore = collector->received().size();
        auto manager = WTDCManager::sharedInstance();
        const double start = install->clock().loopTime();
        // Two seconds let both threads get past their first wakes and into their regular beat.
        ASSERT_TRUE(stepUntil([&] { return install->clock().loopTime() - start >= 2; }, 3));
        const int passesBefore = AnalyticsThreads::passesMade(*manager);
        // Lies between the beats: the collection thread wakes on whole seconds, the sender on the
        // half seconds, so neither is due at the horizon itself.
        const double horizon = start + 100.25;
        if (c.passedOver) {
            ASSERT_TRUE(AnalyticsThreads::passIdleRestsUntil(*manager, horizon));
            // The sender's next beat is at 100.5 s, a quarter second after the horizon and before
            // the collection thread's 101. Subtracting the clock's present time makes the check
            // hold wherever the clock stands.
            EXPECT_DOUBLE_EQ(install->nextWakeIn().value_or(-1), horizon + 0.25 - install->clock().loopTime())
                << "the sender's beat falls first at or after the horizon";
        } else {
            // Stops before a wake that would reach the horizon. Without any wake the fallback of
            // 1e9 ends the loop too.
            while (install->clock().loopTime() + install->nextWakeIn().value_or(1e9) < horizon) {
                ASSERT_TRUE(install->stepToNextWake().has_value());
            }
        }
        // Brings both cases to the same moment, so that what follows can be compared.
        install->clock().advance(horizon - install->clock().loopTime());
        ASSERT_TRUE(install->threadsAtRest());
        const int passesOver = AnalyticsThreads::passesMade(*manager) - passesBefore;
        // Wake by wake, the sender makes a pass a second, at 2.5, 3.5 and so on up to 99.5, about
        // 98 in all. Passing the rests over must leave most of those passes out, so the two sides
        // differ between the cases.
        EXPECT_EQ(passesOver >= 95, !c.passedOver) << passesOver << " passes";
        WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), "after a while"));
        std::vector<SenderMoment> changes;
        ASSERT_TRUE(stepUntil(
            [&] {
                const SenderMoment now{std::lround((install->clock().loopTime() - start) * 1000),
                                       install->storedEvents().size(), collector->received().size() - receivedBefore};
                if (changes.empty() || changes.back().stored != now.stored || changes.back().received != now.received)
                    changes.push_back(now);
                return now.received == 1;
            },
            5));
        // Queued at 100.25 s, stored at 101 and posted at 101.5: the beats keep their places after
        // the long rest.
        EXPECT_EQ(changes, (std::vector<SenderMoment>{{100250, 0, 0}, {101000, 1, 0}, {101500, 0, 1}}));
        install.reset();
    }
}

TEST_F(WTSenderTest, RestsAreNotPassedOverWhileTheLibraryHasSomethingToDo) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // One reason a case, each enough by itself to forbid the jump. The event of the first case
    // stays in the queue, while store() in the second drains it into a row.
    const Case cases[] = {
        {"an event queued", [] { WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), "queued")); }},
        {"a row stored", [this] { store(1); }},
        {"the sender paused", [] { WTDC::suspendVoduzuzerNotifications(); }},
        {"no network", [this] { install->network().setFlags(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        installApp(false);
        auto manager = WTDCManager::sharedInstance();
        const double start = install->clock().loopTime();
        ASSERT_TRUE(stepUntil([&] { return install->clock().loopTime() - start >= 2; }, 3));
        c.arrange();
        ASSERT_TRUE(install->threadsAtRest());
        // Read after the arrangement and once the threads rest again, so that a change made by the
        // arrangement is not mistaken for one made by the refused jump.
        const auto before = AnalyticsThreads::nextRestEnd(*manager);
        EXPECT_FALSE(AnalyticsThreads::passIdleRestsUntil(*manager, start + 100));
        EXPECT_EQ(AnalyticsThreads::nextRestEnd(*manager), before);
        // The clock's own view must agree: a refused jump moves no rest at all.
        EXPECT_EQ(install->clock().nextRestEnd(), before);
        install.reset();
    }
}

TEST_F(WTSenderTest, TheThreadsAreAtRestOnlyWhileEachWaitsForTheClockOrAResume) {
    installApp(false);
    store(1);
    auto manager = WTDCManager::sharedInstance();
    // The collector holds its answer until the test opens the door.
    struct Door {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        void letThrough() {
            {
                // The flag changes under the mutex, so a waiter cannot test it, miss the
                // notification and then sleep for good.
                std::lock_guard lock(mutex);
                open = true;
            }
            opened.notify_all();
        }
    } door;
    // Holds up the collector's answer, and with it the sender's post, for as long as the door is
    // shut. The predicate lets posts made after the opening straight through.
    collector->setOnPost([&door] {
        std::unique_lock lock(door.mutex);
        door.opened.wait(lock, [&door] { return door.open; });
    });
    // A failed ASSERT returns from the test early. Being declared after the door, this guard is
    // destroyed first: it releases a post still waiting and removes the callback before the door
    // it refers to is gone.
    struct Closing {
        Door& door;
        sim::CollectorDouble& collector;
        ~Closing() {
            door.letThrough();
            collector.setOnPost({});
        }
    } closing{door, *collector};

    ASSERT_TRUE(install->threadsAtRest()) << "the sender's first half second, the collection thread's second";
    EXPECT_FALSE(AnalyticsThreads::sendPassUnderWay(*manager));
    install->clock().advance(0.5);
    EXPECT_FALSE(AnalyticsThreads::threadsAtRest(*manager)) << "the sender's moment came: busy until it rests again";
    // The post travels over a real connection while the install's clock stands still, so this wait
    // is measured in real time.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (collector->postsSeen() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(collector->postsSeen(), 1u);
    EXPECT_FALSE(install->threadsAtRest(0.2)) << "its post is on its way";
    EXPECT_TRUE(AnalyticsThreads::sendPassUnderWay(*manager));

    door.letThrough();
    ASSERT_TRUE(install->threadsAtRest());
    EXPECT_TRUE(AnalyticsThreads::sendPassUnderWay(*manager)) << "a moment's rest between two posts of its pass";
    // The pause between two posts of a pass is a rest on the clock like any other, and the sender
    // takes it even though no second row follows.
    EXPECT_DOUBLE_EQ(install->nextWakeIn().value_or(-1), 0.075);
    install->clock().advance(0.075);
    ASSERT_TRUE(install->threadsAtRest());
    EXPECT_FALSE(AnalyticsThreads::sendPassUnderWay(*manager)) << "the pass is over";
    // 0.5 + 0.075 s have gone by, and 0.425 more make the whole second.
    EXPECT_DOUBLE_EQ(install->nextWakeIn().value_or(-1), 0.425) << "the collection thread's second comes first";

    // Paused, the sender waits for a resume: at rest, with no moment of its own.
    WTDC::suspendVoduzuzerNotifications();
    // Goes past 1.5 s, where the sender's next pass would have come. Times are compared with the
    // clock directly here, without subtracting a start.
    ASSERT_TRUE(install->stepUntil([&] { return install->clock().loopTime() >= 1.575; }, 2));
    ASSERT_TRUE(install->threadsAtRest());
    EXPECT_DOUBLE_EQ(AnalyticsThreads::nextRestEnd(*manager).value_or(-1), 2.0) << "only the collection thread rests on the clock";
    EXPECT_EQ(collector->postsSeen(), 1u);
}

TEST_F(WTSenderTest, WhatIsStillToGoOut) {
    // A stored row is still to go out only while the sender means to post it
    // at its next pass.
    struct Case {
        const char* what;
        bool paused;
        // The HTTP status with which the collector answers until told otherwise.
        int status;
        bool network;
        bool toSendBefore;
        bool toSendAfterAPass;
        size_t storedAfterAPass;
    };
    // A failing collector or a missing network is noticed by making a pass, so both cases still
    // say true before it. After it the sender backs off and the answer is false, though the row
    // stays. A pause counts at once.
    const Case cases[] = {
        {"sent", false, 200, true, true, false, 0},
        {"paused", true, 200, true, false, false, 1},
        {"the collector failing", false, 503, true, true, false, 1},
        {"no network", false, 200, false, true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        installApp(c.paused);
        collector->setStandingStatus(c.status);
        install->network().setFlags(c.network ? platform::ReachabilityFlag::reachable : 0u);
        store(1);
        auto manager = WTDCManager::sharedInstance();
        EXPECT_EQ(manager->hasEventsToSend(), c.toSendBefore);
        // The result is left unchecked because a paused sender need not make a pass; that case may
        // simply use up its two seconds.
        install->stepUntil([&] { return AnalyticsThreads::passesMade(*manager) > 0; }, 2);
        EXPECT_EQ(manager->hasEventsToSend(), c.toSendAfterAPass);
        EXPECT_EQ(install->storedEvents().size(), c.storedAfterAPass);
        install.reset();
    }
    collector->setStandingStatus(200);
}

TEST_F(WTSenderTest, AnOutageCostsOnePostAPassAndThePassesBackOff) {
    struct Case {
        // Failures an event may have and still be kept; the next one drops it.
        int maximum;
        double outage;
        std::vector<std::string> arrived;
    };
    // Failing passes 0.5, 15.5, 45.5 and 105.5 s after the start: two minutes
    // of refusals cost the oldest event four of its five failures; with a
    // maximum of two it goes at its third, and the next one takes its place.
    const Case cases[] = {
        {5, 120, {"event 0", "event 1", "event 2"}},
        {2, 120, {"event 1", "event 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        collector->setStandingStatus(200);
        // The collector outlives each case's install, so both cases measure from what it has
        // already seen and received.
        const size_t seenBefore = collector->postsSeen();
        const size_t receivedBefore = collector->received().size();
        installApp(true, [&](platform::Value& settings) { settings.set("wt_dc_event_retry_maximum", c.maximum); });
        // Stored while the sender is paused, so the outage is in place before the first post.
        store(3);
        collector->setStandingStatus(503);
        WTDC::resumeVoduzuzerNotifications();
        const double start = install->clock().loopTime();
        std::vector<size_t> refusedAt;
        for (;;) {
            const auto step = install->nextWakeIn();
            ASSERT_TRUE(step);
            // Looked at before the clock moves, so a pass is counted at the rest that follows it.
            if (aPassEnded()) refusedAt.push_back(collector->postsSeen() - seenBefore);
            const double elapsed = install->clock().loopTime() - start;
            // Cuts the step that would cross the end of the outage, so that the clock stands at
            // exactly 120 s and no further pass meets the failing collector.
            if (elapsed + *step >= c.outage) {
                // The outage ends while the sender rests.
                install->clock().advance(c.outage - elapsed);
                break;
            }
            install->clock().advance(*step);
        }
        // The same in both cases: with a maximum of two, event 0 is dropped at the third post and
        // the fourth is event 1's first failure.
        EXPECT_EQ(refusedAt, (std::vector<size_t>{1, 2, 3, 4})) << "one post a pass, 15, 30 and 60 s apart";
        collector->setStandingStatus(200);
        // The rest begun at the last failure has to run out first, hence the generous limit in
        // clock seconds.
        ASSERT_TRUE(stepUntil([&] { return collector->received().size() - receivedBefore >= c.arrived.size(); }, 600));
        EXPECT_TRUE(stepUntil([] { return WTDC::queuedEventCount() == 0; }, 10));
        std::vector<std::string> arrived;
        const auto received = collector->received();
        for (size_t i = receivedBefore; i < received.size(); ++i) arrived.push_back(received[i].value("WT.ti"));
        // Checks order as well as content: the events that survive still go out oldest first.
        EXPECT_EQ(arrived, c.arrived);
        install.reset();
    }
}

TEST_F(WTSenderTest, ARefusedRowIsPostedOnceAPassUntilItsMaximum) {
    installApp(true, [](platform::Value& settings) { settings.set("wt_dc_event_retry_maximum", 2); });
    store(1);
    // A 400 refuses this one request, unlike the 503 of an outage, which ends the pass.
    collector->setStandingStatus(400);
    WTDC::resumeVoduzuzerNotifications();
    // A refusal does not end the pass, but the row waits for the next pass;
    // it is dropped at its third refusal.
    const auto postsAt = atEachRestBetweenPasses([&] { return collector->postsSeen(); },
                                                 [] { return WTDC::queuedEventCount() == 0; }, 60);
    // The third refusal empties the store, so the loop stops before it can record that pass; the
    // total of three posts is checked separately below.
    EXPECT_EQ(postsAt, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(collector->postsSeen(), 3u);
    EXPECT_TRUE(collector->received().empty());
    collector->setStandingStatus(200);
    // A dropped row must not hold back the events stored after it.
    store(1, "later ");
    ASSERT_TRUE(stepUntil([&] { return collector->received().size() == 1; }));
    EXPECT_EQ(collector->received()[0].value("WT.ti"), "later 0");
}

TEST_F(WTSenderTest, NothingIsSentOnALowBatteryOrWithoutANetwork) {
    installApp();
    store(2);
    // A quarter charge on an unplugged phone is too low, while 0.30 below is enough, so the limit
    // lies between the two.
    platform::Battery::current().setLevel(0.25f);
    platform::Battery::current().setState(platform::Battery::State::unplugged);
    EXPECT_TRUE(WTDCManager::sharedInstance()->batteryTooLow());
    WTDC::resumeVoduzuzerNotifications();
    // Skipped passes rest 30 seconds.
    const auto skipped = atEachRestBetweenPasses([&] { return collector->postsSeen(); }, [] { return false; }, 90);
    EXPECT_GE(skipped.size(), 3u);
    EXPECT_EQ(std::count(skipped.begin(), skipped.end(), 0u), static_cast<long>(skipped.size()))
        << "a low battery keeps the events";
    platform::Battery::current().setLevel(0.30f);
    EXPECT_FALSE(WTDCManager::sharedInstance()->batteryTooLow());
    // The stored rows outlive the restart: the two events received at the end are the ones stored
    // at the top.
    install->restart();
    install->network().setFlags(0);
    WTDCManager::sharedInstance();
    // The settings start the sender paused, so each restart needs its own resume.
    WTDC::resumeVoduzuzerNotifications();
    // Success here means that the 90 clock seconds run out without a post.
    EXPECT_FALSE(stepUntil([&] { return collector->postsSeen() > 0; }, 90)) << "no network keeps the events";
    install->restart();
    install->network().setFlags(platform::ReachabilityFlag::reachable);
    WTDCManager::sharedInstance();
    WTDC::resumeVoduzuzerNotifications();
    EXPECT_TRUE(stepUntil([&] { return collector->received().size() == 2; }));
}

TEST_F(WTSenderTest, TheAddressAndTheRequestAreAsTheCollectorExpectsThem) {
    installApp();
    auto manager = WTDCManager::sharedInstance();
    const std::string base = collector->collectionUrl(sim::TestPki::collectorHost);
    // The address ends in "?" even without parameters; the verbose flag is appended after it.
    EXPECT_EQ(manager->eventsAddress(), base + "/" + kDataSource + "/events.svc?");
    WTDC::setDCSVerbose(true);
    EXPECT_EQ(manager->eventsAddress(), base + "/" + kDataSource + "/events.svc?dcsverbose=true");
    // Switched off again so that the request checked below uses the plain address.
    WTDC::setDCSVerbose(false);
    // A collection address ending in "/v1/" posts under "/v1//".
    EXPECT_TRUE(WTDC::set_WT_DC_URL(base + "/", false));
    // The last letter takes two UTF-8 bytes; the check on WT.ti below shows that it comes through
    // encoding, transport and decoding intact.
    WTDC::trackEvent(WTEvent::initWithEventPath(std::string("/docs"), std::string("Bl\xC3\xA5")));
    manager->drainEventQueue();
    WTDC::resumeVoduzuzerNotifications();
    ASSERT_TRUE(stepUntil([&] { return collector->received().size() == 1; }));
    const auto received = collector->received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].path, "/v1//" + std::string(kDataSource) + "/events.svc");
    EXPECT_EQ(received[0].value("WT.ti"), "Bl\xC3\xA5");
    EXPECT_EQ(received[0].value("WT.vt_f"), "1");
}

TEST_F(WTSenderTest, PauseThenStopReturnsPromptly) {
    installApp();
    auto manager = WTDCManager::sharedInstance();
    EXPECT_TRUE(manager->paused());
    // Measured on the machine's clock, since the install's clock does not move here. A paused
    // sender has no wake of its own to wait for, so the stop itself has to rouse it.
    const auto start = Clock::now();
    WTDC::shutdownEventTracking();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
    EXPECT_FALSE(manager->sendThreadRunning());
}

TEST_F(WTSenderTest, WaitingForTheSendThreadLastsUntilItIsStopped) {
    installApp();
    auto manager = WTDCManager::sharedInstance();
    // Waits on a thread of its own, with its own copy of the manager pointer, so the test can
    // watch it and then stop the sender.
    auto waiter = std::async(std::launch::async, [manager] { manager->waitForSendThreadToFinish(); });
    // The timeout is the expected answer: the wait must still be going on after 200 ms.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the sender still runs";
    WTDC::shutdownEventTracking();
    EXPECT_EQ(waiter.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_FALSE(manager->sendThreadRunning());
    const auto start = Clock::now();
    manager->waitForSendThreadToFinish();  // none left to wait for
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
}

TEST_F(WTSenderTest, TheForegroundResumesOnlyWhatTheBackgroundPaused) {
    struct Case {
        // Whether the settings let the sender go on in the background.
        bool bgSend;
        bool appPaused;
        bool pausedInBackground;
        bool pausedAfterReturn;
    };
    const Case cases[] = {
        {false, false, true, false},  // the background pauses, the foreground resumes
        {false, true, true, true},    // the app's pause stays
        {true, false, false, false},  // sending goes on in the background
        {true, true, true, true},     // the app's pause stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bgSend) + std::to_string(c.appPaused));
        installApp(false, [&](platform::Value& settings) { settings.set("wt_dc_enable_background_send", c.bgSend); });
        auto manager = WTDCManager::sharedInstance();
        // The app's own pause comes before the background's, so the manager has to remember who
        // paused it.
        if (c.appPaused) WTDC::suspendVoduzuzerNotifications();
        auto& center = platform::NotificationCenter::defaultCenter();
        center.post(platform::ui::kApplicationDidEnterBackgroundNotification);
        // Can be checked at once, because the observers have run by the time the post returns.
        EXPECT_EQ(manager->paused(), c.pausedInBackground);
        center.post(platform::ui::kApplicationWillEnterForegroundNotification);
        EXPECT_EQ(manager->paused(), c.pausedAfterReturn);
        install.reset();
    }
}

// A transport that fails inside the send pass with an exception nobody catches.
class ExplodingTransport final : public platform::UrlTransport {
public:
    // Throws where the sender starts its request, so the exception leaves through the send pass on
    // the library's own thread.
    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest&,
                                             std::shared_ptr<platform::UrlDelegate>) override {
        throw std::runtime_error("the collector link broke");
    }
};

TEST_F(WTSenderTest, AnExceptionInsideASendPassIsStoredAsAnErrorEvent) {
#if defined(__SANITIZE_THREAD__)
    // The thread checker cannot follow a child that starts threads after a
    // fork from a threaded process; the other two builds run this test.
    GTEST_SKIP() << "a forked child cannot start threads under the thread checker";
#endif
    // The child is forked from this test and shares its install.
    GTEST_FLAG_SET(death_test_style, "fast");
    installApp(true, [](platform::Value& settings) { settings.set("wt_dc_use_uncaught_exception_handler", true); });
    // Replaces the transport from SetUp before the child stores its event and resumes the sender.
    WTDCManager::setTransport(std::make_shared<ExplodingTransport>());
    // In the child, the first pass throws and the process ends with SIGABRT. Should nothing throw,
    // ten clock seconds run out and the exit with 0 fails the check.
    EXPECT_EXIT(
        {
            store(1);
            WTDC::resumeVoduzuzerNotifications();
            install->stepUntil([] { return false; }, 10);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    // The parent reads the rows the child wrote, as both use the same store.
    const auto stored = install->storedEvents();
    // The event that was being posted is still there, since its post never finished, and the error
    // event follows it.
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].rfind("dcsuri=%2Fapplication%2Ferror&", 0), 0u) << stored[1];
    EXPECT_EQ(testing::pairIn(stored[1], "WT.er"), "the%20collector%20link%20broke");
    EXPECT_EQ(testing::pairIn(stored[1], "WT.er_th").empty(), false);
    EXPECT_FALSE(testing::pairIn(stored[1], "WT.er_st").empty());
    // Leaves room for 512 characters before encoding, each growing to at most three, as "%20"
    // does.
    EXPECT_LE(testing::pairIn(stored[1], "WT.er_st").size(), 512u * 3);
}

}  // namespace
}  // namespace kesto
