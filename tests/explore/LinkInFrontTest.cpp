// A merchant app's link brings the app to the front, as the phone does: the
// pause before what follows is time in front, and her outcome standing then
// counts as before her eyes, as the hold counts it. In seed 500 her Send on
// the preview of Live Brekke's request shows the conversation for 1.8 s, she
// leaves for the hotel's link, and the conversation stands 1.4 s in front
// after the link and 0.6 s more before the hotel's order takes its place:
// played as if she were away through that pause, it was counted 0.6 s and
// found "outcome not told".
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kesto::sim {
namespace {

TEST(LinkInFront, ThePauseAfterALinkIsTimeInFront) {
    const auto events = playWithoutFindings(500);
    const auto sent = std::find(events.begin(), events.end(), "step 13: she taps button \"Send\"");
    ASSERT_NE(sent, events.end());
    const auto link = std::find(sent, events.end(),
                                "step 14: links: the hotel's app asks 111.00 kr for A1 (a pause between)");
    EXPECT_NE(link, events.end());
}

}  // namespace
}  // namespace kesto::sim
