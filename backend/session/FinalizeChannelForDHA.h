#pragma once
// The answer to finalizing the key-exchange channel: only its code, read directly.
#include "backend/road/CodeReplyParser.h"

namespace kesto {

class FinalizeChannelForDHA : public CodeReplyParser {
public:
    FinalizeChannelForDHA() : CodeReplyParser(CodeReading::direct) {}
};

}  // namespace kesto
