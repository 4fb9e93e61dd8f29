#pragma once
// The answer to a card check of the forgotten-PIN screen. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class ValidateCardParser : public CodeReplyParser {
public:
    ValidateCardParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
