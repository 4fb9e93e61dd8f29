/*
 * Keeps the bar content of one screen as plain values and reports changes through a single
 * callback. The setters defined here for that content store the new value first and then call
 * changed(), so a listener that reads the item back sees the new state. They do not compare old
 * and new, so setting an equal value notifies as well. The item keeps one listener, and setting
 * another replaces it.
 */
#pragma once
// What a screen shows in the navigation bar while it is on top: title or
// title view, left and right bar button items, whether the back button is
// hidden. A shown bar listens for changes and redraws its items.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

namespace platform::ui {

class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); changed(); }
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> v) { titleView_ = std::move(v); changed(); }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(std::string p) { prompt_ = std::move(p); changed(); }

    // The single item is the front of the list: with two left items this gives the first, and with
    // none it gives null, which is why it returns by value.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) { backBarButtonItem_ = std::move(item); changed(); }
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool s) { leftItemsSupplementBackButton_ = s; changed(); }

    // Set by the bar that shows this item.
    void setChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    void changed() {
        if (listener_) {
            // The call runs on a copy because the listener may call setChangeListener, which would
            // otherwise destroy the function while it is still running.
            auto l = listener_;
            l();
        }
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::string prompt_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    bool hidesBackButton_ = false;
    std::shared_ptr<BarButtonItem> backBarButtonItem_;
    bool leftItemsSupplementBackButton_ = false;
    // While this is empty, changes are stored without notifying anyone.
    std::function<void()> listener_;
};

}  // namespace platform::ui
