#pragma once
// Checks that handlers of every area make on what the app sent: the body's
// keys, and the enciphered fields deciphered under the token's data key.
// What is deciphered goes into the request's record for tests (never to a
// log); what is wrong goes into its problems. Stateless.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/EndpointTable.h"

namespace kesto::sim {

// Records a problem for each key of `required` the body lacks and each key
// that is neither required nor `optional`; false when a required key is
// missing.
bool bodyHasKeys(EndpointCall& call, std::initializer_list<const char*> required,
                 std::initializer_list<const char*> optional = {});

// The clear text of the enciphered text field `key`, recorded under `key`;
// nullopt (and a problem) when it is missing or does not decipher.
std::optional<std::string> decipheredField(EndpointCall& call, const std::vector<uint8_t>& dataKey,
                                           const std::string& key);
// The same for an enciphered text that is not a body field of its own (an
// element of a list), recorded under `name`.
std::optional<std::string> decipheredText(EndpointCall& call, const std::vector<uint8_t>& dataKey,
                                          const platform::Value& value, const std::string& name);

// "true" / "false".
inline const char* flagText(bool value) { return value ? "true" : "false"; }

}  // namespace kesto::sim
