/*
 * Keeps a stack of screens with the last one on top and shows that one's view behind the bars.
 * Pushing, popping and setting the controllers each work out a new stack and hand it to
 * transition, which swaps the stack and orders the child, appearance and delegate calls.
 * installTop then puts the top view in place, and refreshBars gives the bars its items. The back
 * button leads round to popViewControllerAnimated, and the bar's placement handler resizes the
 * children's views.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace platform::ui {

NavigationController::NavigationController()
    : bar_(std::make_shared<NavigationBar>()),
      toolbar_(std::make_shared<Toolbar>(
          Rect{0, Screen::mainBounds().height() - 44, Screen::mainBounds().width(), 44})) {
    toolbar_->setHidden(true);
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    toolbar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
}

std::shared_ptr<NavigationController> NavigationController::withRoot(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) nav->setViewControllers({std::move(root)}, false);
    return nav;
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

void NavigationController::loadView() {
    const Rect frame = loadFrame();
    auto v = std::make_shared<View>(frame);
    bar_->setFrame(Rect{0, Screen::kStatusBarHeight, frame.width(), 44});
    toolbar_->setFrame(Rect{0, frame.height() - 44, frame.width(), 44});
    v->addSubview(bar_);
    v->addSubview(toolbar_);
    // A bar that turns opaque or translucent, or shows or hides, moves the
    // screens' views at once: a screen that changes it while it loads places
    // its views in the space it will have.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    // The controller owns the bar and the bar keeps this handler, so a strong pointer here would
    // keep both alive for good.
    bar_->setPlacementChangeHandler([weak] {
        auto nav = weak.lock();
        if (!nav) return;
        nav->placeChildViews();
        if (auto view = nav->viewIfLoaded()) view->setNeedsLayout();
    });
    // Must come before installTop, which does nothing while no view is loaded.
    setView(v);
    installTop();
}

// The part of the view a screen may fill. With an opaque bar from y 20 to 64, a view of 320 by 480
// gives a frame at y 64 that is 416 high; a hidden or translucent bar gives the whole bounds. The
// toolbar takes nothing away.
Rect NavigationController::contentFrame() const {
    const auto v = viewIfLoaded();
    const Rect bounds = v ? v->bounds() : Rect{{0, 0}, loadFrame().size};
    if (bar_->isHidden() || bar_->isTranslucent()) return bounds;
    const double top = std::max(0.0, bar_->frame().maxY());
    return Rect{bounds.origin.x, bounds.origin.y + top, bounds.width(), std::max(0.0, bounds.height() - top)};
}

std::optional<Rect> NavigationController::frameForChildView(const ViewController&) const { return contentFrame(); }

void NavigationController::placeChildViews() {
    const Rect frame = contentFrame();
    // Covers the screens below the top as well, but leaves views that are not loaded alone rather
    // than loading them.
    for (const auto& c : childViewControllers()) {
        if (auto v = c->viewIfLoaded()) v->setFrame(frame);
    }
}

bool NavigationController::onScreen() const { return appearanceState() == AppearanceState::Appeared; }

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    // Only the top screen takes part in appearance changes; the covered ones are left out.
    if (stack_.empty()) return {};
    return {stack_.back()};
}

void NavigationController::prepareChildrenForAppearance() { installTop(); }

void NavigationController::installTop() {
    auto v = viewIfLoaded();
    if (!v) return;
    for (const auto& c : stack_) {
        if (c == stack_.back()) continue;
        // The superview check leaves alone a view that has meanwhile been put somewhere else.
        if (auto cv = c->viewIfLoaded(); cv && cv->superview() == v) cv->removeFromSuperview();
    }
    if (!stack_.empty()) {
        auto topView = stack_.back()->view();
        topView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // Asked for only after view() above: a screen may change the bar while it loads, and that
        // changes this frame.
        topView->setFrame(contentFrame());
        // Index 0 keeps the screen's view behind the bar and the toolbar.
        if (topView->superview() != v) v->insertSubview(topView, 0);
    }
    refreshBars();
}

void NavigationController::refreshBars() {
    if (stack_.empty()) {
        bar_->showItem(nullptr, std::nullopt, nullptr);
        return;
    }
    std::optional<std::string> backTitle;
    if (stack_.size() > 1) {
        // The back title comes from the screen below the top: with "Inbox" under a message screen,
        // the button reads "Inbox" unless the lower screen's item has its own back button item.
        auto& previous = stack_[stack_.size() - 2];
        auto custom = previous->navigationItem().backBarButtonItem();
        backTitle = custom ? custom->title() : previous->navigationItem().title();
    }
    // Weak for the same reason as in loadView: the bar stores this callback.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    bar_->showItem(stack_.back()->navigationItemPtr(), backTitle, [weak] {
        if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
    toolbar_->setItems(stack_.back()->toolbarItems());
}

void NavigationController::transition(std::vector<std::shared_ptr<ViewController>> newStack, bool animated) {
    // The delegate and the screens are called below and could drop the last outside owner; this
    // keeps the controller alive until the end.
    auto keep = shared_from_this();
    lastAnimated_ = animated;
    const auto oldStack = stack_;  // keeps the leaving screens alive to the end
    auto oldTop = topViewController();
    auto newTop = newStack.empty() ? nullptr : newStack.back();
    // Adopted before anything else, so a new screen already has its parent when its view is
    // loaded.
    for (const auto& c : newStack) adoptChild(c);
    // Screens leaving the stack stay its children until their calls are done.
    auto releaseLeaving = [&] {
        for (const auto& c : oldStack) {
            // Compares with stack_, so it must run after the new stack has been moved in; newStack
            // itself is no longer usable then.
            if (std::find(stack_.begin(), stack_.end(), c) == stack_.end()) releaseChild(c);
        }
    };
    // With the same top, or while not on screen, the stack is swapped without appearance or
    // delegate calls. Replacing only the screens underneath therefore goes unannounced.
    if (oldTop == newTop || !onScreen()) {
        stack_ = std::move(newStack);
        if (isViewLoaded()) installTop();
        if (oldTop != newTop && oldTop) {
            // installTop detaches only screens that are still in the stack, so a top that left it
            // has to be taken out here.
            if (auto v = oldTop->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
        }
        releaseLeaving();
        return;
    }
    auto delegate = delegate_.lock();
    // Loads the view first, so the delegate is told of a screen whose view exists.
    if (newTop) newTop->view();
    if (delegate && newTop) delegate->willShowViewController(*this, newTop, animated);
    // The calls interleave: pushing B over A begins A's disappearance, swaps the stack, begins B's
    // appearance, ends A's and then ends B's. A is still on the stack when its first call comes.
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    stack_ = std::move(newStack);
    installTop();
    if (newTop) newTop->beginAppearanceTransition(true, animated);
    if (oldTop) {
        oldTop->endAppearanceTransition();
        // Needed after a pop; after a push installTop has already detached the old view.
        if (auto v = oldTop->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
    }
    if (newTop) newTop->endAppearanceTransition();
    releaseLeaving();
    if (delegate && newTop) delegate->didShowViewController(*this, newTop, animated);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                              bool animated) {
    // The rest of the class calls through stack_.back() without a null check, so nulls must not
    // get in.
    std::erase(controllers, nullptr);
    transition(std::move(controllers), animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    // A screen can be on the stack once only; pushing it again does nothing.
    if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
    auto next = stack_;
    next.push_back(controller);
    transition(std::move(next), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    // The root screen is never popped; null tells the caller that nothing changed.
    if (stack_.size() < 2) return nullptr;
    auto popped = stack_.back();
    auto next = stack_;
    next.pop_back();
    transition(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (it == stack_.end()) return {};
    // From A, B, C, popping to A answers B, C, the former top last. Copied before transition
    // replaces stack_ and the iterator with it. Popping to the current top, or to a screen not on
    // the stack, answers an empty list.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty()) return {};
    std::vector<std::shared_ptr<ViewController>> next(stack_.begin(), it + 1);
    transition(std::move(next), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.empty()) return {};
    // The argument refers into stack_; popToViewController reads it only before the stack is
    // replaced.
    return popToViewController(stack_.front(), animated);
}

// The animation flag is ignored. A real change reaches the placement handler, which resizes the
// screens' views at once.
void NavigationController::setNavigationBarHidden(bool hidden, bool) { bar_->setHidden(hidden); }

// Unlike the bar, the toolbar does not affect contentFrame, so no views move.
void NavigationController::setToolbarHidden(bool hidden, bool) { toolbar_->setHidden(hidden); }

}  // namespace platform::ui
