#pragma once
// The outcome of one back-end call, made in one place (fromTransport) from what
// the transport returned: the HTTP answer, the body text and the error. Every
// caller asks it what happened instead of working it out from three optionals,
// and the result codes handed to blocks (9000, 123456789, 8787, 12345678,
// -1001, -1012, the service's own codes, the newer road's status and its "CE_"
// client codes) are all derived here.
//
// A call the server answered with status 200 is `replied` until its reply has
// been read; judged(code) then makes it a success (9000), an unreadable reply
// (8787) or a service code. The transport's answer stays available as it came
// (response(), body(), error()). A plain value, copied freely.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/road/ReplyCodes.h"
#include "foundation/Types.h"
#include "platform/UrlLoading.h"

namespace kesto {

class CallOutcome {
public:
    enum class Kind {
        replied,             // status 200, no error: the reply is still to be read
        success,             // the reply's code is 9000
        serviceCode,         // the reply carries another code
        unreadableReply,     // the reply could not be read (8787)
        offline,             // not sent: the network could not be reached
        transportFailure,    // an error or a status other than 200, with or without an HTTP answer
        timedOut,            // the request ran past its time-out (-1001)
        certificateRefused,  // the pin check refused the server (-1012 after a failed check)
        localFailure,        // not sent: the request body could not be built whole
        cancelled,           // the caller or the transport cancelled the call
    };

    // The reply check's codes are in ReplyCodes.h.
    // The newer road's status for an unreachable network.
    static constexpr int kHostNotReachable = 1234;
    // The error code of a call that was never sent because its body could not
    // be built whole.
    static constexpr int kIncompleteRequestErrorCode = -1;
    // The newer road's client code of a refused certificate. The road has
    // shown the certificate alert already, so error reporting stays silent.
    static constexpr const char* kCertificateRefusedClientCode = "CE_1012";
    // The newer road's client code of a reply that cannot be read (not JSON,
    // without its code, or too long to read).
    static constexpr const char* kUnreadableReplyClientCode = "CE_999";
    // The body text of the fake answer the older road gives when offline.
    static constexpr const char* kNoNetworkBody = "internetnotAvailable";

    // The one place an outcome is made. A -1012 failure counts as a refused
    // certificate only when the last pin check failed (otherwise something
    // else cancelled the challenge); the caller says how that check went
    // (ServerTrustPolicy::lastPinCheckPassed()).
    static CallOutcome fromTransport(const std::optional<platform::UrlResponse>& response, const Text& body,
                                     const std::optional<platform::UrlError>& error, bool lastPinCheckPassed);

    // A `replied` outcome with the reply's code read: 9000 success, 8787
    // unreadable, anything else a service code. Other kinds stay as they are.
    [[nodiscard]] CallOutcome judged(int32_t code) const;
    // The same call for a caller that reads the reply whatever the HTTP
    // status it came with: an answer that arrived whole is `replied`, its
    // status kept; every other outcome stays as it is.
    [[nodiscard]] CallOutcome readWhateverItsStatus() const;

    Kind kind() const { return kind_; }
    bool isReplied() const { return kind_ == Kind::replied; }
    // Whether an HTTP answer arrived whole, whatever its status: its body is
    // there to be read.
    bool hasWholeAnswer() const { return response_.has_value() && !error_.has_value(); }
    bool isSuccess() const { return kind_ == Kind::success; }
    // Whether the caller's block is told at all: a cancelled call tells
    // nobody. A refused certificate is told too (after the road showed its
    // alert), so that every loader and busy flag waiting on the call comes down.
    bool reachesCaller() const { return kind_ != Kind::cancelled; }
    // Whether the road has told the customer already (the certificate alert),
    // so that the caller shows nothing more for it.
    bool isReportedByRoad() const { return kind_ == Kind::certificateRefused; }
    // Whether the call failed before any reply could be read (every kind
    // except replied, success, serviceCode and unreadableReply).
    bool isTransportLevelFailure() const;
    // Whether the server may have acted on the request though nothing it
    // answered says what it did: a time-out, an answer other than 200, a
    // connection that ended without an answer or was lost, a reply that cannot
    // be read. Not for a request that was never sent (offline, no connection
    // made, a refused certificate, a body that could not be built, cancelled)
    // nor for one the server answered with a code.
    bool leavesOutcomeUnknown() const;
    // The rule both request roads decide by, from a failed call's transport
    // status (the HTTP status of an answer, the error's code, 1234 offline):
    // an answer other than 200, an exchange that ended without one (0), a
    // time-out, a connection lost once the request went out, yes; a request
    // that never left the phone (offline, not sent -1, cancelled, no server,
    // no connection or no secure one, a refused certificate), no. A reply
    // that cannot be read leaves the outcome unknown as well, on both roads.
    static bool statusLeavesOutcomeUnknown(int status);

    const std::optional<platform::UrlResponse>& response() const { return response_; }
    const Text& body() const { return body_; }
    const std::optional<platform::UrlError>& error() const { return error_; }
    // The HTTP status; 0 without an HTTP answer.
    int httpStatus() const { return response_ ? response_->statusCode : 0; }
    // The reply's code once judged (0 before).
    int32_t replyCode() const { return replyCode_; }

    // The code handed to a business object's block: 9000, the service's code,
    // 8787, 123456789, the HTTP status of an answer other than 200, -1001
    // for a time-out, -1012 for a refused certificate, and 12345678 for any
    // other failure (never 0, which screens read as success).
    int32_t code() const;
    // The newer road's transport status: the HTTP status, the error's code
    // when the request failed, 1234 when the network could not be reached.
    int transportStatus() const;
    // The newer road's client error code: "CE_1234" offline, "CE_1001" for a
    // time-out, "CE_1012" for a refused certificate, "CE_1000" for any other transport failure, "CE_999" for an
    // unreadable reply; "" otherwise.
    std::string clientErrorCode() const;
    // The client error code of a transport status of the newer road (1234,
    // -1001, -1012, anything else), the one mapping both readings use.
    static std::string clientErrorCodeForStatus(int status);

private:
    CallOutcome() = default;

    Kind kind_ = Kind::transportFailure;
    std::optional<platform::UrlResponse> response_;
    Text body_;
    std::optional<platform::UrlError> error_;
    int32_t replyCode_ = 0;
};

}  // namespace kesto
