/*
 * Sorts a finished call into one kind and derives every code from it. fromTransport sets the kind
 * from the error first and the HTTP status second; judged and readWhateverItsStatus then return
 * changed copies and never alter the original. code() serves the older result codes, while
 * transportStatus() feeds both the client error codes and the decision whether the server may have
 * acted.
 */
#include "backend/road/CallOutcome.h"

namespace kesto {

CallOutcome CallOutcome::fromTransport(const std::optional<platform::UrlResponse>& response, const Text& body,
                                       const std::optional<platform::UrlError>& error,
                                       bool lastPinCheckPassed) {
    CallOutcome outcome;
    outcome.response_ = response;
    outcome.body_ = body;
    outcome.error_ = error;
    if (!error) {
        // Only 200 counts as replied: a 204 or a 500 becomes transportFailure even when its body
        // arrived whole, until readWhateverItsStatus turns it back.
        if (response && response->statusCode == 200) {
            outcome.kind_ = Kind::replied;
        } else if (!response && body == kNoNetworkBody) {
            // Both signs are needed: a server answer that happens to carry this same body text has
            // a response and so is not taken for offline.
            outcome.kind_ = Kind::offline;
        } else {
            outcome.kind_ = Kind::transportFailure;
        }
        return outcome;
    }
    // An error outranks any answer already received, so a 200 whose body then timed out is
    // timedOut and never replied.
    switch (error->code) {
        case platform::UrlErrorCode::timedOut:
            outcome.kind_ = Kind::timedOut;
            break;
        case platform::UrlErrorCode::cancelled:
            outcome.kind_ = Kind::cancelled;
            break;
        case kIncompleteRequestErrorCode:
            outcome.kind_ = Kind::localFailure;
            break;
        case platform::UrlErrorCode::dataLengthExceedsMaximum:
            // Cut off past the transport's limit: a reply that cannot be read.
            outcome.kind_ = Kind::unreadableReply;
            // Set here because judged() passes this kind through untouched; without it code()
            // would return the initial 0.
            outcome.replyCode_ = ReplyCode::unreadableReply;
            outcome.body_ = std::nullopt;
            break;
        case platform::UrlErrorCode::userCancelledAuthentication:
            outcome.kind_ = lastPinCheckPassed ? Kind::transportFailure : Kind::certificateRefused;
            break;
        default:
            outcome.kind_ = Kind::transportFailure;
            break;
    }
    return outcome;
}

CallOutcome CallOutcome::judged(int32_t code) const {
    // Makes judging final: once an outcome is success or serviceCode, a second call with another
    // code changes nothing.
    if (kind_ != Kind::replied) return *this;
    CallOutcome outcome = *this;
    outcome.replyCode_ = code;
    outcome.kind_ = code == ReplyCode::success            ? Kind::success
                    : code == ReplyCode::unreadableReply ? Kind::unreadableReply
                                                : Kind::serviceCode;
    return outcome;
}

CallOutcome CallOutcome::readWhateverItsStatus() const {
    // A 500 without an error becomes replied and httpStatus() still gives 500; a 500 cut off by an
    // error stays a transportFailure.
    if (kind_ != Kind::transportFailure || !hasWholeAnswer()) return *this;
    CallOutcome outcome = *this;
    outcome.kind_ = Kind::replied;
    return outcome;
}

bool CallOutcome::isTransportLevelFailure() const {
    switch (kind_) {
        case Kind::replied:
        case Kind::success:
        case Kind::serviceCode:
        case Kind::unreadableReply:
            return false;
        // A kind added later lands here and counts as a transport-level failure unless it is
        // listed above.
        default:
            return true;
    }
}

bool CallOutcome::leavesOutcomeUnknown() const {
    switch (kind_) {
        case Kind::unreadableReply:
            return true;
        case Kind::timedOut:
        case Kind::transportFailure:
            // These two kinds cover both requests that went out and ones that did not, so the
            // status decides: a 500 gives true, cannotConnectToHost false.
            return statusLeavesOutcomeUnknown(transportStatus());
        default:
            return false;
    }
}

bool CallOutcome::statusLeavesOutcomeUnknown(int status) {
    // 1234 is positive, so it must be ruled out before the next test, which would take it for a
    // server's answer.
    if (status == 200 || status == kHostNotReachable) return false;
    if (status >= 0) return true;  // an answer other than 200, or an exchange that ended without one
    switch (status) {
        // The request never left the phone: not sent, given up, no server,
        // no connection, or no secure one.
        case kIncompleteRequestErrorCode:
        case platform::UrlErrorCode::cancelled:
        case platform::UrlErrorCode::badUrl:
        case platform::UrlErrorCode::unsupportedUrl:
        case platform::UrlErrorCode::cannotFindHost:
        case platform::UrlErrorCode::cannotConnectToHost:
        case platform::UrlErrorCode::notConnectedToInternet:
        case platform::UrlErrorCode::secureConnectionFailed:
        case platform::UrlErrorCode::serverCertificateUntrusted:
        case platform::UrlErrorCode::userCancelledAuthentication:
            return false;
        // Error codes not listed count as unknown, the time-out among them, so a new code for an
        // unsent request must be added above.
        default:
            return true;
    }
}

int32_t CallOutcome::code() const {
    switch (kind_) {
        case Kind::replied:
        case Kind::success:
        case Kind::serviceCode:
        case Kind::unreadableReply:
            return kind_ == Kind::replied ? 0 : replyCode_;
        case Kind::offline:
            return ReplyCode::noNetwork;
        case Kind::timedOut:
            return ReplyCode::timedOut;
        case Kind::certificateRefused:
            return ReplyCode::certificateRefused;
        case Kind::cancelled:
            return platform::UrlErrorCode::cancelled;
        case Kind::transportFailure:
        case Kind::localFailure:
            break;
    }
    // The status of a failed answer; a failure without one (or with a 200
    // answer cut short) never reads as a status the screens take for success.
    if (response_ && response_->statusCode != 200) return response_->statusCode;
    return ReplyCode::transportFailure;
}

int CallOutcome::transportStatus() const {
    if (kind_ == Kind::offline) return kHostNotReachable;
    // The error comes before the HTTP status, the reverse of code(): for a 500 cut short by a lost
    // connection this gives the error's code, code() gives 500.
    if (error_) return error_->code;
    return httpStatus();
}

std::string CallOutcome::clientErrorCodeForStatus(int status) {
    switch (status) {
        case kHostNotReachable:
            return "CE_1234";
        case ReplyCode::timedOut:
            return "CE_1001";
        case ReplyCode::certificateRefused:
            return kCertificateRefusedClientCode;
        case platform::UrlErrorCode::dataLengthExceedsMaximum:
            return kUnreadableReplyClientCode;  // a reply too long to read is one that cannot be read
        default:
            return "CE_1000";
    }
}

std::string CallOutcome::clientErrorCode() const {
    // Tested first because this kind is no transport-level failure, so the next line would give it
    // the empty text.
    if (kind_ == Kind::unreadableReply) return kUnreadableReplyClientCode;
    return isTransportLevelFailure() ? clientErrorCodeForStatus(transportStatus()) : "";
}

}  // namespace kesto
