#pragma once
// The answer to an account-number check. Code form: the code through the null rule, then read as an integer (a JSON null gives 0).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class GetAccountCheckParser : public CodeReplyParser {
public:
    GetAccountCheckParser() : CodeReplyParser(CodeReading::nullSafe) {}
};

}  // namespace kesto
