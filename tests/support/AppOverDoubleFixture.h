#pragma once
// The whole app as a customer meets it: put together by AppMain and launched
// against the back-end double in process, on the virtual clock, with the
// background work on a manual executor that the steps drain. Screen fixtures
// derive from it, launch, wait for the session the launch opens and then
// log on or push their screens.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "app/SimulatedNetwork.h"
#include "backend/road/ConnectionUtility.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/ManualExecutor.h"
#include "platform/ui/LifecycleDriver.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/InActivityLogout.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/InProcessTransport.h"
#include "tests/backend/DoubleLogOnSupport.h"

namespace kesto::testing {

class AppOverDoubleFixture : public ::testing::Test {
protected:
    void TearDown() override {
        driver.reset();
        ConnectionUtility::setTransport(nullptr);
        environment.reset();
    }

    // A fresh process with the double as the bank; the app started and
    // launched. Unless `options` name another, the network is a simulated
    // one, reachable.
    void launchApp(AppEnvironment::Options options = {}) {
        backend = std::make_shared<sim::BackendDouble>(sim::DiffieHellmanGroup::modp768());
        launchAppOnTheSameBank(std::move(options));
    }

    // launchApp with the double as it is: a start of the app after an end
    // (the app's environment gone first) meets the bank that knows what it did.
    void launchAppOnTheSameBank(AppEnvironment::Options options = {}) {
        options.transport = bankTransport(std::make_shared<sim::InProcessTransport>(backend));
        environment = std::make_unique<AppEnvironment>(options);
        network = environment->network();
        executor = std::make_shared<platform::ManualExecutor>();
        platform::BackgroundExecutor::setShared(executor);
        application = AppMain::start();
        driver = std::make_unique<platform::ui::LifecycleDriver>(application);
        driver->setMainStoryboardName(kMainStoryboard);
        driver->launch();
    }

    // The road to the double as the app is given it; a fixture may watch it.
    virtual std::shared_ptr<platform::UrlTransport> bankTransport(std::shared_ptr<platform::UrlTransport> toDouble) {
        return toDouble;
    }

    // Lets the launch's session chain run until the app holds its request
    // token (a fatal failure when it never comes).
    void waitForSession() {
        for (int i = 0; i < 400 && Utils::getTokenID().value_or("").empty(); ++i) step(0.01);
        settle();
        ASSERT_FALSE(Utils::getTokenID().value_or("").empty()) << "the session chain did not open";
    }

    // The fixture's customer logs on in the open session as the passcode
    // screen does (a fatal failure when the double refuses).
    void logOn(const std::string& mobileNumber = "98765432", const std::string& pin = "1357") {
        const auto token = logOnInOpenSession(mobileNumber, pin, [this](const std::function<bool()>& done) {
            for (int i = 0; i < 100 && !done(); ++i) step(0.01);
        });
        ASSERT_TRUE(token.has_value()) << "the customer could not log on";
    }

    // Time passes; background work runs as it comes.
    void step(double seconds = 0.05) {
        executor->drain();
        environment->advance(seconds);
        executor->drain();
        environment->advance(0);
    }
    // Steps until nothing changes for a while.
    void settle() {
        for (int i = 0; i < 20; ++i) step(0.05);
    }

    // How long to wait for a payment's outcome, and what else the wait does.
    struct OutcomeWait {
        int steps = 100;                  // at most this many steps
        double seconds = 0.05;            // each this long
        std::function<void()> eachStep;   // a check that must hold before every step
        std::function<bool()> stopAlso;   // a second reason to stop waiting
    };
    // Steps until the pay screen tells an outcome (its status leaves "not
    // failed yet"), `wait.stopAlso` holds, or the steps run out. The screen's
    // own outcome type is read from it, so this fixture names no payment road.
    template <class PayScreen>
    void waitForOutcome(const PayScreen& screen, const OutcomeWait& wait = {}) {
        using Outcome = decltype(screen.paymentStatus());
        for (int i = 0; i < wait.steps && screen.paymentStatus() == Outcome::notFailedYet; ++i) {
            if (wait.stopAlso && wait.stopAlso()) return;
            if (wait.eachStep) wait.eachStep();
            step(wait.seconds);
        }
    }

    static std::shared_ptr<platform::ui::NavigationController> nav() {
        auto window = AppDelegate::shared()->window();
        return window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                      : nullptr;
    }
    // Pushes `screen` onto the root navigation stack and lets it appear.
    void push(const std::shared_ptr<platform::ui::ViewController>& screen) {
        nav()->pushViewController(screen, false);
        settle();
    }
    static std::string frontAlertMessage() {
        const auto alert = platform::ui::testing::frontmostAlert();
        return alert ? alert->message : "";
    }

    // The requests the double received for `endpoint`, oldest first: a key of
    // the endpoint list, or the end of the path the app addressed.
    std::vector<sim::RequestRecord> recordsFor(const std::string& endpoint) const {
        std::vector<sim::RequestRecord> found;
        for (const auto& record : backend->records()) {
            const bool named = record.endpointKey == endpoint || record.path.ends_with(endpoint);
            if (named) found.push_back(record);
        }
        return found;
    }

    std::unique_ptr<AppEnvironment> environment;
    std::shared_ptr<platform::ManualExecutor> executor;
    std::shared_ptr<sim::BackendDouble> backend;
    std::shared_ptr<SimulatedNetwork> network;
    std::shared_ptr<InActivityLogout> application;
    std::unique_ptr<platform::ui::LifecycleDriver> driver;
};

}  // namespace kesto::testing
