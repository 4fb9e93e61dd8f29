// The service-down screen's layout, texts and its one button.
#include <ostream>
#include <string>

#include "LaunchFixture.h"

#include "model/Look.h"
#include "shell/KestoDownViewController.h"
#include "shell/ShellUtilities.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

class ServiceDownScreenTest : public LaunchFixture {};

struct LayoutCase {
    double height;
    double width;
    float ratio;
};

// Each ratio is the height over 480 to two decimals: 568 / 480 = 1.183 gives 1.18 and 736 / 480 =
// 1.533 gives 1.53. The widths must agree with those setScreenHeight() picks for the same heights.
const LayoutCase kLayoutCases[] = {{480, 320, 1.0f}, {568, 320, 1.18f}, {736, 414, 1.53f}};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase; failures then show a case as 320x568.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

class LayoutFollowsTheHeightRatioTest : public ServiceDownScreenTest,
                                        public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutFollowsTheHeightRatioTest, OnTheScreen) {
    const LayoutCase& c = GetParam();
    // The screen size and the image are in place before launch() and before the screen is built.
    // The image's height of 50 equals the image view height expected below.
    setScreenHeight(c.height);
    ui::ImageRegistry::shared().add("sad_smiley", {64, 50});
    launch();
    // A wrong ratio stops the test here, because the scaled positions below would all fail with
    // it. They use the app's own float widened to double, so the expectations start from the same
    // rounded value.
    ASSERT_FLOAT_EQ(app->ratioHeight(), c.ratio);
    const double r = app->ratioHeight();

    auto screen =
        std::dynamic_pointer_cast<KestoDownViewController>(Utils::getViewControllerObjectFromStoryBoard(kKestoDownViewController));
    ASSERT_NE(screen, nullptr);
    auto view = screen->view();
    const double w = c.width;
    const double h = c.height;

    EXPECT_EQ(view->backgroundColor(), ui::Color::whiteColor());
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(view->subviews()[0], screen->fullView());
    EXPECT_EQ(screen->fullView()->frame(), (ui::Rect{{0, 0}, {w, h}}));
    // The data view is the middle third of the screen: at height 480 it starts at 160 and is 160
    // high.
    EXPECT_EQ(screen->dataView()->frame(), (ui::Rect{{0, h / 3}, {w, h / 3}}));
    // Comparing whole vectors pins the order of the subviews as well as which ones there are, so
    // adding or reordering a view means changing these lists.
    EXPECT_EQ(screen->fullView()->subviews(),
              (std::vector<std::shared_ptr<ui::View>>{screen->btnNavigation(), screen->dataView()}));
    EXPECT_EQ(screen->dataView()->subviews(),
              (std::vector<std::shared_ptr<ui::View>>{screen->infoLabel(), screen->kestoImageView(),
                                                      screen->infoLabel1(), screen->infoLabel2(),
                                                      screen->infoLabel3()}));

    EXPECT_EQ(screen->infoLabel()->frame(), (ui::Rect{{0, 0}, {w, 20}}));
    EXPECT_EQ(screen->kestoImageView()->frame(), (ui::Rect{{0, 20 * r}, {w, 50}}));
    EXPECT_EQ(screen->kestoImageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(screen->kestoImageView()->image()->name(), "sad_smiley");
    // Only the image's offset scales with the ratio; its height of 50 and the gap of 10 stay
    // fixed. At ratio 1 the three lines start at 80, 100 and 120, at ratio 1.18 the first starts
    // at about 83.6.
    const double firstLine = 20 * r + 50 + 10;
    EXPECT_EQ(screen->infoLabel1()->frame(), (ui::Rect{{0, firstLine}, {w, 20}}));
    EXPECT_EQ(screen->infoLabel2()->frame(), (ui::Rect{{0, firstLine + 20}, {w, 20}}));
    EXPECT_EQ(screen->infoLabel3()->frame(), (ui::Rect{{0, firstLine + 40}, {w, 20}}));

    // The button's top lies 90 points above the bottom at ratio 1, higher on
    // taller phones.
    auto button = screen->btnNavigation();
    // For the 414 by 736 screen the top is 736 - 90 * 1.53, about 598.3, and the width is 364,
    // leaving 25 points on each side.
    EXPECT_EQ(button->frame(), (ui::Rect{{25, h - 90 * r}, {w - 50, 45}}));
    EXPECT_TRUE(button->exclusiveTouch());
    EXPECT_EQ(button->backgroundColor(), look::kBrand);
    EXPECT_DOUBLE_EQ(button->layer().cornerRadius, 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutFollowsTheHeightRatioTest, ::testing::ValuesIn(kLayoutCases),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                             // The cast to int matters: std::to_string of a double gives
                             // "480.000000", and a dot is not allowed in a test name. Names must
                             // also be unique, so two cases may not share a whole-number height.
                             return "Height" + std::to_string(static_cast<int>(info.param.height));
                         });

// The fixture loads no texts table, so a text reads as its key and comparing with the key shows
// which one the screen asked for.
TEST_F(ServiceDownScreenTest, TextsComeFromTheirKeys) {
    launch();
    auto screen =
        std::dynamic_pointer_cast<KestoDownViewController>(Utils::getViewControllerObjectFromStoryBoard(kKestoDownViewController));
    ASSERT_NE(screen, nullptr);
    // The returned view is not needed; it is asked for before the labels are read.
    screen->view();
    struct Expected {
        std::shared_ptr<ui::Label> label;
        const char* text;
    };
    const Expected labels[] = {
        {screen->infoLabel(), "KESTO_DOWN_SORRY_MESSAGE"},
        {screen->infoLabel1(), "KESTO_DOWN_REMAINING_MESSAGE_INFO1"},
        {screen->infoLabel2(), "KESTO_DOWN_REMAINING_MESSAGE_INFO2"},
        {screen->infoLabel3(), ""},
    };
    for (const auto& e : labels) {
        SCOPED_TRACE(e.text);
        EXPECT_EQ(e.label->text(), e.text);
        EXPECT_EQ(e.label->textAlignment(), ui::TextAlignment::Center);
        EXPECT_EQ(e.label->font(), look::book(15));
        EXPECT_TRUE(e.label->adjustsFontSizeToFitWidth());
    }
    auto title = ui::testing::findFirst<ui::Label>(screen->btnNavigation());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "GO_TO_KESTO_NO_TEXT");
    // The title's frame is in the button's own coordinates, so origin zero with the button's size
    // means it covers the whole button.
    EXPECT_EQ(title->frame(), (ui::Rect{{0, 0}, screen->btnNavigation()->frame().size}));
    EXPECT_EQ(title->font(), look::book(20));
    EXPECT_EQ(title->textColor(), ui::Color::rgb(249, 249, 249));
}

TEST_F(ServiceDownScreenTest, ButtonOpensTheNoAccessPage) {
    launch();
    // The session chain is completed and the processing image removed before the logout. The
    // screen is then taken from the top of the app instead of being built here, so the test also
    // covers that a server-down logout brings it up.
    fakes->sessionChain->complete();
    app->removeDefaultProcessingImage();
    app->logoutAppDueToServerDown();
    auto screen = std::dynamic_pointer_cast<KestoDownViewController>(app->topViewController());
    ASSERT_NE(screen, nullptr);

    EXPECT_TRUE(ui::testing::tap(screen->btnNavigation()));

    // Comparing the whole list means one tap must open exactly this page, once.
    EXPECT_EQ(application->openedURLs(), std::vector<std::string>{KestoDownViewController::kNoAccessPageURL});
}

}  // namespace
}  // namespace kesto::testing
