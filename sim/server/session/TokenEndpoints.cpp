// The unauthorised token (its data key unwrapped under the device's channel
// key) and the configuration the app reads with it.
#include "sim/server/FieldCipher.h"
#include "sim/server/session/SessionEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

// Hands out a session token and serves the configuration to the holder of one. requestToken needs
// the channel key that the key agreement left under the same deviceID; it unwraps the app's
// 32-byte data key with it and files that key under the new token. configuration then asks for a
// known token and copies the world's entries into its reply.
Value requestToken(EndpointCall& call) {
    const auto deviceId = call.text("deviceID");
    const auto wrapped = call.text("encryptionKey");
    const auto version = call.text("applicationVersion");
    const auto os = call.text("deviceOS");
    if (!deviceId || !wrapped || !version || os != std::optional<std::string>("iOS"))
        return badBody(call, "token request misses a value");
    SessionState& session = call.world.session;
    auto found = session.channels.find(*deviceId);
    // A channel that was opened but not finalized has no key yet and is refused like an unknown
    // device.
    if (found == session.channels.end() || !found->second.key)
        return badBody(call, "no agreed channel key for the device");
    auto dataKey = FieldCipher::decipher(*found->second.key, *wrapped);
    if (!dataKey || dataKey->size() != 32) return badBody(call, "data key does not unwrap under the channel key");
    const std::string token = newSessionToken(session);
    session.dataKeys[token] = *dataKey;
    call.record.deciphered["dataKey"] = FieldCipher::base64(*dataKey);
    return EndpointCall::success({{"tokenID", token}});
}

Value configuration(EndpointCall& call) {
    if (!call.caller(TokenPlace::body, Caller::anyToken)) return unknownToken(call);
    // The language must be present but does not change which entries are sent.
    if (!call.text("languageCode")) return badBody(call, "no languageCode");
    Value reply = EndpointCall::success();
    for (const auto& [key, value] : call.world.configuration.entries()) reply.set(key, value);
    return reply;
}

}  // namespace

void registerTokenEndpoints(EndpointTable& table) {
    table.add("REQUEST_UNAUTHORIZED_TOKEN_URL", requestToken);
    table.add("GET_CONFIG_PARAMETERS_URL", configuration);
}

}  // namespace kesto::sim
