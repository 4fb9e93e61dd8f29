/*
 * Reads a bundled DER certificate and wraps its bytes in an array keyed by the REST host. The
 * application delegate's older-certificate flag picks the resource, so the set has to be built
 * again after that flag changes.
 */
#include "backend/road/SSLPinsTestUtility.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/BackendHosts.h"
#include "platform/FileSystem.h"
#include "platform/Resources.h"

namespace kesto::SSLPinsTestUtility {

using platform::Value;

std::optional<std::vector<uint8_t>> loadCertificateFromFile(const std::string& name) {
    const auto path = platform::Resources::main().pathForResource(name, "der");
    if (!path) return std::nullopt;
    return platform::FileSystem::readAll(*path);
}

std::optional<Value> setupTestSSLPinsDictionnary() {
    const auto app = AppDelegateServices::shared();
    const bool older = app && app->isOlderCertificate();
    const std::string& host = BackendHosts::restHost();
    // Only the resource name gets the suffix; the key stays the plain host in both cases. Without
    // a delegate the current certificate is used.
    auto certificate = loadCertificateFromFile(older ? host + "_older" : host);
    if (!certificate) return std::nullopt;
    return Value::object({{host, Value::array({Value::fromBytes(std::move(*certificate))})}});
}

}  // namespace kesto::SSLPinsTestUtility
