/*
 * Passes finished lines to the system log and formats numbers for them.
 */
#include "WTDC/WTLog.h"

#include "platform/SystemLog.h"

#include <cstdio>

namespace kesto::WTLog {

void line(const std::string& text) { platform::SystemLog::write(text); }

std::string integer(long long value) { return std::to_string(value); }

// Rounds instead of cutting off: 2.6 gives "3".
std::string wholeNumber(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

}  // namespace kesto::WTLog
