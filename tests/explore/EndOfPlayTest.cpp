// The end of a play rests the app until every order of its start can have
// been answered. These seeds leave orders waiting behind one another at the
// end (one held while another is served, or kept until her payment's
// outcome): the last one's time limit only begins once the one before it is
// answered, so its answer (the time limit's) comes in a later rest.
#include "tests/explore/SeedPlay.h"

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

TEST_P(EndOfPlay, WaitsForTheTimeLimitOfAnOrderServedLate) {
    const auto events = playWithoutFindings(GetParam().seed);
    // Told in a rest after the first.
    const auto rest = std::find_if(events.begin(), events.end(), [](const std::string& event) {
        return event.find("she leaves it another 400 s") != std::string::npos;
    });
    const auto told = std::find_if(rest, events.end(), [](const std::string& event) {
        return event.find(GetParam().answer) != std::string::npos;
    });
    EXPECT_NE(told, events.end()) << "not told in a later rest: " << GetParam().answer;
}

INSTANTIATE_TEST_SUITE_P(Seeds, EndOfPlay,
                         ::testing::Values(KeptLinkSeed{77, "the hotel's app receives ?status=401 for order A7"},
                                           KeptLinkSeed{161, "the hotel's app receives ?status=401 for order A3"}),
                         [](const ::testing::TestParamInfo<KeptLinkSeed>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kesto::sim
