#pragma once
// The answer to a re-activation by mobile number. Code form: the code's text read as an integer (a JSON null gives 0).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class ReactiveProfileByMobileParser : public CodeReplyParser {
public:
    ReactiveProfileByMobileParser() : CodeReplyParser(CodeReading::asText) {}
};

}  // namespace kesto
