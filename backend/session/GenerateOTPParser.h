#pragma once
// The answer to a request for a one-time SMS code. Code form: the code through the null rule, then read as an integer (a JSON null gives 0).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class GenerateOTPParser : public CodeReplyParser {
public:
    GenerateOTPParser() : CodeReplyParser(CodeReading::nullSafe) {}
};

}  // namespace kesto
