#pragma once
// The phone's record of the orders merchant apps asked this app to pay, kept
// across ends of the app: one entry per order (its merchant app and order
// id), saying where the order stands, whether a payment call for it went to
// the bank, the bank's transaction id and the first answer its merchant app
// was told. It is what makes one merchant order one payment: a link that
// repeats an order the bank was asked to pay is answered from here, never
// registered or paid again, whatever start of the app it comes in.
//
// The record lives in the user defaults under one key, whose file is
// replaced whole at every change: a kill leaves the record before the
// change or after it, never a part of either. An entry goes once it has not
// changed for kKeptFor (the wall clock; an entry dated ahead of the clock is
// dated now, so a clock set back keeps it no longer than that either). It
// holds no secret: no token, no card, no number of hers, no name.
//
// Stateless: every call reads and writes the process-wide user defaults, so
// a start reads what the ended app wrote. Main thread only.
#include <optional>
#include <string>
#include <vector>

namespace kesto {

// Where an order stands in the record.
enum class MerchantOrderState {
    // Opened; its registration may have reached the bank; no payment call yet.
    waiting,
    // She tapped Pay: a payment call went to the bank, its outcome not told yet.
    atTheBank,
    // Its merchant app was told an answer.
    answered,
    // Kept after her deletion: only its merchant app and order id, so no
    // profile on this phone pays it again; what became of it went with her.
    afterHerDeletion,
};

// What a merchant app was told about its order, as it was put in the answer.
struct MerchantOrderAnswer {
    bool success = false;
    std::string status;
    std::string transactionId;
    std::string errorMessage;
    friend bool operator==(const MerchantOrderAnswer&, const MerchantOrderAnswer&) = default;
};

struct MerchantOrderEntry {
    std::string appID;
    std::string orderID;
    MerchantOrderState state = MerchantOrderState::waiting;
    // Her Pay's payment call went to the bank (whatever the bank did with
    // it), whatever its state now: it is never paid again. Stored as
    // "paymentCalled".
    bool paymentCalled = false;
    // The bank's id of the payment, once it registered the order.
    std::string transactionId;
    // The first answer its merchant app was told.
    std::optional<MerchantOrderAnswer> answer;
    // When it last changed (wall clock, seconds since 1970).
    double changedAt = 0;
};

class MerchantOrderRecord {
public:
    // The user default that holds the record.
    static constexpr const char* kKey = "Merchant Orders";
    // How long an entry is kept after its last change: a week. A merchant's
    // time limit is minutes, the bank's latest answers come within its own
    // minutes, and a merchant app asks about an order while its customer is
    // still at its checkout; a week also covers a phone left off for days
    // between her Pay and the merchant app's asking again.
    static constexpr double kKeptFor = 7 * 24 * 3600.0;

    // The entry of the merchant app's order, if the record has it.
    static std::optional<MerchantOrderEntry> find(const std::string& appID, const std::string& orderID);
    // Every entry kept, oldest change first.
    static std::vector<MerchantOrderEntry> entries();
    // Puts `entry` in place of the order's entry, dated now, and writes the
    // record whole (entries past kKeptFor leave with it). An entry without
    // a merchant app or an order id names no order and is not kept. True
    // when the record is on the disk; false leaves the change in memory only,
    // for the defaults' next write to carry.
    [[nodiscard]] static bool put(MerchantOrderEntry entry);
    // Her deletion: only orders a payment call went out for stay, and of
    // them only their merchant app and order id (no transaction, no answer),
    // so no profile on this phone pays them again. True when the record is on
    // the disk.
    [[nodiscard]] static bool forgetHer();
};

}  // namespace kesto
