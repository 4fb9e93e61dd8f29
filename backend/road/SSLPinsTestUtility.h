#pragma once
// Builds the pin set from the certificates the app ships: one entry, the REST
// host, with the DER certificate resource named after it ("<host>.der"), or
// the older one ("<host>_older.der") once the application delegate has
// switched to the older set. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"

namespace kesto::SSLPinsTestUtility {

// {"<REST host>": [<certificate bytes>]}, or nullopt when the resource is missing.
std::optional<platform::Value> setupTestSSLPinsDictionnary();
// The raw bytes of the resource "<name>.der", or nullopt.
std::optional<std::vector<uint8_t>> loadCertificateFromFile(const std::string& name);

}  // namespace kesto::SSLPinsTestUtility
