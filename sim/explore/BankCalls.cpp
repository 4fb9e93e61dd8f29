/*
 * Sorts a recorded call by the end of its path and by its reply's status, code and delay. The code
 * is read from the JSON body first; whether the bank refused rests on that and the HTTP status,
 * and what the phone heard rests on the refusal and the time-out. Nothing is kept between calls,
 * so the functions may be used in whatever order suits.
 */
#include "sim/explore/BankCalls.h"

#include "backend/road/ReplyCodes.h"
#include "backend/road/WebServiceHandler.h"
#include "platform/Json.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace kesto::sim {

using platform::Value;

bool paysOrAsks(const std::string& path) {
    // Only the end of the path is compared, so what stands before it is free, but a path with a
    // query after it would not match. An endpoint left out of this list is passed over by
    // outcomeHeard too.
    static const char* const kEnds[] = {
        "/payment/inapp/process", "/v1/payment/process",        "/p2b/approve",         "/ecomm/approve",
        "/invoice/approve",       "/p2b/authenticate",          "/ecomm/authenticate",  "/invoice/authenticate",
        "/makePaymentV02",        "/splitBillPayment/makePayment", "/requestPaymentV02", "/splitBillPayment/requestPayment"};
    return std::any_of(std::begin(kEnds), std::end(kEnds), [&](const char* end) { return path.ends_with(end); });
}

bool refusedAsSent(const std::string& path, const Reply& reply, const std::vector<std::string>& problems) {
    // Kept apart from the list in paysOrAsks, since a failed registration is no payment's outcome.
    static const char* const kRegistrations[] = {"/payment/inapp/register", "/p2bMobileWebService/payment/register",
                                                 "/payment/getSurchargeFee"};
    const bool movesMoney = paysOrAsks(path) || std::any_of(std::begin(kRegistrations), std::end(kRegistrations),
                                                            [&](const char* end) { return path.ends_with(end); });
    if (!movesMoney || problems.empty() || !refusedBy(reply)) return false;
    // The session's token, an answered request or due payment, the issuer's check.
    static const char* const kPlayed[] = {"1003", "4018", "4019", "7004"};
    // A refusal without a code gives "", which matches none of the played codes and so counts as
    // refused for what was sent.
    const std::string code = replyCode(reply);
    return std::none_of(std::begin(kPlayed), std::end(kPlayed), [&](const char* played) { return code == played; });
}

std::string replyCode(const Reply& reply) {
    const auto read = platform::Json::read(reply.body);
    if (!read.ok() || !read.value->isObject()) return "";
    const Value* info = read.value->find("responseInfo");
    // `errorCode` is tried only when `responseInfo` is absent or no object; an object without a
    // `responseCode` gives "".
    const Value* code = info && info->isObject() ? info->find("responseCode") : read.value->find("errorCode");
    if (!code) return "";
    if (const std::string* text = code->asText()) return *text;
    // A code sent as the number 1003 comes out the same as the text "1003".
    if (const auto whole = code->asInteger()) return std::to_string(*whole);
    return "";
}

bool refusedBy(const Reply& reply) {
    if (reply.status != 200) return true;
    const std::string code = replyCode(reply);
    // A 200 without a readable code counts as success.
    return !code.empty() && code != kesto::ReplyCode::successText;
}

bool answerLost(const Reply& reply) {
    // A delay exactly as long as the time-out is already lost.
    return reply.dropConnection || reply.delay >= std::chrono::seconds(WebServiceHandler::kDefaultTimeOut);
}

double secondsUntilHeard(const Reply& reply) {
    if (reply.dropConnection) return 0;
    const double delay = std::chrono::duration<double>(reply.delay).count();
    return std::min(delay, static_cast<double>(WebServiceHandler::kDefaultTimeOut));
}

std::optional<ExploredBankOutcome::Kind> outcomeHeard(const std::string& path, const Reply& reply) {
    const bool asks = path.ends_with("/requestPaymentV02") || path.ends_with("/splitBillPayment/requestPayment");
    if (!paysOrAsks(path) || asks) return std::nullopt;
    // This comes before the refusal check: a refusal that arrives too late was never read, so it
    // is lost, not refused.
    if (answerLost(reply)) return ExploredBankOutcome::lost;
    if (!refusedBy(reply)) return std::nullopt;
    // A failure without a code tells the phone nothing of what the bank did: as good as unheard.
    return replyCode(reply).empty() ? ExploredBankOutcome::lost : ExploredBankOutcome::refused;
}

}  // namespace kesto::sim
