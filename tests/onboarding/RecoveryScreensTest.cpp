// The roads of a customer without her passcode: the identity screen on each
// of its roads (card digits or BankID, then a new passcode or the payout
// account change) and the reactivation screen of a new phone, against the
// back-end double.
#include <gtest/gtest.h>

#include "DrawnText.h"
#include "RegistrationFixture.h"

#include "onboarding/OnboardingNotifications.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/recovery/ForGotPinViewController.h"
#include "onboarding/forms/TextFieldCustomCell.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/FeatureScreens.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "backend/Utils/ErrorMessages.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/TextCompare.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

// The fixture world's customer and her default card.
constexpr const char* kCustomer = "98765432";
// Written as text because both places it is checked give text: the id in the card check's JSON,
// read with describe(), and the id that Utils keeps once the card is accepted.
constexpr const char* kCardId = "7101";
// With the six hidden digits between them left out, these are the ten digits she types. They fit
// both the fetched card and the 4925000000001234 that the payout opener hands over.
constexpr const char* kCardDigits = "4925001234";  // first six, last four
// The form sent to the bank: 6 digits, 6 stars and 4 digits make 16 characters without spaces. The
// field shows the same characters in groups of four.
constexpr const char* kMaskedCard = "492500******1234";

// Opens the identity screen on a chosen road and plays the customer's part on it. The helpers act
// on `screen`, so a road must be opened before any of them is used.
class ForgotPinTest : public RegistrationFixture {
protected:
    void SetUp() override {
        RegistrationFixture::SetUp();
        // Stands for a phone that already knows its customer. It has to be there before a road
        // opens, since the card fetch and the card check both send this number.
        Utils::setMobileNumberInKeychain(kCustomer);
    }
    std::shared_ptr<ForGotPinViewController> openRoad(int road, bool settleAfter = true) {
        // The cast gives null if the identifier made another kind of screen, and the next line
        // would then crash instead of failing an assertion.
        screen = std::dynamic_pointer_cast<ForGotPinViewController>(makeScreen(kForGotPinViewController));
        // Set before the push, so that the screen knows its road by the time it appears and picks
        // its title, header and card source.
        screen->setForgotScreen(road);
        nav()->pushViewController(screen, false);
        // Settling lets a card fetch finish, so a caller finds the card row filled. With
        // `settleAfter` false the caller gets the screen straight after the push and must settle
        // for itself.
        if (settleAfter) settle();
        return screen;
    }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    // Adds to what the field already holds, so "492500123" followed by "4" makes ten digits. The
    // characters go in one at a time, as from a keyboard, and the field's own rule runs for each.
    void typeCard(const std::string& digits) {
        auto field = screen->cardField();
        // An ASSERT leaves only this helper. The test goes on after the call, with the failure
        // recorded and nothing typed.
        ASSERT_NE(field, nullptr) << "the card row is not shown";
        for (char digit : digits) field->insertText(std::string(1, digit));
    }
    // Taps the bar button as she would and waits for the answer, so the caller can look at the
    // records and the top screen at once.
    void tapNext() {
        ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
        settle();
    }
    // Null when another screen is on top, so callers assert on the result before they read it.
    std::shared_ptr<PasscodeNewViewController> passcodeOnTop() {
        return std::dynamic_pointer_cast<PasscodeNewViewController>(nav()->topViewController());
    }

    // The screen opened last. Opening another road replaces it, which lets one test walk through
    // several roads.
    std::shared_ptr<ForGotPinViewController> screen;
};

TEST_F(ForgotPinTest, TheCardIsFetchedAndShownForTheKeptNumber) {
    // The row finds its logo by this name; the image is registered before the road opens so that
    // it is there when the row is drawn.
    ui::ImageRegistry::shared().add("logo_visa_small", {27, 15});
    openRoad(ForGotPinViewController::forgottenPasscode);
    const auto fetches = recordsFor("GET_CARD_INFO_URL");
    // ASSERT rather than EXPECT, because the next line reads element 0.
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_EQ(fetches[0].deciphered.at("mobileNumber"), kCustomer);
    ASSERT_NE(screen->objCard(), nullptr);
    ASSERT_NE(screen->cardField(), nullptr);
    // A fetched card is shown by its last four digits only. On the payout road, where the opener
    // hands over the full number, the placeholder shows all sixteen.
    EXPECT_EQ(screen->cardField()->placeholder(), "XXXX XXXX XXXX 1234");
    EXPECT_EQ(screen->cardField()->tag(), ForGotPinViewController::kCardFieldTag);
    // The text is uppercased first and filled in afterwards, so the brand and "X.1234" go in just
    // as they are given.
    EXPECT_EQ(screen->headerText(0),
              platform::format(platform::TextCompare::uppercased(localized("FORGOT_PIN_SCREEN_INFO")), "VISA", "X.1234"));
    auto row = screen->tblForgotlist()->cellForRowAtIndexPath({0, 0});
    auto logo = ui::testing::findFirst<ui::ImageView>(row);
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo->image(), nullptr) << "a Visa card shows the Visa logo";
    EXPECT_FALSE(nextEnabled());
}

// One table for the three roads, as they differ only in these texts and in where the card comes
// from. The road's number is printed with a failure to tell which case broke.
TEST_F(ForgotPinTest, EachRoadHasItsTitleHeaderAndBankIdRow) {
    struct Case {
        int road;
        const char* title;
        const char* header;
        const char* bankIdRow;
    };
    const Case cases[] = {
        {ForGotPinViewController::changePayoutAccount, "CONFIRM_IDENTITY", "RE-ACTIVATE_SCREEN_INFO", "VERIFY_USING_BANKID"},
        {ForGotPinViewController::reactivateProfile, "RE-ACTIVATE_SCREEN_TITLE", "RE-ACTIVATE_SCREEN_INFO",
         "REACTIVATE_USING_BANKID_BUTTON_TITLE"},
        {ForGotPinViewController::forgottenPasscode, "FORGOT_PIN_SCREEN_TITLE", "FORGOT_PIN_SCREEN_INFO",
         "VERIFY_USING_BANKID"},
    };
    for (const auto& c : cases) {
        // Without this the fetch of an earlier road would be counted again below, where each road
        // is allowed one fetch or none.
        backend->clearRecords();
        openRoad(c.road);
        EXPECT_EQ(screen->navigationItem().title(), localized(c.title)) << c.road;
        const std::string header = platform::TextCompare::uppercased(localized(c.header));
        // Compares only the words before the first placeholder, since the brand and ending filled
        // in there depend on the card. A text without a placeholder is compared whole, because
        // substr up to npos takes everything.
        EXPECT_EQ(screen->headerText(0).substr(0, header.find("%@")), header.substr(0, header.find("%@"))) << c.road;
        EXPECT_EQ(screen->headerText(1), platform::TextCompare::uppercased(localized("OR_TEXT")));
        EXPECT_EQ(screen->tblForgotlist()->cellForRowAtIndexPath({1, 0})->textLabel()->text(), localized(c.bankIdRow))
            << c.road;
        // Only the roads without a card from the opener fetch it.
        EXPECT_EQ(recordsFor("GET_CARD_INFO_URL").size(), c.road == ForGotPinViewController::changePayoutAccount ? 0u : 1u)
            << c.road;
        // Back to the walkthrough, so the next road is opened from the same place and not on top
        // of this one.
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

// The whole road of a card that fits: ten digits, one check at the bank, then the passcode screen
// with what it needs to go on.
TEST_F(ForgotPinTest, MatchingCardDigitsLeadToANewPasscode) {
    openRoad(ForGotPinViewController::forgottenPasscode);
    // Nine digits, one short of first six plus last four, to show that Next waits for the tenth.
    typeCard("492500123");
    EXPECT_FALSE(nextEnabled());
    typeCard("4");
    // The screen puts in the six hidden digits as stars: 492500, ******, 1234, shown in groups of
    // four.
    EXPECT_EQ(screen->cardField()->text(), "4925 00** **** 1234");
    EXPECT_TRUE(nextEnabled());
    tapNext();
    const auto checks = recordsFor("GET_VALIDATE_CARD_URL");
    ASSERT_EQ(checks.size(), 1u);
    // The card number and mobile number are enciphered in the request and read here after
    // deciphering, while the card id is read from the plain JSON.
    EXPECT_EQ(checks[0].deciphered.at("paymentCardNumber"), kMaskedCard);
    EXPECT_EQ(checks[0].deciphered.at("mobileNumber"), kCustomer);
    EXPECT_EQ(checks[0].json->find("paymentCardDetailID")->describe(), kCardId);
    auto passcode = passcodeOnTop();
    ASSERT_NE(passcode, nullptr);
    // The same mode that the BankID answer leads to; the two roads differ in the card number
    // handed over and in isForBankID.
    EXPECT_EQ(passcode->selectScreen(), 7);
    EXPECT_EQ(passcode->maskedCardNo(), kMaskedCard);
    EXPECT_FALSE(passcode->isForBankID());
    // The accepted card's id is also kept outside the screens, through Utils.
    EXPECT_EQ(Utils::getMaskedCardID(), Text(kCardId));
}

TEST_F(ForgotPinTest, DigitsOfAnotherCardAreRefusedAndTheEntryStays) {
    openRoad(ForGotPinViewController::reactivateProfile);
    // The first six digits are those of the right card and only the last four differ, so a check
    // of the beginning alone would let this entry pass.
    typeCard("4925009999");
    tapNext();
    EXPECT_EQ(nav()->topViewController(), screen);
    // If the table had no text for 4000, "?" would be expected instead and the comparison would
    // fail, rather than an empty optional being read.
    EXPECT_EQ(frontAlertMessage(), Utils::getErrorMessage(4000).value_or("?"));
    // The entry is kept and Next stays on, so she can correct the digits or try again without
    // typing them all anew.
    EXPECT_EQ(screen->strAccountNumber(), "4925 00** **** 9999");
    EXPECT_TRUE(nextEnabled());
}

TEST_F(ForgotPinTest, AFailedCardFetchLeavesTheRowEmptyAndNextDoesNothing) {
    sim::BackendDouble::Fault down;
    // The whole fetch fails with a server error, so the screen gets no card to build its row from.
    down.status = 500;
    backend->setFault("GET_CARD_INFO_URL", down);
    openRoad(ForGotPinViewController::forgottenPasscode);
    EXPECT_EQ(frontAlertMessage(), localized("SERVER_PROCESSING_ERROR"));
    // Without a card there is no field to type in, which is why typeCard asserts on the field
    // first.
    EXPECT_EQ(screen->cardField(), nullptr);
    // Called directly and not through the bar button, so that the screen's own handling of a
    // missing card is tested whatever state the button is in.
    screen->nextButtonClick();
    settle();
    EXPECT_TRUE(recordsFor("GET_VALIDATE_CARD_URL").empty());
}

TEST_F(ForgotPinTest, BankIdAnswersLeadToTheNewPasscodeOrStay) {
    openRoad(ForGotPinViewController::forgottenPasscode);
    // The BankID answer is handed straight to the screen, without a run of BankID itself. A
    // failure shows the alert and leaves her on the identity screen.
    screen->bankIDValidationCompletedWithSuccess(false, true);
    EXPECT_EQ(frontAlertMessage(), localized("BANK_ID_AUTHENTICATION_FAILED"));
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_FALSE(screen->isBankIdAuthenticated());

    // The sheet's first button is BankID on mobile.
    auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "Cancel",
                                                   std::nullopt, std::vector<std::string>{"mobile", "other"});
    // A button other than the first must not count as BankID on mobile. It is tried before the
    // first one, while the flag is still unset.
    screen->clickedButtonAtIndex(*sheet, 2);
    EXPECT_FALSE(screen->isBankIdMobileSelected());
    screen->clickedButtonAtIndex(*sheet, 0);
    settle();
    EXPECT_TRUE(screen->isBankIdMobileSelected());
    // Takes away whatever the choice of BankID put on top, so that the answer below meets the
    // identity screen in front.
    nav()->popToViewController(screen, false);
    screen->bankIDValidationCompletedWithSuccess(true, false);
    settle();
    auto passcode = passcodeOnTop();
    ASSERT_NE(passcode, nullptr);
    EXPECT_EQ(passcode->selectScreen(), 7);
    EXPECT_TRUE(passcode->isForBankID());
    // The choice made on the sheet is carried over to the passcode screen, although the answer
    // comes later and in a separate call.
    EXPECT_TRUE(passcode->isForBankIDMobile());
    // The shared profile learns of it too. It outlives the screen, so code without a hold on this
    // screen can read the flag there.
    EXPECT_TRUE(CustomerProfile::customerProfileShareInsatnce()->isBankIDAuthenticated());
}

TEST_F(ForgotPinTest, TheSessionIsOpenedAgainBeforeTheFetchWhenLoggedOn) {
    // Gives the session an auth token, which is what makes the customer count as logged on here.
    Utils::setAuthToken(Utils::getTokenID());
    // Taken before the road opens, as the opening replaces the token.
    const Text before = Utils::getTokenID();
    openRoad(ForGotPinViewController::reactivateProfile);
    const auto fetches = recordsFor("GET_CARD_INFO_URL");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_NE(Utils::getTokenID(), before);
    // The fetch carries the new token and not the old one, which shows the order: first the
    // session is opened, then the card is fetched.
    EXPECT_EQ(fetches[0].json->find("tokenID")->describe(), Utils::getTokenID().value_or(""));
}

// ---- the payout-account road

class PayoutOpener : public ui::ViewController, public PayoutAccountChangeScreen {
public:
    // The account she wants to change to. The identity screen asks its opener for it, and the same
    // number must turn up in the update, the notification and the shared profile.
    std::string strChangedAccountNumber() const override { return "15032748217"; }
};

// Adds the stack of the payout road to the helpers above: walkthrough, profile screen, opener,
// identity screen. A change that succeeds has to unwind the last two.
class PayoutAccountRoadTest : public ForgotPinTest {
protected:
    void openFromPayoutAccount(const std::string& cardType = "VISA") {
        // A screen under the profile's identifier: the road returns to it by
        // that identifier (the profile screen itself reloads on the change).
        profileScreen = std::make_shared<ui::ViewController>();
        profileScreen->setStoryboardIdentifier(kMyProfileVC);
        nav()->pushViewController(profileScreen, false);
        opener = std::make_shared<PayoutOpener>();
        nav()->pushViewController(opener, false);
        screen = std::dynamic_pointer_cast<ForGotPinViewController>(makeScreen(kForGotPinViewController));
        screen->setForgotScreen(ForGotPinViewController::changePayoutAccount);
        // On this road the card comes from the opener, so it has to be complete before the push;
        // the screen makes no fetch to fill it in.
        auto card = std::make_shared<CardInfoBO>();
        // The full number, whose first six and last four are the digits of kCardDigits; the screen
        // masks it to kMaskedCard in the update.
        card->strCardNumber = std::string("4925000000001234");
        card->strCardType = cardType;
        card->strCardId = std::string(kCardId);
        screen->setObjCard(card);
        // The screen reads the new account number from this opener when it sends the update.
        screen->setObjMyProfileAccountScreen(opener);
        nav()->pushViewController(screen, false);
        settle();
    }
    // Kept so that a test can tell this very screen is on top again, not just one with the same
    // identifier.
    std::shared_ptr<ui::ViewController> profileScreen;
    std::shared_ptr<PayoutOpener> opener;
};

// The identity screen as she sees it, on the road of a forgotten passcode
// (the bank's Visa card) and on the payout-account road (a Mastercard from
// the opener): the heading names the card's brand and ending whole in its
// 50 points, and the digits she types stop before the brand's logo, which
// keeps its 27 x 15 points at the field's end.
TEST_F(PayoutAccountRoadTest, TheHeadingIsWholeAndTheTypedDigitsStopBeforeTheLogo) {
    // The logos at the sizes the app draws them.
    ui::ImageRegistry::shared().add("logo_visa_small", {36, 12});
    ui::ImageRegistry::shared().add("logo_mastercard_small", {30, 18});
    struct Case {
        const char* name;
        // The roads are opened in different ways, so each case brings its own step. The lambdas
        // capture by reference and run within this test only.
        std::function<void()> open;
        const char* brand;
    };
    const Case cases[] = {
        {"forgotten passcode", [&] { openRoad(ForGotPinViewController::forgottenPasscode); }, "VISA"},
        {"payout account", [&] { openFromPayoutAccount("MASTERCARD"); }, "MASTERCARD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        // The frames read below are only settled after a layout pass.
        screen->view()->layoutIfNeeded();
        const std::string heading = screen->headerText(ForGotPinViewController::cardSection);
        // The heading holds the brand and then the ending, as in "X.1234"; checking both keeps a
        // half-filled text from passing the measurements below.
        ASSERT_NE(heading.find(c.brand), std::string::npos);
        ASSERT_NE(heading.find(".1234"), std::string::npos) << "the heading names the ending";
        auto label = ui::testing::findByText<ui::Label>(heading, screen->view());
        ASSERT_NE(label, nullptr) << "the heading is not drawn";
        EXPECT_EQ(label->frame().height(), 50);
        EXPECT_TRUE(drawnWhole(*label));

        typeCard(kCardDigits);
        auto row = std::dynamic_pointer_cast<TextFieldCustomCell>(
            screen->tblForgotlist()->cellForRowAtIndexPath({ForGotPinViewController::cardSection, 0}));
        ASSERT_NE(row, nullptr);
        auto field = row->txtInputFields();
        auto logo = row->imgViewCard();
        ASSERT_NE(logo->image(), nullptr);
        // With a left edge at the field's width less 25 and 27 points of width, the logo reaches 2
        // points beyond that width. The size is the same for both brands, although their images
        // are 36 x 12 and 30 x 18.
        EXPECT_EQ(logo->frame(), (ui::Rect{{field->frame().width() - 25, 15}, {27, 15}}));
        ASSERT_NE(field->window(), nullptr) << "the card row is not on screen";
        // The box the field draws its text in: after the title, before the right view.
        const double textLeft = field->showsLeftView() ? field->leftView()->frame().maxX() : 0;
        // Without a right view the text may run to the field's own edge, and the comparison with
        // the logo below would then fail.
        const double textRight = field->showsRightView() ? field->rightView()->frame().minX() : field->bounds().width();
        // Both edges are turned into window coordinates, as the frames of different views cannot
        // be compared directly.
        EXPECT_LE(field->convertToWindow({textRight, 0}).x, logo->convertToWindow({0, 0}).x)
            << "the typed digits run under the logo";
        EXPECT_LE(ui::TextMeasure::singleLine(field->text(), field->font()).width, textRight - textLeft)
            << "\"" << field->text() << "\" is cut";
        // A tap where the logo lies still starts her typing in the field.
        EXPECT_EQ(field->window()->hitTest(logo->convertToWindow({13, 7})), field);
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PayoutAccountRoadTest, CardDigitsChangeTheAccountAndReturnToTheProfile) {
    openFromPayoutAccount();
    ASSERT_NE(screen->cardField(), nullptr);
    EXPECT_EQ(screen->cardField()->placeholder(), "4925 0000 0000 1234");
    // Filled by the observer below; it stays null if no change is announced.
    std::shared_ptr<const platform::Value> posted;
    // Must be in place before Next is tapped, because the notification is posted while the update
    // is being answered.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        this, kChangeAccountNumberNotification, nullptr,
        [&](const platform::Notification& note) { posted = note.userInfo; });
    typeCard(kCardDigits);
    tapNext();
    // The block refers to the local `posted`, so it must not stay registered after the test has
    // ended.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    const auto updates = bodiesFor("UPDATE_ACCOUNT_NUMBER_URL");
    ASSERT_EQ(updates.size(), 1u);
    // The keys are compared in order. This is the card form; after BankID the last two give way to
    // isBankIdAuthenticated.
    EXPECT_EQ(updates[0].keys(), (std::vector<std::string>{"tokenID", "bankAccountNumber", "cardNumber", "cardId"}));
    const auto record = recordsFor("UPDATE_ACCOUNT_NUMBER_URL")[0];
    EXPECT_EQ(record.deciphered.at("bankAccountNumber"), "15032748217");
    EXPECT_EQ(record.deciphered.at("cardNumber"), kMaskedCard);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->find("AccountNumber")->describe(), "15032748217");
    EXPECT_EQ(CustomerProfile::customerProfileShareInsatnce()->accountNumber(), Text("15032748217"));
    EXPECT_TRUE(CustomerProfile::customerProfileShareInsatnce()->isUserdetailmodified());
    // The top screen is the profile again, so both the opener and the identity screen have gone
    // from the stack.
    EXPECT_EQ(nav()->topViewController(), profileScreen);
}

TEST_F(PayoutAccountRoadTest, AfterBankIdEveryUpdateSendsTheBankIdForm) {
    openFromPayoutAccount();
    // Digits are typed first on purpose, so that the screen has both proofs and has to choose
    // which form to send.
    typeCard(kCardDigits);
    screen->bankIDValidationCompletedWithSuccess(true, false);
    settle();
    EXPECT_TRUE(screen->isFromBankId());
    // The bank refuses this update (no logged-on customer); a second try
    // keeps the BankID form although card digits are typed.
    screen->updateAccountNumber();
    settle();
    const auto updates = bodiesFor("UPDATE_ACCOUNT_NUMBER_URL");
    ASSERT_EQ(updates.size(), 2u);
    for (const auto& body : updates)
        EXPECT_EQ(body.keys(), (std::vector<std::string>{"tokenID", "bankAccountNumber", "isBankIdAuthenticated"}));
}

TEST_F(PayoutAccountRoadTest, WithoutNetworkNothingIsSent) {
    openFromPayoutAccount();
    typeCard(kCardDigits);
    // Cut only now, so that opening the screen and typing are not disturbed and the alert can come
    // from the update alone.
    network->setReachable(false);
    screen->updateAccountNumber();
    settle();
    EXPECT_EQ(frontAlertMessage(), localized("NETWORK_NOT_AVAILABLE"));
    EXPECT_TRUE(recordsFor("UPDATE_ACCOUNT_NUMBER_URL").empty());
    EXPECT_EQ(nav()->topViewController(), screen);
}

// ---- the reactivation screen

class ReactivationTest : public RegistrationFixture {
protected:
    // Hides the fixture's template of the same name, so within these tests `open()` is this one.
    // It sets the details before the push and replaces `screen` on each call.
    void open() {
        screen = std::dynamic_pointer_cast<ReactivateViewContoller>(makeScreen(kReactivateViewContoller));
        screen->setReactivateScreenDetails(0);
        push(screen);
    }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    std::shared_ptr<ReactivateViewContoller> screen;
};

// Each row gives what is typed, how many deletions follow and what must be seen. Eight digits
// beginning with 4 or 9 turn Next on; eight beginning with 3 show the error; a shorter entry does
// neither.
TEST_F(ReactivationTest, TypingAMobileNumber) {
    struct Case {
        const char* what;
        std::string typed;
        int deletes;
        std::string field;
        bool next;
        bool error;
    };
    const Case cases[] = {
        {"a number starting with 4", "41234567", 0, "41234567", true, false},
        {"a number starting with 9", "98765432", 0, "98765432", true, false},
        {"a number starting with 3", "31234567", 0, "31234567", false, true},
        {"a ninth digit", "412345678", 0, "41234567", true, false},
        {"seven digits", "4123456", 0, "4123456", false, false},
        {"the eighth digit deleted", "41234567", 1, "4123456", false, false},
    };
    for (const auto& c : cases) {
        open();
        EXPECT_TRUE(screen->mobileNumTextField()->isFirstResponder()) << c.what;
        ui::testing::typeText(screen->mobileNumTextField(), c.typed);
        // Most rows have 0 here and delete nothing. The last one goes from eight digits to seven
        // and must turn Next off again.
        ui::testing::pressDelete(screen->mobileNumTextField(), c.deletes);
        EXPECT_EQ(screen->mobileNumTextField()->text(), c.field) << c.what;
        // The screen keeps its own copy of the number beside the field's text, and the two have to
        // agree after every kind of edit.
        EXPECT_EQ(screen->mutableStringMobile(), c.field) << c.what;
        EXPECT_EQ(nextEnabled(), c.next) << c.what;
        EXPECT_EQ(!screen->errorLabel()->isHidden(), c.error) << c.what;
        if (c.error) {
            EXPECT_EQ(screen->errorLabel()->text(), localized("ERROR_MOBILE_NUMBER_VALID")) << c.what;
        }
        nav()->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ReactivationTest, ADigitInTheMiddleLandsInTheSamePlace) {
    open();
    ui::testing::typeText(screen->mobileNumTextField(), "4123456");
    // Position 2 with length 0 is an insertion: "41", then "9", then "23456" gives "41923456". A
    // copy that only appended would end in 9 instead.
    screen->mobileNumTextField()->replaceText({2, 0}, "9");
    EXPECT_EQ(screen->mutableStringMobile(), "41923456");
    EXPECT_EQ(screen->mobileNumTextField()->text(), "41923456");
}

TEST_F(ReactivationTest, NextAsksForAReactivationCodeAndOpensTheSmsScreen) {
    // Emptied first, so that the number found there at the end can only have come from this
    // request.
    Utils::clearMobileNumberFromKeychain();
    open();
    ui::testing::typeText(screen->mobileNumTextField(), kCustomer);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    const auto requests = recordsFor("GENERATE_OTP_URL");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].json->find("profileReactivation")->describe(), "true");
    EXPECT_EQ(requests[0].deciphered.at("mobileNumber"), kCustomer);
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), kCustomer);
    auto sms = std::dynamic_pointer_cast<VeriFyMobileNumberViewController>(nav()->topViewController());
    ASSERT_NE(sms, nullptr);
    // Road 0 together with the reactivation flag is how the SMS screen knows that she is not a new
    // customer.
    EXPECT_EQ(sms->otpValidationScreen(), 0);
    EXPECT_TRUE(sms->isProfileReactive());
}

TEST_F(ReactivationTest, ARefusedNumberKeepsTheEntry) {
    Utils::clearMobileNumberFromKeychain();
    sim::BackendDouble::Fault refused;
    // The double answers with the bank's own error code, so the alert must show the text for 4002
    // and not the general server error.
    refused.errorCode = platform::Value("4002");
    backend->setFault("GENERATE_OTP_URL", refused);
    open();
    ui::testing::typeText(screen->mobileNumTextField(), kCustomer);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    EXPECT_EQ(nav()->topViewController(), screen);
    EXPECT_EQ(frontAlertMessage(), localized("ERROR_CODE_4002"));
    EXPECT_EQ(screen->mutableStringMobile(), kCustomer);
    // The number is kept on the phone only when the bank accepts it, while the entry on the screen
    // stays for her to correct.
    EXPECT_EQ(Utils::getMobileNumberFromKeychain(), "");
}

TEST_F(ReactivationTest, CancelReturnsToTheWalkthrough) {
    // Taken before the push, to compare with the very same screen afterwards.
    auto root = nav()->viewControllers().front();
    open();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    settle();
    EXPECT_EQ(nav()->topViewController(), root);
}

}  // namespace
}  // namespace kesto::testing
