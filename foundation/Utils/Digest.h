#pragma once
// The SHA-512 digest operation: the first 32 characters of the table codec's
// Base64 of the first 32 bytes of the text's SHA-512 digest. Stateless.

#include <string>

namespace kesto::Utils {

// Always 32 characters.
std::string encryptWithSHA512(const std::string& text);

}  // namespace kesto::Utils
