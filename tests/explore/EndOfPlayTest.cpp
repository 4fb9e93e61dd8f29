// The end of a play rests the app until every order of its start can have
// been answered. These seeds draw a merchant app's link while she is at the
// card issuer's page, so the link is kept until her payment's outcome; she
// then leaves the phone, the idle log-out late in the first rest hands the
// link on, and the order's time limit only begins there: its answer (the
// time limit's) comes in a later rest.
#include "sim/explore/Explorer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace kesto::sim {
namespace {

struct KeptLinkSeed {
    uint64_t seed;
    const char* answer;  // the event that tells the kept order's answer
};

class EndOfPlay : public ::testing::TestWithParam<KeptLinkSeed> {};

TEST_P(EndOfPlay, WaitsForTheTimeLimitOfALinkHandedOnByTheIdleLogOut) {
    Explorer::Options options;
    options.seed = GetParam().seed;
    Explorer explorer(options);
    const auto outcome = explorer.play();
    ASSERT_FALSE(outcome.broken);
    for (const auto& violation : outcome.violations)
        ADD_FAILURE() << "step " << violation.step << ": " << violation.invariant << ": " << violation.what;
    const auto told = std::find_if(outcome.events.begin(), outcome.events.end(), [](const std::string& event) {
        return event.find(GetParam().answer) != std::string::npos;
    });
    EXPECT_NE(told, outcome.events.end()) << "never told: " << GetParam().answer;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndOfPlay,
                         ::testing::Values(KeptLinkSeed{43, "the hotel's app receives ?status=401 for order A7"},
                                           KeptLinkSeed{230, "the hotel's app receives ?status=401 for order A10"}),
                         [](const ::testing::TestParamInfo<KeptLinkSeed>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kesto::sim
