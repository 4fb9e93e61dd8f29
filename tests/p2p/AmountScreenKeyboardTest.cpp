// The amount screen with the keyboard as she meets it: the message area, with
// the card or account line at its foot, stands on the keyboard whatever its
// height while the amount stays in sight; Next puts the keyboard away and the
// screen gives it back to her last input when she returns; and a payment to a
// person whose outcome is unknown is told as a notice on every road that pays
// one.
#include <gtest/gtest.h>

#include <ostream>

#include "SendMoneyFixture.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "shell/LoadingOverlay.h"
#include "shell/ViewUtilities.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestTexts.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

class AmountScreenKeyboardTest : public SendMoneyFixture {
protected:
    static ui::Rect windowRect(const ui::View& view) {
        const ui::Point origin = view.convertToWindow({0, 0});
        return {origin, view.bounds().size};
    }
    // Whole between the navigation bar and the keyboard (the screen's foot
    // while the keyboard is down).
    ::testing::AssertionResult inSight(const char* what, const ui::View& view) const {
        const double top = windowRect(*flow->navigationBar()).maxY();
        const double bottom = ui::Keyboard::isVisible() ? ui::Keyboard::frame().minY() : ui::Screen::mainBounds().maxY();
        const ui::Rect at = windowRect(view);
        if (at.minY() >= top - 0.01 && at.maxY() <= bottom + 0.01) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << what << " spans " << at.minY() << " to " << at.maxY()
                                             << "; she sees " << top << " to " << bottom;
    }
    // The line she types on (the text's last, where the caret stands) lies
    // whole inside the box's visible part: nothing of it under the border.
    static ::testing::AssertionResult caretLineInSight(const ui::TextView& box) {
        const double bottom = Utils::contentHeightOfTextView(box) - box.textContainerInset().bottom;
        const double top = bottom - ui::TextMeasure::lineHeight(box.font());
        const double shownTop = box.contentOffset().y;
        const double shownBottom = box.contentOffset().y + box.frame().height();
        if (top >= shownTop - 0.01 && bottom <= shownBottom + 0.01) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "her line spans " << top << " to " << bottom << " of the text; the box shows "
                                             << shownTop << " to " << shownBottom;
    }
    void expectAllInSight() const {
        EXPECT_TRUE(inSight("the amount field", *amount->txtFiledPrice()));
        EXPECT_TRUE(inSight("the message box", *amount->textviewMessage()));
        EXPECT_TRUE(inSight("the card line", *amount->baseViewForAccountLabel()));
    }
};

TEST_F(AmountScreenKeyboardTest, TheCardLineStandsOnTheKeyboardWhateverItsHeightAndTheMessageBoxGrows) {
    openAmountScreen(person(1));
    typeAmount("100");
    ASSERT_TRUE(ui::Keyboard::isVisible()) << "the amount field has the keyboard";
    {
        SCOPED_TRACE("the keyboard the amount field raised");
        expectAllInSight();
    }
    // A keyboard frame change moves the message area with it.
    for (double height : {300.0, 180.0, ui::Keyboard::heightForScreen(ui::Screen::mainBounds().height())}) {
        SCOPED_TRACE("a keyboard " + std::to_string(height) + " points high");
        ui::Keyboard::show(ui::Keyboard::frameOfHeight(height));
        run();
        expectAllInSight();
    }
    // Her message grows the box line by line up to its largest; the card
    // line stays on the keyboard and the amount in sight.
    const auto box = amount->textviewMessage();
    ASSERT_TRUE(box->becomeFirstResponder());
    const double oneLine = box->frame().height();
    for (int line = 1; line <= 8; ++line) {
        SCOPED_TRACE(std::to_string(line) + " lines typed");
        box->insertText(line == 1 ? "Middag" : "\nlinje");
        EXPECT_TRUE(caretLineInSight(*box));
    }
    run();
    EXPECT_GT(box->frame().height(), oneLine + 20) << "the box grew with her lines";
    EXPECT_LT(box->frame().height(), 80 + 10 + 0.01) << "up to its largest";
    EXPECT_GT(box->contentOffset().y, 0) << "past its largest the box scrolls its text";
    {
        SCOPED_TRACE("eight lines typed");
        expectAllInSight();
    }
    // Lines taken away again: the box scrolls back with them, her first line in sight.
    for (int key = 0; key < 6 * 6; ++key) box->deleteBackward();
    EXPECT_TRUE(caretLineInSight(*box));
    EXPECT_EQ(box->contentOffset().y, 0);
    ui::Keyboard::hide();
    run();
    SCOPED_TRACE("the keyboard gone");
    EXPECT_TRUE(inSight("the picture", *amount->imgUser())) << "the content is back at its top";
    expectAllInSight();
}

TEST_F(AmountScreenKeyboardTest, NextPutsTheKeyboardAwayAndItComesBackToHerLastInputWhenSheReturns) {
    const struct {
        const char* amount;
        bool previewOpens;  // else the invalid-amount alert
    } cases[] = {{"100", true}, {"1,5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("amount ") + c.amount);
        openAmountScreen(person(1));
        typeAmount(c.amount);
        const auto box = amount->textviewMessage();
        ASSERT_TRUE(box->becomeFirstResponder());
        box->insertText("Middag");
        amount->nextButtonClick();
        EXPECT_FALSE(ui::Keyboard::isVisible()) << "gone at once, under the loader too";
        EXPECT_FALSE(box->isFirstResponder());
        EXPECT_TRUE(inSight("the card line", *amount->baseViewForAccountLabel()));
        run();
        EXPECT_FALSE(ui::Keyboard::isVisible());
        if (c.previewOpens) {
            ASSERT_NE(preview(), nullptr);
            flow->popViewControllerAnimated(false);
            run();
            EXPECT_TRUE(box->isFirstResponder()) << "back on the amount screen, the box has the keyboard again";
            EXPECT_TRUE(ui::Keyboard::isVisible());
            expectAllInSight();
        } else {
            EXPECT_EQ(alertShown(), text("INVALID_AMOUNT"));
        }
        root->dismissViewControllerAnimated(false);
        run();
        ui::AlertCenter::reset();
    }
}

// A road that pays a person: its name and the person's kind of item.
struct PersonRoad {
    const char* name;
    int kind;
};

void PrintTo(const PersonRoad& road, std::ostream* out) { *out << road.name; }

const PersonRoad kPersonRoads[] = {{"a payment", 1}, {"a request's accept", 5}, {"a settlement", 3}};

class AnUnknownOutcomeTest : public AmountScreenKeyboardTest, public ::testing::WithParamInterface<PersonRoad> {};

TEST_P(AnUnknownOutcomeTest, IsANoticeOnTheRoad) {
    const PersonRoad& road = GetParam();
    auto who = person(road.kind);
    if (road.kind != 1) {
        who->objP2pTransactionHistory = std::make_shared<P2pTransactionHistory>();
        who->objP2pTransactionHistory->strTransactionAmount = std::string("250.00");
        who->objP2pTransactionHistory->strRequestId = std::string("5501");
    }
    if (road.kind == 3) who->enumAplicationNavigation = 6;
    openAmountScreen(who);
    if (road.kind == 1) typeAmount("250");
    amount->nextButtonClick();
    run();
    ASSERT_NE(preview(), nullptr);
    sim::BackendDouble::Fault dropped;  // the bank may have paid; no answer says so
    dropped.dropConnection = true;
    dropped.once = true;
    env.backend->setFault(road.kind == 3 ? "/p2pMobileWebService/splitBillPayment/makePayment"
                                         : "/p2pMobileWebService/payment/makePaymentV02",
                          dropped);
    preview()->makePayment();
    run();
    const auto alert = ui::AlertCenter::shared().frontmost();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), text("ALERT_TITLE_TEXT"));
    EXPECT_EQ(alert->message(), text("PAYMENT_OUTCOME_UNKNOWN"));
}

INSTANTIATE_TEST_SUITE_P(EveryRoadThatPaysAPerson, AnUnknownOutcomeTest, ::testing::ValuesIn(kPersonRoads),
                         kesto::testing::ByCaseName{});

}  // namespace
}  // namespace kesto::testing
