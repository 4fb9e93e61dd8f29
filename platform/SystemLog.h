#pragma once
// The device's system log: one line per call, written to the process's
// standard error unless a sink is installed (tests read the lines back).
// Safe from any thread; lines from different threads never interleave.
#include <functional>
#include <string>
#include <string_view>

namespace platform::SystemLog {

using Sink = std::function<void(const std::string& line)>;

void write(std::string_view line);
// Installs a sink that receives every line instead of standard error; an empty
// one goes back to standard error.
void setSink(Sink sink);

}  // namespace platform::SystemLog
