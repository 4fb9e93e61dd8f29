/*
 * Answers the person-to-person calls: profile search, messages, money requests, payments and the
 * fees shown before paying. A handler wraps its EndpointCall in a P2pCall and runs check first,
 * which verifies token and body keys and sets the data key and caller that the other helpers need;
 * it then reads its fields, refuses what does not fit, and changes the world last. Paying takes
 * two calls: registerPayment stores a registration, and makePayment matches it, uses it up and
 * adds the payment to the caller's conversation. Items are appended in time order, and the list
 * handlers count on the last one being the newest.
 */
#include "sim/server/p2p/P2pEndpoints.h"

#include "sim/server/splitbill/SplitBillWorld.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Decimal.h"
#include "platform/TextCompare.h"
#include "sim/server/FieldCipher.h"

namespace kesto::sim {

using platform::Value;

namespace {

// The double's side of one person-to-person request: the token's data key,
// the body's key list and the enciphered numbers. These calls take the
// unauthorised token too, and refuse a body whose keys are not exactly the
// ones the app sends, in its order.
class P2pCall {
public:
    // Keeps references to the call and its world, so the object must not outlive the handler's
    // call.
    explicit P2pCall(EndpointCall& call) : call(call), p2p(call.world.p2p) {}

    EndpointCall& call;
    P2pWorld& p2p;
    // Empty until check has run; number and encipher work with this key, so neither is of use
    // before it.
    std::vector<uint8_t> dataKey;
    std::string customer;  // the caller's number; "" for a token from before the log-on

    // The caller's own conversations.
    P2pConversations& mine() { return p2p.conversationsOf(customer); }

    // The token is known and the body holds exactly `keys` in this order
    // (`optionalLast` may follow them); otherwise the failure reply.
    std::optional<Value> check(std::initializer_list<const char*> keys, const char* optionalLast = nullptr) {
        // The optional holds the failure, so an empty result means go on. Key and caller are set
        // as soon as the token is known, before the keys of the body are compared.
        const auto caller = call.caller(TokenPlace::body, Caller::anyToken);
        if (!caller) return unknownToken(call);
        dataKey = caller->dataKey;
        customer = caller->mobileNumber;
        std::vector<std::string> expected(keys.begin(), keys.end());
        // The optional key is expected just when the body has one entry more than `keys`.
        // makePayment without a settlement names 9 keys: a body of 9 is compared without
        // requestPaymentId, a body of 10 must end with it, and any other tenth key fails the
        // comparison below.
        if (optionalLast && call.body().count() == expected.size() + 1) expected.emplace_back(optionalLast);
        if (!call.bodyHasExactly(expected, true))
            return badBody(call, "body keys are not the expected ones");
        return std::nullopt;
    }
    // A text value of the body; records a problem when it is not text.
    std::optional<std::string> text(const char* key) {
        auto value = call.text(key);
        if (!value) call.record.problems.push_back(std::string(key) + " is not text");
        return value;
    }
    // The deciphered number of an enciphered field (or of `value`, an element
    // of the field), recorded under the field's key.
    std::optional<std::string> number(const char* key, const Value* value = nullptr) {
        // Without a given element the whole field is deciphered. A missing field gives nullopt,
        // which handlers treat like a number that does not decipher.
        if (!value) value = call.body().find(key);
        if (!value) return std::nullopt;
        return call.deciphered(dataKey, *value, key);
    }
    std::string encipher(const std::string& plain) const {
        return FieldCipher::encipherText(dataKey, plain);
    }
    Value fail(const char* code, const std::string& problem) { return call.fail(code, problem); }
};

// A positive amount in the request form ("1234.50"); nullopt otherwise.
std::optional<platform::Decimal> amountOf(const std::optional<std::string>& text) {
    // A missing text and a malformed one end the same way, so handlers need a single test.
    // "250.00" passes, while "0.00" and "-5" give nullopt.
    if (!text) return std::nullopt;
    const auto amount = platform::Decimal::fromString(*text);
    if (amount.isNaN() || amount <= platform::Decimal()) return std::nullopt;
    return amount;
}

// Now as the conversation's wire time stamp, in the device's time zone.
std::string timeStampNow() {
    // newestFirst parses stamps with this same pattern, locale and time zone, so the two
    // formatters must change together. The hour is a 12-hour one and needs the AM or PM after it:
    // five past one in the afternoon is "01:05:00 PM".
    const platform::DateFormatter formatter("dd.MM.yyyy hh:mm:ss a", "en_US", platform::Clock::localTimeZoneId());
    return formatter.format(platform::Clock::current()->now()).value_or("");
}

Value personFields(P2pCall& c, const P2pPerson& person) {
    // The number goes out enciphered under the caller's own data key. An unregistered person gets
    // the profile ID "0" whatever the record holds, and the account flag is written as text, not
    // as a boolean.
    return Value::object({{"profilePhotoId", person.profilePhotoId},
                          {"profilePhotoUpdatedDate", person.profilePhotoUpdatedDate},
                          {"name", person.name()},
                          {"profileStatus", person.profileStatus},
                          {"accountStatus", person.accountStatus},
                          {"mobileNumber", c.encipher(person.mobileNumber)},
                          {"isQELAccount", person.isQELAccount ? "true" : "false"},
                          {"profileID", person.registered ? person.profileId : "0"}});
}

// A person as the People list and the push detail show it, with its latest
// (or a given) item.
Value summary(P2pCall& c, const P2pPerson& person, const P2pItem& item, int unreadCount) {
    // Starts from the person's fields and adds the item's to the same object, so the keys of both
    // sets must stay distinct. The unread count is passed in because it belongs to the
    // conversation, not to the person or the item.
    Value entry = personFields(c, person);
    entry.set("category", item.category);
    entry.set("type", item.type);
    entry.set("transactionAmount", item.amount);
    entry.set("transactionStatus", item.status);
    entry.set("lastMessage", item.message);
    entry.set("transactionId", item.transactionId);
    entry.set("lastMessageTimeStamp", item.timeStamp);
    entry.set("unreadCount", unreadCount);
    return entry;
}

// The person behind a number; someone unknown is kept as a non-user.
const P2pPerson& personFor(P2pWorld& p2p, const std::string& mobileNumber) {
    // Can add to the world even when a call just reads, so a second lookup of the same number
    // finds the person kept by the first. The stranger's last name is the number, which gives the
    // lists something to show, and registered is false, which makes canReceive refuse.
    if (const auto* person = p2p.personWithMobileNumber(mobileNumber)) return *person;
    P2pPerson stranger;
    stranger.mobileNumber = mobileNumber;
    stranger.lastName = mobileNumber;
    stranger.registered = false;
    p2p.people.push_back(stranger);
    return p2p.people.back();
}

bool canReceive(const P2pPerson& person) {
    // Used for messages and money requests, which need a registered receiver. makePayment tests
    // the two statuses itself, because money may also be sent to someone who is not registered.
    return person.registered && person.profileStatus != "200" && person.profileStatus != "300";
}

P2pItem& addItem(P2pCall& c, const std::string& mobileNumber, P2pItem item) {
    // Id, category and time are set here and overwrite what the caller put in the item. Just the
    // caller's own side of the conversation gets the item. The result refers to the stored
    // element, so read it before anything else is appended there.
    item.transactionId = c.p2p.newId();
    item.category = "Sent";
    item.timeStamp = timeStampNow();
    auto& conversation = P2pWorld::conversationWith(c.mine(), mobileNumber);
    conversation.items.push_back(std::move(item));
    return conversation.items.back();
}

Value searchProfile(EndpointCall& call) {
    // The key set is chosen by looking for the flag before check runs, so that each of the two
    // body forms is still compared exactly and in order.
    P2pCall c(call);
    // The profile client's search sends no picture flag; the person's does.
    const bool withFlag = call.body().contains("isImageNotRequired");
    if (auto failed = withFlag ? c.check({"tokenID", "isImageNotRequired", "searchMobileNumbers"})
                               : c.check({"tokenID", "searchMobileNumbers"}))
        return *failed;
    const auto* numbers = call.body().find("searchMobileNumbers");
    if (!numbers->isArray() || numbers->count() == 0) return badBody(c.call, "searchMobileNumbers is no list");
    Value found = Value::array();
    // One number that does not decipher fails the whole search, while a number nobody has is
    // passed over. The reply can therefore be shorter than the question: three numbers with one
    // unknown give two profiles. Searching does not add strangers, as personFor would.
    for (const auto& cipher : numbers->elements()) {
        const auto number = c.number("searchMobileNumbers", &cipher);
        if (!number) return badBody(c.call, "a searched number does not decipher");
        const auto* person = c.p2p.personWithMobileNumber(*number);
        if (!person) continue;
        found.push(Value::object({{"firstName", person->firstName},
                                  {"lastName", person->lastName},
                                  {"mobileNumber", c.encipher(person->mobileNumber)},
                                  {"isRegistredInP2P", person->registered ? "Y" : "N"},
                                  {"bankAccountStatus", person->bankAccountStatus},
                                  {"profileStatus", person->profileStatus},
                                  {"profileId", person->profileId},
                                  {"profilePhotoId", person->profilePhotoId},
                                  {"profilePhotoUpdatedDate", person->profilePhotoUpdatedDate}}));
    }
    return EndpointCall::success({{"searchProfileList", found}});
}

Value sendMessage(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "message", "mobileNumber"})) return *failed;
    const auto message = c.text("message");
    const auto number = c.number("mobileNumber");
    if (!message || message->empty() || !number) return badBody(c.call, "no message or number");
    // An unknown number is first kept as a stranger by personFor and then refused here with 4017,
    // since a stranger is not registered.
    if (!canReceive(personFor(c.p2p, *number))) return c.fail("4017", "the person cannot receive messages");
    P2pItem item;
    item.type = "100";
    item.message = *message;
    const auto& added = addItem(c, *number, item);
    return EndpointCall::success({{"transactionId", added.transactionId}});
}

Value requestPayment(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionAmount", "transactionText", "senderMobileNumber"}))
        return *failed;
    const auto amount = c.text("transactionAmount");
    const auto message = c.text("transactionText");
    const auto number = c.number("senderMobileNumber");
    // The text must be there but may be empty, unlike in sendMessage. The number is that of the
    // person asked to pay, although the key calls it the sender's.
    if (!amountOf(amount) || !message || !number) return badBody(c.call, "no amount, text or number");
    if (!canReceive(personFor(c.p2p, *number))) return c.fail("4017", "the person cannot be asked for money");
    P2pItem item;
    item.type = "300";
    item.message = *message;
    // Keeps the amount as the text that was sent. makePayment later compares a request's amount as
    // text, so the form matters as well as the value.
    item.amount = *amount;
    item.status = "5";
    const auto& added = addItem(c, *number, item);
    return EndpointCall::success({{"transactionId", added.transactionId}});
}

Value settlementRequest(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionAmount", "transactionText", "expenseSettlementId"}))
        return *failed;
    const auto amount = c.text("transactionAmount");
    const auto settlement = c.text("expenseSettlementId");
    if (!amountOf(amount) || !c.text("transactionText") || !settlement || settlement->empty())
        return badBody(c.call, "no amount, text or settlement");
    // The request belongs to a started settlement line, for its amount.
    auto& world = call.world.splitBill;
    const auto line = startedLine(world, *settlement);
    if (!line) return badBody(c.call, "no started settlement line with that id");
    // Compared as decimals, since the settlement line holds a number and not the text of a body.
    if (*amountOf(amount) != line->second.amount) return badBody(c.call, "the amount differs from the settlement line");
    // Asking again for the same line overwrites the earlier request id in its record. The id comes
    // from the split-bill counter, which makePayment shares: with the counter at 40 this request
    // is "40" and the next number handed out is 41. No item is added to a conversation.
    auto& record = world.settlementRecords[*settlement];
    record.requestTransactionId = std::to_string(world.nextSettlementTransactionId++);
    record.status = "5";
    return EndpointCall::success({{"transactionId", record.requestTransactionId}});
}

Value rejectRequest(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "requestPaymentId"})) return *failed;
    const auto id = c.text("requestPaymentId");
    // findItem searches the caller's conversations alone, and an id that is not text is looked up
    // as "". The item pointer leads into the world, so setting the status below changes the stored
    // request.
    auto [conversation, item] = P2pWorld::findItem(c.mine(), id.value_or(""));
    if (!item || item->type != "300" || item->category != "Received")
        return badBody(c.call, "no received money request with that id");
    // "5" is the open state. Rejecting sets "7" and paying sets "6", so a second rejection, or one
    // after payment, is answered with 4018.
    if (item->status != "5") return c.fail("4018", "the money request is no longer open");
    item->status = "7";
    return EndpointCall::success();
}

Value registerPayment(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionAmount", "cardId"})) return *failed;
    const auto amountText = c.text("transactionAmount");
    const auto amount = amountOf(amountText);
    const auto card = c.text("cardId");
    if (!amount || !card || card->empty()) return badBody(c.call, "no amount or card");
    // Fixes amount, card and fee for the pay step. makePayment compares the first two with its
    // body and copies the fee from here into the payment item.
    P2pRegistration registration{*amountText, *card, c.p2p.surchargeFee, "", ""};
    // The id is made before the 3-D Secure test because the page address carries it. A threshold
    // of 0 turns the page off; with 500, an amount of 499.99 gets an empty terminalURL and 500.00
    // gets the page.
    const std::string id = "N" + c.p2p.newId();
    // The issuer page of this payment: the world's 3-D Secure page for it.
    if (c.p2p.threeDSecureFrom > 0 && *amount >= platform::Decimal::fromInteger(c.p2p.threeDSecureFrom))
        registration.terminalURL = c.p2p.threeDSecureURL + "?id=" + id;
    c.p2p.registrations[id] = registration;
    return EndpointCall::success({{"netsTransactionId", id},
                                  {"terminalURL", registration.terminalURL},
                                  {"surchargeFee", registration.surchargeFee}});
}

// The pay step of a person's payment (kinds 1 and 5) or of a settlement
// (kind 3): the registration must match what is paid, and one verified by
// 3-D Secure when it asked for it.
Value makePayment(EndpointCall& call, bool settlement) {
    // The refusals come before the payment is booked: until the registration is erased further
    // down, a refused call leaves it in place, so the app can correct the body or finish 3-D
    // Secure and pay with the same id.
    P2pCall c(call);
    // A settlement body has its settlement id as a fixed key and allows no requestPaymentId, so
    // paying a settlement line and answering a money request exclude each other.
    std::optional<Value> failed =
        settlement ? c.check({"tokenID", "transactionAmount", "transactionText", "expenseSettlementId",
                              "netsTransactionId", "authenticated3dsecure", "cardId", "surchargeFee",
                              "receiverMobileNumber", "secureValidationRequired"})
                   : c.check({"tokenID", "transactionAmount", "transactionText", "netsTransactionId",
                              "authenticated3dsecure", "cardId", "surchargeFee", "receiverMobileNumber",
                              "secureValidationRequired"},
                             "requestPaymentId");
    if (failed) return *failed;
    const auto amount = c.text("transactionAmount");
    const auto message = c.text("transactionText");
    const auto paymentId = c.text("netsTransactionId");
    const auto verified = c.text("authenticated3dsecure");
    const auto card = c.text("cardId");
    const auto fee = c.text("surchargeFee");
    const auto number = c.number("receiverMobileNumber");
    if (!amount || !message || !paymentId || !verified || !card || !fee || !number || !c.text("secureValidationRequired"))
        return badBody(c.call, "a value is missing");
    auto registration = c.p2p.registrations.find(*paymentId);
    if (registration == c.p2p.registrations.end()) return badBody(c.call, "no registered payment with that id");
    // Both are compared as text: a payment registered as "100.00" and paid as "100.0" is refused.
    // This also spares parsing the amount here, as registerPayment lets through positive amounts
    // alone.
    if (registration->second.amount != *amount || registration->second.cardId != *card)
        return badBody(c.call, "amount or card differ from the registration");
    // An empty terminalURL means no verification was asked for, and neither value is looked at.
    // Otherwise the app's claim is not enough: the outcome recorded in the registration must be
    // "OK" too.
    if (!registration->second.terminalURL.empty() &&
        (*verified != "true" || registration->second.issuerOutcome != "OK"))
        return c.fail("4019", "the payment needs 3-D Secure verification");
    std::optional<std::pair<SplitBillGroup*, SettlementLine>> line;
    if (settlement) {
        // The payment belongs to a started settlement line, for its amount.
        line = startedLine(call.world.splitBill, *c.text("expenseSettlementId"));
        if (!line) return badBody(c.call, "no started settlement line with that id");
        if (*amountOf(amount) != line->second.amount) return badBody(c.call, "the amount differs from the settlement line");
    }
    P2pItem* request = nullptr;
    // Uses call.text and not c.text, because the key is optional and c.text would record a problem
    // for a payment that answers no request.
    if (const auto requestId = call.text("requestPaymentId")) {
        request = P2pWorld::findItem(c.mine(), *requestId).second;
        const auto* asker = P2pWorld::findConversation(c.mine(), *number);
        // Compares addresses, not ids, to make sure the request lies in the conversation with the
        // very number being paid. Without this, paying one person could close a request from
        // another.
        const bool fromThatPerson = request && asker &&
                                    std::any_of(asker->items.begin(), asker->items.end(),
                                                [&](const P2pItem& i) { return &i == request; });
        if (!fromThatPerson || request->type != "300" || request->category != "Received")
            return badBody(c.call, "no money request from that person with that id");
        if (request->status != "5") return c.fail("4018", "the money request is no longer open");
        if (request->amount != *amount) return badBody(c.call, "the amount differs from the request");
    }
    // An unknown number is accepted and kept as a stranger, so canReceive cannot be used here: it
    // would refuse people who are not registered.
    const P2pPerson& receiver = personFor(c.p2p, *number);
    if (receiver.profileStatus == "200" || receiver.profileStatus == "300")
        return c.fail("4017", "the person cannot receive money");
    P2pItem item;
    item.type = "200";
    item.message = *message;
    item.amount = *amount;
    // A registered receiver gives "3". Anyone else gives "1", so the two cases can be told apart
    // in the conversation.
    item.status = receiver.registered ? "3" : "1";
    item.surchargeFee = registration->second.surchargeFee;
    item.cardType = c.p2p.cardType;
    item.cardNumber = c.p2p.cardNumber;
    if (settlement) item.settlementId = *c.text("expenseSettlementId");
    // A registration pays once: a repeated call with the same id finds nothing and is refused. The
    // fee has to be copied out before this, because erasing ends the iterator's use.
    c.p2p.registrations.erase(registration);
    // Closes the request before addItem runs, since that appends to the same conversation and may
    // move its items, which would leave this pointer dangling.
    if (request) request->status = "6";
    // The item is passed as a copy, so its settlementId can still be read below.
    const auto& added = addItem(c, *number, item);
    if (settlement) {
        auto& world = call.world.splitBill;
        auto& record = world.settlementRecords[item.settlementId];
        // Takes the next number from the counter that settlementRequest also uses, so a line's
        // request and its payment get different ids. The reply carries the id of the conversation
        // item instead.
        record.p2pTransactionId = std::to_string(world.nextSettlementTransactionId++);
        record.status = "3";
    }
    return EndpointCall::success({{"transactionId", added.transactionId}});
}

Value transactionDetail(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionDetailId"})) return *failed;
    auto [conversation, item] = P2pWorld::findItem(c.mine(), c.text("transactionDetailId").value_or(""));
    if (!item || item->type != "200") return badBody(c.call, "no payment with that id");
    const P2pPerson& person = personFor(c.p2p, conversation->mobileNumber);
    // The direction decides whose account received the money: the other person's when the caller
    // sent it, the caller's own when it was received.
    const bool sent = item->category == "Sent";
    const std::string receiverAccount = sent ? person.accountNumber : c.p2p.accountNumber;
    // A card stored with the payment wins. Without one the payer's card is used, which is the
    // caller's for a sent payment and the other person's for a received one.
    const std::string card = item->cardNumber.empty() ? (sent ? c.p2p.cardNumber : person.cardNumber) : item->cardNumber;
    return EndpointCall::success({{"receiverAccountNumber", c.encipher(receiverAccount)},
                                  {"cardType", item->cardType.empty() ? person.cardType : item->cardType},
                                  {"senderCardNumber", c.encipher(card)},
                                  {"surchargeFee", item->surchargeFee}});
}

Value userDetails(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "requestID"})) return *failed;
    Value users = Value::array();
    // An id that matches no received money request is not an error here: the call succeeds with an
    // empty user list.
    auto [conversation, item] = P2pWorld::findItem(c.mine(), c.text("requestID").value_or(""));
    if (item && item->type == "300" && item->category == "Received")
        users.push(summary(c, personFor(c.p2p, conversation->mobileNumber), *item, conversation->unreadCount));
    return EndpointCall::success({{"users", users}});
}

Value messagesByUser(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "mobileNumber", "startIndex", "endIndex", "profileID"})) return *failed;
    const auto number = c.number("mobileNumber");
    const auto* start = call.body().find("startIndex");
    const auto* end = call.body().find("endIndex");
    // This call takes its window as integers, while recentMessages takes it as text. check has
    // already made sure that both keys are there, so the pointers are set.
    if (!number || !start->isInteger() || !end->isInteger() || !c.text("profileID"))
        return badBody(c.call, "no number, or a window that is not numbers");
    // A negative start becomes 0 and an end before the start becomes the start, which gives an
    // empty window. The reply repeats these adjusted values, not the ones sent.
    const int64_t from = std::max<int64_t>(0, *start->asInteger());
    const int64_t to = std::max<int64_t>(from, *end->asInteger());
    // The window counts from the newest item back.
    Value messages = Value::array();
    // findConversation returns a const pointer into the caller's own list, which is not const
    // itself, so the cast allows the unread count to be reset. Opening a conversation marks it
    // read whatever part of it the window covers. Without a conversation the reply is an empty
    // list.
    if (auto* conversation = const_cast<P2pConversation*>(P2pWorld::findConversation(c.mine(), *number))) {
        conversation->unreadCount = 0;
        const auto& items = conversation->items;
        // The end is exclusive. With 5 items, a window from 0 to 2 reads indexes 4 and 3, and an
        // end beyond the oldest item just stops there.
        for (int64_t i = from; i < to && i < static_cast<int64_t>(items.size()); ++i) {
            const P2pItem& item = items[items.size() - 1 - static_cast<size_t>(i)];
            messages.push(Value::object({{"category", item.category},
                                         {"type", item.type},
                                         {"messageTimeStamp", item.timeStamp},
                                         {"transactionId", item.transactionId},
                                         {"message", item.message},
                                         {"transactionStatus", item.status},
                                         {"transactionAmount", item.amount}}));
        }
    }
    return EndpointCall::success({{"startIndex", from}, {"endIndex", to}, {"messages", messages}});
}

// The conversations, the one with the newest item first.
std::vector<const P2pConversation*> newestFirst(const P2pConversations& list) {
    // The stamps start with the day, so they cannot be sorted as text and are parsed once each
    // before sorting.
    std::vector<std::pair<double, const P2pConversation*>> dated;
    const platform::DateFormatter reader("dd.MM.yyyy hh:mm:ss a", "en_US", platform::Clock::localTimeZoneId());
    for (const auto& conversation : list) {
        // Leaving out empty conversations is what lets callers, and the next line, take the last
        // item without a test.
        if (conversation.items.empty()) continue;
        dated.emplace_back(reader.parse(conversation.items.back().timeStamp).value_or(0), &conversation);
    }
    // Stamps have whole seconds, so ties are possible; a stable sort keeps tied conversations in
    // list order. One that does not parse counts as 0.
    std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const P2pConversation*> out;
    for (const auto& [date, conversation] : dated) out.push_back(conversation);
    return out;
}

Value recentMessages(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "startIndex", "endIndex", "searchText", "isImageNotRequired"}))
        return *failed;
    const auto start = c.text("startIndex");
    const auto end = c.text("endIndex");
    const auto search = c.text("searchText");
    if (!start || !end || !search) return badBody(c.call, "the window or search is not text");
    const int64_t from = std::max<int64_t>(0, Value::integerValueOfText(*start));
    const int64_t to = Value::integerValueOfText(*end);
    Value users = Value::array();
    int64_t total = 0;
    int totalUnread = 0;
    for (const auto* conversation : newestFirst(c.mine())) {
        const P2pPerson& person = personFor(c.p2p, conversation->mobileNumber);
        // Added before the search is applied, so the unread total covers every listed conversation
        // and does not change while the user types.
        totalUnread += conversation->unreadCount;
        if (!search->empty() && !platform::TextCompare::contains(person.name(), *search, {true, true}) &&
            person.mobileNumber.find(*search) == std::string::npos)
            continue;
        // total is at once the index of this match and the running count, so it goes on counting
        // outside the window. With 12 matches and a window from 10 to 20, the reply holds 2 users
        // and a total of 12.
        if (total >= from && total < to) users.push(summary(c, person, conversation->items.back(), conversation->unreadCount));
        ++total;
    }
    return EndpointCall::success({{"users", users}, {"totalUnreadCount", totalUnread}, {"total", total}});
}

Value pendingTransactions(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID"})) return *failed;
    // Collects what the caller can still pay or reject. Once rejectRequest or makePayment changes
    // the status from "5", the request is gone from the next reply. The order is that of the
    // stored conversations, not by time.
    Value pending = Value::array();
    for (const auto& conversation : c.mine())
        for (const auto& item : conversation.items)
            if (item.type == "300" && item.category == "Received" && item.status == "5")
                pending.push(Value::object({{"transactionId", item.transactionId},
                                            {"transactionAmount", item.amount},
                                            {"mobileNumber", c.encipher(conversation.mobileNumber)},
                                            {"isBankIDRequired", item.isBankIDRequired}}));
    return EndpointCall::success({{"lstTransactionDTO", pending}});
}

Value feeBeforePayment(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionAmount"})) return *failed;
    // The amount must be valid but does not affect the fee. registerPayment stores the same p2p
    // fee, so the payment costs what was shown here.
    if (!amountOf(c.text("transactionAmount"))) return badBody(c.call, "no amount");
    return EndpointCall::success({{"surchargeFee", c.p2p.surchargeFee}});
}

Value merchantFee(EndpointCall& call) {
    P2pCall c(call);
    if (auto failed = c.check({"tokenID", "transactionAmount", "salesUnitNumber", "saleUnitId"})) return *failed;
    const auto serial = c.text("salesUnitNumber");
    const auto saleUnitId = c.text("saleUnitId");
    if (!amountOf(c.text("transactionAmount")) || !serial || !saleUnitId)
        return badBody(c.call, "no amount or sale unit");
    // The business's own fee, the one its till registration then carries, so
    // the amount screen and the confirm screen show the same fee.
    const MerchantWorld& merchants = call.world.merchant;
    const SaleUnit* unit = merchants.saleUnitWithId(*saleUnitId);
    // The id finds the unit and the serial number must then agree, so a pair mixed from two units
    // is refused. The fee sits inside a "result" object, unlike in feeBeforePayment.
    if (!unit || unit->serialNumber != *serial) return badBody(c.call, "no sale unit " + *saleUnitId + " numbered " + *serial);
    return EndpointCall::success({{"result", Value::object({{"surchargeFee", merchants.tillSurchargeFee}})}});
}

}  // namespace

void registerP2pEndpoints(EndpointTable& table) {
    const std::string p2p = ServiceUrlTable::p2pBasePath;
    // These three are registered by the name of their URL, the others by a path joined from a base
    // path.
    table.add("SEARCH_P2P_PROFILE_URL", searchProfile);
    table.add("GET_REJECT_PAYMENT_URL", rejectRequest);
    table.add("GET_SURCHARGE_FEE_BEFORE_PAYMENT", feeBeforePayment);
    table.addPath(p2p + "chatV01/sendMessageV01", sendMessage);
    table.addPath(p2p + "chatV01/getUserDetailsV01", userDetails);
    table.addPath(p2p + "chatV01/getAllRecentMessagesV01", recentMessages);
    table.addPath(p2p + "chatV02/getMessagesByUserV02", messagesByUser);
    table.addPath(p2p + "payment/getTransactionDetailsV02", transactionDetail);
    table.addPath(p2p + "payment/requestPaymentV02", requestPayment);
    // The table calls a handler with the EndpointCall alone, so a lambda supplies the flag. The
    // split-bill path below uses the same function with true.
    table.addPath(p2p + "payment/makePaymentV02", [](EndpointCall& call) { return makePayment(call, false); });
    // In spite of its path this call does more than answer a fee: it creates the registration that
    // makePayment requires.
    table.addPath(p2p + "payment/getSurchargeFee", registerPayment);
    table.addPath(p2p + "payment/getReceivePendingTransaction", pendingTransactions);
    table.addPath(p2p + "splitBillPayment/requestPayment", settlementRequest);
    table.addPath(p2p + "splitBillPayment/makePayment", [](EndpointCall& call) { return makePayment(call, true); });
    // The one path here under the p2b base path, as its fee comes from the merchant world.
    table.addPath(std::string(ServiceUrlTable::p2bBasePath) + "payment/surchargeFee", merchantFee);
}

}  // namespace kesto::sim
