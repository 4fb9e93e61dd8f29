#pragma once
// Plays one seed: the app on the simulated device (DeviceRun, its phone
// clock virtual and the bank's double answering on the phone's main loop)
// with the returning customer, her paired watch and two merchant apps, while
// a seeded generator chooses and orders the outside events: merchant links
// (one or several orders), pushes and notification actions, the watch's
// requests, background, foreground, an orderly end or a kill of the app and
// its next launch, her finger on what the screen offers (through the hit
// test), the bank's answers delayed, refused, with another amount, lost
// after it acted or overtaken, the phone's clock moved past its limits, a
// log-out and a profile deletion. After every step it reads what happened
// into a history (History.h) and checks the invariants on it.
//
// Everything the play depends on is drawn from the seed or runs on the
// phone's clock, so a seed plays the same events in the same order each
// time: its event log is the same. Main thread only; one per process at a
// time (the app's services are process-wide).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/explore/History.h"
#include "sim/explore/Invariants.h"

namespace platform::ui {
class Application;
}

namespace kesto::sim {

class DeviceRun;

// A small seeded generator (splitmix64): the same numbers for a seed on
// every machine and library.
class SeededRandom {
public:
    explicit SeededRandom(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // A number from 0 to n - 1 (0 when n is 0).
    int below(int n);
    // True `percent` times in a hundred.
    bool chance(int percent) { return below(100) < percent; }
    // A whole number from `low` to `high`.
    int between(int low, int high) { return low + below(high - low + 1); }

private:
    uint64_t state_;
};

class Explorer {
public:
    struct Options {
        uint64_t seed = 1;
        // Outside events played before the app is left to settle.
        int steps = 40;
        // Where the run's own transcript (screens and narration) goes; null: nowhere.
        std::FILE* transcript = nullptr;
    };
    struct Outcome {
        // One line per event played, and what the app and the bank did.
        std::vector<std::string> events;
        std::vector<Violation> violations;
        // The run could not start (no violation of the app's).
        bool broken = false;
    };

    explicit Explorer(Options options);
    ~Explorer();
    Explorer(const Explorer&) = delete;
    Explorer& operator=(const Explorer&) = delete;

    Outcome play();

private:
    // At most this many 400 s rests at the end.
    static constexpr int kSettleRounds = 4;

    bool start();
    void step();
    // The outside events.
    void links();
    void typePin();
    void tapPay();
    void tapSomething();
    void toBackground();
    void toForeground();
    // Her tap on the first button of an alert on screen; false when none is up.
    bool answerAlert();
    // She comes back to the app (or opens it when it is not running).
    void comeBack();
    // The app ends: she ends it, or the phone kills it; then, sometimes, she opens it again.
    void endInOrder();
    void kill();
    void endAndLaunch(bool kill);
    void push();
    void notificationAction();
    void watchRequest();
    void bankFault();
    void moveClock();
    // Her profile opened from the photo in the home tab bar's header; false
    // (told) when the tab bar is not in front or no photo is drawn.
    bool openHerProfile();
    void logOut();
    void deleteProfile();
    // Brings the app up when it is not running, with a merchant link or without.
    void launch(const std::string& url, const std::string& source);
    // The phone at rest for `seconds` of its clock, in short ticks.
    void pass(double seconds);
    // Her finger through the hit test on the control the screen's dump names
    // by `pattern`; false when none is drawn.
    bool tapControl(const std::string& pattern, const std::string& what);
    // Reads what happened since the last look into the history, then checks it.
    void observe();
    void check();
    void checkStores();
    void rememberHerKey(const platform::Value& message);
    void log(const std::string& line);
    std::string screen() const;
    bool appRunning() const;

    Options options_;
    SeededRandom random_;
    std::unique_ptr<DeviceRun> run_;
    std::FILE* sink_ = nullptr;
    ExploredHistory history_;
    Outcome outcome_;
    int step_ = 0;
    int ordersMade_ = 0;
    // How much of the app's opened URLs, the bank's records, the watch's
    // messages and replies and the collector's events was read already.
    // Held, not only its address: a later start's application could take the
    // ended one's address, and its first answers would read as already seen.
    std::weak_ptr<platform::ui::Application> application_;
    std::size_t urlsRead_ = 0;
    std::size_t recordsRead_ = 0;
    std::size_t watchRead_ = 0;
    std::size_t repliesRead_ = 0;
    std::size_t collectorRead_ = 0;
    std::vector<std::string> paidSeen_;
    // The bank was asked to delete her profile; the watch was told to clear its data.
    bool bankDeleted_ = false;
    bool watchWiped_ = false;
    bool running_ = false;
    bool active_ = false;
};

}  // namespace kesto::sim
