#pragma once
// One seed of the explorer played inside a test: every violation it finds,
// and a run that could not go on, fail the test; the events it told are
// answered for the test to read its story.
#include "sim/explore/Explorer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kesto::sim {

inline std::vector<std::string> playWithoutFindings(uint64_t seed) {
    Explorer::Options options;
    options.seed = seed;
    Explorer explorer(options);
    const auto outcome = explorer.play();
    EXPECT_FALSE(outcome.broken) << "seed " << seed << ": the run could not go on";
    for (const auto& violation : outcome.violations)
        ADD_FAILURE() << "step " << violation.step << ": " << violation.invariant << ": " << violation.what;
    return outcome.events;
}

}  // namespace kesto::sim
