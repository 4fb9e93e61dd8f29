#pragma once
// The answer to a profile re-activation. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class ReactiveProfileParser : public CodeReplyParser {
public:
    ReactiveProfileParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
