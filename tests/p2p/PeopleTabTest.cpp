// The people tab as a customer uses it, over the double's 25 conversations:
// rows and badges, paging by scrolling, the search with its local filter and
// the server search after the pause, the drawers with send, request, accept
// and reject, opening a conversation, and the faults the tab must not have.
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "p2p/MessageViewController.h"
#include "p2p/people/PeopleViewController.h"
#include "p2p/people/SearchTableViewCell.h"
#include "p2p/people/TransactionListCustomCell.h"
#include "foundation/Utils/Dates.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/FeatureScreens.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellServices.h"
#include "shell/widgets/PopoverTableViewCell.h"
#include "sim/server/p2p/P2pWorld.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
namespace kit = platform::ui::testing;
using platform::Value;

// A payment from outside that stays pending: it reports itself in process and its setters do
// nothing, so no screen can move it on to another state while a test runs.
class PendingPushPayment : public ExternalP2pPayment {
public:
    bool isPaymentProcess() const override { return true; }
    int enumAplicationNavigation() const override { return 8; }
    void setEnumAplicationNavigation(int) override {}
    int paymentType() const override { return 5; }
    void setPaymentType(int) override {}
};

class PeopleTabTest : public SendMoneyFixture {
protected:
    // The tab is placed in a tab bar controller because the payment screens are presented from
    // there. The refresh is called by hand and the loop run, so each test starts with the first
    // ten people loaded and one list request sent.
    void SetUp() override {
        SendMoneyFixture::SetUp();
        tab = ui::Storyboard::storyboardWithName(kTabMenuStoryboard)
                  ->instantiate<PeopleViewController>(kPeopleViewController);
        ASSERT_NE(tab, nullptr);
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({tab});
        root->pushViewController(tabs, false);
        run();
        tab->dataRefreshInitiatedFromTabController();
        run();
    }
    // The screens are released before the base fixture takes down what they were built on.
    void TearDown() override {
        tab.reset();
        tabs.reset();
        SendMoneyFixture::TearDown();
    }

    // Pages and server searches go to the same address, so this counts both.
    std::size_t listRequests() const { return requestsTo("chatV01/getAllRecentMessagesV01").size(); }
    std::vector<std::string> searchesSent() const {
        std::vector<std::string> out;
        for (const auto& record : requestsTo("chatV01/getAllRecentMessagesV01")) {
            const Value* text = record.json ? record.json->find("searchText") : nullptr;
            // A page request carries an empty search text and is left out, so only real searches
            // remain.
            if (text && !text->describe().empty()) out.push_back(text->describe());
        }
        return out;
    }
    std::vector<std::string> shownNames() const {
        std::vector<std::string> out;
        for (const auto& person : tab->objPeoplebl()->arrAllRecentTransaction())
            out.push_back(person->strUserName.value_or(""));
        return out;
    }
    // The index counts people from 0. The search row is the table's row 0, so person 3 sits in
    // table row 4, and a tap on table row 2 meets person 1.
    std::shared_ptr<TransactionListCustomCell> row(std::size_t index) { return tab->personRow(index); }
    // The offset that shows the last row at the bottom is the content height less the table's
    // height; kPagingPull on top of it pulls past the end, which asks for the next page. The
    // layout comes first so that the content height includes rows just added.
    void scrollToEnd() {
        auto table = tab->tblTransaction();
        table->layoutIfNeeded();
        const double end =
            table->contentSize().height + PeopleViewController::kPagingPull - table->frame().height();
        table->drag({0, end});
        run();
    }
    // The list normally rests with the search row scrolled out of sight, so it is brought back
    // before it can be tapped. The search counts as started only after the slide, for which the
    // 0.3 seconds are given.
    void openSearch() {
        tab->tblTransaction()->setContentOffset({0, 0});
        ASSERT_TRUE(kit::tapRow(tab->tblTransaction(), {0, 0}));
        advance(0.3);
        ASSERT_TRUE(tab->isSearchStart());
    }
    // The text is added to what the field already holds, so "a" followed by "n" searches for "an".
    // Running the loop does not use up the pause before a server search; only advance() does.
    void type(const std::string& text) {
        ASSERT_TRUE(kit::typeText(std::static_pointer_cast<ui::SearchBar>(tab->userSearchBar()), text));
        run();
    }
    // This delay is not limited to one request: it slows every page and search until the faults
    // are cleared.
    void setSlowList(double seconds) {
        sim::BackendDouble::Fault slow;
        slow.delay = std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        env.backend->setFault("/p2pMobileWebService/chatV01/getAllRecentMessagesV01", slow);
    }

    std::shared_ptr<PeopleViewController> tab;
    std::shared_ptr<ui::TabBarController> tabs;
};

TEST_F(PeopleTabTest, RowsShowNameLastItemAndUnreadCount) {
    ASSERT_FALSE(tab->tblTransaction()->isHidden());
    EXPECT_TRUE(tab->viewNorecordFound()->isHidden());
    // Ten people and the search row make 11. The table starts 40 points down, just past the search
    // row.
    EXPECT_EQ(tab->tblTransaction()->numberOfRowsInSection(0), 11);
    EXPECT_EQ(tab->tblTransaction()->contentOffset().y, PeopleViewController::kSearchRowHeight);

    auto live = row(0);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->userName()->text(), "Live Brekke");
    EXPECT_FALSE(live->lastTransactionInfoLable()->text().empty());
    // The unread badge and the arrow share a row by turns: Live has one unread item and shows the
    // badge, Jan has none and shows the arrow.
    EXPECT_FALSE(live->unreadCountView()->isHidden());
    EXPECT_EQ(live->unreadCount()->text(), "1");
    EXPECT_TRUE(live->assosoryArrowImage()->isHidden());
    auto jan = row(3);
    ASSERT_NE(jan, nullptr);
    EXPECT_TRUE(jan->unreadCountView()->isHidden());
    EXPECT_FALSE(jan->assosoryArrowImage()->isHidden());
    // The drawer buttons carry the row number plus their offsets.
    EXPECT_EQ(jan->sendMoneybtn()->tag(), 4 + 100);
    EXPECT_EQ(jan->rejectMoneyRequest()->tag(), 4 + 10000);
    EXPECT_EQ(jan->acceptMoneyRequest()->tag(), 4 + 100000);
    EXPECT_EQ(jan->requestMoneybtn()->tag(), 4 + 10000000);
    // A received request still waiting offers accept and reject; a message the request button.
    EXPECT_FALSE(row(1)->pendIngTransaction()->isHidden());
    EXPECT_TRUE(row(1)->requestMoneybtn()->isHidden());
    EXPECT_TRUE(jan->pendIngTransaction()->isHidden());
    EXPECT_FALSE(jan->requestMoneybtn()->isHidden());
    // The tab's badge carries the unread items of all conversations.
    EXPECT_EQ(tab->objPeoplebl()->intTotalUnreadCount(), 7);
}

TEST_F(PeopleTabTest, HidingTheSearchRowScrollsItOutOfSightAtOnce) {
    auto table = tab->tblTransaction();
    // The search row is fully shown, partly shown, and long out of sight. All three end at the
    // same 40 points, so a list scrolled further down is moved back up as well.
    const double offsets[] = {0, 15, 120};
    for (const double from : offsets) {
        SCOPED_TRACE(from);
        table->setContentOffset({0, from});
        tab->hidePeopleSearchbar();
        // No animation: the row is out of sight before the loop turns.
        EXPECT_EQ(table->contentOffset().y, PeopleViewController::kSearchRowHeight);
        // Turning the loop must change nothing, which rules out an animation that is still to move
        // the table.
        run();
        EXPECT_EQ(table->contentOffset().y, 40);
    }
}

// A merchant payment's day for a history list: its time stamp's date, or
// "TODAY" when the date is today's.
TEST_F(PeopleTabTest, TheHistoryDayOfAMerchantPaymentIsTodayOrItsDate) {
    const double now = platform::Clock::current()->now();
    const std::string today = Utils::relativeDateStringForDate(now, "dd.MM.yyyy").value_or("");
    const std::string yesterday = Utils::relativeDateStringForDate(now - 86400, "dd.MM.yyyy").value_or("");
    const std::string tomorrow = Utils::relativeDateStringForDate(now + 86400, "dd.MM.yyyy").value_or("");
    // The stamps below are built from these strings, and the date is taken as the first ten
    // characters of a stamp.
    ASSERT_EQ(today.size(), 10u);
    const struct {
        std::string stamp;
        std::string shown;
    } cases[] = {
        {today + " - 10:15", platform::Resources::main().text("TODAY")},
        {today, platform::Resources::main().text("TODAY")},
        {yesterday + " - 23:59", yesterday},
        {tomorrow + " - 00:01", tomorrow},
        {"31.12.2025 - 10:00", "31.12.2025"},
        {"12.03", "12.03"},
        {"not a date at all", "not a date"},
        {"", ""},
    };
    // The text is cut and compared, not parsed: "not a date at all" gives its first ten
    // characters, "not a date", and the shorter "12.03" comes back whole. Only a match with
    // today's date becomes the word; yesterday and tomorrow keep their dates.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        P2BTransactionBMO item;
        item.transaction->transactionTimeStamp = c.stamp;
        EXPECT_EQ(TransactionListCustomCell::transactionTimeForHistoryTabForTransaction(item), c.shown);
    }
    P2BTransactionBMO without;
    // A payment without its transaction gives an empty day instead of failing on the null pointer.
    without.transaction = nullptr;
    EXPECT_EQ(TransactionListCustomCell::transactionTimeForHistoryTabForTransaction(without), "");
}

TEST_F(PeopleTabTest, ScrollingPastTheEndLoadsThePagesUpToTheTotal) {
    EXPECT_EQ(listRequests(), 1u);
    scrollToEnd();
    // The rows are the search row and 20 people, then 25 after the second pull. The third pull
    // sends nothing, because the loaded people have reached the total the back end gave.
    EXPECT_EQ(tab->tblTransaction()->numberOfRowsInSection(0), 21);
    scrollToEnd();
    EXPECT_EQ(tab->tblTransaction()->numberOfRowsInSection(0), 26);
    scrollToEnd();
    EXPECT_EQ(listRequests(), 3u) << "all 25 are loaded";
}

TEST_F(PeopleTabTest, TypingFiltersAtOnceAndAsksTheBackEndAfterThePause) {
    openSearch();
    type("a");
    EXPECT_EQ(shownNames().size(), 7u) << "all but Live Brekke, Erik Pedersen and Silje Nilsen";
    // The whole pause of 1.5 seconds passes here, so it is the length of the text and not the time
    // that holds the search back.
    advance(1.5);
    EXPECT_TRUE(searchesSent().empty()) << "one letter is not searched for";

    type("n");
    EXPECT_EQ(shownNames(),
              (std::vector<std::string>{"Hanna Dahl", "Anne Larsen", "Jan Olsen", "Åsne Andersen", "Lars Johansen",
                                        "Magnus Kristiansen"}));
    // The pause is 1.5 seconds from the last change: nothing is sent after 1.4, and the search
    // goes out with the next 0.1.
    advance(1.4);
    EXPECT_TRUE(searchesSent().empty());
    advance(0.1);
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"an"}));
    // The server's hits follow the shown people.
    EXPECT_EQ(shownNames().size(), 6u) << "the back end's five hits are shown already and replace their rows";
}

TEST_F(PeopleTabTest, EachQualifyingChangeRestartsThePause) {
    openSearch();
    // The pause for "ol" would end at 1.5 seconds, but the "a" typed at 1.0 starts it again. At
    // 2.0 nothing has been sent, and at 2.5 one search goes out with the whole text, never one for
    // "ol".
    type("ol");
    advance(1.0);
    type("a");
    advance(1.0);
    EXPECT_TRUE(searchesSent().empty());
    advance(0.5);
    EXPECT_EQ(searchesSent(), (std::vector<std::string>{"ola"}));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Ola Hansen"}));
}

TEST_F(PeopleTabTest, WhatTheSearchFieldAccepts) {
    struct Case {
        std::string candidate;
        bool accepted;
        bool searched;
    };
    // Two rules are checked separately. The field takes up to 30 letters or eight digits and
    // refuses a lone space. A server search needs at least two letters, or eight digits that here
    // begin with 4 or 9, not 3. So 31 letters would qualify for a search but cannot be entered,
    // while "a1" can be entered and filters only locally.
    const Case cases[] = {
        {"a", true, false},
        {"an", true, true},
        {"Ånnä", true, true},
        {std::string(30, 'a'), true, true},
        {std::string(31, 'a'), false, true},
        {" ", false, false},
        {"  ", true, false},
        {"91234567", true, true},
        {"41234567", true, true},
        {"31234567", true, false},
        {"9123456", true, false},
        {"912345678", false, false},
        {"a1", true, false},
        {"@", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PeopleViewController::acceptsSearchText(c.candidate), c.accepted)
            << '"' << c.candidate << '"';
        EXPECT_EQ(PeopleViewController::startsServerSearch(c.candidate), c.searched)
            << '"' << c.candidate << '"';
    }
    openSearch();
    // The refused digit leaves the field as it was, so the eight digits before it remain.
    type("912345678");
    EXPECT_EQ(tab->userSearchBar()->text(), "91234567") << "a ninth digit cannot be typed";
}

// The header's picture of the customer stays while the search slides in and
// goes once it has opened (the search bar then has the keyboard); it stays
// away through a search the bank answers and comes back with Cancel.
TEST_F(PeopleTabTest, TheHeaderPictureGoesOnceTheSearchHasOpenedAndComesBackWithCancel) {
    tab->updateUserInfo();  // the header as the tab bar fills it from her profile
    const auto picture = tab->userImageBtn();
    ASSERT_NE(picture, nullptr);
    ASSERT_FALSE(picture->isHidden());
    // The search is opened step by step here, because openSearch() would wait out the slide and
    // the picture has to be looked at before it ends.
    tab->tblTransaction()->setContentOffset({0, 0});
    ASSERT_TRUE(kit::tapRow(tab->tblTransaction(), {0, 0}));
    run();
    EXPECT_FALSE(picture->isHidden()) << "still sliding in";
    advance(0.3);
    EXPECT_TRUE(picture->isHidden());
    EXPECT_TRUE(tab->userSearchBar()->isFirstResponder());
    type("Dahl");
    // Two seconds cover the pause of 1.5 and the answer, so the picture is checked after the shown
    // people have been merged with the hits.
    advance(2);
    ASSERT_EQ(searchesSent().size(), 1u);
    EXPECT_TRUE(picture->isHidden()) << "the bank's answer leaves the search as it is";
    ASSERT_TRUE(kit::tap(tab->btnCancel()));
    advance(0.3);
    EXPECT_FALSE(picture->isHidden());
}

TEST_F(PeopleTabTest, CancelStopsThePendingSearchAndRestoresTheList) {
    openSearch();
    type("ola");
    // One second is less than the pause, so the timer is still waiting when Cancel is tapped.
    advance(1.0);
    ASSERT_TRUE(tab->timerSearchPeople() && tab->timerSearchPeople()->isValid());
    ASSERT_TRUE(kit::tap(tab->btnCancel()));
    // Together with the first second this goes past the 1.5 at which the search was due. A timer
    // that had survived Cancel would have sent it by now.
    advance(1.0);
    EXPECT_TRUE(searchesSent().empty());
    EXPECT_FALSE(tab->isSearchStart());
    EXPECT_TRUE(tab->viewSearchPeople()->isHidden());
    EXPECT_EQ(tab->userSearchBar()->text(), "");
    EXPECT_EQ(shownNames().size(), 10u);
    EXPECT_EQ(shownNames().front(), "Live Brekke");
}

TEST_F(PeopleTabTest, ClearingTheTextStopsASearchOnItsWay) {
    openSearch();
    // The answer takes two seconds, which leaves time to empty the field while the search is
    // running.
    setSlowList(2);
    type("ola");
    advance(1.5);
    ASSERT_EQ(searchesSent(), (std::vector<std::string>{"ola"}));
    ASSERT_TRUE(tab->objPeoplebl()->isServerSearchRunning());
    // One step back for each letter of "ola". The last one empties the field, and that has to drop
    // the search as well as reset the filter.
    for (int i = 0; i < 3; ++i) tab->userSearchBar()->deleteBackward();
    run();
    // This waits beyond the two seconds of the delay, so the old answer has had its chance to
    // arrive. Ola Hansen is the 20th person and not among the ten loaded, so only that answer
    // could have shown him.
    advance(2.5);
    EXPECT_FALSE(tab->objPeoplebl()->isServerSearchRunning());
    const auto names = shownNames();
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Ola Hansen"), 0);

    // A page after that continues right after the ten loaded people.
    env.backend->clearFaults();
    ASSERT_TRUE(kit::tap(tab->btnCancel()));
    advance(0.3);
    scrollToEnd();
    EXPECT_EQ(shownNames().size(), 20u);
    // Index 10 is the first person of the second page. Someone else here would mean that the
    // dropped search had moved the window.
    EXPECT_EQ(shownNames()[10], "Nora Jensen");
}

TEST_F(PeopleTabTest, SearchWithoutHitsAndAnEmptyListSayDifferentThings) {
    openSearch();
    type("zz");
    // One view serves both cases, and the text and the icon tell them apart: a search without hits
    // hides the icon, an empty list shows it.
    EXPECT_TRUE(tab->tblTransaction()->isHidden());
    EXPECT_FALSE(tab->viewNorecordFound()->isHidden());
    EXPECT_EQ(tab->noSearchRecordFoundLable()->text(), text("NO_RECORD_FOUND_TEXT"));
    EXPECT_TRUE(tab->noSearchIcon()->isHidden());
    ASSERT_TRUE(kit::tap(tab->btnCancel()));
    advance(0.3);

    env.backend->withWorld([](sim::World& world) { world.p2p.conversations.clear(); });
    // Emptying the double's world changes nothing on the screen until the list is asked for again.
    tab->dataRefreshInitiatedFromTabController();
    run();
    EXPECT_TRUE(tab->tblTransaction()->isHidden());
    EXPECT_EQ(tab->noSearchRecordFoundLable()->text(), text("SEND_SOMEONE_MONEY_TEXT_MAKE_THEM_HAPPY"));
    EXPECT_FALSE(tab->noSearchIcon()->isHidden());
}

TEST_F(PeopleTabTest, SwipesOpenTheDrawerByTheLastItemAndAnyNextSwipeClosesIt) {
    struct Case {
        std::size_t index;
        ui::SwipeDirection direction;
        double offset;
    };
    // The row's middle part moves by 70 points for each button it uncovers: 140 to the left for
    // accept and reject, 70 for the request button, and 70 to the right for the send button.
    const Case cases[] = {
        {1, ui::SwipeDirection::Left, -140},  // Hanna asks for money: accept and reject
        {3, ui::SwipeDirection::Left, -70},   // Jan wrote: request
        {3, ui::SwipeDirection::Right, 70},   // send
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(kit::swipe(row(c.index), c.direction));
        EXPECT_EQ(row(c.index)->centerView()->constant(), c.offset) << c.index;
        EXPECT_TRUE(tab->isCellOpen());
        // Any swipe, on any row, only closes the open drawer.
        ASSERT_TRUE(kit::swipe(row(0), ui::SwipeDirection::Right));
        EXPECT_EQ(row(c.index)->centerView()->constant(), 0);
        EXPECT_EQ(row(0)->centerView()->constant(), 0);
        EXPECT_FALSE(tab->isCellOpen());
    }
    // Scrolling closes it too.
    ASSERT_TRUE(kit::swipe(row(3), ui::SwipeDirection::Left));
    // A drag of the list is enough to close the drawer; no further swipe or tap is needed.
    tab->tblTransaction()->drag({0, 50});
    EXPECT_EQ(row(3)->centerView()->constant(), 0);
    EXPECT_FALSE(tab->isCellOpen());
}

TEST_F(PeopleTabTest, RejectingFromTheDrawerAsksFirstAndThenOffersTheRequestButton) {
    ASSERT_TRUE(kit::swipe(row(1), ui::SwipeDirection::Left));
    ASSERT_TRUE(kit::tap(row(1)->rejectMoneyRequest()));
    auto alert = kit::frontmostAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->title, text("REJECT_PAYMENT_REQUEST_TITLE"));
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{text("YES_TEXT"), text("NO_TEXT")}));

    // "NO_TEXT" leaves everything as it was.
    ASSERT_TRUE(kit::answerAlert(1));
    run();
    EXPECT_TRUE(requestsTo("payment/rejectRequestPayment").empty());
    EXPECT_TRUE(tab->isCellOpen());

    ASSERT_TRUE(kit::tap(row(1)->rejectMoneyRequest()));
    ASSERT_TRUE(kit::answerAlert(0));
    run();
    const auto rejected = requestsTo("payment/rejectRequestPayment");
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(rejected[0].json->find("requestPaymentId")->describe(), "7101");
    // The new status is written into the person the list already holds, and the row is drawn again
    // from it. That is how the drawer changes its buttons without another list request.
    const auto hanna = tab->objPeoplebl()->arrAllRecentTransaction()[1];
    EXPECT_EQ(hanna->objP2pTransactionHistory->strTransactionStatus, "7");
    EXPECT_FALSE(tab->isCellOpen());
    EXPECT_EQ(row(1)->centerView()->constant(), 0);
    EXPECT_TRUE(row(1)->pendIngTransaction()->isHidden());
    EXPECT_FALSE(row(1)->requestMoneybtn()->isHidden());
    EXPECT_EQ(listRequests(), 1u) << "the list is not reloaded";
    // The next left swipe uncovers only the request button.
    ASSERT_TRUE(kit::swipe(row(1), ui::SwipeDirection::Left));
    // One button's width instead of two: with the request rejected, the same swipe now offers what
    // it offers for a plain message.
    EXPECT_EQ(row(1)->centerView()->constant(), -70);
}

TEST_F(PeopleTabTest, DrawerButtonsOpenTheAmountEntryForThatPerson) {
    struct Case {
        std::size_t index;
        ui::SwipeDirection direction;
        int paymentType;
        std::string name;
    };
    // The swipe and the last item together decide the payment type: right gives 1 for sending,
    // left gives 2 for a request to Jan, and left gives 5 where Hanna's own request is accepted.
    const Case cases[] = {
        {3, ui::SwipeDirection::Right, 1, "Jan Olsen"},
        {3, ui::SwipeDirection::Left, 2, "Jan Olsen"},
        {1, ui::SwipeDirection::Left, 5, "Hanna Dahl"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(kit::swipe(row(c.index), c.direction));
        auto cell = row(c.index);
        auto button = c.paymentType == 1   ? cell->sendMoneybtn()
                      : c.paymentType == 2 ? cell->requestMoneybtn()
                                           : cell->acceptMoneyRequest();
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        run();
        // The flow is presented by the tab bar controller and not by the tab, so this is where it
        // is looked for and later dismissed.
        auto flow = std::dynamic_pointer_cast<ui::NavigationController>(tabs->presentedViewController());
        ASSERT_NE(flow, nullptr) << c.name;
        auto entry = std::dynamic_pointer_cast<InitiatePaymentViewController>(flow->topViewController());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->objSeletedUser()->strUserName, c.name);
        EXPECT_EQ(entry->objSeletedUser()->paymentType, c.paymentType);
        // The value is the same for all three buttons; it depends on the drawer as the starting
        // point and not on the kind of payment.
        EXPECT_EQ(entry->objSeletedUser()->enumAplicationNavigation, 3);
        EXPECT_FALSE(tab->isCellOpen());
        // Dismissing the flow brings the list back to the front, so the next case can swipe a row
        // again.
        tabs->dismissViewControllerAnimated(false);
        run();
    }
}

TEST_F(PeopleTabTest, RequestToADeletedProfileIsRefusedAndTheDrawerCloses) {
    env.backend->withWorld([](sim::World& world) {
        for (auto& person : world.p2p.people)
            if (person.mobileNumber == "90876543") person.profileStatus = "300";
    });
    // The list is loaded again so that Jan's row comes from an answer given after his profile
    // changed.
    tab->dataRefreshInitiatedFromTabController();
    run();
    ASSERT_TRUE(kit::swipe(row(3), ui::SwipeDirection::Left));
    row(3)->requestMoneybtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    run();
    auto alert = kit::frontmostAlert();
    ASSERT_TRUE(alert.has_value());
    EXPECT_EQ(alert->message, text("DELETED_USER_MONEY_REQUEST"));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    // The refusal must close the drawer as well, although no other screen takes over.
    EXPECT_FALSE(tab->isCellOpen());
}

TEST_F(PeopleTabTest, TappingARowOpensTheConversationAndLeavingKeepsTenRows) {
    scrollToEnd();
    scrollToEnd();
    ASSERT_EQ(shownNames().size(), 25u);
    // The two pulls left the table at its end. It goes back to its resting place so that Hanna's
    // row is there to be tapped.
    tab->tblTransaction()->setContentOffset({0, PeopleViewController::kSearchRowHeight});
    // She is remembered before the tap, because leaving cuts the list. The conversation must get
    // this very object, so that the cleared unread count also shows in her row.
    const auto hanna = tab->objPeoplebl()->arrAllRecentTransaction()[1];
    ASSERT_TRUE(kit::tapRow(tab->tblTransaction(), {0, 2}));
    run();
    auto top = root->topViewController();
    auto conversation = std::dynamic_pointer_cast<MessageViewController>(top);
    ASSERT_NE(conversation, nullptr) << "the conversation screen";
    EXPECT_EQ(conversation->objSelectedUserBo(), hanna);
    EXPECT_EQ(hanna->intUnreadCount, 0);
    EXPECT_EQ(hanna->enumAplicationNavigation, 2);
    // Left for another screen: ten rows remain and the window follows them.
    EXPECT_EQ(shownNames().size(), 10u);
    // The start moves from 25 back to 10 with the cut, so the next page continues behind the rows
    // that remain.
    EXPECT_EQ(tab->objPeoplebl()->intStartIndex(), 10);
}

TEST_F(PeopleTabTest, APendingOutsidePaymentKeepsTheListAndThePagesContinueAfterTheCut) {
    scrollToEnd();
    scrollToEnd();
    ASSERT_EQ(shownNames().size(), 25u);
    ShellServices::shared().waitingAnswer->hold(std::make_shared<PendingPushPayment>());
    // The reset cuts the 25 people to ten. The refresh would normally ask for the first page, but
    // with an outside payment held it sends nothing, so the count stays at the three requests made
    // before.
    tab->resetOperation();
    tab->dataRefreshInitiatedFromTabController();
    run();
    EXPECT_EQ(listRequests(), 3u) << "no reload while the outside payment is pending";
    ASSERT_EQ(shownNames().size(), 10u);
    scrollToEnd();
    // Ten rows kept and ten loaded: the page begins at person 11 although 25 had been loaded
    // earlier.
    EXPECT_EQ(shownNames().size(), 20u);
    EXPECT_EQ(shownNames()[10], "Nora Jensen") << "no one is skipped";
    // The services are shared beyond this test, and a payment left there would keep the list of
    // the next one from loading.
    ShellServices::shared().waitingAnswer->hold(nullptr);
}

TEST_F(PeopleTabTest, TheListStaysAboveTheKeyboardUntilTheTabIsLeft) {
    const double full = tab->tblTransaction()->frame().height();
    kit::showKeyboard(216);
    run();
    // The table gives up 216 - 64 = 152 points and not the keyboard's whole height. Hiding the
    // keyboard must return exactly the height it had before.
    EXPECT_EQ(tab->tblTransaction()->frame().height(), full - (216 - 64));
    kit::hideKeyboard();
    run();
    EXPECT_EQ(tab->tblTransaction()->frame().height(), full);

    // Opening a conversation stops following the keyboard.
    ASSERT_TRUE(kit::tapRow(tab->tblTransaction(), {0, 1}));
    run();
    // The keyboard now belongs to the conversation, and the list beneath it must keep its full
    // height.
    kit::showKeyboard(216);
    run();
    EXPECT_EQ(tab->tblTransaction()->frame().height(), full);
    kit::hideKeyboard();
}

// Each drawer button draws its picture centred above its whole title, both
// within the button, as the drawn row shows them.
TEST_F(PeopleTabTest, DrawerButtonsDrawTheirPictureCentredAboveTheirTitle) {
    const auto& shown = tab->objPeoplebl()->arrAllRecentTransaction();
    auto cell = TransactionListCustomCell::make(320, 72);
    cell->updateTableCellvalue(shown[1], {0, 2});  // Hanna: a request waiting, so accept and reject show
    const std::pair<std::shared_ptr<ui::Button>, const char*> buttons[] = {
        {cell->sendMoneybtn(), "Send"},
        {cell->requestMoneybtn(), "Request"},
        {cell->acceptMoneyRequest(), "Accept"},
        {cell->rejectMoneyRequest(), "Reject"}};
    for (const auto& [button, title] : buttons) {
        SCOPED_TRACE(title);
        // Hanna's row hides the request button in favour of accept and reject. It is shown here so
        // that all four buttons can be drawn and measured.
        button->setHidden(false);
        const auto pieces = ui::recordDrawing(*button);
        const ui::DrawnPiece* picture = nullptr;
        const ui::DrawnPiece* text = nullptr;
        for (const auto& piece : pieces) {
            // The recording may hold pieces of views inside the button; only what the button draws
            // itself is compared.
            if (piece.view != button.get()) continue;
            if (piece.kind == ui::DrawnPiece::Kind::Picture) picture = &piece;
            if (piece.kind == ui::DrawnPiece::Kind::Text) text = &piece;
        }
        ASSERT_NE(picture, nullptr) << "no picture drawn";
        ASSERT_NE(text, nullptr) << "no title drawn";
        EXPECT_EQ(text->text, title);
        EXPECT_FALSE(text->ellipsized);
        const ui::Rect own = pieces.front().viewRect;
        // The title is measured by its ink, the area the letters really cover, and not by the
        // space set aside for it. A picture that touched the letters would fail here even if the
        // two frames looked right.
        EXPECT_LE(picture->rect.maxY(), text->ink.y()) << "the picture stands above the title";
        EXPECT_NEAR(picture->rect.midX(), own.midX(), 0.5) << "the picture is centred";
        // The tolerance is wider than the picture's, because the ink depends on the shapes of the
        // first and last letters and need not be exactly centred.
        EXPECT_NEAR(text->ink.midX(), own.midX(), 1.5) << "the title is centred";
        EXPECT_GE(picture->rect.y(), own.y());
        EXPECT_GE(text->ink.x(), own.x());
        EXPECT_LE(text->ink.maxX(), own.maxX());
        EXPECT_LE(text->ink.maxY(), own.maxY());
    }
}

TEST_F(PeopleTabTest, AReusedRowForgetsWhatThePreviousPersonLeft) {
    const auto& shown = tab->objPeoplebl()->arrAllRecentTransaction();
    auto cell = TransactionListCustomCell::make(320, 72);
    ASSERT_EQ(cell->subviews().size(), 1u) << "the row's content is there once";
    // The fullest row comes first, with a badge and two request buttons. Filling the same cell for
    // Jan then shows whether each of these is taken back and not merely left unset.
    cell->updateTableCellvalue(shown[1], {0, 2});  // Hanna: 2 unread, a request waiting
    ASSERT_FALSE(cell->unreadCountView()->isHidden());
    ASSERT_FALSE(cell->pendIngTransaction()->isHidden());
    cell->updateTableCellvalue(shown[3], {0, 4});  // Jan: nothing unread, a message
    EXPECT_EQ(cell->userName()->text(), "Jan Olsen");
    EXPECT_TRUE(cell->unreadCountView()->isHidden());
    // The number is cleared as well as hidden, so an old count cannot return when the badge is
    // next shown.
    EXPECT_EQ(cell->unreadCount()->text(), "");
    EXPECT_FALSE(cell->assosoryArrowImage()->isHidden());
    EXPECT_TRUE(cell->pendIngTransaction()->isHidden());
    EXPECT_FALSE(cell->requestMoneybtn()->isHidden());
    // The tag and the picture's index come from the index path given with each filling: row 4
    // gives 104. A tag kept from Hanna's row 2 would send the money to the wrong person.
    EXPECT_EQ(cell->sendMoneybtn()->tag(), 104);
    EXPECT_EQ(cell->userImage()->index.row, 4);

    // A person without a name is shown by number.
    auto nameless = std::make_shared<P2pUser>();
    nameless->strUserName = std::string("");
    nameless->strMobileNumber = std::string("93456701");
    cell->updateTableCellvalue(nameless, {0, 5});
    EXPECT_EQ(cell->userName()->text(), "93456701");

    // The same row filled from a merchant the customer has paid, then a person again.
    auto merchant = std::make_shared<P2BTransactionBMO>();
    merchant->merchant->saleUnitName = "Kaffebrenneriet Torget";
    merchant->merchant->pendingRequestCount = 3;
    merchant->purchaseSettlementText = "You paid kr 49,50";
    // The stamp is made from the current time, so the row shows the word for today whenever the
    // test is run. The later stamp from a past day shows its date without the time.
    merchant->transaction->transactionTimeStamp =
        Utils::relativeDateStringForDate(platform::Clock::current()->now(), "dd.MM.yyyy - HH:mm").value_or("");
    cell->updateTableCellvalue(merchant, {0, 6});
    EXPECT_EQ(cell->userName()->text(), "Kaffebrenneriet Torget");
    EXPECT_EQ(cell->lastTransactionInfoLable()->text(), "You paid kr 49,50");
    // For a merchant the badge counts the waiting requests, and at 0 the arrow takes its place, as
    // in a person's row without unread items.
    EXPECT_EQ(cell->unreadCount()->text(), "3") << "the merchant's requests waiting";
    EXPECT_TRUE(cell->assosoryArrowImage()->isHidden());
    // The row takes its word from TODAY_TEXT, while the function for the history list uses the key
    // TODAY.
    EXPECT_EQ(cell->transactionTimeLabel()->text(), platform::Resources::main().text("TODAY_TEXT"));
    EXPECT_FALSE(cell->transactionTimeLabel()->isHidden());
    EXPECT_TRUE(cell->requestMoneybtn()->isHidden());
    EXPECT_EQ(cell->sendMoneybtn()->tag(), 106);
    merchant->merchant->pendingRequestCount = 0;
    merchant->transaction->transactionTimeStamp = "03.11.2016 - 08:12";
    cell->updateTableCellvalue(merchant, {0, 6});
    EXPECT_TRUE(cell->unreadCountView()->isHidden());
    EXPECT_FALSE(cell->assosoryArrowImage()->isHidden());
    EXPECT_EQ(cell->transactionTimeLabel()->text(), "03.11.2016");
    // Going back from a merchant to a person is the case in which a time line could be left
    // standing, since a person's filling has no time to put there.
    cell->updateTableCellvalue(shown[3], {0, 4});
    EXPECT_TRUE(cell->transactionTimeLabel()->isHidden()) << "a person's row has no time line";
}

// The "+" menu as she sees it over the tab: her name in the header under the
// menu no longer reads through the rows, each row shows its title and its
// icon on the menu's own pale panel, and once the menu has slid down the
// screen below it is dimmed.
TEST_F(PeopleTabTest, ThePlusMenuDrawsItsRowsOnItsOwnPanelOverTheDimmedTab) {
    tab->addNigationBarItemForPeopleGroupAndPurchase();
    tab->updateUserInfo();
    run();
    ASSERT_FALSE(tab->userNameLabel()->text().empty());
    ASSERT_TRUE(kit::tap(tab->btnSelectOption()));
    // The colours are read only after the menu has slid down, because the dimming is complete only
    // then.
    advance(0.3);
    auto menu = tab->viewPopOver();
    ASSERT_TRUE(menu);
    const auto picture = ui::renderApplication(2);
    ASSERT_TRUE(picture);
    struct Rgb {
        int r, g, b;
    };
    // Positions are given in points, and the picture has two pixels per point and four bytes per
    // pixel. The point (10, 5) is pixel 20 of pixel row 10, so its bytes start at (10 * width +
    // 20) * 4. The fourth byte is not read, and the point must lie within the picture.
    const auto at = [&](double x, double y) {
        const auto& p = picture->pixels();
        const auto i = (static_cast<std::size_t>(std::lround(y * 2)) * static_cast<std::size_t>(picture->pixelWidth()) +
                        static_cast<std::size_t>(std::lround(x * 2))) *
                       4;
        return Rgb{p[i], p[i + 1], p[i + 2]};
    };
    // Steps of half a point visit each pixel of the box once at this scale, so the result is a
    // number of pixels and not of points.
    const auto count = [&](ui::Rect box, const std::function<bool(Rgb)>& is) {
        int n = 0;
        for (double y = box.y(); y < box.maxY(); y += 0.5)
            for (double x = box.x(); x < box.maxX(); x += 0.5) n += is(at(x, y));
        return n;
    };
    // Dark grey or black: the header's name; the menu draws in its teal.
    const auto neutralInk = [](Rgb p) {
        return p.r < 150 && std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 12;
    };
    // Green has to exceed red by more than 20, which no neutral grey does. The two tests therefore
    // never count the same pixel, and the header's name cannot pass for a title of the menu.
    const auto menuInk = [](Rgb p) { return p.r < 170 && p.g - p.r > 20; };

    auto list = menu->tblPopOver();
    const ui::Rect rows{list->convertToWindow({0, 0}), list->frame().size};
    // Each row above its separator line (black at half strength, as the menu
    // sets it): the line is the menu's own.
    for (const auto& cell : list->visibleCells()) {
        // The last point of the height is left out because the separator is drawn there, and its
        // grey would count as the header's ink.
        const ui::Rect row{cell->convertToWindow({0, 0}), {cell->frame().width(), cell->frame().height() - 1}};
        EXPECT_EQ(count(row, neutralInk), 0) << "the header's name shows through the rows";
    }
    for (int row = 0; row < list->numberOfRowsInSection(0); ++row) {
        SCOPED_TRACE(row);
        auto cell = std::dynamic_pointer_cast<PopoverTableViewCell>(list->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        const ui::Rect iconBox{cell->imgPopList()->convertToWindow({0, 0}), cell->imgPopList()->frame().size};
        const ui::Rect titleBox{cell->lblPopOverList()->convertToWindow({0, 0}), cell->lblPopOverList()->frame().size};
        // The point checked is at the icon's lower middle. A list too short for its last row would
        // leave that point outside, even though the icon's own frame is right.
        EXPECT_TRUE(rows.contains({iconBox.midX(), iconBox.maxY() - 1})) << "the icon lies whole in its row";
        // A few stray pixels are not enough: 60 pixels are 15 square points, so something of the
        // icon or the title must really be drawn.
        EXPECT_GT(count(iconBox, menuInk), 60) << "the icon shows on the panel";
        EXPECT_GT(count(titleBox, menuInk), 60) << "the title shows on the panel";
    }
    // Below the rows the tab is dimmed.
    const ui::Rect below{{0, rows.maxY() + 20}, {rows.width(), 100}};
    const auto dimmed = [](Rgb p) { return p.r < 90 && p.g < 90 && p.b < 90; };
    // A point covers two by two pixels, hence the factor 4. The count must equal the whole area,
    // so a single bright pixel in the strip of 100 points below the menu fails the test.
    EXPECT_EQ(count(below, dimmed), static_cast<int>(below.width() * below.height() * 4));
}

}  // namespace
}  // namespace kesto::testing
