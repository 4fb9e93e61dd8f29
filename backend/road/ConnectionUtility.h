#pragma once
// The connection runner of the older request road: one service object runs one
// exchange (request, answer header, body, completion) over the platform's URL
// transport, shows the app's loader while it runs when asked to, answers the
// server-trust challenge with the app's pin check and hands the answer to its
// completion on the main loop as one CallOutcome. Every service class of this
// road derives from it and adds only request-building operations.
//
// The loader is a LoaderToken the runner holds while its call runs; it is let
// go on every path: answer, failure, refused certificate, cancel, and the
// runner's destruction. The road shows nothing else itself, except the
// refused-certificate message, which replaces the completion.
//
// Ownership: callers make the object with std::make_shared and keep it while
// the call runs; the running connection also keeps it alive until its last
// callback, so a caller may drop it early. Cancelling (removeConnection,
// removeAllConnectionWithCallbackNil) guarantees that no block is called
// afterwards. The transport is process-wide (setTransport) and replaceable
// between tests. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "backend/road/CallOutcome.h"
#include "backend/road/LoaderToken.h"
#include "foundation/Types.h"
#include "platform/UrlLoading.h"

namespace kesto {

class ConnectionUtility : public std::enable_shared_from_this<ConnectionUtility> {
public:
    // The call's outcome; response(), body() and error() hold the answer as
    // the transport gave it.
    using Completion = std::function<void(const CallOutcome& outcome)>;
    // (bytes written, total written, total expected)
    using SendProgress = std::function<void(int64_t, int64_t, int64_t)>;

    // The local answer of a call served from a resource file instead of the
    // network: the block ("DEMO_COMPLETIONBLOCK"), the file name of type "xml"
    // ("File Name Key") and the answer's address ("Demo URL ").
    struct DemoRequest {
        Completion completion;
        std::string fileName;
        std::optional<std::string> demoURL;
    };

    // The error code of a call that was never sent because its body could not
    // be built whole (a required value was missing).
    static constexpr int kIncompleteRequestErrorCode = CallOutcome::kIncompleteRequestErrorCode;

    ConnectionUtility();
    explicit ConnectionUtility(platform::UrlRequest request);
    virtual ~ConnectionUtility();
    ConnectionUtility(const ConnectionUtility&) = delete;
    ConnectionUtility& operator=(const ConnectionUtility&) = delete;

    const std::optional<platform::UrlRequest>& request() const { return request_; }
    void setRequest(std::optional<platform::UrlRequest> request) { request_ = std::move(request); }
    const std::optional<platform::UrlResponse>& response() const { return response_; }
    const Bytes& data() const { return data_; }
    // The bytes received so far as UTF-8 text; nil when they are not valid UTF-8.
    Text body() const;
    const Completion& onCompletion() const { return onCompletion_; }
    // The upload progress block the runner calls as the body goes out.
    // Nothing in the app calls it.
    const SendProgress& onDidSendData() const { return onDidSendData_; }
    bool isActivityIndicatorRequired() const { return isActivityIndicatorRequired_; }
    void setIsActivityIndicatorRequired(bool required) { isActivityIndicatorRequired_ = required; }
    // The deletion of her profile marks its own call: the only one that leaves
    // while that deletion is under way (DeletionHold). Any other call started
    // then sends nothing and gets the local failure on a later turn.
    void setIsProfileDeletion(bool deletion) { isProfileDeletion_ = deletion; }

    // Stores the blocks, shows the loader when the indicator flag is set and
    // starts the connection; YES when it was started. NO means no answer will
    // ever come (and the loader is already down). No reachability test.
    [[nodiscard]] bool executeRequest(Completion completion, SendProgress progress);
    // Clears the indicator flag and stores the blocks. Offline (the
    // application delegate's reachability flag NO): sends nothing, calls the
    // completion at once with the offline outcome (no response, the body
    // "internetnotAvailable", no error) and answers NO.
    [[nodiscard]] bool executeRequestwithoutLoader(Completion completion, SendProgress progress);
    // Drops request, response and data, cancels a running connection and lets
    // go of the loader; the blocks stay set but are never called for it.
    void removeConnection();
    // The same, and the blocks are dropped too.
    void removeAllConnectionWithCallbackNil();
    // Answers from the resource "<fileName>.xml" with status 200, on this turn.
    void demoServiceResponse(const DemoRequest& demo);

    // Whether an answer may be kept in the URL cache: never for https.
    // Nothing in the app calls it.
    static bool shouldCacheResponse(const platform::UrlResponse& response);

    static std::shared_ptr<platform::UrlTransport> transport();
    static void setTransport(std::shared_ptr<platform::UrlTransport> transport);

protected:
    // For request bodies that miss a required value: nothing is sent, and the
    // completion gets the local-failure outcome (error
    // kIncompleteRequestErrorCode) on a later turn of the main loop.
    void failWithoutSending(Completion completion);
    // Hands `outcome` to the completion, when it reaches the caller at all.
    void deliver(const CallOutcome& outcome);

private:
    // The local failure for the stored completion, on a later turn of the
    // main loop; the loader goes down then.
    void answerWithoutSending();

    class Delegate;
    friend class Delegate;

    bool startConnection();
    // Callbacks of the running exchange `exchange`; stale ones are ignored.
    void receivedResponse(uint64_t exchange, const platform::UrlResponse& response);
    void receivedData(uint64_t exchange, const std::vector<uint8_t>& bytes);
    void sentData(uint64_t exchange, int64_t written, int64_t total, int64_t expected);
    void finished(uint64_t exchange);
    void failed(uint64_t exchange, const platform::UrlError& error);

    std::optional<platform::UrlRequest> request_;
    std::optional<platform::UrlResponse> response_;
    Bytes data_;
    std::shared_ptr<platform::UrlTask> connection_;
    Completion onCompletion_;
    SendProgress onDidSendData_;
    bool isActivityIndicatorRequired_ = true;
    bool isProfileDeletion_ = false;
    LoaderToken loader_;
    uint64_t exchange_ = 0;
};

}  // namespace kesto
