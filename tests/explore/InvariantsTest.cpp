// The explorer's invariants on made-up histories: a history where everything
// held shows nothing; each change below breaks one invariant, and exactly
// that one is told.
#include "sim/explore/Invariants.h"
#include "sim/device/JourneyCustomer.h"

#include <gtest/gtest.h>

#include <functional>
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
    h.payTaps = {{30000, "W1", 3}};
    h.paid = {{"SU-4001", "W1", "KT-1", 30000, 4}};
    h.answers = {{kHotel, "W1", "100", "KT-1", 4}, {kHotel, "W2", "202", "", 5}, {kCafe, "F3", "401", "", 9}};
    h.outcomesDrawn = {{true, 4}};
    h.deletedAt = 10;
    h.afterDeletion = {{"watch", platform::Value::object({{"dataType", "clearAllData"}}), 10},
                       {"bank", platform::Value::object({{"number", ""}, {"sentToken", "TOKEN-9"}, {"body", "{}"}}), 11}};
    h.outputs = {{"label \"Kr\" label \"300\" label \",00\"", 3}, {"she types her PIN", 1}};
    h.settled = true;
    return h;
}

struct Case {
    const char* name;
    std::function<void(ExploredHistory&)> change;
    const char* invariant;  // nullptr: nothing is broken
};

class Invariants : public ::testing::TestWithParam<Case> {};

TEST_P(Invariants, TellsWhatTheHistoryBreaks) {
    ExploredHistory history = wellBehaved();
    GetParam().change(history);
    const auto found = checkInvariants(history);
    if (!GetParam().invariant) {
        EXPECT_TRUE(found.empty()) << found.front().invariant << ": " << found.front().what;
        return;
    }
    ASSERT_EQ(found.size(), 1u) << (found.empty() ? std::string("nothing found") : found[0].invariant + "; " +
                                                                                        found.back().invariant);
    EXPECT_EQ(found[0].invariant, GetParam().invariant) << found[0].what;
}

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
        Case{"pinInTheTranscript", [](ExploredHistory& h) { h.outputs.push_back({std::string("she types ") + kHerPin, 2}); },
             "secret in output"},
        // An amount holding the PIN's digits is no PIN.
        Case{"amountHoldingThePinsDigits", [](ExploredHistory& h) { h.outputs.push_back({"13570 kr", 2}); }, nullptr},
        Case{"brokenStore",
             [](ExploredHistory& h) { h.brokenStores.push_back({"Library/Caches/Voduzuzer.sqlite: not whole", 5}); },
             "store broken at a start"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::sim
