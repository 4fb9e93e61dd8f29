#pragma once
// The outcome of the 3-D Secure check sent with an authenticate call.
#include "backend/road/RequestModel.h"

namespace kesto {

class P2BAuthenticationRequest : public RequestModel {
public:
    static constexpr int kStatusNotPassed = 1;
    static constexpr int kStatusPassed = 2;

    int status = 0;

    // {"authenticationInfo": {"3DSecureStatus": "true"}} for 2, "false" for
    // 1; an empty dictionary for any other status.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
