#pragma once
// The page of a merchant list to fetch.
#include "backend/road/RequestModel.h"

namespace kesto {

class P2BPageInfoRequest : public RequestModel {
public:
    int startIndex = 0;
    int endIndex = 0;

    // {"pageInfo": {"startIndex": n, "endIndex": m}} with numbers; "endIndex"
    // only when it is not 0.
    platform::Value readObject(const std::optional<platform::Value>& params) const override;
};

}  // namespace kesto
