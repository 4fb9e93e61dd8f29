/*
 * Turns a count text into the platform's badge and paints the app's own label over it. One
 * function decides whether the badge is set, removed or left alone; the other carries that out.
 * The badge value goes in first, because the label is then sized from the badge view's frame.
 */
#include "shell/TabBarItemBadge.h"

#include <vector>

#include "model/Look.h"
#include "platform/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"

namespace kesto::badgeBackground {

namespace ui = platform::ui;

std::optional<std::string> badgeValueFor(const std::optional<std::string>& count, bool& unchanged) {
    unchanged = false;
    // The count's integer value as the platform reads text: 0 for nil and for
    // text that is not a number.
    const int64_t n = count ? platform::Value(*count).integerValue() : 0;
    // Zero covers different cases: nil and "0" remove the badge, while "" or "abc" sets the flag,
    // and the caller returns before touching the item.
    if (n == 0) {
        if (!count || *count == "0") return std::nullopt;
        unchanged = true;
        return std::nullopt;
    }
    if (n < 10) return std::to_string(n) + " ";
    return *count;
}

void setCustomBadgeValue(ui::TabBarItem& item, const std::optional<std::string>& count, bool selected) {
    bool unchanged = false;
    auto value = badgeValueFor(count, unchanged);
    if (unchanged) return;
    item.setBadgeValue(value);
    if (!value) return;
    auto badge = item.badgeView();
    if (!badge) return;  // the item is in no bar
    // Labels from earlier calls would otherwise pile up. They are collected first so that the
    // subview list is not changed while it is being walked.
    std::vector<std::shared_ptr<ui::View>> earlier;
    for (const auto& subview : badge->subviews())
        if (subview->tag() == kBadgeLabelTag) earlier.push_back(subview);
    for (const auto& view : earlier) view->removeFromSuperview();

    const ui::Rect frame = badge->frame();
    // The label overhangs the badge: an 18 x 18 badge gets a 20 x 22 label, with a corner radius
    // of 12.
    auto label = std::make_shared<ui::Label>(ui::Rect{-1, -2, frame.width() + 2, frame.height() + 4});
    label->setFont(look::light(12));
    // A nil count gives no badge value and has already returned, so there is a text here.
    label->setText(*count);
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->layer().cornerRadius = label->frame().height() / 2 + 1;
    label->layer().masksToBounds = true;
    label->layer().borderWidth = 1.5;
    label->layer().borderColor = borderColor();

    badge->layer().borderWidth = 1;
    badge->layer().borderColor = borderColor();
    badge->layer().cornerRadius = frame.height() / 2;
    badge->layer().masksToBounds = true;

    label->setTag(kBadgeLabelTag);
    badge->addSubview(label);
    label->setBackgroundColor(selected ? selectedColor() : unselectedColor());
}

void showCustomBadgeCount(ui::TabBarItem& item, const std::optional<std::string>& count, bool selected) {
    setCustomBadgeValue(item, count, selected);
}

}  // namespace kesto::badgeBackground
