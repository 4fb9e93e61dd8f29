#pragma once
// The older reader of the address book, class-level: every person with a
// phone number once, as a FavoriteContactBO, with the list sorted into
// letter sections. The contact picker reads through RetriveAllContactsBL
// instead; nothing in the app calls this one.
//
// Reads the shared address book on the calling (main) thread; without the
// customer's consent the book gives nobody and every list is empty.
#include <memory>
#include <string>
#include <vector>

#include "p2p/contacts/FavoriteContactBO.h"

namespace platform {
class ContactsStore;
}

namespace kesto {

class ContactConstant {
public:
    // What the reader answers, one list for each key of its answer.
    struct AllContacts {
        // The letter sections, in arrAlphabate's order, people sorted by name.
        std::vector<std::vector<FavoriteContactBO>> arrDisplayArray;
        // The sections' letters: "A" to "Z" that have people, then "#".
        std::vector<std::string> arrAlphabate;
        // A copy of the sections for a search to narrow.
        std::vector<std::vector<FavoriteContactBO>> arrTempDisplayArray;
        // Every person read, in the book's order.
        std::vector<FavoriteContactBO> arrListOfAllContact;
    };

    // Nothing in the app calls them.
    static AllContacts arrRetriveAllContactFromIphone();
    static AllContacts arrRetriveAllContactFromIphone(const platform::ContactsStore& store);

    // A phone number as the reader keeps it: its digits, less a leading
    // "0047" or "47" when at least eight digits remain without it.
    static std::string mobileNumberOf(const std::string& phoneNumber);
    // The section a person is listed under: the first letter of the first
    // name (of the last name when there is no first name) in upper case
    // when it is "A" to "Z", otherwise "#".
    // Nothing in the app calls it.
    static std::string sectionOf(const FavoriteContactBO& contact);
};

}  // namespace kesto
