// The analytics collector's journeys:
//   - collector-outage: the collector refuses every post for two minutes of
//     the phone's clock while she uses the app; the analytics sender keeps
//     the phone's clock, which the run moves fifty times faster than real
//     time (no real minutes pass); afterwards every event she made arrives,
//     each once;
//   - fresh-install, continued: the walkthrough's two taps are events of the
//     analytics library; at the next start, with her first tap, they reach
//     the collector.
#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"

#include "profile/ChangeEmail_IdViewController.h"
#include "profile/MyProfileViewController.h"

#include "app/AppEnvironment.h"
#include "model/AsyncImageView.h"
#include "onboarding/DemoViewController.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "shell/BaseTabViewController.h"

#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// One received screen event as a person would read it: its title and its name.
std::string describeScreenEvent(const CollectedEvent& event) {
    std::string what = event.value("WT.ti");
    if (!event.value("WT.ev").empty()) what += " (" + event.value("WT.ev") + ")";
    return what;
}

std::vector<std::string> screenEvents(const std::vector<CollectedEvent>& events) {
    std::vector<std::string> described;
    for (const auto& event : events) {
        if (event.value("dcsuri").rfind("/application/", 0) != 0) described.push_back(describeScreenEvent(event));
    }
    return described;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const auto& text : texts) all += (all.empty() ? "" : ", ") + text;
    return all.empty() ? "none" : all;
}

std::string minutesAndSeconds(double seconds) {
    const int whole = static_cast<int>(seconds + 0.5);
    return std::to_string(whole / 60) + ":" + (whole % 60 < 10 ? "0" : "") + std::to_string(whole % 60);
}

}  // namespace

void DeviceRun::wakeOnCollector() {
    std::weak_ptr<platform::MainLoop> loop = platform::MainLoop::mainShared();
    collector_->setOnPost([loop] {
        if (auto main = loop.lock()) main->postFromAnyThread([] {});
    });
}

bool DeviceRun::collectorOutage() {
    auto* clock = environment_->clock();
    if (!clock) return false;
    auto& loop = platform::MainLoop::main();
    // The phone's clock runs fifty times faster than real time: a second of it
    // per tick, while the network and the library's collection thread (which
    // stores queued events once a second of real time) work in real time.
    auto fastClock = [&](const std::function<bool()>& done, double phoneSeconds) {
        const double from = clock->loopTime();
        while (!done()) {
            if (clock->loopTime() - from > phoneSeconds) return false;
            loop.runUntil(done, 0.02);
            if (done()) break;
            loop.advance(1.0);
            printIfChanged();
        }
        return true;
    };

    collector_->setStandingStatus(503);
    const double outageFrom = clock->loopTime();
    note("the analytics collector answers every post with 503 for the next two minutes of the phone's clock");
    if (!launchReturningUser()) return false;
    typePasscode("1357", "her passcode");
    if (!waitOnVirtualClock("the home tab bar after the log-on",
                            [] { return homeTabBar() && loadingOverlayGone(); }))
        return false;
    answerNewPhoneQuestion();

    // She uses the app meanwhile: her profile's e-mail row, and back.
    auto tabs = homeTabBar();
    auto tab = tabs ? std::dynamic_pointer_cast<BaseTabViewController>(tabs->selectedViewController()) : nullptr;
    if (!tab || !tab->userImageBtn()) return false;
    note("she taps her photo in the header");
    tap(tab->userImageBtn());
    if (!waitOnVirtualClock("her profile", [] {
            auto profile = topScreenOfKind<MyProfileViewController>();
            return profile && profile->tblMyprofile() && loadingOverlayGone();
        }))
        return false;
    if (!tapProfileRow(MyProfileViewController::emailSection, 0, "her e-mail address")) return false;
    if (!waitOnVirtualClock("the e-mail change", [] {
            auto screen = topScreenOfKind<ChangeEmail_IdViewController>();
            return screen && screen->txtEmil() && loadingOverlayGone();
        }))
        return false;
    auto email = topScreenOfKind<ChangeEmail_IdViewController>();
    auto back = email->navigationItem().leftBarButtonItem();
    if (!back || !back->customView()) return false;
    note("she taps the back button");
    tap(back->customView());
    if (!waitOnVirtualClock("her profile again",
                            [] { return topScreenOfKind<MyProfileViewController>() != nullptr && loadingOverlayGone(); }))
        return false;

    // The rest of the two minutes passes on the phone's clock.
    note("she leaves the phone on her profile");
    size_t refusals = 0;
    const bool outageOver = fastClock(
        [&] {
            if (collector_->postsSeen() != refusals) {
                refusals = collector_->postsSeen();
                note(minutesAndSeconds(clock->loopTime() - outageFrom) +
                     " into the outage the collector has refused " + std::to_string(refusals) +
                     (refusals == 1 ? " post" : " posts"));
            }
            return clock->loopTime() - outageFrom >= 120;
        },
        130.0);
    if (!outageOver) return false;
    collector_->setStandingStatus(200);
    note("two minutes of the phone's clock after it began refusing, the collector takes posts again; it has "
         "received " + std::to_string(collector_->received().size()) + " events");

    const std::vector<std::string> made = {"Login (Login Event)", "My profile (E-mail)"};
    if (!fastClock([&] { return screenEvents(collector_->receivedEachOnce()).size() >= made.size(); }, 600.0)) {
        note("the collector received only " + joined(screenEvents(collector_->received())));
        return false;
    }
    const auto received = collector_->received();
    note("the collector received " + joined(screenEvents(received)) + ", " +
         minutesAndSeconds(clock->loopTime() - outageFrom) + " after it began refusing");
    const bool eachOnce = collector_->receivedEachOnce().size() == received.size();
    note(eachOnce ? "each event arrived once" : "SOME EVENTS ARRIVED TWICE");
    return eachOnce && screenEvents(received) == made;
}

bool DeviceRun::walkthroughEventsAtTheNextStart() {
    const size_t before = collector_->received().size();
    if (!restartApp()) return false;
    wakeOnCollector();
    driver_->launch();
    if (!waitFor("the walkthrough at the next start",
                 [] { return topScreenOfKind<DemoViewController>() != nullptr && loadingOverlayGone(); }))
        return false;
    // The library starts with the first event of a start: she taps Existing
    // user again, and what the last start stored goes out with it.
    auto demo = topScreenOfKind<DemoViewController>();
    note("she taps " + demo->existingUserButton()->currentTitle() + " again");
    tap(demo->existingUserButton());
    if (!waitFor("the reactivation", [] { return topScreenOfKind<ReactivateViewContoller>() != nullptr; }))
        return false;
    note("the app sends what it stored to the collector");
    const std::vector<std::string> made = {"Open Kesto New (Sign Up)", "Open Kesto New (Existing User)",
                                           "Open Kesto New (Existing User)"};
    auto walkthroughEvents = [&] {
        const auto all = collector_->receivedEachOnce();
        return screenEvents(std::vector<CollectedEvent>(all.begin() + static_cast<long>(std::min(before, all.size())),
                                                        all.end()));
    };
    const bool arrived = platform::MainLoop::main().runUntil(
        [&] { return walkthroughEvents().size() >= made.size(); }, options_.patience);
    note("the collector received " + joined(walkthroughEvents()) +
         " (the last start's two taps, then this start's)");
    return arrived && walkthroughEvents() == made;
}

}  // namespace kesto::sim
