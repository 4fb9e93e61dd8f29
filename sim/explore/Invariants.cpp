#include "sim/explore/Invariants.h"

#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"

#include "backend/merchant/InAppStatus.h"
#include "backend/road/ReplyCodes.h"
#include "platform/Resources.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <tuple>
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
    if (payment.orderId.empty()) return nullptr;
    for (const auto& order : history.orders)
        if (order.saleUnitId == payment.saleUnitId && order.orderId == payment.orderId) return &order;
    return nullptr;
}

// The bank's payment of `order` made by `step` (an answer before it was
// given while the order was not yet paid: an order cancelled, then tried
// again by its app and paid).
const ExploredPayment* paymentOf(const ExploredHistory& history, const ExploredOrder& order, int step) {
    if (order.orderId.empty()) return nullptr;
    for (const auto& payment : history.paid)
        if (payment.saleUnitId == order.saleUnitId && payment.orderId == order.orderId && payment.step <= step)
            return &payment;
    return nullptr;
}

// The refusal came after the history's answer at `answer` (an index; -1:
// none, every refusal does): read after it, or in a later step.
bool refusedAfter(const ExploredHistory& history, const ExploredRefusal& refusal, int answer) {
    if (answer < 0) return true;
    if (refusal.answersBefore >= 0) return refusal.answersBefore > answer;
    return refusal.step > history.answers[static_cast<std::size_t>(answer)].step;
}

// The bank's last refusal of `order` up to `step` and after the answer at
// index `after`; null when it refused none. With `before` (an answer's
// index), only a refusal the phone heard before that answer: one heard in
// the same look as the answer may have come after it.
// A refusal of its payment is its outcome: what the bank refused of the
// merchant app afterwards (another order's validation, which names none)
// says nothing of an order the bank was asked to pay.
// A refusal of its registration that the app ended after, before the
// answer, went with the app untold (its note waits for her tap): no payment
// call went out, so its link again opens the order anew, and what the bank
// does with that new attempt is its answer.
const ExploredRefusal* refusalOf(const ExploredHistory& history, const ExploredOrder& order, int step, int after,
                                 int before = -1) {
    const auto endedUntold = [&](const ExploredRefusal& refusal) {
        return !refusal.atPayment && !refusal.atValidation &&
               std::any_of(history.appEnds.begin(), history.appEnds.end(),
                           [&](int ended) { return ended >= refusal.step && ended < step; });
    };
    const auto heardBefore = [&](const ExploredRefusal& refusal) {
        const int by = refusal.answersBy >= 0 ? refusal.answersBy : refusal.answersBefore;
        return before < 0 || refusal.step < step || by < 0 || by <= before;
    };
    const ExploredRefusal* last = nullptr;
    const ExploredRefusal* ofItsPayment = nullptr;
    for (const auto& refusal : history.refusals)
        if (refusal.saleUnitId == order.saleUnitId && refusal.step <= step && refusedAfter(history, refusal, after) &&
            (refusal.orderId == order.orderId || (refusal.atValidation && refusal.step >= order.step)) &&
            !endedUntold(refusal) && heardBefore(refusal)) {
            last = &refusal;
            if (refusal.atPayment) ofItsPayment = &refusal;
        }
    return ofItsPayment ? ofItsPayment : last;
}

// Her log-on refused with a fraud stop while `order` waited for it (after it
// came, up to `step` and after the answer at index `after`): the order is
// stopped as a fraud stop.
// Her log-on's refusals are kept apart from the order's own: they name no
// order, and say nothing of any other status.
bool fraudStopAtLogOn(const ExploredHistory& history, const ExploredOrder& order, int step, int after) {
    return std::any_of(history.refusals.begin(), history.refusals.end(), [&](const ExploredRefusal& refusal) {
        return refusal.atLogOn && refusal.code == std::to_string(kesto::ReplyCode::fraudStop) && refusal.step <= step &&
               refusedAfter(history, refusal, after) && refusal.step >= order.step;
    });
}

// What a merchant app is told when the bank refused its order; nullopt for
// a refusal that leaves the order to what follows it (BankID asked for, the
// service down, her session ended) or that the phone cannot read as one (a
// failure without a code: the bank may have acted, for all the phone knows).
std::optional<int> statusForRefusal(const ExploredRefusal& refusal) {
    namespace bank = kesto::ReplyCode;
    // A validation's refusal names no order: which of them it answered is the app's to tell.
    if (refusal.code.empty() || refusal.atValidation) return std::nullopt;
    int code = 0;
    for (char c : refusal.code) code = c >= '0' && c <= '9' && code < 100000000 ? code * 10 + (c - '0') : code;
    if (code == bank::transactionLimitReached || code == bank::serviceDown ||
        code == bank::sessionExpired || code == bank::loggedOnElsewhere || code == bank::bankIdRequired)
        return std::nullopt;
    if (refusal.atPayment) return code == bank::fraudStop ? InAppStatus::fraudStop : InAppStatus::failed;
    if (code == bank::merchantRefused || code == bank::merchantRefusedOther) return InAppStatus::merchantRefused;
    if (code == bank::fraudStop || code == bank::fraudStopOther) return InAppStatus::fraudStop;
    if ((code >= 6001 && code <= 6006) || (code >= 9135 && code <= 9137)) return InAppStatus::limitOrCard;
    return InAppStatus::other;
}

// An order the bank did not pay: its answer against what the bank did with it.
// `firstStatus` at `firstAt` is the first answer of the attempt the bank
// was asked to pay in (this answer itself when it is that first answer, at
// index `answerIndex` of the history's answers; -1 when told again).
void checkUnpaidAnswer(const ExploredHistory& history, const ExploredOrder& order, const ExploredAnswer& answer,
                       int afterAnswer, const std::string& firstStatus, int firstAt, int answerIndex, Findings& found) {
    const std::string name = orderName(answer.fallback, answer.orderId);
    const ExploredRefusal* refusal = refusalOf(history, order, answer.step, afterAnswer);
    // What its answer must tell: a refusal the phone heard before it (one
    // heard after it, in the same look, it could not tell).
    const ExploredRefusal* toTell = refusalOf(history, order, answer.step, afterAnswer, answerIndex);
    const std::optional<int> expected = toTell ? statusForRefusal(*toTell) : std::nullopt;
    // The refusal of its payment heard, then the app ended before its app
    // was told: the refusal went with the app, and its record of the order
    // says only that a payment call went out, which is answered as a lost
    // answer (401), then and on every link again.
    const std::string timeLimit = InAppStatus::text(InAppStatus::timeLimit);
    const bool refusalEndedUntold =
        toTell && toTell->atPayment && answer.status == timeLimit && firstStatus == timeLimit &&
        std::any_of(history.appEnds.begin(), history.appEnds.end(),
                    [&](int ended) { return ended >= toTell->step && ended < firstAt; });
    if (expected && answer.status != InAppStatus::text(*expected) && !refusalEndedUntold) {
        found.add("refusal told otherwise",
                  name + ": the bank refused its " + (toTell->atPayment ? "payment" : "registration") +
                      (toTell->code.empty() ? std::string(" without a code") : " with code " + toTell->code) +
                      " at step " + std::to_string(toTell->step) + ", yet its app was told status=" + answer.status +
                      " (status=" + InAppStatus::text(*expected) + " expected)",
                  answer.step);
        return;
    }
    const bool refusedAtPayment = refusal && refusal->atPayment;
    if (!refusedAtPayment && answer.status == InAppStatus::text(InAppStatus::failed)) {
        found.add("told refused, not refused",
                  name + " told status=" + answer.status + "; the bank refused no payment of it", answer.step);
        return;
    }
    // The merchant, a limit or the card, a fraud stop: only the bank says so.
    static const int kBanksWords[] = {InAppStatus::merchantRefused, InAppStatus::limitOrCard, InAppStatus::fraudStop};
    const bool banksWord = std::any_of(std::begin(kBanksWords), std::end(kBanksWords),
                                       [&](int status) { return answer.status == InAppStatus::text(status); });
    // Her log-on refused with a fraud stop stops the orders that wait for it as one (451).
    const bool backed = refusal || (answer.status == InAppStatus::text(InAppStatus::fraudStop) &&
                                    fraudStopAtLogOn(history, order, answer.step, afterAnswer));
    if (banksWord && !backed)
        found.add("told a refusal, not refused",
                  name + " told status=" + answer.status + "; the bank refused nothing of it", answer.step);
    // No profile on the phone: only once she confirmed a deletion, or the bank recorded one.
    const bool noProfileSince =
        (history.deletedAt && answer.step >= *history.deletedAt) ||
        (!history.deletionsConfirmed.empty() && answer.step >= history.deletionsConfirmed.front());
    if (answer.status == InAppStatus::text(InAppStatus::noProfile) && !noProfileSince)
        found.add("told no profile, with her profile",
                  name + " told status=" + answer.status + " while her profile was on the phone", answer.step);
}

// Each opening of an order's link waits for one answer: its first link, and
// each link again that comes once the last was answered or its start of
// the app ended. Read off the history per order.
struct Waits {
    // Per answer of the history: it is the first answer of an opening.
    std::vector<bool> answersAnOpening;
    // The orders whose last opening still waits, with that opening's start
    // of the app and step.
    std::vector<std::tuple<const ExploredOrder*, int, int>> waiting;
};

Waits waitsOf(const ExploredHistory& history) {
    Waits waits;
    waits.answersAnOpening.assign(history.answers.size(), false);
    for (const auto& order : history.orders) {
        std::vector<const ExploredReopening*> again;
        for (const auto& reopening : history.reopenings)
            if (reopening.fallback == order.fallback && reopening.orderId == order.orderId) again.push_back(&reopening);
        int openings = 1, life = order.life, step = order.step;
        std::size_t next = 0;
        // A link again that came after `answers` answers.
        const auto openAgain = [&](int answers) {
            for (; next < again.size() && again[next]->answersBefore <= answers; ++next) {
                const auto& reopening = *again[next];
                if (reopening.answersBefore >= openings || reopening.life != life) {
                    openings = reopening.answersBefore + 1;
                    life = reopening.life;
                }
                step = reopening.step;
            }
        };
        int answers = 0;
        for (std::size_t i = 0; i < history.answers.size(); ++i) {
            const auto& answer = history.answers[i];
            if (answer.fallback != order.fallback || answer.orderId != order.orderId) continue;
            openAgain(answers);
            waits.answersAnOpening[i] = answers < openings;
            ++answers;
        }
        openAgain(1 << 30);
        if (answers < openings) waits.waiting.push_back({&order, life, step});
    }
    return waits;
}

// The bank was asked to pay `order` by `step`: it paid it, or refused its payment.
bool bankAskedToPay(const ExploredHistory& history, const ExploredOrder& order, int step) {
    if (paymentOf(history, order, step)) return true;
    return std::any_of(history.refusals.begin(), history.refusals.end(), [&](const ExploredRefusal& refusal) {
        return refusal.atPayment && refusal.saleUnitId == order.saleUnitId && refusal.orderId == order.orderId &&
               refusal.step <= step;
    });
}

// The order an order id begins with: its letter and the digits after it
// ("U3" of "U3", and of "U3" with a control character and more after it).
std::string orderBase(const std::string& id) {
    std::size_t end = id.empty() || id[0] < 'A' || id[0] > 'Z' ? 0 : 1;
    while (end > 0 && end < id.size() && id[end] >= '0' && id[end] <= '9') ++end;
    return id.substr(0, end);
}

// The link with a control character that `answer` answers (its app, and
// its order id as the link gave it, the character and what followed it
// aside); null when it answers none.
const ExploredUnsafeLink* unsafeLinkOf(const ExploredHistory& history, const std::string& fallback,
                                       const std::string& orderId) {
    const std::string base = orderBase(orderId);
    for (const auto& link : history.unsafeLinks)
        if (link.fallback == fallback && !base.empty() && link.orderId == base) return &link;
    return nullptr;
}

bool unsafeLinkAnswered(const ExploredHistory& history, const ExploredAnswer& answer) {
    return unsafeLinkOf(history, answer.fallback, answer.orderId) != nullptr;
}

void checkAnswers(const ExploredHistory& history, Findings& found) {
    const Waits waits = waitsOf(history);
    // The index of each order's latest answer: an answered order opened again
    // is a new attempt, and a refusal before that answer was the earlier
    // attempt's.
    std::map<std::pair<std::string, std::string>, int> answeredAt;
    // The first answer of the attempt in which the bank was asked to pay the
    // order: every later opening of its link hears that answer again, and
    // the refusals that spoke for it speak for them.
    struct PayingAttempt {
        std::string status;
        int afterAnswer = -1;  // the refusals after this answer (an index) were its attempt's
        int step = 0;
    };
    std::map<std::pair<std::string, std::string>, PayingAttempt> payingAttempt;
    for (std::size_t i = 0; i < history.answers.size(); ++i) {
        const auto& answer = history.answers[i];
        const std::string told = "?status=" + answer.status + (answer.orderId.empty() ? "" : "&orderID=" + answer.orderId);
        if (unsafeLinkAnswered(history, answer)) continue;  // held to checkUnsafeLinks
        if (answer.orderId.empty()) {
            found.add("answer names no order", answer.fallback + " received " + told, answer.step);
            continue;
        }
        const ExploredOrder* order = orderOf(history, answer.fallback, answer.orderId);
        if (!order) {
            found.add("answer for an order never asked", answer.fallback + " received " + told, answer.step);
            continue;
        }
        // An answer no link waited for is told as such, and not read as an outcome.
        if (!waits.answersAnOpening[i]) {
            found.add("order answered twice",
                      orderName(answer.fallback, answer.orderId) + " answered again with " + told, answer.step);
            continue;
        }
        const std::pair<std::string, std::string> key{answer.fallback, answer.orderId};
        int& latestAnswer = answeredAt.try_emplace(key, -1).first->second;
        const int earlierAnswer = std::exchange(latestAnswer, static_cast<int>(i));
        const int earlierAnswerAt = earlierAnswer < 0 ? -1 : history.answers[static_cast<std::size_t>(earlierAnswer)].step;
        // An order the bank was asked to pay at an earlier answer's attempt
        // is never opened anew: this answer is that attempt's told again.
        const auto paying = payingAttempt.find(key);
        const PayingAttempt* toldAgainOf = paying == payingAttempt.end() ? nullptr : &paying->second;
        const int attemptAfter = toldAgainOf ? toldAgainOf->afterAnswer : earlierAnswer;
        if (!toldAgainOf && bankAskedToPay(history, *order, answer.step))
            payingAttempt.emplace(key, PayingAttempt{answer.status, earlierAnswer, answer.step});
        // Her deletion since it was told keeps nothing of her payment (made
        // or refused) but the order's name: its link again hears the time
        // limit, as a lost answer does, every time. The phone forgets her at her confirmation, whether
        // or not the bank has recorded the deletion by then (its answer late,
        // lost, or the app killed before it came).
        const int toldAt = toldAgainOf ? toldAgainOf->step : earlierAnswerAt;
        const auto deletedBetween = [&](const std::optional<int>& deleted) {
            return deleted && *deleted >= toldAt && *deleted <= answer.step;
        };
        const bool confirmedBetween =
            std::any_of(history.deletionsConfirmed.begin(), history.deletionsConfirmed.end(),
                        [&](int confirmed) { return deletedBetween(confirmed); });
        const bool forgotten =
            (deletedBetween(history.deletedAt) || deletedBetween(history.deletedAgainAt) || confirmedBetween) &&
            answer.status == InAppStatus::text(InAppStatus::timeLimit);
        // Told paid once, it is paid: the same order's link again hears the same.
        if (toldAgainOf && toldAgainOf->status == InAppStatus::text(InAppStatus::paid) &&
            answer.status != toldAgainOf->status && !forgotten)
            found.add("paid order told otherwise again",
                      orderName(answer.fallback, answer.orderId) + " was told status=100 before, its link again " + told,
                      answer.step);
        const ExploredPayment* payment = paymentOf(history, *order, answer.step);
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
            // The bank's answer lost on its way, or with the app that ended while the bank paid.
            const bool lost = std::any_of(history.lostTransactions.begin(), history.lostTransactions.end(),
                                          [&](const auto& l) { return l.first == payment->transactionId; }) ||
                              std::any_of(history.appEnds.begin(), history.appEnds.end(), [&](int ended) {
                                  return ended >= payment->step && ended < answer.step;
                              });
            if (!(lost && answer.status == InAppStatus::text(InAppStatus::timeLimit)) && !forgotten)
                found.add("paid order told otherwise",
                          orderName(answer.fallback, answer.orderId) + " was paid at the bank (" + kronerText(payment->amount) +
                              ") but told status=" + answer.status,
                          answer.step);
        } else if (!forgotten) {
            // Told its first answer again (the link again of an order the
            // bank was asked to pay), it is the same attempt's answer. Her
            // deletion since forgot a refusal as it forgets a payment.
            checkUnpaidAnswer(history, *order, answer, attemptAfter, toldAgainOf ? toldAgainOf->status : answer.status,
                              toldAgainOf ? toldAgainOf->step : answer.step, toldAgainOf ? -1 : static_cast<int>(i),
                              found);
        }
    }
    if (!history.settled) return;
    for (const auto& [order, life, step] : waits.waiting) {
        if (life != history.life) continue;  // an ended app cannot answer
        found.add("order never answered",
                  orderName(order->fallback, order->orderId) + " (" + kronerText(order->amount) + ", opened at step " +
                      std::to_string(step) + ") was never answered, though nothing of it is left",
                  step);
    }
}

// What one payment answers and must be paid once: a merchant app's order,
// a request, an invoice or a web-shop order; "" for one she started herself.
std::string paidOnce(const ExploredPayment& payment) {
    if (!payment.orderId.empty()) return "order " + payment.orderId + " of " + payment.saleUnitId;
    return payment.pays.empty() ? "" : "transaction " + payment.pays;
}

// Whether `earlier` and `later` happened to one profile of hers: no
// registration again began between them.
bool sameProfile(const ExploredHistory& history, int earlier, int later) {
    const auto again = history.registeringAgainAt;
    return !again || earlier >= *again || later < *again;
}

void checkPayments(const ExploredHistory& history, Findings& found) {
    std::map<std::string, int> times;
    // Each tap of a payment's button and each acceptance lets the bank pay once.
    std::vector<bool> tapUsed(history.payTaps.size(), false), acceptanceUsed(history.acceptances.size(), false);
    for (const auto& payment : history.paid) {
        const ExploredOrder* order = orderPaidBy(history, payment);
        const std::string name = std::string(payment.request ? "the bank's record of a request for " : "the bank's payment of ") +
                                 kronerText(payment.amount) + " on " + payment.road +
                                 (payment.orderId.empty() ? "" : " for order " + payment.orderId);
        if (payment.owed && *payment.owed != payment.amount)
            found.add("settled another amount than owed", name + ": the bank's line for her is " + kronerText(*payment.owed),
                      payment.step);
        if (const std::string once = paidOnce(payment); !once.empty() && ++times[once] == 2)
            found.add("paid twice", name + ": the bank paid " + once + " before", payment.step);
        if (std::find(history.registeredWithoutAmount.begin(), history.registeredWithoutAmount.end(),
                      payment.transactionId) != history.registeredWithoutAmount.end())
            found.add("paid without a registered amount",
                      name + ": the bank's registration of it gave no amount", payment.step);
        if (order && order->amount != payment.amount)
            found.add("paid another amount than asked", name + ": its app asked " + kronerText(order->amount),
                      payment.step);
        bool accepted = false;
        for (std::size_t i = 0; i < history.acceptances.size() && !accepted; ++i) {
            const auto& acceptance = history.acceptances[i];
            if (acceptanceUsed[i] || acceptance.step > payment.step || payment.pays.empty() ||
                acceptance.pays != payment.pays || !sameProfile(history, acceptance.step, payment.step))
                continue;
            acceptanceUsed[i] = accepted = true;
        }
        if (accepted) continue;
        // The latest tap not yet spent on another payment.
        std::optional<std::size_t> tapAt;
        for (std::size_t i = 0; i < history.payTaps.size(); ++i)
            if (!tapUsed[i] && history.payTaps[i].step <= payment.step &&
                sameProfile(history, history.payTaps[i].step, payment.step))
                tapAt = i;
        if (!tapAt) {
            found.add("paid without her Pay",
                      name + ": she tapped no Pay for it" + (payment.pays.empty() ? "" : " nor accepted it"),
                      payment.step);
            continue;
        }
        tapUsed[*tapAt] = true;
        const ExploredPayTap& tap = history.payTaps[*tapAt];
        const std::string when = " when she tapped Pay at step " + std::to_string(tap.step);
        if (tap.typedAmount && *tap.typedAmount != payment.amount)
            found.add("paid another amount than typed", name + ": she typed " + kronerText(*tap.typedAmount) + when,
                      payment.step);
        if (tap.shownAmount ? *tap.shownAmount != payment.amount : !tap.typedAmount)
            found.add("paid another amount than shown",
                      name + ": the screen showed " + (tap.shownAmount ? kronerText(*tap.shownAmount) : "no amount") +
                          when,
                      payment.step);
        if (!tap.shownOrder.empty() && tap.shownOrder != payment.orderId)
            found.add("paid another order than shown",
                      name + ": the confirm screen showed order " + tap.shownOrder + when, payment.step);
    }
}

// What her screen showed at her tap against what she typed on its road, and
// against the line the bank holds for her on a group's settlement: each on
// its own, whether or not the bank then paid.
void checkShown(const ExploredHistory& history, Findings& found) {
    for (const auto& tap : history.payTaps) {
        // An amount the explorer cannot read on the screen is held to what the bank then did (checkPayments).
        if (!tap.shownAmount) continue;
        const std::string at =
            "when she tapped Pay at step " + std::to_string(tap.step) + ", the screen showed " + kronerText(*tap.shownAmount);
        if (tap.typedAmount && *tap.shownAmount != *tap.typedAmount)
            found.add("shown another amount than typed", at + "; she had typed " + kronerText(*tap.typedAmount), tap.step);
        if (tap.owedAmount && *tap.shownAmount != *tap.owedAmount)
            found.add("shown another amount than owed", at + "; the bank's line for her is " + kronerText(*tap.owedAmount),
                      tap.step);
    }
    for (const auto& [problem, step] : history.refusedAsSent)
        found.add("refused as sent", "the bank refused what the phone sent: " + problem, step);
}

// The picture of her payment's outcome against what the bank last did with
// the payment she started before it: a tick only for a payment made, a
// cross never for one made, "not known" only for an answer the phone never
// heard.
void checkPictures(const ExploredHistory& history, Findings& found) {
    for (std::size_t i = 0; i < history.pictures.size(); ++i) {
        const auto& picture = history.pictures[i];
        // A call to pay, ask, or reject a business's payment that reached the
        // bank from step `from` up to the picture, before it was drawn.
        const auto heard = [&](int from) {
            const auto since = [&](int step) { return step >= from && step <= picture.step; };
            const auto upTo = [&](const std::vector<int>& calls, std::size_t before) {
                return calls.begin() + static_cast<std::ptrdiff_t>(std::min(before, calls.size()));
            };
            return std::any_of(history.paymentCalls.begin(), upTo(history.paymentCalls, picture.paymentCallsBefore),
                               since) ||
                   std::any_of(history.rejections.begin(), upTo(history.rejections, picture.rejectionsBefore), since);
        };
        // The payment she started last by the picture. Her Pay before it is
        // its payment, in the picture's own step too: drawn before any call
        // of that Pay reached the bank, the picture is of nothing asked yet,
        // never of the payment before it.
        int started = -1;
        const ExploredPayTap* tapStarted = nullptr;
        std::size_t tapIndex = 0;
        for (std::size_t t = 0; t < history.payTaps.size() && t < picture.payTapsBefore; ++t)
            if (history.payTaps[t].step <= picture.step && history.payTaps[t].step >= started) {
                started = history.payTaps[t].step;
                tapStarted = &history.payTaps[t];
                tapIndex = t;
            }
        // A button of hers from outside (a notification's Accept or Reject,
        // her Reject on a person's request's push) starts a payment whose
        // picture is drawn only once the app takes it to the bank (a call
        // since, up to the picture): without one it has no outcome to draw,
        // and the picture is of the payment before it (her Pay whose answer
        // came while she pressed it).
        for (const int other : history.otherPaymentStarts)
            if (other <= picture.step && heard(other) && other > started) {
                started = other;
                tapStarted = nullptr;
            }
        if (started < 0)
            for (const int other : history.otherPaymentStarts)
                if (other == picture.step) started = other;
        // A call of her Pay (or her rejection) reached the bank after her tap and before the picture.
        const bool askedSinceTap = tapStarted && [&] {
            if (tapStarted->paymentCallsBefore == static_cast<std::size_t>(-1)) return heard(started);
            const std::size_t calls = std::min(picture.paymentCallsBefore, history.paymentCalls.size());
            const std::size_t rejections = std::min(picture.rejectionsBefore, history.rejections.size());
            return calls > tapStarted->paymentCallsBefore ||
                   std::any_of(history.rejections.begin(),
                               history.rejections.begin() + static_cast<std::ptrdiff_t>(rejections),
                               [&](int step) { return step >= started; });
        }();
        // Her payment's outcome was drawn (or told) since it started: a later
        // picture is of something else (an order that ran out on its pay
        // screen, a request she turned down from its notification), and the
        // first picture was held to the bank already. What was drawn or told
        // in her Pay's step before her tap is the payment before it.
        bool drawnBefore =
            std::any_of(history.pictures.begin(), history.pictures.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const ExploredPicture& earlier) {
                            if (tapStarted && earlier.payTapsBefore != static_cast<std::size_t>(-1))
                                return earlier.payTapsBefore > tapIndex;
                            return earlier.step >= started;
                        });
        for (std::size_t k = 0; k < history.outcomesTold.size() && !drawnBefore; ++k) {
            const int told = history.outcomesTold[k];
            const bool ordered = tapStarted && tapStarted->toldBefore != static_cast<std::size_t>(-1);
            drawnBefore = told < picture.step && (ordered ? k >= tapStarted->toldBefore : told >= started);
        }
        if (started >= 0 && drawnBefore) continue;
        const ExploredBankOutcome* bank = nullptr;
        for (const auto& outcome : history.bankOutcomes)
            if (outcome.step >= started && outcome.step <= picture.step) bank = &outcome;
        static const char* const kDid[] = {"paid", "refused", "lost its answer"};
        const std::string did = bank ? std::string("the bank ") + kDid[bank->kind] + " at step " + std::to_string(bank->step)
                                     : std::string("the bank was asked to pay nothing");
        const std::string what = "the screen drew her payment's outcome as \"" + picture.kind + "\"; " + did;
        // Her rejection since: the cross is its outcome, the tick never is.
        const bool rejected = std::any_of(history.rejections.begin(), history.rejections.end(),
                                          [&](int step) { return step >= started && step <= picture.step; });
        if (rejected) {
            if (picture.kind == "Success")
                found.add("outcome drawn otherwise",
                          "the screen drew her rejection's outcome as \"Success\"", picture.step);
            continue;
        }
        if (started < 0) bank = nullptr;
        // Nothing asked yet of her Pay: a tick only where the bank's record
        // holds a payment since, a cross only where the bank refused one.
        if (tapStarted && !askedSinceTap) {
            const bool paidSince = std::any_of(history.paid.begin(), history.paid.end(), [&](const auto& payment) {
                return !payment.request && payment.step >= started && payment.step <= picture.step;
            });
            const bool refusedSince = bank && bank->kind == ExploredBankOutcome::refused;
            if ((picture.kind == "Success" && !paidSince) || (picture.kind == "Failed" && !refusedSince))
                found.add("outcome drawn otherwise",
                          "the screen drew her Pay's outcome (step " + std::to_string(started) + ") as \"" + picture.kind +
                              "\" before any call of it reached the bank; " + did,
                          picture.step);
            continue;
        }
        if (!bank) {
            if (picture.kind == "Success") found.add("outcome drawn otherwise", what, picture.step);
            continue;
        }
        // Held to what the phone heard: a tick for a payment made, a cross
        // for a refusal, and where the answer was lost the unknown picture
        // alone (the bank may have paid).
        const bool wrong = (picture.kind == "Success" && bank->kind != ExploredBankOutcome::paid) ||
                           (picture.kind == "Failed" && bank->kind != ExploredBankOutcome::refused) ||
                           (picture.kind == "Unknown" && bank->kind != ExploredBankOutcome::lost);
        // And to the bank's own record: a tick where it paid nothing, a
        // cross where it paid, whatever the phone heard. Only what the bank
        // recorded from the picture's own start on is that payment's: an
        // earlier payment (one whose outcome an end of the app took, the same
        // bill paid before her second Pay) is another's, and the refusal of
        // a bill already paid is drawn as the refusal it is.
        const bool paidAtBank =
            std::any_of(history.paid.begin(), history.paid.end(), [&](const ExploredPayment& payment) {
                return !payment.request && payment.step >= started && payment.step <= picture.step;
            });
        const bool againstRecord = (picture.kind == "Success" && !paidAtBank) || (picture.kind == "Failed" && paidAtBank);
        if (wrong || againstRecord)
            found.add("outcome drawn otherwise",
                      what + (paidAtBank ? "; the bank's record holds the payment" : "; the bank's record holds no payment"),
                      picture.step);
    }
}

// The phone held no profile of hers at some step from `from` to `to`: at
// `from`, or a deletion of hers began between.
bool noProfileWithin(const ExploredHistory& history, int from, int to) {
    const auto [first, second] = deletionsFrom(history);
    const auto within = [&](const std::optional<int>& step) { return step && *step >= from && *step <= to; };
    return inDeletionWindow(history, from) || within(first) || within(second);
}

// Every payment she started is told to her with its outcome before she
// taps another payment's button, unless her use of the app ended first.
// Her watch's log-on reset may have run between steps `from` and `to`: the
// watch asked then, or asked earlier while the app was away, which leaves the
// reset due at every return of hers logged on until the app ends.
bool watchLogOnResetDue(const ExploredHistory& history, int from, int to) {
    return std::any_of(history.watchLogOnAsks.begin(), history.watchLogOnAsks.end(), [&](const auto& ask) {
        if (ask.step >= from) return ask.step <= to;
        return ask.away && std::none_of(history.appEnds.begin(), history.appEnds.end(),
                                        [&](int end) { return end > ask.step && end <= from; });
    });
}

// A log-out by design between her Pay at `tapped` and step `to` took her
// outcome with it: one she was away for, or a rest with the app in front
// while the outcome waited on her (the bank had not answered her Pay by then:
// the card issuer's page, an alert).
bool logOutByDesignTakes(const ExploredHistory& history, int tapped, int to) {
    return std::any_of(history.logoutsByDesign.begin(), history.logoutsByDesign.end(), [&](int design) {
        if (design < tapped || design > to) return false;
        const bool rest = std::find(history.untouchedRests.begin(), history.untouchedRests.end(), design) !=
                          history.untouchedRests.end();
        const bool answered = std::any_of(history.bankOutcomes.begin(), history.bankOutcomes.end(),
                                          [&](const auto& outcome) { return outcome.step >= tapped && outcome.step <= design; });
        return !rest || !answered;
    });
}

void checkOutcomesTold(const ExploredHistory& history, Findings& found) {
    constexpr int kNever = 1 << 30;
    auto firstIn = [](const std::vector<int>& steps, int from, int before) {
        for (const int step : steps)
            if (step >= from && step < before) return step;
        return kNever;
    };
    for (std::size_t i = 0; i < history.payTaps.size(); ++i) {
        const int tapped = history.payTaps[i].step;
        const int nextTap = i + 1 < history.payTaps.size() ? history.payTaps[i + 1].step : kNever;
        if (nextTap == tapped) continue;  // two fingers in one step: the later one's outcome counts
        // Only a tap the bank was asked to act on started a payment.
        if (firstIn(history.paymentCalls, tapped, nextTap) == kNever) continue;
        // Her confirmed deletion does not end the duty: to reach Delete she
        // must have left her outcome, by her tap (which counts as told) or
        // by a fault.
        const int ended = firstIn(history.endings, tapped, nextTap);
        const int told = firstIn(history.outcomesTold, tapped, std::min(nextTap, ended == kNever ? kNever : ended + 1));
        if (told != kNever || ended != kNever) continue;
        if (nextTap == kNever && !history.settled) continue;  // it may still be told
        // Logged out without asking, she has not logged on again: it is still to be told her then.
        const int loggedOut = firstIn(history.sessionEnds, tapped, nextTap);
        // Logged out by design (her idle time-out, her watch asking her to
        // log on): that log-out takes her payment's screens, as an end does.
        // (Seen when the app is next looked at: on her return, for a time-out
        // that came while she was away.)
        if (loggedOut != kNever && (logOutByDesignTakes(history, tapped, loggedOut) ||
                                    watchLogOnResetDue(history, tapped, loggedOut)))
            continue;
        if (loggedOut != kNever && firstIn(history.sessionsResumed, loggedOut, nextTap) == kNever) continue;
        found.add("outcome not told",
                  "she tapped Pay at step " + std::to_string(tapped) +
                      " and the bank was asked to pay, but no outcome was shown to her " +
                      (nextTap == kNever ? std::string("by the end") : "before her next Pay at step " + std::to_string(nextTap)),
                  tapped);
    }
}

// Until her next payment or the end of her use after `lostAt`, the screen
// draws no paid or failed text for the payment whose answer was lost there.
void checkNothingDrawnAfterALoss(const ExploredHistory& history, const std::string& call, int lostAt, Findings& found) {
    int nextTap = 1 << 30;
    for (const auto& tap : history.payTaps)
        if (tap.step > lostAt) nextTap = std::min(nextTap, tap.step);
    for (const int started : history.otherPaymentStarts)
        if (started > lostAt) nextTap = std::min(nextTap, started);
    // Her use of the app ended, or she was logged out: the screens that drew the payment are gone.
    for (const auto* ends : {&history.endings, &history.sessionEnds})
        for (const int ended : *ends)
            if (ended > lostAt) nextTap = std::min(nextTap, ended + 1);
    for (const auto& drawn : history.outcomesDrawn)
        if (drawn.step >= lostAt && drawn.step < nextTap)
            found.add("lost answer drawn as an outcome",
                      "the bank's answer to " + call + " was lost at step " + std::to_string(lostAt) +
                          ", yet the screen drew the payment as " + (drawn.paid ? "paid" : "failed"),
                      drawn.step);
}

void checkLostAnswers(const ExploredHistory& history, Findings& found) {
    // On every road: a call that pays whose answer the phone never heard.
    for (const auto& outcome : history.bankOutcomes)
        if (outcome.kind == ExploredBankOutcome::lost &&
            std::none_of(history.lostTransactions.begin(), history.lostTransactions.end(),
                         [&](const auto& lost) { return lost.second == outcome.step; }))
            checkNothingDrawnAfterALoss(history, "a call that pays", outcome.step, found);
    for (const auto& [transaction, lostAt] : history.lostTransactions) {
        checkNothingDrawnAfterALoss(history, "transaction " + transaction, lostAt, found);
        const ExploredPayment* payment = nullptr;
        for (const auto& p : history.paid)
            if (p.transactionId == transaction) payment = &p;
        if (!payment) continue;
        for (const auto& answer : history.answers) {
            const ExploredOrder* order = orderOf(history, answer.fallback, answer.orderId);
            if (!order || order->saleUnitId != payment->saleUnitId || order->orderId != payment->orderId) continue;
            // An answer before the payment (she cancelled, and its app tried the order again) is not its outcome.
            if (answer.step < payment->step) continue;
            if (answer.status != InAppStatus::text(InAppStatus::timeLimit))
                found.add("lost answer told as an outcome",
                          orderName(answer.fallback, answer.orderId) + ": the bank's answer was lost, yet its app was told status=" +
                              answer.status,
                          answer.step);
        }
    }
}

void checkDeletion(const ExploredHistory& history, Findings& found) {
    const auto [first, second] = deletionsFrom(history);
    for (const auto& sent : history.afterDeletion) {
        // The deletion's own call carries her token to the bank.
        const platform::Value* endpoint = sent.to == "bank" ? sent.message.find("endpoint") : nullptr;
        if (endpoint && endpoint->asText() && *endpoint->asText() == kDeletionEndpoint) continue;
        if (!inDeletionWindow(history, sent.step) ||
            !carriesHerData(sent.message, history.herNumber, history.herTokens))
            continue;
        const int deleted = second && sent.step >= *second ? *second : first.value_or(sent.step);
        // The watch's message as the transcripts tell it, its secrets left out.
        const std::string kind = sent.to == "watch" ? ": " + describeWatchMessage(sent.message) : "";
        found.add("her data after deletion",
                  "after her profile's deletion (confirmed or recorded at step " + std::to_string(deleted) + "), the " + sent.to +
                      " received something of hers" + kind,
                  sent.step);
    }
}

// Every merchant app's order the bank was asked to pay is in the phone's
// record of orders on the disk after each end of the app, where the next
// process finds it (what the ended one held in memory goes with it): unless
// the record may have let it go, a week of the phone's clock after its last
// change (the clock set back since, or forward by nearly a week).
void checkStoredOrders(const ExploredHistory& history, Findings& found) {
    constexpr int kWeekHours = 7 * 24;
    // The play's own hours between two steps, long rests included.
    constexpr int kPlayHours = 12;
    for (const auto& stored : history.storedAtEnds) {
        for (std::size_t i = 0; i < stored.asked && i < history.ordersAsked.size(); ++i) {
            const ExploredOrderAsked& asked = history.ordersAsked[i];
            const std::pair<std::string, std::string> order{asked.appId, asked.orderId};
            if (std::find(stored.kept.begin(), stored.kept.end(), order) != stored.kept.end()) continue;
            bool setBack = false;
            int forward = 0;
            for (const auto& [step, hours] : history.clockMoves) {
                if (step < asked.step || step > stored.step) continue;
                setBack = setBack || hours < 0;
                forward += std::max(hours, 0);
            }
            if (setBack || forward + kPlayHours >= kWeekHours) continue;
            found.add("order forgotten at an end",
                      "order " + asked.orderId + " of " + asked.appId + ": the bank was asked to pay it at step " +
                          std::to_string(asked.step) +
                          ", yet the phone's record of orders on the disk did not hold it once the app had ended",
                      stored.step);
        }
    }
}

// The bank recorded the deletion of the profile her confirmation was of.
bool deletedAtTheBank(const ExploredHistory& history, const ExploredDeletionConfirmed& confirmed) {
    const bool newProfile = history.registeringAgainAt && confirmed.step >= *history.registeringAgainAt;
    return (newProfile ? history.deletedAgainAt : history.deletedAt).has_value();
}

// The alert of the confirmed deletion in start `life` of the app: none,
// shown, or shown and answered by her tap.
enum class Notice { none, shown, answered };
Notice noticeIn(const ExploredHistory& history, const ExploredDeletionConfirmed& confirmed, int life) {
    Notice notice = Notice::none;
    for (const auto& shown : history.deletionNotices) {
        if (shown.life != life || (life == confirmed.life && shown.step < confirmed.step)) continue;
        if (shown.answered) return Notice::answered;
        notice = Notice::shown;
    }
    return notice;
}

// A deletion she confirmed that the bank did not record is told her: the
// start that wipes her from the phone and draws the walkthrough (the running
// app on the bank's answer, or the next start after an end or a kill) puts
// up the alert that the bank did not confirm it, and every start after it
// does so again until she answered it with her tap.
void checkDeletionTold(const ExploredHistory& history, Findings& found) {
    if (!history.settled) return;
    for (const auto& confirmed : history.deletionsConfirmedIn) {
        if (deletedAtTheBank(history, confirmed)) continue;
        for (int life = confirmed.life; life <= history.life; ++life) {
            const Notice notice = noticeIn(history, confirmed, life);
            if (notice == Notice::answered) break;
            const bool walkthrough =
                std::any_of(history.walkthroughs.begin(), history.walkthroughs.end(), [&](const auto& drawn) {
                    return drawn.first == life && (life > confirmed.life || drawn.second >= confirmed.step);
                });
            if (notice == Notice::none && walkthrough)
                found.add("unconfirmed deletion untold",
                          "her profile's deletion, confirmed at step " + std::to_string(confirmed.step) +
                              ", was not recorded by the bank, and start " + std::to_string(life) +
                              " of the app drew the walkthrough without telling her so",
                          confirmed.step);
        }
    }
}

// Every arrival the app may keep for her payment's outcome is handed on by
// the end (a call to the bank naming it, or, for a merchant's, a
// notification naming it in the phone's centre). It is judged at the first
// moment after it that she was logged on in front with no outcome of hers
// standing, long enough for the hold to hand on what it kept (a payment
// waiting from outside waits for her log-on and her outcome); only what
// happened before that moment drops it for a reason the app gives: the app
// ended after it came (what it kept goes with it), the phone held no profile
// of hers then or since (no one to pay), something else came after it that
// takes the one waiting payment's place (a push, a button, a request's
// answer, a merchant app's link), or her watch's log-on reset ran after it
// came (it drops both waiting outside payments).
void checkArrivals(const ExploredHistory& history, Findings& found) {
    if (!history.settled) return;
    for (std::size_t i = 0; i < history.arrivals.size(); ++i) {
        // A link is held to its merchant app's answer; her press to checkPresses.
        if (history.arrivals[i].link || history.arrivals[i].press) continue;
        if (const auto verdict = arrivalJudged(history, i); verdict && !*verdict) {
            const ExploredArrival& arrival = history.arrivals[i];
            found.add("arrival never handed on",
                      arrival.what + " (step " + std::to_string(arrival.step) + ") never reached the bank" +
                          (arrival.merchant ? " nor the phone's notifications" : "") +
                          ", though she was logged on in front since, and nothing before took its place",
                      arrival.step);
        }
    }
}

// A merchant app's order waits for her no longer than her return: once she
// came back to the app in the start it reached and could act for the hold's
// delay and a second (logged on in front, no alert, no payment screen, no
// Pay awaiting its outcome), each order whose link came before that return
// was opened on her screen or answered by then. An order waiting beside her
// answer on a person's request opens at her next return at the latest.
void checkOrdersOpened(const ExploredHistory& history, Findings& found) {
    const auto judge = [&](const std::string& orderId, int64_t amount, int step, int life) {
        if (amount <= 0) return;  // a link whose amount is no number is answered at once
        for (const auto& free : history.freeAfterReturns) {
            if (free.life != life || free.step <= step) continue;
            // Dropped meanwhile for a reason the app gives (its answer may
            // then wait for the bank's reply to a call under way): something
            // else from outside that takes the waiting payment's place (her
            // answer on a person's request waits beside it instead), a
            // session's end or log-out, her watch's log-on reset, no profile.
            const auto between = [&](int at) { return at >= step && at <= free.step; };
            const bool displaced =
                std::any_of(history.arrivals.begin(), history.arrivals.end(),
                            [&](const auto& a) { return between(a.step) && !a.requestAnswer &&
                                                        !(a.link && a.names.front() == orderId); }) ||
                std::any_of(history.orders.begin(), history.orders.end(),
                            [&](const auto& o) { return o.orderId != orderId && between(o.step); }) ||
                std::any_of(history.reopenings.begin(), history.reopenings.end(),
                            [&](const auto& r) { return r.orderId != orderId && between(r.step); });
            const bool sessionWent = std::any_of(history.sessionEnds.begin(), history.sessionEnds.end(), between) ||
                                     std::any_of(history.endings.begin(), history.endings.end(), between) ||
                                     std::any_of(history.logoutsByDesign.begin(), history.logoutsByDesign.end(), between);
            if (displaced || sessionWent || noProfileWithin(history, step, free.step) ||
                watchLogOnResetDue(history, step, free.step))
                return;
            // Its registration sent and the bank's answer not heard yet: the
            // order opens only once the phone hears it, so this moment is
            // not yet the one to hold it to.
            const bool registrationUnheard =
                std::any_of(history.registrations.begin(), history.registrations.end(), [&](const auto& r) {
                    return r.orderId == orderId && between(r.step) && (!r.heardAt || *r.heardAt >= free.step);
                });
            if (registrationUnheard) continue;
            const bool answered = std::any_of(history.answers.begin(), history.answers.end(), [&](const auto& answer) {
                return answer.orderId == orderId && answer.step >= step && answer.step <= free.step;
            });
            const bool shown = std::any_of(history.ordersOnScreen.begin(), history.ordersOnScreen.end(),
                                           [&](const auto& seen) {
                                               return seen.first == orderId && seen.second >= step &&
                                                      seen.second <= free.step;
                                           });
            if (!answered && !shown)
                found.add("order never opened",
                          orderId + " (" + kronerText(amount) + ", its link at step " + std::to_string(step) +
                              ") was neither opened on her screen nor answered, though she came back to the app and "
                              "could act at step " + std::to_string(free.step),
                          free.step);
            return;
        }
    };
    for (const auto& order : history.orders) judge(order.orderId, order.amount, order.step, order.life);
    for (const auto& again : history.reopenings) {
        const auto order = std::find_if(history.orders.begin(), history.orders.end(), [&](const ExploredOrder& o) {
            return o.fallback == again.fallback && o.orderId == again.orderId;
        });
        if (order != history.orders.end()) judge(again.orderId, order->amount, again.step, again.life);
    }
}

// A payment to a person after her Accept of that person's request for
// money, while the bank still held the request open, is that request's
// payment: the bank's record of the request must say paid.
void checkRequestsPaid(const ExploredHistory& history, Findings& found) {
    // The request's status at the bank before step `step` (open until it changed).
    const auto statusBefore = [&](const std::string& id, int step) {
        std::string status = "5";
        for (const auto& change : history.requestStatuses)
            if (change.requestId == id && change.step < step) status = change.status;
        return status;
    };
    for (const auto& accept : history.requestAccepts) {
        for (const auto& payment : history.paid) {
            if (payment.request || payment.to != accept.from || payment.step < accept.step ||
                !sameProfile(history, accept.step, payment.step))
                continue;
            if (statusBefore(accept.requestId, payment.step) != "5") break;
            const bool paidNow = std::any_of(history.requestStatuses.begin(), history.requestStatuses.end(),
                                             [&](const auto& change) {
                                                 return change.requestId == accept.requestId &&
                                                        change.step == payment.step && change.status == "6";
                                             });
            if (!paidNow)
                found.add("request left open",
                          "she accepted request " + accept.requestId + " from " + accept.from + " at step " +
                              std::to_string(accept.step) + "; the bank's payment of " + kronerText(payment.amount) +
                              " to that person left it open",
                          payment.step);
            break;
        }
    }
}

// Per arrival: a press of hers neither carried out (a call to the bank
// naming what it names since, or, for a merchant's, a notification put back
// for her) nor told in an alert naming whom it was for.
std::vector<bool> pressesUntold(const ExploredHistory& history) {
    std::vector<bool> untold(history.arrivals.size(), false);
    for (std::size_t i = 0; i < history.arrivals.size(); ++i) {
        const ExploredArrival& press = history.arrivals[i];
        if (!press.press) continue;
        const auto namedSince = [&](const std::vector<std::pair<std::string, int>>& seen) {
            return std::any_of(seen.begin(), seen.end(), [&](const auto& one) {
                return one.second >= press.step &&
                       std::find(press.names.begin(), press.names.end(), one.first) != press.names.end();
            });
        };
        const bool carried = namedSince(history.namedAtBank) || (press.merchant && namedSince(history.notificationsMade));
        const bool named = !press.who.empty() &&
                           std::any_of(history.alertsSeen.begin(), history.alertsSeen.end(), [&](const auto& alert) {
                               return alert.second >= press.step && alert.first.find(press.who) != std::string::npos;
                           });
        // Her newer press on the same person's request or the same merchant's
        // notification, before an end of the app, takes this one's place
        // untold, as the app does: it is her answer on that payment still,
        // carried out or told as the newer one is.
        const bool takenOver = std::any_of(
            history.arrivals.begin() + static_cast<std::ptrdiff_t>(i) + 1, history.arrivals.end(),
            [&](const ExploredArrival& later) {
                const bool endedBetween = std::any_of(history.appEnds.begin(), history.appEnds.end(),
                                                      [&](int end) { return end >= press.step && end <= later.step; });
                return later.press && later.merchant == press.merchant && !endedBetween &&
                       later.names == press.names;
            });
        untold[i] = !carried && !named && !takenOver;
    }
    return untold;
}

// An end of the app came between the arrival and the word, in a step of its
// own (what was kept went with it, and the word was another start's).
bool endedBefore(const ExploredHistory& history, const ExploredArrival& arrival, const ExploredNotCarriedOut& word) {
    return std::any_of(history.appEnds.begin(), history.appEnds.end(),
                       [&](int end) { return end > arrival.step && end < word.step; });
}

// Which of the app's words that her answer was not carried out tells the
// drop of each arrival (by index). A word names nothing: it tells what was
// dropped at its own moment, and while it stands (until her OK) no second
// word is put up, so it tells every drop then. At one moment at most two
// things of hers can wait to be dropped: one merchant's payment (a push, her
// press on a merchant's notification) and one answer of hers on a person's
// request; a newer one of either kind takes the older's place. So a word
// tells, of each kind, the latest not yet told before its own step, and
// every one from its own step until it went. `spent`: per word and kind, its
// own moment's drop of that kind is told already.
struct WordTies {
    std::vector<std::optional<std::size_t>> wordOf;
    std::vector<std::array<bool, 2>> spent;
};

// Ties the words to the arrivals `candidate(i, k)` allows (arrival i, word
// k) that no word tells yet.
template <typename Candidate>
void tieWords(const ExploredHistory& history, Candidate candidate, WordTies& ties) {
    ties.wordOf.resize(history.arrivals.size());
    ties.spent.resize(history.notCarriedOut.size(), {false, false});
    for (std::size_t k = 0; k < history.notCarriedOut.size(); ++k) {
        const ExploredNotCarriedOut& word = history.notCarriedOut[k];
        const int until = std::max(word.step, word.until);
        std::array<std::optional<std::size_t>, 2> latest;
        for (std::size_t i = 0; i < history.arrivals.size(); ++i) {
            const ExploredArrival& arrival = history.arrivals[i];
            if (ties.wordOf[i] || arrival.step > until || endedBefore(history, arrival, word) || !candidate(i, k))
                continue;
            if (arrival.step >= word.step) ties.wordOf[i] = k;
            else latest[arrival.merchant ? 1 : 0] = i;
        }
        for (std::size_t kind = 0; kind < 2; ++kind)
            if (latest[kind] && !ties.spent[k][kind]) {
                ties.wordOf[*latest[kind]] = k;
                ties.spent[k][kind] = true;
            }
    }
}

// The words tied to her presses that nothing carried out or named (pressesUntold).
WordTies wordsForPresses(const ExploredHistory& history, const std::vector<bool>& untold) {
    WordTies ties;
    tieWords(history, [&](std::size_t i, std::size_t) { return untold[i]; }, ties);
    return ties;
}

// What she pressed on a notification's or a push's button is carried out
// (a call to the bank naming what it names, or, for a merchant's, a
// notification put back for her) or told to her (an alert naming whom it
// was for, or the app's word, which tells one drop: wordsForPresses),
// judged at the first moment after it that she was logged on in
// front with nothing of hers standing. Only an end of the app before that
// moment (what it kept goes with it) or no profile of hers on the phone lets
// it be: what came after it and took its place, or a log-on reset, does not,
// for what is displaced is told her, never dropped in silence.
void checkPresses(const ExploredHistory& history, Findings& found) {
    if (!history.settled) return;
    const std::vector<bool> untold = pressesUntold(history);
    const WordTies words = wordsForPresses(history, untold);
    for (std::size_t i = 0; i < history.arrivals.size(); ++i) {
        const ExploredArrival& press = history.arrivals[i];
        if (!untold[i] || words.wordOf[i]) continue;
        const auto judgedAt = arrivalJudgedAt(history, i);
        if (!judgedAt) continue;
        const auto before = [&](int step) { return step >= press.step && step <= *judgedAt; };
        const bool appEnded = std::any_of(history.appEnds.begin(), history.appEnds.end(), before);
        const bool noOne = noProfileWithin(history, press.step, *judgedAt);
        if (appEnded || noOne) continue;
        found.add("press neither carried out nor told",
                  press.what + " (step " + std::to_string(press.step) +
                      ") never reached the bank, and no alert told her of it, though she was logged on in front since",
                  press.step);
    }
}

// Something named what `arrival` names since it came and before `word` was
// up: a call to the bank (a merchant app's answer does not name a push), or a
// notification made, counted by the calls before it or, made in the same
// window of calls as the word, by those read before the word.
bool namedBeforeWord(const ExploredHistory& history, const ExploredArrival& arrival, const ExploredNotCarriedOut& word) {
    const auto namesIt = [&](const std::string& name) {
        return std::find(arrival.names.begin(), arrival.names.end(), name) != arrival.names.end();
    };
    const bool called = std::any_of(history.namings.begin(), history.namings.end(), [&](const ExploredNaming& naming) {
        return !naming.answer && naming.call >= arrival.callsBefore && naming.call < word.calls && namesIt(naming.name);
    });
    const std::size_t made = std::min(word.notifications, history.notificationsMade.size());
    return called || std::any_of(history.notificationsMade.begin(),
                                 history.notificationsMade.begin() + static_cast<std::ptrdiff_t>(made),
                                 [&](const auto& notification) {
                                     return notification.second >= arrival.step && namesIt(notification.first);
                                 });
}

// The call (its index among the bank's calls) that first named what
// `arrival` names once it had come. With `earliest` (the earlier arrival's),
// a notification put in the phone's centre or a merchant app's answer naming
// it counts too, at the earliest place among the calls it may have had;
// for the later arrival only a call to the bank does, and a notification
// made of it first means it was handed to her there: what names it at the
// bank afterwards is her own road (her press on that notification, an
// arrival of its own, or the receipt of a payment of hers of the same
// transaction), never its hand-on. nullopt: none.
std::optional<std::size_t> handedOnAt(const ExploredHistory& history, const ExploredArrival& arrival, bool earliest) {
    for (const auto& naming : history.namings) {
        if (naming.call < arrival.callsBefore) continue;
        const bool namesIt = std::find(arrival.names.begin(), arrival.names.end(), naming.name) != arrival.names.end();
        if (!earliest && naming.notification && namesIt) return std::nullopt;
        if ((naming.notification || naming.answer) && !earliest) continue;
        // A push's or a link's hand-on opens it; a call that pays may be of her own road's payment.
        if (!earliest && naming.pays && !arrival.press) continue;
        if (namesIt) return naming.call;
    }
    return std::nullopt;
}

// The same as an earlier arrival (index below `index`) of the same start of
// the app (the same order's link again, the same push): its hand-on may be
// that one's, which may still be open.
bool repeatsAnOpenOne(const ExploredHistory& history, std::size_t index) {
    const ExploredArrival& arrival = history.arrivals[index];
    return std::any_of(history.arrivals.begin(), history.arrivals.begin() + static_cast<std::ptrdiff_t>(index),
                       [&](const ExploredArrival& other) {
                           const bool endedBetween = std::any_of(
                               history.appEndCalls.begin(), history.appEndCalls.end(), [&](std::size_t calls) {
                                   return calls >= other.callsBefore && calls <= arrival.callsBefore;
                               });
                           return !endedBetween &&
                                  std::any_of(other.names.begin(), other.names.end(), [&](const std::string& name) {
                                      return std::find(arrival.names.begin(), arrival.names.end(), name) !=
                                             arrival.names.end();
                                  });
                       });
}

// What each word tells: her presses nothing carried out first (as
// checkPresses ties them), then any other push or press not handed on by
// the word's moment.
WordTies wordsForDrops(const ExploredHistory& history) {
    WordTies words = wordsForPresses(history, pressesUntold(history));
    tieWords(
        history,
        [&](std::size_t i, std::size_t k) {
            const ExploredArrival& arrival = history.arrivals[i];
            return !arrival.link && !namedBeforeWord(history, arrival, history.notCarriedOut[k]);
        },
        words);
    return words;
}

// What came from outside is handed on in the order it came: a later arrival
// handed on (a call naming it) before an earlier one that was still kept is
// a finding. By the rules her answer on a person's request's push goes
// before a merchant app's order that waits beside it; and a push that waits
// as a notification is handed to her there, which places it before nothing.
void checkHandOnOrder(const ExploredHistory& history, Findings& found) {
    const WordTies words = wordsForDrops(history);
    for (std::size_t i = 0; i < history.arrivals.size(); ++i) {
        const ExploredArrival& earlier = history.arrivals[i];
        const auto earlierAt = handedOnAt(history, earlier, true);
        if (!earlierAt) continue;
        // Kept, it is handed on in the start it came in (an end drops what
        // was kept), and before anything after it names the same again
        // (whose hand-on that naming may be).
        const bool namedAgain = std::any_of(
            history.arrivals.begin() + static_cast<std::ptrdiff_t>(i) + 1, history.arrivals.end(), [&](const auto& again) {
                return again.callsBefore <= *earlierAt &&
                       std::any_of(again.names.begin(), again.names.end(), [&](const std::string& name) {
                           return std::find(earlier.names.begin(), earlier.names.end(), name) != earlier.names.end();
                       });
            });
        const bool endedBefore =
            std::any_of(history.appEndCalls.begin(), history.appEndCalls.end(),
                        [&](std::size_t calls) { return calls >= earlier.callsBefore && calls <= *earlierAt; });
        if (namedAgain || endedBefore || repeatsAnOpenOne(history, i)) continue;
        for (std::size_t j = i + 1; j < history.arrivals.size(); ++j) {
            const ExploredArrival& later = history.arrivals[j];
            if (later.callsBefore > *earlierAt) break;  // it came once the earlier was handed on
            // Her answer on a person's request goes before a merchant's order that waits beside it.
            if (later.requestAnswer && earlier.merchant) continue;
            // The earlier one was dropped (her watch's log-on reset, an error, a
            // logout, the later one taking its place) and the word that tells
            // it was up by the later's step: what names it afterwards is her
            // own road, not its hand-on.
            if (words.wordOf[i] && history.notCarriedOut[*words.wordOf[i]].step <= later.step) continue;
            if (repeatsAnOpenOne(history, j)) continue;
            const auto laterAt = handedOnAt(history, later, false);
            if (laterAt && *laterAt < *earlierAt)
                found.add("handed on out of order",
                          later.what + " (step " + std::to_string(later.step) + ") was handed on before " + earlier.what +
                              " (step " + std::to_string(earlier.step) + "), which came before it and was kept",
                          later.step);
        }
    }
}

// A merchant's push that came while a merchant app's link was kept goes on
// after the link and takes its order's place: that order is answered (999)
// and the push stands. Handed on before the link, the push is the waiting
// payment the link then replaces: the push is dropped with the app's word
// that her answer was not carried out, and the link's order stands. So that
// word, the first since the push came and before anything came after it,
// with the link's order neither answered nor named at the bank by then, the
// push named nowhere since it came, and nothing else that came before it
// left that the word could be of (each other push, press or answer named at
// the bank or in a notification, told by an earlier word, or gone with an
// end of the app), is a later arrival handed on before an earlier one.
void checkLinkOverALaterPush(const ExploredHistory& history, Findings& found) {
    const auto& arrivals = history.arrivals;
    const auto namedBefore = [&](const ExploredArrival& arrival, const ExploredNotCarriedOut& word) {
        return namedBeforeWord(history, arrival, word);
    };
    const auto endedBetween = [&](int from, int to) {
        return std::any_of(history.appEnds.begin(), history.appEnds.end(),
                           [&](int end) { return end >= from && end <= to; });
    };
    for (std::size_t t = 0; t < history.notCarriedOut.size(); ++t) {
        const ExploredNotCarriedOut& word = history.notCarriedOut[t];
        if (word.arrivals == 0 || word.arrivals > arrivals.size()) continue;
        // The first word since the last arrival before it.
        if (t > 0 && history.notCarriedOut[t - 1].arrivals == word.arrivals) continue;
        const std::size_t pushAt = word.arrivals - 1;
        const ExploredArrival& push = arrivals[pushAt];
        if (!push.merchant || push.press || push.link || namedBefore(push, word) ||
            endedBetween(push.step, word.step))
            continue;
        // Anything else before it that the word may tell of.
        bool another = false;
        for (std::size_t k = 0; k < pushAt && !another; ++k) {
            const ExploredArrival& other = arrivals[k];
            if (other.link || endedBetween(other.step, word.step) || namedBefore(other, word)) continue;
            const auto toldBefore = [&](const ExploredNotCarriedOut& earlier) {
                return earlier.arrivals > k && earlier.arrivals <= pushAt;
            };
            another = std::none_of(history.notCarriedOut.begin(),
                                   history.notCarriedOut.begin() + static_cast<std::ptrdiff_t>(t), toldBefore);
        }
        if (another) continue;
        // The merchant apps' answers read before the word.
        const auto answersBefore =
            history.answers.begin() + static_cast<std::ptrdiff_t>(std::min(word.answers, history.answers.size()));
        for (std::size_t i = 0; i < pushAt; ++i) {
            const ExploredArrival& link = arrivals[i];
            if (!link.link || link.names.empty() || endedBetween(link.step, word.step) ||
                namedBefore(link, word))
                continue;
            const std::string& order = link.names.front();
            if (std::any_of(history.answers.begin(), answersBefore, [&](const ExploredAnswer& answer) {
                    return answer.step >= link.step && answer.orderId == order;
                }))
                continue;
            found.add("push dropped for an earlier link",
                      push.what + " (step " + std::to_string(push.step) +
                          ") was dropped with the word that her answer was not carried out (step " +
                          std::to_string(word.step) + "), while " + link.what + " (step " + std::to_string(link.step) +
                          "), which came before it and was kept, stood unanswered",
                      push.step);
            break;
        }
    }
}

// The alert of a deletion the bank did not confirm stands, or comes back
// under what came over it, until her OK: gone with no alert in front before
// her OK (a start, a link, a push or a log-out took it), it is a finding.
void checkDeletionAlertStands(const ExploredHistory& history, Findings& found) {
    for (const auto& [life, step] : history.deletionAlertGone) {
        const bool unconfirmed =
            std::any_of(history.deletionsConfirmedIn.begin(), history.deletionsConfirmedIn.end(), [&](const auto& confirmed) {
                return confirmed.life <= life && confirmed.step <= step && !deletedAtTheBank(history, confirmed);
            });
        if (unconfirmed)
            found.add("unconfirmed deletion's alert gone",
                      "the alert that the bank did not confirm her profile's deletion was gone in start " +
                          std::to_string(life) + " of the app before her OK, with no alert in front",
                      step);
    }
}

// Her Pay's note goes on the phone before its call leaves it: a merchant
// app's order paid while the disk took no write is a finding.
void checkFullDisk(const ExploredHistory& history, Findings& found) {
    for (const auto& [order, step] : history.paidOnAFullDisk)
        found.add("Pay's call on a full disk",
                  "the bank received the call to pay order " + order +
                      " while the phone's disk took no write, so the phone kept no note of it",
                  step);
}

// A link with a control character in an identifier is no order: its app
// is told "invalid input" (201), once, and nothing else; no registration
// and no payment at the bank carries its order. Settled, a link of the
// current start whose answer address is clean was answered.
void checkUnsafeLinks(const ExploredHistory& history, Findings& found) {
    const std::string invalid = InAppStatus::text(InAppStatus::invalid);
    for (const auto& link : history.unsafeLinks) {
        const std::string name = "the link for " + link.orderId + " of " + link.fallback +
                                 " (a control character in its " + link.field + ", step " +
                                 std::to_string(link.step) + ")";
        int answers = 0;
        for (const auto& answer : history.answers) {
            if (unsafeLinkOf(history, answer.fallback, answer.orderId) != &link) continue;
            if (++answers == 2)
                found.add("control character answered twice",
                          name + " was answered again with status=" + answer.status, answer.step);
            if (answer.status != invalid)
                found.add(
                    "control character taken",
                    name + " was answered status=" + answer.status + " (status=" + invalid + " expected)",
                    answer.step);
        }
        for (const auto& registration : history.registrations)
            if (orderBase(registration.orderId) == link.orderId && registration.step >= link.step)
                found.add("control character taken", name + " was registered at the bank as an order",
                          registration.step);
        for (const auto& payment : history.paid)
            if (orderBase(payment.orderId) == link.orderId && payment.step >= link.step)
                found.add("control character taken",
                          name + " was paid at the bank (" + kronerText(payment.amount) + ")", payment.step);
        if (history.settled && answers == 0 && !link.answerless && link.life == history.life)
            found.add("control character never answered",
                      name + " was never answered, though its app's address is clean and the app ran on",
                      link.step);
    }
}

// The words under an outcome picture agree with the picture, and with what
// the bank did: the words of a payment made only under the tick, the
// message that the outcome is not known only with its own picture, a
// rejection's or a failure's words under the cross; and the words of her
// rejection only when the bank took her last rejection (its reply a
// success). The tick and the unknown picture are held to the bank's record
// by checkPictures; the words are held to them here.
void checkOutcomeWords(const ExploredHistory& history, Findings& found) {
    static const char* const kSaid[] = {"the words of a payment made", "the words of her rejection taken",
                                        "the words of a failure", "the words that the outcome is not known",
                                        "no headline"};
    for (const auto& told : history.outcomeWords) {
        const std::string what = "the screen drew \"" + told.picture + "\" with " + kSaid[told.words];
        using W = ExploredOutcomeWords;
        const bool agrees =
            told.picture == "Success" ? told.words == W::paid
            : told.picture == "Unknown"
                ? told.words == W::unknown
                : told.words == W::rejected || told.words == W::failed || told.words == W::none;
        if (!agrees) {
            found.add("outcome told otherwise than drawn", what, told.step);
            continue;
        }
        if (told.words != W::rejected) continue;
        int lastRejection = -1;
        for (const int step : history.rejections)
            if (step <= told.step) lastRejection = step;
        const bool taken =
            lastRejection >= 0 && std::find(history.rejectionsTaken.begin(), history.rejectionsTaken.end(),
                                            lastRejection) != history.rejectionsTaken.end();
        if (!taken)
            found.add("rejection told, not taken",
                      what + (lastRejection < 0 ? std::string("; she rejected nothing at the bank")
                                                : "; the bank did not take her rejection of step " +
                                                      std::to_string(lastRejection)),
                      told.step);
    }
}

// The first call to the bank at or after `from` (an index) naming what
// `arrival` names; with `paysToo`, a call that pays counts. nullopt: none.
std::optional<std::size_t> namedAtBankFrom(const ExploredHistory& history, const ExploredArrival& arrival,
                                           std::size_t from, bool paysToo) {
    for (const auto& naming : history.namings) {
        if (naming.call < from || naming.notification || naming.answer || (naming.pays && !paysToo)) continue;
        if (std::find(arrival.names.begin(), arrival.names.end(), naming.name) != arrival.names.end())
            return naming.call;
    }
    return std::nullopt;
}

// Her answer on a person's request that came while a merchant's payment
// waited unopened waits beside that payment and goes first. (A merchant's
// payment that comes after her answer takes its place instead, and she is
// told; checkPresses holds that.) The merchant's payment waited beside it
// when both came while she was logged off, with no log-on between (nothing
// is carried out before her log-on); or, logged on, when it was a merchant
// app's link or her press on a merchant's notification, kept while no other
// merchant app's order was under way and no merchant app was being
// validated (a merchant's push in front opens at once, and a link that
// takes the place of an order under way is registered at once). A call to
// the bank naming the merchant's payment, made while her answer still
// waited (no call named it, the word that tells its drop was not up
// before that call, nothing newer of hers or a merchant's took its place,
// the app did not end, her session did not end), is a finding.
void checkAnswerFirst(const ExploredHistory& history, Findings& found) {
    const auto& arrivals = history.arrivals;
    const WordTies words = wordsForDrops(history);
    const auto callIn = [](const std::vector<std::size_t>& calls, std::size_t from, std::size_t to) {
        return std::any_of(calls.begin(), calls.end(),
                           [&](std::size_t call) { return call >= from && call < to; });
    };
    for (std::size_t r = 0; r < arrivals.size(); ++r) {
        const ExploredArrival& answer = arrivals[r];
        if (!answer.requestAnswer) continue;
        for (std::size_t m = 0; m < r; ++m) {
            const ExploredArrival& merchant = arrivals[m];
            if (!merchant.merchant || merchant.requestAnswer) continue;
            // A press on what the bank had paid before it: the later call
            // naming it is that payment's receipt, not the press carried out.
            const auto names = [&](const std::string& id) {
                return !id.empty() && std::find(merchant.names.begin(), merchant.names.end(), id) != merchant.names.end();
            };
            const bool paidBefore =
                merchant.press && std::any_of(history.paid.begin(), history.paid.end(), [&](const auto& payment) {
                    return payment.step < merchant.step && (names(payment.pays) || names(payment.transactionId));
                });
            if (paidBefore) continue;
            // The merchant's payment named once it came: unopened when her answer came.
            const auto merchantAt = namedAtBankFrom(history, merchant, merchant.callsBefore, merchant.press);
            if (!merchantAt || *merchantAt < answer.callsBefore) continue;
            const bool loggedOffBoth = merchant.loggedOff && answer.loggedOff &&
                                       !callIn(history.logOnCalls, merchant.callsBefore, answer.callsBefore);
            if (!loggedOffBoth) {
                if (merchant.loggedOff || answer.loggedOff || !(merchant.link || merchant.press)) continue;
                if (callIn(history.validationCalls, merchant.callsBefore, answer.callsBefore)) continue;
                // Another merchant app's order under way when it came: validated or registered, not yet
                // answered.
                const bool underWay = std::any_of(
                    arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(m),
                    [&](const ExploredArrival& other) {
                        if (!other.link) return false;
                        const auto named = namedAtBankFrom(history, other, other.callsBefore, true);
                        const bool started =
                            (named && *named < merchant.callsBefore) ||
                            callIn(history.validationCalls, other.callsBefore, merchant.callsBefore);
                        // Answered by the time the merchant's came (a link knows how many answers came before
                        // it).
                        const auto answersThen =
                            merchant.link ? history.answers.begin() +
                                                static_cast<std::ptrdiff_t>(
                                                    std::min(merchant.answersBefore, history.answers.size()))
                                          : std::find_if(history.answers.begin(), history.answers.end(),
                                                         [&](const ExploredAnswer& told) {
                                                             return told.step >= merchant.step;
                                                         });
                        const bool answered =
                            std::any_of(history.answers.begin(), answersThen, [&](const auto& told) {
                                return told.orderId == other.names.front() && told.step >= other.step;
                            });
                        return started && !answered;
                    });
                if (underWay) continue;
            }
            // A notification made of the merchant's push handed it to her there.
            if (std::any_of(history.namings.begin(), history.namings.end(),
                            [&](const ExploredNaming& naming) {
                                return naming.notification && naming.call >= merchant.callsBefore &&
                                       naming.call <= *merchantAt &&
                                       std::find(merchant.names.begin(), merchant.names.end(), naming.name) !=
                                           merchant.names.end();
                            }))
                continue;
            const auto answerAt = namedAtBankFrom(history, answer, answer.callsBefore, true);
            if (answerAt && *answerAt < *merchantAt) continue;
            const bool ended = std::any_of(
                history.appEndCalls.begin(), history.appEndCalls.end(),
                [&](std::size_t calls) { return calls >= merchant.callsBefore && calls <= *merchantAt; });
            // The word that tells her answer's drop, up before the merchant's call.
            const bool toldNotCarriedOut =
                words.wordOf[r] && history.notCarriedOut[*words.wordOf[r]].calls <= *merchantAt;
            // A newer answer of hers replaces it; anything from a merchant after it takes its place.
            const bool replaced = std::any_of(arrivals.begin() + static_cast<std::ptrdiff_t>(r) + 1,
                                              arrivals.end(), [&](const ExploredArrival& later) {
                                                  return (later.requestAnswer || later.merchant) &&
                                                         later.callsBefore <= *merchantAt;
                                              });
            // Her session ended meanwhile (the bank, a log-out, her watch's log-on reset): what waited
            // goes by the session's rules.
            int merchantStep = 1 << 30;
            for (const auto& [name, step] : history.namedAtBank)
                if (step >= answer.step &&
                    std::find(merchant.names.begin(), merchant.names.end(), name) != merchant.names.end())
                    merchantStep = std::min(merchantStep, step);
            const auto between = [&](int step) { return step >= answer.step && step <= merchantStep; };
            const bool sessionWent =
                std::any_of(history.sessionEnds.begin(), history.sessionEnds.end(), between) ||
                std::any_of(history.sessionEndedByBank.begin(), history.sessionEndedByBank.end(), between) ||
                std::any_of(history.endings.begin(), history.endings.end(), between) ||
                watchLogOnResetDue(history, answer.step, merchantStep);
            if (ended || toldNotCarriedOut || replaced || sessionWent) continue;
            found.add("merchant's payment before her answer",
                      merchant.what + " (step " + std::to_string(merchant.step) +
                          ") was handed on at the bank's call " + std::to_string(*merchantAt) + ", before " +
                          answer.what + " (step " + std::to_string(answer.step) + ") beside it, which " +
                          (answerAt ? "reached the bank only at call " + std::to_string(*answerAt)
                                    : std::string("never reached the bank")),
                      merchant.step);
            break;
        }
    }
}

// Merchant apps' links that came one after another while the earlier still
// waited (neither answered nor named at the bank when the next came), in
// one start of the app: the newer takes the earlier's place, which is
// answered (once, held by checkAnswers), and the newest stands. The earlier
// registered or paid at the bank after the newer came (no link of its own
// again between), while the newer was never opened or opened before it,
// means the newer did not take its place (handed on in their turn, each may
// open at its own hand-on, taking the place of an order under way: the newer
// then takes the earlier's); the newest of such a run answered as replaced
// (999), though nothing came or happened after it that takes a waiting
// payment's place, means it did not stand. A newer link that joins an order
// still open or asks again for one the bank was asked to pay takes no place.
void checkKeptLinks(const ExploredHistory& history, Findings& found) {
    const auto& arrivals = history.arrivals;
    const auto endedBetween = [&](std::size_t from, std::size_t to) {
        return std::any_of(history.appEndCalls.begin(), history.appEndCalls.end(),
                           [&](std::size_t calls) { return calls >= from && calls <= to; });
    };
    const auto names = [](const ExploredArrival& arrival, const std::string& order) {
        return std::find(arrival.names.begin(), arrival.names.end(), order) != arrival.names.end();
    };
    // The answers read before `arrival` came.
    const auto answersBefore = [&](const ExploredArrival& arrival) {
        return history.answers.begin() +
               static_cast<std::ptrdiff_t>(std::min(arrival.answersBefore, history.answers.size()));
    };
    const std::string replacedStatus = InAppStatus::text(InAppStatus::other);
    for (std::size_t i = 0; i < arrivals.size(); ++i) {
        const ExploredArrival& earlier = arrivals[i];
        if (!earlier.link) continue;
        // The next link after it, with nothing else from outside but her answers on a person's request between.
        std::size_t j = i + 1;
        while (j < arrivals.size() && arrivals[j].requestAnswer) ++j;
        if (j >= arrivals.size() || !arrivals[j].link) continue;
        const ExploredArrival& newer = arrivals[j];
        const std::string& order = earlier.names.front();
        const std::string& newerOrder = newer.names.front();
        if (newerOrder == order || endedBetween(earlier.callsBefore, newer.callsBefore)) continue;
        // Its order still open when it came (no answer since its last link), or asked at the bank before.
        const auto answersThen = answersBefore(newer);
        const bool joins =
            std::any_of(arrivals.begin(), arrivals.begin() + static_cast<std::ptrdiff_t>(j),
                        [&](const ExploredArrival& before) {
                            return before.link && names(before, newerOrder) &&
                                   std::none_of(answersBefore(before), answersThen, [&](const ExploredAnswer& answer) {
                                       return answer.orderId == newerOrder;
                                   });
                        }) ||
            std::any_of(history.ordersAsked.begin(), history.ordersAsked.end(),
                        [&](const ExploredOrderAsked& asked) { return asked.orderId == newerOrder; });
        if (joins) continue;
        // Still waiting when the newer came.
        const bool answeredBefore = std::any_of(history.answers.begin(), answersThen, [&](const ExploredAnswer& answer) {
            return answer.orderId == order && answer.step >= earlier.step;
        });
        const auto namedBefore = namedAtBankFrom(history, earlier, earlier.callsBefore, true);
        if (answeredBefore || (namedBefore && *namedBefore < newer.callsBefore)) continue;
        // The newer's first answer since it came.
        const ExploredAnswer* newerAnswer = nullptr;
        for (auto answer = answersThen; answer != history.answers.end() && !newerAnswer; ++answer)
            if (answer->orderId == newerOrder) newerAnswer = &*answer;
        // The earlier opened after the newer came, with no link of its own again by then, while the
        // newer was never opened or opened before it, and had no answer of its own (not as replaced)
        // by the step the earlier was opened.
        const auto earlierAt = namedAtBankFrom(history, earlier, newer.callsBefore, true);
        const auto newerAt = namedAtBankFrom(history, newer, newer.callsBefore, true);
        const bool linkAgain =
            earlierAt && std::any_of(arrivals.begin() + static_cast<std::ptrdiff_t>(j) + 1, arrivals.end(),
                                     [&](const ExploredArrival& again) {
                                         return names(again, order) && again.callsBefore <= *earlierAt;
                                     });
        int earlierStep = 1 << 30;
        for (const auto& [name, step] : history.namedAtBank)
            if (name == order && step >= newer.step) earlierStep = std::min(earlierStep, step);
        const bool newerDoneFirst =
            newerAnswer && newerAnswer->status != replacedStatus && newerAnswer->step <= earlierStep;
        if (earlierAt && (!newerAt || *newerAt < *earlierAt) && !linkAgain && !newerDoneFirst &&
            !endedBetween(newer.callsBefore, *earlierAt)) {
            found.add("newest link not standing",
                      earlier.what + " (step " + std::to_string(earlier.step) + ") was opened at the bank after " +
                          newer.what + " (step " + std::to_string(newer.step) + ") came to take its place",
                      newer.step);
            continue;
        }
        // The newer answered as replaced, with nothing after it to replace it.
        if (!newerAnswer || newerAnswer->status != replacedStatus) continue;
        const int answeredAt = newerAnswer->step;
        const auto between = [&](int step) { return step >= newer.step && step <= answeredAt; };
        // Opened at the bank by then, the answer is its own outcome's.
        const bool opened = std::any_of(history.namedAtBank.begin(), history.namedAtBank.end(), [&](const auto& named) {
            return named.first == newerOrder && between(named.second);
        });
        const bool displaced =
            opened ||
            std::any_of(arrivals.begin() + static_cast<std::ptrdiff_t>(j) + 1, arrivals.end(),
                        [&](const ExploredArrival& later) { return between(later.step); }) ||
            std::any_of(history.orders.begin(), history.orders.end(),
                        [&](const ExploredOrder& other) { return other.orderId != newerOrder && between(other.step); }) ||
            std::any_of(history.reopenings.begin(), history.reopenings.end(),
                        [&](const ExploredReopening& again) { return between(again.step); }) ||
            std::any_of(history.unsafeLinks.begin(), history.unsafeLinks.end(),
                        [&](const ExploredUnsafeLink& link) { return between(link.step); }) ||
            std::any_of(history.refusals.begin(), history.refusals.end(),
                        [&](const ExploredRefusal& refusal) { return between(refusal.step); }) ||
            // Her OK on a note that came after the link: what the note told
            // her of the order (a lost or refused check, a session that could
            // not serve it) is its own end, though no refusal reached us.
            std::any_of(history.alertsAnswered.begin(), history.alertsAnswered.end(),
                        [&](const ExploredAlertAnswered& alert) {
                            return alert.step == answeredAt && alert.shownAt >= newer.step;
                        }) ||
            std::any_of(history.sessionEnds.begin(), history.sessionEnds.end(), between) ||
            std::any_of(history.sessionEndedByBank.begin(), history.sessionEndedByBank.end(), between) ||
            std::any_of(history.endings.begin(), history.endings.end(), between) ||
            std::any_of(history.logoutsByDesign.begin(), history.logoutsByDesign.end(), between) ||
            std::any_of(history.appEnds.begin(), history.appEnds.end(), between) ||
            watchLogOnResetDue(history, newer.step, answeredAt) || noProfileWithin(history, newer.step, answeredAt);
        if (!displaced)
            found.add("newest link not standing",
                      newer.what + " (step " + std::to_string(newer.step) + "), which took the place of " + earlier.what +
                          " (step " + std::to_string(earlier.step) + "), was answered status=" + newerAnswer->status +
                          " at step " + std::to_string(answeredAt) + " as if replaced, though nothing came after it",
                      answeredAt);
    }
}

}  // namespace

std::pair<std::optional<int>, std::optional<int>> deletionsFrom(const ExploredHistory& history) {
    const auto again = history.registeringAgainAt;
    std::optional<int> first = history.deletedAt, second = history.deletedAgainAt;
    for (const int confirmed : history.deletionsConfirmed) {
        auto& start = again && confirmed >= *again ? second : first;
        if (!start || confirmed < *start) start = confirmed;
    }
    return {first, second};
}

bool inDeletionWindow(const ExploredHistory& history, int step) {
    const auto [first, second] = deletionsFrom(history);
    if (second && step >= *second) return true;
    if (!first || step < *first) return false;
    return !history.registeringAgainAt || step < *history.registeringAgainAt;
}

bool unconfirmedDeletionUntold(const ExploredHistory& history) {
    return std::any_of(history.deletionsConfirmedIn.begin(), history.deletionsConfirmedIn.end(), [&](const auto& confirmed) {
        if (deletedAtTheBank(history, confirmed)) return false;
        for (int life = confirmed.life; life <= history.life; ++life)
            if (noticeIn(history, confirmed, life) == Notice::answered) return false;
        return true;
    });
}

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

std::optional<int> arrivalJudgedAt(const ExploredHistory& history, std::size_t index) {
    const ExploredArrival& arrival = history.arrivals[index];
    for (const int free : history.loggedOnInFront)
        if (free >= arrival.step) return free;
    return std::nullopt;
}

std::optional<bool> arrivalJudged(const ExploredHistory& history, std::size_t index) {
    const ExploredArrival& arrival = history.arrivals[index];
    const auto atOrAfter = [&](const std::vector<std::pair<std::string, int>>& seen) {
        return std::any_of(seen.begin(), seen.end(), [&](const auto& one) {
            return one.second >= arrival.step &&
                   std::find(arrival.names.begin(), arrival.names.end(), one.first) != arrival.names.end();
        });
    };
    // Not logged on in front with nothing standing since: it waits for her.
    const auto judgedAt = arrivalJudgedAt(history, index);
    if (!judgedAt) return std::nullopt;
    const auto before = [&](int step) { return step >= arrival.step && step <= *judgedAt; };
    const bool appEnded = std::any_of(history.appEnds.begin(), history.appEnds.end(), before);
    const bool noOne = noProfileWithin(history, arrival.step, *judgedAt);
    const bool displaced =
        std::any_of(history.arrivals.begin() + static_cast<std::ptrdiff_t>(index) + 1, history.arrivals.end(),
                    [&](const auto& a) { return before(a.step); }) ||
        std::any_of(history.orders.begin(), history.orders.end(), [&](const auto& o) { return before(o.step); }) ||
        std::any_of(history.reopenings.begin(), history.reopenings.end(), [&](const auto& r) { return before(r.step); });
    const bool watchReset = watchLogOnResetDue(history, arrival.step, *judgedAt);
    if (appEnded || noOne || displaced || watchReset) return std::nullopt;
    return atOrAfter(history.namedAtBank) || (arrival.merchant && atOrAfter(history.notificationsMade));
}

std::vector<const ExploredOrder*> unansweredOrders(const ExploredHistory& history) {
    std::vector<const ExploredOrder*> unanswered;
    for (const auto& [order, life, step] : waitsOf(history).waiting)
        if (life == history.life) unanswered.push_back(order);  // an ended app cannot answer
    return unanswered;
}

std::vector<const ExploredOrder*> ordersKeptAtAnEnd(const ExploredHistory& history) {
    std::vector<const ExploredOrder*> kept;
    for (const auto& [order, life, step] : waitsOf(history).waiting)
        if (life != history.life && order->amount > 0) kept.push_back(order);
    return kept;
}

std::vector<Violation> checkInvariants(const ExploredHistory& history) {
    Findings found;
    checkAnswers(history, found);
    checkPayments(history, found);
    checkShown(history, found);
    checkPictures(history, found);
    checkOutcomesTold(history, found);
    checkLostAnswers(history, found);
    checkDeletion(history, found);
    checkDeletionTold(history, found);
    checkStoredOrders(history, found);
    checkArrivals(history, found);
    checkPresses(history, found);
    checkHandOnOrder(history, found);
    checkLinkOverALaterPush(history, found);
    checkDeletionAlertStands(history, found);
    checkFullDisk(history, found);
    checkRequestsPaid(history, found);
    checkOrdersOpened(history, found);
    checkUnsafeLinks(history, found);
    checkOutcomeWords(history, found);
    checkAnswerFirst(history, found);
    checkKeptLinks(history, found);
    for (const auto& [line, step] : history.outputs)
        if (tellsASecret(line)) found.add("secret in output", "an output tells a secret (masked here)", step);
    for (const auto& [what, step] : history.brokenStores) found.add("store broken at a start", what, step);
    return found.take();
}

}  // namespace kesto::sim
