/*
 * Exercises the file layer on a real temporary folder: replacing a file as a whole, clearing up
 * after dead writers, setting damaged files aside, plain file operations and the choice of the
 * user's data folder. A write goes to a hidden temporary beside its target and is then renamed
 * over it, and several tests check the two sides of that: the old file stays whole, and leftovers
 * can be recognized by name and lock. Injected write failures, the clock and the environment are
 * shared by the process, so whatever a test changes there must be put back.
 */
#include "platform/FileSystem.h"

#include "platform/Clock.h"
#include "platform/VirtualClock.h"

#include "platform/testing/TemporaryFolder.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fsys = platform::FileSystem;
using platform::FileSystem::WriteStage;

namespace {

// Gives each test a fresh folder, since the framework builds a new fixture object per test.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = temporary.path();
    }
    void TearDown() override {
        // Both settings are global. A failure or clock left in place would reach later tests, also
        // when this one stopped early at an ASSERT.
        fsys::setWriteFailureForTests(std::nullopt);
        platform::Clock::resetForTests();
    }
    platform::testing::TemporaryFolder temporary{"kesto-fs"};
    std::filesystem::path dir;
};

// The durable write of the stores and the cache's replace without waiting for
// the disk share the temporary file and the rename: an interrupted one of
// either never touches the old file and leaves nothing behind.
TEST_F(FileSystemTest, AnInterruptedAtomicWriteLeavesTheOldFileWhole) {
    using Write = bool (*)(const fsys::Path&, const fsys::Bytes&, unsigned);
    // Both writers go through one function pointer type. The lambda captures nothing, so it
    // converts to that type, and it selects the call with bytes and a mode; writeAtomically is
    // also used with text and no mode.
    const struct {
        const char* name;
        Write write;
    } writers[] = {{"writeAtomically", [](const fsys::Path& p, const fsys::Bytes& b, unsigned m) {
                        return fsys::writeAtomically(p, b, m);
                    }},
                   {"replaceWithoutSync", &fsys::replaceWithoutSync}};
    const fsys::Bytes fresh{'n', 'e', 'w'};
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        const auto file = dir / "PersistedConfig.plist";
        ASSERT_TRUE(fsys::writeAtomically(file, std::string_view("old contents")));
        // Each stage is broken in turn against the same old file, so damage from one round would
        // show in the next. The syncing stage must fail for both writers.
        for (auto stage : {WriteStage::writing, WriteStage::syncing, WriteStage::renaming}) {
            SCOPED_TRACE(static_cast<int>(stage));
            fsys::setWriteFailureForTests(stage);
            EXPECT_FALSE(writer.write(file, fresh, 0644));
            EXPECT_EQ(fsys::readText(file), "old contents");
            // No half-written temporary file is left in the folder.
            EXPECT_EQ(fsys::contentsOfDirectory(dir), (std::vector<std::string>{"PersistedConfig.plist"}));
        }
        // Without this the write below would still be made to fail.
        fsys::setWriteFailureForTests(std::nullopt);
        // The bytes 0 and 255 show that contents are not treated as text. The mode differs from
        // the 0644 used above, so the check below proves that the replaced file takes the mode
        // passed in.
        ASSERT_TRUE(writer.write(file, std::vector<uint8_t>{0, 1, 2, 255}, 0600));
        EXPECT_EQ(fsys::readAll(file), (std::vector<uint8_t>{0, 1, 2, 255}));
        EXPECT_EQ(fsys::contentsOfDirectory(dir), (std::vector<std::string>{"PersistedConfig.plist"}));
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A missing folder is a failure, not a crash, and creates nothing.
        EXPECT_FALSE(writer.write(dir / "missing" / "a.txt", fresh, 0644));
        EXPECT_FALSE(fsys::exists(dir / "missing"));
    }
}

TEST_F(FileSystemTest, StaleTemporariesOfAStoreAreRemovedButALiveWriteIsLeftAlone) {
    const auto store = dir / "keychain.json";
    ASSERT_TRUE(fsys::writeAtomically(store, std::string_view("current")));
    // ASSERT_TRUE returns from the lambda only, so a failed put is reported but the test goes on.
    auto put = [&](const std::string& name) { ASSERT_TRUE(fsys::writeAtomically(dir / name, std::string_view("x"))); };
    // Left by killed writers of this store.
    put(".keychain.json.a1B2c3");
    // A temporary is a dot, the store's name, another dot and exactly six letters or digits. The
    // names below each break one part of that: five characters, seven, another store, no leading
    // dot, or a hyphen.
    put(".keychain.json.ZZZZZZ");
    // Not temporaries of this store.
    for (const char* other : {".keychain.json.a1B2c", ".keychain.json.a1B2c3d", ".other.json.a1B2c3",
                              "keychain.json.corrupt-20170102T100000Z", ".keychain.json.a1-2c3"})
        put(other);
    // A link named like one is not followed or removed.
    std::filesystem::create_symlink(store, dir / ".keychain.json.link00");
    // A write in progress in another process holds its lock.
    put(".keychain.json.live00");
    // An flock lock belongs to the opened file, not to the process, so a second open of the same
    // file conflicts with it even here. That lets this descriptor stand in for another process.
    const int live = ::open((dir / ".keychain.json.live00").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test.
    ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);

    // Counts the two leftovers; the link and the locked file have fitting names but are passed
    // over.
    EXPECT_EQ(fsys::removeStaleTemporaries(store), 2u);
    const auto left = fsys::contentsOfDirectory(dir);
    ASSERT_TRUE(left);
    // Compared as an ordered list, so contentsOfDirectory must return sorted names.
    EXPECT_EQ(*left, (std::vector<std::string>{".keychain.json.a1-2c3", ".keychain.json.a1B2c", ".keychain.json.a1B2c3d",
                                               ".keychain.json.link00", ".keychain.json.live00", ".other.json.a1B2c3",
                                               "keychain.json", "keychain.json.corrupt-20170102T100000Z"}));
    EXPECT_EQ(fsys::readText(store), "current");
    ::close(live);  // the writer died: its file goes next time
    // Closing the descriptor released the lock, so the same file now counts as stale.
    EXPECT_EQ(fsys::removeStaleTemporaries(store), 1u);
    EXPECT_FALSE(fsys::exists(dir / ".keychain.json.live00"));
    // A missing folder means nothing to remove, not an error.
    EXPECT_EQ(fsys::removeStaleTemporaries(dir / "missing" / "store.json"), 0u);
}

TEST_F(FileSystemTest, KeepAsideRenamesWithATimestampAndNeverReusesAName) {
    // The virtual clock stands still, so all three rounds fall in the same second and must be told
    // apart by a suffix. The half second is dropped from the stamp.
    platform::Clock::setCurrent(std::make_shared<platform::VirtualClock>(1483351200.5));  // 2017-01-02 10:00:00Z
    const auto store = dir / "keychain.json";
    const auto first = dir / "keychain.json.corrupt-20170102T100000Z";
    const std::vector<std::pair<std::string, std::filesystem::path>> rounds = {
        {"first", first},
        {"second", dir / "keychain.json.corrupt-20170102T100000Z-2"},
        {"third", dir / "keychain.json.corrupt-20170102T100000Z-3"},
    };
    for (const auto& [contents, expected] : rounds) {
        // The store is written anew each round because keepAside moves it away.
        ASSERT_TRUE(fsys::writeAtomically(store, std::string_view(contents)));
        EXPECT_EQ(fsys::keepAside(store), expected);
        EXPECT_FALSE(fsys::exists(store));
        // The contents show that the file was moved under the new name and that an earlier kept
        // copy was not returned in its place.
        EXPECT_EQ(fsys::readText(expected), contents);
    }
    // With nothing to set aside there is no new name to report.
    EXPECT_FALSE(fsys::keepAside(dir / "no-such-file").has_value());
}

TEST_F(FileSystemTest, FileManagerOperations) {
    EXPECT_FALSE(fsys::readAll(dir / "absent").has_value());
    EXPECT_FALSE(fsys::readAll(dir).has_value());  // a folder is not a file
    ASSERT_TRUE(fsys::createDirectories(dir / "a" / "b"));
    ASSERT_TRUE(fsys::writeAtomically(dir / "a" / "b" / "x.png", std::string_view("12345")));
    ASSERT_TRUE(fsys::writeAtomically(dir / "a" / "w.png", std::string_view("")));
    // The listing is one level deep: b is named, but x.png inside it is not.
    EXPECT_EQ(fsys::contentsOfDirectory(dir / "a"), (std::vector<std::string>{"b", "w.png"}));
    EXPECT_FALSE(fsys::contentsOfDirectory(dir / "nope").has_value());

    // The quarter second checks that the fraction is stored too. The comparison below allows for a
    // double's step of about 0.24 microseconds at this size.
    ASSERT_TRUE(fsys::setModificationDate(dir / "a" / "b" / "x.png", 1400000000.25));
    auto attrs = fsys::attributes(dir / "a" / "b" / "x.png");
    ASSERT_TRUE(attrs);
    EXPECT_EQ(attrs->size, 5u);
    EXPECT_NEAR(attrs->modificationDate, 1400000000.25, 1e-6);
    EXPECT_FALSE(attrs->isDirectory);
    EXPECT_TRUE(fsys::attributes(dir / "a")->isDirectory);

    // A plain rename would replace the target silently. The refusal must also leave the source in
    // place, since the next line moves it.
    EXPECT_FALSE(fsys::moveItem(dir / "a" / "w.png", dir / "a" / "b" / "x.png"));  // target exists
    EXPECT_TRUE(fsys::moveItem(dir / "a" / "w.png", dir / "moved.png"));
    EXPECT_TRUE(fsys::exists(dir / "moved.png"));
    // Removes the folder together with the b folder still inside it.
    EXPECT_TRUE(fsys::removeItem(dir / "a"));
    EXPECT_FALSE(fsys::exists(dir / "a"));
    // Success means that the path is gone afterwards, so repeating a removal is harmless.
    EXPECT_TRUE(fsys::removeItem(dir / "a"));  // nothing there: nothing left
}

// The sandbox and the keychain file are both placed under the user's data
// folder; the environment decides where that is.
TEST(UserDataFolder, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    // Copies the value into a string, because the pointer from getenv may stop being valid once
    // setenv changes the variable. An unset variable is kept as nullopt, distinct from an empty
    // one.
    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // A variable that was unset must be unset again; setting it to an empty string would not be
    // the same.
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");

    ::setenv("HOME", "/home/kari", 1);
    ::setenv("XDG_DATA_HOME", "/data/kari", 1);
    // An absolute XDG_DATA_HOME is used as it stands and HOME is not consulted.
    EXPECT_EQ(fsys::userDataFolder(), "/data/kari");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    // A relative value is treated as if it were unset, so the result does not depend on the
    // working directory.
    EXPECT_EQ(fsys::userDataFolder(), "/home/kari/.local/share");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(fsys::userDataFolder(), "/home/kari/.local/share");
    ::unsetenv("HOME");
    // With neither variable set, /tmp takes the place of the home folder.
    EXPECT_EQ(fsys::userDataFolder(), "/tmp/.local/share");

    // The checks above use EXPECT, which does not leave the test, so the environment is restored
    // even when one fails.
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
