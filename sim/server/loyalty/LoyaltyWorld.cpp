/*
 * Looks up programmes and counts a customer's memberships by plain scans, and fills both lists
 * from the fixture. Programmes have to be seeded first, because each membership is checked against
 * those already loaded.
 */
#include "sim/server/loyalty/LoyaltyWorld.h"

#include <algorithm>

namespace kesto::sim {

// Gives null for an unknown id. The pointer leads into the programmes list, so it must not be kept
// once that list grows or the world is replaced, as a successful enrolment does.
const LoyaltyProgramme* LoyaltyWorld::programme(const std::string& programId) const {
    for (const auto& programme : programmes)
        if (programme.programId == programId) return &programme;
    return nullptr;
}

size_t LoyaltyWorld::membershipCount(const std::string& mobileNumber) const {
    return std::count_if(memberships.begin(), memberships.end(),
                         [&](const LoyaltyMembership& m) { return m.mobileNumber == mobileNumber; });
}

void seedLoyaltyWorld(LoyaltyWorld& world, const FixtureReader& section) {
    for (const auto& entry : section.objects("programmes")) {
        const FixtureReader in = section.in(entry, "programme");
        // The "0" default marks a programme without a logo, which the endpoint then leaves out.
        world.programmes.push_back({in.requiredText("programId"), in.text("name"), in.text("description"),
                                    in.text("logoId", "0"), in.text("updatedOn")});
    }
    for (const auto& entry : section.objects("memberships")) {
        const FixtureReader in = section.in(entry, "membership");
        world.memberships.push_back({in.requiredText("mobileNumber"), in.requiredText("programId"),
                                     in.requiredText("memberId"), in.requiredText("enrolmentNumber")});
        if (!world.programme(world.memberships.back().programId)) in.refuse("names no programme");
    }
}

}  // namespace kesto::sim
