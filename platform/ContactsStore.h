#pragma once
// The phone's address book as the app sees it: the people a vCard file in the
// sandbox holds (Library/AddressBook/contacts.vcf), behind the customer's
// consent. The consent is the platform's: not asked yet, restricted, denied or
// granted; it is kept beside the book (a "consent" file), so it survives a
// restart as the phone keeps it. Asking while not yet asked gets the answer the
// device was told to give (granted unless told otherwise), recorded and handed
// to the asker on a later turn of the main loop, as the phone answers on its
// own queue.
//
// People are read only while access is granted. The store is shared,
// replaceable and resettable between tests. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One person of the address book.
struct AddressBookPerson {
    std::string firstName;
    std::string lastName;
    std::string organization;
    // The phone numbers as typed, in the card's order.
    std::vector<std::string> phoneNumbers;
    // The picture's bytes; none when the card has no picture.
    std::optional<std::vector<uint8_t>> imageData;
};

class ContactsStore {
public:
    enum class Authorization { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

    // The people of a vCard text (version 3 or 4, folded lines, escaped
    // values, grouped properties). Cards without any name, organisation or
    // number are still people; text outside BEGIN/END is passed over.
    static std::vector<AddressBookPerson> parseVCards(std::string_view text);
    // A vCard text of the people (what the device's seeding writes).
    static std::string writeVCards(const std::vector<AddressBookPerson>& people);

    // A store over people in memory, with the given consent.
    explicit ContactsStore(std::vector<AddressBookPerson> people = {},
                           Authorization authorization = Authorization::notDetermined);
    // The store of a vCard file; the consent is read from the "consent" file
    // beside it (not asked yet when there is none). A missing book is empty.
    static std::shared_ptr<ContactsStore> fromFile(const std::filesystem::path& vcardFile);
    // Where the current sandbox keeps the book.
    static std::filesystem::path defaultFile();

    Authorization authorizationStatus() const { return authorization_; }
    // Sets the consent (and keeps it, for a store of a file).
    void setAuthorizationStatus(Authorization authorization);
    // What the customer answers the next time the app asks.
    void setAnswerToRequest(bool grant) { answerToRequest_ = grant; }
    // Asks for access. Not asked yet: the scripted answer becomes the consent;
    // otherwise the consent stands. The completion hears whether access is
    // granted, on a later turn of the main loop.
    void requestAccess(std::function<void(bool granted)> completion);
    int requestCount() const { return requestCount_; }

    // Every person of the book; none without access.
    std::vector<AddressBookPerson> allPeople() const;
    // The people regardless of consent (for seeding and tests).
    const std::vector<AddressBookPerson>& people() const { return people_; }

    // The current store: made on first use from defaultFile().
    static std::shared_ptr<ContactsStore> shared();
    static void setShared(std::shared_ptr<ContactsStore> store);
    static void resetForTests();

private:
    void keepConsent() const;

    std::vector<AddressBookPerson> people_;
    Authorization authorization_;
    bool answerToRequest_ = true;
    int requestCount_ = 0;
    std::optional<std::filesystem::path> consentFile_;
};

}  // namespace platform
