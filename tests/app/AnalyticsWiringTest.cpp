// The app's analytics: the shell's events go to the analytics library, which
// stores them in its own event store.
#include <gtest/gtest.h>

#include "app/AppEnvironment.h"
#include "app/WTDCAnalytics.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/WTEvent.h"

#include "shell/AppDelegate.h"
#include "shell/BaseViewViewController.h"
#include "shell/ShellServices.h"

#include "platform/Sandbox.h"
#include "platform/ui/Application.h"
#include "platform/ui/LifecycleDriver.h"

#include <chrono>
#include <thread>

namespace kesto {
namespace {

// Runs the shell's tracking calls against the real analytics adapter and reads back what reached
// the event store. The environment is a member, so it is built before SetUp puts the adapter into
// the shared shell services, and it lasts until the test is over.
class AnalyticsWiringTest : public ::testing::Test {
protected:
    AppEnvironment environment;
    void SetUp() override { ShellServices::shared().analytics = std::make_shared<WTDCAnalytics>(); }

    // Without a store this gives an empty list, so a test fails on its row count instead of on a
    // null pointer.
    std::vector<WTDCStore::EventRow> stored() {
        auto store = WTDCManager::sharedInstance()->store();
        return store ? store->allEvents() : std::vector<WTDCStore::EventRow>{};
    }
};

TEST_F(AnalyticsWiringTest, EveryCallOfTheScreensHelperStoresItsEvent) {
    auto screen = std::make_shared<BaseViewViewController>();
    screen->view();
    for (const char* what : {"Log on", "Send money", "Request money", "Log out"}) {
        screen->trackWebTrendEventsWithEventDescription(what, "tapped", 11);
    }
    // Tracking only queues an event; the rows can be counted once the queue is drained. Exactly
    // four rows also shows that asking for the view stores nothing itself.
    WTDCManager::sharedInstance()->drainEventQueue();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[0].value->find("&WT.ti=Log%20on&"), std::string::npos);
    EXPECT_NE(rows[3].value->find("&WT.ti=Log%20out&"), std::string::npos);
    EXPECT_NE(rows[3].value->find("&WT.ev=tapped"), std::string::npos);
    // The event path is the app's Documents folder, encoded like every value.
    EXPECT_EQ(rows[0].value->rfind("dcsuri=" + WTEvent::EncodeValue(platform::Sandbox::current()->documents().string()), 0),
              0u);
}

TEST_F(AnalyticsWiringTest, TerminatingRightAfterTrackingStoresTheExitEvent) {
    auto screen = std::make_shared<BaseViewViewController>();
    screen->view();
    screen->trackWebTrendEventsWithEventDescription("Log on", "tapped", 11);
    auto application = std::make_shared<platform::ui::Application>();
    platform::ui::Application::install(application);
    application->setDelegate(AppDelegate::shared());
    platform::ui::LifecycleDriver driver(application);
    // Nothing drains the queue here, so the two rows below show that termination writes both the
    // waiting tap and its own exit event, in that order.
    driver.terminate();
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].value->rfind("dcsuri=%2Fapplication%2Fterminate&WT.ti=Kesto&", 0), 0u);
}

}  // namespace
}  // namespace kesto
