// The address book as the contact picker lists it: Norwegian mobile numbers in
// the forms people type them, names and sections, search with Norwegian
// letters, the show-more state, the typed-number rule and the late consent.
#include <gtest/gtest.h>

#include <map>

#include "app/AppEnvironment.h"
#include "p2p/contacts/ContactConstant.h"
#include "p2p/contacts/RetriveAllContactsBL.h"
#include "platform/ContactsStore.h"

namespace {

using kesto::ContactSection;
using kesto::P2pUser;
using kesto::RetriveAllContactsBL;
using platform::AddressBookPerson;
using platform::ContactsStore;
namespace ContactRows = kesto::ContactRows;

// Checks the contact list against made-up address books, mostly by comparing whole sections as
// plain strings. A test builds a list over a fresh store, loads it, then drives searches or
// section building and reads back the section keys and rows. The recording delegate counts redraws
// and keeps the numbers sent for lookup, so calls going out of the list can be checked as well as
// its contents. Loading comes before searching, because searches work on the people already read.
// Where consent is still open, the event loop must also run before the store's answer takes
// effect.
class RecordingPicker : public kesto::RetriveAllContactsBL_delegate {
public:
    int redraws = 0;
    std::vector<std::string> lookedUp;
    void retriveAllContactForSendTo() override { ++redraws; }
    // A person without a number is recorded as an empty string, so the call still shows up in the
    // list of lookups.
    void callWebserviceForValidMobileNumber(const std::shared_ptr<P2pUser>& person) override {
        lookedUp.push_back(person->strMobileNumber.value_or(""));
    }
    void canNotPerformActionSameMobileNumber() override {}
};

AddressBookPerson person(std::string first, std::string last, std::vector<std::string> numbers,
                         std::string organization = "") {
    return {std::move(first), std::move(last), std::move(organization), std::move(numbers), {}};
}

// Flattens a section to strings in row order. Message rows get angle brackets, so "<No record>"
// cannot be mistaken for a person of that name, and a person without a name gives "". A row that
// is neither a person nor a text adds nothing.
std::vector<std::string> names(const ContactSection& section) {
    std::vector<std::string> out;
    for (const auto& row : section.rows) {
        if (auto p = ContactRows::person(row))
            out.push_back(p->strUserName.value_or(""));
        else if (const auto* text = ContactRows::text(row))
            out.push_back("<" + *text + ">");
    }
    return out;
}

// Gives the section keys in display order, so a comparison checks the order and any repeated
// section as well as which sections exist.
std::vector<std::string> keys(const RetriveAllContactsBL& list) {
    std::vector<std::string> out;
    for (const auto& s : list.arrContactCategory) out.push_back(s.key);
    return out;
}

class AddressBookContactsTest : public ::testing::Test {
protected:
    // Each call replaces the fixture's store, so after a second call `store` means the newer
    // list's store. The two environment answers are lambdas over the fixture's flags: changing
    // `merchants` or `location` later affects a list that already exists, and the list must not
    // ask for them once the fixture is gone. All lists made in one test share the same picker, so
    // its records add up until they are cleared.
    std::shared_ptr<RetriveAllContactsBL> make(int mode, std::vector<AddressBookPerson> people,
                                               ContactsStore::Authorization consent = ContactsStore::Authorization::authorized) {
        store = std::make_shared<ContactsStore>(std::move(people), consent);
        RetriveAllContactsBL::Environment environment{[this] { return merchants; }, [this] { return location; }};
        auto list = std::make_shared<RetriveAllContactsBL>(mode, store, environment);
        list->callbackContact = picker;
        return list;
    }

    // Declared first, so it is built before the store and the picker and destroyed after them.
    kesto::AppEnvironment env;
    std::shared_ptr<ContactsStore> store;
    std::shared_ptr<RecordingPicker> picker = std::make_shared<RecordingPicker>();
    bool merchants = true;
    bool location = true;
};

TEST_F(AddressBookContactsTest, PhoneNumbersToTheNorwegianMobileNumber) {
    // An empty `mobile` means the number does not qualify. The country code is taken off only when
    // eight digits remain that form a mobile number: "47 41 23 45 67" has ten digits and gives
    // 41234567, while "47912345678" would leave nine and gives nothing.
    const struct {
        const char* typed;
        const char* mobile;
    } cases[] = {
        {"91234567", "91234567"},          {"912 34 567", "91234567"},      {"+47 912 34 567", "91234567"},
        {"+4791234567", "91234567"},       {"0047 912 34 567", "91234567"}, {"004741234567", "41234567"},
        {"47 41 23 45 67", "41234567"},    {"912-34-567", "91234567"},      {"(+47) 934 56 700", "93456700"},
        {"9123456", ""},                   // too short
        {"912345678", ""},                 // nine digits
        {"22 33 44 55", ""},               // landline
        {"+47 22 33 44 55", ""},           // landline with the country code
        {"+46 70 123 45 67", ""},          // Swedish mobile
        {"47912345678", ""},               // eleven digits never qualify
        {"0046 91234567", ""},             // another country's prefix
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(RetriveAllContactsBL::mobileNumberFromPhoneNumber(c.typed), c.mobile) << c.typed;
}

TEST_F(AddressBookContactsTest, NamesSectionsAndOrder) {
    // Nine people, of whom three drop out: Tor has no number, Mor has only a landline and Bjørn
    // only a Swedish number. The company entry has a landline first and a mobile second, so it
    // shows that the reader looks past a number that does not qualify. The entry with no name at
    // all stays, because its number is valid.
    auto list = make(2, {person("Ola", "Hansen", {"+47 481 23 456"}), person("Åse", "Ødegård", {"95551234"}),
                         person("", "", {"22 11 00 99", "900 11 222"}, "Rørlegger AS"),
                         person("anne", "", {"4790011223"}), person("", "", {"41000001"}),
                         person("Tor", "Dahl", {}), person("Mor", "", {"22110099"}),
                         person("9 Bar", "", {"91111111"}), person("Bjørn", "Aasen", {"+46 70 123 45 67"})});
    // Consent is already given, so the load completes within this call and the event loop need not
    // run.
    list->retiveAllContactFromIphone();
    ASSERT_EQ(list->arrListOfConatct.size(), 6u) << "people without a Norwegian mobile number are left out";
    std::vector<std::string> order;
    for (const auto& p : list->arrListOfConatct) order.push_back(p->strUserName.value_or("") + "=" + p->strMobileNumber.value_or(""));
    // Lettered names come first regardless of case, then those that belong under "#". That is why
    // Åse comes after Rørlegger here and the nameless entry is not at the top.
    EXPECT_EQ(order, (std::vector<std::string>{"anne=90011223", "Ola Hansen=48123456", "Rørlegger AS=90011222",
                                               "Åse Ødegård=95551234", "=41000001", "9 Bar=91111111"}));
    EXPECT_EQ(keys(*list), (std::vector<std::string>{"A", "O", "R", "#"}));
    // This layout has no accented variants: "Åse" goes under "#" together with the empty name and
    // the name starting with a digit.
    EXPECT_EQ(names(list->arrContactCategory.back()), (std::vector<std::string>{"Åse Ødegård", "", "9 Bar"}));
    EXPECT_EQ(picker->redraws, 1);
}

// The alphabet layout with accented forms gathers, under each base letter,
// the people whose key begins with the letter or one of its listed variants,
// in either case; a key beginning with a letter outside every group is left out.
TEST_F(AddressBookContactsTest, TheLayoutWithAccentedLettersGathersThemUnderTheirBaseLetter) {
    const struct {
        const char* key;
        const char* section;  // "" when no section takes the person
    } cases[] = {
        {"anne", "A"},   {"ärlig", "A"},   {"Æsir", "A"},   {"ålesund", "A"}, {"bjørn", "B"},
        {"čapek", "C"},  {"Çelik", "C"},   {"émile", "E"},  {"Ėglė", "E"},    {"ïda", "I"},
        {"ñandu", "N"},  {"øystein", "O"}, {"œuvre", "O"},  {"Önder", "O"},   {"šarūnas", "S"},
        {"ülker", "U"},  {"ÿvonne", "Y"},  {"żaneta", "Z"}, {"#", "#"},       {"#9 bar", "#"},
        {"ßtrasse", ""}, {"ɛlla", ""},     {"íris", ""},
    };
    // The load runs on an empty book, and then the people are put in by hand. This bypasses the
    // reader, so the section keys can be chosen freely, and the sections checked come from the
    // layout call alone.
    auto list = make(2, {});
    list->retiveAllContactFromIphone();
    list->arrContactCategory.clear();
    for (const auto& c : cases) {
        auto someone = std::make_shared<kesto::P2pUserLocal>();
        someone->strUserName = c.key;
        // The sort key is the whole name here, not a single character, so the layout has to match
        // on how the key begins.
        someone->strFirstCharacter = c.key;
        list->arrListOfConatct.push_back(someone);
    }
    list->contactListForRequestAndSpiltBillAllCharacter();
    std::map<std::string, std::string> sectionOf;
    for (const auto& section : list->arrContactCategory)
        for (const auto& name : names(section)) sectionOf[name] = section.key;
    // Looking up a name that no section took inserts an empty string in the map, which equals the
    // "" in the table. The same comparison therefore covers people who are left out, such as
    // "íris".
    for (const auto& c : cases) EXPECT_EQ(sectionOf[c.key], c.section) << c.key;
    EXPECT_EQ(keys(*list),
              (std::vector<std::string>{"A", "B", "C", "E", "I", "N", "O", "S", "U", "Y", "Z", "#"}));
    // Within a section people keep the list's order.
    EXPECT_EQ(names(list->arrContactCategory.front()),
              (std::vector<std::string>{"anne", "ärlig", "Æsir", "ålesund"}));
}

// The older reader keeps a person's first number less the country code, names
// the nameless "NO NAME" and lists them under "#", after the letters.
TEST_F(AddressBookContactsTest, TheOlderReaderKeepsNamesNumbersAndLetterSections) {
    // This reader does not test for mobile numbers: the landline 22334455 is kept. "47 12 34 56"
    // has only eight digits, so its leading 47 belongs to the number and stays, whereas
    // "4741234567" loses it. "004712" is too short to hold a number after the prefix and is kept
    // whole.
    const struct {
        const char* typed;
        const char* kept;
    } numbers[] = {
        {"+47 912 34 567", "91234567"}, {"0047 41 23 45 67", "41234567"},
        {"4741234567", "41234567"},     {"47 12 34 56", "47123456"},
        {"912 34 567", "91234567"},     {"(22) 33-44-55", "22334455"},
        {"004712", "004712"},           {"", ""},
    };
    for (const auto& n : numbers)
        EXPECT_EQ(kesto::ContactConstant::mobileNumberOf(n.typed), n.kept) << n.typed;

    // The second number must not appear in the result, since only the first is kept.
    auto withPhoto = person("Ola", "Hansen", {"+47 912 34 567", "22 33 44 55"});
    withPhoto.imageData = std::vector<uint8_t>{1, 2, 3};
    const std::vector<AddressBookPerson> book = {
        withPhoto,
        person("bjørn", "", {"4741234567"}),
        person("", "Aasen", {"47 12 34 56"}),
        person("", "", {"93334444"}, "Rørlegger AS"),
        person("Tor", "Dahl", {}),
        person("Åse", "", {"95551234"}),
        person("anne", "Berg", {"90011223"}),
    };
    ContactsStore granted(book, ContactsStore::Authorization::authorized);
    const auto all = kesto::ContactConstant::arrRetriveAllContactFromIphone(granted);

    std::vector<std::string> read;
    for (const auto& c : all.arrListOfAllContact)
        read.push_back(c.strName + "|" + c.strfirstName + "|" + c.strLastName + "|" + c.strMobleNumber);
    // Tor is missing because he has no number. The company name is not used as a fallback, so that
    // entry becomes "NO NAME", and the "#" before its first name matches the section it lands in.
    EXPECT_EQ(read, (std::vector<std::string>{"Ola Hansen|Ola|Hansen|91234567", "bjørn|bjørn||41234567",
                                              "Aasen||Aasen|47123456", "NO NAME|#NO NAME||93334444",
                                              "Åse|Åse||95551234", "anne Berg|anne|Berg|90011223"}));
    EXPECT_EQ(all.arrListOfAllContact.front().dataPhoto, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_FALSE(all.arrListOfAllContact[1].dataPhoto);
    for (const auto& c : all.arrListOfAllContact) EXPECT_FALSE(c.isFavorite);

    EXPECT_EQ(all.arrAlphabate, (std::vector<std::string>{"A", "B", "O", "#"}));
    std::vector<std::vector<std::string>> shown;
    for (const auto& section : all.arrDisplayArray) {
        shown.emplace_back();
        for (const auto& c : section) shown.back().push_back(c.strName);
    }
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{
                         {"Aasen", "anne Berg"}, {"bjørn"}, {"Ola Hansen"}, {"NO NAME", "Åse"}}));
    // Stops the test if the two arrays differ in length, because the loop below indexes both by
    // the same position.
    ASSERT_EQ(all.arrTempDisplayArray.size(), all.arrDisplayArray.size());
    for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(all.arrTempDisplayArray[i].size(), shown[i].size());

    // The same book with consent denied, so the empty results come from the refusal and not from a
    // lack of people.
    ContactsStore refused(book, ContactsStore::Authorization::denied);
    const auto none = kesto::ContactConstant::arrRetriveAllContactFromIphone(refused);
    EXPECT_TRUE(none.arrListOfAllContact.empty());
    EXPECT_TRUE(none.arrAlphabate.empty());
    EXPECT_TRUE(none.arrDisplayArray.empty());
}

TEST_F(AddressBookContactsTest, SearchFoldsCaseAndAccentsButNotNorwegianLetters) {
    // Hits may come from any part of the name. "o" finds Øyvind Moe through "Moe" and René through
    // "Holm", while "oyv" finds nobody because "Ø" is not folded to "O".
    auto list = make(2, {person("Åse", "Lie", {"95551234"}), person("Asle", "Berg", {"95551235"}),
                         person("Øyvind", "Moe", {"95551236"}), person("Ola", "Nilsen", {"48123456"}),
                         person("René", "Holm", {"95551237"})});
    list->retiveAllContactFromIphone();
    const struct {
        const char* text;
        std::vector<std::string> hits;
    } cases[] = {
        {"as", {"Asle Berg", "Åse Lie"}},   // "Å" matches "A"
        {"ÅS", {"Asle Berg", "Åse Lie"}},
        {"ø", {"Øyvind Moe"}},              // "Ø" stays its own letter
        {"o", {"Ola Nilsen", "René Holm", "Øyvind Moe"}},
        {"oyv", {"<No record>"}},           // "O" does not find "Ø"
        {"rene", {"René Holm"}},
        {"812", {"Ola Nilsen"}},            // part of a number
        {"xyz", {"<No record>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        list->searchUserFromlocalAddress(c.text);
        ASSERT_EQ(keys(*list), std::vector<std::string>{ContactRows::kSearchKey});
        auto found = names(list->arrContactCategory[0]);
        // Both sides are sorted, so the test fixes who is found and not the order in which they
        // are listed.
        std::sort(found.begin(), found.end());
        auto expected = c.hits;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
    // An empty search ends the search state and brings back the letter sections, with Åse and
    // Øyvind under "#".
    list->searchUserFromlocalAddress("");
    EXPECT_EQ(keys(*list), (std::vector<std::string>{"A", "O", "R", "#"}));
}

TEST_F(AddressBookContactsTest, ShowMoreStateFollowsTheSearches) {
    std::vector<AddressBookPerson> people;
    // The list size before each insertion makes the numbers distinct, from 91000000 for Anne to
    // 91000004 for Bente.
    for (const char* name : {"Anne", "Anders", "Anita", "Andrea", "Bente"})
        people.push_back(person(name, "Li", {"9" + std::to_string(1000000 + people.size())}));
    auto list = make(1, people);
    list->retiveAllContactFromIphone();
    list->serchFromLocalSendMoney("", true);
    EXPECT_EQ(keys(*list), (std::vector<std::string>{RetriveAllContactsBL::showMoreKey(), RetriveAllContactsBL::businessKey()}));
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<loading>"});

    // The customer expands the section; a search with four hits stays expanded.
    list->strShowMoreAndLess = RetriveAllContactsBL::showLessKey();
    list->searchUserFromlocalAddress("an");
    EXPECT_EQ(list->arrContactCategory[0].key, RetriveAllContactsBL::showLessKey());
    // Fewer hits end the expanded state.
    list->searchUserFromlocalAddress("bente");
    EXPECT_EQ(list->arrContactCategory[0].key, RetriveAllContactsBL::contactsKey());
    EXPECT_EQ(list->strShowMoreAndLess, RetriveAllContactsBL::contactsKey());
    // The same four hits as before now give "show more": the single hit for "bente" reset the
    // state, and a wider search does not expand it again.
    list->searchUserFromlocalAddress("an");
    EXPECT_EQ(list->arrContactCategory[0].key, RetriveAllContactsBL::showMoreKey());

    // A one-character search shows the two-character hint in the business section.
    list->searchUserFromlocalAddress("b");
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<No record business>"});
    // The existing list sees this change through its environment. Without a location the empty
    // search gives the no-record row, where the same call gave "<loading>" above.
    location = false;
    list->serchFromLocalSendMoney("", true);
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<No record business>"});
}

TEST_F(AddressBookContactsTest, ATypedNumberThatMatchesNobodyIsLookedUp) {
    auto list = make(1, {person("Ola", "Hansen", {"48123456"})});
    list->retiveAllContactFromIphone();
    // A null `lookedUp` means no lookup may be made. Typed text is held to a stricter form than
    // address-book numbers: "934 56 789" is not looked up, although blanks are accepted when
    // contacts are read.
    const struct {
        const char* typed;
        const char* lookedUp;
    } cases[] = {
        {"93456789", "93456789"}, {"+4793456789", "93456789"}, {"004793456789", "93456789"},
        {"4793456789", "93456789"}, {"9345678 ", nullptr},  // eight digits and a blank
        {"22334455", nullptr}, {"934 56 789", nullptr},     // a landline; blanks inside
        {"48123456", nullptr},                              // her contact matches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The picker outlives each case, so old lookups must be cleared. Comparing the whole
        // vector then also catches a second lookup for the same entry.
        picker->lookedUp.clear();
        list->searchUserFromlocalAddress(c.typed);
        EXPECT_EQ(picker->lookedUp, c.lookedUp ? std::vector<std::string>{c.lookedUp} : std::vector<std::string>{});
    }

    list->searchUserFromlocalAddress("93456789");
    EXPECT_EQ(names(list->arrContactCategory[0]), std::vector<std::string>{"<No record>"});
    // Stands for the answer to a lookup. The blank name is expected to show as an empty one, and
    // the person replaces the no-record row instead of joining it.
    auto confirmed = std::make_shared<P2pUser>();
    confirmed->strUserName = std::string(" ");
    confirmed->strMobileNumber = std::string("93456789");
    list->addContactToList(confirmed);
    EXPECT_EQ(keys(*list), (std::vector<std::string>{RetriveAllContactsBL::contactsKey(), RetriveAllContactsBL::businessKey()}));
    EXPECT_EQ(names(list->arrContactCategory[0]), std::vector<std::string>{""});
    EXPECT_TRUE(confirmed->isSerchCompleted);
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<No record business>"});
}

TEST_F(AddressBookContactsTest, ConsentGivenLateRebuildsTheSectionsFromScratch) {
    auto list = make(1, {person("Ola", "Hansen", {"48123456"}), person("Kari", "Nordmann", {"91234567"})},
                     ContactsStore::Authorization::notDetermined);
    list->retiveAllContactFromIphone();
    // The picker's start-up search runs while the question is open.
    list->serchFromLocalSendMoney("", true);
    EXPECT_EQ(names(list->arrContactCategory[0]), std::vector<std::string>{"<No record>"});
    env.runUntilIdle();
    // One request in all: the search made while the question was open must not ask again.
    EXPECT_EQ(store->requestCount(), 1);
    // Exactly two sections, so the ones built by the early search were replaced and not added to.
    // The contacts are also sorted now, with Kari before Ola although the book has them the other
    // way round.
    EXPECT_EQ(keys(*list), (std::vector<std::string>{RetriveAllContactsBL::contactsKey(), RetriveAllContactsBL::businessKey()}));
    EXPECT_EQ(names(list->arrContactCategory[0]), (std::vector<std::string>{"Kari Nordmann", "Ola Hansen"}));

    // Refused: nothing is read.
    auto refused = make(2, {person("Ola", "Hansen", {"48123456"})}, ContactsStore::Authorization::notDetermined);
    // This reaches the refused list's store, because `make` has just replaced the fixture's. The
    // answer has to be set before the event loop delivers it.
    store->setAnswerToRequest(false);
    refused->retiveAllContactFromIphone();
    env.runUntilIdle();
    EXPECT_TRUE(refused->arrListOfConatct.empty());
    EXPECT_TRUE(refused->arrContactCategory.empty());
    EXPECT_EQ(store->authorizationStatus(), ContactsStore::Authorization::denied);
}

}  // namespace
