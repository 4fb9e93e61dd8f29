// The views only interface files make: their own behaviour.

#include "ScreenFixture.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/widgets/BaseViewController.h"
#include "shell/widgets/StoryboardCells.h"
#include "shell/widgets/StoryboardViews.h"

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Builds each view directly in code with a fixed frame, drives it through its public calls, then
// checks the frames, colours, text and arcs that result. The ring is drawn by calling drawRect()
// by hand, while the tag view gets simulated taps. The overlay and alert checks need a controller
// set as root, and they run in sequence on that one screen, so each step starts from the state the
// last one left.
class StoryboardViewsTest : public ScreenFixture {};

TEST_F(StoryboardViewsTest, ProgressRingArcsByPercentage) {
    struct Case {
        long persent;
        double blueEnd;
        double greyStart;
    };
    // The blue arc sweeps 270 degrees from 130, and the grey one starts 10 degrees after it ends.
    // At 33 percent, 270 * 0.33 is 89.1, and the expected end of 219 shows the fraction is
    // dropped. At 100 percent grey runs from 410 to 410, so it has no length but is still recorded
    // as a second arc.
    for (const auto& c : {Case{0, 130, 140}, Case{33, 219, 229}, Case{100, 400, 410}}) {
        SCOPED_TRACE(c.persent);
        auto ring = std::make_shared<Circular_Progress>(ui::Rect{0, 0, 100, 100});
        ring->setPersent(c.persent);
        ring->drawRect(ring->bounds());
        // Stops the test here on a wrong count, since the next lines index both arcs.
        ASSERT_EQ(ring->arcs().size(), 2u);
        const auto& blue = ring->arcs()[0];
        const auto& grey = ring->arcs()[1];
        EXPECT_EQ(blue.startDegrees, 130);
        EXPECT_EQ(blue.endDegrees, c.blueEnd);
        EXPECT_EQ(grey.startDegrees, c.greyStart);
        EXPECT_EQ(grey.endDegrees, 410);
        EXPECT_EQ(blue.radius, 42);
        EXPECT_EQ(blue.lineWidth, 5);
        EXPECT_EQ(blue.colour, ui::Color::rgb(88, 165, 246));
        EXPECT_EQ(grey.colour, ui::Color::rgb(105, 105, 105));
        EXPECT_EQ(blue.centre, (ui::Point{50, 50}));
    }
}

TEST_F(StoryboardViewsTest, ProgressRingMakesItsLabelOnceAndUpdatesIt) {
    auto ring = std::make_shared<Circular_Progress>(ui::Rect{0, 0, 80, 80});
    ring->setPersent(7);
    ring->drawRect(ring->bounds());
    EXPECT_EQ(ring->progressLabel()->text(), "7%");
    ring->setPersent(45);
    ring->drawRect(ring->bounds());
    // The title takes the place of the percentage: the label must read "Done" although 45 was set
    // before it.
    ring->setTitletext("Done");
    ring->drawRect(ring->bounds());
    EXPECT_EQ(ring->subviews().size(), 1u) << "one label whatever the number of redraws";
    EXPECT_EQ(ring->progressLabel()->text(), "Done");
}

TEST_F(StoryboardViewsTest, TagViewToggles) {
    auto tag = std::make_shared<TextInputView>(ui::Rect{0, 0, 120, 40});
    tag->designView("Kari");
    window->addSubview(tag);
    EXPECT_EQ(tag->lblUsername()->text(), "Kari");
    EXPECT_EQ(tag->imgView()->frame(), (ui::Rect{2, 5, 118, 30}));
    EXPECT_TRUE(ui::testing::tap(tag));
    EXPECT_TRUE(tag->isSeleted());
    EXPECT_EQ(tag->imgView()->backgroundColor(), ui::Color::rgb(229, 47, 27));
    // A second tap must restore the unselected look as well as the flag.
    EXPECT_TRUE(ui::testing::tap(tag));
    EXPECT_FALSE(tag->isSeleted());
    EXPECT_EQ(tag->imgView()->backgroundColor(), ui::Color::rgb(225, 237, 238));
    EXPECT_EQ(tag->lblUsername()->textColor(), ui::Color::rgb(0, 114, 115));
}

TEST_F(StoryboardViewsTest, PlainScreenOverlayAndAlert) {
    auto screen = std::make_shared<BaseViewController>();
    setRoot(screen);
    screen->showActivityIndicatorInView(screen->view());
    screen->showActivityIndicatorInView(screen->view());
    size_t overlays = 0;
    // This counts only matches for the current container, so an earlier overlay left behind would
    // slip through; the subview total below catches that.
    for (const auto& view : screen->view()->subviews())
        if (view == screen->activityIndicatorContainerView()) ++overlays;
    EXPECT_EQ(overlays, 1u);
    EXPECT_EQ(screen->view()->subviews().size(), 1u) << "the first overlay went";
    // Moving to the window must also take the overlay off the screen's own view, which ends up
    // with no subviews.
    screen->showActivityIndicatorOnWindow();
    EXPECT_EQ(window->subviewWithTag(BaseViewController::kWindowOverlayTag),
              screen->activityIndicatorContainerView());
    EXPECT_TRUE(screen->view()->subviews().empty());
    screen->hideActivityIndicator();
    EXPECT_EQ(window->subviewWithTag(BaseViewController::kWindowOverlayTag), nullptr);

    // A missing title and an empty one both fall back to "Alert"; only "Heads up" is shown as
    // given.
    for (const auto& title : {std::optional<std::string>(), std::optional<std::string>(""),
                              std::optional<std::string>("Heads up")}) {
        screen->showAlertWithMessage("Message", title);
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitle(), title && !title->empty() ? *title : "Alert");
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0].title, "OK");
        // Choosing OK has to dismiss the alert, so the next pass starts with nothing presented.
        EXPECT_TRUE(alert->selectAction(0));
        EXPECT_EQ(screen->presentedViewController(), nullptr);
    }
}

TEST_F(StoryboardViewsTest, CellsAndPlaceholderLayout) {
    DetailTransatoinTableViewCell detail(ui::TableViewCellStyle::Default, "d", 320, 44);
    EXPECT_EQ(detail.lblTile()->frame(), (ui::Rect{15, 0, 136, 44}));
    EXPECT_EQ(detail.lblTileValue()->frame(), (ui::Rect{160, 0, 140, 44}));
    EXPECT_EQ(detail.lblTileValue()->numberOfLines(), 10);
    UserInfoTableViewCell user(ui::TableViewCellStyle::Default, "u", 320, 60);
    EXPECT_EQ(user.imgUser()->frame(), (ui::Rect{15, 5, 50, 50}));
    // Half of the 50-point side, which makes the square picture a circle.
    EXPECT_EQ(user.imgUser()->layer().cornerRadius, 25);
    EXPECT_EQ(user.lblAddress()->frame(), (ui::Rect{75, 25, 235, 30}));
    SearchListTableViewCell search(ui::TableViewCellStyle::Default, "s", 320, 60);
    // Centred vertically in the 60-point row: (60 - 10) / 2 = 25.
    EXPECT_EQ(search.imgLocation()->frame(), (ui::Rect{10, 25, 10, 10}));
    EXPECT_EQ(search.lblLocationAdress()->backgroundColor(), ui::Color::whiteColor());

    auto empty = std::make_shared<NoRecordFoundCustomView>(ui::Rect{0, 0, 320, 400});
    empty->designView("sad_smiley", "Nothing here yet");
    EXPECT_EQ(empty->lblNorecord()->text(), "Nothing here yet");
    // Centred across the 320-point width: (320 - 110) / 2 = 105.
    EXPECT_EQ(empty->smileyIconImageView()->frame(), (ui::Rect{105, 0, 110, 110}));
    EXPECT_EQ(empty->subviews().front()->frame(), (ui::Rect{0, 110, 320, 160}));

    auto pin = std::make_shared<MapAnnotationView>(ui::Rect{0, 0, 200, 80});
    pin->designAnnotationView();
    ASSERT_EQ(pin->subviews().size(), 1u);
    // Leaves 20 points on either side of the 200-point width.
    EXPECT_EQ(pin->subviews()[0]->frame(), (ui::Rect{20, 0, 160, 50}));
}

}  // namespace
}  // namespace kesto::testing
