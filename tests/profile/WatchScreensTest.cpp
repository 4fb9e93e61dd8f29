// The three watch settings screens as a logged-on customer meets them, with
// her watch played by the scripted session: what waits, what is sent, what is
// stored, and what the customer is told.
#include "tests/support/AppOverDoubleFixture.h"

#include "profile/watch/AddMessageTemplateViewController.h"
#include "profile/watch/CoredataConstant.h"
#include "profile/watch/FovoriteContactsViewController.h"
#include "profile/watch/SetMaximumPriceViewController.h"
#include "profile/watch/WatchSessionLink.h"

#include "model/CustomerProfile.h"
#include "model/P2pUser.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/SZTextView.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/NotificationCenter.h"
#include "platform/WatchSession.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"

namespace kesto::testing {
namespace {

using platform::Value;
namespace ui = platform::ui;
using bridge::localized;

// The number is set exactly as given, with no trimming or country code added, so tests can tell
// "91234567" from "+4791234567". The name has a default for tests where the number alone matters.
std::shared_ptr<P2pUser> person(const std::string& number, const std::string& name = "Ola") {
    auto p = std::make_shared<P2pUser>();
    p->strMobileNumber = number;
    p->strUserName = name;
    p->strRegisterInP2P = "Y";
    return p;
}

// Starts a test with the app launched, the customer logged on and the scripted watch installed as
// the phone's session. A test fills `store`, pushes a screen, changes its rows, taps sync and lets
// `waitForWatch` carry the answers back; then it compares three places: what the watch received,
// what the store holds and what the alert says.
class WatchScreensTest : public AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        // The test keeps its own handle to the scripted session, so it can set answers and read
        // the received messages while the app reaches the same object through `WatchSession`.
        watch = std::make_shared<platform::ScriptedWatchSession>();
        platform::WatchSession::install(watch);
        // The watch was paired after the launch: the link takes its session now.
        ASSERT_TRUE(WatchSessionLink::shared()->activateWatchSession());
        // This is the shared store, so rows saved here before a push are the rows a screen loads,
        // and what a screen stores after a sync can be read back here.
        store = CoredataConstant::sharedDBManager();
    }
    // The watch answers on its own thread; its answers reach the screens on the loop.
    // A sync may send twice (additions, then removals): each round lets the
    // watch answer and the screen act on the answer.
    void waitForWatch() {
        for (int round = 0; round < 3; ++round) {
            // The order matters: `drain` lets the watch answer, `settle` lets the screen act on
            // that answer and perhaps send its next message, which the following round's `drain`
            // can then answer. Turned round, the last answer would stay unseen by the screen.
            watch->drain();
            settle();
        }
    }
    // Picks a person as the contact picker does.
    static void pick(const std::shared_ptr<P2pUser>& chosen) {
        // The tests read the list and the alert right after picking, without settling, so they
        // count on the screen having handled the notification by the time `post` returns. The
        // person travels under the key "contactinfo".
        platform::NotificationCenter::defaultCenter().post("AddParticipant", nullptr, nullptr,
                                                           {{"contactinfo", chosen}});
    }
    // The message and price screens carry their sync button inside the right bar item, so it is
    // reached through the item's custom view. A failing ASSERT leaves this helper alone; the
    // calling test goes on.
    static void tapSync(BaseViewViewController& screen) {
        auto item = screen.navigationItem().rightBarButtonItem();
        ASSERT_TRUE(item && item->customView());
        std::dynamic_pointer_cast<ui::Button>(item->customView())->sendActionsForControlEvents(
            ui::ControlEventTouchUpInside);
    }
    std::vector<std::string> kindsReceived() {
        // Draining first makes messages still on their way to the watch count as received; without
        // it a check could look too early.
        watch->drain();
        return watch->receivedKinds();
    }
    std::string alertText() {
        auto alert = ui::testing::frontmostAlert();
        // With no alert showing, the text is empty, so a comparison with an expected text fails
        // instead of reading through an empty optional.
        return alert ? alert->message : "";
    }
    std::string alertTitle() {
        auto alert = ui::testing::frontmostAlert();
        return alert ? alert->title : "";
    }
    void dismissAlert() { EXPECT_TRUE(ui::testing::answerAlert(0)); }
    // Looks at the overlay at this very moment, without settling first, so callers must have run
    // the loop far enough themselves.
    static bool loadingOverlayGoneNow() { return Utils::loadingOverlayViews().dimming == nullptr; }

    std::shared_ptr<platform::ScriptedWatchSession> watch;
    std::shared_ptr<CoredataConstant> store;
};

// Follows one list through its states. A row is either stored or a waiting addition; a stored row
// deleted on the screen moves to `arrRemoveObject` until the watch confirms. The sync button is
// enabled while something waits, and additions and removals are confirmed by separate messages, so
// one half can succeed while the other fails.
TEST_F(WatchScreensTest, FavouritesWaitUntilTheWatchConfirmedEachHalf) {
    store->saveContactList({person("91234567", "Kari")});
    auto screen = std::make_shared<FovoriteContactsViewController>();
    push(screen);
    ASSERT_EQ(screen->arrFavoriteContact().size(), 1u);
    // The list shows just what the store holds, so there is nothing to send yet.
    EXPECT_FALSE(screen->btnSync()->isEnabled());

    // Exact numbers: the same digits are refused, a leading plus sign is not.
    pick(person("91234567", "Kari again"));
    EXPECT_EQ(alertText(), localized("Contact is already present"));
    dismissAlert();
    // Numbers are compared as plain text: "+4791234567" differs from "91234567", so the list grows
    // to two rows although the last eight digits agree.
    pick(person("+4791234567", "Kari abroad"));
    EXPECT_EQ(screen->arrFavoriteContact().size(), 2u);
    // Removing the stored favourite and picking her again restores the row.
    screen->listOfcontact()->userDeleteRow({0, 0});
    EXPECT_EQ(screen->arrRemoveObject().size(), 1u);
    // The stored row comes back at the end of the list with its `stored` mark and its waiting
    // removal is cancelled. Were it added as a new row, the sync would send an addition and a
    // removal for the same number.
    pick(person("91234567", "Kari"));
    EXPECT_TRUE(screen->arrRemoveObject().empty());
    ASSERT_TRUE(screen->arrFavoriteContact().back().stored);
    // Row 0 is now the number with the plus sign, which was never stored. Deleting it leaves no
    // waiting removal, and with nothing added or removed the button goes off again.
    screen->listOfcontact()->userDeleteRow({0, 0});  // the addition is simply dropped
    EXPECT_FALSE(screen->btnSync()->isEnabled());

    // Additions confirmed, removals refused: the additions are stored, the
    // removed favourite shows again and still waits.
    pick(person("48123456", "Ola"));
    // Row 0 is the stored Kari, so one addition (Ola) and one removal (Kari) now wait together.
    screen->listOfcontact()->userDeleteRow({0, 0});
    // Just the removal gets a scripted refusal. The additions message is left to the double's own
    // answer, which the checks below expect to be a success.
    watch->script("SyncFavoriteContactsDelete", {{"Failure", 0, false}});
    screen->btnSync()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitForWatch();
    EXPECT_EQ(alertText(), localized("UNABLE_TO_SYNCH_WITH_IWATCH_TEXT"));
    EXPECT_EQ(alertTitle(), "Sorry!");
    dismissAlert();
    EXPECT_EQ(kindsReceived().back(), "SyncFavoriteContactsDelete");
    // Two rows: 91234567, whose removal was refused, and 48123456, whose addition was confirmed. A
    // store that waited for both halves would still hold one.
    EXPECT_EQ(store->retriveFavoriteContacts()->size(), 2u);
    EXPECT_EQ(screen->arrFavoriteContact().size(), 2u);
    EXPECT_EQ(screen->arrRemoveObject().size(), 1u);
    EXPECT_TRUE(loadingOverlayGoneNow());

    // Only the removal left; confirmed: the row leaves store and list.
    watch->script("SyncFavoriteContactsDelete", {{"Success", 0, false}});
    // No addition is left, so this sync has to work with the removal alone.
    screen->btnSync()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitForWatch();
    EXPECT_EQ(alertText(), localized("SYNCH_DATA_SUCCESSFULY_TEXT"));
    dismissAlert();
    // Two rows less the confirmed removal leave one, and checking its number shows that the right
    // one went.
    ASSERT_EQ(store->retriveFavoriteContacts()->size(), 1u);
    EXPECT_EQ(store->retriveFavoriteContacts()->front()->phoneNumber, "48123456");
    EXPECT_FALSE(screen->btnSync()->isEnabled());
}

TEST_F(WatchScreensTest, FavouritesAreLimitedToTenAndATooLargeMessageHasItsOwnText) {
    std::vector<std::shared_ptr<P2pUser>> ten;
    // Gives 90000000 to 90000009, ten different numbers, so that none is refused as a duplicate
    // and the store holds exactly ten.
    for (int i = 0; i < 10; ++i) ten.push_back(person("9000000" + std::to_string(i)));
    store->saveContactList(ten);
    auto screen = std::make_shared<FovoriteContactsViewController>();
    push(screen);
    screen->btnAdd()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(alertText(), localized("MAXIMUM_LIMIT_CONTACTS_ALERT_TEXT"));
    dismissAlert();
    // The limit is checked before the contact picker is opened, so no screen may be presented
    // behind the alert.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // The limit counts the rows shown: 10 - 1 + 1 = 10 is accepted, although the deleted row is
    // still in the store and waits for its removal.
    screen->listOfcontact()->userDeleteRow({0, 0});
    pick(person("48123456"));
    EXPECT_EQ(screen->arrFavoriteContact().size(), 10u);

    // The status is empty and the error code is set, so the alert text must come from the code and
    // not from the status.
    watch->script("SyncFavoriteContacts", {{"", platform::kWatchPayloadTooLarge, false}});
    screen->btnSync()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitForWatch();
    EXPECT_EQ(alertText(), localized("PAYLOAD_IS_TOO_LARGE"));
    EXPECT_EQ(alertTitle(), "Sorry!");
    dismissAlert();
    // Ten rows alone would also fit a complete success (10 + 1 - 1), so the waiting removal and
    // the enabled button below are what show that neither half was carried out.
    EXPECT_EQ(store->retriveFavoriteContacts()->size(), 10u);
    EXPECT_EQ(screen->arrRemoveObject().size(), 1u);
    EXPECT_TRUE(screen->btnSync()->isEnabled());
}

TEST_F(WatchScreensTest, AWatchOutOfReachIsToldAndAWatchThatGoesAwayTakesTheLoaderDown) {
    auto screen = std::make_shared<FovoriteContactsViewController>();
    // The store is filled after the screen is constructed but before it is pushed. Row 0 deleted
    // below is this stored row, so the test relies on the screen reading the store no earlier than
    // the push.
    store->saveContactList({person("91234567", "Kari")});
    push(screen);
    pick(person("48123456"));
    screen->listOfcontact()->userDeleteRow({0, 0});
    watch->setReachable(false);
    screen->btnSync()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitForWatch();
    EXPECT_EQ(alertText(), localized("CONFIGURE_IWATCH_MESSAGE"));
    dismissAlert();
    // Other messages may have reached the watch before, so the check accepts an empty list or any
    // other last kind. The test for empty comes first because `back()` needs an element.
    EXPECT_TRUE(kindsReceived().empty() || kindsReceived().back() != "SyncFavoriteContacts");

    watch->setReachable(true);
    // The additions are answered with "Success", but with the third field set the customer is
    // still told that the watch cannot be reached.
    watch->script("SyncFavoriteContacts", {{"Success", 0, true}});
    screen->btnSync()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    waitForWatch();
    EXPECT_EQ(alertText(), localized("CONFIGURE_IWATCH_MESSAGE"));
    dismissAlert();
    EXPECT_TRUE(loadingOverlayGoneNow());
    // The confirmed addition counts even though the watch went away: 1 stored + 1 added = 2. The
    // removal got no confirmation, so Kari stays in the store and her removal keeps waiting for a
    // later sync.
    EXPECT_EQ(store->retriveFavoriteContacts()->size(), 2u);
    EXPECT_EQ(screen->arrRemoveObject().size(), 1u);
}

TEST_F(WatchScreensTest, AClearedStoreReloadsOnlyTheVisibleScreenAndDropsItsWaitingRemovals) {
    store->saveContactList({person("91234567", "Kari")});
    auto screen = std::make_shared<FovoriteContactsViewController>();
    push(screen);
    screen->listOfcontact()->userDeleteRow({0, 0});
    auto over = std::make_shared<AddMessageTemplateViewController>();
    push(over);
    store->clearAlltheData();
    platform::NotificationCenter::defaultCenter().post(WatchSessionLink::kReloadWatchData);
    EXPECT_EQ(screen->arrRemoveObject().size(), 1u);  // not visible: untouched
    // Popping without animation and settling makes the favourites screen the visible one again
    // before the second notification; posted earlier, it would be ignored as the first one was.
    nav()->popViewControllerAnimated(false);
    settle();
    platform::NotificationCenter::defaultCenter().post(WatchSessionLink::kReloadWatchData);
    // The waiting removal points at a row that went with the cleared store. Kept, it would leave
    // the sync button enabled for a favourite that no longer exists.
    EXPECT_TRUE(screen->arrRemoveObject().empty());
    EXPECT_TRUE(screen->arrFavoriteContact().empty());
    EXPECT_FALSE(screen->btnSync()->isEnabled());
}

TEST_F(WatchScreensTest, TheWatchLoggingOnEmptiesTheFavouritesScreenWithItsRowsShowing) {
    store->saveContactList({person("91234567", "Kari"), person("48123456", "Ola"), person("41234567", "Per")});
    auto screen = std::make_shared<FovoriteContactsViewController>();
    push(screen);
    settle();
    // The table is taken before the notification, because afterwards the screen's own handle is
    // null and the rows and superview could not be checked through it.
    auto table = screen->listOfcontact();
    ASSERT_TRUE(table);
    // With a single row, a loop that removes subviews while walking over the same list could pass
    // by chance; with several it would skip some or fail.
    ASSERT_GE(table->subviews().size(), 2u);  // rows drawn: more than one to take away
    platform::NotificationCenter::defaultCenter().post(WatchSessionLink::kRemoveAllContactAfterLogin);
    settle();
    EXPECT_TRUE(table->subviews().empty());
    EXPECT_EQ(table->superview(), nullptr);
    EXPECT_EQ(screen->listOfcontact(), nullptr);
    EXPECT_TRUE(screen->arrFavoriteContact().empty());
}

TEST_F(WatchScreensTest, LeavingWithChangesAsksFirstButAnEmptiedListLeavesAtOnce) {
    store->saveContactList({person("91234567", "Kari")});
    auto screen = std::make_shared<FovoriteContactsViewController>();
    push(screen);
    pick(person("48123456"));
    screen->BackButtonClickForHome();
    EXPECT_EQ(alertText(), localized("MODIFIED_CONTACTS_EXIT_ALERT_TEXT"));
    // Answer 0 keeps the customer on the screen, so her unsynced addition is still there for the
    // next steps.
    EXPECT_TRUE(ui::testing::answerAlert(0));
    EXPECT_EQ(nav()->topViewController(), screen);
    // Row 1 is the unsynced addition and goes first, so that the stored row keeps index 0. After
    // both deletions the list is empty while one removal still waits.
    screen->listOfcontact()->userDeleteRow({0, 1});
    screen->listOfcontact()->userDeleteRow({0, 0});
    screen->BackButtonClickForHome();
    settle();
    // An empty list leaves without a question even with that removal waiting. Nothing was synced,
    // so the store still has its one favourite.
    EXPECT_FALSE(ui::testing::frontmostAlert().has_value());
    EXPECT_NE(nav()->topViewController(), screen);
    EXPECT_EQ(store->retriveFavoriteContacts()->size(), 1u);
}

TEST_F(WatchScreensTest, APictureIsScaledToCoverSixtyPointsFromItsTopLeftCorner) {
    // 120 x 80: the left 80 columns red, the rest blue. Scaled by 3/4 to
    // 90 x 60, only the left 60 x 60 stays: all red.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            // The scale is the larger of 60/120 and 60/80, that is 3/4. The last kept column, 59,
            // comes from source column 78 or 79, still red. A crop from the middle would start 15
            // columns further in and reach source column 99, which is blue, so it would fail here.
            const bool left = x < 80;
            rgba.insert(rgba.end(), {uint8_t(left ? 255 : 0), 0, uint8_t(left ? 0 : 255), 255});
        }
    const auto out = FovoriteContactsViewController::imageByScalingAndCroppingForSize(60, 60, 120, 80, rgba);
    ASSERT_EQ(out.size(), 60u * 60u * 4u);
    // Steps over four bytes a pixel and looks at the red one. ASSERT stops at the first wrong
    // pixel instead of reporting up to 3600 of them.
    for (size_t i = 0; i < out.size(); i += 4) ASSERT_EQ(out[i], 255) << "pixel " << i / 4;
    // An image of exactly 60 x 60 is kept as it is.
    std::vector<uint8_t> square(60 * 60 * 4, 7);
    EXPECT_EQ(FovoriteContactsViewController::imageByScalingAndCroppingForSize(60, 60, 60, 60, square), square);
    EXPECT_EQ(FovoriteContactsViewController::contactImageOf(*person("48123456")), "NOIMAGE");
}

TEST_F(WatchScreensTest, MessageTextsFollowTheirAddingRules) {
    store->saveMessageList({"Hello"});
    auto screen = std::make_shared<AddMessageTemplateViewController>();
    push(screen);
    auto input = screen->textViwMessage();
    // Types a text and presses the add button. The field is not cleared here, so what it holds
    // afterwards is the screen's doing and can be checked.
    auto add = [&](const std::string& text) {
        input->setText(text);
        screen->btnMessageClick();
    };
    // A text of blanks alone is not added, so the stored "Hello" stays the single row; the blank
    // in " hi" is kept as typed.
    add("   ");
    EXPECT_EQ(screen->arrMessages().size(), 1u);
    add(" hi");
    EXPECT_EQ(screen->arrMessages().back().text(), " hi");
    EXPECT_EQ(input->text(), "");
    add(" hi");
    EXPECT_EQ(alertText(), "Message already present");
    dismissAlert();
    // A refused text stays in the field so that she can change it, whereas an accepted one empties
    // the field.
    EXPECT_EQ(input->text(), " hi");
    // A removed stored text typed again in other letters comes back.
    screen->tblSendMesage()->userDeleteRow({0, 0});
    // Waiting removals are matched ignoring letter case, so "HELLO" cancels the removal of "Hello"
    // and brings its stored row back instead of adding a new one. On this path the field keeps its
    // text.
    add("HELLO");
    EXPECT_TRUE(screen->arrRemoveObject().empty());
    EXPECT_TRUE(screen->arrMessages().back().stored);
    EXPECT_EQ(input->text(), "HELLO");
    // A text differing from a stored one in letter case only goes to the
    // watch but is not stored twice.
    add("hello");
    // The list on the screen is compared with letter case, so "hello" becomes a third row beside "
    // hi" and the restored one.
    EXPECT_EQ(screen->arrMessages().size(), 3u);
    tapSync(*screen);
    waitForWatch();
    dismissAlert();
    // The store ignores letter case and takes " hi" but not "hello", which makes two rows. The
    // screen shows the store again after the sync, so its list shrinks from three to two.
    EXPECT_EQ(store->retriveMessageTemplates()->size(), 2u);
    EXPECT_EQ(screen->arrMessages().size(), 2u);

    // Typing stops at 50 characters; a deletion is still allowed.
    input->setText(std::string(50, 'a'));
    // The range is position and length: inserting at 50 would give 51 characters and is refused,
    // while replacing the one character at 49 by nothing gives 49 and passes.
    EXPECT_FALSE(screen->shouldChangeTextInRange(*input, {50, 0}, "b"));
    EXPECT_EQ(alertText(), localized("MAX_LENGTH_OF_MESSAGE"));
    dismissAlert();
    EXPECT_TRUE(screen->shouldChangeTextInRange(*input, {49, 1}, ""));
}

TEST_F(WatchScreensTest, TheMaximumIsTypedBelowAThousandAndSyncedUpToTheCustomersOwnLimit) {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // The two limits differ on purpose: the lower one, 300, must decide, as the refusal of 301 and
    // the sending of 300 below show.
    profile->setSenderbankIDAmountLimit(std::string("500"));
    profile->setReceiverbankIDAmountLimit(std::string("300"));
    auto screen = std::make_shared<SetMaximumPriceViewController>();
    push(screen);
    auto field = screen->txtFiledPrice();
    EXPECT_EQ(field->text(), "");

    struct Typing {
        std::string before;
        std::string typed;
        bool allowed;
    };
    // The range passed is {0, 0} throughout, and the expected results take the typed text as
    // following the old one. "99" and "9" make 999, allowed; "999" and "9" make 9999, refused;
    // "000" and "5" make 0005, which counts as 5, so the value decides and not the number of
    // digits. An empty typed text is a deletion.
    const Typing typing[] = {{"99", "9", true}, {"999", "9", false}, {"000", "5", true}, {"", "1000", false},
                             {"100", "", true}};
    for (const auto& t : typing) {
        field->setText(t.before);
        EXPECT_EQ(screen->shouldChangeCharactersInRange(*field, {0, 0}, t.typed), t.allowed) << t.before << t.typed;
        if (!t.allowed) {
            EXPECT_EQ(alertText(), localized("MAXIMUM_AMOUNT_INFO_TEXT"));
            dismissAlert();
        }
    }

    // The change handler is called by hand after the text is set in code; then the sync is tapped
    // and the watch given time to answer.
    auto sync = [&](const std::string& amount) {
        field->setText(amount);
        screen->maximumpriceChange();
        tapSync(*screen);
        waitForWatch();
    };
    // 301 is under the sender's 500 but over the receiver's 300, so it is refused on the phone and
    // no limit message goes out.
    sync("301");
    EXPECT_EQ(alertText(), localized("AMOUNT_TOO_HIGH_TEXT"));
    dismissAlert();
    EXPECT_TRUE(watch->received().empty() || kindsReceived().back() != "FaveriteSendRequestLimit");
    // Sent as typed, stored without the leading zero; the field then differs
    // from the store, so leaving asks.
    sync("050");
    EXPECT_EQ(alertText(), localized("SYNCH_DATA_SUCCESSFULY_TEXT"));
    dismissAlert();
    EXPECT_EQ(watch->received().back().message.find("FaveriteSendRequestLimit")->describe(), "050");
    EXPECT_EQ(SetMaximumPriceViewController::getMaximumLimit(), "50");
    // Two quick taps: one message to the watch, one success.
    field->setText("60");
    screen->maximumpriceChange();
    // Earlier syncs have left messages in the record, so the two taps are judged by the growth
    // from here. Both come before `waitForWatch`, the second while the first still has no answer.
    const size_t sentBefore = watch->received().size();
    tapSync(*screen);
    tapSync(*screen);
    waitForWatch();
    EXPECT_EQ(watch->received().size(), sentBefore + 1);
    EXPECT_EQ(alertText(), localized("SYNCH_DATA_SUCCESSFULY_TEXT"));
    dismissAlert();
    EXPECT_FALSE(ui::testing::frontmostAlert().has_value()) << "one success alert";
    EXPECT_EQ(SetMaximumPriceViewController::getMaximumLimit(), "60");
    field->setText("050");
    screen->maximumpriceChange();
    screen->BackButtonClickForHome();
    EXPECT_EQ(alertText(), localized("MODIFIED_LIMIT_WITHOUT_SYNCH_ALERT_TEXT"));
    dismissAlert();

    // The watch refuses: nothing is stored.
    watch->script("FaveriteSendRequestLimit", {{"Failure", 0, false}});
    // 300 equals the lower limit and still goes to the watch: the alert tells of the watch's
    // refusal, not of an amount too high. The store keeps the 60 from the last confirmed sync.
    sync("300");
    EXPECT_EQ(alertText(), localized("UNABLE_TO_SAVE_DATA_ON_IWATCH"));
    dismissAlert();
    EXPECT_EQ(SetMaximumPriceViewController::getMaximumLimit(), "60");

    // Without limits every amount is too high.
    profile->setSenderbankIDAmountLimit(std::nullopt);
    sync("1");
    EXPECT_EQ(alertText(), localized("AMOUNT_TOO_HIGH_TEXT"));
    dismissAlert();
}

}  // namespace
}  // namespace kesto::testing
