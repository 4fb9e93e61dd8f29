// The analytics web-view bridge's JSON reader over a page's "wtdc:" call.
// Properties: it never fails on any text; a read gives either a value or an
// error message, never both; reading the same text twice gives the same
// answer (the reader's position starts afresh).
#include "WTDC/WTUIWebViewDelegate.h"
#include "fuzz/FuzzCheck.h"

namespace {

size_t countTexts(const kesto::WTUIWebViewDelegate::JsonValue& value) {
    if (value.text()) return 1;
    size_t count = 0;
    if (const auto* array = value.array()) {
        for (const auto& entry : *array) count += countTexts(entry);
    }
    if (const auto* object = value.object()) {
        for (const auto& [key, entry] : *object) count += 1 + countTexts(entry);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = kesto::fuzz::text(data, size);
    kesto::WTUIWebViewDelegate reader;
    std::string error;
    const auto value = reader.parseJson(input, error);
    kesto::fuzz::check(value.has_value() != !error.empty(), "a value or an error, never both");
    std::string again;
    const auto second = reader.parseJson(input, again);
    kesto::fuzz::check(again == error, "the same error twice");
    kesto::fuzz::check(second.has_value() == value.has_value(), "the same answer twice");
    if (value) {
        kesto::fuzz::check(!value->mark(), "a lone mark is no value");
        kesto::fuzz::check(countTexts(*value) == countTexts(*second), "the same value twice");
        std::string tokenError;
        const auto tokens = kesto::WTUIWebViewDelegate::tokenizeJson(input, tokenError);
        kesto::fuzz::check(countTexts(*value) <= tokens.size(), "every text comes from a token");
    }
    return 0;
}
