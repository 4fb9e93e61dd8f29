/*
 * Hands each POST the server receives to the backend and copies the status, body and delay of its
 * answer into the server's own reply type.
 */
#include "sim/server/SessionBackendServer.h"

namespace kesto::sim {

void serveSessionBackend(HttpsServer& server, std::shared_ptr<SessionBackend> backend) {
    server.setHandler([backend](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        // Requests with another method stop here, so the backend neither answers nor records them.
        if (request.method != "POST") return std::nullopt;
        const SessionBackend::Reply reply = backend->handle(request.path, request.body);
        ScriptedReply scripted;
        scripted.status = reply.status;
        scripted.body = reply.body;
        scripted.delay = reply.delay;
        return scripted;
    });
}

}  // namespace kesto::sim
