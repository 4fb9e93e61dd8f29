#pragma once
// The bank's transport as the run hands it to the app, counting the requests
// the phone has sent through it and not yet had an end of (an answer, a
// failure, a cancel). A run on the phone's virtual clock moves the clock only
// while every request under way is one whose answer the double holds back
// for the clock to move: a move past a request's time-out while its answer is
// on its way would end it as timed out.
//
// A request is under way as long as the transport holds its delegate, which
// it does until the last callback or the cancel; that can end on the
// transport's worker, so the count is atomic. Shared by the app (as its
// transport) and the run.
#include <atomic>
#include <memory>

#include "platform/UrlLoading.h"

namespace kesto::sim {

class CountingTransport final : public platform::UrlTransport {
public:
    explicit CountingTransport(std::shared_ptr<platform::UrlTransport> inner);

    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest& request,
                                             std::shared_ptr<platform::UrlDelegate> delegate) override;
    void invalidateAndCancel() override;

    // Requests sent and not yet ended.
    int underWay() const { return underWay_->load(); }

private:
    std::shared_ptr<platform::UrlTransport> inner_;
    // Shared with each request's delegate, which may outlive the transport.
    std::shared_ptr<std::atomic<int>> underWay_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace kesto::sim
