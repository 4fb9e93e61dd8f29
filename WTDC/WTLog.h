#pragma once
// The analytics library's lines on the system log. Lines are written as given;
// the callers decide whether logging is on and add the "[Voduzuzer] " prefix
// where the line carries it. Safe from any thread.
#include <string>

namespace kesto::WTLog {

void line(const std::string& text);
// printf-style "%d" and "%.0f" helpers, so the log texts read as the library writes them.
std::string integer(long long value);
std::string wholeNumber(double value);

}  // namespace kesto::WTLog
