#pragma once
// The answer to the payment-source list: one new CardInfoBO per element of
// "paymentCardList", with every card field. Status form, code read directly.
// The list is filled whatever the code; callers use it only with 9000.
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/road/BaseParser.h"
#include "model/CardInfoBO.h"

namespace kesto {

class GetAllPaymentSourceParser : public BaseParser {
public:
    void parseJSONResponse(const Text& body);

    int32_t statusCode() const { return statusCode_; }
    const std::vector<std::shared_ptr<CardInfoBO>>& cardDetailsArray() const { return cardDetailsArray_; }

private:
    int32_t statusCode_ = 0;
    std::vector<std::shared_ptr<CardInfoBO>> cardDetailsArray_;
};

}  // namespace kesto
