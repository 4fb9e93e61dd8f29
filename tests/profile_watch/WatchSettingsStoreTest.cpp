// The watch settings store: what counts as a duplicate, the clearing, a store
// kept between starts and one that cannot be opened.
#include "tests/profile_watch/WatchFixture.h"

#include "model/P2pUser.h"

#include "platform/FileSystem.h"
#include "platform/testing/KilledWriter.h"

#include <fstream>

namespace kesto::testing {
namespace {

// `registered` is optional so that a test can build a person whose registration is not known;
// passing `nullopt` differs from passing "N".
std::shared_ptr<P2pUser> person(const std::string& number, const std::string& name = "Ola",
                                std::optional<std::string> registered = "Y") {
    auto p = std::make_shared<P2pUser>();
    p->strMobileNumber = number;
    p->strUserName = name;
    p->strRegisterInP2P = std::move(registered);
    return p;
}

// Gives the numbers in the order the store returns them. A store that cannot be read gives
// `nullopt` and so an empty list here; tests that need to tell the two apart ask the store itself.
std::vector<std::string> numbers(CoredataConstant& store) {
    std::vector<std::string> out;
    const auto rows = store.retriveFavoriteContacts();
    if (rows)
        for (const auto& row : *rows) out.push_back(row->phoneNumber);
    return out;
}

std::vector<std::string> texts(CoredataConstant& store) {
    std::vector<std::string> out;
    const auto rows = store.retriveMessageTemplates();
    if (rows)
        for (const auto& row : *rows) out.push_back(row->message);
    return out;
}

using WatchSettingsStoreTest = WatchFixture;

TEST_F(WatchSettingsStoreTest, AFavouriteIsADuplicateOnlyByItsExactNumber) {
    auto store = CoredataConstant::sharedDBManager();
    store->saveContactList({person("12345678")});
    // A stored number blocks the same digits only; "*" and "?" are no
    // wildcards; two persons of one new number in one call are both kept.
    store->saveContactList({person("12345678"), person("+4712345678"), person("1234567*"), person("1234567?"),
                            person("55555555"), person("55555555")});
    EXPECT_EQ(numbers(*store), (std::vector<std::string>{"12345678", "+4712345678", "1234567*", "1234567?",
                                                         "55555555", "55555555"}));
}

TEST_F(WatchSettingsStoreTest, AMessageIsADuplicateByItsTextIgnoringLetterCaseOnly) {
    auto store = CoredataConstant::sharedDBManager();
    store->saveMessageList({"Hello", "abc"});
    struct Case {
        std::string text;
        bool stored;
    };
    // "A*", "a?c" and "H*" would match "abc" or "Hello" if read as patterns, but as plain texts
    // they are new and are stored. "abc " has a blank more than "abc" and counts as another text.
    const Case cases[] = {{"hello", false}, {"HELLO", false}, {"A*", true}, {"a?c", true}, {"H*", true},
                          {"abc ", true}};
    for (const auto& c : cases) {
        // Counted anew in each round, because accepted texts stay in the store and are compared
        // with the cases after them.
        const auto before = texts(*store).size();
        store->saveMessageList({c.text});
        EXPECT_EQ(texts(*store).size(), before + (c.stored ? 1 : 0)) << c.text;
    }
}

TEST_F(WatchSettingsStoreTest, AFavouriteWithoutALoadedPhotoIsStoredWithTheNoPictureMark) {
    auto store = CoredataConstant::sharedDBManager();
    store->saveContactList({person("12345678", "", std::nullopt)});
    const auto rows = store->retriveFavoriteContacts().value();
    ASSERT_EQ(rows.size(), 1u);
    // The mark is a single byte and not an empty picture, so code that shows a picture has to ask
    // `isNoPicture` instead of testing for empty.
    EXPECT_EQ(rows[0]->userImage, std::vector<uint8_t>{0x0A});
    EXPECT_TRUE(CoredataConstant::isNoPicture(rows[0]->userImage));
    EXPECT_EQ(rows[0]->userName, "");
    // A registration that is not known is stored as "N"; an empty name is stored as it is.
    EXPECT_EQ(rows[0]->isP2PRegistered, "N");
}

TEST_F(WatchSettingsStoreTest, ClearingLeavesAnEmptyUsableStoreAndStaleRowsAreLeftAlone) {
    auto store = CoredataConstant::sharedDBManager();
    store->saveContactList({person("12345678")});
    store->saveMessageList({"On my way"});
    ASSERT_TRUE(store->saveMaximumPrice("500"));
    // These rows are read before the clearing and kept on purpose, to be handed to the store that
    // comes after it.
    const auto staleTexts = store->retriveMessageTemplates().value();
    ASSERT_TRUE(store->holdsAnyRow());

    store->clearAlltheData();
    EXPECT_FALSE(store->holdsAnyRow());
    // Clearing leaves a store file in place, so the next save works without opening the store
    // again.
    EXPECT_TRUE(platform::FileSystem::exists(store->file()));
    store->saveMessageList({"Later"});
    // A row of the cleared store deletes nothing in the new one, even where
    // the new row took the same place.
    store->deleteMessageList(staleTexts);
    EXPECT_EQ(texts(*store), std::vector<std::string>{"Later"});
    // An empty list deletes nothing; it must not be read as "all rows".
    store->deleteMessageList({});
    EXPECT_EQ(texts(*store).size(), 1u);
}

// A clearing killed at its worst moment (the empty store whole, not yet in
// place) leaves every row, and the next start finds no leftover of it; one
// that got past it leaves none. No journal is left that could bring a row back.
TEST_F(WatchSettingsStoreTest, AClearingKilledAtAnyMomentLeavesEveryRowOrNone) {
    auto store = CoredataConstant::sharedDBManager();
    store->saveContactList({person("12345678", "Kari")});
    store->saveMessageList({"On my way"});
    ASSERT_TRUE(store->saveMaximumPrice("500"));
    const auto file = store->file();
    const auto journal = std::filesystem::path(file.string() + "-journal");

    // Runs the clearing in a writer that is stopped just before its rename and gives back the
    // temporary file it left. No file means that there was no such rename to stop at.
    const auto leftBehind = platform::testing::killWriterBeforeRename([&] { store->clearAlltheData(); });
    ASSERT_TRUE(leftBehind) << "the clearing never put an empty store in place with one rename";
    // The temporary file's name leads back to the store's own file name, which allows a later
    // start to recognise it as a leftover of this store.
    EXPECT_EQ(platform::FileSystem::targetOfTemporary(leftBehind->filename().string()), file.filename().string());
    // Dropping the shared store and asking for it again stands for a new start of the app: the
    // rows checked below are read from the file, not from memory.
    CoredataConstant::resetForTests();
    store = CoredataConstant::sharedDBManager();
    EXPECT_EQ(numbers(*store), std::vector<std::string>{"12345678"});
    EXPECT_EQ(texts(*store), std::vector<std::string>{"On my way"});
    // The empty default turns a store that cannot be read into a count of 0 and a failed check,
    // instead of an exception from an empty optional.
    EXPECT_EQ(store->retriveMaximumprices().value_or(std::vector<std::shared_ptr<Maximumprice>>{}).size(), 1u);
    EXPECT_FALSE(platform::FileSystem::exists(*leftBehind));
    // SQLite rolls back from a journal it finds beside the database when it opens it, so a journal
    // left here could change the rows of a later start.
    EXPECT_FALSE(platform::FileSystem::exists(journal));

    EXPECT_TRUE(store->clearAlltheData());
    CoredataConstant::resetForTests();
    store = CoredataConstant::sharedDBManager();
    EXPECT_FALSE(store->holdsAnyRow());
    EXPECT_FALSE(platform::FileSystem::exists(journal));
}

TEST_F(WatchSettingsStoreTest, TheStoreIsKeptBetweenStartsAndTheMaximumHasOneRow) {
    {
        auto store = CoredataConstant::sharedDBManager();
        store->saveContactList({person("12345678")});
        ASSERT_TRUE(store->saveMaximumPrice("50"));
        // The second save replaces the first: one row with "999", not a row for each saved amount.
        ASSERT_TRUE(store->saveMaximumPrice("999"));
    }
    // The inner block has let go of its handle by now, so the reset leaves no open store from the
    // first start and the values below come from disk.
    CoredataConstant::resetForTests();
    auto again = CoredataConstant::sharedDBManager();
    EXPECT_EQ(again->file(), folder / "Documents" / "iWatchConfigure.sqlite");
    EXPECT_EQ(CoredataConstant::applicationDocumentsDirectory(), folder / "Documents");
    EXPECT_EQ(numbers(*again), std::vector<std::string>{"12345678"});
    const auto prices = again->retriveMaximumprices().value();
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(prices[0]->priceMaximum, "999");
    // These rows were read from the store as it is now, so the deletion takes effect, unlike that
    // of rows kept from before a clearing.
    again->deleteContactList(again->retriveFavoriteContacts().value());
    EXPECT_TRUE(numbers(*again).empty());
}

TEST_F(WatchSettingsStoreTest, AFileThatIsNoStoreIsKeptAsideAndAnEmptyStoreTakesItsPlace) {
    const auto file = folder / "Documents" / "iWatchConfigure.sqlite";
    std::filesystem::create_directories(file.parent_path());
    {
        std::ofstream junk(file, std::ios::binary);
        // 4096 bytes of "x" lack the header an SQLite file begins with. The block closes the
        // stream, so the bytes are on disk before the store tries to open the file.
        junk << std::string(4096, 'x');
    }
    auto store = CoredataConstant::sharedDBManager();
    // The error of the failed opening stays readable although an empty store has been opened in
    // its place, so `isOpen` alone does not tell that the old data was set aside.
    EXPECT_NE(store->openError().find("9999"), std::string::npos);
    EXPECT_TRUE(store->isOpen());
    EXPECT_FALSE(store->holdsAnyRow());
    store->saveMessageList({"Hi"});
    EXPECT_EQ(texts(*store), std::vector<std::string>{"Hi"});
    // The unreadable file was kept, under another name.
    int keptAside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        keptAside += entry.path().filename().string().starts_with("iWatchConfigure.sqlite.corrupt");
    // Exactly one: the unreadable file was moved aside once and was not deleted.
    EXPECT_EQ(keptAside, 1);
}

TEST_F(WatchSettingsStoreTest, AStoreWithoutAFolderItCanWriteRunsEmptyWithoutStoppingTheApp) {
    // The documents "folder" is a file: nothing can be opened there.
    std::filesystem::remove_all(folder / "Documents");
    { std::ofstream blocker(folder / "Documents"); }
    auto store = CoredataConstant::sharedDBManager();
    EXPECT_FALSE(store->isOpen());
    // A store that is not open answers with `nullopt`, not with an empty list, so a caller can
    // tell "could not read" from "no favourites".
    EXPECT_FALSE(store->retriveFavoriteContacts().has_value());
    EXPECT_FALSE(store->holdsAnyRow());
    // These calls must simply return. Saving messages gives no sign of the failure here, while
    // `saveMaximumPrice` reports it with false, so a caller that needs to know must look at the
    // result or at `isOpen`.
    store->saveMessageList({"Hi"});
    EXPECT_FALSE(store->saveMaximumPrice("5"));
    store->clearAlltheData();
    EXPECT_FALSE(store->holdsAnyRow());
}

}  // namespace
}  // namespace kesto::testing
