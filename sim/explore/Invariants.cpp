#include "sim/explore/Invariants.h"

#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"

#include "backend/merchant/InAppStatus.h"

#include <algorithm>
#include <map>
#include <regex>
#include <utility>

namespace kesto::sim {

namespace {

std::string orderName(const std::string& fallback, const std::string& orderId) {
    return "order " + orderId + " of " + fallback;
}

class Findings {
public:
    void add(const std::string& invariant, const std::string& what, int step) {
        Violation found{invariant, what, step};
        if (std::find(found_.begin(), found_.end(), found) == found_.end()) found_.push_back(std::move(found));
    }
    std::vector<Violation> take() { return std::move(found_); }

private:
    std::vector<Violation> found_;
};

const ExploredOrder* orderOf(const ExploredHistory& history, const std::string& fallback, const std::string& id) {
    for (const auto& order : history.orders)
        if (order.fallback == fallback && order.orderId == id) return &order;
    return nullptr;
}

const ExploredOrder* orderPaidBy(const ExploredHistory& history, const ExploredPayment& payment) {
    for (const auto& order : history.orders)
        if (order.saleUnitId == payment.saleUnitId && order.orderId == payment.orderId) return &order;
    return nullptr;
}

const ExploredPayment* paymentOf(const ExploredHistory& history, const ExploredOrder& order) {
    for (const auto& payment : history.paid)
        if (payment.saleUnitId == order.saleUnitId && payment.orderId == order.orderId) return &payment;
    return nullptr;
}

void checkAnswers(const ExploredHistory& history, Findings& found) {
    std::map<std::pair<std::string, std::string>, int> times;
    for (const auto& answer : history.answers) {
        const std::string told = "?status=" + answer.status + (answer.orderId.empty() ? "" : "&orderID=" + answer.orderId);
        if (answer.orderId.empty()) {
            found.add("answer names no order", answer.fallback + " received " + told, answer.step);
            continue;
        }
        const ExploredOrder* order = orderOf(history, answer.fallback, answer.orderId);
        if (!order) {
            found.add("answer for an order never asked", answer.fallback + " received " + told, answer.step);
            continue;
        }
        if (++times[{answer.fallback, answer.orderId}] == 2)
            found.add("order answered twice", orderName(answer.fallback, answer.orderId) + " answered again with " + told,
                      answer.step);
        const ExploredPayment* payment = paymentOf(history, *order);
        if (answer.status == InAppStatus::text(InAppStatus::paid)) {
            if (!payment) {
                found.add("told paid, not paid", orderName(answer.fallback, answer.orderId) + " (" + kronerText(order->amount) +
                                                     ") told status=" + answer.status + "; the bank paid no such order",
                          answer.step);
            } else if (payment->amount != order->amount) {
                found.add("told paid for another amount",
                          orderName(answer.fallback, answer.orderId) + " asked " + kronerText(order->amount) + ", the bank paid " +
                              kronerText(payment->amount),
                          answer.step);
            } else if (!answer.transactionId.empty() && answer.transactionId != payment->transactionId) {
                found.add("told paid with another transaction",
                          orderName(answer.fallback, answer.orderId) + " told transaction " + answer.transactionId +
                              ", the bank paid it as " + payment->transactionId,
                          answer.step);
            }
        } else if (payment) {
            const bool lost = std::any_of(history.lostTransactions.begin(), history.lostTransactions.end(),
                                          [&](const auto& l) { return l.first == payment->transactionId; });
            if (!(lost && answer.status == InAppStatus::text(InAppStatus::timeLimit)))
                found.add("paid order told otherwise",
                          orderName(answer.fallback, answer.orderId) + " was paid at the bank (" + kronerText(payment->amount) +
                              ") but told status=" + answer.status,
                          answer.step);
        }
    }
    if (!history.settled) return;
    for (const auto& order : history.orders) {
        if (order.life != history.life) continue;  // an ended app cannot answer
        if (times.count({order.fallback, order.orderId})) continue;
        found.add("order never answered",
                  orderName(order.fallback, order.orderId) + " (" + kronerText(order.amount) + ", opened at step " +
                      std::to_string(order.step) + ") was never answered, though nothing of it is left",
                  order.step);
    }
}

void checkPayments(const ExploredHistory& history, Findings& found) {
    for (const auto& payment : history.paid) {
        const ExploredOrder* order = orderPaidBy(history, payment);
        const std::string name = "the bank's payment of " + kronerText(payment.amount) + " for order " + payment.orderId;
        if (order && order->amount != payment.amount)
            found.add("paid another amount than asked", name + ": its app asked " + kronerText(order->amount), payment.step);
        const ExploredPayTap* tap = nullptr;
        for (const auto& t : history.payTaps)
            if (t.step <= payment.step) tap = &t;
        if (!tap) {
            found.add("paid without her Pay", name + ": she never tapped Pay", payment.step);
            continue;
        }
        if (!tap->shownAmount || *tap->shownAmount != payment.amount)
            found.add("paid another amount than shown",
                      name + ": the confirm screen showed " + (tap->shownAmount ? kronerText(*tap->shownAmount) : "no amount") +
                          " when she tapped Pay at step " + std::to_string(tap->step),
                      payment.step);
        if (!tap->shownOrder.empty() && tap->shownOrder != payment.orderId)
            found.add("paid another order than shown",
                      name + ": the confirm screen showed order " + tap->shownOrder + " when she tapped Pay at step " +
                          std::to_string(tap->step),
                      payment.step);
    }
}

void checkLostAnswers(const ExploredHistory& history, Findings& found) {
    for (const auto& [transaction, lostAt] : history.lostTransactions) {
        int nextTap = 1 << 30;
        for (const auto& tap : history.payTaps)
            if (tap.step > lostAt) nextTap = std::min(nextTap, tap.step);
        for (const int started : history.otherPaymentStarts)
            if (started > lostAt) nextTap = std::min(nextTap, started);
        for (const auto& drawn : history.outcomesDrawn)
            if (drawn.step >= lostAt && drawn.step < nextTap)
                found.add("lost answer drawn as an outcome",
                          "the bank's answer to transaction " + transaction + " was lost at step " + std::to_string(lostAt) +
                              ", yet the screen drew the payment as " + (drawn.paid ? "paid" : "failed"),
                          drawn.step);
        const ExploredPayment* payment = nullptr;
        for (const auto& p : history.paid)
            if (p.transactionId == transaction) payment = &p;
        if (!payment) continue;
        for (const auto& answer : history.answers) {
            const ExploredOrder* order = orderOf(history, answer.fallback, answer.orderId);
            if (!order || order->saleUnitId != payment->saleUnitId || order->orderId != payment->orderId) continue;
            if (answer.status != InAppStatus::text(InAppStatus::timeLimit))
                found.add("lost answer told as an outcome",
                          orderName(answer.fallback, answer.orderId) + ": the bank's answer was lost, yet its app was told status=" +
                              answer.status,
                          answer.step);
        }
    }
}

void checkDeletion(const ExploredHistory& history, Findings& found) {
    if (!history.deletedAt) return;
    for (const auto& sent : history.afterDeletion) {
        if (!carriesHerData(sent.message, history.herNumber, history.herTokens)) continue;
        // The watch's message as the transcripts tell it, its secrets left out.
        const std::string kind = sent.to == "watch" ? ": " + describeWatchMessage(sent.message) : "";
        found.add("her data after deletion",
                  "after her profile was deleted (step " + std::to_string(*history.deletedAt) + "), the " + sent.to +
                      " received something of hers" + kind,
                  sent.step);
    }
}

}  // namespace

bool tellsASecret(const std::string& line) {
    static const std::regex secrets([] {
        std::string any;
        for (const char* secret : kSecretsTyped) {
            if (!any.empty()) any += '|';
            any += secret;
        }
        return "(^|[^0-9])(" + any + ")([^0-9]|$)";
    }());
    return std::regex_search(line, secrets);
}

bool carriesHerData(const platform::Value& value, const std::string& number, const std::vector<std::string>& tokens) {
    if (const std::string* text = value.asText()) {
        if (!number.empty() && text->find(number) != std::string::npos) return true;
        for (const auto& token : tokens)
            if (!token.empty() && text->find(token) != std::string::npos) return true;
        return false;
    }
    for (const auto& element : value.elements())
        if (carriesHerData(element, number, tokens)) return true;
    // Her number and photo by name (after a deletion no one else's are on
    // the phone); a key or token only by its value (a channel agreed after
    // the deletion is no one's).
    static const char* const kHers[] = {"MobileNumber", "mobileNumber", "profileImage", "ProfileImage"};
    for (const auto& [key, entry] : value.entries()) {
        const bool named = std::find(std::begin(kHers), std::end(kHers), key) != std::end(kHers);
        if (named && !entry.isNull() && !entry.describe().empty()) return true;
        if (carriesHerData(entry, number, tokens)) return true;
    }
    return false;
}

std::vector<Violation> checkInvariants(const ExploredHistory& history) {
    Findings found;
    checkAnswers(history, found);
    checkPayments(history, found);
    checkLostAnswers(history, found);
    checkDeletion(history, found);
    for (const auto& [line, step] : history.outputs)
        if (tellsASecret(line)) found.add("secret in output", "an output tells a secret (masked here)", step);
    for (const auto& [what, step] : history.brokenStores) found.add("store broken at a start", what, step);
    return found.take();
}

}  // namespace kesto::sim
