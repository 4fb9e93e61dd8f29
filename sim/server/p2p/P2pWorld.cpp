/*
 * Fills the person-to-person state from a fixture section and looks things up in it by linear
 * search. Seeding runs first and stores people before conversations, since a conversation is
 * checked against the people already read. Later, a caller picks a customer's conversation list
 * with conversationsOf and hands it to the static finders, which return pointers or references
 * into that list rather than copies. Payment registrations sit apart in a map by payment id, where
 * the issuer page step looks one up and leaves its outcome.
 */
#include "sim/server/p2p/P2pWorld.h"

namespace kesto::sim {

using platform::Value;

// The pointer aims into the people vector, so it holds only until that vector grows. With
// duplicate numbers the first person wins.
const P2pPerson* P2pWorld::personWithMobileNumber(const std::string& mobileNumber) const {
    for (const auto& person : people)
        if (person.mobileNumber == mobileNumber) return &person;
    return nullptr;
}

P2pConversations& P2pWorld::conversationsOf(const std::string& customerNumber) {
    if (customer.empty() || customerNumber.empty() || customerNumber == customer) return conversations;
    // The first use of a number inserts an empty list. Map nodes stay put, so the reference
    // survives other customers being added.
    return laterCustomers[customerNumber];
}

const P2pConversation* P2pWorld::findConversation(const P2pConversations& list, const std::string& mobileNumber) {
    for (const auto& conversation : list)
        if (conversation.mobileNumber == mobileNumber) return &conversation;
    return nullptr;
}

P2pConversation& P2pWorld::conversationWith(P2pConversations& list, const std::string& mobileNumber) {
    for (auto& conversation : list)
        if (conversation.mobileNumber == mobileNumber) return conversation;
    // Appending can move the whole vector, so conversation pointers and references taken earlier
    // from this list must be fetched again.
    list.push_back(P2pConversation{mobileNumber, {}, 0});
    return list.back();
}

// Ids are matched across the whole list, so an id used in two conversations yields the earlier
// one. Adding items or conversations can invalidate the pair.
std::pair<P2pConversation*, P2pItem*> P2pWorld::findItem(P2pConversations& list, const std::string& transactionId) {
    for (auto& conversation : list)
        for (auto& item : conversation.items)
            if (item.transactionId == transactionId) return {&conversation, &item};
    return {nullptr, nullptr};
}

// Expects a fresh world: people and conversations are appended, not replaced, so a second call
// would double them.
void seedP2pWorld(P2pWorld& world, const FixtureReader& section) {
    world.customer = section.text("customer");
    world.surchargeFee = section.text("surchargeFee", world.surchargeFee);
    const std::string threshold = section.text("threeDSecureFrom");
    world.threeDSecureFrom = threshold.empty() ? 0 : Value::integerValueOfText(threshold);
    world.threeDSecureURL = section.text("threeDSecureURL");
    // An empty outcome leaves the default "OK" standing.
    if (const std::string outcome = section.text("threeDSecureOutcome"); !outcome.empty())
        world.threeDSecureOutcome = outcome;
    world.accountNumber = section.text("accountNumber");
    world.cardType = section.text("cardType", world.cardType);
    world.cardNumber = section.text("cardNumber");
    for (const auto& entry : section.objects("people")) {
        const FixtureReader r = section.in(entry, "person");
        P2pPerson person;
        person.mobileNumber = r.requiredText("mobileNumber");
        person.firstName = r.text("firstName");
        person.lastName = r.text("lastName");
        person.registered = r.flag("registered", person.registered);
        person.profileId = r.text("profileId");
        person.profilePhotoId = r.text("profilePhotoId");
        person.profilePhotoUpdatedDate = r.text("profilePhotoUpdatedDate");
        person.profileStatus = r.text("profileStatus", person.profileStatus);
        person.accountStatus = r.text("accountStatus", person.accountStatus);
        person.bankAccountStatus = r.text("bankAccountStatus", person.bankAccountStatus);
        person.isQELAccount = r.flag("isQELAccount", person.isQELAccount);
        person.accountNumber = r.text("accountNumber");
        person.cardType = r.text("cardType", person.cardType);
        person.cardNumber = r.text("cardNumber", person.cardNumber);
        // Equality catches both mismatches: registered with an empty id is true == true, and
        // unregistered with an id is false == false.
        if (person.registered == person.profileId.empty())
            r.refuse(person.mobileNumber + ": a user has a profile id, someone else none");
        world.people.push_back(std::move(person));
    }
    // The conversations are written as of one day; they move with the phone's
    // today, so the last messages are from yesterday whenever the app runs.
    const int64_t daysLater = section.daysSinceAsOf();
    for (const auto& entry : section.objects("conversations")) {
        const FixtureReader r = section.in(entry, "conversation");
        P2pConversation conversation;
        conversation.mobileNumber = r.text("mobileNumber");
        if (!world.personWithMobileNumber(conversation.mobileNumber))
            r.refuse("names no known person: " + conversation.mobileNumber);
        conversation.unreadCount = static_cast<int>(r.integer("unreadCount"));
        for (const auto& itemEntry : r.objects("items")) {
            const FixtureReader i = r.in(itemEntry, "item");
            P2pItem item;
            item.transactionId = i.requiredText("transactionId");
            item.category = i.text("category");
            item.type = i.text("type");
            item.message = i.text("message");
            item.amount = i.text("amount");
            item.status = i.text("status");
            // Nothing is sorted here, so the fixture must list items oldest first.
            item.timeStamp = movedByDays(i.requiredText("timeStamp"), daysLater);
            item.surchargeFee = i.text("surchargeFee");
            item.cardType = i.text("cardType");
            item.cardNumber = i.text("cardNumber");
            item.settlementId = i.text("settlementId");
            item.isBankIDRequired = i.flag("isBankIDRequired");
            conversation.items.push_back(std::move(item));
        }
        world.conversations.push_back(std::move(conversation));
    }
}

std::optional<std::string> issuerPageRedirect(P2pWorld& world, const std::string& address,
                                              const std::string& redirectURL) {
    const std::string prefix = world.threeDSecureURL + "?id=";
    // Without the empty check the prefix would be just "?id=". rfind at position 0 tests for a
    // leading match.
    if (world.threeDSecureURL.empty() || address.rfind(prefix, 0) != 0) return std::nullopt;
    const std::string id = address.substr(prefix.size());
    auto registration = world.registrations.find(id);
    // The whole address must equal the registered one, so a known id with extra text or a
    // registration without a terminal URL gets no redirect.
    if (registration == world.registrations.end() || registration->second.terminalURL != address) return std::nullopt;
    registration->second.issuerOutcome = world.threeDSecureOutcome;
    // For id 9001 and outcome "OK" this appends "?netsTransactionId=9001&responseCode=OK", so
    // redirectURL must come without a query of its own.
    return redirectURL + "?netsTransactionId=" + id + "&responseCode=" + world.threeDSecureOutcome;
}

}  // namespace kesto::sim
