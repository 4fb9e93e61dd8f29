#pragma once
// An in-process UrlTransport for unit tests: answers each request from a
// script (first matching rule, or the default reply), records every request,
// and delivers the callbacks through the main loop like the real transport,
// one step per loop turn. A reply may put a server-trust challenge first and
// may be held back until the test releases it. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/UrlLoading.h"

namespace platform::testing {

struct FakeReply {
    int statusCode = 200;
    HeaderList headers;
    std::vector<std::string> bodyChunks;      // delivered as separate data callbacks
    std::optional<int> errorCode;             // fail with this code instead of answering
    std::optional<TrustChallenge> challenge;  // put to the delegate before anything else
    bool held = false;                        // wait for releaseHeld()

    static FakeReply body(int status, std::string text);
    static FakeReply failure(int code);
};

class FakeUrlTransport final : public UrlTransport {
public:
    using Matcher = std::function<bool(const UrlRequest&)>;

    // `post` empty: the shared main loop.
    explicit FakeUrlTransport(MainPoster post = {});
    ~FakeUrlTransport() override;

    void respond(Matcher matcher, FakeReply reply);
    void respondToUrl(const std::string& url, FakeReply reply);
    // For requests no rule matches; by default they fail with -1004.
    void setDefaultReply(FakeReply reply);

    std::shared_ptr<UrlTask> start(const UrlRequest& request, std::shared_ptr<UrlDelegate> delegate) override;

    const std::vector<UrlRequest>& requests() const { return requests_; }
    // Starts the held replies; answers how many there were.
    size_t releaseHeld();

    struct Exchange;

private:
    void run(const std::shared_ptr<Exchange>& exchange);

    MainPoster post_;
    std::vector<std::pair<Matcher, FakeReply>> rules_;
    FakeReply defaultReply_;
    std::vector<UrlRequest> requests_;
    std::vector<std::shared_ptr<Exchange>> held_;
};

}  // namespace platform::testing
