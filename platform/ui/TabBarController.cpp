/*
 * Shows one of several screens above a bar of tab buttons. A touch runs from the button through
 * TabBar::tabTouched and the selection handler to userSelectedIndex, which asks the delegate and
 * calls switchTo; selection by code enters at switchTo directly. selected_ indexes controllers_
 * and decides which screen installSelected puts in place, so it must be updated before that call.
 * Both classes call shared_from_this, so their objects must be owned by a shared_ptr.
 */
#include "platform/ui/TabBarController.h"

#include <algorithm>

#include "platform/ui/Screen.h"

namespace platform::ui {


void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    // The loop walks a copy because removeFromSuperview changes the list of subviews. Only tab
    // buttons are taken out; other subviews stay.
    for (const auto& child : std::vector<std::shared_ptr<View>>(subviews())) {
        if (std::dynamic_pointer_cast<TabBarButton>(child)) child->removeFromSuperview();
    }
    items_ = std::move(items);
    // The tabs share the width equally: four items on a bar 320 wide get 80 each, the third
    // starting at x = 160.
    const double width = items_.empty() ? 0 : frame().width() / static_cast<double>(items_.size());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto button = items_[i]->makeBarView();
        button->setFrame(Rect{width * static_cast<double>(i), 0, width, frame().height()});
        button->setSelected(items_[i] == selected_.lock());
        // The bar owns its buttons, so a strong reference in the button's action would form a
        // cycle and keep the bar alive.
        std::weak_ptr<TabBar> weak = std::static_pointer_cast<TabBar>(shared_from_this());
        button->addTarget(
            [weak](Control& sender) {
                if (auto bar = weak.lock()) bar->tabTouched(static_cast<TabBarButton&>(sender));
            },
            ControlEventTouchUpInside);
        addSubview(button);
    }
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    selected_ = item;
    setNeedsDisplay();
    for (const auto& i : items_) {
        if (auto v = i->view()) v->setSelected(i == item);
    }
}

void TabBar::tabTouched(const TabBarButton& button) {
    auto item = button.item();
    auto it = std::find(items_.begin(), items_.end(), item);
    // A touch does nothing when the button's item is no longer in the bar, the item is disabled or
    // no handler is set.
    if (it == items_.end() || !item->isEnabled() || !onSelect_) return;
    onSelect_(static_cast<std::size_t>(it - items_.begin()));
}

TabBarController::TabBarController()
    : tabBar_(std::make_shared<TabBar>(
          Rect{0, Screen::mainBounds().height() - 49, Screen::mainBounds().width(), 49})) {
    tabBar_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
}

std::optional<Rect> TabBarController::frameForChildView(const ViewController&) const {
    // Before the view is loaded, the size it would load with is used. A height of 480 with a bar
    // of 49 leaves 431 for the child, and a view shorter than the bar leaves 0.
    const auto v = viewIfLoaded();
    const Size size = v ? v->bounds().size : loadFrame().size;
    return Rect{0, 0, size.width, std::max(0.0, size.height - tabBar_->frame().height())};
}

void TabBarController::placeChildViews() {
    auto now = selectedViewController();
    if (!now) return;
    if (auto v = now->viewIfLoaded()) v->setFrame(*frameForChildView(*now));
}

void TabBarController::loadView() {
    const Rect frame = loadFrame();
    auto v = std::make_shared<View>(frame);
    tabBar_->setFrame(Rect{0, frame.height() - 49, frame.width(), 49});
    v->addSubview(tabBar_);
    setView(v);
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    // The controller owns the bar and the bar stores this handler, so the handler holds the
    // controller weakly to avoid a cycle.
    tabBar_->setSelectionHandler([weak](std::size_t index) {
        if (auto tab = weak.lock()) tab->userSelectedIndex(index);
    });
    // Must come after setView, because installSelected does nothing while no view is loaded.
    installSelected();
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool) {
    auto keep = shared_from_this();
    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    auto old = selectedViewController();
    // The old screen finishes disappearing and its view is removed while it is still a child;
    // releaseChild comes after that.
    if (onScreen && old) old->beginAppearanceTransition(false, false);
    if (onScreen && old) {
        old->endAppearanceTransition();
        if (auto v = old->viewIfLoaded()) v->removeFromSuperview();
    }
    for (const auto& c : controllers_) releaseChild(c);
    // Null entries are dropped here, so the rest of the class can use the elements of controllers_
    // without checking them.
    std::erase(controllers, nullptr);
    controllers_ = std::move(controllers);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (const auto& c : controllers_) {
        adoptChild(c);
        items.push_back(c->tabBarItem());
    }
    selected_ = 0;
    tabBar_->setItems(items);
    if (auto now = selectedViewController()) tabBar_->setSelectedItem(now->tabBarItem());
    if (isViewLoaded()) installSelected();
    if (onScreen) {
        if (auto now = selectedViewController()) {
            now->beginAppearanceTransition(true, false);
            now->endAppearanceTransition();
        }
    }
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    return selected_ < controllers_.size() ? controllers_[selected_] : nullptr;
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    if (it != controllers_.end()) switchTo(static_cast<std::size_t>(it - controllers_.begin()));
}

void TabBarController::setSelectedIndex(std::size_t index) {
    if (index < controllers_.size()) switchTo(index);
}

void TabBarController::userSelectedIndex(std::size_t index) {
    if (index >= controllers_.size()) return;
    auto keep = shared_from_this();
    auto target = controllers_[index];
    if (auto d = delegate_.lock(); d && !d->shouldSelectViewController(*this, target)) return;
    // Touching the tab already selected changes nothing here, yet the delegate is still asked
    // before and told after.
    switchTo(index);
    if (auto d = delegate_.lock()) d->didSelectViewController(*this, target);
}

void TabBarController::switchTo(std::size_t index) {
    if (index == selected_) return;
    auto keep = shared_from_this();
    auto old = selectedViewController();
    auto now = controllers_[index];
    const bool onScreen = appearanceState() == AppearanceState::Appeared;
    // Loads the arriving view before the old screen starts to disappear and before selected_
    // changes.
    if (onScreen) now->view();
    if (onScreen && old) old->beginAppearanceTransition(false, false);
    selected_ = index;
    tabBar_->setSelectedItem(now->tabBarItem());
    if (isViewLoaded()) installSelected();
    // The two transitions overlap: the old screen begins to leave, the new view is installed and
    // begins to appear, the old one ends and loses its view, and then the new one ends.
    if (onScreen) now->beginAppearanceTransition(true, false);
    if (onScreen && old) old->endAppearanceTransition();
    if (old && old != now) {
        // The appearance calls may have moved the old view elsewhere, so it is removed only while
        // it still lies in this controller's view.
        if (auto v = old->viewIfLoaded(); v && v->superview() == viewIfLoaded()) v->removeFromSuperview();
    }
    if (onScreen) now->endAppearanceTransition();
}

void TabBarController::installSelected() {
    auto v = viewIfLoaded();
    auto now = selectedViewController();
    if (!v || !now) return;
    auto selectedView = now->view();
    selectedView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    selectedView->setFrame(*frameForChildView(*now));
    // Index 0 puts the screen beneath the tab bar, which loadView added earlier, so the bar stays
    // on top.
    if (selectedView->superview() != v) v->insertSubview(selectedView, 0);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
    // Only the selected screen is handed on for appearance calls; the other children get none
    // while they are hidden.
    if (auto s = selectedViewController()) return {s};
    return {};
}

void TabBarController::prepareChildrenForAppearance() { installSelected(); }

}  // namespace platform::ui
