// The card views no road of the app shows, opened on their own: the card
// picker and its rows, the number entry row, and the bank card detail screen
// whose confirmed removal broadcasts the card's id and goes back.
#include <gtest/gtest.h>

#include "CardsFixture.h"

#include "cards/SettingQELVisaCardViewController.h"
#include "cards/views/OtherCardViews.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "platform/NotificationCenter.h"
#include "platform/Value.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using ui::testing::tap;
using ui::testing::tapRow;

// Stands in for the picker's owner: it keeps the last card reported and counts the dismissals.
class Listener : public SelectPaymentSourceCard_Popover_delegate {
public:
    void selectCardDetail(const std::shared_ptr<CardInfoBO>& card) override { chosen = card; }
    void disMissCardInfoView() override { ++dismissals; }
    std::shared_ptr<CardInfoBO> chosen;
    int dismissals = 0;
};

// Builds a card as the profile would hold it. Only the id and the last four digits vary. The long
// number is the same for every card and need not end in `last4`, so a test can tell which of the
// two fields a view shows.
std::shared_ptr<CardInfoBO> makeCard(const char* id, const char* last4) {
    auto card = std::make_shared<CardInfoBO>();
    card->strCardId = std::string(id);
    card->strCardType = std::string("VISA");
    card->strLast4CardNumber = std::string(last4);
    card->strCardNumber = std::string("4925000000001234");
    card->strExpireDate = std::string("11/19");
    return card;
}

class OtherCardViewsTest : public CardsFixture {};

TEST_F(OtherCardViewsTest, PickerListsTheProfileCardsTicksTheChosenOneAndReportsTaps) {
    auto& cards = CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray();
    // `cards` is a reference, so this replaces the shared profile's own list, which the picker
    // reads. The double is not involved.
    cards = {makeCard("1", "1234"), makeCard("2", "5678")};
    auto picker = std::make_shared<SelectPaymentSourceCard_Popover>(ui::Rect{{0, 0}, {320, 568}});
    auto listener = std::make_shared<Listener>();
    // The picker does not own its delegate, so this local has to stay alive until the last tap
    // below.
    picker->setCallBackSelectCard(listener);
    picker->designTableView(cards[1]);
    AppDelegate::shared()->window()->addSubview(picker);

    ASSERT_EQ(picker->arrCardList().size(), 2u);
    // Two rows of 50 points and 40 points for the rest of the box give 140.
    EXPECT_EQ(picker->box()->frame().size.height, 2 * 50 + 40);
    // The box stands 15 points above the bottom of the 568-point picker, so its top is at 568 - 15
    // - 140 = 413.
    EXPECT_EQ(picker->box()->frame().origin.y, 568 - 15 - 140);
    auto first = std::dynamic_pointer_cast<CardInfoTablCell>(picker->tblCardList()->cellForRowAtIndexPath({0, 0}));
    auto second = std::dynamic_pointer_cast<CardInfoTablCell>(picker->tblCardList()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->lblCardNumber()->text(), "VISA 1234");
    EXPECT_TRUE(first->imgCheckMark()->isHidden());
    EXPECT_FALSE(second->imgCheckMark()->isHidden());

    ASSERT_TRUE(tapRow(picker->tblCardList(), {0, 0}));
    // Compares pointers: the delegate gets the very object from the profile's list, not an equal
    // copy.
    EXPECT_EQ(listener->chosen, cards[0]);
    picker->dismissButton();
    EXPECT_EQ(listener->dismissals, 1);
}

TEST_F(OtherCardViewsTest, PickerBoxNeverRisesAbove30Points) {
    auto& cards = CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray();
    cards.clear();
    // Twelve rows would need 12 * 50 + 40 = 640 points and put the top at 568 - 15 - 640 = -87, so
    // the lower limit of 30 has to take over. makeCard copies its arguments, so the temporary
    // string from to_string may end with the statement.
    for (int i = 0; i < 12; ++i) cards.push_back(makeCard(std::to_string(i).c_str(), "0000"));
    auto picker = std::make_shared<SelectPaymentSourceCard_Popover>(ui::Rect{{0, 0}, {320, 568}});
    // A null card means that none is chosen yet; the box is laid out all the same.
    picker->designTableView(nullptr);
    EXPECT_EQ(picker->box()->frame().origin.y, 30);
    // The picker does not keep its delegate: once its owner lets it go, a
    // dismissal reaches no one and breaks nothing.
    auto listener = std::make_shared<Listener>();
    picker->setCallBackSelectCard(listener);
    // The weak pointer watches the listener without keeping it alive. After the reset it can only
    // be unexpired if somebody else, here the picker, holds a strong reference.
    const std::weak_ptr<Listener> held = listener;
    listener.reset();
    EXPECT_TRUE(held.expired()) << "the picker kept its delegate alive";
    picker->dismissButton();
    EXPECT_EQ(picker->arrCardList().size(), 12u);
}

TEST_F(OtherCardViewsTest, NumberRowTagsItsFieldByName) {
    const struct {
        const char* name;
        int tag;
    } cases[] = {{"Number", 1}, {"CVC", 2}};
    // The tag follows from the field name alone, while the placeholder is the same for both names.
    for (const auto& c : cases) {
        CardDetailsTableViewCell row("cell", {{0, 0}, {320, 44}}, c.name, "VISA");
        EXPECT_EQ(row.txtFieldNumber()->tag(), c.tag) << c.name;
        EXPECT_EQ(row.txtFieldNumber()->placeholder(), "Enter Number");
        // Both the number and its security code are her card's digits.
        EXPECT_EQ(row.txtFieldNumber()->textContentType(), ui::TextContentType::CardNumber) << c.name;
        EXPECT_EQ(row.lblFieldName()->text(), c.name);
    }
}

TEST_F(OtherCardViewsTest, DetailScreenShowsTheCardAndARemovalBroadcastsItsIdAndGoesBack) {
    auto screen = std::dynamic_pointer_cast<SettingQELVisaCardViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kSettingQELVisaCardViewController));
    ASSERT_TRUE(screen);
    // The card is handed over before the push, so the screen has it by the time it builds its
    // rows.
    screen->setObjcardSeleted(makeCard("7102", "5678"));
    push(screen);
    auto& table = *screen->cardQELListOfSettingTVC();
    ASSERT_EQ(table.numberOfSections(), 2);
    // The row shows the full stored number, which ends in 1234, and not the last four digits 5678
    // given to makeCard.
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "4925000000001234");
    EXPECT_EQ(table.cellForRowAtIndexPath({0, 1})->detailTextLabel()->text(), "11/19");
    auto toggle = std::dynamic_pointer_cast<ui::Switch>(table.cellForRowAtIndexPath({1, 1})->accessoryView());
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->tag(), 1001);

    auto& center = platform::NotificationCenter::defaultCenter();
    int heard = 0;
    std::string heardId;
    center.addObserver(this, "DeleteCreditCard", nullptr, [&](const platform::Notification& note) {
        // Counts before looking at the contents, so a note without a usable id still shows up in
        // `heard` and leaves `heardId` empty. The two checks below thus fail separately.
        ++heard;
        if (!note.userInfo) return;
        if (const auto* id = note.userInfo->find("CardInfo"); id && id->asText()) heardId = *id->asText();
    });
    // Taken with the detail screen already pushed, so one less at the end means that exactly this
    // screen has gone.
    const auto depth = nav()->viewControllers().size();
    ASSERT_TRUE(tap(screen->btnUpdate()));
    // Button 0 backs out and must broadcast nothing. Button 1 confirms, the other way round from
    // the delete alert of the payment-source list, where the first button confirms.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    EXPECT_EQ(heard, 0);
    ASSERT_TRUE(tap(screen->btnUpdate()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, SettingQELVisaCardViewController::kRemoveAlertTag);
    ASSERT_TRUE(ui::testing::answerAlert(1));
    // Lets the work started by the answer finish before the broadcast and the navigation stack are
    // checked.
    settle();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(heardId, "7102");
    EXPECT_EQ(nav()->viewControllers().size(), depth - 1);
    center.removeObserver(this, "DeleteCreditCard");
}

}  // namespace
}  // namespace kesto::testing
