// The expense screens' own rules: the split screen's bar in each state, what
// Done writes into the rows and what Cancel puts back, its typing limits; the
// payer list (only the administrator chooses, never a member who is done);
// and the burden list comparison of the expense entry screen.
#include <gtest/gtest.h>

#include "SplitBillTestSupport.h"
#include "app/AppMain.h"
#include "foundation/ReplyText.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "splitbill/SplitBillReading.h"
#include "splitbill/screens/ExpensesViewController.h"
#include "splitbill/screens/GroupMemberStatuslistViewController.h"
#include "splitbill/screens/SplitAmountViewController.h"
#include "splitbill/screens/SplitEntryRows.h"
#include "tests/support/TestTexts.h"

namespace {

namespace ui = platform::ui;
using kesto::ExpensesBO;
using kesto::SplitAmountViewController;
using platform::Decimal;
using platform::Value;

// The fixture keeps one expense that the helpers and the split screen share: the screen writes
// into it, and the tests read mode, remaining amount and rows back from it. openSplit replaces it
// on each call, so a test that loops over cases starts each one with fresh rows.
class ExpenseScreensTest : public kesto::testing::SplitBillScreenTest {
protected:
    // A new expense of `total` split equally among members 1, 2 and 3, on the split screen.
    std::shared_ptr<SplitAmountViewController> openSplit(const std::string& total) {
        // The three members enter with equal burdens of zero. The totals used with this helper,
        // 300 and 30, divide evenly by three, so the equal split leaves no odd øre to place.
        openGroup(ids({"1", "2", "3"}), {{"1", "0"}, {"2", "0"}, {"3", "0"}});
        expense = std::make_shared<ExpensesBO>();
        expense->strTotalAmount = total;
        expense->intDisbutionValue = ExpensesBO::kEqually;
        expense->getAllexpensesList();
        // The expense has its total, mode and shares before the screen gets it. The Cancel test
        // relies on this: the rows it expects back are those that stand here.
        expense->spiltEqually(total, true);
        auto split = std::make_shared<SplitAmountViewController>();
        split->setObjExpensesBO(expense);
        root->pushViewController(split, false);
        // The returned view is dropped; the call is there so that the screen has its view before
        // the table is laid out and rows are asked for their fields.
        split->view();
        split->splitEquallyTableView()->layoutIfNeeded();
        return split;
    }
    // Segment 0 is the equal split, 1 by amount and 2 by percentage. The value-changed event is
    // sent by hand to stand for the tap, and the table is laid out again because each way of
    // splitting has its own kind of row. A field fetched before the switch should not be used
    // after it.
    static void choose(SplitAmountViewController& split, int segment) {
        split.splitEquallySgmntCntrl()->setSelectedSegmentIndex(segment);
        split.splitEquallySgmntCntrl()->sendActionsForControlEvents(ui::ControlEventValueChanged);
        split.splitEquallyTableView()->layoutIfNeeded();
    }
    // Keys go in one at a time because the typing limits judge each key. The result of insertText
    // is ignored here, so a refused key passes silently; tests about refusal call insertText
    // themselves. The assertion on a missing field leaves this helper, not the calling test.
    static void type(SplitAmountViewController& split, int row, const std::string& text) {
        auto field = split.fieldOfRow(row);
        ASSERT_TRUE(field) << row;
        for (char c : text) field->insertText(std::string(1, c));
    }
    // Writes the rows as one string, each with a sign for active or not, its stored amount and a
    // space. Amounts of 100, 200 and 0 with the last member out give "+100 +200 -0 ", trailing
    // space included. The text is not normalised, so 150 and 150.00 count as different.
    std::string rows() const {
        std::string out;
        for (const auto& row : expense->arrExpensesDistribution) {
            out += kesto::ReplyText::businessObjects.textOrEmpty(row, "isActive") == "true" ? "+" : "-";
            // A row without the key gives "none", which keeps it apart from a row whose amount is
            // present but empty or zero.
            const Value* amount = row.find("amount");
            out += amount ? kesto::ReplyText::businessObjects.textOrEmpty(amount) : std::string("none");
            out += " ";
        }
        return out;
    }

    // Also held by the split screen after openSplit, so what is read here is what the screen has
    // written, with no copying back.
    std::shared_ptr<ExpensesBO> expense;
};

// barFor is called without a screen, since it needs just the mode, the remaining amount and the
// total. The equal split is given 50 remaining on purpose: it must still show the total, because
// that mode ignores the remainder.
TEST_F(ExpenseScreensTest, TheBarTellsWhatIsLeftOrTooMuchInEachMode) {
    struct Case {
        long mode;
        const char* remaining;
        // 2 means something is left, 0 means too much is given out, and 1 means the split adds up.
        // The sign of the remaining amount decides between them, except in the equal split.
        int state;
        // The thousands separator is a no-break space in UTF-8. The literals are cut right after
        // it because a hex escape takes in every hex digit that follows, so the zeros of "000,00"
        // would otherwise become part of the escape.
        const char* text;
    } cases[] = {
        {ExpensesBO::kByAmount, "50", 2, "Remaining kr 50,00 of kr 1\xC2\xA0" "000,00"},
        {ExpensesBO::kByAmount, "-50", 0, "Too much by kr 50,00 of kr 1\xC2\xA0" "000,00"},
        {ExpensesBO::kByAmount, "0", 1, "TOTAL kr 1\xC2\xA0" "000,00"},
        {ExpensesBO::kByPercentage, "20", 2, "20,00 %"},
        {ExpensesBO::kByPercentage, "0", 1, "TOTAL kr 1\xC2\xA0" "000,00"},
        {ExpensesBO::kEqually, "50", 1, "TOTAL kr 1\xC2\xA0" "000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.remaining);
        const auto bar = SplitAmountViewController::barFor(c.mode, Decimal::fromString(c.remaining), "1000");
        EXPECT_EQ(bar.state, c.state);
        EXPECT_EQ(bar.text, c.text);
        EXPECT_EQ(bar.background, c.state == 2   ? ui::Color::rgb(238, 238, 238)
                                  : c.state == 0 ? ui::Color::rgb(232, 221, 229)
                                                 : ui::Color::rgb(225, 237, 238));
    }
    // Too much by percentage keeps its minus sign.
    const auto over = SplitAmountViewController::barFor(ExpensesBO::kByPercentage, Decimal::fromString("-10"), "1000");
    EXPECT_EQ(over.state, 0);
    EXPECT_NE(over.text.find("10,00 %"), std::string::npos);
    // The last "10,00" must not stand at the very start, so something has to come before the
    // number. A plain "10,00 %" would pass the check above and fail here.
    EXPECT_NE(over.text.rfind("10,00"), 0u);
}

// Runs the whole path from segment and keys to bar, Done button, rows and notification, with a
// total of 300. The bar and the button must agree: Done is enabled in state 1 and disabled in
// states 0 and 2.
TEST_F(ExpenseScreensTest, DoneWritesTheSplitOnlyWhenItAddsUp) {
    struct Case {
        const char* name;
        int segment;
        std::vector<std::string> typed;
        bool doneEnabled;
        int barState;
        // Typed amounts are stored as typed, while percentages are turned into kroner with two
        // decimals: 50, 30 and 20 % of 300 give 150.00, 90.00 and 60.00. A member left empty
        // becomes inactive in both ways, but holds 0 by amount and no amount at all by percentage.
        const char* rowsAfterDone;  // nullptr: Done is not pressed
        long modeAfterDone;
    } cases[] = {
        {"equally, everyone in", 0, {}, true, 1, "+100 +100 +100 ", ExpensesBO::kEqually},
        {"by amount, 100 each", 1, {"100", "100", "100"}, true, 1, "+100 +100 +100 ", ExpensesBO::kByAmount},
        {"by amount, one left empty", 1, {"100", "200", ""}, true, 1, "+100 +200 -0 ", ExpensesBO::kByAmount},
        {"by amount, 150 and 200 of 300", 1, {"150", "200", ""}, false, 0, nullptr, 0},
        {"by amount, 100 of 300", 1, {"100", "", ""}, false, 2, nullptr, 0},
        {"by percentage, 50 30 20", 2, {"50", "30", "20"}, true, 1, "+150.00 +90.00 +60.00 ", ExpensesBO::kByPercentage},
        {"by percentage, one left at 0", 2, {"50", "50", ""}, true, 1, "+150.00 +150.00 -none ", ExpensesBO::kByPercentage},
        {"by percentage, 120 in all", 2, {"60", "60", ""}, false, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto split = openSplit("300");
        choose(*split, c.segment);
        for (size_t row = 0; row < c.typed.size(); ++row) type(*split, static_cast<int>(row), c.typed[row]);
        EXPECT_EQ(split->isDoneEnabled(), c.doneEnabled);
        // The expected text is worked out from the expense's own mode and remainder, before Done
        // is pressed. This works because the screen updates both while she types. The state is
        // checked against the table as well, so label and expense cannot be wrong together
        // unnoticed: 150 and 200 of 300 leave -50, hence state 0.
        const auto bar = SplitAmountViewController::barFor(expense->intDisbutionValue, expense->getRemainingAmount(), "300");
        EXPECT_EQ(bar.state, c.barState);
        EXPECT_EQ(split->amountInfoLabel()->text(), bar.text);
        if (!c.rowsAfterDone) continue;
        // Posts from earlier cases may still be in the center, so the count is taken just before
        // Done. Without it, the last name could be the one a previous case left behind.
        const size_t posted = platform::NotificationCenter::defaultCenter().posts().size();
        split->navigationItem().rightBarButtonItem()->fire();
        EXPECT_EQ(rows(), c.rowsAfterDone);
        EXPECT_EQ(expense->intDisbutionValue, c.modeAfterDone);
        const auto names = platform::NotificationCenter::defaultCenter().postedNames();
        // This must stop the test on failure, since back() on an empty list is undefined.
        ASSERT_GT(names.size(), posted);
        EXPECT_EQ(names.back(), "isValueModified");
    }
}

// The amounts typed, 250 and 50, add up to 300, so Cancel is tried on a split that Done would have
// accepted. The mode on the expense changes as soon as the segment does, which is why Cancel has
// to restore it as well as the rows.
TEST_F(ExpenseScreensTest, CancelPutsTheModeAndRowsBackAndTellsNobody) {
    auto split = openSplit("300");
    const std::string before = rows();
    choose(*split, 1);
    type(*split, 0, "250");
    type(*split, 1, "50");
    // Counted after the typing, so that the comparison at the end covers what Cancel itself posts
    // and nothing the keys may have caused.
    const size_t posted = platform::NotificationCenter::defaultCenter().posts().size();
    split->navigationItem().leftBarButtonItem()->fire();
    EXPECT_EQ(expense->intDisbutionValue, ExpensesBO::kEqually);
    EXPECT_EQ(rows(), before);
    for (const auto& name : platform::NotificationCenter::defaultCenter().postedNames())
        EXPECT_NE(name, "isValueModified");
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().posts().size(), posted);
}

// The label beside the box shows the other measure: kroner when she types percentages, a
// percentage when she types amounts. Of 30 kr, 1 % is 0,30 and shows as a bare 0 with its unit, 10
// % is 3,00, and 15 kr is 50 %.
TEST_F(ExpenseScreensTest, ARowUnderOneKroneOrOnePercentKeepsItsUnit) {
    auto split = openSplit("30");
    // The cell is looked up on each call, because switching the mode gives the row another kind of
    // cell. The cast must also succeed for percentage rows, whose label is read first.
    auto label = [&](int row) {
        auto cell = std::dynamic_pointer_cast<kesto::ExpensesManuallyTableViewCell>(
            split->splitEquallyTableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->amountLabel->text() : std::string("no row");
    };
    const std::string kr = kesto::testing::text("Kr");
    choose(*split, 2);
    type(*split, 0, "1");   // 0,30 kr
    type(*split, 1, "10");  // 3,00 kr
    EXPECT_EQ(label(0), kr + " 0");
    EXPECT_EQ(label(1), kr + " 3,00");
    // The fields start empty after the switch. If the 10 typed as a percentage were still in the
    // second row, adding 15 could not come out as 50 %.
    choose(*split, 1);
    type(*split, 0, "0");   // nothing: 0 %
    type(*split, 1, "15");  // 50 %
    EXPECT_EQ(label(0), "0 %");
    EXPECT_EQ(label(1), "50,00 %");

    // Each way has its own row: the box's unit is "Kr" by amount, " %" by percentage.
    auto unit = [&](int row) {
        auto cell = split->splitEquallyTableView()->cellForRowAtIndexPath({0, row});
        // The percentage cell is tried first because it also passes the cast to the amount cell,
        // as the label helper above depends on. In the other order every percentage row would be
        // reported as an amount row.
        auto byPercentage = std::dynamic_pointer_cast<kesto::ExpensesPercentageTableViewCell>(cell);
        if (byPercentage) return "percentage row: " + byPercentage->percentLabel->text();
        auto byAmount = std::dynamic_pointer_cast<kesto::ExpensesManuallyTableViewCell>(cell);
        return byAmount ? "amount row: " + byAmount->KrLabel->text() : std::string("no row");
    };
    EXPECT_EQ(unit(0), "amount row: Kr");
    choose(*split, 2);
    EXPECT_EQ(unit(0), "percentage row:  %");
    EXPECT_EQ(unit(1), "percentage row:  %");
}

// A key is judged on what the field holds before it, and against that field alone. The second row
// takes 299 although the first already holds all 300.
TEST_F(ExpenseScreensTest, TypingStopsAtTheTotalAndAtSixCharacters) {
    auto split = openSplit("300");
    choose(*split, 1);
    type(*split, 0, "300");
    EXPECT_FALSE(split->fieldOfRow(0)->insertText("1")) << "the total is reached";
    EXPECT_FALSE(split->fieldOfRow(1)->insertText("a")) << "no digit";
    type(*split, 1, "299");
    // 299 is still under 300, so the key is taken and the field becomes 2990. The overshoot is
    // then left to the bar: 300 and 2990 of 300 is too much, state 0.
    EXPECT_TRUE(split->fieldOfRow(1)->insertText("0")) << "judged on the value before the key";
    EXPECT_EQ(split->fieldOfRow(1)->text(), "2990");
    EXPECT_EQ(SplitAmountViewController::barFor(expense->intDisbutionValue, expense->getRemainingAmount(), "300").state, 0);
    choose(*split, 2);
    // By percentage the length is what stops the typing here. The sixth character is taken at a
    // value far above the total of 300, which would have refused it by amount.
    type(*split, 2, "12345");
    EXPECT_TRUE(split->fieldOfRow(2)->insertText("6"));
    EXPECT_FALSE(split->fieldOfRow(2)->insertText("7")) << "a seventh character";
}

TEST_F(ExpenseScreensTest, TheAmountBarStandsOnTheKeyboardAndTheRowsScrollFromUnderIt) {
    auto split = openSplit("300");
    choose(*split, 1);
    auto bar = split->viewDetailAmount();
    const auto barInWindow = [&] {
        // The bar is measured in window coordinates, the ones the keyboard frame is compared in;
        // its own frame is relative to its parent. The lambda measures anew on each call, so it
        // follows the bar as it moves.
        const ui::Point origin = bar->convertToWindow({0, 0});
        return ui::Rect{origin.x, origin.y, bar->frame().width(), bar->frame().height()};
    };
    const ui::Rect atRest = barInWindow();
    const ui::Rect keyboard = ui::Keyboard::frameOfHeight(236);
    // A precondition: if the bar already stood clear of the keyboard, the checks below would pass
    // without it having moved.
    ASSERT_GT(atRest.maxY(), keyboard.y()) << "the bar starts where a keyboard would cover it";

    // The field must have the focus before the keyboard is shown, as it would when she taps into a
    // row.
    ASSERT_TRUE(split->fieldOfRow(2)->becomeFirstResponder());
    ui::Keyboard::show(keyboard);
    EXPECT_NEAR(barInWindow().maxY(), keyboard.y(), 1e-9);
    EXPECT_EQ(barInWindow().height(), 50);
    EXPECT_EQ(barInWindow().width(), split->view()->frame().width());
    // The bottom inset is the keyboard's height of 236 plus a fixed 90, so the last rows can be
    // scrolled clear of both keyboard and bar.
    EXPECT_EQ(split->splitEquallyTableView()->contentInset().bottom, 236 + 90);
    // She can still read what is left while she types.
    type(*split, 2, "100");
    EXPECT_NE(split->amountInfoLabel()->text().find("200"), std::string::npos) << split->amountInfoLabel()->text();

    // The keyboard goes: the bar back at the bottom, the rows keep their room.
    ui::Keyboard::hide();
    EXPECT_EQ(barInWindow(), atRest);
    EXPECT_EQ(split->splitEquallyTableView()->contentInset().bottom, 236 + 90);

    // Choosing the equal split puts the bar back at the bottom as well.
    ui::Keyboard::show(keyboard);
    // The keyboard is still up at this point, so it is the change of mode, not a hide, that brings
    // the bar down.
    choose(*split, 0);
    EXPECT_EQ(barInWindow(), atRest);
    ui::Keyboard::hide();
}

// Each case taps one row and checks three things: whether a payer was posted, whether an alert
// came up, and which member carries the mark afterwards. A member who is not the administrator
// gets no alert either; the tap simply has no effect.
TEST_F(ExpenseScreensTest, OnlyTheAdministratorChoosesThePayerAndNeverOneWhoIsDone) {
    struct Case {
        const char* name;
        bool loggedInIsAdmin;
        int row;
        bool posted;
        bool alert;
        int markedRow;
    } cases[] = {
        {"a member who is not the administrator", false, 1, false, false, 0},
        {"the administrator picks a member who is done", true, 2, false, true, 0},
        {"the administrator picks another member", true, 1, true, false, 1},
        {"the administrator picks the current payer", true, 0, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An alert left by the previous case would otherwise be counted as this one's.
        ui::AlertCenter::reset();
        // Exactly one of the first two members is the administrator, depending on the case, so the
        // group has one even when the logged-in member is not.
        std::vector<kesto::testing::MemberSpec> members{{"1", true, c.loggedInIsAdmin, false, "Kari Nordmann"},
                                                        {"2", false, !c.loggedInIsAdmin, false, "Ola Hansen"},
                                                        {"3", false, false, true, "Ingrid Berg"}};
        auto group = openGroup(members);
        // Member 1 starts as the payer. That makes row 0 the current payer, and a refused tap must
        // leave the mark there.
        group->arrGroupParticipant->at(0)->isSeleted = true;
        std::shared_ptr<kesto::GroupParticipantBO> chosen;
        // The address of this variable identifies the observer when it is removed. The callback
        // writes to a local of this loop pass, so it has to be removed before the pass ends.
        int token = 0;
        platform::NotificationCenter::defaultCenter().addObserver(&token, "whopaidThisKey", nullptr,
                                                                  [&](const platform::Notification& note) {
                                                                      chosen = note.userObject<kesto::GroupParticipantBO>(
                                                                          "selectParticipant");
                                                                  });
        auto list = std::make_shared<kesto::GroupMemberStatuslistViewController>();
        root->pushViewController(list, false);
        list->view();
        list->didSelectRowAtIndexPath(*list->tblListOfMember(), {0, c.row});
        platform::NotificationCenter::defaultCenter().removeObserver(&token);
        EXPECT_EQ(chosen != nullptr, c.posted);
        if (chosen) {
            // Compared by pointer: the notification carries the group's own participant, not a
            // copy with the same id.
            EXPECT_EQ(chosen, group->arrGroupParticipant->at(static_cast<size_t>(c.row)));
        }
        EXPECT_EQ(ui::AlertCenter::shared().frontmost() != nullptr, c.alert);
        int marked = 0;
        for (size_t i = 0; i < group->arrGroupParticipant->size(); ++i)
            if (group->arrGroupParticipant->at(i)->isSeleted) {
                ++marked;
                EXPECT_EQ(static_cast<int>(i), c.markedRow);
            }
        // Exactly one mark may remain, so choosing another member must clear the old payer's mark
        // as well as set the new one.
        EXPECT_EQ(marked, 1);
        root->popToRootViewControllerAnimated(false);
    }
}

// Two lists are equal when they hold the same members with the same amounts. Amounts compare by
// value, so "0" equals "0.00". A missing member or a different amount makes them unequal, two null
// lists are equal, and null does not equal a filled list.
TEST_F(ExpenseScreensTest, BurdenListsCompareByMemberAndAmountInAnyOrder) {
    auto list = [](std::vector<std::pair<std::string, std::string>> entries) {
        auto made = std::make_shared<kesto::GroupBurdenList>();
        for (const auto& [id, amount] : entries)
            made->push_back(std::make_shared<kesto::GroupBurdenEntry>(
                kesto::GroupBurdenEntry{id, "G1", Decimal::fromString(amount)}));
        return made;
    };
    using Screen = kesto::ExpensesViewController;
    // Deliberately out of member order. The comparison gets the shared list itself, so sorting it
    // in place would show in the check at the end.
    const auto a = list({{"2", "0.01"}, {"1", "0"}, {"3", "0.02"}});
    EXPECT_TRUE(Screen::checkEqualsWithBurdenArray(a, list({{"1", "0.00"}, {"3", "0.02"}, {"2", "0.01"}})));
    EXPECT_FALSE(Screen::checkEqualsWithBurdenArray(a, list({{"1", "0"}, {"2", "0.02"}, {"3", "0.02"}})));
    EXPECT_FALSE(Screen::checkEqualsWithBurdenArray(a, list({{"1", "0"}, {"2", "0.01"}})));
    EXPECT_FALSE(Screen::checkEqualsWithBurdenArray(a, nullptr));
    EXPECT_TRUE(Screen::checkEqualsWithBurdenArray(nullptr, nullptr));
    EXPECT_TRUE(Screen::checkEqualsWithBurdenArray(list({}), list({})));
    // The group's own list keeps its order: the next split picks from it.
    EXPECT_EQ(a->front()->participantID, "2");
}

}  // namespace

namespace {

using platform::testing::FakeReply;

// The entry screen runs here over a fake network, so the tests can decide how each burden fetch
// ends and count what is sent. The burden list is fetched when the screen opens and again when
// Next is pressed.
class ExpenseEntryCallsTest : public kesto::testing::SplitBillScreenOverFakeTest {
protected:
    // A new expense of 100 kr, "Ved", by the customer in a group of three,
    // whose burden list was fetched when the screen opened.
    std::shared_ptr<kesto::ExpensesViewController> openEntry() {
        auto group = openGroup(ids({"1", "2", "3"}));
        // The counter is shared with the matcher, which is still called after this function has
        // returned; a plain local would be gone by then.
        auto first = std::make_shared<int>(0);
        fake->respond(
            [first](const platform::UrlRequest& r) {
                // Matches the first burden fetch and no later one. The URL is tested first, so
                // other requests do not use up the count. The check made at Next falls through to
                // whatever default reply the test has set.
                return r.url.ends_with("SplitBillExpense/fetchGroupBurden") && (*first)++ == 0;
            },
            FakeReply::body(200, R"({"errorCode":"9000","splitBillGroupBurdenViewDTOLst":[)"
                                 R"({"participantID":"1","groupID":"G1","amount":"0"},)"
                                 R"({"participantID":"2","groupID":"G1","amount":"0"},)"
                                 R"({"participantID":"3","groupID":"G1","amount":"0"}]})"));
        auto entry = std::make_shared<kesto::ExpensesViewController>();
        entry->setExpenseType(0);
        entry->setSelectScreenDetail(0);
        entry->setObjSeletedGroupParticipant(group->getLoginUser());
        root->presentViewController(ui::NavigationController::withRoot(entry), false);
        // Lets the opening fetch be answered before anything is typed.
        run();
        for (char c : std::string("100")) entry->amountField()->insertText(std::string(1, c));
        entry->descriptionField()->becomeFirstResponder();
        entry->descriptionField()->insertText("Ved");
        return entry;
    }
};

TEST_F(ExpenseEntryCallsTest, ABurdenCheckThatFailsSendsNothingAndKeepsTheBurdenList) {
    auto entry = openEntry();
    ASSERT_TRUE(entry->firstFetchDone());
    auto group = kesto::GroupBO::groupShardInstance();
    ASSERT_EQ(group->arrBurdenOnGroup->size(), 3u);
    // An earlier check left a list equal to the group's, as a successful one does.
    group->arrBurdenOnGroupIntegrityCheck = std::make_shared<kesto::GroupBurdenList>(*group->arrBurdenOnGroup);
    // The opening fetch has used up its own reply, so this failure is what the check at Next will
    // meet.
    fake->setDefaultReply(FakeReply::failure(platform::UrlErrorCode::networkConnectionLost));
    ui::AlertCenter::reset();
    entry->nextButtonClick();
    run();
    // The check list left from before still equals the group's. A screen that compared the two
    // without regard to the failed call would send the expense here.
    EXPECT_EQ(sentTo("SplitBillExpense/addExpense"), 0u);
    EXPECT_EQ(group->arrBurdenOnGroup->size(), 3u);
    const auto alert = ui::AlertCenter::shared().frontmost();
    ASSERT_TRUE(alert);
    // The customer must be told of the failed call, not that the distribution has changed, since
    // nothing was learned about it.
    EXPECT_NE(alert->message(), kesto::testing::text("CONFIRMATION_MESSAGE_DISTRIBUTION_INVALID"));
    // Next has to be usable again, because the same screen is used for the second attempt below.
    EXPECT_TRUE(entry->isNextEnabled());

    // The check answers: the expense goes out.
    fake->setDefaultReply(FakeReply::body(200, R"({"errorCode":"9000","splitBillGroupBurdenViewDTOLst":[)"
                                               R"({"participantID":"1","groupID":"G1","amount":"0"},)"
                                               R"({"participantID":"2","groupID":"G1","amount":"0"},)"
                                               R"({"participantID":"3","groupID":"G1","amount":"0"}]})"));
    ui::AlertCenter::reset();
    // The list now returned equals the one the group kept through the failure, so the expense goes
    // out. The count of one covers both attempts.
    entry->nextButtonClick();
    run();
    EXPECT_EQ(sentTo("SplitBillExpense/addExpense"), 1u);
}

// The order of events matters: the screen opens with an old list, the expense is saved while both
// fetches are pending, and then the answers arrive. The shares sent must follow the confirmed list
// and not the one the amount was first split by.
TEST_F(ExpenseEntryCallsTest, AnEqualSplitSavedBeforeTheBurdenListArrivedFollowsTheListConfirmed) {
    // The group still holds the list of an earlier visit; since then Kari
    // (1) has absorbed two øre and Ola (2) and Ingrid (3) one each.
    auto group = openGroup(ids({"1", "2", "3"}), {{"3", "0"}, {"1", "0.01"}, {"2", "0.01"}});
    FakeReply now = FakeReply::body(200, R"({"errorCode":"9000","splitBillGroupBurdenViewDTOLst":[)"
                                         R"({"participantID":"1","groupID":"G1","amount":"0.02"},)"
                                         R"({"participantID":"2","groupID":"G1","amount":"0.01"},)"
                                         R"({"participantID":"3","groupID":"G1","amount":"0.01"}]})");
    // The entry's own fetch and the check at Save both answer late, in that order.
    now.held = true;
    answer("SplitBillExpense/fetchGroupBurden", now);
    auto entry = std::make_shared<kesto::ExpensesViewController>();
    entry->setExpenseType(0);
    entry->setSelectScreenDetail(0);
    entry->setObjSeletedGroupParticipant(group->getLoginUser());
    root->presentViewController(ui::NavigationController::withRoot(entry), false);
    run();
    // 101 over three is 33.66 each, 100.98 in all, which leaves two øre. The old list has Ingrid
    // (3) and Kari (1) first, the new one Ola (2) and Ingrid (3), so the two lists give different
    // results.
    for (char c : std::string("101")) entry->amountField()->insertText(std::string(1, c));
    entry->descriptionField()->becomeFirstResponder();
    entry->descriptionField()->insertText("Buss");
    entry->nextButtonClick();
    run();
    // Until here neither fetch has been answered, so Save was pressed with just the old list at
    // hand.
    fake->releaseHeld();
    run();
    ASSERT_EQ(sentTo("SplitBillExpense/addExpense"), 1u);
    std::string body;
    for (const auto& request : fake->requests())
        if (request.url.ends_with("SplitBillExpense/addExpense")) body.assign(request.body.begin(), request.body.end());
    // Ola and Ingrid, first in the order confirmed, take the two leftover øre.
    EXPECT_NE(body.find(R"("burden":"2#0.01$3#0.01")"), std::string::npos) << body;
}

}  // namespace

namespace {

using platform::testing::FakeReply;

// Opens an expense that already exists, with its shares and burdens coming from the fake bank. The
// shares in the reply are the same whatever total is passed, so tests with other totals should
// judge the amount field and Save, not the rows.
class StoredExpenseTest : public kesto::testing::SplitBillScreenOverFakeTest {
protected:
    // A stored expense of `total`, "Leiebil", paid by the customer and split
    // equally among members 1, 2 and 3, opened from her expenses page.
    std::shared_ptr<kesto::ExpensesViewController> openStored(const std::string& total) {
        auto group = openGroup(ids({"1", "2", "3"}));
        // 33.34, 33.33 and 33.33 make 100.00. Member 1 carries the odd øre, which agrees with the
        // burden of 0.01 given for her.
        answer("SplitBillExpense/fetchAllExpenseDistribution",
               FakeReply::body(200, R"({"errorCode":"9000","splitBillExpenseUserMappingViewDTOLst":[)"
                                    R"({"splitBillParticipantId":1,"amount":"33.34","isActive":"Y"},)"
                                    R"({"splitBillParticipantId":2,"amount":"33.33","isActive":"Y"},)"
                                    R"({"splitBillParticipantId":3,"amount":"33.33","isActive":"Y"}],)"
                                    R"("splitBillGroupBurdenViewDTOLst":[)"
                                    R"({"participantID":"1","groupID":"G1","amount":"0.01"},)"
                                    R"({"participantID":"2","groupID":"G1","amount":"0"},)"
                                    R"({"participantID":"3","groupID":"G1","amount":"0"}]})"));
        auto stored = std::make_shared<ExpensesBO>();
        stored->strTotalAmount = total;
        stored->strIndividualShareAmount = total;
        stored->strExpenseName = "Leiebil";
        stored->strExpenseID = "9170";
        stored->strDistributionMode = "100";
        stored->intDisbutionValue = ExpensesBO::kEqually;
        stored->strSplitBillParticipantId = "1";
        auto entry = std::make_shared<kesto::ExpensesViewController>();
        // Both settings are 1 for a stored expense, where the tests of a new expense use 0.
        entry->setExpenseType(1);
        entry->setSelectScreenDetail(1);
        entry->setObjSeletedGroupParticipant(group->getLoginUser());
        entry->setObjSeletedExpenses(stored);
        root->pushViewController(entry, false);
        run();
        return entry;
    }
};

// The bank keeps a total with its øre; the amount field takes whole kroner,
// so a whole total shows as its kroner and the expense can be saved as it
// stands, while a total with øre is shown as the bank gave it.
TEST_F(StoredExpenseTest, AWholeStoredTotalShowsAsItsKronerAndSavesAgain) {
    const struct {
        const char* stored;
        const char* shown;
        bool saves;
    } cases[] = {
        {"100.00", "100", true},
        {"250", "250", true},
        {"100.50", "100.50", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ui::AlertCenter::reset();
        auto entry = openStored(c.stored);
        // The opening fetches must be over before requests are counted, or a late one could be
        // taken for the check that Save makes.
        ASSERT_TRUE(entry->firstFetchDone());
        EXPECT_EQ(entry->amountField()->text(), c.shown);
        // Past the amount check, Save asks the bank for the group burden first.
        const size_t checksBefore = sentTo("SplitBillExpense/fetchGroupBurden");
        entry->nextButtonClick();
        run();
        const auto alert = ui::AlertCenter::shared().frontmost();
        if (c.saves) {
            // Other alerts are allowed here, since the case is about the amount being accepted.
            // The pointer is tested first because there may be no alert at all.
            EXPECT_FALSE(alert && alert->message() == kesto::testing::text("INVALID_AMOUNT"));
            EXPECT_EQ(sentTo("SplitBillExpense/fetchGroupBurden"), checksBefore + 1);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message(), kesto::testing::text("INVALID_AMOUNT"));
            // A total with øre is refused before anything is sent, so the count stays where it
            // was.
            EXPECT_EQ(sentTo("SplitBillExpense/fetchGroupBurden"), checksBefore);
        }
        // Returns to the root screen and lets pending work finish, so that the next case opens its
        // expense from the same starting point.
        root->popToRootViewControllerAnimated(false);
        run();
    }
}

}  // namespace
