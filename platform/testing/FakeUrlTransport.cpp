/*
 * Turns each request into an exchange that pairs it with a scripted reply and its delegate, then
 * plays the reply as a list of steps. `start()` picks the reply and either runs the exchange or
 * parks it until `releaseHeld()`. Each step is posted only after the one before it has run, so a
 * cancel between or during steps stops the rest.
 */
#include "platform/testing/FakeUrlTransport.h"

#include <utility>

namespace platform::testing {

FakeReply FakeReply::body(int status, std::string text) {
    FakeReply reply;
    reply.statusCode = status;
    reply.bodyChunks.push_back(std::move(text));
    return reply;
}

FakeReply FakeReply::failure(int code) {
    FakeReply reply;
    reply.errorCode = code;
    return reply;
}

// The task handed to the caller, and the state the steps share. Cancelling or ending drops the
// delegate, so it is not kept alive by a finished exchange and `live()` turns false for good.
struct FakeUrlTransport::Exchange final : UrlTask {
    UrlRequest request;
    FakeReply reply;
    std::shared_ptr<UrlDelegate> delegate;
    bool cancelled = false;
    bool ended = false;

    void cancel() override {
        cancelled = true;
        delegate.reset();
    }
    bool live() const { return !cancelled && !ended && delegate != nullptr; }
    void end() {
        ended = true;
        delegate.reset();
    }
};

FakeUrlTransport::FakeUrlTransport(MainPoster post) : post_(post ? std::move(post) : mainLoopPoster()) {
    defaultReply_ = FakeReply::failure(UrlErrorCode::cannotConnectToHost);
}

FakeUrlTransport::~FakeUrlTransport() {
    // Only the held exchanges are cancelled; those already started are owned by their posted
    // steps.
    for (auto& exchange : held_) exchange->cancel();
}

void FakeUrlTransport::respond(Matcher matcher, FakeReply reply) {
    rules_.emplace_back(std::move(matcher), std::move(reply));
}

void FakeUrlTransport::respondToUrl(const std::string& url, FakeReply reply) {
    respond([url](const UrlRequest& request) { return request.url == url; }, std::move(reply));
}

void FakeUrlTransport::setDefaultReply(FakeReply reply) { defaultReply_ = std::move(reply); }

std::shared_ptr<UrlTask> FakeUrlTransport::start(const UrlRequest& request,
                                                 std::shared_ptr<UrlDelegate> delegate) {
    requests_.push_back(request);
    auto exchange = std::make_shared<Exchange>();
    exchange->request = request;
    exchange->delegate = std::move(delegate);
    exchange->reply = defaultReply_;
    // Rules are tried in the order they were added, so a specific rule must come before a broader
    // one.
    for (const auto& [matcher, reply] : rules_) {
        if (matcher(request)) {
            exchange->reply = reply;
            break;
        }
    }
    if (exchange->reply.held) {
        held_.push_back(exchange);
    } else {
        run(exchange);
    }
    return exchange;
}

size_t FakeUrlTransport::releaseHeld() {
    // Taken out first, so a held request that is started while these run joins the new list and
    // waits for the next release. The count returned includes exchanges cancelled while held.
    auto held = std::move(held_);
    held_.clear();
    for (auto& exchange : held) run(exchange);
    return held.size();
}

namespace {
using Steps = std::vector<std::function<void()>>;

template <typename Exchange>
void runStep(const MainPoster& post, std::shared_ptr<Exchange> exchange, std::shared_ptr<Steps> steps,
             size_t index) {
    if (index >= steps->size()) return;
    post([post, exchange, steps, index] {
        // Checked when the turn comes, as the exchange may have been cancelled since the step was
        // posted.
        if (!exchange->live()) return;
        (*steps)[index]();
        runStep(post, exchange, steps, index + 1);
    });
}
}  // namespace

void FakeUrlTransport::run(const std::shared_ptr<Exchange>& exchange) {
    // The steps run one per loop turn, each only while the exchange is live.
    auto steps = std::make_shared<Steps>();
    const FakeReply& reply = exchange->reply;
    // Ends the exchange before telling the delegate, so the callback already sees it as over. The
    // local copy is needed because `end()` clears the member.
    auto fail = [exchange](int code) {
        auto delegate = exchange->delegate;
        exchange->end();
        delegate->didFailWithError({code, "scripted failure"});
    };
    if (reply.challenge) {
        steps->push_back([exchange, fail] {
            const TrustChallenge& challenge = *exchange->reply.challenge;
            auto delegate = exchange->delegate;  // kept while it runs, even if it cancels
            const TrustDisposition answer = delegate->didReceiveTrustChallenge(challenge);
            // The delegate may have cancelled while answering, which leaves no delegate for `fail`
            // to call.
            if (!exchange->live()) return;
            // Default handling goes on only when the scripted trust result is `unspecified`. An
            // answer that fails neither test lets the next step run.
            if (answer == TrustDisposition::cancelChallenge) {
                fail(UrlErrorCode::userCancelledAuthentication);
            } else if (answer == TrustDisposition::performDefaultHandling &&
                       challenge.trustResult != TrustResult::unspecified) {
                fail(UrlErrorCode::serverCertificateUntrusted);
            }
        });
    }
    // An error code replaces the whole answer: status, headers and chunks are ignored. Without
    // one, a reply with two chunks makes four steps: response, data, data, finish.
    if (reply.errorCode) {
        steps->push_back([fail, code = *reply.errorCode] { fail(code); });
    } else {
        steps->push_back([exchange] {
            UrlResponse response;
            response.url = exchange->request.url;
            response.statusCode = exchange->reply.statusCode;
            response.headers = exchange->reply.headers;
            auto delegate = exchange->delegate;
            delegate->didReceiveResponse(response);
        });
        for (const auto& chunk : reply.bodyChunks) {
            steps->push_back([exchange, chunk] {
                auto delegate = exchange->delegate;
                delegate->didReceiveData(std::vector<uint8_t>(chunk.begin(), chunk.end()));
            });
        }
        steps->push_back([exchange] {
            auto delegate = exchange->delegate;
            exchange->end();
            delegate->didFinishLoading();
        });
    }
    runStep(post_, exchange, steps, 0);
}

}  // namespace platform::testing
