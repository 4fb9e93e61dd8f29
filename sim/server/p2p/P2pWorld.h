#pragma once
// The person-to-person part of the back-end double's world: the people the
// customer can pay (users of the service with their profile, and people
// who are not users), the conversations with them (messages, payments and
// money requests, newest last), the payment registrations waiting for their
// pay step, and the fee and 3-D Secure rules. Seeded from the fixture's "p2p"
// section; the handlers of sim/server/p2p/ read and change it, so what the app
// sends shows in the next list or conversation it fetches.
//
// A plain value inside World, guarded by the double's lock.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct P2pPerson {
    std::string mobileNumber;
    std::string firstName;
    std::string lastName;
    bool registered = true;              // a user of the service
    std::string profileId;               // "" for someone who is not a user
    std::string profilePhotoId;          // "" without a picture
    std::string profilePhotoUpdatedDate;
    std::string profileStatus = "100";   // "200" blocked, "300" deleted
    std::string accountStatus = "100";   // "200" bank account blocked
    std::string bankAccountStatus = "Active";
    bool isQELAccount = false;           // the account is with the issuing bank
    std::string accountNumber;           // payout account, plain
    std::string cardType = "VISA";       // the card the person pays with
    std::string cardNumber = "4000000000000002";

    std::string name() const { return firstName.empty() ? lastName : firstName + " " + lastName; }
};

// One message, payment or money request of a conversation.
struct P2pItem {
    std::string transactionId;
    std::string category;       // "Sent" (by the customer) or "Received"
    std::string type;           // "100" message, "200" payment, "300" money request
    std::string message;
    std::string amount;         // "" for a message
    std::string status;         // payments "1" waiting for a profile, "3" delivered; requests "5" open, "6" paid, "7" rejected
    std::string timeStamp;      // "dd.MM.yyyy hh:mm:ss a", en_US, device time zone
    std::string surchargeFee;
    std::string cardType;       // of the paying card
    std::string cardNumber;     // plain
    std::string settlementId;   // group settlements
    bool isBankIDRequired = false;  // a received open request that needs BankID to be paid
};

struct P2pConversation {
    std::string mobileNumber;
    std::vector<P2pItem> items;  // oldest first
    int unreadCount = 0;
};

// A payment registered ("payment/getSurchargeFee") and not yet paid.
struct P2pRegistration {
    std::string amount;
    std::string cardId;
    std::string surchargeFee;
    std::string terminalURL;  // "" when no 3-D Secure verification is needed
    // What the issuer page ended with ("OK", "Failed", "Cancel"); empty while
    // the page has not been shown.
    std::string issuerOutcome;
};

using P2pConversations = std::vector<P2pConversation>;

struct P2pWorld {
    std::vector<P2pPerson> people;
    // The conversations of the fixture's customer ("customer"); a customer who
    // joins later starts with none of her own (nothing unread, nobody listed).
    std::string customer;
    P2pConversations conversations;
    std::map<std::string, P2pConversations> laterCustomers;
    std::map<std::string, P2pRegistration> registrations;  // by payment id
    std::string surchargeFee = "0.00";
    // Payments of at least this amount (kroner, whole) need 3-D Secure.
    int64_t threeDSecureFrom = 0;  // 0: never
    std::string threeDSecureURL;
    // The outcome the issuer page sends the browser on with: "OK", "Cancel",
    // or anything else for a failed verification (the app's page loads it).
    std::string threeDSecureOutcome = "OK";
    std::string accountNumber;     // the customer's own payout account
    std::string cardType = "VISA"; // the customer's card
    std::string cardNumber;
    uint64_t nextId = 9000;

    const P2pPerson* personWithMobileNumber(const std::string& mobileNumber) const;
    // The conversations of the customer with that number (the fixture's
    // customer's for "", a token from before the log-on, or when the fixture
    // names no customer).
    P2pConversations& conversationsOf(const std::string& customerNumber);
    // The conversation with that number, made empty when there is none.
    P2pConversation& conversationWith(const std::string& mobileNumber) {
        return conversationWith(conversations, mobileNumber);
    }
    const P2pConversation* findConversation(const std::string& mobileNumber) const {
        return findConversation(conversations, mobileNumber);
    }
    // The item with that id and the conversation holding it; nulls when none.
    std::pair<P2pConversation*, P2pItem*> findItem(const std::string& transactionId) {
        return findItem(conversations, transactionId);
    }
    // The same within one customer's conversations.
    static P2pConversation& conversationWith(P2pConversations& list, const std::string& mobileNumber);
    static const P2pConversation* findConversation(const P2pConversations& list, const std::string& mobileNumber);
    static std::pair<P2pConversation*, P2pItem*> findItem(P2pConversations& list, const std::string& transactionId);
    std::string newId() { return std::to_string(++nextId); }
};

// The issuer page of a registered payment that needs 3-D Secure: for the
// address of such a page (the registration's terminal URL), where the page
// sends the browser when the customer is done, the redirection URL with the
// payment id and the scripted outcome as its last "&"-part; the outcome is
// kept with the registration. nullopt for any other address.
std::optional<std::string> issuerPageRedirect(P2pWorld& world, const std::string& address,
                                              const std::string& redirectURL);

// Seeds `world` from the fixture's "p2p" section.
void seedP2pWorld(P2pWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
