#pragma once
// What the card journeys share: the card processor's page when it is on top,
// the customer's cards as the double's world holds them and the calls the
// app made. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"

namespace kesto {
class CardDetailsViewController;
}

namespace platform::ui {
class NavigationController;
}

namespace kesto::sim {

// The customer of the card journeys.
inline constexpr const char* kCardCustomer = "98765432";

// The card processor's page when the app shows it on top, else null.
std::shared_ptr<CardDetailsViewController> shownProcessorPage();

// The customer's cards at the bank, as a person would read them:
// "VISA ending 1234 (default, expired), ...".
std::string cardsAtTheBank(World& world, const std::string& mobileNumber);

// What the app asked of the bank from the `from`-th recorded call on: each
// call's endpoint key, or its path when it has none, joined by ", ".
std::string callsSince(const BackendDouble& backend, std::size_t from);

// The fields `keys` of the last recorded call to `endpointKey`, as
// "key=value, ..."; "(no call)" when there was none.
std::string lastCallFields(const BackendDouble& backend, const std::string& endpointKey,
                           const std::vector<std::string>& keys);

}  // namespace kesto::sim
