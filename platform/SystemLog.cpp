#include "platform/SystemLog.h"

#include <cstdio>
#include <mutex>

namespace platform::SystemLog {

namespace {
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}
Sink& installedSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void write(std::string_view line) {
    std::lock_guard lock(logMutex());
    if (installedSink()) {
        installedSink()(std::string(line));
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setSink(Sink sink) {
    std::lock_guard lock(logMutex());
    installedSink() = std::move(sink);
}

}  // namespace platform::SystemLog
