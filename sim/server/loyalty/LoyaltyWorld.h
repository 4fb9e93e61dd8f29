#pragma once
// What the merchant service knows for the loyalty and business-search calls:
// the loyalty programmes customers can join, each customer's memberships
// (member id and the service's enrolment number), and the merchants' sale
// units with their positions for the search near the device. Seeded from the
// "loyalty" section of the world fixture; enrolling, changing and leaving
// change the memberships, so they show in the next list the app fetches.
//
// Plain values inside the World, guarded by the double's mutex.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct LoyaltyProgramme {
    std::string programId;
    std::string name;
    std::string description;
    std::string logoId;     // "0": no logo
    std::string updatedOn;  // the logo's version
};

struct LoyaltyMembership {
    std::string mobileNumber;  // the customer's
    std::string programId;
    std::string memberId;         // as the customer typed it
    std::string enrolmentNumber;  // the service's
};


struct LoyaltyWorld {
    std::vector<LoyaltyProgramme> programmes;
    std::vector<LoyaltyMembership> memberships;
    uint64_t counter = 0;  // for enrolment numbers

    const LoyaltyProgramme* programme(const std::string& programId) const;
    size_t membershipCount(const std::string& mobileNumber) const;
};

// Seeds `world` from the fixture's "loyalty" section.
void seedLoyaltyWorld(LoyaltyWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
