#pragma once
// The two value forms every foundation operation speaks: a possibly-missing text
// (nil is kept apart from "") and a run of bytes (never held in a std::string).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kesto {

using Text = std::optional<std::string>;
using Bytes = std::vector<uint8_t>;

// A possibly-missing text as shown: "" where it is missing.
inline std::string valueOrEmpty(const Text& text) { return text.value_or(""); }

// The UTF-8 bytes of a text.
inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

}  // namespace kesto
