// Her answer on Live Brekke's request's push, pressed while a merchant app's
// order waits for her log-on, outlives that order: its time limit answers the
// merchant app, and her answer is still carried out once she logs on (the
// play finds nothing). These seeds draw that moment, each with one answer.
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

namespace kesto::sim {
namespace {

struct AnswerSeed {
    uint64_t seed;
    const char* answer;  // the button she presses on the push
    const char* limit;   // what the order's merchant app is told at its time limit
};

class RequestAnswerBesideAnOrder : public ::testing::TestWithParam<AnswerSeed> {};

TEST_P(RequestAnswerBesideAnOrder, OutlivesTheOrdersTimeLimit) {
    const auto events = playWithoutFindings(GetParam().seed);
    const auto contains = [](const std::string& text) {
        return [text](const std::string& event) { return event.find(text) != std::string::npos; };
    };
    const auto waits =
        std::find_if(events.begin(), events.end(), contains("she leaves the phone until the order's time limit"));
    ASSERT_NE(waits, events.end()) << "no answer of hers is played beside a waiting order";
    // The step that played it is her answer on the push.
    const auto step = std::find_if(std::make_reverse_iterator(waits), events.rend(),
                                   [](const std::string& event) { return event.starts_with("step "); });
    ASSERT_NE(step, events.rend());
    EXPECT_TRUE(contains(std::string("she presses ") + GetParam().answer + " on it")(*step)) << *step;
    EXPECT_NE(std::find_if(waits, events.end(), contains(GetParam().limit)), events.end())
        << "the order's time limit does not answer its app: " << GetParam().limit;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RequestAnswerBesideAnOrder,
                         ::testing::Values(AnswerSeed{6, "Accept", "the hotel's app receives ?status=401 for order A4"},
                                           AnswerSeed{8, "Reject", "the hotel's app receives ?status=401 for order A4"}),
                         [](const ::testing::TestParamInfo<AnswerSeed>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace kesto::sim
