#pragma once
// Puts a SessionBackend behind the loopback HTTPS server, so that the app's
// real transport (libcurl, pinning) talks to the double over TLS. The server
// keeps the backend alive (shared) through its handler.
#include <memory>

#include "sim/server/HttpsServer.h"
#include "sim/server/SessionBackend.h"

namespace kesto::sim {

void serveSessionBackend(HttpsServer& server, std::shared_ptr<SessionBackend> backend);

}  // namespace kesto::sim
