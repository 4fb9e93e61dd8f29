// The explorer's invariants on made-up histories: a history where everything
// held shows nothing; each change below breaks one invariant, and exactly
// that one is told.
#include "sim/explore/Invariants.h"
#include "sim/device/JourneyCustomer.h"
#include "tests/explore/HistoryCase.h"

#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kesto::sim {
namespace {

constexpr const char* kHotel = "bryggen://payment-done";
constexpr const char* kCafe = "fjordkafe://paid";

// Two orders of the hotel's app and one of the café's: W1 paid for what she
// was shown and told 100, W2 cancelled (202), F3 left to its time limit
// (401); the profile deleted afterwards, and only the wipe told to the watch.
ExploredHistory wellBehaved() {
    ExploredHistory h;
    h.herNumber = kHerNumber;
    h.herTokens = {"TOKEN-1"};
    h.life = 1;
    h.orders = {{kHotel, "SU-4001", "W1", 30000, 1, 1}, {kHotel, "SU-4001", "W2", 40000, 2, 1},
                {kCafe, "SU-4002", "F3", 9900, 6, 1}};
    h.payTaps = {{30000, "W1", 3, std::nullopt}};
    h.paymentCalls = {3};
    h.paid = {{"SU-4001", "W1", "KT-1", 30000, 4, "", "a merchant app"}};
    h.answers = {{kHotel, "W1", "100", "KT-1", 4}, {kHotel, "W2", "202", "", 5}, {kCafe, "F3", "401", "", 9}};
    h.outcomesDrawn = {{true, 4}};
    h.outcomesTold = {4};
    h.deletedAt = 10;
    h.afterDeletion = {{"watch", platform::Value::object({{"dataType", "clearAllData"}}), 10},
                       {"bank", platform::Value::object({{"number", ""}, {"sentToken", "TOKEN-9"}, {"body", "{}"}}), 11}};
    h.outputs = {{"label \"Kr\" label \"300\" label \",00\"", 3}, {"she types her PIN", 1}};
    h.settled = true;
    return h;
}

// A payment of 150 kr at the till she typed and paid at step 6, paid at step 7.
void payTill(ExploredHistory& h, std::optional<int64_t> typed, std::optional<int64_t> shown = std::nullopt) {
    h.payTaps.push_back({shown, "", 6, typed});
    h.paymentCalls.push_back(6);
    h.paid.push_back({"8001", "", "KT-5", 15000, 7, "", "the till"});
    h.outcomesTold.push_back(7);
}

// Her till payment paid at the bank at step 7, the app ended then before its
// outcome was drawn or told; at step 8 her Pay again, whose call reached the
// bank in that step, the phone heard it refused, and the cross was drawn
// then (what the bank's record holds of that step is the case's).
void crossAtAPayAgainAfterAnEnd(ExploredHistory& h) {
    payTill(h, 15000);
    h.outcomesTold = {4, 8};
    h.bankOutcomes = {{ExploredBankOutcome::paid, 7}, {ExploredBankOutcome::refused, 8}};
    h.appEnds = {7};
    h.endings = {7};
    h.life = 2;
    h.payTaps.push_back({15000, "", 8, std::nullopt});
    h.paymentCalls.push_back(8);
    h.pictures = {{"Failed", 8}};
}

// A merchant's request for 120 kr (TX-1003) paid at step 8 with no Pay of its own.
void payRequest(ExploredHistory& h) {
    h.paid.push_back({"SU-5001", "", "TX-1003", 12000, 8, "TX-1003", "a merchant's request"});
}

// Her Pay at step 6 on a payment screen showing `shown`, with `typed` typed
// on its road and `owed` the line the bank holds for her; the bank paid
// nothing of it (its refusal told to her).
void tapOnly(ExploredHistory& h, std::optional<int64_t> typed, std::optional<int64_t> shown,
             std::optional<int64_t> owed = std::nullopt) {
    h.payTaps.push_back({shown, "", 6, typed, owed});
    h.paymentCalls.push_back(6);
    h.outcomesTold.push_back(7);
}

// Her request for 120 kr to a person (or a group's line of `owed`) recorded
// at the bank at step 7 as `recorded`, after her Send at step 6 on a screen
// showing `shown`.
void askFor(ExploredHistory& h, int64_t recorded, std::optional<int64_t> shown,
            std::optional<int64_t> owed = std::nullopt) {
    tapOnly(h, std::nullopt, shown);
    ExploredPayment request{"", "", "770001", recorded, 7, "", owed ? "a group's request for money" : "a money request"};
    request.request = true;
    request.owed = owed;
    h.paid.push_back(request);
}

// She accepted Live's request 7003 on its push at step 5, and her Send at
// step 6 paid 120 kr to `to` at step 7; the bank then gave the request
// `status` ("" when it left it as it was).
void payLiveAfterAccept(ExploredHistory& h, const char* to, const char* status) {
    h.requestAccepts = {{"7003", "91234567", 5}};
    tapOnly(h, std::nullopt, 12000);
    ExploredPayment payment{"", "", "770002", 12000, 7, "", "a person"};
    payment.to = to;
    h.paid.push_back(payment);
    if (*status) h.requestStatuses = {{"7003", status, 7}};
}

// W1 not paid: the bank refused its payment (with `code`) and its app was told `status`.
void refuseW1(ExploredHistory& h, const char* code, const char* status) {
    h.paid.clear();
    h.outcomesDrawn = {{false, 4}};
    h.refusals = {{"SU-4001", "W1", true, code, 4}};
    h.answers[0] = {kHotel, "W1", status, "", 5};
}

// W2's registration refused with `code` at step 2; its app was told `status`.
void refuseW2Registration(ExploredHistory& h, const char* code, const char* status) {
    h.refusals = {{"SU-4001", "W2", false, code, 2}};
    h.answers[1].status = status;
}

// A merchant's push (or, not `merchant`, her answer on a person's request's
// push) naming TX-1003 at step 7, after the last link, her profile kept to the end.
void arriveAt7(ExploredHistory& h, bool merchant = true) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.arrivals = {{{"TX-1003"}, "a push of a merchant's payment request", 7, merchant}};
    h.loggedOnInFront = {8};
}

// W1's payment refused with a fraud stop (7000) at step 4; told `before` at 5
// when given; the app ended at step 6; its link in the next start told `again` at 8.
void refuseW1ThenEnd(ExploredHistory& h, const char* before, const char* again) {
    refuseW1(h, "7000", before ? before : "");
    h.answers.erase(h.answers.begin());
    if (before) h.answers.insert(h.answers.begin(), {kHotel, "W1", before, "", 5});
    h.appEnds = {6};
    h.endings = {6};
    h.life = 2;
    h.reopenings = {{kHotel, "W1", 7, 2, before ? 1 : 0}};
    h.answers.insert(h.answers.end() - 1, {kHotel, "W1", again, "", 8});
}

// W2's registration refused with 6003 at step 2 and not told (its note
// still up) when the app ended at step 6; its link in the next start at 7
// opened it anew, and it was told `again` at 8. `refusedAgain`: that new
// attempt's registration refused with 7000 at step 8.
void refuseW2RegistrationThenEnd(ExploredHistory& h, const char* again, bool refusedAgain = false) {
    refuseW2Registration(h, "6003", "");
    h.answers.erase(h.answers.begin() + 1);
    h.appEnds = {6};
    h.endings = {6};
    h.life = 2;
    h.reopenings = {{kHotel, "W2", 7, 2, 0}};
    if (refusedAgain) h.refusals.push_back({"SU-4001", "W2", false, "7000", 8});
    h.answers.insert(h.answers.end() - 1, {kHotel, "W2", again, "", 8});
}

// W2 cancelled (202 at step 5) and opened again at step 5; the hotel's app
// refused at its validation (8107) at step 5, when `answersBefore` of the
// answers had been read; W2 then told 301 at step 7.
void refuseW2ValidationAfterCancel(ExploredHistory& h, int answersBefore) {
    h.reopenings = {{kHotel, "W2", 5, 1, 1}};
    ExploredRefusal refusal{"SU-4001", "", false, "8107", 5, true};
    refusal.answersBefore = answersBefore;
    h.refusals = {refusal};
    h.answers.insert(h.answers.end() - 1, {kHotel, "W2", "301", "", 7});
}

// W2 cancelled (202 at step 5), opened again at 6 and paid with her Pay at 7,
// which the bank refused with 6003 at 8: told 403 at 9; its link again at 10
// is told `again` at 11.
void cancelTryAgainAndRefuseW2(ExploredHistory& h, const char* again) {
    h.reopenings = {{kHotel, "W2", 6, 1, 1}, {kHotel, "W2", 10, 1, 2}};
    h.payTaps.push_back({40000, "W2", 7, std::nullopt});
    h.paymentCalls.push_back(7);
    h.refusals = {{"SU-4001", "W2", true, "6003", 8}};
    h.answers.push_back({kHotel, "W2", "403", "", 9});
    h.outcomesTold.push_back(9);
    h.answers.push_back({kHotel, "W2", again, "", 11});
}

// Her log-on refused with `code` at `step`; W2 (opened at step 2) told `status`.
void refuseLogOnThenTellW2(ExploredHistory& h, const char* code, int step, const char* status) {
    h.refusals = {{"", "", false, code, step, false, true}};
    h.answers[1].status = status;
}

// Her Accept on Live Brekke's request's push at step 7 (the bank had
// received 10 calls), judged at step 8; nothing of it reached the bank.
void pressAt7(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.arrivals = {{{"7003"}, "her Accept on Live Brekke's request's push", 7, false, true, "Live Brekke", 10, false, true}};
    h.loggedOnInFront = {8};
}

// The hotel's link for A9 kept at step 7 (10 calls before it), a push of the
// café's request (TX-1003) at step 8 (11 calls before it), her profile kept
// to the end.
void linkThenPushArrive(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    ExploredArrival link{{"A9"}, "the hotel's app's link for order A9", 7, true};
    link.callsBefore = 10;
    link.link = true;
    ExploredArrival push{{"TX-1003"}, "a push of a merchant's payment request", 8, true};
    push.callsBefore = 11;
    h.arrivals = {link, push};
}

// The link and the push above; the bank's call `linkAt` names A9 and its
// call `pushAt` names TX-1003.
void keptLinkThenPush(ExploredHistory& h, std::size_t linkAt, std::size_t pushAt) {
    linkThenPushArrive(h);
    h.namings = {{"TX-1003", pushAt}, {"A9", linkAt}};
    std::sort(h.namings.begin(), h.namings.end(), [](const auto& a, const auto& b) { return a.call < b.call; });
    h.namedAtBank = {{"TX-1003", 9}};
}

// The hotel's link for A9 (143 kr) at step 7 and, in the same step, her
// Accept on Live Brekke's request's push, carried out at the bank's call 12;
// she came back to the app at step 9 and could act; A9 was answered by its
// time limit at step 11, its pay screen never drawn.
void orderBesideHerAccept(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.orders.push_back({kHotel, "SU-4001", "A9", 14300, 7, 1});
    ExploredArrival link{{"A9"}, "the hotel's app's link for order A9", 7, true};
    link.callsBefore = 10;
    link.link = true;
    h.arrivals = {link, {{"7003"}, "her Accept on Live Brekke's request's push", 7, false, true, "Live Brekke", 10, false, true}};
    h.namings = {{"7003", 12}};
    h.namedAtBank = {{"7003", 8}};
    h.answers.push_back({kHotel, "A9", "401", "", 11});
    h.freeAfterReturns = {{9, 1}};
}

// The link and the push above, neither named at the bank, and at step 9 the
// app's word that her answer was not carried out (12 calls, both arrivals
// and the first three answers before it). A9 is told 999 at step 9 before
// the word when `linkAnsweredFirst` (the push took its order's place), else
// at step 11 (a later arrival took it).
void wordAfterAKeptLinkAndAPush(ExploredHistory& h, bool linkAnsweredFirst) {
    linkThenPushArrive(h);
    h.orders.push_back({kHotel, "SU-4001", "A9", 15000, 7, 1});
    h.answers.push_back({kHotel, "A9", "999", "", linkAnsweredFirst ? 9 : 11});
    h.notCarriedOut = {{9, 2, linkAnsweredFirst ? 4u : 3u, 12}};
}

// Her Accept on Live Brekke's request's push at step 6 (9 calls before it),
// before the link and the push above, never named at the bank.
void pressBeforeTheLink(ExploredHistory& h) {
    ExploredArrival press{{"7003"}, "her Accept on Live Brekke's request's push", 6, false, true, "Live Brekke", 9,
                          false, true};
    h.arrivals.insert(h.arrivals.begin(), press);
    h.notCarriedOut.back().arrivals = 3;
}

// She confirmed her profile's deletion at step 12 in the first start, the
// bank did not record it, and the app told her so at once.
void unconfirmedDeletionAt12(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.deletionsConfirmed = {12};
    h.deletionsConfirmedIn = {{12, 1}};
    h.endings = {12};
    h.deletionNotices = {{1, 12, false}};
    h.walkthroughs = {{1, 12}};
    h.settled = false;
}

// She began registering again at step 14, after the deletion at step 10.
void registerAgainAt14(ExploredHistory& h) { h.registeringAgainAt = 14; }

// Her till payment paid and drawn paid at step 7; at step 9 her Pay again,
// no call of which reached the bank, and the screen drew `kind` at `drawnAt`.
void secondPayWithoutACall(ExploredHistory& h, const char* kind, int drawnAt) {
    payTill(h, 15000);
    h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
    h.pictures = {{"Success", 7}};
    h.payTaps.push_back({15000, "", 9, std::nullopt});
    h.pictures.push_back({kind, drawnAt});
}

// The app's word that her answer was not carried out, up from step `step`
// (after the first `arrivals` arrivals, 12 calls) until `until`, seen in front.
void wordAt(ExploredHistory& h, int step, std::size_t arrivals, int until) {
    h.notCarriedOut.push_back({step, arrivals, h.answers.size(), 12, 0, until});
    h.alertsSeen.push_back({platform::Resources::main().text("REQUEST_ANSWER_NOT_CARRIED_OUT_TEXT"), step});
}

// Her Accept on Live Brekke's request's push at step 7, and at step 8 her
// Accept on Hanna Dahl's (the second takes the first's place); neither
// reached the bank, and she was free in front at step 13.
void twoPressesOnLivesRequest(ExploredHistory& h) {
    pressAt7(h);
    h.arrivals.push_back(
        {{"7101"}, "her Accept on Hanna Dahl's request's push", 8, false, true, "Hanna Dahl", 10, false, true});
    h.loggedOnInFront = {13};
}

// The same, her second press on Live's request again: it is her answer on
// that request still, and takes the first's place untold.
void twoPressesOnTheSameRequest(ExploredHistory& h) {
    twoPressesOnLivesRequest(h);
    h.arrivals[1] = {{"7003"}, "her Reject on Live Brekke's request's push", 8, false, true, "Live Brekke", 10, false, true};
}

// Her Accept on the invoice's notification (TX-3001) at step 7, and at step 8
// her Reject on the same notification (the second takes the first's place);
// neither reached the bank, and she was free in front at step 13.
void twoPressesOnTheSameNotification(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    const std::vector<std::string> invoice = {"TX-3001", "INV-3001"};
    h.arrivals = {{invoice, "her Accept on the notification of Oslo Energi's invoice", 7, true, true, "Oslo Energi", 10},
                  {invoice, "her Reject on the notification of Oslo Energi's invoice", 8, true, true, "Oslo Energi", 10}};
    h.loggedOnInFront = {13};
}

// A web shop's push (TX-2002) at step 6 and the invoice's (TX-3001) at step
// 7, kept; at step 8 the app's word that an answer was not carried out; the
// café's request's push (TX-1003) at step 9. The bank's calls name TX-1003
// first (12), then TX-2002 (13) and TX-3001 (14).
void twoPushesAWordAndAThird(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    ExploredArrival web{{"TX-2002"}, "a push of a web shop's order", 6, true};
    web.callsBefore = 9;
    ExploredArrival invoice{{"TX-3001"}, "a push of an invoice", 7, true};
    invoice.callsBefore = 10;
    ExploredArrival cafe{{"TX-1003"}, "a push of a merchant's payment request", 9, true};
    cafe.callsBefore = 11;
    h.arrivals = {web, invoice, cafe};
    wordAt(h, 8, 2, 8);
    h.notCarriedOut.back().calls = 11;
    h.namings = {{"TX-1003", 12}, {"TX-2002", 13}, {"TX-3001", 14}};
}

using Case = HistoryCase;

class Invariants : public ::testing::TestWithParam<Case> {};

TEST_P(Invariants, TellsWhatTheHistoryBreaks) { expectFindsOnly(wellBehaved(), GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    History, Invariants,
    ::testing::Values(
        Case{"wellBehaved", [](ExploredHistory&) {}, nullptr},
        // The two links' answers crossed: W1 paid, its answer went to W2
        // (and W1, not yet settled, may still be answered).
        Case{"paidAnswerToTheOtherOrder",
             [](ExploredHistory& h) {
                 h.answers = {{kHotel, "W2", "100", "KT-1", 4}, {kCafe, "F3", "401", "", 9}};
                 h.settled = false;
             },
             "told paid, not paid"},
        Case{"paidOrderNeverAnswered",
             [](ExploredHistory& h) { h.answers = {{kHotel, "W2", "999", "", 4}, {kCafe, "F3", "401", "", 9}}; },
             "order never answered"},
        Case{"answeredTwice", [](ExploredHistory& h) { h.answers.push_back({kHotel, "W2", "999", "", 7}); },
             "order answered twice"},
        Case{"replacedOrderNeverAnswered", [](ExploredHistory& h) { h.answers.erase(h.answers.begin() + 1); },
             "order never answered"},
        // Not yet settled: the order may still be answered.
        Case{"unansweredWhileUnsettled",
             [](ExploredHistory& h) {
                 h.answers.erase(h.answers.begin() + 1);
                 h.settled = false;
             },
             nullptr},
        // Its app start was ended: an ended app cannot answer.
        Case{"unansweredInAnEndedStart",
             [](ExploredHistory& h) {
                 h.answers.erase(h.answers.begin() + 1);
                 h.life = 2;
             },
             nullptr},
        Case{"paidOrderToldCancelled", [](ExploredHistory& h) { h.answers[0].status = "202"; },
             "paid order told otherwise"},
        Case{"answerWithoutOrder", [](ExploredHistory& h) { h.answers.push_back({kCafe, "", "999", "", 8}); },
             "answer names no order"},
        Case{"answerForAnUnknownOrder", [](ExploredHistory& h) { h.answers.push_back({kCafe, "W1", "999", "", 8}); },
             "answer for an order never asked"},
        Case{"toldAnotherTransaction", [](ExploredHistory& h) { h.answers[0].transactionId = "KT-7"; },
             "told paid with another transaction"},
        // The bank's registration gave 10 kr: the screen showed it, the bank paid the asked 300 kr.
        Case{"screenShowedAnotherAmount", [](ExploredHistory& h) { h.payTaps[0].shownAmount = 1000; },
             "paid another amount than shown"},
        Case{"screenShowedAnotherOrder", [](ExploredHistory& h) { h.payTaps[0].shownOrder = "W2"; },
             "paid another order than shown"},
        Case{"bankPaidWithoutPay", [](ExploredHistory& h) { h.payTaps.clear(); }, "paid without her Pay"},
        Case{"lostAnswerToldAsUnknown",
             [](ExploredHistory& h) {
                 h.lostTransactions = {{"KT-1", 4}};
                 h.answers[0].status = "401";
                 h.outcomesDrawn.clear();
             },
             nullptr},
        Case{"lostAnswerToldPaid",
             [](ExploredHistory& h) {
                 h.lostTransactions = {{"KT-1", 4}};
                 h.outcomesDrawn.clear();
             },
             "lost answer told as an outcome"},
        Case{"lostAnswerDrawnPaid",
             [](ExploredHistory& h) {
                 h.lostTransactions = {{"KT-1", 4}};
                 h.answers[0].status = "401";
             },
             "lost answer drawn as an outcome"},
        // A notification she accepts (or an invoice's "Pay now") starts another
        // payment, whose outcome is its own.
        Case{"outcomeDrawnAfterAnAcceptedNotification",
             [](ExploredHistory& h) {
                 h.lostTransactions = {{"KT-1", 4}};
                 h.answers[0].status = "401";
                 h.outcomesDrawn = {{true, 8}};
                 h.otherPaymentStarts = {7};
             },
             nullptr},
        // The app ended after the answer was lost: what a later screen draws
        // (a web shop's order she rejects) is not that payment's outcome.
        Case{"outcomeDrawnAfterTheAppEnded",
             [](ExploredHistory& h) {
                 h.lostTransactions = {{"KT-1", 4}};
                 h.answers[0].status = "401";
                 h.outcomesDrawn = {{false, 8}};
                 h.endings = {6};
             },
             nullptr},
        Case{"watchGetsHerKeyAfterTheWipe",
             [](ExploredHistory& h) {
                 h.afterDeletion.push_back(
                     {"watch",
                      platform::Value::object(
                          {{"dataType", "DHKey"}, {"DHKey", "c2VjcmV0"}, {"MobileNumber", kHerNumber}}),
                      12});
             },
             "her data after deletion"},
        // The channel key she had, without her number.
        Case{"watchGetsHerOldKeyAfterTheWipe",
             [](ExploredHistory& h) {
                 h.herTokens.push_back("S0VZLTE=");
                 h.afterDeletion.push_back(
                     {"watch", platform::Value::object({{"dataType", "DHKey"}, {"DHKey", "S0VZLTE="}}), 12});
             },
             "her data after deletion"},
        // A channel agreed after the deletion is no one's.
        Case{"watchGetsANewKeyAfterTheWipe",
             [](ExploredHistory& h) {
                 h.afterDeletion.push_back(
                     {"watch", platform::Value::object({{"dataType", "DHKey"}, {"DHKey", "TkVXLTI="}, {"MobileNumber", ""}}), 12});
             },
             nullptr},
        Case{"bankGetsHerTokenAfterTheWipe",
             [](ExploredHistory& h) {
                 h.afterDeletion.push_back(
                     {"bank", platform::Value::object({{"number", ""}, {"sentToken", "TOKEN-1"}, {"body", "{}"}}), 12});
             },
             "her data after deletion"},
        Case{"collectorGetsHerNumber",
             [](ExploredHistory& h) {
                 h.afterDeletion.push_back({"collector", platform::Value(std::string("event=logOn&user=") + kHerNumber), 12});
             },
             "her data after deletion"},
        // Before the deletion her data goes where it must.
        Case{"herDataBeforeTheWipe",
             [](ExploredHistory& h) {
                 h.deletedAt.reset();
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 3});
             },
             nullptr},
        // She registers again on the phone at step 14: her number to the
        // watch before that is a leak; her registration's calls from then on
        // are hers to make.
        Case{"herNumberToTheWatchBeforeRegisteringAgain",
             [](ExploredHistory& h) {
                 registerAgainAt14(h);
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 13});
             },
             "her data after deletion"},
        Case{"herRegistrationAgain",
             [](ExploredHistory& h) {
                 registerAgainAt14(h);
                 h.afterDeletion.push_back(
                     {"bank", platform::Value::object({{"number", kHerNumber}, {"sentToken", ""}, {"body", "{}"}}), 14});
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 16});
             },
             nullptr},
        // Her new profile deleted too (step 30): the window opens again.
        Case{"herNumberToTheWatchAfterTheNewProfilesDeletion",
             [](ExploredHistory& h) {
                 registerAgainAt14(h);
                 h.deletedAgainAt = 30;
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 20});
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 31});
             },
             "her data after deletion"},
        // A Pay or an acceptance of her deleted profile pays nothing of the new one's.
        Case{"tillPaidOnTheNewProfileWithTheOldOnesPay",
             [](ExploredHistory& h) {
                 h.payTaps.push_back({15000, "", 9, std::nullopt});
                 registerAgainAt14(h);
                 h.paid.push_back({"8001", "", "KT-5", 15000, 16, "", "the till"});
             },
             "paid without her Pay"},
        Case{"requestPaidOnTheNewProfileWithTheOldOnesAcceptance",
             [](ExploredHistory& h) {
                 h.acceptances.push_back({"TX-1003", 9});
                 registerAgainAt14(h);
                 h.paid.push_back({"SU-5001", "", "TX-1003", 12000, 16, "TX-1003", "a merchant's request"});
             },
             "paid without her Pay"},
        Case{"tillPaidOnTheNewProfileWithItsOwnPay",
             [](ExploredHistory& h) {
                 h.payTaps.push_back({15000, "", 9, std::nullopt});
                 registerAgainAt14(h);
                 h.payTaps.push_back({15000, "", 15, std::nullopt});
                 h.paymentCalls.push_back(15);
                 h.outcomesTold.push_back(16);
                 h.paid.push_back({"8001", "", "KT-5", 15000, 16, "", "the till"});
             },
             nullptr},
        Case{"pinInTheTranscript", [](ExploredHistory& h) { h.outputs.push_back({std::string("she types ") + kHerPin, 2}); },
             "secret in output"},
        // An amount holding the PIN's digits is no PIN.
        Case{"amountHoldingThePinsDigits", [](ExploredHistory& h) { h.outputs.push_back({"13570 kr", 2}); }, nullptr},
        // The bank refused the payment: failed (403), or a fraud stop (451) for 7000.
        Case{"paymentRefusedToldFailed", [](ExploredHistory& h) { refuseW1(h, "4100", "403"); }, nullptr},
        Case{"paymentRefusedToldOther", [](ExploredHistory& h) { refuseW1(h, "4100", "999"); }, "refusal told otherwise"},
        // Its payment refused, then the merchant app's next order refused at its validation (which names no
        // order) before the answer: the payment's refusal is the order's outcome still.
        Case{"paymentRefusedThenAnotherOrdersValidationRefusedToldFailed",
             [](ExploredHistory& h) {
                 refuseW1(h, "8107", "403");
                 h.refusals.push_back({"SU-4001", "", false, "7000", 5, true});
             },
             nullptr},
        Case{"paymentRefusedThenAnotherOrdersValidationRefusedToldOther",
             [](ExploredHistory& h) {
                 refuseW1(h, "8107", "999");
                 h.refusals.push_back({"SU-4001", "", false, "7000", 5, true});
             },
             "refusal told otherwise"},
        // A failure without a code the phone cannot read as a refusal: the outcome is not known.
        Case{"paymentFailedWithoutCodeToldUnknown", [](ExploredHistory& h) { refuseW1(h, "", "401"); }, nullptr},
        Case{"paymentFailedWithoutCodeToldFailed", [](ExploredHistory& h) { refuseW1(h, "", "403"); }, nullptr},
        Case{"paymentRefusedCodeToldOther", [](ExploredHistory& h) { refuseW1(h, "6003", "999"); },
             "refusal told otherwise"},
        Case{"fraudStopToldFailed", [](ExploredHistory& h) { refuseW1(h, "7000", "403"); }, "refusal told otherwise"},
        Case{"fraudStopToldFraudStop", [](ExploredHistory& h) { refuseW1(h, "7000", "451"); }, nullptr},
        // The registration refused: a limit or card (402), the merchant (301), anything else 999.
        Case{"registrationLimitToldLimit", [](ExploredHistory& h) { refuseW2Registration(h, "6003", "402"); }, nullptr},
        Case{"registrationLimitToldCancelled", [](ExploredHistory& h) { refuseW2Registration(h, "6003", "202"); },
             "refusal told otherwise"},
        Case{"registrationMerchantToldOther", [](ExploredHistory& h) { refuseW2Registration(h, "8107", "999"); },
             "refusal told otherwise"},
        Case{"registrationMerchantToldMerchant", [](ExploredHistory& h) { refuseW2Registration(h, "8107", "301"); },
             nullptr},
        Case{"registrationOtherToldFailed", [](ExploredHistory& h) { refuseW2Registration(h, "4100", "403"); },
             "refusal told otherwise"},
        // Her log-on refused while W2 waited for it: a fraud stop stops W2 as one (451); no other refusal is
        // the bank's word for W2, nor one before W2 came.
        Case{"logOnFraudStopToldFraudStop", [](ExploredHistory& h) { refuseLogOnThenTellW2(h, "7000", 3, "451"); },
             nullptr},
        Case{"logOnFraudStopToldMerchantRefused", [](ExploredHistory& h) { refuseLogOnThenTellW2(h, "7000", 3, "301"); },
             "told a refusal, not refused"},
        Case{"logOnRefusedOtherwiseToldFraudStop", [](ExploredHistory& h) { refuseLogOnThenTellW2(h, "1003", 3, "451"); },
             "told a refusal, not refused"},
        // W2's merchant refused at its validation (301), then her log-on refused otherwise before the answer.
        Case{"validationRefusedThenLogOnRefusedToldMerchantRefused",
             [](ExploredHistory& h) {
                 h.refusals = {{"SU-4001", "", false, "8107", 2, true}, {"", "", false, "9137", 4, false, true}};
                 h.answers[1].status = "301";
             },
             nullptr},
        Case{"logOnFraudStopBeforeTheOrderToldFraudStop",
             [](ExploredHistory& h) { refuseLogOnThenTellW2(h, "7000", 1, "451"); }, "told a refusal, not refused"},
        // W2's registration refused (8107) and W2 told 401 in the same step: read
        // in the same look, the answer may have come first (her session
        // dropped it while its registration was at the bank), and tells
        // nothing it could not know; read a look after the refusal, it must
        // tell the refusal.
        Case{"registrationRefusedInTheLookOfItsAnswer",
             [](ExploredHistory& h) {
                 h.refusals = {{"SU-4001", "W2", false, "8107", 5, false, false, 1, 2}};
                 h.answers[1].status = "401";
             },
             nullptr},
        Case{"registrationRefusedALookBeforeItsAnswer",
             [](ExploredHistory& h) {
                 h.refusals = {{"SU-4001", "W2", false, "8107", 5, false, false, 1, 1}};
                 h.answers[1].status = "401";
             },
             "refusal told otherwise"},
        // BankID asked for: what follows decides (here she cancels).
        Case{"registrationAsksBankId", [](ExploredHistory& h) { refuseW2Registration(h, "9136", "202"); }, nullptr},
        // Told the bank refused its payment, though the bank never saw one.
        Case{"toldRefusedNotRefused", [](ExploredHistory& h) { h.answers[1].status = "403"; },
             "told refused, not refused"},
        // One order paid twice, with a Pay for each.
        Case{"orderPaidTwice",
             [](ExploredHistory& h) {
                 h.payTaps.push_back({30000, "W1", 5, std::nullopt});
                 h.paid.push_back({"SU-4001", "W1", "KT-2", 30000, 6, "", "a merchant app"});
                 h.outcomesTold.push_back(6);
             },
             "paid twice"},
        Case{"requestPaidTwice",
             [](ExploredHistory& h) {
                 h.acceptances = {{"TX-1003", 7}, {"TX-1003", 9}};
                 payRequest(h);
                 payRequest(h);
                 h.paid.back().step = 10;
             },
             "paid twice"},
        // Her one Pay on W1 paid W1; a till payment after it had no Pay of its own.
        Case{"paidOnAnotherPaysTap",
             [](ExploredHistory& h) { h.paid.push_back({"8001", "", "KT-5", 15000, 7, "", "the till"}); },
             "paid without her Pay"},
        Case{"requestAcceptedFromItsNotification",
             [](ExploredHistory& h) {
                 h.acceptances = {{"TX-1003", 7}};
                 payRequest(h);
             },
             nullptr},
        Case{"anotherRequestAccepted",
             [](ExploredHistory& h) {
                 h.acceptances = {{"TX-1004", 7}};
                 payRequest(h);
             },
             "paid without her Pay"},
        Case{"acceptedAfterThePayment",
             [](ExploredHistory& h) {
                 h.acceptances = {{"TX-1003", 9}};
                 payRequest(h);
             },
             "paid without her Pay"},
        // The bank's registration of W1 gave no amount; the app paid the amount asked.
        Case{"paidWithoutARegisteredAmount", [](ExploredHistory& h) { h.registeredWithoutAmount = {"KT-1"}; },
             "paid without a registered amount"},
        Case{"anotherRegisteredWithoutAmount", [](ExploredHistory& h) { h.registeredWithoutAmount = {"KT-7"}; },
             nullptr},
        // The till: she typed 150 kr, its screen drew no amount the explorer reads.
        Case{"tillPaidAsTyped", [](ExploredHistory& h) { payTill(h, 15000); }, nullptr},
        Case{"tillPaidAnotherThanTyped", [](ExploredHistory& h) { payTill(h, 1500); }, "paid another amount than typed"},
        Case{"tillPaidAnotherThanShown", [](ExploredHistory& h) { payTill(h, std::nullopt, 1500); },
             "paid another amount than shown"},
        Case{"tillPaidWithNothingTypedOrShown", [](ExploredHistory& h) { payTill(h, std::nullopt); },
             "paid another amount than shown"},
        // The screen against what she typed, each on its own: the amount
        // screen kept 121 kr for her 120 kr; the bank refused the payment.
        Case{"shownAnotherAmountThanTyped", [](ExploredHistory& h) { tapOnly(h, 12000, 12100); },
             "shown another amount than typed"},
        Case{"shownWhatSheTyped", [](ExploredHistory& h) { tapOnly(h, 12000, 12000); }, nullptr},
        // Her requests for money are held to what she was shown.
        Case{"requestRecordedAsShown", [](ExploredHistory& h) { askFor(h, 12000, 12000); }, nullptr},
        Case{"requestRecordedForAnotherAmount", [](ExploredHistory& h) { askFor(h, 12100, 12000); },
             "paid another amount than shown"},
        Case{"requestRecordedWithoutHerSend",
             [](ExploredHistory& h) {
                 askFor(h, 12000, 12000);
                 h.payTaps.pop_back();
             },
             "paid without her Pay"},
        // A group's line: she owes Ola 120 kr.
        Case{"settlementShownAsOwed", [](ExploredHistory& h) { tapOnly(h, std::nullopt, 12000, 12000); }, nullptr},
        Case{"settlementShownDoubled", [](ExploredHistory& h) { tapOnly(h, std::nullopt, 24000, 12000); },
             "shown another amount than owed"},
        Case{"groupRequestRecordedAsOwed", [](ExploredHistory& h) { askFor(h, 15000, 15000, 15000); }, nullptr},
        Case{"groupRequestRecordedDoubled", [](ExploredHistory& h) { askFor(h, 30000, 30000, 15000); },
             "settled another amount than owed"},
        Case{"settlementRefusedForItsAmount",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 24000);
                 h.refusedAsSent.push_back({"the amount differs from the settlement line", 6});
             },
             "refused as sent"},
        // A refusal's word (the merchant, a limit or the card, a fraud stop)
        // only for an order the bank refused; "no profile" only without hers.
        Case{"toldMerchantRefusedNotRefused", [](ExploredHistory& h) { h.answers[1].status = "301"; },
             "told a refusal, not refused"},
        Case{"toldLimitNotRefused", [](ExploredHistory& h) { h.answers[1].status = "402"; },
             "told a refusal, not refused"},
        Case{"toldFraudStopNotRefused", [](ExploredHistory& h) { h.answers[2].status = "451"; },
             "told a refusal, not refused"},
        // Another order's link displaced it before her Pay.
        Case{"toldOtherNotRefused", [](ExploredHistory& h) { h.answers[1].status = "999"; }, nullptr},
        Case{"validationRefusedToldMerchant",
             [](ExploredHistory& h) {
                 h.refusals = {{"SU-4001", "", false, "8107", 2, true}};
                 h.answers[1].status = "301";
             },
             nullptr},
        Case{"anotherAppsValidationRefused",
             [](ExploredHistory& h) {
                 h.refusals = {{"SU-4002", "", false, "8107", 2, true}};
                 h.answers[1].status = "301";
             },
             "told a refusal, not refused"},
        Case{"toldNoProfileWithHerProfile", [](ExploredHistory& h) { h.answers[1].status = "302"; },
             "told no profile, with her profile"},
        Case{"toldNoProfileOnceSheConfirmedTheDeletion",
             [](ExploredHistory& h) {
                 h.deletionsConfirmed = {4};
                 h.answers[1].status = "302";
             },
             nullptr},
        // Nothing of hers from her confirmation of the deletion (step 8) on,
        // though the bank records it only at step 10; but the deletion's own call.
        Case{"pictureLoadAfterHerConfirmation",
             [](ExploredHistory& h) {
                 h.deletionsConfirmed = {8};
                 h.afterDeletion.push_back(
                     {"bank",
                      platform::Value::object({{"number", ""}, {"sentToken", "TOKEN-1"}, {"endpoint", "PICTURE"}, {"body", ""}}),
                      9});
             },
             "her data after deletion"},
        Case{"deletionCallAfterHerConfirmation",
             [](ExploredHistory& h) {
                 h.deletionsConfirmed = {8};
                 h.afterDeletion.push_back({"bank",
                                            platform::Value::object({{"number", ""},
                                                                     {"sentToken", "TOKEN-1"},
                                                                     {"endpoint", kDeletionEndpoint},
                                                                     {"body", "{}"}}),
                                            9});
             },
             nullptr},
        // A deletion the bank never recorded: her confirmation still opens the window.
        Case{"herNumberAfterAnUnrecordedDeletion",
             [](ExploredHistory& h) {
                 h.deletedAt.reset();
                 h.deletionsConfirmed = {8};
                 h.afterDeletion.push_back({"watch", platform::Value::object({{"MobileNumber", kHerNumber}}), 12});
             },
             "her data after deletion"},
        // The same order's link again: after its answer it waits for one of
        // its own (paid: 100 again); while its answer is awaited, the same wait.
        Case{"paidOrderOpenedAgainToldPaid",
             [](ExploredHistory& h) {
                 h.reopenings = {{kHotel, "W1", 6, 1, 1}};
                 h.answers.push_back({kHotel, "W1", "100", "KT-1", 7});
             },
             nullptr},
        Case{"paidOrderOpenedAgainNeverAnswered", [](ExploredHistory& h) { h.reopenings = {{kHotel, "W1", 6, 1, 1}}; },
             "order never answered"},
        // Paid and told so; the app ended; the link again hears the time limit.
        Case{"paidOrderOpenedAgainAfterAnEndToldTimeLimit",
             [](ExploredHistory& h) {
                 h.appEnds = {6};
                 h.endings = {6};
                 h.life = 2;
                 h.reopenings = {{kHotel, "W1", 7, 2, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             "paid order told otherwise again"},
        // Paid and told so; her deletion keeps only the order's name, so its
        // link again hears the time limit.
        Case{"paidOrderOpenedAgainAfterHerDeletionToldTimeLimit",
             [](ExploredHistory& h) {
                 h.deletedAt = 6;
                 h.reopenings = {{kHotel, "W1", 7, 1, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             nullptr},
        // Refused and told so; her deletion forgets the refusal as it forgets
        // a payment: its link again hears the time limit. Without a deletion
        // between, the time limit is no refusal's answer.
        Case{"refusedOrderOpenedAgainAfterHerDeletionToldTimeLimit",
             [](ExploredHistory& h) {
                 refuseW1(h, "6003", "403");
                 h.deletedAt = 6;
                 h.reopenings = {{kHotel, "W1", 7, 1, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             nullptr},
        Case{"refusedOrderOpenedAgainToldTimeLimit",
             [](ExploredHistory& h) {
                 refuseW1(h, "6003", "403");
                 h.reopenings = {{kHotel, "W1", 7, 1, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             "refusal told otherwise"},
        // Her deletion confirmed on the phone, the bank's record of it not yet
        // made (its answer late, or the app killed first): the phone forgot
        // her answers all the same.
        Case{"paidOrderOpenedAgainAfterHerConfirmedDeletionToldTimeLimit",
             [](ExploredHistory& h) {
                 h.deletedAt.reset();
                 h.deletionsConfirmed = {6};
                 h.reopenings = {{kHotel, "W1", 7, 1, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             nullptr},
        // A deletion confirmed only after the link again forgot nothing before it.
        Case{"paidOrderToldTimeLimitBeforeHerConfirmedDeletion",
             [](ExploredHistory& h) {
                 h.deletedAt.reset();
                 h.deletionsConfirmed = {9};
                 h.appEnds = {6};
                 h.endings = {6};
                 h.life = 2;
                 h.reopenings = {{kHotel, "W1", 7, 2, 1}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
             },
             "paid order told otherwise again"},
        // Each link again after her deletion hears the time limit, not only the first.
        Case{"paidOrderOpenedTwiceAfterHerDeletionToldTimeLimitTwice",
             [](ExploredHistory& h) {
                 h.deletedAt = 6;
                 h.reopenings = {{kHotel, "W1", 7, 1, 1}, {kHotel, "W1", 9, 1, 2}};
                 h.answers.push_back({kHotel, "W1", "401", "", 8});
                 h.answers.push_back({kHotel, "W1", "401", "", 10});
             },
             nullptr},
        // At the bank when the app ended: the link again hears the time limit.
        Case{"orderAtTheBankWhenTheAppEnded",
             [](ExploredHistory& h) {
                 h.appEnds = {4};
                 h.endings = {4};
                 h.outcomesTold.clear();
                 h.outcomesDrawn.clear();
                 h.life = 2;
                 h.reopenings = {{kHotel, "W1", 7, 2, 0}};
                 h.answers = {{kHotel, "W2", "202", "", 5}, {kHotel, "W1", "401", "", 8}, {kCafe, "F3", "401", "", 9}};
             },
             nullptr},
        // Its payment refused, the app ended before its app was told: the
        // refusal heard went with the app, and the next start's answer is a
        // lost answer's (401), then and on every link again. Told the refusal
        // before the end, the link again hears the refusal; with no end between,
        // the refusal is no lost answer.
        Case{"paymentRefusedAppEndedUntoldToldTimeLimit", [](ExploredHistory& h) { refuseW1ThenEnd(h, nullptr, "401"); },
             nullptr},
        Case{"paymentRefusedAppEndedUntoldToldFailed", [](ExploredHistory& h) { refuseW1ThenEnd(h, nullptr, "403"); },
             "refusal told otherwise"},
        Case{"paymentRefusedToldThenAppEndedToldItAgain", [](ExploredHistory& h) { refuseW1ThenEnd(h, "451", "451"); },
             nullptr},
        Case{"paymentRefusedToldThenAppEndedToldTimeLimit", [](ExploredHistory& h) { refuseW1ThenEnd(h, "451", "401"); },
             "refusal told otherwise"},
        Case{"paymentRefusedNoEndToldTimeLimit", [](ExploredHistory& h) { refuseW1(h, "7000", "401"); },
             "refusal told otherwise"},
        // Its registration refused, the app ended before its note was answered:
        // the refusal went with the app, and no payment call went out, so its
        // link again opened it anew; that attempt's answer follows what the
        // bank did with it (the time limit here), not the refusal. Without the
        // end the refusal is its answer; the old refusal backs no refusal told
        // of the new attempt, and a refusal of the new attempt is its answer.
        Case{"registrationRefusedAppEndedUntoldNewAttemptToldTimeLimit",
             [](ExploredHistory& h) { refuseW2RegistrationThenEnd(h, "401"); }, nullptr},
        Case{"registrationRefusedNoEndToldTimeLimit", [](ExploredHistory& h) { refuseW2Registration(h, "6003", "401"); },
             "refusal told otherwise"},
        Case{"registrationRefusedAppEndedUntoldNewAttemptToldTheOldRefusal",
             [](ExploredHistory& h) { refuseW2RegistrationThenEnd(h, "402"); }, "told a refusal, not refused"},
        Case{"registrationRefusedAppEndedUntoldNewAttemptRefusedToldItsRefusal",
             [](ExploredHistory& h) { refuseW2RegistrationThenEnd(h, "451", true); }, nullptr},
        Case{"registrationRefusedAppEndedUntoldNewAttemptRefusedToldTimeLimit",
             [](ExploredHistory& h) { refuseW2RegistrationThenEnd(h, "401", true); }, "refusal told otherwise"},
        // W2 cancelled (202) and opened again in the same step, the hotel's app
        // then refused at its validation: read after the 202, the refusal is
        // the new attempt's and backs its 301; read before it, it was the
        // cancelled attempt's, and the 301 has none.
        Case{"validationRefusedAfterTheCancelInItsStepBacksTheNewAttempt",
             [](ExploredHistory& h) { refuseW2ValidationAfterCancel(h, 2); }, nullptr},
        Case{"validationRefusedBeforeTheCancelInItsStepBacksNoNewAttempt",
             [](ExploredHistory& h) { refuseW2ValidationAfterCancel(h, 1); }, "told a refusal, not refused"},
        // Refused at its registration and told so; opened again, it is a new
        // attempt: the earlier refusal says nothing of its answer, its own does.
        Case{"refusedOrderOpenedAgainAnsweredOtherwise",
             [](ExploredHistory& h) {
                 refuseW2Registration(h, "8107", "301");
                 h.reopenings = {{kHotel, "W2", 6, 1, 1}};
                 h.answers.push_back({kHotel, "W2", "999", "", 7});
             },
             nullptr},
        Case{"refusedOrderOpenedAgainRefusedAgainToldOther",
             [](ExploredHistory& h) {
                 refuseW2Registration(h, "8107", "301");
                 h.reopenings = {{kHotel, "W2", 6, 1, 1}};
                 h.refusals.push_back({"SU-4001", "W2", false, "6003", 7});
                 h.answers.push_back({kHotel, "W2", "999", "", 7});
             },
             "refusal told otherwise"},
        Case{"waitingOrderOpenedAgainAnsweredOnce", [](ExploredHistory& h) { h.reopenings = {{kHotel, "W2", 3, 1, 0}}; },
             nullptr},
        Case{"waitingOrderOpenedAgainAnsweredTwice",
             [](ExploredHistory& h) {
                 h.reopenings = {{kHotel, "W2", 3, 1, 0}};
                 h.answers.push_back({kHotel, "W2", "202", "", 6});
             },
             "order answered twice"},
        // Its start ended unanswered; opened again in the next, it waits again.
        Case{"orderOfAnEndedStartOpenedAgainNeverAnswered",
             [](ExploredHistory& h) {
                 h.answers.erase(h.answers.begin() + 1);
                 h.life = 2;
                 h.reopenings = {{kHotel, "W2", 8, 2, 0}};
             },
             "order never answered"},
        Case{"orderOfAnEndedStartOpenedAgainAnswered",
             [](ExploredHistory& h) {
                 h.answers.erase(h.answers.begin() + 1);
                 h.life = 2;
                 h.reopenings = {{kHotel, "W2", 8, 2, 0}};
                 h.answers.push_back({kHotel, "W2", "401", "", 12});
             },
             nullptr},
        // Cancelled, tried again by its app, paid with her Pay.
        Case{"cancelledOrderTriedAgainAndPaid",
             [](ExploredHistory& h) {
                 h.reopenings = {{kHotel, "W2", 6, 1, 1}};
                 h.payTaps.push_back({40000, "W2", 7, std::nullopt});
                 h.paymentCalls.push_back(7);
                 h.paid.push_back({"SU-4001", "W2", "KT-2", 40000, 8, "", "a merchant app"});
                 h.answers.push_back({kHotel, "W2", "100", "KT-2", 8});
                 h.outcomesTold.push_back(8);
             },
             nullptr},
        // Cancelled, tried again, its payment refused and told so: the same
        // link again hears that attempt's answer, which its refusal speaks for
        // (not the order's first answer, the cancel's).
        Case{"cancelledOrderTriedAgainRefusedAtPaymentToldItAgain",
             [](ExploredHistory& h) { cancelTryAgainAndRefuseW2(h, "403"); },
             nullptr},
        Case{"cancelledOrderTriedAgainRefusedAtPaymentToldALimitAgain",
             [](ExploredHistory& h) { cancelTryAgainAndRefuseW2(h, "402"); },
             "refusal told otherwise"},
        // Cancelled, tried again and paid: the link again hears 100, whatever
        // it was told first; after an end of the app too (her profile not deleted).
        Case{"cancelledOrderTriedAgainPaidThenToldTimeLimitAfterAnEnd",
             [](ExploredHistory& h) {
                 h.deletedAt.reset();
                 h.afterDeletion.clear();
                 h.reopenings = {{kHotel, "W2", 6, 1, 1}, {kHotel, "W2", 10, 2, 2}};
                 h.payTaps.push_back({40000, "W2", 7, std::nullopt});
                 h.paymentCalls.push_back(7);
                 h.paid.push_back({"SU-4001", "W2", "KT-2", 40000, 8, "", "a merchant app"});
                 h.answers.push_back({kHotel, "W2", "100", "KT-2", 8});
                 h.outcomesTold.push_back(8);
                 h.appEnds = {9};
                 h.endings = {9};
                 h.life = 2;
                 h.answers.push_back({kHotel, "W2", "401", "", 11});
             },
             "paid order told otherwise again"},
        // The outcome's picture against what the bank did with her Pay's call.
        Case{"refusalDrawnUnknown",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::refused, 7}};
                 h.pictures = {{"Unknown", 7}};
             },
             "outcome drawn otherwise"},
        Case{"refusalDrawnFailed",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::refused, 7}};
                 h.pictures = {{"Failed", 7}};
             },
             nullptr},
        // Where the answer was lost, the unknown picture alone is right.
        Case{"lostAnswerDrawnFailed",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::lost, 7}};
                 h.pictures = {{"Failed", 7}};
             },
             "outcome drawn otherwise"},
        // The bank paid, and the phone heard a refusal: a cross where the bank's record holds the payment.
        Case{"paidAtTheBankDrawnFailedAfterARefusalHeard",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::refused, 7}};
                 h.pictures = {{"Failed", 7}};
             },
             "outcome drawn otherwise"},
        Case{"lostAnswerDrawnUnknown",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::lost, 7}};
                 h.pictures = {{"Unknown", 7}};
             },
             nullptr},
        Case{"paymentDrawnFailed",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.pictures = {{"Failed", 7}};
             },
             "outcome drawn otherwise"},
        Case{"paymentDrawnPaid",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.pictures = {{"Success", 7}};
             },
             nullptr},
        // She paid at the till, then rejected a merchant's request: its cross is the rejection's.
        Case{"rejectionDrawnFailedAfterAPayment",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.rejections = {8};
                 h.otherPaymentStarts = {8};
                 h.pictures = {{"Failed", 8}};
             },
             nullptr},
        // Paid and drawn so; a cross drawn later (an order that ran out on its
        // pay screen) is no picture of that payment.
        Case{"laterCrossAfterThePaymentWasDrawnPaid",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.pictures = {{"Success", 7}, {"Failed", 12}};
             },
             nullptr},
        // Drawn wrong at once: that first picture is the finding, once.
        Case{"paymentDrawnFailedThenAgain",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.pictures = {{"Failed", 7}, {"Failed", 12}};
             },
             "outcome drawn otherwise"},
        Case{"paidDrawnBeforeAnyPay", [](ExploredHistory& h) { h.pictures = {{"Success", 2}}; },
             "outcome drawn otherwise"},
        // She paid at the till and left before its answer; back, she pressed a
        // button on a notification that the app took to the bank in no call,
        // then the till's tick came: the tick is her payment's, and the bank
        // paid it. The button's own call reaching the bank makes the picture
        // the button's; a tick that no payment the bank made stands behind
        // stays a finding.
        Case{"paidDrawnAfterAButtonTheBankNeverHeard",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.outcomesTold = {4, 15};
                 h.otherPaymentStarts = {12};
                 h.pictures = {{"Success", 15}};
             },
             nullptr},
        Case{"refusedDrawnPaidAfterAButtonTheBankNeverHeard",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::refused, 7}};
                 h.outcomesTold = {4, 15};
                 h.otherPaymentStarts = {12};
                 h.pictures = {{"Success", 15}};
             },
             "outcome drawn otherwise"},
        Case{"paidDrawnAfterAButtonTheBankHeardPayingNothing",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}};
                 h.outcomesTold = {4, 15};
                 h.otherPaymentStarts = {12};
                 h.paymentCalls.push_back(13);
                 h.pictures = {{"Success", 15}};
             },
             "outcome drawn otherwise"},
        // Her till payment paid at step 7, the app ended before its outcome
        // came; at step 8 she pays again (the same request, already paid),
        // the bank refuses that call, and the cross is drawn in that step: it
        // is the new call's outcome, and the bank paid nothing for it.
        Case{"refusalDrawnFailedInItsOwnStepAfterAPaymentTheAppEndedOn", crossAtAPayAgainAfterAnEnd, nullptr},
        // The same from her Accept on the request's notification.
        Case{"notificationAcceptRefusedDrawnFailedInItsOwnStepAfterAPaymentTheAppEndedOn",
             [](ExploredHistory& h) {
                 crossAtAPayAgainAfterAnEnd(h);
                 h.payTaps.pop_back();
                 h.otherPaymentStarts = {8};
                 h.acceptances = {{"TX-1003", 8}};
             },
             nullptr},
        // The bank paid the call of that step: a cross for it stays a finding.
        Case{"paymentDrawnFailedInItsOwnStepAfterAPaymentTheAppEndedOn",
             [](ExploredHistory& h) {
                 crossAtAPayAgainAfterAnEnd(h);
                 h.paid.push_back({"8001", "", "KT-6", 15000, 8, "", "the till"});
             },
             "outcome drawn otherwise"},
        // Her first payment drawn paid; the next one, paid in the step she
        // tapped, drawn failed: that picture is the next payment's own first.
        Case{"paymentDrawnFailedInItsOwnStepAfterAnEarlierPicture",
             [](ExploredHistory& h) {
                 payTill(h, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 7}, {ExploredBankOutcome::paid, 8}};
                 h.payTaps.push_back({15000, "", 8, std::nullopt});
                 h.paymentCalls.push_back(8);
                 h.paid.push_back({"8001", "", "KT-6", 15000, 8, "", "the till"});
                 h.outcomesTold.push_back(8);
                 h.pictures = {{"Success", 7}, {"Failed", 8}};
             },
             "outcome drawn otherwise"},
        // A picture drawn at her second Pay before any call of it reached
        // the bank is that Pay's, nothing asked yet: a tick or a cross then is
        // no payment's outcome, whatever the first Pay's picture was.
        Case{"tickAtASecondPayWithNoCall", [](ExploredHistory& h) { secondPayWithoutACall(h, "Success", 9); },
             "outcome drawn otherwise"},
        Case{"crossAtASecondPayWithNoCall", [](ExploredHistory& h) { secondPayWithoutACall(h, "Failed", 9); },
             "outcome drawn otherwise"},
        Case{"tickAfterASecondPayWithNoCall", [](ExploredHistory& h) { secondPayWithoutACall(h, "Success", 10); },
             "outcome drawn otherwise"},
        // Its call reached the bank first, which paid: the tick is its own.
        Case{"tickAtASecondPayTheBankPaid",
             [](ExploredHistory& h) {
                 secondPayWithoutACall(h, "Success", 9);
                 h.paymentCalls.push_back(9);
                 h.paid.push_back({"8001", "", "KT-6", 15000, 9, "", "the till"});
                 h.bankOutcomes.push_back({ExploredBankOutcome::paid, 9});
                 h.outcomesTold.push_back(9);
             },
             nullptr},
        // The first Pay's tick, seen again in the second Pay's step before her
        // tap, is the first payment's.
        Case{"firstTickSeenAgainBeforeTheSecondTap",
             [](ExploredHistory& h) {
                 secondPayWithoutACall(h, "Success", 9);
                 h.pictures.back().payTapsBefore = 1;
             },
             nullptr},
        // The first Pay's outcome told in the second Pay's step before her tap
        // (her finger on it): the second Pay's own picture is still its own.
        Case{"tickAfterASecondPayWhoseStepToldTheFirst",
             [](ExploredHistory& h) {
                 secondPayWithoutACall(h, "Success", 10);
                 h.outcomesTold.push_back(9);
                 h.payTaps.back().paymentCallsBefore = h.paymentCalls.size();
                 h.payTaps.back().toldBefore = h.outcomesTold.size();
             },
             "outcome drawn otherwise"},
        // Her Pay refused and its cross standing, she accepts a merchant's
        // request on its notification at step 8: the cross is seen in that
        // step before the Accept's call, then the request is paid and ticked.
        // The cross is still the refusal's.
        Case{"refusalsCrossSeenInTheStepOfAnAcceptBeforeItsCall",
             [](ExploredHistory& h) {
                 tapOnly(h, std::nullopt, 15000);
                 h.bankOutcomes = {{ExploredBankOutcome::refused, 7}, {ExploredBankOutcome::paid, 8}};
                 h.otherPaymentStarts = {8};
                 h.acceptances = {{"TX-1003", 8}};
                 h.paymentCalls.push_back(8);
                 payRequest(h);
                 h.outcomesTold.push_back(8);
                 h.pictures = {{"Failed", 7}, {"Failed", 8, 1, 0}, {"Success", 8}};
             },
             nullptr},
        // Her payment's outcome never shown, by the end or before her next Pay.
        Case{"outcomeNeverTold", [](ExploredHistory& h) { h.outcomesTold.clear(); }, "outcome not told"},
        Case{"outcomeNotToldBeforeTheNextPay",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.settled = false;
                 payTill(h, 15000);
             },
             "outcome not told"},
        Case{"outcomeNotYetTold",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.settled = false;
             },
             nullptr},
        // Logged out without asking, by nothing the phone does by design (a
        // log-out of the app's own): her use goes on, and the outcome is
        // still to be told her.
        Case{"loggedOutUnaskedBeforeTheOutcome",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {3};
                 h.sessionsResumed = {5};
             },
             "outcome not told"},
        // Her idle time-out (or her watch asking her to log on) logs her out
        // by design: the log-out takes her payment's screens, as an end does.
        Case{"loggedOutByDesignBeforeTheOutcome",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {3};
                 h.sessionsResumed = {5};
                 h.logoutsByDesign = {3};
             },
             nullptr},
        // A rest with the app in front past her idle time-out takes only an
        // outcome that waited on her (the card issuer's page, an alert):
        // one the bank had answered stood in front long before the log-out.
        Case{"loggedOutByARestOnTheIssuersPage",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {4};
                 h.sessionsResumed = {5};
                 h.logoutsByDesign = {4};
                 h.untouchedRests = {4};
             },
             nullptr},
        Case{"loggedOutByARestAfterTheBankAnswered",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {4};
                 h.sessionsResumed = {5};
                 h.logoutsByDesign = {4};
                 h.untouchedRests = {4};
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 4}};
             },
             "outcome not told"},
        Case{"loggedOutAwayPastTheTimeOutAfterTheBankAnswered",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {4};
                 h.sessionsResumed = {5};
                 h.logoutsByDesign = {4};
                 h.bankOutcomes = {{ExploredBankOutcome::paid, 4}};
             },
             nullptr},
        // Her watch asked her to log on while the app was away, before her
        // Pay: the reset it leaves due logs her out at her return, by design.
        Case{"loggedOutByAWatchLogOnLeftDue",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {3};
                 h.sessionsResumed = {5};
                 h.watchLogOnAsks = {{1, true}};
             },
             nullptr},
        // Asked with the app in front, the reset ran then, and leaves nothing due.
        Case{"loggedOutAfterAWatchLogOnThatRanBefore",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {3};
                 h.sessionsResumed = {5};
                 h.watchLogOnAsks = {{1, false}};
             },
             "outcome not told"},
        // Not logged on again by the end: it is still to be told her then.
        Case{"loggedOutUnaskedNotLoggedOnAgain",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.sessionEnds = {3};
             },
             nullptr},
        // She logged out (or the app ended) before the outcome came.
        Case{"endedBeforeTheOutcome",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.endings = {3};
             },
             nullptr},
        // She confirmed her profile's deletion before the outcome was shown
        // her: to reach Delete she left her outcome untold, which her
        // deletion does not excuse.
        Case{"deletionConfirmedBeforeTheOutcome",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.deletionsConfirmed = {3};
             },
             "outcome not told"},
        // A Pay the bank never heard of (the new phone's question came first) starts no payment.
        Case{"payThatReachedNoBank",
             [](ExploredHistory& h) {
                 h.payTaps.insert(h.payTaps.begin(), {std::nullopt, "", 2, std::nullopt});
             },
             nullptr},
        // What came from outside is handed on by the end, or dropped for a reason.
        Case{"arrivalNeverHandedOn", [](ExploredHistory& h) { arriveAt7(h); }, "arrival never handed on"},
        Case{"arrivalHandedOnToTheBank",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.namedAtBank = {{"TX-1003", 9}};
             },
             nullptr},
        Case{"arrivalNamedAtTheBankOnlyBeforeItCame",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.namedAtBank = {{"TX-1003", 6}, {"TX-2002", 9}};
             },
             "arrival never handed on"},
        Case{"merchantPushKeptAsANotification",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.notificationsMade = {{"TX-1003", 7}};
             },
             nullptr},
        // Her answer on a person's request is no merchant push: a notification is no hand-on of it.
        Case{"requestAnswerOnlyInTheNotifications",
             [](ExploredHistory& h) {
                 arriveAt7(h, false);
                 h.notificationsMade = {{"TX-1003", 7}};
             },
             "arrival never handed on"},
        Case{"arrivalLostWithTheAppsEnd",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.appEnds = {8};
             },
             nullptr},
        Case{"arrivalGoneWithHerProfile",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.deletionsConfirmed = {8};
             },
             nullptr},
        // Judged at the first moment she was free in front after it: only
        // what came before that moment drops it.
        Case{"arrivalLeftUntilHerProfileWent",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.deletionsConfirmed = {9};
             },
             "arrival never handed on"},
        Case{"arrivalLeftUntilTheAppEnded",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.appEnds = {9};
             },
             "arrival never handed on"},
        Case{"arrivalLeftUntilALaterOne",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.arrivals.push_back({{"TX-2002"}, "a push of a web shop's order", 9, true});
                 h.namedAtBank = {{"TX-2002", 9}};
             },
             "arrival never handed on"},
        Case{"arrivalLeftUntilALink",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.orders.push_back({kCafe, "SU-4002", "F4", 9900, 9, 1});
                 h.answers.push_back({kCafe, "F4", "401", "", 10});
             },
             "arrival never handed on"},
        Case{"arrivalLeftUntilTheWatchsLogOnReset",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.watchLogOnAsks = {{9, false}};
             },
             "arrival never handed on"},
        Case{"arrivalHandedOnAfterItWasJudged",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.namedAtBank = {{"TX-1003", 12}};
             },
             nullptr},
        Case{"arrivalDisplacedByALaterOne",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.arrivals.push_back({{"TX-2002"}, "a push of a web shop's order", 8, true});
                 h.namedAtBank = {{"TX-2002", 9}};
             },
             nullptr},
        // Her watch's log-on reset drops what waits: asked after it came, or
        // asked while the app was away before it came (the reset is due at her
        // next return), unless the app ended in between.
        Case{"arrivalDroppedByTheWatchsLogOnReset",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.watchLogOnAsks = {{8, false}};
             },
             nullptr},
        Case{"arrivalAfterAWatchLogOnAskedWhileAway",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.watchLogOnAsks = {{4, true}};
             },
             nullptr},
        Case{"arrivalAfterAWatchLogOnAskedInFront",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.watchLogOnAsks = {{4, false}};
             },
             "arrival never handed on"},
        Case{"arrivalAfterAWatchLogOnAskedBeforeAnEnd",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.watchLogOnAsks = {{3, true}};
                 h.appEnds = {5};
             },
             "arrival never handed on"},
        // Not logged on in front since: what came waits for her log-on.
        Case{"arrivalWaitsForHerLogOn",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.loggedOnInFront = {3, 6};
             },
             nullptr},
        // Free in front later in the step it came in: judged there.
        Case{"arrivalJudgedInTheStepItCameIn",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.loggedOnInFront = {3, 7};
                 h.appEnds = {8};
             },
             "arrival never handed on"},
        Case{"arrivalNotHandedOnYet",
             [](ExploredHistory& h) {
                 arriveAt7(h);
                 h.settled = false;
             },
             nullptr},
        // Her Send after her Accept of Live's request pays that request.
        Case{"requestPaidAfterHerAccept", [](ExploredHistory& h) { payLiveAfterAccept(h, "91234567", "6"); }, nullptr},
        Case{"requestLeftOpenByAPlainPayment", [](ExploredHistory& h) { payLiveAfterAccept(h, "91234567", ""); },
             "request left open"},
        Case{"requestRejectedBeforeThePayment",
             [](ExploredHistory& h) {
                 payLiveAfterAccept(h, "91234567", "");
                 h.requestStatuses = {{"7003", "7", 6}};
             },
             nullptr},
        Case{"paymentToAnotherPersonAfterHerAccept", [](ExploredHistory& h) { payLiveAfterAccept(h, "48123456", ""); },
             nullptr},
        // Her press on a button is carried out or told to her, whatever came after it.
        Case{"pressNeverCarriedOut", [](ExploredHistory& h) { pressAt7(h); }, "press neither carried out nor told"},
        Case{"pressCarriedOut",
             [](ExploredHistory& h) {
                 pressAt7(h);
                 h.namedAtBank = {{"7003", 9}};
             },
             nullptr},
        Case{"pressToldInAnAlert",
             [](ExploredHistory& h) {
                 pressAt7(h);
                 h.alertsSeen = {{"Your answer to Live Brekke was not carried out.", 8}};
             },
             nullptr},
        Case{"pressToldBeforeItCame",
             [](ExploredHistory& h) {
                 pressAt7(h);
                 h.alertsSeen = {{"Your answer to Live Brekke was not carried out.", 6}};
             },
             "press neither carried out nor told"},
        // A link after it takes its place; what was displaced is still told her.
        Case{"pressDisplacedByALinkUntold",
             [](ExploredHistory& h) {
                 pressAt7(h);
                 h.orders.push_back({kHotel, "SU-4001", "A9", 15000, 7, 1});
                 h.answers.push_back({kHotel, "A9", "999", "", 8});
             },
             "press neither carried out nor told"},
        Case{"pressDroppedByAnEnd",
             [](ExploredHistory& h) {
                 pressAt7(h);
                 h.appEnds = {7};
             },
             nullptr},
        // The app's word names no press: one word tells the one drop of its
        // own moment, never every earlier one. Her second press took her first
        // one's place; the word long after tells the second's drop.
        Case{"twoDropsOneWordLongAfter",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 wordAt(h, 12, 2, 12);
             },
             "press neither carried out nor told"},
        Case{"aNewerPressOnTheSameRequestTakesItsPlaceUntold",
             [](ExploredHistory& h) {
                 twoPressesOnTheSameRequest(h);
                 wordAt(h, 12, 2, 12);
             },
             nullptr},
        // So does her newer press on the same merchant's notification.
        Case{"aNewerPressOnTheSameNotificationTakesItsPlaceUntold",
             [](ExploredHistory& h) {
                 twoPressesOnTheSameNotification(h);
                 wordAt(h, 12, 2, 12);
             },
             nullptr},
        // A press on another merchant's notification takes no place: the
        // first is dropped, and the one word tells the second.
        Case{"aPressOnAnotherNotificationTakesNoPlace",
             [](ExploredHistory& h) {
                 twoPressesOnTheSameNotification(h);
                 h.arrivals[1].names = {"TX-1003"};
                 wordAt(h, 12, 2, 12);
             },
             "press neither carried out nor told"},
        Case{"twoDropsTwoWords",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 wordAt(h, 12, 2, 12);
                 wordAt(h, 13, 2, 13);
             },
             nullptr},
        // Put up in the second press's step, it tells the drop of that
        // moment (the first press's); standing on, the second's too.
        Case{"wordInTheSecondPresssStep",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 wordAt(h, 8, 2, 9);
             },
             nullptr},
        // Standing when a drop comes, no second word is put up: it tells that one too.
        Case{"secondDropWhileTheWordStands",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 wordAt(h, 7, 1, 9);
             },
             nullptr},
        Case{"secondDropAfterTheWordWent",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 wordAt(h, 7, 1, 7);
             },
             "press neither carried out nor told"},
        // Her answer on a person's request and a merchant's payment wait side
        // by side: one moment (her session ended) drops both, and one word tells both.
        Case{"oneWordForAPressAndAMerchantsPressDroppedTogether",
             [](ExploredHistory& h) {
                 twoPressesOnLivesRequest(h);
                 h.arrivals[1] = {{"TX-1003"}, "her Accept on the notification \"Kaffebrenneriet Torget asks you\"", 8,
                                  true, true, "Kaffebrenneriet Torget", 10};
                 wordAt(h, 12, 2, 12);
             },
             nullptr},
        // Handed on in the order they came.
        Case{"pushHandedOnBeforeAKeptLink", [](ExploredHistory& h) { keptLinkThenPush(h, 13, 12); },
             "handed on out of order"},
        Case{"pushHandedOnAfterAKeptLink", [](ExploredHistory& h) { keptLinkThenPush(h, 12, 13); }, nullptr},
        // Kept as a notification, the push is handed to her there, before
        // nothing: a call naming its transaction before the link's is her own
        // road's (the receipt of her payment of it), not the push's hand-on.
        Case{"pushMadeANotificationBeforeAKeptLink",
             [](ExploredHistory& h) {
                 keptLinkThenPush(h, 13, 12);
                 h.namings.insert(h.namings.begin(), {"TX-1003", 11, true});
             },
             nullptr},
        // The link's order answered (replaced) before the push's call: handed on first.
        Case{"keptLinkAnsweredBeforeThePush",
             [](ExploredHistory& h) {
                 keptLinkThenPush(h, 13, 12);
                 h.namings.insert(h.namings.begin(), {"A9", 11, false, true});
             },
             nullptr},
        // An end between drops what was kept: the link's later call is of another opening.
        Case{"keptLinkDroppedByAnEnd",
             [](ExploredHistory& h) {
                 keptLinkThenPush(h, 13, 12);
                 h.appEndCalls = {11};
             },
             nullptr},
        // Her answer on a person's request goes before the merchant's order beside it.
        Case{"requestAnswerBeforeAKeptLink",
             [](ExploredHistory& h) {
                 keptLinkThenPush(h, 13, 12);
                 h.arrivals[1] = {{"7003"}, "her Accept on Live Brekke's request's push", 8, false, true, "Live Brekke", 11,
                                  false, true};
                 h.namings[0].name = "7003";
                 h.namedAtBank = {{"7003", 8}};
             },
             nullptr},
        // A call that pays the push's transaction is of her own road's payment, not the push's hand-on.
        Case{"pushsTransactionPaidOnHerOwnRoad",
             [](ExploredHistory& h) {
                 keptLinkThenPush(h, 13, 12);
                 h.namings[0].pays = true;
             },
             nullptr},
        // A push dropped and told before a later one came: what names it
        // afterwards is her own road. One word tells one push's drop: of two
        // kept before it, the latest; the earlier, named after the later
        // push's hand-on, was handed on out of order.
        Case{"onePushToldOneHandedOnOutOfOrder", twoPushesAWordAndAThird, "handed on out of order"},
        Case{"eachPushToldByAWordOfItsOwn",
             [](ExploredHistory& h) {
                 twoPushesAWordAndAThird(h);
                 wordAt(h, 8, 2, 8);
                 h.notCarriedOut.back().calls = 11;
             },
             nullptr},
        // A push that came while a link was kept goes on after it and takes
        // its order's place; handed on first, the link's hand-on drops it with
        // the word that her answer was not carried out, and the order stands.
        Case{"pushDroppedForAKeptLink", [](ExploredHistory& h) { wordAfterAKeptLinkAndAPush(h, false); },
             "push dropped for an earlier link"},
        Case{"pushTookTheKeptLinksPlace", [](ExploredHistory& h) { wordAfterAKeptLinkAndAPush(h, true); }, nullptr},
        // The word may be of her earlier press, which nothing carried out or told.
        Case{"wordMayBeOfAnEarlierPress",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 pressBeforeTheLink(h);
             },
             nullptr},
        Case{"earlierPressToldBeforeThePush",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 pressBeforeTheLink(h);
                 h.notCarriedOut.insert(h.notCarriedOut.begin(), {6, 1, 2, 9});
             },
             "push dropped for an earlier link"},
        // Something came after the push before the word: it may be what dropped the push.
        Case{"wordAfterALaterLink",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 ExploredArrival later{{"A10"}, "the hotel's app's link for order A10", 9, true};
                 later.callsBefore = 11;
                 later.link = true;
                 h.arrivals.push_back(later);
                 h.notCarriedOut.back().arrivals = 3;
             },
             nullptr},
        // The push made a notification: handed to her there, not dropped.
        Case{"pushMadeANotificationBeforeTheWord",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 h.namings = {{"TX-1003", 11, true}};
             },
             nullptr},
        // The link's order was at the bank (its registration) before the word.
        Case{"keptLinkRegisteredBeforeTheWord",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 h.namings = {{"A9", 11}};
             },
             nullptr},
        // The push made a notification after the last call before the word,
        // and read before it: in the word's own window of calls, handed to her there.
        Case{"pushMadeANotificationInTheWordsWindow",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 h.namings = {{"TX-1003", 12, true}};
                 h.notificationsMade = {{"TX-1003", 9}};
                 h.notCarriedOut.back().notifications = 1;
             },
             nullptr},
        Case{"pushMadeANotificationAfterTheWord",
             [](ExploredHistory& h) {
                 wordAfterAKeptLinkAndAPush(h, false);
                 h.namings = {{"TX-1003", 12, true}};
                 h.notificationsMade = {{"TX-1003", 9}};
             },
             "push dropped for an earlier link"},
        // The alert of an unconfirmed deletion stands until her OK.
        Case{"unconfirmedDeletionsAlertGone",
             [](ExploredHistory& h) {
                 unconfirmedDeletionAt12(h);
                 h.deletionAlertGone = {{1, 13}};
             },
             "unconfirmed deletion's alert gone"},
        Case{"confirmedDeletionsAlertGone",
             [](ExploredHistory& h) {
                 unconfirmedDeletionAt12(h);
                 h.deletedAt = 12;
                 h.deletionAlertGone = {{1, 13}};
             },
             nullptr},
        // What waited beside her answer on a person's request opens at her next return.
        Case{"orderNeitherOpenedNorAnsweredAtHerReturn", [](ExploredHistory& h) { orderBesideHerAccept(h); },
             "order never opened"},
        Case{"orderOpenedAtHerReturn",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.ordersOnScreen = {{"A9", 9}};
             },
             nullptr},
        Case{"orderAnsweredBeforeHerReturn",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.answers.back().step = 8;
             },
             nullptr},
        // The order opens once the phone hears the bank's answer to its
        // registration: a return before that (or in the same step) is not yet its moment.
        Case{"orderRegistrationUnansweredAtHerReturn",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.registrations = {{"A9", "SU-4001", 8}};
             },
             nullptr},
        Case{"orderRegistrationAnsweredAtHerReturnsStep",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.registrations = {{"A9", "SU-4001", 8, 9}};
             },
             nullptr},
        Case{"orderRegistrationAnsweredBeforeHerReturn",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.registrations = {{"A9", "SU-4001", 8, 8}};
             },
             "order never opened"},
        // Judged at her first return after the link only: she may stay in the app.
        Case{"noReturnSinceTheOrdersLink",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.freeAfterReturns = {{6, 1}};
             },
             nullptr},
        Case{"returnInAnotherStart",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.freeAfterReturns = {{9, 2}};
             },
             nullptr},
        // A later link takes the waiting payment's place; her watch's log-on reset drops it.
        Case{"orderDisplacedByALaterLink",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.orders.push_back({kCafe, "SU-4002", "F4", 9900, 8, 1});
                 h.answers.push_back({kCafe, "F4", "202", "", 9});
             },
             nullptr},
        Case{"orderDroppedByTheWatchsLogOnReset",
             [](ExploredHistory& h) {
                 orderBesideHerAccept(h);
                 h.watchLogOnAsks = {{8, true}};
             },
             nullptr},
        // Her Pay's call reached the bank while the disk took no write.
        Case{"payCallOnAFullDisk", [](ExploredHistory& h) { h.paidOnAFullDisk = {{"W1", 3}}; },
             "Pay's call on a full disk"},
        Case{"brokenStore",
             [](ExploredHistory& h) { h.brokenStores.push_back({"Library/Caches/Voduzuzer.sqlite: not whole", 5}); },
             "store broken at a start"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The orders the end of a play still waits for: those of the current start
// with no answer naming them (by app and order), none of an ended start.
struct WaitingCase {
    const char* name;
    std::function<void(ExploredHistory&)> change;
    std::vector<std::string> waiting;  // order ids, in the order opened
};

class UnansweredOrders : public ::testing::TestWithParam<WaitingCase> {};

TEST_P(UnansweredOrders, AreThoseOfThisStartNoAnswerNamed) {
    ExploredHistory history = wellBehaved();
    GetParam().change(history);
    std::vector<std::string> waiting;
    for (const ExploredOrder* order : unansweredOrders(history)) waiting.push_back(order->orderId);
    EXPECT_EQ(waiting, GetParam().waiting);
}

INSTANTIATE_TEST_SUITE_P(
    History, UnansweredOrders,
    ::testing::Values(WaitingCase{"allAnswered", [](ExploredHistory&) {}, {}},
                      WaitingCase{"timeLimitNotYetPassed", [](ExploredHistory& h) { h.answers.pop_back(); }, {"F3"}},
                      // An answer to another app under the same order id answers nothing of the café's.
                      WaitingCase{"answerOfAnotherApp",
                                  [](ExploredHistory& h) {
                                      h.answers.pop_back();
                                      h.answers.push_back({kHotel, "F3", "401", "", 9});
                                  },
                                  {"F3"}},
                      WaitingCase{"twoWaiting",
                                  [](ExploredHistory& h) { h.answers.erase(h.answers.begin() + 1, h.answers.end()); },
                                  {"W2", "F3"}},
                      WaitingCase{"ofAnEndedStart",
                                  [](ExploredHistory& h) {
                                      h.answers.pop_back();
                                      h.life = 2;
                                  },
                                  {}}),
    [](const ::testing::TestParamInfo<WaitingCase>& info) { return std::string(info.param.name); });

// The orders kept unanswered when their start of the app ended, which their
// apps repeat at the end of a play: none of the current start, none whose
// amount was no number.
TEST(OrdersKeptAtAnEnd, AreThoseOfEndedStartsStillWaiting) {
    ExploredHistory history = wellBehaved();
    history.answers.pop_back();  // F3 of start 1 unanswered
    EXPECT_TRUE(ordersKeptAtAnEnd(history).empty()) << "the current start's order is not yet kept at an end";
    history.life = 2;
    ASSERT_EQ(ordersKeptAtAnEnd(history).size(), 1u);
    EXPECT_EQ(ordersKeptAtAnEnd(history).front()->orderId, "F3");
    history.orders.back().amount = 0;  // its link's amount no number: no order to repeat
    EXPECT_TRUE(ordersKeptAtAnEnd(history).empty());
    // Repeated in start 2 and answered there, it no longer waits.
    history.orders.back().amount = 9900;
    history.reopenings.push_back({kCafe, "F3", 12, 2, 0});
    history.answers.push_back({kCafe, "F3", "401", "", 13});
    EXPECT_TRUE(ordersKeptAtAnEnd(history).empty());
}

// The hotel's app's link for U1 with a control character in its `field`
// at step 7, in the first start; her profile kept to the end.
void unsafeLinkAt7(ExploredHistory& h, const char* field = "orderID") {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.unsafeLinks = {{kHotel, "U1", field, std::string(field) == "fallbackURL", 7, 1}};
}

// The same link answered "invalid input" at step 8, its order id given back
// with its character (an escape) and what follows it.
void unsafeLinkAnsweredAt8(ExploredHistory& h) {
    unsafeLinkAt7(h);
    h.answers.push_back({kHotel, "U1\x1bX", "201", "", 8});
}

// Her Reject on Kaffebrenneriet Torget's request on its pay screen at step
// 7, the bank's reply a success (`taken`), and what the screen then drew
// under its outcome picture.
void rejectionDrawnAt7(ExploredHistory& h, ExploredOutcomeWords::Words words, const char* picture,
                       bool taken = true) {
    h.otherPaymentStarts = {7};
    h.rejections = {7};
    if (taken) h.rejectionsTaken = {7};
    h.outcomeWords = {{words, picture, 7}};
}

// The hotel's link for A9 at step 7 (10 calls before it) and her Accept on
// Live Brekke's request's push at step 8 (11 calls before it), both while she
// was logged off (`loggedOff`); the bank's call `acceptAt` names 7003 and its
// call `linkAt` names A9.
void linkThenHerAccept(ExploredHistory& h, std::size_t acceptAt, std::size_t linkAt, bool loggedOff = true) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    ExploredArrival link{{"A9"}, "the hotel's app's link for order A9", 7, true};
    link.callsBefore = 10;
    link.link = true;
    link.loggedOff = loggedOff;
    ExploredArrival accept{
        {"7003"}, "her Accept on Live Brekke's request's push", 8, false, true, "Live Brekke", 11, false,
        true};
    accept.loggedOff = loggedOff;
    h.arrivals = {link, accept};
    h.namings = {{"7003", acceptAt}, {"A9", linkAt}};
    std::sort(h.namings.begin(), h.namings.end(),
              [](const auto& a, const auto& b) { return a.call < b.call; });
    h.namedAtBank = {{"7003", 9}, {"A9", 9}};
}

// Her press on Oslo Energi's invoice's notification at step 7 (10 calls
// before it) and her Accept on Live Brekke's request's push at step 8 (11
// calls before it), logged on; the bank's call 12 names the invoice's
// transaction and its call 13 names 7003.
void invoicePressThenHerAccept(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.arrivals = {{{"TX-3001", "INV-3001"}, "her Accept on Oslo Energi's invoice's notification", 7, true, true,
                   "Oslo Energi", 10},
                  {{"7003"}, "her Accept on Live Brekke's request's push", 8, false, true, "Live Brekke", 11, false,
                   true}};
    h.namings = {{"TX-3001", 12}, {"7003", 13}};
    h.namedAtBank = {{"TX-3001", 9}, {"7003", 9}};
}

// The hotel's links for A8 (step 7, 10 calls before it) and A9 (step 8, 11
// calls before it), A8 still waiting when A9 came; A8 answered 999 at step 9
// (the fourth answer), A9 registered at the bank's call 12 (step 9) and
// cancelled (202) at step 10.
void twoKeptLinks(ExploredHistory& h) {
    h.deletedAt.reset();
    h.afterDeletion.clear();
    h.orders.push_back({kHotel, "SU-4001", "A8", 15000, 7, 1});
    h.orders.push_back({kHotel, "SU-4001", "A9", 15000, 8, 1});
    ExploredArrival older{{"A8"}, "the hotel's app's link for order A8", 7, true};
    older.callsBefore = 10;
    older.link = true;
    older.answersBefore = 3;
    ExploredArrival newer{{"A9"}, "the hotel's app's link for order A9", 8, true};
    newer.callsBefore = 11;
    newer.link = true;
    newer.answersBefore = 3;
    h.arrivals = {older, newer};
    h.answers.push_back({kHotel, "A8", "999", "", 9});
    h.answers.push_back({kHotel, "A9", "202", "", 10});
    h.namings = {{"A9", 12}};
    h.namedAtBank = {{"A9", 9}};
}

// A9 answered 999 at step 10 without its registration: nothing of it reached the bank.
void newestAnsweredAsReplaced(ExploredHistory& h) {
    twoKeptLinks(h);
    h.namings.clear();
    h.namedAtBank.clear();
    for (auto& answer : h.answers)
        if (answer.orderId == "A9") answer.status = "999";
}

// The explorer's new draws' checks: a link with a control character in an
// identifier, the words under an outcome picture, her answer on a person's
// request beside a merchant's waiting payment, and the newest of the links
// kept one after another.
INSTANTIATE_TEST_SUITE_P(
    NewDraws, Invariants,
    ::testing::Values(
        // A link with a control character is answered "invalid input", and only that.
        Case{"unsafeLinkAnsweredInvalid", [](ExploredHistory& h) { unsafeLinkAnsweredAt8(h); }, nullptr},
        Case{"unsafeLinkAnsweredOtherwise",
             [](ExploredHistory& h) {
                 unsafeLinkAnsweredAt8(h);
                 h.answers.back().status = "999";
             },
             "control character taken"},
        Case{"unsafeLinkRegistered",
             [](ExploredHistory& h) {
                 unsafeLinkAnsweredAt8(h);
                 h.registrations = {{"U1\x1bX", "400101", 8}};
             },
             "control character taken"},
        Case{"unsafeLinkPaid",
             [](ExploredHistory& h) {
                 unsafeLinkAnsweredAt8(h);
                 h.payTaps.push_back({15000, "", 9, std::nullopt});
                 h.paid.push_back({"SU-4001", "U1\x1bX", "KT-9", 15000, 9, "", "a merchant app"});
             },
             "control character taken"},
        Case{"unsafeLinkAnsweredTwice",
             [](ExploredHistory& h) {
                 unsafeLinkAnsweredAt8(h);
                 h.answers.push_back({kHotel, "U1\x1bX", "201", "", 9});
             },
             "control character answered twice"},
        Case{"unsafeLinkNeverAnswered", [](ExploredHistory& h) { unsafeLinkAt7(h); },
             "control character never answered"},
        // Its answer address carries the character: no answer can reach its app.
        Case{"unsafeAddressNeverAnswered", [](ExploredHistory& h) { unsafeLinkAt7(h, "fallbackURL"); },
             nullptr},
        // Its start of the app ended: an ended app cannot answer.
        Case{"unsafeLinkOfAnEndedStart",
             [](ExploredHistory& h) {
                 unsafeLinkAt7(h);
                 h.life = 2;
             },
             nullptr},
        // The words under the picture: her rejection taken under the cross.
        Case{"rejectionToldUnderTheCross",
             [](ExploredHistory& h) { rejectionDrawnAt7(h, ExploredOutcomeWords::rejected, "Failed"); },
             nullptr},
        Case{"rejectionToldPaidUnderTheCross",
             [](ExploredHistory& h) { rejectionDrawnAt7(h, ExploredOutcomeWords::paid, "Failed"); },
             "outcome told otherwise than drawn"},
        Case{"rejectionToldUnderTheTick",
             [](ExploredHistory& h) { rejectionDrawnAt7(h, ExploredOutcomeWords::rejected, "Success"); },
             "outcome told otherwise than drawn"},
        Case{
            "rejectionToldThoughTheBankRefusedIt",
            [](ExploredHistory& h) { rejectionDrawnAt7(h, ExploredOutcomeWords::rejected, "Failed", false); },
            "rejection told, not taken"},
        Case{"rejectionToldWithoutOne",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::rejected, "Failed", 7}};
             },
             "rejection told, not taken"},
        Case{"refusedRejectionToldAsAFailure",
             [](ExploredHistory& h) { rejectionDrawnAt7(h, ExploredOutcomeWords::failed, "Failed", false); },
             nullptr},
        Case{"unknownToldAsAFailure",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::failed, "Unknown", 7}};
             },
             "outcome told otherwise than drawn"},
        Case{"unknownToldUnderItsPicture",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::unknown, "Unknown", 7}};
             },
             nullptr},
        Case{"paidToldUnderTheTick",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::paid, "Success", 4}};
             },
             nullptr},
        Case{"tickWithoutWords",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::none, "Success", 4}};
             },
             "outcome told otherwise than drawn"},
        // A request that never left the phone: its message alone under the cross.
        Case{"crossWithItsMessageAlone",
             [](ExploredHistory& h) {
                 h.outcomeWords = {{ExploredOutcomeWords::none, "Failed", 7}};
             },
             nullptr},
        // Her answer on a person's request beside a merchant app's waiting order goes first.
        Case{"herAnswerBeforeTheOrderBesideIt", [](ExploredHistory& h) { linkThenHerAccept(h, 12, 13); },
             nullptr},
        Case{"orderBeforeHerAnswerBesideIt", [](ExploredHistory& h) { linkThenHerAccept(h, 13, 12); },
             "merchant's payment before her answer"},
        Case{"orderBeforeHerAnswerLoggedOn", [](ExploredHistory& h) { linkThenHerAccept(h, 13, 12, false); },
             "merchant's payment before her answer"},
        Case{"orderBeforeHerAnswerNeverCarriedOut",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12);
                 h.namings.pop_back();
             },
             "merchant's payment before her answer"},
        // A merchant's push in front opens at once when its turn comes: it waits beside nothing.
        Case{"pushInFrontBeforeHerAnswer",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12, false);
                 h.arrivals[0].link = false;
             },
             nullptr},
        // Logged off, a push waits for her log-on as an order does.
        Case{"pushWaitingForHerLogOnBeforeHerAnswer",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12);
                 h.arrivals[0].link = false;
             },
             "merchant's payment before her answer"},
        // Her log-on came between them: the order was under way when her answer came.
        Case{"logOnBetweenTheOrderAndHerAnswer",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12);
                 h.logOnCalls = {10};
             },
             nullptr},
        // The merchant app was being validated when her answer came (logged on): under way.
        Case{"orderValidatedBeforeHerAnswer",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12, false);
                 h.validationCalls = {10};
             },
             nullptr},
        // The bank ended her session between her answer and the order's call.
        Case{"sessionEndedBetweenHerAnswerAndTheOrder",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12, false);
                 h.sessionEndedByBank = {9};
             },
             nullptr},
        // Told that her answer was not carried out before the order's call.
        Case{"herAnswerToldNotCarriedOut",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12);
                 h.notCarriedOut = {{8, 2, 3, 12}};
             },
             nullptr},
        // The word up before the order's call tells her earlier press on Hanna Dahl's request, which her
        // answer on Live's took the place of: her answer's own drop is not told, and it waited.
        Case{"wordToldHerEarlierPressNotThisAnswer",
             [](ExploredHistory& h) {
                 linkThenHerAccept(h, 13, 12);
                 ExploredArrival hanna{
                     {"7101"}, "her Accept on Hanna Dahl's request's push", 5, false, true, "Hanna Dahl", 8,
                     false, true};
                 hanna.loggedOff = true;
                 h.arrivals.insert(h.arrivals.begin(), hanna);
                 wordAt(h, 9, 3, 9);
             },
             "merchant's payment before her answer"},
        // Her answer came first and the link took its place, which she was told.
        Case{
            "linkAfterHerAnswer",
            [](ExploredHistory& h) {
                linkThenHerAccept(h, 13, 12);
                std::swap(h.arrivals[0], h.arrivals[1]);
                h.arrivals[0].callsBefore = 10;
                h.arrivals[0].step = 7;
                h.arrivals[1].callsBefore = 11;
                h.arrivals[1].step = 8;
                wordAt(h, 8, 2, 8);
            },
            nullptr},
        // Her press on a merchant's notification waits beside her answer as a link does ...
        Case{"invoicePressedBeforeHerAnswerGoesFirst", [](ExploredHistory& h) { invoicePressThenHerAccept(h); },
             "merchant's payment before her answer"},
        // ... but a press on what the bank paid before it waits for nothing: the call naming it is that
        // payment's receipt.
        Case{"invoicePaidBeforeHerPressOnIt",
             [](ExploredHistory& h) {
                 invoicePressThenHerAccept(h);
                 h.acceptances.push_back({"TX-3001", 6});
                 h.paid.push_back({"SU-3001", "", "TX-3001", 45000, 6, "TX-3001", "an invoice"});
             },
             nullptr},
        // Of links kept one after another the newest stands, and the one it replaced is answered once.
        Case{"newestKeptLinkStands", [](ExploredHistory& h) { twoKeptLinks(h); }, nullptr},
        Case{"olderKeptLinkOpenedAfterTheNewer",
             [](ExploredHistory& h) {
                 twoKeptLinks(h);
                 h.namings = {{"A8", 12}};
                 h.namedAtBank = {{"A8", 9}};
             },
             "newest link not standing"},
        // Handed on in their turn, each opened at its own hand-on: the newer then took the older's place.
        Case{"keptLinksOpenedInTheirTurn",
             [](ExploredHistory& h) {
                 twoKeptLinks(h);
                 h.namings = {{"A8", 12}, {"A9", 13}};
                 h.namedAtBank = {{"A8", 9}, {"A9", 9}};
             },
             nullptr},
        // A link again for an order answered before is a new attempt: it takes the waiting one's place.
        Case{"olderKeptLinkOpenedAfterALinkAgainOfAnAnsweredOrder",
             [](ExploredHistory& h) {
                 twoKeptLinks(h);
                 ExploredArrival first{{"A9"}, "the hotel's app's link for order A9", 2, true};
                 first.callsBefore = 2;
                 first.link = true;
                 h.arrivals.insert(h.arrivals.begin(), first);
                 h.answers.insert(h.answers.begin() + 1, {kHotel, "A9", "202", "", 3});
                 for (auto& arrival : h.arrivals)
                     if (arrival.step >= 7) arrival.answersBefore = 4;
                 h.reopenings = {{kHotel, "A9", 8, 1, 1}};
                 h.orders.pop_back();
                 h.orders.push_back({kHotel, "SU-4001", "A9", 15000, 2, 1});
                 h.namings = {{"A8", 12}};
                 h.namedAtBank = {{"A8", 9}};
             },
             "newest link not standing"},
        Case{"newestKeptLinkAnsweredAsReplaced", [](ExploredHistory& h) { newestAnsweredAsReplaced(h); },
             "newest link not standing"},
        Case{"newestReplacedByAPushAfterIt",
             [](ExploredHistory& h) {
                 newestAnsweredAsReplaced(h);
                 h.arrivals.push_back({{"TX-1003"}, "a push of a merchant's payment request", 9, true});
                 h.arrivals.back().callsBefore = 12;
             },
             nullptr},
        Case{"newestDroppedWithHerSession",
             [](ExploredHistory& h) {
                 newestAnsweredAsReplaced(h);
                 h.sessionEndedByBank = {10};
             },
             nullptr},
        // Her OK on the note that came with the newest link (its check lost, or a session that could not
        // serve it) answers it: its own end, though no refusal reached the bank's record.
        Case{"newestEndedAtHerOkOnItsNote",
             [](ExploredHistory& h) {
                 newestAnsweredAsReplaced(h);
                 h.alertsAnswered = {{"Something went wrong. Please try again later.", 8, 10}};
             },
             nullptr},
        // The note up before the newest link came was the older order's: her OK on it does not end the newest.
        Case{"newestAnsweredAtHerOkOnTheOlderNote",
             [](ExploredHistory& h) {
                 newestAnsweredAsReplaced(h);
                 h.alertsAnswered = {{"Something went wrong. Please try again later.", 7, 10}};
             },
             "newest link not standing"},
        // Her OK on the newest's note at another step does not answer what came later.
        Case{"newestAnsweredAfterHerOkOnItsNote",
             [](ExploredHistory& h) {
                 newestAnsweredAsReplaced(h);
                 h.alertsAnswered = {{"Something went wrong. Please try again later.", 8, 9}};
             },
             "newest link not standing"},
        Case{"replacedKeptLinkAnsweredTwice",
             [](ExploredHistory& h) {
                 twoKeptLinks(h);
                 h.answers.push_back({kHotel, "A8", "999", "", 11});
             },
             "order answered twice"},
        Case{"replacedKeptLinkNeverAnswered",
             [](ExploredHistory& h) {
                 twoKeptLinks(h);
                 h.answers.erase(h.answers.begin() + 3);
             },
             "order never answered"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::sim
