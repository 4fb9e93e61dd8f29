#pragma once
// A reply parser that reads nothing but the reply's code and returns it (the
// "code form"): the base of the parsers whose answers carry no fields the app
// uses. Each subclass fixes how its code is read.
#include <cstdint>

#include "backend/road/BaseParser.h"

namespace kesto {

class CodeReplyParser : public BaseParser {
public:
    enum class CodeReading { direct, asText, nullSafe };

    explicit CodeReplyParser(CodeReading reading) : reading_(reading) {}

    // The code of "errorCode"; 0 for a body that is not JSON or has no code;
    // 8787 when reading raised.
    int32_t parseJSONResponse(const Text& body);

protected:
    int32_t readCode(const Reply& value) const;

private:
    CodeReading reading_;
};

}  // namespace kesto
