#pragma once
// Turns the phone's address book into the contact picker's rows: asks for
// access, reads every person once, keeps the people with a usable Norwegian
// mobile number (normalised to its eight digits), sorts them and arranges
// them in sections, filters them while the customer types, keeps the
// show-more state of the contacts section, hands a typed mobile number that
// matches nobody to the picker for a server check, and supplies the business
// section's placeholders that the business search fills.
//
// Layouts: contacts and businesses (mode 1 with merchant payments on) or the
// alphabet (every other case). Modes: 1 send, 2 request, 3 watch favourite,
// 4 group participant.
//
// One instance belongs to one picker and lives as long as it; the delegate
// (the picker) is not retained. The people list is read once; only the
// sections change afterwards. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "p2p/contacts/ContactSection.h"
#include "platform/ContactsStore.h"

namespace kesto {

class RetriveAllContactsBL_delegate {
public:
    virtual ~RetriveAllContactsBL_delegate() = default;
    // The sections changed: redraw.
    virtual void retriveAllContactForSendTo() = 0;
    // A typed number is to be looked up on the server.
    virtual void callWebserviceForValidMobileNumber(const std::shared_ptr<P2pUser>& person) = 0;
    virtual void canNotPerformActionSameMobileNumber() = 0;
};

class RetriveAllContactsBL : public std::enable_shared_from_this<RetriveAllContactsBL> {
public:
    // What the list asks of the app: merchant payments on (the server's
    // configuration), location use permitted. Defaults read the application
    // delegate.
    struct Environment {
        std::function<bool()> isP2bRequired;
        std::function<bool()> checkLocationPermission;
    };
    static constexpr size_t kCollapsedRows = 3;

    explicit RetriveAllContactsBL(int mode, std::shared_ptr<platform::ContactsStore> store = nullptr,
                                  Environment environment = {});
    ~RetriveAllContactsBL();

    // The eight digits of a phone number as people type it in their address
    // book ("+47 912 34 567", "0047-91234567", "4791234567"), or "" when it
    // is no Norwegian mobile number (landline, foreign, too short or long).
    static std::string mobileNumberFromPhoneNumber(const std::string& phoneNumber);
    // The display name of a card: "first last", first, last, organisation or "".
    static std::string displayName(const platform::AddressBookPerson& person);
    // The sort and section key: the name in lower case when it begins with
    // an ASCII letter, else "#".
    static std::string sectionKey(const std::string& displayName);

    int intType = 0;
    std::vector<std::shared_ptr<P2pUserLocal>> arrListOfConatct;
    std::vector<ContactSection> arrContactCategory;
    std::string strShowMoreAndLess;
    std::weak_ptr<RetriveAllContactsBL_delegate> callbackContact;

    // The section keys of this layout.
    static std::string contactsKey();
    static std::string showMoreKey();
    static std::string showLessKey();
    static std::string businessKey();

    // Access check and first read.
    void retiveAllContactFromIphone();
    // Reads, sorts and builds the first sections, then redraws.
    void retirveContactFromiPhone();
    // Nothing in the app calls it.
    void retriveContactforSendMoney();
    void contactListForRequestAndSpiltBill();
    // The alphabet layout with each letter's accented forms gathered under it
    // ("A" holds keys beginning with "Ä", "Å", "à", ... too). Nothing in the
    // picker uses it: keys of names that begin with such a letter are "#".
    // Nothing in the app calls it.
    void contactListForRequestAndSpiltBillAllCharacter();
    // The picker's search entry; redraws afterwards.
    void searchUserFromlocalAddress(const std::string& text);
    void recordForSpiltBillAndRequestMoney(const std::string& text);
    void serchFromLocalSendMoney(const std::string& text, bool isFirstTime);
    void loadContactsWithArray(const std::vector<std::shared_ptr<P2pUserLocal>>& people, const std::string& text);
    // The typed-number rule; always answers no people.
    std::vector<std::shared_ptr<P2pUser>> retriveContactWithMobileNumber(const std::string& text);
    // Shows the typed number the server confirmed in place of the no-record row.
    void addContactToList(const std::shared_ptr<P2pUser>& person);
    void noRecordFound(bool contactsLayout, const std::string& text);
    // The business search is the picker's; nothing is searched here.
    // Nothing in the app calls it.
    void searchP2bWebservice(const std::string&) {}
    // The lists are emptied when the object goes.
    // Nothing in the app calls it.
    void removeAllObject() {}
    static ContactSection noRecordForP2bMerchant();
    static ContactSection loadingP2bMerchant();
    static ContactSection noContactList();

    // Mode 1 with merchant payments on.
    bool isContactsAndBusinessesLayout() const;

private:
    // The people whose folded name or number contains the text.
    std::vector<std::shared_ptr<P2pUserLocal>> matching(const std::string& text) const;
    void redraw();
    // Appends a section for each group of "A+Ä,B,...,#" that has people, in
    // the groups' order, keyed by the group's first letter.
    void appendLetterSections(std::string_view groups);

    std::shared_ptr<platform::ContactsStore> store_;
    Environment environment_;
    // Each person's name folded for search, in list order.
    std::vector<std::string> foldedNames_;
    bool read_ = false;
};

}  // namespace kesto
