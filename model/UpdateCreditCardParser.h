#pragma once
// The answer to a card update from the registration web page: a new CardInfoBO
// with type, number and expiry (no id). Code form, read as text.
#include <cstdint>
#include <memory>

#include "backend/road/BaseParser.h"
#include "model/CardInfoBO.h"

namespace kesto {

class UpdateCreditCardParser : public BaseParser {
public:
    int32_t parseJSONResponse(const Text& body);

    const std::shared_ptr<CardInfoBO>& objCardDetail() const { return objCardDetail_; }

private:
    std::shared_ptr<CardInfoBO> objCardDetail_;
};

}  // namespace kesto
