// The profile, the payout account screen, the settings and the information
// page over the double: the profile's table model, the account number typed
// in its groups and checked, the settings' rows by what the phone offers, the
// page's request and its two answers, and the end of a session from a profile
// opened without an opener and from a deletion the bank refused.
#include "tests/profile/LoggedOnProfileFixture.h"

#include "model/Look.h"
#include "tests/onboarding/DrawnText.h"

#include "merchant/PendingMerchantPayment.h"
#include "profile/MyProfileAccountViewController.h"
#include "profile/MyProfileViewController.h"
#include "profile/ProfileDeletion.h"
#include "profile/QEL_Setting_ViewController.h"
#include "profile/TermConditonDetailViewController.h"
#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchSessionLink.h"

#include "foundation/Utils/KeychainItems.h"
#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "onboarding/DemoViewController.h"
#include "onboarding/OnboardingScreens.h"
#include "shell/BaseTabViewController.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ImageCodec.h"
#include "platform/LocalAuthentication.h"
#include "platform/WatchSession.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/testing/UiTestKit.h"
#include "sim/server/BackendDouble.h"
#include "platform/ui/NavigationItem.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

std::shared_ptr<ui::AlertView> frontAlertView() {
    return std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
}

TEST(ProfileTableModelTest, RowsFollowTheProfileAndOnlyInvoiceStatusOneSwitchesOn) {
    CustomerProfile profile;
    for (const auto& [status, on] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {3, false}, {0, false}}) {
        profile.setInvoiceStatus(status);
        const auto model = MyProfileViewController::tableModel(profile);
        ASSERT_EQ(model.size(), 4u);
        EXPECT_EQ(std::get<bool>(model[MyProfileViewController::invoiceSection].second[0].second), on) << status;
    }
    // Nothing known: empty details, the card row a single blank.
    auto model = MyProfileViewController::tableModel(profile);
    EXPECT_EQ(std::get<std::string>(model[0].second[0].second), "");
    ASSERT_EQ(model[1].second.size(), 3u);
    EXPECT_EQ(std::get<std::string>(model[1].second[0].second), "");
    EXPECT_EQ(std::get<std::string>(model[1].second[1].second), " ");
    profile.setEmailAddress(std::string("kari@example.no"));
    profile.setAccountNumberDisplay(std::string("1503.12.34567"));
    profile.setStrCardType(std::string("VISA"));
    profile.setStrCardNumber(std::string("0.1234"));
    model = MyProfileViewController::tableModel(profile);
    EXPECT_EQ(std::get<std::string>(model[0].second[0].second), "kari@example.no");
    EXPECT_EQ(std::get<std::string>(model[1].second[0].second), "1503.12.34567");
    EXPECT_EQ(std::get<std::string>(model[1].second[1].second), "VISA 0.1234");
    EXPECT_EQ(model[3].first, " ");
}

using ProfileScreensTest = LoggedOnProfileFixture;

// ---------------------------------------------------------------- payout account

class PayoutAccountScreenTest : public ProfileScreensTest {
protected:
    void SetUp() override {
        ProfileScreensTest::SetUp();
        // Her payout account, one that passes the account-number rule.
        CustomerProfile::customerProfileShareInsatnce()->setAccountNumber(std::string("15032748217"));
        screen = std::make_shared<MyProfileAccountViewController>();
        screen->setStrAccountNumber("1503.27.48217");
        screen->setObjLoginUserDetail(CustomerProfile::customerProfileShareInsatnce());
        push(screen);
        screen->myTableView()->layoutIfNeeded();
        ASSERT_NE(screen->accountNumberText(), nullptr);
    }
    void type(const std::string& digits) {
        for (char digit : digits) screen->accountNumberText()->insertText(std::string(1, digit));
    }
    void clear() { screen->accountNumberText()->clear(); }
    bool doneEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    size_t lookups() { return recordsFor("GET_BANK_NAME").size(); }
    std::shared_ptr<MyProfileAccountViewController> screen;
};

// Each row's title is shown whole and ends before the value beside it.
TEST_F(PayoutAccountScreenTest, TheRowTitlesAreShownWholeLeftOfTheirValues) {
    for (const auto& key : {"Account_Number_Title", "ASSOCIATED_BANK_NAME_TEXT"}) {
        SCOPED_TRACE(key);
        auto title =
            platform::ui::testing::findByText<platform::ui::Label>(localized(key), screen->myTableView());
        ASSERT_NE(title, nullptr);
        EXPECT_GE(title->frame().width(), title->sizeThatFits({}).width);
        EXPECT_LT(title->frame().maxX(), screen->accountNumberText()->frame().minX());
    }
}

TEST_F(PayoutAccountScreenTest, DigitsAreGroupedFourTwoFiveAndATwelfthIsRefused) {
    clear();
    EXPECT_FALSE(doneEnabled());
    const std::string digits = "15032748217";
    const std::vector<std::string> shown = {"1",         "15",         "150",          "1503",
                                            "1503.2",    "1503.27",    "1503.27.4",    "1503.27.48",
                                            "1503.27.482", "1503.27.4821", "1503.27.48217"};
    for (size_t i = 0; i < digits.size(); ++i) {
        type(digits.substr(i, 1));
        EXPECT_EQ(screen->accountNumberText()->text(), shown[i]) << i;
    }
    settle();
    EXPECT_TRUE(doneEnabled());
    type("9");
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.27.48217");
    // The lookup of a complete number asks whether the bank knows it.
    const auto asked = recordsFor("GET_BANK_NAME");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back().json->find("checkBankAccountExists")->describe(), "true");
}

TEST_F(PayoutAccountScreenTest, DeletingTheDigitAfterADotTakesTheDotAlong) {
    clear();
    type("150327");
    ASSERT_EQ(screen->accountNumberText()->text(), "1503.27");
    screen->accountNumberText()->deleteBackward();
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.2");
    screen->accountNumberText()->deleteBackward();
    EXPECT_EQ(screen->accountNumberText()->text(), "1503");
    type("27482");
    screen->accountNumberText()->deleteBackward();
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.27.48");
    // The seventh digit takes the second dot along.
    screen->accountNumberText()->deleteBackward();
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.27.4");
    screen->accountNumberText()->deleteBackward();
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.27");
    type("4");
    EXPECT_EQ(screen->accountNumberText()->text(), "1503.27.4");
}

TEST_F(PayoutAccountScreenTest, AWholeNumberFailingTheRuleIsShownInlineAndNeverLookedUp) {
    settle();
    clear();
    const size_t before = lookups();
    type("15032748218");
    settle();
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_EQ(screen->errorLabel()->text(), localized("ERROR_ACCOUNTNUMBER_VALID"));
    EXPECT_EQ(lookups(), before);
    EXPECT_FALSE(doneEnabled());
    screen->accountNumberText()->clear();
    EXPECT_EQ(screen->accountNumberText()->text(), "");
    EXPECT_TRUE(screen->errorLabel()->isHidden());
    EXPECT_EQ(screen->bankNameObject()->bankName().value_or("?"), "");
}

TEST_F(PayoutAccountScreenTest, TheUnchangedNumberReturnsAndAKnownAccountGoesNoFurtherAndSaysSo) {
    settle();
    // The lookup made on appearing enabled Done for the number she has.
    ASSERT_TRUE(doneEnabled());
    screen->saveBtnAction();
    settle();
    EXPECT_NE(nav()->topViewController(), screen);

    push(screen);
    clear();
    type("12345678903");
    settle();
    screen->bankNameObject()->setIsAccountExist(true);
    screen->saveBtnAction();
    settle();
    EXPECT_EQ(nav()->topViewController(), screen);
    // She is told why nothing happens.
    EXPECT_EQ(frontAlertMessage(), localized("ACCOUNT_ALREADY_REGISTERED_TEXT"));
}

// ---------------------------------------------------------------- information page

class InformationPageTest : public ProfileScreensTest, public termsConditionDelegate {
protected:
    void termsAcceptedWithSuccess(bool success) override { answers.push_back(success); }
    std::shared_ptr<TermConditonDetailViewController> open(int type) {
        auto page = std::make_shared<TermConditonDetailViewController>();
        page->setStrMessage("https://www.kesto.test/terms");
        page->setDetailScreenType(type);
        page->setTitle(localized("TERMS_OF_SERVICE_SCREEN_TITLE"));
        self = std::shared_ptr<termsConditionDelegate>(this, [](termsConditionDelegate*) {});
        page->setDelegate(self);
        nav()->pushViewController(page, false);
        step();
        return page;
    }
    std::vector<bool> answers;
    std::shared_ptr<termsConditionDelegate> self;
};

TEST_F(InformationPageTest, ThePageIsAskedForWithTheCookieWithoutCacheAndGivesUpAfterThirtySeconds) {
    auto page = open(TermConditonDetailViewController::kPlainPage);
    ASSERT_TRUE(page->webview()->currentRequest().has_value());
    const auto& request = *page->webview()->currentRequest();
    EXPECT_EQ(request.url, "https://www.kesto.test/terms");
    EXPECT_EQ(request.header("Cookie"), "appVersion=Kesto_iOS-1.0.31");
    EXPECT_EQ(request.cachePolicy, 4);
    EXPECT_EQ(request.timeoutInterval, 30);
    EXPECT_EQ(page->navigationItem().rightBarButtonItem(), nullptr);  // no accept button
    EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr);
    page->webview()->finishLoad();
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
    page->BackButtonClickForHome();
    settle();
    EXPECT_TRUE(answers.empty());
}

TEST_F(InformationPageTest, APageThatFailsToLoadTakesTheLoaderDownAndSaysSo) {
    auto page = open(TermConditonDetailViewController::kPlainPage);
    ASSERT_NE(Utils::loadingOverlayViews().dimming, nullptr);
    page->webview()->failLoad({-1001, "NSURLErrorDomain", "The request timed out."});
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
    EXPECT_EQ(frontAlertMessage(), localized("PAGE_NOT_LOADED_TEXT"));
}

TEST_F(InformationPageTest, AnAcceptancePageTellsItsDelegateOnceForEachButton) {
    auto page = open(TermConditonDetailViewController::kAcceptancePage);
    EXPECT_TRUE(page->navigationItem().hidesBackButton());
    ASSERT_NE(page->navigationItem().rightBarButtonItem(), nullptr);
    // Both buttons read in white on the bar, the accept button not in the
    // half-white of a button that waits.
    const std::pair<std::shared_ptr<platform::ui::BarButtonItem>, platform::ui::Font> looks[] = {
        {page->navigationItem().leftBarButtonItem(), look::book(15)},
        {page->navigationItem().rightBarButtonItem(), look::medium(15)}};
    for (const auto& [item, font] : looks) {
        SCOPED_TRACE(item->title());
        const auto look = item->titleTextAttributes(platform::ui::ControlStateNormal);
        ASSERT_TRUE(look && look->font && look->foregroundColor);
        EXPECT_EQ(*look->font, font);
        EXPECT_EQ(*look->foregroundColor, platform::ui::Color::whiteColor());
        EXPECT_TRUE(item->isEnabled());
    }
    // The bar's title is drawn whole between the two buttons.
    const auto barTitle =
        platform::ui::testing::findByText<platform::ui::Label>(page->title(), nav()->navigationBar());
    ASSERT_TRUE(barTitle);
    EXPECT_FALSE(barTitle->isHidden());
    EXPECT_TRUE(kesto::testing::drawnWhole(*barTitle));
    page->navigationItem().rightBarButtonItem()->fire();
    settle();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_NE(nav()->topViewController(), page);

    auto second = open(TermConditonDetailViewController::kAcceptancePage);
    second->navigationItem().leftBarButtonItem()->fire();
    settle();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_NE(nav()->topViewController(), second);
}

// ---------------------------------------------------------------- settings

class SettingsScreenTest : public ProfileScreensTest {
protected:
    std::shared_ptr<QEL_Setting_ViewController> openSettings() {
        auto settings = std::make_shared<QEL_Setting_ViewController>();
        push(settings);
        return settings;
    }
};

TEST_F(SettingsScreenTest, RowsFollowWhatThePhoneOffers) {
    using Outcome = platform::ScriptedLocalAuthentication::Outcome;
    struct Case {
        const char* what;
        Outcome sensorState;
        bool watchApp;
        size_t sections;
        size_t securityRows;
    };
    const Case cases[] = {{"no sensor, no watch app", Outcome::notAvailable, false, 3, 1},
                          {"a sensor without a finger, no watch app", Outcome::notEnrolled, false, 3, 2},
                          {"a sensor and the watch app", Outcome::match, true, 4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool fingerprintRow = c.securityRows == 2;
        platform::LocalAuthentication::install(std::make_shared<platform::ScriptedLocalAuthentication>(c.sensorState));
        auto watch = std::make_shared<platform::ScriptedWatchSession>();
        watch->setWatchAppInstalled(c.watchApp);
        platform::WatchSession::install(watch);
        CoredataConstant::sharedDBManager()->saveMessageList({"On my way!"});
        auto settings = openSettings();
        EXPECT_EQ(settings->arrSettingValue().size(), c.sections);
        EXPECT_EQ(settings->arrSettingValue()[0].second.size(), c.securityRows);
        EXPECT_EQ(settings->heightForFooterInSection(*settings->settingTVC(), 0).value_or(-1),
                  fingerprintRow ? 40 : 0);
        // Without the watch app the watch settings kept on the phone go.
        EXPECT_EQ(CoredataConstant::sharedDBManager()->holdsAnyRow(), c.watchApp);
        platform::LocalAuthentication::install(nullptr);
        platform::WatchSession::install(nullptr);
    }
}

TEST_F(SettingsScreenTest, CancellingTheSwitchOffKeepsFingerprintLogOnAndSendsNothing) {
    auto sensor = std::make_shared<platform::ScriptedLocalAuthentication>();
    platform::LocalAuthentication::install(sensor);
    ASSERT_TRUE(Utils::setTouchIdTokenInKeychain(std::string("token-from-an-earlier-day")));
    auto settings = openSettings();
    ASSERT_TRUE(settings->isTouchIdTokenExists());
    settings->switchStatusTouchId();
    auto alert = frontAlertView();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), QEL_Setting_ViewController::kDisableTouchIdAlertTag);
    alert->clickButtonAtIndex(alert->cancelButtonIndex());
    settle();
    EXPECT_TRUE(recordsFor("touchId/disableTouchId").empty());
    EXPECT_TRUE(settings->isTouchIdTokenExists());
    EXPECT_FALSE(Utils::getTouchIdTokenFromKeychain().empty());
    platform::LocalAuthentication::install(nullptr);
}

// ---------------------------------------------------------------- invoice switch

TEST_F(ProfileScreensTest, AnInvoiceChoiceTheBankRefusesTurnsTheSwitchBackAndSaysWhy) {
    auto profile = std::make_shared<MyProfileViewController>();
    push(profile);
    settle();
    auto toggle = profile->invoiceRowSwitch();
    ASSERT_NE(toggle, nullptr);
    const bool before = toggle->isOn();
    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value("1024");
    refused.refuse = true;
    refused.once = true;
    backend->setFault(std::string("/p2pMobileWebService/profile/invoice/") + (before ? "false" : "true"), refused);
    toggle->setOn(!before);
    toggle->sendActionsForControlEvents(ui::ControlEventValueChanged);
    settle();
    ASSERT_NE(profile->invoiceRowSwitch(), nullptr);
    EXPECT_EQ(profile->invoiceRowSwitch()->isOn(), before);
    EXPECT_EQ(frontAlertMessage(), localized("ERROR_CODE_1024"));
    // She reads it and lets it go; the switch stays as the bank has it.
    EXPECT_TRUE(ui::testing::answerAlert(0));
    settle();
    EXPECT_EQ(profile->invoiceRowSwitch()->isOn(), before);
}

// ---------------------------------------------------------------- photo and footer

// She replaces her photo with one the phone then cannot download: the
// profile shows the default picture, and the photo menu is the one for the
// default picture (take or choose a photo), not the one for her own.
TEST_F(ProfileScreensTest, APhotoThatCannotBeDownloadedShowsTheDefaultPictureAndItsMenu) {
    auto profile = std::make_shared<MyProfileViewController>();
    push(profile);
    settle();
    const std::vector<uint8_t> grey(60 * 60 * 4, 200);
    const auto jpeg = platform::ImageCodec::encodeJpeg(60, 60, grey, 1.0);
    ASSERT_TRUE(jpeg);
    profile->updateUserPhoto(*jpeg);
    settle();
    ASSERT_EQ(profile->photoMarker(), MyProfileViewController::kOwnPhotoMarker) << "her first photo is shown";

    sim::BackendDouble::Fault unreachable;
    unreachable.dropConnection = true;
    backend->setFault("/p2pMobileWebService/SplitBillGroup/fetchRequestedImage", unreachable);
    profile->updateUserPhoto(*jpeg);
    settle();
    EXPECT_EQ(profile->photoMarker(), MyProfileViewController::kDefaultPhotoMarker);
    ASSERT_NE(profile->imgUser()->image(), nullptr);
    EXPECT_EQ(profile->imgUser()->image()->name(), "kesto_myprofile_default_image");

    profile->selectProfileImg();
    const auto menu = ui::testing::frontmostAlert();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->kind, "action sheet");
    ASSERT_GE(menu->buttons.size(), 2u);
    EXPECT_EQ(menu->buttons[0], localized("TAKE_PHOTO"));
    EXPECT_EQ(menu->buttons[1], localized("CHOOSE_PHOTO"));
    EXPECT_TRUE(ui::testing::answerAlert(localized("CANCEL_BUTTON_TEXT")));
}

// The footer under the delete row says whole what a deletion does.
TEST_F(ProfileScreensTest, TheDeleteRowsFooterIsReadWhole) {
    auto profile = std::make_shared<MyProfileViewController>();
    push(profile);
    settle();
    auto table = ui::testing::findFirst<ui::TableView>(profile->view());
    ASSERT_NE(table, nullptr);
    auto footer = std::dynamic_pointer_cast<ui::Label>(table->tableFooterView());
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text(), localized("DELETE_PROFILE_INFO_LABEL"));
    EXPECT_EQ(footer->frame().height(), 30);
    EXPECT_TRUE(drawnWhole(*footer));
}

// ---------------------------------------------------------------- end of a session

class ProfileSessionEndTest : public ProfileScreensTest {
protected:
    // Her profile over the home tab bar, as after a log-on; the card list's
    // Done pushes one without telling it its opener.
    std::shared_ptr<MyProfileViewController> openProfileOverTabs() {
        push(ui::Storyboard::storyboardWithName(kTabMenuStoryboard)
                 ->instantiateViewControllerWithIdentifier(kHomeTabBarController));
        auto profile = std::make_shared<MyProfileViewController>();
        push(profile);
        return profile;
    }
    // She taps the delete row and answers "Delete": the deletion's call is on its way.
    static void confirmDeletion(MyProfileViewController& profile) {
        profile.deleteProfileBtnAction();
        auto question = frontAlertView();
        ASSERT_NE(question, nullptr);
        question->clickButtonAtIndex(0);
    }
    // Her paired watch, with or without the app's watch app, its link active.
    static std::shared_ptr<platform::ScriptedWatchSession> pairWatch(bool watchAppInstalled = true) {
        auto watch = std::make_shared<platform::ScriptedWatchSession>();
        watch->setWatchAppInstalled(watchAppInstalled);
        platform::WatchSession::install(watch);
        EXPECT_TRUE(WatchSessionLink::shared()->activateWatchSession());
        return watch;
    }
    // Her deletion from the profile over the tab bar, run to its end with the
    // watch's answers delivered: the kinds of message the watch received.
    std::vector<std::string> deleteAndHear(platform::ScriptedWatchSession& watch) {
        auto profile = openProfileOverTabs();
        confirmDeletion(*profile);
        settle();
        watch.drain();
        settle();
        return watch.receivedKinds();
    }
};

TEST_F(ProfileSessionEndTest, AProfileOpenedWithoutAnOpenerHandsTheLogOutToTheTabScreenBeneath) {
    // The home tab bar under the profile, as after a log-on; the card list's
    // Done pushes a profile without telling it its opener.
    auto profile = openProfileOverTabs();
    AppDelegate::shared()->setIsUserLogin(true);
    profile->logoutButtonAction();
    auto alert = frontAlertView();
    ASSERT_NE(alert, nullptr);
    alert->clickButtonAtIndex(1);
    settle();
    ASSERT_NE(nav(), nullptr);
    auto root = nav()->viewControllers().front();
    EXPECT_EQ(root->storyboardIdentifier(), kPasscodeNewViewController);
    EXPECT_FALSE(AppDelegate::shared()->isUserLogin());
}

// A deletion with a message template stored for her paired watch: whether
// the bank confirmed it or not, the watch store is emptied and the watch told,
// and her secrets leave the phone's keychain.
class ProfileDeletionWithWatchTest : public ProfileSessionEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ProfileDeletionWithWatchTest, EmptiesTheWatchStoreTellsTheWatchAndForgetsHerSecrets) {
    if (GetParam()) {
        backend->withWorld([](sim::World& world) { world.profile.profileOf("98765432")->deletionRefused = true; });
    }
    auto watch = pairWatch();
    auto store = CoredataConstant::sharedDBManager();
    store->saveMessageList({"On my way"});
    ASSERT_TRUE(store->holdsAnyRow());
    // Her secrets on this phone: the passcode, the lock-screen and fingerprint tokens.
    ASSERT_TRUE(Utils::setPINinKeyChain("1357"));
    ASSERT_TRUE(Utils::setLockScreenToken("lock-token"));
    ASSERT_TRUE(Utils::setTouchIdTokenInKeychain("finger-token"));
    const auto kinds = deleteAndHear(*watch);
    EXPECT_FALSE(CoredataConstant::sharedDBManager()->holdsAnyRow());
    EXPECT_EQ(Utils::getPINFromKeyChain().value_or(""), "");
    EXPECT_EQ(Utils::getLockScreenToken(), "");
    EXPECT_EQ(Utils::getTouchIdTokenFromKeychain(), "");
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "clearAllData"), kinds.end());
    platform::WatchSession::install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(ConfirmedOrRefusedByTheBank, ProfileDeletionWithWatchTest, ::testing::Bool());

// What the app kept of her pushes goes with her: the notifications it made of
// them and the payment one left waiting. A profile made on this phone later
// is never shown nor asked to pay them.
TEST_F(ProfileSessionEndTest, HerNotificationsAndAWaitingPaymentGoWithTheDeletion) {
    auto application = ui::Application::shared();
    ui::LocalNotification request;
    request.alertBody = "Kaffebrenneriet Torget asks you for 120,00 kr";
    request.category = "REQUEST_PAYMENT_FLOW";
    request.userInfo = platform::Value::object({{"action", "P2B"}, {"transactionId", "TX-1003"}});
    application->scheduleLocalNotification(request);
    AppDelegate::shared()->setObjExternalPaymentRequest(
        std::make_shared<PendingMerchantPayment>(std::make_shared<P2BTransactionBMO>()));

    auto profile = openProfileOverTabs();
    confirmDeletion(*profile);
    if (HasFatalFailure()) return;
    settle();
    EXPECT_TRUE(application->scheduledLocalNotifications().empty());
    EXPECT_EQ(AppDelegate::shared()->objExternalPaymentRequest(), nullptr);
}

// Nothing of hers reaches the watch after it was told to clear her data: not
// the session values the watch was waiting to be handed while out of reach,
// nor those of the session the deletion starts again.
TEST_F(ProfileSessionEndTest, NothingOfHersReachesTheWatchAfterTheDeletion) {
    auto watch = std::make_shared<platform::ScriptedWatchSession>();
    platform::WatchSession::install(watch);
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    CoredataConstant::sharedDBManager()->saveMessageList({"On my way"});
    // Her phone keeps her number, as after her registration.
    ASSERT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
    // Out of reach, her session values wait for the watch as a transfer.
    watch->setReachable(false);
    link->shareDhkKeyiWatch();
    ASSERT_EQ(watch->outstandingUserInfoTransfers().size(), 1u);
    watch->setReachable(true);

    auto profile = openProfileOverTabs();
    confirmDeletion(*profile);
    if (HasFatalFailure()) return;
    settle();
    // The watch picks up what still waits, and the restarted session has run.
    watch->deliverQueuedTransfers();
    watch->drain();
    settle();

    const auto received = watch->received();
    size_t wiped = received.size();
    for (size_t i = 0; i < received.size() && wiped == received.size(); ++i)
        if (platform::watchMessageKind(received[i].message) == "clearAllData") wiped = i;
    ASSERT_LT(wiped, received.size());
    bool sessionAgain = false;
    for (size_t i = wiped + 1; i < received.size(); ++i) {
        const auto& message = received[i].message;
        SCOPED_TRACE(received[i].how + " " + platform::watchMessageKind(message));
        if (platform::watchMessageKind(message) == "DHKey") sessionAgain = true;
        for (const char* key : {"DHKey", "MobileNumber", "NotificationToken"}) {
            const auto* value = message.find(key);
            EXPECT_EQ(value ? value->describe() : "", "") << key;
        }
        EXPECT_EQ(message.describe().find("98765432"), std::string::npos);
    }
    // The session the deletion restarts still tells the watch, with nothing of hers.
    EXPECT_TRUE(sessionAgain);
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    platform::WatchSession::install(nullptr);
}

// Her confirmation marks the deletion under way before the bank is called and
// before anything is removed; the mark goes once everything of hers is gone.
TEST_F(ProfileSessionEndTest, TheDeletionIsMarkedBeforeTheCallAndUnmarkedLast) {
    ASSERT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
    bridge::setUserDefaultText("Application Launched First Time", "Already Launched First");
    CoredataConstant::sharedDBManager()->saveMessageList({"On my way"});
    auto profile = openProfileOverTabs();
    EXPECT_FALSE(ProfileDeletion::underway());
    confirmDeletion(*profile);
    if (HasFatalFailure()) return;
    // The call is on its way; nothing of hers has gone yet.
    EXPECT_TRUE(ProfileDeletion::underway());
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "98765432");
    EXPECT_TRUE(CoredataConstant::sharedDBManager()->holdsAnyRow());
    EXPECT_EQ(bridge::userDefaultText("Application Launched First Time"), "Already Launched First");
    settle();
    EXPECT_EQ(recordsFor("profile/deleteP2PProfile").size(), 1u);
    EXPECT_FALSE(ProfileDeletion::underway());
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
    EXPECT_FALSE(CoredataConstant::sharedDBManager()->holdsAnyRow());
}

// While her deletion is under way (its answer still to come; the bank may have
// deleted her already) nothing else of hers leaves the phone: a call with her
// session token and her session values for the watch are held back. Once the
// phone holds nothing of her the session chain starts afresh and reaches the
// bank again.
TEST_F(ProfileSessionEndTest, WhileHerDeletionIsUnderwayNothingElseOfHersLeaves) {
    ASSERT_TRUE(Utils::setMobileNumberInKeychain(std::string("98765432")));
    auto watch = pairWatch();
    // Her session values wait for a watch out of reach when she confirms.
    watch->setReachable(false);
    WatchSessionLink::shared()->shareDhkKeyiWatch();
    auto profile = openProfileOverTabs();
    confirmDeletion(*profile);
    if (HasFatalFailure()) return;
    watch->setReachable(true);
    watch->deliverQueuedTransfers();
    int loggedOut = 0;
    CustomerProfile::customerProfileShareInsatnce()->logOutApplicationWithBlock(
        [&loggedOut](const BaseBO::WebserviceObject&, int32_t, int32_t) { ++loggedOut; });
    WatchSessionLink::shared()->shareDhkKeyiWatch();
    settle();
    watch->drain();
    settle();
    EXPECT_EQ(loggedOut, 1);  // the caller still hears back
    EXPECT_TRUE(recordsFor("login/logoutP2PUser").empty());
    EXPECT_EQ(recordsFor("profile/deleteP2PProfile").size(), 1u);
    for (const auto& received : watch->received()) {
        const auto* number = received.message.find("MobileNumber");
        EXPECT_TRUE(!number || number->describe().empty()) << number->describe();
    }
    EXPECT_FALSE(ProfileDeletion::underway());
    // The fresh session chain's first call comes after the deletion's.
    const auto records = backend->records();
    const auto deletion = std::find_if(records.begin(), records.end(), [](const auto& record) {
        return record.path.ends_with("profile/deleteP2PProfile");
    });
    ASSERT_NE(deletion, records.end());
    EXPECT_TRUE(std::any_of(deletion, records.end(),
                            [](const auto& record) { return record.endpointKey == "REQUEST_UNAUTHORIZED_TOKEN_URL"; }));
    platform::WatchSession::install(nullptr);
}

// Her watch settings hold her favourite people with their numbers and photos:
// they leave the phone with her whether or not the watch's app is there to be
// told; the watch is told only when its app is installed and there was
// something to clear.
TEST_F(ProfileSessionEndTest, HerWatchSettingsGoWhetherOrNotTheWatchIsThere) {
    struct Case {
        const char* what;
        bool watchApp;
        bool stored;
        bool told;
    };
    const Case cases[] = {{"the watch's app and a stored template", true, true, true},
                          {"no watch app, a stored template", false, true, false},
                          {"the watch's app, nothing stored", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto watch = pairWatch(c.watchApp);
        if (c.stored) CoredataConstant::sharedDBManager()->saveMessageList({"On my way"});
        const auto kinds = deleteAndHear(*watch);
        EXPECT_FALSE(CoredataConstant::sharedDBManager()->holdsAnyRow());
        EXPECT_EQ(std::find(kinds.begin(), kinds.end(), "clearAllData") != kinds.end(), c.told);
        platform::WatchSession::install(nullptr);
    }
}

TEST_F(ProfileSessionEndTest, ADeletionTheBankRefusedWipesThePhoneAndTellsTheCustomer) {
    backend->withWorld([](sim::World& world) { world.profile.profileOf("98765432")->deletionRefused = true; });
    auto profile = openProfileOverTabs();
    confirmDeletion(*profile);
    if (HasFatalFailure()) return;
    settle();
    EXPECT_NE(std::dynamic_pointer_cast<DemoViewController>(nav()->viewControllers().front()), nullptr);
    EXPECT_EQ(bridge::userDefaultText("Application Launched First Time"), "");
    EXPECT_EQ(CustomerProfile::customerProfileShareInsatnce()->firstName().value_or(""), "");
    EXPECT_EQ(frontAlertMessage(), localized("PROFILE_NOT_DELETED_AT_BANK_TEXT"));
    bool stillAtBank = false;
    backend->withWorld([&](sim::World& world) { stillAtBank = world.customerWithMobileNumber("98765432") != nullptr; });
    EXPECT_TRUE(stillAtBank);
}

}  // namespace
}  // namespace kesto::testing
