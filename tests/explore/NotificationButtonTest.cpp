// A button of one of the app's notifications, pressed while she is away
// from the app, brings the app to the front, as the phone does: the return's
// checks run then, and the play's end finds the app in front. In seed 137
// the bank pays a hotel's order past the phone's minute while she has left
// the phone past its idle time-out; her Accept on a person's request brings
// the app back, whose idle log-out on the return tells the hotel the lost
// answer's status. Taken for a press that left the app away, the play
// never brought it back and the order waited for ever.
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kesto::sim {
namespace {

TEST(NotificationButton, BringsTheAppToTheFrontFromAway) {
    const auto events = playWithoutFindings(137);
    const auto pressed = std::find(events.begin(), events.end(),
                                   "step 25: a push says \"Live Brekke asks you for 120 kr\"; she presses Accept on it");
    ASSERT_NE(pressed, events.end());
    // The very next thing: the return's idle log-out answers the order whose answer was lost.
    ASSERT_NE(pressed + 1, events.end());
    EXPECT_EQ(*(pressed + 1), "  the hotel's app receives ?status=401 for order A2");
}

// Staying in a merchant's app after its link (the phone brought the app to
// the front for the link), she is away from the app: a button she presses
// then is pressed away, and brings the app back. Played as if she were away
// while the app stayed in front, the press would bring no return (seed
// 500047 found it so, where a hotel's order's time-out then dropped her
// Reject with the order). Seed 500018 plays such a press now.
TEST(NotificationButton, AfterStayingInAMerchantsAppIsPressedAway) {
    const auto events = playWithoutFindings(500018);
    const auto stayed = std::find(events.begin(), events.end(),
                                  "step 11: links: the café's app asks 111.00 kr for F1; she stays in the merchant's app");
    ASSERT_NE(stayed, events.end());
    const auto pressed = std::find(stayed, events.end(),
                                   "step 12: a push says \"Live Brekke asks you for 120 kr\"; she presses Reject on it");
    EXPECT_NE(pressed, events.end());
}

}  // namespace
}  // namespace kesto::sim
