// The walkthrough as a new customer meets it: the app put together by AppMain
// and launched against the back-end double (in-process, on the virtual
// clock), the bundled tutorial feed read one second after the screen loads,
// pages flicked one at a time with the indicator following, the pages' texts
// in the device's language and their pictures, and the two ways on.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "onboarding/recovery/ReactivateViewContoller.h"

#include "onboarding/DemoViewController.h"
#include "WTDC/WTDCManager.h"
#include "onboarding/registration/CustomerIdentificationViewController.h"
#include "onboarding/registration/TermsAndConditionViewController.h"

#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellServices.h"

#include "backend/Utils/ServiceRequest.h"

#include "platform/DeviceInfo.h"
#include "platform/ManualExecutor.h"
#include "platform/PercentDecoding.h"
#include "platform/Resources.h"
#include "platform/testing/TemporaryFolder.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/testing/UiTestKit.h"

#include "tests/support/AppOverDoubleFixture.h"

namespace kesto {
namespace {

namespace ui = platform::ui;

class WalkthroughTest : public testing::AppOverDoubleFixture {
protected:
    void SetUp() override { start(); }

    // A pair's value of an event string, percent-decoded.
    static std::string pairIn(const std::string& event, const std::string& name) {
        const std::string key = "&" + name + "=";
        const size_t at = ("&" + event).find(key);
        if (at == std::string::npos) return "";
        const size_t begin = at + key.size() - 1;
        const std::string encoded = event.substr(begin, event.find('&', begin) - begin);
        return platform::percentDecoded(encoded, platform::PercentDecoding::brokenEscapeKept).value_or("");
    }

    // The screen events the analytics library holds, as "title: event name"
    // (WT.ti and WT.ev), once what it queued is stored.
    static std::vector<std::string> eventsTheLibraryReceived() {
        auto manager = WTDCManager::sharedInstance();
        manager->drainEventQueue();
        std::vector<std::string> events;
        if (!manager->store()) return events;
        for (const auto& row : manager->store()->allEvents()) {
            const std::string value = row.value.value_or("");
            if (value.rfind("dcsuri=%2Fapplication", 0) == 0) continue;
            events.push_back(pairIn(value, "WT.ti") + ": " + pairIn(value, "WT.ev"));
        }
        return events;
    }

    void start() {
        AppEnvironment::Options options;
        if (feedFolder) options.resourceFolder = feedFolder->path();
        launchApp(options);
        // The session chain runs; the walkthrough becomes the root.
        for (int i = 0; i < 400 && !shownAndSettled(); ++i) step(0.01);
        ASSERT_TRUE(shownAndSettled()) << ui::TextDump::ofApplication();
    }

    std::shared_ptr<DemoViewController> demo() const {
        auto n = nav();
        return n && !n->viewControllers().empty()
                   ? std::dynamic_pointer_cast<DemoViewController>(n->viewControllers().front())
                   : nullptr;
    }
    bool shownAndSettled() const { return demo() && Utils::loadingOverlayViews().dimming == nullptr; }
    // Waits for the feed (it answers one second after the screen loaded).
    void readFeed() { step(1.1); }
    void flick(double velocity) {
        ui::Application::shared()->drag(demo()->carouselView()->contentView(), {160, 200}, {velocity < 0 ? -120.0 : 120.0, 0},
                                        {velocity, 0});
        step(1.0);
    }
    // The texts of the page on screen (its caption), from the dump's view of it.
    std::vector<std::string> captionOf(int index) const {
        std::vector<std::string> texts;
        auto page = demo()->carouselView()->itemViewAtIndex(index);
        if (!page) return texts;
        for (const auto& label : ui::testing::findAll<ui::Label>(page)) texts.push_back(label->text());
        return texts;
    }
    std::string pictureOf(int index) const {
        auto page = demo()->carouselView()->itemViewAtIndex(index);
        auto picture = page ? ui::testing::findFirst<ui::ImageView>(page) : nullptr;
        return picture && picture->image() ? picture->image()->name() : "";
    }

    // The texts the carousel's pages draw, each with what shows of its letters
    // (what the carousel's clipping leaves of them).
    std::vector<ui::DrawnPiece> captionsDrawn() const {
        std::vector<ui::DrawnPiece> texts;
        const ui::View* carousel = demo()->carouselView().get();
        for (auto& piece : ui::recordApplication()) {
            if (piece.kind != ui::DrawnPiece::Kind::Text) continue;
            if (std::find(piece.ancestors.begin(), piece.ancestors.end(), carousel) == piece.ancestors.end()) continue;
            piece.ink = ui::intersectionOf(piece.ink, piece.clip);
            if (!piece.ink.isEmpty()) texts.push_back(piece);
        }
        return texts;
    }

    // The pages' titles among them (the one-line labels of the captions).
    static std::vector<ui::DrawnPiece> titlesAmong(const std::vector<ui::DrawnPiece>& texts) {
        std::vector<ui::DrawnPiece> titles;
        for (const auto& text : texts) {
            const auto* label = dynamic_cast<const ui::Label*>(text.view);
            if (label && label->numberOfLines() == 1) titles.push_back(text);
        }
        return titles;
    }

    std::unique_ptr<platform::testing::TemporaryFolder> feedFolder;
};

TEST_F(WalkthroughTest, AFreshInstallShowsTheIntroductionThenTheFeedsPages) {
    auto screen = demo();
    EXPECT_FALSE(ShellServices::shared().sessionPresence->idleLogoutArmed());
    EXPECT_EQ(screen->carouselView()->numberOfItems(), 1);
    EXPECT_EQ(screen->pageControl()->numberOfPages(), 1);
    EXPECT_EQ(captionOf(0), (std::vector<std::string>{"Welcome to Kesto",
                                                      "Pay, ask for money and split bills with the people you "
                                                      "know, straight from your phone."}));
    EXPECT_EQ(pictureOf(0), "img1.jpg");
    step(0.8);
    EXPECT_EQ(screen->carouselView()->numberOfItems(), 1);
    step(0.3);
    EXPECT_EQ(screen->arrListOfObject().size(), 3u);
    EXPECT_EQ(screen->carouselView()->numberOfItems(), 4);
    EXPECT_EQ(screen->pageControl()->numberOfPages(), 4);
    EXPECT_EQ(screen->pageControl()->currentPage(), 0);
    EXPECT_TRUE(ui::AlertCenter::shared().visible().empty());
    // The carousel's geometry: a 3:4 page above a 35-point indicator.
    EXPECT_EQ(screen->carouselView()->frame(), (ui::Rect{0, 0, 320, 320.0 / 3 * 4}));
    EXPECT_EQ(screen->pageControl()->frame(), (ui::Rect{0, 320.0 / 3 * 4, 320, 35}));
}

TEST_F(WalkthroughTest, AFlingMovesOnePageAndTheIndicatorFollows) {
    readFeed();
    auto screen = demo();
    for (int page = 1; page <= 3; ++page) {
        flick(-800);
        EXPECT_EQ(screen->carouselView()->currentItemIndex(), page);
        EXPECT_EQ(screen->pageControl()->currentPage(), page);
        EXPECT_DOUBLE_EQ(screen->carouselView()->scrollOffset(), page);
    }
    // Past the last page nothing moves.
    flick(-3000);
    EXPECT_EQ(screen->pageControl()->currentPage(), 3);
    // A hard fling back still moves one page.
    flick(4000);
    EXPECT_EQ(screen->pageControl()->currentPage(), 2);
    // The indicator only shows the position.
    EXPECT_FALSE(screen->pageControl()->userInteractionEnabled());
}

// A page's picture is looked up off the main loop and may come long after the
// page is shown. Pages without their pictures are see-through but for their
// captions: they are drawn where the carousel places them, side by side as
// the finger moves them, so no page's texts are ever drawn over another's.
TEST_F(WalkthroughTest, PagesAreDrawnSideBySideHoweverLateTheirPicturesArrive) {
    // The feed is read; no picture look-up has run.
    environment->advance(1.1);
    auto screen = demo();
    ASSERT_EQ(screen->carouselView()->numberOfItems(), 4);
    const double width = screen->carouselView()->bounds().width();
    bool sideBySide = false;
    for (int page = 1; page <= 3; ++page) {
        ui::Application::shared()->drag(screen->carouselView()->contentView(), {160, 200}, {-120, 0}, {-800, 0});
        for (int frame = 0; frame < 60; ++frame) {
            environment->advance(1.0 / 60);
            ASSERT_EQ(pictureOf(page), "") << "the picture is still on its way";
            const auto texts = captionsDrawn();
            for (std::size_t a = 0; a < texts.size(); ++a) {
                for (std::size_t b = a + 1; b < texts.size(); ++b) {
                    EXPECT_FALSE(texts[a].ink.intersects(texts[b].ink))
                        << "\"" << texts[b].text << "\" drawn over \"" << texts[a].text << "\" at offset "
                        << screen->carouselView()->scrollOffset();
                }
            }
            // Half way, two pages' titles show a page's width apart.
            const auto titles = titlesAmong(texts);
            if (titles.size() == 2) {
                EXPECT_NEAR(std::abs(titles[0].viewRect.minX() - titles[1].viewRect.minX()), width, 0.5);
                sideBySide = true;
            }
        }
        EXPECT_EQ(screen->carouselView()->currentItemIndex(), page);
        // At rest only the page shown is drawn, where the carousel stands.
        const auto atRest = titlesAmong(captionsDrawn());
        ASSERT_EQ(atRest.size(), 1u);
        EXPECT_NEAR(atRest[0].viewRect.minX(), 0, 0.5);
    }
    EXPECT_TRUE(sideBySide);
    // The pictures come at last, each to its own page.
    executor->drain();
    environment->advance(0);
    EXPECT_EQ(pictureOf(3), "tutorial_split.jpg");
    EXPECT_EQ(pictureOf(2), "tutorial_request.jpg");
}

TEST_F(WalkthroughTest, EachPageShowsItsOwnEntryInTheDevicesLanguage) {
    readFeed();
    // The default device prefers Norwegian.
    EXPECT_EQ(captionOf(1), (std::vector<std::string>{
                                "Betal en venn", "Send penger til hvem som helst i kontaktene dine med bare mobilnummeret."}));
    // Over and back across more pages than the carousel keeps loaded.
    for (int i = 0; i < 3; ++i) flick(-800);
    for (int i = 0; i < 3; ++i) flick(800);
    for (int i = 0; i < 2; ++i) flick(-800);
    EXPECT_EQ(captionOf(2).front(), "Be om penger");
    EXPECT_EQ(pictureOf(2), "tutorial_request.jpg");
    EXPECT_EQ(captionOf(1).front(), "Betal en venn");
    EXPECT_EQ(pictureOf(1), "tutorial_pay.jpg");
    EXPECT_EQ(captionOf(3).front(), "Del regningen");
    EXPECT_EQ(pictureOf(3), "tutorial_split.jpg");
    flick(800);
    flick(800);
    EXPECT_EQ(captionOf(0).front(), "Welcome to Kesto");
    EXPECT_EQ(demo()->carouselView()->itemViewAtIndex(0)->tag(), DemoViewController::kIntroductionTag);
    // Only the current page is on screen in the dump.
    const std::string dump = ui::TextDump::ofApplication();
    EXPECT_NE(dump.find("Welcome to Kesto"), std::string::npos);
    EXPECT_EQ(dump.find("Betal en venn"), std::string::npos) << dump;
}

struct LanguageCase {
    const char* language;
    const char* title;
};
void PrintTo(const LanguageCase& language, std::ostream* out) { *out << language.language; }

class WalkthroughLanguageTest : public WalkthroughTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(WalkthroughLanguageTest, PicksEnglishWhenTheFirstLanguageIsEnglish) {
    platform::DeviceInfo::current().setPreferredLanguages({GetParam().language, "nb-NO"});
    readFeed();
    EXPECT_EQ(captionOf(1).front(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Languages, WalkthroughLanguageTest,
                         ::testing::Values(LanguageCase{"nb", "Betal en venn"}, LanguageCase{"en-GB", "Pay a friend"},
                                           LanguageCase{"EN", "Pay a friend"}, LanguageCase{"sv-SE", "Betal en venn"}));

TEST_F(WalkthroughTest, SignUpOpensTheCustomerIdentification) {
    readFeed();
    ASSERT_TRUE(ui::testing::tap(demo()->signUpButton()));
    step(0.5);
    EXPECT_NE(std::dynamic_pointer_cast<CustomerIdentificationViewController>(nav()->topViewController()), nullptr);
    EXPECT_EQ(eventsTheLibraryReceived(), (std::vector<std::string>{"Open Kesto New: Sign Up"}));
}

TEST_F(WalkthroughTest, TheLogInActionOpensTheRegistrationsTerms) {
    readFeed();
    demo()->LoginBtnAction();
    step(0.5);
    EXPECT_NE(std::dynamic_pointer_cast<TermsAndConditionViewController>(nav()->topViewController()),
              nullptr);
    EXPECT_EQ(nav()->viewControllers().size(), 2u);
}

TEST_F(WalkthroughTest, SignUpWithoutNetworkStaysWithAnAlert) {
    readFeed();
    environment->network()->setReachable(false);
    ASSERT_TRUE(ui::testing::tap(demo()->signUpButton()));
    auto alert = ui::testing::frontmostAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Error");
    EXPECT_EQ(alert->message, "No network connection. Check your connection and try again.");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(AppDelegate::shared()->sharedAlertView(), ui::AlertCenter::shared().frontmost());
    EXPECT_EQ(nav()->topViewController(), demo());
    EXPECT_TRUE(eventsTheLibraryReceived().empty());
}

TEST_F(WalkthroughTest, ExistingUserOpensTheReactivation) {
    readFeed();
    environment->network()->setReachable(false);  // no network check on this road
    ASSERT_TRUE(ui::testing::tap(demo()->existingUserButton()));
    step(0.5);
    auto reactivation = std::dynamic_pointer_cast<ReactivateViewContoller>(nav()->topViewController());
    ASSERT_NE(reactivation, nullptr);
    EXPECT_EQ(reactivation->reactivateScreenDetails(), 0);
    // The walkthrough gives the screen a back button titled "Back"; the screen
    // puts its own cancel button there when it loads, which also leads back.
    EXPECT_EQ(reactivation->openerBackTitle(), "Back");
    auto back = reactivation->navigationItem().leftBarButtonItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title(), "Cancel");
    EXPECT_EQ(eventsTheLibraryReceived(), (std::vector<std::string>{"Open Kesto New: Existing User"}));
    ASSERT_TRUE(ui::testing::tap(back));
    EXPECT_EQ(nav()->topViewController(), demo());
}

class WalkthroughUnreadableFeedTest : public WalkthroughTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        feedFolder = std::make_unique<platform::testing::TemporaryFolder>("kesto-feed");
        for (const auto& entry : std::filesystem::directory_iterator(platform::Resources::defaultFolder())) {
            if (entry.path().filename() != "getTutorial.xml")
                std::filesystem::copy(entry.path(), feedFolder->path() / entry.path().filename());
        }
        if (std::string(GetParam()) != "(missing)") std::ofstream(feedFolder->path() / "getTutorial.xml") << GetParam();
        start();
    }
};

TEST_P(WalkthroughUnreadableFeedTest, LeavesTheIntroductionAloneAndSaysNothing) {
    readFeed();
    step(5);
    EXPECT_EQ(demo()->carouselView()->numberOfItems(), 1);
    EXPECT_EQ(demo()->pageControl()->numberOfPages(), 1);
    EXPECT_TRUE(ui::AlertCenter::shared().visible().empty());
    flick(-800);
    EXPECT_EQ(demo()->carouselView()->currentItemIndex(), 0);
    EXPECT_EQ(captionOf(0).front(), "Welcome to Kesto");
}

INSTANTIATE_TEST_SUITE_P(Feeds, WalkthroughUnreadableFeedTest,
                         ::testing::Values("(missing)", "", "<feed><entry><titleEN>cut off", "<feed></feed>",
                                           "<rss><entry><titleEN>x</titleEN></entry></rss>"));

TEST(WalkthroughSmallScreenTest, IsSquareAndUsesTheSmallPictures) {
    AppEnvironment::Options options;
    options.screen = platform::DeviceInfo::Screen{320, 480, 2};
    AppEnvironment environment(options);
    auto executor = std::make_shared<platform::ManualExecutor>();
    platform::BackgroundExecutor::setShared(executor);
    AppMain::registerScreens();
    AppMain::registerImages();
    AppDelegate::shared()->setIPhoneType(std::string("iPhone4s"));
    AppDelegate::shared()->setRatioHeight(1.0);
    auto screen = std::make_shared<DemoViewController>();
    auto nav = ui::NavigationController::withRoot(screen);
    ui::testing::show(nav);
    environment.advance(1.1);
    executor->drain();
    environment.advance(0.5);
    EXPECT_EQ(screen->carouselView()->frame().size, (ui::Size{320, 320}));
    EXPECT_EQ(screen->existingUserButton()->frame().y(), screen->signUpButton()->frame().maxY() + 10);
    screen->carouselView()->setCurrentItemIndex(1);
    executor->drain();
    environment.advance(0.1);
    auto picture = ui::testing::findFirst<ui::ImageView>(screen->carouselView()->itemViewAtIndex(1));
    ASSERT_TRUE(picture && picture->image());
    EXPECT_EQ(picture->image()->name(), "iPhone4_tutorial_pay.jpg");
    auto intro = ui::testing::findFirst<ui::ImageView>(screen->carouselView()->itemViewAtIndex(0));
    ASSERT_TRUE(intro && intro->image());
    EXPECT_EQ(intro->image()->name(), "iPhone4_img1.jpg");
}

}  // namespace
}  // namespace kesto
