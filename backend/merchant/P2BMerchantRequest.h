#pragma once
// The sale unit a merchant call is about.
#include "backend/road/RequestModel.h"
#include "foundation/Types.h"

namespace kesto {

class P2BMerchantRequest : public RequestModel {
public:
    Text saleUnitId;

    // {"merchantInfo": {"saleUnitId": id}} when set, else an empty dictionary.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
