/*
 * Exercises a key-value settings store, both in memory and backed by a property list file,
 * including its type conversions, reopening, damaged files and failed writes. The fixture gives
 * each test its own folder under the temporary directory. File tests write through one store and
 * then read the path again with a second store or the property list reader, so they check what
 * reached the disk and not just what is in memory.
 */
#include "platform/UserDefaults.h"

#include "platform/PropertyList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using platform::UserDefaults;
using platform::Value;

// Reads in binary so the comparison is byte for byte. A file that cannot be opened gives an empty
// string, not an error.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class UserDefaultsTest : public ::testing::Test {
protected:
    // The folder carries the running test's name, so tests do not share files, and it is cleared
    // first in case an earlier run stopped before TearDown. The store's own folder is not created
    // here; tests that write the file by hand must make it.
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("kesto-defaults-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        file_ = UserDefaults::fileInLibrary(folder_ / "Library");
    }
    void TearDown() override {
        // A test may have installed a store backed by this folder as the standard one, so that is
        // dropped before the folder goes.
        UserDefaults::resetStandard();
        fs::remove_all(folder_);
    }
    fs::path folder_;
    fs::path file_;
};

TEST_F(UserDefaultsTest, ReadsBackEachKindWithThePlatformConversions) {
    auto defaults = UserDefaults::inMemory(Value::object({{"Already Launched First", true}}));
    EXPECT_TRUE(defaults->boolForKey("Already Launched First"));
    // The order of these calls matters: the key list checked at the end follows it.
    defaults->setObject(Value::array({"17", "23"}), "INFOCARD");
    defaults->setObject("YES", "switchKey");
    defaults->setInteger(42, "count");
    defaults->setDouble(2.5, "ratio");
    defaults->setObject("12abc", "textNumber");
    defaults->setObject(Value::fromBytes({1, 2}), "blob");

    struct Case {
        const char* key;
        bool flag;
        int64_t integer;
        std::optional<std::string> text;
    };
    // Each stored kind is asked the same three questions. "YES" is a true flag but the integer 0,
    // 2.5 is cut to 2, and "12abc" gives its leading 12. An array or a byte block answers like an
    // absent key instead of raising.
    const Case cases[] = {
        {"switchKey", true, 0, "YES"},
        {"count", true, 42, "42"},
        {"ratio", true, 2, "2.5"},
        {"textNumber", true, 12, "12abc"},
        {"INFOCARD", false, 0, std::nullopt},
        {"blob", false, 0, std::nullopt},
        {"absent", false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(defaults->boolForKey(c.key), c.flag) << c.key;
        EXPECT_EQ(defaults->integerForKey(c.key), c.integer) << c.key;
        EXPECT_EQ(defaults->stringForKey(c.key), c.text) << c.key;
    }
    EXPECT_EQ(defaults->doubleForKey("ratio"), 2.5);
    EXPECT_EQ(*defaults->arrayForKey("INFOCARD"), Value::array({"17", "23"}));
    // A value of another kind is not wrapped into an array; the answer is absent.
    EXPECT_FALSE(defaults->arrayForKey("count").has_value());
    EXPECT_FALSE(defaults->objectForKey("absent").has_value());

    // Values a property list cannot hold are refused and change nothing.
    EXPECT_FALSE(defaults->setObject(Value::null(), "count"));
    // A null inside an array is refused just like a bare one, so the check has to look into
    // containers.
    EXPECT_FALSE(defaults->setObject(Value::array({Value::null()}), "count"));
    EXPECT_EQ(defaults->integerForKey("count"), 42);

    defaults->removeObjectForKey("count");
    EXPECT_FALSE(defaults->objectForKey("count").has_value());
    EXPECT_TRUE(defaults->synchronize());
    // The seeded key comes first and the rest follow in the order they were set, with "count" gone
    // after its removal.
    EXPECT_EQ(defaults->dictionaryRepresentation().keys(),
              (std::vector<std::string>{"Already Launched First", "INFOCARD", "switchKey", "ratio", "textNumber",
                                        "blob"}));
}

TEST_F(UserDefaultsTest, FileStoreKeepsValuesAcrossARestartWithoutSynchronize) {
    {
        // The inner block destroys this store without a synchronize call, so whatever is on disk
        // afterwards was saved without one.
        auto defaults = UserDefaults::atPath(file_);
        // A file that does not exist yet is a normal first start, not a problem to report.
        EXPECT_FALSE(defaults->openProblem().has_value());
        EXPECT_FALSE(defaults->objectForKey("Application Launched First Time").has_value());
        defaults->setBool(true, "Application Launched First Time");
        defaults->setObject(Value::array({"1", "2"}), "INFOCARD");
        defaults->setObject("gone soon", "temporary");
        defaults->removeObjectForKey("temporary");
    }
    ASSERT_TRUE(fs::exists(file_));
    const auto onDisk = platform::PropertyList::readFile(file_);
    ASSERT_TRUE(onDisk.ok());
    // Reading the file directly shows that the removed key was not left in it.
    EXPECT_EQ(onDisk.value->keys(), (std::vector<std::string>{"Application Launched First Time", "INFOCARD"}));

    auto reopened = UserDefaults::atPath(file_);
    EXPECT_TRUE(reopened->boolForKey("Application Launched First Time"));
    EXPECT_EQ(reopened->arrayForKey("INFOCARD")->count(), 2u);
    EXPECT_FALSE(reopened->objectForKey("temporary").has_value());
    EXPECT_TRUE(reopened->synchronize());
    // No temporary files are left next to the store.
    size_t files = 0;
    // The loop only counts entries, so the unused variable is marked to keep the compiler quiet.
    // One entry means the store file is alone in its folder.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file_.parent_path())) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(UserDefaultsTest, MalformedFileIsKeptAsideAndReported) {
    struct Case {
        const char* contents;
        const char* problem;
    };
    // The first text breaks off inside the dictionary and cannot be parsed. The second parses, but
    // its root is an array, which has no keys to look up.
    const Case cases[] = {
        {"<plist><dict><key>switchKey</key>", "malformed"},
        {"<plist version=\"1.0\"><array><string>x</string></array></plist>", "not a dictionary"},
    };
    std::vector<fs::path> keptAside;
    for (const Case& c : cases) {
        fs::create_directories(file_.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the store opens the file.
        std::ofstream(file_, std::ios::binary) << c.contents;
        auto defaults = UserDefaults::atPath(file_);
        ASSERT_TRUE(defaults->openProblem().has_value()) << c.contents;
        EXPECT_NE(defaults->openProblem()->find(c.problem), std::string::npos) << *defaults->openProblem();
        ASSERT_TRUE(defaults->keptAsidePath().has_value());
        EXPECT_EQ(readAll(*defaults->keptAsidePath()), c.contents);
        // Nothing is salvaged from a rejected file; the store starts empty.
        EXPECT_EQ(defaults->dictionaryRepresentation().count(), 0u);
        // The store carries on with a fresh file; the kept copy is untouched.
        defaults->setBool(true, "switchKey");
        EXPECT_TRUE(defaults->synchronize());
        EXPECT_TRUE(UserDefaults::atPath(file_)->boolForKey("switchKey"));
        EXPECT_EQ(readAll(*defaults->keptAsidePath()), c.contents);
        keptAside.push_back(*defaults->keptAsidePath());
        // Only the store file is removed. The kept copy stays, so the second round finds its name
        // already taken.
        fs::remove(file_);
    }
    // A second unreadable file does not replace the first kept copy.
    ASSERT_EQ(keptAside.size(), 2u);
    EXPECT_EQ(keptAside[0].filename(), "Kesto.plist.malformed");
    EXPECT_EQ(keptAside[1].filename(), "Kesto.plist.malformed-2");
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedBySynchronize) {
    // The folder the file should go in is a plain file, so nothing can be written.
    fs::create_directories(folder_);
    // This path is the parent folder of file_, so a plain file here stops the store from creating
    // that folder.
    std::ofstream(folder_ / "Library") << "not a folder";
    auto defaults = UserDefaults::atPath(file_);
    defaults->setBool(true, "switchKey");
    EXPECT_TRUE(defaults->boolForKey("switchKey"));  // kept in memory
    // The setter has already accepted the value, so synchronize is where a caller learns that it
    // is not on disk.
    EXPECT_FALSE(defaults->synchronize());
    // Once the folder can be made, synchronize writes what was kept.
    fs::remove(folder_ / "Library");
    // No value is set again in between, so the store must remember that it still has something
    // unsaved.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_TRUE(UserDefaults::atPath(file_)->boolForKey("switchKey"));
}

TEST_F(UserDefaultsTest, StandardInstanceCanBeReplacedAndReset) {
    UserDefaults::standard()->setBool(true, "instoreBackgroundState");
    EXPECT_TRUE(UserDefaults::standard()->boolForKey("instoreBackgroundState"));
    UserDefaults::resetStandard();
    // The flag set before the reset is gone, so state does not leak between tests through the
    // standard instance.
    EXPECT_FALSE(UserDefaults::standard()->boolForKey("instoreBackgroundState"));
    auto fileBacked = UserDefaults::atPath(file_);
    UserDefaults::setStandard(fileBacked);
    // Compares the pointers: the installed store itself is handed out, not a copy.
    EXPECT_EQ(UserDefaults::standard(), fileBacked);
    EXPECT_EQ(UserDefaults::standard()->path(), file_);
}

}  // namespace
