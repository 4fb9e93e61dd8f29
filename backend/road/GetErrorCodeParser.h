#pragma once
// Any answer read only for its code. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class GetErrorCodeParser : public CodeReplyParser {
public:
    GetErrorCodeParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
