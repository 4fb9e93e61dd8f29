#include "sim/server/BackendDoubleServer.h"

namespace kesto::sim {

void serveBackendDouble(HttpsServer& server, std::shared_ptr<BackendDouble> backend) {
    server.setHandler([backend](const RecordedRequest& request) -> std::optional<ScriptedReply> {
        // The calls are POSTs; a GET asks for a picture the double serves by path.
        Reply reply;
        if (request.method == "POST")
            reply = backend->handle(request.path, request.body, request.headers);
        else if (request.method == "GET")
            reply = backend->fetchFile(request.path, request.headers);
        else
            return std::nullopt;
        ScriptedReply scripted;
        scripted.status = reply.status;
        scripted.body = reply.body;
        scripted.delay = reply.delay;
        scripted.contentType = reply.contentType;
        scripted.dropConnection = reply.dropConnection;
        return scripted;
    });
}

}  // namespace kesto::sim
