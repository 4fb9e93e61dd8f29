// The explorer's invariants on made-up histories: a history where everything
// held shows nothing; each change below breaks one invariant, and exactly
// that one is told.
#include "sim/explore/Invariants.h"
#include "sim/device/JourneyCustomer.h"

#include <gtest/gtest.h>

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

// A merchant's request for 120 kr (TX-1003) paid at step 8 with no Pay of its own.
void payRequest(ExploredHistory& h) {
    h.paid.push_back({"SU-5001", "", "TX-1003", 12000, 8, "TX-1003", "a merchant's request"});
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

// She began registering again at step 14, after the deletion at step 10.
void registerAgainAt14(ExploredHistory& h) { h.registeringAgainAt = 14; }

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
        Case{"tillPaidAnotherThanShown", [](ExploredHistory& h) { payTill(h, 15000, 1500); },
             "paid another amount than shown"},
        Case{"tillPaidWithNothingTypedOrShown", [](ExploredHistory& h) { payTill(h, std::nullopt); },
             "paid another amount than shown"},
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
        // She logged out (or the app ended) before the outcome came.
        Case{"endedBeforeTheOutcome",
             [](ExploredHistory& h) {
                 h.outcomesTold.clear();
                 h.endings = {3};
             },
             nullptr},
        // A Pay the bank never heard of (the new phone's question came first) starts no payment.
        Case{"payThatReachedNoBank",
             [](ExploredHistory& h) {
                 h.payTaps.insert(h.payTaps.begin(), {std::nullopt, "", 2, std::nullopt});
             },
             nullptr},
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

}  // namespace
}  // namespace kesto::sim
