#pragma once
// The answer to opening the key-exchange channel: the server's prime modulus,
// generator and public value (each a text: Base64 of its decimal digits; any
// other JSON value reads as nil) and the length that sizes the app's secret
// exponent. Code form, read directly.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class OpenChannelForDHA : public BaseParser {
public:
    int32_t parseJSONResponse(const Text& body);

    const Text& primeNumber() const { return primeNumber_; }
    const Text& generator() const { return generator_; }
    const Text& keySharedByServer() const { return keySharedByServer_; }
    int32_t length() const { return length_; }

private:
    Text primeNumber_;
    Text generator_;
    Text keySharedByServer_;
    int32_t length_ = 0;
};

}  // namespace kesto
