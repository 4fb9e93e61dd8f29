#pragma once
// URL loading: the one transport every road to the network goes through (the
// older and newer request roads, the picture loader, later the analytics
// sender). A caller builds a UrlRequest, hands it with a delegate to a
// UrlTransport and keeps the UrlTask it gets back to cancel it.
//
// Ownership and threads: the transport keeps the delegate alive (shared) while
// the request runs and lets go of it after the last callback, or at cancel.
// Every delegate callback, the server-trust challenge included, runs on the
// main loop. After UrlTask::cancel() no further callback is made.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Failure codes as the phone platform reports them; the app compares with
// these values.
namespace UrlErrorCode {
inline constexpr int unknown = -1;
inline constexpr int cancelled = -999;
inline constexpr int badUrl = -1000;
inline constexpr int timedOut = -1001;
inline constexpr int unsupportedUrl = -1002;
inline constexpr int cannotFindHost = -1003;
inline constexpr int cannotConnectToHost = -1004;
inline constexpr int networkConnectionLost = -1005;
inline constexpr int notConnectedToInternet = -1009;
// The answer's body passed the transport's limit; what came was dropped.
inline constexpr int dataLengthExceedsMaximum = -1103;
inline constexpr int userCancelledAuthentication = -1012;
inline constexpr int secureConnectionFailed = -1200;
inline constexpr int serverCertificateUntrusted = -1202;
}  // namespace UrlErrorCode

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Header names compare without regard to letter case, as HTTP says.
bool headerNameEquals(const std::string& a, const std::string& b);

struct UrlRequest {
    std::string url;
    std::string method = "GET";
    HeaderList headers;
    std::vector<uint8_t> body;
    double timeoutSeconds = 60.0;

    // Replaces every header of that name (setValue:forHTTPHeaderField:).
    void setValue(const std::string& value, const std::string& name);
    // Appends a value to a header of that name, joined by "," (addValue:...).
    void addValue(const std::string& value, const std::string& name);
    std::optional<std::string> valueForHeader(const std::string& name) const;
};

struct UrlResponse {
    std::string url;  // where the answer came from, after redirects
    int statusCode = 0;
    HeaderList headers;
    std::optional<std::string> valueForHeader(const std::string& name) const;
};

struct UrlError {
    int code = UrlErrorCode::unknown;
    std::string description;
};

// Result of the system's trust evaluation, numbered as the platform numbers
// them: only `unspecified` (a valid chain under the system's trust settings)
// counts as trusted for the pin check.
enum class TrustResult : int {
    invalid = 0,
    proceed = 1,
    deny = 3,
    unspecified = 4,
    recoverableTrustFailure = 5,
    fatalTrustFailure = 6,
    otherError = 7,
};

// A server-trust challenge: the host being connected to, the certificate chain
// (DER, leaf first; the evaluated chain up to the anchor when the evaluation
// succeeded, the chain the server sent otherwise) and the system's verdict.
struct TrustChallenge {
    std::string host;
    std::vector<std::vector<uint8_t>> certificateChain;
    TrustResult trustResult = TrustResult::invalid;
};

enum class TrustDisposition {
    useCredential,           // go on with this server
    cancelChallenge,         // refuse: the request fails with -1012
    performDefaultHandling,  // go on exactly when the system trusted the chain
};

class UrlDelegate {
public:
    virtual ~UrlDelegate() = default;
    // A new answer header; a redirect that is followed gives no call of its own.
    virtual void didReceiveResponse(const UrlResponse&) {}
    virtual void didReceiveData(const std::vector<uint8_t>&) {}
    virtual void didSendBodyData(int64_t /*bytesWritten*/, int64_t /*totalWritten*/,
                                 int64_t /*totalExpected*/) {}
    virtual TrustDisposition didReceiveTrustChallenge(const TrustChallenge&) {
        return TrustDisposition::performDefaultHandling;
    }
    virtual void didFinishLoading() {}
    virtual void didFailWithError(const UrlError&) {}
};

class UrlTask {
public:
    virtual ~UrlTask() = default;
    // Stops the request; no delegate callback follows, not even one already
    // queued on the main loop. Safe to call more than once and after the end.
    virtual void cancel() = 0;
};

class UrlTransport {
public:
    virtual ~UrlTransport() = default;
    virtual std::shared_ptr<UrlTask> start(const UrlRequest& request,
                                           std::shared_ptr<UrlDelegate> delegate) = 0;
    // The end of the app's network: every running request is cancelled (no
    // callback follows), the transport's own threads are stopped and joined
    // before this returns, and a later start() fails at once. Called on the
    // main thread before the main loop goes, so nothing is left delivering to
    // it. Safe to call more than once.
    virtual void invalidateAndCancel() {}
};

// The hop to the main loop that every transport delivers through; callable
// from any thread.
using MainPoster = std::function<void(std::function<void()>)>;

// Posts to the shared main loop as it is at the time of the post (so a loop
// replaced between tests receives the work, not the old one).
MainPoster mainLoopPoster();

}  // namespace platform
