// The payout account change screen tells a refused number on the line right
// above the keyboard the phone really has (the size of the keyboard last
// shown), on the 4-inch phone's 236-point keyboard as on the largest's 256.
#include <gtest/gtest.h>

#include <ostream>

#include "LoggedOnProfileFixture.h"

#include "profile/MyProfileAccountViewController.h"

#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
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
void PrintTo(const Phone& phone, std::ostream* out) { *out << phone.name; }

class PayoutMessageAboveKeyboardTest : public LoggedOnProfileFixture, public ::testing::WithParamInterface<Phone> {
protected:
    AppEnvironment::Options launchOptions() const override {
        AppEnvironment::Options options;
        options.screen = platform::DeviceInfo::Screen{GetParam().width, GetParam().height, 2};
        return options;
    }
};

TEST_P(PayoutMessageAboveKeyboardTest, ARefusedNumberIsToldRightAboveTheKeyboard) {
    CustomerProfile::customerProfileShareInsatnce()->setAccountNumber(std::string("15032748217"));
    auto screen = std::make_shared<MyProfileAccountViewController>();
    screen->setStrAccountNumber("1503.27.48217");
    screen->setObjLoginUserDetail(CustomerProfile::customerProfileShareInsatnce());
    push(screen);
    screen->myTableView()->layoutIfNeeded();
    ASSERT_NE(screen->accountNumberText(), nullptr);
    screen->accountNumberText()->clear();
    // She taps the field and types a number whose check digit is wrong.
    ASSERT_TRUE(ui::testing::typeText(screen->accountNumberText(), "15032748218"));
    settle();
    ASSERT_TRUE(ui::Keyboard::isVisible());
    ASSERT_EQ(ui::Keyboard::frame().height(), GetParam().keyboard);
    const auto& line = screen->errorLabel();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), localized("ERROR_ACCOUNTNUMBER_VALID"));
    EXPECT_NEAR(line->convertToWindow({0, line->bounds().height()}).y, ui::Keyboard::frame().minY(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Phones, PayoutMessageAboveKeyboardTest,
                         ::testing::Values(Phone{"FourInch", 320, 568, 236}, Phone{"FivePointFiveInch", 414, 736, 256}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::testing
