// The card list with edit and the card settings, opened as their storyboard
// identifiers give them (nothing in the app opens them): the profile's cards as
// card rows with the add-card row last, editing with the delete button only
// while two or more cards exist, a confirmed delete that shows the reloaded
// cards only after the limits answer, adding and replacing on the processor
// page, and the settings' name editing rules.
#include <gtest/gtest.h>

#include "CardsFixture.h"

#include "cards/CardDetailsViewController.h"
#include "cards/CardSettingViewController.h"
#include "cards/PaymentSourceCardViewController.h"
#include "cards/views/CardNumberMask.h"
#include "cards/views/CardSettingViews.h"
#include "cards/views/PaymentCardListTableCell.h"

#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"

#include "model/CustomerProfile.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/testing/UiTestKit.h"

#include "sim/server/World.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using ui::testing::answerAlert;
using ui::testing::tap;
using ui::testing::tapRow;

// The provider's page is opened for the registration the double just made:
// its id, and the terminal address the double gave for it, unchanged.
void expectPageOfTheNewRegistration(const CardDetailsViewController& page, sim::BackendDouble& backend) {
    std::string id, address;
    backend.withWorld([&](sim::World& world) {
        // An ASSERT inside the lambda returns from the lambda, not from this helper. With no
        // registration, or with two, the checks below still run, against an empty id and an empty
        // address.
        ASSERT_EQ(world.profile.pspRegistrations.size(), 1u);
        id = world.profile.pspRegistrations.begin()->first;
        address = world.profile.terminalURL + "?id=" + id;
    });
    // Without this check, a page that got no id would compare equal to an id that was not filled
    // in, and the helper would pass on two empty strings.
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(page.strPspTransactionId(), id);
    EXPECT_EQ(page.strPspTransactUrlForPayment(), address);
}

// The card `cardId` as its row shows it, from the number the bank holds for it
// ("" when the bank has no such card).
std::string rowNumberAtTheBank(sim::BackendDouble& backend, const std::string& cardId) {
    // The number is copied out inside withWorld and masked afterwards. A number that is found must
    // have at least four characters, because size() - 4 is unsigned and would wrap. A
    // sixteen-digit number ending in 1234 first becomes twelve X and 1234, then "XXXX XXXX XXXX
    // XX34".
    std::string number;
    backend.withWorld([&](sim::World& world) {
        for (const auto& card : world.profile.profileOf("98765432")->cards)
            if (card.cardId == cardId) number = card.number;
    });
    // The bank hands out only the last four digits; the row masks all but two.
    return number.empty() ? "" : cards::maskedCardNumberForRow(std::string(number.size() - 4, 'X') + number.substr(number.size() - 4));
}

// Counts on the server's side, independent of what the app has loaded. Tests set it against
// profileCardCount() and the table's rows to tell a change at the bank from a reload in the app.
size_t cardsAtTheBank(sim::BackendDouble& backend) {
    size_t count = 0;
    backend.withWorld([&](sim::World& world) { count = world.profile.profileOf("98765432")->cards.size(); });
    return count;
}

// Each test starts with the profile loaded, then opens the list itself. A test that needs other
// cards must change them and reload before it calls openList().
class CardListWithEditTest : public CardsFixture {
protected:
    void SetUp() override {
        CardsFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // looked for here before the reload relies on what the base set up.
        if (HasFatalFailure()) return;
        reloadProfile();
    }
    // The app's own copy of the cards, held in the shared profile. It can run ahead of the table,
    // which the delete test depends on.
    size_t profileCardCount() { return CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray().size(); }

    // Returns null when the identifier gives no screen of this type, and then pushes nothing.
    // Tests that go on to use the screen without asserting it rely on the first test to show that
    // it opens.
    std::shared_ptr<PaymentSourceCardViewController> openList() {
        auto screen = std::dynamic_pointer_cast<PaymentSourceCardViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kPaymentSourceCardViewController));
        if (screen) push(screen);
        return screen;
    }
    // Asks the table again on each call, so a test that has switched the mode sees the row as it
    // looks now. The cast gives null when the cell there is of another type.
    static std::shared_ptr<PaymentCardListTableCell> cardRow(const std::shared_ptr<PaymentSourceCardViewController>& s,
                                                             int row) {
        return std::dynamic_pointer_cast<PaymentCardListTableCell>(s->tblCardList()->cellForRowAtIndexPath({0, row}));
    }
    bool loaderShown() { return Utils::loadingOverlayViews().dimming != nullptr; }
    bool processorPageShown() { return ui::testing::topScreen<CardDetailsViewController>() != nullptr; }
};

TEST_F(CardListWithEditTest, ListsTheProfileCardsWithTheAddRowLastAndNumbersMasked) {
    auto screen = openList();
    ASSERT_TRUE(screen);
    // The row numbers below are fixed for two cards: 0 and 1 are cards and 2 is the add row. A
    // profile of another size has to stop the test here.
    ASSERT_EQ(profileCardCount(), 2u);
    EXPECT_EQ(screen->tblCardList()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(std::dynamic_pointer_cast<AddNewCardTableCell>(screen->tblCardList()->cellForRowAtIndexPath({0, 2})));
    EXPECT_FALSE(cardRow(screen, 0)->hasSeparator());
    EXPECT_TRUE(cardRow(screen, 1)->hasSeparator());
    EXPECT_EQ(cardRow(screen, 0)->lblCardNumber()->text(), "XXXX XXXX XXXX XX34");
    // Each brand's logo and its name side by side: the name clear of the
    // logo, level with its middle.
    for (int row : {0, 1}) {
        const auto card = cardRow(screen, row);
        ASSERT_NE(card->imgCardType()->image(), nullptr) << row;
        const auto logo = card->imgCardType()->frame(), name = card->lblCardName()->frame();
        // Both frames are read after layout. The name must start at least 10 points past the
        // logo's right edge, so a wider logo has to push the name along rather than run under it.
        EXPECT_GE(name.minX(), logo.maxX() + 10) << row;
        EXPECT_DOUBLE_EQ(name.midY(), logo.midY()) << row;
    }
    EXPECT_EQ(screen->navigationItem().title(), bridge::localized("YOUR_PAYMENT_CARD"));
    // Opening the list must not start a session with the processor; that waits for a tap on the
    // add row.
    EXPECT_TRUE(bodiesFor("psp/initializePSP").empty());
}

TEST_F(CardListWithEditTest, EditAndDoneSwitchTheRowsAndTheBar) {
    auto screen = openList();
    // The same right bar button enters and leaves editing, so its title has to change with the
    // mode. The left item is taken away while editing and has to come back on leaving.
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    EXPECT_TRUE(screen->isEdit());
    EXPECT_EQ(screen->navigationItem().title(), bridge::localized("Edit"));
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), bridge::localized("DONE_BUTTON_TEXT"));
    EXPECT_FALSE(screen->navigationItem().leftBarButtonItem());
    auto row = cardRow(screen, 0);
    // Whether the delete button shows is read from its position: x is 10 inside the row while
    // editing and -50, left of the row's edge, otherwise. Its hidden flag is not what the tests
    // look at.
    EXPECT_EQ(row->btnDelete()->frame().origin.x, 10);
    EXPECT_FALSE(row->imgSetDefault()->isHidden());

    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    EXPECT_FALSE(screen->isEdit());
    // Leaving the edit mode sets the title from another key than the one checked when the list
    // opens, so the two titles are checked separately.
    EXPECT_EQ(screen->navigationItem().title(), bridge::localized("Your payment cards"));
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->title(), bridge::localized("EDIT_BUTTON_TEXT"));
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(cardRow(screen, 0)->btnDelete()->frame().origin.x, -50);
    EXPECT_TRUE(cardRow(screen, 0)->imgSetDefault()->isHidden());
}

TEST_F(CardListWithEditTest, WithOneCardEditingShowsTheOverlayButNoDeleteButton) {
    keepOnlyDefaultCard();
    // The reload brings the app's list in line with the cards that were kept. It must come before
    // openList(), and the count below confirms it before the screen is built.
    reloadProfile();
    ASSERT_EQ(profileCardCount(), 1u);
    auto screen = openList();
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    auto row = cardRow(screen, 0);
    // The two parts of the edit look follow different rules: the delete button depends on the
    // number of cards, while the image over the default choice depends on the mode alone.
    EXPECT_EQ(row->btnDelete()->frame().origin.x, -50);
    EXPECT_FALSE(row->imgSetDefault()->isHidden());
}

TEST_F(CardListWithEditTest, InEditingRowTapsAndDefaultButtonsDoNothing) {
    auto screen = openList();
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    // Taken once editing is on, so that any screen pushed by the taps below would change it. A
    // presented page would not show in the stack, hence the separate check for the processor page.
    const auto stackDepth = nav()->viewControllers().size();
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 2}));
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 0}));
    auto row = cardRow(screen, 1);
    for (const auto& button : {row->btnP2PUserDefault(), row->btnP2BUserDefault(), row->btnInstoreUserDefault()}) {
        // The three buttons of a row share one tag, so the tag cannot tell which of them was
        // tapped.
        EXPECT_EQ(button->tag(), 1001);
        ASSERT_TRUE(tap(button));
    }
    // Lets work started by the taps run before the checks; without it a request or an alert still
    // on its way would be missed.
    settle();
    EXPECT_TRUE(backend->records().empty());
    EXPECT_EQ(nav()->viewControllers().size(), stackDepth);
    EXPECT_FALSE(processorPageShown());
    EXPECT_FALSE(ui::testing::frontmostAlert());
}

TEST_F(CardListWithEditTest, ConfirmedDeleteShowsTheReloadedCardsOnlyAfterTheLimits) {
    auto screen = openList();
    // Deleting takes several steps: the button's tap remembers the row and raises the alert, the
    // answer sends the request, the profile is reloaded, the limits are fetched, and then the
    // table is reloaded. The test stops at the alert first, then between the profile and the
    // limits.
    ASSERT_TRUE(tap(screen->navigationItem().rightBarButtonItem()));
    // Cancel sends nothing.
    ASSERT_TRUE(tap(cardRow(screen, 1)->btnDelete()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, PaymentSourceCardViewController::kDeleteCardAlertTag);
    EXPECT_EQ(alert->message, bridge::localized("DELETE_CARD_MESSAGE"));
    // Answer 0 is Cancel and answer 1 is OK. After Cancel the screen is still in the edit mode, so
    // the same delete button can be tapped again below.
    ASSERT_TRUE(answerAlert(0));
    settle();
    EXPECT_TRUE(bodiesFor("paymentCard/deletePaymentCard").empty());

    // OK deletes the second card; the table keeps its rows until the limits answer.
    sim::BackendDouble::Fault slow;
    // Three seconds hold the flow open after the profile has come back, which gives the checks
    // below a moment when the profile and the table differ. It has to be longer than settle()
    // takes.
    slow.delay = std::chrono::milliseconds(3000);
    backend->setFault("/p2pMobileWebService/profile/fetchLimits", slow);
    ASSERT_TRUE(tap(cardRow(screen, 1)->btnDelete()));
    // The row is remembered at the tap, before the alert is answered. Index 1 is the second card,
    // whose id 7102 must then appear in the request.
    EXPECT_EQ(screen->intSelectPaymentCard(), 1);
    ASSERT_TRUE(answerAlert(1));
    settle();
    const auto deletes = bodiesFor("paymentCard/deletePaymentCard");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_NE(deletes[0].find("7102"), std::string::npos);
    // In this gap the profile already has one card, but the table still has three rows, two cards
    // and the add row. Reloading the table early would break the check on the rows.
    EXPECT_EQ(profileCardCount(), 1u);
    EXPECT_TRUE(loaderShown());
    EXPECT_EQ(screen->tblCardList()->numberOfRowsInSection(0), 3);
    // Eighty steps of 0.05 make 4 seconds, enough to pass the 3-second delay. The table then has
    // one card and the add row, two rows in all.
    for (int i = 0; i < 80; ++i) step(0.05);
    EXPECT_FALSE(loaderShown());
    EXPECT_EQ(screen->tblCardList()->numberOfRowsInSection(0), 2);
}

TEST_F(CardListWithEditTest, AddRowStartsTheProcessorInAddMode) {
    auto screen = openList();
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 2}));
    settle();
    EXPECT_EQ(bodiesFor("psp/initializePSP").size(), 1u);
    auto page = ui::testing::topScreen<CardDetailsViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cardDetailScreenName(), CardDetailsViewController::add);
    // Checks the page against the server's record, so a page opened with a stale id or an altered
    // address fails even though its mode is right.
    expectPageOfTheNewRegistration(*page, *backend);
}

TEST_F(CardListWithEditTest, AfterAnAddTheListShowsTheCardsTheBankNowHolds) {
    auto screen = openList();
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 2}));
    settle();
    auto page = ui::testing::topScreen<CardDetailsViewController>();
    ASSERT_TRUE(page);
    // Plays the provider's side in the page's own web view, so the app learns of the new card
    // through the page's navigation and not through a direct call.
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    settle();
    ASSERT_FALSE(processorPageShown());
    // Confirms that the bank has gone from two cards to three before the app is judged. The table
    // must then show 3 + 1 rows, and the profile must hold the same three cards.
    ASSERT_EQ(cardsAtTheBank(*backend), 3u);
    EXPECT_EQ(screen->tblCardList()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(profileCardCount(), 3u);
    // The reload after the add has to leave this flag down as well as bring the new cards.
    EXPECT_FALSE(CustomerProfile::customerProfileShareInsatnce()->isUserdetailmodified());
    EXPECT_FALSE(loaderShown());
}

TEST_F(CardListWithEditTest, CardTapOpensItsSettingsAndAFailedStartLeavesTheScreen) {
    auto screen = openList();
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 1}));
    settle();
    auto settings = ui::testing::topScreen<CardSettingViewController>();
    ASSERT_TRUE(settings);
    // Shared pointers compare by address, so this asks for the very object in the profile's list;
    // an equal copy would fail.
    EXPECT_EQ(settings->objSetedCardInfo(), CustomerProfile::customerProfileShareInsatnce()->paymentCardInfoArray()[1]);
    settings->BackButtonClickForHome();
    settle();

    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value(std::string("1024"));
    backend->setFault("/p2pMobileWebService/psp/initializePSP", refused);
    ASSERT_TRUE(tapRow(screen->tblCardList(), {0, 2}));
    settle();
    // The refused call is still recorded, so one is the right count: the earlier tap on a card
    // sent none, and the refusal is not retried.
    EXPECT_EQ(bodiesFor("psp/initializePSP").size(), 1u);
    EXPECT_FALSE(loaderShown());
    EXPECT_FALSE(processorPageShown());
    EXPECT_FALSE(frontAlertMessage().empty());
}

// The first fourteen characters are masked, so a number of ten shows no digit at all and one of
// sixteen shows its last two. Short and empty numbers check that grouping does not read past the
// end.
TEST(PaymentCardListTableCellTest, MasksEveryNumberLengthWithinItsEnd) {
    const struct {
        const char* number;
        const char* shown;
    } cases[] = {
        {"4925000000001234", "XXXX XXXX XXXX XX34"},
        {"1234567890", "XXXX XXXX XX"},
        {"123", "XXX"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // A new row for each case, so text left by the case before cannot make an empty number
        // pass or fail.
        PaymentCardListTableCell row("tableCellIndifierCard", 320, 154, false);
        auto card = std::make_shared<CardInfoBO>();
        card->strCardNumber = std::string(c.number);
        row.updateCard(card);
        EXPECT_EQ(row.lblCardNumber()->text(), c.shown) << c.number;
    }
}

}  // namespace
}  // namespace kesto::testing

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using ui::testing::tap;
using ui::testing::tapRow;

// The card here is made by hand and the profile is not loaded in SetUp. Tests that compare with
// the bank call reloadProfile() themselves.
class CardSettingTest : public CardsFixture {
protected:
    std::shared_ptr<CardSettingViewController> open() {
        card = std::make_shared<CardInfoBO>();
        card->strCardId = std::string("7102");
        card->strCardname = std::string("Reise");
        card->strCardType = std::string("MASTERCARD");
        card->strCardNumber = std::string("5413000000005678");
        auto screen = std::dynamic_pointer_cast<CardSettingViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kCardSettingViewController));
        if (!screen) return nullptr;
        // The card is set before the push, so the screen already has it when its view loads and
        // the rows are first asked for.
        screen->setObjSetedCardInfo(card);
        push(screen);
        return screen;
    }
    static std::shared_ptr<PaymentCardListTableCell> cardRow(const std::shared_ptr<CardSettingViewController>& s) {
        return std::dynamic_pointer_cast<PaymentCardListTableCell>(s->tblCardSetting()->cellForRowAtIndexPath({0, 0}));
    }
    // The edit button: the bar's right item (an image button).
    static void pressEdit(const std::shared_ptr<CardSettingViewController>& s) {
        auto item = s->navigationItem().rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        ASSERT_TRUE(tap(item->customView()));
        // The table reloads, then the row switches on the next pass of the main loop.
        s->tblCardSetting()->numberOfSections();
    }
    // The same object the screen was given, kept so that a test can see whether editing has
    // written to it.
    std::shared_ptr<CardInfoBO> card;
};

TEST_F(CardSettingTest, ShowsTheCardTheSecureRowThePanelAndReplace) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto& table = *screen->tblCardSetting();
    ASSERT_EQ(table.numberOfSections(), 2);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_EQ(table.numberOfRowsInSection(1), 1);
    EXPECT_EQ(cardRow(screen)->lblCardNumber()->text(), "XXXX XXXX XXXX XX78");
    auto secure = std::dynamic_pointer_cast<CardSecureTableViewCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(secure);
    EXPECT_EQ(secure->lblText()->text(), bridge::localized("Secure your card"));
    auto replace = table.cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->textLabel()->text(), bridge::localized("REPLACE_CARD_TEXT"));
    // The working name is filled from the card when the screen opens, before any editing, so the
    // first comparison with the stored name finds no change.
    EXPECT_FALSE(screen->isEditClick());
    EXPECT_EQ(screen->strCardName(), "Reise");
}

TEST_F(CardSettingTest, SecureRowAndPanelButtonsDoNothing) {
    auto screen = open();
    const auto depth = nav()->viewControllers().size();
    ASSERT_TRUE(tapRow(screen->tblCardSetting(), {0, 1}));
    // A touch may lay the table out again, which makes its headers anew.
    for (auto button : {&HeaderCardSetting::btnKestoFriend, &HeaderCardSetting::btnOnlineShopping,
                        &HeaderCardSetting::btnTapTopay}) {
        auto panel = ui::testing::findFirst<HeaderCardSetting>(screen->view());
        ASSERT_TRUE(panel);
        // The loop holds pointers to getters. The inner parentheses are needed because a call
        // binds tighter than .*, and the getter must be picked before it is called.
        ASSERT_TRUE(tap(((*panel).*button)()));
        EXPECT_FALSE(((*panel).*button)()->isSelected());
    }
    settle();
    EXPECT_TRUE(backend->records().empty());
    EXPECT_EQ(nav()->viewControllers().size(), depth);
    EXPECT_FALSE(ui::testing::topScreen<CardDetailsViewController>());
    // The tap on the secure row must not leave it selected, even though it opens nothing.
    EXPECT_FALSE(screen->tblCardSetting()->indexPathForSelectedRow());
}

TEST_F(CardSettingTest, EditingTheNameKeepsItOnTheScreenAndReturnEndsOnlyAnUnchangedName) {
    auto screen = open();
    pressEdit(screen);
    settle();
    ASSERT_TRUE(screen->isEditClick());
    auto field = cardRow(screen)->txtCardName();
    EXPECT_FALSE(field->isHidden());
    EXPECT_TRUE(field->isFirstResponder());

    // A new name: return leaves the screen in edit mode and sends nothing.
    ASSERT_TRUE(ui::testing::typeText(field, "x"));
    // Compared with the field and not with a fixed text, so the check does not depend on where the
    // typed letter lands.
    EXPECT_EQ(screen->strCardName(), field->text());
    field->returnKey();
    settle();
    EXPECT_TRUE(screen->isEditClick());
    EXPECT_TRUE(backend->records().empty());
    // Typing changes the screen's strCardName and leaves the card alone. The return key compares
    // these two, so writing to the card early would make each name look unchanged.
    EXPECT_EQ(card->strCardname.value_or(""), "Reise");

    // Back to the stored name: return ends editing.
    pressEdit(screen);
    settle();
    pressEdit(screen);
    settle();
    // The table reloads on each press, so the earlier field may belong to a row that is no longer
    // shown.
    field = cardRow(screen)->txtCardName();
    field->setText("Reise");
    // The text was assigned rather than typed, so the test calls the change handler itself to
    // bring strCardName back to "Reise" before the return key compares it.
    screen->textFieldTextValueChange(*field);
    field->returnKey();
    settle();
    EXPECT_FALSE(screen->isEditClick());
    EXPECT_TRUE(cardRow(screen)->txtCardName()->isHidden());
}

TEST_F(CardSettingTest, TheNameStopsAtTwentyCharactersAndDeletingStaysAllowed) {
    auto screen = open();
    pressEdit(screen);
    settle();
    auto field = cardRow(screen)->txtCardName();
    // Emptied first so that the limit is counted from zero: of the 26 letters, a to t are the
    // first 20 and the other six are refused.
    field->setText("");
    ASSERT_TRUE(ui::testing::typeText(field, "abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
    EXPECT_EQ(screen->strCardName(), "abcdefghijklmnopqrst");
    // At the limit, a rule that refused each further change would also block deleting. The field
    // must go from 20 characters to 19.
    ui::testing::pressDelete(field);
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrs");
}

TEST_F(CardSettingTest, AfterAReplacementTheScreenShowsTheCardTheBankNowHolds) {
    reloadProfile();
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    const auto old = profile->paymentCardInfoArray().at(0);
    const std::string before = rowNumberAtTheBank(*backend, "7101");
    auto screen = std::dynamic_pointer_cast<CardSettingViewController>(
        Utils::getViewControllerObjectFromStoryBoard(kCardSettingViewController));
    ASSERT_TRUE(screen);
    screen->setObjSetedCardInfo(old);
    push(screen);
    // Shows that the helper and the row mask alike, so a difference after the replacement comes
    // from the card and not from the masking.
    ASSERT_EQ(cardRow(screen)->lblCardNumber()->text(), before);

    ASSERT_TRUE(tapRow(screen->tblCardSetting(), {1, 0}));
    settle();
    auto page = ui::testing::topScreen<CardDetailsViewController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(playTerminal(*page->webViewPayment()));
    settle();
    ASSERT_FALSE(ui::testing::topScreen<CardDetailsViewController>());
    const std::string after = rowNumberAtTheBank(*backend, "7101");
    // For a sixteen-digit number just the last two digits are visible, so the new one must differ
    // in those for the next check to prove anything.
    ASSERT_NE(after, before);
    EXPECT_EQ(cardRow(screen)->lblCardNumber()->text(), after);
    // The replacement keeps the card's id and changes its number; the id is how the screen finds
    // the card again in the reloaded profile.
    EXPECT_EQ(screen->objSetedCardInfo()->strCardId.value_or(""), "7101");
    EXPECT_FALSE(profile->isUserdetailmodified());
    EXPECT_FALSE(Utils::loadingOverlayViews().dimming);
}

TEST_F(CardSettingTest, TheCardShownAfterAnUpdateIsTheOneWithItsIdElseTheFirstWithItsDefaultFlag) {
    auto makeCard = [](const char* id, bool isDefault) {
        auto c = std::make_shared<CardInfoBO>();
        c->strCardId = std::string(id);
        c->isDefaultCard = isDefault;
        return c;
    };
    // The first case has 7102 win by id although its flag differs. In the second, 7102 is gone and
    // was not the default, so 7101 is passed over and 7103 is taken before 7104. In the third, the
    // default 7106 replaces the missing 7101. The last two offer no match, one with a list and one
    // without, and the shown card stays.
    const struct {
        const char* shownId;
        bool shownDefault;
        std::vector<std::pair<const char*, bool>> profileCards;
        const char* picked;
    } cases[] = {
        {"7102", false, {{"7101", true}, {"7102", true}}, "7102"},
        {"7102", false, {{"7101", true}, {"7103", false}, {"7104", false}}, "7103"},
        {"7101", true, {{"7105", false}, {"7106", true}}, "7106"},
        {"7101", true, {{"7105", false}}, "7101"},
        {"7101", true, {}, "7101"},
    };
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    for (const auto& c : cases) {
        auto screen = std::dynamic_pointer_cast<CardSettingViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kCardSettingViewController));
        ASSERT_TRUE(screen);
        screen->setObjSetedCardInfo(makeCard(c.shownId, c.shownDefault));
        std::vector<std::shared_ptr<CardInfoBO>> cards;
        for (const auto& [id, isDefault] : c.profileCards) cards.push_back(makeCard(id, isDefault));
        // Assigns into the shared profile's own list. Each case replaces the whole list, so no
        // card from the case before can be found.
        profile->paymentCardInfoArray() = cards;
        screen->updateCardAfterUpdate();
        EXPECT_EQ(screen->objSetedCardInfo()->strCardId.value_or(""), c.picked) << c.shownId;
    }
}

TEST_F(CardSettingTest, ReplacePresentsTheProcessorPageInReplaceModeForThisCard) {
    auto screen = open();
    ASSERT_TRUE(tapRow(screen->tblCardSetting(), {1, 0}));
    settle();
    EXPECT_EQ(bodiesFor("psp/initializePSP").size(), 1u);
    auto page = ui::testing::topScreen<CardDetailsViewController>();
    ASSERT_TRUE(page);
    // The mode is what sets this apart from the add row, as both start the processor with the same
    // single request.
    EXPECT_EQ(page->cardDetailScreenName(), CardDetailsViewController::replace);
    expectPageOfTheNewRegistration(*page, *backend);
}

}  // namespace
}  // namespace kesto::testing
