#pragma once
// A screen controller: a lazily loaded root view (viewDidLoad runs once, on
// first access to the view), the appear and disappear calls, its navigation
// item and tab bar item, child controllers, and modal presentation.
//
// Ownership: a parent owns its children, a presenter owns the controller it
// presents, a window owns its root; the links back up (parent, presenter) are
// weak. Controllers are always made with std::make_shared.
//
// Order of the appearance calls, the same for push, pop, present, dismiss
// and tab switches: the arriving screen's viewDidLoad (when its view is new),
// the leaving screen's viewWillDisappear, the arriving screen's
// viewWillAppear, then the leaving screen's viewDidDisappear and the arriving
// screen's viewDidAppear. A container (navigation, tab bar) gets each call before the
// child it shows. Transitions complete inside the call that starts them,
// animated or not; completion blocks run before that call returns.
//
// Presentation: a controller inside a container presents from the outermost
// container (like the platform). A presenter that already presents something,
// or whose view is not in a window, ignores the request (a warning is printed
// and the completion does not run). Dismissing from a presenter removes the
// whole chain of controllers presented above it. A full-screen presentation
// takes the presenter off screen; the "over" styles leave it on screen.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform::ui {

class NavigationItem;
class NavigationController;
class TabBarController;
class TabBarItem;
class BarButtonItem;

enum class ModalPresentationStyle {
    FullScreen,
    PageSheet,
    FormSheet,
    CurrentContext,
    Custom,
    OverFullScreen,
    OverCurrentContext,
    Popover
};

enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

struct StoryboardSegue {
    std::string identifier;
    std::shared_ptr<ViewController> source;
    std::shared_ptr<ViewController> destination;
};

class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The root view; loads it (loadView, then viewDidLoad) on first use.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Hooks for screens. The base versions do nothing (loadView makes a plain
    // view the size of the screen).
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void didReceiveMemoryWarning() {}
    virtual void willMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
    virtual void didMoveToParentViewController(const std::shared_ptr<ViewController>&) {}
    virtual void prepareForSegue(const StoryboardSegue&) {}

    const std::string& title() const { return title_; }
    // Also the navigation item's title (and the tab item's when it has none).
    virtual void setTitle(std::string title);
    NavigationItem& navigationItem();
    const std::shared_ptr<NavigationItem>& navigationItemPtr();
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items) { toolbarItems_ = std::move(items); }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBarWhenPushed_ = h; }

    // Family.
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    // The nearest navigation / tab bar controller above this one.
    std::shared_ptr<NavigationController> navigationController() const;
    std::shared_ptr<TabBarController> tabBarController() const;

    // Presentation.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle s) { modalPresentationStyle_ = s; }
    int modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(int s) { modalTransitionStyle_ = s; }
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool d) { definesPresentationContext_ = d; }
    // Whether the last presentation or dismissal was asked animated.
    bool lastTransitionAnimated() const { return lastTransitionAnimated_; }

    // Appearance bookkeeping, used by windows and containers.
    AppearanceState appearanceState() const { return appearance_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    // The storyboard identifier this controller was made from, if any.
    const std::string& storyboardIdentifier() const { return storyboardIdentifier_; }
    void setStoryboardIdentifier(std::string id) { storyboardIdentifier_ = std::move(id); }
    std::string typeName() const;
    // Containers show another controller's screen instead of their own.
    virtual bool isContainer() const { return false; }

    // This controller as another of its own bases, e.g. the table data source
    // a screen implements: sharedAs<TableViewDataSource>().
    template <class T>
    std::shared_ptr<T> sharedAs() {
        return std::dynamic_pointer_cast<T>(shared_from_this());
    }

    // The frame this controller's view gets in its container: a container
    // answers where its child's view lies (below an opaque navigation bar,
    // above the tab bar); null when the parent does not place it.
    virtual std::optional<Rect> frameForChildView(const ViewController& /*child*/) const { return std::nullopt; }

protected:
    // The frame a newly loaded view is made with: where the container will
    // place it, else the screen. A screen's view has its final size before
    // viewDidLoad places its views.
    Rect loadFrame() const;
    // Puts the children's views where they belong (containers); runs before
    // the root view's layout and when what decides it changes.
    virtual void placeChildViews() {}
    // The children that receive this controller's appearance calls; by
    // default the children whose views are inside this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const;
    // Called before the appearance calls reach the children, so a container
    // can put the child's view in place.
    virtual void prepareChildrenForAppearance() {}
    // Moves `child` under this controller without the parent hooks (containers).
    void adoptChild(const std::shared_ptr<ViewController>& child);
    void releaseChild(const std::shared_ptr<ViewController>& child);
    // The outermost container holding this controller.
    std::shared_ptr<ViewController> outermost();

private:
    friend class Window;
    friend class View;
    void runLayoutPass();
    // Called by the root view before its layout: containers place their
    // children, then the screen hears viewWillLayoutSubviews.
    void rootViewWillLayout();

    std::shared_ptr<View> view_;
    bool loadingView_ = false;
    std::string title_;
    std::shared_ptr<NavigationItem> navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    bool hidesBottomBarWhenPushed_ = false;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    int modalTransitionStyle_ = 0;
    bool definesPresentationContext_ = false;
    bool lastTransitionAnimated_ = false;
    AppearanceState appearance_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    std::string storyboardIdentifier_;
};

}  // namespace platform::ui
