// The conversation screen over the in-process double: loading, sending a
// message (also while the customer keeps typing), the length limit, rejecting
// and accepting a request, the receipt and its shared picture, and what a
// blocked, deleted or unregistered person allows.
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "p2p/MessageViewController.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/ImageCodec.h"
#include "platform/VirtualClock.h"
#include "shell/LoadingOverlay.h"
#include "shell/ViewUtilities.h"
#include "platform/Resources.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TableView.h"
#include "sim/server/p2p/P2pWorld.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Value;

// Each test pushes the screen onto the fixture's navigation stack and acts on it through its
// controls. Requests and answers move on when run() is called, so whatever a test does before
// run() happens while the answer is still outstanding. Results are checked in three places: the
// views, the requests the double received, and the double's own world.
class ConversationScreenTest : public SendMoneyFixture {
protected:
    static constexpr double kDayAfterHerRequest = 1489662000.0;  // 16.03.2017 12:00 in Oslo
    // Live Brekke: a message and a payment on 14.03.2017, her money request
    // of 120 kr (7003) waiting on 15.03.2017.
    std::shared_ptr<P2pUser> kari() {
        // Made anew on each call, so a test can change the states before open() without touching
        // another one's person. "100" in both states is the active person of
        // PersonStatesDecideWhatCanBeDone.
        auto who = person(0, "91234567", "Live Brekke");
        who->strProfileId = std::string("501");
        who->profileStatus = std::string("100");
        who->accountStatus = std::string("100");
        who->enumAplicationNavigation = 2;
        return who;
    }
    void SetUp() override {
        // The double's conversations move with the phone's today; seeded on
        // the day after Live's request, they stand as the fixture writes them.
        platform::Clock::setCurrent(std::make_shared<platform::VirtualClock>(kDayAfterHerRequest));
        SendMoneyFixture::SetUp();
        // The day after Live's request, at noon.
        env.clock->setNow(kDayAfterHerRequest);
    }
    // The person has to be set before the push, because the push is what starts loading that
    // person's messages. On return the answer has arrived and the first window is on screen. A
    // test that needs the time before the answer pushes the screen itself.
    std::shared_ptr<MessageViewController> open(const std::shared_ptr<P2pUser>& who) {
        conversation = ui::Storyboard::storyboardWithName(kMainStoryboard)
                           ->instantiate<MessageViewController>(kMessageViewController);
        conversation->setObjSelectedUserBo(who);
        root->pushViewController(conversation, false);
        run();
        return conversation;
    }
    const sim::P2pItem* doubleItem(const std::string& id) {
        const sim::P2pItem* found = nullptr;
        env.backend->withWorld([&](sim::World& world) { found = world.p2p.findItem(id).second; });
        return found;
    }
    // Reads what the back end stored, not what the screen shows. Gives "" when there is no such
    // conversation or it has no items.
    std::string lastDoubleMessage(const std::string& number) {
        std::string message;
        env.backend->withWorld([&](sim::World& world) {
            if (const auto* c = world.p2p.findConversation(number); c && !c->items.empty())
                message = c->items.back().message;
        });
        return message;
    }
    // Enters the text key by key through insertText, so each key passes the box's own checks, as
    // setText does not. It splits by bytes, so the text must be plain ASCII.
    void type(const std::string& text) {
        for (char c : text) conversation->textViwMessage()->insertText(std::string(1, c));
    }
    // Null when nothing is in front or when the frontmost item is of another kind, so assert on it
    // before use.
    std::shared_ptr<ui::AlertView> frontAlert() const {
        return std::dynamic_pointer_cast<ui::AlertView>(ui::AlertCenter::shared().frontmost());
    }

    // Holds the screen alive after it is popped. A test about the screen going away must reset
    // this pointer too.
    std::shared_ptr<MessageViewController> conversation;
};

TEST_F(ConversationScreenTest, LoadsTheNewestWindowIntoDaySections) {
    open(kari());
    const auto asked = requestsTo("chatV02/getMessagesByUserV02");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].problems.empty());
    // The number is looked up among the deciphered fields, not in the plain body where the window
    // and the profile id are read.
    EXPECT_EQ(asked[0].deciphered.at("mobileNumber"), "91234567");
    EXPECT_TRUE(asked[0].json->find("startIndex")->isInteger());
    EXPECT_EQ(bodyText(asked[0], "endIndex"), "50");
    EXPECT_EQ(bodyText(asked[0], "profileID"), "501");

    const auto& days = conversation->blTransactionHistory()->arrAllTransactionHistory();
    // The clock says 16.03, so the request of 15.03 falls under yesterday and there is no group
    // for today yet.
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].label, "14.03.2017");
    EXPECT_EQ(days[1].label, text("YESTERDAY_TEXT"));
    EXPECT_EQ(conversation->tblSendMesage()->numberOfSections(), 2);
    // bubbleAt takes the day first and then the row: day 0 has the message in row 0 and the
    // payment in row 1.
    auto payment = conversation->bubbleAt(0, 1);
    EXPECT_EQ(payment->lblSendMoney()->text(), platform::format(text("YOU_SENT_KR_%@"), "150,00"));
    EXPECT_EQ(payment->lblLocation()->text(), text("MONEY_SENT_TEXT"));
    EXPECT_FALSE(payment->btnMessageDetail()->isHidden());
    auto request = conversation->bubbleAt(1, 0);
    // The request still waits for an answer, so it can be accepted.
    EXPECT_FALSE(request->btnAccept()->isHidden());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr) << "the loader is gone";
}

TEST_F(ConversationScreenTest, TheLoaderGoesWhenSheLeavesBeforeTheMessagesArrive) {
    // She leaves the conversation while its messages are on their way (on
    // her first visit, or back from a payment, when it reloads them): the
    // screen is gone when the answer comes, and its loader must not stay
    // over the screen she went back to.
    for (const bool comingBack : {false, true}) {
        SCOPED_TRACE(comingBack ? "back from a payment" : "first visit");
        // The double's list of requests grows over both rounds, so each round counts from here.
        const size_t askedBefore = requestsTo("chatV02/getMessagesByUserV02").size();
        // Opening loads once and completes. Dismissing the payment flow starts the reload, and
        // with no run() after it that answer is still outstanding.
        if (comingBack) {
            open(kari());
            conversation->bubbleAt(1, 0)->btnAccept()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
            run();
            ASSERT_NE(conversation->presentedViewController(), nullptr);
            conversation->dismissViewControllerAnimated(false);
        } else {
            // open() is not used here because it runs until the messages have arrived, and the
            // point is to leave before that.
            conversation = ui::Storyboard::storyboardWithName(kMainStoryboard)
                               ->instantiate<MessageViewController>(kMessageViewController);
            conversation->setObjSelectedUserBo(kari());
            root->pushViewController(conversation, false);
        }
        // Makes sure the situation is real: had the answer already come, the check at the end
        // would prove nothing.
        ASSERT_NE(Utils::loadingOverlayViews().dimming, nullptr) << "the loader shows while the messages are asked for";
        root->popViewControllerAnimated(false);
        // With the pop and the reset, the stack's and the test's references are gone. If the weak
        // pointer has not expired, something else, such as the pending request, keeps the screen
        // alive.
        std::weak_ptr<MessageViewController> gone = conversation;
        conversation.reset();
        ASSERT_TRUE(gone.expired());
        // Now the answer comes, with no screen left to receive it.
        run();
        // Coming back makes two requests, the first load and the reload; a first visit makes one.
        EXPECT_EQ(requestsTo("chatV02/getMessagesByUserV02").size(), askedBefore + (comingBack ? 2 : 1));
        EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr) << "the loader is gone";
    }
}

TEST_F(ConversationScreenTest, SentMessageShowsTheSentTextAndKeepsWhatWasTypedMeanwhile) {
    open(kari());
    type("Hei");
    EXPECT_TRUE(conversation->btnSendMessage()->isEnabled());
    conversation->btnMessageClick();
    // The customer goes on typing before the answer comes.
    type(" du");
    run();
    EXPECT_EQ(lastDoubleMessage("91234567"), "Hei");
    // Has to be a reference: the later checks read the second sent message through it.
    const auto& days = conversation->blTransactionHistory()->arrAllTransactionHistory();
    // The two seeded days and a new one for today, which the sent message opened.
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days.back().label, text("TODAY_TEXT"));
    EXPECT_EQ(days.back().items.back()->strMessage.value_or(""), "Hei");
    EXPECT_EQ(conversation->textViwMessage()->text(), "Hei du") << "what was typed meanwhile stays";
    EXPECT_TRUE(conversation->btnSendMessage()->isEnabled());

    // This time nothing is typed before the answer, so the box still equals the sent text, "Hei
    // du", and is cleared.
    conversation->btnMessageClick();
    run();
    EXPECT_EQ(conversation->textViwMessage()->text(), "") << "the box held exactly what was sent";
    EXPECT_FALSE(conversation->btnSendMessage()->isEnabled());
    EXPECT_EQ(days.back().items.size(), 2u);
    EXPECT_EQ(conversation->blTransactionHistory()->intStartIndex(), 5) << "three loaded, two sent";
}

TEST_F(ConversationScreenTest, TheInputBarKeepsOneLineAfterSendingAsWhileSheTypedOne) {
    open(kari());
    const auto box = conversation->textViwMessage();
    ASSERT_TRUE(box->becomeFirstResponder());
    type("Hei");
    // Taken with real text in the box; the emptied box is compared with this height further down.
    const double oneLine = conversation->viewSendMessage()->frame().height();
    EXPECT_NEAR(oneLine, Utils::contentHeightOfTextView(*box) + 14, 0.01) << "the bar: one line and its margins";
    // Two line breaks make three lines: "Hei", "Ses" and "i morgen". The bar has to grow first, or
    // its return to one line would show nothing.
    type("\nSes\ni morgen");
    EXPECT_GT(conversation->viewSendMessage()->frame().height(), oneLine + 20) << "three lines";
    conversation->btnMessageClick();
    run();
    ASSERT_EQ(box->text(), "");
    EXPECT_NEAR(conversation->viewSendMessage()->frame().height(), oneLine, 0.01)
        << "the emptied box keeps a line's height";
    // The box and the bar must shrink together: 14 is the margin between them, as in the check for
    // one line above.
    EXPECT_NEAR(box->frame().height(), oneLine - 14, 0.01);
    // The bubbles' table has to follow the bar as well; otherwise the newest bubble would lie
    // behind it.
    EXPECT_LE(conversation->tblSendMesage()->frame().maxY(), conversation->viewSendMessage()->frame().y() + 0.01)
        << "the bubbles end where the bar begins";
}

TEST_F(ConversationScreenTest, AReloadAfterANewMessageMeasuresThatMessageAlone) {
    open(kari());
    // measured() counts measurements made so far. The number after loading is only a starting
    // point, so the test does not depend on how many rows are seeded.
    const std::size_t loaded = conversation->messageHeights().measured();
    ASSERT_GT(loaded, 0u);
    conversation->tblSendMesage()->reloadData();
    // Carries the layout through at once, so that heights the reload needs are asked for before
    // the counter is read.
    conversation->tblSendMesage()->layoutIfNeeded();
    EXPECT_EQ(conversation->messageHeights().measured(), loaded) << "a plain reload measures nothing again";
    type("Ses i morgen");
    conversation->btnMessageClick();
    run();
    ASSERT_EQ(lastDoubleMessage("91234567"), "Ses i morgen");
    EXPECT_EQ(conversation->messageHeights().measured(), loaded + 1) << "only the new message is measured";
    // The cached height is the one a fresh measurement gives.
    const auto& newest = conversation->blTransactionHistory()->arrAllTransactionHistory().back().items.back();
    EXPECT_EQ(conversation->tblSendMesage()->rectForRowAtIndexPath(
                  {static_cast<int>(conversation->blTransactionHistory()->arrAllTransactionHistory().size()) - 1,
                   static_cast<int>(conversation->blTransactionHistory()->arrAllTransactionHistory().back().items.size()) - 1})
                  .height(),
              ConversationBubble::rowHeight(*newest, MessageCustomTableViewCell::messageHeight(*newest)));
}

TEST_F(ConversationScreenTest, MessageRules) {
    open(kari());
    // Line breaks are sent as typed.
    conversation->textViwMessage()->setText("a\nb");
    conversation->btnMessageClick();
    run();
    auto sent = requestsTo("chatV01/sendMessageV01");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bodyText(sent[0], "message"), "a\nb");
    // Only white space: nothing is sent and the button greys out.
    conversation->textViwMessage()->setText(" \n \n");
    conversation->btnMessageClick();
    run();
    EXPECT_EQ(requestsTo("chatV01/sendMessageV01").size(), 1u);
    EXPECT_FALSE(conversation->btnSendMessage()->isEnabled());
    // 512 characters go in; the 513th is refused with the alert.
    conversation->textViwMessage()->setText(std::string(511, 'x'));
    EXPECT_TRUE(conversation->textViwMessage()->insertText("y"));
    EXPECT_EQ(alertShown(), "");
    EXPECT_FALSE(conversation->textViwMessage()->insertText("z"));
    EXPECT_EQ(alertShown(), text("MAX_LENGTH_OF_MESSAGE"));
    // The refused key leaves the text as it was; nothing is cut off or replaced.
    EXPECT_EQ(conversation->textViwMessage()->text().size(), 512u);
    // A message of the full length can still be sent: this is the second request, after "a\nb".
    conversation->btnMessageClick();
    run();
    EXPECT_EQ(requestsTo("chatV01/sendMessageV01").size(), 2u);
}

TEST_F(ConversationScreenTest, RejectingAsksFirstAndOnlyYesRejects) {
    open(kari());
    // Day 1, row 0 is the waiting money request.
    auto request = conversation->bubbleAt(1, 0);
    request->btnReject()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto question = frontAlert();
    ASSERT_NE(question, nullptr);
    // The tag tells this question from the other alerts the screen can show.
    EXPECT_EQ(question->tag(), MessageViewController::kRejectAlertTag);
    question->clickButtonAtIndex(1);  // "NO_TEXT"
    run();
    // The tap on reject by itself sends nothing; the request goes out only after the question has
    // been answered with yes.
    EXPECT_TRUE(requestsTo("payment/rejectRequestPayment").empty());

    request->btnReject()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    frontAlert()->clickButtonAtIndex(0);  // "YES_TEXT"
    run();
    ASSERT_EQ(requestsTo("payment/rejectRequestPayment").size(), 1u);
    // The double has recorded the rejection, so the bubble's text below reflects a change on the
    // back end and not just on the screen.
    EXPECT_EQ(doubleItem("7003")->status, "7");
    // Looked up again, because `request` was taken before the status changed.
    auto after = conversation->bubbleAt(1, 0);
    EXPECT_EQ(after->lblLocation()->text(), text("YOU_REJECTED_TEXT"));
    EXPECT_TRUE(after->btnAccept()->isHidden());
}

TEST_F(ConversationScreenTest, AcceptOpensTheAmountEntryToPayTheRequest) {
    open(kari());
    conversation->bubbleAt(1, 0)->btnAccept()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    auto flow = std::dynamic_pointer_cast<ui::NavigationController>(conversation->presentedViewController());
    ASSERT_NE(flow, nullptr);
    auto amountScreen = std::dynamic_pointer_cast<InitiatePaymentViewController>(flow->topViewController());
    ASSERT_NE(amountScreen, nullptr);
    // Type 5 pays a waiting request; a new payment from the "+" menu has type 1. The request's id
    // travels along, so the payment is tied to request 7003.
    EXPECT_EQ(amountScreen->objSeletedUser()->paymentType, 5);
    EXPECT_EQ(amountScreen->objSeletedUser()->objP2pTransactionHistory->strRequestId.value_or(""), "7003");
}

TEST_F(ConversationScreenTest, ReceiptShowsFeeAndCardAndIsSharedAsAJpeg) {
    open(kari());
    conversation->bubbleAt(0, 1)->btnMessageDetail()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    ASSERT_EQ(requestsTo("payment/getTransactionDetailsV02").size(), 1u);
    // The receipt is pushed onto the same stack as the conversation, unlike the payment flow,
    // which is presented over it.
    auto receipt = std::dynamic_pointer_cast<PaymentHistoryDetailP2pViewController>(root->topViewController());
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->navigationItem().title(), text("PAYMENT_TO_TEXT"));
    EXPECT_EQ(receipt->lblFee()->text(), "(" + text("INITIAL_TRANSACTION_FEE_TEXT") + " kr 0,00)");
    EXPECT_EQ(receipt->lblMeans()->text(), "x.1234");
    EXPECT_NE(receipt->imgBrand()->image(), nullptr) << "the Visa logo";
    EXPECT_EQ(receipt->lblStatus()->text(), text("MONEY_SENT_TEXT"));
    EXPECT_EQ(receipt->lblKroner()->text(), "150");
    EXPECT_EQ(receipt->lblDecimals()->text(), ",00");

    // Kept to compare at the end: capturing the whole receipt must not leave it scrolled
    // elsewhere.
    const auto offset = receipt->scrTransactionDetail()->contentOffset();
    receipt->btnShare()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    const auto& shared = ui::ActivityViewController::sharedItems();
    ASSERT_EQ(shared.size(), 1u);
    // The format is judged from the bytes themselves, so a picture of another kind would be caught
    // even if it were labelled as a JPEG.
    ASSERT_EQ(platform::ImageCodec::formatOf(shared[0].data.data(), shared[0].data.size()), platform::ImageCodec::Format::jpeg);
    const auto pixels = platform::ImageCodec::decode(shared[0].data);
    ASSERT_TRUE(pixels.has_value());
    // The picture taken before encoding. The decoded JPEG must have the same size in pixels.
    const auto picture = PaymentHistoryDetailP2pViewController::capturedScreenshot();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pixels->width, picture->pixelWidth());
    EXPECT_EQ(pixels->height, picture->pixelHeight());
    EXPECT_GE(pixels->height, static_cast<int>(receipt->scrTransactionDetail()->contentSize().height))
        << "the whole receipt, not only what is on screen";
    {
        // The amount's digits are in the picture where the label stands on the receipt.
        const auto scroll = receipt->scrTransactionDetail();
        const auto label = receipt->lblKroner();
        // Both origins are converted to window coordinates, so their difference is where the label
        // stands inside the receipt, however deeply it is nested.
        const ui::Point inWindow = label->convertToWindow({0, 0});
        const ui::Point scrollOrigin = scroll->convertToWindow({0, 0});
        // Pixels of the picture for each point of the receipt: 640 pixels over a content width of
        // 320 points give 2, and a label at 50 points then starts at pixel 100.
        const double scale = static_cast<double>(pixels->width) / scroll->contentSize().width;
        const int x0 = static_cast<int>((inWindow.x - scrollOrigin.x) * scale);
        const int y0 = static_cast<int>((inWindow.y - scrollOrigin.y) * scale);
        const int x1 = x0 + static_cast<int>(label->frame().size.width * scale);
        const int y1 = y0 + static_cast<int>(label->frame().size.height * scale);
        // These four must stay assertions that end the test: the loop below indexes the pixel
        // buffer with these bounds and would read outside it.
        ASSERT_GE(x0, 0);
        ASSERT_GE(y0, 0);
        ASSERT_LE(x1, pixels->width);
        ASSERT_LE(y1, pixels->height);
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Four bytes to a pixel, row after row. In a picture 640 wide, x = 3 and y = 2
                // give (2 * 640 + 3) * 4 = 5132.
                const uint8_t* p = &pixels->rgba[(static_cast<size_t>(y) * static_cast<size_t>(pixels->width) + static_cast<size_t>(x)) * 4];
                // Dark in all three colours counts as ink. Exact black would be too strict, as
                // JPEG is lossy and shifts the values a little.
                if (p[0] < 90 && p[1] < 90 && p[2] < 90) ++ink;
            }
        }
        EXPECT_GT(ink, 200) << "black digits of \"" << label->text() << "\"";
    }
    EXPECT_EQ(receipt->scrTransactionDetail()->contentOffset().y, offset.y);
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);

    // Back in the conversation, nothing is loaded again.
    receipt->BackButtonClickForHome();
    run();
    EXPECT_EQ(requestsTo("chatV02/getMessagesByUserV02").size(), 1u);
}

TEST_F(ConversationScreenTest, PersonStatesDecideWhatCanBeDone) {
    // In these cases "+" follows the account state alone, while the message box needs both states
    // at "100". The profile id "0" closes nothing by itself, as the last row shows.
    const struct {
        const char* name;
        const char* accountStatus;
        const char* profileStatus;
        const char* profileId;
        bool plus;
        bool input;
    } cases[] = {
        {"active", "100", "100", "501", true, true},
        {"account blocked", "200", "100", "501", false, false},
        {"profile deleted", "100", "300", "501", true, false},
        {"not registered", "100", "", "0", true, false},
        {"not registered but active", "100", "100", "0", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto who = kari();
        who->accountStatus = std::string(c.accountStatus);
        who->profileStatus = std::string(c.profileStatus);
        who->strProfileId = std::string(c.profileId);
        open(who);
        EXPECT_EQ(conversation->btnPlus()->isEnabled(), c.plus);
        EXPECT_EQ(conversation->viewSendMessage()->userInteractionEnabled(), c.input);
        // Disabled for the active person too, because the box is still empty.
        EXPECT_FALSE(conversation->btnSendMessage()->isEnabled());
        // Takes the screen off the stack, so the next case starts from the same root.
        root->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(ConversationScreenTest, PullingPastTheTopAsksOnceForTheOlderWindow) {
    open(kari());
    auto table = conversation->tblSendMesage();
    // A negative offset means the table is pulled down past its top edge.
    table->setContentOffset(ui::Point{0, -30});
    conversation->scrollViewDidScroll(*table);
    EXPECT_EQ(requestsTo("chatV02/getMessagesByUserV02").size(), 1u) << "30 points are not enough";
    table->setContentOffset(ui::Point{0, -50});
    conversation->scrollViewDidScroll(*table);
    // The same pull reported twice before run(), as happens while a finger stays down; the second
    // report must not ask again.
    conversation->scrollViewDidScroll(*table);
    run();
    const auto asked = requestsTo("chatV02/getMessagesByUserV02");
    ASSERT_EQ(asked.size(), 2u) << "one request while one is outstanding";
    // Three messages are loaded, so the older window runs from 3 to 53.
    EXPECT_EQ(bodyText(asked[1], "startIndex"), "3");
    EXPECT_EQ(bodyText(asked[1], "endIndex"), "53");
    EXPECT_EQ(conversation->blTransactionHistory()->arrAllTransactionHistory().size(), 2u) << "nothing older: unchanged";
}

TEST_F(ConversationScreenTest, ReturningFromAPaymentFlowReloads) {
    open(kari());
    conversation->bubbleAt(1, 0)->btnAccept()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    ASSERT_NE(conversation->presentedViewController(), nullptr);
    // Closing the flow is what triggers the reload, even though nothing was paid here. Returning
    // from a receipt loads nothing, as the receipt test checks.
    conversation->dismissViewControllerAnimated(false);
    run();
    // One request from opening and one from coming back.
    EXPECT_EQ(requestsTo("chatV02/getMessagesByUserV02").size(), 2u);
}

TEST_F(ConversationScreenTest, TheNavigationBarFollowsWhereTheFlowStarted) {
    struct Case {
        int origin;
        bool plus;
        const char* back;
    };
    // Origins 5 and 6 have no "+", and only 6 names another page on the back button; the others
    // lead home.
    const Case cases[] = {{1, true, "HOME_SCREEN_TITLE"}, {2, true, "HOME_SCREEN_TITLE"}, {3, true, "HOME_SCREEN_TITLE"},
                          {5, false, "HOME_SCREEN_TITLE"}, {6, false, "PIVOT_SETTLEMENT_PAGE_HEADING_TEXT"},
                          {8, true, "HOME_SCREEN_TITLE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        auto who = kari();
        who->enumAplicationNavigation = c.origin;
        open(who);
        EXPECT_EQ(conversation->navigationItem().title(), text("TRANSACTION_HISTORY_TITLE_TEXT"));
        // Guards the line above: if the text were only its own key, title and expectation could
        // agree without there being a real title.
        EXPECT_NE(text("TRANSACTION_HISTORY_TITLE_TEXT"), "TRANSACTION_HISTORY_TITLE_TEXT") << "a text of its own";
        EXPECT_EQ(conversation->navigationItem().rightBarButtonItem() != nullptr, c.plus);
        auto left = conversation->navigationItem().leftBarButtonItem();
        ASSERT_NE(left, nullptr);
        // The bar item wraps a button of its own, so the title has to be read from that button.
        auto back = std::dynamic_pointer_cast<ui::Button>(left->customView());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->titleForState(ui::ControlStateNormal).value_or(""), text(c.back));
        root->popViewControllerAnimated(false);
        run();
    }
}

TEST_F(ConversationScreenTest, PlusMenuStartsAPaymentOrARequest) {
    auto who = kari();
    // "300" is the deleted profile. Its account is still active, so "+" stays enabled and the menu
    // can open.
    who->profileStatus = std::string("300");
    open(who);
    conversation->rightButtonClick();
    run();
    ASSERT_NE(conversation->viewPopOver(), nullptr);
    EXPECT_TRUE(conversation->isSelectPopOver());
    // A deleted person cannot be asked: the alert, and the menu stays.
    conversation->tableViewDidselectIndexpath(1);
    run();
    EXPECT_EQ(alertShown(), text("DELETED_USER_MONEY_REQUEST"));
    EXPECT_NE(conversation->viewPopOver(), nullptr);
    EXPECT_EQ(conversation->presentedViewController(), nullptr);
    // But paid.
    conversation->tableViewDidselectIndexpath(0);
    // The menu leaves with a slide; half a second of the test's time is enough for it to end.
    advance(0.5);
    EXPECT_EQ(conversation->viewPopOver(), nullptr) << "the menu slid away";
    auto flow = std::dynamic_pointer_cast<ui::NavigationController>(conversation->presentedViewController());
    ASSERT_NE(flow, nullptr);
    auto amountScreen = std::dynamic_pointer_cast<InitiatePaymentViewController>(flow->topViewController());
    ASSERT_NE(amountScreen, nullptr);
    EXPECT_EQ(amountScreen->objSeletedUser()->paymentType, 1);
    // The conversation holds a waiting request, 7003. Its id must not slip into a payment started
    // from the menu, or that payment would be tied to the request.
    EXPECT_EQ(amountScreen->objSeletedUser()->objP2pTransactionHistory->strRequestId.value_or(""), "")
        << "a new payment, not the last request";
}

// She starts a payment from the conversation's menu and leaves it again before
// the menu's slide has ended: the conversation comes back with no menu over
// it, its buttons taking touches, and "+" opens the menu again.
TEST_F(ConversationScreenTest, ComesBackFromAPaymentWithItsMenuClosed) {
    // The steps below depend on timing: the first advance lets the menu finish opening, and none
    // follows the choice of a row, so the payment is dismissed while the menu is still sliding
    // out.
    open(kari());
    conversation->rightButtonClick();
    advance(0.5);
    auto first = conversation->viewPopOver();
    ASSERT_NE(first, nullptr);
    // Chosen through the table, as a touch would do, and not by calling the screen's method
    // directly.
    ASSERT_TRUE(first->tblPopOver()->userSelectRow({0, 0}));
    ASSERT_NE(conversation->presentedViewController(), nullptr);
    conversation->dismissViewControllerAnimated(false);
    EXPECT_EQ(conversation->viewPopOver(), nullptr);
    // `first` keeps the old menu alive, so the test can see that it has left the view tree and was
    // not merely forgotten by the screen.
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_FALSE(conversation->isSelectPopOver());
    // The back button and the bubbles must take touches again at once, without waiting for the
    // slide.
    EXPECT_TRUE(conversation->navigationItem().leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(conversation->tblSendMesage()->userInteractionEnabled());

    conversation->rightButtonClick();
    auto second = conversation->viewPopOver();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(conversation->isSelectPopOver());
    // Runs past the moment when the first menu's slide would have ended. Whatever was due then
    // must not remove the second menu, hence the comparison of the two pointers.
    advance(0.5);
    EXPECT_EQ(conversation->viewPopOver().get(), second.get()) << "the old slide's end leaves the new menu";
    EXPECT_TRUE(conversation->navigationItem().leftBarButtonItem()->isEnabled());
}

TEST_F(ConversationScreenTest, BlockedPersonsRequestCannotBeAccepted) {
    auto who = kari();
    who->accountStatus = std::string("200");
    open(who);
    // The same tap that opens the amount entry for an active person. Here the screen answers with
    // the alert and presents nothing.
    conversation->bubbleAt(1, 0)->btnAccept()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    EXPECT_EQ(alertShown(), text("FRAUD_MESSAGE"));
    EXPECT_EQ(conversation->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace kesto::testing
