// The profile deletion killed at every write it makes, and the app started
// again on the same install: each store holds either all of her or none of
// her, and once she had confirmed the deletion (its mark is on the disk) the
// start shows the walkthrough, never her passcode screen.
#include "tests/support/AppOverDoubleFixture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Utils/KeychainItems.h"
#include "model/LruCacheIndex.h"
#include "onboarding/DemoViewController.h"
#include "profile/ProfileDeletion.h"
#include "profile/watch/CoredataConstant.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"

#include "platform/FileSystem.h"
#include "platform/LocalAuthentication.h"
#include "platform/UserDefaults.h"
#include "platform/testing/KilledWriter.h"
#include "platform/testing/TemporaryFolder.h"

namespace kesto::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHerNumber = "98765432";
const std::vector<std::string> kHerPictures = {"101_01022017100000AM_Userimage.png", "102_01022017100000AM_Userimage.png",
                                               "103_01022017100000AM_Userimage.png"};

// How much of her one store still holds.
enum class Holds { all, none, part };

const char* name(Holds holds) {
    switch (holds) {
        case Holds::all:
            return "all of her";
        case Holds::none:
            return "none of her";
        default:
            return "a part of her";
    }
}

Holds holds(const std::vector<bool>& hers) {
    size_t kept = 0;
    for (bool keeps : hers) kept += keeps ? 1 : 0;
    return kept == hers.size() ? Holds::all : kept == 0 ? Holds::none : Holds::part;
}

// Every picture file under the caches folder, wherever a wipe may have moved it.
std::vector<std::string> picturesOnDisk() {
    std::vector<std::string> found;
    std::error_code error;
    const auto caches = LruCacheIndex::folder().parent_path();
    for (auto it = fs::recursive_directory_iterator(caches, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        if (it->path().extension() == ".png") found.push_back(it->path().filename().string());
    return found;
}

struct Start {
    bool walkthrough = false;
    bool passcodeScreen = false;
    Holds keychain = Holds::part, defaults = Holds::part, watchStore = Holds::part, pictures = Holds::part;
    bool markLeft = true;
};

class ProfileDeletionKillTest : public AppOverDoubleFixture {
protected:
    void TearDown() override {
        platform::LocalAuthentication::install(nullptr);
        AppOverDoubleFixture::TearDown();
    }

    AppEnvironment::Options onInstall() const {
        AppEnvironment::Options options;
        options.stores = AppEnvironment::Stores::Files;
        options.installFolder = install->path();
        return options;
    }

    // Her phone as her use leaves it: her number, passcode, lock-screen and
    // fingerprint tokens in the keychain; a set-up profile and the background
    // flag in the defaults (fingerprint log-on off: a start on a phone without
    // a finger enrolled would switch it off itself); a message template and a
    // maximum amount for her watch; three of her contacts' photos cached.
    void seedHer() {
        ASSERT_TRUE(Utils::setMobileNumberInKeychain(std::string(kHerNumber)));
        ASSERT_TRUE(Utils::setPINinKeyChain(std::string("1357")));
        ASSERT_TRUE(Utils::setLockScreenToken(std::string("lock-token")));
        ASSERT_TRUE(Utils::setTouchIdTokenInKeychain(std::string("finger-token")));
        bridge::setUserDefaultText(kLaunchedFirstTimeKey, kLaunchedFirstTimeValue);
        bridge::setUserDefaultBool("instoreBackgroundState", true);
        ASSERT_TRUE(platform::UserDefaults::standard()->synchronize());
        auto store = CoredataConstant::sharedDBManager();
        store->saveMessageList({"On my way!"});
        ASSERT_TRUE(store->saveMaximumPrice("500"));
        const auto folder = LruCacheIndex::folder();
        ASSERT_TRUE(platform::FileSystem::createDirectories(folder));
        for (const auto& picture : kHerPictures)
            ASSERT_TRUE(platform::FileSystem::writeAtomically(folder / picture, std::string("png of ") + picture));
    }

    // Starts the app on the install and reads what the first screen is and
    // what each store holds of her.
    Start startAgain() {
        Start start;
        // Her finger is not put on the sensor when the passcode screen asks:
        // her fingerprint token stays, as on her phone.
        platform::LocalAuthentication::install(std::make_shared<platform::ScriptedLocalAuthentication>(
            platform::ScriptedLocalAuthentication::Outcome::cancelled));
        launchApp(onInstall());
        waitForSession();
        settle();
        const auto root = nav() ? nav()->viewControllers() : std::vector<std::shared_ptr<platform::ui::ViewController>>{};
        if (!root.empty()) {
            start.walkthrough = std::dynamic_pointer_cast<DemoViewController>(root.front()) != nullptr;
            start.passcodeScreen = dynamic_cast<PasscodeScreen*>(root.front().get()) != nullptr;
        }
        start.keychain = holds({Utils::getMobileNumberFromKeychain() == kHerNumber,
                                Utils::getPINFromKeyChain().value_or("") == "1357",
                                Utils::getLockScreenToken() == "lock-token",
                                Utils::getTouchIdTokenFromKeychain() == "finger-token"});
        start.defaults = holds({bridge::userDefaultText(kLaunchedFirstTimeKey) == kLaunchedFirstTimeValue,
                                bridge::userDefaultBool("instoreBackgroundState").value_or(false)});
        auto store = CoredataConstant::sharedDBManager();
        const auto templates = store->retriveMessageTemplates();
        const auto prices = store->retriveMaximumprices();
        start.watchStore = holds({templates && templates->size() == 1, prices && prices->size() == 1});
        const auto pictures = picturesOnDisk();
        std::vector<bool> kept;
        for (const auto& picture : kHerPictures)
            kept.push_back(std::find(pictures.begin(), pictures.end(), picture) != pictures.end());
        start.pictures = pictures.size() > kHerPictures.size() ? Holds::part : holds(kept);
        start.markLeft = ProfileDeletion::underway();
        return start;
    }

    void endApp() {
        platform::LocalAuthentication::install(nullptr);
        driver.reset();
        ConnectionUtility::setTransport(nullptr);
        environment.reset();
    }

    std::optional<platform::testing::TemporaryFolder> install;
};

TEST_F(ProfileDeletionKillTest, EveryStoreHoldsAllOrNoneOfHerAndAConfirmedDeletionEndsOnTheWalkthrough) {
    int killedAt = 0;
    bool ranToItsEnd = false;
    for (int write = 1; write < 40 && !ranToItsEnd; ++write) {
        SCOPED_TRACE("killed before the rename of write " + std::to_string(write));
        install.emplace("kesto-deletion");
        // Her phone, and the deletion she confirms killed at one of its writes.
        environment = std::make_unique<AppEnvironment>(onInstall());
        seedHer();
        if (HasFatalFailure()) return;
        const auto leftBehind = platform::testing::killWriterBeforeRename(
            [] {
                ProfileDeletion::markUnderway();
                ProfileDeletion::deleteFromPhone();
            },
            write);
        // The mark is the deletion's first write: cut there, she never confirmed.
        if (write == 1) {
            ASSERT_TRUE(leftBehind);
            EXPECT_EQ(platform::FileSystem::targetOfTemporary(leftBehind->filename().string()),
                      platform::UserDefaults::standard()->path()->filename().string());
        }
        const bool confirmed = write > 1;
        environment.reset();

        const Start start = startAgain();
        if (HasFatalFailure()) return;
        EXPECT_FALSE(start.markLeft);
        if (confirmed) {
            EXPECT_TRUE(start.walkthrough);
            EXPECT_FALSE(start.passcodeScreen);
            EXPECT_STREQ(name(start.keychain), name(Holds::none));
            EXPECT_STREQ(name(start.defaults), name(Holds::none));
            EXPECT_STREQ(name(start.watchStore), name(Holds::none));
            EXPECT_STREQ(name(start.pictures), name(Holds::none));
        } else {
            // Killed before the mark was on the disk: nothing of the deletion began.
            EXPECT_TRUE(start.passcodeScreen);
            EXPECT_STREQ(name(start.keychain), name(Holds::all));
            EXPECT_STREQ(name(start.defaults), name(Holds::all));
            EXPECT_STREQ(name(start.watchStore), name(Holds::all));
            EXPECT_STREQ(name(start.pictures), name(Holds::all));
        }
        endApp();
        install.reset();
        // Not cut: the deletion ran to its end before this write.
        ranToItsEnd = !leftBehind;
        if (leftBehind) killedAt = write;
    }
    // The deletion was cut at each of its writes (the mark, the watch store,
    // the keychain items, the defaults, the mark's removal), then ran whole.
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_GE(killedAt, 9);
}

}  // namespace
}  // namespace kesto::testing
