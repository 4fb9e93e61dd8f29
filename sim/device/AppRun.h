#pragma once
// The running app of a device run: a phone (320 x 568 points unless the
// options give the 3.5-inch one, 320 x 480) with its own sandbox and
// keychain (a fresh install in a temporary folder unless a folder is given),
// the back-end double on loopback HTTPS presenting the certificate the app
// pins, the analytics collector's double, the app's process-wide services
// installed by the scoped environment (AppEnvironment) and the app put
// together by AppMain, with its lifecycle (launch, background, restart,
// close), the phone's clock and the phone's stand-ins (a push, her watch).
//
// It owns the servers, the environment (and with it the install folder it
// made) for its lifetime. It tells what it does in the narration, and a phone
// not at rest when its clock must move is a fault of the run. Main thread only.

#include "sim/device/Narration.h"
#include "sim/device/ScreenChecks.h"
#include "sim/server/BackendDouble.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/LifecycleDriver.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class LocationService;
class MainLoop;
class VirtualClock;
class ScriptedWatchSession;
class Value;
}

namespace kesto {
class AppEnvironment;
}

namespace kesto::sim {

class CountingTransport;
class InProcessTransport;
class HttpsServer;
class CollectorDouble;

struct DeviceOptions {
    // The journey played (its name in the table of journeys).
    std::string scenario = "registration";
    // Where the install lives; empty: a temporary folder removed afterwards.
    std::filesystem::path installFolder;
    // Longest wait for any one screen, in seconds of real time.
    double patience = 60;
    // The phone's screen in points: the 4-inch phone's unless --phone says
    // otherwise (phoneScreenNamed).
    platform::ui::Size screen{320, 568};
    // A push to inject (a JSON file of the push's user information) once the
    // scenario's screens were shown; empty for none.
    std::filesystem::path pushFile;
    // Where to write a picture of every screen and an index of them; empty for none.
    std::filesystem::path picturesFolder;
    // Instead of a scenario: the app is driven from a browser page on
    // loopback (port 0: a free one), from a fresh install or as the returning
    // customer of the journeys.
    bool browser = false;
    int browserPort = 0;
    bool returningCustomer = false;
    // The phone's clock is virtual whatever the scenario, and the bank's
    // double answers on the phone's main loop (in process, without sockets):
    // every answer and every delay falls at a moment of the phone's time,
    // the same in every run (the explorer of sim/explore).
    bool answersOnPhoneTime = false;
};

// Moves the main loop's virtual clock on by `seconds` from one rest of the
// phone to the next: before each step and at the end `waitForRest` lets it
// come to rest; while `nothingUnderWay` holds (no call to the bank) and
// nothing is posted, the analytics library's rests in which it would find
// nothing to do are passed over up to the loop's next timer; then the clock
// moves to the first moment a thread rests until, or to the end, the loop's
// timers due on the way firing at their own moments.
void moveClockFromRestToRest(platform::MainLoop& loop, platform::VirtualClock& clock, double seconds,
                             const std::function<void()>& waitForRest, const std::function<bool()>& nothingUnderWay);

// The screen of the phone named as --phone names it ("4": 320 x 568 points,
// "3.5": 320 x 480); nullopt for a name the device does not know.
std::optional<platform::ui::Size> phoneScreenNamed(const std::string& name);

class AppRun {
public:
    // With `virtualClock` the phone's clock is virtual: the run lets the
    // phone's long waits pass at once (its pace is otherwise real time).
    AppRun(const DeviceOptions& options, bool virtualClock, Narration& narration, ScreenChecks& checks);
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // The install, the servers and the app, not yet launched; false (told)
    // when any could not be made.
    bool setUp();
    void tearDown();
    // Ends the app and starts it again as the phone would: a new process over
    // the same install folder, the double still running; not launched.
    bool restartApp();
    // The two halves of a restart: the app ends (its process and services
    // gone, the install kept), and starts again, not yet launched.
    void endApp();
    // The app ends as a killed process ends: nothing of it runs at its end
    // (no close, no saving); the install is kept as it was at that moment.
    void killApp();
    bool startApp();
    bool startEnvironment();
    bool connectApp();
    // Starts the analytics collection server's double and ships its address
    // in the install's analytics settings.
    bool startCollector(const std::filesystem::path& resources);
    // She closes the app and the phone ends it. With `afterSending` she
    // closes it once the analytics library has sent what it will send (the
    // run's last close: what the collector received is then what the app
    // sent before she closed it, in every run). Then the library's sender
    // finishes the pass under way and begins none (the phone ends the
    // process: a post cut off there would go again at the next start, and
    // the exit event the close stores would go out before the process ends),
    // and the app terminates.
    void closeApp(bool afterSending);
    // What a returning customer's install holds before the launch: her
    // profile set up (prepareReturningProfile) on the phone the bank knows
    // as hers.
    void prepareReturningUser();
    // Her profile set up on the phone: the app launched before, her number
    // in the keychain.
    void prepareReturningProfile();

    // The phone lies untouched for `seconds` of its (virtual) clock.
    void letPhoneLieIdle(double seconds);
    // Moves the phone's virtual clock on by `seconds`, each time the phone is
    // at rest (it waits, the main loop running, with the default patience):
    // no call to the bank is under way but those whose answers the double
    // holds back for the clock to move (a move past a call's time-out while
    // its answer is on its way would end the call as timed out, however soon
    // the answer would come), and the analytics library's threads rest. The
    // clock stops at each moment such a thread or a held-back answer waits
    // for, and the move ends with the phone at rest again, so what they do
    // happens at their moment of the phone's time, whatever the machine's load.
    // Where the library would find nothing to do at its moments, they are
    // passed over up to the app's next timer: a phone at rest for a week
    // moves in moments of real time.
    void movePhoneClock(double seconds);
    // movePhoneClock, the phone's clock then staying that far ahead of real
    // time across a restart of the app.
    void moveClockAhead(double seconds);
    bool bankCallsAtRest() const;
    // No call to the bank under way at all, none held back either (answers
    // on the phone's main loop come at its timers).
    bool noBankCallUnderWay() const;
    // The bank's calls at rest and the analytics library's threads at rest
    // (AnalyticsThreads::threadsAtRest), or no library running.
    bool phoneAtRest() const;
    // Waits with the main loop running until the phone is at rest, as a move
    // of its clock needs; a fault of the run when it was not within the patience.
    void waitForPhoneAtRest();
    // Waits, the main loop running, until the analytics library is at rest
    // and `done` holds; on the phone's virtual clock, whenever the library
    // rests, the clock moves on to the moment its threads wait for. False,
    // and a fault of the run, when `done` did not hold within the patience.
    bool letAnalyticsCatchUp(const std::string& what, const std::function<bool()>& done);
    // letAnalyticsCatchUp until the library has sent the events it holds:
    // what the collector has received is then the same at that point of
    // every run, however busy the machine.
    bool letAnalyticsSendWhatItHas();

    // Hands the push `userInfo` (told as `name`) to the app, with a fetch handler.
    void deliverPush(const platform::Value& userInfo, const std::string& name);
    // She presses the push's Accept (or Reject) from away, told as coming
    // `from`: the app goes to the background first when it is in front, the
    // press is handed to the app, and the phone brings the app to the front,
    // as either button does.
    void pressOnPushFromAway(const platform::Value& userInfo, bool accept, const std::string& from);
    // Her watch: paired, the app installed, reachable; kept across restarts.
    void pairWatch();
    // Prints what reached the watch since the last call: as it came, or
    // told by kind, for messages that come from answers of the bank that
    // arrive in either order.
    void noteWatchReceived(bool byKind = false);

    // What the other parts of the run reach of the running app.
    const DeviceOptions& options() const { return options_; }
    AppEnvironment& environment() { return *environment_; }
    BackendDouble& backend() { return *backend_; }
    platform::ui::LifecycleDriver& driver() { return *driver_; }
    // Her watch; null when she has none.
    platform::ScriptedWatchSession* watch() { return watch_.get(); }
    CollectorDouble* collector() { return collector_.get(); }
    bool appRunning() const { return driver_ != nullptr; }

protected:
    // What a journey reaches of the running app.
    DeviceOptions options_;
    std::unique_ptr<AppEnvironment> environment_;
    // The install folder this run made (none when one was given); removed at the end.
    std::filesystem::path ownedFolder_;
    std::shared_ptr<BackendDouble> backend_;
    std::unique_ptr<HttpsServer> server_;
    std::unique_ptr<CollectorDouble> collector_;
    std::unique_ptr<platform::ui::LifecycleDriver> driver_;
    // The customer's watch, when the scenario gives her one.
    std::shared_ptr<platform::ScriptedWatchSession> watch_;
    // Where her phone stands and what it lets the app know (services on, the
    // app's permission): the phone's, not the app's, so it outlives an end
    // of the app as her watch does. Null until the app first ends.
    std::shared_ptr<platform::LocationService> location_;

private:
    Narration& narration_;
    ScreenChecks& checks_;
    bool virtualClock_;
    // The app's transport to the bank, counting the calls under way.
    std::shared_ptr<CountingTransport> bankTransport_;
    // Every in-process road to the double the run gave an app start, kept to
    // the run's end, which drops the answers still held back on them.
    std::vector<std::shared_ptr<InProcessTransport>> inProcessRoads_;
    size_t watchReceivedNoted_ = 0;
    // How far the phone's clock was moved ahead of real time; kept across a
    // restart of the app.
    double clockAhead_ = 0;
};

}  // namespace kesto::sim
