#include "platform/testing/KilledWriter.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::testing {

namespace {

// Set in the child only: where it reports, how many kill points are left
// before the one it stops at (counted only once `run` began), and what it
// reports then.
int reportTo = -1;
bool counting = false;
int pointsLeft = 0;
const std::function<std::string()>* reporter = nullptr;

void writeAll(const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(reportTo, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ::_exit(4);
        data += n;
        left -= static_cast<size_t>(n);
    }
}

// One message: its kind ("write", "point" or "end"), where, and the report
// with its length first, as the report may hold any text.
void sendReport(const std::string& kind, const std::string& where) {
    const std::string report = reporter && *reporter ? (*reporter)() : std::string();
    writeAll(kind + "\n" + where + "\n" + std::to_string(report.size()) + "\n" + report);
}

void stopAt(const std::string& kind, const std::string& where) {
    if (!counting || --pointsLeft > 0) return;
    counting = false;
    sendReport(kind, where);
    for (;;) ::pause();  // until the test kills this process
}

void stopInWrite(const FileSystem::Path& temporary) { stopAt("write", temporary.string()); }

// Reads one message from `fd`; nullopt when none came whole.
std::optional<KilledRun> readReport(int fd) {
    std::string got;
    auto parsed = [&]() -> std::optional<KilledRun> {
        const size_t first = got.find('\n');
        if (first == std::string::npos) return std::nullopt;
        const size_t second = got.find('\n', first + 1);
        if (second == std::string::npos) return std::nullopt;
        const size_t third = got.find('\n', second + 1);
        if (third == std::string::npos) return std::nullopt;
        const size_t length = std::stoul(got.substr(second + 1, third - second - 1));
        if (got.size() < third + 1 + length) return std::nullopt;
        KilledRun run;
        const std::string kind = got.substr(0, first);
        const std::string where = got.substr(first + 1, second - first - 1);
        run.killed = kind != "end";
        if (kind == "write") run.temporary = FileSystem::Path(where);
        if (kind == "point") run.point = where;
        run.report = got.substr(third + 1, length);
        return run;
    };
    for (;;) {
        if (auto whole = parsed()) return whole;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 60'000);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace

std::optional<KilledRun> killRunAt(const std::function<void()>& prepare, const std::function<void()>& run,
                                   int stopAt, const std::function<std::string()>& report) {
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
        reporter = &report;
        FileSystem::setBeforeRenameHookForTests(&stopInWrite);
        if (prepare) prepare();
        pointsLeft = stopAt;
        counting = true;
        run();
        counting = false;
        sendReport("end", "");
        ::_exit(3);  // the run ended without reaching the point
    }
    ::close(fds[1]);
    auto killed = readReport(fds[0]);
    ::close(fds[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return killed;
}

std::optional<FileSystem::Path> killWriterBeforeRename(const std::function<void()>& write, int stopAtWrite) {
    const auto killed = killRunAt({}, write, stopAtWrite, {});
    if (!killed || !killed->killed) return std::nullopt;
    return killed->temporary;
}

void killPointHere(const std::string& name) { stopAt("point", name); }

}  // namespace platform::testing
