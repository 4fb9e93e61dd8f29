// The group screens' own rules: the chat's 512-character limit (typing and
// sending, blanks only not sent), the settlement rows' swipes by line state,
// and the member page's total line.
#include <gtest/gtest.h>

#include "SplitBillTestSupport.h"
#include "platform/ui/Alert.h"
#include "splitbill/screens/ChatMesageView.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/SettlementTableViewCell.h"

namespace {

using kesto::ChatMesageView;
using platform::Decimal;

struct Owner : kesto::ChatMesageView_Delegate {
    std::vector<std::string> sent;
    void sendMessage(const std::shared_ptr<kesto::GroupChatBO>& message) override {
        sent.push_back(message->strMessagedetail.value_or(""));
    }
};

class GroupScreensTest : public kesto::testing::CurrentGroupTest {};

TEST_F(GroupScreensTest, TheChatSendsAtMost512CharactersAndNothingBlank) {
    openGroup(ids({"1", "2"}));
    auto panel = std::make_shared<ChatMesageView>(platform::ui::Rect{0, 0, 320, 400});
    panel->designSelfView();
    auto owner = std::make_shared<Owner>();
    panel->callBackChart = owner;
    struct Case {
        const char* name;
        std::string text;
        bool sent;
        bool alert;
    } cases[] = {
        {"exactly 512", std::string(512, 'a'), true, false},
        {"513 refused", std::string(513, 'a'), false, true},
        {"blanks and line breaks only", "  \n \n  ", false, false},
        {"outer white space kept", "  hei\n", true, false},
        {"512 letters of two bytes each", [] {
             std::string text;
             for (int i = 0; i < 512; ++i) text += "\xC3\xA5";
             return text;
         }(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner->sent.clear();
        platform::ui::AlertCenter::reset();
        panel->textViwMessage()->setText(c.text);
        panel->btnMessageClick();
        EXPECT_EQ(owner->sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            EXPECT_EQ(owner->sent.front(), c.text);
        }
        EXPECT_EQ(platform::ui::AlertCenter::shared().frontmost() != nullptr, c.alert);
    }
    // Typing: the current length plus what is put in, the replaced part not counted.
    panel->textViwMessage()->setText(std::string(511, 'a'));
    EXPECT_TRUE(panel->shouldChangeTextInRange(*panel->textViwMessage(), {0, 0}, "b"));
    EXPECT_FALSE(panel->shouldChangeTextInRange(*panel->textViwMessage(), {0, 10}, "bc"));
}

TEST_F(GroupScreensTest, ASettlementRowSwipesOnlyTheWayItsLineAllows) {
    auto row = kesto::SettlementTableViewCell::make(320, 95, [](auto&, auto) {});
    kesto::SplitSettlementBO line;
    line.strimgBorrowerUserID = "0";
    line.strimgOwsUserId = "7";
    for (const auto& [state, swipes] : std::vector<std::pair<int, size_t>>{{1, 1}, {2, 1}, {3, 0}, {4, 0}, {5, 0}}) {
        line.settleMentStatus = state;
        row->addOrRemoveGesture(line);
        EXPECT_EQ(row->swipeCount(), swipes) << state;
    }
    // A row reused from a state-1 line for a state-2 line keeps one swipe and its tap.
    line.settleMentStatus = 1;
    row->addOrRemoveGesture(line);
    line.settleMentStatus = 2;
    row->addOrRemoveGesture(line);
    EXPECT_EQ(row->swipeCount(), 1u);
    EXPECT_EQ(row->viewFrontView->gestureRecognizers().size(), 2u);
    EXPECT_FALSE(row->lblFrom->isHidden());
    EXPECT_TRUE(row->lblTo->isHidden());
}

TEST_F(GroupScreensTest, TheMemberTotalHasTwoDecimalsAndNoGrouping) {
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal::fromString("1234.5")), "1234,50");
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal::fromString("131072.01")), "131072,01");
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal()), "0,00");
}

}  // namespace
