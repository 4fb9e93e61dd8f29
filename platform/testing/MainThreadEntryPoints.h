#pragma once
// For the tests of what keeps to the main thread (KESTO_MAIN_THREAD_ONLY,
// platform/ThreadCheck.h): each entry point, named, runs when called on the
// main thread and stops the process when called from another. The check is
// compiled into the sanitizer builds only, so a test of it skips itself in the
// others (KESTO_CHECK_THREADS).

#include <functional>
#include <vector>

namespace platform::testing {

struct EntryPoint {
    const char* name;
    std::function<void()> call;
};

// Calls each entry point on the calling thread (the main loop's), where it
// runs, then from another thread in a death test, which must stop with the
// check's message. The death tests run in the "threadsafe" style (the test
// program started again up to the call), as a process with threads of its
// own must not fork and go on.
void expectMainThreadOnly(const std::vector<EntryPoint>& entryPoints);

}  // namespace platform::testing
