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
    // Appended piece by piece: GCC 12 at -O3 warns falsely on a literal joined to a temporary.
    std::string token = "T";
    token += std::to_string(++session.tokenCounter);
    token += '-';
    token += FieldCipher::randomHex(16);
    return token;
}

}  // namespace kesto::sim
