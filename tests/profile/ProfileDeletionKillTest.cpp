// The profile deletion killed at every write it makes, and the app started
// again on the same install: each store holds either all of her or none of
// her, and once she had confirmed the deletion (its mark is on the disk) the
// start shows the walkthrough, never her passcode screen. Her deletion from
// the profile screen, with the bank's double answering, killed at each of its
// writes and as its call leaves the phone: after every kill either the bank
// deleted her or she is told it did not confirm. And on a disk that takes no
// write: a deletion whose mark is not on it never begins, and her orders
// that it keeps are forgotten at the next start.
#include "tests/support/AppOverDoubleFixture.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Utils/KeychainItems.h"
#include "model/LruCacheIndex.h"
#include "model/merchant/MerchantOrderRecord.h"
#include "onboarding/DemoViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile/ProfileDeletion.h"
#include "profile/watch/CoredataConstant.h"
#include "shell/AppDelegate.h"
#include "shell/FeatureScreens.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"
#include "sim/server/BackendDouble.h"

#include "platform/FileSystem.h"
#include "platform/LocalAuthentication.h"
#include "platform/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Storyboard.h"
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
    // What the alert in front says, if one is up.
    std::string alert;
};

// The texts that tell her the bank did not confirm her deletion: its call
// failed, or no answer came.
bool saysNotConfirmed(const std::string& message) {
    return !message.empty() && (message == bridge::localized("PROFILE_NOT_DELETED_AT_BANK_TEXT") ||
                                message == bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
}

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

    // A fresh install holding her phone as her use leaves it, its stores open.
    void installHerPhone() {
        install.emplace("kesto-deletion");
        environment = std::make_unique<AppEnvironment>(onInstall());
        seedHer();
    }

    // Starts the app on the install and reads what the first screen is and
    // what each store holds of her.
    // Her phone, with the mark of a deletion stored as the flag YES (as
    // earlier versions of the app stored it: no answer of the bank), and the
    // app ended.
    void leaveAMarkWithoutAnAnswer() {
        installHerPhone();
        if (HasFatalFailure()) return;
        platform::UserDefaults::standard()->setBool(true, "Profile Deletion Underway");
        ASSERT_TRUE(platform::UserDefaults::standard()->synchronize());
        environment.reset();
    }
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
        const auto alert = std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
        if (alert) start.alert = alert->message();
        return start;
    }

    void endApp() {
        platform::LocalAuthentication::install(nullptr);
        driver.reset();
        ConnectionUtility::setTransport(nullptr);
        environment.reset();
    }

    // The app over the double, she logged on, her profile over the home tab
    // bar; the bank deletes her when asked, or refuses.
    void openHerProfileWhere(bool bankDeletes) {
        platform::LocalAuthentication::install(std::make_shared<platform::ScriptedLocalAuthentication>(
            platform::ScriptedLocalAuthentication::Outcome::cancelled));
        launchApp(onInstall());
        waitForSession();
        if (HasFatalFailure()) return;
        logOn(kHerNumber, "1357");
        if (HasFatalFailure()) return;
        if (!bankDeletes)
            backend->withWorld([](sim::World& world) { world.profile.profileOf(kHerNumber)->deletionRefused = true; });
        push(platform::ui::Storyboard::storyboardWithName(kTabMenuStoryboard)
                 ->instantiateViewControllerWithIdentifier(kHomeTabBarController));
        profile = std::make_shared<MyProfileViewController>();
        push(profile);
        ready = true;
    }

    std::optional<platform::testing::TemporaryFolder> install;
    std::shared_ptr<MyProfileViewController> profile;
    bool ready = false;
};

TEST_F(ProfileDeletionKillTest, EveryStoreHoldsAllOrNoneOfHerAndAConfirmedDeletionEndsOnTheWalkthrough) {
    int killedAt = 0;
    bool ranToItsEnd = false;
    for (int write = 1; write < 40 && !ranToItsEnd; ++write) {
        SCOPED_TRACE("killed before the rename of write " + std::to_string(write));
        // Her phone, and the deletion she confirms killed at one of its writes.
        installHerPhone();
        if (HasFatalFailure()) return;
        const auto leftBehind = platform::testing::killWriterBeforeRename(
            [] {
                if (ProfileDeletion::markUnderway()) ProfileDeletion::deleteFromPhone();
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

// A mark stored as the flag YES, as earlier versions of the app stored it,
// records no answer of the bank: the start wipes the phone and tells her the
// bank did not confirm; her OK ends it, and the start after says nothing.
TEST_F(ProfileDeletionKillTest, AMarkWithoutAnAnswerIsToldAtTheStartUntilSheAcknowledgesIt) {
    leaveAMarkWithoutAnAnswer();
    if (HasFatalFailure()) return;

    Start start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(start.walkthrough);
    EXPECT_STREQ(name(start.keychain), name(Holds::none));
    EXPECT_STREQ(name(start.defaults), name(Holds::none));
    EXPECT_FALSE(start.markLeft);
    EXPECT_EQ(start.alert, bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
    // Ended before she pressed OK: told again.
    endApp();
    start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_EQ(start.alert, bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
    ASSERT_NE(alert, nullptr);
    alert->clickButtonAtIndex(0);
    settle();
    endApp();
    start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(start.walkthrough);
    EXPECT_EQ(start.alert, "");
    endApp();
    install.reset();
}

// The alert of a deletion the bank did not confirm tells of the phone, not of
// a session: a merchant app's link that comes with it up (and takes the
// session's alert away) leaves it under the link's own alert, so she reads it
// once she has answered that, and her OK ends it.
TEST_F(ProfileDeletionKillTest, ALinkAtTheStartLeavesTheUnconfirmedDeletionsAlertUp) {
    leaveAMarkWithoutAnAnswer();
    if (HasFatalFailure()) return;

    const Start start = startAgain();
    if (HasFatalFailure()) return;
    ASSERT_EQ(start.alert, bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
    const auto frontmost = [] {
        return std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
    };
    for (const char* order : {"A5", "A6"})
        driver->openURL(std::string("kesto://inapp?version=1&action=inAppPayment&appID=bryggen-app-1&amount=1O0x&orderID=") +
                            order,
                        std::string("test.hotel"));
    settle();
    // The links' alerts in front of it, each answered by her OK.
    for (int links = 0; links < 3; ++links) {
        auto alert = frontmost();
        ASSERT_NE(alert, nullptr) << "the deletion's alert went with the links";
        if (alert->message() == bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT")) break;
        alert->clickButtonAtIndex(0);
        settle();
    }
    auto alert = frontmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
    EXPECT_TRUE(ProfileDeletion::untoldAnswer().has_value());
    alert->clickButtonAtIndex(0);
    settle();
    EXPECT_FALSE(ProfileDeletion::untoldAnswer().has_value()) << "her OK ends it";
    endApp();
    install.reset();
}

// Where a stored answer stands: in the mark of a deletion a killed app left
// half done (her phone still holds her), or in the note a finished deletion
// leaves until she is told (her phone is empty).
enum class KeptIn { mark, note };

// A value found at a start where the deletion's answer is kept, and what she
// then sees: the walkthrough or her passcode screen, and the alert in front
// (its text's key; empty when none). The app writes 1, 2 and 3, an earlier
// version the flag YES; anything else is damage or another version's, and
// tells her only that the bank did not confirm, never that it refused.
struct StoredAnswerCase {
    const char* name;
    KeptIn keptIn;
    platform::Value stored;
    bool walkthrough;
    const char* alertKey;
};

void PrintTo(const StoredAnswerCase& stored, std::ostream* out) { *out << stored.name; }

class ProfileDeletionStoredAnswerTest : public ProfileDeletionKillTest,
                                        public ::testing::WithParamInterface<StoredAnswerCase> {};

TEST_P(ProfileDeletionStoredAnswerTest, AStartTellsHerWhatTheStoredAnswerSays) {
    const auto& stored = GetParam();
    if (stored.keptIn == KeptIn::mark) {
        installHerPhone();
        if (HasFatalFailure()) return;
    } else {
        install.emplace("kesto-deletion");
        environment = std::make_unique<AppEnvironment>(onInstall());
    }
    const char* key = stored.keptIn == KeptIn::mark ? ProfileDeletion::kUnderwayKey : ProfileDeletion::kNotConfirmedKey;
    ASSERT_TRUE(platform::UserDefaults::standard()->setObject(stored.stored, key));
    ASSERT_TRUE(platform::UserDefaults::standard()->synchronize());
    environment.reset();

    const Start start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_EQ(start.walkthrough, stored.walkthrough);
    EXPECT_EQ(start.passcodeScreen, !stored.walkthrough);
    // No deletion stands once the start has run: the phone holds none of her,
    // or (a mark that is no mark) all of her.
    EXPECT_FALSE(start.markLeft);
    EXPECT_STREQ(name(start.keychain), name(stored.walkthrough ? Holds::none : Holds::all));
    EXPECT_EQ(start.alert, *stored.alertKey ? bridge::localized(stored.alertKey) : std::string());
    endApp();
    install.reset();
}

constexpr const char* kNoAnswer = "PROFILE_DELETION_NOT_CONFIRMED_TEXT";
constexpr const char* kRefused = "PROFILE_NOT_DELETED_AT_BANK_TEXT";

// A mark that reads as false (0, an empty text, a text that is not a number
// or a yes) is no mark: nothing was deleted, and she logs on as before.
INSTANTIATE_TEST_SUITE_P(
    EveryValue, ProfileDeletionStoredAnswerTest,
    ::testing::Values(StoredAnswerCase{"MarkNoAnswer", KeptIn::mark, platform::Value(int64_t{1}), true, kNoAnswer},
                      StoredAnswerCase{"MarkRefused", KeptIn::mark, platform::Value(int64_t{2}), true, kRefused},
                      StoredAnswerCase{"MarkConfirmed", KeptIn::mark, platform::Value(int64_t{3}), true, ""},
                      StoredAnswerCase{"MarkFlagYes", KeptIn::mark, platform::Value(true), true, kNoAnswer},
                      StoredAnswerCase{"MarkNinetyNine", KeptIn::mark, platform::Value(int64_t{99}), true, kNoAnswer},
                      StoredAnswerCase{"MarkMinusTwo", KeptIn::mark, platform::Value(int64_t{-2}), true, kNoAnswer},
                      StoredAnswerCase{"MarkTextYes", KeptIn::mark, platform::Value("YES"), true, kNoAnswer},
                      StoredAnswerCase{"MarkTextTwo", KeptIn::mark, platform::Value("2"), true, kRefused},
                      StoredAnswerCase{"MarkZero", KeptIn::mark, platform::Value(int64_t{0}), false, ""},
                      StoredAnswerCase{"MarkFlagNo", KeptIn::mark, platform::Value(false), false, ""},
                      StoredAnswerCase{"MarkText", KeptIn::mark, platform::Value("damaged"), false, ""},
                      StoredAnswerCase{"MarkEmptyText", KeptIn::mark, platform::Value(""), false, ""},
                      StoredAnswerCase{"NoteNoAnswer", KeptIn::note, platform::Value(int64_t{1}), true, kNoAnswer},
                      StoredAnswerCase{"NoteRefused", KeptIn::note, platform::Value(int64_t{2}), true, kRefused},
                      StoredAnswerCase{"NoteConfirmed", KeptIn::note, platform::Value(int64_t{3}), true, ""},
                      StoredAnswerCase{"NoteFlagYes", KeptIn::note, platform::Value(true), true, kNoAnswer},
                      StoredAnswerCase{"NoteZero", KeptIn::note, platform::Value(int64_t{0}), true, kNoAnswer},
                      StoredAnswerCase{"NoteNinetyNine", KeptIn::note, platform::Value(int64_t{99}), true, kNoAnswer},
                      StoredAnswerCase{"NoteText", KeptIn::note, platform::Value("damaged"), true, kNoAnswer},
                      StoredAnswerCase{"NoteEmptyText", KeptIn::note, platform::Value(""), true, kNoAnswer},
                      StoredAnswerCase{"NoteList", KeptIn::note, platform::Value::array(), true, kNoAnswer}),
    [](const ::testing::TestParamInfo<StoredAnswerCase>& info) { return std::string(info.param.name); });

// The road to the bank's double as the app is given it, with a kill point
// where her deletion's call is about to leave the phone: killed there, the
// bank never had it.
class KillPointBeforeTheDeletionCall final : public platform::UrlTransport {
public:
    explicit KillPointBeforeTheDeletionCall(std::shared_ptr<platform::UrlTransport> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest& request,
                                             std::shared_ptr<platform::UrlDelegate> delegate) override {
        if (request.url.find("profile/deleteP2PProfile") != std::string::npos)
            platform::testing::killPointHere("her deletion's call, before the bank has it");
        return inner_->start(request, std::move(delegate));
    }
    void invalidateAndCancel() override { inner_->invalidateAndCancel(); }

private:
    std::shared_ptr<platform::UrlTransport> inner_;
};

// What the killed run knew at its kill: whether it came as far as her
// profile, whether the bank's double still held her, and whether the app had
// told her the bank did not confirm.
struct AtTheKill {
    bool ready = false;
    bool bankHoldsHer = false;
    bool told = false;
};

AtTheKill readReport(const std::string& report) {
    AtTheKill at;
    at.ready = report.starts_with("ready");
    at.bankHoldsHer = report.find("bank holds her") != std::string::npos;
    at.told = report.find("told") != std::string::npos;
    return at;
}

// Whether the bank deletes her when asked (else it refuses).
class ProfileDeletionAnswerKillTest : public ProfileDeletionKillTest, public ::testing::WithParamInterface<bool> {
protected:
    std::shared_ptr<platform::UrlTransport> bankTransport(std::shared_ptr<platform::UrlTransport> toDouble) override {
        return std::make_shared<KillPointBeforeTheDeletionCall>(std::move(toDouble));
    }

    void openHerProfile() { openHerProfileWhere(GetParam()); }

    // She deletes her profile, and presses OK on what the app then tells her.
    void deleteAndAcknowledge() {
        if (!ready) return;
        profile->deleteProfileBtnAction();
        auto question = std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
        if (!question) return;
        question->clickButtonAtIndex(0);
        settle();
        auto told = std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
        if (told && saysNotConfirmed(told->message())) {
            told->clickButtonAtIndex(0);
            settle();
        }
    }

    std::string report() const {
        std::string said = ready ? "ready" : "not ready";
        if (backend) {
            bool holds = false;
            backend->withWorld([&](sim::World& world) { holds = world.customerWithMobileNumber(kHerNumber) != nullptr; });
            if (holds) said += ", bank holds her";
        }
        for (const auto& shown : platform::ui::AlertCenter::shared().shown())
            if (auto alert = std::dynamic_pointer_cast<platform::ui::AlertView>(shown); alert && saysNotConfirmed(alert->message()))
                said += ", told";
        return said;
    }

};

TEST_P(ProfileDeletionAnswerKillTest, AfterEveryKillTheBankDeletedHerOrTheNextStartTellsHer) {
    const bool bankDeletes = GetParam();
    bool ranToItsEnd = false;
    bool killedBeforeTheCall = false;
    bool quietStartSeen = false;
    for (int point = 1; point < 60 && !ranToItsEnd; ++point) {
        SCOPED_TRACE("killed at kill point " + std::to_string(point));
        installHerPhone();
        if (HasFatalFailure()) return;
        environment.reset();
        const auto killed = platform::testing::killRunAt([this] { openHerProfile(); }, [this] { deleteAndAcknowledge(); },
                                                         point, [this] { return report(); });
        ASSERT_TRUE(killed.has_value()) << "the run said nothing at its kill";
        const AtTheKill at = readReport(killed->report);
        ASSERT_TRUE(at.ready) << "her profile could not be opened: " << killed->report;
        ranToItsEnd = !killed->killed;

        const Start start = startAgain();
        if (HasFatalFailure()) return;
        const bool toldAtStart = saysNotConfirmed(start.alert);
        if (point == 1) {
            // The mark's own write: cut there, she never confirmed on the disk.
            ASSERT_TRUE(killed->temporary.has_value());
            EXPECT_EQ(platform::FileSystem::targetOfTemporary(killed->temporary->filename().string()),
                      platform::UserDefaults::standard()->path()->filename().string());
            EXPECT_TRUE(start.passcodeScreen);
            EXPECT_STREQ(name(start.keychain), name(Holds::all));
            EXPECT_TRUE(at.bankHoldsHer);
            EXPECT_FALSE(toldAtStart);
        } else {
            EXPECT_TRUE(start.walkthrough);
            EXPECT_STREQ(name(start.keychain), name(Holds::none));
            EXPECT_STREQ(name(start.defaults), name(Holds::none));
            EXPECT_FALSE(start.markLeft);
            // Her deletion is done at the bank, or she hears it is not
            // confirmed: at this start, or from the app before it ended, as
            // she pressed OK.
            EXPECT_TRUE(!at.bankHoldsHer || toldAtStart || (ranToItsEnd && at.told))
                << "the bank holds her and she was never told; " << killed->report << "; in front: " << start.alert;
            if (bankDeletes) {
                // Told while the answer was not kept; once it is, never again.
                if (!toldAtStart) quietStartSeen = true;
                EXPECT_FALSE(toldAtStart && quietStartSeen) << "told again after the bank's confirmation was kept";
            } else {
                EXPECT_TRUE(at.bankHoldsHer);
                // Told at every start until her OK ended it in the run.
                EXPECT_EQ(toldAtStart, !ranToItsEnd);
            }
        }
        if (!killed->point.empty()) {
            killedBeforeTheCall = true;
            EXPECT_TRUE(at.bankHoldsHer);
            EXPECT_EQ(start.alert, bridge::localized("PROFILE_DELETION_NOT_CONFIRMED_TEXT"));
        }
        if (ranToItsEnd) {
            EXPECT_EQ(at.bankHoldsHer, !bankDeletes);
            EXPECT_EQ(at.told, !bankDeletes);
            EXPECT_FALSE(toldAtStart);
        }
        endApp();
        install.reset();
    }
    EXPECT_TRUE(ranToItsEnd);
    EXPECT_TRUE(killedBeforeTheCall);
}

INSTANTIATE_TEST_SUITE_P(TheBankDeletesOrRefuses, ProfileDeletionAnswerKillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "BankDeletes" : "BankRefuses");
                         });

// A disk that takes no write (it is full) while she deletes her profile.
class ProfileDeletionOnAFullDiskTest : public ProfileDeletionKillTest {
protected:
    void TearDown() override {
        platform::FileSystem::setWriteFailureForTests(std::nullopt);
        ProfileDeletionKillTest::TearDown();
    }
    static bool bankHoldsHer(sim::BackendDouble& bank) {
        bool holds = false;
        bank.withWorld([&](sim::World& world) { holds = world.customerWithMobileNumber(kHerNumber) != nullptr; });
        return holds;
    }
};

// Her confirmation when the disk does not take the deletion's mark: the
// deletion does not begin (no call to the bank, nothing removed, nothing held
// back); she is told, and her profile stays, at the next start too.
TEST_F(ProfileDeletionOnAFullDiskTest, ADeletionWhoseMarkTheDiskDoesNotTakeBeginsNothing) {
    installHerPhone();
    if (HasFatalFailure()) return;
    environment.reset();
    openHerProfileWhere(true);
    if (HasFatalFailure()) return;
    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    profile->deleteProfileBtnAction();
    auto question = std::dynamic_pointer_cast<platform::ui::AlertView>(platform::ui::AlertCenter::shared().frontmost());
    ASSERT_TRUE(question);
    question->clickButtonAtIndex(0);
    settle();
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    EXPECT_EQ(frontAlertMessage(), bridge::localized("PROFILE_DELETION_NOT_STARTED_TEXT"));
    EXPECT_TRUE(recordsFor("profile/deleteP2PProfile").empty());
    EXPECT_TRUE(bankHoldsHer(*backend));
    EXPECT_FALSE(ProfileDeletion::underway()) << "held back as for a deletion under way";
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), kHerNumber);
    EXPECT_EQ(Utils::getPINFromKeyChain().value_or(""), "1357");
    endApp();

    const Start start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(start.passcodeScreen);
    EXPECT_FALSE(start.markLeft);
    EXPECT_STREQ(name(start.keychain), name(Holds::all));
    EXPECT_STREQ(name(start.watchStore), name(Holds::all));
    EXPECT_STREQ(name(start.pictures), name(Holds::all));
    EXPECT_TRUE(start.alert.empty()) << start.alert;
}

// The deletion when the disk takes none of its writes after the mark (the
// bank has deleted her): nothing is held back in the app that goes on, and
// her orders are forgotten in it; the mark stays on the disk with her
// orders, so the next start deletes again and forgets them there.
TEST_F(ProfileDeletionOnAFullDiskTest, HerOrdersTheDiskKeptAreForgottenAtTheNextStart) {
    installHerPhone();
    if (HasFatalFailure()) return;
    MerchantOrderEntry paid{"bryggen-app-1", "A1", MerchantOrderState::answered, true, "KT-1",
                            MerchantOrderAnswer{true, "100", "KT-1", ""}};
    MerchantOrderEntry waiting{"bryggen-app-1", "B2", MerchantOrderState::waiting, false, "", std::nullopt};
    ASSERT_TRUE(MerchantOrderRecord::put(paid));
    ASSERT_TRUE(MerchantOrderRecord::put(waiting));
    ASSERT_TRUE(ProfileDeletion::markUnderway());
    ProfileDeletion::recordAnswer(true);
    ASSERT_TRUE(platform::UserDefaults::standard()->synchronize());
    const auto file = *platform::UserDefaults::standard()->path();
    const auto forgotten = [](const std::vector<MerchantOrderEntry>& entries) {
        return entries.size() == 1 && entries[0].orderID == "A1" && entries[0].paymentCalled &&
               entries[0].transactionId.empty() && !entries[0].answer;
    };

    platform::FileSystem::setWriteFailureForTests(platform::FileSystem::WriteStage::writing);
    ProfileDeletion::deleteFromPhone();
    EXPECT_FALSE(ProfileDeletion::underway()) << "the app that goes on is held back";
    EXPECT_TRUE(forgotten(MerchantOrderRecord::entries()));
    environment.reset();
    platform::FileSystem::setWriteFailureForTests(std::nullopt);
    const auto onTheDisk = platform::UserDefaults::atPath(file);
    EXPECT_TRUE(onTheDisk->objectForKey(ProfileDeletion::kUnderwayKey)) << "the disk kept her orders without the mark";

    const Start start = startAgain();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(start.walkthrough);
    EXPECT_FALSE(start.markLeft);
    EXPECT_TRUE(start.alert.empty()) << start.alert;
    EXPECT_TRUE(forgotten(MerchantOrderRecord::entries()));
    platform::UserDefaults::setStandard(platform::UserDefaults::atPath(file));
    EXPECT_TRUE(forgotten(MerchantOrderRecord::entries())) << "not on the disk";
}

}  // namespace
}  // namespace kesto::testing
