// The group create and edit screen: when its right button (Create or Save)
// is offered, the member limit, and how picked and removed members are
// kept: a member removed and picked again is neither new nor removed, a
// member picked twice is refused, and a visit that changed nothing closes
// without a request.
#include <gtest/gtest.h>

#include "SplitBillTestSupport.h"
#include "app/AppMain.h"
#include "model/P2pUser.h"
#include "platform/MainLoop.h"
#include "platform/ui/Alert.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "splitbill/screens/SplitBillViewController.h"

namespace {

namespace ui = platform::ui;
using kesto::SplitBillViewController;

// Grants address book access at once: the completion runs with true inside requestAccess itself,
// so no test has to wait for a permission answer before the contact picker can open.
struct AllowedAddressBook : kesto::AddressBookAccess {
    int authorizationStatus() const override { return 3; }
    void requestAccess(std::function<void(bool)> completion) override { completion(true); }
};

// Adds an address book to the shared services for the length of one test. It goes in after the
// base set-up and is taken out before the base tear-down, so the two are undone in reverse order
// and nothing is left for the next test.
class GroupEditScreenTest : public kesto::testing::SplitBillScreenTest {
protected:
    void SetUp() override {
        SplitBillScreenTest::SetUp();
        kesto::ShellServices::shared().addressBook = std::make_shared<AllowedAddressBook>();
    }
    void TearDown() override {
        kesto::ShellServices::shared().addressBook.reset();
        SplitBillScreenTest::TearDown();
    }

    // Mode 1 creates; mode 2 shows the current group "Hytta" of the
    // administrator (the logged-in customer) and members 2 and 3.
    std::shared_ptr<SplitBillViewController> open(int mode) {
        // The current group has to exist before the screen is made and its view asked for, because
        // the edit mode fills its name and members from that group.
        if (mode == 2) openGroup(ids({"1", "2", "3"}));
        auto screen = std::make_shared<SplitBillViewController>();
        screen->setParentScreen(mode);
        screen->setGroupScreenStatus(mode);
        root->presentViewController(ui::NavigationController::withRoot(screen), false);
        // Asked for only for its effect, so that the screen is built before a test touches its
        // rows. The loop below has a condition that is never true and so runs its full 0.05
        // seconds, letting queued work finish.
        screen->view();
        platform::MainLoop::main().runUntil([] { return false; }, 0.05);
        return screen;
    }
    // A contact as the picker would hand it over. The registered flag travels as the text "Y" or
    // "N", and each contact gets a name, so a test that needs a nameless one has to clear it.
    static std::shared_ptr<kesto::P2pUser> person(const std::string& number, bool registered = true) {
        auto made = std::make_shared<kesto::P2pUser>();
        made->strMobileNumber = number;
        made->strUserName = "Person " + number;
        made->strRegisterInP2P = std::string(registered ? "Y" : "N");
        return made;
    }
    // The text is set first and the change handler called after it, because the handler takes no
    // argument and has to find the new name in the field.
    static void rename(SplitBillViewController& screen, const std::string& name) {
        auto field = screen.titleRow()->titleTxt;
        field->setText(name);
        screen.textFieldDidChange();
    }
};

// The steps of a case act on one screen and build on each other. In "edit: the name" the saved
// name turns the button off at the third step but leaves it on at the fifth, since the picture
// changed in between. In "edit: members" an empty name turns it off although members have changed.
TEST_F(GroupEditScreenTest, TheRightButtonFollowsTheLastRuleApplied) {
    struct Step {
        const char* what;
        std::function<void(SplitBillViewController&)> act;
        // What isNextEnabled must answer right after the step, before the next one acts.
        bool enabled;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<Step> steps;
    } cases[] = {
        {"create",
         1,
         {{"opening", [](auto&) {}, false},
          {"a name, no member", [](auto& s) { rename(s, "Hytta"); }, false},
          {"a member picked", [](auto& s) { s.addParticipant(person("48123456")); }, true},
          {"the name cleared", [](auto& s) { rename(s, ""); }, false},
          {"a name again", [](auto& s) { rename(s, "Tur"); }, true},
          {"the member removed", [](auto& s) { s.deleteParticipantClick(0); }, false}}},
        {"edit: the name",
         2,
         {{"opening", [](auto&) {}, false},
          {"renamed", [](auto& s) { rename(s, "Hytta 2"); }, true},
          {"the saved name again", [](auto& s) { rename(s, "Hytta"); }, false},
          {"a new picture", [](auto& s) { s.updateUserPhoto({0xFF, 0xD8, 0xFF}); }, true},
          {"the saved name with the picture changed", [](auto& s) { rename(s, "Hytta"); }, true}}},
        {"edit: members",
         2,
         {{"a member removed", [](auto& s) { s.deleteParticipantClick(0); }, true},
          {"a new member picked", [](auto& s) { s.addParticipant(person("48123456")); }, true},
          {"the name emptied", [](auto& s) { rename(s, ""); }, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = open(c.mode);
        for (const auto& step : c.steps) {
            step.act(*screen);
            EXPECT_EQ(screen->isNextEnabled(), step.enabled) << step.what;
        }
        // The screen is closed before the next case, because open presents on the same root again.
        root->dismissViewControllerAnimated(false);
        platform::MainLoop::main().runUntil([] { return false; }, 0.05);
    }
}

// The limit is twenty with the administrator, who is not in the screen's list: at 18 listed
// members the picker still opens, at 19 the alert takes its place.
TEST_F(GroupEditScreenTest, NineteenMembersBesidesTheAdministratorFillTheGroup) {
    auto screen = open(1);
    // Starting at 10 keeps the ending two digits long, from 10 to 27, so all eighteen numbers
    // differ and none is refused as already picked.
    for (int i = 0; i < 18; ++i) screen->addParticipant(person("4000000" + std::to_string(10 + i)));
    ASSERT_EQ(screen->arrListOfParticipant().size(), 18u);
    // Row 18 is the one after the last member, as the members fill rows 0 to 17. The later tap on
    // row 2 hits a member's own row and must still bring the alert.
    screen->memberRowTapped(18);
    EXPECT_EQ(ui::AlertCenter::shared().frontmost(), nullptr);
    EXPECT_NE(screen->presentedViewController(), nullptr) << "the contact picker opens";
    // The picker has to be gone before the second tap, otherwise the last check could not tell
    // whether that tap opened one.
    screen->dismissViewControllerAnimated(false);
    platform::MainLoop::main().runUntil([] { return false; }, 0.05);
    screen->addParticipant(person("40000099"));
    ASSERT_EQ(screen->arrListOfParticipant().size(), 19u);
    screen->memberRowTapped(2);
    auto alert = ui::AlertCenter::shared().frontmost();
    ASSERT_NE(alert, nullptr) << "any tap in the member section";
    EXPECT_EQ(alert->message(), kesto::bridge::localized("MAX_PARTICIPANT_LIMIT_REACHED_TEXT"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(GroupEditScreenTest, PickedAndRemovedMembersAreKeptApart) {
    auto screen = open(2);
    // The customer is not listed, so the list starts with two members. Holding the first one's
    // pointer lets the test check later that the very same object comes back.
    const auto ola = screen->arrListOfParticipant().at(0);
    // Picked contacts are matched by mobile number, so the member needs one that a separate
    // contact object can repeat.
    ola->strMobileNumber = std::string("48123456");
    // Removed, then picked again: back in the list, neither new nor removed.
    screen->deleteParticipantClick(0);
    // Only members who were in the group at opening are remembered as removed, because only they
    // would have to be taken out of the saved group.
    ASSERT_EQ(screen->arrRemoveUser()->size(), 1u);
    screen->addParticipant(person("48123456"));
    EXPECT_TRUE(screen->arrRemoveUser()->empty());
    // The old member object returns, not the contact just picked, and it goes to the end of the
    // list.
    EXPECT_EQ(screen->arrListOfParticipant().back(), ola);
    EXPECT_FALSE(ola->isNewlyparticipant);
    // Picked twice: refused with the alert.
    screen->addParticipant(person("48123456"));
    ASSERT_NE(ui::AlertCenter::shared().frontmost(), nullptr);
    EXPECT_EQ(ui::AlertCenter::shared().frontmost()->message(), kesto::bridge::localized("PARTICIPANT_ALREADY_ADDED"));
    EXPECT_EQ(screen->arrListOfParticipant().size(), 2u);
    // A member picked in this visit and removed again is simply dropped.
    screen->addParticipant(person("92345678", false));
    ASSERT_EQ(screen->arrListOfParticipant().size(), 3u);
    EXPECT_TRUE(screen->arrListOfParticipant().back()->isUnregisterUser);
    // Index 2 is the contact added last, behind the two members of the group.
    screen->deleteParticipantClick(2);
    EXPECT_TRUE(screen->arrRemoveUser()->empty());
    // A registered contact without a name is shown by the number.
    auto nameless = person("93456789");
    nameless->strUserName.reset();
    screen->addParticipant(nameless);
    EXPECT_EQ(screen->arrListOfParticipant().back()->strGroupUserName, std::optional<std::string>("93456789"));
    screen->deleteParticipantClick(2);
    // Nothing changed in the end: Save is offered, and closes without a request.
    EXPECT_TRUE(screen->isNextEnabled());
    // The first member now stands last, so the order differs from the one at opening. That does
    // not count as a change, and neither do the contacts that came and went.
    screen->navigationItem().rightBarButtonItem()->fire();
    platform::MainLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "a request would keep the screen until its answer";
}

// A range is a position and a length. Replacing five of 50 characters by one gives 46 and is
// accepted, while inserting one at position 50 would give 51 and is refused.
TEST_F(GroupEditScreenTest, TheNameTakesFiftyCharactersAndNeverStartsBlank) {
    auto screen = open(1);
    auto field = screen->titleRow()->titleTxt;
    struct Case {
        const char* name;
        std::string text;
        platform::ui::TextRange range;
        std::string typed;
        bool accepted;
    } cases[] = {
        {"a blank into an empty name", "", {0, 0}, " ", false},
        {"a letter into an empty name", "", {0, 0}, "H", true},
        {"a blank after a letter", "H", {1, 0}, " ", true},
        {"the 51st character", std::string(50, 'a'), {50, 0}, "b", false},
        {"replacing part of 50", std::string(50, 'a'), {0, 5}, "b", true},
        {"deleting from 50", std::string(50, 'a'), {49, 1}, "", true},
        {"deleting the last of a blank name", " ", {0, 1}, "", false},
    };
    for (const auto& c : cases) {
        // Set directly, without asking the rule, so that a case can start from any text, even a
        // lone blank.
        field->setText(c.text);
        EXPECT_EQ(screen->shouldChangeCharactersInRange(*field, c.range, c.typed), c.accepted) << c.name;
    }
}

TEST_F(GroupEditScreenTest, CancelPutsTheGroupPictureBackAndSendsNothing) {
    auto screen = open(2);
    auto group = kesto::GroupBO::groupShardInstance();
    // The picture key must be in the group before the screen under test opens, since that is the
    // value Cancel has to bring back. The first screen is therefore closed and a second one made
    // by hand, as open would set up the group again.
    group->strGroupImageId = std::string("7/20170301");
    screen->dismissViewControllerAnimated(false);
    root->dismissViewControllerAnimated(false);
    platform::MainLoop::main().runUntil([] { return false; }, 0.05);
    screen = std::make_shared<SplitBillViewController>();
    screen->setParentScreen(2);
    screen->setGroupScreenStatus(2);
    root->presentViewController(ui::NavigationController::withRoot(screen), false);
    screen->view();
    screen->updateUserPhoto({0xFF, 0xD8, 0xFF, 0xD9});
    // A new picture is written into the current group at once, before any save: the key becomes
    // empty and the image data is held for upload. Cancel therefore has to undo both.
    EXPECT_EQ(group->strGroupImageId, std::optional<std::string>(""));
    EXPECT_TRUE(group->imgUploadImage.has_value());
    EXPECT_TRUE(screen->isNextEnabled());
    screen->navigationItem().leftBarButtonItem()->fire();
    platform::MainLoop::main().runUntil([] { return false; }, 0.5);
    EXPECT_EQ(group->strGroupImageId, std::optional<std::string>("7/20170301"));
    EXPECT_FALSE(group->imgUploadImage.has_value());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace
