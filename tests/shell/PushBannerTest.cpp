// The in-app push banner on the virtual clock: slides, the automatic close, the
// message stack, taps and the delegate.

#include "tests/shell/ShellFixture.h"

#include "shell/widgets/AGPushNoteView.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"

#include <cfloat>

namespace kesto::testing {
namespace {

namespace ui = platform::ui;

// Drives the process's one push banner through its static calls and reads the result from its
// frame, label, pending stack and animation log. A show puts its message on the stack and slides
// the bar down. After five seconds, or on a closing tap, the bar slides up, and when that slide
// ends the message leaves the stack and the one beneath it comes back. The frame takes its target
// value as soon as a slide starts, so y() tells where the bar is heading, not where it is in
// mid-slide. Tests step the main loop to just before a deadline and then onto it.
class PushBannerTest : public ShellFixture {
protected:
    std::shared_ptr<AGPushNoteView> banner() const { return AGPushNoteView::sharedPushView(); }
    double y() const { return banner()->frame().origin.y; }
    std::string text() const { return banner()->messageLabel()->text(); }
    bool isShown() const { return y() == AGPushNoteView::kShownY; }
    void advance(double seconds) { platform::MainLoop::main().advance(seconds); }
};

TEST_F(PushBannerTest, BannerIsLaidOutAboveEverythingInTheMainWindow) {
    auto view = banner();
    EXPECT_EQ(view->superview().get(), window.get());
    // The bar is 54 points high and rests at y -54, so its lower edge lies at 0 and none of it
    // shows.
    EXPECT_EQ(view->frame(), (ui::Rect{0, -54, 320, 54}));
    EXPECT_EQ(view->containerView()->frame().size.width, 270);
    EXPECT_EQ(view->layer().zPosition, FLT_MAX);
    EXPECT_TRUE(view->exclusiveTouch());
    EXPECT_FALSE(view->multipleTouchEnabled());
    EXPECT_TRUE(view->isTranslucent());
    EXPECT_EQ(view->barStyle(), 1);
    EXPECT_EQ(view->barTintColor(), ui::Color::rgb(0, 55, 55));
    EXPECT_TRUE(view->messageLabel()->adjustsFontSizeToFitWidth());
    auto close = std::dynamic_pointer_cast<ui::Button>(view->pushCancelImage()->customView());
    ASSERT_TRUE(close);
    EXPECT_EQ(close->frame().size, (ui::Size{30, 30}));
    EXPECT_EQ(AGPushNoteView::sharedPushView(), view);  // one for the process
}

TEST_F(PushBannerTest, TheMessageIsDrawnWhiteOnTheBarsTint) {
    // What shows at the top of the screen is the bar in its tint with the
    // message on it, not the text alone over the screen beneath.
    AGPushNoteView::showWithNotificationMessage("Anna asked you for 50 kr");
    // At scale 1 a point is a pixel, so the coordinates below are those of the 320 point wide bar.
    const auto picture = ui::renderView(*banner(), 1);
    ASSERT_TRUE(picture);
    const auto& rgba = picture->pixels();
    const int width = picture->pixelWidth();
    auto pixel = [&](int x, int y) {
        // Four bytes to a pixel, row after row: (2, 2) starts at byte (2 * 320 + 2) * 4 = 2568.
        // The three bytes copied leave out the alpha.
        const size_t at = (static_cast<size_t>(y) * width + x) * 4;
        return std::vector<uint8_t>(rgba.begin() + at, rgba.begin() + at + 3);
    };
    EXPECT_EQ(pixel(2, 2), (std::vector<uint8_t>{0, 55, 55})) << "the bar's tint behind the message";
    EXPECT_EQ(banner()->messageLabel()->textColor(), ui::Color::whiteColor());
}

TEST_F(PushBannerTest, MessageSlidesDownStaysFiveSecondsAndSlidesUp) {
    // Starts from a level other than 0, so the 0 read after the show must come from the show
    // itself.
    window->setWindowLevel(2000);
    // The log is static, shared by all views; emptied here, its counts of 1 and 2 below are this
    // message's slides down and up.
    ui::View::resetAnimationLog();
    int appeared = 0;
    AGPushNoteView::showWithNotificationMessage("Hello", [&] { ++appeared; });
    EXPECT_EQ(window->windowLevel(), 0);
    EXPECT_EQ(text(), "Hello");
    ASSERT_EQ(ui::View::animationLog().size(), 1u);
    EXPECT_EQ(ui::View::animationLog()[0].duration, 0.5);
    EXPECT_EQ(ui::View::animationLog()[0].options, ui::AnimationOptionCurveEaseOut);
    EXPECT_TRUE(isShown());
    advance(0.49);
    EXPECT_EQ(appeared, 0);
    advance(0.01);
    EXPECT_EQ(appeared, 1);
    EXPECT_EQ(window->subviews().back(), banner());  // frontmost

    // 0.49 + 0.01 + 4.49 makes 4.99 s: the five seconds run from the show, not from the end of the
    // slide.
    advance(4.49);
    EXPECT_TRUE(isShown());
    advance(0.01);  // five seconds after the show
    EXPECT_EQ(y(), -54);
    ASSERT_EQ(ui::View::animationLog().size(), 2u);
    EXPECT_EQ(ui::View::animationLog()[1].duration, 0.35);
    advance(0.35);
    EXPECT_TRUE(banner()->pendingPushArr().empty());
    advance(60);
    EXPECT_EQ(y(), -54);
    EXPECT_EQ(appeared, 1);
}

TEST_F(PushBannerTest, TwoMessagesInARowComeBackNewestFirst) {
    AGPushNoteView::showWithNotificationMessage("A");
    advance(1);
    AGPushNoteView::showWithNotificationMessage("B");
    EXPECT_EQ(text(), "B");
    EXPECT_EQ(banner()->pendingPushArr(), (std::vector<std::string>{"A", "B"}));
    // A was shown at 0 s and B at 1 s, so this reaches 5 s, a second before B's own five seconds
    // are up.
    advance(4);  // A's timer closes the banner and stops B's
    EXPECT_EQ(y(), -54);
    EXPECT_FALSE(banner()->closeTimer()->isValid());
    advance(0.35);  // B is dropped, A comes back for five seconds
    EXPECT_TRUE(isShown());
    EXPECT_EQ(text(), "A");
    EXPECT_EQ(banner()->pendingPushArr(), (std::vector<std::string>{"A"}));
    // A's second stay is counted from its return at 5.35 s, so it closes at 10.35 s.
    advance(4.99);
    EXPECT_TRUE(isShown());
    advance(0.01);
    EXPECT_EQ(y(), -54);
    advance(0.35);
    EXPECT_TRUE(banner()->pendingPushArr().empty());
    advance(30);
    EXPECT_EQ(y(), -54);
}

// One close clears both entries, where two different texts need a close each. The further 30 s
// show that the second show's timer brings nothing back.
TEST_F(PushBannerTest, SameTextTwiceIsClosedTogether) {
    AGPushNoteView::showWithNotificationMessage("Same");
    AGPushNoteView::showWithNotificationMessage("Same");
    EXPECT_EQ(banner()->pendingPushArr().size(), 2u);
    advance(5.35);
    EXPECT_TRUE(banner()->pendingPushArr().empty());
    EXPECT_EQ(y(), -54);
    advance(30);
    EXPECT_EQ(y(), -54);
}

TEST_F(PushBannerTest, TapClosesOnlyWithATapAction) {
    AGPushNoteView::showWithNotificationMessage("Tap me");
    advance(0.5);
    EXPECT_TRUE(ui::testing::tap(banner()->messageLabel()));
    // Only 1.5 s have passed since the show, well short of the automatic close, so a closed banner
    // here could only be the tap's doing.
    advance(1);
    EXPECT_TRUE(isShown());  // no tap action: the banner stays

    std::vector<std::optional<std::string>> tapped;
    AGPushNoteView::setMessageAction([&](const std::optional<std::string>& message) { tapped.push_back(message); });
    EXPECT_TRUE(ui::testing::tap(banner()->messageLabel()));
    EXPECT_EQ(tapped, (std::vector<std::optional<std::string>>{"Tap me"}));
    // The slide up starts within the tap itself, with no time advanced; the stack is emptied 0.35
    // s later.
    EXPECT_EQ(y(), -54);
    advance(0.35);
    EXPECT_TRUE(banner()->pendingPushArr().empty());
}

TEST_F(PushBannerTest, CloseButtonClosesAndTheDelegateIsTold) {
    struct Delegate : AGPushNoteViewDelegate {
        std::vector<std::string> heard;
        void pushNoteDidAppear() override { heard.push_back("appeared"); }
        void pushNoteWillDisappear() override { heard.push_back("will disappear"); }
    };
    auto delegate = std::make_shared<Delegate>();
    AGPushNoteView::setDelegateForPushNote(delegate);
    AGPushNoteView::showWithNotificationMessage("X");
    advance(0.5);
    auto close = std::dynamic_pointer_cast<ui::Button>(banner()->pushCancelImage()->customView());
    EXPECT_TRUE(ui::testing::tap(close));
    // "appeared" comes at the end of the 0.5 s slide, "will disappear" at the tap, before the
    // slide up has run.
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"appeared", "will disappear"}));
    EXPECT_EQ(y(), -54);
}

// A first message runs its full course of 5 s plus 0.35 s, so that there is an old text which the
// show without text must not bring back.
TEST_F(PushBannerTest, NoTextShowsNothing) {
    AGPushNoteView::showWithNotificationMessage("Before");
    advance(5.35);
    AGPushNoteView::showWithNotificationMessage(std::nullopt);
    EXPECT_EQ(banner()->currentMessage(), std::nullopt);
    EXPECT_EQ(y(), -54);
    EXPECT_TRUE(banner()->pendingPushArr().empty());
}

}  // namespace
}  // namespace kesto::testing
