#pragma once
// A navigation controller: a stack of screens, the top one shown under a
// navigation bar (and an optional toolbar). Push, pop, pop-to and pop-to-root
// take effect at once; when the controller is on screen the leaving and
// arriving screens get their appearance calls in the documented order (see
// ViewController.h). The controller owns the screens on its stack.

#include <memory>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool) {}
    virtual void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>&, bool) {}
};

class NavigationController : public ViewController {
public:
    NavigationController();
    // A navigation controller with `root` as its first screen.
    static std::shared_ptr<NavigationController> withRoot(std::shared_ptr<ViewController> root);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // What the user sees: the screen presented over this controller, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped screen, or null when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    // The popped screens; empty when `controller` is not on the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    // The animated flag of the last push or pop.
    bool lastStackChangeAnimated() const { return lastAnimated_; }

    const std::shared_ptr<NavigationBar>& navigationBar() const { return bar_; }
    bool isNavigationBarHidden() const { return bar_->isHidden(); }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    const std::shared_ptr<Toolbar>& toolbar() const { return toolbar_; }
    bool isToolbarHidden() const { return toolbar_->isHidden(); }
    void setToolbarHidden(bool hidden, bool animated = false);

    void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

    void loadView() override;
    bool isContainer() const override { return true; }
    // Where the screens' views lie: below the status bar and the bar when the
    // bar is shown and opaque, else the whole of this controller's view (a
    // translucent bar keeps the content under it).
    Rect contentFrame() const;
    std::optional<Rect> frameForChildView(const ViewController& child) const override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void prepareChildrenForAppearance() override;
    void placeChildViews() override;

private:
    // Replaces the stack and moves the shown screen from `from` to the new top.
    void transition(std::vector<std::shared_ptr<ViewController>> newStack, bool animated);
    void installTop();
    void refreshBars();
    bool onScreen() const;

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<Toolbar> toolbar_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool lastAnimated_ = false;
};

}  // namespace platform::ui
