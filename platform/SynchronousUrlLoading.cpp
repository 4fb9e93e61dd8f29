/*
 * Turns a callback-driven request into a blocking call. sendSynchronousRequest() starts the task
 * with a Collector as delegate and sleeps on its condition variable until finish() sets done. The
 * end can come from the transport or from SynchronousCancel, and the first one to arrive decides
 * the error. Where both locks are needed, the cancel mutex is taken before the collector's, and
 * the waiting thread does not hold the cancel mutex while it sleeps.
 */
#include "platform/SynchronousUrlLoading.h"

#include "platform/ThreadSafety.h"

namespace platform {

namespace {

// Collects one request's answer and wakes the waiting thread at its end.
class Collector final : public UrlDelegate {
public:
    void didReceiveResponse(const UrlResponse& response) override {
        MutexLock lock(mutex);
        result.response = response;
        // A further response starts the body afresh, so bytes from an earlier one do not mix with
        // it.
        result.data.clear();
    }
    void didReceiveData(const std::vector<uint8_t>& data) override {
        MutexLock lock(mutex);
        result.data.insert(result.data.end(), data.begin(), data.end());
    }
    void didFinishLoading() override { finish(std::nullopt); }
    void didFailWithError(const UrlError& error) override { finish(error); }

    void finish(std::optional<UrlError> error) {
        {
            MutexLock lock(mutex);
            // Later endings are ignored, so a cancel that comes after completion cannot overwrite
            // the result.
            if (done) return;
            result.error = std::move(error);
            done = true;
        }
        finished.notify_all();
    }

    Mutex mutex;
    std::condition_variable finished;
    SynchronousResult result KESTO_GUARDED_BY(mutex);
    bool done KESTO_GUARDED_BY(mutex) = false;
};

}  // namespace

void SynchronousCancel::cancel() {
    std::shared_ptr<UrlTask> task;
    std::function<void()> wake;
    {
        MutexLock lock(mutex_);
        cancelled_ = true;
        task = task_;
        wake = wake_;
    }
    // Both calls run on copies after the mutex is released, so callbacks they trigger may use this
    // object without deadlock. The wake ends the wait even if the transport reports nothing on
    // cancel.
    if (task) task->cancel();
    if (wake) wake();
}

bool SynchronousCancel::cancelled() const {
    MutexLock lock(mutex_);
    return cancelled_;
}

SynchronousResult sendSynchronousRequest(UrlTransport& transport, const UrlRequest& request,
                                         const std::shared_ptr<SynchronousCancel>& cancel) {
    auto collector = std::make_shared<Collector>();
    const UrlError cancelled{UrlErrorCode::cancelled, "cancelled"};
    if (cancel && cancel->cancelled()) return {std::nullopt, {}, cancelled};
    auto task = transport.start(request, collector);
    if (cancel) {
        MutexLock lock(cancel->mutex_);
        cancel->task_ = task;
        // A weak pointer keeps a stored wake from extending the collector's life; once the request
        // has returned, the wake does nothing.
        std::weak_ptr<Collector> weak = collector;
        cancel->wake_ = [weak, cancelled] {
            if (auto waiting = weak.lock()) waiting->finish(cancelled);
        };
        // A cancel() that ran after the check above but before this lock found no task or wake to
        // call. Its flag is seen here, so the wait below ends at once.
        if (cancel->cancelled_) {
            if (task) task->cancel();
            collector->finish(cancelled);
        }
    }
    SynchronousResult result;
    {
        MutexLock lock(collector->mutex);
        while (!collector->done) lock.wait(collector->finished);
        result = collector->result;
    }
    if (cancel) {
        MutexLock cancelLock(cancel->mutex_);
        // Detaches the finished request from the cancel object. The cancelled flag is not cleared,
        // so passing a cancelled object again returns "cancelled" without starting anything.
        cancel->task_.reset();
        cancel->wake_ = nullptr;
    }
    return result;
}

MainPoster inlinePoster() {
    return [](std::function<void()> work) { work(); };
}

}  // namespace platform
