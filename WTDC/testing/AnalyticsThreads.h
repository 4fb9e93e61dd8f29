#pragma once
// What the analytics library's own threads are doing, for the tests and the
// simulated device, which move the phone's clock themselves: whether the
// threads are at rest, the next moment one of them waits for, their idle rests
// passed over at once, and the sender's passes. The app never asks: these read
// the manager's threads' state under its own locks (a friend of WTDCManager),
// from any thread.
#include <optional>

namespace kesto {

class WTDCManager;

namespace testing {

class AnalyticsThreads {
public:
    // True while neither of the library's threads has anything to do before
    // a moment of the clock still ahead: each rests until such a moment, the
    // sender waits for a resume, or the thread does not run. A thread whose
    // moment the clock has reached counts as busy until it rests again, so a
    // clock moved only while this holds sees every thread do its work at the
    // moment it meant to, however long the work takes.
    static bool threadsAtRest(const WTDCManager& manager);
    // The earliest moment of the clock a thread of the library rests until;
    // none while neither rests on the clock.
    static std::optional<double> nextRestEnd(const WTDCManager& manager);
    // For a run that moves the clock itself, far at once: while the library
    // would find nothing to do at its threads' coming moments (nothing queued,
    // the session record written, and the sender waiting for a resume or,
    // with nothing stored, neither paused nor in a pass, its last pass done,
    // on a network it can reach), moves each thread's rest on to its first
    // moment at or after `horizon` along the thread's own beat (the moments it
    // would have rested until one after the other, finding nothing at each),
    // so the threads are in the state they would be in at `horizon` without
    // waking at each of those moments. That nothing gives the library work
    // before `horizon` (the app's next timer, an answer to come) is the
    // caller's to know, and so is the phone's battery, read at each pass and
    // taken as it was at the last. False, and nothing moved, when the library
    // has something to do.
    static bool passIdleRestsUntil(WTDCManager& manager, double horizon);
    // True from the moment the sender begins a pass until the pass is over: a
    // pause asked for meanwhile lets the pass finish, and none begins after it.
    static bool sendPassUnderWay(const WTDCManager& manager);
    // The passes the sender has ended so far, skipped ones included.
    static int passesMade(const WTDCManager& manager);
};

}  // namespace testing
}  // namespace kesto
