/*
 * Answers URL requests from the back-end double by posting steps to the main loop, with no socket
 * involved. start() returns an exchange at once; later turns ask the backend and then call the
 * delegate with the response, the data and the end, or with an error. Each posted step keeps the
 * exchange alive and looks at its cancelled flag first, so a cancel takes effect between any two
 * callbacks.
 */
#include "sim/server/InProcessTransport.h"

#include "platform/MainLoop.h"

namespace kesto::sim {

using platform::MainLoop;

namespace {

// The path part of "scheme://host[:port]/path[?query]".
std::string pathOf(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos) return "/";
    const size_t query = url.find('?', start);
    return url.substr(start, query == std::string::npos ? std::string::npos : query - start);
}

}  // namespace

struct InProcessTransport::Exchange final : platform::UrlTask, std::enable_shared_from_this<Exchange> {
    std::shared_ptr<platform::UrlDelegate> delegate;
    bool cancelled = false;

    // Steps already posted still run but find the flag and do nothing. Letting go of the delegate
    // breaks the cycle between it and its request.
    void cancel() override {
        cancelled = true;
        delegate.reset();
    }

    // Runs `step` on a later turn unless the exchange was cancelled by then.
    void then(std::function<void(Exchange&)> step) {
        MainLoop::main().post([self = shared_from_this(), step = std::move(step)] {
            if (!self->cancelled) step(*self);
        });
    }
};

InProcessTransport::InProcessTransport(std::shared_ptr<BackendDouble> backend) : backend_(std::move(backend)) {}

std::shared_ptr<platform::UrlTask> InProcessTransport::start(const platform::UrlRequest& request,
                                                             std::shared_ptr<platform::UrlDelegate> delegate) {
    requests_.add(request);
    auto exchange = std::make_shared<Exchange>();
    exchange->delegate = std::move(delegate);
    // Finished exchanges leave expired entries behind; dropping them here keeps the list from
    // growing over a long run.
    std::erase_if(open_, [](const std::weak_ptr<Exchange>& open) { return open.expired(); });
    open_.push_back(exchange);
    const std::string url = request.url;
    const std::string body(request.body.begin(), request.body.end());
    const double timeout = request.timeoutSeconds;
    const bool get = request.method == "GET";
    // Captures the backend and copies of the request's values, not the transport or the request,
    // so the step depends on neither still being there.
    exchange->then([backend = backend_, url, body, headers = request.headers, timeout, get](Exchange& ex) {
        const Reply reply = get ? backend->fetchFile(pathOf(url), headers) : backend->handle(pathOf(url), body, headers);
        const double delay = static_cast<double>(reply.delay.count()) / 1000.0;
        auto self = ex.shared_from_this();
        // A delay equal to the time-out counts as too late: 60000 ms against 60 s fails after 60
        // s.
        if (delay >= timeout) {
            MainLoop::main().postAfter(timeout, [self] {
                if (self->cancelled) return;
                // Moved out first, so the exchange no longer holds the delegate once the last
                // callback is made, while the local keeps it alive during the call.
                auto delegate = std::move(self->delegate);
                delegate->didFailWithError({platform::UrlErrorCode::timedOut, "The request timed out."});
            });
            return;
        }
        auto deliver = [self, url, reply] {
            if (self->cancelled) return;
            if (reply.dropConnection) {
                auto delegate = std::move(self->delegate);
                delegate->didFailWithError(
                    {platform::UrlErrorCode::networkConnectionLost, "The network connection was lost."});
                return;
            }
            platform::UrlResponse response;
            response.url = url;
            response.statusCode = reply.status;
            response.headers = {{"Content-Type", reply.contentType}};
            self->delegate->didReceiveResponse(response);
            // The delegate may cancel while it handles the response; then() checks for that before
            // the data goes out.
            self->then([reply](Exchange& e) {
                e.delegate->didReceiveData(std::vector<uint8_t>(reply.body.begin(), reply.body.end()));
                e.then([](Exchange& last) {
                    auto delegate = std::move(last.delegate);
                    delegate->didFinishLoading();
                });
            });
        };
        if (delay > 0) MainLoop::main().postAfter(delay, deliver);
        else deliver();
    });
    return exchange;
}

void InProcessTransport::abandonAll() {
    for (const auto& open : open_)
        if (const auto exchange = open.lock()) exchange->cancel();
    open_.clear();
}

}  // namespace kesto::sim
