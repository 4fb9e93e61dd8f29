// The identification screen: the typing rules of each field, the order in
// which the rows open, Next with its identity check, the names the service
// sends back, and the loader when the session chain fails first.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RegistrationFixture.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/forms/ErrorCell.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/SessionValues.h"

#include "app/AppEnvironment.h"
#include "platform/DeviceInfo.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using Row = CustomerIdentificationViewController::Row;
using bridge::localized;

// Drives the form as a customer would. openForm replaces screen with a newly opened form, and
// field, nextEnabled, message and fillForm all work on that one, so openForm has to come first in
// a test.
class CustomerIdentificationTest : public RegistrationFixture {
protected:
    std::shared_ptr<CustomerIdentificationViewController> openForm() {
        screen = open<CustomerIdentificationViewController>(kCustomerIdentificationViewController);
        return screen;
    }
    std::shared_ptr<UITextFieldDiabledCP> field(Row row) { return screen->field(row); }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    // Text left in a hidden label does not count as a message: the customer cannot see it, so the
    // tests get "" for it.
    std::string message() { return screen->errorLabel()->isHidden() ? "" : screen->errorLabel()->text(); }
    // The order follows the rows: a valid identity number opens the first name, and typing there
    // opens the last name, so a row filled too early would still be closed. A failed ASSERT here
    // leaves this helper but not the calling test, which runs on with a half-filled form.
    void fillForm(const std::string& mobile) {
        ASSERT_TRUE(ui::testing::typeText(field(Row::identityRow), kIdentityNumber));
        ASSERT_TRUE(ui::testing::typeText(field(Row::firstNameRow), "Nora"));
        ASSERT_TRUE(ui::testing::typeText(field(Row::lastNameRow), "Dahl"));
        ASSERT_TRUE(ui::testing::typeText(field(Row::mobileRow), mobile));
    }

    std::shared_ptr<CustomerIdentificationViewController> screen;
};

// Types each case into a form of its own and compares four things: the text left in the field, the
// message, whether the first name has opened, and Next.
TEST_F(CustomerIdentificationTest, IdentityNumberKeepsToDayMonthAndCheckDigits) {
    struct Case {
        const char* name;
        std::string typed;
        // Shorter than typed where the field refuses a character.
        std::string shown;
        std::string message;  // key; "" for none
        bool firstNameOpen;
    };
    // In "152" the 15 is taken as the day and the 2 is refused as the first digit of a month, so
    // "15" stays. A refused digit gives no message. The wrong check digit is different: all eleven
    // digits stay in the field, and the error appears once the number is complete.
    const Case cases[] = {
        {"a day cannot start with 4", "4", "", "", false},
        {"a day may start with 3", "3", "3", "", false},
        {"a month cannot start with 2", "152", "15", "", false},
        {"a month may start with 1", "151", "151", "", false},
        {"a wrong check digit", "15058510171", "15058510171", "ERROR_NATIONAL_IDENTITY_SSN_NUMBER", false},
        {"a valid number opens the first name", kIdentityNumber, kIdentityNumber, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so that digits and messages from the case before cannot mix
        // in.
        openForm();
        ui::testing::typeText(field(Row::identityRow), c.typed);
        EXPECT_EQ(field(Row::identityRow)->text(), c.shown);
        // An empty key stands for no message and must not go through localized; it is compared
        // with the "" that message() gives for a hidden label.
        EXPECT_EQ(message(), c.message.empty() ? "" : localized(c.message));
        EXPECT_EQ(field(Row::firstNameRow)->isEnabled(), c.firstNameOpen);
        // Holds for the valid number too: an identity number alone does not complete the form.
        EXPECT_FALSE(nextEnabled());
    }
}

TEST_F(CustomerIdentificationTest, ATwelfthDigitIsNotAddedAndMovesOnToTheFirstName) {
    openForm();
    // The extra digit is dropped, but typing it still has an effect: the cursor moves to the first
    // name, which the complete number has opened.
    ui::testing::typeText(field(Row::identityRow), std::string(kIdentityNumber) + "5");
    EXPECT_EQ(field(Row::identityRow)->text(), kIdentityNumber);
    // The controller holds the number apart from the field's text, so both must have refused the
    // twelfth digit.
    EXPECT_EQ(screen->mutableStringSSN(), kIdentityNumber);
    EXPECT_TRUE(field(Row::firstNameRow)->isFirstResponder());
}

// A refused character is left out and typing goes on after it: "O'Neil" loses the apostrophe and
// keeps the letters that follow, giving "ONeil". The space in "Ola Nordmann" stays because it is
// not the first character.
TEST_F(CustomerIdentificationTest, NamesTakeOnlyTheNameCharacterSet) {
    struct Case {
        const char* typed;
        const char* shown;
    } cases[] = {
        {" Ola", "Ola"},           // no leading space
        {"Ola Nordmann", "Ola Nordmann"},
        {"O'Neil", "ONeil"},       // no apostrophe
        {"Ola2", "Ola"},           // no digit
        {"Åsa-Ødegård", "Åsa-Ødegård"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openForm();
        // Without a valid identity number the first name would still be closed and take no typing.
        ui::testing::typeText(field(Row::identityRow), kIdentityNumber);
        ui::testing::typeText(field(Row::firstNameRow), c.typed);
        EXPECT_EQ(field(Row::firstNameRow)->text(), c.shown);
    }
    // Typing in the first name opens the last name.
    EXPECT_TRUE(field(Row::lastNameRow)->isEnabled());
}

TEST_F(CustomerIdentificationTest, ANameOf256CharactersTakesNoMore) {
    openForm();
    ui::testing::typeText(field(Row::identityRow), kIdentityNumber);
    // Set directly rather than typed, so the single keystroke that follows is the one that goes
    // over the limit.
    field(Row::firstNameRow)->setText(std::string(256, 'a'));
    ui::testing::typeText(field(Row::firstNameRow), "b");
    EXPECT_EQ(field(Row::firstNameRow)->text(), std::string(256, 'a'));
    EXPECT_EQ(message(), localized("ERROR_FIRST_NAME_LENGTH_EXCEEDED"));
}

TEST_F(CustomerIdentificationTest, AMobileNumberMustStartWithFourOrNine) {
    openForm();
    // Eight digits, the full length, so the first digit is what causes the message and keeps Next
    // shut.
    fillForm("31234567");
    EXPECT_EQ(message(), localized("ERROR_MOBILE_NUMBER_VALID"));
    EXPECT_FALSE(nextEnabled());

    openForm();
    fillForm(kMobileNumber);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(nextEnabled());
}

// Follows one successful pass through Next: the request with its deciphered fields, the mobile
// number kept in Utils, the screen that opens, and the loader taken down again.
TEST_F(CustomerIdentificationTest, NextChecksTheIdentityAndOpensTheSmsCodeScreen) {
    openForm();
    fillForm(kMobileNumber);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    // The check is answered after the tap returns, so the records and the top screen are read once
    // things have settled.
    settle();
    const auto records = recordsFor("VALIDATE_SSN_URL");
    // Stops the test here if the count is wrong, since records[0] is read next.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deciphered.at("socialSecurityNumber"), kIdentityNumber);
    EXPECT_EQ(records[0].deciphered.at("mobileNumber"), kMobileNumber);
    EXPECT_EQ(Utils::getMobileNumber(), kMobileNumber);
    // The cast gives null when another kind of screen is on top, so the assertion below also
    // checks which screen was opened.
    auto sms = std::dynamic_pointer_cast<VeriFyMobileNumberViewController>(nav()->topViewController());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->otpValidationScreen(), 1);
    EXPECT_FALSE(sms->isProfileReactive());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(CustomerIdentificationTest, NamesTheServiceSendsBackAreWrittenSafelyIntoTheNextBody) {
    // Holds a double quote and a backslash, the two characters that would break a JSON string if
    // they were written into the body unescaped.
    const std::string returned = "Ola \"Q\" \\ Nordmann";
    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value("1024");
    refused.setFields = {{"firstName", platform::Value(returned)}};
    // The fault applies to the first request alone; the second Next gets the ordinary answer.
    refused.once = true;
    backend->setFault("VALIDATE_SSN_URL", refused);
    openForm();
    fillForm(kMobileNumber);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    // Whatever the code, the service's name replaces the typed one.
    EXPECT_EQ(field(Row::firstNameRow)->text(), returned);
    // The refusal shows an alert, which has to be answered before Next is tapped again.
    ASSERT_TRUE(ui::testing::answerAlert(0));

    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    const auto bodies = bodiesFor("VALIDATE_SSN_URL");
    ASSERT_EQ(bodies.size(), 2u);
    // Must hold before find is used: a quote left unescaped in the name would show up here as a
    // body that does not parse.
    ASSERT_TRUE(bodies[1].isObject()) << "the body is not JSON";
    EXPECT_EQ(bodies[1].find("firstName")->describe(), returned);
    // The service sent back no last name, so the typed one is still there.
    EXPECT_EQ(bodies[1].find("lastName")->describe(), "Dahl");
}

TEST_F(CustomerIdentificationTest, TheLoaderComesDownWhenTheSessionChainFailsFirst) {
    openForm();
    fillForm(kMobileNumber);
    // The held token is the authorised one: the chain must fetch a new one first.
    Utils::setAuthToken(Utils::getTokenID());
    sim::BackendDouble::Fault down;
    down.status = 500;
    backend->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", down);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    // Together with the next line this shows where the chain stopped: the token was asked for, and
    // the identity check was never sent. The loader therefore has to come down without any answer
    // from that check.
    EXPECT_FALSE(recordsFor("REQUEST_UNAUTHORIZED_TOKEN_URL").empty());
    EXPECT_TRUE(recordsFor("VALIDATE_SSN_URL").empty());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(CustomerIdentificationTest, LeavingAFieldTellsWhatIsMissing) {
    struct Case {
        const char* name;
        Row row;
        std::string typed;
        std::string message;  // key
        // Whether the row also takes the error background. The empty first name shows its message
        // without it.
        bool marked;
    } cases[] = {
        {"an identity number left empty", Row::identityRow, "", "ERROR_EMPTY_NATIONAL_IDENTITY_NUMBER", true},
        {"an identity number cut short", Row::identityRow, "15058", "ERROR_NATIONAL_IDENTITY_11_DIGIT", true},
        {"a first name left empty", Row::firstNameRow, "", "ERROR_FIRST_NAME", false},
        {"a mobile number cut short", Row::mobileRow, "4123", "ERROR_MOBILE_NUMBER_8_DIGIT", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        // The later rows are closed at first, so the ones before them are filled with the least
        // that opens them. For the first name, deleting its single "N" leaves the field empty but
        // already open.
        if (c.row != Row::identityRow) {
            ui::testing::typeText(field(Row::identityRow), kIdentityNumber);
            ui::testing::typeText(field(Row::firstNameRow), "N");
            ui::testing::typeText(field(Row::lastNameRow), "D");
            if (c.row == Row::firstNameRow) ui::testing::pressDelete(field(Row::firstNameRow));
        }
        ui::testing::typeText(field(c.row), c.typed);
        // Puts the cursor in the field and takes it out again, so the check on leaving runs even
        // in the cases where nothing is typed.
        field(c.row)->becomeFirstResponder();
        field(c.row)->resignFirstResponder();
        EXPECT_EQ(message(), localized(c.message));
        EXPECT_EQ(screen->rowCell(c.row)->backgroundColor() == ErrorCell::errorBackgroundColor(), c.marked);
    }
}

TEST_F(CustomerIdentificationTest, ComingBackFromTheBackgroundLeavingAFieldSaysNothing) {
    openForm();
    // Five of eleven digits: leaving the field would normally bring the message about the length,
    // so its absence below is due to the background flag.
    ui::testing::typeText(field(Row::identityRow), "15058");
    AppDelegate::shared()->setIsFromBackGround(true);
    // The field refuses to give up the cursor, so she can go on typing where she was.
    EXPECT_FALSE(field(Row::identityRow)->resignFirstResponder());
    EXPECT_TRUE(field(Row::identityRow)->isFirstResponder());
    EXPECT_EQ(message(), "");
}

TEST_F(CustomerIdentificationTest, ANameOfSpacesOnlyIsRefusedAtNext) {
    openForm();
    fillForm(kMobileNumber);
    // What is left of "D " once its letter is deleted: the field checks let it pass.
    field(Row::lastNameRow)->setText(" ");
    ASSERT_TRUE(nextEnabled());
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    // Next trims the name before checking it, so the lone space becomes an empty name and is
    // refused as one.
    EXPECT_EQ(field(Row::lastNameRow)->text(), "");
    ASSERT_TRUE(screen->lblErroMessage());
    EXPECT_EQ(screen->lblErroMessage()->text(), localized("ERROR_LAST_NAME"));
    EXPECT_TRUE(recordsFor("VALIDATE_SSN_URL").empty());
}

TEST_F(CustomerIdentificationTest, CancelAsksAndReturnsToTheWalkthroughWithoutACall) {
    openForm();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    // The tag tells this alert from others, so the answer below goes to the right question.
    EXPECT_EQ(alert->tag, 100023);
    ASSERT_TRUE(ui::testing::answerAlert(1));
    settle();
    // The form is gone from the stack, and one controller is left under it.
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    EXPECT_TRUE(recordsFor("DELETE_INCOMPLETE_P2P_PROFILE_URL").empty());
}

// The form on a phone of a given height: on the 3.5-inch one (320 x 480
// points) the row she starts editing stands at the top of the form when it is
// the last name or when the keyboard would cover it; the first name brings
// the form back to its top on every phone.
struct FormScrollCase {
    const char* name;
    double screenHeight;
    Row row;
    // Vertical content offsets of the form in points; 0 shows its top.
    double offsetBefore;
    double offsetAfter;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure;
// without it the struct would be printed as raw bytes.
void PrintTo(const FormScrollCase& c, std::ostream* out) { *out << c.name; }

class IdentificationFormScrollTest : public RegistrationFixture,
                                     public ::testing::WithParamInterface<FormScrollCase> {
protected:
    // Runs in place of the base SetUp, because the screen height must be fixed before the form is
    // opened and laid out.
    void SetUp() override { launchOnPhone(GetParam().screenHeight); }
};

TEST_P(IdentificationFormScrollTest, TheEditedRowStandsWhereTheKeyboardLeavesItInSight) {
    const auto& c = GetParam();
    auto screen = open<CustomerIdentificationViewController>(kCustomerIdentificationViewController);
    ASSERT_TRUE(screen);
    // Filling the three names and numbers opens all the rows, the mobile one included, so any of
    // them can take the cursor below.
    ASSERT_TRUE(ui::testing::typeText(screen->field(Row::identityRow), kIdentityNumber));
    ASSERT_TRUE(ui::testing::typeText(screen->field(Row::firstNameRow), "Nora"));
    ASSERT_TRUE(ui::testing::typeText(screen->field(Row::lastNameRow), "Dahl"));
    // Nothing is being edited while the form is put where the case starts.
    screen->hideKeyBoard();
    ASSERT_FALSE(screen->field(Row::lastNameRow)->isFirstResponder());
    const auto& form = screen->informationTableView();
    form->setContentOffset({0, c.offsetBefore});
    // Settles the layout at the starting offset, so that any later movement comes from the row
    // taking the cursor.
    form->layoutIfNeeded();
    ASSERT_TRUE(screen->field(c.row)->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(form->contentOffset().y, c.offsetAfter);
    // Editing the mobile number also turns the country code beside it black.
    if (c.row == Row::mobileRow) {
        EXPECT_EQ(screen->lblCountryCode()->textColor(), ui::Color::black());
    }
}

// An offset equal to a row's start puts that row at the top: the last name comes after the header
// and two rows, 45 + 2 x 45 = 135. With the form already at 135 the mobile row stands 180 - 135 =
// 45 points down, clear of the keyboard, so nothing moves. The case names become part of the test
// names, so they must be unique and hold just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    PhoneSizes, IdentificationFormScrollTest,
    ::testing::Values(
        // The header is 45 points and each row 45: the last name's row begins at 135, the mobile's at 180.
        FormScrollCase{"SmallPhoneLastNameToTheTop", 480, Row::lastNameRow, 0, 135},
        FormScrollCase{"SmallPhoneMobileUnderTheKeyboardToTheTop", 480, Row::mobileRow, 0, 180},
        FormScrollCase{"SmallPhoneMobileInSightStays", 480, Row::mobileRow, 135, 135},
        FormScrollCase{"SmallPhoneFirstNameBackToTheTop", 480, Row::firstNameRow, 90, 0},
        FormScrollCase{"TallPhoneLastNameStays", 568, Row::lastNameRow, 0, 0},
        FormScrollCase{"TallPhoneMobileStays", 568, Row::mobileRow, 0, 0},
        FormScrollCase{"TallPhoneFirstNameBackToTheTop", 568, Row::firstNameRow, 40, 0}),
    [](const ::testing::TestParamInfo<FormScrollCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::testing
