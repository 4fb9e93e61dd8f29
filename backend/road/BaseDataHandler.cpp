/*
 * Turns the transport answer of a newer-road call into a Response and hands it to the caller's
 * completion. Both send() and failWithoutSending() wrap their arguments with answerStep(), whose
 * callback goes through responseForAnswer(), so a call that never left ends on the same path as an
 * answered one. The serializer and accessor have to be stored before sending, because without an
 * accessor nothing goes out.
 */
#include "backend/road/BaseDataHandler.h"

#include "backend/road/CallOutcome.h"

#include "backend/road/WebServiceHandler.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/MainLoop.h"

namespace kesto {

std::string BaseDataHandler::getClientErrorCodeForHTTPStatusCode(int status) {
    return CallOutcome::clientErrorCodeForStatus(status);
}

std::shared_ptr<Response> BaseDataHandler::responseForAnswer(
    const std::shared_ptr<iSerializableProtocol>& result, int status, const Text& body,
    const iSerializerProtocol* serializer, bool& parsed) {
    // Cleared first, so the early returns for a bad status or unreadable text leave it false.
    parsed = false;
    auto response = Response::initWithEmptyResult(result);
    if (status != 200) {
        if (response) {
            response->responseInfo()->setClientErrorCode(getClientErrorCodeForHTTPStatusCode(status));
            response->responseInfo()->setLeavesOutcomeUnknown(CallOutcome::statusLeavesOutcomeUnknown(status));
        }
        return response;
    }
    std::optional<SerializerError> error;
    // Without a serializer there is neither an error nor a reply, so control falls through to the
    // check for a missing code.
    const auto reply = serializer ? serializer->deSerialize(body, 0, error) : std::nullopt;
    if (error) {
        if (response) {
            response->responseInfo()->setClientErrorCode(CallOutcome::kUnreadableReplyClientCode);
            // A reply that cannot be read, as on the older road.
            response->responseInfo()->setLeavesOutcomeUnknown(true);
        }
        return response;
    }
    // Text that is not UTF-8 arrives as nil: nothing to read, nothing written.
    if (reply) {
        // Set even when there is no Response to fill, and before the code is looked at: a 200
        // whose JSON carries a refusal code still counts as parsed.
        parsed = true;
        if (response) response->writeToObject(*reply, std::nullopt);
    }
    if (!response) return response;
    // A reply without a code (not UTF-8, a list, an object without its reply
    // information) cannot say what the bank did: as a reply that cannot be
    // read, its outcome is unknown.
    const auto& code = response->responseInfo()->responseCode();
    if (!code || code->empty()) {
        // An empty code becomes nil, so callers meet one form of "no code" beside the client error
        // code.
        response->responseInfo()->setResponseCode(std::nullopt);
        response->responseInfo()->setClientErrorCode(CallOutcome::kUnreadableReplyClientCode);
        response->responseInfo()->setLeavesOutcomeUnknown(true);
    }
    return response;
}

void BaseDataHandler::storeSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                      std::shared_ptr<iDataAccessProtocol> accessor) {
    serializer_ = std::move(serializer);
    dataManager_ = std::move(accessor);
}

void BaseDataHandler::storeSerializer(std::shared_ptr<iSerializerProtocol> serializer,
                                      std::shared_ptr<iDataAccessProtocol> accessor,
                                      std::shared_ptr<iSerializableProtocol> owner) {
    // The two-argument overload leaves the owner as it was; only this one replaces it.
    storeSerializer(std::move(serializer), std::move(accessor));
    bmoObject_ = std::move(owner);
}

Text BaseDataHandler::serialized(const platform::Value& body) const {
    return serializer_ ? serializer_->serialize(body) : std::nullopt;
}

platform::HeaderList BaseDataHandler::tokenHeader() {
    // Without a session token the header is still sent, reading "Token (null)".
    return {{"Authorization", "Token " + Utils::getTokenID().value_or("(null)")}};
}

WebServiceCompletion BaseDataHandler::answerStep(std::shared_ptr<iSerializableProtocol> result,
                                                 std::function<void()> afterParsedReply,
                                                 ResponseCompletion completion) {
    // Capturing the handler strongly keeps its serializer and owner alive until the callback is
    // released.
    return [self = shared_from_this(), result = std::move(result), after = std::move(afterParsedReply),
            completion = std::move(completion)](int status, const Text& text) {
        bool parsed = false;
        auto response = responseForAnswer(result, status, text, self->serializer_.get(), parsed);
        // Runs before the completion, so the caller already sees its effects; it must not assume
        // that the bank accepted the request.
        if (parsed && after) after();
        if (completion) completion(response);
    };
}

void BaseDataHandler::send(const std::string& url, const platform::HeaderList& headers, const Text& body,
                           std::shared_ptr<iSerializableProtocol> result,
                           std::function<void()> afterParsedReply, ResponseCompletion completion) {
    auto finish = answerStep(std::move(result), std::move(afterParsedReply), std::move(completion));
    if (dataManager_) {
        dataManager_->sendPOSTDataToURL(url, headers, body, std::move(finish));
    } else {
        answerNotSent(std::move(finish));
    }
}

void BaseDataHandler::failWithoutSending(std::shared_ptr<iSerializableProtocol> result,
                                         ResponseCompletion completion) {
    // No after-step is needed: status -1 takes the non-200 branch, which never sets parsed.
    answerNotSent(answerStep(std::move(result), nullptr, std::move(completion)));
}

void BaseDataHandler::answerNotSent(WebServiceCompletion finish) {
    // Answered on a later turn, as a refused connection would be, so a caller
    // that shows its loader after asking still sees the answer take it away.
    platform::MainLoop::main().post(
        [finish = std::move(finish)] { finish(kRequestNotSentStatus, std::nullopt); });
}

}  // namespace kesto
