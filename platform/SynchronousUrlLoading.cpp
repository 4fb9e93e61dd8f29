#include "platform/SynchronousUrlLoading.h"

namespace platform {

namespace {

// Collects one request's answer and wakes the waiting thread at its end.
class Collector final : public UrlDelegate {
public:
    void didReceiveResponse(const UrlResponse& response) override {
        std::lock_guard lock(mutex);
        result.response = response;
        result.data.clear();
    }
    void didReceiveData(const std::vector<uint8_t>& data) override {
        std::lock_guard lock(mutex);
        result.data.insert(result.data.end(), data.begin(), data.end());
    }
    void didFinishLoading() override { finish(std::nullopt); }
    void didFailWithError(const UrlError& error) override { finish(error); }

    void finish(std::optional<UrlError> error) {
        {
            std::lock_guard lock(mutex);
            if (done) return;
            result.error = std::move(error);
            done = true;
        }
        finished.notify_all();
    }

    std::mutex mutex;
    std::condition_variable finished;
    SynchronousResult result;
    bool done = false;
};

}  // namespace

void SynchronousCancel::cancel() {
    std::shared_ptr<UrlTask> task;
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        task = task_;
        wake = wake_;
    }
    if (task) task->cancel();
    if (wake) wake();
}

bool SynchronousCancel::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

SynchronousResult sendSynchronousRequest(UrlTransport& transport, const UrlRequest& request,
                                         const std::shared_ptr<SynchronousCancel>& cancel) {
    auto collector = std::make_shared<Collector>();
    const UrlError cancelled{UrlErrorCode::cancelled, "cancelled"};
    if (cancel && cancel->cancelled()) return {std::nullopt, {}, cancelled};
    auto task = transport.start(request, collector);
    if (cancel) {
        std::lock_guard lock(cancel->mutex_);
        cancel->task_ = task;
        std::weak_ptr<Collector> weak = collector;
        cancel->wake_ = [weak, cancelled] {
            if (auto waiting = weak.lock()) waiting->finish(cancelled);
        };
        if (cancel->cancelled_) {
            if (task) task->cancel();
            collector->finish(cancelled);
        }
    }
    std::unique_lock lock(collector->mutex);
    collector->finished.wait(lock, [&] { return collector->done; });
    SynchronousResult result = collector->result;
    lock.unlock();
    if (cancel) {
        std::lock_guard cancelLock(cancel->mutex_);
        cancel->task_.reset();
        cancel->wake_ = nullptr;
    }
    return result;
}

MainPoster inlinePoster() {
    return [](std::function<void()> work) { work(); };
}

}  // namespace platform
