/*
 * Shows one page at a time by swapping child view controllers. Swipes go through turn(), which
 * asks the data source for a neighbour, while code goes through setViewControllers(); with the
 * view loaded both end in show(), which takes out the old page and puts in the new one. pages_
 * holds at most one entry, and before the view loads it only remembers the page that viewDidLoad()
 * will install.
 */
#include "platform/ui/PageViewController.h"

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace platform::ui {

void PageViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // The pages show on whatever lies behind.
    view()->setBackgroundColor(Color::clear());
    // The view holds the recognizers and this controller holds the view, so a strong capture would
    // form a cycle and keep all of them alive.
    std::weak_ptr<PageViewController> weak = std::static_pointer_cast<PageViewController>(shared_from_this());
    auto next = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->turn(PageViewControllerNavigationDirection::Forward);
    });
    next->setDirection(SwipeDirection::Left);
    view()->addGestureRecognizer(next);
    auto back = std::make_shared<SwipeGestureRecognizer>([weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->turn(PageViewControllerNavigationDirection::Reverse);
    });
    back->setDirection(SwipeDirection::Right);
    view()->addGestureRecognizer(back);
    if (!pages_.empty()) show(pages_.front());
}

void PageViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!pages_.empty())
        if (auto page = pages_.front()->viewIfLoaded()) page->setFrame(view()->bounds());
}

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> pages,
                                            PageViewControllerNavigationDirection, bool,
                                            std::function<void(bool finished)> completion) {
    // Null entries are dropped first; if nothing is left, the current page stays and the
    // completion does not run.
    std::erase(pages, nullptr);
    if (pages.empty()) return;
    auto keep = shared_from_this();
    if (isViewLoaded()) show(pages.front());
    else pages_ = {pages.front()};
    if (completion) completion(true);
}

void PageViewController::turn(PageViewControllerNavigationDirection direction) {
    if (pages_.empty()) return;
    // The data source and delegate calls below may release the last outside reference to this
    // controller.
    auto keep = shared_from_this();
    auto source = dataSource_.lock();
    if (!source) return;
    // A copy, since show() replaces pages_ and the delegate still needs the page that was left.
    const auto current = pages_.front();
    auto target = direction == PageViewControllerNavigationDirection::Forward
                      ? source->viewControllerAfterViewController(*this, current)
                      : source->viewControllerBeforeViewController(*this, current);
    if (!target) return;
    if (auto delegate = delegate_.lock()) delegate->willTransitionToViewControllers(*this, {target});
    show(target);
    if (auto delegate = delegate_.lock()) delegate->didFinishAnimating(*this, true, {current}, true);
}

void PageViewController::show(const std::shared_ptr<ViewController>& page) {
    const auto old = pages_.empty() ? nullptr : pages_.front();
    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    // Being in pages_ is not enough to skip: a page stored before the view loaded still has to be
    // added, hence the superview check.
    if (old == page && page->viewIfLoaded() && page->viewIfLoaded()->superview() == viewIfLoaded()) return;
    if (old && old != page) {
        if (onScreen) old->beginAppearanceTransition(false, false);
        if (auto oldView = old->viewIfLoaded()) oldView->removeFromSuperview();
        if (onScreen) old->endAppearanceTransition();
        old->willMoveToParentViewController(nullptr);
        old->removeFromParentViewController();
    }
    pages_ = {page};
    addChildViewController(page);
    auto pageView = page->view();
    pageView->setFrame(view()->bounds());
    // The begin and end calls bracket the insertion, as they bracket the removal above.
    if (onScreen) page->beginAppearanceTransition(true, false);
    view()->addSubview(pageView);
    if (onScreen) page->endAppearanceTransition();
    page->didMoveToParentViewController(std::static_pointer_cast<ViewController>(shared_from_this()));
}

}  // namespace platform::ui
