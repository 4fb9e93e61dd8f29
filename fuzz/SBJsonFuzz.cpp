// The system's own JSON parser and writer. Property: whatever the parser
// reads, the writer writes, and the parser reads that text back as the same
// value, which writes as the same text (the human-readable form too).
#include "backend/road/SBJsonParser.h"
#include "backend/road/SBJsonWriter.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = kesto::fuzz::text(data, size);
    kesto::SBJsonParser parser;
    const auto value = parser.fragmentWithString(input);
    // An object or array read as a fragment reads the same as a whole body.
    const auto whole = kesto::SBJsonParser().objectWithString(input);
    if (whole) kesto::fuzz::check(value && *value == *whole, "a body is a fragment too");
    if (value && !whole) kesto::fuzz::check(!value->isArray() && !value->isObject(), "containers read as bodies");
    if (!value) return 0;

    for (const bool readable : {false, true}) {
        kesto::SBJsonWriter writer;
        writer.setHumanReadable(readable);
        const auto written = writer.stringWithFragment(*value);
        kesto::fuzz::check(written.has_value(), "what was read is written");
        const auto back = kesto::SBJsonParser().fragmentWithString(*written);
        kesto::fuzz::check(back.has_value(), "written text reads", *written);
        kesto::fuzz::check(*back == *value, "round trip keeps the value", *written);
        kesto::SBJsonWriter again;
        again.setHumanReadable(readable);
        kesto::fuzz::check(again.stringWithFragment(*back) == written, "writing is stable", *written);
    }
    return 0;
}
