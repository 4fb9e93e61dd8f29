#pragma once
// The answer to a push-token upload. Code form: the code's own integer value (a JSON null gives 8787).
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class UpdateNotificationTokenParser : public CodeReplyParser {
public:
    UpdateNotificationTokenParser() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
