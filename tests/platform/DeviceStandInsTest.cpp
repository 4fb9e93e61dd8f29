// The phone's address book and location service as the platform stands in
// for them: vCard reading, the consent and its keeping, the location
// permission and scripted positions.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ContactsStore.h"
#include "platform/FileSystem.h"
#include "platform/LocationService.h"
#include "platform/MainLoop.h"
#include "platform/VirtualClock.h"

namespace {

using platform::AddressBookPerson;
using platform::ContactsStore;
using platform::LocationService;
using platform::MainLoop;

// Gives each test a main loop on a virtual clock and a folder path of its own. Callbacks run when
// the test drives the loop, so a test can look at the state before and after an answer arrives,
// and scripted delays are passed with advance instead of real waiting.
class DeviceStandInsTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoop::resetMain(std::make_shared<platform::VirtualClock>());
        // The test name keeps the tests of one run apart. The seed can be the same in two runs, so
        // the path may already exist.
        folder = std::filesystem::temp_directory_path() /
                 ("kesto-book-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left; a kept consent there would change the
        // starting state. The folder is not created here, so a test that writes must do that
        // first.
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        // The main loop is shared by the process, so it is replaced to keep this test's clock and
        // pending work from the next one.
        MainLoop::resetMain();
    }
    std::filesystem::path folder;
};

TEST_F(DeviceStandInsTest, VCardsAsPhonesWriteThem) {
    // N holds the family name first, and FN is used as the first name when N is absent. A line
    // break plus one blank is a fold and vanishes: "Rør", break, two blanks, "og" keeps one blank
    // and becomes "Rør og". Escaped commas and semicolons are text, while a bare semicolon splits
    // fields, and of ORG the first field is kept. The tel: prefix is dropped, but the number's own
    // spacing and hyphens stay.
    const struct {
        const char* name;
        std::string card;
        AddressBookPerson expected;
    } cases[] = {
        {"names, two numbers, CRLF",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ødegård;Åse;;;\r\nFN:Åse Ødegård\r\nTEL;TYPE=HOME:22 33 44 55\r\n"
         "TEL;TYPE=CELL:+47 955 51 234\r\nEND:VCARD\r\n",
         {"Åse", "Ødegård", "", {"22 33 44 55", "+47 955 51 234"}, {}}},
        {"folded line and escapes",
         "BEGIN:VCARD\nVERSION:4.0\nN:Berg\\, jr.;Per;;;\nORG:Rør\n  og Vann AS;Avd\\; Oslo\nTEL;VALUE=uri:tel:+47-4\n 8123456\nEND:VCARD\n",
         {"Per", "Berg, jr.", "Rør og Vann AS", {"+47-48123456"}, {}}},
        {"grouped properties, lower case",
         "begin:vcard\nitem1.tel:900 11 222\nitem1.X-ABLabel:mobil\nn:Aas;Anne;;;\nend:vcard\n",
         {"Anne", "Aas", "", {"900 11 222"}, {}}},
        {"formatted name only", "BEGIN:VCARD\nFN:Mor\nTEL:22110099\nEND:VCARD\n", {"Mor", "", "", {"22110099"}, {}}},
        {"picture inline", "BEGIN:VCARD\nN:;Liv;;;\nPHOTO;ENCODING=b;TYPE=PNG:AAEC\n AwQ=\nEND:VCARD\n",
         {"Liv", "", "", {}, std::vector<uint8_t>{0, 1, 2, 3, 4}}},
        {"picture by link is not fetched", "BEGIN:VCARD\nN:;Liv;;;\nPHOTO;VALUE=uri:https://x/y.png\nEND:VCARD\n",
         {"Liv", "", "", {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto people = ContactsStore::parseVCards(c.card);
        // Must stop on a wrong count, since people[0] is read next.
        ASSERT_EQ(people.size(), 1u);
        EXPECT_EQ(people[0].firstName, c.expected.firstName);
        EXPECT_EQ(people[0].lastName, c.expected.lastName);
        EXPECT_EQ(people[0].organization, c.expected.organization);
        EXPECT_EQ(people[0].phoneNumbers, c.expected.phoneNumbers);
        EXPECT_EQ(people[0].imageData, c.expected.imageData);
    }
    // A property outside BEGIN and END belongs to no card, and stray text is skipped without an
    // error.
    EXPECT_TRUE(ContactsStore::parseVCards("TEL:91234567\nnot a card\n").empty());

    // What the store writes reads back the same.
    const std::vector<AddressBookPerson> book{{"Ola", "Hansen", "", {"+47 481 23 456", "22;33"}, {}},
                                              {"", "", "Kafé, Bar & Co", {}, std::vector<uint8_t>{9, 8}}};
    const auto again = ContactsStore::parseVCards(ContactsStore::writeVCards(book));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].phoneNumbers, book[0].phoneNumbers);
    EXPECT_EQ(again[1].organization, book[1].organization);
    EXPECT_EQ(again[1].imageData, book[1].imageData);
}

TEST_F(DeviceStandInsTest, ConsentIsAskedOnceAndKeptBesideTheBook) {
    const auto file = folder / "contacts.vcf";
    platform::FileSystem::createDirectories(folder);
    platform::FileSystem::writeAtomically(file, ContactsStore::writeVCards({{"Ola", "", "", {"48123456"}, {}}}));

    auto store = ContactsStore::fromFile(file);
    // With no answer kept yet, the store starts undecided although the book is already on disk.
    EXPECT_EQ(store->authorizationStatus(), ContactsStore::Authorization::notDetermined);
    EXPECT_TRUE(store->allPeople().empty()) << "nothing is read before she allows it";
    std::optional<bool> answer;
    // Sets what the user will reply; nothing is asked until requestAccess.
    store->setAnswerToRequest(false);
    // The callback writes to a local by reference, so the loop must run it before the test ends.
    // The optional tells "no answer yet" from "refused".
    store->requestAccess([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer) << "the answer comes on a later turn";
    MainLoop::main().runUntilIdle();
    EXPECT_EQ(answer, false);

    // After a restart the refusal stands, and asking again changes nothing.
    store = ContactsStore::fromFile(file);
    // The new store object stands for a restart: it can know the refusal only from what the first
    // one saved.
    EXPECT_EQ(store->authorizationStatus(), ContactsStore::Authorization::denied);
    // The prepared yes must have no effect, because a decided status is answered from what was
    // kept.
    store->setAnswerToRequest(true);
    store->requestAccess([&](bool granted) { answer = granted; });
    MainLoop::main().runUntilIdle();
    EXPECT_EQ(answer, false);
    EXPECT_TRUE(store->allPeople().empty());

    // Allowed later in the settings.
    store->setAuthorizationStatus(ContactsStore::Authorization::authorized);
    // Reading through a new store shows that a change of status is saved too, not just an answer
    // to a request.
    store = ContactsStore::fromFile(file);
    ASSERT_EQ(store->allPeople().size(), 1u);
    EXPECT_EQ(store->allPeople()[0].firstName, "Ola");
    // A missing book gives a usable store with no people, not a failure.
    EXPECT_TRUE(ContactsStore::fromFile(folder / "none.vcf")->people().empty());
}

TEST_F(DeviceStandInsTest, PositionsReachTheAppOnlyWithPermission) {
    // Answers 4 and 3 are the two forms of permission and 2 is the refusal. The last row grants
    // permission with services off, so both conditions are needed for delivery.
    const struct {
        const char* name;
        bool servicesOn;
        int answer;
        bool delivered;
    } cases[] = {{"while in use", true, 4, true},
                 {"always", true, 3, true},
                 {"refused", true, 2, false},
                 {"services off", false, 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto location = std::make_shared<LocationService>();
        location->setServicesEnabled(c.servicesOn);
        location->setAnswerToRequest(c.answer);
        // This is the first position; each script entry gives a delay in seconds and the place
        // moved to.
        location->setPosition({59.91, 10.75});
        location->setScript({{2.0, {59.92, 10.76}}, {3.0, {59.93, 10.77}}});
        std::vector<double> latitudes;
        location->startUpdating([&](LocationService::Position p) { latitudes.push_back(p.latitude); });
        // The status follows the answer at once, before the loop runs, even with services off.
        EXPECT_EQ(location->authorizationStatus(), c.answer);
        MainLoop::main().runUntilIdle();
        MainLoop::main().advance(2.0);
        // After 2 seconds the starting position and the first move have arrived. The second move
        // must still be waiting, which shows that the delays are kept.
        const size_t afterFirstMove = latitudes.size();
        MainLoop::main().advance(3.0);
        if (c.delivered) {
            EXPECT_EQ(afterFirstMove, 2u);
            EXPECT_EQ(latitudes, (std::vector<double>{59.91, 59.92, 59.93}));
        } else {
            EXPECT_TRUE(latitudes.empty());
        }
        // Stopping comes before a new position is set, and also before latitudes, which the
        // callback refers to, goes out of scope.
        location->stopUpdating();
        location->setPosition({1, 1});
        EXPECT_EQ(latitudes.size(), c.delivered ? 3u : 0u) << "nothing after stopping";
    }
}

}  // namespace
