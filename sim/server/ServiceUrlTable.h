#pragma once
// The endpoint list "ServiceURL.plist" as the back-end double reads it: the
// same resource the app reads, mapping each key to its path below the
// person-to-person base. Read once when made; plain value afterwards.
#include <map>
#include <optional>
#include <string>

namespace kesto::sim {

class ServiceUrlTable {
public:
    // Reads the list from the shared resources; empty when it cannot.
    ServiceUrlTable();

    static constexpr const char* p2pBasePath = "/p2pMobileWebService/";
    static constexpr const char* p2bBasePath = "/p2bMobileWebService/";

    // The key whose path the request path ("/p2pMobileWebService/<path>") names.
    std::optional<std::string> keyForPath(const std::string& requestPath) const;
    std::optional<std::string> pathForKey(const std::string& key) const;
    size_t size() const { return paths_.size(); }

private:
    std::map<std::string, std::string> paths_;  // key -> path
};

}  // namespace kesto::sim
