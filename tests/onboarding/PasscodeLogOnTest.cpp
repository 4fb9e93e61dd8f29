// The passcode log-on of a returning customer against the back-end double:
// the passcode to the tab bar with the data key rotated, the reply codes the
// screen routes (a wrong passcode, the lock at the double's limit, an inactive
// profile, changed terms, BankID, a waiting merchant app), a second log-on in
// one session, and every way an attempt can end without an answer.
#include <gtest/gtest.h>
#include "profile/TermConditonDetailViewController.h"

#include "PasscodeTestSupport.h"

#include "onboarding/recovery/ForGotPinViewController.h"

#include "shell/ShellServices.h"
#include "shell/testing/ServiceFakes.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Runs whole log-on attempts on the passcode screen and judges each by what the back-end double
// recorded, what Utils and AppDelegate then hold, and what the screen or its alert shows. A case
// first prepares the customer record, a fault or shared app state, then types digits and lets the
// app run until a condition holds. The fixture keeps the screen found after launch, so a case can
// go on checking it while another page is on top. Requests accumulate from the last clearRecords,
// which is why later attempts in a case are found at higher indices.
class PasscodeLogOnTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.setUp();
        ASSERT_TRUE(app.launchToPasscode());
        screen = AppOnDouble::passcodeScreen();
        // Whatever the launch itself sent is dropped here, so logOns()[0] and the endpoint list
        // belong to the case's own typing.
        app.backend->clearRecords();
    }
    void TearDown() override {
        // The fixture's share of the screen is released before the app is taken down, so the
        // screen isn't kept alive past it.
        screen.reset();
        app.tearDown();
    }

    // Edits the double's own record of the customer whose mobile number the log-on sends. Call it
    // before typing, so that the reply is decided on the changed record.
    void changeCustomer(const std::function<void(sim::Customer&)>& change) {
        app.backend->withWorld([&](sim::World& world) { change(*world.customerWithMobileNumber("98765432")); });
    }
    // The attempt is over: the busy flag is down and nothing more runs.
    bool attemptOver() const { return !screen->isWebServiceCalling() && AppOnDouble::settled(); }
    // `count` is the total since the records were cleared, not the number of new attempts: a
    // second attempt has to wait for 2, since 1 is already met by the first. A recorded request
    // isn't enough by itself; the screen must also have finished with the reply, or the checks
    // after the wait would run too early.
    bool logOnAnswered(size_t count = 1) const { return app.logOns().size() >= count && attemptOver(); }
    // A hidden label counts as no message even if it still holds old text, so the cases compare
    // what the customer can actually see.
    std::string errorLine() const {
        return screen->wrongPasswordLabel()->isHidden() ? "" : screen->wrongPasswordLabel()->text();
    }

    AppOnDouble app;
    std::shared_ptr<PasscodeNewViewController> screen;
};

TEST_F(PasscodeLogOnTest, PasscodeLeadsToTheTabBarAndTheDataKeyRotates) {
    ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));

    // The double read the passcode under the token step's data key ...
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 1u);
    EXPECT_EQ(logOns[0].deciphered.at("pinNumber"), "1357");
    EXPECT_EQ(logOns[0].deciphered.at("mobileNumber"), "98765432");
    EXPECT_EQ(logOns[0].logOnTemplate, "plain");
    EXPECT_TRUE(logOns[0].problems.empty());
    // The request token is kept because the double files each data key by token. It gives access
    // to the key from before the log-on even after the app has moved on to another token.
    const std::string sentToken = logOns[0].json->get("tokenID")->describe();
    ASSERT_TRUE(app.backend->dataKeyFor(sentToken));
    // The double still knows the old key under the request token, and the app's stored key no
    // longer matches it: this is the rotation. Utils holds the key as Base64 text, so it is
    // decoded before it is compared with the double's bytes.
    EXPECT_NE(app.backend->dataKeyFor(sentToken), TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey()));

    // ... and the app now holds the key the request carried, under the authorised token.
    const auto authorised = Utils::getTokenID();
    ASSERT_TRUE(authorised && !authorised->empty());
    EXPECT_NE(*authorised, sentToken);
    EXPECT_EQ(Utils::getAuthToken(), authorised);
    // The new key is the app's own choice: it travelled enciphered inside the log-on request, and
    // the app adopts it once the log-on succeeds. The next check confirms that the double filed
    // the same key under the authorised token.
    EXPECT_EQ(Utils::getRandomKey(), logOns[0].deciphered.at("encryptionKey"));
    EXPECT_EQ(app.backend->dataKeyFor(*authorised), TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey()));
    // A first log-on from this phone.
    EXPECT_NE(logOns[0].reply.body.find(R"("isNewDevice":"true")"), std::string::npos);
    EXPECT_FALSE(screen->isWebServiceCalling());
}

TEST_F(PasscodeLogOnTest, SecondLogOnInOneSessionOpensTheSessionAgain) {
    ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));
    const auto firstToken = Utils::getAuthToken();
    // Going back to the root brings the passcode screen up again without a log-off, so the first
    // session's token is still held when the second attempt starts.
    AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
    app.backend->clearRecords();

    // The tab bar alone wouldn't prove a second log-on, so the wait also demands an authorised
    // token different from the first.
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return AppOnDouble::tabBarShown() && Utils::getAuthToken() != firstToken; }))
        << ::testing::PrintToString(app.backend->endpointKeys()) << " " << errorLine() << " "
        << screen->passcodeView()->mutablePasscode();
    // The authorised token is never offered as a request token: the chain runs
    // again first, then the log-on's own token step.
    std::vector<std::string> keys = app.backend->endpointKeys();
    const auto logOn = std::find(keys.begin(), keys.end(), "LOGIN_P2P_USER_URL");
    ASSERT_NE(logOn, keys.end());
    // Only requests ahead of the log-on are counted. One token request comes from the repeated
    // chain and one from the log-on's own step, which makes two; a count of 1 would mean that one
    // of them was skipped.
    EXPECT_EQ(std::count(keys.begin(), logOn, "REQUEST_UNAUTHORIZED_TOKEN_URL"), 2);
    EXPECT_NE(app.logOns()[0].json->get("tokenID")->describe(), *firstToken);
    EXPECT_EQ(app.logOns()[0].reply.status, 200);
}

TEST_F(PasscodeLogOnTest, WrongPasscodesShowTheirMessageAndTheLimitLocksTheProfile) {
    // Taken before any typing, so that the check further down can tell the key of this attempt's
    // token step from the one held since launch.
    const std::string tokenStepKey = Utils::getRandomKey().value_or("");
    ASSERT_TRUE(app.typeAndWait("2468", [&] { return logOnAnswered(1); }));
    EXPECT_EQ(errorLine(), text("PIN_NOT_VALID"));
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    EXPECT_EQ(AppOnDouble::top(), screen);
    EXPECT_EQ(AppOnDouble::frontAlert(), nullptr);
    // A refused log-on keeps the token step's data key.
    EXPECT_NE(Utils::getRandomKey(), tokenStepKey);  // a new token step ran
    // After a refusal the double's key for the request token and the app's key still agree. After
    // a successful log-on the same comparison must fail, because the app has then moved to the new
    // key.
    EXPECT_EQ(app.backend->dataKeyFor(app.logOns()[0].json->get("tokenID")->describe()),
              TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey()));
    EXPECT_TRUE(screen->dummyTextField()->isFirstResponder());

    ASSERT_TRUE(app.typeAndWait("2468", [&] { return logOnAnswered(2); }));
    ASSERT_TRUE(app.typeAndWait("2468", [&] { return logOnAnswered(3); }));
    // The third wrong passcode in a row locks the profile.
    auto alert = AppOnDouble::frontAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), PasscodeNewViewController::kMaxPinAttemptsAlertTag);
    EXPECT_EQ(alert->title(), text("ALERT_WRONG_PIN_INACTIVE_PROFILE_HEADING"));
    // The order matters as much as the titles: the cases press these buttons by index, 0 for OK
    // and 1 for reactivation.
    EXPECT_EQ(alert->buttonTitles(),
              (std::vector<std::string>{text("OK_BUTTON_TEXT"), text("ALERT_REACTIVATE_BUTTON_TITLE")}));
    EXPECT_EQ(errorLine(), text("ERROR_CODE_4042"));

    // OK: the line says the profile is locked and the forgot control reactivates.
    alert->clickButtonAtIndex(0);
    EXPECT_EQ(errorLine(), text("PROFILE_LOCKED_TEXT"));
    screen->ForgotPin();
    // Forgot on a locked profile must open the page with forgotScreen 1, the same value that the
    // alert's reactivate button leads to.
    ASSERT_TRUE(app.runUntil([] { return std::dynamic_pointer_cast<ForGotPinViewController>(AppOnDouble::top()) != nullptr; }));
    EXPECT_EQ(std::dynamic_pointer_cast<ForGotPinViewController>(AppOnDouble::top())->forgotScreen(), 1);

    // Even the right passcode is refused now.
    AppOnDouble::rootNavigation()->popToRootViewControllerAnimated(false);
    // Three refusals are already recorded, so this attempt is the fourth and its reply sits at
    // index 3.
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered(4); }));
    EXPECT_NE(app.logOns()[3].reply.body.find("4042"), std::string::npos);
    EXPECT_EQ(errorLine(), text("ERROR_CODE_4042"));
    EXPECT_EQ(AppOnDouble::frontAlert()->tag(), PasscodeNewViewController::kMaxPinAttemptsAlertTag);
}

TEST_F(PasscodeLogOnTest, LockedAlertReactivateButtonOpensTheReactivation) {
    // The passcode typed next is the right one, so the refusal can only come from the profile's
    // state. It brings its own text, 4046 instead of 4042, but shares the alert of the locked
    // profile.
    changeCustomer([](sim::Customer& customer) { customer.inactive = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered(); }));
    EXPECT_EQ(errorLine(), text("ERROR_CODE_4046"));
    auto alert = AppOnDouble::frontAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_EQ(alert->tag(), PasscodeNewViewController::kMaxPinAttemptsAlertTag);
    alert->clickButtonAtIndex(1);
    auto forgot = std::dynamic_pointer_cast<ForGotPinViewController>(AppOnDouble::top());
    ASSERT_NE(forgot, nullptr);
    EXPECT_EQ(forgot->forgotScreen(), 1);
    // The log-on screen is the root, so it stays under the reactivation.
    EXPECT_EQ(AppOnDouble::rootNavigation()->viewControllers().front(), screen);
}

TEST_F(PasscodeLogOnTest, ChangedTermsGoThroughTheTermsPageAndASecondLogOn) {
    changeCustomer([](sim::Customer& customer) { customer.termsToAccept = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [] { return std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top()) != nullptr; }));
    auto terms = std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top());
    EXPECT_EQ(terms->title(), text("TERMS_OF_SERVICE_SCREEN_TITLE"));
    ASSERT_NE(terms->navigationItem().rightBarButtonItem(), nullptr);  // the page offers an accept button
    ASSERT_EQ(app.logOns().size(), 1u);
    EXPECT_EQ(app.logOns()[0].logOnTemplate, "plain");

    // Accepting sends the second log-on with no new typing. The screen must therefore still hold
    // the entry while the terms page is up, which the check on the second request's passcode
    // confirms.
    terms->termsAcceptedAction();
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 2u);
    EXPECT_EQ(logOns[1].logOnTemplate, "terms");
    EXPECT_EQ(logOns[1].json->get("isTermsConditionsAccepted")->describe(), "true");
    EXPECT_EQ(logOns[1].deciphered.at("pinNumber"), "1357");
    // The flag that marks a log-on as carrying the acceptance must be down again once that log-on
    // has gone through.
    EXPECT_FALSE(screen->isForTermsAccepted());
}

TEST_F(PasscodeLogOnTest, DecliningTheTermsClearsTheEntry) {
    changeCustomer([](sim::Customer& customer) { customer.termsToAccept = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [] { return std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top()) != nullptr; }));
    std::dynamic_pointer_cast<TermConditonDetailViewController>(AppOnDouble::top())->cancelButtonClicked();
    // The condition can never hold, so this simply lets the app run for a while. A second log-on
    // wrongly sent after declining would then have time to appear before the count is checked.
    app.runUntil([] { return false; }, 1);
    EXPECT_EQ(AppOnDouble::top(), screen);
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    EXPECT_TRUE(screen->wrongPasswordLabel()->isHidden());
    EXPECT_EQ(app.logOns().size(), 1u);
}

TEST_F(PasscodeLogOnTest, BankIdCheckIsReportedByTheNextLogOn) {
    changeCustomer([](sim::Customer& customer) { customer.bankIdRequired = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered(); }));
    auto alert = AppOnDouble::frontAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->tag(), AppDelegate::kBankIdFor1026AlertTag);
    EXPECT_TRUE(Utils::getBankidAuthReqFor1026());
    alert->dismissWithClickedButtonIndex(0, false);

    // The BankID page reports a successful check.
    Utils::setBankIDStatus(1);
    platform::NotificationCenter::defaultCenter().post("BankID_Notification");
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 2u);
    // The notification alone triggers this log-on, again without typing. It uses another template
    // and carries the forced BankID field, and the pending flag raised by the first reply is
    // cleared afterwards.
    EXPECT_EQ(logOns[1].logOnTemplate, "bankId");
    EXPECT_EQ(logOns[1].json->get("forcedBankIDAuthenticated")->describe(), "1");
    EXPECT_FALSE(Utils::getBankidAuthReqFor1026());
}

TEST_F(PasscodeLogOnTest, DigitsTypedWhileTheLogOnIsUnderWayAreRefused) {
    // A three-second token step holds the attempt open long enough to type into it. The fault
    // strikes once, so nothing later is slowed.
    sim::BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(3000);
    slow.once = true;
    app.backend->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", slow);
    auto field = screen->dummyTextField();
    // The digits go straight into the field instead of through typeAndWait, because the case has
    // to step in while the attempt is still running.
    for (char digit : std::string("1357")) field->insertText(std::string(1, digit));
    ASSERT_TRUE(app.runUntil([&] { return screen->isWebServiceCalling(); }));
    // A delete and a digit during the slow token step change nothing.
    field->deleteBackward();
    field->insertText("2");
    // If the edits were let through, the delete would leave 135 and the digit would make it 1352.
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "1357");
    ASSERT_TRUE(app.runUntil([&] { return logOnAnswered() && AppOnDouble::tabBarShown(); }));
    // Extra running time in which a second attempt, started by the refused digit, would show up in
    // the records.
    app.runUntil([] { return false; }, 1);
    const auto logOns = app.logOns();
    ASSERT_EQ(logOns.size(), 1u) << "one attempt, one passcode";
    EXPECT_EQ(logOns[0].deciphered.at("pinNumber"), "1357");
}

TEST_F(PasscodeLogOnTest, TheHiddenFieldHoldsOnlyTheDigitsBeingTyped) {
    auto field = screen->dummyTextField();
    ASSERT_TRUE(app.typeAndWait("2468", [&] { return logOnAnswered(); }));
    EXPECT_EQ(errorLine().empty(), false) << "a wrong passcode";
    EXPECT_EQ(field->text(), "") << "emptied after the attempt";
    for (char digit : std::string("13")) field->insertText(std::string(1, digit));
    // With 2468 left in the field, the two new digits would make six characters instead of two.
    EXPECT_EQ(field->text().size(), 2u) << "no earlier passcode kept in front of the new digits";
    field->deleteBackward();
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "1");
    EXPECT_EQ(field->text().size(), 1u);
    // The entry stands at 1 after the delete, so 357 completes 1357. The fourth digit starts the
    // log-on by itself; nothing is pressed to submit it.
    for (char digit : std::string("357")) field->insertText(std::string(1, digit));
    ASSERT_TRUE(app.runUntil(AppOnDouble::tabBarShown));
    EXPECT_EQ(app.logOns().back().deciphered.at("pinNumber"), "1357");
    EXPECT_EQ(field->text(), "");
}

TEST_F(PasscodeLogOnTest, WaitingMerchantAppHearsTheLockInsteadOfTheCustomer) {
    auto log = std::make_shared<CallLog>();
    ShellServices::shared().interAppCoordinator = std::make_shared<FakeInterAppCoordinator>(log);
    AppDelegate::shared()->setObjExternalPaymentRequest(std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    changeCustomer([](sim::Customer& customer) { customer.locked = true; });
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered(); }));
    // The whole log is compared, so the coordinator must hear of the lock exactly once and receive
    // no other logged call.
    EXPECT_EQ(log->entries(), (std::vector<std::string>{"interApp.handleMaxLoginAttempsReached"}));
    auto alert = AppOnDouble::frontAlert();
    EXPECT_TRUE(alert == nullptr || alert->tag() != PasscodeNewViewController::kMaxPinAttemptsAlertTag);
    EXPECT_EQ(errorLine(), text("ERROR_CODE_4042"));
    // The payment request hangs on the shared delegate, not on the fixture, so it is taken off
    // again before the case ends.
    AppDelegate::shared()->setObjExternalPaymentRequest(nullptr);
}

// A launch whose session chain failed never ends by itself; her log-on (its
// own chain) ends it, with a merchant app's payment waiting or none, or no
// return to the app would ever resume an order that waits for her.
class ALogOnEndsALaunchThatNeverFinishedTest : public PasscodeLogOnTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ALogOnEndsALaunchThatNeverFinishedTest, WithOrWithoutAnOrderWaiting) {
    const bool orderWaits = GetParam();
    if (orderWaits) {
        ShellServices::shared().interAppCoordinator =
            std::make_shared<FakeInterAppCoordinator>(std::make_shared<CallLog>());
        AppDelegate::shared()->setObjExternalPaymentRequest(
            std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp));
    }
    AppDelegate::shared()->setIsFromApplicationLunch(true);
    // The wait doesn't ask for the tab bar, so the same condition serves both parameter values
    // wherever the log-on leads when an order waits.
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return !app.logOns().empty() && !screen->isWebServiceCalling(); }));
    EXPECT_EQ(app.logOns()[0].reply.status, 200);
    EXPECT_FALSE(AppDelegate::shared()->isFromApplicationLunch());
    AppDelegate::shared()->setObjExternalPaymentRequest(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Orders, ALogOnEndsALaunchThatNeverFinishedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The returned text becomes the end of the test's name, where
                             // GoogleTest accepts only letters, digits and underscores and wants
                             // each name to be unique.
                             return std::string(info.param ? "AnOrderWaits" : "NothingWaits");
                         });

TEST_F(PasscodeLogOnTest, TheSplashCoverComesOffWithTheLogoAndTheForgotControls) {
    screen->showDefaultImage();
    ASSERT_NE(screen->view()->viewWithTag(PasscodeNewViewController::kSplashImageTag), nullptr);
    ASSERT_EQ(screen->navigationItem().rightBarButtonItem(), nullptr);
    // The label, the title view and the bar colour are deliberately put in the wrong state. The
    // checks after hideDefaultImage then show that the call restored them, not that they were
    // right all along.
    screen->forgotPINLabel()->setHidden(true);
    screen->navigationItem().setTitleView(nullptr);
    screen->navigationController()->navigationBar()->setBarTintColor(ui::Color::whiteColor());

    screen->hideDefaultImage();
    EXPECT_EQ(screen->view()->viewWithTag(PasscodeNewViewController::kSplashImageTag), nullptr);
    EXPECT_FALSE(screen->forgotPINLabel()->isHidden());
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem(), screen->barButtonItem());
    auto logo = std::dynamic_pointer_cast<ui::ImageView>(screen->navigationItem().titleView());
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->image(), nullptr);
    EXPECT_EQ(logo->image()->name(), "kestologo_green_top");
    EXPECT_EQ(screen->navigationController()->navigationBar()->barTintColor(), ui::Color::rgb(249, 249, 249));
}

TEST_F(PasscodeLogOnTest, AttemptEndsWhenTheTokenStepFails) {
    sim::BackendDouble::Fault broken;
    broken.status = 500;
    broken.once = true;
    app.backend->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", broken);
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return attemptOver() && AppOnDouble::frontAlert() != nullptr; }));
    // The token step comes before the log-on, so its failure means the passcode was never sent.
    EXPECT_TRUE(app.logOns().empty());
    AppOnDouble::frontAlert()->dismissWithClickedButtonIndex(0, false);
    // The customer can type again: the field takes the keyboard back.
    screen->dummyTextField()->resignFirstResponder();
    EXPECT_TRUE(screen->dummyTextField()->becomeFirstResponder());
    // Four dots are a full entry, so the row is emptied by hand to let the retyped digits form a
    // new one. The fault was used up by the first attempt, and this one reaches the tab bar.
    screen->passcodeView()->mutablePasscode().clear();
    ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));
}

// Her PIN needs a session first, and the chain that opens it fails: she is
// told why, the dots she typed go, and she can type her PIN again (a full row
// of dots took no more digits, so nothing she typed did anything).
TEST_F(PasscodeLogOnTest, AChainThatFailsBeforeTheLogOnLeavesTheEntryEmpty) {
    Utils::setDeviceTokenId(std::string());
    Utils::setSHA512EncryptedKey(std::nullopt);
    sim::BackendDouble::Fault broken;
    broken.status = 500;
    broken.once = true;
    // The fault sits in the chain, ahead of the log-on's own token step, and strikes once so that
    // the retry can open the session.
    app.backend->setFault("OPEN_CHANNEL_FOR_DHA_URL", broken);
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return AppOnDouble::frontAlert() != nullptr && AppOnDouble::settled(); }));
    EXPECT_TRUE(app.logOns().empty());
    // Nothing clears the entry by hand in this case: the screen must have done it, or the digits
    // typed below would not be taken.
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    AppOnDouble::frontAlert()->dismissWithClickedButtonIndex(0, false);
    ASSERT_TRUE(app.typeAndWait("1357", AppOnDouble::tabBarShown));
}

TEST_F(PasscodeLogOnTest, AttemptEndsWithoutNetwork) {
    AppDelegate::shared()->setIsInterNetAvailbaleOrnot(false);
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return AppOnDouble::frontAlert() != nullptr; }));
    EXPECT_EQ(AppOnDouble::frontAlert()->message(), text("NETWORK_NOT_AVAILABLE"));
    EXPECT_FALSE(screen->isWebServiceCalling());
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    EXPECT_TRUE(app.logOns().empty());
    // The wait above ended as soon as the alert appeared, so this separately checks that no work
    // is left running behind it.
    EXPECT_TRUE(AppOnDouble::settled());
}

TEST_F(PasscodeLogOnTest, ALogOnAnsweredWithoutATokenEndsAsAnExpiredSession) {
    sim::BackendDouble::Fault tokenless;
    // Only the token is taken out of the log-on's reply. The request still reaches the double and
    // is recorded, so the app has to notice the gap itself and must not count the customer as
    // logged on.
    tokenless.removeFields = {"tokenID"};
    tokenless.once = true;
    app.backend->setFault("LOGIN_P2P_USER_URL", tokenless);
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered() && AppOnDouble::frontAlert() != nullptr; }));
    EXPECT_EQ(AppOnDouble::frontAlert()->message(), text("SESSION_EXPIRED"));
    EXPECT_FALSE(AppOnDouble::tabBarShown()) << "no empty tab bar";
    EXPECT_FALSE(AppDelegate::shared()->isUserLogin());
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
}

TEST_F(PasscodeLogOnTest, ServerFailureShowsTheServerErrorAndKeepsTheKey) {
    sim::BackendDouble::Fault broken;
    broken.status = 503;
    broken.once = true;
    // The fault is on the log-on itself, so the token step has already succeeded and the app holds
    // a valid request token and its key.
    app.backend->setFault("LOGIN_P2P_USER_URL", broken);
    ASSERT_TRUE(app.typeAndWait("1357", [&] { return logOnAnswered() && AppOnDouble::frontAlert() != nullptr; }));
    EXPECT_EQ(AppOnDouble::frontAlert()->message(), text("SERVER_PROCESSING_ERROR"));
    EXPECT_EQ(screen->passcodeView()->mutablePasscode(), "");
    EXPECT_EQ(app.backend->dataKeyFor(app.logOns()[0].json->get("tokenID")->describe()),
              TFLEncodeDecode::decodeBase64WithString(Utils::getRandomKey()));
    // After a success these two are equal. Here the current token is still the token step's, and
    // it must not have been taken for an authorised one.
    EXPECT_NE(Utils::getTokenID(), Utils::getAuthToken());
}

}  // namespace
}  // namespace kesto::testing
