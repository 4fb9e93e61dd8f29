#pragma once
// The PIN screen's answer to a PIN change. Code form: the code's text read as an integer (a JSON null gives 0).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class UpdatePINParser : public CodeReplyParser {
public:
    UpdatePINParser() : CodeReplyParser(CodeReading::asText) {}
};

}  // namespace kesto
