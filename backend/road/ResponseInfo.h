#pragma once
// The reply information of one back-end answer in one uniform form, whichever
// shape the service answered in: the result code as text ("9000" is success),
// the server's message, and a client-side error code that the data handler
// sets instead of writing a reply (transport failures). Made, written and read
// on the main thread; owned by its Response.
#include <optional>
#include <string>

#include "backend/road/iSerializableProtocol.h"

namespace kesto {

class ResponseInfo : public iSerializableProtocol {
public:
    // Reads "responseCode"/"responseMessage", or "errorCode"/"errorMessage"
    // when `params` holds the key "isOldService". A number or flag is kept as
    // its text ("%@"); a missing or null value, or one of another kind, leaves
    // the property nil.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    // The two values under the same keys as writeToObject; a nil one is left out.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // responseCode is exactly "9000".
    bool isSuccess() const;
    // clientErrorCode is set and not empty.
    bool isClientError() const;
    // The result code read as a number, as every caller that branches on a
    // code reads it (leading digits; 0 when there is no code or it holds none).
    // The one place a reply's code becomes a number.
    int intResponseCode() const;

    const std::optional<std::string>& responseCode() const { return responseCode_; }
    void setResponseCode(std::optional<std::string> code) { responseCode_ = std::move(code); }
    const std::optional<std::string>& responseMessage() const { return responseMessage_; }
    void setResponseMessage(std::optional<std::string> message) { responseMessage_ = std::move(message); }
    const std::optional<std::string>& clientErrorCode() const { return clientErrorCode_; }
    void setClientErrorCode(std::optional<std::string> code) { clientErrorCode_ = std::move(code); }
    // Whether the server may have carried out the call though nothing it
    // answered says what it did. Set by the data handler with the client
    // error code, by the rule of CallOutcome::statusLeavesOutcomeUnknown;
    // never read from or written to a reply.
    bool leavesOutcomeUnknown() const { return leavesOutcomeUnknown_; }
    void setLeavesOutcomeUnknown(bool unknown) { leavesOutcomeUnknown_ = unknown; }

private:
    std::optional<std::string> responseCode_;
    std::optional<std::string> responseMessage_;
    std::optional<std::string> clientErrorCode_;
    bool leavesOutcomeUnknown_ = false;
};

}  // namespace kesto
