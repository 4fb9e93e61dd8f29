// The group screens' own rules: the chat's 512-character limit (typing and
// sending, blanks only not sent), the settlement rows' swipes by line state,
// and the member page's total line.
#include <gtest/gtest.h>

#include "SplitBillTestSupport.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestTexts.h"
#include "p2p/InitiatePaymentViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellScreens.h"
#include "shell/ViewUtilities.h"
#include "splitbill/screens/ChatMesageView.h"
#include "splitbill/screens/MessageCellTableViewCell.h"
#include "splitbill/screens/GroupViewController.h"
#include "splitbill/screens/SplitBillMessageViewController.h"
#include "splitbill/screens/ExpencesDetailViewController.h"
#include "splitbill/screens/GroupTableViewCell.h"
#include "splitbill/screens/SettlementTableViewCell.h"
#include "splitbill/screens/SplitBillLook.h"
#include "splitbill/screens/SplitEntryRows.h"
#include "platform/ui/ImageView.h"
#include <functional>
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/SessionValues.h"
#include "model/AsyncImageLoader.h"
#include "platform/ImageCodec.h"
#include "platform/ManualExecutor.h"

#include <cmath>
#include <numbers>

namespace {

using kesto::ChatMesageView;
using platform::Decimal;

// Stands in for the screen that owns the chat panel and keeps the text of what the panel hands
// over, so a test can count sends. A message without text is recorded as an empty string and still
// counts as a send.
struct Owner : kesto::ChatMesageView_Delegate {
    std::vector<std::string> sent;
    void sendMessage(const std::shared_ptr<kesto::GroupChatBO>& message) override {
        sent.push_back(message->strMessagedetail.value_or(""));
    }
};

// The tests on this fixture build a panel, a row or a cell directly and drive it by its own
// methods. Those that need the whole group screen and the bank's replies use GroupScreenCallsTest
// further down.
class GroupScreensTest : public kesto::testing::CurrentGroupTest {};

TEST_F(GroupScreensTest, TheChatSendsAtMost512CharactersAndNothingBlank) {
    openGroup(ids({"1", "2"}));
    auto panel = std::make_shared<ChatMesageView>(platform::ui::Rect{0, 0, 320, 400});
    // The panel's subviews are laid out here, so this comes before the text box or the send button
    // is used.
    panel->designSelfView();
    auto owner = std::make_shared<Owner>();
    panel->callBackChart = owner;
    // The two flags are separate because a refusal has two forms: text over the limit raises an
    // alert, while text of blanks and line breaks is dropped without one.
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
             // Each letter takes two bytes in UTF-8, so this text is 1024 bytes long but 512
             // characters. It must be sent, which shows that the limit counts characters and not
             // bytes.
             std::string text;
             for (int i = 0; i < 512; ++i) text += "\xC3\xA5";
             return text;
         }(), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner and the alert center outlive a case, so both are emptied first. Otherwise the
        // alert of the 513-character case would still be in front when the blank text is tried.
        owner->sent.clear();
        platform::ui::AlertCenter::reset();
        panel->textViwMessage()->setText(c.text);
        panel->btnMessageClick();
        EXPECT_EQ(owner->sent.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            // The text must arrive exactly as typed. Blanks are looked at to decide whether to
            // send, but \"  hei\\n\" keeps its leading spaces and its line break.
            EXPECT_EQ(owner->sent.front(), c.text);
        }
        EXPECT_EQ(platform::ui::AlertCenter::shared().frontmost() != nullptr, c.alert);
    }
    // Typing: the current length plus what is put in, the replaced part not counted.
    panel->textViwMessage()->setText(std::string(511, 'a'));
    // 511 characters plus one makes 512, which still fits.
    EXPECT_TRUE(panel->shouldChangeTextInRange(*panel->textViwMessage(), {0, 0}, "b"));
    // 511 plus two makes 513, which is refused although replacing ten characters with two would
    // leave just 503.
    EXPECT_FALSE(panel->shouldChangeTextInRange(*panel->textViwMessage(), {0, 10}, "bc"));
}

TEST_F(GroupScreensTest, TheChatRowsLabelsAndBubbleAreMadeAsTheirHelpersGiveThem) {
    namespace ui = platform::ui;
    using kesto::MessageCellTableViewCell;
    using namespace kesto::SplitBillLook;
    struct Case {
        ui::Rect frame;
        const char* title;
        ui::TextAlignment alignment;
        ui::Color colour;
        ui::Font font;
    } cases[] = {
        {{18, 3, 240, 30}, "Kari...", ui::TextAlignment::Natural, ui::Color::darkGray(), book(12)},
        {{213, 3, 40, 32}, "10:00", ui::TextAlignment::Right, ui::Color::whiteColor(), book(12)},
        {{8, 38, 240, 20}, "", ui::TextAlignment::Center, ui::Color::rgb(0, 114, 114), light(14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // The factory takes the look entirely from its arguments. The cases differ in frame,
        // alignment, colour and font together, so a value fixed inside the helper would fail at
        // least one of them. The empty title checks that a label can be made before its message is
        // known.
        const auto label = MessageCellTableViewCell::CreatAlableWithFrame(c.frame, c.title, c.alignment, c.colour, c.font);
        EXPECT_EQ(label->frame(), c.frame);
        EXPECT_EQ(label->text(), c.title);
        EXPECT_EQ(label->textAlignment(), c.alignment);
        EXPECT_EQ(label->textColor(), c.colour);
        EXPECT_EQ(label->font(), c.font);
        // The label has to be see-through, because in a row it lies on the bubble picture and a
        // filled background would cover it.
        EXPECT_EQ(label->backgroundColor(), std::optional<ui::Color>(ui::Color::clear()));
    }
    EXPECT_EQ(MessageCellTableViewCell::createImage({12, 2, 263, 76})->frame(), (ui::Rect{12, 2, 263, 76}));

    // The row: sender and time in the book face 12, the time to the right,
    // the message in the light face 14, all three inside the bubble.
    const auto row = MessageCellTableViewCell::make(320, 85);
    EXPECT_EQ(row->lblSender->font(), book(12));
    EXPECT_EQ(row->lblTime->font(), book(12));
    EXPECT_EQ(row->lblTime->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(row->lblMessage->font(), light(14));
    // The labels are children of the bubble, so their frames count from the bubble's corner and
    // they move with it when it is placed elsewhere.
    for (const auto& label : {row->lblSender, row->lblMessage, row->lblTime})
        EXPECT_EQ(label->superview(), row->imageChatbackground);
}

TEST_F(GroupScreensTest, TheMessageBarGrowsWithItsTextAndGoesBackWithoutKeyboard) {
    openGroup(ids({"1", "2"}));
    auto panel = std::make_shared<ChatMesageView>(platform::ui::Rect{0, 0, 320, 400});
    panel->designSelfView();
    // Only an input in a window takes the focus.
    auto window = std::make_shared<platform::ui::Window>(platform::ui::Screen::mainBounds());
    window->makeKeyAndVisible();
    window->addSubview(panel);
    auto owner = std::make_shared<Owner>();
    panel->callBackChart = owner;
    auto box = panel->textViwMessage();
    // Reads the frame anew at each call, since the checks below follow the bar as its height and
    // position change.
    const auto bar = [&] { return panel->viewMessage()->frame(); };
    EXPECT_EQ(bar().height(), ChatMesageView::kBarHeight);

    ASSERT_TRUE(box->becomeFirstResponder());
    // Taking the focus empties the placeholder before anything is typed. It comes back when
    // editing ends, as the last part of this test checks.
    EXPECT_EQ(box->placeholder(), std::optional<std::string>(""));
    box->insertText("Hei");
    const double oneLine = bar().height();
    // The bar is ten points higher than the text's content. Its bottom stays at the panel's
    // bottom, 400, so it grows upwards and the list gives up the height. A bar of 50 points, for
    // example, would go with a box of 35 and a list of 350.
    EXPECT_NEAR(oneLine, ChatMesageView::contentHeightOf(*box) + 10, 1e-9);
    EXPECT_EQ(bar().maxY(), 400);
    EXPECT_EQ(box->frame().height(), oneLine - 15);
    EXPECT_EQ(panel->tblChatMesage()->frame().height(), 400 - oneLine);

    box->insertText("\nto\n");
    const double threeLines = bar().height();
    EXPECT_GT(threeLines, oneLine);
    EXPECT_EQ(bar().maxY(), 400);
    // From a content of 80 points on, the bar keeps the height it reached.
    box->insertText("tre\nfire\nfem\nseks\nsju");
    // Content of 80 points would give a bar of 90. The height is no longer updated once the
    // content gets there, so the bar stays below 90 at the last height it took, and another line
    // of text leaves it unchanged.
    const double reached = bar().height();
    EXPECT_LT(reached, ChatMesageView::kMaxBoxContent + 10);
    EXPECT_GE(ChatMesageView::contentHeightOf(*box), ChatMesageView::kMaxBoxContent);
    box->insertText("\natte");
    EXPECT_EQ(bar().height(), reached);

    // Above a keyboard the bar stands on it; sending shrinks it to the empty box.
    panel->changeSpiltbillchatView(200);
    // The argument of changeSpiltbillchatView is where the bar's bottom goes, measured in the
    // panel.
    EXPECT_EQ(bar().maxY(), 200);
    panel->btnMessageClick();
    ASSERT_EQ(owner->sent.size(), 1u);
    EXPECT_EQ(box->text(), "");
    // Sending empties the box and the bar is fitted again to the empty text. It keeps its bottom
    // at 200, because sending does not put the keyboard away; going back to 400 is left to
    // gobackOriginalFrame.
    EXPECT_LT(bar().height(), oneLine + 1);
    EXPECT_EQ(bar().maxY(), 200);
    EXPECT_FALSE(panel->btnSendMessage()->isEnabled());

    // Without keyboard: the bar at the bottom, editing ended, the placeholder back.
    panel->gobackOriginalFrame();
    EXPECT_EQ(bar().maxY(), 400);
    EXPECT_FALSE(box->isFirstResponder());
    EXPECT_EQ(box->placeholder(), std::optional<std::string>(kesto::testing::text("ADD_MESSAGE_TEXT")));
    // The list must be fitted to the bar's present height, not to the one it had before the
    // message was sent.
    EXPECT_EQ(panel->tblChatMesage()->frame().height(), 400 - bar().height());
}

TEST_F(GroupScreensTest, ASettlementRowSwipesOnlyTheWayItsLineAllows) {
    // The row in a window, swiped by a finger through the hit test.
    auto window = std::make_shared<platform::ui::Window>(platform::ui::Screen::mainBounds());
    window->makeKeyAndVisible();
    std::vector<kesto::SettlementTableViewCell::Gesture> reported;
    // The callback writes each gesture the row reports into `reported`, in order. One row serves
    // all the swipes below, so they also check that nothing is left over from the line before.
    auto swiped = kesto::SettlementTableViewCell::make(320, 95, [&](auto&, auto gesture) { reported.push_back(gesture); });
    swiped->setFrame({0, 100, 320, 95});
    window->addSubview(swiped);
    swiped->contentView()->setFrame({0, 0, 320, 95});  // as its table lays it out
    using Gesture = kesto::SettlementTableViewCell::Gesture;
    // A line in state 1 answers a swipe to the left and one in state 2 a swipe to the right.
    // States 3, 4 and 5 answer neither, so no swipe is expected there.
    struct Swipe {
        int state;
        double dx;
        std::vector<Gesture> heard;
    } swipes[] = {
        {1, -80, {Gesture::SwipeLeft}}, {1, 80, {}},  {2, 80, {Gesture::SwipeRight}}, {2, -80, {}},
        {3, 80, {}},  {3, -80, {}},     {4, -80, {}}, {5, 80, {}},
    };
    for (const auto& s : swipes) {
        SCOPED_TRACE(std::to_string(s.state) + (s.dx < 0 ? " left" : " right"));
        kesto::SplitSettlementBO line;
        line.strimgBorrowerUserID = "0";
        line.strimgOwsUserId = "7";
        line.settleMentStatus = s.state;
        swiped->addOrRemoveGesture(line);
        // Cleared after the row is fitted to its line, so that what is compared comes from the
        // finger alone.
        reported.clear();
        // The swipe is centred on x 160. With dx -80 it starts at 200 and ends at 120, and with dx
        // 80 it runs the other way. The height 147 lies within the row, which spans 100 to 195.
        platform::ui::Application::shared()->tapAt({160 - s.dx / 2, 147}, {s.dx, 0});
        // Every touch reports itself first; then the swipe, when the line allows it.
        std::erase(reported, Gesture::Touch);
        EXPECT_EQ(reported, s.heard);
    }
    swiped->removeFromSuperview();

    auto row = kesto::SettlementTableViewCell::make(320, 95, [](auto&, auto) {});
    kesto::SplitSettlementBO line;
    line.strimgBorrowerUserID = "0";
    line.strimgOwsUserId = "7";
    // The same row goes through all five states, so each fitting has to take away the swipe of the
    // state before. From state 2 to state 3 the count must drop from one to zero, not merely stop
    // growing.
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
    // Two recognizers in all means that the second fitting added neither a second swipe nor a
    // second tap. A doubled tap would report one touch twice.
    EXPECT_EQ(row->viewFrontView->gestureRecognizers().size(), 2u);
    // The borrower's picture key is \"0\", which stands for no picture, so the label with the
    // initial shows in its place. The other side has key \"7\", so its label is hidden.
    EXPECT_FALSE(row->lblFrom->isHidden());
    EXPECT_TRUE(row->lblTo->isHidden());
}

TEST_F(GroupScreensTest, TheMemberTotalHasTwoDecimalsAndNoGrouping) {
    // The missing second decimal is filled in, the decimal mark is a comma, and the thousands are
    // not separated.
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal::fromString("1234.5")), "1234,50");
    // From 131072 on, a 32-bit float moves in steps of 1/64. There 131072.01 would become
    // 131072.015625 and print as 131072,02, so the expected text shows that the amount keeps its
    // exact value on the way to the label.
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal::fromString("131072.01")), "131072,01");
    EXPECT_EQ(kesto::ExpencesDetailViewController::totalText(Decimal()), "0,00");
}

// Ring-coloured ink (RGB 224, 84, 13 at alpha 0.7, over nothing or white).
bool ringInk(const platform::ui::Color& c) { return c.alpha > 0.3 && c.red > 0.75 && c.green < 0.6 && c.blue < 0.4; }

TEST_F(GroupScreensTest, AGroupRowDrawsItsProgressRingFromTheBottomClockwiseUntilSettlementStarts) {
    namespace ui = platform::ui;
    const double height = 71.96;
    auto row = kesto::GroupTableViewCell::make(height);
    row->setFrame({0, 0, 320, height});
    // The ring's line runs 26 points round the picture's centre (41.5, row middle), 1.9 wide; it is
    // looked at 26.6 points out, past the picture's white frame (radius 26) and still on the line.
    const ui::Point centre{41.5, height / 2};
    // A point of the ring's line at `angle` (radians clockwise from three o'clock).
    const auto at = [&](double angle) {
        // The line reaches from 25.05 to 26.95 points out, and the picture's frame covers it up to
        // 26. That leaves a strip of 0.95 points to look at, and 26.6 lies well inside it.
        const double r = 26.6;
        // The y axis points down, so growing angles run clockwise: pi / 2 is the bottom, pi the
        // left and 3 * pi / 2 the top.
        return ui::Point{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    };
    const double pi = std::numbers::pi;
    // The points near the bottom and the top stand 0.3 radians off, about eight points along the
    // line, so they do not sit on an arc's soft end. For the same reason the quarter case leaves
    // `left` out of both lists: its arc ends exactly there.
    const ui::Point pastBottom = at(pi / 2 + 0.3), left = at(pi), nearTop = at(3 * pi / 2 - 0.3), right = at(0),
                    beforeBottom = at(pi / 2 - 0.3);
    // `angle` is the length of the arc, which starts at the bottom. With pi it runs from pi / 2 to
    // 3 * pi / 2. The last case gives a full circle but a settlement already started, and the
    // settlement wins.
    struct Case {
        const char* name;
        double angle;
        bool settlement;
        std::vector<ui::Point> ring, bare;
    } cases[] = {
        {"half way: from the bottom by the left to the top", pi, false, {pastBottom, left, nearTop}, {right, beforeBottom}},
        {"a quarter: from the bottom to the left", pi / 2, false, {pastBottom}, {nearTop, right, beforeBottom}},
        {"no expenses yet: no ring", 0, false, {}, {pastBottom, left, nearTop, right}},
        {"settlement started: no ring", 2 * pi, true, {}, {pastBottom, left, nearTop, right}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kesto::GroupInfoBase entry;
        entry.strGroupName = std::string("Hytta");
        entry.angleForCircle = c.angle;
        entry.isSettlement = c.settlement;
        // The row is reused from case to case, so the two cases without a ring also show that the
        // ring drawn for the case before has been removed.
        row->updateGroupInfo(entry);
        const auto picture = ui::renderView(*row, 4);
        ASSERT_TRUE(picture);
        for (const auto& p : c.ring) EXPECT_TRUE(ringInk(ui::testing::colourAt(*picture, p))) << p.x << "," << p.y;
        for (const auto& p : c.bare) EXPECT_FALSE(ringInk(ui::testing::colourAt(*picture, p))) << p.x << "," << p.y;
        // The frame round the picture: teal once settlement has started, else a pale orange.
        const auto frame = ui::testing::colourAt(*picture, {centre.x + 25, centre.y});
        // The check point lies 25 points right of the centre, inside the frame's radius of 26. The
        // tolerance of 12 allows for softened edges, yet keeps teal and pale orange well apart.
        EXPECT_TRUE(ui::testing::sameColour(frame, c.settlement ? ui::Color::rgb(0, 114, 114) : ui::Color::rgb(246, 215, 195), 12))
            << frame.red * 255 << " " << frame.green * 255 << " " << frame.blue * 255;
    }
}

TEST_F(GroupScreensTest, TheChatMeasuresEachMessageOnceAndANewMessageAlone) {
    namespace ui = platform::ui;
    auto group = openGroup(ids({"1", "2"}));
    auto message = [](const std::string& text) {
        auto m = std::make_shared<kesto::GroupChatBO>();
        m->strMessagedetail = text;
        return m;
    };
    const std::string longText = "Takk for middagen i går, jeg betaler deg tilbake for kinobillettene og pizzaen i morgen";
    // Messages are held in buckets by day. Two messages on the first day and one on the second
    // make two sections and three rows, hence the three measurements expected below.
    group->arrChatMessageList = std::make_shared<kesto::ChatDayBuckets>(kesto::ChatDayBuckets{
        {"2017-04-28", {message("Hei"), message(longText)}}, {"2017-04-29", {message("Ok")}}});
    auto panel = std::make_shared<ChatMesageView>(ui::Rect{0, 0, 320, 400});
    panel->designSelfView();
    auto& table = *panel->tblChatMesage();
    panel->getAllMessageChatHistory();
    // Heights are asked for when the table lays itself out. Without this call the counter would be
    // read before the rows had been measured.
    table.layoutIfNeeded();
    EXPECT_EQ(panel->messageHeights().measured(), 3u);
    panel->getAllMessageChatHistory();
    table.layoutIfNeeded();
    EXPECT_EQ(panel->messageHeights().measured(), 3u) << "a reload measures nothing again";

    // The message is put into the last day's bucket first and the panel is told afterwards,
    // because addMessageTogroupChat takes no argument and finds it in the group.
    group->arrChatMessageList->back().messages.push_back(message(longText + " og kaffen"));
    panel->addMessageTogroupChat();
    table.layoutIfNeeded();
    EXPECT_EQ(panel->messageHeights().measured(), 4u) << "only the new message is measured";
    // The rows are as high as a fresh measurement of their texts makes them.
    const auto fresh = [](const std::string& text) {
        // Works the height out without the panel's store: the text in the book face 15, wrapped at
        // 230 points with practically unlimited height, plus 60 points for the rest of the row. A
        // stored height that belonged to another message would differ from this.
        return kesto::Utils::getSizeOftheString(text, kesto::SplitBillLook::book(15), {230, 1e6}).height + 60;
    };
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), fresh("Hei"));
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), fresh(longText));
    EXPECT_EQ(table.rectForRowAtIndexPath({1, 1}).height(), fresh(longText + " og kaffen"));
    // Guards the comparisons above. If both texts fitted on one line, rows with mixed-up heights
    // would still look right.
    EXPECT_GT(fresh(longText + " og kaffen"), fresh("Hei") + 10) << "the long text takes more than one line";
}

TEST_F(GroupScreensTest, AChatDayHeaderIsAWhitePillOverALineAcrossItsMiddle) {
    namespace ui = platform::ui;
    auto group = openGroup(ids({"1", "2"}));
    auto message = std::make_shared<kesto::GroupChatBO>();
    message->strMessagedetail = std::string("Hei");
    group->arrChatMessageList = std::make_shared<kesto::ChatDayBuckets>(
        kesto::ChatDayBuckets{{"2017-04-29", {message}}});
    auto panel = std::make_shared<ChatMesageView>(ui::Rect{0, 0, 320, 400});
    panel->designSelfView();
    auto header = panel->viewForHeaderInSection(*panel->tblChatMesage(), 0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().size, (ui::Size{320, 35}));
    auto label = ui::testing::findFirst<ui::Label>(header);
    ASSERT_TRUE(label);
    ASSERT_FALSE(label->text().empty());
    // Measured with the label's own font, since the pill's edges are derived from this width.
    const double textWidth = kesto::Utils::getSizeOftheString(label->text(), label->font(), {320, 20}).width;
    const auto picture = ui::renderView(*header, 2);
    ASSERT_TRUE(picture);
    const ui::Color line = ui::Color::rgb(178, 179, 183);
    // The line runs across the middle, from edge to edge, outside the pill.
    for (double x : {2.0, 60.0, 300.0, 318.0})
        EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, {x, 17.5}), line)) << x;
    // The pill, text width plus 30 wide from (320 - (text width + 20)) / 2, covers the line in white.
    const double pillLeft = (320 - (textWidth + 20)) / 2;
    // With a text 100 points wide the pill would start at (320 - 120) / 2 = 100 and end at 230.
    // The points looked at would be 103 and 227, three points inside either edge.
    for (double x : {pillLeft + 3, pillLeft + textWidth + 27})
        EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, {x, 17.5}), ui::Color::whiteColor())) << x;
    // Three points outside either edge the line must show again, 97 and 233 in the same example.
    // Together with the white points inside, this pins the pill's width and position to within a
    // few points.
    EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, {pillLeft - 3, 17.5}), line));
    EXPECT_TRUE(ui::testing::sameColour(ui::testing::colourAt(*picture, {pillLeft + textWidth + 33, 17.5}), line));
    // The day's text is in the pill.
    const ui::Point labelOrigin = label->convertToWindow({0, 0});
    EXPECT_GE(labelOrigin.x, pillLeft - 0.01);
    EXPECT_LE(labelOrigin.x + label->frame().width(), pillLeft + textWidth + 30 + 0.01);
}

}  // namespace

namespace {

using kesto::GroupBO;
using kesto::SplitBillMessageViewController;
using platform::testing::FakeReply;

// Runs the real group screen against a fake bank. A test first registers replies with answer(),
// then starts an action, and run() carries the calls and their results through. A reply marked as
// held stays back until releaseHeld(), which lets a test look at the screen in between.
class GroupScreenCallsTest : public kesto::testing::SplitBillScreenOverFakeTest {
protected:
    // The group screen of the current group "Hytta" (members 1, the
    // customer and administrator, 2 and 3), opened from the groups tab, its
    // load chain done.
    std::shared_ptr<SplitBillMessageViewController> openGroupScreen() {
        auto group = openGroup(ids({"1", "2", "3"}));
        // The reply has to be in place before the push, because opening the screen starts its load
        // chain and run() then carries that to the end.
        answerMembers();
        auto screen = std::make_shared<SplitBillMessageViewController>();
        screen->setGroupDetailScreenNavigation(1);
        root->pushViewController(screen, false);
        run();
        return screen;
    }
    // The members the group screen fetches: the customer, Ola and Ingrid.
    void answerMembers() {
        // Just the first participant is marked as logged in and as administrator. The tests rely
        // on this: \"1\" is the customer, and \"2\" and \"3\" are the counterparts whose full
        // names they expect.
        answer("SplitBillParticipants/fetchAllParticipants",
               FakeReply::body(200, R"({"errorCode":"9000","participantList":[)"
                                    R"({"splitBillParticipantId":"1","isLoggedInUser":"true","isAdmin":"true","userFirstNaam":"Kari"},)"
                                    R"({"splitBillParticipantId":"2","userFirstNaam":"Ola","userLastNaam":"Nordmann"},)"
                                    R"({"splitBillParticipantId":"3","userFirstNaam":"Ingrid","userLastNaam":"Berg"}]})"));
    }
    // Returns the newest message of the newest day, or an empty string when there is no group, no
    // list or no day. A day's bucket must hold at least one message, as its last one is read
    // directly.
    static std::string lastMessage() {
        auto group = GroupBO::groupShardInstance();
        if (!group || !group->arrChatMessageList || group->arrChatMessageList->empty()) return "";
        return group->arrChatMessageList->back().messages.back()->strMessagedetail.value_or("");
    }
    // Adds up the messages of all days, so a test can compare the count before and after an action
    // without knowing which day a message was filed under. No group or no list counts as zero.
    static size_t messagesHeld() {
        auto group = GroupBO::groupShardInstance();
        size_t count = 0;
        if (group && group->arrChatMessageList)
            for (const auto& day : *group->arrChatMessageList) count += day.messages.size();
        return count;
    }
    // Goes the way a customer does: focus, typing, then the button. A successful pass through the
    // button empties the box, so the next call starts without leftover text.
    static void send(SplitBillMessageViewController& screen, const std::string& text) {
        auto box = screen.chatMesageSlite()->textViwMessage();
        box->becomeFirstResponder();
        box->insertText(text);
        screen.chatMesageSlite()->btnMessageClick();
    }
};

TEST_F(GroupScreenCallsTest, OpeningTheFifteenthOfTwentyGroupsOpensItAndCutsTheListToOnePage) {
    answerMembers();
    auto tab = std::make_shared<kesto::GroupViewController>();
    root->pushViewController(tab, false);
    tab->view();
    tab->checkMemoryforGroupList();
    // Twenty entries with ids 300 to 319, named \"Gruppe 1\" to \"Gruppe 20\". Row 14 counts from
    // zero, so it is the fifteenth entry, with id 314.
    for (int i = 0; i < 20; ++i) {
        auto entry = std::make_shared<kesto::GroupInfoBase>();
        entry->strGroupId = std::to_string(300 + i);
        entry->strGroupName = "Gruppe " + std::to_string(i + 1);
        entry->strPhotoId = std::string("0");
        entry->totalUnreadMessage = 2;
        tab->objAllGroup()->arrListOfGroup.push_back(entry);
    }
    tab->checkGroupListPresentorNot(true);
    tab->groupListTable()->layoutIfNeeded();
    tab->groupListTable()->userSelectRow({0, 14});
    auto group = GroupBO::groupShardInstance();
    ASSERT_TRUE(group);
    // The chosen entry is itself among those the cut removes, because the list keeps ten and it
    // stands at index 14. Its id and name therefore have to reach the current group whatever
    // happens to the list.
    EXPECT_EQ(group->strGroupId, std::optional<std::string>("314"));
    EXPECT_EQ(group->strGroupName, std::optional<std::string>("Gruppe 15"));
    EXPECT_EQ(tab->objAllGroup()->arrListOfGroup.size(), 10u);
    // The start index goes along with the ten entries kept. Left at a higher value, it would no
    // longer match the shortened list.
    EXPECT_EQ(tab->objAllGroup()->intStartIndex, 10);
    EXPECT_TRUE(std::dynamic_pointer_cast<SplitBillMessageViewController>(root->topViewController()));
    run();
    EXPECT_EQ(platform::ui::AlertCenter::shared().frontmost(), nullptr) << "the group opened has its members";
}

TEST_F(GroupScreenCallsTest, ARowReusedForAMemberWithoutAPictureNeverShowsTheEarlierMembersPicture) {
    // Pictures decode when the test says, and the bank holds Ingrid's picture back.
    auto executor = std::make_shared<platform::ManualExecutor>();
    platform::BackgroundExecutor::setShared(executor);
    // A picture of 4 by 4 pixels with four bytes each, hence 64 bytes. Its content does not
    // matter; it has to be a PNG that decodes, so that an image really arrives.
    const auto png = platform::ImageCodec::encodePng(4, 4, std::vector<uint8_t>(4 * 4 * 4, 120));
    ASSERT_TRUE(png);
    FakeReply picture = FakeReply::body(200, R"({"requestedImage":")" + kesto::TFLEncodeDecode::encodeByBase64(*png) + R"("})");
    picture.held = true;
    answer("SplitBillGroup/fetchRequestedImage", picture);
    // A finished download hands work to the background executor, and a finished decode can hand
    // work back to the main loop. So both are run in turn until a round finds nothing to do, with
    // ten rounds as the limit against an endless exchange.
    auto settle = [&] {
        for (int round = 0; round < 10; ++round)
            if (platform::MainLoop::main().runUntilIdle() + executor->drain() == 0) return;
    };
    struct Case {
        const char* name;
        const char* nextKey;  // the picture key of the line the row shows next
        bool picture;
    } cases[] = {
        // First: once her picture is in the disk cache, it is no longer on its way.
        {"the next line's member has no picture: her initial, not Ingrid's picture", "0", false},
        {"the next line has Ingrid's picture too: it shows", "7", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row showed Ingrid's line while her picture was on its way, and is
        // fitted to the next line as the settlement list does on a reload.
        auto row = kesto::SettlementTableViewCell::make(320, 95, [](auto&, auto) {});
        // Starts the load for Ingrid's line. Her reply is held in the first case, so the row is
        // fitted to another line while this picture is still to come.
        row->imgUserFrom->getImagefromCache(std::string("7"), 1);
        kesto::SplitSettlementBO line;
        line.strimgBorrowerUserID = c.nextKey;
        line.strNoImageFromName = "4";
        line.strimgOwsUserId = "0";
        line.strNoImageToName = kesto::testing::text("YOU_TEXT");
        line.settleMentStatus = kesto::SplitSettlementBO::kRequest;
        // The next line's picture is requested before the row is fitted. Key \"0\" requests none,
        // so in that case the fitting alone has to break the tie to the earlier load.
        if (std::string(c.nextKey) != "0") row->imgUserFrom->getImagefromCache(std::string(c.nextKey), 1);
        row->addOrRemoveGesture(line);
        // Released after the fitting on purpose. Had the picture come earlier, the test would not
        // show what a late picture does to a reused row.
        fake->releaseHeld();
        settle();
        EXPECT_EQ(row->imgUserFrom->image() != nullptr, c.picture);
        // The label with the initial and the picture exclude each other, so the label is hidden
        // exactly when a picture is expected.
        EXPECT_EQ(row->lblFrom->isHidden(), c.picture);
        if (!c.picture) {
            EXPECT_EQ(row->lblFrom->text(), "4");
        }
        const auto& spinner = row->imgUserFrom->activityView();
        EXPECT_FALSE(spinner && spinner->isAnimating());
        // No load may stay open, not even one whose picture the row no longer wants.
        EXPECT_TRUE(kesto::AsyncImageLoader::sharedLoader()->connections().empty());
    }
}

TEST_F(GroupScreenCallsTest, ALinePaysTheMemberOwedAndAsksTheMemberWhoOwes) {
    auto screen = openGroupScreen();
    struct Case {
        const char* name;
        int state;
        const char* counterpart;
        int paymentType;
        const char* message;
    } cases[] = {
        {"she owes Ola: a payment to him", kesto::SplitSettlementBO::kPay, "Ola Nordmann", 3,
         "SETTLEMENT_SEND_MESSAGE_TEXT"},
        {"Ingrid owes her: a request to Ingrid", kesto::SplitSettlementBO::kRequest, "Ingrid Berg", 4,
         "SETTLEMENT_REQUEST_MESSAGE_TEXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = std::make_shared<kesto::SplitSettlementBO>();
        line->strSettlementid = "77";
        line->strAmount = "125";
        // The borrow id names the member who owes and the owe id the member who is owed. For a
        // payment the customer \"1\" owes \"2\"; for a request \"3\" owes \"1\". The counterpart
        // is thus the side that is not the customer, and picking a fixed field would be wrong in
        // one case.
        line->strParticipantBorrowID = c.state == kesto::SplitSettlementBO::kPay ? "1" : "3";
        line->strParticipantOweID = c.state == kesto::SplitSettlementBO::kPay ? "2" : "1";
        line->settleMentStatus = c.state;
        screen->meakeSettlementFroUser(line);
        auto flow = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen->presentedViewController());
        ASSERT_TRUE(flow);
        auto amount = std::dynamic_pointer_cast<kesto::InitiatePaymentViewController>(flow->topViewController());
        ASSERT_TRUE(amount);
        const auto& person = amount->objSeletedUser();
        EXPECT_EQ(person->strUserName, std::optional<std::string>(c.counterpart));
        // The type tells the amount screen which way the money goes: 3 for a payment and 4 for a
        // request.
        EXPECT_EQ(person->paymentType, c.paymentType);
        EXPECT_EQ(person->objP2pTransactionHistory->strMessage,
                  std::optional<std::string>(kesto::testing::text(c.message) + " #Hytta"));
        // The line holds \"125\" and the transaction \"125.00\", so the amount is brought to two
        // decimals on the way. The line's settlement id travels along as the request id, which
        // ties the transaction to the line.
        EXPECT_EQ(person->objP2pTransactionHistory->strTransactionAmount, std::optional<std::string>("125.00"));
        EXPECT_EQ(person->objP2pTransactionHistory->strRequestId, std::optional<std::string>("77"));
        // The flow is closed before the next case, so that presentedViewController() gives the
        // flow of that case and not the one just checked.
        screen->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(GroupScreenCallsTest, ASettlementWaitsUnderTheLoaderForTheMemberThenHerMessageTakesTheKeyboard) {
    auto screen = openGroupScreen();
    // Ola's number goes enciphered under the session's data key.
    GroupBO::groupShardInstance()->getParticpantByParticipantId("2")->strMobileNumber = std::string("91234567");
    // The number is enciphered when the search is sent, so a key must be set before the settlement
    // starts. It is 32 bytes, passed in Base64; their value plays no part in the checks.
    kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x5A)));
    FakeReply found = FakeReply::body(200, R"({"errorCode":"9000","users":[]})");
    // Holding the search reply keeps the screen in its waiting state for as long as the checks on
    // the loader need it.
    found.held = true;
    answer("profile/searchP2PProfile", found);
    auto line = std::make_shared<kesto::SplitSettlementBO>();
    line->strSettlementid = "77";
    line->strAmount = "125";
    line->strParticipantBorrowID = "1";
    line->strParticipantOweID = "2";
    line->settleMentStatus = kesto::SplitSettlementBO::kPay;
    screen->meakeSettlementFroUser(line);
    run();
    auto flow = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(flow);
    auto amount = std::dynamic_pointer_cast<kesto::InitiatePaymentViewController>(flow->topViewController());
    ASSERT_TRUE(amount);
    ASSERT_EQ(sentTo("profile/searchP2PProfile"), 1u);
    // The group screen put the loader away as it went; the member is still
    // being looked up, so the loader stands over Next until the answer.
    EXPECT_NE(kesto::Utils::loadingOverlayViews().dimming, nullptr) << "the loader over the amount screen";
    // The message field may not take the keyboard while the loader is up. It does so when the
    // answer arrives, even though this answer finds no user.
    EXPECT_FALSE(amount->textviewMessage()->isFirstResponder());
    fake->releaseHeld();
    run();
    EXPECT_EQ(kesto::Utils::loadingOverlayViews().dimming, nullptr) << "the loader goes with the answer";
    EXPECT_TRUE(amount->textviewMessage()->isFirstResponder()) << "her message takes the keyboard";
    EXPECT_TRUE(platform::ui::Keyboard::isVisible());
    screen->dismissViewControllerAnimated(false);
    run();
}

TEST_F(GroupScreenCallsTest, TheChatBarStandsOnTheKeyboardOnlyWhileSheTypes) {
    namespace ui = platform::ui;
    auto screen = openGroupScreen();
    auto panel = screen->chatMesageSlite();
    auto bar = panel->viewMessage();
    // Measured in the window because the panel itself moves. The bar's own frame counts from the
    // panel and could stay the same while the bar travels on the screen.
    const auto barInWindow = [&] {
        const ui::Point origin = bar->convertToWindow({0, 0});
        return ui::Rect{origin.x, origin.y, bar->frame().width(), bar->frame().height()};
    };
    const ui::Rect atRest = barInWindow();
    const ui::Rect panelAtRest = panel->frame();
    const ui::Rect keyboard = ui::Keyboard::frameOfHeight(236);
    ASSERT_GT(atRest.maxY(), keyboard.y()) << "the bar starts where a keyboard would cover it";

    // A keyboard of another field leaves the chat where it is.
    ui::Keyboard::show(keyboard);
    // Here the chat's box does not have the focus, so the keyboard belongs to something else and
    // the bar has to stay, even if it gets covered.
    EXPECT_EQ(barInWindow(), atRest);
    ui::Keyboard::hide();

    // She starts typing: the whole bar stands on the keyboard, the list above it.
    ASSERT_TRUE(panel->textViwMessage()->becomeFirstResponder());
    ui::Keyboard::show(keyboard);
    EXPECT_NEAR(barInWindow().maxY(), keyboard.y(), 1e-9);
    // Standing on the keyboard must not push the bar up over the pivots. The list shrinks to fill
    // what is left, so its lower edge meets the bar's top.
    EXPECT_GE(barInWindow().y(), screen->segmentContol()->convertToWindow({0, 0}).y);
    const ui::Point listTop = panel->tblChatMesage()->convertToWindow({0, 0});
    EXPECT_NEAR(listTop.y + panel->tblChatMesage()->frame().height(), barInWindow().y(), 1e-9);

    // The keyboard goes down: the chat goes back under the pivots.
    ui::Keyboard::hide();
    EXPECT_EQ(barInWindow(), atRest);
    EXPECT_EQ(panel->frame(), panelAtRest);

    // A tap on the list puts the keyboard away the same way.
    ASSERT_TRUE(panel->textViwMessage()->becomeFirstResponder());
    ui::Keyboard::show(keyboard);
    // The tap is followed by hiding the keyboard by hand, since the test itself plays the
    // keyboard's part here.
    panel->tapGestureClcik();
    ui::Keyboard::hide();
    EXPECT_EQ(barInWindow(), atRest);
}

TEST_F(GroupScreenCallsTest, HidingTheKeyboardWithoutAWordPutsTheChatBackAsTheLogoutAsksIt) {
    namespace ui = platform::ui;
    auto screen = openGroupScreen();
    auto panel = screen->chatMesageSlite();
    const ui::Rect panelAtRest = panel->frame();
    ASSERT_TRUE(panel->textViwMessage()->becomeFirstResponder());
    ui::Keyboard::show(ui::Keyboard::frameOfHeight(236));
    // Without this the last comparison would pass even if hideKeyBoard() did nothing.
    ASSERT_NE(panel->frame(), panelAtRest) << "the chat stands on the keyboard while she types";
    // The logout and the idle time-out ask the screen on top through the
    // shell's keyboard hiding, with no argument.
    auto* hiding = dynamic_cast<kesto::KeyboardHiding*>(screen.get());
    ASSERT_NE(hiding, nullptr);
    // No Keyboard::hide() follows, so the return to the resting place has to come from this call
    // and not from a keyboard notice.
    hiding->hideKeyBoard();
    EXPECT_EQ(panel->frame(), panelAtRest) << "the chat is back under the pivots";
    // The flag is set: a keyboard frame change no longer moves the chat.
    ui::Keyboard::show(ui::Keyboard::frameOfHeight(300));
    // This keyboard is 300 points high and the first was 236, so it is a real change of frame and
    // not a repeat that could be ignored for being equal.
    EXPECT_EQ(panel->frame(), panelAtRest);
}

// Every view drawn under `root`, depth first.
std::vector<std::shared_ptr<platform::ui::View>> drawnUnder(const std::shared_ptr<platform::ui::View>& root) {
    std::vector<std::shared_ptr<platform::ui::View>> all;
    // Held in a std::function so that the lambda can call itself by name.
    std::function<void(const std::shared_ptr<platform::ui::View>&)> walk = [&](const auto& view) {
        // Stops at a hidden view with its whole subtree, since its children are not drawn either.
        // Transparency and clipping are not looked at: a view that is covered or out of bounds is
        // still listed.
        if (view->isHidden()) return;
        all.push_back(view);
        for (const auto& sub : view->subviews()) walk(sub);
    };
    walk(root);
    return all;
}

// Finds pictures by the name of their image, in the order of drawnUnder, so one inside a hidden
// view is not found. The images must be registered first, which is why the tests that use it call
// registerImages().
std::vector<std::shared_ptr<platform::ui::ImageView>> picturesNamed(const std::shared_ptr<platform::ui::View>& root,
                                                                    const std::string& name) {
    std::vector<std::shared_ptr<platform::ui::ImageView>> found;
    for (const auto& view : drawnUnder(root))
        if (auto image = std::dynamic_pointer_cast<platform::ui::ImageView>(view))
            if (image->image() && image->image()->name() == name) found.push_back(image);
    return found;
}

// Moves the origin to window coordinates and takes the size over as it is. This makes frames of
// views with different parents comparable.
platform::ui::Rect inWindow(const platform::ui::View& view) {
    const auto origin = view.convertToWindow({0, 0});
    return {origin.x, origin.y, view.frame().width(), view.frame().height()};
}

TEST_F(GroupScreenCallsTest, TheHeaderShowsAGearOnThePictureAndBeforeTheNameAndALineUnderThePivots) {
    namespace ui = platform::ui;
    struct Case {
        const char* name;
        std::string groupName;
        bool longName;
    } cases[] = {
        {"a short name: the gear just before it", "Hytta", false},
        {"a name too long for the gear before it: name and gear move right",
         "Hyttetur til Lofoten med hele gjengen i påsken og sommeren", true},
    };
    kesto::AppMain::registerImages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto group = openGroup(ids({"1", "2", "3"}));
        // The name is set before the screen is made, because the place of the gear depends on how
        // wide the name is.
        group->strGroupName = c.groupName;
        answerMembers();
        auto screen = std::make_shared<SplitBillMessageViewController>();
        screen->setGroupDetailScreenNavigation(1);
        root->pushViewController(screen, false);
        run();
        auto gears = picturesNamed(screen->view(), "splitt_bill_settings");
        ASSERT_EQ(gears.size(), 2u);
        std::shared_ptr<ui::ImageView> onPicture, beforeName;
        // The two gears share one image and differ in their tag. If both or neither carried the
        // tag, one pointer would stay empty and the next line would stop the test.
        for (const auto& gear : gears) (gear->tag() == SplitBillMessageViewController::kNameGearTag ? beforeName : onPicture) = gear;
        ASSERT_TRUE(onPicture && beforeName);

        // The picture's gear: 16 × 16 centred in a 20 × 20 teal circle over the picture's lower right.
        std::shared_ptr<ui::View> picture;
        for (const auto& view : drawnUnder(screen->view()))
            if (std::dynamic_pointer_cast<kesto::AsyncImageView>(view)) picture = view;
        ASSERT_TRUE(picture);
        auto ring = onPicture->superview();
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->frame().size, (ui::Size{20, 20}));
        // A corner radius of half the side turns the square into a circle, and (20 - 16) / 2
        // leaves two points around the gear.
        EXPECT_EQ(ring->layer().cornerRadius, 10);
        EXPECT_EQ(ring->backgroundColor(), std::optional<ui::Color>(ui::Color::rgb(0, 114, 114)));
        EXPECT_EQ(onPicture->frame(), (ui::Rect{2, 2, 16, 16}));
        const ui::Rect pictureBox = inWindow(*picture), ringBox = inWindow(*ring);
        // The circle begins 19 points inside the right edge and is 20 wide, so it sticks out by
        // one point. Vertically it lies in the lower half and begins above the picture's bottom
        // edge, so the two overlap.
        EXPECT_EQ(ringBox.maxX(), pictureBox.maxX() + 1) << "19 points in from the picture's right edge";
        EXPECT_GT(ringBox.midY(), pictureBox.midY());
        EXPECT_LT(ringBox.y(), pictureBox.maxY());

        // The name's gear: 16 × 16, 6 below the name's top, ending before the name's text.
        std::shared_ptr<ui::Label> name;
        for (const auto& view : drawnUnder(screen->view()))
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view); label && label->text() == c.groupName) name = label;
        ASSERT_TRUE(name);
        const ui::Rect nameBox = inWindow(*name), gearBox = inWindow(*beforeName);
        EXPECT_EQ(gearBox.size, (ui::Size{16, 16}));
        EXPECT_EQ(gearBox.y(), nameBox.y() + 6);
        if (c.longName) {
            // The gear takes 20 to 36 and the name starts at 38, two points further on. On a
            // screen 320 points wide the name would be 280 wide and end at 318.
            EXPECT_EQ(beforeName->frame().x(), 20);
            EXPECT_EQ(name->frame().x(), 38);
            EXPECT_EQ(name->frame().width(), screen->view()->frame().width() - 40);
        } else {
            // The short name is centred in a label wider than itself, so its left edge is the
            // label's middle less half the text's width. The gear has to end before that edge, not
            // before the label's.
            const double text = kesto::Utils::getSizeOftheString(name->text(), name->font(), name->frame().size).width;
            EXPECT_LE(gearBox.maxX(), nameBox.midX() - text / 2);
            EXPECT_GT(gearBox.x(), 28);
        }
        // Both gears lie under the buttons that open the group's settings.
        for (const auto& box : {ringBox, gearBox}) {
            // Goes through the window's hit test as a finger would. The result must be the button,
            // so the gear drawn above it may not keep the tap for itself.
            auto hit = screen->view()->window()->hitTest({box.midX(), box.midY()});
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->accessibilityLabel(), std::optional<std::string>("group settings"));
        }

        // A one-point line across the width under the pivots.
        const ui::Rect pivots = inWindow(*screen->segmentContol());
        bool line = false;
        for (const auto& view : drawnUnder(screen->view())) {
            const ui::Rect box = inWindow(*view);
            // The line is found by what it looks like: its colour, one point high, as wide as the
            // screen and less than ten points below the pivots. One match among the drawn views is
            // enough.
            line = line || (view->backgroundColor() == std::optional<ui::Color>(ui::Color::rgb(179, 178, 183)) &&
                            box.height() == 1 && box.width() == screen->view()->frame().width() &&
                            box.y() >= pivots.maxY() && box.y() < pivots.maxY() + 10);
        }
        EXPECT_TRUE(line);
        // The screen is taken off the stack so that the next case opens its own with the other
        // name.
        root->popToRootViewControllerAnimated(false);
        run();
    }
}

TEST_F(GroupScreenCallsTest, AMembersPageDrawsItsExpenseRowsSectionHeadersAndEmptyPage) {
    namespace ui = platform::ui;
    kesto::AppMain::registerImages();
    auto screen = openGroupScreen();
    auto group = GroupBO::groupShardInstance();
    auto ola = group->getParticpantByParticipantId("2");
    ASSERT_TRUE(ola);
    // Both replies belong to the same call. The second argument is a piece of the request that
    // tells them apart, so Ola's page gets two expenses and Ingrid's gets none.
    answer("SplitBillExpense/fetchAllExpensesByParticipant", "\"splitBillParticipantId\":\"2\"",
           FakeReply::body(200, R"({"errorCode":"9000","totalAmount":"350","splitBillExpenseCustomViewDTOLst":[)"
                                R"({"expenseId":"9","expenseName":"Middag","expenseAmount":"600","amount":"200","expenseOwner":"2","distributionMode":"100"},)"
                                R"({"expenseId":"10","expenseName":"Ferje","expenseAmount":"450","amount":"150","expenseOwner":"1","distributionMode":"100"}]})"));
    answer("SplitBillExpense/fetchAllExpensesByParticipant", "\"splitBillParticipantId\":\"3\"",
           FakeReply::body(200, R"({"errorCode":"9000","totalAmount":"0","splitBillExpenseCustomViewDTOLst":[]})"));
    screen->tableSeletedtableCell(ola);
    run();
    auto page = std::dynamic_pointer_cast<kesto::ExpencesDetailViewController>(root->topViewController());
    ASSERT_TRUE(page);
    auto table = page->tblExpencesList();
    // The cells are made during layout, so this comes before their icons are looked for.
    table->layoutIfNeeded();

    // Rows: the green receipt, the name in black, the grey second line, the share in teal.
    const auto rows = picturesNamed(table, "expense_green");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& icon : rows) EXPECT_EQ(icon->frame(), (ui::Rect{15, 14, 13, 17}));
    // She is the administrator: her done switch comes first, then Ola's expenses.
    auto row = std::dynamic_pointer_cast<kesto::ExpencesDetailTableCell>(table->cellForRowAtIndexPath({1, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->lblExpencesName->text(), "Middag");
    EXPECT_EQ(row->lblExpencesName->font(), ui::Font::named("FedraSansAltPro-Book", 17));
    EXPECT_EQ(row->lblExpencesName->frame().x(), 41);
    EXPECT_FALSE(row->lblTotalPrice->text().empty());
    EXPECT_EQ(row->lblTotalPrice->font(), ui::Font::named("FedraSansAltPro-Book", 12));
    EXPECT_EQ(row->lblTotalPrice->textColor(), ui::Color::rgb(109, 109, 114));
    EXPECT_GE(inWindow(*row->lblTotalPrice).y(), inWindow(*row->lblExpencesName).y() + 20) << "a second line";
    EXPECT_EQ(row->lblPrice->textColor(), ui::Color::rgb(12, 96, 95));
    // The expense is 600 and Ola's share of it 200. The figure at the right is the share, so
    // finding \"200\" there shows that the two amounts have not been swapped.
    EXPECT_NE(row->lblPrice->text().find("200"), std::string::npos);

    // Her done row: the caption in black medium type left of the switch, the switch teal when on.
    auto done = std::dynamic_pointer_cast<kesto::ExpencesConfirmTableCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(done);
    EXPECT_EQ(done->lblExpencesName->text(), kesto::testing::text("I_M_DONE_ADDING_MY_EXPENSES_TEXT"));
    EXPECT_EQ(done->lblExpencesName->font(), ui::Font::named("FedraSansStd-Medium", 15));
    EXPECT_EQ(done->lblExpencesName->textColor(), ui::Color::black());
    EXPECT_EQ(done->lblExpencesName->frame(), (ui::Rect{15, 0, table->frame().width() - 80, 45}));
    // The row must carry the page's own switch, since the page reads and sets that one. A second
    // switch in the cell would look the same but have no tie to it.
    EXPECT_EQ(done->accessoryView(), page->switchDone());
    EXPECT_EQ(page->switchDone()->onTintColor(), std::optional<ui::Color>(ui::Color::rgb(0, 114, 114)));
    EXPECT_EQ(page->switchDone()->layer().borderColor, std::optional<ui::Color>(ui::Color::rgb(224, 224, 224)));

    // Section headers: their titles in small grey medium type between two rules, on the page's grey.
    int headers = 0;
    for (const auto& view : drawnUnder(table)) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        // Headers are recognised by their text. The title is taken from the group's own data,
        // which the page's load has filled by now.
        if (!label || label->text() != group->getParticpantByParticipantId("2")->arrExpenses.front().title) continue;
        ++headers;
        EXPECT_EQ(label->font(), ui::Font::named("FedraSansStd-Medium", 13));
        EXPECT_EQ(label->textColor(), ui::Color::rgb(109, 109, 114));
        auto header = label->superview();
        EXPECT_EQ(header->frame().height(), 35);
        EXPECT_EQ(header->backgroundColor(), std::optional<ui::Color>(ui::Color::rgb(249, 249, 249)));
        // Counts the header's children that are half a point high and in the rule colour. Exactly
        // two are expected, so a rule drawn twice fails as well as one left out.
        int rules = 0;
        for (const auto& sub : header->subviews())
            rules += sub->frame().height() == 0.5 && sub->backgroundColor() == std::optional<ui::Color>(ui::Color::rgb(179, 178, 183));
        EXPECT_EQ(rules, 2);
    }
    // The checks in the loop run just for headers that are found. Without this count they would
    // pass if there were none.
    EXPECT_EQ(headers, 1);

    // Ingrid's page has no expense: the empty page's picture and its line.
    root->popViewControllerAnimated(false);
    run();
    screen->tableSeletedtableCell(group->getParticpantByParticipantId("3"));
    run();
    page = std::dynamic_pointer_cast<kesto::ExpencesDetailViewController>(root->topViewController());
    ASSERT_TRUE(page);
    const auto empty = picturesNamed(page->view(), "cin_expense_empty");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty.front()->frame().size, (ui::Size{99, 135}));
    // Set when the line of text is found, because the checks inside the loop would otherwise be
    // skipped unnoticed.
    bool message = false;
    for (const auto& view : drawnUnder(page->viewNoExpenses()))
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view);
            label && label->text() == kesto::testing::text("NO_EXPENSES_EMPTY_SCREEN_MESSAGE")) {
            message = true;
            EXPECT_EQ(label->font(), ui::Font::named("FedraSansAltPro-Book", 13));
            EXPECT_EQ(label->textColor(), ui::Color::rgb(191, 191, 193));
            EXPECT_GE(inWindow(*label).y(), inWindow(*empty.front()).maxY());
        }
    EXPECT_TRUE(message);
}

TEST_F(GroupScreensTest, ASettlementRowsButtonsShowTheirIconsUnderTheirTitlesAndThePayerRowItsMark) {
    namespace ui = platform::ui;
    kesto::AppMain::registerImages();
    auto row = kesto::SettlementTableViewCell::make(320, 95, [](auto&, auto) {});
    struct Case {
        std::shared_ptr<ui::Button> button;
        const char* icon;
        const char* title;
    } cases[] = {{row->btnSend, "send", "SEND_TEXT"}, {row->btnRequest, "requestbtn", "REQUEST_TEXT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        EXPECT_EQ(c.button->currentTitle(), kesto::testing::text(c.title));
        EXPECT_EQ(c.button->titleLabel()->font(), ui::Font::named("FedraSansStd-Light", 14));
        // The row open on the button, which shows only then.
        row->viewFrontView->setFrame({c.button == row->btnSend ? 70.0 : -70.0, 0, 320, 95});
        // The buttons are hidden while the row is closed, and picturesNamed passes over hidden
        // views, so the front face had to be moved 70 points aside first.
        const auto icons = picturesNamed(c.button, c.icon);
        ASSERT_EQ(icons.size(), 1u);
        // The frame counts from the button, which is 70 wide, hence the middle at 35. An icon 24
        // points high would make a pair of 44 with its title: the title at 25.5, the icon at 45.5
        // and the middle of both at 47.5.
        const ui::Rect icon = icons.front()->frame();
        EXPECT_NEAR(icon.midX(), 35, 1e-9);
        // The 20-point title over the icon, the pair centred in the 95-point button.
        EXPECT_NEAR(icon.y() - 20 + (20 + icon.height()) / 2, 95.0 / 2, 1e-9);
        EXPECT_FALSE(icons.front()->userInteractionEnabled()) << "a tap on the icon is a tap on the button";
    }

    kesto::GroupStausPayMentListTableViewCell payer(320, 72);
    // The button is centred in the 72-point row, as (72 - 40) / 2 is 16, and ends ten points
    // before the right edge. The name ends at 250, which leaves 20 points between them.
    EXPECT_EQ(payer.btnStatus->frame(), (ui::Rect{270, 16, 40, 40}));
    ASSERT_TRUE(payer.btnStatus->currentImage());
    EXPECT_EQ(payer.btnStatus->currentImage()->name(), "unchecked");
    payer.btnStatus->setSelected(true);
    EXPECT_EQ(payer.btnStatus->currentImage()->name(), "checked_orange");
    EXPECT_EQ(payer.userImage->backgroundColor(), std::optional<ui::Color>(ui::Color::rgb(219, 219, 219)));
    const double r = kesto::SplitBillLook::ratio();
    EXPECT_EQ(payer.lblUserName->frame().x(), 50 * r + 25);
    EXPECT_EQ(payer.lblUserName->frame().maxX(), 320 - 70);
}

TEST_F(GroupScreensTest, AClosedSettlementRowShowsNoneOfItsButtonsEvenAtTheEdgesOfAPixel) {
    namespace ui = platform::ui;
    kesto::AppMain::registerImages();
    // The group screen's panels begin between two pixels (its pivots stand
    // at heights scaled by 1.18): the row's top and bottom edges cut a pixel
    // row, where the buttons behind the front face must not tint it.
    auto list = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 120});
    list->setBackgroundColor(ui::Color::rgb(249, 249, 249));
    auto row = kesto::SettlementTableViewCell::make(320, 95, [](auto&, auto) {});
    // The row spans 10.76 to 105.76. Drawn at two pixels a point, its edges fall at 21.52 and
    // 211.52, so the row covers about half of the pixels it begins and ends in, and whatever lies
    // behind the front face could show through there.
    row->setFrame({0, 10.76, 320, 95});
    list->addSubview(row);
    const ui::Color send = ui::Color::rgb(0, 114, 114), request = ui::Color::rgb(232, 106, 10);
    // A tolerance of 2 is narrow on purpose, as a button shining through half a pixel would change
    // the colour just a little.
    const auto tinted = [](const ui::Color& seen, const ui::Color& plain) {
        return !ui::testing::sameColour(seen, plain, 2);
    };
    // The closed state comes at the start and at the end, so the test also covers hiding the
    // buttons again after they have been shown.
    struct Case {
        const char* name;
        double front;  // where the front face stands
        bool sendShows, requestShows;
    } cases[] = {
        {"closed", 0, false, false},
        {"open to the right: the send button", 70, true, false},
        {"open to the left: the request button", -70, false, true},
        {"closed again", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->viewFrontView->setFrame({c.front, 0, 320, 95});
        const auto picture = ui::renderView(*list, 2);
        ASSERT_TRUE(picture);
        // With two pixels a point, 10.9 lies in the pixel row from 10.5 to 11 and 105.6 in the one
        // from 105.5 to 106. These are the two rows that the edges cut.
        for (const double y : {10.9, 105.6}) {
            // Each edge pixel reads the same under a button as between them.
            const auto middle = ui::testing::colourAt(*picture, {160, y});
            EXPECT_EQ(tinted(ui::testing::colourAt(*picture, {10, y}), middle), c.sendShows) << y;
            EXPECT_EQ(tinted(ui::testing::colourAt(*picture, {310, y}), middle), c.requestShows) << y;
        }
        // The height 58 is about the middle of the row, away from both edges. Here a button that
        // shows must have its full colour, and one that does not must be covered completely.
        EXPECT_EQ(ui::testing::sameColour(ui::testing::colourAt(*picture, {5, 58}), send), c.sendShows);
        EXPECT_EQ(ui::testing::sameColour(ui::testing::colourAt(*picture, {315, 58}), request), c.requestShows);
    }
}

TEST_F(GroupScreenCallsTest, OnlyASendTheBankAcceptedShowsHerMessage) {
    auto screen = openGroupScreen();
    // `shown` and `told` are separate since one case has neither: an answer that cannot be read
    // adds no message and raises no alert. Just the accepted send adds the message.
    struct Case {
        const char* name;
        FakeReply reply;
        bool shown;
        bool told;
    } cases[] = {
        {"accepted", FakeReply::body(200, R"({"errorCode":"9000"})"), true, false},
        {"refused with a code", FakeReply::body(200, R"({"errorCode":"1001"})"), false, true},
        {"not in the group", FakeReply::body(200, R"({"errorCode":"8008"})"), false, true},
        {"no answer", FakeReply::failure(platform::UrlErrorCode::networkConnectionLost), false, true},
        // The error table shows nothing for a reply it cannot read.
        {"an answer that cannot be read", FakeReply::body(200, "<html>"), false, false},
        {"a server error", FakeReply::body(500, ""), false, true},
    };
    int n = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::AlertCenter::reset();
        // A new text for each case lets its reply be matched to this send alone. It also keeps
        // lastMessage() from being satisfied by a message of an earlier case.
        const std::string text = "melding " + std::to_string(++n);
        answer("SplitBillGroupChat/sendMessageOnGroupChat", text, c.reply);
        const size_t before = messagesHeld();
        send(*screen, text);
        run();
        EXPECT_EQ(messagesHeld(), before + (c.shown ? 1 : 0));
        // After a failed send the last message must be something other than this text, so the
        // message may not be shown ahead of the bank's answer and left there.
        EXPECT_EQ(lastMessage() == text, c.shown);
        EXPECT_EQ(platform::ui::AlertCenter::shared().frontmost() != nullptr, c.told);
    }
}

TEST_F(GroupScreenCallsTest, HerMessageShowsOnceWhileAnOlderChatPageLoads) {
    auto screen = openGroupScreen();
    const size_t before = messagesHeld();
    // The older page is slow; her send is answered at once.
    auto page = FakeReply::body(200, R"({"errorCode":"9000","groupChatList":[)"
                                     R"({"message":"eldre","createdDate":"2017-01-02 10:00:00.000","participantId":"2"}]})");
    // The page stays on its way while her message is sent and accepted, so its answer arrives at a
    // list that has changed since it was asked for.
    page.held = true;
    answer("SplitBillGroupChat/fetchAllGroupChat", page);
    screen->callWebservicefroMessageHistory();
    send(*screen, "Hei!");
    run();
    EXPECT_EQ(messagesHeld(), before + 1);
    EXPECT_EQ(lastMessage(), "Hei!");
    fake->releaseHeld();
    run();
    size_t hers = 0;
    // Looks through all days, because a second copy could have been filed under another day than
    // the first. Comparing the last message alone would miss it.
    for (const auto& day : *GroupBO::groupShardInstance()->arrChatMessageList)
        for (const auto& message : day.messages) hers += message->strMessagedetail == std::optional<std::string>("Hei!");
    EXPECT_EQ(hers, 1u);
    // Two more than at the start: her message and the older one. The page is merged into the list
    // and does not replace what was added while it loaded.
    EXPECT_EQ(messagesHeld(), before + 2);
    // The page brought one message while the list grew by two. The position for further pages
    // stands at 1, so her own message is not counted in it.
    EXPECT_EQ(GroupBO::groupShardInstance()->serviceParserMessageStart, 1);
}

}  // namespace
