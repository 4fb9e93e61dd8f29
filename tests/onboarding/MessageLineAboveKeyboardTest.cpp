// Where the registration, reactivation and passcode screens show their lines
// while she types: each form's message line stands right on the keyboard this
// phone really has (236 points on the 4-inch phone, 256 on the largest), the
// passcode screen's suggestion 30 points above it, so a message is read whole
// and never lies under the keys.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "RegistrationFixture.h"

#include "onboarding/OnboardingScreens.h"
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/recovery/ReactivateViewContoller.h"
#include "onboarding/registration/AccountNumberViewController.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/TermsAndConditionViewController.h"
#include "onboarding/registration/VeriFyMobileNumberViewController.h"

#include "shell/ShellBridges.h"

#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using bridge::localized;

struct Phone {
    const char* name;
    double width;
    double height;
    double keyboard;
};

class MessageLineAboveKeyboardTest;

// A screen brought to show its line: the line, the text it must show (empty:
// the line is only placed) and how far above the keyboard its bottom stands.
struct Shown {
    std::shared_ptr<ui::Label> line;
    std::string text;
    double gap = 0;
    // A message line spans the screen; the suggestion does not.
    bool acrossTheScreen = true;
    // The height of what the field shows above the keys, part of the keyboard.
    double accessory = 0;
};

struct Form {
    const char* name;
    std::function<Shown(MessageLineAboveKeyboardTest&)> bring;
};
void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.name; }
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

class MessageLineAboveKeyboardTest : public RegistrationFixture,
                                     public ::testing::WithParamInterface<std::tuple<Phone, Form>> {
protected:
    void SetUp() override {
        const Phone& phone = std::get<0>(GetParam());
        ASSERT_NO_FATAL_FAILURE(launchOnPhone(phone.height, phone.width));
        backend->clearRecords();
    }

public:
    template <class Screen>
    std::shared_ptr<Screen> openScreen(const char* identifier) {
        auto screen = open<Screen>(identifier);
        EXPECT_TRUE(screen);
        return screen;
    }
    void pushScreen(const std::shared_ptr<ui::ViewController>& screen) { push(screen); }
    void wait() { settle(); }
    void identityChecked() { passIdentityCheck(); }
    void smsCodeConfirmed() { confirmSmsCode(); }
};

// The bottom of `line` on the screen.
double bottomOnScreen(const ui::Label& line) { return line.convertToWindow({0, line.bounds().height()}).y; }

TEST_P(MessageLineAboveKeyboardTest, TheLineStandsOnThePhonesKeyboard) {
    const Phone& phone = std::get<0>(GetParam());
    const Shown shown = std::get<1>(GetParam()).bring(*this);
    ASSERT_TRUE(shown.line);
    ASSERT_TRUE(ui::Keyboard::isVisible());
    // The phone's own keyboard, as it comes up for the field, with what the
    // field shows above its keys.
    ASSERT_EQ(ui::Keyboard::frame().height(), phone.keyboard + shown.accessory);
    if (!shown.text.empty()) {
        EXPECT_FALSE(shown.line->isHidden());
        EXPECT_EQ(shown.line->text(), shown.text);
    }
    const double keysTop = ui::Keyboard::frame().maxY() - phone.keyboard;
    EXPECT_NEAR(bottomOnScreen(*shown.line), keysTop - shown.gap, 0.01);
    if (shown.acrossTheScreen) {
        EXPECT_EQ(shown.line->frame().width(), phone.width);
    }
}

const Phone kPhones[] = {{"FourInch", 320, 568, 236}, {"FivePointFiveInch", 414, 736, 256}};

const Form kForms[] = {
    {"AnInvalidIdentityNumber",
     [](MessageLineAboveKeyboardTest& t) {
         auto screen = t.openScreen<CustomerIdentificationViewController>(kCustomerIdentificationViewController);
         // Eleven digits whose check digits are wrong.
         ui::testing::typeText(screen->field(CustomerIdentificationViewController::identityRow), "15058510171");
         return Shown{screen->errorLabel(), localized("ERROR_NATIONAL_IDENTITY_SSN_NUMBER"), 0};
     }},
    {"TheSmsCodeLineAsSheTypes",
     [](MessageLineAboveKeyboardTest& t) {
         t.identityChecked();
         auto screen = t.openScreen<VeriFyMobileNumberViewController>(kVeriFyMobileNumberViewController);
         ui::testing::typeText(screen->otpTxtField(), "4");
         return Shown{screen->errorLabel(), "", 0};
     }},
    {"ARefusedAccountNumber",
     [](MessageLineAboveKeyboardTest& t) {
         t.smsCodeConfirmed();
         auto screen = t.openScreen<AccountNumberViewController>(kAccountNumberViewController);
         ui::testing::typeText(screen->txtAccountNumber(), "15032748218");
         return Shown{screen->errorLabel(), localized("ACCOUNT_NOT_VALID"), 0};
     }},
    {"AnInvalidAddressOnTheTerms",
     [](MessageLineAboveKeyboardTest& t) {
         auto screen = t.openScreen<TermsAndConditionViewController>(kTermsAndConditionViewController);
         ui::testing::typeText(screen->emailRow(0)->txtInputFields(), "nora@");
         // The box refuses the address and the keyboard stays.
         screen->checkboxButton();
         return Shown{screen->errorLabel(), localized("ERROR_VALID_EMAILID"), 0};
     }},
    {"ARefusedMobileNumberOnTheReactivation",
     [](MessageLineAboveKeyboardTest& t) {
         auto screen = t.openScreen<ReactivateViewContoller>(kReactivateViewContoller);
         ui::testing::typeText(screen->mobileNumTextField(), "31234567");
         return Shown{screen->errorLabel(), localized("ERROR_MOBILE_NUMBER_VALID"), 0};
     }},
    {"ThePasscodeSuggestion",
     [](MessageLineAboveKeyboardTest& t) {
         auto screen = std::make_shared<PasscodeNewViewController>();
         screen->setSelectScreen(0);
         t.pushScreen(screen);
         t.wait();
         // 30 above the keys: right on the note above them.
         return Shown{screen->lblSuggestion(), localized("PIN_SUGGESTION_TEXT"), 30, false, 30};
     }},
};

INSTANTIATE_TEST_SUITE_P(Forms, MessageLineAboveKeyboardTest,
                         ::testing::Combine(::testing::ValuesIn(kPhones), ::testing::ValuesIn(kForms)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A touch on the terms screen outside its fields puts the keyboard away; a
// touch on a field keeps it.
class TermsTouchTest : public RegistrationFixture {};

TEST_F(TermsTouchTest, ATouchOutsideTheFieldsPutsTheKeyboardAway) {
    auto screen = open<TermsAndConditionViewController>(kTermsAndConditionViewController);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(ui::testing::typeText(screen->emailRow(0)->txtInputFields(), "nora@epost.no"));
    ASSERT_TRUE(ui::Keyboard::isVisible());
    // On the second address field: the focus moves, the keyboard stays.
    ASSERT_TRUE(ui::testing::tapOnScreen(screen->emailRow(1)->txtInputFields()));
    EXPECT_TRUE(ui::Keyboard::isVisible());
    EXPECT_TRUE(screen->emailRow(1)->txtInputFields()->isFirstResponder());
    // Between the form's rows and the box, where nothing takes a touch of
    // its own.
    ui::Application::shared()->tapAt(screen->view()->convertToWindow({160, 140}));
    settle();
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_FALSE(screen->emailRow(1)->txtInputFields()->isFirstResponder());
}

}  // namespace
}  // namespace kesto::testing
