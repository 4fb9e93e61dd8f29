// Seeds where her session ends between her Pay and its outcome, by what the
// phone and the bank do as designed: left untouched on the card issuer's page
// past the idle time-out (the log-out takes her screens, her payment's with
// them), or the bank refusing her payment's own call by ending her session
// (the alert that says so is all the app tells). Each plays its story with
// nothing found.
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace kesto::sim {
namespace {

struct SessionEndSeed {
    uint64_t seed;
    const char* story;  // the event that ends her session after her Pay
};

class SessionEnds : public ::testing::TestWithParam<SessionEndSeed> {};

TEST_P(SessionEnds, BetweenHerPayAndItsOutcomeAsDesigned) {
    const auto events = playWithoutFindings(GetParam().seed);
    const auto told = std::find_if(events.begin(), events.end(), [](const std::string& event) {
        return event.find(GetParam().story) != std::string::npos;
    });
    EXPECT_NE(told, events.end()) << "the seed no longer plays: " << GetParam().story;
}

INSTANTIATE_TEST_SUITE_P(Seeds, SessionEnds,
                         ::testing::Values(SessionEndSeed{28, "the phone lies untouched for 316 s"},
                                           SessionEndSeed{208, "inapp/process refuses with code 1003"}),
                         [](const ::testing::TestParamInfo<SessionEndSeed>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kesto::sim
