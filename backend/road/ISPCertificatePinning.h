#pragma once
// The pin file and the pin test. The pin file ("SSLPins.plist" in the app's
// Library folder) holds the pin set: host name to an array of DER
// certificates. The pin test answers whether a server's certificate chain
// holds one of the certificates pinned for the challenged host, compared byte
// by byte anywhere in the chain (leaf, intermediate or root). Main thread.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/UrlLoading.h"
#include "platform/Value.h"

namespace kesto::ISPCertificatePinning {

// Writes the pin set to the pin file, atomically. NO for a missing set, one
// that cannot be written as a property list, or a failed write.
[[nodiscard]] bool setupSSLPinsUsingDictionnary(const std::optional<platform::Value>& pins);
// YES when a certificate pinned for `domain` equals one of the trust's chain.
// NO for a missing argument, an unreadable pin file, or no pins for the host.
bool verifyPinnedCertificateForTrust(const platform::TrustChallenge* trust,
                                     const std::optional<std::string>& domain);

// Where the pin file lives: "~/Library/SSLPins.plist" in the app's sandbox.
std::filesystem::path pinFilePath();

}  // namespace kesto::ISPCertificatePinning
