/*
 * Reads three system clocks and gives each as seconds in a double. Only now() follows adjustments
 * of the wall clock, so intervals belong on the other two.
 */
#include "platform/SystemClock.h"

#include <chrono>
#include <ctime>

namespace platform {

double SystemClock::now() const {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::optional<double> SystemClock::uptime() const {
    // The boot-time clock counts from boot and keeps running while asleep.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) return std::nullopt;
    // Joins whole seconds and nanoseconds: 5 s and 250000000 ns give 5.25.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double SystemClock::loopTime() const {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

}  // namespace platform
