#pragma once
// The answer to a BankID validation. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class ValidateBankIDParser : public CodeReplyParser {
public:
    ValidateBankIDParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
