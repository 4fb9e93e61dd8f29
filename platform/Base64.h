#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) for the stores and formats
// the platform writes: the keychain file, property-list data. Stateless.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::Base64 {

std::string encode(const uint8_t* bytes, size_t length);
std::string encode(const std::vector<uint8_t>& bytes);

// YES for the 64 characters of the alphabet ("=" is padding, not one of them).
bool isAlphabet(char c);

// Strict: whole groups of four, at most two "=" and only at the end, nothing
// outside the alphabet. With `skipWhitespace`, spaces, tabs and line breaks
// anywhere are passed over first (as property lists lay their data out).
std::optional<std::vector<uint8_t>> decode(std::string_view text, bool skipWhitespace = false);

}  // namespace platform::Base64
