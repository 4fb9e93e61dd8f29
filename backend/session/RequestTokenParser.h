#pragma once
// The answer to the request-token step: the session token, the store page of a
// newer app version, and the forced-update decision, which it writes into the
// application delegate while reading (only when the reply carries the key).
// Status form, code read null-safe.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class RequestTokenParser : public BaseParser {
public:
    // statusCode, or 8787 when reading raised (statusCode then keeps what it had).
    int32_t parseJSONResponse(const Text& body);

    const Text& tokenID() const { return tokenID_; }
    const Text& appDownloadURL() const { return appDownloadURL_; }
    int32_t statusCode() const { return statusCode_; }

private:
    Text tokenID_;
    Text appDownloadURL_;
    int32_t statusCode_ = 0;
};

}  // namespace kesto
