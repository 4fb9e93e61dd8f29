#include "sim/server/session/SessionEndpoints.h"

#include "sim/server/FieldCipher.h"

namespace kesto::sim {

void registerSessionEndpoints(EndpointTable& table) {
    registerKeyAgreementEndpoints(table);
    registerTokenEndpoints(table);
    registerLogOnEndpoints(table);
}

std::string newSessionToken(SessionState& session) {
    return "T" + std::to_string(++session.tokenCounter) + "-" + FieldCipher::randomHex(16);
}

std::optional<TokenSession> tokenSession(EndpointCall& call, bool loggedOn) {
    const auto token = call.text("tokenID");
    const SessionState& session = call.world.session;
    const auto key = token ? session.dataKeys.find(*token) : session.dataKeys.end();
    if (key == session.dataKeys.end()) return std::nullopt;
    const auto customer = session.loggedOn.find(*token);
    if (loggedOn && customer == session.loggedOn.end()) return std::nullopt;
    return TokenSession{*token, key->second, customer == session.loggedOn.end() ? "" : customer->second};
}

}  // namespace kesto::sim
