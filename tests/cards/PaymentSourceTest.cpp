// The payment-source list as a logged-on customer uses it from the profile
// (mode 3) and during registration (mode 0): the cards as the service lists
// them, the toolbar's offers by selection and count, adding a card on the
// provider's page, making a card the default, deleting, replacing, and the
// card-expiry alert switch.
#include <gtest/gtest.h>

#include "CardsFixture.h"

#include "cards/CardDetailsViewController.h"
#include "cards/PaymentSourceViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "model/CustomerProfile.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestKit.h"

#include "sim/device/ScriptedWebPage.h"
#include "sim/server/World.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using ui::testing::answerAlert;
using ui::testing::tap;

// The tests share one course: prepare the double's world, open the list, act through its buttons,
// settle, then compare what was sent, what the double now holds and what the screen shows. Changes
// to the world belong before open(), because the list is asked for when the screen opens. The
// double starts with two cards, 7101 (the default) and 7102.
class PaymentSourceTest : public CardsFixture {
protected:
    // The mode is set before the push, since it decides whether the opening screen asks the
    // service for cards at all.
    std::shared_ptr<PaymentSourceViewController> open(int mode) {
        auto screen = std::make_shared<PaymentSourceViewController>();
        screen->setSelectScreen(mode);
        push(screen);
        return screen;
    }
    // Cards are in section 0. The result is null when the cell there is of another type, so
    // callers that can't be sure check it first.
    std::shared_ptr<AddedPaymentSourceTableViewCell> row(const std::shared_ptr<PaymentSourceViewController>& screen,
                                                         int index) {
        return std::dynamic_pointer_cast<AddedPaymentSourceTableViewCell>(
            screen->addCardTable()->cellForRowAtIndexPath({0, index}));
    }
    // Edit, then the check button of `index`.
    void select(const std::shared_ptr<PaymentSourceViewController>& screen, int index) {
        // Edit is tapped only when the list is not in editing yet, so a test can call select again
        // to move the selection within one editing session.
        if (!screen->isEditingMode()) {
            ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
        }
        auto cell = row(screen, index);
        ASSERT_TRUE(cell && cell->btnCheckCard());
        ASSERT_TRUE(tap(cell->btnCheckCard()));
    }
    // Titles and enabled flags of Delete, the middle button and Replace.
    std::vector<std::string> toolbar(const std::shared_ptr<PaymentSourceViewController>& screen) {
        std::vector<std::string> items;
        // The toolbar holds five items; 1 and 3 are the spaces between the buttons. The same
        // positions 0, 2 and 4 are used wherever a test taps a toolbar button.
        for (size_t i : {0u, 2u, 4u}) {
            const auto& item = screen->toolbarButtons().at(i);
            items.push_back(item->title() + (item->isEnabled() ? " on" : " off"));
        }
        return items;
    }
    // Builds the value to compare with toolbar() from text keys, so the tests do not depend on the
    // language. The split is at the last blank, which stays with the state: "ADD_TEXT on" becomes
    // the localized text of ADD_TEXT followed by " on".
    static std::vector<std::string> expect(const char* del, const char* middle, const char* replace) {
        auto entry = [](const char* keyAndState) {
            const std::string text = keyAndState;
            const auto blank = text.rfind(' ');
            return bridge::localized(text.substr(0, blank)) + text.substr(blank);
        };
        return {entry(del), entry(middle), entry(replace)};
    }
    // Null when another screen is on top, which the tests use as the sign that the page has
    // closed.
    std::shared_ptr<CardDetailsViewController> processorPage() {
        return ui::testing::topScreen<CardDetailsViewController>();
    }
    // With one card, the list's Add: the processor page on top (null if not).
    std::shared_ptr<CardDetailsViewController> startAddingACard() {
        // The middle toolbar button offers Add only while there is one card; with two it makes the
        // selected card the default. The world is therefore cut down before the list is opened.
        keepOnlyDefaultCard();
        auto screen = open(3);
        // Fatal assertions need a function that returns void, so a failed tap is reported as null
        // and the caller asserts on the page.
        if (!tap(screen->navigationItem().rightBarButtonItem()) || !tap(screen->toolbarButtons().at(2))) return nullptr;
        settle();
        return processorPage();
    }
    // Reads the cards from the double's world and not from the app, so it shows what the service
    // really holds. A star marks the default: the starting state reads "7101*", "7102".
    std::vector<std::string> cardIds() {
        std::vector<std::string> ids;
        backend->withWorld([&](sim::World& world) {
            for (const auto& card : world.profile.profileOf("98765432")->cards)
                ids.push_back(card.cardId + (card.isDefault ? "*" : ""));
        });
        return ids;
    }
};

TEST_F(PaymentSourceTest, ListsTheCardsTheServiceHoldsWithTheDefaultMarked) {
    auto screen = open(3);
    ASSERT_EQ(screen->paymentSourceDetailsArray().size(), 2u);
    // One request in all: the fixture forgot those of the logon, so this one comes from opening
    // the list.
    EXPECT_EQ(bodiesFor("GET_ALL_PAYMENT_SOURCE").size(), 1u);
    EXPECT_EQ(screen->addCardTable()->numberOfSections(), 2);
    auto first = row(screen, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->accountNumberLabel()->text(), "XXXX XXXX XXXX XX34");
    // The whole masked number is shown, right-aligned 20 points inside the tile.
    const auto number = first->accountNumberLabel();
    EXPECT_GE(number->frame().width(), number->sizeThatFits({}).width);
    EXPECT_EQ(number->frame().maxX(), first->cardView()->bounds().width() - 20);
    EXPECT_GE(number->frame().minX(), 15);
    EXPECT_EQ(first->cardView()->layer().borderColor, AddedPaymentSourceTableViewCell::defaultBorderColor());
    // The border colour is what tells the default card from the others, so both colours are
    // checked.
    EXPECT_EQ(row(screen, 1)->cardView()->layer().borderColor, AddedPaymentSourceTableViewCell::otherBorderColor());
    EXPECT_EQ(CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray().size(), 2u);
}

TEST_F(PaymentSourceTest, WithoutNetworkTheListIsNotAskedForAndTheCustomerIsTold) {
    // Switched off only now, as the logon in SetUp needs the network, and before open(), which is
    // when the list would be requested.
    network->setReachable(false);
    open(3);
    EXPECT_TRUE(bodiesFor("GET_ALL_PAYMENT_SOURCE").empty());
    EXPECT_EQ(frontAlertMessage(), bridge::localized("NETWORK_NOT_AVAILABLE"));
}

TEST_F(PaymentSourceTest, RegistrationModeShowsOnlyTheDefaultCardAndSendsNothing) {
    auto card = std::make_shared<CardInfoBO>();
    card->strCardNumber = std::string("4571000000009012");
    card->strCardType = std::string("VISA");
    // During registration the list takes its card from the shared profile and not from the
    // service, so the card has to be there before the screen opens.
    CustomerProfile::customerProfileShareInsatnce()->setCreditCard(card);
    auto screen = open(0);
    EXPECT_TRUE(bodiesFor("GET_ALL_PAYMENT_SOURCE").empty());
    EXPECT_EQ(screen->addCardTable()->numberOfSections(), 1);
    ASSERT_EQ(screen->addCardTable()->numberOfRowsInSection(0), 1);
    // Only the last two digits stay readable: a number ending in 9012 is shown with 12 after the
    // mask.
    EXPECT_EQ(row(screen, 0)->accountNumberLabel()->text(), "XXXX XXXX XXXX XX12");
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), bridge::localized("NEXT_BUTTON_TEXT"));
    // Both bar buttons read white on the teal bar.
    for (const auto& item : {screen->navigationItem().leftBarButtonItem(), screen->navigationItem().rightBarButtonItem()}) {
        SCOPED_TRACE(item->title());
        const auto look = item->titleTextAttributes(platform::ui::ControlStateNormal);
        // Both the attributes and the colour in them may be absent, so they are checked before
        // being dereferenced below.
        ASSERT_TRUE(look && look->foregroundColor);
        EXPECT_EQ(*look->foregroundColor, platform::ui::Color::whiteColor());
    }
}

TEST_F(PaymentSourceTest, ToolbarOffersFollowSelectionAndCardCount) {
    keepOnlyDefaultCard();
    auto screen = open(3);
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    // One card: Delete off, Add on without a selection, Replace needs one.
    EXPECT_EQ(toolbar(screen), expect("DELETE_BUTTON_TEXT off", "ADD_TEXT on", "REPLACE_TEXT off"));
    select(screen, 0);
    // Selecting the only card changes Replace alone. Delete stays off, so the last card can't be
    // removed from here, and the middle button stays Add.
    EXPECT_EQ(toolbar(screen), expect("DELETE_BUTTON_TEXT off", "ADD_TEXT on", "REPLACE_TEXT on"));
}

// The toolbar as its bar draws it: Delete at the left, the middle button in
// the middle and Replace at the right (the flexible spaces between them take
// the rest), the middle button and Replace in the bar's teal.
TEST_F(PaymentSourceTest, TheToolbarSpreadsItsButtonsAndTintsThemTeal) {
    auto screen = open(3);
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    auto nav = screen->navigationController();
    ASSERT_NE(nav, nullptr);
    const auto bar = nav->toolbar();
    const double width = bar->frame().width();
    // The limits below are in points from the edges and the middle; they only tell the three
    // places apart on a bar that is wide enough.
    ASSERT_GT(width, 200);
    const auto& items = screen->toolbarButtons();
    const auto left = items.at(0)->view(), middle = items.at(2)->view(), right = items.at(4)->view();
    ASSERT_TRUE(left && middle && right);
    // All three views sit directly in the bar, so their frames share its coordinates and can be
    // compared with each other and with its width.
    for (const auto& view : {left, middle, right}) EXPECT_EQ(view->superview(), bar);
    EXPECT_LT(left->frame().minX(), 20);
    EXPECT_NEAR(middle->frame().midX(), width / 2, 30) << "the middle button stands in the middle";
    EXPECT_GT(right->frame().maxX(), width - 20) << "Replace stands at the right edge";
    EXPECT_LE(right->frame().maxX(), width);
    // Together with the next check this rules out overlapping buttons, which the looser position
    // checks above would let through.
    EXPECT_LT(left->frame().maxX(), middle->frame().minX());
    EXPECT_LT(middle->frame().maxX(), right->frame().minX());
    const auto teal = look::kBrand;
    EXPECT_EQ(items.at(2)->tintColor(), teal);
    EXPECT_EQ(items.at(4)->tintColor(), teal);
    EXPECT_EQ(bar->tintColor(), teal);
}

TEST_F(PaymentSourceTest, TwoCardsSelectionEnablesDeleteAndDefaultAndAReloadEndsIt) {
    auto screen = open(3);
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    // With two cards the middle button turns from Add into Set as default, and unlike Add it needs
    // a selection.
    EXPECT_EQ(toolbar(screen), expect("DELETE_BUTTON_TEXT off", "SET_AS_DEFAULT_TEXT off", "REPLACE_TEXT off"));
    select(screen, 1);
    EXPECT_EQ(toolbar(screen), expect("DELETE_BUTTON_TEXT on", "SET_AS_DEFAULT_TEXT on", "REPLACE_TEXT on"));
    // The first card's check button, tapped, unchecks the second.
    select(screen, 0);
    EXPECT_FALSE(row(screen, 1)->btnCheckCard()->isSelected());
    // After the reload the row count and a cell are asked for by hand, as a table being drawn
    // would ask for them, before the toolbar is read. The selection does not survive this, so all
    // three buttons are off again.
    screen->addCardTable()->reloadData();
    screen->addCardTable()->numberOfRowsInSection(0);
    row(screen, 0);
    EXPECT_EQ(toolbar(screen), expect("DELETE_BUTTON_TEXT off", "SET_AS_DEFAULT_TEXT off", "REPLACE_TEXT off"));
}

TEST_F(PaymentSourceTest, AddsASecondCardThroughTheProcessorPage) {
    keepOnlyDefaultCard();
    auto screen = open(3);
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    ASSERT_TRUE(tap(screen->toolbarButtons().at(2)));
    settle();
    // This pointer keeps the page object alive after it has left the navigation stack, so its web
    // view can still be used below.
    auto page = processorPage();
    ASSERT_TRUE(page) << ui::testing::dump();
    EXPECT_EQ(page->cardDetailScreenName(), CardDetailsViewController::add);
    // Exactly one load is expected, and its address must carry the transaction id that the page
    // itself holds.
    ASSERT_EQ(page->webViewPayment()->requestedLoads().size(), 1u);
    EXPECT_EQ(page->webViewPayment()->requestedLoads()[0].url, "https://psp.kesto.test/terminal?id=" +
                                                                   page->strPspTransactionId());
    // Also settles, so the registration of the card and the return to the list are over when the
    // checks begin.
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    const auto adds = bodiesFor("ADD_PAYMENT_CARD");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_NE(adds[0].find("\"pspStatus\":\"OK\""), std::string::npos) << adds[0];
    EXPECT_FALSE(processorPage());
    // The flag marks the profile as changed by the new card; replacing a card sets it too.
    EXPECT_TRUE(CustomerProfile::customerProfileShareInsatnce()->isUserdetailmodified());
    EXPECT_EQ(cardIds().size(), 2u);
    // Back on the list, which asks for the cards again.
    EXPECT_EQ(screen->paymentSourceDetailsArray().size(), 2u);
    // No dimming view may be left over, as the loading overlay has to be taken down when the page
    // closes.
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(PaymentSourceTest, TheProcessorsOkIsActedOnOnce) {
    auto page = startAddingACard();
    ASSERT_TRUE(page);
    // The page sends the browser to the return address twice before the
    // registration has answered: one card is added, and no refusal follows.
    ASSERT_TRUE(sim::playCardPage(*page->webViewPayment(), *backend));
    // The double's page is played directly here. playTerminal settles after each run, so the first
    // registration would be answered before the second return and the case would not arise.
    ASSERT_TRUE(sim::playCardPage(*page->webViewPayment(), *backend));
    settle();
    EXPECT_EQ(bodiesFor("ADD_PAYMENT_CARD").size(), 1u);
    EXPECT_FALSE(ui::testing::frontmostAlert());
    EXPECT_EQ(cardIds().size(), 2u);
}

TEST_F(PaymentSourceTest, ProcessorCancelClosesTheAddPageWithoutTheSetUpQuestion) {
    // The outcome is part of the double's world and has to be set before the terminal is played.
    backend->withWorld([](sim::World& world) { world.profile.terminalOutcome = "Cancel"; });
    auto page = startAddingACard();
    ASSERT_TRUE(page);
    // True means that the terminal page was played, not that it accepted a card; it is true for a
    // cancelled or declined card as well.
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    EXPECT_FALSE(ui::testing::frontmostAlert());
    EXPECT_FALSE(processorPage());
    EXPECT_TRUE(bodiesFor("ADD_PAYMENT_CARD").empty());
    EXPECT_EQ(cardIds().size(), 1u);
}

TEST_F(PaymentSourceTest, AnotherProcessorOutcomeShowsTheErrorAndKeepsThePage) {
    // An outcome that is neither OK nor Cancel. Unlike Cancel, it raises an alert and leaves the
    // page open; like Cancel, it registers no card.
    backend->withWorld([](sim::World& world) { world.profile.terminalOutcome = "Declined"; });
    auto page = startAddingACard();
    ASSERT_TRUE(page);
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    EXPECT_EQ(frontAlertMessage(), bridge::localized("SERVER_PROCESSING_ERROR"));
    EXPECT_TRUE(processorPage());
    EXPECT_TRUE(bodiesFor("ADD_PAYMENT_CARD").empty());
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
}

TEST_F(PaymentSourceTest, MakesTheChosenCardDefaultAndTellsOthers) {
    struct Listener : paymentSourceDelegate {
        int updates = 0;
        void paymentSourceUpdated() override { ++updates; }
    };
    auto listener = std::make_shared<Listener>();
    auto screen = open(3);
    screen->setDelegate(listener);
    select(screen, 1);
    // Forgets the notifications posted while the list was opened and the card selected, so an
    // UpdateCard found later comes from the change itself.
    platform::NotificationCenter::defaultCenter().clearPosts();
    ASSERT_TRUE(tap(screen->toolbarButtons().at(2)));
    ASSERT_EQ(ui::testing::frontmostAlert()->tag, PaymentSourceViewController::kDefaultCardAlertTag);
    // The first button confirms in this alert.
    ASSERT_TRUE(answerAlert(0));
    settle();
    // The star moves from 7101 to 7102: the old default loses its mark, and the order of the cards
    // stays.
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"7101", "7102*"}));
    EXPECT_EQ(listener->updates, 1);
    bool posted = false;
    // Other notifications may be posted in the same stretch, so the whole list is searched instead
    // of a fixed position.
    for (const auto& post : platform::NotificationCenter::defaultCenter().posts())
        posted = posted || post.name == "UpdateCard";
    EXPECT_TRUE(posted);
    // The second row now has the default border, so the list on screen has taken over the change
    // too.
    EXPECT_TRUE(row(screen, 1)->cardView()->layer().borderColor == AddedPaymentSourceTableViewCell::defaultBorderColor());
}

// Runs each card change, delete and make default, against two kinds of failure: a reply with an
// error code, which is told to the customer, and a failed call, which is silent. In all four cases
// the cards, the number of listings and the delegate's count must stay as they were.
TEST_F(PaymentSourceTest, ACardChangeTheBankRefusesIsToldAndChangesNothing) {
    struct Listener : paymentSourceDelegate {
        int updates = 0;
        void paymentSourceUpdated() override { ++updates; }
    };
    struct Case {
        const char* name;
        size_t button;  // Delete or the middle button (make default)
        int alertTag;
        // Used to count the requests sent, while `endpointKey` below is the name under which the
        // fault is set.
        const char* path;
        const char* endpointKey;  // the double's name for the endpoint
        // Each case sets either this or `errorCode`; the one left empty stays unset in the fault.
        std::optional<int> status;
        std::optional<const char*> errorCode;
        std::optional<std::string> toldKey;  // nullopt: nothing is shown
    };
    const char* kDelete = "/p2pMobileWebService/paymentCard/deletePaymentCard";
    const char* kDefault = "MAKE_PAYMENT_CARD_DEFAULT";
    const Case cases[] = {
        {"delete refused", 0, PaymentSourceViewController::kDeleteCardAlertTag, "paymentCard/deletePaymentCard",
         kDelete, std::nullopt, "4011", "ERROR_CODE_4011"},
        {"default refused", 2, PaymentSourceViewController::kDefaultCardAlertTag, "paymentCard/makePaymentCardDefault",
         kDefault, std::nullopt, "4011", "ERROR_CODE_4011"},
        // A call that failed before a reply reads as an unreadable reply, which is silent.
        {"delete failed on the way", 0, PaymentSourceViewController::kDeleteCardAlertTag,
         "paymentCard/deletePaymentCard", kDelete, 500, std::nullopt, std::nullopt},
        {"default failed on the way", 2, PaymentSourceViewController::kDefaultCardAlertTag,
         "paymentCard/makePaymentCardDefault", kDefault, 500, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::BackendDouble::Fault refused;
        refused.refuse = true;
        // The faults are not cleared between the cases, so each is meant for a single call and
        // must not reach into the next case.
        refused.once = true;
        refused.status = c.status;
        if (c.errorCode) refused.errorCode = platform::Value(std::string(*c.errorCode));
        backend->setFault(c.endpointKey, refused);
        auto listener = std::make_shared<Listener>();
        auto screen = open(3);
        screen->setDelegate(listener);
        // Lets the opening finish first, so its own listing request is part of the baseline taken
        // next.
        settle();
        // The record runs on through all cases, so counts are compared with a baseline. For the
        // third case `sent` is already 1 from the first delete, and the check expects 2.
        const size_t listings = bodiesFor("paymentCard/getAllPaymentSource").size();
        const size_t sent = bodiesFor(c.path).size();
        select(screen, 1);
        ASSERT_TRUE(tap(screen->toolbarButtons().at(c.button)));
        ASSERT_EQ(ui::testing::frontmostAlert()->tag, c.alertTag);
        ASSERT_TRUE(answerAlert(0));
        settle();
        EXPECT_EQ(bodiesFor(c.path).size(), sent + 1);
        const auto alert = ui::testing::frontmostAlert();
        if (c.toldKey) {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, bridge::localized(*c.toldKey));
            // Closes the alert, so that the next case can't mistake it for its own.
            ASSERT_TRUE(answerAlert(0));
        } else {
            EXPECT_FALSE(alert);
        }
        EXPECT_EQ(cardIds(), (std::vector<std::string>{"7101*", "7102"}));
        // The list is asked for again only after a change that went through, so a refusal must not
        // add a listing.
        EXPECT_EQ(bodiesFor("paymentCard/getAllPaymentSource").size(), listings);
        EXPECT_EQ(listener->updates, 0);
        // Takes the screen off again, so each case opens its list from the same navigation stack.
        nav()->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PaymentSourceTest, DeleteAndDefaultAlertsActOnlyOnTheirFirstButton) {
    auto screen = open(3);
    select(screen, 1);
    ASSERT_TRUE(tap(screen->toolbarButtons().at(0)));
    ASSERT_EQ(ui::testing::frontmostAlert()->tag, PaymentSourceViewController::kDeleteCardAlertTag);
    // The second button backs out: no request may be sent and the card stays.
    ASSERT_TRUE(answerAlert(1));
    settle();
    EXPECT_TRUE(bodiesFor("paymentCard/deletePaymentCard").empty());
    select(screen, 1);
    ASSERT_TRUE(tap(screen->toolbarButtons().at(0)));
    ASSERT_TRUE(answerAlert(0));
    settle();
    EXPECT_EQ(bodiesFor("paymentCard/deletePaymentCard").size(), 1u);
    EXPECT_EQ(cardIds(), (std::vector<std::string>{"7101*"}));
    // The app's own list has to follow the double's world: 7102 is gone from both.
    EXPECT_EQ(screen->paymentSourceDetailsArray().size(), 1u);
}

TEST_F(PaymentSourceTest, ReplaceSendsTheReplacedCardsFlags) {
    auto screen = open(3);
    // Row 0 is 7101, the default card, which is why the request below must say that isDefault is
    // true.
    select(screen, 0);
    ASSERT_TRUE(tap(screen->toolbarButtons().at(4)));
    settle();
    auto page = processorPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cardDetailScreenName(), CardDetailsViewController::replace);
    // The replacement is also noted in the user defaults, where code outside this screen can read
    // it.
    EXPECT_TRUE(platform::UserDefaults::standard()->boolForKey("updateExistingCardClicked"));
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    const auto updates = bodiesFor("UPDATE_CREDIT_CARD_URL");
    ASSERT_EQ(updates.size(), 1u);
    // The request names the card being replaced, not the new one, and carries its flags as quoted
    // text, "true" and "false", not as JSON booleans.
    EXPECT_NE(updates[0].find("\"paymentCardDetailID\":\"7101\""), std::string::npos) << updates[0];
    EXPECT_NE(updates[0].find("\"isDefault\":\"true\""), std::string::npos) << updates[0];
    EXPECT_NE(updates[0].find("\"isExpired\":\"false\""), std::string::npos) << updates[0];
    EXPECT_FALSE(processorPage());
    EXPECT_TRUE(CustomerProfile::customerProfileShareInsatnce()->isUserdetailmodified());
}

TEST_F(PaymentSourceTest, ReplaceTapsAreNeverSwallowedAndBackAlwaysLeaves) {
    auto screen = open(3);
    select(screen, 0);
    sim::BackendDouble::Fault fault;
    // The start of the provider's session fails until clearFaults is called below.
    fault.status = 500;
    backend->setFault("/p2pMobileWebService/psp/initializePSP", fault);
    // A second tap before the first start has answered opens nothing more.
    screen->btnReplaceCard();
    // The handler is called directly and nothing settles between the two calls, so the first
    // request is still open when the second one arrives. The flag read here is what shows that
    // state, and it has to drop again after a failure or later taps would be ignored.
    EXPECT_TRUE(screen->isPspRequestInFlight());
    screen->btnReplaceCard();
    settle();
    EXPECT_FALSE(screen->isPspRequestInFlight());
    // Two calls, one request: the second was dropped and not queued.
    EXPECT_EQ(bodiesFor("psp/initializePSP").size(), 1u);
    ASSERT_TRUE(ui::testing::frontmostAlert());
    ASSERT_TRUE(answerAlert(0));
    // After the failure a Replace tap works at once.
    backend->clearFaults();
    // Goes through select again, which taps Edit only if the failure has taken the list out of
    // editing.
    select(screen, 0);
    ASSERT_TRUE(tap(screen->toolbarButtons().at(4)));
    settle();
    ASSERT_TRUE(processorPage());
    // The terminal page has loaded (its loader is gone); Cancel closes it.
    processorPage()->webViewPayment()->finishLoad();
    ASSERT_TRUE(tap(processorPage()->navigationItem().leftBarButtonItem()));
    settle();
    // Back on the list (out of editing again): one back tap leaves it.
    EXPECT_FALSE(screen->isEditingMode());
    ASSERT_TRUE(tap(screen->navigationItem().leftBarButtonItem()));
    settle();
    // Compares the top screen with the list itself: a single back tap must be enough, with no
    // second list or page left above it.
    EXPECT_NE(nav()->topViewController(), screen);
}

TEST_F(PaymentSourceTest, ExpirySwitchKeepsOnlyASettingThatIsInEffect) {
    // Stored before the screen opens, because the switch takes its first position from this
    // setting.
    platform::UserDefaults::standard()->setBool(true, "cardExpiryState");
    auto screen = open(3);
    auto toggle = screen->switchViewCardExpiry();
    ASSERT_TRUE(toggle && toggle->isOn());

    // Accepted: stored.
    ASSERT_TRUE(tap(toggle));
    // The new position counts only once the service has answered, so the switch and the stored
    // value are read after settling.
    settle();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(platform::UserDefaults::standard()->boolForKey("cardExpiryState"));
    const auto sent = bodiesFor("UPDATE_CARD_EXPIRATION_ALERT");
    ASSERT_EQ(sent.size(), 1u);
    // The request carries the position after the tap: the switch was on, so "false" is sent.
    EXPECT_NE(sent[0].find("\"isCardExpirationAlertRequired\":\"false\""), std::string::npos) << sent[0];

    // Refused by the service: the switch goes back.
    sim::BackendDouble::Fault fault;
    fault.errorCode = platform::Value(std::string("1024"));
    backend->setFault("UPDATE_CARD_EXPIRATION_ALERT", fault);
    ASSERT_TRUE(tap(toggle));
    settle();
    // The tap had moved the switch from off to on. The refusal brings it back to off, the value
    // last accepted, and the stored setting must agree with it.
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(platform::UserDefaults::standard()->boolForKey("cardExpiryState"));
    ASSERT_TRUE(ui::testing::frontmostAlert());
    // The alert has to be gone before the last part, which looks for an alert of its own.
    ASSERT_TRUE(answerAlert(0));

    // No network: nothing sent, the switch goes back.
    backend->clearFaults();
    // With the fault cleared first, the missing network is the only thing that can stop the
    // change.
    network->setReachable(false);
    ASSERT_TRUE(tap(toggle));
    settle();
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(frontAlertMessage(), bridge::localized("NETWORK_NOT_AVAILABLE"));
    // One request from the accepted tap and one from the refused tap; the third tap added none.
    EXPECT_EQ(bodiesFor("UPDATE_CARD_EXPIRATION_ALERT").size(), 2u);
}

}  // namespace
}  // namespace kesto::testing
