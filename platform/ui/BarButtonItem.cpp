/*
 * Turns a bar item into something a bar can show and keeps the two in step. makeBarView hands out
 * the custom view or a new button and remembers it weakly in barView_, through which later changes
 * to title and enabled state reach it. A touch that ends on the button goes to the item's fire,
 * which runs the action. The item must be owned by a shared_ptr, since fire and the button both
 * rely on that.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Appearance.h"

namespace platform::ui {

BarButtonItem::BarButtonItem(std::string title, BarButtonItemStyle style, Action action)
    : title_(std::move(title)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(ImagePtr image, BarButtonItemStyle style, Action action)
    : image_(std::move(image)), style_(style), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(BarButtonSystemItem item, Action action)
    : systemItem_(item), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) { setCustomView(std::move(customView)); }

void BarButtonItem::setCustomView(std::shared_ptr<View> v) {
    customView_ = std::move(v);
    // A disabled item disables the control it shows; an enabled one leaves
    // the control as its screen set it.
    if (auto c = std::dynamic_pointer_cast<Control>(customView_); c && !enabled_) c->setEnabled(false);
}

void BarButtonItem::setEnabled(bool e) {
    enabled_ = e;
    // The custom view is set even while no bar shows it. Once shown it is also barView_, and the
    // next line gives it the same value again.
    if (auto c = std::dynamic_pointer_cast<Control>(customView_)) c->setEnabled(e);
    if (auto c = std::dynamic_pointer_cast<Control>(barView_.lock())) c->setEnabled(e);
}

// The item's own attributes win over the shared appearance as a whole set, with no merging: an own
// entry without a font hides a shared one that has it, and titleFont then falls back to
// kBarItemFont.
std::optional<TextAttributes> BarButtonItem::titleTextAttributes(unsigned state) const {
    if (auto it = titleTextAttributes_.find(state); it != titleTextAttributes_.end()) return it->second;
    const auto& shared = Appearance::shared().barButtonItem.titleTextAttributes;
    if (auto it = shared.find(state); it != shared.end()) return it->second;
    return std::nullopt;
}

Font BarButtonItem::titleFont() const {
    const auto attributes = titleTextAttributes(ControlStateNormal);
    return attributes && attributes->font ? *attributes->font : kBarItemFont;
}

Size BarButtonItem::barItemSize() const {
    // An image wins over a title here, so an item with both is 44 wide.
    if (image_ || title_.empty()) return {44, 44};
    return {std::ceil(TextMeasure::singleLine(title_, titleFont()).width), 44};
}

void BarButtonItem::barViewResized() {
    Display::changed();
    auto view = barView_.lock();
    // A custom view keeps the size its owner gave it.
    if (!view || view == customView_) return;
    view->setFrame(Rect{view->frame().origin, barItemSize()});
    if (auto bar = view->superview()) bar->setNeedsLayout();
}

bool BarButtonItem::fire() {
    if (!enabled_ || !action_) return false;
    // The action may drop the last reference to this item or replace action_ through setAction.
    // Holding the item and running a copy keeps both alive until the call returns.
    auto keep = shared_from_this();
    auto action = action_;
    action(*this);
    return true;
}

std::shared_ptr<View> BarButtonItem::view() const { return barView_.lock(); }

std::shared_ptr<View> BarButtonItem::makeBarView() {
    if (customView_) {
        barView_ = customView_;
        return customView_;
    }
    // Spaces have no view, so the bar must expect null for them.
    if (systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace) {
        barView_.reset();
        return nullptr;
    }
    auto button = std::make_shared<BarItemButton>(weak_from_this());
    // A titled button is as wide as its title in the font it is drawn in, so
    // the bar's title gets the room the phone gives it.
    button->setFrame(Rect{{0, 0}, barItemSize()});
    button->setEnabled(enabled_);
    button->setTag(tag_);
    barView_ = button;
    return button;
}

std::string BarButtonItem::describe() const {
    if (!title_.empty()) return quoteForDump(title_);
    if (image_ && !image_->name().empty()) return "image " + quoteForDump(image_->name());
    if (systemItem_) {
        // Indexed by the enum's value, so the order must match BarButtonSystemItem: Compose is 7
        // and finds the eighth name.
        static const char* names[] = {"Done",   "Cancel",  "Edit",      "Save",     "Add",    "flexible space",
                                      "fixed space", "Compose", "Reply", "Action", "Organize", "Bookmarks",
                                      "Search", "Refresh", "Stop",      "Camera",   "Trash",  "Play",
                                      "Pause",  "Rewind",  "FastForward"};
        return names[static_cast<int>(*systemItem_)];
    }
    return "item";
}

void BarItemButton::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    if (!isEnabled()) return;
    // The button holds its item weakly; once the item is gone a touch does nothing.
    if (auto item = item_.lock()) item->fire();
}

std::string BarItemButton::dumpLine() const {
    auto item = item_.lock();
    std::string line = "bar button " + (item ? item->describe() : std::string("item"));
    if (!isEnabled()) line += " (disabled)";
    return line;
}

}  // namespace platform::ui
