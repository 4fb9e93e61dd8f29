#pragma once
// The answer to the identity check of the registration form: the person's
// first and last name and profile id. Status form, code read null-safe.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class ValidateSSNANDMobileNumberParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const Text& firstName() const { return firstName_; }
    const Text& lastName() const { return lastName_; }
    const Text& profileId() const { return profileId_; }

private:
    int32_t statusCode_ = 0;
    Text firstName_;
    Text lastName_;
    Text profileId_;
};

}  // namespace kesto
