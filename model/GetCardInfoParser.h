#pragma once
// The answer to one card's details (forgotten-PIN screen): a new CardInfoBO
// with type, number, expiry and id. Code form, read as text; a read that
// raises also sets statusCode to 8787 and drops the card.
#include <cstdint>
#include <memory>

#include "backend/road/BaseParser.h"
#include "model/CardInfoBO.h"

namespace kesto {

class GetCardInfoParser : public BaseParser {
public:
    int32_t parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const std::shared_ptr<CardInfoBO>& objCardDetail() const { return objCardDetail_; }

private:
    int32_t statusCode_ = 0;
    std::shared_ptr<CardInfoBO> objCardDetail_;
};

}  // namespace kesto
