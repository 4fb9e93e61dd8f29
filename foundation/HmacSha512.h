#pragma once
// HMAC-SHA512 as the Touch ID log-on and set-up use it. These are the
// application delegate's MAC operations; the shell's AppDelegate forwards to
// them. The first argument is always the message, the second the key.
// Stateless; nothing here is ever logged (keys and tokens pass through).

#include <string>

#include "foundation/Types.h"

namespace kesto::HmacSha512 {

// The 64-byte MAC of the message under the key bytes.
Bytes doHmacSha512ToData(const Bytes& message, const Bytes& keyData);
// The same under the key text's UTF-8 bytes.
Bytes doHmacSha512ToData(const Bytes& message, const std::string& key);
// Base64 of the MACs above: always 88 characters ending in "==".
std::string doHmacSha512ToString(const Bytes& message, const Bytes& keyData);
std::string doHmacSha512ToString(const Bytes& message, const std::string& key);
// Base64 of the bytes.
std::string convertHMACToString(const Bytes& mac);

}  // namespace kesto::HmacSha512
