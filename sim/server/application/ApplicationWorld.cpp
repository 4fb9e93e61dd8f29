#include "sim/server/application/ApplicationWorld.h"

#include "sim/server/FixtureEntry.h"

namespace kesto::sim {

using platform::Value;

ApplicationAccount& ApplicationWorld::accountOf(const std::string& customer) {
    for (auto& account : accounts)
        if (account.customer == customer) return account;
    ApplicationAccount account;
    account.customer = customer;
    accounts.push_back(std::move(account));
    return accounts.back();
}

ApplicationWorld ApplicationWorld::fromFixture(const Value& section, const FixtureEntry::Fail& fail) {
    ApplicationWorld world;
    const FixtureEntry application(section, "\"application\"", fail);
    application.forEach("accounts", [&](const FixtureEntry& entry) {
        ApplicationAccount account;
        account.customer = entry.text("customer");
        if (account.customer.empty()) fail("an application account names no customer");
        account.peopleUnreadCount = entry.integer("peopleUnreadCount");
        account.groupUnreadCount = entry.integer("groupUnreadCount");
        account.receiveInvoices = entry.flag("receiveInvoices");
        world.accounts.push_back(std::move(account));
    });
    if (const auto* card = section.find("activeInfoCard")) {
        const FixtureEntry entry(*card, "\"activeInfoCard\"", fail);
        InfoCard active{entry.text("infoCardId"), entry.text("infoCardName"), entry.text("publishedDate"),
                        Value::null()};
        if (active.infoCardId.empty()) fail("the active info card has no id");
        if (const auto* pages = card->find("infoCardTemplate")) {
            if (!pages->isObject() && !pages->isNull()) fail("the info card's template is not an object");
            active.infoCardTemplate = *pages;
        }
        world.activeInfoCard = std::move(active);
    }
    return world;
}

}  // namespace kesto::sim
