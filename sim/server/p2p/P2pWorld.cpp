#include "sim/server/p2p/P2pWorld.h"

namespace kesto::sim {

using platform::Value;

const P2pPerson* P2pWorld::personWithMobileNumber(const std::string& mobileNumber) const {
    for (const auto& person : people)
        if (person.mobileNumber == mobileNumber) return &person;
    return nullptr;
}

const P2pConversation* P2pWorld::findConversation(const std::string& mobileNumber) const {
    for (const auto& conversation : conversations)
        if (conversation.mobileNumber == mobileNumber) return &conversation;
    return nullptr;
}

P2pConversation& P2pWorld::conversationWith(const std::string& mobileNumber) {
    for (auto& conversation : conversations)
        if (conversation.mobileNumber == mobileNumber) return conversation;
    conversations.push_back(P2pConversation{mobileNumber, {}, 0});
    return conversations.back();
}

std::pair<P2pConversation*, P2pItem*> P2pWorld::findItem(const std::string& transactionId) {
    for (auto& conversation : conversations)
        for (auto& item : conversation.items)
            if (item.transactionId == transactionId) return {&conversation, &item};
    return {nullptr, nullptr};
}

namespace {

// Typed reads of one fixture object; a value of the wrong kind fails.
struct Reader {
    const Value& object;
    const std::function<void(const std::string&)>& fail;
    std::string what;

    void text(const char* key, std::string& into) const {
        const auto* value = object.find(key);
        if (!value) return;
        if (!value->isText()) fail(what + " \"" + key + "\" is not text");
        into = *value->asText();
    }
    void flag(const char* key, bool& into) const {
        const auto* value = object.find(key);
        if (!value) return;
        if (!value->isFlag()) fail(what + " \"" + key + "\" is not true or false");
        into = *value->asFlag();
    }
    const Value::Elements* list(const char* key) const {
        const auto* value = object.find(key);
        if (!value) return nullptr;
        if (!value->isArray()) fail(what + " \"" + key + "\" is not an array");
        return &value->elements();
    }
    Reader in(const Value& entry, const char* name) const {
        if (!entry.isObject()) fail(std::string("a p2p ") + name + " is not an object");
        return Reader{entry, fail, std::string("a p2p ") + name + "'s"};
    }
};

}  // namespace

P2pWorld p2pWorldFromFixture(const Value& section, const std::function<void(const std::string&)>& fail) {
    if (!section.isObject()) fail("\"p2p\" is not an object");
    const Reader top{section, fail, "\"p2p\""};
    P2pWorld world;
    top.text("surchargeFee", world.surchargeFee);
    std::string threshold;
    top.text("threeDSecureFrom", threshold);
    world.threeDSecureFrom = threshold.empty() ? 0 : Value::integerValueOfText(threshold);
    top.text("threeDSecureURL", world.threeDSecureURL);
    top.text("accountNumber", world.accountNumber);
    top.text("cardType", world.cardType);
    top.text("cardNumber", world.cardNumber);
    if (const auto* people = top.list("people")) {
        for (const auto& entry : *people) {
            const Reader r = top.in(entry, "person");
            P2pPerson person;
            r.text("mobileNumber", person.mobileNumber);
            r.text("firstName", person.firstName);
            r.text("lastName", person.lastName);
            r.flag("registered", person.registered);
            r.text("profileId", person.profileId);
            r.text("profilePhotoId", person.profilePhotoId);
            r.text("profilePhotoUpdatedDate", person.profilePhotoUpdatedDate);
            r.text("profileStatus", person.profileStatus);
            r.text("accountStatus", person.accountStatus);
            r.text("bankAccountStatus", person.bankAccountStatus);
            r.flag("isQELAccount", person.isQELAccount);
            r.text("accountNumber", person.accountNumber);
            r.text("cardType", person.cardType);
            r.text("cardNumber", person.cardNumber);
            if (person.mobileNumber.empty()) fail("a p2p person has no mobile number");
            if (person.registered == person.profileId.empty())
                fail("p2p person " + person.mobileNumber + ": a user has a profile id, someone else none");
            world.people.push_back(std::move(person));
        }
    }
    if (const auto* conversations = top.list("conversations")) {
        for (const auto& entry : *conversations) {
            const Reader r = top.in(entry, "conversation");
            P2pConversation conversation;
            r.text("mobileNumber", conversation.mobileNumber);
            if (!world.personWithMobileNumber(conversation.mobileNumber))
                fail("a p2p conversation names no known person: " + conversation.mobileNumber);
            if (const auto* unread = entry.find("unreadCount")) conversation.unreadCount = unread->intValue();
            if (const auto* items = r.list("items")) {
                for (const auto& itemEntry : *items) {
                    const Reader i = r.in(itemEntry, "item");
                    P2pItem item;
                    i.text("transactionId", item.transactionId);
                    i.text("category", item.category);
                    i.text("type", item.type);
                    i.text("message", item.message);
                    i.text("amount", item.amount);
                    i.text("status", item.status);
                    i.text("timeStamp", item.timeStamp);
                    i.text("surchargeFee", item.surchargeFee);
                    i.text("cardType", item.cardType);
                    i.text("cardNumber", item.cardNumber);
                    i.text("settlementId", item.settlementId);
                    i.flag("isBankIDRequired", item.isBankIDRequired);
                    if (item.transactionId.empty() || item.timeStamp.empty())
                        fail("a p2p item has no transaction id or time stamp");
                    conversation.items.push_back(std::move(item));
                }
            }
            world.conversations.push_back(std::move(conversation));
        }
    }
    return world;
}

}  // namespace kesto::sim
