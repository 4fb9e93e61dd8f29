#pragma once
// The request model of the two Touch ID calls.
#include "backend/road/RequestModel.h"
#include "foundation/Types.h"

namespace kesto {

class TouchIdRequest : public RequestModel {
public:
    Text touchToken;
    Text clientNonce;
    Text deviceId;
    Text tokenId;

    // "touchToken", "clientNonce", "deviceId" and "tokenID" (from tokenId), in
    // that order, each only when it is set.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
