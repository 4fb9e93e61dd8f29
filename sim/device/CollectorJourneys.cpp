// The walkthrough of a fresh install and the analytics collector's journeys,
// played as a person plays them: every finger goes through the hit test to a
// control found by what the screen draws, every key to what is being edited,
// and every check reads the screen's text or what the collector received.
//   - fresh-install: the walkthrough's pages from the tutorial feed, flicked
//     one by one; Sign up, back with Cancel (she stops the set-up), then
//     Existing user. The two taps are events of the analytics library; at
//     the next start, with her first tap, they reach the collector;
//   - collector-outage: the collector refuses every post for two minutes of
//     the phone's clock while she uses the app; the analytics library's
//     threads keep the phone's clock, which the run moves fifty times faster
//     than real time (no real minutes pass); afterwards every event she made
//     arrives, each once.
#include "sim/device/DeviceRun.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/OnScreen.h"

#include "app/AppEnvironment.h"

#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cmath>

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

// The walkthrough on top, at rest.
constexpr const char* kWalkthrough = R"(screens: NavigationController > DemoViewController\n)";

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
    // per tick, while the network works in real time. Each move waits for the
    // analytics library's threads (they keep the phone's clock) to be at rest
    // and stops at their moments, so the refusals come at the same moments
    // of the phone's time in every run.
    auto fastClock = [&](const std::function<bool()>& done, double phoneSeconds) {
        const double from = clock->loopTime();
        while (!done()) {
            if (clock->loopTime() - from > phoneSeconds) return false;
            loop.runUntil(done, 0.02);
            if (done()) break;
            movePhoneClock(1.0);
            printIfChanged();
        }
        return true;
    };

    collector_->setStandingStatus(503);
    const double outageFrom = clock->loopTime();
    note("the analytics collector answers every post with 503 for the next two minutes of the phone's clock");
    // She uses the app meanwhile: she logs on, opens her profile's e-mail
    // row, and goes back.
    if (!logOnByTouch()) return false;
    if (!tapShown(R"(^image "kesto_homepage_default_image")", "her photo in the header")) return false;
    if (!screenMatches("her profile", R"(screens: [^\n]*> MyProfileViewController\n[^]*row \d+\.\d+\n\s*label "E-mail")"))
        return false;
    if (!tapShown(R"(^row \d+\.\d+ E-mail )", "her e-mail address")) return false;
    if (!screenMatches("the e-mail change", R"(screens: [^\n]*> ChangeEmail_IdViewController\n)")) return false;
    if (!tapShown(R"(^button "Profile"$)", "the back button")) return false;
    if (!screenMatches("her profile again", R"(screens: [^\n]*> MyProfileViewController\n)")) return false;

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

bool DeviceRun::freshInstall() {
    driver_->launch();
    // The tutorial feed gives the walkthrough its pages: "page 1 of 4".
    if (!screenMatches("the walkthrough's pages from the tutorial feed",
                       std::string(kWalkthrough) + R"([^]*\n\s*page 1 of ([2-9]|\d\d+)\n)"))
        return false;
    const auto pages = ScreenPattern(R"(\n\s*page 1 of (\d+)\n)").groupIn(lastScreen_);
    if (!pages) return false;
    const int total = std::stoi(*pages);
    // One page's picture drawn, from the screen's left edge: the last flick
    // has come to rest.
    auto atRest = [] {
        std::vector<ui::Rect> pictures;
        for (const auto& view : onscreen::drawn<ui::ImageView>(onscreen::screen())) {
            const auto& image = view->image();
            if (image && image->name().ends_with(".jpg")) pictures.push_back(onscreen::windowRect(*view));
        }
        return pictures.size() == 1 && std::abs(pictures.front().minX()) < 0.5;
    };
    for (int page = 2; page <= total; ++page) {
        if (!waitFor("one page at rest", atRest)) return false;
        // The page's picture, where her finger starts.
        // Across most of the screen's width: a page still settling from the
        // last flick turns on all the same.
        if (!fingerOnDrawn(R"(^image "[^"]+\.jpg")", "the page's picture", -200)) return false;
        if (!screenMatches("page " + std::to_string(page) + " of " + std::to_string(total),
                           "\n\\s*page " + std::to_string(page) + " of " + std::to_string(total) + "\n"))
            return false;
    }
    if (!tapShown(R"(^button "Sign up"$)", "Sign up")) return false;
    if (!screenMatches("the customer identification", R"(screens: [^\n]*> CustomerIdentificationViewController\n)"))
        return false;
    if (!tapShown(R"(^bar button "Cancel"$)", "Cancel")) return false;
    // The app asks whether she wants to stop setting it up: she does.
    if (!tapShown(R"(^alert button "OK"$)", "OK")) return false;
    if (!screenMatches("the walkthrough again", kWalkthrough)) return false;
    if (!tapShown(R"(^button "Existing user"$)", "Existing user")) return false;
    return screenMatches("the reactivation", R"(screens: [^\n]*> ReactivateViewContoller\n)");
}

bool DeviceRun::walkthroughEventsAtTheNextStart() {
    const size_t before = collector_->received().size();
    if (!restartApp()) return false;
    wakeOnCollector();
    driver_->launch();
    if (!screenMatches("the walkthrough at the next start", kWalkthrough)) return false;
    // The library starts with the first event of a start: she taps Existing
    // user again, and what the last start stored goes out with it.
    if (!tapShown(R"(^button "Existing user"$)", "Existing user again")) return false;
    if (!screenMatches("the reactivation", R"(screens: [^\n]*> ReactivateViewContoller\n)")) return false;
    note("the app sends what it stored to the collector");
    // On a slow phone the last start may already have sent some of them:
    // every tap arrives, each once, by the end of this start.
    const std::vector<std::string> made = {"Open Kesto New (Sign Up)", "Open Kesto New (Existing User)",
                                           "Open Kesto New (Existing User)"};
    auto walkthroughEvents = [&] { return screenEvents(collector_->receivedEachOnce()); };
    const bool arrived = platform::MainLoop::main().runUntil(
        [&] { return walkthroughEvents().size() >= made.size(); }, options_.patience);
    note("the collector received " + joined(walkthroughEvents()) + " (the last start's two taps, then this start's; " +
         std::to_string(before) + " events had arrived before the restart)");
    return arrived && walkthroughEvents() == made;
}

}  // namespace kesto::sim
