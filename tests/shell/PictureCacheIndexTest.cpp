// The shell manager's picture disk-cache index: what the launch reads from
// the cache folder, the app's installation of the manager as the index, and
// an index that stays true across a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/AsyncImageConnection.h"
#include "model/LruCacheIndex.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "app/AppMain.h"
#include "shell/ShellServices.h"

#include "platform/FileSystem.h"
#include "platform/MainLoop.h"
#include "platform/Sandbox.h"
#include "platform/VirtualClock.h"
#include "platform/testing/KilledWriter.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Image.h"

namespace kesto::testing {
namespace {

namespace fs = std::filesystem;

// The tests put files in the cache folder, with file() for chosen sizes and dates or with store()
// for the app's own write path, then have the manager scan the folder and compare its list and
// total with the disk. Each test gets its own sandbox and a fresh manager installed as the shared
// index. The manager learns of files written by file() only from the next intilizeLruChache(), so
// that call has to follow them. A test that replaces the manager to imitate a restart must also
// install the new one with setShared().
class PictureCacheIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::MainLoop::resetMain(std::make_shared<platform::VirtualClock>());
        // The cache folder is found through the current sandbox, so this has to be in place before
        // a test asks for the path or scans.
        platform::Sandbox::setCurrent(platform::Sandbox::create(folder.path() / "sandbox"));
        AppDelegateExtension::resetForTests();
        LruCacheIndex::setShared(AppDelegateExtension::sharedManager());
    }
    void TearDown() override {
        // The shared index is cleared before the manager is reset, so it does not go on naming a
        // manager that the next test no longer uses.
        LruCacheIndex::setShared(nullptr);
        ShellServices::resetForTests();
        AppDelegate::resetForTests();
        AppDelegateExtension::resetForTests();
        platform::Sandbox::resetForTests();
        platform::MainLoop::resetMain();
    }

    fs::path cacheFolder() const { return AsyncImageConnection::imageCachePath(); }

    // Overwrites a file of the same name. A failed ASSERT here ends only this helper, not the
    // calling test.
    void file(const std::string& name, uint64_t size, double date) {
        ASSERT_TRUE(platform::FileSystem::createDirectories(cacheFolder()));
        { std::ofstream(cacheFolder() / name).put('x'); }
        // The stream above is closed by its own block before the resize, which pads the single
        // byte with zeros up to the wanted size.
        fs::resize_file(cacheFolder() / name, size);
        // Set last, because writing and resizing would move the date again.
        ASSERT_TRUE(platform::FileSystem::setModificationDate(cacheFolder() / name, date));
    }

    // Gives name@size/date in the manager's own order, with the date cut to whole seconds: 300
    // bytes dated 1000 become "1.png@300/1000".
    static std::vector<std::string> indexed(const AppDelegateExtension& manager) {
        std::vector<std::string> out;
        for (const auto& e : manager.arrCacheFile())
            out.push_back(fs::path(e->strFilename).filename().string() + "@" + std::to_string(e->fileSizeofFile) +
                          "/" + std::to_string(static_cast<int64_t>(e->dateCreated)));
        return out;
    }

    // The 16 bytes are 2 x 2 pixels of 4 channels. The key names the file, so "1" ends up as
    // 1.png.
    Text store(const std::string& key) {
        auto image = platform::ui::Image::withPixels(2, 2, std::vector<uint8_t>(16, 0x7F));
        AsyncImageConnection connection(key, 1, nullptr, nullptr, nullptr, nullptr);
        return connection.saveImageTocacheDirectory(image);
    }

    platform::testing::TemporaryFolder folder{"kesto-picture-index"};
};

TEST_F(PictureCacheIndexTest, TheAppInstallsTheManagerAsTheIndex) {
    // Undoes the installation made in SetUp, so the checks below can pass only through
    // installServices().
    LruCacheIndex::setShared(nullptr);
    AppMain::installServices();
    auto manager = AppDelegateExtension::sharedManager();
    EXPECT_EQ(ShellServices::shared().pictureCache, manager);
    EXPECT_EQ(LruCacheIndex::shared(), manager);
    EXPECT_EQ(manager->imageCachePath(), platform::Sandbox::current()->caches() / "spiltbill");

    file("1.png", 300, 1000);
    ShellServices::shared().pictureCache->intilizeLruChache();  // as the launch does
    EXPECT_EQ(indexed(*manager), std::vector<std::string>{"1.png@300/1000"});
}

TEST_F(PictureCacheIndexTest, LaunchCountsEveryEntryAndListsOnlyPictures) {
    auto manager = AppDelegateExtension::sharedManager();
    manager->intilizeLruChache();  // no folder yet
    EXPECT_TRUE(manager->arrCacheFile().empty());
    EXPECT_EQ(manager->fileSize(), 0u);

    // Over the budget: nothing is deleted at launch.
    file("b.png", 3000000, 2000);
    file("a.png", 2000000, 3000);
    file("notes.txt", 700000, 1000);
    manager->intilizeLruChache();
    // a.png comes first although b.png is older: after a scan the list is in name order, not date
    // order.
    EXPECT_EQ(indexed(*manager), (std::vector<std::string>{"a.png@2000000/3000", "b.png@3000000/2000"}));
    // 3000000 + 2000000 + 700000: notes.txt counts in the total although it is not listed.
    EXPECT_EQ(manager->fileSize(), 5700000u);
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "b.png"));

    // The next write evicts pictures, oldest first, and never the other file.
    ASSERT_TRUE(store("new").has_value());
    // b.png, dated 2000, is the oldest picture. notes.txt is older still at 1000 but is passed
    // over.
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "b.png"));
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "a.png"));
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "notes.txt"));
    ASSERT_EQ(manager->arrCacheFile().size(), 2u);
    EXPECT_EQ(fs::path(manager->arrCacheFile()[1]->strFilename).filename(), "new.png");
    // 5700000 less the 3000000 of b.png leaves 2700000, plus the new file.
    EXPECT_EQ(manager->fileSize(), 2700000u + fs::file_size(cacheFolder() / "new.png"));

    // Even past the budget with only the other file left, it stays.
    file("notes.txt", 6000000, 1000);
    // notes.txt grew from 700000 to 6000000 bytes without the manager's knowledge, so the folder
    // is scanned again.
    manager->intilizeLruChache();
    ASSERT_TRUE(store("newer").has_value());
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "notes.txt"));
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / "newer.png"));
}

TEST_F(PictureCacheIndexTest, TheIndexAfterARestartMatchesTheOneBefore) {
    auto manager = AppDelegateExtension::sharedManager();
    manager->intilizeLruChache();
    for (const char* key : {"3/1/Userimage", "1", "2"}) ASSERT_TRUE(store(key).has_value());
    const uint64_t total = manager->fileSize();
    std::vector<std::string> before;
    for (const auto& e : manager->arrCacheFile()) before.push_back(e->strFilename);
    EXPECT_EQ(before.size(), 3u);

    // A new process: a fresh manager reads the folder.
    AppDelegateExtension::resetForTests();
    auto restarted = AppDelegateExtension::sharedManager();
    // store() and the launch must meet the same manager, so the fresh one replaces the old one
    // here too.
    LruCacheIndex::setShared(restarted);
    restarted->intilizeLruChache();
    EXPECT_EQ(restarted->fileSize(), total);
    std::vector<std::string> after;
    for (const auto& e : restarted->arrCacheFile()) after.push_back(e->strFilename);
    // Only the list from before is sorted, as it was built up by writes. The restarted list is
    // left as it is, so its order is tested as well.
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before);  // in folder order
    EXPECT_EQ(AsyncImageConnection::imageCachePath(), restarted->imageCachePath());
}

// A write stopped between its temporary file and the rename (the process
// killed there) leaves the temporary file; the next launch removes it and
// counts only whole files, and only the cache's own leftovers go.
TEST_F(PictureCacheIndexTest, AWriterStoppedHalfWayCountsNothingAfterTheNextLaunch) {
    auto manager = AppDelegateExtension::sharedManager();
    manager->intilizeLruChache();
    ASSERT_TRUE(store("1").has_value());
    const uint64_t whole = fs::file_size(cacheFolder() / "1.png");
    // The path is empty if the writer never got as far as its rename, hence the ASSERT before it
    // is dereferenced.
    const auto leftBehind = platform::testing::killWriterBeforeRename([&] { store("2"); });
    ASSERT_TRUE(leftBehind) << "the writer never reached its rename";
    EXPECT_EQ(leftBehind->parent_path(), cacheFolder());
    // The temporary name still tells which file it was meant to become.
    EXPECT_EQ(platform::FileSystem::targetOfTemporary(leftBehind->filename().string()), "2.png");
    EXPECT_GT(fs::file_size(*leftBehind), 0u);
    file(".notes.txt.Ab12Cd", 500, 1000);  // someone else's, in the same folder

    AppDelegateExtension::resetForTests();
    auto restarted = AppDelegateExtension::sharedManager();
    LruCacheIndex::setShared(restarted);
    restarted->intilizeLruChache();
    EXPECT_FALSE(platform::FileSystem::exists(*leftBehind));
    EXPECT_FALSE(platform::FileSystem::exists(cacheFolder() / "2.png"));
    EXPECT_TRUE(platform::FileSystem::exists(cacheFolder() / ".notes.txt.Ab12Cd"));
    ASSERT_EQ(restarted->arrCacheFile().size(), 1u);
    EXPECT_EQ(fs::path(restarted->arrCacheFile()[0]->strFilename).filename(), "1.png");
    // The 500 bytes of the foreign file count in the total, though the list holds only 1.png. The
    // removed leftover adds nothing.
    EXPECT_EQ(restarted->fileSize(), whole + 500);
}

}  // namespace
}  // namespace kesto::testing
