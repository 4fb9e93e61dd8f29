/*
 * Computes the MAC in the one overload that takes key bytes; the text-key form and both string
 * forms route through it.
 */
#include "foundation/HmacSha512.h"

#include "foundation/TFLEncodeDecode.h"
#include "platform/Crypto.h"

namespace kesto::HmacSha512 {

Bytes doHmacSha512ToData(const Bytes& message, const Bytes& keyData) {
    // The platform call takes the key first; both arguments are Bytes, so a swap would compile and
    // give another MAC.
    return platform::Crypto::hmacSha512(keyData, message);
}

Bytes doHmacSha512ToData(const Bytes& message, const std::string& key) {
    return doHmacSha512ToData(message, bytesOf(key));
}

std::string doHmacSha512ToString(const Bytes& message, const Bytes& keyData) {
    return TFLEncodeDecode::encodeByBase64(doHmacSha512ToData(message, keyData));
}

std::string doHmacSha512ToString(const Bytes& message, const std::string& key) {
    return TFLEncodeDecode::encodeByBase64(doHmacSha512ToData(message, key));
}

std::string convertHMACToString(const Bytes& mac) { return TFLEncodeDecode::encodeByBase64(mac); }

}  // namespace kesto::HmacSha512
