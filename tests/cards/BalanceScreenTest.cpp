// The balance and limits screen: the bar figures for an amount against a limit
// (as a table, limits of zero, missing or not a number included), and the
// screen against the back-end double for a customer who has not confirmed the
// identity with BankID: the capped sent amount, the request row, the BankID
// road that removes it, a cancelled page, the loader on every way the limits
// request ends, and the service's limit text measured as shown.
#include <gtest/gtest.h>

#include "CardsFixture.h"

#include "cards/BalanceViewController.h"
#include "cards/views/BalanceRows.h"

#include "onboarding/BankIDValidationViewController.h"

#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellUtilities.h"
#include "shell/ViewUtilities.h"

#include "model/CustomerProfile.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/ui/ActionSheet.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/UiTestKit.h"

#include "sim/server/World.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;
using platform::Decimal;

// Amounts are grouped with a no-break space, so that a number is not split at a line end. It looks
// like an ordinary space in a failure message but does not compare equal to one, hence the named
// constant.
const std::string nbsp = "\u00a0";

// One row of the table. An absent optional means that the value is missing, whereas a Decimal that
// is not a number is present but unusable; the two are separate cases and must give the same
// figures.
struct BarCase {
    std::string name;
    std::optional<Decimal> amount;
    std::optional<Decimal> limit;
    std::string shown;
    std::string limitText;
    // The filled part of the bar, from 0 to 1.
    float progress;
};

// The amount shown is the smaller of amount and limit: 12000 against 10000 shows 10 000,00 kr and
// a full bar, 5000 gives 0.5. A limit of zero would mean dividing by zero, so it counts as
// reached, even with nothing sent. Without a usable limit there is no cap, no limit text and an
// empty bar. Amounts have two decimals, limits only those they need: 2500.5 becomes 2 500,5 kr.
TEST(BalanceBarFigures, AmountAgainstLimit) {
    const auto d = [](const char* text) { return std::optional<Decimal>(Decimal::fromString(text)); };
    const std::vector<BarCase> cases = {
        {"above the limit: capped, full", d("12000"), d("10000"), "10" + nbsp + "000,00 kr", "10" + nbsp + "000 kr", 1},
        {"half way", d("5000"), d("10000"), "5" + nbsp + "000,00 kr", "10" + nbsp + "000 kr", 0.5f},
        {"at the limit: stays, full", d("10000"), d("10000"), "10" + nbsp + "000,00 kr", "10" + nbsp + "000 kr", 1},
        {"limit with decimals", d("0"), d("2500.5"), "0,00 kr", "2" + nbsp + "500,5 kr", 0},
        {"limit of zero: reached at once", d("100"), d("0"), "0,00 kr", "0 kr", 1},
        {"nothing sent, limit of zero", d("0"), d("0"), "0,00 kr", "0 kr", 1},
        {"no limit: shown as it is, empty bar", d("100"), std::nullopt, "100,00 kr", "", 0},
        {"limit not a number", d("100"), Decimal::notANumber(), "100,00 kr", "", 0},
        {"no amount counts 0", std::nullopt, d("10000"), "0,00 kr", "10" + nbsp + "000 kr", 0},
        {"amount not a number counts 0", Decimal::notANumber(), d("10000"), "0,00 kr", "10" + nbsp + "000 kr", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The figures come from a static function, so the whole table runs without a screen, a
        // cell or the back-end double.
        const auto figures = BalanceStatusTableViewCell::figuresFor(c.amount, c.limit);
        EXPECT_EQ(figures.currentAmountText, c.shown);
        EXPECT_EQ(figures.totalAmountText, c.limitText);
        EXPECT_FLOAT_EQ(figures.progress, c.progress);
    }
}

// Prepares a customer whose sent amount is over the limit and whose received amount is half of it.
// The tests then open the screen, let it settle, and read rows and heights through the helpers
// below.
class BalanceScreenTest : public CardsFixture {
protected:
    void SetUp() override {
        CardsFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function. Going on would use a
        // back end that may not exist.
        if (HasFatalFailure()) return;
        Utils::setMobileNumberInKeychain("98765432");
        // A customer without BankID who sent more this year than the limit allows.
        backend->withWorld([](sim::World& world) {
            auto* profile = world.profile.profileOf("98765432");
            profile->isBankIdAuthenticated = false;
            // 12000 against 10000 exercises the cap, and 5000 against 10000 below gives a
            // half-full bar, so the two rows cannot be mistaken for each other.
            profile->limits.set("sentYearlyAmount", platform::Value("12000"));
            profile->limits.set("senderBankIdAmountLimit", platform::Value("10000"));
            profile->limits.set("receivedYearlyAmount", platform::Value("5000"));
            profile->limits.set("receiverBankIdAmountLimit", platform::Value("10000"));
        });
        // Comes after the change to the world, so that the client's copy of the profile is read
        // with the new values.
        reloadProfile();
    }

    // Gives null when the storyboard does not yield this kind of screen, so callers assert on the
    // result. The origin is set before the push, while the screen is not yet on display.
    std::shared_ptr<BalanceViewController> open() {
        auto screen = std::dynamic_pointer_cast<BalanceViewController>(
            Utils::getViewControllerObjectFromStoryBoard(kBalanceViewController));
        if (!screen) return nullptr;
        screen->setSelectScreen(BalanceViewController::kOpenedFromProfile);
        push(screen);
        return screen;
    }
    static bool loaderShown() { return Utils::loadingOverlayViews().dimming != nullptr; }
    // Row 0 is the sent amount and row 1 the received one. The result is null when the row is of
    // another kind.
    static std::shared_ptr<BalanceStatusTableViewCell> statusRow(BalanceViewController& screen, int row) {
        return std::dynamic_pointer_cast<BalanceStatusTableViewCell>(
            screen.statusTable()->cellForRowAtIndexPath({BalanceViewController::statusSection, row}));
    }
    static double requestRowHeight(BalanceViewController& screen) {
        // A height that is not given becomes -1, which keeps it apart from 0, the height of a
        // request row that has been removed.
        return screen.heightForRowAtIndexPath(*screen.statusTable(), {BalanceViewController::requestSection, 0})
            .value_or(-1);
    }
    // The BankID page is presented inside a navigation controller of its own, so it is looked up
    // as that controller's top screen. Null means that nothing, or something else, is presented.
    std::shared_ptr<BankIDValidationViewController> bankIdPage(BalanceViewController& screen) {
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen.presentedViewController());
        return nav ? std::dynamic_pointer_cast<BankIDValidationViewController>(nav->topViewController()) : nullptr;
    }
    // Taps the request row and chooses BankID (not on mobile) on the sheet.
    std::shared_ptr<BankIDValidationViewController> chooseBankId(BalanceViewController& screen) {
        screen.didSelectRowAtIndexPath(*screen.statusTable(), {BalanceViewController::requestSection, 0});
        auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(ui::AlertCenter::shared().frontmost());
        if (!sheet) return nullptr;
        EXPECT_EQ(sheet->buttonTitles(),
                  (std::vector<std::string>{bridge::localized("BANKID_MOBILE_SCREEN_TITLE"),
                                            bridge::localized("BANKID_SCREEN_TITLE"),
                                            bridge::localized("CANCEL_BUTTON_TEXT")}));
        // Index 1 is the second title checked above, BankID; 0 would be BankID on mobile and 2
        // cancel. If the order of the buttons changes, this index has to change with it.
        sheet->clickButtonAtIndex(1);
        settle();
        return bankIdPage(screen);
    }
};

TEST_F(BalanceScreenTest, ShowsTheYearAgainstTheLimitsWithTheRequestRow) {
    auto screen = open();
    ASSERT_TRUE(screen);
    settle();
    EXPECT_FALSE(loaderShown());
    ASSERT_FALSE(screen->statusTable()->isHidden());
    EXPECT_EQ(screen->navigationItem().title(), bridge::localized("BALANCE_VIEW_CONTROLLER_TITLE"));
    const auto& bar = screen->navigationController()->navigationBar()->titleTextAttributes();
    // Checked before use, because the font and colour below are read through optionals or
    // pointers.
    ASSERT_TRUE(bar && bar->font && bar->foregroundColor);
    EXPECT_EQ(*bar->foregroundColor, ui::Color::whiteColor());
    EXPECT_EQ(bar->font->pointSize, 20);

    auto sent = statusRow(*screen, 0);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->transactionLabel()->text(), bridge::localized("SENT_LABEL"));
    // The customer sent 12000, but the row stops at the limit of 10000, which is also why the bar
    // is full.
    EXPECT_EQ(sent->currentAmountLabel()->text(), "10" + nbsp + "000,00 kr");
    EXPECT_EQ(sent->totalAmountLabel()->text(), "10" + nbsp + "000 kr");
    EXPECT_EQ(sent->initialAmountLabel()->text(), "0 kr");
    EXPECT_FLOAT_EQ(sent->progressBar()->progress(), 1);
    auto received = statusRow(*screen, 1);
    ASSERT_TRUE(received);
    EXPECT_FLOAT_EQ(received->progressBar()->progress(), 0.5f);

    auto& table = *screen->statusTable();
    auto header = screen->viewForHeaderInSection(table, BalanceViewController::statusSection);
    ASSERT_TRUE(header);
    EXPECT_TRUE(ui::testing::findByText<ui::Label>("STATUS 2017", header));
    // These heights of 45, 25 and 30 are what the next test expects to fall to 0 once BankID has
    // been passed.
    EXPECT_EQ(requestRowHeight(*screen), 45);
    EXPECT_EQ(screen->heightForHeaderInSection(table, BalanceViewController::requestSection), 25);
    EXPECT_EQ(screen->heightForFooterInSection(table, BalanceViewController::requestSection), 30);
}

TEST_F(BalanceScreenTest, PassingBankIdRaisesTheLimitsAndRemovesTheRequestRow) {
    auto screen = open();
    ASSERT_TRUE(screen);
    settle();
    auto page = chooseBankId(*screen);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bankIDScreenDetails(), BalanceViewController::kBankIdScreenDetails);
    // Opening the screen has already asked for the limits. Clearing the records makes the counts
    // below cover only what passing BankID sets off.
    backend->clearRecords();
    // The web page reports its result by navigating to a js2ios address, so the test can play a
    // finished BankID without loading a page.
    page->webViewBankID()->navigate(ui::WebRequest(
        "js2ios://%7B%22functionname%22%3A%22done%22%2C%22args%22%3A%5B%221%22%2C%22ok%22%5D%7D"));
    // Drops the test's own reference, so that it does not keep the page alive after the screen has
    // dismissed it.
    page.reset();
    settle();
    // Exactly one of each: the result is validated once, and the limits are then fetched again
    // once.
    EXPECT_EQ(bodiesFor("VALIDATE_BANKID_URL").size(), 1u);
    EXPECT_EQ(bodiesFor("profile/fetchLimits").size(), 1u);
    EXPECT_FALSE(loaderShown());
    auto& table = *screen->statusTable();
    // The row is still asked for but has no height, and its header and footer collapse with it, so
    // no gap is left in the table.
    EXPECT_EQ(requestRowHeight(*screen), 0);
    EXPECT_EQ(screen->heightForHeaderInSection(table, BalanceViewController::requestSection), 0);
    EXPECT_EQ(screen->heightForFooterInSection(table, BalanceViewController::requestSection), 0);
    EXPECT_EQ(screen->viewForFooterInSection(table, BalanceViewController::requestSection), nullptr);
    auto sent = statusRow(*screen, 0);
    EXPECT_EQ(sent->totalAmountLabel()->text(), "100" + nbsp + "000 kr");
    // The limit is now 100 000, so the sent amount is below it and appears in full, no longer cut
    // to 10 000.
    EXPECT_EQ(sent->currentAmountLabel()->text(), "12" + nbsp + "000,00 kr");
}

TEST_F(BalanceScreenTest, CancelledBankIdPageSaysSoAndAsksNothing) {
    auto screen = open();
    ASSERT_TRUE(screen);
    settle();
    auto page = chooseBankId(*screen);
    ASSERT_TRUE(page);
    backend->clearRecords();
    page->cancelBtnClickFromBar();
    page.reset();
    settle();
    EXPECT_EQ(frontAlertMessage(), bridge::localized("BANK_ID_AUTHENTICATION_FAILED"));
    // Nothing changed on the service's side, so the limits are not fetched again, and the request
    // row keeps its height to let the customer try once more.
    EXPECT_TRUE(bodiesFor("profile/fetchLimits").empty());
    EXPECT_EQ(requestRowHeight(*screen), 45);
}

TEST_F(BalanceScreenTest, TheBalanceCheckSpeaksOnlyWithoutNetworkAndLeavingPops) {
    auto screen = open();
    ASSERT_TRUE(screen);
    settle();
    // The reachable case comes first and expects silence; only the second one raises an alert.
    const struct {
        bool reachable;
        std::string alert;
    } cases[] = {{true, ""}, {false, bridge::localized("NETWORK_NOT_AVAILABLE")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reachable);
        environment->network()->setReachable(c.reachable);
        backend->clearRecords();
        screen->getBalanceDetails();
        settle();
        EXPECT_EQ(frontAlertMessage(), c.alert);
        // Holds in both cases: the check looks at the network alone and sends nothing even when it
        // is reachable.
        EXPECT_TRUE(backend->records().empty());
        if (!c.alert.empty()) {
            // The alert has to be answered, or it would stay in front of the screen for the rest
            // of the test.
            EXPECT_TRUE(ui::testing::answerAlert(0));
        }
    }
    environment->network()->setReachable(true);
    // Makes sure that the screen is on top beforehand; otherwise the last check would pass without
    // anything having been popped.
    ASSERT_EQ(nav()->topViewController(), screen);
    screen->moveToNextScreen();
    settle();
    EXPECT_NE(nav()->topViewController(), screen);
}

TEST_F(BalanceScreenTest, LoaderComesDownHoweverTheLimitsRequestEnds) {
    // Given up without an answer (the profile drops its running calls).
    sim::BackendDouble::Fault slow;
    // The delay keeps the request running long enough for the test to see the loader and then
    // cancel.
    slow.delay = std::chrono::milliseconds(3000);
    backend->setFault("/p2pMobileWebService/profile/fetchLimits", slow);
    auto screen = open();
    ASSERT_TRUE(screen);
    // A single step rather than settle(), so that the loader is looked at while the answer is
    // still outstanding.
    step();
    EXPECT_TRUE(loaderShown());
    CustomerProfile::customerProfileShareInsatnce()->cancelAllWebresponce();
    settle();
    EXPECT_FALSE(loaderShown());
    // No limits ever arrived, so there is nothing to show and the table was not revealed.
    EXPECT_TRUE(screen->statusTable()->isHidden());

    // Refused: the table stays hidden, the loader goes.
    sim::BackendDouble::Fault refused;
    refused.errorCode = platform::Value("4000");
    // Set for the same path as the slow fault, so the next limits request is refused instead of
    // delayed.
    backend->setFault("/p2pMobileWebService/profile/fetchLimits", refused);
    screen->getUserLimits();
    // Forty short steps of 0.05, 2 in all, give the refusal time to arrive and be handled.
    for (int i = 0; i < 40; ++i) step(0.05);
    EXPECT_FALSE(loaderShown());
    EXPECT_TRUE(screen->statusTable()->isHidden());
}

TEST_F(BalanceScreenTest, LongServiceLimitTextIsMeasuredAsShown) {
    // A run of 600 letters without a space cannot be wrapped between words, so the measurement has
    // to cope with lines broken inside a word.
    const std::string longText(600, 'x');
    auto screen = open();
    ASSERT_TRUE(screen);
    settle();
    // The text is put straight into the shared profile, so the table has to be updated by hand for
    // the screen to take it up.
    CustomerProfile::customerProfileShareInsatnce()->setTransferLimitText(longText + " " + longText);
    screen->updateTableView();
    auto& table = *screen->statusTable();
    const double width = table.frame().size.width;
    // Measured with the font and the width the cell uses, 20 less than the table's; the height of
    // 100000 is there so that it does not limit the result.
    const double needed =
        Utils::getSizeOftheString(longText + " " + longText, ui::Font::systemFont(12), {width - 20, 100000}).height;
    const double infoNeeds = Utils::getSizeOftheString(bridge::localized("TRANSFER_LIMIT_INFO_TEXT"),
                                                       ui::Font::systemFont(12), {width - 20, 100000})
                                 .height;
    // The service's text must need more room than the built-in information text. Otherwise a
    // screen that measured the wrong one of the two could still pass the height checks.
    ASSERT_GT(needed, infoNeeds);
    // The row is the measured height plus 60, and the text view below is that height plus 10,
    // which leaves 50 for the rest of the cell.
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, {BalanceViewController::limitTextSection, 0}), needed + 60);
    auto row = std::dynamic_pointer_cast<TransferLimitCell>(
        table.cellForRowAtIndexPath({BalanceViewController::limitTextSection, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->txtViewTransferLimit()->text(), longText + " " + longText);
    EXPECT_EQ(row->txtViewTransferLimit()->frame().size.height, needed + 10);
}

}  // namespace
}  // namespace kesto::testing
