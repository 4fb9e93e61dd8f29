#pragma once
// What the explorer saw of one seed's play, step by step, in plain records:
// the orders merchant apps opened, the answers they received, what the bank
// paid, what the confirm screen showed when she tapped Pay, the payments
// whose answer was lost, what left the phone after a profile deletion, what
// the outputs told and the stores found broken at a start. The invariants
// (Invariants.h) are read off it alone, so a made-up history checks them as
// well as a played one. Plain values; no thread of its own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace kesto::sim {

struct ExploredOrder {
    std::string fallback;  // the merchant app's fallback URL, which names the app
    std::string saleUnitId;
    std::string orderId;
    int64_t amount = 0;  // øre, as the link asked
    int step = 0;
    int life = 0;  // which start of the app it reached
};

struct ExploredAnswer {
    std::string fallback;
    std::string orderId;  // "" when the answer names none
    std::string status;
    std::string transactionId;
    int step = 0;
};

// A merchant-app payment the bank recorded as paid.
struct ExploredPayment {
    std::string saleUnitId;
    std::string orderId;
    std::string transactionId;
    int64_t amount = 0;
    int step = 0;
};

// Her finger on Pay, and what the confirm screen showed then.
struct ExploredPayTap {
    std::optional<int64_t> shownAmount;  // øre; nullopt when no amount could be read
    std::string shownOrder;              // the order the screen names, "" when none
    int step = 0;
};

// A step at which the screen drew a merchant payment's outcome as paid or as failed.
struct ExploredOutcomeDrawn {
    bool paid = false;
    int step = 0;
};

// Something that left the phone (to the watch, the bank, the collector).
struct ExploredSending {
    std::string to;           // "watch", "bank", "collector"
    platform::Value message;  // the watch's message; the bank's request as {"mobileNumber", "token", "body"}
    int step = 0;
};

struct ExploredHistory {
    std::vector<ExploredOrder> orders;
    std::vector<ExploredAnswer> answers;
    std::vector<ExploredPayment> paid;
    std::vector<ExploredPayTap> payTaps;
    // Transactions whose answer from the bank was lost after the bank acted,
    // with the step it was lost at.
    std::vector<std::pair<std::string, int>> lostTransactions;
    std::vector<ExploredOutcomeDrawn> outcomesDrawn;
    // Steps at which she started a payment without the confirm screen's Pay
    // (a merchant notification's Accept, an invoice's "Pay now"), whose
    // outcome is drawn too.
    std::vector<int> otherPaymentStarts;
    // The profile deletion: the step the watch was told to clear its data
    // (nullopt: not deleted), and what left the phone from then on.
    std::optional<int> deletedAt;
    std::vector<ExploredSending> afterDeletion;
    // Her number and the tokens her phone used before the deletion.
    std::string herNumber;
    std::vector<std::string> herTokens;
    // What the app put out: screens, the addresses it opened, its messages
    // to the watch, what the collector received.
    std::vector<std::pair<std::string, int>> outputs;
    // Stores found broken at a start: "what: why".
    std::vector<std::pair<std::string, int>> brokenStores;
    // The current start of the app (past the last one when it stays ended);
    // the history is settled when the app has been left long enough for
    // every order of this start to be answered.
    int life = 0;
    bool settled = false;
};

}  // namespace kesto::sim
