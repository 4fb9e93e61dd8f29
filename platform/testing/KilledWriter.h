#pragma once
// Kills a writer at the worst moment for the disk: its atomic write has made the
// whole temporary file and not yet renamed it over the real one. The writer runs
// in a child process, says through a pipe that it stands at that point, and waits
// there until it is killed, so the kill lands inside the write on any machine,
// however busy, instead of at a moment guessed by a timer.
//
// A run may name kill points of its own between its writes (killPointHere: a
// request about to leave for the network, say), and say what it knows at the
// moment it is killed (the report, read in the child and handed to the test
// through the same pipe): what dies with the child, a back end's double in the
// same process, is read as it stood at the kill.

#include "platform/FileSystem.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::testing {

// Forks; the child runs `write` and is killed (SIGKILL) while stopped before the
// rename of its `stopAtWrite`-th atomic write (1: the first). Answers the
// temporary file the killed writer left behind, or nullopt when the child never
// reached that point (it ended, or a minute passed).
std::optional<FileSystem::Path> killWriterBeforeRename(const std::function<void()>& write, int stopAtWrite = 1);

// Where a killed run stood, and what it reported of itself there.
struct KilledRun {
    // False when the run ended before its `stopAt`-th kill point: the report
    // is then the one made at its end.
    bool killed = false;
    // The temporary file of the atomic write it was stopped in, when a write.
    std::optional<FileSystem::Path> temporary;
    // The name of the kill point it was stopped at, when one it named.
    std::string point;
    std::string report;
};

// Forks; the child runs `prepare` (its writes are no kill points), then `run`,
// and is killed while stopped at the `stopAt`-th kill point of `run` (1: the
// first): an atomic write before its rename, or a killPointHere(). There, or at
// the end of `run` when it never got that far, the child calls `report` and
// hands the parent its text. nullopt when the child gave no report (it
// crashed, or a minute passed).
std::optional<KilledRun> killRunAt(const std::function<void()>& prepare, const std::function<void()>& run,
                                   int stopAt, const std::function<std::string()>& report);

// A kill point of a run under killRunAt, named for the test; nothing elsewhere.
void killPointHere(const std::string& name);

}  // namespace platform::testing
