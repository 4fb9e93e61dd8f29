/*
 * Turns address-book people into FavoriteContactBO records and groups them under letter headings.
 * arrRetriveAllContactFromIphone drops people without a phone number, converts the rest through
 * contactOf and mobileNumberOf, then lets sectionOf pick each one's heading. The heading list and
 * the section list are filled in step, so one index serves both.
 */
#include "p2p/contacts/ContactConstant.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/ContactsStore.h"
#include "platform/TextCompare.h"

namespace kesto {

namespace {

constexpr const char* kNoName = "NO NAME";

FavoriteContactBO contactOf(const platform::AddressBookPerson& person) {
    FavoriteContactBO contact;
    contact.strfirstName = person.firstName;
    contact.strLastName = person.lastName;
    if (!person.firstName.empty() && !person.lastName.empty())
        contact.strName = person.firstName + " " + person.lastName;
    else if (!person.firstName.empty())
        contact.strName = person.firstName;
    else
        contact.strName = person.lastName;
    // A person with no name at all is shown as "NO NAME", while the first name starts with "#" so
    // that sectionOf files them under "#" and not under "N".
    if (contact.strName.empty()) {
        contact.strName = kNoName;
        contact.strfirstName = std::string("#") + kNoName;
    }
    // Needs at least one phone number, since front() on an empty list is undefined; the reader
    // filters such people out before calling. Only the first number is kept.
    contact.strMobleNumber = ContactConstant::mobileNumberOf(person.phoneNumbers.front());
    contact.dataPhoto = person.imageData;
    return contact;
}

}  // namespace

std::string ContactConstant::mobileNumberOf(const std::string& phoneNumber) {
    std::string digits;
    for (const char c : phoneNumber)
        if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    // Only a country code comes off: a Norwegian mobile number of eight
    // digits may itself begin with 47.
    for (const std::string prefix : {"0047", "47"})
        if (digits.starts_with(prefix) && digits.size() >= prefix.size() + 8)
            return digits.substr(prefix.size());
    // "+47 91234567" has ten digits and leaves above as "91234567"; "47123456" has only eight, too
    // few to lose a prefix, and comes back whole.
    return digits;
}

std::string ContactConstant::sectionOf(const FavoriteContactBO& contact) {
    const std::string& name = contact.strfirstName.empty() ? contact.strLastName : contact.strfirstName;
    // Looks at the first byte only, so a name starting with a digit or a non-ASCII letter goes
    // under "#".
    const char initial =
        name.empty() ? '#' : static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return initial >= 'A' && initial <= 'Z' ? std::string(1, initial) : "#";
}

ContactConstant::AllContacts ContactConstant::arrRetriveAllContactFromIphone() {
    return arrRetriveAllContactFromIphone(*platform::ContactsStore::shared());
}

ContactConstant::AllContacts ContactConstant::arrRetriveAllContactFromIphone(
    const platform::ContactsStore& store) {
    AllContacts all;
    for (const auto& person : store.allPeople())
        if (!person.phoneNumbers.empty()) all.arrListOfAllContact.push_back(contactOf(person));

    std::map<std::string, std::vector<FavoriteContactBO>> sections;
    for (const auto& contact : all.arrListOfAllContact) sections[sectionOf(contact)].push_back(contact);
    // "#" sorts before the letters; it is listed after them.
    for (auto& [letter, people] : sections) {
        // Stable, so people whose names compare equal stay in the book's order.
        std::stable_sort(people.begin(), people.end(), [](const auto& a, const auto& b) {
            return platform::TextCompare::caseInsensitiveCompare(a.strName, b.strName) < 0;
        });
        if (letter == "#") continue;
        all.arrAlphabate.push_back(letter);
        all.arrDisplayArray.push_back(people);
    }
    if (auto rest = sections.find("#"); rest != sections.end()) {
        all.arrAlphabate.push_back("#");
        all.arrDisplayArray.push_back(rest->second);
    }
    // Copied only once the "#" section is in place, so both lists start out equal.
    all.arrTempDisplayArray = all.arrDisplayArray;
    return all;
}

}  // namespace kesto
