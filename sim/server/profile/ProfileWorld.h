#pragma once
// What the bank's service knows of each customer's own profile: the details
// the profile screens show (names, e-mail, payout account, photo, invoice
// choice), the send and receive limits with their counters, the payment cards
// with the one default card and the card-expiry alert flag, and the open card
// registrations with the payment service provider. Seeded from the
// "profile" section of the world fixture; the profile handlers change it, so
// a default-card change or a new e-mail shows in the next profile fetch.
//
// Plain values inside the World, guarded by the double's mutex.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Value.h"
#include "sim/server/FixtureReader.h"

namespace kesto::sim {

struct PaymentCard {
    std::string cardId;  // "paymentCardDetailID"
    std::string number;  // in clear; sent enciphered
    std::string type;    // "VISA", "MASTERCARD"
    std::string expiryMonth;
    std::string expiryYear;
    std::string cvv;
    bool isDefault = false;
    // Marked expired by the bank (see expiredOn for how it is reported).
    bool isExpired = false;
    bool isActive = true;

    // Whether the bank reports the card expired on `today` (whole days since
    // 1970, as todayOnThePhone counts them): marked so, or its expiry month
    // ("MM", "yyyy") ended before that day. A card runs to the end of its
    // expiry month.
    bool expiredOn(int64_t today) const;
    // The card lapses: marked expired, its expiry the month before `today`'s.
    void expire(int64_t today);
};

struct ProfileDetails {
    std::string mobileNumber;
    std::string profileId;
    std::string firstName;
    std::string lastName;
    std::string emailAddress;
    std::string bankAccountNumber;  // eleven digits, in clear; sent enciphered
    std::string bankAccountStatus = "100";
    std::string invoiceOpted = "N";  // "Y", "N"
    std::string profilePhotoId;
    std::string profilePhotoUpdatedDate;
    std::string profileImage;  // Base64 of the last photo the app sent
    std::string balanceAmount = "0.00";
    std::string totalAvailableLimit = "0.00";
    bool isBankIdAuthenticated = false;
    bool isCardExpirationAlertRequired = true;
    // The bank refuses to delete this profile (a deletion answers a failure
    // and keeps it).
    bool deletionRefused = false;
    // The limits and counters under the keys of the limits reply, and the
    // further limits of the profile reply's "transactionViewDTO"; all texts.
    platform::Value limits = platform::Value::object();
    std::vector<PaymentCard> cards;

    const PaymentCard* defaultCard() const;
    PaymentCard* card(const std::string& cardId);
};

// A card registration opened with the payment service provider: the card the
// provider's test terminal registers when the app reports it done.
struct PspRegistration {
    std::string mobileNumber;  // "" when opened before the customer logged on
    PaymentCard card;
    // What the provider's terminal page ended with ("OK", "Cancel", ...);
    // empty while the page has not been shown.
    std::string terminalOutcome;
};

struct ProfileWorld {
    std::vector<ProfileDetails> profiles;
    // Bank names by register number (an account number's first four digits).
    std::map<std::string, std::string> bankNames;
    // The cards the provider's test terminal registers, in turn.
    std::vector<PaymentCard> terminalCards;
    std::map<std::string, PspRegistration> pspRegistrations;  // by "pspTransactionId"
    std::string terminalURL = "https://psp.kesto.test/terminal";
    // The outcome the test terminal sends the browser on with: "OK",
    // "Cancel" or anything else (a failure the app cannot read).
    std::string terminalOutcome = "OK";
    uint64_t counter = 0;  // for ids the double makes
    // What the bank gives a profile it opens at registration: a new customer
    // can pay at once, within a new customer's limits, with her counters at 0.
    std::string newProfileAvailableLimit = "0.00";
    platform::Value newProfileLimits = platform::Value::object();

    ProfileDetails* profileOf(const std::string& mobileNumber);
    // The profile that holds the card, with the card.
    std::pair<ProfileDetails*, PaymentCard*> cardHolder(const std::string& cardId);
    std::string bankNameOf(const std::string& accountNumber) const;
    // A registration with the next terminal card (its id and expiry fresh).
    std::string openRegistration(const std::string& mobileNumber);
    // The customer passed a BankID check: the profile counts as confirmed and
    // its BankID amount limits rise to the maxima with BankID (when the profile
    // names them). Nothing for a number without a profile.
    void bankIdCheckPassed(const std::string& mobileNumber);
};

// The provider's test terminal page: for an address of the terminal (the
// "terminalURL" of an open registration), records the scripted outcome on the
// registration and answers the address the page sends the browser on to:
// the return address `redirectURL` with the transaction id and the outcome as
// its last query item. nullopt for any other address.
std::optional<std::string> terminalPageRedirect(ProfileWorld& world, const std::string& address,
                                                const std::string& redirectURL);

// An expiry month written as of one day moved on by `days` whole days, as
// the fixture's other dates move with the phone's today: the first of the
// month moved, and its month and year taken. A month or year that is not a
// number stays as it is.
std::pair<std::string, std::string> expiryMovedByDays(const std::string& month, const std::string& year,
                                                      int64_t days);

// Seeds `world` from the fixture's "profile" section; a section written as of
// one day ("asOf") has its cards' expiry months moved on with the phone's
// today, so a card that expires in two years always does.
void seedProfileWorld(ProfileWorld& world, const FixtureReader& section);

}  // namespace kesto::sim
