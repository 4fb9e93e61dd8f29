#pragma once
// A UrlDelegate for tests that records what the transport delivered, in
// order, and answers trust challenges with a scripted function (default
// handling when none is set). Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/UrlLoading.h"

namespace platform::testing {

class RecordingUrlDelegate : public UrlDelegate {
public:
    std::function<TrustDisposition(const TrustChallenge&)> onChallenge;
    // Runs after each recorded callback (for example to cancel from inside).
    std::function<void(const std::string& event)> afterEvent;

    std::vector<std::string>
        events;  // "response 200", "data 5", "sent 10/10", "challenge <host>", "finish", "fail -1001"
    std::vector<UrlResponse> responses;
    std::vector<TrustChallenge> challenges;
    std::string body;
    std::optional<UrlError> error;
    bool finished = false;

    bool done() const { return finished || error.has_value(); }

    void didReceiveResponse(const UrlResponse& response) override;
    void didReceiveData(const std::vector<uint8_t>& data) override;
    void didSendBodyData(int64_t bytesWritten, int64_t totalWritten, int64_t totalExpected) override;
    TrustDisposition didReceiveTrustChallenge(const TrustChallenge& challenge) override;
    void didFinishLoading() override;
    void didFailWithError(const UrlError& error) override;

private:
    void record(std::string event);
};

}  // namespace platform::testing
