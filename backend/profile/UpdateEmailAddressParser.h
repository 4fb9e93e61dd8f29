#pragma once
// The answer to an e-mail change at the end of registration. Code form: the code through the null rule, then read as an integer (a JSON null gives 0).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class UpdateEmailAddressParser : public CodeReplyParser {
public:
    UpdateEmailAddressParser() : CodeReplyParser(CodeReading::nullSafe) {}
};

}  // namespace kesto
