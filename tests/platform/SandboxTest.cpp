/*
 * Gives each test a fresh app sandbox in a temporary folder and checks the folders it lays out,
 * the vendor identifier stored in it and the device facts a test may replace. Sandbox and
 * DeviceInfo are both process-wide, so the fixture sets them up before each test and resets them
 * after it. Resetting DeviceInfo while the sandbox stays stands for a new process; wiping the
 * sandbox as well stands for a reinstall.
 */
#include "platform/Sandbox.h"

#include "platform/DeviceInfo.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

using platform::DeviceInfo;
using platform::Sandbox;

namespace {

// Upper-case text of a random (version 4, variant 10) UUID.
bool isRandomUuid(const std::string& s) {
    // 32 hex digits and 4 dashes make 36 characters; checking the length first also keeps the
    // fixed indexes below in range.
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    // Index 14 opens the third group and holds the version; index 19 opens the fourth, where
    // variant 10 leaves the top bits 10, hence 8, 9, A or B.
    return s[14] == '4' && (s[19] == '8' || s[19] == '9' || s[19] == 'A' || s[19] == 'B');
}

class SandboxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/kesto-sandbox-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        Sandbox::setCurrent(Sandbox::create(dir / "app"));
        DeviceInfo::resetForTests();
    }
    // Both shared objects are reset before the folder they may refer to is deleted.
    void TearDown() override {
        Sandbox::resetForTests();
        DeviceInfo::resetForTests();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(SandboxTest, LaysOutTheAppFoldersUnderItsRoot) {
    auto sandbox = Sandbox::current();
    const auto root = dir / "app";
    for (const auto& [folder, expected] : std::vector<std::pair<std::filesystem::path, std::filesystem::path>>{
             {sandbox->documents(), root / "Documents"},
             {sandbox->library(), root / "Library"},
             {sandbox->caches(), root / "Library" / "Caches"},
             {sandbox->tmp(), root / "tmp"}}) {
        EXPECT_EQ(folder, expected);
        EXPECT_TRUE(platform::FileSystem::isDirectory(folder)) << folder;
    }
    struct stat st {};
    ASSERT_EQ(::stat(root.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode; what is left must give access to the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(sandbox->expandTilde("~/Library/SSLPins.plist"), root / "Library" / "SSLPins.plist");
    EXPECT_EQ(sandbox->expandTilde("~"), root);
    EXPECT_EQ(sandbox->expandTilde("/etc/hosts"), std::filesystem::path("/etc/hosts"));
    // A tilde is expanded when it stands alone or before a slash; another user's home is left as
    // written.
    EXPECT_EQ(sandbox->expandTilde("~user/x"), std::filesystem::path("~user/x"));
}

TEST_F(SandboxTest, VendorIdentifierIsKeptForTheInstallAndChangesOnReinstall) {
    const std::string first = DeviceInfo::current().identifierForVendor();
    EXPECT_TRUE(isRandomUuid(first)) << first;
    EXPECT_EQ(DeviceInfo::current().identifierForVendor(), first);

    // A new process on the same install reads the same identifier.
    DeviceInfo::resetForTests();
    // The reset has dropped what was held in memory, so an equal value must have come from the
    // sandbox.
    EXPECT_EQ(DeviceInfo::current().identifierForVendor(), first);

    // Reinstall: the sandbox is wiped and made again.
    ASSERT_TRUE(Sandbox::current()->removeAll());
    Sandbox::setCurrent(Sandbox::create(dir / "app"));
    DeviceInfo::resetForTests();
    const std::string second = DeviceInfo::current().identifierForVendor();
    EXPECT_TRUE(isRandomUuid(second)) << second;
    EXPECT_NE(second, first);

    // A damaged identifier file counts as none.
    ASSERT_TRUE(platform::FileSystem::writeAtomically(
        Sandbox::current()->library() / DeviceInfo::vendorIdentifierFileName, std::string_view("garbage")));
    // DeviceInfo was not reset after the file was overwritten, so a new value here shows that the
    // file is looked at again and not just a remembered identifier.
    const std::string third = DeviceInfo::current().identifierForVendor();
    EXPECT_TRUE(isRandomUuid(third)) << third;
    EXPECT_NE(third, second);

    DeviceInfo::current().setIdentifierForVendor("11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(DeviceInfo::current().identifierForVendor(), "11111111-2222-4333-8444-555555555555");
    DeviceInfo::current().setIdentifierForVendor(std::nullopt);
    // Lifting the override brings back the third identifier, so setting one does not replace the
    // stored value.
    EXPECT_EQ(DeviceInfo::current().identifierForVendor(), third);
    EXPECT_FALSE(isRandomUuid("11111111-2222-1333-8444-555555555555"));  // the check itself bites
}

TEST_F(SandboxTest, DeviceFactsAreInjectableAndReset) {
    auto& device = DeviceInfo::current();
    EXPECT_EQ(device.localeIdentifier(), "nb_NO");
    EXPECT_EQ(device.preferredLanguages(), (std::vector<std::string>{"nb-NO"}));
    EXPECT_EQ(device.screen(), (DeviceInfo::Screen{320, 568, 2.0}));
    const auto& screens = DeviceInfo::knownScreens();
    ASSERT_EQ(screens.size(), 4u);
    const double heights[] = {480, 568, 667, 736};
    // The order matters too: the test below takes screens[0] as the one 480 high.
    for (size_t i = 0; i < screens.size(); ++i) EXPECT_EQ(screens[i].height, heights[i]);

    device.setScreen(screens[0]);
    device.setSystemVersion("7.1");
    device.setPreferredLanguages({});
    device.setLocaleIdentifier("en_US");
    // Read through current() again, to show that the setters changed the shared object.
    EXPECT_EQ(DeviceInfo::current().screen().height, 480);
    EXPECT_EQ(DeviceInfo::current().systemVersion(), "7.1");
    EXPECT_TRUE(DeviceInfo::current().preferredLanguages().empty());

    DeviceInfo::resetForTests();
    EXPECT_EQ(DeviceInfo::current().screen().height, 568);
    EXPECT_EQ(DeviceInfo::current().systemVersion(), "10.3");
    EXPECT_EQ(DeviceInfo::current().localeIdentifier(), "nb_NO");
}

}  // namespace
