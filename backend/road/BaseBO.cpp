#include "backend/road/BaseBO.h"

#include <algorithm>
#include <iterator>

#include "backend/road/ReplyCodes.h"
#include "foundation/ReplyText.h"
#include "backend/road/SessionEndingCodes.h"
#include "backend/session/SessionHost.h"
#include "foundation/Utils/Amounts.h"
#include "foundation/Utils/Dates.h"
#include "platform/Decimal.h"
#include "platform/Json.h"
#include "platform/Localized.h"

namespace kesto {

using platform::Value;

namespace {

// A code through the null rule, read as an integer; nil gives 0. A value that
// answers no integer (a list or a dictionary) makes the reply unreadable.
int32_t readCode(const std::optional<Value>& value) {
    const auto converted = BaseBO::strConvertNulltoString(value);
    if (!converted) return 0;
    if (converted->isText() || converted->isNumber() || converted->isFlag()) return converted->intValue();
    return ReplyCode::unreadableReply;
}

// Whether a reply's code is there to be read: a reply without one (the key
// missing, null, or empty) cannot say what the bank did, and is read as a
// reply that cannot be read (8787), never as the 0 that screens take for
// success.
bool carriesCode(const std::optional<Value>& value) {
    const auto converted = BaseBO::strConvertNulltoString(value);
    return converted && !(converted->isText() && converted->asText()->empty());
}

// The reply as a JSON object; nil when the body is missing, not JSON, or JSON
// that is not an object (a list or a bare value cannot be read as a reply).
std::optional<Value> replyObject(const Text& body) {
    if (!body) return std::nullopt;
    auto read = platform::Json::read(std::string_view(*body));
    if (!read.value || !read.value->isObject()) return std::nullopt;
    return std::move(read.value);
}

}  // namespace

bool ServiceTag::isEnveloped(int32_t tag) {
    return std::find(std::begin(envelopedTags), std::end(envelopedTags), tag) != std::end(envelopedTags);
}

void BaseBO::checkErrorMessageForWebservice(const CallOutcome& outcome, int32_t tag) {
    // A cancelled call was given up by its owner: nobody is told.
    if (outcome.kind() == CallOutcome::Kind::cancelled) return;
    lastOutcomeUnknown_ = outcome.leavesOutcomeUnknown();

    if (outcome.kind() == CallOutcome::Kind::offline) {
        callFailed(ReplyCode::noNetwork, tag, Network::offline);
        return;
    }

    if (outcome.isTransportLevelFailure()) {
        callFailed(outcome.code(), tag, Network::reached);
        return;
    }

    const auto reply = replyObject(outcome.body());
    if (ServiceTag::isEnveloped(tag)) {
        checkEnvelopedReply(reply, tag);
    } else {
        checkTopLevelReply(reply, tag);
    }
}

void BaseBO::checkEnvelopedReply(const std::optional<Value>& reply, int32_t tag) {
    const Value* envelope = reply ? reply->find("responseInfo") : nullptr;
    // An envelope that is no dictionary carries no code either.
    if (!envelope || !envelope->isObject()) {
        callFailed(ReplyCode::unreadableReply, tag, Network::reached);
        return;
    }
    if (!carriesCode(envelope->get("responseCode"))) {
        callFailed(ReplyCode::unreadableReply, tag, Network::reached);
        return;
    }
    const int32_t code = readCode(envelope->get("responseCode"));
    if (code == ReplyCode::success) {
        webserviceResponceParse(reply, tag);
        return;
    }
    // Only a stored block hears a service code of an enveloped reply, with
    // the envelope's message as text.
    if (!blockWebserviceCallback_) return;
    WebserviceObject message;
    if (auto text = ReplyText::businessObjects.text(*envelope, "responseMessage")) message = std::move(*text);
    auto block = blockWebserviceCallback_;  // the block may replace itself
    block(message, code, tag);
}

void BaseBO::checkTopLevelReply(const std::optional<Value>& reply, int32_t tag) {
    if (!reply) {
        callFailed(ReplyCode::unreadableReply, tag, Network::reached);
        return;
    }
    const int32_t code =
        carriesCode(reply->get("errorCode")) ? readCode(reply->get("errorCode")) : ReplyCode::unreadableReply;
    if (code == ReplyCode::success) {
        webserviceResponceParse(reply, tag);
    } else {
        callFailed(code, tag, Network::reached);
    }
}

void BaseBO::callFailed(int32_t code, int32_t tag, Network) { report(code, tag); }

void BaseBO::hideActivityIndicator() {
    // `showActivityIndicator:message:` with NO.
    if (auto host = SessionHost::shared())
        host->showActivityIndicator(false, platform::localized("Loading..."));
}

std::function<void(const CallOutcome& outcome)> BaseBO::completionFor(int32_t tag) {
    auto self = shared_from_this();
    return [self, tag](const CallOutcome& outcome) { self->checkErrorMessageForWebservice(outcome, tag); };
}

void BaseBO::report(int32_t code, int32_t tag) {
    if (code == ReplyCode::unreadableReply) lastOutcomeUnknown_ = true;
    // A copy: the block may replace itself.
    if (auto block = blockWebserviceCallback_) {
        block({}, code, tag);
    } else if (auto* hook = dynamic_cast<WebServiceErrorHook*>(this)) {
        hook->webServiceError(code, tag, "");
    }
}

void BaseBO::webserviceResponceParse(const std::optional<Value>&, int32_t) {}

int32_t BaseBO::errorCodeFromWebservice(const std::optional<Value>& dictionary) {
    if (!dictionary || !dictionary->isObject()) return ReplyCode::noCodeInReply;
    for (const char* key : {"responseCode", "errorCode"}) {
        if (const Value* value = dictionary->find(key)) return readCode(*value);
    }
    return ReplyCode::noCodeInReply;
}

void BaseBO::executeResponce(WebserviceCallback /*block*/) {}

void BaseBO::checkNetworkisAvailable() {}

void BaseBO::manageErrorIncaseoflazyLoading(int32_t code) {
    hideActivityIndicator();
    const auto action = SessionEndingCodes::actionFor(code);
    if (SessionEndingCodes::endsSession(action)) SessionEndingCodes::perform(action);
}

std::optional<Value> BaseBO::strConvertNulltoString(const std::optional<Value>& value) {
    if (value &&
        value->isNullLike(platform::NullLikeNull | platform::NullLikeNullText | platform::NullLikeNilText))
        return Value("");
    return value;
}

std::optional<double> BaseBO::convertStringToDate(const Text& text, const std::string& format) {
    return Utils::dateFromString(text, format);
}

Text BaseBO::convertDateToSting(double date, const std::string& format) {
    return Utils::relativeDateStringForDate(date, format);
}

bool BaseBO::isLikeIgnoringCase(const Text& value, const Text& pattern) {
    return value && pattern && platform::TextCompare::like(*value, *pattern, {.ignoreCase = true});
}

std::string BaseBO::addExpenseToParticipantWithAmount(const Text& amount, long participantCount) {
    // Never through a double: 0.29 read as a double is 0.28999..., which
    // rounds down to 0.28.
    const auto total = platform::Decimal::fromString(amount.value_or(""));
    const auto share = (total / platform::Decimal::fromInteger(participantCount))
                           .rounded(2, platform::Decimal::Rounding::Down);
    return Utils::convertStringToTwoDigit(share.toString());
}

}  // namespace kesto
