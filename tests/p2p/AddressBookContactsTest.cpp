// The address book as the contact picker lists it: Norwegian mobile numbers in
// the forms people type them, names and sections, search with Norwegian
// letters, the show-more state, the typed-number rule and the late consent.
#include <gtest/gtest.h>

#include "app/AppEnvironment.h"
#include "p2p/contacts/RetriveAllContactsBL.h"
#include "platform/ContactsStore.h"

namespace {

using kesto::ContactSection;
using kesto::P2pUser;
using kesto::RetriveAllContactsBL;
using platform::AddressBookPerson;
using platform::ContactsStore;
namespace ContactRows = kesto::ContactRows;

class RecordingPicker : public kesto::RetriveAllContactsBL_delegate {
public:
    int redraws = 0;
    std::vector<std::string> lookedUp;
    void retriveAllContactForSendTo() override { ++redraws; }
    void callWebserviceForValidMobileNumber(const std::shared_ptr<P2pUser>& person) override {
        lookedUp.push_back(person->strMobileNumber.value_or(""));
    }
    void canNotPerformActionSameMobileNumber() override {}
};

AddressBookPerson person(std::string first, std::string last, std::vector<std::string> numbers,
                         std::string organization = "") {
    return {std::move(first), std::move(last), std::move(organization), std::move(numbers), {}};
}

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

std::vector<std::string> keys(const RetriveAllContactsBL& list) {
    std::vector<std::string> out;
    for (const auto& s : list.arrContactCategory) out.push_back(s.key);
    return out;
}

class AddressBookContactsTest : public ::testing::Test {
protected:
    std::shared_ptr<RetriveAllContactsBL> make(int mode, std::vector<AddressBookPerson> people,
                                               ContactsStore::Authorization consent = ContactsStore::Authorization::authorized) {
        store = std::make_shared<ContactsStore>(std::move(people), consent);
        RetriveAllContactsBL::Environment environment{[this] { return merchants; }, [this] { return location; }};
        auto list = std::make_shared<RetriveAllContactsBL>(mode, store, environment);
        list->callbackContact = picker;
        return list;
    }

    kesto::AppEnvironment env;
    std::shared_ptr<ContactsStore> store;
    std::shared_ptr<RecordingPicker> picker = std::make_shared<RecordingPicker>();
    bool merchants = true;
    bool location = true;
};

TEST_F(AddressBookContactsTest, PhoneNumbersToTheNorwegianMobileNumber) {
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
    auto list = make(2, {person("Ola", "Hansen", {"+47 481 23 456"}), person("Åse", "Ødegård", {"95551234"}),
                         person("", "", {"22 11 00 99", "900 11 222"}, "Rørlegger AS"),
                         person("anne", "", {"4790011223"}), person("", "", {"41000001"}),
                         person("Tor", "Dahl", {}), person("Mor", "", {"22110099"}),
                         person("9 Bar", "", {"91111111"}), person("Bjørn", "Aasen", {"+46 70 123 45 67"})});
    list->retiveAllContactFromIphone();
    ASSERT_EQ(list->arrListOfConatct.size(), 6u) << "people without a Norwegian mobile number are left out";
    std::vector<std::string> order;
    for (const auto& p : list->arrListOfConatct) order.push_back(p->strUserName.value_or("") + "=" + p->strMobileNumber.value_or(""));
    EXPECT_EQ(order, (std::vector<std::string>{"anne=90011223", "Ola Hansen=48123456", "Rørlegger AS=90011222",
                                               "Åse Ødegård=95551234", "=41000001", "9 Bar=91111111"}));
    EXPECT_EQ(keys(*list), (std::vector<std::string>{"A", "O", "R", "#"}));
    EXPECT_EQ(names(list->arrContactCategory.back()), (std::vector<std::string>{"Åse Ødegård", "", "9 Bar"}));
    EXPECT_EQ(picker->redraws, 1);
}

TEST_F(AddressBookContactsTest, SearchFoldsCaseAndAccentsButNotNorwegianLetters) {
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
        std::sort(found.begin(), found.end());
        auto expected = c.hits;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
    }
    list->searchUserFromlocalAddress("");
    EXPECT_EQ(keys(*list), (std::vector<std::string>{"A", "O", "R", "#"}));
}

TEST_F(AddressBookContactsTest, ShowMoreStateFollowsTheSearches) {
    std::vector<AddressBookPerson> people;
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
    list->searchUserFromlocalAddress("an");
    EXPECT_EQ(list->arrContactCategory[0].key, RetriveAllContactsBL::showMoreKey());

    // A one-character search shows the two-character hint in the business section.
    list->searchUserFromlocalAddress("b");
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<No record business>"});
    location = false;
    list->serchFromLocalSendMoney("", true);
    EXPECT_EQ(names(list->arrContactCategory[1]), std::vector<std::string>{"<No record business>"});
}

TEST_F(AddressBookContactsTest, ATypedNumberThatMatchesNobodyIsLookedUp) {
    auto list = make(1, {person("Ola", "Hansen", {"48123456"})});
    list->retiveAllContactFromIphone();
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
        picker->lookedUp.clear();
        list->searchUserFromlocalAddress(c.typed);
        EXPECT_EQ(picker->lookedUp, c.lookedUp ? std::vector<std::string>{c.lookedUp} : std::vector<std::string>{});
    }

    list->searchUserFromlocalAddress("93456789");
    EXPECT_EQ(names(list->arrContactCategory[0]), std::vector<std::string>{"<No record>"});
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
    EXPECT_EQ(store->requestCount(), 1);
    EXPECT_EQ(keys(*list), (std::vector<std::string>{RetriveAllContactsBL::contactsKey(), RetriveAllContactsBL::businessKey()}));
    EXPECT_EQ(names(list->arrContactCategory[0]), (std::vector<std::string>{"Kari Nordmann", "Ola Hansen"}));

    // Refused: nothing is read.
    auto refused = make(2, {person("Ola", "Hansen", {"48123456"})}, ContactsStore::Authorization::notDetermined);
    store->setAnswerToRequest(false);
    refused->retiveAllContactFromIphone();
    env.runUntilIdle();
    EXPECT_TRUE(refused->arrListOfConatct.empty());
    EXPECT_TRUE(refused->arrContactCategory.empty());
    EXPECT_EQ(store->authorizationStatus(), ContactsStore::Authorization::denied);
}

}  // namespace
