/*
 * Finds a customer's application account by mobile number and fills the accounts and the active
 * info card from the fixture. A lookup that matches nothing adds an account, so even a call that
 * only reads can grow the list.
 */
#include "sim/server/application/ApplicationWorld.h"

namespace kesto::sim {

using platform::Value;

// The reference points into the accounts vector, so adding another customer's account may move the
// storage and leave it dangling; finish with it before looking up someone else.
ApplicationAccount& ApplicationWorld::accountOf(const std::string& customer) {
    for (auto& account : accounts)
        if (account.customer == customer) return account;
    ApplicationAccount account;
    account.customer = customer;
    accounts.push_back(std::move(account));
    return accounts.back();
}

void seedApplicationWorld(ApplicationWorld& world, const FixtureReader& section) {
    for (const auto& element : section.objects("accounts")) {
        const FixtureReader entry = section.in(element, "account");
        ApplicationAccount account;
        account.customer = entry.requiredText("customer");
        account.receiveInvoices = entry.flag("receiveInvoices");
        world.accounts.push_back(std::move(account));
    }
    if (section.has("activeInfoCard")) {
        const FixtureReader card = section.section("activeInfoCard");
        InfoCard active{card.requiredText("infoCardId"), card.text("infoCardName"), card.text("publishedDate"),
                        Value::null()};
        // A missing or null template leaves the card with a null one; any other value that is not
        // an object is refused.
        if (const Value* pages = card.find("infoCardTemplate")) {
            if (!pages->isObject() && !pages->isNull()) card.refuse("\"infoCardTemplate\" is not an object");
            active.infoCardTemplate = *pages;
        }
        active.namedAtLogOn = card.flag("namedAtLogOn");
        world.activeInfoCard = std::move(active);
    }
}

}  // namespace kesto::sim
