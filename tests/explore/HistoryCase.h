#pragma once
// A case of the invariants' tables: a change to a made-up history, and the
// one invariant it breaks (or none); the check that the invariants find
// exactly that.
#include "sim/explore/Invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kesto::sim {

struct HistoryCase {
    const char* name;
    std::function<void(ExploredHistory&)> change;
    const char* invariant;  // nullptr: nothing is broken
};

// `base` changed by the case: the invariants find nothing, or the case's one invariant once.
inline void expectFindsOnly(ExploredHistory base, const HistoryCase& wanted) {
    wanted.change(base);
    const auto found = checkInvariants(base);
    if (!wanted.invariant) {
        EXPECT_TRUE(found.empty()) << found.front().invariant << ": " << found.front().what;
        return;
    }
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? std::string("nothing found") : found[0].invariant + "; " +
                                                                                        found.back().invariant);
    EXPECT_EQ(found[0].invariant, wanted.invariant) << found[0].what;
}

}  // namespace kesto::sim
