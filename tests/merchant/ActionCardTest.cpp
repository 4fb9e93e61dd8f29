// The invoice action card over the whole app and the in-process double: the
// picture of the choice page by language and screen, the submit button that
// takes no touches until a choice is made, the last choice sent through the
// application services' interface the shell hands out, the profile read again
// after a success and the error handler's word after a failure, and a reload
// of the choice page that keeps the choice.
#include <gtest/gtest.h>

#include <string>

#include "merchant/infocards/P2PActionCardViewController.h"
#include "model/CustomerProfile.h"
#include "platform/DeviceInfo.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/LoadingOverlay.h"
#include "shell/testing/ServiceFakes.h"
#include "tests/support/AppOverDoubleFixture.h"

namespace {

using kesto::P2PActionCardCollectionViewCellAction;
using kesto::P2PActionCardViewController;
namespace ui = platform::ui;

class ActionCardTest : public kesto::testing::AppOverDoubleFixture {
protected:
    // Order matters: the fake takes the place of the application services after the app is
    // launched and logged on, and the backend's records are cleared last, so that requests made
    // while logging on do not count when a test looks for profile reads.
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        settle();
        log = std::make_shared<kesto::testing::CallLog>();
        calls = std::make_shared<kesto::testing::FakeApplicationBMO>(log);
        kesto::AppDelegate::shared()->setApplicationBMO(calls);
        backend->clearRecords();
    }

    // Sets the answer the fake gives to an invoice status update, so it has to be called before
    // the submit button is tapped. The tests use 9000 for success and 5000 for failure.
    void answerWith(const char* code) {
        calls->invoiceAnswer = std::make_shared<kesto::ResponseInfo>();
        calls->invoiceAnswer->setResponseCode(std::string(code));
    }
    // Presents a new card over the current top screen and counts its closing callback in closed.
    // The returned pointer keeps the controller alive, so a test can still question it after the
    // card has gone.
    std::shared_ptr<P2PActionCardViewController> show() {
        auto screen = std::make_shared<P2PActionCardViewController>();
        screen->showActiveActionCardDetailsOnViewController(nav()->topViewController(), [this] { ++closed; });
        settle();
        return screen;
    }
    // Moves to the choice page with the first page's button.
    std::shared_ptr<P2PActionCardCollectionViewCellAction> choicePage(const std::shared_ptr<P2PActionCardViewController>& screen) {
        // This helper returns a value, so it cannot use the ASSERT macros, which need a void
        // function. It records a failure and returns null instead, and callers must assert on the
        // result before using the page.
        auto first = std::dynamic_pointer_cast<kesto::P2PActionCardCollectionViewCell>(screen->cellForPage(0));
        EXPECT_TRUE(first);
        if (!first) return nullptr;
        EXPECT_TRUE(ui::testing::tap(first->actionCardNextOrSubmitButton));
        settle();
        EXPECT_EQ(screen->newPage(), 1);
        // Fetched after settle, once the move to page 1 is done. The cast gives null if that page
        // holds another kind of cell.
        return std::dynamic_pointer_cast<P2PActionCardCollectionViewCellAction>(screen->cellForPage(1));
    }
    static std::string pictureOf(const std::shared_ptr<ui::Button>& button) {
        auto picture = button->imageForState(ui::ControlStateNormal);
        return picture ? picture->name() : "";
    }

    // Shared with the fake, which writes its calls here; the tests read them back as text, such as
    // "bmo.updateReceiveInvoiceStatus false".
    std::shared_ptr<kesto::testing::CallLog> log;
    std::shared_ptr<kesto::testing::FakeApplicationBMO> calls;
    int closed = 0;
};

// The choice page on each phone: its picture as high as the picture drawn for
// that screen (30 points lower on the 3.5-inch one), and the two choices
// above the submit button, not under it.
TEST_F(ActionCardTest, TheChoicesStandAboveTheSubmitButtonOnEveryPhone) {
    struct Case {
        ui::Size page;
        double pictureHeight;
    };
    for (const Case& c : {Case{{320, 480}, 90}, Case{{320, 568}, 120}, Case{{375, 667}, 120}, Case{{414, 736}, 120}}) {
        SCOPED_TRACE(std::to_string(c.page.height));
        auto page = std::make_shared<P2PActionCardCollectionViewCellAction>();
        // The cell is laid out on its own, without the app's collection view, so the page size is
        // the sole input that varies. The comparisons below allow edges to touch but not to
        // overlap.
        page->layoutForSize(c.page);
        EXPECT_DOUBLE_EQ(page->actionCardImageView->frame().height(), c.pictureHeight);
        EXPECT_LE(page->actionCardImageView->frame().maxY(), page->actionCardTitleLabel->frame().minY());
        EXPECT_LE(page->actionCardDescriptionLabel->frame().maxY(), page->selectiveInvoiceOptInOutBaseView->frame().minY());
        EXPECT_LE(page->selectiveInvoiceOptInOutBaseView->frame().maxY(), page->actionCardNextOrSubmitButton->frame().minY());
    }
}

TEST_F(ActionCardTest, TheChoicePictureFollowsTheAppsLanguageAndTheScreen) {
    struct Case {
        const char* localisation;
        double height;
        const char* picture;
    };
    const std::vector<Case> cases = {
        {"nb", 568, "infocard_Invoice_NO"},      {"nb-NO", 480, "infocard_Invoice_NO_4s"},
        {"da", 667, "infocard_Invoice_NO"},      {"en", 568, "infocard_Invoice_EN"},
        {"en-GB", 480, "infocard_Invoice_EN_4s"}, {"", 736, "infocard_Invoice_NO"},
    };
    // Two independent choices make the name: a localisation starting with en gives EN and the
    // others here, the empty one included, give NO; height 480 adds _4s.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.localisation) + " on " + std::to_string(c.height));
        EXPECT_EQ(P2PActionCardViewController::invoicePictureName(c.localisation, c.height), c.picture);
    }
    // The app's language is the first of its own localisations (English and
    // Norwegian) that the phone prefers, not the phone's first language.
    struct Phone {
        std::vector<std::string> languages;
        const char* picture;
    };
    // Danish shows the difference from the table above. The name function maps da to NO, but a
    // phone preferring da-DK and then en-GB gets EN, because the app has no Danish localisation
    // and English is the next match. With no match at all, as for de-DE, English is used.
    const std::vector<Phone> phones = {
        {{"en-GB"}, "infocard_Invoice_EN"},
        {{"nb-NO", "en-GB"}, "infocard_Invoice_NO"},
        {{"da-DK", "en-GB"}, "infocard_Invoice_EN"},
        {{"sv-SE", "nb-NO"}, "infocard_Invoice_NO"},
        {{"de-DE"}, "infocard_Invoice_EN"},
    };
    for (const auto& phone : phones) {
        SCOPED_TRACE(phone.languages.front());
        // Set before the card is shown, since the picture is chosen from the languages in force as
        // the page is built.
        platform::DeviceInfo::current().setPreferredLanguages(phone.languages);
        auto page = choicePage(show());
        ASSERT_TRUE(page);
        ASSERT_TRUE(page->actionCardImageView->image());
        EXPECT_EQ(page->actionCardImageView->image()->name(), phone.picture);
        // Takes this round's card down so that the next round presents a new one from the same top
        // screen.
        nav()->topViewController()->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(ActionCardTest, SubmitTakesNoTouchesUntilAChoiceAndSendsTheLastChoice) {
    answerWith("9000");
    auto screen = show();
    // The status is 3 while nothing is chosen, 1 after opting in and 2 after opting out.
    EXPECT_EQ(screen->optedInOutStatus(), 3);
    auto page = choicePage(screen);
    ASSERT_TRUE(page);
    EXPECT_DOUBLE_EQ(page->actionCardNextOrSubmitButton->alpha(), 0.4);
    EXPECT_FALSE(page->actionCardNextOrSubmitButton->userInteractionEnabled());
    (void)ui::testing::tap(page->actionCardNextOrSubmitButton);  // the touch goes to what lies behind
    // Calls the handler directly, past the disabled button, so the handler's own refusal to send
    // without a choice is tested as well as the blocked touch.
    screen->infocardNextOrFinishButtonTapped();
    settle();
    EXPECT_TRUE(log->entries().empty()) << "nothing is sent without a choice";
    EXPECT_EQ(nav()->presentedViewController(), screen);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(pictureOf(page->invoiceOptInButton), "uncheckBold");
    EXPECT_EQ(pictureOf(page->invoiceOptOutButton), "uncheckNormal");

    EXPECT_TRUE(ui::testing::tap(page->invoiceOptInButton));
    EXPECT_EQ(screen->optedInOutStatus(), 1);
    EXPECT_EQ(pictureOf(page->invoiceOptInButton), "checked-black");
    EXPECT_TRUE(ui::testing::tap(page->invoiceOptOutButton));
    EXPECT_EQ(screen->optedInOutStatus(), 2);
    EXPECT_EQ(pictureOf(page->invoiceOptInButton), "uncheckBold");
    EXPECT_EQ(pictureOf(page->invoiceOptOutButton), "checked-black");
    EXPECT_DOUBLE_EQ(page->actionCardNextOrSubmitButton->alpha(), 1.0);

    EXPECT_TRUE(ui::testing::tap(page->actionCardNextOrSubmitButton));
    settle();
    // Opting in was tapped first and opting out last, so a single call with false proves that the
    // earlier choice was replaced and not sent.
    EXPECT_EQ(log->entries(), std::vector<std::string>{"bmo.updateReceiveInvoiceStatus false"});
    EXPECT_NE(nav()->presentedViewController(), screen) << "the card closes at once";
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(recordsFor("profile/getProfileInfoV02").size(), 1u) << "a success reads the profile again";
    EXPECT_FALSE(ui::testing::frontmostAlert());
    EXPECT_TRUE(kesto::Utils::loadingOverlayViews().dimming == nullptr) << "the loader is gone";

    // The card is already closed, but screen still holds the controller. A second call must not
    // reach the services again.
    screen->infocardNextOrFinishButtonTapped();
    settle();
    EXPECT_EQ(log->entries().size(), 1u) << "the card is sent once";
}

TEST_F(ActionCardTest, AFailedAnswerIsToldAndTheProfileIsNotReadAgain) {
    answerWith("5000");
    auto screen = show();
    auto page = choicePage(screen);
    ASSERT_TRUE(page);
    EXPECT_TRUE(ui::testing::tap(page->invoiceOptInButton));
    EXPECT_TRUE(ui::testing::tap(page->actionCardNextOrSubmitButton));
    settle();
    EXPECT_EQ(log->entries(), std::vector<std::string>{"bmo.updateReceiveInvoiceStatus true"});
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(recordsFor("profile/getProfileInfoV02").empty());
    EXPECT_TRUE(ui::testing::frontmostAlert()) << "the error handler speaks";
    EXPECT_TRUE(kesto::Utils::loadingOverlayViews().dimming == nullptr);
    // The alert is answered so that it does not stay in front when the test ends.
    EXPECT_TRUE(ui::testing::answerAlert(0));
    settle();
}

TEST_F(ActionCardTest, ReloadingTheChoicePageKeepsTheChoice) {
    auto screen = show();
    auto page = choicePage(screen);
    ASSERT_TRUE(page);
    EXPECT_TRUE(ui::testing::tap(page->invoiceOptInButton));
    // reloadData is followed by a forced layout so that the cells are in place before page 1 is
    // asked for again. The cell is fetched anew because the earlier pointer may no longer be the
    // one on screen; the choice has to come from the controller, not from the old cell's buttons.
    screen->actionCardCollectionView()->reloadData();
    screen->actionCardCollectionView()->layoutIfNeeded();
    auto reloaded = std::dynamic_pointer_cast<P2PActionCardCollectionViewCellAction>(screen->cellForPage(1));
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(pictureOf(reloaded->invoiceOptInButton), "checked-black");
    EXPECT_EQ(pictureOf(reloaded->invoiceOptOutButton), "uncheckNormal");
    EXPECT_TRUE(reloaded->actionCardNextOrSubmitButton->userInteractionEnabled());
    EXPECT_DOUBLE_EQ(reloaded->actionCardNextOrSubmitButton->alpha(), 1.0);
}

}  // namespace
