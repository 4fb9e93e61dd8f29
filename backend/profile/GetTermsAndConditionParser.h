#pragma once
// The answer to a request for the terms and privacy texts with their version
// and release date, kept exactly as they come (no null rule). Status form,
// code read as text.
#include <cstdint>
#include <optional>

#include "backend/road/BaseParser.h"

namespace kesto {

class GetTermsAndConditionParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const std::optional<platform::Value>& termsData() const { return termsData_; }
    const std::optional<platform::Value>& privacyData() const { return privacyData_; }
    const std::optional<platform::Value>& versionNumber() const { return versionNumber_; }
    const std::optional<platform::Value>& releaseDate() const { return releaseDate_; }

private:
    int32_t statusCode_ = 0;
    std::optional<platform::Value> termsData_;
    std::optional<platform::Value> privacyData_;
    std::optional<platform::Value> versionNumber_;
    std::optional<platform::Value> releaseDate_;
};

}  // namespace kesto
