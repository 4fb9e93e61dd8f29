#include "backend/road/WebServiceHandler.h"

#include "backend/road/CallOutcome.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/DeletionHold.h"
#include "backend/road/ServerTrustPolicy.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/DeviceAndText.h"
#include "platform/MainLoop.h"

namespace kesto {

using platform::UrlError;
using platform::UrlResponse;

// Collects one exchange and hands it to the completion once. Holding the
// handler is what keeps it alive while its request runs.
class WebServiceHandler::Delegate final : public platform::UrlDelegate {
public:
    Delegate(std::shared_ptr<WebServiceHandler> handler, WebServiceCompletion completion)
        : handler_(std::move(handler)), completion_(std::move(completion)) {}

    void didReceiveResponse(const UrlResponse& response) override {
        response_ = response;
        data_.clear();
    }
    void didReceiveData(const std::vector<uint8_t>& bytes) override {
        data_.insert(data_.end(), bytes.begin(), bytes.end());
    }
    platform::TrustDisposition didReceiveTrustChallenge(const platform::TrustChallenge& challenge) override {
        return ServerTrustPolicy::answerForNewerRoad(challenge);
    }
    void didFinishLoading() override { finish(answerFromTransport(response_, data_, std::nullopt)); }
    void didFailWithError(const UrlError& error) override {
        if (error.code == platform::UrlErrorCode::userCancelledAuthentication &&
            !ServerTrustPolicy::lastPinCheckPassed()) {
            // The refused certificate is shown here, once; the caller still
            // hears about it so that its loader and busy state come down.
            Utils::showErrorMessage(error.code);
        }
        finish(answerFromTransport(std::nullopt, std::nullopt, error));
    }

private:
    void finish(const std::pair<int, Text>& answer) {
        auto completion = std::move(completion_);
        completion_ = nullptr;
        auto keepAlive = std::move(handler_);
        if (completion) completion(answer.first, answer.second);
    }

    std::shared_ptr<WebServiceHandler> handler_;
    WebServiceCompletion completion_;
    std::optional<UrlResponse> response_;
    Bytes data_;
};

WebServiceHandler::WebServiceHandler() : session_(ConnectionUtility::transport()) {}

void WebServiceHandler::invokeRestfulPostWebServiceWithRequestURL(const std::string& url,
                                                                  const platform::HeaderList& headers,
                                                                  const Text& body,
                                                                  WebServiceCompletion completion) {
    invokeRestfulWebServiceWithRequestURL(url, headers, body, kMethodPost, std::move(completion));
}

void WebServiceHandler::invokeRestfulGetWebServiceWithRequestURL(const std::string& url,
                                                                 const platform::HeaderList& headers,
                                                                 const Text& parameters,
                                                                 WebServiceCompletion completion) {
    invokeRestfulWebServiceWithRequestURL(url, headers, parameters, kMethodGet, std::move(completion));
}

std::string WebServiceHandler::httpRequestType(int code) {
    switch (code) {
        case kMethodDelete:
            return "DELETE";
        case kMethodGet:
            return "GET";
        case kMethodPut:
            return "PUT";
        default:
            return "POST";
    }
}

platform::UrlRequest WebServiceHandler::makeRequest(const std::string& url,
                                                    const platform::HeaderList& headers,
                                                    const Text& bodyOrParameters, int methodCode) const {
    platform::UrlRequest request;
    request.url = url;
    request.timeoutSeconds = timeOut_;
    request.addValue("application/json", "Content-Type");
    request.addValue("application/json", "Accept");
    request.addValue(Utils::getCurrentLanguageCode(), "Accept-Language");
    request.method = httpRequestType(methodCode);
    for (const auto& [name, value] : headers) request.setValue(value, name);
    if (request.method == "GET" || request.method == "DELETE") {
        if (bodyOrParameters) {
            std::string query = *bodyOrParameters;
            for (char& c : query)
                if (c == ',') c = '&';
            request.url = Utils::addPercentEscapes(url + "?" + query);
        }
    } else if (bodyOrParameters) {
        request.setValue(std::to_string(bodyOrParameters->size()), "Content-Length");
        request.body.assign(bodyOrParameters->begin(), bodyOrParameters->end());
    }
    return request;
}

void WebServiceHandler::invokeRestfulWebServiceWithRequestURL(const std::string& url,
                                                              const platform::HeaderList& headers,
                                                              const Text& bodyOrParameters, int methodCode,
                                                              WebServiceCompletion completion) {
    if (!Utils::isReachableOnNetWork()) {
        if (completion) completion(kNotReachableStatus, std::nullopt);
        return;
    }
    // No call of this road is the deletion's own: while one is under way,
    // nothing is sent.
    if (!DeletionHold::holdsBack(DeletionHold::Traffic::anyOther)) {
        const auto request = makeRequest(url, headers, bodyOrParameters, methodCode);
        auto delegate = std::make_shared<Delegate>(shared_from_this(), completion);
        if (session_ && session_->start(request, delegate)) return;
    }
    // Held back, or no transport could take the request: nothing will ever
    // answer it, so the caller hears of the failure on a later turn, like a
    // refused connection.
    platform::MainLoop::main().post([completion = std::move(completion)] {
        const auto answer = answerFromTransport(std::nullopt, std::nullopt, std::nullopt);
        if (completion) completion(answer.first, answer.second);
    });
}

std::pair<int, Text> WebServiceHandler::answerFromTransport(const std::optional<UrlResponse>& response,
                                                            const std::optional<Bytes>& data,
                                                            const std::optional<UrlError>& error) {
    const auto outcome =
        CallOutcome::fromTransport(response, data ? ServiceValueConverter::toString(data) : std::nullopt,
                                   error, ServerTrustPolicy::lastPinCheckPassed());
    const int status = outcome.transportStatus();
    // A failure without a status of its own (no answer, or an error of code
    // 0) must never read as a status a caller could take for an answer.
    if (status == 0 || (!error && status < 0)) return {platform::UrlErrorCode::unknown, std::nullopt};
    // A challenge cancelled after the pin check had passed is no refused
    // certificate (none was shown to the customer): it reaches her as any
    // other failure would ("CE_1000"), never as silence.
    if (outcome.kind() == CallOutcome::Kind::transportFailure && status == ReplyCode::certificateRefused)
        return {platform::UrlErrorCode::unknown, std::nullopt};
    if (error) return {status, std::nullopt};
    return {status, outcome.body()};
}

}  // namespace kesto
