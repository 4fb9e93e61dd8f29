/*
 * Keeps a tab item's badge and title attributes in step with the button that stands for it in a
 * bar. The item owns the badge text but only refers weakly to its button, so the text outlives the
 * view. Setting the value and making a button both end in refreshBadge, which creates, updates or
 * removes the one BadgeView among the button's subviews.
 */
#include "platform/ui/TabBarItem.h"

#include <algorithm>

#include "platform/ui/Appearance.h"
#include "platform/ui/TextMeasure.h"

namespace platform::ui {

BadgeView::BadgeView() : label_(std::make_shared<Label>()) {
    setBackgroundColor(Color::rgb(255, 59, 48));
    label_->setFont(Font::systemFont(13));
    label_->setTextColor(Color::whiteColor());
    label_->setTextAlignment(TextAlignment::Center);
    addSubview(label_);
    setUserInteractionEnabled(false);
}

void BadgeView::setText(const std::string& text) {
    label_->setText(text);
    // At least 18 x 18; wider for longer texts.
    const double width = std::max(18.0, TextMeasure::singleLine(text, label_->font()).width + 10);
    // A text 30 points wide gives a badge of 40; one 6 wide would give 16 and is raised to 18.
    setFrame(Rect{frame().x(), frame().y(), width, 18});
    layer().cornerRadius = 9;
    label_->setFrame(Rect{0, 0, width, 18});
}

std::string TabBarButton::dumpLine() const {
    auto item = item_.lock();
    std::string line = "tab " + quoteForDump(item ? item->title() : std::string());
    if (isSelected()) line += " (selected)";
    return line;
}

std::optional<TextAttributes> TabBarItem::titleTextAttributes(unsigned state) const {
    if (auto it = titleTextAttributes_.find(state); it != titleTextAttributes_.end()) return it->second;
    const auto& shared = Appearance::shared().tabBarItem.titleTextAttributes;
    if (auto it = shared.find(state); it != shared.end()) return it->second;
    return std::nullopt;
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    badgeValue_ = std::move(value);
    refreshBadge();
}

std::shared_ptr<BadgeView> TabBarItem::badgeView() const {
    auto v = view_.lock();
    if (!v) return nullptr;
    for (const auto& child : v->subviews()) {
        if (auto badge = std::dynamic_pointer_cast<BadgeView>(child)) return badge;
    }
    return nullptr;
}

std::shared_ptr<TabBarButton> TabBarItem::makeBarView() {
    auto button = std::make_shared<TabBarButton>(weak_from_this());
    button->setTag(tag_);
    // Must be set before refreshBadge, which does nothing without a live view. The reference is
    // weak, so the caller has to keep the button.
    view_ = button;
    refreshBadge();
    return button;
}

void TabBarItem::refreshBadge() {
    auto v = view_.lock();
    if (!v) return;
    auto badge = badgeView();
    if (!badgeValue_) {
        if (badge) badge->removeFromSuperview();
        return;
    }
    if (!badge) {
        badge = std::make_shared<BadgeView>();
        v->addSubview(badge);
    }
    badge->setText(*badgeValue_);
    // Placed after setText, which decides the width and keeps the old origin. On a button 80 wide
    // the badge starts at x 44.
    badge->setFrame(Rect{v->frame().width() / 2 + 4, 2, badge->frame().width(), badge->frame().height()});
}

}  // namespace platform::ui
