#pragma once
// A page view controller of the scroll kind, sideways: it shows one page (a
// view controller) filling its view, and a finger swiping left asks the data
// source for the page after, swiping right for the page before; a page the
// data source does not give (nil) leaves the page shown as it was. The
// delegate hears before and after each page turn made by a finger; pages set
// in code (setViewControllers) turn at once and tell the delegate nothing.
// Animations are applied at once, as everywhere in the kit.
//
// The controller owns the page shown; data source and delegate are held
// weakly. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform::ui {

class PageViewController;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> viewControllerBeforeViewController(
        PageViewController& pageViewController, const std::shared_ptr<ViewController>& viewController) = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfterViewController(
        PageViewController& pageViewController, const std::shared_ptr<ViewController>& viewController) = 0;
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(PageViewController&,
                                                 const std::vector<std::shared_ptr<ViewController>>& /*pending*/) {}
    virtual void didFinishAnimating(PageViewController&, bool /*finished*/,
                                    const std::vector<std::shared_ptr<ViewController>>& /*previousViewControllers*/,
                                    bool /*transitionCompleted*/) {}
};

enum class PageViewControllerNavigationDirection { Forward, Reverse };

class PageViewController : public ViewController {
public:
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The page shown (one, or none before the first is set).
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return pages_; }
    // Shows the first of `pages`; `completion` gets YES once it shows.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> pages, PageViewControllerNavigationDirection,
                            bool animated, std::function<void(bool finished)> completion = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    // A finger swiped: Forward for the page after, Reverse for the one before.
    void turn(PageViewControllerNavigationDirection direction);
    void show(const std::shared_ptr<ViewController>& page);

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::weak_ptr<PageViewControllerDataSource> dataSource_;
    std::weak_ptr<PageViewControllerDelegate> delegate_;
};

}  // namespace platform::ui
