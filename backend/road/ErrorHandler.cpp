/*
 * Sorts a failed answer by a fixed order of tests: no usable code, refused certificate, other
 * client error, session-ending code, and last a plain error alert. The first test that fits ends
 * the handling, so the order decides which report wins. Each path hands its result to a completion
 * wrapped by once(), either directly or through showErrorAlert(), which passes it on when the
 * alert is dismissed. getErrorMessage() picks a text in a similar order but shows nothing and
 * performs no action.
 */
#include "backend/road/ErrorHandler.h"

#include "backend/merchant/InAppStatus.h"
#include "backend/road/CallOutcome.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/SessionEndingCodes.h"
#include "platform/Localized.h"
#include "platform/Value.h"

namespace kesto {

namespace {

// Makes sure a completion runs once, whatever calls it how often.
ErrorHandler::Completion once(ErrorHandler::Completion completion) {
    // Copies of the returned function share this one pointer, so a call through one copy uses up
    // the completion for the others as well.
    auto pending = std::make_shared<ErrorHandler::Completion>(std::move(completion));
    return [pending](bool value) {
        // Emptied before the call, so a completion that comes back into this function while
        // running finds nothing left to call.
        auto call = std::move(*pending);
        *pending = nullptr;
        if (call) call(value);
    };
}

}  // namespace

ErrorHandler& ErrorHandler::instance() {
    static ErrorHandler handler;
    return handler;
}

void ErrorHandler::showErrorAlert(const std::string& message, bool fromResource, Completion completion) {
    auto finish = once(std::move(completion));
    auto app = AppDelegateServices::shared();
    if (!app) {
        finish(false);  // nobody can show it; the caller still hears back
        return;
    }
    app->showErrorAlert(message, fromResource, [finish] { finish(false); });
}

void ErrorHandler::handleError(const std::shared_ptr<ResponseInfo>& info, Completion completion) {
    handleError(info, false, std::move(completion));
}

void ErrorHandler::handleError(const std::shared_ptr<ResponseInfo>& info, bool onlyMandatory,
                               Completion completion) {
    auto finish = once(std::move(completion));
    const bool noCode = !info || !info->responseCode() || info->responseCode()->empty();
    // A client error without a code goes on to the tests below, but only when onlyMandatory is
    // off; with it on, a missing code ends silently here.
    if (!info || (noCode && (onlyMandatory || !info->isClientError()))) {
        if (onlyMandatory) {
            finish(false);
        } else {
            showErrorAlert("SERVER_PROCESSING_ERROR", true, finish);
        }
        return;
    }
    // Tested before the general client error, which would otherwise put a second alert on top of
    // the certificate one.
    if (info->isClientError() && *info->clientErrorCode() == CallOutcome::kCertificateRefusedClientCode) {
        // The road showed the certificate alert when it refused the server.
        finish(false);
        return;
    }
    if (info->isClientError() && !onlyMandatory) {
        showErrorAlert(*info->clientErrorCode(), true, finish);
        return;
    }
    // The code is present and not empty here: answers without one have returned above, either as
    // missing or as client errors.
    const std::string& code = *info->responseCode();
    // Comes before the onlyMandatory test because session-ending actions are carried out in both
    // modes.
    if (SessionEndingCodes::perform(SessionEndingCodes::actionFor(code))) {
        finish(true);
        return;
    }
    if (onlyMandatory) {
        finish(false);
        return;
    }
    const auto& message = info->responseMessage();
    if (message && !message->empty()) {
        showErrorAlert(*message, false, finish);
    } else {
        // With no message from the server the code picks the resource text: 8107 looks up
        // ERROR_CODE_8107.
        showErrorAlert("ERROR_CODE_" + code, true, finish);
    }
}

std::string ErrorHandler::getErrorMessage(const std::shared_ptr<ResponseInfo>& info) const {
    // A client error wins over a response code when both are there.
    if (info && info->isClientError()) return platform::localized(*info->clientErrorCode());
    if (info && info->responseCode() && !info->responseCode()->empty()) {
        const auto& message = info->responseMessage();
        if (message && !message->empty()) return *message;
        return platform::localized("ERROR_CODE_" + *info->responseCode());
    }
    return platform::localized("SERVER_PROCESSING_ERROR");
}

void ErrorHandler::showDefaultError(Completion completion) {
    showErrorAlert("SERVER_PROCESSING_ERROR", true, std::move(completion));
}

std::optional<std::string> ErrorHandler::getClientErrorCode(int32_t /*code*/) const { return std::nullopt; }

int32_t ErrorHandler::generateInAppSpecificErrorCodeFromResponse(
    const std::shared_ptr<ResponseInfo>& info) const {
    // A missing info is passed on as code 0.
    return InAppStatus::forRefusal(InAppStatus::Step::validation, info ? info->intResponseCode() : 0);
}

}  // namespace kesto
