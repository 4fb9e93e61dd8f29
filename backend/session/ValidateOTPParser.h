#pragma once
// The answer to a one-time SMS code check. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class ValidateOTPParser : public CodeReplyParser {
public:
    ValidateOTPParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
