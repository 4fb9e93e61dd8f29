// The home tab bar and its badges, the base tab screen's plus menu, header,
// notices and leaving, and the pop-over menu itself.

#include <numbers>

#include "ScreenFixture.h"
#include "app/CustomerProfileServices.h"
#include "backend/road/CallOutcome.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/SessionValues.h"
#include "model/CustomerProfile.h"
#include "model/AsyncImageView.h"
#include "platform/DeviceInfo.h"
#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/ApplicationBMO.h"
#include "shell/HomeTabBarController.h"
#include "shell/ShellBridges.h"
#include "shell/ShellServices.h"
#include "shell/TabBarItemBadge.h"
#include "shell/widgets/PopoverTableViewCell.h"
#include "shell/widgets/QEL_MoneyTransferPopOver.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// ---------------------------------------------------------------- badges

TEST(TabBadge, TextByCount) {
    struct Case {
        std::optional<std::string> count;
        std::optional<std::string> badge;  // after drawing over an earlier "5 "
        std::string label;                 // the app's label over the badge ("" : none)
    };
    // A single digit is stored with a space after it ("3" becomes "3 "), two digits are stored as
    // they are ("12"), and the label over the badge carries the count without the space. "0" and a
    // missing count remove both the value and the label.
    const Case cases[] = {
        {"3", "3 ", "3"},
        {"9", "9 ", "9"},
        {"12", "12", "12"},
        {"0", std::nullopt, ""},
        {std::nullopt, std::nullopt, ""},
        {"", "5 ", "5"},     // left as it was
        {"abc", "5 ", "5"},  // left as it was
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count.value_or("nil"));
        ui::testing::UiTestEnvironment env;
        auto item = std::make_shared<ui::TabBarItem>("People", nullptr);
        auto bar = std::make_shared<ui::TabBar>(ui::Rect{0, 519, 320, 49});
        bar->setItems({item});
        // Every case starts from a drawn "5", so that a cleared badge can be told from an
        // untouched one: "0" and nil must remove it, while "" and "abc" must leave "5 " standing.
        badgeBackground::setCustomBadgeValue(*item, "5", false);
        badgeBackground::showCustomBadgeCount(*item, c.count, false);
        EXPECT_EQ(item->badgeValue(), c.badge);
        auto badge = item->badgeView();
        // With no label expected the whole badge view must be gone, not just its text. The
        // continue skips the view checks for this case only.
        if (c.label.empty()) {
            EXPECT_EQ(badge, nullptr);
            continue;
        }
        // A failed ASSERT returns from the whole test, so the remaining cases are not run; it is
        // needed here because the badge is dereferenced next.
        ASSERT_TRUE(badge);
        auto label =
            std::dynamic_pointer_cast<ui::Label>(badge->subviewWithTag(badgeBackground::kBadgeLabelTag));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), c.label);
    }
}

// Draws twice on the same item with another count and another selection state, then once more with
// only the selection changed. The badge must end with one label that shows the latest text and
// colour.
TEST(TabBadge, LabelColourFollowsSelectionAndIsReplacedNotStacked) {
    ui::testing::UiTestEnvironment env;
    auto item = std::make_shared<ui::TabBarItem>("Groups", nullptr);
    auto bar = std::make_shared<ui::TabBar>(ui::Rect{0, 519, 320, 49});
    bar->setItems({item});
    badgeBackground::showCustomBadgeCount(*item, "3", false);
    badgeBackground::showCustomBadgeCount(*item, "4", true);
    auto badge = item->badgeView();
    ASSERT_TRUE(badge);
    size_t labels = 0;
    std::shared_ptr<ui::Label> label;
    // The subviews are counted one by one because a search by tag hands back a single view and
    // would not show a second label stacked under the same tag.
    for (const auto& view : badge->subviews()) {
        if (view->tag() != badgeBackground::kBadgeLabelTag) continue;
        ++labels;
        label = std::dynamic_pointer_cast<ui::Label>(view);
    }
    EXPECT_EQ(labels, 1u);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "4");
    EXPECT_EQ(label->backgroundColor(), badgeBackground::selectedColor());
    EXPECT_EQ(label->layer().borderWidth, 1.5);
    EXPECT_EQ(badge->layer().borderColor, badgeBackground::borderColor());
    // The count stays "4" and only the selection changes, so the colour has to be redrawn even
    // when the text is the same.
    badgeBackground::showCustomBadgeCount(*item, "4", false);
    // Looked up again because drawing may replace the label; the pointer held from before could
    // still be the old view with the old colour.
    label = std::dynamic_pointer_cast<ui::Label>(badge->subviewWithTag(badgeBackground::kBadgeLabelTag));
    EXPECT_EQ(label->backgroundColor(), badgeBackground::unselectedColor());
}

// ---------------------------------------------------------------- the tab bar

class FakeActionCard : public ui::ViewController, public ActionCardScreen {
public:
    explicit FakeActionCard(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // The completion is kept instead of being called, so the card counts as open until a test
    // calls close. That lets a test check that nothing further is asked before then.
    void showActiveActionCardDetailsOnViewController(const std::shared_ptr<ui::ViewController>&,
                                                     std::function<void()> completion) override {
        log_->add("actionCard.show");
        close = std::move(completion);
    }
    // Empty until the card has been shown. Calling an empty std::function throws, so check it
    // before use.
    std::function<void()> close;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeInfoCard : public ui::ViewController, public InfoCardScreen {
public:
    explicit FakeInfoCard(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // The model itself is dropped; only the moment is logged, so that a test can check that the
    // card gets its model before it is shown.
    void setMainBusinessCumDataModel(std::shared_ptr<iSerializableProtocol>) override {
        log_->add("infoCard.model");
    }
    void showActiveInfoCardDetailsOnViewController(const std::shared_ptr<ui::ViewController>&,
                                                   std::function<void()> completion) override {
        log_->add("infoCard.show");
        close = std::move(completion);
    }
    std::function<void()> close;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeInfoCardLookup : public InfoCardLookup {
public:
    explicit FakeInfoCardLookup(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // Nothing is answered here. The test calls pending itself: with nullptr for no card to show,
    // or with a response for a card that was found.
    void checkAndfetchActiveInfoCardWithCompletionHandler(ResponseCompletion handler) override {
        log_->add("infoCard.lookUp");
        pending = std::move(handler);
    }
    ResponseCompletion pending;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeTouchIdServer : public TouchIdServer {
public:
    explicit FakeTouchIdServer(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // The handler waits in pending, and a later call overwrites it. A test that wants to see a
    // second call has to empty pending first, or the old handler would pass for a new one.
    void disableTouchIdWithCompletionHandler(ResponseCompletion handler) override {
        log_->add("touchId.disable");
        pending = std::move(handler);
    }
    ResponseCompletion pending;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeContactList : public ui::ViewController, public ContactListScreen {
public:
    // The type starts at 0, a value that neither contact row of the plus menu passes (they pass 1
    // and 2), so a screen that was never told its type is noticed.
    void setRequestMoneyScreenType(int type) override { this->type = type; }
    int type = 0;
};
class FakeSplitBill : public ui::ViewController, public SplitBillScreen {
public:
    void setParentScreen(int p) override { parent = p; }
    void setGroupScreenStatus(int s) override { status = s; }
    int parent = 0;
    int status = 0;
};
class FakePaymentSource : public ui::ViewController, public PaymentSourceScreen {
public:
    void setSelectScreen(int s) override { select = s; }
    int select = 0;
};
// Logs both clean-up calls of the split-bill group, so that the plus menu test can check that they
// run and in which order.
class FakeSplitBillGroup : public SplitBillGroupAccess {
public:
    explicit FakeSplitBillGroup(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void removeMessageandSettlement() override { log_->add("group.removeMessageandSettlement"); }
    void removeShareInstanceBO() override { log_->add("group.removeShareInstanceBO"); }

private:
    std::shared_ptr<CallLog> log_;
};
// With the starting status of 3 the menu rows open their screens; with 2 they only show the notice
// about contacts. requestAccess drops its callback, so a flow that waited for that answer would
// not go on.
class GrantedAddressBook : public AddressBookAccess {
public:
    int authorizationStatus() const override { return status; }
    void requestAccess(std::function<void(bool)>) override {}
    int status = 3;
};

// Puts a tab bar with recording tabs on top of the base fixture and swaps the services around it
// for fakes. Cards, look-up and Touch ID server hold their callbacks, so each test decides when
// the next step of a chain may run.
class TabBarTest : public ScreenFixture {
protected:
    void SetUp() override {
        // Must come first: the lines below use the fakes, the log and the app that the base
        // fixture provides.
        ScreenFixture::SetUp();
        profile = fakes->profile;
        // As the launch makes it.
        bmo = std::make_shared<FakeApplicationBMO>(log);
        app->setApplicationBMO(bmo);
        app->setIsInterNetAvailbaleOrnot(true);
        lookup = std::make_shared<FakeInfoCardLookup>(log);
        touchId = std::make_shared<FakeTouchIdServer>(log);
        book = std::make_shared<GrantedAddressBook>();
        auto& services = ShellServices::shared();
        // The factory captures a copy of the pointer, so each call hands out the very object the
        // test holds in lookup and its pending handler can be reached from there.
        auto held = lookup;
        services.makeInfoCardLookup = [held] { return held; };
        services.touchIdServer = touchId;
        services.addressBook = book;
        services.splitBillGroup = std::make_shared<FakeSplitBillGroup>(log);
        auto cardLog = log;
        // The card is made only when the storyboard scene is asked for, and is then stored in the
        // fixture. Until then actionCard is null, and infoCard below works the same way. The
        // closures write through this, so they may run only while the fixture lives.
        ui::Storyboard::registerScene(kTabMenuStoryboard, kActionCardViewController, [this, cardLog] {
            actionCard = std::make_shared<FakeActionCard>(cardLog);
            return actionCard;
        });
        ui::Storyboard::registerScene(kTabMenuStoryboard, kInfoCardViewController, [this, cardLog] {
            infoCard = std::make_shared<FakeInfoCard>(cardLog);
            return infoCard;
        });
        ui::Storyboard::registerScene(kMainStoryboard, kContactListViewController,
                                      [] { return std::make_shared<FakeContactList>(); });
        ui::Storyboard::registerScene(kMainStoryboard, kSplitBillViewController,
                                      [] { return std::make_shared<FakeSplitBill>(); });
        ui::Storyboard::registerScene(kMainStoryboard, kPaymentSourceViewController,
                                      [] { return std::make_shared<FakePaymentSource>(); });
        ui::Storyboard::registerScene(kMainStoryboard, kQEL_Setting_ViewController,
                                      [] { return std::make_shared<ui::ViewController>(); });
        for (const char* image : {"navIcnPeopleActive", "navIcnGroupsActive", "navIcnPurchaseActive",
                                  "kesto_homepage_default_image"})
            ui::ImageRegistry::shared().add(image, {25, 25});
    }

    // Makes the tab bar with its three recording tabs and pushes it.
    std::shared_ptr<HomeTabBarController> pushTabBar(int homeActionSelector) {
        tabs = std::make_shared<HomeTabBarController>();
        // Set before the push, because what happens during the push already depends on it: with 0
        // the welcome message is shown, with 1 and 2 no alert is.
        tabs->setHomeActionSelector(homeActionSelector);
        people = std::make_shared<RecordingPeopleTab>(log);
        groups = std::make_shared<RecordingGroupTab>(log);
        purchases = std::make_shared<RecordingPurchaseTab>(log);
        people->setTabBarItem(std::make_shared<ui::TabBarItem>("People", nullptr));
        groups->setTabBarItem(std::make_shared<ui::TabBarItem>("Groups", nullptr));
        purchases->setTabBarItem(std::make_shared<ui::TabBarItem>("Purchases", nullptr));
        // The order fixes the indexes the badge tests use: people is 0, groups 1 and purchases 2.
        tabs->setViewControllers({people, groups, purchases});
        rootNavigation()->pushViewController(tabs, false);
        return tabs;
    }

    // The pending-payment check against the scripted transport: 9000 with
    // or without an element that needs BankID, or another code.
    void answerPending(const std::string& body) {
        // The transport status is 200 even for an error code such as 4011, so a failure scripted
        // here lies in the reply's body and not in the connection. Set it before the user details
        // are answered, since the pending check follows from them.
        transport->setDefaultReply(platform::testing::FakeReply::body(200, body));
    }

    std::shared_ptr<FakeCustomerProfile> profile;
    std::shared_ptr<FakeApplicationBMO> bmo;
    std::shared_ptr<HomeTabBarController> tabs;
    std::shared_ptr<RecordingTab> people, groups, purchases;
    std::shared_ptr<FakeInfoCardLookup> lookup;
    std::shared_ptr<FakeTouchIdServer> touchId;
    std::shared_ptr<GrantedAddressBook> book;
    std::shared_ptr<FakeActionCard> actionCard;
    std::shared_ptr<FakeInfoCard> infoCard;
};

TEST_F(TabBarTest, LoadingLogsInArmsTheIdleTimerAndWelcomesANewProfile) {
    // Logged out on purpose, so that the logged-in state checked below can only come from loading
    // the tab bar.
    app->setIsUserLogin(false);
    pushTabBar(0);
    EXPECT_TRUE(app->isUserLogin());
    EXPECT_TRUE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    EXPECT_TRUE(profile->isUserdetailmodified());
    EXPECT_TRUE(tabs->isCallPendingTransaction());
    const auto p = posted();
    EXPECT_NE(std::find(p.begin(), p.end(), "Inactivity Logout"), p.end());
    EXPECT_EQ(frontMessage(), "PROFILE_CREATION_MESSAGE_TEXT");
    EXPECT_EQ(bmo->pendingFetches(), 1u) << "appearing fetches the counts";
}

class NoWelcomeTest : public TabBarTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoWelcomeTest, ForALogOnOrAReturnHome) {
    pushTabBar(GetParam());
    EXPECT_EQ(alertsShown(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Selectors, NoWelcomeTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 1 ? std::string("LogOn") : std::string("ReturnHome");
                         });

TEST_F(TabBarTest, BadgesFollowTheCountsTheObjectHolds) {
    pushTabBar(1);
    // The counts are put into the object before the fetch is answered, and the tab bar takes them
    // from there: "3" becomes the badge "3 ", "12" stays "12" and "0" gives no badge.
    bmo->people = "3";
    bmo->groups = "12";
    bmo->duePayments = "0";
    bmo->answerFetches();
    const auto& items = tabs->tabBar()->items();
    EXPECT_EQ(items[0]->badgeValue(), std::optional<std::string>("3 "));
    EXPECT_EQ(items[1]->badgeValue(), std::optional<std::string>("12"));
    EXPECT_EQ(items[2]->badgeValue(), std::nullopt);
    ASSERT_TRUE(items[0]->selectedImage());
    EXPECT_EQ(items[0]->selectedImage()->name(), "navIcnPeopleActive");
    auto label = std::dynamic_pointer_cast<ui::Label>(
        items[0]->badgeView()->subviewWithTag(badgeBackground::kBadgeLabelTag));
    EXPECT_EQ(label->backgroundColor(), badgeBackground::selectedColor()) << "tab 0 is selected";
    label = std::dynamic_pointer_cast<ui::Label>(
        items[1]->badgeView()->subviewWithTag(badgeBackground::kBadgeLabelTag));
    EXPECT_EQ(label->backgroundColor(), badgeBackground::unselectedColor());

    // Back in the foreground the counts are fetched again.
    platform::NotificationCenter::defaultCenter().post(ui::kApplicationWillEnterForegroundNotification);
    EXPECT_EQ(bmo->pendingFetches(), 1u);
    // After "removeNotification" nothing is observed any more.
    bmo->answerFetches();
    // The fetch opened by the foreground notification has just been answered. The 0 expected below
    // therefore means that no new fetch was started, not that an old one was used up.
    post("removeNotification");
    platform::NotificationCenter::defaultCenter().post(ui::kApplicationWillEnterForegroundNotification);
    post("LoadLoginInfo");
    EXPECT_EQ(bmo->pendingFetches(), 0u);
    // LoadLoginInfo otherwise starts the load of the user details, so the missing entry shows that
    // this observer is gone as well.
    EXPECT_FALSE(log->contains("profile.getUserdetail"));
}

// The follow-up chain after the user details, by how the tab bar was reached,
// whether the customer is BankID-authenticated and whether the pending
// payments were checked already.
struct FollowUpCase {
    int selector;
    bool bankIdAuthenticated;
    bool pendingChecked;  // a first pending answer arrived before
    bool pendingCall;     // the pending payments are fetched
    bool cards;           // the notice chain starts
    bool expiredCard;     // the expired-card question is asked
};

// The rows follow three rules. The pending payments are fetched if they were not checked before
// and either the selector is 0 or the customer is not BankID-authenticated. The notice chain
// starts unless the selector is 2, and the expired-card question is asked unless it is 0. For
// example {1, true, false} sends no pending call but gets both the cards and the question.
const FollowUpCase kFollowUpCases[] = {
    {0, false, false, true, true, false}, {0, true, false, true, true, false},
    {1, false, false, true, true, true},  {1, true, false, false, true, true},
    {1, false, true, false, true, true},  {2, false, false, true, false, true},
    {2, true, false, false, false, true},
};

class FollowUpChainTest : public TabBarTest, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(FollowUpChainTest, AfterTheUserDetails) {
    const FollowUpCase& c = GetParam();
    logIn();
    // The question is wanted and the card has expired in every case, so whether it is asked
    // depends on the selector alone.
    bridge::setUserDefaultBool(BaseTabViewController::kCardExpiryState, true);
    profile->cardExpired = true;
    profile->bankIdAuthenticated = c.bankIdAuthenticated;
    profile->invoice = 3;  // the action card shows when the chain starts
    answerPending(R"({"errorCode":"9000","lstTransactionDTO":[]})");
    pushTabBar(c.selector);
    // A first check, started directly, is answered and clears the pending flag. The details are
    // then marked as modified again, so that LoadLoginInfo still loads them and the chain runs
    // with only the pending call left out.
    if (c.pendingChecked) {
        tabs->getReceivePendingTransactionDetail();
        run();
        ASSERT_FALSE(tabs->isCallPendingTransaction());
        profile->setIsUserdetailmodified(true);
    }
    // Requests, log entries and alerts from the push and from the first check must not count, so
    // the number sent is remembered and the other two are emptied before the chain is started.
    const size_t sentBefore = transport->requests().size();
    log->clear();
    platform::ui::AlertCenter::reset();
    post("LoadLoginInfo");
    EXPECT_TRUE(overlayShown()) << "the loader shows while the details load";
    profile->answerUserDetails(0);
    run();
    EXPECT_FALSE(overlayShown());
    EXPECT_TRUE(log->inOrder({"people.dataRefresh", "profile.getUserLimits"}));
    EXPECT_EQ(transport->requests().size() - sentBefore, c.pendingCall ? 1u : 0u);
    // Either sign is enough: the card is the top screen, or it was asked to show itself. The fake
    // only logs that request and does not present anything on its own.
    EXPECT_EQ(ui::testing::topScreen<ui::ViewController>()->storyboardIdentifier() == kActionCardViewController ||
                  log->contains("actionCard.show"),
              c.cards);
    // Searched by tag among all alerts shown, because other notices of the same run may lie above
    // the question or add to the count.
    bool expiredAsked = false;
    for (const auto& alert : platform::ui::AlertCenter::shared().shown())
        expiredAsked = expiredAsked || alert->tag() == BaseTabViewController::kExpiredCardAlertTag;
    EXPECT_EQ(expiredAsked, c.expiredCard);
    EXPECT_TRUE(tabs->navigationItem().rightBarButtonItem()) << "the people tab's bar items";
}

INSTANTIATE_TEST_SUITE_P(Reached, FollowUpChainTest, ::testing::ValuesIn(kFollowUpCases),
                         [](const ::testing::TestParamInfo<FollowUpCase>& info) {
                             const FollowUpCase& c = info.param;
                             // GoogleTest needs names that are unique and made of letters, digits
                             // and underscores. The fourth row, for example, becomes
                             // Selector1BankId and the fifth Selector1PendingChecked.
                             return "Selector" + std::to_string(c.selector) + (c.bankIdAuthenticated ? "BankId" : "") +
                                    (c.pendingChecked ? "PendingChecked" : "");
                         });

// Over the real profile, as AppMain installs it: only the profile itself tells
// whether a failed load leaves the details to be fetched again.
TEST_F(TabBarTest, AFailedUserDetailLoadStopsTheChainSilently) {
    // Replaces the recording profile from the base fixture, so in this test the requests are seen
    // at the transport and not in the log.
    ShellServices::shared().customerProfile = std::make_shared<CustomerProfileService>();
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(Bytes(32, 0x5A)));
    logIn();
    auto real = CustomerProfile::customerProfileShareInsatnce();
    // Marks the details as wanted before the load, so that the failing answer is what decides
    // whether the mark stays.
    real->setIsUserdetailmodified(true);
    transport->setDefaultReply(platform::testing::FakeReply::failure(-1009));  // no network
    pushTabBar(1);
    post("LoadLoginInfo");
    run();
    EXPECT_FALSE(overlayShown());
    // An ASSERT because the first request is read right after it. Its address is kept to recognise
    // the same call later.
    ASSERT_EQ(transport->requests().size(), 1u) << "the user details only: no limits, no pending payments";
    const std::string detailsUrl = transport->requests()[0].url;
    EXPECT_EQ(alertsShown(), 0u);
    EXPECT_FALSE(log->contains("people.dataRefresh")) << "the tab is refreshed only with fetched details";

    // The details are still wanted: the next load asks for them again.
    EXPECT_TRUE(real->isUserdetailmodified());
    post("LoadLoginInfo");
    run();
    // The same address shows that the second request is the user details again and not the next
    // step of the chain.
    ASSERT_EQ(transport->requests().size(), 2u);
    EXPECT_EQ(transport->requests()[1].url, detailsUrl);
    EXPECT_FALSE(overlayShown());
}

TEST_F(TabBarTest, PendingPaymentsThatNeedBankIdAskInTheNoticeChain) {
    logIn();
    profile->invoice = 1;  // no action card: the info card is looked up
    // Only the second of the two payments needs BankID, so a single one is enough to raise the
    // question and looking at the first alone would miss it.
    answerPending(
        R"({"errorCode":"9000","lstTransactionDTO":[{"isBankIDRequired":false},{"isBankIDRequired":true}]})");
    pushTabBar(1);
    post("LoadLoginInfo");
    profile->answerUserDetails(0);
    run();
    // The chain stops here until the card look-up is answered. The BankID question may come only
    // afterwards, which is why no alert is expected before the handler is called.
    ASSERT_TRUE(lookup->pending);
    EXPECT_EQ(alertsShown(), 0u);
    lookup->pending(nullptr);  // no unseen card
    auto front = ui::testing::frontmostAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->tag, BaseTabViewController::kPendingBankIdAlertTag);
    EXPECT_FALSE(app->isBankIdRequired()) << "cleared when asked";
    EXPECT_TRUE(log->contains("people.dataRefresh"));
}

TEST_F(TabBarTest, APendingFailureIsReportedAndTheChainGoesOn) {
    logIn();
    answerPending(R"({"errorCode":"4011"})");
    pushTabBar(1);
    profile->invoice = 3;
    post("LoadLoginInfo");
    profile->answerUserDetails(0);
    run();
    // A failed check also counts as done: the flag is cleared, so the check is not repeated on the
    // next load. The action card, which invoice status 3 leads to, shows that the chain went on.
    EXPECT_FALSE(tabs->isCallPendingTransaction());
    EXPECT_TRUE(log->contains("actionCard.show"));
}

// ---------------------------------------------------------------- the tab screen

// A success or failure answer of the newer road.
std::shared_ptr<Response> answer(bool success) {
    // The outcome is not set directly. The response takes it from a responseInfo object, where
    // 9000 means success and 1003 serves as the failure.
    auto response = Response::initWithEmptyResult(std::make_shared<ApplicationBMO>());
    response->writeToObject(
        platform::Value::object(
            {{"responseInfo", platform::Value::object({{"responseCode", success ? "9000" : "1003"}})}}),
        std::nullopt);
    return response;
}

// Works on the people tab directly, without going through LoadLoginInfo. The tests call the steps
// of the tab screen themselves, one at a time.
class TabScreenTest : public TabBarTest {
protected:
    void SetUp() override {
        TabBarTest::SetUp();
        // Selector 1 shows no welcome message, so these tests begin without an alert. The notice
        // tests rely on that when they expect 0 before the card is closed.
        pushTabBar(1);
        tab = people;
        // In the app's flow the bar items are there after the user details have loaded. That load
        // is left out here, so they are added by hand; the tests use the plus button, the name
        // label and the picture from them.
        tab->addNigationBarItemForPeopleGroupAndPurchase();
    }

    std::vector<std::string> alertTags() const {
        // Title and tag are joined in the order the alerts were shown, as in "MESSAGES_TEXT#0", so
        // one comparison covers both which alerts came and their order.
        std::vector<std::string> tags;
        for (const auto& alert : platform::ui::AlertCenter::shared().shown())
            tags.push_back(alert->title() + "#" + std::to_string(alert->tag()));
        return tags;
    }

    std::shared_ptr<RecordingTab> tab;
};

TEST_F(TabScreenTest, PlusMenuOpensDimsAndClosesAgain) {
    tab->rightButtonClick();
    auto menu = tab->viewPopOver();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(tab->isSelectPopOver());
    EXPECT_EQ(menu->superview(), tabs->view());
    EXPECT_EQ(menu->cellHeight(), BaseTabViewController::kPopOverHeight);
    EXPECT_TRUE(log->inOrder({"group.removeMessageandSettlement", "group.removeShareInstanceBO"}));
    // The plus is turned by an eighth of a circle, which makes it a cross. The small tolerance is
    // for the rounding in the angle.
    EXPECT_NEAR(tab->btnSelectOption()->transform().rotationAngle(), std::numbers::pi / 4, 1e-9);
    // The slide runs on the test clock: the final position and dimming can be read only after the
    // time has been moved on and the main loop has run.
    clock->advance(0.3);
    run();
    EXPECT_EQ(menu->frame().y(), 0);
    EXPECT_EQ(menu->imgBackground()->alpha(), BaseTabViewController::kPopOverDimming);

    tab->rightButtonClick();  // the second tap closes it
    EXPECT_FALSE(tab->isSelectPopOver());
    EXPECT_TRUE(tab->btnSelectOption()->transform().isIdentity());
    clock->advance(0.4);
    run();
    // The tab has let go of the menu by now, but the local pointer keeps it alive, so its
    // superview and callback can still be read.
    EXPECT_EQ(tab->viewPopOver(), nullptr);
    EXPECT_EQ(menu->superview(), nullptr);
    EXPECT_EQ(menu->callBackPopover(), nullptr);
}

// The menu is closed from the moment it slides away: "+" then opens a new one,
// whether the slide was started by a tap outside the rows or by a row whose
// flow she left again before the slide's end.
TEST_F(TabScreenTest, PlusOpensANewMenuWhileTheOldOneSlidesAway) {
    for (const bool throughARow : {false, true}) {
        SCOPED_TRACE(throughARow ? "a row's flow left at once" : "a tap outside the rows");
        tab->rightButtonClick();
        clock->advance(0.3);
        run();
        auto first = tab->viewPopOver();
        ASSERT_TRUE(first);
        if (throughARow) {
            // Choosing a row presents its flow, and the flow is dismissed again without moving the
            // clock. The tab thus comes back before the slide's time has passed.
            ASSERT_TRUE(first->tblPopOver()->userSelectRow({0, 0}));
            ASSERT_TRUE(rootNavigation()->presentedViewController());
            rootNavigation()->dismissViewControllerAnimated(false);
            EXPECT_EQ(tab->viewPopOver(), nullptr) << "the menu went while the tab was out of sight";
        } else {
            first->btnTouchToDismissview();
            EXPECT_FALSE(first->userInteractionEnabled()) << "the rows on their way out take no touch";
        }
        EXPECT_FALSE(tab->isSelectPopOver());

        // No time has passed since the close began, so this tap comes in the middle of the slide.
        // It must open a menu and not count as the second tap on the old one, and it takes the old
        // one down at once.
        tab->rightButtonClick();
        auto second = tab->viewPopOver();
        ASSERT_TRUE(second);
        // The first menu is still held here, so the second cannot have been created at the same
        // address and comparing the pointers is reliable.
        EXPECT_NE(second.get(), first.get());
        EXPECT_TRUE(tab->isSelectPopOver());
        EXPECT_EQ(first->superview(), nullptr);
        EXPECT_EQ(first->callBackPopover(), nullptr);
        clock->advance(0.4);
        run();
        EXPECT_EQ(tab->viewPopOver().get(), second.get()) << "the old slide's end leaves the new menu";
        EXPECT_EQ(second->superview(), tabs->view());
        EXPECT_TRUE(tab->isSelectPopOver());
        // Each round has to end without a menu, or the first tap of the next round would close one
        // instead of opening it.
        tab->rightButtonClick();
        clock->advance(0.4);
        run();
        ASSERT_EQ(tab->viewPopOver(), nullptr);
    }
}

TEST_F(TabScreenTest, DimmingBeforeSystemVersion8) {
    // Set before the menu is opened, because the dimming depends on the version while the menu
    // slides in.
    platform::DeviceInfo::current().setSystemVersion("7.1");
    tab->rightButtonClick();
    clock->advance(0.3);
    run();
    EXPECT_EQ(tab->viewPopOver()->imgBackground()->alpha(),
              BaseTabViewController::kPopOverDimmingBeforeVersion8);
}

TEST_F(TabScreenTest, PlusMenuRowsOpenTheirScreens) {
    struct Case {
        int row;
        int contactType;  // 0: the split-bill screen
    };
    // Rows 0 and 1 both open the contact list and differ only in the type passed, 1 or 2. Row 2
    // opens the split-bill screen, for which the 0 serves as a marker in this table.
    for (const auto& c : {Case{0, 1}, Case{1, 2}, Case{2, 0}}) {
        SCOPED_TRACE(c.row);
        if (auto presented = tabs->presentedViewController()) tabs->dismissViewControllerAnimated(false);
        tab->rightButtonClick();
        ASSERT_TRUE(tab->viewPopOver()->tblPopOver()->userSelectRow({0, c.row}));
        // The screen is presented inside a navigation controller of its own, so the one to check
        // is the first on that stack and not the presented controller itself.
        auto nav =
            std::dynamic_pointer_cast<ui::NavigationController>(rootNavigation()->presentedViewController());
        ASSERT_TRUE(nav);
        auto screen = nav->viewControllers().front();
        if (c.contactType) {
            auto contacts = std::dynamic_pointer_cast<FakeContactList>(screen);
            ASSERT_TRUE(contacts);
            EXPECT_EQ(contacts->type, c.contactType);
        } else {
            auto split = std::dynamic_pointer_cast<FakeSplitBill>(screen);
            ASSERT_TRUE(split);
            EXPECT_EQ(split->parent, 1);
            EXPECT_EQ(split->status, 1);
        }
        EXPECT_TRUE(log->contains("people.resetOperation"));
        // The flow is closed and the slide is given time to end, so that the next round starts
        // without a menu and its tap on the plus opens one.
        rootNavigation()->dismissViewControllerAnimated(false);
        clock->advance(0.4);
        run();
    }
}

TEST_F(TabScreenTest, WithoutContactsTheRowsOnlyExplain) {
    // Changed before the row is chosen. The row still accepts the tap, but it must show the notice
    // instead of presenting a screen.
    book->status = 2;
    tab->rightButtonClick();
    ASSERT_TRUE(tab->viewPopOver()->tblPopOver()->userSelectRow({0, 0}));
    EXPECT_EQ(rootNavigation()->presentedViewController(), nullptr);
    auto front = ui::testing::frontmostAlert();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->message, "NOT_HAVE_ACCESS_TO_CONTACTS");
    EXPECT_EQ(front->tag, BaseTabViewController::kNoContactsAlertTag);
}

struct NoticeCase {
    int invoiceStatus;
    bool cardFound;
};

class NoticeChainTest : public TabScreenTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NoticeChainTest, Order) {
    const NoticeCase& c = GetParam();
    profile->invoice = c.invoiceStatus;
    // All three notices are made due at once, so that their order can be checked. None may appear
    // while a card is still open.
    app->setIsLoginFromNewDevice(true);
    app->setIsBankIdRequired(true);
    bridge::setUserDefaultBool(BaseTabViewController::kSwitchKey, true);
    tab->checkForActiveInfoOrActionCard();
    EXPECT_EQ(alertsShown(), 0u) << "no question before the card is closed";
    // With invoice status 3 the action card is shown and no info card is looked up. With 1 and 2
    // the look-up runs: a found card gets its model, is shown and holds the questions back until
    // it is closed, while a null answer lets them follow at once.
    if (c.invoiceStatus == 3) {
        EXPECT_FALSE(log->contains("infoCard.lookUp"));
        // Both parts are needed: the pointer is null until the scene is made, and close is empty
        // until the card is shown.
        ASSERT_TRUE(actionCard && actionCard->close);
        actionCard->close();
    } else {
        ASSERT_TRUE(lookup->pending);
        lookup->pending(c.cardFound ? answer(true) : nullptr);
        if (c.cardFound) {
            EXPECT_TRUE(log->inOrder({"infoCard.model", "infoCard.show"}));
            EXPECT_EQ(alertsShown(), 0u);
            infoCard->close();
        }
    }
    EXPECT_EQ(alertTags(), (std::vector<std::string>{
                               "ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_HEADING#" +
                                   std::to_string(AppDelegate::kNewDeviceAlertTag),
                               "ALERT_RECEIVED_LIMIT_EXCEEDED_HEADING#100026",
                               "MESSAGES_TEXT#0",
                           }));
    EXPECT_FALSE(app->isLoginFromNewDevice());
    EXPECT_FALSE(app->isBankIdRequired());
    // A missing value would read as true here and fail, so the key must really be stored as false.
    EXPECT_FALSE(bridge::userDefaultBool(BaseTabViewController::kSwitchKey).value_or(true));
    // Asked once: a second run of the chain asks nothing.
    platform::ui::AlertCenter::reset();
    // Enters the chain at its questions, past the card. The marks were cleared when the questions
    // were asked, so nothing is left to show.
    tab->showAlertForNewDeviceNotificaton();
    EXPECT_EQ(alertsShown(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cards, NoticeChainTest,
                         ::testing::Values(NoticeCase{3, false}, NoticeCase{1, true}, NoticeCase{2, false}),
                         [](const ::testing::TestParamInfo<NoticeCase>& info) {
                             return "InvoiceStatus" + std::to_string(info.param.invoiceStatus) +
                                    (info.param.cardFound ? "CardFound" : "");
                         });

TEST_F(TabScreenTest, TouchIdTokenIsForgottenOnlyWhenTheServerConfirms) {
    bridge::setUserDefaultBool(BaseTabViewController::kTouchIdDeleteRequired, true);
    tab->checkForActiveInfoOrActionCard();
    ASSERT_TRUE(touchId->pending);
    // After a refusal the mark must stay, because it is what makes the next check ask the server
    // again.
    touchId->pending(answer(false));
    EXPECT_TRUE(bridge::userDefaultBool(BaseTabViewController::kTouchIdDeleteRequired).value_or(false));
    // Emptied so that the ASSERT after the second check can be met only by a new call, not by the
    // handler of the first.
    touchId->pending = nullptr;
    tab->checkForActiveInfoOrActionCard();
    ASSERT_TRUE(touchId->pending) << "tried again at the next check";
    touchId->pending(answer(true));
    EXPECT_FALSE(bridge::userDefaultBool(BaseTabViewController::kTouchIdDeleteRequired).value_or(true));
}

TEST_F(TabScreenTest, ExpiredCardQuestion) {
    struct Case {
        bool wanted;
        bool expired;
        bool asked;
    };
    // Both conditions are needed for the question. The case that asks has to stay last, because
    // the answer given after the loop goes to the alert it leaves open.
    for (const auto& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        platform::ui::AlertCenter::reset();
        bridge::setUserDefaultBool(BaseTabViewController::kCardExpiryState, c.wanted);
        profile->cardExpired = c.expired;
        tab->expireCardMessage();
        EXPECT_EQ(alertsShown(), c.asked ? 1u : 0u);
    }
    EXPECT_TRUE(ui::testing::answerAlert(0));
    auto cards = std::dynamic_pointer_cast<FakePaymentSource>(rootNavigation()->topViewController());
    ASSERT_TRUE(cards);
    EXPECT_EQ(cards->select, 3);
}

TEST_F(TabScreenTest, BankIdQuestionButtons) {
    struct Case {
        int button;
        std::string started;  // "" : nothing
    };
    for (const auto& c : {Case{0, ""}, Case{1, "bl.getBankIdUrl YES"}, Case{2, "bl.getBankIdUrl NO"}}) {
        SCOPED_TRACE(c.button);
        // Emptied in each round, so that a getBankIdUrl entry can only come from the button
        // pressed in this one.
        log->clear();
        tab->showBankIdAutheticationForPendingTransaction();
        EXPECT_TRUE(ui::testing::answerAlert(c.button));
        if (c.started.empty()) {
            EXPECT_FALSE(log->contains("bl.getBankIdUrl YES") || log->contains("bl.getBankIdUrl NO"));
        } else {
            EXPECT_TRUE(log->contains(c.started)) << ::testing::PrintToString(log->entries());
        }
        // No answer to a started BankID call arrives in this test, so the loader is taken away by
        // hand before the next question.
        manager->hideLoader();
    }
    tab->bankIDValidationCompletedWithSuccess(false, true);
    EXPECT_EQ(frontMessage(), "BANK_ID_AUTHENTICATION_FAILED");
    platform::NotificationCenter::defaultCenter().clearPosts();
    // Makes the fake profile answer the limits within the call, so the reply has reached the tab
    // when the next lines look for it, without running the main loop.
    profile->immediateLimitsAnswer = 0;
    tab->bankIDValidationCompletedWithSuccess(true, false);
    EXPECT_TRUE(log->contains("profile.getUserLimits"));
    // The limits reply is passed on to the screen with its tag.
    EXPECT_TRUE(log->contains("people.webserviceResponce 1539 limits reply")) << ::testing::PrintToString(log->entries());
    EXPECT_EQ(posted(), std::vector<std::string>{"getPeningTransaction"});
}

TEST_F(TabScreenTest, HeaderShowsTheNameAndTheDefaultPicture) {
    profile->first = "";
    profile->last = "Hansen";
    tab->updateUserInfo();
    // The names are joined with a space that stays even if the first name is empty, hence the
    // leading space.
    EXPECT_EQ(tab->userNameLabel()->text(), " Hansen");
    EXPECT_FALSE(tab->userImageBtn()->isHidden());
    ASSERT_TRUE(tab->userImageBtn()->image());
    EXPECT_EQ(tab->userImageBtn()->image()->name(), "kesto_homepage_default_image");
    // The common set-up does not register this scene, so it has to be added before the header is
    // tapped.
    ui::Storyboard::registerScene(kMainStoryboard, kMyProfileVC,
                                  [] { return std::make_shared<ui::ViewController>(); });
    tab->userInfoClick();
    EXPECT_EQ(rootNavigation()->topViewController()->storyboardIdentifier(), kMyProfileVC);
}

class LogoutAndDeleteTest : public TabScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogoutAndDeleteTest, GoToTheirRoots) {
    const std::string reason = GetParam();
    // Something must be waiting beforehand, or the null checked below would prove nothing. The
    // posts are emptied as well, since the list is later compared as a whole.
    ShellServices::shared().waitingAnswer->hold(std::make_shared<FakeExternalP2pPayment>());
    platform::NotificationCenter::defaultCenter().clearPosts();
    tab->logoutDeleteApplication(reason);
    EXPECT_FALSE(app->isUserLogin());
    EXPECT_EQ(ShellServices::shared().waitingAnswer->answer(), nullptr);
    EXPECT_EQ(posted(), std::vector<std::string>{"removeNotification"});
    // The window gets a new navigation controller as its root, and the app must point to that same
    // one; otherwise later screens would be pushed onto a stack that is no longer shown.
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(app->navigationController(), nav);
    EXPECT_TRUE(log->contains("people.removeMemory"));
    // Logging out leads to the passcode screen in its log-on mode, while deleting leads back to
    // the walkthrough.
    if (reason == "Logout") {
        auto pin = std::dynamic_pointer_cast<FakePasscodeScreen>(nav->viewControllers().front());
        ASSERT_TRUE(pin);
        EXPECT_EQ(pin->selectScreen(), PasscodeMode::logOn);
    } else {
        EXPECT_TRUE(std::dynamic_pointer_cast<FakeWalkthroughScreen>(nav->viewControllers().front()));
    }
}

// The reasons double as test names, so a new one may contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Reasons, LogoutAndDeleteTest, ::testing::Values("Logout", "Delete"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---------------------------------------------------------------- the pop-over menu

class RecordingMenuOwner : public QEL_MoneyTransferPopOver_delegate {
public:
    // Rows are kept in the order they were chosen and dismissals are counted apart, so a tap that
    // triggers both or the wrong one is noticed.
    void tableViewDidselectIndexpath(int row) override { rows.push_back(row); }
    void dismissPopover() override { ++dismissals; }
    std::vector<int> rows;
    int dismissals = 0;
};

class PopOverTest : public ScreenFixture {
protected:
    std::shared_ptr<QEL_MoneyTransferPopOver> makeMenu(const std::string& version) {
        // Comes before the menu is made, because the menu's build depends on the version: a blur
        // panel is added from 8 on.
        platform::DeviceInfo::current().setSystemVersion(version);
        auto menu = std::make_shared<QEL_MoneyTransferPopOver>(ui::Rect{0, 0, 320, 568});
        menu->designPopOverScreen({"Send", "Request", "Split"}, {"sendarrow", "requestarrow", "split_bill"},
                                  165);
        window->addSubview(menu);
        return menu;
    }
};

TEST_F(PopOverTest, RowsShareTheHeightAndTellTheOwner) {
    auto menu = makeMenu("10.3");
    auto owner = std::make_shared<RecordingMenuOwner>();
    menu->setCallBackPopover(owner);
    auto& table = *menu->tblPopOver();
    EXPECT_EQ(table.numberOfRowsInSection(0), 3);
    // The height of 165 given to the menu is shared by its three rows: 165 / 3 = 55.
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 1}).height(), 55);
    auto cell = std::dynamic_pointer_cast<PopoverTableViewCell>(table.cellForRowAtIndexPath({0, 2}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblPopOverList()->text(), "Split");
    // The icon is centred in the row, (55 - 30) / 2 = 12.5 from the top, and ends 18 before the
    // right edge of the 320 wide menu: 320 - 30 - 272 = 18.
    EXPECT_EQ(cell->imgPopList()->frame(), (ui::Rect{272, 12.5, 30, 30}));
    EXPECT_TRUE(table.userSelectRow({0, 1}));
    EXPECT_EQ(owner->rows, std::vector<int>{1});
    // The row does not stay selected after it has been reported to the owner.
    EXPECT_FALSE(table.indexPathForSelectedRow());
    // A tap beside the list asks only for the dismissal; the row list must still hold the one
    // entry from before.
    EXPECT_TRUE(ui::testing::tap(menu->closeArea()));
    EXPECT_EQ(owner->dismissals, 1);
    EXPECT_EQ(owner->rows.size(), 1u);
}

TEST_F(PopOverTest, AnOwnerThatAnswersNothingIsFine) {
    auto menu = makeMenu("10.3");
    // The delegate's base class can be used as it is, so an owner need not override either call.
    // Both the row and the close area must still accept their taps.
    auto owner = std::make_shared<QEL_MoneyTransferPopOver_delegate>();
    menu->setCallBackPopover(owner);
    EXPECT_TRUE(menu->tblPopOver()->userSelectRow({0, 0}));
    EXPECT_TRUE(ui::testing::tap(menu->closeArea()));
}

TEST_F(PopOverTest, BlurPanelFromSystemVersion8) {
    // The versions have to be compared as numbers: as text, "10.3" and "11" would sort before
    // "8.0" and lose the blur. "11" also covers a version without a minor part.
    for (const auto& [version, blur] : std::vector<std::pair<std::string, bool>>{
             {"7.1", false}, {"8.0", true}, {"10.3", true}, {"11", true}}) {
        SCOPED_TRACE(version);
        auto menu = makeMenu(version);
        EXPECT_EQ(menu->lessIos8(), !blur);
        EXPECT_EQ(menu->visualEffectView() != nullptr, blur);
        // Back to front: background, close area, (blur), list.
        const auto& layers = menu->subviews();
        // The size is asserted because the positions are read next. The blur panel, if there is
        // one, sits at index 2, so the list is checked as the last layer and not by a fixed index.
        ASSERT_EQ(layers.size(), blur ? 4u : 3u);
        EXPECT_EQ(layers.front(), menu->imgBackground());
        EXPECT_EQ(layers[1], menu->closeArea());
        EXPECT_EQ(layers.back(), menu->tblPopOver());
        // Over the blur panel the list is clear so that the panel shows through; without one it
        // brings its own, slightly transparent colour.
        EXPECT_EQ(menu->tblPopOver()->backgroundColor(),
                  blur ? ui::Color::clear() : ui::Color::rgb(231, 242, 242, 0.9));
        if (blur) {
            EXPECT_EQ(menu->visualEffectView()->alpha(), QEL_MoneyTransferPopOver::kBlurAlpha);
        }
        // The slider sets the blur panel's opacity and nothing else's.
        std::vector<double> before;
        for (const auto& layer : layers) before.push_back(layer->alpha());
        menu->sliderValueChange(0.25);
        // For 7.1 the blur panel is null and equals none of the layers, so every layer must keep
        // its opacity and moving the slider must do no harm.
        for (size_t i = 0; i < layers.size(); ++i)
            EXPECT_DOUBLE_EQ(layers[i]->alpha(), layers[i] == menu->visualEffectView() ? 0.25 : before[i]);
        if (blur) {
            EXPECT_DOUBLE_EQ(menu->visualEffectView()->alpha(), 0.25);
        }
        // The menu is taken off the window so that the menus of earlier versions do not pile up
        // there.
        menu->removeFromSuperview();
    }
}

}  // namespace
}  // namespace kesto::testing
