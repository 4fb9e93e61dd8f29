#include "platform/testing/KilledWriter.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

namespace {

// Set in the child only, before it runs the write.
int reportTo = -1;
int writesLeft = 0;

void stopHere(const FileSystem::Path& temporary) {
    if (--writesLeft > 0) return;
    const std::string line = temporary.string() + "\n";
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(reportTo, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(4);
        data += n;
        left -= static_cast<size_t>(n);
    }
    for (;;) ::pause();  // until the test kills this process
}

}  // namespace

std::optional<FileSystem::Path> killWriterBeforeRename(const std::function<void()>& write, int stopAtWrite) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        reportTo = fds[1];
        writesLeft = stopAtWrite;
        FileSystem::setBeforeRenameHookForTests(&stopHere);
        write();
        ::_exit(3);  // the write ended without reaching the point
    }
    ::close(fds[1]);
    std::string line;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, 60'000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[512];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
        if (line.back() == '\n') break;
    }
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (line.empty() || line.back() != '\n') return std::nullopt;
    line.pop_back();
    return FileSystem::Path(line);
}

}  // namespace platform::testing
