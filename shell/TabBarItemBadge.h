#pragma once
// The unread count of a tab drawn as a round badge in the app's colours: the
// platform's badge carries the count (a single digit followed by one blank,
// which widens the badge), and a label of the app's own (tag 99) drawn over it
// shows the count itself, orange on the selected tab and grey on the others.
// The tab screens call it on their own item when their list changes; the tab
// bar calls it for every tab after fetching the counts. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Color.h"

namespace platform::ui {
class TabBarItem;
}

namespace kesto::badgeBackground {

// The tag of the app's label inside the badge.
inline constexpr int kBadgeLabelTag = 99;
inline platform::ui::Color selectedColor() { return platform::ui::Color::rgb(231, 106, 11); }
inline platform::ui::Color unselectedColor() { return platform::ui::Color::rgb(88, 89, 91); }
inline platform::ui::Color borderColor() { return platform::ui::Color::rgb(250, 250, 250); }

// The badge value a count gives, or nullopt to remove the badge; `unchanged`
// is set when the item is to be left as it is ("" and text that is not a
// number).
std::optional<std::string> badgeValueFor(const std::optional<std::string>& count, bool& unchanged);

void setCustomBadgeValue(platform::ui::TabBarItem& item, const std::optional<std::string>& count,
                         bool selected);
void showCustomBadgeCount(platform::ui::TabBarItem& item, const std::optional<std::string>& count,
                          bool selected);

}  // namespace kesto::badgeBackground
