// The 3-D Secure page's reports to its opener, the processor page in
// registration mode, and the card rows' masking and looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

#include "CardsFixture.h"
#include "tests/support/CaseNames.h"

#include "cards/CardDetailsViewController.h"
#include "cards/D3SecureVerifyViewController.h"
#include "cards/views/AddedPaymentSourceTableViewCell.h"
#include "cards/views/CardNumberMask.h"

#include "shell/LoadingOverlay.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestKit.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Stands in for the payment screen behind the page. It keeps each report in order, so a test can
// tell one report from none or two.
struct Opener : d3SecurevalidationDelegate {
    std::vector<std::pair<bool, std::string>> reports;
    // As the payment screens do: the report goes to the bank, held until it answers.
    OutcomeHold::Token bankAnswers;
    void d3SecureValidationSucceed(bool success, const std::string& id) override {
        reports.emplace_back(success, id);
        // Taken inside the call, while the page still has its own token. Taking it after the page
        // had let go would leave a moment with no hold.
        bankAnswers = OutcomeHold::shared().take();
    }
};

class ThreeDSecureTest : public CardsFixture {
protected:
    // Makes a new opener and page each time, so reports start empty. Address, delegate and flow
    // are set before presenting, since the view loads its page when it is shown.
    std::shared_ptr<D3SecureVerifyViewController> present(bool merchant) {
        opener = std::make_shared<Opener>();
        page = std::make_shared<D3SecureVerifyViewController>();
        page->setD3SecureUrl("https://issuer.test/acs?id=1");
        page->setDelegate(opener);
        page->setIsFromMerchnatPaymnet(merchant);
        nav()->topViewController()->presentViewController(ui::NavigationController::withRoot(page), false);
        settle();
        return page;
    }
    // Gives the page's own decision on an address: true lets the load go on, false means the page
    // stopped it, as it does for an outcome it acts on.
    bool go(const std::string& address) { return page->webView3DSecure()->navigate(ui::WebRequest(address)); }
    std::string redirect() { return Utils::getRedirectionURL().value_or(""); }

    std::shared_ptr<Opener> opener;
    std::shared_ptr<D3SecureVerifyViewController> page;
};

TEST_F(ThreeDSecureTest, ReportsTheIssuersOutcomeAndStopsAtTheReturnAddress) {
    // With an empty return address the tests would navigate to a bare query and prove nothing.
    ASSERT_FALSE(redirect().empty());
    present(false);
    ASSERT_EQ(page->webView3DSecure()->requestedLoads().size(), 1u);
    EXPECT_EQ(page->webView3DSecure()->requestedLoads()[0].cachePolicy, 4);
    // These 30 seconds are the limit the later tests step over, with 31 seconds in one and 28 + 3
    // in the other.
    EXPECT_EQ(page->webView3DSecure()->requestedLoads()[0].timeoutInterval, 30);
    EXPECT_TRUE(go("https://issuer.test/acs/step2"));
    // Neither of these two counts as a success: in the first the code is the sole query item, in
    // the second "ok" is in lower case. Both loads go on and nothing is reported.
    EXPECT_TRUE(go(redirect() + "?responseCode=OK"));
    EXPECT_TRUE(go(redirect() + "?tx=9&responseCode=ok"));
    EXPECT_TRUE(opener->reports.empty());
    std::string shouted = redirect();
    // The cast to unsigned char is needed because toupper is undefined for negative values. The
    // return address is matched whatever its case, unlike the response code.
    for (auto& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(go(shouted + "?netsTransactionId=77&responseCode=OK"));
    ASSERT_EQ(opener->reports.size(), 1u);
    // The id handed over is the whole first query item with its name, not just 77.
    EXPECT_EQ(opener->reports[0], std::make_pair(true, std::string("netsTransactionId=77")));
}

TEST_F(ThreeDSecureTest, CancelInTheMerchantFlowIsReportedAsAFailure) {
    present(true);
    EXPECT_FALSE(go(redirect() + "?tx=1&responseCode=Cancel"));
    ASSERT_EQ(opener->reports.size(), 1u);
    // A cancel carries no id, so tx=1 must not be passed on as if it were one.
    EXPECT_EQ(opener->reports[0], std::make_pair(false, std::string()));
}

TEST_F(ThreeDSecureTest, CancelInThePersonToPersonFlowClosesTheFlowThenTellsThePicker) {
    present(false);
    // Drops earlier posts, so the one found below can come only from this cancel.
    platform::NotificationCenter::defaultCenter().clearPosts();
    EXPECT_FALSE(go(redirect() + "?tx=1&responseCode=Cancel"));
    settle();
    // In this flow the opener hears nothing. The page closes itself and the notification carries
    // the news instead.
    EXPECT_TRUE(opener->reports.empty());
    EXPECT_FALSE(nav()->topViewController()->presentedViewController());
    bool posted = false;
    for (const auto& post : platform::NotificationCenter::defaultCenter().posts())
        posted = posted || post.name == "dismissviewValue";
    EXPECT_TRUE(posted);
}

// Her payment is under way at the issuer's page: what comes from outside
// waits from the page's opening, past its load's time-out, until the page
// ends, and the hold never lapses while the opener takes the report to the bank.
class ThePageHoldsTest;

// How the issuer's page ends, and whether its report went to the opener,
// which then holds while the bank answers.
struct PageEnding {
    const char* name;
    bool merchant;
    std::function<void(ThePageHoldsTest&)> end;
    // After the ending, true stands for one live token, the opener's, and false for none.
    bool openerHolds;
};

// Lets the test library print a case by its name in failure messages; without it the struct would
// be shown as raw bytes.
void PrintTo(const PageEnding& ending, std::ostream* out) { *out << ending.name; }

class ThePageHoldsTest : public ThreeDSecureTest, public ::testing::WithParamInterface<PageEnding> {
public:
    static std::vector<PageEnding> endings() {
        // One action serves both flows, with opposite results: the merchant flow reports to the
        // opener, which then holds, while the person-to-person flow closes and leaves no hold.
        auto cancel = [](ThePageHoldsTest& t) {
            ui::testing::tapOnScreen(t.page->navigationItem().leftBarButtonItem()->view());
        };
        return {
            {"the issuer's OK", false,
             [](ThePageHoldsTest& t) { t.go(t.redirect() + "?netsTransactionId=7&responseCode=OK"); }, true},
            {"the issuer's Cancel, merchant flow", true,
             [](ThePageHoldsTest& t) { t.go(t.redirect() + "?tx=1&responseCode=Cancel"); }, true},
            {"her Cancel, merchant flow", true, cancel, true},
            {"her Cancel closes the person-to-person flow", false, cancel, false},
            {"the issuer's Cancel closes the person-to-person flow", false,
             [](ThePageHoldsTest& t) { t.go(t.redirect() + "?tx=1&responseCode=Cancel"); }, false},
            {"the page goes", false,
             [](ThePageHoldsTest& t) {
                 // The presentation has to end first, as it keeps the page alive too. Dropping the
                 // fixture's pointer then lets the page go, and its hold must go with it though no
                 // outcome came.
                 t.nav()->topViewController()->dismissViewControllerAnimated(false);
                 t.page.reset();
             },
             false},
        };
    }
};

// Her payment is under way at the issuer's page: what comes from outside
// waits from the page's opening, past its load's time-out, until the page
// ends, and the hold never lapses while the opener takes the report to the bank.
TEST_P(ThePageHoldsTest, HerPaymentUntilItEnds) {
    const PageEnding& ending = GetParam();
    auto& hold = OutcomeHold::shared();
    // The hold is shared by the whole process, so tokens left by an earlier test would spoil the
    // exact counts below.
    OutcomeHold::resetForTests();
    present(ending.merchant);
    EXPECT_EQ(hold.liveTokens(), 1) << "the open page holds";
    // One second past the 30-second limit. The loader must be gone by then while the token stays,
    // so the hold may not be tied to the load.
    step(31);  // past the load's time-out: she is still at the page
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
    EXPECT_EQ(hold.liveTokens(), 1) << "still at the page";
    ending.end(*this);
    settle();
    // For the issuer's OK the count goes from the page's one to the opener's one. A page that kept
    // its token would leave 2, and an opener that took none would leave 0.
    EXPECT_EQ(hold.liveTokens(), ending.openerHolds ? 1 : 0);
    EXPECT_EQ(opener->bankAnswers.holds(), ending.openerHolds) << "the page let go, the opener did not";
    // Also run when the opener took no token, in which case there is nothing to give back.
    // Afterwards no hold may be left in either case.
    opener->bankAnswers.release();
    EXPECT_FALSE(hold.holding());
}

// Test names may hold only letters, digits and underscores, and these case names have spaces,
// commas and apostrophes, so they go through ByCaseName.
INSTANTIATE_TEST_SUITE_P(Endings, ThePageHoldsTest, ::testing::ValuesIn(ThePageHoldsTest::endings()),
                         kesto::testing::ByCaseName{});

TEST_F(ThreeDSecureTest, AFailedLoadTakesTheLoaderAwaySoCancelWorks) {
    present(true);
    EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr);
    // Fails the load at once instead of waiting for the time-out, so the loader has to be removed
    // by the failure itself.
    page->webView3DSecure()->failLoad({-1001, "NSURLErrorDomain", "timed out"});
    EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
    ASSERT_TRUE(ui::testing::tap(page->navigationItem().leftBarButtonItem()));
    ASSERT_EQ(opener->reports.size(), 1u);
    EXPECT_FALSE(opener->reports[0].first);
}

TEST_F(ThreeDSecureTest, APageThatNeverEndsLoadingFreesCancelAtTheTimeOut) {
    // The issuer's page itself hangs; the provider's page shown after an
    // outcome the app does not act on ("Failed") hangs.
    for (const std::string ending : {"", "?netsTransactionId=N1&responseCode=Failed"}) {
        SCOPED_TRACE(ending.empty() ? "issuer page" : ending);
        present(false);
        if (!ending.empty()) {
            // This outcome is let through, so the web view starts a load that nothing in the test
            // finishes. That load needs the time-out just as the first one does.
            ASSERT_TRUE(go(redirect() + ending));
        }
        // 28 seconds are still inside the limit of 30; the 3 more make 31. Checking on both sides
        // shows that the loader leaves because of the time-out and not earlier.
        step(28);
        EXPECT_NE(Utils::loadingOverlayViews().dimming, nullptr) << "the loader shows while the page loads";
        step(3);
        EXPECT_EQ(Utils::loadingOverlayViews().dimming, nullptr);
        EXPECT_FALSE(page->webView3DSecure()->isLoading());
        ASSERT_TRUE(ui::testing::tapOnScreen(page->navigationItem().leftBarButtonItem()->view()));
        settle();
        // The flow must be gone before the next round, which presents a new page from the same
        // screen.
        EXPECT_FALSE(nav()->topViewController()->presentedViewController()) << "Cancel closes the payment flow";
        EXPECT_TRUE(opener->reports.empty());
    }
}

TEST_F(CardsFixture, ProcessorPageInRegistrationAsksBeforeAbandoningTheSetUp) {
    auto page = std::make_shared<CardDetailsViewController>();
    page->setCardDetailScreenName(CardDetailsViewController::registration);
    page->setStrPspTransactUrlForPayment("https://psp.kesto.test/terminal?id=x y");
    push(page);
    // The address is escaped before it is loaded.
    ASSERT_EQ(page->webViewPayment()->requestedLoads().size(), 1u);
    EXPECT_EQ(page->webViewPayment()->requestedLoads()[0].url, "https://psp.kesto.test/terminal?id=x%20y");
    // Ends the first load, so what follows is judged as a later navigation and not as part of
    // opening the page.
    page->webViewPayment()->finishLoad();
    const std::string redirect = Utils::getRedirectionURL().value_or("");
    EXPECT_FALSE(page->webViewPayment()->navigate(ui::WebRequest(redirect + "?tx=1&responseCode=Cancel")));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag, 100023);
    // Answer 0 leaves the page open, and the next address is tried on the same web view.
    ASSERT_TRUE(ui::testing::answerAlert(0));
    // "responseCode=OK" as the only query item is not an outcome the page knows.
    EXPECT_FALSE(page->webViewPayment()->navigate(ui::WebRequest(redirect + "?responseCode=OK")));
    ASSERT_TRUE(ui::testing::frontmostAlert());
    EXPECT_EQ(ui::testing::frontmostAlert()->message, bridge::localized("SERVER_PROCESSING_ERROR"));
    // Neither the cancel nor the unknown outcome may register a card.
    EXPECT_TRUE(bodiesFor("REGISTER_CREDIT_CARD_URL").empty());
}

TEST(CardNumberMaskTest, MasksTheFirstFourteenCharactersAndGroupsSafely) {
    // Fourteen characters are masked in full, sixteen leave two. In the last case dashes count
    // towards the fourteen but stay as they are, and spaces are put in after the 4th, 8th and 12th
    // characters only, so the rest, "XX-1234", stays together. A number of exactly four or eight
    // gets no space at its end.
    const std::pair<const char*, const char*> cases[] = {
        {"4925000000001234", "XXXX XXXX XXXX XX34"},
        {"49250000000012", "XXXX XXXX XXXX XX"},
        {"4925000000001", "XXXX XXXX XXXX X"},
        {"49250000", "XXXX XXXX"},
        {"492500", "XXXX XX"},
        {"4925", "XXXX"},
        {"49", "XX"},
        {"", ""},
        {"4925-0000-0000-1234", "XXXX -XXX X-XX XX-1234"},
    };
    for (const auto& [number, shown] : cases) EXPECT_EQ(cards::maskedCardNumberForRow(number), shown) << number;
}

TEST(CardRowTest, ExpiredDefaultCardShowsTheDashedOutlineAndLowerCaseBrandsGetTheirLogo) {
    AddedPaymentSourceTableViewCell expired("", {{0, 0}, {320, 190}}, "11", "2019", "visa", "4925000000001234", false,
                                            true, false, true);
    EXPECT_TRUE(expired.dashedOutline());
    // The dashed outline takes the place of the solid border; with both, the gaps between the
    // dashes would be filled.
    EXPECT_EQ(expired.cardView()->layer().borderWidth, 0);
    EXPECT_EQ(expired.cardExpiryLabel()->text(), bridge::localized("CARD_EXPIRED_DISPLAY_TEXT"));
    EXPECT_FALSE(expired.btnCheckCard());

    AddedPaymentSourceTableViewCell noYear("", {{0, 0}, {320, 190}}, "11", "", "MasterCard", "", true, false, false,
                                           false);
    // Without a year the label is empty and does not show the month alone.
    EXPECT_EQ(noYear.cardExpiryLabel()->text(), "");
    EXPECT_EQ(noYear.accountNumberLabel()->text(), "");
    EXPECT_FALSE(noYear.dashedOutline());
    ASSERT_TRUE(noYear.btnCheckCard());
    EXPECT_EQ(noYear.cardView()->frame().origin.x, 40);
}

// A canvas that keeps the length and the reach of what is stroked on it.
class StrokeRecorder final : public ui::Canvas {
public:
    double length = 0;
    // The limits start inside out, so the first point stroked sets all four of them.
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    std::vector<ui::Color> colours;

    void strokeLine(ui::Point from, ui::Point to, double, const ui::Color& colour) override {
        length += std::hypot(to.x - from.x, to.y - from.y);
        reach(from);
        reach(to);
        colours.push_back(colour);
    }
    void strokeArc(ui::Point centre, double radius, double start, double end, double, const ui::Color& colour) override {
        // The angles are in radians, so radius times the angle between them is the arc's length.
        // The absolute value makes the direction of drawing irrelevant.
        length += radius * std::abs(end - start);
        // Noting the two ends is enough for a piece of a corner: within a quarter circle, the
        // furthest points in x and y are its ends.
        reach({centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)});
        reach({centre.x + radius * std::cos(end), centre.y + radius * std::sin(end)});
        colours.push_back(colour);
    }
    // Fills, texts and images are ignored, so they add nothing to the length or the reach of the
    // strokes.
    void fillRect(ui::Rect, const ui::Color&) override {}
    void fillRoundedRect(ui::Rect, double, const ui::Color&) override {}
    void strokeRoundedRect(ui::Rect, double, double, const ui::Color&) override {}
    void fillEllipse(ui::Rect, const ui::Color&) override {}
    void strokeEllipse(ui::Rect, double, const ui::Color&) override {}
    void drawText(const std::string&, const ui::Font&, const ui::Color&, ui::Rect, const ui::TextBox&) override {}
    void drawText(const ui::AttributedString&, const ui::Font&, const ui::Color&, ui::Rect, const ui::TextBox&) override {}
    void drawSymbol(const std::string&, const ui::Font&, const ui::Color&, ui::Rect) override {}
    void drawImage(const ui::Image&, ui::Rect, const std::optional<ui::Color>&, double) override {}

private:
    void reach(ui::Point p) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    }
};

TEST(CardRowTest, TheExpiredOutlineIsDashedAllAroundTheTileInsideIt) {
    const struct {
        ui::Size size;
        double radius;
    } cases[] = {{{280, 170}, 10}, {{256, 170}, 10}, {{1000, 170}, 10}, {{30, 20}, 10}, {{280, 170}, 0}};
    for (const auto& c : cases) {
        DashedOutlineView outline(ui::Rect{{0, 0}, c.size});
        outline.cornerRadius = c.radius;
        StrokeRecorder canvas;
        outline.draw(canvas);
        // Two of every three points of the way round the edge, half a line inside it.
        const double inset = outline.lineWidth / 2;
        const double w = c.size.width - 2 * inset, h = c.size.height - 2 * inset;
        // The clamp covers two of the cases. Radius 0 less the inset would be negative and becomes
        // 0. For the 30 by 20 tile, 10 less the inset is exactly half the inner height, so its
        // short sides are half circles.
        const double r = std::clamp(c.radius - inset, 0.0, std::min(w, h) / 2);
        // Each corner takes r off two sides, 8r in all, and the four quarter arcs add one full
        // circle. With square corners and no inset, 280 by 170 would give 900 around and 600 of
        // dashes.
        const double around = 2 * (w + h) - 8 * r + 2 * std::numbers::pi * r;
        // The tolerance of 3 allows for a pattern that does not divide evenly into the way round.
        EXPECT_NEAR(canvas.length, around * 2 / 3, 3) << c.size.width;
        EXPECT_NEAR(canvas.minX, inset, 0.01) << c.size.width;
        EXPECT_NEAR(canvas.minY, inset, 0.01) << c.size.width;
        EXPECT_NEAR(canvas.maxX, c.size.width - inset, 0.01) << c.size.width;
        EXPECT_NEAR(canvas.maxY, c.size.height - inset, 0.01) << c.size.width;
        // Without a stroke the loop below would check nothing and pass.
        ASSERT_FALSE(canvas.colours.empty());
        for (const auto& colour : canvas.colours) EXPECT_EQ(colour, ui::Color::rgb(231, 67, 141));
    }
}

}  // namespace
}  // namespace kesto::testing
