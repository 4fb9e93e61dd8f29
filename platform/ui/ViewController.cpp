/*
 * Runs a screen's life: loads its view on demand, links it to parent and presented controllers,
 * and steps it through the appearance states. Presenting and dismissing both pair
 * beginAppearanceTransition with endAppearanceTransition around the change to the window's views,
 * and each half passes its call down to the children whose views lie inside this one's.
 * Presentation links sit on outermost containers, so those methods first climb with outermost().
 * Methods that call shared_from_this() need the controller to be owned by a shared_ptr already, so
 * they can't run in a constructor.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cstdio>

#include "platform/ThreadCheck.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TypeName.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// Made up front, so navigationItem() and setTitle() can dereference it without a check.
ViewController::ViewController() : navigationItem_(std::make_shared<NavigationItem>()) {}

ViewController::~ViewController() = default;

// loadingView_ stops recursion: a loadView override that calls view() gets the current view_,
// possibly null, instead of starting a second load.
std::shared_ptr<View> ViewController::view() {
    KESTO_MAIN_THREAD_ONLY();
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        if (!view_) setView(std::make_shared<View>(loadFrame()));
        // The container's place for the view, before the screen lays out its views.
        if (auto parent = parent_.lock()) {
            // Asked again although loadFrame() already did, because a loadView override may have
            // made its view with some other frame.
            if (auto frame = parent->frameForChildView(*this)) view_->setFrame(*frame);
        }
        loadingView_ = false;
        // Runs with the flag cleared and view_ set, so calls to view() inside the hook simply
        // return the view.
        viewDidLoad();
    }
    return view_;
}

// The old view loses its link back before the new one gets it, so setting the same view again
// still ends linked. After a null, the next view() loads afresh and calls viewDidLoad again.
void ViewController::setView(std::shared_ptr<View> view) {
    if (view_) view_->viewController_.reset();
    view_ = std::move(view);
    if (view_) view_->viewController_ = weak_from_this();
}

Rect ViewController::loadFrame() const {
    if (auto parent = parent_.lock()) {
        if (auto frame = parent->frameForChildView(*this)) return *frame;
    }
    return Screen::mainBounds();
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(loadFrame());
    v->setBackgroundColor(Color::whiteColor());
    setView(v);
}

// The tab item takes the title only while its own is empty: after "A" and then "B", the navigation
// item says "B" and the tab still says "A".
void ViewController::setTitle(std::string title) {
    title_ = std::move(title);
    navigationItem_->setTitle(title_);
    if (tabBarItem_ && tabBarItem_->title().empty()) tabBarItem_->setTitle(title_);
}

NavigationItem& ViewController::navigationItem() { return *navigationItem_; }
const std::shared_ptr<NavigationItem>& ViewController::navigationItemPtr() { return navigationItem_; }

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = std::make_shared<TabBarItem>();
        tabBarItem_->setTitle(title_);
    }
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

// Leaving the old parent first keeps a child in one parent's list at a time; adopting it twice
// adds no duplicate. `child` must not be null.
void ViewController::adoptChild(const std::shared_ptr<ViewController>& child) {
    if (auto old = child->parent_.lock(); old && old.get() != this) old->releaseChild(child);
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::releaseChild(const std::shared_ptr<ViewController>& child) {
    std::erase(children_, child);
    // Clears the link only if it still points here, so a child that has since moved to another
    // parent keeps that one.
    if (child->parent_.lock().get() == this) child->parent_.reset();
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    if (!child || child.get() == this) return;
    // Called before the link changes: inside this hook parentViewController() still gives the
    // previous parent, or null.
    child->willMoveToParentViewController(shared_from_this());
    adoptChild(child);
}

void ViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last owning pointer; this one keeps the controller alive
    // through the hook below.
    auto self = shared_from_this();
    parent->releaseChild(self);
    didMoveToParentViewController(nullptr);
}

// The search starts at the parent, so a navigation controller doesn't find itself.
std::shared_ptr<NavigationController> ViewController::navigationController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p)) return tab;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::outermost() {
    auto top = shared_from_this();
    while (auto p = top->parent_.lock()) top = p;
    return top;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    // Children report what their outermost container presents, as the platform does.
    auto self = std::const_pointer_cast<ViewController>(shared_from_this());
    return self->outermost()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    auto self = std::const_pointer_cast<ViewController>(shared_from_this());
    return self->outermost()->presenting_.lock();
}

namespace {
// Everything but the two "over" styles counts as covering, sheets and popovers included.
bool coversPresenter(ModalPresentationStyle s) {
    return s != ModalPresentationStyle::OverFullScreen && s != ModalPresentationStyle::OverCurrentContext;
}
}  // namespace

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    if (!controller) return;
    auto presenter = outermost();
    if (presenter->presented_) {
        std::fprintf(stderr, "warning: %s is already presenting %s; %s is not presented\n",
                     presenter->typeName().c_str(), presenter->presented_->typeName().c_str(),
                     controller->typeName().c_str());
        return;
    }
    // A screen that is already presented, presents, or is the presenter itself
    // would close the chain into a loop.
    if (controller->presented_ || controller->presenting_.lock() || controller->outermost() == presenter) {
        std::fprintf(stderr, "warning: %s is already in a presentation chain; it is not presented again\n",
                     controller->typeName().c_str());
        return;
    }
    // Uses viewIfLoaded() so that a refused request doesn't load the presenter's view as a side
    // effect.
    auto presenterView = presenter->viewIfLoaded();
    auto window = presenterView ? presenterView->window() : nullptr;
    if (!window) {
        std::fprintf(stderr, "warning: %s is not in a window; %s is not presented\n", presenter->typeName().c_str(),
                     controller->typeName().c_str());
        return;
    }
    // Linked before the view loads, so the new controller's viewDidLoad can already ask for its
    // presentingViewController().
    presenter->presented_ = controller;
    presenter->lastTransitionAnimated_ = animated;
    controller->presenting_ = presenter;
    controller->lastTransitionAnimated_ = animated;

    auto v = controller->view();
    const bool covers = coversPresenter(controller->modalPresentationStyle_);
    // Read before the transitions begin, since the next line moves the presenter out of Appeared
    // and the later test needs the old answer.
    const bool presenterOnScreen = presenter->appearance_ == AppearanceState::Appeared;
    if (covers && presenterOnScreen) presenter->beginAppearanceTransition(false, animated);
    v->setFrame(window->bounds());
    window->addSubview(v);
    controller->beginAppearanceTransition(true, animated);
    if (covers && presenterOnScreen) {
        presenter->endAppearanceTransition();
        presenterView->removeFromSuperview();
    }
    controller->endAppearanceTransition();
    if (completion) completion();
}

// With A presenting B and B presenting C, dismissing from A removes B and C, while dismissing from
// B or from C removes only C. With nothing to dismiss, the completion still runs.
void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto self = outermost();
    // Dismissing from a presenter removes what it presents; from a presented
    // controller, the presenter removes it.
    std::shared_ptr<ViewController> base = self->presented_ ? self : self->presenting_.lock();
    if (!base) {
        if (completion) completion();
        return;
    }
    // These owning pointers keep the dismissed controllers alive through the hooks and the
    // unlinking below.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = base->presented_; c; c = c->presented_) chain.push_back(c);
    auto baseView = base->view();
    // The lowest presented view still in the window (covered ones were taken out).
    std::shared_ptr<View> anchor;
    for (const auto& c : chain) {
        if (auto v = c->viewIfLoaded(); v && v->window()) {
            anchor = v;
            break;
        }
    }
    auto window = anchor ? anchor->window() : nullptr;
    base->lastTransitionAnimated_ = animated;

    // A base left visible under an "over" style is still Appeared, so it gets no appearance calls
    // here.
    const bool baseOffScreen = base->appearance_ == AppearanceState::Disappeared;
    // The controllers still on screen leave, the topmost first.
    std::vector<std::shared_ptr<ViewController>> leaving;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // Covered controllers had their disappear calls when they were covered, so they are left
        // out.
        if ((*it)->appearance_ == AppearanceState::Appeared) leaving.push_back(*it);
    }
    for (auto& c : leaving) c->beginAppearanceTransition(false, animated);
    // Must come before the presented views are removed, because the anchor marks the place in the
    // window. If A is covered by B and C lies over B, the anchor is B's view and A's goes just
    // beneath it.
    if (baseOffScreen && window) window->insertSubviewBelow(baseView, anchor);
    if (baseOffScreen && baseView->window()) base->beginAppearanceTransition(true, animated);
    for (auto& c : leaving) c->endAppearanceTransition();
    for (auto& c : chain) {
        if (auto v = c->viewIfLoaded()) v->removeFromSuperview();
    }
    if (base->appearance_ == AppearanceState::Appearing) base->endAppearanceTransition();
    // Unlink from the top down; the base keeps the first until here.
    for (auto& c : chain) {
        c->presented_.reset();
        c->presenting_.reset();
    }
    base->presented_.reset();
    // Runs after the unlinking, so the completion can present something new from the same base.
    if (completion) completion();
}

// Returns a copy, so a hook that adds or removes children doesn't disturb the loops that walk this
// list.
std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> out;
    if (!view_) return out;
    for (const auto& child : children_) {
        auto v = child->viewIfLoaded();
        if (v && v->isDescendantOfView(*view_)) out.push_back(child);
    }
    return out;
}

// Beginning again in the same direction calls no hooks, but still replaces the animated flag that
// the end call will report. Beginning the opposite way mid-transition is accepted and switches
// direction.
void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    KESTO_MAIN_THREAD_ONLY();
    auto keep = shared_from_this();
    transitionAnimated_ = animated;
    if (appearing) {
        if (appearance_ == AppearanceState::Appeared || appearance_ == AppearanceState::Appearing) return;
        // Loads the view while the state is still the old one, which puts viewDidLoad ahead of
        // viewWillAppear.
        view();
        appearance_ = AppearanceState::Appearing;
        viewWillAppear(animated);
        prepareChildrenForAppearance();
        for (const auto& child : childrenForAppearance()) child->beginAppearanceTransition(true, animated);
        // Comes after the children's viewWillAppear, so what those hooks change is laid out in
        // this same pass.
        runLayoutPass();
    } else {
        if (appearance_ == AppearanceState::Disappeared || appearance_ == AppearanceState::Disappearing) return;
        appearance_ = AppearanceState::Disappearing;
        viewWillDisappear(animated);
        for (const auto& child : childrenForAppearance()) child->beginAppearanceTransition(false, animated);
    }
}

// The state changes before the hook, so viewDidAppear already reads Appeared. Without a begun
// transition nothing happens, which makes a second end call harmless.
void ViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(transitionAnimated_);
        for (const auto& child : childrenForAppearance()) child->endAppearanceTransition();
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(transitionAnimated_);
        for (const auto& child : childrenForAppearance()) child->endAppearanceTransition();
    }
}

void ViewController::runLayoutPass() {
    if (!view_) return;
    // An appearing screen is laid out as it comes on screen (its layout hooks
    // run each time it appears).
    view_->setNeedsLayout();
    view_->layoutIfNeeded();
}

// Children are placed first, so viewWillLayoutSubviews can read the frames they were given.
void ViewController::rootViewWillLayout() {
    auto keep = shared_from_this();
    placeChildViews();
    viewWillLayoutSubviews();
}

// typeid on a polymorphic object gives the derived class, so warnings name the actual screen.
std::string ViewController::typeName() const { return readableTypeName(typeid(*this)); }

}  // namespace platform::ui
