#pragma once
// A request sent and waited for on the calling thread (never the main loop):
// the answer's header, its body and the failure, if any. The transport must
// deliver its callbacks somewhere other than the waiting thread (a transport
// whose poster runs them at once on its own worker, see inlinePoster()).
// Cancelling from another thread ends the wait at once with the error
// "cancelled" and stops the request.
#include "platform/ThreadSafety.h"
#include "platform/UrlLoading.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

struct SynchronousResult {
    std::optional<UrlResponse> response;
    std::vector<uint8_t> data;
    std::optional<UrlError> error;
};

// Lets another thread end a synchronous request.
class SynchronousCancel {
public:
    void cancel();
    bool cancelled() const;

private:
    friend SynchronousResult sendSynchronousRequest(UrlTransport&, const UrlRequest&,
                                                    const std::shared_ptr<SynchronousCancel>&);
    mutable Mutex mutex_;
    bool cancelled_ KESTO_GUARDED_BY(mutex_) = false;
    std::shared_ptr<UrlTask> task_ KESTO_GUARDED_BY(mutex_);
    std::function<void()> wake_ KESTO_GUARDED_BY(mutex_);
};

SynchronousResult sendSynchronousRequest(UrlTransport& transport, const UrlRequest& request,
                                         const std::shared_ptr<SynchronousCancel>& cancel = nullptr);

// A poster that runs the callback at once, on the transport's own thread.
MainPoster inlinePoster();

}  // namespace platform
