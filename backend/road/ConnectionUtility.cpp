#include "backend/road/ConnectionUtility.h"

#include "backend/road/DeletionHold.h"
#include "backend/road/ServerTrustPolicy.h"
#include "backend/session/SessionHost.h"
#include "backend/Utils/ErrorMessages.h"
#include "foundation/ServiceValueConverter.h"
#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/Localized.h"
#include "platform/Resources.h"
#include "platform/TextCompare.h"
#include "platform/ThreadCheck.h"

namespace kesto {

using platform::UrlError;
using platform::UrlResponse;

namespace {

std::shared_ptr<platform::UrlTransport>& transportSlot() {
    static std::shared_ptr<platform::UrlTransport> transport;
    return transport;
}

}  // namespace

// Forwards the transport's callbacks to the runner, tagged with the exchange
// they belong to. Holding the runner strongly is what keeps a service object
// alive while its connection runs.
class ConnectionUtility::Delegate final : public platform::UrlDelegate {
public:
    Delegate(std::shared_ptr<ConnectionUtility> runner, uint64_t exchange)
        : runner_(std::move(runner)), exchange_(exchange) {}

    void didReceiveResponse(const UrlResponse& response) override { runner_->receivedResponse(exchange_, response); }
    void didReceiveData(const std::vector<uint8_t>& bytes) override { runner_->receivedData(exchange_, bytes); }
    void didSendBodyData(int64_t written, int64_t total, int64_t expected) override {
        runner_->sentData(exchange_, written, total, expected);
    }
    platform::TrustDisposition didReceiveTrustChallenge(const platform::TrustChallenge& challenge) override {
        return ServerTrustPolicy::answerForOlderRoad(challenge);
    }
    void didFinishLoading() override { runner_->finished(exchange_); }
    void didFailWithError(const UrlError& error) override { runner_->failed(exchange_, error); }

private:
    std::shared_ptr<ConnectionUtility> runner_;
    uint64_t exchange_;
};

ConnectionUtility::ConnectionUtility() = default;

ConnectionUtility::ConnectionUtility(platform::UrlRequest request) : request_(std::move(request)) {}

ConnectionUtility::~ConnectionUtility() {
    if (connection_) connection_->cancel();
}  // the loader token, if still held, goes with the runner

std::shared_ptr<platform::UrlTransport> ConnectionUtility::transport() { return transportSlot(); }

void ConnectionUtility::setTransport(std::shared_ptr<platform::UrlTransport> transport) {
    transportSlot() = std::move(transport);
}

Text ConnectionUtility::body() const { return ServiceValueConverter::toString(std::optional<Bytes>(data_)); }

bool ConnectionUtility::startConnection() {
    auto transport = transportSlot();
    if (!transport || !request_) return false;
    if (DeletionHold::holdsBack(DeletionHold::trafficOf(isProfileDeletion_))) {
        // Answered as a call that could not be sent: whatever waits on it
        // comes down, and nothing of hers reached the bank.
        answerWithoutSending();
        return true;
    }
    const uint64_t exchange = ++exchange_;
    // A runner may be reused: the answer of its previous call must not stand
    // in for this one's (a failure before any answer would report its status).
    response_.reset();
    data_.clear();
    auto task = transport->start(*request_, std::make_shared<Delegate>(shared_from_this(), exchange));
    if (!task) return false;
    // A transport may already have failed the exchange on this turn; keep the
    // task only while it is still the current one.
    if (exchange == exchange_) connection_ = std::move(task);
    return true;
}

bool ConnectionUtility::executeRequest(Completion completion, SendProgress progress) {
    KESTO_MAIN_THREAD_ONLY();
    onCompletion_ = std::move(completion);
    onDidSendData_ = std::move(progress);
    if (isActivityIndicatorRequired_) loader_ = LoaderToken::show();
    if (startConnection()) return true;
    // No connection could be made: nothing will come to take the loader away.
    loader_.release();
    return false;
}

bool ConnectionUtility::executeRequestwithoutLoader(Completion completion, SendProgress progress) {
    KESTO_MAIN_THREAD_ONLY();
    onCompletion_ = std::move(completion);
    onDidSendData_ = std::move(progress);
    isActivityIndicatorRequired_ = false;
    auto host = SessionHost::shared();
    if (host && host->IsInterNetAvailbaleOrnot()) return startConnection();
    deliver(CallOutcome::fromTransport(std::nullopt, Text(CallOutcome::kNoNetworkBody), std::nullopt,
                                       ServerTrustPolicy::lastPinCheckPassed()));
    return false;
}

void ConnectionUtility::failWithoutSending(Completion completion) {
    KESTO_MAIN_THREAD_ONLY();
    onCompletion_ = std::move(completion);
    answerWithoutSending();
}

void ConnectionUtility::answerWithoutSending() {
    const uint64_t exchange = ++exchange_;
    // Answered on a later turn, as a refused connection would be; the pending
    // answer keeps the runner alive like a running connection does.
    platform::MainLoop::main().post([runner = shared_from_this(), exchange] {
        if (runner->exchange_ != exchange) return;
        runner->loader_.release();
        runner->deliver(
            CallOutcome::fromTransport(std::nullopt, std::nullopt,
                                       UrlError{kIncompleteRequestErrorCode,
                                                platform::localized("SERVER_PROCESSING_ERROR")},
                                       ServerTrustPolicy::lastPinCheckPassed()));
    });
}

void ConnectionUtility::deliver(const CallOutcome& outcome) {
    KESTO_MAIN_THREAD_ONLY();
    // A rejected certificate is shown here, once; the caller still hears of
    // it so that what waits on the call can come down.
    if (outcome.isReportedByRoad()) Utils::showErrorMessage(ReplyCode::certificateRefused);
    if (!outcome.reachesCaller() || !onCompletion_) return;
    auto block = onCompletion_;  // the block may replace or drop the runner's own copy
    block(outcome);
}

void ConnectionUtility::removeConnection() {
    request_.reset();
    response_.reset();
    data_.clear();
    ++exchange_;  // whatever is still queued for the old exchange is ignored
    if (auto connection = std::move(connection_)) connection->cancel();
    loader_.release();
}

void ConnectionUtility::removeAllConnectionWithCallbackNil() {
    removeConnection();
    onCompletion_ = nullptr;
    onDidSendData_ = nullptr;
}

void ConnectionUtility::demoServiceResponse(const DemoRequest& demo) {
    Text text;
    if (auto path = platform::Resources::main().pathForResource(demo.fileName, "xml"))
        text = ServiceValueConverter::toString(platform::FileSystem::readAll(*path));
    UrlResponse response;
    response.url = demo.demoURL.value_or("");
    response.statusCode = 200;
    response.headers = {{"Content-Length", "80"},
                        {"Content-Type", "application/json;charset=UTF-8"},
                        {"Server", "Apache-Coyote/1.1"},
                        {"Via", "HTTP/2 localhost"}};
    if (demo.completion)
        demo.completion(CallOutcome::fromTransport(response, text, std::nullopt,
                                                   ServerTrustPolicy::lastPinCheckPassed()));
}

bool ConnectionUtility::shouldCacheResponse(const UrlResponse& response) {
    const std::string& url = response.url;
    return platform::TextCompare::caseInsensitiveCompare(url.substr(0, url.find(':')), "https") != 0;
}

void ConnectionUtility::receivedResponse(uint64_t exchange, const UrlResponse& response) {
    if (exchange != exchange_) return;
    response_ = response;
    data_.clear();
}

void ConnectionUtility::receivedData(uint64_t exchange, const std::vector<uint8_t>& bytes) {
    if (exchange != exchange_) return;
    data_.insert(data_.end(), bytes.begin(), bytes.end());
}

void ConnectionUtility::sentData(uint64_t exchange, int64_t written, int64_t total, int64_t expected) {
    if (exchange != exchange_ || !onDidSendData_) return;
    auto block = onDidSendData_;
    block(written, total, expected);
}

void ConnectionUtility::finished(uint64_t exchange) {
    if (exchange != exchange_) return;
    connection_.reset();
    loader_.release();
    deliver(
        CallOutcome::fromTransport(response_, body(), std::nullopt, ServerTrustPolicy::lastPinCheckPassed()));
}

void ConnectionUtility::failed(uint64_t exchange, const UrlError& error) {
    if (exchange != exchange_) return;
    connection_.reset();
    loader_.release();
    deliver(CallOutcome::fromTransport(response_, response_ ? body() : Text(), error,
                                       ServerTrustPolicy::lastPinCheckPassed()));
}

}  // namespace kesto
