// The profile, account and card handlers. The first account of a set-up
// takes the unauthorised token (the registration area answers the set-up's
// other calls);
// the rest take a logged-on customer's token, except where the forgotten-PIN
// and reactivation screens call before log-on (they name the customer by an
// enciphered mobile number or a card).
#include "sim/server/profile/ProfileEndpoints.h"

#include <algorithm>

#include "sim/server/FieldCipher.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"

namespace kesto::sim {

using platform::Value;

namespace {

// The path prefix for the calls that registerProfileEndpoints adds by path; the others are added
// by the name of their address key.
constexpr const char* kP2P = "/p2pMobileWebService/";


// The length must match exactly, so an empty, short or long text fails as surely as one with a
// letter or a blank. The handlers ask for 4 digits for a PIN and 11 for an account number, after
// deciphering.
bool isDigits(const std::string& text, size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A logged-on customer's profile for the call; nullptr after answering the
// failure into `reply`.
struct LoggedOn {
    // The session carries the data key that the handlers use to decipher fields of the request and
    // encipher fields of the reply.
    CallerSession session;
    // Points at the profile held in the world, so a handler's writes through it are lasting
    // changes. It must not be used once that profile has been erased.
    ProfileDetails* profile = nullptr;
};

// Handlers call this first and return `reply` unchanged when the result is empty. On success
// `reply` is left untouched and the handler builds its own answer, so the two outcomes must not be
// mixed up.
std::optional<LoggedOn> loggedOn(EndpointCall& call, Value& reply) {
    auto session = call.caller(TokenPlace::body);
    if (!session) {
        reply = unknownToken(call);
        return std::nullopt;
    }
    ProfileDetails* profile = call.world.profile.profileOf(session->mobileNumber);
    if (!profile) {
        // The handlers here use "4002" when no customer or profile is found, and "4000" when a
        // proof fails: a wrong PIN, a card that does not match or a BankID status other than "1".
        reply = call.fail("4002", "the logged-on customer has no profile");
        return std::nullopt;
    }
    return LoggedOn{*session, profile};
}

// A card number as the bank hands it out: the last four digits, every other
// digit as "X" (the full number never leaves the bank).
std::string maskedForTheApp(const std::string& number) {
    // Without this guard the unsigned subtraction below would wrap round for a number shorter than
    // four characters. As an example of the masking, "1234567890" becomes "XXXXXX7890": six digits
    // hidden, the length kept.
    if (number.size() <= 4) return number;
    return std::string(number.size() - 4, 'X') + number.substr(number.size() - 4);
}

// Whether the bank holds the card as expired on the phone's today.
bool expiredToday(const PaymentCard& card) { return card.expiredOn(todayOnThePhone()); }

// The fields shared by the card replies. The number is masked first and then enciphered with the
// session's data key, so deciphering it gives only the masked form. "paymentCardDetailID" is the
// id the app sends back to name the card in later calls. The CVV and the flags are left to the
// callers that need them.
Value cardFields(const PaymentCard& card, const std::vector<uint8_t>& dataKey) {
    return Value::object({{"paymentCardNumber", FieldCipher::encipherText(dataKey, maskedForTheApp(card.number))},
                          {"paymentCardType", card.type},
                          {"paymentCardExpiryMonth", card.expiryMonth},
                          {"paymentCardExpiryYear", card.expiryYear},
                          {"paymentCardDetailID", card.cardId}});
}

// One entry of a card list, and also the default card in the profile reply. The flags travel as
// text, not as booleans. "isDeleted" can be fixed because deleteCard removes a card from the
// profile outright, so a listed card is never a deleted one.
Value listedCard(const PaymentCard& card, const std::vector<uint8_t>& dataKey) {
    Value fields = cardFields(card, dataKey);
    fields.set("paymentCardCVV", card.cvv);
    fields.set("isExpired", flagText(expiredToday(card)));
    fields.set("isDeleted", "false");
    fields.set("isActive", flagText(card.isActive));
    fields.set("isDefault", flagText(card.isDefault));
    return fields;
}

// Keeps the order in which the profile holds its cards. A profile without cards gives an empty
// array, not a missing field.
Value cardList(const ProfileDetails& profile, const std::vector<uint8_t>& dataKey) {
    Value list = Value::array();
    for (const auto& card : profile.cards) list.push(listedCard(card, dataKey));
    return list;
}

// Limits are looked up by key and handed on as text. A key that is absent, or whose value is not
// text, reads as "0", so a profile with an incomplete set of limits still gets a full reply. A
// limit stored as a number would therefore also come out as "0".
std::string limit(const ProfileDetails& profile, const char* key) {
    const Value* value = profile.limits.find(key);
    return value && value->isText() ? *value->asText() : "0";
}

// Whole kroner with a space between groups of three ("10 000").
std::string grouped(const std::string& amount) {
    // Anything from the decimal point on is cut off, not rounded; without a point, find gives npos
    // and the whole text is kept. For "12500.75" the whole part is "12500", and the space falls at
    // i = 2, where three digits remain, giving "12 500".
    const std::string whole = amount.substr(0, amount.find('.'));
    std::string digits;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) digits += ' ';
        digits += whole[i];
    }
    return digits;
}

// The bank's sentence on her yearly limits, in the language her phone asked
// for at log-on: what she may send and receive with BankID and without. It
// names both, so it stays true when a BankID check raises her limits while
// the balance screen shows it (the app reads it only with her profile).
std::string transferLimitText(const World& world, const ProfileDetails& profile) {
    // A limit the profile lacks shows as "0" in the sentence, by way of limit().
    const auto amount = [&](const char* key) { return grouped(limit(profile, key)); };
    const std::string sendWith = amount("maxSentAmountWithBankId"), receiveWith = amount("maxReceivedAmountWithBankId");
    const std::string sendWithout = amount("maxSentAmountWithoutBankId"),
                      receiveWithout = amount("maxReceivedAmountWithoutBankId");
    const Customer* customer = world.customerWithMobileNumber(profile.mobileNumber);
    // Only the language code "nb" gives the Norwegian text. Any other code, or a number with no
    // customer, gives the English one.
    const bool norwegian = customer && customer->languageCode == "nb";
    // The short sentence needs send and receive to agree both with and without BankID; if either
    // pair differs, all four amounts are named. The grouped texts are compared, so "10000" and
    // "10000.50" count as equal, just as they would look alike in the sentence.
    if (sendWith == receiveWith && sendWithout == receiveWithout) {
        return norwegian ? "Med BankID kan du sende og motta opptil " + sendWith + " kr i året, uten BankID opptil " +
                               sendWithout + " kr."
                         : "You can send and receive up to " + sendWith + " kr a year with BankID, and up to " +
                               sendWithout + " kr without.";
    }
    return norwegian ? "Med BankID kan du sende opptil " + sendWith + " kr og motta opptil " + receiveWith +
                           " kr i året, uten BankID " + sendWithout + " kr og " + receiveWithout + " kr."
                     : "With BankID you can send up to " + sendWith + " kr and receive up to " + receiveWith +
                           " kr a year; without it, " + sendWithout + " kr and " + receiveWithout + " kr.";
}

// The year of the phone's clock: the bank counts her yearly amounts for it.
std::string currentYear() {
    // The year is taken in the phone's own time zone, since around New Year the year there can
    // differ from the one in UTC. If formatting fails the field is sent as an empty text.
    const platform::DateFormatter year("yyyy", "en_US", platform::Clock::localTimeZoneId());
    return year.format(platform::Clock::current()->now()).value_or("");
}

// The user-detail reply.
Value profileReply(const World& world, const ProfileDetails& profile, const std::vector<uint8_t>& dataKey) {
    // The mobile and account numbers are enciphered with the caller's data key, so this reply can
    // be read only with the session it was made for. The names, the e-mail address and the amounts
    // go as they are stored.
    Value reply = EndpointCall::success({
        {"userLoyaltyCount", std::to_string(world.loyalty.membershipCount(profile.mobileNumber))},
        {"profilePhotoId", profile.profilePhotoId},
        {"profilePhotoUpdatedDate", profile.profilePhotoUpdatedDate},
        {"firstName", profile.firstName},
        {"lastName", profile.lastName},
        {"mobileNumber", FieldCipher::encipherText(dataKey, profile.mobileNumber)},
        {"emailAddress", profile.emailAddress},
        {"bankAccountNumber", FieldCipher::encipherText(dataKey, profile.bankAccountNumber)},
        {"balanceAmount", profile.balanceAmount},
        {"invoiceOpted", profile.invoiceOpted},
        {"totalAvailableLimit", profile.totalAvailableLimit},
        {"bankAccountStatus", profile.bankAccountStatus},
    });
    // These keys are spelled the same in the reply and in the stored limits, so one loop can copy
    // them.
    for (const char* key : {"dailyRequestPaymentCountLimit", "weeklyRequestPaymentCountLimit", "dailyRequestPaymentCount",
                            "weeklyRequestPaymentCount"})
        reply.set(key, limit(profile, key));
    reply.set("isCardExpirationAlertRequired", flagText(profile.isCardExpirationAlertRequired));
    reply.set("isBankIdAuthenticated", flagText(profile.isBankIdAuthenticated));
    reply.set("paymentCardInfoList", cardList(profile, dataKey));
    // Here the spellings differ: the reply says "receiverbankIDAmountLimit" where the stored key
    // is "receiverBankIdAmountLimit". Looking up the reply's spelling would find nothing and give
    // "0". limitsReply sends the same two values under their stored spelling.
    reply.set("receiverbankIDAmountLimit", limit(profile, "receiverBankIdAmountLimit"));
    reply.set("senderbankIDAmountLimit", limit(profile, "senderBankIdAmountLimit"));
    reply.set("dailySentTransactionCount", limit(profile, "dailySentTransactionCount"));
    reply.set("weeklySentTransactionCount", limit(profile, "weeklySentTransactionCount"));
    reply.set("currentYear", currentYear());
    // The default card appears up to three times in this reply: in the list above, whole in
    // "defaultPaymentSourceDetails", and in "paymentCardInfo", which has a status code in place of
    // the flags. Without a default card, "defaultPaymentSourceDetails" is an empty text and not an
    // object, and "paymentCardInfo" is left out.
    if (const PaymentCard* card = profile.defaultCard()) {
        reply.set("defaultPaymentSourceDetails", listedCard(*card, dataKey));
        Value info = cardFields(*card, dataKey);
        info.set("paymentCardCVV", card->cvv);
        // The status follows the phone's date at the time of the call: "200" for a card that has
        // expired by then, "100" for one that has not.
        info.set("paymentCardStatus", expiredToday(*card) ? "200" : "100");
        reply.set("paymentCardInfo", std::move(info));
    } else {
        reply.set("defaultPaymentSourceDetails", "");
    }
    Value dto = Value::object();
    // "transferLimitText" is the one key in this list that is composed instead of looked up. The
    // key is wrapped in a string_view so that == compares the characters; between two plain char
    // pointers it would compare addresses.
    for (const char* key : {"forcedBankIDAuthenticationRequired", "maxReceivedAmountWithBankId",
                            "maxReceivedAmountWithoutBankId", "maxSentAmountWithBankId", "maxSentAmountWithoutBankId",
                            "sentYearlyAmount", "receivedYearlyAmount", "sentWeeklyAmount", "yearlyReceivedAmountLimit",
                            "weeklySentAmountLimit", "yearlySentAmountLimit", "transferLimitText",
                            "dailySentTransactionCountLimit", "weeklySentTransactionCountLimit"})
        dto.set(key, std::string_view(key) == "transferLimitText" ? transferLimitText(world, profile)
                                                                   : limit(profile, key));
    reply.set("transactionViewDTO", std::move(dto));
    return reply;
}

// The limits without the rest of the profile. The values are read from the same stored limits as
// in profileReply, but they all sit at the top level here, where that reply puts the yearly and
// weekly amounts inside "transactionViewDTO".
Value limitsReply(const ProfileDetails& profile) {
    Value reply = EndpointCall::success();
    for (const char* key : {"dailyRequestPaymentCountLimit", "weeklyRequestPaymentCountLimit",
                            "dailyRequestPaymentCount", "weeklyRequestPaymentCount", "receiverBankIdAmountLimit",
                            "senderBankIdAmountLimit", "dailySentTransactionCount", "weeklySentTransactionCount",
                            "sentYearlyAmount", "receivedYearlyAmount", "sentWeeklyAmount", "weeklySentAmountLimit",
                            "dailySentTransactionCountLimit", "weeklySentTransactionCountLimit"})
        reply.set(key, limit(profile, key));
    reply.set("isBankIdAuthenticated", flagText(profile.isBankIdAuthenticated));
    return reply;
}

// ---- profile details, limits, photo, e-mail, deletion

Value userDetail(EndpointCall& call) {
    // Stays unset unless loggedOn fails, in which case it holds the failure to return. The other
    // handlers for logged-on customers use the same pattern.
    Value reply;
    call.bodyHasKeys({"tokenID"}, {"isImageNotRequired"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    return profileReply(call.world, *who->profile, who->session.dataKey);
}

Value userLimits(EndpointCall& call) {
    Value reply;
    call.bodyHasKeys({"tokenID"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    return limitsReply(*who->profile);
}

// A light call for the balance alone, with the two amounts under the same names as in
// profileReply, so both replies agree as long as they read the same profile fields.
Value balanceDetails(EndpointCall& call) {
    Value reply;
    call.bodyHasKeys({"tokenID"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    return EndpointCall::success({{"balanceAmount", who->profile->balanceAmount},
                                  {"totalAvailableLimit", who->profile->totalAvailableLimit}});
}

// Sets, replaces or removes the customer's photo. An empty "profileImage" is a request to remove
// it and must be told apart from a missing or unreadable one, which is why it is tested before the
// decoding.
Value updatePhoto(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "profileImage"})) return badBody(call);
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    const auto image = call.text("profileImage");
    ProfileDetails& profile = *who->profile;
    // The empty text removes the photo; a profile without one has the empty
    // photo id, as the app reads it (a non-empty id means a photo).
    if (image && image->empty()) {
        // The image, its id and its date are cleared together, so that later profile replies no
        // longer name a photo or a time for it.
        profile.profileImage.clear();
        profile.profilePhotoId.clear();
        profile.profilePhotoUpdatedDate.clear();
        return EndpointCall::success({{"profilePhotoId", profile.profilePhotoId}});
    }
    // A field that is not text and a text that is not Base64 both end up as nullopt here and share
    // one refusal. Nothing in the profile has been changed at that point.
    const auto bytes = image ? FieldCipher::unbase64(*image) : std::nullopt;
    if (!bytes) return badBody(call, "photo is not Base64");
    profile.profileImage = *image;
    // The counter is raised before use, so each upload gets a new id and a replaced photo does not
    // keep its old one. With the counter at 4, the new value is 5 and the id is "7005".
    profile.profilePhotoId = std::to_string(7000 + ++call.world.profile.counter);
    // Served under its new id to whoever loads it.
    call.world.pictures.photos[profile.profilePhotoId] = Picture{{}, *bytes};
    // The remainder keeps the fraction at three digits, from 100 to 999: a counter of 5 gives
    // ".105", 899 gives ".999" and 900 starts again at ".100". Two uploads in a row therefore get
    // different dates, though the clock part is fixed.
    profile.profilePhotoUpdatedDate = "2017-05-03 10:00:00." + std::to_string(100 + call.world.profile.counter % 900);
    return EndpointCall::success({{"profilePhotoId", profile.profilePhotoId}});
}

// Both the template call (activation with the e-mail) and the profile's own
// e-mail change.
Value updateEmail(EndpointCall& call) {
    // The token may belong to a customer who has not logged on yet, as in the activation call, so
    // this handler does not go through loggedOn.
    if (!call.bodyHasKeys({"tokenID", "emailAddress"})) return badBody(call);
    const auto email = call.text("emailAddress");
    if (!email || email->find('@') == std::string::npos) return badBody(call, "not an e-mail address");
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    // A session whose number has no profile is still answered with success; there is just nothing
    // to store the address in.
    if (ProfileDetails* profile = call.world.profile.profileOf(session->mobileNumber)) profile->emailAddress = *email;
    return EndpointCall::success();
}

// Removes the customer from every place tied to the mobile number: profile, customer, loyalty
// memberships and log-on tokens. A new table keyed by that number or by a token would need its own
// step here.
Value deleteProfile(EndpointCall& call) {
    Value reply;
    call.bodyHasKeys({"tokenID"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    World& world = call.world;
    if (who->profile->deletionRefused) return call.fail("9999", "the bank keeps this profile");
    // This must be a copy. The next line erases the very profile that who->profile points to,
    // while the number is still needed to find everything else.
    const std::string mobile = who->profile->mobileNumber;
    std::erase_if(world.profile.profiles, [&](const ProfileDetails& p) { return p.mobileNumber == mobile; });
    std::erase_if(world.customers, [&](const Customer& c) { return c.mobileNumber == mobile; });
    std::erase_if(world.loyalty.memberships, [&](const LoyaltyMembership& m) { return m.mobileNumber == mobile; });
    // Every token of the deleted customer ends with it.
    for (auto it = world.session.loggedOn.begin(); it != world.session.loggedOn.end();) {
        if (it->second == mobile) {
            // The data key goes first, because its token is read from the entry that the next line
            // erases. erase then returns the following entry, so the loop steps forward by hand
            // only when it keeps one.
            world.session.dataKeys.erase(it->first);
            it = world.session.loggedOn.erase(it);
        } else {
            ++it;
        }
    }
    return EndpointCall::success();
}

// Only checks that the caller is logged on with a profile, then accepts the request. No limit is
// changed by it.
Value requestHigherLimit(EndpointCall& call) {
    Value reply;
    call.bodyHasKeys({"tokenID"});
    if (!loggedOn(call, reply)) return reply;
    return EndpointCall::success();
}

// ---- PIN

Value updatePin(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "pinNumber", "oldPinNumber"})) return badBody(call);
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    const auto pin = call.deciphered(who->session.dataKey, "pinNumber");
    const auto old = call.deciphered(who->session.dataKey, "oldPinNumber");
    if (!pin || !old) return badBody(call);
    Customer* customer = call.world.customerWithMobileNumber(who->session.mobileNumber);
    // The old PIN is checked before the form of the new one, so a caller with a wrong old PIN gets
    // "4000" even if the new PIN is malformed too. The stored PIN changes only after both checks.
    if (!customer || customer->pin != *old) return call.fail("4000", "wrong PIN");
    if (!isDigits(*pin, 4)) return badBody(call, "PIN is not four digits");
    customer->pin = *pin;
    return EndpointCall::success();
}

// Checks a PIN against the customer named by the enciphered number in the body, not by the
// session, because the call can come before log-on. It reads only: neither the wrong-PIN count nor
// the lock is touched.
Value validatePin(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "pinNumber", "mobileNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto pin = call.deciphered(session->dataKey, "pinNumber");
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!pin || !mobile) return badBody(call);
    const Customer* customer = call.world.customerWithMobileNumber(*mobile);
    if (!customer) return call.fail("4002", "no such user");
    if (customer->pin != *pin) return call.fail("4000", "wrong PIN");
    return EndpointCall::success();
}

// Confirms that the enciphered number belongs to a customer. The PIN itself is not changed here;
// setNewPin does that once a reactivation call has proved itself by card or BankID.
Value resetPin(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "mobileNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!mobile) return badBody(call);
    if (!call.world.customerWithMobileNumber(*mobile)) return call.fail("4002", "no such user");
    return EndpointCall::success();
}

// The reactivations set a new PIN for the customer of the enciphered number
// and make the profile usable again: a locked passcode or an inactive profile
// is what sends a customer down this road.
Value setNewPin(EndpointCall& call, const CallerSession& session, const std::string& mobile) {
    // The caller must already have checked the card or the BankID status; nothing here does so.
    // All the checks come before the first write, so a refused call leaves the customer as it was.
    const auto pin = call.deciphered(session.dataKey, "newPinNumber");
    if (!pin) return badBody(call);
    if (!isDigits(*pin, 4)) return badBody(call, "PIN is not four digits");
    Customer* customer = call.world.customerWithMobileNumber(mobile);
    if (!customer) return call.fail("4002", "no such user");
    customer->pin = *pin;
    customer->locked = false;
    customer->inactive = false;
    customer->wrongPinCount = 0;
    return EndpointCall::success();
}

// The card the customer typed (blanks removed, hidden digits as "*") names
// the card when its visible digits match the stored number.
bool typedCardMatches(const std::string& typed, const std::string& number) {
    // Lengths must agree, so hidden digits have to be typed as one "*" each and cannot be left
    // out. "12**56" matches "129956" but not "129957" or "12956". The "X" that maskedForTheApp
    // writes is not a wildcard here and would fail against a digit.
    if (typed.size() != number.size()) return false;
    for (size_t i = 0; i < typed.size(); ++i)
        if (typed[i] != '*' && typed[i] != number[i]) return false;
    return true;
}

// Reactivation proved by a card: the number names the profile, "cardID" names one of its cards,
// and the typed digits must match that card before setNewPin is reached.
Value reactivateByCard(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "cardNumber", "mobileNumber", "cardID", "newPinNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto typed = call.deciphered(session->dataKey, "cardNumber");
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!typed || !mobile) return badBody(call);
    ProfileDetails* profile = call.world.profile.profileOf(*mobile);
    // An unknown number leaves the card null, so it gets the same answer as an unknown card id or
    // wrong digits. An absent "cardID" is looked up as an empty id.
    PaymentCard* card = profile ? profile->card(call.text("cardID").value_or("")) : nullptr;
    if (!card || !typedCardMatches(*typed, card->number)) return call.fail("4000", "card does not match");
    return setNewPin(call, *session, *mobile);
}

Value reactivateByBankId(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "bankIdStatus", "mobileNumber", "newPinNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!mobile) return badBody(call);
    // The field is compared as an optional, so a missing status differs from "1" and is refused
    // like any other value.
    if (call.text("bankIdStatus") != std::optional<std::string>("1"))
        return call.fail("4000", "BankID did not authenticate");
    return setNewPin(call, *session, *mobile);
}

// ---- payout account

// A registration with the payment service provider that the app opens in the
// provider's page ("terminalURL").
Value pspRegistrationReply(World& world, const std::string& mobileNumber, const std::string& profileId) {
    // The returned id ties the steps together. It goes into the terminal's address here, and the
    // app must send it back as "pspTransactionId" for cardRegistration to find the opened
    // registration.
    const std::string transactionId = world.profile.openRegistration(mobileNumber);
    return EndpointCall::success({{"profileId", profileId},
                                  {"pspTransactionId", transactionId},
                                  {"terminalURL", world.profile.terminalURL + "?id=" + transactionId}});
}

// Stores the payout account and goes straight on to open a card registration, so the reply is the
// same as that of initializePsp. It serves both a logged-on customer and one in the middle of a
// set-up.
Value addAccount(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "bankAccountNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto account = call.deciphered(session->dataKey, "bankAccountNumber");
    if (!account) return badBody(call);
    if (!isDigits(*account, 11)) return badBody(call, "account number is not eleven digits");
    // Before the log-on the account belongs to the half-made profile of the
    // set-up, once its SMS code was confirmed.
    std::string owner = session->mobileNumber;
    // A session without a mobile number is not logged on, so its token is looked up among the
    // pending registrations, which supply the number. Marking the account as given records the
    // step there.
    if (owner.empty()) {
        auto pending = call.world.registration.pending.find(session->token);
        if (pending == call.world.registration.pending.end() || !pending->second.codeVerified)
            return badBody(call, "no registration with a confirmed SMS code");
        pending->second.accountGiven = true;
        owner = pending->second.mobileNumber;
    }
    // The profile may not exist. The card registration is then still opened for the owner's
    // number, with an empty "profileId" in the reply.
    ProfileDetails* profile = call.world.profile.profileOf(owner);
    if (profile) profile->bankAccountNumber = *account;
    return pspRegistrationReply(call.world, owner, profile ? profile->profileId : "");
}

Value updateAccount(EndpointCall& call) {
    // The presence of the key, not its value, decides which of two request shapes is meant: one
    // that rests on BankID, or one that names a card. The required keys differ, so this must be
    // settled before the body is checked.
    const bool byBankId = call.body().contains("isBankIdAuthenticated");
    const bool complete = byBankId ? call.bodyHasKeys({"tokenID", "bankAccountNumber", "isBankIdAuthenticated"})
                                   : call.bodyHasKeys({"tokenID", "bankAccountNumber", "cardNumber", "cardId"});
    if (!complete) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto account = call.deciphered(session->dataKey, "bankAccountNumber");
    if (!account) return badBody(call);
    if (!isDigits(*account, 11)) return badBody(call, "account number is not eleven digits");
    // Can be null here, as a token from before log-on need not lead to a profile. The card branch
    // below may fill it in.
    ProfileDetails* profile = call.world.profile.profileOf(session->mobileNumber);
    if (!byBankId) {
        // The forgotten-PIN screen calls before log-on: the card names the customer.
        const auto typed = call.deciphered(session->dataKey, "cardNumber");
        if (!typed) return badBody(call);
        // The card is looked up across the profiles, since its id may be all that says who is
        // calling. When the session does have a profile, the card's holder must be that same one,
        // so a logged-on customer cannot use another's card.
        auto [holder, card] = call.world.profile.cardHolder(call.text("cardId").value_or(""));
        if (!card || !typedCardMatches(*typed, card->number) || (profile && holder != profile))
            return call.fail("4000", "card does not match");
        profile = holder;
    }
    // Reached with null by a BankID call whose session has no profile, as that shape of the
    // request names nobody else.
    if (!profile) return call.fail("4002", "no profile for the token");
    profile->bankAccountNumber = *account;
    return EndpointCall::success({{"bankName", call.world.profile.bankNameOf(*account)},
                                  {"bankAccountNumber", *account}});
}

// Finds the bank from digits sent as plain text, unlike bankNameOfAccount, which deciphers them.
// The number need not be complete: four characters are enough if they lead to a bank name.
Value bankNameOfDigits(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "accountNumber"})) return badBody(call);
    if (!call.caller(TokenPlace::body, Caller::anyToken)) return unknownToken(call);
    const std::string digits = call.text("accountNumber").value_or("");
    const std::string name = call.world.profile.bankNameOf(digits);
    if (digits.size() < 4 || name.empty()) return badBody(call, "no bank for the account number");
    return EndpointCall::success({{"bankName", name}, {"bankAccountNumber", digits}});
}

Value bankNameOfAccount(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "accountNumber", "checkBankAccountExists"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto account = call.deciphered(session->dataKey, "accountNumber");
    if (!account) return badBody(call);
    const std::string name = call.world.profile.bankNameOf(*account);
    if (name.empty()) return badBody(call, "no bank for the account number");
    // Only the exact text "true" asks for the look-up; a missing field or any other text leaves it
    // off.
    const bool check = call.text("checkBankAccountExists") == std::optional<std::string>("true");
    const auto& profiles = call.world.profile.profiles;
    // Looks through all profiles, the caller's own included, so a customer's own stored account
    // also counts as existing.
    const bool exists = std::any_of(profiles.begin(), profiles.end(),
                                    [&](const ProfileDetails& p) { return p.bankAccountNumber == *account; });
    // "1" means that the look-up was asked for and found the account. "2" covers both an account
    // not found and a look-up not asked for, so it does not by itself say that the account is new.
    return EndpointCall::success({{"bankName", name},
                                  {"isQEL", flagText(false)},
                                  {"checkBankAccountExists", check && exists ? "1" : "2"}});
}

// Tests only that the deciphered number has eleven digits. Neither the bank nor the stored
// accounts are consulted, and nothing is saved.
Value checkAccount(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "bankAccountNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto account = call.deciphered(session->dataKey, "bankAccountNumber");
    if (!account) return badBody(call);
    if (!isDigits(*account, 11)) return badBody(call, "account number is not eleven digits");
    return EndpointCall::success();
}

// ---- payment cards

Value initializePsp(EndpointCall& call) {
    // Opens a card registration for a customer who already has a profile, without touching the
    // payout account as addAccount does.
    Value reply;
    call.bodyHasKeys({"tokenID"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    return pspRegistrationReply(call.world, who->profile->mobileNumber, who->profile->profileId);
}

// Makes `card` the profile's one default card.
void makeDefault(ProfileDetails& profile, const std::string& cardId) {
    // Every card is rewritten, so the old default loses its flag in the same pass. An id that
    // matches no card would leave the profile without a default; callers make sure that the card
    // exists first.
    for (auto& card : profile.cards) card.isDefault = card.cardId == cardId;
}

// A card registration reported done (register, add) or a card replaced
// (update): the provider's card joins the profile or takes the place of the
// card named by "paymentCardDetailID". The template update carries the
// default and expired flags; the profile's update and add carry them too.
Value cardRegistration(EndpointCall& call, bool update) {
    // Only an update must name the card it replaces. Its two flags are passed apart from the
    // required keys.
    const bool complete =
        update ? call.bodyHasKeys({"tokenID", "pspTransactionId", "pspStatus", "paymentCardDetailID"},
                             {"isDefault", "isExpired"})
               : call.bodyHasKeys({"tokenID", "pspTransactionId", "pspStatus"});
    if (!complete) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    auto& registrations = call.world.profile.pspRegistrations;
    // The registration must have been opened earlier through pspRegistrationReply. A missing id is
    // looked up as an empty one.
    auto registration = registrations.find(call.text("pspTransactionId").value_or(""));
    if (registration == registrations.end()) return badBody(call, "no such card registration");
    // Any status but "OK", or none at all, ends the registration: it is erased, so the app has to
    // open a new one before it can try again.
    if (call.text("pspStatus") != std::optional<std::string>("OK")) {
        registrations.erase(registration);
        return badBody(call, "the card registration did not succeed");
    }
    // The app may report only what the terminal page ended with.
    const std::string& shown = registration->second.terminalOutcome;
    // An empty outcome does not block the card; only a recorded outcome other than "OK" does. This
    // refusal leaves the registration in place, unlike the one above.
    if (!shown.empty() && shown != "OK") return badBody(call, "the terminal did not register a card");
    // During a set-up the session has no number yet, so the one stored when the registration was
    // opened says whose card it is. With a logged-on customer, the session's number decides.
    const std::string owner =
        session->mobileNumber.empty() ? registration->second.mobileNumber : session->mobileNumber;
    ProfileDetails* profile = call.world.profile.profileOf(owner);
    if (!profile) return call.fail("4002", "no profile for the card registration");
    // Copied out because the next line destroys the registration. Erasing it makes the id good for
    // one card only: a repeated report finds nothing and adds no second card.
    PaymentCard card = registration->second.card;
    registrations.erase(registration);
    if (update) {
        PaymentCard* old = profile->card(call.text("paymentCardDetailID").value_or(""));
        if (!old) return badBody(call, "no such card");
        // The new card takes over the old id and its place in the list, so an id the app already
        // holds goes on naming a valid card.
        card.cardId = old->cardId;
        // A default card stays the default when it is replaced, even if the request says "false".
        // With "true", a card that was not the default becomes it, and makeDefault below then
        // takes the flag from the others.
        card.isDefault = old->isDefault || call.text("isDefault") == std::optional<std::string>("true");
        *old = card;
        if (card.isDefault) makeDefault(*profile, card.cardId);
    } else {
        // The first card of a profile is its default card.
        card.isDefault = profile->cards.empty();
        // The list must be tested for being empty before this push, or no card would ever count as
        // the first. Later cards join without the default flag, which makeCardDefault can move to
        // them.
        profile->cards.push_back(card);
    }
    return EndpointCall::successWith(cardFields(card, session->dataKey));
}

Value makeCardDefault(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "paymentCardDetailID"})) return badBody(call);
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    const std::string cardId = call.text("paymentCardDetailID").value_or("");
    const PaymentCard* card = who->profile->card(cardId);
    if (!card) return badBody(call, "no such card");
    // Tested before makeDefault runs, so a refused change leaves the present default as it was.
    if (expiredToday(*card)) return badBody(call, "an expired card cannot be the default card");
    makeDefault(*who->profile, cardId);
    return EndpointCall::success();
}

Value deleteCard(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "paymentCardDetailID"})) return badBody(call);
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    ProfileDetails& profile = *who->profile;
    const std::string cardId = call.text("paymentCardDetailID").value_or("");
    const PaymentCard* card = profile.card(cardId);
    if (!card) return badBody(call, "no such card");
    // Read now because `card` points into the list that the next line changes; after the erase it
    // can no longer be used.
    const bool wasDefault = card->isDefault;
    std::erase_if(profile.cards, [&](const PaymentCard& c) { return c.cardId == cardId; });
    // The profile keeps a default card while it has one that can be.
    if (wasDefault)
        for (auto& other : profile.cards)
            if (!expiredToday(other)) {
                // Takes the first card in list order that has not expired, and stops there so that
                // just one gets the flag. With A the default, B expired and C valid, deleting A
                // makes C the default. If all that remain have expired, the profile has no default
                // card.
                other.isDefault = true;
                break;
            }
    return EndpointCall::success({{"paymentCardList", cardList(profile, who->session.dataKey)}});
}

// The same list as in the profile reply, for a screen that needs only the cards. Expired cards are
// included, marked by their flag.
Value paymentSources(EndpointCall& call) {
    Value reply;
    call.bodyHasKeys({"tokenID"});
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    return EndpointCall::success({{"paymentCardList", cardList(*who->profile, who->session.dataKey)}});
}

Value cardExpirationAlert(EndpointCall& call) {
    Value reply;
    if (!call.bodyHasKeys({"tokenID", "isCardExpirationAlertRequired"})) return badBody(call);
    auto who = loggedOn(call, reply);
    if (!who) return reply;
    const auto flag = call.text("isCardExpirationAlertRequired");
    // Anything but the two exact texts is refused, a missing field included, so the next line can
    // rely on the flag holding a value.
    if (flag != std::optional<std::string>("true") && flag != std::optional<std::string>("false"))
        return badBody(call, "isCardExpirationAlertRequired is not \"true\" or \"false\"");
    who->profile->isCardExpirationAlertRequired = *flag == "true";
    return EndpointCall::success({{"paymentCardList", cardList(*who->profile, who->session.dataKey)}});
}

// The forgotten-PIN screen's card look-up: the default card of the customer
// of the enciphered number.
Value cardInfo(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "mobileNumber"})) return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!mobile) return badBody(call);
    // The number in the body names the customer, so no log-on is needed. The card id in the reply
    // is what the app can send back to reactivateByCard or updateAccount along with the typed
    // digits.
    const ProfileDetails* profile = call.world.profile.profileOf(*mobile);
    if (!profile) return call.fail("4002", "no such user");
    const PaymentCard* card = profile->defaultCard();
    if (!card) return badBody(call, "the customer has no card");
    return EndpointCall::successWith(cardFields(*card, session->dataKey));
}

// Makes the same test as reactivateByCard, with the card id under another key, but changes
// nothing. A success here is not remembered: reactivateByCard checks the card again for itself.
Value validateCard(EndpointCall& call) {
    if (!call.bodyHasKeys({"tokenID", "paymentCardNumber", "mobileNumber", "paymentCardDetailID"}))
        return badBody(call);
    auto session = call.caller(TokenPlace::body, Caller::anyToken);
    if (!session) return unknownToken(call);
    const auto typed = call.deciphered(session->dataKey, "paymentCardNumber");
    const auto mobile = call.deciphered(session->dataKey, "mobileNumber");
    if (!typed || !mobile) return badBody(call);
    ProfileDetails* profile = call.world.profile.profileOf(*mobile);
    const PaymentCard* card = profile ? profile->card(call.text("paymentCardDetailID").value_or("")) : nullptr;
    if (!card || !typedCardMatches(*typed, card->number)) return call.fail("4000", "card does not match");
    return EndpointCall::success();
}

}  // namespace

void registerProfileEndpoints(EndpointTable& table) {
    const std::string p2p = kP2P;
    // Profile details: the template key and the dictionary call share the path.
    table.add("GET_PROFILE_URL_KEY", userDetail);
    // Calls added with addPath give their full path, built on the shared prefix, while add takes
    // the name of an address key.
    table.addPath(p2p + "profile/fetchLimits", userLimits);
    table.add("BALANCE_DETAILS_URL", balanceDetails);
    table.addPath(p2p + "profile/UpdateP2PProfilePhoto", updatePhoto);
    table.add("UPDATE_EMAIL_URL", updateEmail);
    table.add("ADD_EMAIL_AND_ACTIVATE_PROFILE_URL", updateEmail);
    table.add("DELETE_P2P_PROFILE_URL", deleteProfile);
    table.addPath(p2p + "profile/requestHigherTransferLimit", requestHigherLimit);
    // PIN. The registration calls are answered by the registration area, the
    // number search (SEARCH_P2P_PROFILE_URL) by the person-to-person area.
    table.add("UPDATE_PIN_URL", updatePin);
    table.add("VALIDATE_PIN_USER_URL", validatePin);
    table.addPath(p2p + "profile/resetPIN", resetPin);
    table.add("GET_REACTIVE_PROFILE_BY_CARD_URL", reactivateByCard);
    table.add("GET_REACTIVE_PROFILE_BY_BANKID_URL", reactivateByBankId);
    // Payout account.
    table.add("ADD_ACCOUNT_NUMBER_URL", addAccount);
    table.add("UPDATE_ACCOUNT_NUMBER_URL", updateAccount);
    table.add("GET_BANK_NAME_URL", bankNameOfDigits);
    table.add("GET_BANK_NAME", bankNameOfAccount);
    table.add("GET_ACCOUNT_NUMBER_CHECK_URL", checkAccount);
    // Payment cards.
    table.addPath(p2p + "psp/initializePSP", initializePsp);
    // Registering and adding a card are the same operation under two keys. The lambdas fix the
    // `update` argument, since the other handlers in the table take the call alone; only the third
    // entry replaces a card.
    table.add("REGISTER_CREDIT_CARD_URL", [](EndpointCall& call) { return cardRegistration(call, false); });
    table.add("ADD_PAYMENT_CARD", [](EndpointCall& call) { return cardRegistration(call, false); });
    table.add("UPDATE_CREDIT_CARD_URL", [](EndpointCall& call) { return cardRegistration(call, true); });
    table.add("MAKE_PAYMENT_CARD_DEFAULT", makeCardDefault);
    table.addPath(p2p + "paymentCard/deletePaymentCard", deleteCard);
    table.add("GET_ALL_PAYMENT_SOURCE", paymentSources);
    table.add("UPDATE_CARD_EXPIRATION_ALERT", cardExpirationAlert);
    table.add("GET_CARD_INFO_URL", cardInfo);
    table.add("GET_VALIDATE_CARD_URL", validateCard);
}

}  // namespace kesto::sim
