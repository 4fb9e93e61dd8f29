// The analytics journey: what the app records while a customer uses it, and
// how those events reach the collection server (its double, started with the
// app). She logs on, logs out from her profile and logs on again, the app is closed (its exit event is
// stored before it ends), and at the next start the stored events go out with
// her visitor and visit pairs.
#include "sim/device/DeviceRun.h"
#include "sim/server/collector/CollectorDouble.h"

#include "sim/server/TestPki.h"

#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kesto::sim {

namespace {

// One received event as a person would read it.
std::string describe(const CollectedEvent& event) {
    const std::string path = event.value("dcsuri");
    std::string what = path.rfind("/application/", 0) == 0 ? path : "a screen event";
    what += " \"" + event.value("WT.ti") + "\"";
    if (!event.value("WT.ev").empty()) what += " (" + event.value("WT.ev") + ")";
    return what;
}

// The app deletes a stored event only once it has read the collector's
// answer; an event whose answer it never read (the app closed while the post
// was on its way) goes again, the same event made at the same moment in the
// same visit.
bool repeatsOneOf(const std::vector<CollectedEvent>& events, const CollectedEvent& event) {
    return std::any_of(events.begin(), events.end(),
                       [&](const CollectedEvent& earlier) { return earlier.sameEventAs(event); });
}

}  // namespace

bool DeviceRun::analytics() {
    if (!logOnByTouch()) return false;
    if (!logOut()) return false;
    if (!pinByTouch()) return false;
    note("by now the collector received " + std::to_string(collector_->received().size()) + " events");
    if (!restartApp()) return false;
    if (!logOnByTouch()) return false;

    // Two log-ons with her log-out from the profile between them and the exit
    // event of the first visit, then the log-on of this one.
    note("the app sends what it stored to the collector");
    // The collector hears the app's send thread, which tells the main loop
    // nothing: a beat keeps the loop turning, so the wait ends when the events
    // arrive, not at its deadline.
    auto& loop = platform::MainLoop::main();
    auto beat = loop.scheduleTimer(0.05, true, [] {});
    const bool arrived = loop.runUntil([&] { return collector_->receivedEachOnce().size() >= 5; }, options_.patience);
    beat->invalidate();
    const auto received = collector_->received();
    std::vector<CollectedEvent> seen;
    for (const auto& event : received) {
        if (repeatsOneOf(seen, event)) {
            note("the collector received " + describe(event) +
                 " again: the app had not read the collector's answer to it before it closed");
            continue;
        }
        note("the collector received " + describe(event));
        seen.push_back(event);
    }
    if (!arrived) {
        note("the collector received " + std::to_string(seen.size()) + " different events, not 5");
        return false;
    }
    const std::vector<std::string> expected = {"a screen event \"Login\" (Login Event)",
                                               "a screen event \"My profile\" (Logg out)",
                                               "a screen event \"Login\" (Login Event)",
                                               "/application/terminate \"Kesto\"",
                                               "a screen event \"Login\" (Login Event)"};
    bool inOrder = true;
    for (size_t i = 0; i < expected.size(); ++i) inOrder = inOrder && describe(seen[i]) == expected[i];
    // One visitor throughout; each event names its visit as "<visitor>.<visit>".
    const std::string visitor = seen.front().value("WT.co_f");
    bool paired = !visitor.empty();
    for (const auto& event : received) {
        paired = paired && event.value("WT.co_f") == visitor && event.value("WT.vtid") == visitor &&
                 event.value("WT.vt_sid") == visitor + "." + event.value("WT.vtvs");
    }
    note(std::string("the events arrived ") + (inOrder ? "in the order she made them" : "OUT OF ORDER") +
         (paired ? ", all from one visitor with their visit" : ", WITHOUT their visitor and visit pairs"));
    return inOrder && paired;
}

}  // namespace kesto::sim
