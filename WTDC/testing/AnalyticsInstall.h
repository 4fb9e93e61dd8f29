#pragma once
// An installed app as the analytics library sees it, for tests: a sandbox in a
// temporary folder, a resource folder holding "Voduzuzer.plist" (the settings
// given, or none) and an Info.plist, user defaults in memory, a virtual clock,
// a scripted network (Wi-Fi unless changed) and the library's log lines
// captured. Made, it resets the library's manager; destroyed, it stops the
// manager's threads and puts every process-wide service back.
//
// restart() plays a new start of the app over the same install: the manager
// goes (its threads stopped) and the next use makes a new one.
#include "platform/ThreadSafety.h"
#include "platform/Value.h"
#include "platform/VirtualClock.h"
#include "platform/testing/FakeNetworkReachability.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kesto::testing {

class AnalyticsInstall {
public:
    // The shipped settings of a typical install: tracking on, a valid data
    // source and collection address, logging off.
    static platform::Value typicalSettings();

    explicit AnalyticsInstall(std::optional<platform::Value> settings = typicalSettings(),
                              double clockStart = 1'500'000'000.0);
    ~AnalyticsInstall();
    AnalyticsInstall(const AnalyticsInstall&) = delete;
    AnalyticsInstall& operator=(const AnalyticsInstall&) = delete;

    // Writes the shipped settings file anew (none for nullopt).
    void writeSettings(const std::optional<platform::Value>& settings);
    void restart();

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path documents() const;
    std::filesystem::path caches() const;
    std::filesystem::path storePath() const;
    platform::VirtualClock& clock() { return *clock_; }
    platform::testing::FakeNetworkReachability& network() { return *network_; }

    std::vector<std::string> logLines() const;
    bool logged(const std::string& line) const;
    void clearLog();

    // The stored event strings, oldest first (read through a connection of
    // the test's own).
    std::vector<std::string> storedEvents() const;

    // Once the library's threads are at rest (each rests on the clock, waits
    // for a resume or does not run), the seconds until the first goes on (the
    // clock not moved); nullopt when they did not come to rest in time or
    // none rests on the clock.
    std::optional<double> nextWakeIn(double realSeconds = 10) const;
    // Once the library's threads are at rest (the collection thread between
    // its seconds, the send thread between passes and posts), moves the clock
    // exactly to the moment the first goes on and answers the seconds moved;
    // nullopt when they did not come to rest within `realSeconds` of real
    // time (one busy posting for that long).
    std::optional<double> stepToNextWake(double realSeconds = 10);
    // Waits (real time) until the library's threads are at rest, or none is
    // made; false when they were not within `realSeconds`.
    bool threadsAtRest(double realSeconds = 10) const;
    // Steps from wake to wake until `done` holds, asked each time the threads
    // are at rest; false once the clock moved more than `clockSeconds`
    // without it.
    bool stepUntil(const std::function<bool()>& done, double clockSeconds);

private:
    platform::testing::TemporaryFolder folder_;
    std::shared_ptr<platform::VirtualClock> clock_;
    std::shared_ptr<platform::testing::FakeNetworkReachability> network_;
    struct Log {
        mutable platform::Mutex mutex;
        std::vector<std::string> lines KESTO_GUARDED_BY(mutex);
    };
    std::shared_ptr<Log> log_;
};

// A pair's value as it stands in an event string, "" when absent.
std::string pairIn(const std::string& eventString, const std::string& name);

}  // namespace kesto::testing
