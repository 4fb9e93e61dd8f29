/*
 * Checks a request body for a handler and notes what it finds on the call's record. Problems are
 * appended as text and do not stop the request; the handler decides from the returned bool or
 * nullopt how to answer. Deciphering a body field looks the key up, then goes through the same
 * function as a loose value.
 */
#include "sim/server/CallChecks.h"

#include <algorithm>

#include "sim/server/FieldCipher.h"

namespace kesto::sim {

bool bodyHasKeys(EndpointCall& call, std::initializer_list<const char*> required,
                 std::initializer_list<const char*> optional) {
    bool complete = true;
    for (const char* key : required) {
        // Goes on after a missing key, so each one is noted.
        if (call.body().contains(key)) continue;
        call.record.problems.push_back(std::string("body has no ") + key);
        complete = false;
    }
    for (const auto& [key, value] : call.body().entries()) {
        auto named = [&](const char* name) { return key == name; };
        // Extra keys are noted but leave the result alone: with a and b required, a body of a, b
        // and c gives one problem and still true.
        if (std::none_of(required.begin(), required.end(), named) &&
            std::none_of(optional.begin(), optional.end(), named))
            call.record.problems.push_back("body has an unexpected " + key);
    }
    return complete;
}

std::optional<std::string> decipheredText(EndpointCall& call, const std::vector<uint8_t>& dataKey,
                                          const platform::Value& value, const std::string& name) {
    std::optional<std::string> plain;
    // A value that is not text leaves plain empty and so ends in the same problem as a failed
    // decipher.
    if (value.isText()) plain = FieldCipher::decipherText(dataKey, *value.asText());
    if (!plain) {
        call.record.problems.push_back(name + " does not decipher under the token's data key");
        return std::nullopt;
    }
    // A later value under the same name overwrites the earlier one.
    call.record.deciphered[name] = *plain;
    return plain;
}

std::optional<std::string> decipheredField(EndpointCall& call, const std::vector<uint8_t>& dataKey,
                                           const std::string& key) {
    const auto* value = call.body().find(key);
    if (!value) {
        call.record.problems.push_back("body has no " + key);
        return std::nullopt;
    }
    return decipheredText(call, dataKey, *value, key);
}

}  // namespace kesto::sim
