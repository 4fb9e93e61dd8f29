// The e-mail change screen over the double: Done's enabling, the check on the
// lower-case form with the address sent as typed, the reload, the inline
// message of a failed check, and the field's clear button.
#include "tests/profile/LoggedOnProfileFixture.h"

#include "profile/ChangeEmail_IdViewController.h"

#include "model/CustomerProfile.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Drives the e-mail change screen through its text field, Done action and return key, and judges
// it by the field, the error label and the recorded requests. Each test starts with a logged-on
// customer whose profile has been read, because the address held there is what the field opens
// with and what a typed one must differ from. The type helper sets the text and then calls the
// change handler itself, so Done is up to date when it returns.
class ChangeEmailTest : public LoggedOnProfileFixture {
protected:
    void SetUp() override {
        LoggedOnProfileFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the screen would be pushed over a profile that was never read.
        if (HasFatalFailure()) return;
        screen = std::make_shared<ChangeEmail_IdViewController>();
        push(screen);
        screen->tblView()->layoutIfNeeded();
    }
    void type(const std::string& text) {
        screen->txtEmil()->setText(text);
        screen->textFieldDidChange();
    }
    bool doneEnabled() { return screen->navigationItem().rightBarButtonItem()->isEnabled(); }
    std::shared_ptr<ChangeEmail_IdViewController> screen;
};

TEST_F(ChangeEmailTest, DoneIsEnabledOnlyForAChangedAddressAndAFailedCheckIsShownInline) {
    const std::string current = CustomerProfile::customerProfileShareInsatnce()->emailAddress().value_or("");
    ASSERT_FALSE(current.empty());
    EXPECT_EQ(screen->txtEmil()->text(), current);
    EXPECT_FALSE(doneEnabled());
    type(current + "x");
    EXPECT_TRUE(doneEnabled());
    type(current);
    EXPECT_FALSE(doneEnabled());
    type("");
    EXPECT_FALSE(doneEnabled());
    // Return on an empty field answers false, shows the error label and sends no request. The next
    // character hides the label again, although "k" alone is no address either.
    EXPECT_FALSE(screen->textFieldShouldReturn(*screen->txtEmil()));
    EXPECT_FALSE(screen->errorLabel()->isHidden());
    EXPECT_TRUE(recordsFor("profile/updateEmailAddress").empty());
    type("k");
    EXPECT_TRUE(screen->errorLabel()->isHidden());
}

TEST_F(ChangeEmailTest, AFingerOnTheClearButtonEmptiesTheAddressAndDisablesDone) {
    const std::string current = CustomerProfile::customerProfileShareInsatnce()->emailAddress().value_or("");
    type(current + "x");
    ASSERT_TRUE(doneEnabled());
    // The tap goes through the screen instead of type(), so Done going off shows that the clear
    // button itself reports the change.
    ASSERT_TRUE(ui::testing::tapOnScreen(screen->txtEmil()->shownClearButton()));
    EXPECT_EQ(screen->txtEmil()->text(), "");
    EXPECT_TRUE(screen->txtEmil()->isFirstResponder());
    EXPECT_FALSE(doneEnabled());
    EXPECT_FALSE(screen->txtEmil()->shownClearButton());
}

TEST_F(ChangeEmailTest, ACapitalisedAddressPassesTheCheckAndIsSentAsTypedThenTheProfileIsReadAgain) {
    type("Kari.Nordmann@Example.com");
    screen->doneBtnAction();
    settle();
    const auto sent = recordsFor("profile/updateEmailAddress");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].json->find("emailAddress")->describe(), "Kari.Nordmann@Example.com");
    EXPECT_FALSE(recordsFor("getProfileInfoV02").empty());
    EXPECT_NE(nav()->topViewController(), screen);
    EXPECT_EQ(CustomerProfile::customerProfileShareInsatnce()->emailAddress().value_or(""), "Kari.Nordmann@Example.com");
}

}  // namespace
}  // namespace kesto::testing
