#pragma once
// A tab bar controller: its screens, one tab item each, and the selected one
// shown above the tab bar. Selecting by code switches at once without asking
// the delegate; a touch on a tab asks the delegate (shouldSelect), switches
// and tells it (didSelect). When on screen, the leaving and arriving screens
// get their appearance calls. The controller owns its screens.

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) { return true; }
    virtual void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>&) {}
};

class TabBar : public View {
public:
    void draw(Canvas& canvas) const override;
    using View::View;
    const std::vector<std::shared_ptr<TabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<TabBarItem>> items);
    std::shared_ptr<TabBarItem> selectedItem() const { return selected_.lock(); }
    void setSelectedItem(const std::shared_ptr<TabBarItem>& item);
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> c) { barTintColor_ = c; }
    const std::optional<Color>& selectedImageTintColor() const { return selectedImageTintColor_; }
    void setSelectedImageTintColor(std::optional<Color> c) { selectedImageTintColor_ = c; }
    // Called with the index of a tab a person touched.
    void setSelectionHandler(std::function<void(std::size_t)> handler) { onSelect_ = std::move(handler); }
    void tabTouched(const TabBarButton& button);

private:
    std::vector<std::shared_ptr<TabBarItem>> items_;
    std::weak_ptr<TabBarItem> selected_;
    std::optional<Color> barTintColor_;
    std::optional<Color> selectedImageTintColor_;
    std::function<void(std::size_t)> onSelect_;
};

class TabBarController : public ViewController {
public:
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    std::size_t selectedIndex() const { return selected_; }
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    const std::shared_ptr<TabBar>& tabBar() const { return tabBar_; }

    // A person touching tab `index`: asks the delegate, selects, tells it.
    void userSelectedIndex(std::size_t index);

    void loadView() override;
    bool isContainer() const override { return true; }
    // The selected screen's view lies above the tab bar.
    std::optional<Rect> frameForChildView(const ViewController& child) const override;

protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void prepareChildrenForAppearance() override;
    void placeChildViews() override;

private:
    void switchTo(std::size_t index);
    void installSelected();

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::size_t selected_ = 0;
    std::weak_ptr<TabBarControllerDelegate> delegate_;
    std::shared_ptr<TabBar> tabBar_;
};

}  // namespace platform::ui
