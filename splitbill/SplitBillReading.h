#pragma once
// How the split-bill objects read the values of a reply: every value as text
// by the business objects' null rule (ReplyText::businessObjects.textOrEmpty:
// a missing key, a JSON null and the texts "<null>" and "(null)" give the
// empty text), flags only for the exact text "true", counts and ids by their
// leading digits. Also the person-to-person
// base address the split-bill calls are sent to.
// Stateless; main thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Decimal.h"
#include "platform/Value.h"

namespace kesto::SplitBillReading {

// YES only for the exact text "true" under `key`.
bool flag(const platform::Value& object, std::string_view key);
// The integer value of the text (its leading digits; 0 when none).
int64_t integer(std::string_view text);
// The text without the spaces, tabs and line breaks at its ends.
std::string trimmed(std::string_view text);
// The text with every character of `characters` removed.
std::string removing(std::string text, std::string_view characters);
// A decimal read from text ("." separator, no grouping); zero for an empty or
// unreadable text, so that arithmetic on it stays exact.
platform::Decimal decimal(std::string_view text);
// "https://host/p2pMobileWebService/" followed by the path.
std::string url(const std::string& path);

}  // namespace kesto::SplitBillReading
