/*
 * Wraps POSIX calls and std::filesystem for reading, replacing, moving and inspecting files, with
 * failures such as a refused write coming back as false or nullopt. The replacing writes share one
 * path: a locked temporary file beside the target is filled, closed and renamed over it, so
 * readers see the old content or the new, not a mixture. The clean-up of leftovers relies on that
 * path's naming pattern and its lock, so the two must change together. Process-wide atomics let
 * tests make a write stage or a move aside fail, or run a hook just before the rename.
 */
#include "platform/FileSystem.h"

#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cmath>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform::FileSystem {

namespace fs = std::filesystem;

namespace {

// -1: no failure; otherwise the WriteStage value.
std::atomic<int> failingStage{-1};
std::atomic<bool> keepAsideFails{false};
std::atomic<BeforeRenameHook> beforeRename{nullptr};

bool failsAt(WriteStage stage) { return failingStage.load() == static_cast<int>(stage); }

// write() may take fewer bytes than asked, so the loop moves on by what was taken: if 4 of 10 go
// out, the next round offers the remaining 6. A signal before any byte was written only causes a
// retry.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A rename is a change to the folder, so the folder needs its own sync for the new name to outlast
// a power cut. Failure is ignored, as the file is already in place by then.
void syncFolder(const Path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool writeBytes(const Path& path, const uint8_t* data, size_t size, unsigned mode, bool durable) {
    const Path folder = path.parent_path();
    std::string name = path.filename().string();
    name.insert(name.begin(), '.');
    name.append(".XXXXXX");
    // The temporary sits in the target's folder because rename() cannot cross file systems.
    std::string pattern = (folder / name).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    const Path temporary = pattern;
    // Held until the file is closed (renamed or not), so a store opening meanwhile
    // tells this live write from the leftover of a writer that was killed.
    ::flock(fd, LOCK_EX | LOCK_NB);
    // Set on the descriptor, so the umask does not narrow the mode. From here on a false `ok`
    // skips the later steps but not the close.
    bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
    ok = ok && !failsAt(WriteStage::writing) && writeAll(fd, data, size);
    // Synced before the rename; otherwise a crash could leave the final name pointing at content
    // that never reached the disk.
    ok = ok && !failsAt(WriteStage::syncing) && (!durable || ::fsync(fd) == 0);
    // The close stands first in the condition so that it runs after a failure too; its own error
    // also fails the write.
    ok = (::close(fd) == 0) && ok;
    if (const auto hook = beforeRename.load(); ok && hook) hook(temporary);
    ok = ok && !failsAt(WriteStage::renaming) && ::rename(temporary.c_str(), path.c_str()) == 0;
    // The target has not been touched at this point, so a failed write leaves the earlier file as
    // it was.
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    if (durable) syncFolder(folder);
    return true;
}

}  // namespace

std::optional<std::string> targetOfTemporary(std::string_view entry) {
    // ".<name>.XXXXXX": a dot, the name, a dot and the six characters mkstemp picks.
    constexpr size_t suffix = 7;
    // The shortest match is 9 characters: the dot, a name of one character and the 7-character
    // suffix.
    if (entry.size() < 2 + suffix || entry[0] != '.' || entry[entry.size() - suffix] != '.') return std::nullopt;
    if (!std::all_of(entry.end() - 6, entry.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
        return std::nullopt;
    // ".keychain.json.aB3xY9" has 21 characters, so 21 - 1 - 7 = 13 are taken from index 1:
    // "keychain.json".
    return std::string(entry.substr(1, entry.size() - 1 - suffix));
}

// The name pattern alone does not prove who made a file, so `isOurs` decides on the target name. A
// folder that cannot be listed ends the loop, and the count so far is returned.
size_t removeStaleTemporariesIn(const Path& folder, const std::function<bool(std::string_view name)>& isOurs) {
    std::error_code ec;
    size_t removed = 0;
    for (fs::directory_iterator it(folder.empty() ? Path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto target = targetOfTemporary(it->path().filename().string());
        if (!target || !isOurs(*target)) continue;
        // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps a FIFO with a matching name from holding
        // up the open.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;  // a link, or nothing of ours: left alone
        struct stat st {};
        // A write still in progress holds the lock; one that died released it.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlink(it->path().c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

size_t removeStaleTemporaries(const Path& path) {
    const std::string name = path.filename().string();
    return removeStaleTemporariesIn(path.parent_path(), [&name](std::string_view target) { return target == name; });
}

bool writeAtomically(const Path& path, const Bytes& data, unsigned mode) {
    return writeBytes(path, data.data(), data.size(), mode, true);
}

bool writeAtomically(const Path& path, std::string_view text, unsigned mode) {
    return writeBytes(path, reinterpret_cast<const uint8_t*>(text.data()), text.size(), mode, true);
}

// Still swaps the file in one step, but skips both syncs, so a power cut may lose the new content.
bool replaceWithoutSync(const Path& path, const Bytes& data, unsigned mode) {
    return writeBytes(path, data.data(), data.size(), mode, false);
}

std::optional<Bytes> readAll(const Path& path) {
    std::error_code ec;
    // Checked before opening, so a folder or a FIFO is refused. An empty regular file gives empty
    // bytes, not nullopt.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

std::optional<std::string> readText(const Path& path) {
    auto data = readAll(path);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::optional<Path> keepAside(const Path& path) {
    if (keepAsideFails.load()) return std::nullopt;
    const double now = Clock::current()->now();
    const std::time_t seconds = static_cast<std::time_t>(std::floor(now));
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path.string() + ".corrupt-" + stamp;
    std::error_code ec;
    Path aside = base;
    // Two files set aside within the same second need different names: the second gets "-2", the
    // third "-3". Looking at the link itself makes a dangling link count as taken.
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return std::nullopt;
    return aside;
}

Path userDataFolder() {
    // A relative value is passed over, and the folder under HOME is used instead.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return Path(home && *home ? home : "/tmp") / ".local" / "share";
}

bool exists(const Path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const Path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool createDirectories(const Path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // Judged by the outcome: a folder that was already there is a success, and a plain file in its
    // place is a failure.
    return fs::is_directory(path, ec);
}

bool removeItem(const Path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Removing something that is not there counts as success.
    return !ec && !fs::exists(fs::symlink_status(path, ec));
}

bool moveItem(const Path& from, const Path& to) {
    std::error_code ec;
    // rename() would replace an existing file, so an occupied destination is refused, even when it
    // is only a dangling link.
    if (fs::exists(fs::symlink_status(to, ec))) return false;
    fs::rename(from, to, ec);
    return !ec;
}

std::optional<std::vector<std::string>> contentsOfDirectory(const Path& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& entry : it) names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<Attributes> attributes(const Path& path) {
    struct stat st {};
    // stat() follows links, so the answer describes a link's target.
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    Attributes a;
    a.isDirectory = S_ISDIR(st.st_mode);
    a.size = a.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
    a.modificationDate = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return a;
}

bool setModificationDate(const Path& path, double secondsSince1970) {
    timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time as it is.
    times[0].tv_nsec = UTIME_OMIT;
    // Rounding down keeps the nanoseconds non-negative for times before 1970: -0.25 becomes second
    // -1 plus 750,000,000 ns.
    const double whole = std::floor(secondsSince1970);
    times[1].tv_sec = static_cast<time_t>(whole);
    times[1].tv_nsec = static_cast<long>((secondsSince1970 - whole) * 1e9);
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

namespace {
constexpr const char* kExcludedFromBackup = "user.kesto.excluded-from-backup";
}

bool setExcludedFromBackup(const Path& path, bool excluded) {
    // Removal also fails when the attribute was never set, so its absence is accepted as success.
    if (!excluded) return removeExtendedAttribute(path, kExcludedFromBackup) || !isExcludedFromBackup(path);
    return ::setxattr(path.c_str(), kExcludedFromBackup, "1", 1, 0) == 0;
}

bool isExcludedFromBackup(const Path& path) { return hasExtendedAttribute(path, kExcludedFromBackup); }

bool hasExtendedAttribute(const Path& path, const std::string& name) {
    // A size of 0 asks only for the value's length; an empty value gives 0 and still counts as
    // present.
    return ::getxattr(path.c_str(), name.c_str(), nullptr, 0) >= 0;
}

bool removeExtendedAttribute(const Path& path, const std::string& name) {
    return ::removexattr(path.c_str(), name.c_str()) == 0;
}

void setKeepAsideFailureForTests(bool fail) { keepAsideFails.store(fail); }

void setBeforeRenameHookForTests(BeforeRenameHook hook) { beforeRename.store(hook); }

// The chosen stage fails for every write in the process until nullopt is passed.
void setWriteFailureForTests(std::optional<WriteStage> stage) {
    failingStage.store(stage ? static_cast<int>(*stage) : -1);
}

}  // namespace platform::FileSystem
