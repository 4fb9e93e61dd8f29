#pragma once
// The answer to adding a further payment card. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class MultiplePaymentCardParser : public CodeReplyParser {
public:
    MultiplePaymentCardParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
