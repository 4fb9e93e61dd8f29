// Seeds whose stories the explorer once misread, each of them a moment it
// placed wrong, so it reported a fault the app does not have; each now
// plays its story with nothing found:
// - a merchant app's answer read at a look with no new call of the bank's
//   (seed 700049: A1's link again answered 401 at once, stamped with an
//   earlier batch of calls, read as handed on after a later push);
// - a notification put in the phone's centre, read at the next look after a
//   later link's calls (seed 1003342: the café's request handed on as a
//   notification before the hotel's A2, read as after it);
// - the word that her answer was not carried out, seen again when her OK on
//   the alert over it uncovered it, and a notification made in its window of
//   calls (seed 1002397: read as the invoice's push dropped for A12);
// - the idle time-out, counted from her last touch as the app counts it
//   (seed 1002786: her Pay at step 8, a rest of 297 s at step 11);
// - the alert that the bank did not confirm her deletion, under the
//   session's alert when the phone killed the app (seed 1002573);
// - the service-down screen that her Pay met (seed 1100345: her Send of
//   step 19 refused with 4060, the screen standing until her watch asks her
//   to log on);
// - the BankID check the hotel's order asked for, presented over its pay
//   screen, read as her free to act (seed 3001108: her Accept of step 36,
//   judged there, before the end of the app at step 38 took it).
// (A merchant's refusal heard in the same look as its app's answer is read
// as possibly after it: a history case of InvariantsTest.)
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

struct StorySeed {
    uint64_t seed;
    std::vector<std::string> story;  // events (or their beginnings) it plays, in this order
};

class ReadWhereItHappened : public ::testing::TestWithParam<StorySeed> {};

TEST_P(ReadWhereItHappened, PlaysItsStoryWithNothingFound) {
    const auto events = playWithoutFindings(GetParam().seed);
    auto at = events.begin();
    for (const auto& told : GetParam().story) {
        at = std::find_if(at, events.end(), [&](const std::string& event) { return event.starts_with(told); });
        ASSERT_NE(at, events.end()) << "the seed no longer plays: " << told;
        ++at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ReadWhereItHappened,
    ::testing::Values(
        StorySeed{700049,
                  {"step 17: links: the hotel's app opens the same order's link again (A1), the hotel's app asks 300.00 kr "
                   "for A2",
                   "  the hotel's app receives ?status=401 for order A1",
                   "step 18: (aimed) a merchant app's link is kept; away from the app, a push arrives: a web shop's order"}},
        StorySeed{1003342,
                  {"step 28: (aimed) a merchant app's link is kept; away from the app, a push arrives: a merchant's payment "
                   "request (Kaffebrenneriet Torget",
                   "step 29: links: the hotel's app asks 99.00 kr for A2"}},
        StorySeed{1002397,
                  {"step 22: links: the hotel's app asks 99.00 kr for A12",
                   "step 23: a push arrives: an invoice (Oslo Energi", "step 24: she taps alert button \"OK\""}},
        StorySeed{1002786, {"step 8: she taps the payment's button", "step 11: the phone lies untouched for 297 s"}},
        StorySeed{1002573,
                  {"  she taps Delete", "  the bank ends her session with code 1031",
                   "  the app tells her the bank did not confirm her profile's deletion", "  the phone kills the app"}},
        StorySeed{1100345,
                  {"step 5: the bank's next answer at /p2pMobileWebService/payment/makePaymentV02 refuses with code 4060",
                   "step 19: she taps the payment's button",
                   "step 20: the watch asks her to log on (a transfer)"}},
        StorySeed{3001108,
                  {"step 34: she taps alert button \"BankID\"",
                   "step 36: a push says \"Live Brekke asks you for 120 kr\"; she presses Accept on it",
                   "step 38: she ends the app"}}),
    [](const ::testing::TestParamInfo<StorySeed>& info) { return "seed" + std::to_string(info.param.seed); });

}  // namespace
}  // namespace kesto::sim
