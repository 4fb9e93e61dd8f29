/*
 * Turns transport callbacks into short event strings, with the full responses, challenges, body
 * and error kept beside them. Callbacks that keep state store it before calling record(), so an
 * afterEvent hook already sees it, done() included.
 */
#include "platform/testing/RecordingUrlDelegate.h"

namespace platform::testing {

// The hook gets the local string, not the element in events, so a callback nested inside it may
// grow the vector without harm.
void RecordingUrlDelegate::record(std::string event) {
    events.push_back(event);
    if (afterEvent) afterEvent(event);
}

void RecordingUrlDelegate::didReceiveResponse(const UrlResponse& response) {
    responses.push_back(response);
    // After two responses, body holds the bytes of the second one alone.
    body.clear();
    record("response " + std::to_string(response.statusCode));
}

void RecordingUrlDelegate::didReceiveData(const std::vector<uint8_t>& data) {
    body.append(data.begin(), data.end());
    record("data " + std::to_string(data.size()));
}

void RecordingUrlDelegate::didSendBodyData(int64_t, int64_t totalWritten, int64_t totalExpected) {
    record("sent " + std::to_string(totalWritten) + "/" + std::to_string(totalExpected));
}

TrustDisposition RecordingUrlDelegate::didReceiveTrustChallenge(const TrustChallenge& challenge) {
    challenges.push_back(challenge);
    record("challenge " + challenge.host);
    return onChallenge ? onChallenge(challenge) : TrustDisposition::performDefaultHandling;
}

void RecordingUrlDelegate::didFinishLoading() {
    finished = true;
    record("finish");
}

void RecordingUrlDelegate::didFailWithError(const UrlError& failure) {
    error = failure;
    record("fail " + std::to_string(failure.code));
}

}  // namespace platform::testing
