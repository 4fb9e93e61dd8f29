#pragma once
// The answer to starting a card registration with the payment-service
// provider: profile id, the provider's transaction id and the terminal page
// address. Status form, code read as text.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class InitializePSPParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const Text& profileId() const { return profileId_; }
    const Text& strPspTransactionId() const { return strPspTransactionId_; }
    const Text& strTerminalURL() const { return strTerminalURL_; }

private:
    int32_t statusCode_ = 0;
    Text profileId_;
    Text strPspTransactionId_;
    Text strTerminalURL_;
};

}  // namespace kesto
