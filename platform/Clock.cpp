/*
 * Holds the process-wide clock and the time zone override in one lazily built state behind one
 * mutex. The clock is created on first request and handed out as a shared pointer, so a caller can
 * go on using its clock after it is replaced. An override wins over detection. Detection runs anew
 * at each call instead of being cached, so a changed TZ or zone link is picked up.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"
#include "platform/ThreadSafety.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

struct ClockState {
    Mutex mutex;
    std::shared_ptr<Clock> clock KESTO_GUARDED_BY(mutex);
    std::optional<std::string> zoneOverride KESTO_GUARDED_BY(mutex);
};

ClockState& state() {
    static ClockState s;
    return s;
}

// The zone name after ".../zoneinfo/" in a path, or "" when the path has none.
std::string zoneFromPath(const std::string& path) {
    static const std::string marker = "zoneinfo/";
    // "/usr/share/zoneinfo/Europe/Oslo" gives "Europe/Oslo".
    auto pos = path.rfind(marker);
    if (pos == std::string::npos) return {};
    return path.substr(pos + marker.size());
}

std::string detectZone() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0') {
        std::string value = tz;
        // TZ may start with a colon, as in ":Europe/Oslo"; it is not part of the name.
        if (value.front() == ':') value.erase(0, 1);
        // A path without the marker becomes empty here, fails the test below and leaves the choice
        // to the system's link.
        if (!value.empty() && value.front() == '/') value = zoneFromPath(value);
        // Only a name with an area ("Area/City") or "UTC" is a zone id; POSIX rule
        // strings such as "CET-1CEST" are not.
        if (value == "UTC" || (value.find('/') != std::string::npos &&
                               value.find_first_of(",<>") == std::string::npos)) {
            return value;
        }
    }
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (!ec) {
        auto zone = zoneFromPath(target.string());
        if (!zone.empty()) return zone;
    }
    return "Europe/Oslo";
}

}  // namespace

std::shared_ptr<void> Clock::restUntil(std::function<double()> /*moment*/, std::function<void()> /*wake*/) {
    return nullptr;
}

std::shared_ptr<Clock> Clock::current() {
    auto& s = state();
    MutexLock lock(s.mutex);
    if (!s.clock) s.clock = std::make_shared<SystemClock>();
    return s.clock;
}

void Clock::setCurrent(std::shared_ptr<Clock> clock) {
    auto& s = state();
    MutexLock lock(s.mutex);
    // Null is stored as it is; the next current() then builds a SystemClock.
    s.clock = std::move(clock);
}

std::string Clock::localTimeZoneId() {
    auto& s = state();
    MutexLock lock(s.mutex);
    if (s.zoneOverride) return *s.zoneOverride;
    return detectZone();
}

void Clock::setLocalTimeZoneId(std::optional<std::string> zoneId) {
    auto& s = state();
    MutexLock lock(s.mutex);
    s.zoneOverride = std::move(zoneId);
}

void Clock::resetForTests() {
    auto& s = state();
    MutexLock lock(s.mutex);
    s.clock.reset();
    s.zoneOverride.reset();
}

}  // namespace platform
