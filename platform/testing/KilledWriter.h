#pragma once
// Kills a writer at the worst moment for the disk: its atomic write has made the
// whole temporary file and not yet renamed it over the real one. The writer runs
// in a child process, says through a pipe that it stands at that point, and waits
// there until it is killed, so the kill lands inside the write on any machine,
// however busy, instead of at a moment guessed by a timer.

#include "platform/FileSystem.h"

#include <functional>
#include <optional>

namespace platform::testing {

// Forks; the child runs `write` and is killed (SIGKILL) while stopped before the
// rename of its `stopAtWrite`-th atomic write (1: the first). Answers the
// temporary file the killed writer left behind, or nullopt when the child never
// reached that point (it ended, or a minute passed).
std::optional<FileSystem::Path> killWriterBeforeRename(const std::function<void()>& write, int stopAtWrite = 1);

}  // namespace platform::testing
