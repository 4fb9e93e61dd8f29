#pragma once
// File operations the app needs from the platform's file manager, plus the two
// rules every store in the app follows:
// - writeAtomically: the new contents go to a temporary file in the same folder,
//   are flushed to disk, and only then renamed over the old file. A write that is
//   interrupted at any point leaves the old file whole; a process killed in the
//   middle leaves its temporary file, which removeStaleTemporaries clears.
//   (replaceWithoutSync is the same without the flushes, for files that can be
//   fetched again.)
// - keepAside: a store that cannot be read is renamed out of the way
//   ("<name>.corrupt-<UTC time>") instead of being written over, so nothing is
//   lost without a trace.
// Stateless apart from the failure switch tests use to interrupt a write.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::FileSystem {

using Path = std::filesystem::path;
using Bytes = std::vector<uint8_t>;

// Replaces `path` with `data` atomically, with permission bits `mode` (the
// folder must exist). False when anything failed; the old file is then untouched
// and no temporary file is left behind.
bool writeAtomically(const Path& path, const Bytes& data, unsigned mode = 0644);
bool writeAtomically(const Path& path, std::string_view text, unsigned mode = 0644);

// The same temporary file and rename, without waiting for the disk: for a cache
// whose files can be fetched again. After a crash of the machine the file may
// be missing, or empty or cut short on some file systems, but never another
// file's contents; readers treat a file that does not read as missing.
bool replaceWithoutSync(const Path& path, const Bytes& data, unsigned mode = 0644);

// Removes the temporary files that writes to `path` left behind when their
// process was killed between creating and renaming them (each a full copy of
// some earlier contents, which for a keychain means old secrets). A write still
// in progress in another process holds a lock on its file and is left alone.
// Stores call this when they open. Answers how many were removed.
size_t removeStaleTemporaries(const Path& path);
// The same for every file of `folder` whose name `isOurs` accepts.
size_t removeStaleTemporariesIn(const Path& folder, const std::function<bool(std::string_view name)>& isOurs);
// The name of the file whose write made the temporary file `entry`
// (".<name>.XXXXXX"), or nullopt when `entry` is no such name.
std::optional<std::string> targetOfTemporary(std::string_view entry);

// The whole file, or nullopt when it cannot be read (missing, a folder, no access).
std::optional<Bytes> readAll(const Path& path);
std::optional<std::string> readText(const Path& path);

// Renames an unreadable store to "<name>.corrupt-<yyyyMMdd'T'HHmmss'Z'>" (wall
// clock of Clock::current()), adding "-2", "-3"... when that name is taken.
// Answers the new path, or nullopt when the rename failed.
std::optional<Path> keepAside(const Path& path);

// The user's own data folder: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share. The sandbox and the keychain file both live under it.
Path userDataFolder();

bool exists(const Path& path);
bool isDirectory(const Path& path);
// Creates the folder and its parents; true when it exists afterwards.
bool createDirectories(const Path& path);
// Removes a file or a whole folder; true when nothing is left at `path`.
bool removeItem(const Path& path);
// Moves a file or folder; fails (false) when `to` already exists.
bool moveItem(const Path& from, const Path& to);
// The names of the entries of a folder, sorted; nullopt when it cannot be listed.
std::optional<std::vector<std::string>> contentsOfDirectory(const Path& path);

struct Attributes {
    uint64_t size = 0;
    double modificationDate = 0;  // seconds since 1970
    bool isDirectory = false;
};
std::optional<Attributes> attributes(const Path& path);
// Sets the modification date (seconds since 1970); tests preload aged files.
bool setModificationDate(const Path& path, double secondsSince1970);
// The device's excluded-from-backup flag of a file or folder (an extended
// attribute of the file system); false when it cannot be set or read.
bool setExcludedFromBackup(const Path& path, bool excluded);
bool isExcludedFromBackup(const Path& path);
// Extended attributes by name ("user." names).
bool hasExtendedAttribute(const Path& path, const std::string& name);
bool removeExtendedAttribute(const Path& path, const std::string& name);

// Where a write is interrupted in tests.
enum class WriteStage { writing, syncing, renaming };
// Makes every atomic write fail at `stage` until cleared with nullopt; a write
// failed at `renaming` has fully written its temporary file but never installs it.
void setWriteFailureForTests(std::optional<WriteStage> stage);
// Makes every keepAside fail (as when the folder cannot be changed) until cleared.
void setKeepAsideFailureForTests(bool fail);

// Called by every write above (atomic or without sync) once its temporary file is
// whole and closed, just before the rename that installs it, with the temporary
// file's path; cleared with nullptr. Tests stop a writer there (and kill it)
// instead of guessing the moment.
using BeforeRenameHook = void (*)(const Path& temporary);
void setBeforeRenameHookForTests(BeforeRenameHook hook);

}  // namespace platform::FileSystem
