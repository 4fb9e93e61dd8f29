// The identification screen: the typing rules of each field, the order in
// which the rows open, Next with its identity check, the names the service
// sends back, and the loader when the session chain fails first.
#include <gtest/gtest.h>

#include "RegistrationFixture.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using Row = CustomerIdentificationViewController::Row;
using bridge::localized;

class CustomerIdentificationTest : public RegistrationFixture {
protected:
    std::shared_ptr<CustomerIdentificationViewController> openForm() {
        screen = open<CustomerIdentificationViewController>(kCustomerIdentificationViewController);
        return screen;
    }
    std::shared_ptr<UITextFieldDiabledCP> field(Row row) { return screen->field(row); }
    bool nextEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    std::string message() { return screen->errorLabel()->isHidden() ? "" : screen->errorLabel()->text(); }
    void fillForm(const std::string& mobile) {
        ASSERT_TRUE(ui::testing::typeText(field(Row::identityRow), kIdentityNumber));
        ASSERT_TRUE(ui::testing::typeText(field(Row::firstNameRow), "Nora"));
        ASSERT_TRUE(ui::testing::typeText(field(Row::lastNameRow), "Dahl"));
        ASSERT_TRUE(ui::testing::typeText(field(Row::mobileRow), mobile));
    }

    std::shared_ptr<CustomerIdentificationViewController> screen;
};

TEST_F(CustomerIdentificationTest, IdentityNumberKeepsToDayMonthAndCheckDigits) {
    struct Case {
        const char* name;
        std::string typed;
        std::string shown;
        std::string message;  // key; "" for none
        bool firstNameOpen;
    };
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
        openForm();
        ui::testing::typeText(field(Row::identityRow), c.typed);
        EXPECT_EQ(field(Row::identityRow)->text(), c.shown);
        EXPECT_EQ(message(), c.message.empty() ? "" : localized(c.message));
        EXPECT_EQ(field(Row::firstNameRow)->isEnabled(), c.firstNameOpen);
        EXPECT_FALSE(nextEnabled());
    }
}

TEST_F(CustomerIdentificationTest, ATwelfthDigitIsNotAddedAndMovesOnToTheFirstName) {
    openForm();
    ui::testing::typeText(field(Row::identityRow), std::string(kIdentityNumber) + "5");
    EXPECT_EQ(field(Row::identityRow)->text(), kIdentityNumber);
    EXPECT_EQ(screen->mutableStringSSN(), kIdentityNumber);
    EXPECT_TRUE(field(Row::firstNameRow)->isFirstResponder());
}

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
    field(Row::firstNameRow)->setText(std::string(256, 'a'));
    ui::testing::typeText(field(Row::firstNameRow), "b");
    EXPECT_EQ(field(Row::firstNameRow)->text(), std::string(256, 'a'));
    EXPECT_EQ(message(), localized("ERROR_FIRST_NAME_LENGTH_EXCEEDED"));
}

TEST_F(CustomerIdentificationTest, AMobileNumberMustStartWithFourOrNine) {
    openForm();
    fillForm("31234567");
    EXPECT_EQ(message(), localized("ERROR_MOBILE_NUMBER_VALID"));
    EXPECT_FALSE(nextEnabled());

    openForm();
    fillForm(kMobileNumber);
    EXPECT_EQ(message(), "");
    EXPECT_TRUE(nextEnabled());
}

TEST_F(CustomerIdentificationTest, NextChecksTheIdentityAndOpensTheSmsCodeScreen) {
    openForm();
    fillForm(kMobileNumber);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    const auto records = recordsFor("VALIDATE_SSN_URL");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].deciphered.at("socialSecurityNumber"), kIdentityNumber);
    EXPECT_EQ(records[0].deciphered.at("mobileNumber"), kMobileNumber);
    EXPECT_EQ(Utils::getMobileNumber(), kMobileNumber);
    auto sms = std::dynamic_pointer_cast<VeriFyMobileNumberViewController>(nav()->topViewController());
    ASSERT_TRUE(sms);
    EXPECT_EQ(sms->otpValidationScreen(), 1);
    EXPECT_FALSE(sms->isProfileReactive());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(CustomerIdentificationTest, NamesTheServiceSendsBackAreWrittenSafelyIntoTheNextBody) {
    const std::string returned = "Ola \"Q\" \\ Nordmann";
    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value("1024");
    refused.setFields = {{"firstName", platform::Value(returned)}};
    refused.once = true;
    backend->setFault("VALIDATE_SSN_URL", refused);
    openForm();
    fillForm(kMobileNumber);
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    // Whatever the code, the service's name replaces the typed one.
    EXPECT_EQ(field(Row::firstNameRow)->text(), returned);
    ASSERT_TRUE(ui::testing::answerAlert(0));

    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().rightBarButtonItem()));
    settle();
    const auto bodies = bodiesFor("VALIDATE_SSN_URL");
    ASSERT_EQ(bodies.size(), 2u);
    ASSERT_TRUE(bodies[1].isObject()) << "the body is not JSON";
    EXPECT_EQ(bodies[1].find("firstName")->describe(), returned);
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
    EXPECT_FALSE(recordsFor("REQUEST_UNAUTHORIZED_TOKEN_URL").empty());
    EXPECT_TRUE(recordsFor("VALIDATE_SSN_URL").empty());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(CustomerIdentificationTest, CancelAsksAndReturnsToTheWalkthroughWithoutACall) {
    openForm();
    ASSERT_TRUE(ui::testing::tap(screen->navigationItem().leftBarButtonItem()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, 100023);
    ASSERT_TRUE(ui::testing::answerAlert(1));
    settle();
    EXPECT_EQ(nav()->viewControllers().size(), 1u);
    EXPECT_TRUE(recordsFor("DELETE_INCOMPLETE_P2P_PROFILE_URL").empty());
}

}  // namespace
}  // namespace kesto::testing
