#include "platform/SystemLog.h"

#include <cstdio>
#include <mutex>

#include "platform/ThreadSafety.h"

namespace platform::SystemLog {

namespace {
// The installed sink; held while a line is written, so lines never interleave.
Guarded<Sink>& installedSink() {
    static Guarded<Sink> sink;
    return sink;
}
}  // namespace

void write(std::string_view line) {
    auto& sink = installedSink();
    MutexLock lock(sink.mutex);
    if (sink.value) {
        sink.value(std::string(line));
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setSink(Sink sink) {
    auto& installed = installedSink();
    MutexLock lock(installed.mutex);
    installed.value = std::move(sink);
}

}  // namespace platform::SystemLog
