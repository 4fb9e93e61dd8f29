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
    // Waits (real time) until the store holds `count` events; false after `seconds`.
    bool waitForStoredEvents(size_t count, double seconds = 10) const;

    // Once a thread of the library rests on the clock, the seconds until it
    // goes on (the clock not moved); nullopt when none came to rest in time.
    std::optional<double> nextWakeIn(double realSeconds = 10) const;
    // Once a thread of the library rests on the clock (the send thread between
    // passes and posts), moves the clock exactly to the moment it goes on and
    // answers the seconds moved; nullopt when none came to rest within
    // `realSeconds` of real time (paused, or busy posting for that long).
    std::optional<double> stepToNextWake(double realSeconds = 10);
    // Steps from wake to wake until `done` holds; false once the clock moved
    // more than `clockSeconds` without it.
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
