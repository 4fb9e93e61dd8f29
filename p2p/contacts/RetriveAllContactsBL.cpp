/*
 * Builds the sections a contact picker draws, from the address book and from what the customer
 * types. Reading fills arrListOfConatct once, sorted, with foldedNames_ beside it in the same
 * order; each search then rebuilds arrContactCategory from those two and tells the delegate to
 * redraw. isContactsAndBusinessesLayout chooses between one contacts section with a business
 * section and a section per letter. A search without local hits may ask the delegate to look a
 * number up, and addContactToList puts the person found in place of the placeholder.
 */
#include "p2p/contacts/RetriveAllContactsBL.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "foundation/ServiceValueConverter.h"
#include "platform/MainLoop.h"
#include "platform/TextCompare.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace TextCompare = platform::TextCompare;

namespace {

// The letters of the alphabet layout, in order; a group "A+Ä" gathers the
// people whose key begins with any of its letters under its first.
constexpr std::string_view kAlphabet = "A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,#";
constexpr std::string_view kAlphabetWithVariants =
    "A+Ä+Å+Æ+À+à+á+ã+â+ā+ä+å+æ,B,C+ç+ć+č,D,E+è+é+ê+ë+ē+ė+ę,F,G,H,I+î+ï+ī,J,K,L,M,N+ñ+ń,"
    "O+Ø+ò+ó+œ+ō+õ+ö+ô,P,Q,R,S+ś+š,T,U+û+ù+ū+ú+ü,V,W,X,Y+ÿ,Z+ž+ź+ż,#";
constexpr TextCompare::Options kLetterFolding{true, false};
constexpr TextCompare::Options kSearchFolding{true, true};

std::string digitsOf(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// Drops a country code by length: "4791234567" becomes "91234567", and eight digits or fewer come
// back whole.
std::string lastEight(const std::string& digits) { return digits.size() > 8 ? digits.substr(digits.size() - 8) : digits; }

// Gives at least one part even for an empty text, so appendLetterSections may take front() of the
// result.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The first character of a text (one code point of UTF-8, "" for ""), case
// folded; an ASCII one without asking the text service, as most keys begin.
std::string foldedInitial(std::string_view text) {
    if (text.empty()) return {};
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) return std::string(1, static_cast<char>(std::tolower(first)));
    // UTF-8 continuation bytes have the form 10xxxxxx, so the loop stops at the next character's
    // first byte: for "Øre" the length is 2 and only "Ø" is folded.
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) ++length;
    return TextCompare::folded(text.substr(0, length), kLetterFolding);
}

std::string keyOf(const P2pUser& person) { return person.strFirstCharacter.value_or(""); }

}  // namespace

// The store may be null here; retiveAllContactFromIphone fetches the shared one when it first
// needs it. Environment functions left empty get the app's own answers, asked again at each use
// and not stored.
RetriveAllContactsBL::RetriveAllContactsBL(int mode, std::shared_ptr<platform::ContactsStore> store,
                                           Environment environment)
    : intType(mode), store_(std::move(store)), environment_(std::move(environment)) {
    if (!environment_.isP2bRequired) environment_.isP2bRequired = [] { return AppDelegate::shared()->isP2bRequired(); };
    if (!environment_.checkLocationPermission)
        environment_.checkLocationPermission = [] { return AppDelegateExtension::sharedManager()->checkLocationPermission(); };
}

RetriveAllContactsBL::~RetriveAllContactsBL() {
    arrListOfConatct.clear();
    arrContactCategory.clear();
}

// An empty answer means the number is not usable, and retirveContactFromiPhone then tries the
// person's next one.
std::string RetriveAllContactsBL::mobileNumberFromPhoneNumber(const std::string& phoneNumber) {
    const std::string digits = digitsOf(phoneNumber);
    // The digits alone can never take the "+" form, so 11 digits never qualify.
    if (ServiceValueConverter::getNorwaygianMobileNumber(digits).empty()) return "";
    return lastEight(digits);
}

std::string RetriveAllContactsBL::displayName(const platform::AddressBookPerson& person) {
    if (!person.firstName.empty() && !person.lastName.empty()) return person.firstName + " " + person.lastName;
    if (!person.firstName.empty()) return person.firstName;
    if (!person.lastName.empty()) return person.lastName;
    // A card without a person's name, such as a company, goes by its organization; if that is
    // empty too, sectionKey files it under "#".
    return person.organization;
}

// The key is the whole name in lower case, not just its initial, so sorting by key orders people
// fully within a letter; foldedInitial takes the first character later. A name that does not begin
// with an ASCII letter gets the bare "#".
std::string RetriveAllContactsBL::sectionKey(const std::string& displayName) {
    if (displayName.empty()) return "#";
    const unsigned char first = static_cast<unsigned char>(displayName[0]);
    if (!std::isalpha(first) || first >= 0x80) return "#";
    return TextCompare::lowercased(displayName);
}

std::string RetriveAllContactsBL::contactsKey() { return bridge::localized("CONTACTS_TEXT"); }
// The key doubles as state: loadContactsWithArray compares strShowMoreAndLess with showLessKey to
// learn whether the list is expanded.
std::string RetriveAllContactsBL::showMoreKey() { return contactsKey() + "+" + bridge::localized("SHOW_MORE_TEXT"); }
std::string RetriveAllContactsBL::showLessKey() { return contactsKey() + "+" + bridge::localized("SHOW_LESS_TEXT"); }
std::string RetriveAllContactsBL::businessKey() { return bridge::localized("COMPANY_ORGANI"); }

// Asked afresh at every rebuild and search, so the layout follows the current setting.
bool RetriveAllContactsBL::isContactsAndBusinessesLayout() const { return intType == 1 && environment_.isP2bRequired(); }

// The delegate is held weakly; once it is gone this does nothing.
void RetriveAllContactsBL::redraw() {
    if (auto delegate = callbackContact.lock()) delegate->retriveAllContactForSendTo();
}

// ---------------------------------------------------------------- reading

void RetriveAllContactsBL::retiveAllContactFromIphone() {
    if (!store_) store_ = platform::ContactsStore::shared();
    using Authorization = platform::ContactsStore::Authorization;
    switch (store_->authorizationStatus()) {
        // The answer may come after the picker has closed, so the callback holds this object
        // weakly. A refusal leaves the sections as they are, without a redraw.
        case Authorization::notDetermined: {
            std::weak_ptr<RetriveAllContactsBL> weakSelf = weak_from_this();
            store_->requestAccess([weakSelf](bool granted) {
                auto self = weakSelf.lock();
                if (!self || !granted) return;
                // The picker's start-up search ran on the empty list meanwhile:
                // start the sections afresh rather than below its placeholders.
                self->retirveContactFromiPhone();
            });
            break;
        }
        case Authorization::authorized:
            retirveContactFromiPhone();
            break;
        default:
            break;
    }
}

void RetriveAllContactsBL::retirveContactFromiPhone() {
    // The book is read once per object; later calls return here without rebuilding or redrawing.
    if (read_) return;
    read_ = true;
    arrListOfConatct.clear();
    for (const auto& card : store_->allPeople()) {
        std::string number;
        // The first usable number wins, so a person with several gets one row; a person with none
        // is left out.
        for (const auto& phone : card.phoneNumbers) {
            number = mobileNumberFromPhoneNumber(phone);
            if (!number.empty()) break;
        }
        if (number.empty()) continue;
        auto person = std::make_shared<P2pUserLocal>();
        const std::string name = displayName(card);
        person->strUserName = name;
        person->strFirstCharacter = sectionKey(name);
        person->strMobileNumber = number;
        if (card.imageData) person->userImage = platform::ui::Image::withData(*card.imageData);
        arrListOfConatct.push_back(std::move(person));
    }
    // Norwegian order over the full keys. The "#" keys are all equal, and the stable sort keeps
    // those people in the book's order.
    std::stable_sort(arrListOfConatct.begin(), arrListOfConatct.end(), [](const auto& a, const auto& b) {
        return TextCompare::localizedCompare(keyOf(*a), keyOf(*b), "nb_NO") < 0;
    });
    // Moves the "#" people behind the letters, wherever the comparison placed the sign, without
    // disturbing the order inside either part.
    std::stable_partition(arrListOfConatct.begin(), arrListOfConatct.end(),
                          [](const auto& person) { return !keyOf(*person).starts_with('#'); });
    // Must follow the sorting: matching pairs foldedNames_[i] with arrListOfConatct[i], so any
    // later change to one list's order has to be made to the other.
    foldedNames_.clear();
    foldedNames_.reserve(arrListOfConatct.size());
    for (const auto& person : arrListOfConatct)
        foldedNames_.push_back(TextCompare::folded(person->strUserName.value_or(""), kSearchFolding));

    // A business section the search has filled already stays.
    std::optional<ContactSection> businesses;
    // Placeholder rows are texts, for which ContactRows::business gives null, so only a section
    // that starts with a real business is saved.
    for (const auto& section : arrContactCategory)
        if (section.key == businessKey() && !section.rows.empty() && ContactRows::business(section.rows.front()))
            businesses = section;
    arrContactCategory.clear();
    if (isContactsAndBusinessesLayout()) {
        loadContactsWithArray(arrListOfConatct, "");
        // loadContactsWithArray has just added a placeholder business section under the same key;
        // it is removed so that the saved one does not appear beside it.
        if (businesses) {
            std::erase_if(arrContactCategory, [](const ContactSection& s) { return s.key == businessKey(); });
            arrContactCategory.push_back(*businesses);
        }
    } else {
        contactListForRequestAndSpiltBill();
    }
    redraw();
}

// Appends to the sections already there and does not clear them or redraw; that is left to the
// caller.
void RetriveAllContactsBL::retriveContactforSendMoney() {
    ContactSection contacts{contactsKey(), {}};
    for (const auto& person : arrListOfConatct) contacts.rows.emplace_back(std::shared_ptr<P2pUser>(person));
    arrContactCategory.push_back(std::move(contacts));
    if (environment_.isP2bRequired()) arrContactCategory.push_back({businessKey(), {}});
}

void RetriveAllContactsBL::contactListForRequestAndSpiltBill() { appendLetterSections(kAlphabet); }

void RetriveAllContactsBL::contactListForRequestAndSpiltBillAllCharacter() {
    appendLetterSections(kAlphabetWithVariants);
}

// Appends without clearing, so callers empty arrContactCategory first. A letter nobody matches
// gets no section, and people keep their sorted order inside each one.
void RetriveAllContactsBL::appendLetterSections(std::string_view groups) {
    // Each person's first character, case folded once for every group.
    std::vector<std::string> initials;
    initials.reserve(arrListOfConatct.size());
    for (const auto& person : arrListOfConatct) initials.push_back(foldedInitial(keyOf(*person)));
    for (const auto group : split(groups, ',')) {
        const auto letters = split(group, '+');
        std::vector<std::string> folded;
        // Folded the same way as the people's initials, or they would not match: the key "anna
        // berg" gives "a", and so does the group letter "A". The section's heading keeps the
        // letter unfolded.
        for (const auto letter : letters) folded.push_back(foldedInitial(letter));
        ContactSection section{std::string(letters.front()), {}};
        for (size_t i = 0; i < arrListOfConatct.size(); ++i)
            if (std::find(folded.begin(), folded.end(), initials[i]) != folded.end())
                section.rows.emplace_back(std::shared_ptr<P2pUser>(arrListOfConatct[i]));
        if (!section.rows.empty()) arrContactCategory.push_back(std::move(section));
    }
}

// ---------------------------------------------------------------- searching

std::vector<std::shared_ptr<P2pUserLocal>> RetriveAllContactsBL::matching(const std::string& searchText) const {
    std::vector<std::shared_ptr<P2pUserLocal>> hits;
    // Folded with the same options as foldedNames_, so a plain substring search is enough.
    const std::string needle = TextCompare::folded(searchText, kSearchFolding);
    // An empty needle would be found in every name, so it is answered with no hits.
    if (needle.empty()) return hits;
    for (size_t i = 0; i < arrListOfConatct.size(); ++i) {
        const auto& person = arrListOfConatct[i];
        // Numbers are stored as eight digits and match anywhere inside: "912" finds "91234567". A
        // typed "4791234567" is longer than any stored number, finds nobody here and goes on to
        // the lookup by number.
        if (foldedNames_[i].find(needle) != std::string::npos ||
            person->strMobileNumber.value_or("").find(needle) != std::string::npos)
            hits.push_back(person);
    }
    return hits;
}

void RetriveAllContactsBL::searchUserFromlocalAddress(const std::string& searchText) {
    if (isContactsAndBusinessesLayout())
        serchFromLocalSendMoney(searchText, false);
    else
        recordForSpiltBillAndRequestMoney(searchText);
    // Needed for the branches that change the sections without redrawing, such as an emptied
    // search.
    redraw();
}

void RetriveAllContactsBL::recordForSpiltBillAndRequestMoney(const std::string& searchText) {
    arrContactCategory.clear();
    // Clearing the search brings the full letter list back.
    if (searchText.empty()) {
        contactListForRequestAndSpiltBill();
        return;
    }
    const auto hits = matching(searchText);
    if (!hits.empty()) {
        ContactSection section{ContactRows::kSearchKey, {}};
        for (const auto& person : hits) section.rows.emplace_back(std::shared_ptr<P2pUser>(person));
        arrContactCategory.push_back(std::move(section));
        return;
    }
    const size_t length = TextCompare::utf16Length(searchText);
    // Counts typed characters, not digits: "+47 91234567" is 12 and is looked up, while "+47 91 23
    // 45 67" is 15 and is not.
    if (length >= 8 && length <= 13) retriveContactWithMobileNumber(searchText);
    // Shown until the server's answer replaces it (addContactToList).
    noRecordFound(false, searchText);
}

void RetriveAllContactsBL::serchFromLocalSendMoney(const std::string& searchText, bool isFirstTime) {
    // The first load takes everybody unfiltered; the search text then only influences the business
    // placeholder.
    if (isFirstTime) {
        loadContactsWithArray(arrListOfConatct, searchText);
        return;
    }
    arrContactCategory.clear();
    // An empty search leaves this layout without sections, unlike
    // recordForSpiltBillAndRequestMoney, which rebuilds its letters.
    if (searchText.empty()) return;
    const auto hits = matching(searchText);
    if (!hits.empty()) {
        loadContactsWithArray(hits, searchText);
        return;
    }
    const size_t length = TextCompare::utf16Length(searchText);
    if (length >= 8 && length <= 13) retriveContactWithMobileNumber(searchText);
    noRecordFound(true, searchText);
}

// Replaces all sections, and redraws by itself on both ways out. The people may be the whole list
// or only the hits of a search.
void RetriveAllContactsBL::loadContactsWithArray(const std::vector<std::shared_ptr<P2pUserLocal>>& people,
                                                 const std::string& searchText) {
    arrContactCategory.clear();
    const bool merchants = environment_.isP2bRequired();
    if (people.empty()) {
        arrContactCategory.push_back(noContactList());
        if (merchants) arrContactCategory.push_back(noRecordForP2bMerchant());
        redraw();
        return;
    }
    ContactSection contacts{"", {}};
    // Every person goes into the section even when the list is collapsed; only the key tells the
    // two states apart.
    for (const auto& person : people) contacts.rows.emplace_back(std::shared_ptr<P2pUser>(person));
    const bool many = people.size() > kCollapsedRows;
    // The expanded state survives from one rebuild to the next while more than kCollapsedRows
    // people remain. With fewer, the plain contacts key is stored instead, so a longer list
    // afterwards starts collapsed again.
    if (strShowMoreAndLess == showLessKey()) {
        contacts.key = many ? showLessKey() : contactsKey();
        strShowMoreAndLess = contacts.key;
        arrContactCategory.push_back(std::move(contacts));
        if (merchants) arrContactCategory.push_back(loadingP2bMerchant());
    } else {
        strShowMoreAndLess.clear();
        contacts.key = many ? showMoreKey() : contactsKey();
        arrContactCategory.push_back(std::move(contacts));
        if (merchants) {
            bool loading;
            // One typed character shows "No record business" straight away, two or more show
            // "loading". Without any text, the location permission decides between them.
            if (!searchText.empty())
                loading = TextCompare::utf16Length(searchText) != 1;
            else
                loading = environment_.checkLocationPermission();
            arrContactCategory.push_back(loading ? loadingP2bMerchant() : noRecordForP2bMerchant());
        }
    }
    redraw();
}

// The returned list is empty on every path; a valid number travels through the delegate, and the
// person found comes back by addContactToList.
std::vector<std::shared_ptr<P2pUser>> RetriveAllContactsBL::retriveContactWithMobileNumber(const std::string& typed) {
    if (ServiceValueConverter::getNorwaygianMobileNumber(typed).empty()) return {};
    const std::string digits = digitsOf(typed);
    // Twelve digits leave room for a "0047" prefix: "004791234567" is passed on as "91234567".
    if (digits.size() < 8 || digits.size() > 12) return {};
    auto person = std::make_shared<P2pUser>();
    person->strUserName = std::string();
    person->strMobileNumber = lastEight(digits);
    if (auto delegate = callbackContact.lock()) delegate->callWebserviceForValidMobileNumber(person);
    return {};
}

void RetriveAllContactsBL::addContactToList(const std::shared_ptr<P2pUser>& person) {
    // With no sections to write into, or no person, the answer changes nothing and only a redraw
    // follows.
    if (!arrContactCategory.empty() && person) {
        const std::string name = person->strUserName.value_or("");
        // A name of a single space counts as no name.
        if (name.empty() || name == " ") person->strUserName = std::string();
        person->isSerchCompleted = true;
        // Overwrites the first section whatever it holds, normally the "No record" placeholder put
        // there while the lookup ran.
        arrContactCategory[0] = ContactSection{contactsKey(), {ContactRow(person)}};
        // The number belonged to a person, so the business section stops showing "loading" or hits
        // and says there is no business. With two sections the new one lands in the same position.
        if (intType == 1 && arrContactCategory.size() > 1) {
            arrContactCategory.erase(arrContactCategory.begin() + 1);
            arrContactCategory.push_back(noRecordForP2bMerchant());
        }
    }
    redraw();
}

// Only appends, so both callers clear the sections first. The business placeholder follows the
// same length rule as loadContactsWithArray: "a" gives "No record business", "an" gives "loading".
void RetriveAllContactsBL::noRecordFound(bool contactsLayout, const std::string& searchText) {
    if (!contactsLayout) {
        arrContactCategory.push_back({ContactRows::kSearchKey, {std::string(ContactRows::kNoRecord)}});
        return;
    }
    arrContactCategory.push_back(noContactList());
    if (environment_.isP2bRequired())
        arrContactCategory.push_back(TextCompare::utf16Length(searchText) == 1 ? noRecordForP2bMerchant()
                                                                               : loadingP2bMerchant());
}

// Shares businessKey with a filled section, which lets a rebuild find and replace the placeholder
// by key.
ContactSection RetriveAllContactsBL::noRecordForP2bMerchant() {
    return {businessKey(), {std::string(ContactRows::kNoRecordBusiness)}};
}
ContactSection RetriveAllContactsBL::loadingP2bMerchant() { return {businessKey(), {std::string(ContactRows::kLoading)}}; }
ContactSection RetriveAllContactsBL::noContactList() { return {contactsKey(), {std::string(ContactRows::kNoRecord)}}; }

}  // namespace kesto
