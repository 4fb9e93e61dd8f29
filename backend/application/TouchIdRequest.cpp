/*
 * Builds the Touch ID request dictionary by walking a table that pairs each key with a pointer to
 * its member.
 */
#include "backend/application/TouchIdRequest.h"

namespace kesto {

platform::Value TouchIdRequest::readObject(const std::optional<platform::Value>& /*params*/) const {
    platform::Value dictionary = platform::Value::object();
    const std::pair<const char*, const Text*> fields[] = {{"touchToken", &touchToken},
                                                          {"clientNonce", &clientNonce},
                                                          {"deviceId", &deviceId},
                                                          {"tokenID", &tokenId}};
    // The pointers lead to Text members, so the first * reaches the Text and the second its
    // content.
    for (const auto& [key, value] : fields)
        if (*value) dictionary.set(key, **value);
    return dictionary;
}

}  // namespace kesto
