/*
 * Each setter replaces its buttons or flag before calling changed(), which thus runs with the new
 * value stored; the unnamed bool has no effect.
 */
#include "platform/ui/NavigationItem.h"

namespace platform::ui {

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_.clear();
    // Null just clears the side, so no null entry is stored.
    if (item) left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_.clear();
    if (item) right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    // Replaces the whole list; an empty one clears the side.
    right_ = std::move(items);
    changed();
}

void NavigationItem::setHidesBackButton(bool h, bool) {
    hidesBackButton_ = h;
    changed();
}

}  // namespace platform::ui
