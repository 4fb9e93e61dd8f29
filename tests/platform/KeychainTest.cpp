/*
 * Tests a keychain whose items are searched by attributes such as generic and told apart by
 * service and account, in an in-memory and a file-backed store. The first test runs the same steps
 * on both. Later ones cover the counters and injected failures of the memory store, then the file
 * store: private modes, reopening, failed or interrupted writes, unreadable files and
 * encipherment. Typically a file test prepares a state on disk, opens a store on it, and compares
 * answers, memory and file. A shared fixture supplies the path and resets the failure switches
 * afterwards.
 */
#include "platform/Keychain.h"

#include "platform/Base64.h"
#include "platform/FileKeychainStore.h"
#include "platform/FileSystem.h"
#include "platform/InMemoryKeychainStore.h"

#include "platform/testing/KilledWriter.h"
#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using platform::FileKeychainStore;
using platform::InMemoryKeychainStore;
using platform::Keychain;
using platform::KeychainAttributes;
using platform::KeychainItem;
using platform::KeychainStatus;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Leaves service unset, so two items made here with the same account count as duplicates. Label
// and description are set to empty text, which is not the same as unset: in an update, unset
// attributes stay as they are.
KeychainAttributes item(const std::string& generic, const std::string& account, const std::string& value = "") {
    KeychainAttributes a;
    a.generic = generic;
    a.account = account;
    a.label = "";
    a.description = "";
    a.data = bytes(value);
    return a;
}

// Only generic is set, so nothing else narrows the search.
KeychainAttributes byGeneric(const std::string& generic) {
    KeychainAttributes q;
    q.generic = generic;
    return q;
}

// Fixture behind both suite names below. The path lies in a folder that SetUp does not create, so
// a store opened on it has to make the folder itself when it first writes.
class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temporary.path();
        path = dir / "keychain" / "keychain.json";
    }
    // These switches and the shared keychain belong to the process and not to the test object.
    // Resetting them here works even when an ASSERT has left the test body early, so a failure
    // switched on in one test does not reach the next.
    void TearDown() override {
        platform::FileSystem::setWriteFailureForTests(std::nullopt);
        platform::FileSystem::setKeepAsideFailureForTests(false);
        Keychain::resetForTests();
    }
    platform::testing::TemporaryFolder temporary{"kesto-keychain"};
    std::filesystem::path dir;
    std::filesystem::path path;
};

// The operation rules, run against both stores.
using KeychainTest = TempDir;

TEST_F(KeychainTest, OperationsAnswerTheRightStatusesInEveryStore) {
    // Factories and not finished stores, so that each store is made inside the loop, after the
    // folder has been cleared.
    const std::vector<std::pair<std::string, std::function<std::shared_ptr<Keychain>()>>> stores = {
        {"in memory", [] { return std::make_shared<InMemoryKeychainStore>(); }},
        {"file", [this] { return FileKeychainStore::open(path); }},
    };
    for (const auto& [name, make] : stores) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(path.parent_path());
        auto kc = make();
        EXPECT_EQ(kc->copyMatching(byGeneric("QEL_DATA")).status, KeychainStatus::itemNotFound);
        EXPECT_EQ(kc->add(item("QEL_DATA", "123456789+QEL_MOBILE_NUMBER")), KeychainStatus::ok);
        EXPECT_EQ(kc->add(item("NOTIFICATION_TOKEN", "ab12cd", "\x01secret")), KeychainStatus::ok);
        // Same service and account as an existing item: refused, whatever the generic.
        EXPECT_EQ(kc->add(item("DEVICE_ID", "ab12cd")), KeychainStatus::duplicateItem);

        auto found = kc->copyMatching(byGeneric("NOTIFICATION_TOKEN"));
        ASSERT_EQ(found.status, KeychainStatus::ok);
        EXPECT_EQ(found.item->account, "ab12cd");
        EXPECT_EQ(found.item->data, bytes("\x01secret"));

        // Data and generic are left unset on purpose; the checks below show that the item can
        // still be found by its old generic.
        KeychainAttributes changes;
        changes.account = "4791234567+QEL_MOBILE_NUMBER";
        changes.label = "number";
        EXPECT_EQ(kc->update(byGeneric("QEL_DATA"), changes), KeychainStatus::ok);
        auto updated = kc->copyMatching(byGeneric("QEL_DATA"));
        ASSERT_TRUE(updated.item);
        EXPECT_EQ(updated.item->account, "4791234567+QEL_MOBILE_NUMBER");
        EXPECT_EQ(updated.item->label, "number");
        EXPECT_EQ(updated.item->generic, "QEL_DATA");  // unset changes leave attributes alone

        // Moving QEL_DATA to the account that NOTIFICATION_TOKEN holds would give two items the
        // same service and account. The update is refused as a whole, and the old account stays.
        KeychainAttributes clash;
        clash.account = "ab12cd";
        EXPECT_EQ(kc->update(byGeneric("QEL_DATA"), clash), KeychainStatus::duplicateItem);
        EXPECT_EQ(kc->copyMatching(byGeneric("QEL_DATA")).item->account, "4791234567+QEL_MOBILE_NUMBER");
        EXPECT_EQ(kc->update(byGeneric("TOUCHID_TOKEN_KEY"), changes), KeychainStatus::itemNotFound);

        // Value data is never a search key: a query carrying other data still matches.
        KeychainAttributes withData = byGeneric("NOTIFICATION_TOKEN");
        withData.data = bytes("something else");
        EXPECT_EQ(kc->remove(withData), KeychainStatus::ok);
        EXPECT_EQ(kc->remove(byGeneric("NOTIFICATION_TOKEN")), KeychainStatus::itemNotFound);
        ASSERT_EQ(kc->allItems().size(), 1u);
        EXPECT_EQ(kc->allItems()[0].generic, "QEL_DATA");
    }
}

TEST_F(KeychainTest, InMemoryStoreCountsWritesAndInjectsFailures) {
    using Op = InMemoryKeychainStore::Operation;
    // The fields are service, account, label, description, generic and data, in that order.
    InMemoryKeychainStore kc({KeychainItem{"", "preloaded", "", "", "DEVICE_ID", bytes("x")}});
    EXPECT_EQ(kc.copyMatching(byGeneric("DEVICE_ID")).status, KeychainStatus::ok);
    EXPECT_EQ(kc.writeCount(), 0u);  // preloading is not a write

    EXPECT_EQ(kc.add(item("A", "a")), KeychainStatus::ok);
    // The generic differs, but the account "a" is taken. Neither this refusal nor the removal that
    // finds nothing adds to the write count, which stays at 1.
    EXPECT_EQ(kc.add(item("B", "a")), KeychainStatus::duplicateItem);
    EXPECT_EQ(kc.remove(byGeneric("none")), KeychainStatus::itemNotFound);
    EXPECT_EQ(kc.writeCount(), 1u);  // only changes that happened count

    // Update gets a different status from the others, although item A exists. That shows that the
    // store answers with the status it was given and not with one fixed error.
    const std::vector<std::pair<Op, KeychainStatus>> failures = {
        {Op::copyMatching, KeychainStatus::ioError},
        {Op::add, KeychainStatus::ioError},
        {Op::update, KeychainStatus::itemNotFound},
        {Op::remove, KeychainStatus::ioError},
    };
    for (const auto& [op, status] : failures) {
        SCOPED_TRACE(static_cast<int>(op));
        kc.setFailure(op, status);
        const size_t writesBefore = kc.writeCount();
        const size_t callsBefore = kc.callCount(op);
        // Each case of the switch replaces this starting value, so the comparison after it sees
        // the answer of the operation under test.
        KeychainStatus answered{};
        switch (op) {
            case Op::copyMatching: {
                auto r = kc.copyMatching(byGeneric("A"));
                answered = r.status;
                EXPECT_FALSE(r.item.has_value());
                break;
            }
            case Op::add: answered = kc.add(item("C", "c")); break;
            case Op::update: answered = kc.update(byGeneric("A"), item("A", "changed")); break;
            case Op::remove: answered = kc.remove(byGeneric("A")); break;
        }
        EXPECT_EQ(answered, status);
        EXPECT_EQ(kc.writeCount(), writesBefore);
        // A failing call still counts as a call, though not as a write.
        EXPECT_EQ(kc.callCount(op), callsBefore + 1);
        // Clears the failure before the next round, so that one operation fails at a time.
        kc.setFailure(op, std::nullopt);
    }
    // Nothing changed under the failures.
    ASSERT_EQ(kc.allItems().size(), 2u);
    EXPECT_EQ(kc.allItems()[1].account, "a");
}

using FileKeychainTest = TempDir;

TEST_F(FileKeychainTest, FileIsPrivateAndPersistsAcrossReopen) {
    {
        auto kc = FileKeychainStore::open(path);
        EXPECT_FALSE(kc->openProblem());
        // Bytes that would break if stored as plain JSON text: a zero, two that are not valid
        // UTF-8, a quote and a backslash.
        std::vector<uint8_t> binary = {0, 1, 2, 0xFE, 0xFF, '"', '\\'};
        KeychainAttributes a = item("TOUCHID_TOKEN_KEY", "token-1");
        a.data = binary;
        a.service = "kesto";
        a.description = "touch";
        ASSERT_EQ(kc->add(a), KeychainStatus::ok);
        ASSERT_EQ(kc->add(item("QEL_DATA", "123456789+QEL_MOBILE_NUMBER", "")), KeychainStatus::ok);
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(path.c_str(), 0644);  // widened by someone else: tightened at opening
    // A second store on the same path, which can know the items only from the file. It also has to
    // bring the mode back to 0600 without any write being asked for.
    auto reopened = FileKeychainStore::open(path);
    EXPECT_FALSE(reopened->openProblem());
    const auto items = reopened->allItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], (KeychainItem{"kesto", "token-1", "", "touch", "TOUCHID_TOKEN_KEY",
                                      std::vector<uint8_t>{0, 1, 2, 0xFE, 0xFF, '"', '\\'}}));
    EXPECT_EQ(items[1].generic, "QEL_DATA");
    EXPECT_TRUE(items[1].data.empty());
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Removals persist too.
    ASSERT_EQ(reopened->remove(byGeneric("TOUCHID_TOKEN_KEY")), KeychainStatus::ok);
    // Opened once more, because the count in the store that did the removal would not prove that
    // the file changed.
    EXPECT_EQ(FileKeychainStore::open(path)->allItems().size(), 1u);
}

// Each earlier keychain a killed writer left beside the file is a full copy of
// old secrets; the store clears them when it opens and keeps the last value.
TEST_F(FileKeychainTest, AWriterKilledMidWriteLeavesNoCopiesBehindOnceReopened) {
    ASSERT_EQ(FileKeychainStore::open(path)->add(item("TOKEN", "user", "0")), KeychainStatus::ok);
    // Lists the temporary copies beside the keychain file, recognised by their prefix. The call
    // rfind(prefix, 0) can match at position 0 only, which makes it a starts-with test.
    auto temporaries = [&] {
        std::vector<std::string> found;
        const auto names = platform::FileSystem::contentsOfDirectory(path.parent_path()).value();
        for (const auto& name : names)
            if (name.rfind(".keychain.json.", 0) == 0) found.push_back(name);
        return found;
    };
    // The writer installs one value and is killed between writing its copy of the
    // next one and installing it.
    const auto leftBehind = platform::testing::killWriterBeforeRename(
        [&] {
            auto store = FileKeychainStore::open(path);
            KeychainAttributes changes;
            // The rename count of 2 passed below fits these two updates: the first is installed,
            // the second is written but not renamed. The digit in front of the filler tells which
            // value survived. If opening the store did a rename of its own, the count would be off
            // by one.
            for (int n = 1; n <= 2; ++n) {
                changes.data = bytes(std::to_string(n) + std::string(4096, 's'));
                store->update(byGeneric("TOKEN"), changes);
            }
        },
        2);
    ASSERT_TRUE(leftBehind) << "the writer never reached its second rename";
    // Shows that there is something to clear before the reopening is tested; otherwise the empty
    // list further down would prove nothing.
    EXPECT_EQ(temporaries(), std::vector<std::string>{leftBehind->filename().string()});

    auto reopened = FileKeychainStore::open(path);
    EXPECT_FALSE(reopened->openProblem());
    EXPECT_TRUE(temporaries().empty());
    // The file itself is whole: the value the last finished write installed.
    const auto result = reopened->copyMatching(byGeneric("TOKEN"));
    ASSERT_EQ(result.status, KeychainStatus::ok);
    ASSERT_TRUE(result.item);
    EXPECT_EQ(result.item->account, "user");
    // Neither "0", the value from before the writer started, nor "2", which was never installed.
    EXPECT_EQ(result.item->data, bytes("1" + std::string(4096, 's')));
}

TEST_F(FileKeychainTest, AFolderFoundWiderIsMadePrivateAtOpening) {
    // The folder gets its mode from an explicit chmod, since the mode create_directories leaves
    // depends on the umask of whoever runs the test.
    std::filesystem::create_directories(path.parent_path());
    ::chmod(path.parent_path().c_str(), 0755);
    auto kc = FileKeychainStore::open(path);  // no file yet: nothing else is written
    struct stat st {};
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ::chmod(path.parent_path().c_str(), 0777);
    // The folder has been opened up again while the store was in use, so the tightening must
    // happen on a write as well and not just at opening.
    ASSERT_EQ(kc->add(item("TOKEN", "user", "v")), KeychainStatus::ok);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FileKeychainTest, AFailedWriteAnswersIoErrorAndChangesNothing) {
    auto kc = FileKeychainStore::open(path);
    ASSERT_EQ(kc->add(item("QEL_DATA", "old")), KeychainStatus::ok);
    // Taken before the failures so that the file can be compared as a whole afterwards.
    const auto before = platform::FileSystem::readText(path);

    // Fails at the renaming stage, when the new contents have been prepared but the old file is
    // still in place.
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::renaming);
    KeychainAttributes changes;
    changes.account = "new";
    EXPECT_EQ(kc->update(byGeneric("QEL_DATA"), changes), KeychainStatus::ioError);
    EXPECT_EQ(kc->add(item("DEVICE_ID", "id")), KeychainStatus::ioError);
    EXPECT_EQ(kc->remove(byGeneric("QEL_DATA")), KeychainStatus::ioError);
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    // Text the file cannot hold (not UTF-8) is refused the same way, not thrown.
    EXPECT_EQ(kc->add(item("DEVICE_ID", "\xff\xfe")), KeychainStatus::ioError);
    // C3 starts a two-byte UTF-8 sequence that has no second byte.
    changes.account = "\xc3";
    EXPECT_EQ(kc->update(byGeneric("QEL_DATA"), changes), KeychainStatus::ioError);

    EXPECT_EQ(platform::FileSystem::readText(path), before);
    ASSERT_EQ(kc->allItems().size(), 1u);  // memory and file agree
    EXPECT_EQ(kc->allItems()[0].account, "old");
    // A fresh store sees what this one holds in memory. Had a failed change stayed in memory, the
    // next successful write would have saved it.
    EXPECT_EQ(FileKeychainStore::open(path)->allItems(), kc->allItems());
}

TEST_F(FileKeychainTest, AnUnreadableFileIsKeptAsideAndReportedWithoutItsContents) {
    const std::string good =
        R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":"a","label":"","description":"","generic":"G","data":"AAE="}]})";
    // Finding the same position from both ends shows that the data value does not occur twice in
    // the text.
    ASSERT_EQ(good.find("AAE="), good.rfind("AAE="));
    // Version 4294967297 is 2^32 + 1, which cut down to 32 bits would become 1 and pass for the
    // known version. In the repeated key row the items differ in generic but share service and
    // account, the pair that must be unique.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "{\"format\": \"kesto-keychain\", SECRET-PIN-1234"},
        {"empty file", ""},
        {"another format", R"({"format":"other","version":1,"items":[]})"},
        {"unknown version", R"({"format":"kesto-keychain","version":2,"items":[]})"},
        {"format not text", R"({"format":5,"version":1,"items":[]})"},
        {"version not a number", R"({"format":"kesto-keychain","version":"1","items":[]})"},
        {"version past 32 bits", R"({"format":"kesto-keychain","version":4294967297,"items":[]})"},
        {"not UTF-8", "{\"format\":\"kesto-keychain\",\"version\":1,\"items\":[],\"x\":\"\xff\"}"},
        {"data not base64", R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":"a","label":"","description":"","generic":"G","data":"A*E="}]})"},
        {"field missing", R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":"a","label":"","generic":"G","data":""}]})"},
        {"field not text", R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":5,"label":"","description":"","generic":"G","data":""}]})"},
        {"repeated key", R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":"a","label":"","description":"","generic":"G","data":""},{"service":"","account":"a","label":"","description":"","generic":"H","data":""}]})"},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        // Removes what the round before left behind, including its kept-aside copy and its key
        // file.
        std::filesystem::remove_all(path.parent_path());
        ASSERT_TRUE(platform::FileSystem::createDirectories(path.parent_path()));
        ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string_view(contents), 0600));

        auto kc = FileKeychainStore::open(path);
        ASSERT_TRUE(kc->openProblem().has_value());
        // The problem text must not quote the file. The word appears in the first case, which puts
        // it right where parsing fails.
        EXPECT_EQ(kc->openProblem()->find("SECRET"), std::string::npos) << *kc->openProblem();
        ASSERT_TRUE(kc->keptAsidePath().has_value());
        EXPECT_EQ(platform::FileSystem::readText(*kc->keptAsidePath()), contents);  // nothing lost
        EXPECT_TRUE(kc->isUsable());
        EXPECT_TRUE(kc->allItems().empty());
        EXPECT_EQ(kc->add(item("QEL_DATA", "fresh")), KeychainStatus::ok);
        // Checked again after a write: the new keychain goes to the normal path and must leave the
        // kept copy alone.
        EXPECT_EQ(platform::FileSystem::readText(*kc->keptAsidePath()), contents);
    }
    // The well-formed file of the same shape is read as is.
    ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string_view(good), 0600));
    auto kc = FileKeychainStore::open(path);
    EXPECT_FALSE(kc->openProblem());
    ASSERT_EQ(kc->allItems().size(), 1u);
    // AAE= is Base64 for the bytes 0 and 1.
    EXPECT_EQ(kc->allItems()[0].data, (std::vector<uint8_t>{0, 1}));
}

TEST_F(FileKeychainTest, AFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    ASSERT_TRUE(platform::FileSystem::createDirectories(path.parent_path()));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string_view("garbage"), 0600));
    platform::FileSystem::setKeepAsideFailureForTests(true);
    auto kc = FileKeychainStore::open(path);
    // The switch is on during opening only. The refusals below therefore come from the state the
    // store is in, not from the switch.
    platform::FileSystem::setKeepAsideFailureForTests(false);
    EXPECT_FALSE(kc->isUsable());
    EXPECT_TRUE(kc->openProblem().has_value());
    EXPECT_EQ(kc->add(item("QEL_DATA", "x")), KeychainStatus::ioError);
    // Answers ioError and not itemNotFound, so a caller can tell a store that cannot be used from
    // one that lacks the item.
    EXPECT_EQ(kc->copyMatching(byGeneric("QEL_DATA")).status, KeychainStatus::ioError);
    EXPECT_EQ(platform::FileSystem::readText(path), "garbage");
    EXPECT_FALSE(kc->keptAsidePath().has_value());
}

// A copy of the keychain file alone (a backup) shows no token, key or number:
// the key is a private file of its own beside it.
TEST_F(FileKeychainTest, TheFileIsEncipheredAtRestAndItsKeyIsAPrivateFileBesideIt) {
    const std::string secret = "token-3f9a-SECRET";
    {
        auto kc = FileKeychainStore::open(path);
        ASSERT_EQ(kc->add(item("QEL_DATA", "98765432+QEL_MOBILE_NUMBER", secret)), KeychainStatus::ok);
    }
    const auto text = platform::FileSystem::readText(path).value();
    // The Base64 form is searched for too, because the clear format stores data that way and a
    // plain search for the secret would miss it.
    for (const std::string& clue : {secret, std::string("98765432"), std::string("QEL_DATA"),
                                    platform::Base64::encode(bytes(secret))})
        EXPECT_EQ(text.find(clue), std::string::npos) << clue;
    // The suffix is added to the full name, giving keychain.json.key.
    const auto keyFile = std::filesystem::path(path.string() + ".key");
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 64);

    // The new store must find the key file by itself to give the data back.
    const auto result = FileKeychainStore::open(path)->copyMatching(byGeneric("QEL_DATA"));
    ASSERT_EQ(result.status, KeychainStatus::ok);
    EXPECT_EQ(result.item->data, bytes(secret));
}

// A keychain kept in the clear by an older build is read at the first start
// and rewritten enciphered: the customer keeps her stored mobile number.
TEST_F(FileKeychainTest, AClearFileFromAnOlderBuildIsReadAndRewrittenEnciphered) {
    const std::string clear =
        R"({"format":"kesto-keychain","version":1,"items":[{"service":"","account":"98765432+QEL_MOBILE_NUMBER","label":"","description":"","generic":"QEL_DATA","data":"MTIzNA=="}]})";
    ASSERT_TRUE(platform::FileSystem::createDirectories(path.parent_path()));
    ASSERT_TRUE(platform::FileSystem::writeAtomically(path, std::string_view(clear), 0600));
    auto kc = FileKeychainStore::open(path);
    EXPECT_FALSE(kc->openProblem());
    ASSERT_EQ(kc->allItems().size(), 1u);
    EXPECT_EQ(kc->allItems()[0].account, "98765432+QEL_MOBILE_NUMBER");
    // Read after nothing but an opening: no item was added or changed, so the rewrite must come
    // from open itself.
    const auto text = platform::FileSystem::readText(path).value();
    EXPECT_EQ(text.find("98765432"), std::string::npos) << "rewritten at once";
    EXPECT_EQ(text.find("MTIzNA=="), std::string::npos);
    // The second opening goes through the enciphered file and its key, and has to give the same
    // items as the clear one did.
    auto reopened = FileKeychainStore::open(path);
    EXPECT_FALSE(reopened->openProblem());
    EXPECT_EQ(reopened->allItems(), kc->allItems());
}

// A sealed file whose key is gone, changed or short, or whose bytes were
// altered, is unreadable: kept aside, the store starts empty, nothing throws.
TEST_F(FileKeychainTest, ASealedFileThatCannotBeOpenedIsKeptAsideAndTheStoreStartsEmpty) {
    const auto keyFile = std::filesystem::path(path.string() + ".key");
    // Each entry spoils a good sealed file in one way. The third key has the usual 64 bytes but
    // other contents, so a check of the length alone would accept it.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"key file gone", [&] { std::filesystem::remove(keyFile); }},
        {"key file short", [&] { platform::FileSystem::writeAtomically(keyFile, bytes("short"), 0600); }},
        {"another key", [&] { platform::FileSystem::writeAtomically(keyFile, std::vector<uint8_t>(64, 7), 0600); }},
        {"data altered", [&] {
             auto text = platform::FileSystem::readText(path).value();
             // The searched text is 9 characters long, so adding 12 lands on the fourth character
             // of the value. The search relies on the space the store writes after the colon.
             const auto at = text.find("\"data\": \"") + 12;
             // Always changes the character, and to a letter that Base64 allows, so the file still
             // has the right form and only its enciphered contents are wrong.
             text[at] = text[at] == 'A' ? 'B' : 'A';
             platform::FileSystem::writeAtomically(path, std::string_view(text), 0600);
         }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(path.parent_path());
        ASSERT_EQ(FileKeychainStore::open(path)->add(item("QEL_DATA", "98765432", "SECRET")), KeychainStatus::ok);
        spoil();
        // Read after the spoiling, because the kept copy must match the file as the store found
        // it.
        const auto before = platform::FileSystem::readText(path);
        auto kc = FileKeychainStore::open(path);
        ASSERT_TRUE(kc->openProblem().has_value());
        EXPECT_EQ(kc->openProblem()->find("SECRET"), std::string::npos);
        EXPECT_TRUE(kc->isUsable());
        EXPECT_TRUE(kc->allItems().empty());
        ASSERT_TRUE(kc->keptAsidePath().has_value());
        EXPECT_EQ(platform::FileSystem::readText(*kc->keptAsidePath()), before);
        // The store goes on with a key it can use.
        ASSERT_EQ(kc->add(item("QEL_DATA", "fresh", "v")), KeychainStatus::ok);
        // Proves that the key on disk and the new file belong together; a store still working with
        // the spoiled key could not be read back here.
        auto reopened = FileKeychainStore::open(path);
        EXPECT_FALSE(reopened->openProblem()) << *reopened->openProblem();
        EXPECT_EQ(reopened->allItems().size(), 1u);
    }
}

TEST_F(FileKeychainTest, DefaultPathIsOutsideTheSandbox) {
    const char* saved = std::getenv("KESTO_KEYCHAIN_PATH");
    // Copied into a string because the pointer from getenv may stop being valid once setenv is
    // called.
    std::optional<std::string> keep = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv("KESTO_KEYCHAIN_PATH", path.c_str(), 1);
    EXPECT_EQ(FileKeychainStore::defaultPath(), path);
    // Goes through the shared keychain to show that it uses the path from the environment
    // variable: the file has to appear there.
    ASSERT_EQ(Keychain::shared()->add(item("QEL_DATA", "x")), KeychainStatus::ok);
    EXPECT_TRUE(platform::FileSystem::exists(path));
    ::unsetenv("KESTO_KEYCHAIN_PATH");
    // With the variable unset the default location is only looked at and not opened, so a real
    // keychain of the person running the tests is left alone.
    const auto fallback = FileKeychainStore::defaultPath().string();
    EXPECT_NE(fallback.find("kesto/keychain/keychain.json"), std::string::npos);
    EXPECT_EQ(fallback.find("sandbox"), std::string::npos);
    // Puts back the value found at the start. If there was none, the variable stays unset, as it
    // was.
    if (keep) ::setenv("KESTO_KEYCHAIN_PATH", keep->c_str(), 1);
}

}  // namespace
