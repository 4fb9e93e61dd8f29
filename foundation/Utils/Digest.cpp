/*
 * Shortens a text to a fixed-length digest text.
 */
#include "foundation/Utils/Digest.h"

#include "foundation/Base64.h"
#include "foundation/Types.h"
#include "platform/Crypto.h"

namespace kesto::Utils {

std::string encryptWithSHA512(const std::string& text) {
    const Bytes digest = platform::Crypto::sha512(bytesOf(text));
    // Base64 carries 6 bits a character, so 32 characters hold 24 digest bytes.
    return Base64::encode(digest.data(), 32).substr(0, 32);
}

}  // namespace kesto::Utils
