// kesto-explore: plays one seed of the explorer (Explorer.h) and tells its
// events and every invariant it found broken.
//   kesto-explore --seed S [--steps N] [--quiet] [--transcript]
// Besides the violations, "played: ..." lines tell what a slice's summary
// counts (an end or a kill while the bank worked, by road), quiet or not.
// Exit status: 0 when nothing was found, 1 on a violation, 2 on a bad
// argument or a run that could not start.
#include "sim/explore/Explorer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool number(const char* text, unsigned long long& into) {
    if (!text || !*text) return false;
    char* end = nullptr;
    into = std::strtoull(text, &end, 10);
    return end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    kesto::sim::Explorer::Options options;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        unsigned long long value = 0;
        if ((arg == "--seed" || arg == "--steps") && i + 1 < argc && number(argv[i + 1], value)) {
            if (arg == "--seed") options.seed = value;
            else options.steps = static_cast<int>(value);
            ++i;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--transcript") {
            options.transcript = stdout;
        } else {
            std::fprintf(stderr,
                         "usage: kesto-explore --seed S [--steps N] [--quiet] [--transcript]\n"
                         "  plays seed S: the outside events it draws, and the invariants checked after each\n");
            return 2;
        }
    }
    kesto::sim::Explorer explorer(options);
    const auto outcome = explorer.play();
    if (!quiet)
        for (const auto& line : outcome.events) std::printf("%s\n", line.c_str());
    // Told even when quiet: scripts/explore counts them over its slice.
    for (const auto& line : outcome.played) std::printf("played: %s\n", line.c_str());
    for (const auto& violation : outcome.violations)
        std::printf("violation: seed %llu step %d: %s: %s\n", static_cast<unsigned long long>(options.seed),
                    violation.step, violation.invariant.c_str(), violation.what.c_str());
    std::fflush(stdout);
    if (outcome.broken) {
        std::fprintf(stderr, "kesto-explore: seed %llu: the run could not go on\n",
                     static_cast<unsigned long long>(options.seed));
        return 2;
    }
    return outcome.violations.empty() ? 0 : 1;
}
