// The payout-account screen (grouping, the account-number rule, the bank-name
// look-up and the card processor's page) and the terms screen (the two
// addresses, the acceptance box, activation and the first log-on).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/AppEnvironment.h"
#include "platform/DeviceInfo.h"
#include "platform/Resources.h"

#include "RegistrationFixture.h"

#include "cards/CardDetailsViewController.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/registration/AccountNumberViewController.h"
#include "onboarding/registration/TermsAndConditionViewController.h"

#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

// Drives the payout-account screen through the test kit's typing and taps. After settle() has let
// requests finish, the tests compare what the screen shows with the requests the back-end double
// recorded. openScreen() has to come first, because the other helpers read the screen it keeps.
class PayoutAccountTest : public RegistrationFixture {
protected:
    // Replaces the kept screen, so a test that loops over cases reads the newest one through
    // shown() and nextEnabled().
    std::shared_ptr<AccountNumberViewController> openScreen() {
        screen = open<AccountNumberViewController>(kAccountNumberViewController);
        return screen;
    }
    // The text with its grouping dots; strActualAccountNumber() holds the same number as plain
    // digits.
    std::string shown() { return screen->txtAccountNumber()->text(); }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }

    std::shared_ptr<AccountNumberViewController> screen;
};

// Types one digit at a time, so the dots are checked after every key and not just on the finished
// number.
TEST_F(PayoutAccountTest, DigitsAreGroupedFourTwoFiveAndDeletedFromTheEnd) {
    openScreen();
    // Entry i is the text after i + 1 digits. A dot comes with the first digit of the next group,
    // not with the last of the one before: four digits give "0123", the fifth gives "0123.4".
    const std::vector<std::string> expected = {"0",         "01",         "012",         "0123",
                                               "0123.4",    "0123.45",    "0123.45.6",   "0123.45.67",
                                               "0123.45.678", "0123.45.6789", "0123.45.67890"};
    const std::string digits = "01234567890";
    for (size_t i = 0; i < digits.size(); ++i) {
        ui::testing::typeText(screen->txtAccountNumber(), digits.substr(i, 1));
        EXPECT_EQ(shown(), expected[i]);
    }
    // The number is full at eleven digits, so a twelfth leaves the text as it was.
    ui::testing::typeText(screen->txtAccountNumber(), "1");
    EXPECT_EQ(shown(), "0123.45.67890");

    // Deleting the only digit of a group takes its dot along: seven digits show "0123.45.6", and
    // one delete leaves "0123.45" with no trailing dot. The last row has no dot to lose.
    struct Deletion {
        std::string from;
        std::string to;
    } deletions[] = {{"0123456", "0123.45"}, {"01234", "0123"}, {"012", "01"}};
    for (const auto& d : deletions) {
        SCOPED_TRACE(d.from);
        // A new screen for each row, so digits left from the row before don't count towards this
        // one.
        openScreen();
        ui::testing::typeText(screen->txtAccountNumber(), d.from);
        ui::testing::pressDelete(screen->txtAccountNumber());
        EXPECT_EQ(shown(), d.to);
    }
}

TEST_F(PayoutAccountTest, AnInvalidNumberIsMarkedAndNotLookedUp) {
    openScreen();
    // Eleven digits, so it is the digits themselves that are refused and not an unfinished number.
    ui::testing::typeText(screen->txtAccountNumber(), "15032748218");
    settle();
    EXPECT_EQ(screen->errorLabel()->text(), localized("ACCOUNT_NOT_VALID"));
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_FALSE(nextEnabled());
    // The refusal has to come from the screen itself: no request may leave for a number that fails
    // the rule.
    EXPECT_TRUE(recordsFor("GET_BANK_NAME").empty());
}

TEST_F(PayoutAccountTest, AValidNumberShowsItsBanksName) {
    openScreen();
    ui::testing::typeText(screen->txtAccountNumber(), kAccountNumber);
    settle();
    const auto records = recordsFor("GET_BANK_NAME");
    // Typing ten digits before the last one must not have sent anything, so exactly one request is
    // expected. The assertion also guards the index below.
    ASSERT_EQ(records.size(), 1u);
    // The number travels enciphered and without dots; the double keeps what it deciphered.
    EXPECT_EQ(records[0].deciphered.at("accountNumber"), kAccountNumber);
    EXPECT_TRUE(nextEnabled());
    EXPECT_EQ(screen->lblBankName()->text(), "Kesto Sparebank");
    EXPECT_FALSE(screen->lblBankName()->isHidden());
}

TEST_F(PayoutAccountTest, TheLastDigitTypedWithTheCursorEarlierStillCompletesTheNumber) {
    openScreen();
    const std::string number = kAccountNumber;
    // Ten of the eleven digits, which leaves just the last one to be placed.
    ui::testing::typeText(screen->txtAccountNumber(), number.substr(0, 10));
    // The cursor stands after the third digit; the digit goes to the end all the same.
    ASSERT_TRUE(screen->txtAccountNumber()->replaceText({3, 0}, number.substr(10)) == false);
    // The edit above returns false, yet the digit is in the number: the screen has put it at the
    // end itself instead of letting the field insert it at the cursor. Inserted after the third
    // digit it would have given a different number.
    EXPECT_EQ(screen->strActualAccountNumber(), number);
    settle();
    EXPECT_EQ(recordsFor("GET_BANK_NAME").size(), 1u);
    EXPECT_TRUE(nextEnabled());
}

TEST_F(PayoutAccountTest, AnAnswerForANumberChangedMeanwhileIsIgnored) {
    openScreen();
    ui::testing::typeText(screen->txtAccountNumber(), kAccountNumber);
    // The look-up is on its way when the customer takes the last digit back.
    ui::testing::pressDelete(screen->txtAccountNumber());
    // Settling has to wait until after the delete. Settled earlier, the answer would arrive while
    // the number still matched, and the case would not be tested.
    settle();
    // Shows that the look-up did go out, so Next stays disabled because the answer was ignored and
    // not because nothing was asked.
    EXPECT_EQ(recordsFor("GET_BANK_NAME").size(), 1u);
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(screen->lblBankName()->isHidden());
}

TEST_F(PayoutAccountTest, ALookUpRefusedByTheServiceDisablesNext) {
    // An answer that carries an error code, as opposed to the HTTP failure the log-on test sets
    // through status.
    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value("1024");
    backend->setFault("GET_BANK_NAME", refused);
    openScreen();
    ui::testing::typeText(screen->txtAccountNumber(), kAccountNumber);
    settle();
    EXPECT_FALSE(nextEnabled());
    EXPECT_TRUE(ui::testing::frontmostAlert());
}

// The second look-up asks by the four digits shown, unenciphered, only while
// no bank name has come, and puts the name it gets into the name label.
TEST_F(PayoutAccountTest, TheLookUpByTheFirstFourDigits) {
    // One row per case: what is typed, how many digits are then deleted, whether the service
    // refuses, and what must follow. In "a name came already" all eleven digits are typed and
    // seven deleted, which leaves four as in the first row, so only the name received earlier can
    // hold the request back.
    const struct {
        const char* name;
        std::string typed;
        int deletes;
        bool refused;
        bool sent;
        const char* label;
        bool received;
    } cases[] = {
        {"four digits shown", "1503", 0, false, true, "Kesto Sparebank", true},
        {"three digits shown", "150", 0, false, false, "", false},
        {"five digits shown", "15032", 0, false, false, "", false},
        {"a name came already", kAccountNumber, 7, false, false, "", true},
        {"refused by the service", "1503", 0, true, true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Faults stay set until cleared, so a refusal from one row would otherwise reach the rows
        // after it.
        backend->clearFaults();
        if (c.refused) {
            sim::BackendDouble::Fault refused;
            refused.errorCode = platform::Value("1024");
            backend->setFault("GET_BANK_NAME_URL", refused);
        }
        openScreen();
        ui::testing::typeText(screen->txtAccountNumber(), c.typed);
        settle();
        ui::testing::pressDelete(screen->txtAccountNumber(), c.deletes);
        // Only the row with deletes has typed a whole number, so only there has the first look-up
        // brought a name. Deleting digits afterwards does not reset the flag.
        ASSERT_EQ(screen->isReceivedBankName(), c.deletes > 0);
        // What the first look-up showed is not what this one is checked by.
        screen->lblBankName()->setText("");
        // The double's records add up over the rows, so each row is judged by the difference. The
        // first row sends one request, and the second must leave the count unchanged.
        const size_t before = recordsFor("GET_BANK_NAME_URL").size();
        screen->setBankNameFromService();
        settle();
        const auto records = recordsFor("GET_BANK_NAME_URL");
        ASSERT_EQ(records.size() - before, c.sent ? 1u : 0u);
        if (c.sent) {
            const auto& json = records.back().json;
            ASSERT_TRUE(json);
            // Compares whole lists, so an extra field or a changed order fails as well.
            EXPECT_EQ(json->keys(), (std::vector<std::string>{"tokenID", "accountNumber"}));
            EXPECT_EQ(json->get("accountNumber"), platform::Value(c.typed));
            EXPECT_EQ(json->get("tokenID"), platform::Value(Utils::getTokenID().value_or("")));
        }
        EXPECT_EQ(screen->lblBankName()->text(), c.label);
        EXPECT_EQ(screen->isReceivedBankName(), c.received);
        EXPECT_EQ(ui::testing::frontmostAlert().has_value(), c.refused);
        if (c.refused) {
            // Answered here so that the alert is not still in front when a later row checks for
            // one.
            EXPECT_TRUE(ui::testing::answerAlert(0));
        }
        // Takes this row's screen off the navigation stack before the next row opens its own.
        nav()->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PayoutAccountTest, NextRegistersTheAccountAndOpensTheCardProcessorsPage) {
    // Comes before the screen is opened in both tests that register the account; those that only
    // look up a bank name do without it.
    confirmSmsCode();
    openScreen();
    ui::testing::typeText(screen->txtAccountNumber(), kAccountNumber);
    settle();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    const auto records = recordsFor("ADD_ACCOUNT_NUMBER_URL");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deciphered.at("bankAccountNumber"), kAccountNumber);
    auto page = std::dynamic_pointer_cast<CardDetailsViewController>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cardDetailScreenName(), CardDetailsViewController::registration);
    // The page needs the transaction id from the registration's answer; the next test removes that
    // field and expects no page.
    EXPECT_FALSE(page->strPspTransactionId().empty());
}

TEST_F(PayoutAccountTest, ARegistrationWithoutATransactionIdStaysOnTheScreen) {
    confirmSmsCode();
    sim::BackendDouble::Fault noId;
    // The registration otherwise succeeds; the answer merely lacks this one field.
    noId.removeFields = {"pspTransactionId"};
    backend->setFault("ADD_ACCOUNT_NUMBER_URL", noId);
    openScreen();
    ui::testing::typeText(screen->txtAccountNumber(), kAccountNumber);
    settle();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    EXPECT_EQ(frontAlertMessage(), platform::Resources::main().text("Psp Connection error."));
    // Were the look-up to give the key back for a missing text, both sides of the check above
    // would be the same key and it would pass. This line catches that.
    EXPECT_NE(frontAlertMessage(), "Psp Connection error.") << "a text, not its key";
    // The card processor's page must not have been pushed on top.
    EXPECT_EQ(nav()->topViewController(), screen);
}

// Drives the terms screen: addresses go into the two rows, a tap on the box checks them, and the
// create button sends the activation followed by the log-on. As in the payout tests, openScreen()
// comes before the other helpers.
class TermsTest : public RegistrationFixture {
protected:
    std::shared_ptr<TermsAndConditionViewController> openScreen() {
        screen = open<TermsAndConditionViewController>(kTermsAndConditionViewController);
        return screen;
    }
    // Clears each field first, so the helper can be called on rows that already hold text. An
    // empty address just leaves its row cleared. A failed assertion in here ends the helper and
    // not the calling test.
    void typeAddresses(const std::string& first, const std::string& second) {
        for (int row = 0; row < 2; ++row) {
            auto field = screen->emailRow(row)->txtInputFields();
            field->setText("");
            ASSERT_TRUE(ui::testing::typeText(field, row == 0 ? first : second));
        }
    }

    // The picture the acceptance box shows: an empty box, a ticked one, or none.
    std::string boxPicture() const {
        // A box without an image gives a readable mismatch instead of a null access.
        const auto image = screen->checkbox()->currentImage();
        return image ? image->name() : "no picture";
    }

    std::shared_ptr<TermsAndConditionViewController> screen;
};

TEST_F(TermsTest, TheViewMovesAboveTheTopAndBackUnderTheBar) {
    openScreen();
    const ui::Size size = screen->view()->frame().size;
    // The tops are absolute positions. The third move goes from 64 back to -50, which a shift that
    // added up or was applied only once would miss.
    const struct {
        bool up;
        double top;
    } moves[] = {{true, -50}, {false, 64}, {true, -50}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move.up);
        screen->setViewUp(move.up);
        settle();
        EXPECT_EQ(screen->view()->frame().origin.y, move.top);
        // Only the origin may change; the size was taken before the first move.
        EXPECT_EQ(screen->view()->frame().size, size);
    }
}

TEST_F(TermsTest, TheBoxTakesTwoValidAddressesThatMatchInAnyCase) {
    // An empty message means the box is accepted, and every expectation below follows from that.
    // "nora@" is typed twice so that the rows match and only validity can fail. With the second
    // address missing, the validity message wins over the mismatch one.
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        std::string message;  // key; "" when the box is ticked
    } cases[] = {
        {"the same address", "nora@epost.no", "nora@epost.no", ""},
        {"letter case aside", "Nora@Epost.NO", "nora@epost.no", ""},
        {"two addresses", "nora@epost.no", "nora@epost.com", "ERROR_EMAILID_NOTCORRECT"},
        {"no domain", "nora@", "nora@", "ERROR_VALID_EMAILID"},
        {"the second missing", "nora@epost.no", "", "ERROR_VALID_EMAILID"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen();
        typeAddresses(c.first, c.second);
        EXPECT_EQ(boxPicture(), "uncheckBold");
        ASSERT_TRUE(ui::testing::tap(screen->checkbox()));
        EXPECT_EQ(screen->checkbox()->isSelected(), c.message.empty());
        EXPECT_EQ(boxPicture(), c.message.empty() ? "checked-black" : "uncheckBold");
        EXPECT_EQ(screen->createProfileBtn()->isEnabled(), c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(screen->errorLabel()->text(), localized(c.message));
        }
    }
}

TEST_F(TermsTest, EditingAnAddressWithdrawsTheAcceptance) {
    openScreen();
    typeAddresses("nora@epost.no", "nora@epost.no");
    ASSERT_TRUE(ui::testing::tap(screen->checkbox()));
    ASSERT_TRUE(screen->createProfileBtn()->isEnabled());
    // One more letter in the second row is enough; the acceptance falls away with the edit itself,
    // without another tap on the box.
    ui::testing::typeText(screen->emailRow(1)->txtInputFields(), "x");
    EXPECT_FALSE(screen->checkbox()->isSelected());
    EXPECT_EQ(boxPicture(), "uncheckBold");
    EXPECT_FALSE(screen->createProfileBtn()->isEnabled());
}

// The terms screen on a phone of a given height. On the 3.5-inch one (320 x
// 480 points) the form and the bottom area stand 45 points higher while she
// types, an address message comes as an alert with no title instead of the
// line, and a touch outside the fields moves them back while the box is
// empty instead of putting the keyboard away.
struct TermsPhoneCase {
    const char* name;
    double screenHeight;
    // How far the form stands above its normal place: with 45 its top is at -45.
    double lift;
    // Also stands for the keyboard rule: where the message is an alert, a touch outside leaves the
    // field focused.
    bool messageAsAlert;
};

// GoogleTest finds this by the argument's namespace, so it must stay beside the type. Without it a
// failing case would be printed as raw bytes.
void PrintTo(const TermsPhoneCase& c, std::ostream* out) { *out << c.name; }

class TermsOnPhoneTest : public TermsTest, public ::testing::WithParamInterface<TermsPhoneCase> {
protected:
    // Replaces the inherited SetUp without calling it, because the screen height has to be known
    // when the app is launched.
    void SetUp() override { launchOnPhone(GetParam().screenHeight); }
};

TEST_P(TermsOnPhoneTest, TheBoxStaysInSightAndDifferentAddressesAreTold) {
    const auto& c = GetParam();
    openScreen();
    settle();
    // The bottom area stands 10 points under the form's header and two rows.
    const double bottomTop = 45 + 2 * 45 + 10;
    // The first row has the focus as soon as the screen is open, which is why the lift is already
    // there before anything is typed.
    ASSERT_TRUE(screen->emailRow(0)->txtInputFields()->isFirstResponder());
    EXPECT_DOUBLE_EQ(screen->formTable()->frame().minY(), -c.lift);
    // The unlifted top is 45 + 90 + 10 = 145, so the small phone has the area at 100 and the
    // others at 145.
    EXPECT_DOUBLE_EQ(screen->bottomView()->frame().minY(), bottomTop - c.lift);

    // Both addresses are valid, so the refusal can only be about the mismatch.
    typeAddresses("nora@epost.no", "nora@epost.com");
    ASSERT_TRUE(ui::testing::tap(screen->checkbox()));
    EXPECT_FALSE(screen->checkbox()->isSelected());
    const auto alert = ui::testing::frontmostAlert();
    EXPECT_EQ(alert.has_value(), c.messageAsAlert);
    EXPECT_EQ(screen->errorLabel()->isHidden(), c.messageAsAlert);
    if (c.messageAsAlert && alert) {
        EXPECT_EQ(alert->title, "");
        EXPECT_EQ(alert->message, localized("ERROR_EMAILID_NOTCORRECT"));
        ASSERT_TRUE(ui::testing::answerAlert(localized("OK_BUTTON_TEXT")));
    } else {
        EXPECT_EQ(screen->errorLabel()->text(), localized("ERROR_EMAILID_NOTCORRECT"));
    }

    // The box is still empty because the tap was refused. On the small phone this moves the form
    // from -45 back to 0; on the others it is at 0 already and the touch only takes the focus
    // away.
    screen->touchesBegan();
    EXPECT_DOUBLE_EQ(screen->formTable()->frame().minY(), 0);
    EXPECT_DOUBLE_EQ(screen->bottomView()->frame().minY(), bottomTop);
    // Only the taller phones put the keyboard away at a touch outside while the box is empty.
    EXPECT_EQ(screen->emailRow(1)->txtInputFields()->isFirstResponder(), c.messageAsAlert);
}

// The last argument names each case after its phone. The names become part of the test names, so
// they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, TermsOnPhoneTest,
                         ::testing::Values(TermsPhoneCase{"SmallPhone", 480, 45, true},
                                           TermsPhoneCase{"TallPhone", 568, 0, false},
                                           TermsPhoneCase{"LargePhone", 736, 0, false}),
                         [](const ::testing::TestParamInfo<TermsPhoneCase>& info) { return std::string(info.param.name); });

TEST_F(TermsTest, AfterActivationAFailedLogOnIsRetriedWithoutActivatingAgain) {
    // The fixture's customer stands in for the new one: her number and passcode.
    Utils::setMobileNumber(std::string("98765432"));
    Utils::setPinNumber(std::string("1357"));
    sim::BackendDouble::Fault activated;
    // This code is the answer the screen takes for a successful activation, although it is set
    // through the double's fault settings.
    activated.errorCode = platform::Value("9000");
    backend->setFault("ACTIVATE_PROFILE_URL", activated);
    sim::BackendDouble::Fault down;
    down.status = 500;
    // Only the first log-on fails; the retry gets the double's normal answer.
    down.once = true;
    backend->setFault("LOGIN_P2P_USER_URL", down);

    openScreen();
    typeAddresses("Nora@epost.no", "nora@epost.no");
    ASSERT_TRUE(ui::testing::tap(screen->checkbox()));
    ASSERT_TRUE(ui::testing::tap(screen->createProfileBtn()));
    settle();
    EXPECT_EQ(frontAlertMessage(), localized("SERVER_PROCESSING_ERROR"));
    ASSERT_TRUE(ui::testing::answerAlert(0));
    const auto activations = bodiesFor("ACTIVATE_PROFILE_URL");
    // The failed log-on came after a single activation, and the count must still be one after the
    // retry.
    ASSERT_EQ(activations.size(), 1u);
    // The first address as typed.
    EXPECT_EQ(activations[0].find("emailAddress")->describe(), "Nora@epost.no");
    EXPECT_EQ(activations[0].find("invoiceOpted")->describe(), "X");
    // The activated addresses are locked: a correction could not reach the back end.
    for (int row = 0; row < 2; ++row) {
        auto field = screen->emailRow(row)->txtInputFields();
        // Checked while the log-on is still outstanding, since the retry then uses the same button
        // with the addresses unchanged.
        EXPECT_FALSE(field->isEnabled());
        EXPECT_FALSE(ui::testing::typeText(field, "x"));
        EXPECT_EQ(field->text(), row == 0 ? "Nora@epost.no" : "nora@epost.no");
    }

    // The same button as before, but now it must go straight to the log-on: activations stay at
    // one while log-ons rise to two.
    ASSERT_TRUE(ui::testing::tap(screen->createProfileBtn()));
    settle();
    EXPECT_EQ(bodiesFor("ACTIVATE_PROFILE_URL").size(), 1u);
    const auto logOns = bodiesFor("LOGIN_P2P_USER_URL");
    ASSERT_EQ(logOns.size(), 2u);
    // find() gives null for a field that was not sent. The acceptance is left out altogether,
    // while touchToken is sent with an empty value.
    EXPECT_EQ(logOns[1].find("isTermsConditionsAccepted"), nullptr);
    EXPECT_EQ(logOns[1].find("touchToken")->describe(), "");

    ASSERT_NE(std::dynamic_pointer_cast<HomeTabBarController>(nav()->topViewController()), nullptr);
    EXPECT_EQ(ui::testing::frontmostAlert()->title, localized("PROFILE_CREATION_MESSAGE_HEADING"));
    // The fallback "x" tells the two cases apart: the passcode must be kept as an empty string,
    // and a missing value would fail.
    EXPECT_EQ(Utils::getPinNumber().value_or("x"), "");
    EXPECT_EQ(Utils::getAuthToken(), Utils::getTokenID());
    // The same key and value that AppOnDouble::setUp() stores for a customer who already uses the
    // app.
    const auto launched = platform::UserDefaults::standard()->objectForKey("Application Launched First Time");
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->describe(), "Already Launched First");
}

TEST_F(TermsTest, AfterABankIdCheckTheActivationAndTheLogOnReportIt) {
    Utils::setMobileNumber(std::string("98765432"));
    Utils::setPinNumber(std::string("1357"));
    sim::BackendDouble::Fault bankIdFirst;
    bankIdFirst.errorCode = platform::Value("1026");
    // Answers only the first activation this way, so the customer is sent to the BankID check
    // before anything is activated.
    bankIdFirst.once = true;
    backend->setFault("ACTIVATE_PROFILE_URL", bankIdFirst);
    openScreen();
    typeAddresses("nora@epost.no", "nora@epost.no");
    ASSERT_TRUE(ui::testing::tap(screen->checkbox()));
    ASSERT_TRUE(ui::testing::tap(screen->createProfileBtn()));
    settle();
    while (ui::testing::frontmostAlert()) ASSERT_TRUE(ui::testing::answerAlert(0));
    // Before the check has been passed the field is absent, not sent as zero.
    EXPECT_EQ(bodiesFor("ACTIVATE_PROFILE_URL")[0].find("forcedBankIDAuthenticated"), nullptr);

    // The BankID page passed the check: the status is kept and the screen told.
    sim::BackendDouble::Fault activated;
    activated.errorCode = platform::Value("9000");
    backend->setFault("ACTIVATE_PROFILE_URL", activated);
    // The flag and the status have to be in place before the notification is posted, because the
    // screen responds by activating again without another tap and reports the check in that
    // request.
    Utils::setBankidAuthReqFor1026(true);
    Utils::setBankIDStatus(1);
    platform::NotificationCenter::defaultCenter().post("BankID_Notification");
    settle();
    const auto activations = bodiesFor("ACTIVATE_PROFILE_URL");
    ASSERT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1].find("forcedBankIDAuthenticated")->describe(), "1");
    const auto logOns = bodiesFor("LOGIN_P2P_USER_URL");
    // A single log-on shows that the first, unfinished activation did not lead to one.
    ASSERT_EQ(logOns.size(), 1u);
    EXPECT_EQ(logOns[0].find("forcedBankIDAuthenticated")->describe(), "1");
    // The flag is used up by the finished log-on, so it does not carry over to a later one.
    EXPECT_FALSE(Utils::getBankidAuthReqFor1026());
    EXPECT_NE(std::dynamic_pointer_cast<HomeTabBarController>(nav()->topViewController()), nullptr);
}

TEST_F(TermsTest, CancelDeletesTheHalfMadeProfileEvenWhenSomeoneIsLoggedOn) {
    passIdentityCheck();
    // Marks a customer as logged on, a state that must not keep the cancel from deleting the
    // profile.
    AppDelegate::shared()->setIsUserLogin(true);
    openScreen();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    // Buttons are counted from zero, so this is the alert's second one, which confirms the cancel.
    ASSERT_TRUE(ui::testing::answerAlert(1));
    settle();
    EXPECT_EQ(recordsFor("DELETE_INCOMPLETE_P2P_PROFILE_URL").size(), 1u);
}

}  // namespace
}  // namespace kesto::testing
