#pragma once
// How the back-end double answers an endpoint: a handler registered under the
// endpoint's key from the app's endpoint list ("ServiceURL.plist"), given the
// request and the shared world, answering the reply object. Each endpoint
// area registers its handlers from its own folder (sim/server/session/, ...);
// the table refuses a key the endpoint list does not have, so a misspelled
// key fails when the double is made instead of answering 404 for ever.
//
// Plain values; the double calls handlers under its lock.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "sim/server/EndpointCall.h"
#include "sim/server/ServiceUrlTable.h"

namespace kesto::sim {

using EndpointHandler = std::function<platform::Value(EndpointCall&)>;

class EndpointTable {
public:
    EndpointTable();

    // Throws std::invalid_argument for a key the endpoint list does not name
    // or one that already has a handler.
    void add(const std::string& endpointKey, EndpointHandler handler);
    // The calls the app addresses by a literal path on one of the two service
    // bases instead of by a key of the list (the newer road, the dictionary
    // bodies): registered under their request path, which is then also their
    // key for faults and records ("/p2bMobileWebService/v1/payment/p2b/approve").
    // Throws std::invalid_argument for a path on neither base or one that
    // already has a handler.
    void addPath(const std::string& requestPath, EndpointHandler handler);
    // The key a request path is handled under: the list's key for its path,
    // else the path itself when a handler was registered for it, else "".
    std::string keyForRequestPath(const std::string& requestPath) const;
    const EndpointHandler* find(const std::string& endpointKey) const;
    std::vector<std::string> keys() const;
    const ServiceUrlTable& urls() const { return urls_; }

private:
    ServiceUrlTable urls_;
    std::map<std::string, EndpointHandler> handlers_;
};

// The table with every area's handlers.
EndpointTable standardEndpoints();

}  // namespace kesto::sim
