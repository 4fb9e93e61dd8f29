/*
 * Wraps each delegate handed to the inner transport in one that forwards its callbacks and ties a
 * shared counter to its own lifetime. Starting a request makes the wrapper and raises the count;
 * the release of its last reference lowers it.
 */
#include "sim/server/CountingTransport.h"

namespace kesto::sim {

namespace {

// Passes every callback on to the app's delegate; counted from the start of
// its request until the transport lets go of it.
class CountedDelegate final : public platform::UrlDelegate {
public:
    CountedDelegate(std::shared_ptr<platform::UrlDelegate> inner, std::shared_ptr<std::atomic<int>> underWay)
        : inner_(std::move(inner)), underWay_(std::move(underWay)) {
        ++*underWay_;
    }
    // Lowered here and not in the finish or failure callbacks, so a request cancelled without a
    // last callback is counted out too, and none is counted out twice.
    ~CountedDelegate() override { --*underWay_; }
    // A copy would lower the count when destroyed without ever having raised it.
    CountedDelegate(const CountedDelegate&) = delete;
    CountedDelegate& operator=(const CountedDelegate&) = delete;

    void didReceiveResponse(const platform::UrlResponse& response) override { inner_->didReceiveResponse(response); }
    void didReceiveData(const std::vector<uint8_t>& data) override { inner_->didReceiveData(data); }
    void didSendBodyData(int64_t written, int64_t totalWritten, int64_t totalExpected) override {
        inner_->didSendBodyData(written, totalWritten, totalExpected);
    }
    platform::TrustDisposition didReceiveTrustChallenge(const platform::TrustChallenge& challenge) override {
        // The app's delegate decides on trust, so its pinning works as it would without the
        // wrapper.
        return inner_->didReceiveTrustChallenge(challenge);
    }
    void didFinishLoading() override { inner_->didFinishLoading(); }
    void didFailWithError(const platform::UrlError& error) override { inner_->didFailWithError(error); }

private:
    std::shared_ptr<platform::UrlDelegate> inner_;
    std::shared_ptr<std::atomic<int>> underWay_;
};

}  // namespace

CountingTransport::CountingTransport(std::shared_ptr<platform::UrlTransport> inner) : inner_(std::move(inner)) {}

std::shared_ptr<platform::UrlTask> CountingTransport::start(const platform::UrlRequest& request,
                                                            std::shared_ptr<platform::UrlDelegate> delegate) {
    // The wrapper is made before the inner start runs, so the request already counts when its
    // first callback can come.
    return inner_->start(request, std::make_shared<CountedDelegate>(std::move(delegate), underWay_));
}

// The count is not reset here; it falls as the inner transport lets go of its delegates.
void CountingTransport::invalidateAndCancel() { inner_->invalidateAndCancel(); }

}  // namespace kesto::sim
