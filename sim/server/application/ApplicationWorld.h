#pragma once
// The application part of the back-end double's world: what the app-wide
// calls read and change for each customer (the people and group unread
// counts, the choice to receive invoices in the app, the Touch ID token of
// each device) and the info card that is active now. Seeded from the
// fixture's "application" section; the purchases count comes from the
// merchant part (the customer's due payments), so a paid request lowers it.
//
// Plain values inside the World, guarded by the double's lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Value.h"
#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct ApplicationAccount {
    std::string customer;  // mobile number
    bool receiveInvoices = false;
    std::map<std::string, std::string> touchIdTokens;  // device id -> Touch ID token
};

struct InfoCard {
    std::string infoCardId;
    std::string infoCardName;
    std::string publishedDate;
    platform::Value infoCardTemplate;  // {"infocard": {"page": [...]}}, or null
    // Whether the log-on answer names this card. The standard fixture's card
    // is not named, so that the journeys that are not about it see no card.
    bool namedAtLogOn = false;
};

struct ApplicationWorld {
    std::vector<ApplicationAccount> accounts;
    std::optional<InfoCard> activeInfoCard;

    // The customer's account; a customer the fixture does not list starts
    // with nothing unread, no invoices and no Touch ID.
    ApplicationAccount& accountOf(const std::string& customer);
};

// Seeds `world` from the fixture's "application" section.
void seedApplicationWorld(ApplicationWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
