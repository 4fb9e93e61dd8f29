#include "sim/server/session/SessionEndpoints.h"

#include "sim/server/FieldCipher.h"

namespace kesto::sim {

void registerSessionEndpoints(EndpointTable& table) {
    registerKeyAgreementEndpoints(table);
    registerTokenEndpoints(table);
    registerLogOnEndpoints(table);
    registerBankIdEndpoints(table);
}

std::string newSessionToken(SessionState& session) {
    return "T" + std::to_string(++session.tokenCounter) + "-" + FieldCipher::randomHex(16);
}

}  // namespace kesto::sim
