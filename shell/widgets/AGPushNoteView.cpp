/*
 * Shows push texts in a single shared banner that slides over the main window. The static
 * operations go through sharedPushView(), which builds the bar on first use, and then to show() or
 * closeBanner(). show() queues the text in pendingPushArr_, slides the bar down and schedules a
 * timed close. Closing slides it up, and only when that slide ends does
 * handlePendingPushJumpWitCompletion() drop the closed text and show the newest one left.
 * currentMessage_ follows each show(), so a tap reports the text now on the bar.
 */
#include "shell/widgets/AGPushNoteView.h"

#include "shell/AppDelegate.h"

#include "platform/MainLoop.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <limits>

namespace kesto {

namespace ui = platform::ui;

namespace {

// The one banner, made on first use.
platform::Guarded<std::shared_ptr<AGPushNoteView>>& sharedBanner() {
    static platform::Guarded<std::shared_ptr<AGPushNoteView>> shared;
    return shared;
}

// May be null, so callers check the window. The application delegate itself must already exist, as
// it is dereferenced here.
std::shared_ptr<ui::Window> mainWindow() { return AppDelegate::shared()->window(); }

// Takes the key window's width first, then the main window's, then the screen's, so a width is
// found even before any window exists.
double keyWindowWidth() {
    if (auto key = ui::Application::shared()->keyWindow()) return key->frame().size.width;
    if (auto window = mainWindow()) return window->frame().size.width;
    return ui::Screen::mainBounds().size.width;
}

constexpr double kNormalWindowLevel = 0;
// The interface file's layout of the bar's contents.
constexpr double kContainerX = 8;
constexpr double kContainerY = 5;
constexpr double kContainerHeight = 44;
constexpr double kCloseButtonSide = 30;

}  // namespace

// Only the width of the given frame is replaced: a 320 wide frame becomes 375 wide when the key
// window is 375 wide.
AGPushNoteView::AGPushNoteView(ui::Rect frame) : View(frame) {
    ui::Rect wide = frame;
    wide.size.width = keyWindowWidth();
    setFrame(wide);
}

// The lock covers both the test and the building, so two first calls cannot make two banners.
std::shared_ptr<AGPushNoteView> AGPushNoteView::sharedPushView() {
    auto& shared = sharedBanner();
    platform::MutexLock guard(shared.mutex);
    auto& banner = shared.value;
    if (!banner) {
        // Both sizes are provisional: the constructor replaces the width and setUpUI() raises the
        // height from 44 to kBannerHeight.
        banner = std::make_shared<AGPushNoteView>(ui::Rect{0, 0, 320, 44});
        banner->containerView_ = std::make_shared<ui::View>(ui::Rect{kContainerX, kContainerY, 270, kContainerHeight});
        banner->messageLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 270, kContainerHeight});
        banner->containerView_->addSubview(banner->messageLabel_);
        banner->addSubview(banner->containerView_);
        banner->pushCancelImage_ = std::make_shared<ui::BarButtonItem>();
        // Comes last because setUpUI() uses the container, label and close item without checking
        // them. It also calls shared_from_this(), which needs the shared pointer made above and so
        // could not run in the constructor.
        banner->setUpUI();
    }
    return banner;
}

void AGPushNoteView::resetForTests() {
    auto& shared = sharedBanner();
    platform::MutexLock guard(shared.mutex);
    auto& banner = shared.value;
    // The timer goes before the banner: its callback calls close(), which would build a new banner
    // through sharedPushView() if it ran after the reset.
    if (banner) banner->closeTimer_.reset();
    banner.reset();
}

void AGPushNoteView::draw(ui::Canvas& canvas) const {
    // The view's own background stays clear; the bar is drawn over it, in
    // its tint where it has one.
    if (barTintColor_) canvas.fillRect({{0, 0}, bounds().size}, *barTintColor_);
}

// Meant to run once per banner, since every call adds another close button and another tap
// recogniser.
void AGPushNoteView::setUpUI() {
    ui::Rect frame = this->frame();
    frame.size.height = kBannerHeight;
    frame.size.width = keyWindowWidth();
    // Parks the bar just above the top edge: with a height of 54 its y is -54.
    frame.origin.y = -frame.size.height;
    setFrame(frame);

    ui::Rect container = containerView_->frame();
    // Leaves room for the close button. On a 320 wide bar the container is 270 wide and runs from
    // x 8 to 278, while the button starts at 320 - 30 - 10 = 280.
    container.size.width = frame.size.width - 50;
    containerView_->setFrame(container);
    ui::Rect label = messageLabel_->frame();
    label.size.width = container.size.width;
    messageLabel_->setFrame(label);

    closeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, kCloseButtonSide, kCloseButtonSide},
                                                ui::ButtonType::Custom);
    closeButton_->setBackgroundImage(ui::Image::named("x"), ui::ControlStateNormal);
    closeButton_->setExclusiveTouch(true);
    // The banner owns the button and the label, which own these callbacks, so a strong reference
    // here would be a cycle that keeps the banner alive.
    std::weak_ptr<AGPushNoteView> weakSelf = std::static_pointer_cast<AGPushNoteView>(shared_from_this());
    closeButton_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock()) self->closeActionItem();
        },
        ui::ControlEventTouchUpInside);
    pushCancelImage_->setCustomView(closeButton_);
    // Centred vertically: (54 - 30) / 2 puts it at y 12. The banner places the button itself and
    // adds it as its own subview, besides handing it to the close item.
    closeButton_->setFrame({{frame.size.width - kCloseButtonSide - 10, (kBannerHeight - kCloseButtonSide) / 2},
                            {kCloseButtonSide, kCloseButtonSide}});
    addSubview(closeButton_);

    // draw() uses only the tint. The translucency and the style are just stored for their
    // accessors.
    translucent_ = true;
    barStyle_ = 1;
    barTintColor_ = ui::Color::rgb(0, 55, 55, 1);

    // A black-style bar draws its texts white.
    messageLabel_->setTextColor(ui::Color::whiteColor());
    messageLabel_->setAdjustsFontSizeToFitWidth(true);
    // Lets the label take touches, which the tap recogniser added next depends on.
    messageLabel_->setUserInteractionEnabled(true);
    messageLabel_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock()) self->messageTapAction();
    }));

    setBackgroundColor(ui::Color::clear());
    setMultipleTouchEnabled(false);
    setExclusiveTouch(true);
    // Keeps the bar in front of sibling views in the window.
    layer().zPosition = std::numeric_limits<float>::max();

    // With no window yet the bar simply stays unattached, as show() attaches it again each time.
    if (auto window = mainWindow()) window->addSubview(shared_from_this());
}

// ---------------------------------------------------------------- class operations

void AGPushNoteView::showWithNotificationMessage(const std::optional<std::string>& message) {
    showWithNotificationMessage(message, [] {});
}

void AGPushNoteView::showWithNotificationMessage(const std::optional<std::string>& message,
                                                 std::function<void()> completion) {
    sharedPushView()->show(message, std::move(completion));
}

// The timer, the close button and a tap on the message all end here, so each of them closes the
// same way.
void AGPushNoteView::close() {
    closeWitCompletion([] {});
}

void AGPushNoteView::closeWitCompletion(std::function<void()> completion) {
    sharedPushView()->closeBanner(std::move(completion));
}

void AGPushNoteView::setMessageAction(std::function<void(const std::optional<std::string>&)> action) {
    // Replaces any earlier action, and an empty one turns message taps off. The banner is made
    // here if need be, so the action can be set before the first message.
    sharedPushView()->messageTapActionBlock_ = std::move(action);
}

void AGPushNoteView::setDelegateForPushNote(std::weak_ptr<AGPushNoteViewDelegate> delegate) {
    sharedPushView()->pushNoteDelegate_ = std::move(delegate);
}

// ---------------------------------------------------------------- show and close

void AGPushNoteView::show(const std::optional<std::string>& message, std::function<void()> completion) {
    // Stored before the check, so a missing message also becomes what a later tap would report.
    // Nothing else changes then: no slide, no timer, and completion is not run.
    currentMessage_ = message;
    if (!message) return;
    // The newest text is at the back. A text shown again is also pushed here, which is why its old
    // entry is erased before show() is called for it.
    pendingPushArr_.push_back(*message);
    messageLabel_->setText(*message);
    setMainWindowLevelNormal();

    // Each message starts from the hidden position, so one that arrives while the bar is down
    // slides in afresh from y -54 to kShownY.
    ui::Rect hidden = frame();
    hidden.origin.y = -hidden.size.height;
    setFrame(hidden);
    if (auto window = mainWindow()) {
        // Adding the bar again puts it after the window's other subviews and follows the main
        // window if that has changed.
        removeFromSuperview();
        window->addSubview(shared_from_this());
    }

    std::weak_ptr<AGPushNoteView> weakSelf = std::static_pointer_cast<AGPushNoteView>(shared_from_this());
    View::animateWithDuration(
        kSlideDownSeconds, 0, ui::AnimationOptionCurveEaseOut,
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                ui::Rect shown = self->frame();
                shown.origin.y = kShownY;
                self->setFrame(shown);
            }
        },
        [weakSelf, completion](bool) {
            // Runs even if the banner has gone meanwhile, and before the delegate hears of the
            // appearance.
            if (completion) completion();
            if (auto self = weakSelf.lock())
                if (auto delegate = self->pushNoteDelegate_.lock()) delegate->pushNoteDidAppear();
        });
    // An earlier message's timer is left running: it still closes the banner at
    // its time (and stops only the timer stored last).
    closeTimer_.letRun();
    // Counted from the start of the slide down, so of the 5 seconds the bar rests in place for
    // about 4.5.
    closeTimer_ = platform::MainLoop::main().scheduleTimer(kCloseAfterSeconds, false, [] { AGPushNoteView::close(); });
}

void AGPushNoteView::closeBanner(std::function<void()> completion) {
    // Told before the bar starts to move, while the message is still in the queue.
    if (auto delegate = pushNoteDelegate_.lock()) delegate->pushNoteWillDisappear();
    closeTimer_.stop();
    std::weak_ptr<AGPushNoteView> weakSelf = std::static_pointer_cast<AGPushNoteView>(shared_from_this());
    View::animateWithDuration(
        kSlideUpSeconds, 0, ui::AnimationOptionCurveEaseOut,
        [weakSelf] {
            if (auto self = weakSelf.lock()) {
                ui::Rect hidden = self->frame();
                hidden.origin.y = -hidden.size.height;
                self->setFrame(hidden);
            }
        },
        [weakSelf, completion](bool) {
            // The queue is handled only once the bar is out of sight, so the next text never
            // replaces this one on a visible bar.
            if (auto self = weakSelf.lock()) self->handlePendingPushJumpWitCompletion(completion);
        });
}

void AGPushNoteView::handlePendingPushJumpWitCompletion(std::function<void()> completion) {
    if (pendingPushArr_.empty()) return;
    // Erases every entry equal to the closed text, so duplicates are not shown again. The copy is
    // needed because std::erase moves elements while it compares, and a reference to the last one
    // could change under it. With A, B, A queued, both A entries go and B is shown next.
    std::erase(pendingPushArr_, std::string(pendingPushArr_.back()));
    if (!pendingPushArr_.empty()) {
        const std::string again = pendingPushArr_.back();
        // Taken out because show() pushes it again. The completion goes along and runs when that
        // slide down ends.
        std::erase(pendingPushArr_, again);
        show(again, std::move(completion));
    } else {
        setMainWindowLevelNormal();
    }
}

void AGPushNoteView::messageTapAction() {
    if (!messageTapActionBlock_) return;
    // The action runs before the close, and gets a reference to currentMessage_, so it must copy
    // the text to keep it.
    messageTapActionBlock_(currentMessage_);
    close();
}

void AGPushNoteView::closeActionItem() { close(); }

void AGPushNoteView::setMainWindowLevelNormal() const {
    if (auto window = mainWindow()) window->setWindowLevel(kNormalWindowLevel);
}

}  // namespace kesto
