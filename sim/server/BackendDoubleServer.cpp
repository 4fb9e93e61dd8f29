#include "sim/server/BackendDoubleServer.h"

namespace kesto::sim {

void serveBackendDouble(HttpsServer& server, std::shared_ptr<BackendDouble> backend) {
    server.setHandler([backend](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        if (request.method != "POST") return std::nullopt;
        const Reply reply = backend->handle(request.path, request.body, request.headers);
        ScriptedReply scripted;
        scripted.status = reply.status;
        scripted.body = reply.body;
        scripted.delay = reply.delay;
        scripted.dropConnection = reply.dropConnection;
        return scripted;
    });
}

}  // namespace kesto::sim
