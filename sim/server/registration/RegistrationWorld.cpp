/*
 * Makes the SMS codes of the registration double and keeps each one sent, so that the latest for a
 * number can be read back.
 */
#include "sim/server/registration/RegistrationWorld.h"

#include <cstdio>

namespace kesto::sim {

std::string RegistrationWorld::sendCode(const std::string& mobileNumber) {
    std::string code = fixedSmsCode;
    if (code.empty()) {
        // Not secret: the double's codes only need to differ from one SMS to the next.
        char digits[8];
        // The first codes from a counter at 0 are "9022" and "6941". As 7919 shares no factor with
        // 10000, a code returns only after 10000 steps.
        std::snprintf(digits, sizeof digits, "%04u", static_cast<unsigned>((++counter * 7919 + 1103) % 10000));
        code = digits;
    }
    sentCodes.push_back({mobileNumber, code});
    return code;
}

std::string RegistrationWorld::lastCodeSentTo(const std::string& mobileNumber) const {
    // Searched from the newest, since a number may have been sent several codes.
    for (auto it = sentCodes.rbegin(); it != sentCodes.rend(); ++it)
        if (it->mobileNumber == mobileNumber) return it->code;
    return "";
}

void seedRegistrationWorld(RegistrationWorld& world, const FixtureReader& section) {
    world.fixedSmsCode = section.text("fixedSmsCode");
    world.wrongCodeLimit = static_cast<int>(section.integer("wrongCodeLimit", 3));
    if (world.wrongCodeLimit < 1) section.refuse("wrongCodeLimit must be at least 1");
}

}  // namespace kesto::sim
