// A button of one of the app's notifications, pressed while she is away
// from the app, brings the app to the front, as the phone does: the return's
// checks run then, and the play's end finds the app in front. In seed 373 the
// hotel's order A1, asked again while she was logged off, waits past its time
// limit; her Reject on a person's request brings the app back, whose check on
// the return tells the hotel its time limit's status at once. Taken for a
// press that left the app away, the play would never bring it back, and the
// order would wait for ever.
#include "tests/explore/SeedPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kesto::sim {
namespace {

TEST(NotificationButton, BringsTheAppToTheFrontFromAway) {
    const auto events = playWithoutFindings(373);
    const auto pressed = std::find(events.begin(), events.end(),
                                   "step 21: a push says \"Live Brekke asks you for 120 kr\"; she presses Reject on it");
    ASSERT_NE(pressed, events.end());
    // The very next thing: the return's check answers the order whose time limit passed.
    ASSERT_NE(pressed + 1, events.end());
    EXPECT_EQ(*(pressed + 1), "  the hotel's app receives ?status=401 for order A1");
}

// Staying in a merchant's app after its link (the phone brought the app to
// the front for the link), she is away from the app: a button she presses
// then is pressed away, and brings the app back. In seed 465 the hotel's
// order waits for her when she presses Reject on a person's request; played
// as if she were away while the app stayed in front, the press brought no
// return, and the order's time-out dropped her Reject with the order, so it
// never reached the bank.
TEST(NotificationButton, AfterStayingInAMerchantsAppIsPressedAway) {
    const auto events = playWithoutFindings(465);
    const auto stayed = std::find(events.begin(), events.end(),
                                  "step 7: links: the hotel's app asks 222.00 kr for A1; she stays in the merchant's app");
    ASSERT_NE(stayed, events.end());
    const auto pressed = std::find(stayed, events.end(),
                                   "step 8: a push says \"Live Brekke asks you for 120 kr\"; she presses Reject on it");
    EXPECT_NE(pressed, events.end());
}

// What she pressed and the app could not carry out is told her in an alert,
// which may come while she is away and wait for her return: the tap that
// answers it is a look at it. In seed 1000462 her Accept on a person's
// request, pressed from away on the PIN screen, is replaced by the hotel's
// link A2 while she stays in the hotel's app; the alert that her answer was
// not carried out waits, and the first thing she does on her return is tap
// its OK. Tapped unread, the alert was never seen, and her Accept counted as
// dropped in silence.
TEST(NotificationButton, DroppedWhileAwayIsToldAtHerReturn) {
    const auto events = playWithoutFindings(1000462);
    const auto pressed = std::find(events.begin(), events.end(),
                                   "step 11: a push says \"Live Brekke asks you for 120 kr\"; she presses Accept on it");
    ASSERT_NE(pressed, events.end());
    const auto link = std::find(pressed, events.end(),
                                "step 12: links: the hotel's app asks 111.00 kr for A2; she stays in the merchant's app");
    ASSERT_NE(link, events.end());
    const auto returned = std::find(link, events.end(), "  she returns to the app (foreground)");
    ASSERT_NE(returned, events.end());
    ASSERT_NE(returned + 1, events.end());
    EXPECT_EQ(*(returned + 1), "step 13: she taps alert button \"OK\"");
}

// Her Accept on a person's request within her outcome's delay at a till,
// with a merchant app's link kept behind that outcome: her Accept is carried
// out first, and the kept order opens as soon as her answer's outcome was
// told. In seed 24 she pays the till, the hotel's A1 comes at once, and she
// accepts Live Brekke's request while "Paid" stands; she sends it: A1 is
// registered with the bank and its pay screen opens before she leaves the
// app, and A1 is answered once (by its time limit, at the play's end). Left
// beside her spent answer, A1 was not opened at her return, nor ever after:
// only its time limit answered it.
TEST(NotificationButton, AcceptWithinTheDelayAtATillLetsTheKeptOrderOpenOnceHerAnswerIsDone) {
    const auto events = playWithoutFindings(24);
    const auto pressed = std::find(events.begin(), events.end(),
                                   "step 8: a push says \"Live Brekke asks you for 120 kr\"; she presses Accept on it");
    ASSERT_NE(pressed, events.end());
    const auto sent = std::find(pressed, events.end(), "  she taps Send");
    ASSERT_NE(sent, events.end());
    const auto registered =
        std::find(sent, events.end(), "  the bank answers register of the merchant app's payment: status 200");
    ASSERT_NE(registered, events.end());
    const auto left = std::find(sent, events.end(), "step 10: she leaves the app (background)");
    EXPECT_LT(registered - events.begin(), left - events.begin()) << "A1 opens before she leaves";
    ASSERT_NE(registered + 1, events.end());
    EXPECT_TRUE((registered + 1)->ends_with("presented NavigationController > P2bProcessPaymentViewController"))
        << *(registered + 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& event) { return event.find("receives ?status=") != std::string::npos &&
                                                                  event.ends_with("for order A1"); }),
              1);
}

}  // namespace
}  // namespace kesto::sim
