// The purchases tab over the whole app and the in-process double: the due
// row's drawer and the due list's action by merchant kind, status and button;
// the calendar badge; a reused row never keeping an earlier row's buttons;
// what the pull and the paging do after a failed reply; the history with one
// merchant never collecting a page twice; and the merchant push handler.
#include <gtest/gtest.h>

#include <set>

#include "foundation/Utils/Dates.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "model/CustomerProfile.h"
#include "p2p/InitiatePaymentViewController.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/PendingMerchantPayment.h"
#include "merchant/purchases/P2PDuePaymentViewController.h"
#include "merchant/purchases/P2PPurchaseBaseViewController.h"
#include "merchant/purchases/P2bPurchaseHistoryViewController.h"
#include "merchant/purchases/PurchaseViewController.h"
#include "merchant/purchases/TransactionHistoryCells.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"
#include "tests/support/AppOverDoubleFixture.h"
#include "tests/support/TestTexts.h"

namespace kesto {
namespace {

namespace ui = platform::ui;

using kesto::testing::text;

// Builds the payment that the row tests share: a fixed merchant name and amount, with the kind,
// the status and the days left chosen by the caller. The days are text, as in "-2" or "12", and
// stay empty when left out. Each call makes a new object, so a test may go on to change its due
// date, name or amount without touching another test's item.
std::shared_ptr<P2BTransactionBMO> item(MerchantType type, int status, const std::string& dueIn = "") {
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->merchant->enumTypeOfMerchant = type;
    bmo->merchant->saleUnitName = "Oslo Energi";
    bmo->transaction->kestoTransactionStatus = status;
    bmo->transaction->dueIn = dueIn;
    bmo->transaction->amount = "842,50";
    return bmo;
}

// Reads two static functions against one table: drawerFor says which buttons a row shows and
// actionFor says what a tap on each does. Keeping both in the same line of the table ties a
// button's title to its action, so a title changed on one side alone fails here.
TEST(DueRowTest, DrawerAndActionByKindStatusAndButton) {
    constexpr auto till = MerchantType::till, shop = MerchantType::webShop, invoice = MerchantType::invoice,
                   request = MerchantType::paymentRequest;
    // One line of the table: a kind and status going in, then the drawer's width, the two title
    // keys and the action behind button tags 1 and 2.
    struct Case {
        MerchantType type;
        int status;
        int width;
        const char* first;   // the first button's title key ("" none)
        const char* second;  // the second button's
        DueAction tag1, tag2;
    };
    // The width follows the number of buttons at 70 points each, negative because the row's main
    // view moves left: two buttons give -140, one gives -70, none gives 0. An invoice at status 21
    // has the single remove button, yet tag 2 also answers archive there, while the lines without
    // a drawer answer nothing for both tags.
    const Case cases[] = {
        {till, 5, -140, "REJECT_TEXT", "ACCEPT_TEXT", DueAction::reject, DueAction::accept},
        {shop, 5, -140, "REJECT_TEXT", "ACCEPT_TEXT", DueAction::reject, DueAction::accept},
        {shop, 21, -140, "REJECT_TEXT", "ACCEPT_TEXT", DueAction::reject, DueAction::accept},
        {invoice, 5, -140, "REMOVE_TEXT", "ACCEPT_TEXT", DueAction::archive, DueAction::accept},
        {invoice, 21, -70, "REMOVE_TEXT", "", DueAction::archive, DueAction::archive},
        {invoice, 20, 0, "", "", DueAction::nothing, DueAction::nothing},
        {invoice, 3, 0, "", "", DueAction::nothing, DueAction::nothing},
        {request, 5, 0, "", "", DueAction::nothing, DueAction::nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(wireValue(c.type)) + ", status " + std::to_string(c.status));
        const DueDrawer drawer = P2PDuePaymentTableViewCell::drawerFor(c.type, c.status);
        EXPECT_EQ(drawer.width, c.width);
        // A missing button is read as an empty title, so the table's "" stands for no button and
        // the optional is not dereferenced when it is empty.
        EXPECT_EQ(drawer.first ? drawer.first->titleKey : "", c.first);
        EXPECT_EQ(drawer.second ? drawer.second->titleKey : "", c.second);
        EXPECT_EQ(P2PDuePaymentViewController::actionFor(c.type, c.status, 1), c.tag1);
        EXPECT_EQ(P2PDuePaymentViewController::actionFor(c.type, c.status, 2), c.tag2);
        // No drawer has a third button, so a tag outside 1 and 2 must lead to no action whatever
        // the kind and status.
        EXPECT_EQ(P2PDuePaymentViewController::actionFor(c.type, c.status, 3), DueAction::nothing);
    }
}

// Checks the whole badge for one payment at a time: picture, status word, the text on the
// calendar, how many of its leading characters are set large, and the colours of the name and the
// amount. The function is static and takes the payment alone with a flag for the short phone, so
// no row or app is needed.
TEST(DueRowTest, CalendarBadgeByStatusAndDaysLeft) {
    const ui::Color overdue = ui::Color::rgb(224, 0, 118), grey = ui::Color::rgb(88, 89, 91);
    // The large count covers the leading characters of the badge text. "12 \n days" has 2, just
    // its digits, and "NOW" has 3, the whole word. An expired "4 \n days" also has 2, which takes
    // in the blank after its single digit.
    struct Case {
        const char* name;
        std::shared_ptr<P2BTransactionBMO> item;
        const char* image;
        const char* status;
        std::string badge;
        size_t large;
        ui::Color nameColor, amountColor;
    };
    // The archived payment is built ahead of the table because its badge comes from the due date,
    // which the helper does not set. From "05.03.2026 - 00:00" the day and the short month name
    // are taken, giving "05 \n Mar".
    auto archived = item(MerchantType::invoice, 20);
    archived->transaction->dueDate = "05.03.2026 - 00:00";
    // At status 5 an invoice counts days while the number is above zero; "0" and "-2" both turn
    // into "NOW" with the amount in the overdue colour. A web shop shows "NOW" even with 9 days
    // left. At status 21 the minus sign is dropped, so "-4" reads as 4 days ago, and 1 takes the
    // singular word in both directions.
    const Case cases[] = {
        {"invoice due in 3 days", item(MerchantType::invoice, 5, "3"), "icnDuein", "DUE_IN", "3 \n " + text("days"), 1,
         ui::Color::black(), grey},
        {"invoice due in 1 day", item(MerchantType::invoice, 5, "1"), "icnDuein", "DUE_IN", "1 \n " + text("day"), 1,
         ui::Color::black(), grey},
        {"invoice due in 12 days", item(MerchantType::invoice, 5, "12"), "icnDuein", "DUE_IN", "12 \n " + text("days"), 2,
         ui::Color::black(), grey},
        {"invoice past its day", item(MerchantType::invoice, 5, "-2"), "icnDue", "DUE", "NOW", 3, ui::Color::black(), overdue},
        {"invoice due today", item(MerchantType::invoice, 5, "0"), "icnDue", "DUE", "NOW", 3, ui::Color::black(), overdue},
        {"web shop, whatever the days", item(MerchantType::webShop, 5, "9"), "icnDue", "DUE", "NOW", 3, ui::Color::black(),
         overdue},
        {"till request", item(MerchantType::till, 5), "icnDue", "DUE", "NOW", 3, ui::Color::black(), overdue},
        {"expired 4 days ago", item(MerchantType::invoice, 21, "-4"), "icnExpired", "EXPIRED_BY", "4 \n " + text("days"), 2,
         grey, grey},
        {"expired 1 day ago", item(MerchantType::invoice, 21, "-1"), "icnExpired", "EXPIRED_BY", "1 \n " + text("day"), 2,
         grey, grey},
        {"archived: its due date", archived, "icnArchived", "REMOVE_TEXT", "05 \n Mar", 2, ui::Color::black(), grey},
        {"any other status", item(MerchantType::invoice, 3, "2"), "", "", "", 0, ui::Color::black(), ui::Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CalendarBadge badge = P2PDuePaymentTableViewCell::calendarBadgeFor(*c.item, false);
        EXPECT_EQ(badge.imageName, c.image);
        EXPECT_EQ(badge.statusKey, c.status);
        EXPECT_EQ(badge.badgeText, c.badge);
        EXPECT_EQ(badge.largeLength, c.large);
        EXPECT_EQ(badge.nameColor, c.nameColor);
        EXPECT_EQ(badge.amountColor, c.amountColor);
    }
    // The day count is set large on the taller phones, smaller on the 480-point one.
    EXPECT_EQ(P2PDuePaymentTableViewCell::calendarBadgeFor(*item(MerchantType::invoice, 5, "3"), false).largeFontSize, 20);
    EXPECT_EQ(P2PDuePaymentTableViewCell::calendarBadgeFor(*item(MerchantType::invoice, 5, "3"), true).largeFontSize, 15);
}

// The card shows the whole and the fractional part apart, so the amount text is cut in two. With
// no separator the second part is filled in, "150" giving "150" and "00", but a short fraction is
// not padded: "12,5" gives "12" and "5".
TEST(DueRowTest, HistoryCardSplitsTheAmountAtTheFirstSeparator) {
    using Cell = TransactionHistoryCollectionViewCell;
    EXPECT_EQ(Cell::splitAmount("150"), (std::pair<std::string, std::string>{"150", "00"}));
    EXPECT_EQ(Cell::splitAmount("12,5"), (std::pair<std::string, std::string>{"12", "5"}));
    EXPECT_EQ(Cell::splitAmount("1.234,50"), (std::pair<std::string, std::string>{"1", "234"}));
}

// Runs the real app against the in-process back end. The tests change the bank's world or plant a
// fault, drive a screen, let pending work finish with settle, and then compare what the screen
// shows with the requests the back end recorded.
class PurchasesTabTest : public kesto::testing::AppOverDoubleFixture {
protected:
    // Leaves each test with a logged-on customer and no work pending. The order counts: the app
    // must be launched before its session can be waited for, and the log-on comes after that
    // session. The last settle lets the requests of the log-on finish before a test starts
    // counting its own.
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        settle();
    }

    // More of the café's requests waiting, so that the due list has pages.
    void addWaitingRequests(int count) {
        // The payments go straight into the bank's world, so the app learns of them at its next
        // fetch and not before. A test therefore adds them before it opens a screen, or reloads
        // the list afterwards.
        backend->withWorld([count](sim::World& world) {
            for (int i = 0; i < count; ++i) {
                sim::MerchantPayment payment;
                payment.customer = "98765432";
                payment.saleUnitId = "SU-1001";
                payment.kind = sim::PaymentKind::request;
                // Starting at 10 gives each payment its own identifier of one length: the first is
                // TX-7710, the second TX-7711. The identifiers must differ, since the history test
                // counts distinct ones to find a transaction shown twice.
                payment.kestoTransactionId = "TX-77" + std::to_string(10 + i);
                payment.amount = 1000 + i;
                // The day runs from 10 to 18 November and then starts over: index 8 gives 18 and
                // index 9 gives 10 again. The date stays valid for any count, but with ten or more
                // payments two of them share a time stamp.
                payment.timeStamp = "1" + std::to_string(i % 9) + ".11.2026 10:00:00:000";
                payment.status = sim::PaymentStatus::due;
                world.merchant.payments.push_back(payment);
            }
        });
    }

    // Pushing the tab also lets its due list load, so callers read the rows directly after this
    // call. The tab holds both lists, and tests reach them through its payment and history
    // controllers.
    std::shared_ptr<P2PPurchaseBaseViewController> openTab() {
        auto tab = std::make_shared<P2PPurchaseBaseViewController>();
        push(tab);
        return tab;
    }

    // The page bounds the due list was asked for, oldest first.
    std::vector<std::string> duePagesAsked() const {
        // Turns each recorded request into text such as "0..10", which lets a test compare the
        // bounds and the number of requests at once. A missing start shows as "?" and a missing
        // end as "-", so an incomplete request gives a readable mismatch and not a null
        // dereference.
        std::vector<std::string> pages;
        for (const auto& record : recordsFor("v2/merchant/transaction/due")) {
            const auto* info = record.json ? record.json->find("pageInfo") : nullptr;
            const auto* start = info ? info->find("startIndex") : nullptr;
            const auto* end = info ? info->find("endIndex") : nullptr;
            pages.push_back((start ? start->describe() : "?") + ".." + (end ? end->describe() : "-"));
        }
        return pages;
    }

    // Plants a refusal for one call: with once set, the next request to this path fails and the
    // one after it is answered normally, which the retry tests rely on. It must be called before
    // the action whose request should fail. The path is given without the service prefix, which is
    // added here.
    static void failNext(sim::BackendDouble& backend, const std::string& path) {
        sim::BackendDouble::Fault refusal;
        refusal.errorCode = platform::Value("4002");
        refusal.once = true;
        backend.setFault("/p2bMobileWebService/" + path, refusal);
    }

    // A finger pulls the list 100 points down past its top and lets go.
    static void pull(ui::ScrollView& list) { list.drag({0, -100}); }
    // A finger drags the list to its end and lets go there.
    static void toTheEnd(ui::ScrollView& list) {
        // The layout comes first so that the content height counts rows added since the last pass.
        // The distance is held at zero or more: content of 300 points in a frame of 400 would
        // otherwise give -100, which is the very drag that pulls the list down to refresh it.
        list.layoutIfNeeded();
        list.drag({0, std::max(0.0, list.contentSize().height - list.frame().height())});
    }
};

// The row's own ways of closing its drawer: the list's slide and the quicker
// close that hides the remove button.
// The loader row: a grey spinner turning in the middle of a clear view as
// wide as the window and as high as the row was made, whatever width it was
// given.
TEST_F(PurchasesTabTest, TheLoaderRowTurnsItsSpinnerInTheMiddle) {
    const double window = AppDelegate::shared()->window()->frame().width();
    ASSERT_GT(window, 0);
    // The first two sizes give the row a width of its own and the third gives it the window's. In
    // each case the view holding the spinner must be as wide as the window, so a row made 100 by
    // 60 still has its spinner at half the window's width and 30 points down.
    const std::pair<double, double> sizes[] = {{320, 44}, {100, 60}, {window, 80}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        LoaderP2bTableCell cell(ui::TableViewCellStyle::Default, "loader", width, height);
        const auto& spinner = cell.activityController;
        ASSERT_TRUE(spinner);
        EXPECT_EQ(spinner->style(), ui::ActivityIndicatorViewStyle::Gray);
        EXPECT_TRUE(spinner->isAnimating());
        const auto holder = spinner->superview();
        ASSERT_TRUE(holder);
        EXPECT_EQ(holder->superview(), cell.contentView());
        EXPECT_EQ(holder->frame(), (ui::Rect{0, 0, window, height}));
        // The colour must be set and fully transparent; a view with no colour at all fails this
        // check as well.
        EXPECT_TRUE(holder->backgroundColor() && holder->backgroundColor()->alpha == 0);
        EXPECT_DOUBLE_EQ(spinner->frame().midX(), window / 2);
        EXPECT_DOUBLE_EQ(spinner->frame().midY(), height / 2);
    }
}

// The three ways of closing must leave the row in the same place, with the constraint and the main
// view both back at zero, and differ in duration alone. Each case gets its own new row, so nothing
// carries over from the one before.
TEST_F(PurchasesTabTest, ARowClosesItsDrawerAtItsOwnPace) {
    struct Case {
        const char* name;
        std::function<void(P2PDuePaymentTableViewCell&)> close;
        double duration;
    } cases[] = {
        {"slide closed", [](P2PDuePaymentTableViewCell& c) { c.animateCellMainViewForArchiveButtonVisibility(false); }, 0.4},
        {"hide the remove button", [](P2PDuePaymentTableViewCell& c) { c.hideArchiveButton(); }, 0.3},
        {"close the shutter", [](P2PDuePaymentTableViewCell& c) { c.closeRightShutterTohideArchiveButton(); }, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = P2PDuePaymentTableViewCell::make(320, 72);
        // An invoice at status 21 has a drawer with one button, so opening it moves the main view
        // by -70. A payment without a drawer would leave it at zero and there would be nothing to
        // close.
        cell->updateTableCellvalue(item(MerchantType::invoice, 21, "-3"), {0, 0});
        cell->animateCellMainViewForArchiveButtonVisibility(true);
        ASSERT_NE(cell->mainView()->frame().x(), 0) << "the drawer stands open";
        // The log is shared by all views and the opening above may have written to it. Clearing it
        // here makes the count of one, and the duration read from the last entry, belong to the
        // closing.
        ui::View::resetAnimationLog();
        c.close(*cell);
        EXPECT_EQ(cell->cellMainViewCentreConstraint()->constant(), 0);
        EXPECT_EQ(cell->mainView()->frame().x(), 0);
        ASSERT_EQ(ui::View::animationLog().size(), 1u);
        EXPECT_DOUBLE_EQ(ui::View::animationLog().back().duration, c.duration);
    }
}

// Fills one row again and again, as a table does when it reuses its cells. The web shop's row has
// both buttons, while the four later payments have one or none, so anything the refill forgets to
// reset shows up as a left-over button, title or open drawer.
TEST_F(PurchasesTabTest, AReusedRowNeverShowsAnEarlierRowsDrawerButtons) {
    auto cell = P2PDuePaymentTableViewCell::make(320, 72);
    cell->updateTableCellvalue(item(MerchantType::webShop, 5), {0, 0});
    ASSERT_FALSE(cell->rightFirstButton()->isHidden());
    ASSERT_EQ(cell->rightSecondButton()->currentTitle(), text("ACCEPT_TEXT"));
    for (const auto& later : {item(MerchantType::paymentRequest, 5), item(MerchantType::invoice, 20),
                              item(MerchantType::invoice, 3), item(MerchantType::invoice, 21, "-3")}) {
        // The row is put back to the web shop's two buttons and opened in each round. Without this
        // the second round would start from a row that the first had already cleared, and would
        // prove nothing about left-overs.
        cell->updateTableCellvalue(item(MerchantType::webShop, 5), {0, 0});
        cell->animateCellMainViewForArchiveButtonVisibility(true);
        cell->updateTableCellvalue(later, {0, 1});
        SCOPED_TRACE("type " + std::to_string(wireValue(later->merchant->enumTypeOfMerchant)) + ", status " +
                     std::to_string(later->transaction->kestoTransactionStatus));
        EXPECT_EQ(cell->cellMainViewCentreConstraint()->constant(), 0) << "the row is shown closed";
        EXPECT_TRUE(cell->rightSecondButton()->isHidden()) << "no accept button left from the web shop's row";
        EXPECT_EQ(cell->rightSecondButton()->currentTitle(), "");
        // The expected drawer is taken from the same static function that the table test checks.
        // Of the four payments the expired invoice alone keeps a first button, with width -70; the
        // others have width 0 and the button hidden.
        const auto drawer = P2PDuePaymentTableViewCell::drawerFor(later->merchant->enumTypeOfMerchant,
                                                                  later->transaction->kestoTransactionStatus);
        EXPECT_EQ(cell->cellRightDrawerWidth(), drawer.width);
        EXPECT_EQ(cell->rightFirstButton()->isHidden(), !drawer.first.has_value());
        if (!drawer.first) {
            // Hiding the button is not enough; its title must be emptied too, so that no earlier
            // wording is there if the button is shown again.
            EXPECT_EQ(cell->rightFirstButton()->currentTitle(), "");
        }
    }
}

// The list drawn again from the bank (the tab appearing again, a push) while
// she has a row open: a row whose payment left the list is forgotten, so her
// next swipe opens the row she swipes; a row whose payment is still due stays
// open where it now stands, and its button still acts on that payment.
TEST_F(PurchasesTabTest, AnOpenRowOutlivesTheListDrawnAgain) {
    auto tab = openTab();
    auto due = tab->paymentViewController();
    auto table = due->paymentTableView();
    // Finds where a payment stands now by its transaction or invoice identifier, and gives -1 when
    // it has left the list. The row is looked up afresh after each reload, because a number kept
    // from before may point at another payment.
    const auto rowOf = [&](const std::string& id) {
        const auto& items = due->groupedPaymentListArray();
        for (size_t row = 0; row < items.size(); ++row)
            if (items[row]->transaction->kestoTransactionId == id || items[row]->transaction->kestoInvoiceId == id)
                return static_cast<int>(row);
        return -1;
    };
    // A row counts as drawn open when it has a drawer and its main view stands exactly at that
    // drawer's width. The test for a non-zero width is needed: a row without a drawer has width 0
    // and position 0, which are equal and would pass as open. The layout first makes sure that the
    // cell read is the one now on screen.
    const auto drawnOpen = [&](int row) {
        table->layoutIfNeeded();
        auto cell = due->rowAt(row);
        return cell && cell->cellRightDrawerWidth() != 0 &&
               cell->mainView()->frame().x() == cell->cellRightDrawerWidth() && !cell->rightSecondButton()->isHidden();
    };
    // Answers whether the swipe found something to act on, after letting the slide finish. Callers
    // assert on it, so a swipe that was not taken is told apart from a drawer that did not open.
    const auto swipeOpen = [&](int row) {
        auto swiped = ui::testing::swipe(due->rowAt(row), ui::SwipeDirection::Left);
        settle();
        return swiped;
    };
    const std::string invoice = "INV-3001", order = "TX-2002";
    ASSERT_GE(rowOf(invoice), 0);
    ASSERT_GE(rowOf(order), 0);

    // The invoice is paid elsewhere while its row is open.
    ASSERT_TRUE(swipeOpen(rowOf(invoice)));
    ASSERT_TRUE(drawnOpen(rowOf(invoice)));
    // Marks the invoice paid in the bank alone. The app still shows the open row until the reload
    // below, which is the moment at which the list has to forget it.
    backend->withWorld([&](sim::World& world) {
        for (auto& payment : world.merchant.payments)
            if (payment.kestoInvoiceId == invoice) payment.status = sim::PaymentStatus::paid;
    });
    due->loadDataForDuePaymentTab();
    settle();
    ASSERT_EQ(rowOf(invoice), -1);
    EXPECT_FALSE(due->openDrawerRow());
    ASSERT_TRUE(swipeOpen(rowOf(order)));
    EXPECT_TRUE(drawnOpen(rowOf(order))) << "her first swipe opens the row";

    // A newer request arrives: the order's row moves one down and stays open.
    const int before = rowOf(order);
    addWaitingRequests(1);
    // The payment just added is the last one in the world, and its far-off date makes it the
    // newest. It therefore lands in row 0 and moves the order down by exactly one, which the
    // comparison with the earlier row depends on.
    backend->withWorld([](sim::World& world) { world.merchant.payments.back().timeStamp = "31.12.2099 10:00:00:000"; });
    due->loadDataForDuePaymentTab();
    settle();
    const int moved = rowOf(order);
    ASSERT_EQ(moved, before + 1);
    EXPECT_TRUE(drawnOpen(moved)) << "the order's row is drawn open where it now stands";
    EXPECT_FALSE(drawnOpen(0)) << "the new request's row is drawn closed";
    EXPECT_EQ(due->openDrawerRow(), (ui::IndexPath{0, moved}));
    // The tap goes to the button in the new position. If the open drawer were remembered by row
    // number and not by payment, this would act on whichever payment had moved into the old row.
    ASSERT_TRUE(ui::testing::tap(due->rowAt(moved)->rightSecondButton()));
    auto confirm = ui::testing::topScreen<P2bProcessPaymentViewController>();
    ASSERT_TRUE(confirm) << "the open row's Accept opens its payment";
    EXPECT_EQ(confirm->payment()->transaction->kestoTransactionId, order);
    settle();
    // Its Accept pays it, with her card (her details loaded first, the
    // session naming none since this log-on).
    std::vector<std::string> approved;
    // Looks through all recorded requests and keeps the approvals that name a transaction, adding
    // a note when a card identifier was sent and is not empty. Comparing the whole list with a
    // single entry catches a missing payment, a second payment, a wrong order and a missing card
    // in one check.
    for (const auto& record : backend->records()) {
        const auto* info = record.json ? record.json->find("transactionInfo") : nullptr;
        const auto* id = info ? info->find("kestoTransactionId") : nullptr;
        const auto* card = info ? info->find("paymentCardId") : nullptr;
        if (record.path.ends_with("/v1/payment/ecomm/approve") && id && id->asText())
            approved.push_back(*id->asText() + (card && card->asText() && !card->asText()->empty() ? " with her card" : ""));
    }
    EXPECT_EQ(approved, std::vector<std::string>{order + " with her card"});
}

// Each drawer button shows its whole title, and under it its mark in white,
// which stands out on the button's red, grey and teal alike.
TEST_F(PurchasesTabTest, ADrawerButtonShowsItsWholeTitleOverItsMarkInWhite) {
    auto cell = P2PDuePaymentTableViewCell::make(320, 85);
    // Between them the two payments bring out the three titles a drawer can have: the till's row
    // shows reject and accept, the invoice's shows remove and accept.
    for (const auto& shown : {item(MerchantType::till, 5), item(MerchantType::invoice, 5)}) {
        cell->updateTableCellvalue(shown, {0, 0});
        for (const auto& button : {cell->rightFirstButton(), cell->rightSecondButton()}) {
            SCOPED_TRACE(button->currentTitle());
            // The button is drawn at two pixels to the point, so a pixel is half a point wide. The
            // loops below start at 0.25 and move by 0.5, which reads each pixel once at its
            // centre.
            const auto picture = ui::renderView(*button, 2);
            ASSERT_TRUE(picture);
            const ui::Rect b = button->bounds();
            // White ink: the title in the upper half, the mark in the lower.
            double left = b.width(), right = 0;
            int markInk = 0;
            for (double y = 0.25; y < b.height(); y += 0.5) {
                for (double x = 0.25; x < b.width(); x += 0.5) {
                    const ui::Color c = ui::testing::colourAt(*picture, {x, y});
                    // All three channels must be nearly full for a sample to count as white. The
                    // half-blended pixels at the rim of a letter fall out with the background,
                    // which is why the width check further down allows 3 points less than the
                    // measured text.
                    if (c.red < 0.92 || c.green < 0.92 || c.blue < 0.92) continue;
                    if (y < b.midY()) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    } else {
                        ++markInk;
                    }
                }
            }
            const double titleWidth = ui::TextMeasure::singleLine(button->currentTitle(), button->titleLabel()->font()).width;
            EXPECT_GE(right - left, titleWidth - 3) << "the title is drawn whole";
            EXPECT_NEAR((left + right) / 2, b.midX(), 2) << "centred";
            // Each sample stands for a quarter of a square point, so more than 20 of them means
            // over 5 square points of white. That is enough to tell a drawn mark from a stray
            // pixel.
            EXPECT_GT(markInk, 20) << "the mark shows under the title";
        }
    }
}

// The calendar badge's text stands whole on its picture, the two lines of a
// day count included.
TEST_F(PurchasesTabTest, TheBadgeTextFitsItsLabelCentredOnTheCalendar) {
    auto cell = P2PDuePaymentTableViewCell::make(320, 85);
    auto archived = item(MerchantType::invoice, 20);
    archived->transaction->dueDate = "05.03.2026 - 00:00";
    // The payments cover the different forms of the text: a two-digit count of days left, a
    // two-digit count of days past, a day over a month, and the single word. The label is asked
    // how high its text gets when wrapped to its own width, and that must fit the height it has.
    for (const auto& shown : {item(MerchantType::invoice, 5, "21"), item(MerchantType::invoice, 21, "-54"), archived,
                              item(MerchantType::till, 5)}) {
        cell->updateTableCellvalue(shown, {0, 0});
        const auto& label = cell->paymentDueDateLabel();
        SCOPED_TRACE(label->text());
        EXPECT_LE(label->sizeThatFits({label->frame().width(), 0}).height, label->frame().height()) << "not clipped";
        EXPECT_EQ(label->frame().midY(), cell->calenderImageView()->frame().midY());
    }
}

// The calendar's status word stands under its picture, inside the row, on
// every phone: on the 3.5-inch one the row is 13 points lower than on the
// 4-inch one, and the word must not run into the picture there.
TEST_F(PurchasesTabTest, TheStatusWordStandsUnderTheCalendarOnEveryPhone) {
    for (const float ratio : {1.0f, 1.18f, 1.38f, 1.53f}) {
        SCOPED_TRACE(ratio);
        // The ratio sits on the shared app delegate and is set before the row is made, with the
        // row's height worked out from the same ratio. Both must change together, or the row would
        // be laid out for one phone and measured for another.
        kesto::AppDelegate::shared()->setRatioHeight(ratio);
        const double height = kesto::P2PDuePaymentViewController::kRowHeight * ratio;
        auto cell = P2PDuePaymentTableViewCell::make(320, height);
        cell->updateTableCellvalue(item(MerchantType::invoice, 5, "21"), {0, 0});
        const ui::Rect picture = cell->calenderImageView()->frame();
        const ui::Rect status = cell->paymentStatusLabel()->frame();
        EXPECT_GE(picture.minY(), 0);
        EXPECT_GE(status.minY(), picture.maxY()) << "the word runs into the picture";
        EXPECT_LE(status.maxY(), height) << "the word runs out of the row";
        EXPECT_EQ(cell->paymentDueDateLabel()->frame(), picture);
    }
}

// A merchant's name takes the room up to the amount's text and shrinks to
// fit it there: drawn whole, never into the amount.
TEST_F(PurchasesTabTest, ADueRowsMerchantNameIsDrawnWholeBesideItsAmount) {
    auto cell = P2PDuePaymentTableViewCell::make(320, 85);
    for (const char* name : {"Oslo Energi", "Fjellsport Nettbutikk", "Kaffebrenneriet Torget", "Bryggen Hotell og Restaurant"}) {
        for (const char* amount : {"120,00", "2499,00", "131072,01"}) {
            SCOPED_TRACE(std::string(name) + " " + amount);
            auto shown = item(MerchantType::webShop, 5);
            shown->merchant->saleUnitName = name;
            shown->transaction->amount = amount;
            cell->updateTableCellvalue(shown, {0, 0});
            const auto& label = cell->paymentNameLabel();
            const auto& money = cell->paymentAmountLabel();
            // Works out the font size the label really draws with. A label that shrinks its text
            // is measured with the same one-line fit and the same lower limit; one that does not
            // is measured in its plain font, so a name that is too long is caught in either case.
            const auto font = label->adjustsFontSizeToFitWidth()
                                  ? ui::TextMeasure::shrunkToFit(label->text(), label->font(), label->frame().size, 1,
                                                                 label->minimumScaleFactor())
                                  : label->font();
            EXPECT_LE(ui::TextMeasure::singleLine(label->text(), font).width, label->frame().width()) << "cut";
            // The amount stands against the right edge of its label, so its text begins at that
            // edge less the text's width. The name may reach into the empty left part of the
            // amount's label, but not as far as the digits, which makes "131072,01" the tightest
            // of the amounts.
            const double amountStarts =
                money->frame().maxX() - ui::TextMeasure::singleLine(money->text(), money->font()).width;
            EXPECT_LE(label->frame().maxX(), amountStarts) << "the name runs into the amount";
        }
    }
}

// Builds its inputs from the platform clock, so the test holds on any day. In "05.03.2026 - 14:05"
// the first ten characters are the date, and the six from position 12 are the time with the blank
// before it, so today's row is expected to read " 14:05". Three full days back cannot fall on
// today whatever the hour, and text that is no date gives an empty string.
TEST_F(PurchasesTabTest, RowTimeStampIsTheTimeTodayAndTheDateOtherwise) {
    const double now = platform::Clock::current()->now();
    const auto today = Utils::relativeDateStringForDate(now, "dd.MM.yyyy - HH:mm").value_or("");
    const auto before = Utils::relativeDateStringForDate(now - 3 * 86400, "dd.MM.yyyy - HH:mm").value_or("");
    EXPECT_EQ(P2PDuePaymentTableViewCell::transactionDateTimeFromTimeStamp(today), today.substr(12, 6));
    EXPECT_EQ(P2PDuePaymentTableViewCell::transactionDateTimeFromTimeStamp(before), before.substr(0, 10));
    EXPECT_EQ(P2PDuePaymentTableViewCell::transactionDateTimeFromTimeStamp("yesterday"), "");
}

// Follows the list through a failed refresh and a failed next page, and checks after each that the
// rows are still there and that another request can be sent.
TEST_F(PurchasesTabTest, DueListAfterAFailedReplyIsNeverStuck) {
    addWaitingRequests(10);
    auto tab = openTab();
    auto due = tab->paymentViewController();
    // The back end counts the page's end in: eleven items.
    ASSERT_EQ(due->groupedPaymentListArray().size(), 11u);
    // The count is not the number of rows. With 11 rows loaded it already says 13, and the full
    // list further down has 14 rows.
    EXPECT_EQ(due->unReadCountSting().value_or(""), "13") << "the count of the requests due";

    // A pull whose reply fails: the error is shown, the rows stay and the
    // pull comes back to rest instead of spinning on.
    backend->clearRecords();
    failNext(*backend, "v2/merchant/transaction/due");
    pull(*due->paymentTableView());
    // Read before settle, while the reply is still out: the pull must have started a refresh,
    // otherwise the later check that it came to rest would hold without one.
    EXPECT_TRUE(due->pullToRefresh().isRefreshing());
    settle();
    EXPECT_EQ(duePagesAsked(), (std::vector<std::string>{"0..10"}));
    EXPECT_TRUE(ui::testing::frontmostAlert().has_value()) << "a failed pull shows its error";
    ui::testing::answerAlert(0);
    EXPECT_FALSE(due->pullToRefresh().isRefreshing());
    EXPECT_EQ(due->paymentTableView()->contentOffset().y, 0);
    EXPECT_EQ(due->groupedPaymentListArray().size(), 11u);

    // A next page that fails may be asked for again at the next scroll to the end.
    backend->clearRecords();
    failNext(*backend, "v2/merchant/transaction/due");
    toTheEnd(*due->paymentTableView());
    settle();
    // The list guards against asking twice with this flag, so a failed reply has to set it back as
    // well. Left unset, it would keep the next scroll to the end from sending anything.
    EXPECT_TRUE(due->isWebServiceCallFinished());
    toTheEnd(*due->paymentTableView());
    settle();
    // The same bounds twice show that a failed page does not move the list on. The first page held
    // items 0 to 10, the next one starts at 11, and the retry brings the remaining 3 rows: 11 + 3
    // = 14.
    EXPECT_EQ(duePagesAsked(), (std::vector<std::string>{"11..21", "11..21"}));
    EXPECT_EQ(due->groupedPaymentListArray().size(), 14u);
}

// While the refresh a pull started runs, the list rests with the band in
// sight above its first row (its text "updating", its shape turning); the
// end of the refresh puts the list back at its top and the band away. On
// both lists of the tab.
TEST_F(PurchasesTabTest, ThePullBandStaysInSightUntilTheRefreshEnds) {
    auto tab = openTab();
    struct Case {
        const char* name;
        int segment;
    };
    for (const Case c : {Case{"due payments", 0}, Case{"purchases", 1}}) {
        SCOPED_TRACE(c.name);
        tab->purchaseSectionSelectorSegmentController()->setSelectedSegmentIndex(c.segment);
        // The test selects the segment and then calls the tab's handler itself, which is what puts
        // the other list on screen and lets it fetch.
        tab->segmentedControlValueChanged(*tab->purchaseSectionSelectorSegmentController());
        settle();
        auto due = tab->paymentViewController();
        auto history = tab->historyViewController();
        ui::TableView& list = c.segment == 0 ? *due->paymentTableView() : *history->purchaseListTable();
        const MerchantPullToRefresh& band = c.segment == 0 ? due->pullToRefresh() : history->pullToRefresh();
        ASSERT_FALSE(list.isHidden());

        pull(list);
        ASSERT_TRUE(band.isRefreshing());
        // The finger is gone and the list has come to rest; the bank has not answered yet.
        EXPECT_EQ(list.contentOffset().y, -MerchantPullToRefresh::kRefreshingHeight);
        // The bounds move with the scrolling, so they start above the first row while the list
        // rests pulled down. The band's frame is in the same coordinates, which allows the two to
        // be compared directly.
        const ui::Rect shown = list.bounds();
        const ui::Rect drawn = band.refreshLoadingView()->frame();
        EXPECT_FALSE(band.refreshLoadingView()->isHidden());
        EXPECT_GE(drawn.minY(), shown.minY());
        EXPECT_EQ(drawn.height(), MerchantPullToRefresh::kRefreshingHeight);
        EXPECT_LE(drawn.maxY(), shown.maxY());
        EXPECT_EQ(band.lblRefreshtext()->text(), text("UPDATE_TEXT"));
        EXPECT_TRUE(band.imgRefesh()->isAnimating());
        // Its text and shape stand whole inside the band, below the switch.
        const auto inWindow = [](const ui::View& view) {
            // The band, its parts and the segment switch have different parents, so their frames
            // cannot be compared as they are. Each is moved into window coordinates first, keeping
            // its own size.
            const auto at = view.convertToWindow({0, 0});
            return ui::Rect{at.x, at.y, view.bounds().size.width, view.bounds().size.height};
        };
        const ui::Rect bandShown = inWindow(*band.refreshLoadingView());
        const ui::Rect switchShown = inWindow(*tab->purchaseSectionSelectorSegmentController());
        for (const ui::View* part : {static_cast<const ui::View*>(band.lblRefreshtext().get()),
                                     static_cast<const ui::View*>(band.imgRefesh().get())}) {
            const ui::Rect r = inWindow(*part);
            EXPECT_GE(r.minY(), bandShown.minY()) << "cut off at the band's top";
            EXPECT_LE(r.maxY(), bandShown.maxY()) << "cut off at the band's bottom";
            EXPECT_GE(r.minY(), switchShown.maxY()) << "under the switch";
        }

        settle();
        EXPECT_FALSE(band.isRefreshing());
        EXPECT_EQ(list.contentOffset().y, 0);
        // The room made for the band must be given back too. If the inset stayed, the list would
        // go on resting with a gap above its first row.
        EXPECT_EQ(list.contentInset().top, 0);
        EXPECT_TRUE(band.refreshLoadingView()->isHidden());
        // A pull too short to refresh still snaps back at once.
        list.drag({0, -30});
        EXPECT_FALSE(band.isRefreshing());
        EXPECT_EQ(list.contentOffset().y, 0);
    }
}

// Follows the app delegate's flag that asks for a fresh purchase list. A loaded list leaves it
// unset, a failed pull sets it again, and the next showing of the list fetches because of it and
// clears it.
TEST_F(PurchasesTabTest, PurchaseListAfterAFailedPullFetchesOnTheNextAppearance) {
    auto tab = openTab();
    auto list = tab->historyViewController();
    tab->purchaseSectionSelectorSegmentController()->setSelectedSegmentIndex(1);
    tab->segmentedControlValueChanged(*tab->purchaseSectionSelectorSegmentController());
    settle();
    ASSERT_EQ(list->purchaseInfoArray().size(), 3u);
    EXPECT_FALSE(AppDelegate::shared()->isRefreshRequiredForPurchaseList());

    backend->clearRecords();
    failNext(*backend, "v2/merchant/transaction/latest");
    pull(*list->purchaseListTable());
    pull(*list->purchaseListTable());  // a second pull while the first is out sends nothing
    settle();
    EXPECT_EQ(recordsFor("v2/merchant/transaction/latest").size(), 1u);
    ui::testing::answerAlert(0);
    EXPECT_FALSE(list->pullToRefresh().isRefreshing());
    EXPECT_EQ(list->purchaseInfoArray().size(), 3u) << "the rows stay";
    // The pull failed, so the rows kept on screen may be out of date. The flag records that, and
    // the finished marker checked after it makes sure that the next fetch is not held back as if
    // one were still running.
    EXPECT_TRUE(AppDelegate::shared()->isRefreshRequiredForPurchaseList());
    EXPECT_TRUE(list->isWebServiceCallFinished());

    // Switching the segment again fetches, as the flag asks.
    tab->segmentedControlValueChanged(*tab->purchaseSectionSelectorSegmentController());
    settle();
    EXPECT_EQ(recordsFor("v2/merchant/transaction/latest").size(), 2u);
    EXPECT_FALSE(AppDelegate::shared()->isRefreshRequiredForPurchaseList());
}

TEST_F(PurchasesTabTest, HistoryNeverCollectsAPageTwice) {
    // Three more requests from this merchant bring its history to the six transactions counted
    // below. They must be in the world before the screen is pushed, since pushing it loads the
    // history.
    addWaitingRequests(3);
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->merchant->saleUnitId = "SU-1001";
    bmo->merchant->setSaleUnitType("1");
    bmo->enumAplicationNavigation = MerchantNavigation::back;
    auto history = std::make_shared<P2bPurchaseHistoryViewController>();
    history->setObjMerchantTransactionHistory(bmo);
    push(history);
    // Goes through the cards of all months and counts them while collecting their identifiers in a
    // set. The set drops repeats, so six cards with one of them doubled would give a set of five
    // and fail, even though the total looked right.
    const auto count = [&] {
        size_t n = 0;
        std::set<std::string> ids;
        for (const auto& [month, transactions] : history->transactionHistoryArray())
            for (const auto& t : transactions) {
                ++n;
                ids.insert(t->kestoTransactionId);
            }
        EXPECT_EQ(ids.size(), n) << "no transaction shows twice";
        return n;
    };
    ASSERT_EQ(count(), 6u);

    // Two quick pulls past the end: one page request.
    backend->clearRecords();
    // No time passes between the two calls, so the second meets the first one's request still out
    // and must send nothing.
    history->loadTransactionHistory();
    history->loadTransactionHistory();
    EXPECT_TRUE(history->isRequestInFlight());
    // The list asked from the start while that page is out waits for it.
    AppDelegate::shared()->setIsRefreshRequiredForPurchaseList(true);
    // With the flag set, appearing asks for the list from the start. Because a page is still out,
    // this request has to wait and not run beside it; otherwise the two replies could both add
    // their cards.
    history->viewWillAppear(false);
    settle();
    const auto asked = recordsFor("v2/merchant/transaction");
    ASSERT_EQ(asked.size(), 2u) << "the page, then the list from the start";
    // The next page starts at the number of cards already held, 6, and the reload starts at 0. The
    // count after it is still 6, so the reload's cards replace the old ones and are not added to
    // them.
    EXPECT_EQ(asked[0].json->find("pageInfo")->find("startIndex")->describe(), "6");
    EXPECT_EQ(asked[1].json->find("pageInfo")->find("startIndex")->describe(), "0");
    EXPECT_EQ(count(), 6u);
    EXPECT_FALSE(history->isRequestInFlight());

    // A failed page leaves the cards, and the next pull asks again.
    backend->clearRecords();
    failNext(*backend, "v2/merchant/transaction");
    history->loadTransactionHistory();
    settle();
    history->loadTransactionHistory();
    settle();
    // One request was refused and one was answered. The answered one finds nothing beyond the six
    // cards, so the count shows both that the failure removed nothing and that the retry added
    // nothing twice.
    EXPECT_EQ(recordsFor("v2/merchant/transaction").size(), 2u);
    EXPECT_EQ(count(), 6u);
}

// A history with one merchant whose reply cannot be read says so at once and
// takes its loader away: never an empty list without a word under a loader.
TEST_F(PurchasesTabTest, AnUnreadableHistoryWithOneMerchantSaysItCouldNotBeLoaded) {
    struct Case {
        const char* what;
        sim::BackendDouble::Fault fault;
    };
    auto raw = [](const char* body) {
        sim::BackendDouble::Fault fault;
        fault.rawBody = body;
        return fault;
    };
    // This reply is valid JSON with the usual envelope, but the list inside the result is a piece
    // of text. It gets past the parser and has to be caught where the list is read, as does the
    // reply below whose result is null.
    sim::BackendDouble::Fault notAList;
    notAList.setFields = {{"result/transactionList", platform::Value("garbage")}};
    sim::BackendDouble::Fault noResult;
    noResult.nullFields = {"result"};
    const Case cases[] = {
        {"not JSON", raw("<html>Bad gateway</html>")},
        {"a list", raw("[1,2,3]")},
        {"no reply code", raw(R"({"error":"upstream timeout"})")},
        {"a list that is not one", notAList},
        {"no result", noResult},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This fault is not limited to one call, so it answers each request to the path until it
        // is cleared at the end of the round.
        backend->setFault("/p2bMobileWebService/v2/merchant/transaction", c.fault);
        auto bmo = std::make_shared<P2BTransactionBMO>();
        bmo->merchant->saleUnitId = "SU-1001";
        bmo->merchant->setSaleUnitType("1");
        bmo->enumAplicationNavigation = MerchantNavigation::back;
        auto history = std::make_shared<P2bPurchaseHistoryViewController>();
        history->setObjMerchantTransactionHistory(bmo);
        // Pushed straight onto the navigation stack and not through the fixture's helper, so that
        // the loop below can move time on in small steps and stop at the first alert. It allows at
        // most 20 steps of 0.05, one second in all, so a message that came after a long wait would
        // fail.
        nav()->pushViewController(history, false);
        // A reply on the loopback double comes within a few steps.
        for (int i = 0; i < 20 && !platform::ui::testing::frontmostAlert(); ++i) step(0.05);
        EXPECT_EQ(frontAlertMessage(), text("PURCHASE_HISTORY_NOT_LOADED"));
        EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr) << "the loader is gone";
        EXPECT_TRUE(history->transactionHistoryArray().empty());
        // The alert is answered, the fault cleared and the screen popped in each round, so that
        // the next case starts without an alert in front that the loop would take for its own.
        ui::testing::answerAlert(0);
        backend->clearFaults();
        nav()->popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(PurchasesTabTest, PendingRequestInTheHistoryOpensAsAPaymentRequestThatWaits) {
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->merchant->saleUnitId = "SU-1001";
    bmo->merchant->setSaleUnitType("1");
    auto history = std::make_shared<P2bPurchaseHistoryViewController>();
    history->setObjMerchantTransactionHistory(bmo);
    push(history);
    ASSERT_FALSE(history->transactionHistoryArray().empty());
    // The first card must be a payment at status 5, because that is the one selected below. If the
    // order of the history changed, the test would stop here and not go on with a settled payment.
    ASSERT_EQ(history->transactionHistoryArray()[0].second[0]->kestoTransactionStatus, 5);
    history->collectionViewTransactionView()->userSelectItem({0, 0});
    settle();
    auto confirm = ui::testing::topScreen<P2bProcessPaymentViewController>();
    ASSERT_TRUE(confirm);
    // Compares the pointers: the confirmation screen works on the very object the history was
    // given, so the kind and the notification identifier set on the way can be read from it here.
    EXPECT_EQ(confirm->payment(), bmo);
    EXPECT_EQ(bmo->merchant->enumTypeOfMerchant, MerchantType::paymentRequest) << "a till's request is paid as a request";
    EXPECT_EQ(bmo->notificationIdentifier, NotificationIdentifier::show);
    EXPECT_TRUE(recordsFor("v1/payment/p2b/approve").empty()) << "nothing is paid before she taps Pay";
}

TEST_F(PurchasesTabTest, TillMerchantsPlusMenuPaysAgainOnlyAnActiveMerchant) {
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->merchant->saleUnitId = "SU-1001";
    bmo->merchant->setSaleUnitType("1");
    bmo->merchant->status = 400;
    // Gives the payment an old identifier, so that the check near the end can see it being
    // emptied. If it were carried over, the new payment would go out under the identifier of an
    // earlier one.
    bmo->transaction->kestoTransactionId = "TX-1001";
    auto history = std::make_shared<P2bPurchaseHistoryViewController>();
    history->setObjMerchantTransactionHistory(bmo);
    push(history);
    ASSERT_TRUE(history->navigationItem().rightBarButtonItem()) << "a till has the plus button";
    // The merchant's status is tested when the button is tapped. At 400 the menu stays shut and
    // the alert carries the text the payment object itself gives for that status; at 100 the menu
    // opens.
    history->rightButtonClick();
    EXPECT_FALSE(history->isSelectPopOver());
    EXPECT_EQ(frontAlertMessage(), bmo->checkForBusinessUserStatus());
    ui::testing::answerAlert(0);

    bmo->merchant->status = 100;
    history->rightButtonClick();
    EXPECT_TRUE(history->isSelectPopOver());
    history->rightButtonClick();
    settle();
    EXPECT_FALSE(history->isSelectPopOver()) << "a second tap closes the menu";
    history->rightButtonClick();
    history->tableViewDidselectIndexpath(0);
    settle();
    EXPECT_TRUE(ui::testing::topScreen<InitiatePaymentViewController>()) << "the amount screen for the till";
    EXPECT_EQ(bmo->merchant->enumTypeOfMerchant, MerchantType::till);
    EXPECT_EQ(bmo->transaction->kestoTransactionId, "") << "a new payment, not the one last shown";
    EXPECT_FALSE(history->isSelectPopOver());

    // Merchants of other kinds have no plus button.
    auto shop = std::make_shared<P2BTransactionBMO>();
    shop->merchant->saleUnitId = "SU-2001";
    shop->merchant->setSaleUnitType("5");
    auto shopHistory = std::make_shared<P2bPurchaseHistoryViewController>();
    shopHistory->setObjMerchantTransactionHistory(shop);
    // Asking for the view is enough to have it loaded, and the bar button is settled by then, so
    // this screen need not be pushed.
    shopHistory->view();
    EXPECT_FALSE(shopHistory->navigationItem().rightBarButtonItem());
}

TEST_F(PurchasesTabTest, WhileThePlusMenuSlidesNeitherBarButtonNorTheHistoryTakesATouch) {
    auto bmo = std::make_shared<P2BTransactionBMO>();
    bmo->merchant->saleUnitId = "SU-1001";
    bmo->merchant->setSaleUnitType("1");
    bmo->merchant->status = 100;
    auto history = std::make_shared<P2bPurchaseHistoryViewController>();
    history->setObjMerchantTransactionHistory(bmo);
    push(history);
    // This name hides the helper that builds payments for the rest of the test. It is a reference,
    // so the checks below see the buttons as they are at that moment.
    auto& item = history->navigationItem();
    ASSERT_TRUE(item.leftBarButtonItem() && item.rightBarButtonItem());
    // Reads the three touch targets in one fixed order: the left button, the right button, the
    // history. It is a function because they change while the menu slides and have to be read anew
    // each time.
    auto touchable = [&] {
        return std::vector<bool>{item.leftBarButtonItem()->isEnabled(), item.rightBarButtonItem()->isEnabled(),
                                 history->collectionViewTransactionView()->userInteractionEnabled()};
    };
    const std::vector<bool> all{true, true, true}, none{false, false, false};
    ASSERT_EQ(touchable(), all);
    for (const char* slide : {"opening", "closing"}) {
        SCOPED_TRACE(slide);
        history->rightButtonClick();
        EXPECT_EQ(touchable(), none) << "while the menu slides";
        // Moves time just past the end of the slide. All three must take touches again after
        // closing as well as after opening, or the screen would be left without a way back.
        step(0.31);
        EXPECT_EQ(touchable(), all) << "once it has slid";
        // The menu exists after the opening round and is gone after the closing one, so these
        // checks run for the opening. It must cover the whole of the screen's own view, since the
        // dimming lies over everything behind it.
        if (auto menu = history->viewPopOver()) {
            EXPECT_EQ(menu->superview(), history->view()) << "over the screen's own view";
            EXPECT_EQ(menu->frame(), history->view()->bounds());
            EXPECT_EQ(menu->imgBackground()->alpha(), BaseTabViewController::kPopOverDimming);
        }
    }
    EXPECT_FALSE(history->viewPopOver()) << "gone once it has slid away";
    EXPECT_FALSE(history->isSelectPopOver());
}

// A list of the tab closes a menu it left open when it goes, and once out of
// sight drops it at once, so that it comes back with the menu closed and "+"
// ready.
TEST_F(PurchasesTabTest, ThePurchaseListClosesItsPlusMenuWhenItGoes) {
    auto tab = openTab();
    struct Case {
        const char* name;
        std::shared_ptr<BaseTabViewController> list;
        bool outOfSight;  // else: about to go, the menu slides away
    };
    // The purchases list is used twice in a row, so the first case must leave its menu fully
    // closed for the second to open it with one tap.
    for (const Case& c : {Case{"purchases going", tab->historyViewController(), false},
                          Case{"purchases out of sight", tab->historyViewController(), true},
                          Case{"due payments out of sight", tab->paymentViewController(), true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.list);
        c.list->rightButtonClick();
        step(0.31);
        ASSERT_TRUE(c.list->isSelectPopOver());
        // Keeps the menu alive after the list lets go of it. That allows the last check to ask
        // whether it was also taken off its parent, and not just forgotten by the list.
        auto menu = c.list->viewPopOver();
        ASSERT_TRUE(menu && menu->superview());
        if (c.outOfSight) {
            // No time passes after this call, so the menu must be gone as soon as it returns. The
            // other branch lets the slide run to its end first, because there the list is still in
            // sight.
            c.list->viewDidDisappear(false);
        } else {
            c.list->viewWillDisappear(false);
            step(0.31);
        }
        EXPECT_FALSE(c.list->isSelectPopOver());
        EXPECT_FALSE(c.list->viewPopOver());
        EXPECT_FALSE(menu->superview()) << "the menu is off the screen";
    }
}

TEST_F(PurchasesTabTest, PayingAMerchantAgainByItsAccountStatus) {
    auto tab = openTab();
    auto list = tab->historyViewController();
    tab->purchaseSectionSelectorSegmentController()->setSelectedSegmentIndex(1);
    tab->segmentedControlValueChanged(*tab->purchaseSectionSelectorSegmentController());
    settle();
    ASSERT_FALSE(list->purchaseInfoArray().empty());
    // This is the object the list itself holds, so changing its status in the loop changes what
    // the list sees without a new fetch.
    auto merchant = list->purchaseInfoArray().front();
    struct Case {
        int status;
        const char* message;  // "" opens the amount screen
    };
    // The active status comes last because it opens the amount screen, which would lie over the
    // list and fail the other cases' check that no such screen is shown.
    for (const auto& c : {Case{200, "INACTIVE_PROFILE_TEXT"}, Case{400, "FRAUD_MESSAGE"}, Case{300, "SERVER_PROCESSING_ERROR"},
                          Case{100, ""}}) {
        SCOPED_TRACE(c.status);
        merchant->merchant->status = c.status;
        list->initiatePayment(merchant);
        settle();
        // Tests the first character, so an empty message means that the amount screen is expected
        // and not an alert.
        if (*c.message) {
            EXPECT_EQ(frontAlertMessage(), text(c.message));
            EXPECT_FALSE(ui::testing::topScreen<InitiatePaymentViewController>());
            ui::testing::answerAlert(0);
        } else {
            EXPECT_FALSE(ui::testing::frontmostAlert().has_value());
            EXPECT_TRUE(ui::testing::topScreen<InitiatePaymentViewController>());
        }
    }
}

TEST_F(PurchasesTabTest, InvoiceNoticeShowsUntilClosedOrInvoicesAreReceived) {
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    // The status is set before the tab is opened because the notice is decided each time the list
    // appears. Here 2 shows the notice and 1 takes it away.
    profile->setInvoiceStatus(2);
    auto tab = openTab();
    auto due = tab->paymentViewController();
    EXPECT_FALSE(due->disableInviceView()->isHidden());
    EXPECT_EQ(due->disableInviceView()->frame().height(), P2PDuePaymentViewController::kNoticeHeight);
    due->removeDisableInviceButtonTapped();
    EXPECT_TRUE(due->disableInviceView()->isHidden());
    due->viewWillAppear(false);
    EXPECT_FALSE(due->disableInviceView()->isHidden()) << "closed only until the next appearance";
    profile->setInvoiceStatus(1);
    due->viewWillAppear(false);
    EXPECT_TRUE(due->disableInviceView()->isHidden());
    // With the notice gone the table has to move up into its place; hiding the view alone would
    // leave an empty strip at the top.
    EXPECT_EQ(due->paymentTableView()->frame().minY(), 0);
}

// First checks how a push turns into the waiting payment: the action gives the merchant kind and
// the button gives the notification identifier, 1 for accept, 2 for reject, 3 for a tap and 0 for
// one it does not know. Then it follows pushes in the foreground to the payment screen.
TEST_F(PurchasesTabTest, MerchantPushBecomesTheWaitingPaymentByButton) {
    auto handler = RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b();
    struct Case {
        const char* action;
        const char* identifier;
        MerchantType type;
        int notificationIdentifier;
    };
    const Case cases[] = {
        {kPushActionP2b, kAcceptAction, MerchantType::paymentRequest, 1},
        {kPushActionP2b, kRejectAction, MerchantType::paymentRequest, 2},
        {kPushActionEcomm, kTapOnNotification, MerchantType::webShop, 3},
        {kPushActionInvoice, kAcceptAction, MerchantType::invoice, 1},
        {kPushActionInvoice, "SOMETHING_ELSE", MerchantType::invoice, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.identifier);
        // The transaction identifier is sent as a number and must arrive as the text "4711". The
        // invoice identifier is in all the pushes, but it is kept for an invoice alone; the other
        // kinds leave it empty.
        auto aps = platform::Value::object({{"action", c.action}, {"transactionId", 4711}, {"kestoInvoiceId", "INV-9"}});
        handler->receiveEcomP2bNotification(aps, c.identifier, c.action);
        auto pending = RemoteNotificationECOMP2b::pendingPayment();
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->merchant->enumTypeOfMerchant, c.type);
        EXPECT_EQ(pending->notificationIdentifier, c.notificationIdentifier);
        EXPECT_EQ(pending->transaction->kestoTransactionId, "4711");
        EXPECT_EQ(pending->transaction->kestoInvoiceId, c.type == MerchantType::invoice ? "INV-9" : "");
        EXPECT_FALSE(pending->isPaymentProcess);
    }
    EXPECT_TRUE(recordsFor("v1/payment/request/details").empty()) << "nothing is fetched before a resume";

    // In the foreground while logged on: the details at once, the pay screen half a second later.
    AppDelegate::shared()->setIsUserLogin(true);
    backend->clearRecords();
    handler->receiveEcomP2bNotification(platform::Value::object({{"action", "P2B"}, {"transactionId", "TX-1003"}}),
                                        kTapOnNotificationForeground, kPushActionP2b);
    // Settling runs past the delay before the payment screen as well, so the single request for
    // details and the open screen can be checked together.
    settle();
    EXPECT_EQ(recordsFor("v1/payment/request/details").size(), 1u);
    auto confirm = ui::testing::topScreen<P2bProcessPaymentViewController>();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->payment()->merchant->enumTypeOfMerchant, MerchantType::paymentRequest);
    EXPECT_EQ(confirm->payment()->notificationIdentifier, NotificationIdentifier::show);
    EXPECT_TRUE(RemoteNotificationECOMP2b::pendingPayment()->isPaymentProcessStatus);

    // Request details that describe the merchant as a till (a web-shop push
    // for a till's request) still open as a payment request.
    confirm->dismissViewControllerAnimated(false);
    settle();
    handler->receiveEcomP2bNotification(platform::Value::object({{"action", "ECOMM"}, {"transactionId", "TX-1003"}}),
                                        kTapOnNotificationForeground, kPushActionEcomm);
    settle();
    auto tillRequest = ui::testing::topScreen<P2bProcessPaymentViewController>();
    ASSERT_TRUE(tillRequest);
    // The earlier screen was dismissed and is still held by the test, so a different object proves
    // that this push opened a screen of its own.
    EXPECT_NE(tillRequest, confirm);
    EXPECT_EQ(tillRequest->payment()->merchant->enumTypeOfMerchant, MerchantType::paymentRequest);

    // A request the bank does not know: the waiting payment is dropped and the error shown.
    tillRequest->dismissViewControllerAnimated(false);
    settle();
    handler->receiveEcomP2bNotification(platform::Value::object({{"action", "ECOMM"}, {"transactionId", "TX-NONE"}}),
                                        kTapOnNotificationForeground, kPushActionEcomm);
    settle();
    // Dropping the waiting payment matters as much as the alert: if it stayed, the app would go on
    // holding a payment that the bank cannot describe.
    EXPECT_FALSE(AppDelegate::shared()->objExternalPaymentRequest());
    EXPECT_TRUE(ui::testing::frontmostAlert().has_value());
}

TEST_F(PurchasesTabTest, MerchantPushDuringAPaymentIsPutBackAsALocalNotification) {
    auto handler = RemoteNotificationECOMP2b::sharedNotificationManagerECOMP2b();
    struct Case {
        const char* action;
        const char* category;
        const char* expected;
    };
    // A category is kept when it is a known one on an invoice push. An invoice with "OTHER" falls
    // back to the invoice request, and the other two actions get the request flow whatever they
    // carried, so even a web shop's push marked as an invoice reminder has its category replaced.
    const Case cases[] = {
        {kPushActionInvoice, kCategoryInvoiceReminder, kCategoryInvoiceReminder},
        {kPushActionInvoice, "OTHER", kCategoryInvoiceRequestPayment},
        {kPushActionP2b, "", kCategoryRequestPaymentFlow},
        {kPushActionEcomm, kCategoryInvoiceReminder, kCategoryRequestPaymentFlow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.category);
        // Scheduled notifications pile up from round to round, so the count is taken anew each
        // time. One more than before shows that the push was put back exactly once, and the newest
        // one is at the end of the list.
        const size_t before = ui::Application::shared()->scheduledLocalNotifications().size();
        handler->setLocalNotificationForEcomP2bNotification(platform::Value::object(
            {{"action", c.action}, {"alert", "Your invoice"}, {"category", c.category}, {"transactionId", "T1"},
             {"kestoInvoiceId", "I1"}}));
        const auto& scheduled = ui::Application::shared()->scheduledLocalNotifications();
        ASSERT_EQ(scheduled.size(), before + 1);
        EXPECT_EQ(scheduled.back().category, c.expected);
        EXPECT_EQ(scheduled.back().alertBody, "Your invoice");
    }
}

}  // namespace
}  // namespace kesto
