#include "WTDC/testing/AnalyticsInstall.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/testing/AnalyticsThreads.h"
#include "WTDC/WTReachability.h"

#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/FileSystem.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

namespace kesto::testing {

platform::Value AnalyticsInstall::typicalSettings() {
    return platform::Value::object({
        {"wt_dc_dcsid", "dcskesto0phone0app00000_000001"},
        {"wt_dc_url", "https://collector.kesto.test:8443/v1"},
        {"wt_dc_enabled", true},
        {"wt_dc_debug", false},
        {"wt_dc_app_category", "Finance"},
        {"wt_dc_app_name", "Kesto"},
        {"wt_dc_app_publisher", "Kesto"},
        {"wt_dc_app_version", "1.0"},
    });
}

AnalyticsInstall::AnalyticsInstall(std::optional<platform::Value> settings, double clockStart)
    : folder_("kesto-wtdc"),
      clock_(std::make_shared<platform::VirtualClock>(clockStart)),
      network_(std::make_shared<platform::testing::FakeNetworkReachability>()),
      log_(std::make_shared<Log>()) {
    // The manager goes before anything is swapped, so no thread left from an earlier test runs
    // while the clock, sandbox and defaults change beneath it.
    WTDCManager::resetForTests();
    platform::Clock::setCurrent(clock_);
    platform::Clock::setLocalTimeZoneId("Europe/Oslo");
    platform::Sandbox::setCurrent(platform::Sandbox::create(folder_.path() / "sandbox"));
    platform::UserDefaults::setStandard(platform::UserDefaults::inMemory());
    network_->setFlags(platform::ReachabilityFlag::reachable);
    // The factory shares ownership of the one network object and returns it for every target, so
    // flags changed through network() reach whichever target the library watches.
    WTReachability::setProviderFactory([network = network_](const platform::ReachabilityTarget&) { return network; });
    std::filesystem::create_directories(folder_.path() / "resources");
    platform::FileSystem::writeAtomically(folder_.path() / "resources" / "Info.plist",
                                          *platform::PropertyList::write(platform::Value::object(
                                              {{"CFBundleDisplayName", "Kesto"},
                                               {"CFBundleName", "KestoApp"},
                                               {"CFBundleVersion", "7"}})));
    writeSettings(settings);
    // The sink is process-wide and may be called from the library's threads, so it holds the log
    // weakly: a line that comes after the log is gone is dropped.
    std::weak_ptr<Log> log = log_;
    platform::SystemLog::setSink([log](const std::string& line) {
        if (auto lines = log.lock()) {
            platform::MutexLock lock(lines->mutex);
            lines->lines.push_back(line);
        }
    });
}

AnalyticsInstall::~AnalyticsInstall() {
    // Stops the library's threads while the services they read are still in place; the resets
    // below must stay after it.
    WTDCManager::resetForTests();
    platform::SystemLog::setSink({});
    WTReachability::setProviderFactory(nullptr);
    platform::Resources::resetMain();
    platform::UserDefaults::resetStandard();
    platform::Sandbox::resetForTests();
    platform::DeviceInfo::resetForTests();
    platform::NotificationCenter::resetDefaultCenter();
    platform::Clock::resetForTests();
}

void AnalyticsInstall::writeSettings(const std::optional<platform::Value>& settings) {
    const auto file = folder_.path() / "resources" / "Voduzuzer.plist";
    std::error_code ignored;
    // Removing first is what makes nullopt mean no settings file. A file that was not there is no
    // error, and the error code keeps other failures from throwing.
    std::filesystem::remove(file, ignored);
    if (settings) platform::FileSystem::writeAtomically(file, *platform::PropertyList::write(*settings));
    // The resources are read once; pointing at the folder again drops what was read.
    platform::Resources::setMainFolder(folder_.path() / "resources");
}

void AnalyticsInstall::restart() {
    // The clock, sandbox, user defaults and captured log are left alone, so the next manager finds
    // the events and defaults the last one stored.
    WTDCManager::resetForTests();
    platform::NotificationCenter::resetDefaultCenter();
    platform::Resources::setMainFolder(folder_.path() / "resources");
}

std::filesystem::path AnalyticsInstall::documents() const { return folder_.path() / "sandbox" / "Documents"; }
std::filesystem::path AnalyticsInstall::caches() const { return folder_.path() / "sandbox" / "Library" / "Caches"; }
std::filesystem::path AnalyticsInstall::storePath() const { return caches() / "Voduzuzer.sqlite"; }

std::vector<std::string> AnalyticsInstall::logLines() const {
    platform::MutexLock lock(log_->mutex);
    return log_->lines;
}

bool AnalyticsInstall::logged(const std::string& line) const {
    // Compares whole lines, not parts of them, on a copy, so the log's mutex is free again during
    // the search.
    for (const auto& entry : logLines()) {
        if (entry == line) return true;
    }
    return false;
}

void AnalyticsInstall::clearLog() {
    platform::MutexLock lock(log_->mutex);
    log_->lines.clear();
}

std::vector<std::string> AnalyticsInstall::storedEvents() const {
    std::vector<std::string> events;
    sqlite3* db = nullptr;
    // Opening read-only never creates the file, so a store not made yet gives an empty list.
    // SQLite can hand out a connection even when opening fails, hence the close on this path too.
    if (sqlite3_open_v2(storePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return events;
    }
    // The library may be writing through its own connection; a locked database is retried for up
    // to 5000 ms.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* select = nullptr;
    // Events tracked while the virtual clock stands still can share a Timestamp; id then decides
    // their order.
    if (sqlite3_prepare_v2(db, "SELECT Value FROM WTDCEvent ORDER BY Timestamp, id", -1, &select, nullptr) == SQLITE_OK) {
        while (sqlite3_step(select) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            // SQLite returns a null pointer for a NULL value, from which a string must not be
            // built.
            events.emplace_back(text ? text : "");
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return events;
}

bool AnalyticsInstall::threadsAtRest(double realSeconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        const auto manager = WTDCManager::instanceIfMade();
        // Asked before the deadline is looked at, so even a limit of 0 seconds gets one real
        // check.
        if (!manager || AnalyticsThreads::threadsAtRest(*manager)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<double> AnalyticsInstall::nextWakeIn(double realSeconds) const {
    // Every thread of the library at rest first: the clock moves past none's
    // work (one woken by the last move may still be at it).
    if (!threadsAtRest(realSeconds)) return std::nullopt;
    // A rest ending at loop time 1060 with the clock at 1000 gives 60.
    if (const auto end = clock_->nextRestEnd()) return *end - clock_->loopTime();
    return std::nullopt;
}

std::optional<double> AnalyticsInstall::stepToNextWake(double realSeconds) {
    const auto step = nextWakeIn(realSeconds);
    if (step) clock_->advance(*step);
    return step;
}

bool AnalyticsInstall::stepUntil(const std::function<bool()>& done, double clockSeconds) {
    double moved = 0;
    // `done` is asked once the threads the last step woke are at rest again.
    while (!(threadsAtRest() && done())) {
        // The limit is checked before a step, not after, so the last step may pass it. With a
        // limit of 10 and wakes 6 apart, the clock moves to 6 and then 12, `done` is asked at 12,
        // and only then is the answer false.
        if (moved > clockSeconds) return false;
        const auto step = stepToNextWake();
        // Without a step the clock cannot bring anything further, so `done` gets one last chance
        // and counts only if the threads are at rest.
        if (!step) return threadsAtRest() && done();
        moved += *step;
    }
    return true;
}

std::string pairIn(const std::string& eventString, const std::string& name) {
    size_t begin = 0;
    while (begin <= eventString.size()) {
        size_t end = eventString.find('&', begin);
        if (end == std::string::npos) end = eventString.size();
        const std::string part = eventString.substr(begin, end - begin);
        // The "=" is part of the comparison, so in "ab=2&a=1" the name "a" skips "ab=2" and gives
        // "1". The first match wins, and the value is returned without decoding.
        if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
        begin = end + 1;
    }
    return "";
}

}  // namespace kesto::testing
