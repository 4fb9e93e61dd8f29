#pragma once
// Puts a BackendDouble behind the loopback HTTPS server, so that the app's
// real transport (libcurl, pinning) talks to the double over TLS. The server
// keeps the double alive (shared) through its handler.
#include <memory>

#include "sim/server/BackendDouble.h"
#include "sim/server/HttpsServer.h"

namespace kesto::sim {

void serveBackendDouble(HttpsServer& server, std::shared_ptr<BackendDouble> backend);

}  // namespace kesto::sim
