/*
 * Keeps customer profiles, payment cards and open card registrations as plain in-memory values.
 * seedProfileWorld fills them from a fixture, moving card months on by the days since the
 * fixture's date. A card registration takes two steps that meet in pspRegistrations:
 * openRegistration stores a card under a new transaction id, and terminalPageRedirect finds it by
 * that id and records the outcome. The lookups hand out pointers into the vectors, so a pointer is
 * good only until its vector grows or shrinks.
 */
#include "sim/server/profile/ProfileWorld.h"

#include <algorithm>
#include <tuple>

namespace kesto::sim {

using platform::Value;

namespace {

// A month of a year as its first day's number (days since 1970), nullopt
// when the texts are not a month and a year.
std::optional<int64_t> firstDayOf(const std::string& month, const std::string& year) {
    const auto digits = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The exact lengths keep stoi from throwing and the date in the dd.MM.yyyy shape: a month "3"
    // or a year "27" is refused, not padded.
    if (month.size() != 2 || year.size() != 4 || !digits(month) || !digits(year)) return std::nullopt;
    const int m = std::stoi(month);
    if (m < 1 || m > 12) return std::nullopt;
    return dayNumber("01." + month + "." + year);
}

// The month and year of a day number, as a card writes them ("MM", "yyyy").
std::pair<std::string, std::string> monthOf(int64_t day) {
    const std::string date = movedByDays("01.01.1970", day);  // dd.MM.yyyy
    return {date.substr(3, 2), date.substr(6, 4)};
}

}  // namespace

bool PaymentCard::expiredOn(int64_t today) const {
    if (isExpired) return true;
    const auto first = firstDayOf(expiryMonth, expiryYear);
    // Without a readable month and year a card cannot lapse by date; only the isExpired mark makes
    // it count as expired.
    if (!first) return false;
    // The first day of the month after the expiry month.
    const auto [nextMonth, nextYear] = monthOf(*first + 31);
    // No month is longer than 31 days, so the first plus 31 falls in the next month: 01.02.2027
    // gives 04.03.2027, and 01.12.2027 gives 01.01.2028. A card of 02/2027 is therefore good
    // through 28.02.2027 and expired from 01.03.2027.
    return today >= dayNumber("01." + nextMonth + "." + nextYear);
}

void PaymentCard::expire(int64_t today) {
    isExpired = true;
    const auto [month, year] = monthOf(today);
    // The last day of the month before today's.
    const auto before = monthOf(dayNumber("01." + month + "." + year) - 1);
    // Going through a day number carries the year: for 15.01.2028 the day before 01.01.2028 is
    // 31.12.2027, so the card gets "12" and "2027".
    expiryMonth = before.first;
    expiryYear = before.second;
}

std::pair<std::string, std::string> expiryMovedByDays(const std::string& month, const std::string& year,
                                                      int64_t days) {
    const auto first = firstDayOf(month, year);
    if (!first) return {month, year};
    // Only the month of the moved day is kept: 06/2027 moved by 29 days lands on 30.06.2027 and
    // stays 06/2027, while 30 days make it 07/2027.
    return monthOf(*first + days);
}

// The first card flagged as default, or nullptr when no card is flagged; callers must allow for a
// profile without one.
const PaymentCard* ProfileDetails::defaultCard() const {
    for (const auto& card : cards)
        if (card.isDefault) return &card;
    return nullptr;
}

PaymentCard* ProfileDetails::card(const std::string& cardId) {
    for (auto& card : cards)
        if (card.cardId == cardId) return &card;
    return nullptr;
}

ProfileDetails* ProfileWorld::profileOf(const std::string& mobileNumber) {
    for (auto& profile : profiles)
        if (profile.mobileNumber == mobileNumber) return &profile;
    return nullptr;
}

std::pair<ProfileDetails*, PaymentCard*> ProfileWorld::cardHolder(const std::string& cardId) {
    for (auto& profile : profiles)
        if (auto* card = profile.card(cardId)) return {&profile, card};
    return {nullptr, nullptr};
}

std::string ProfileWorld::bankNameOf(const std::string& accountNumber) const {
    // substr takes what there is, so a number shorter than four characters is looked up as it
    // stands instead of throwing.
    auto found = bankNames.find(accountNumber.substr(0, 4));
    return found == bankNames.end() ? "" : found->second;
}

std::string ProfileWorld::openRegistration(const std::string& mobileNumber) {
    // The counter is raised before it is used: from 0 with two terminal cards, the first call
    // gives "PSP1", the card at index 1 and the card id "9001", the next "PSP2", index 0 and
    // "9002". validateIdentity draws its profile ids from the same counter.
    const std::string transactionId = "PSP" + std::to_string(++counter);
    PaymentCard card;
    if (!terminalCards.empty()) card = terminalCards[counter % terminalCards.size()];
    // The terminal card is only a template. Each copy gets its own id, so two registrations of the
    // same template stay apart when cardHolder searches by id.
    card.cardId = std::to_string(9000 + counter);
    card.isDefault = false;
    card.isExpired = false;
    card.isActive = true;
    pspRegistrations[transactionId] = PspRegistration{mobileNumber, card, ""};
    return transactionId;
}

void ProfileWorld::bankIdCheckPassed(const std::string& mobileNumber) {
    ProfileDetails* profile = profileOf(mobileNumber);
    if (!profile) return;
    profile->isBankIdAuthenticated = true;
    const std::pair<const char*, const char*> raised[] = {{"senderBankIdAmountLimit", "maxSentAmountWithBankId"},
                                                          {"receiverBankIdAmountLimit", "maxReceivedAmountWithBankId"}};
    for (const auto& [limit, maximum] : raised)
        if (const auto* value = profile->limits.find(maximum)) profile->limits.set(limit, *value);
}

std::optional<std::string> terminalPageRedirect(ProfileWorld& world, const std::string& address,
                                                const std::string& redirectURL) {
    const std::string prefix = world.terminalURL + "?id=";
    if (address.rfind(prefix, 0) != 0) return std::nullopt;
    // Everything after "?id=" counts as the id, so an address with a further query item finds no
    // registration and gives nullopt.
    const std::string transactionId = address.substr(prefix.size());
    auto registration = world.pspRegistrations.find(transactionId);
    if (registration == world.pspRegistrations.end()) return std::nullopt;
    // Copied onto the registration, so a later change of the world's outcome does not alter how
    // this one ended.
    registration->second.terminalOutcome = world.terminalOutcome;
    return redirectURL + "?pspTransactionId=" + transactionId + "&responseCode=" + world.terminalOutcome;
}

namespace {

PaymentCard readCard(const FixtureReader& in, int64_t daysLater) {
    PaymentCard card;
    card.cardId = in.text("cardId");
    card.number = in.text("number");
    card.type = in.text("type");
    std::tie(card.expiryMonth, card.expiryYear) =
        expiryMovedByDays(in.text("expiryMonth"), in.text("expiryYear"), daysLater);
    card.cvv = in.text("cvv");
    card.isDefault = in.flag("isDefault", false);
    card.isExpired = in.flag("isExpired", false);
    card.isActive = in.flag("isActive", true);
    return card;
}

}  // namespace

void seedProfileWorld(ProfileWorld& world, const FixtureReader& section) {
    // One shift serves the whole section, so the profiles' cards and the terminal cards move by
    // the same number of days.
    const int64_t daysLater = section.daysSinceAsOf();
    for (const auto& entry : section.objects("profiles")) {
        const FixtureReader in = section.in(entry, "profile");
        ProfileDetails profile;
        profile.mobileNumber = in.requiredText("mobileNumber");
        profile.profileId = in.text("profileId");
        profile.firstName = in.text("firstName");
        profile.lastName = in.text("lastName");
        profile.emailAddress = in.text("emailAddress");
        profile.bankAccountNumber = in.text("bankAccountNumber");
        // The member's own value is passed as the fallback, so the default stays written in one
        // place, the struct ("100" here).
        profile.bankAccountStatus = in.text("bankAccountStatus", profile.bankAccountStatus);
        profile.invoiceOpted = in.text("invoiceOpted", profile.invoiceOpted);
        profile.profilePhotoId = in.text("profilePhotoId", profile.profilePhotoId);
        profile.profilePhotoUpdatedDate = in.text("profilePhotoUpdatedDate");
        profile.balanceAmount = in.text("balanceAmount", profile.balanceAmount);
        profile.totalAvailableLimit = in.text("totalAvailableLimit", profile.totalAvailableLimit);
        profile.isBankIdAuthenticated = in.flag("isBankIdAuthenticated", false);
        profile.isCardExpirationAlertRequired = in.flag("isCardExpirationAlertRequired", true);
        profile.limits = in.texts("limits");
        for (const auto& card : in.objects("cards")) profile.cards.push_back(readCard(in.in(card, "card"), daysLater));
        // Profiles are appended, never replaced; with two entries for one number, profileOf finds
        // the earlier.
        world.profiles.push_back(std::move(profile));
    }
    // validateIdentity copies these values into each profile it opens.
    const FixtureReader fresh = section.section("newProfile");
    world.newProfileAvailableLimit = fresh.text("totalAvailableLimit", world.newProfileAvailableLimit);
    world.newProfileLimits = fresh.texts("limits");
    const platform::Value banks = section.texts("bankNames");
    for (const auto& [number, name] : banks.entries()) world.bankNames[number] = *name.asText();
    for (const auto& card : section.objects("terminalCards"))
        world.terminalCards.push_back(readCard(section.in(card, "terminal card"), daysLater));
    world.terminalURL = section.text("terminalURL", world.terminalURL);
}

}  // namespace kesto::sim
