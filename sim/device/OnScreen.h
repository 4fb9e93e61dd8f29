#pragma once
// What every journey (and the explorer) reads off the screen, as a person
// reads it: the views drawn on the key window (nothing hidden, see-through,
// outside the window or scrolled out of the list that holds it), the rows of
// the list in front, the texts of a row, the button with a caption, the
// pivots, the title and bar buttons of the screen in front, the chosen tab.
// Main thread only.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform::ui {
class BarItemButton;
class Button;
class Control;
class Label;
class SegmentedControl;
class TabBarButton;
class TableView;
class TableViewCell;
class TextField;
class TextView;
}

namespace kesto::sim {

// The part two rectangles share (empty when they do not meet).
platform::ui::Rect intersection(const platform::ui::Rect& a, const platform::ui::Rect& b);

}  // namespace kesto::sim

namespace kesto::sim::onscreen {

namespace ui = platform::ui;

// The part of `view` in window coordinates.
ui::Rect windowRect(const ui::View& view);

// The part of the key window she sees the screen in: above the keyboard
// while it is up.
ui::Rect openArea();

// Whether a view drawn after `view` in the same parent, opaque and whole,
// covers it (a row's face over the buttons it slides off).
bool covered(const ui::View& view, const ui::Rect& r);

// The part of a list or scroll view she sees and can touch: inside the open
// area, less the opaque bars drawn over its top or bottom edge across its
// width (a screen's total bar standing on the keyboard, say).
ui::Rect openPartOf(const ui::View& list);

// Whether some of `view` shows: it and its ancestors are visible, it lies
// inside the window and inside every list or scroll view that holds it, and
// nothing opaque drawn over it hides it whole.
bool shown(const ui::View& view);

template <class Kind>
void collect(const std::shared_ptr<ui::View>& root, std::vector<std::shared_ptr<Kind>>& found) {
    if (!root || root->isHidden() || root->alpha() <= 0.01) return;
    if (auto match = std::dynamic_pointer_cast<Kind>(root); match && shown(*root)) found.push_back(match);
    for (const auto& child : root->subviews()) collect(child, found);
}

// The views of kind `Kind` drawn under `root`, in drawing order (the
// frontmost last).
template <class Kind>
std::vector<std::shared_ptr<Kind>> drawn(const std::shared_ptr<ui::View>& root) {
    std::vector<std::shared_ptr<Kind>> found;
    collect(root, found);
    return found;
}

// The key window: every screen, presented ones and alerts' hosts included.
std::shared_ptr<ui::View> screen();

// Every text drawn under `view` (labels, what fields and text views hold,
// button captions), joined by " | ".
std::string textOf(const std::shared_ptr<ui::View>& view);

// The drawn label reading `text` exactly, the frontmost.
std::shared_ptr<ui::Label> labelReading(const std::string& text);

// Whether the loader is drawn: the app holds the screen while a call is under way.
bool loaderDrawn();

// The list drawn in front (the last in drawing order).
std::shared_ptr<ui::TableView> frontList();

// The rows of `table` drawn now, top to bottom.
std::vector<std::shared_ptr<ui::TableViewCell>> rowsOf(const std::shared_ptr<ui::TableView>& table);

// The first drawn row of `table` whose texts hold `text`.
std::shared_ptr<ui::TableViewCell> rowShowing(const std::shared_ptr<ui::TableView>& table,
                                                     const std::string& text);

// How many drawn rows of `table` hold `text`.
size_t rowsShowing(const std::shared_ptr<ui::TableView>& table, const std::string& text);

// The rows of `table` as the transcript tells them: "a | b; c | d".
std::string rowsTold(const std::shared_ptr<ui::TableView>& table);

// The frontmost drawn button whose caption (or spoken label) is `title`.
std::shared_ptr<ui::Button> buttonSaying(const std::string& title);

// The frontmost drawn button showing the picture `image` (a sync button,
// a "+"); null when none is drawn.
std::shared_ptr<ui::Button> buttonDrawnAs(const std::string& image);

// The pivots drawn in front.
std::shared_ptr<ui::SegmentedControl> frontSegments();

// The frontmost drawn pivots with a segment titled `title`, and that
// segment's place (-1 when no drawn pivots show it).
std::pair<std::shared_ptr<ui::SegmentedControl>, int> segmentTitled(const std::string& title);

// The drawn fields under `root` that take a finger, in drawing order.
std::vector<std::shared_ptr<ui::TextField>> fieldsOf(const std::shared_ptr<ui::View>& root);

// The drawn field holding `text`, the frontmost.
std::shared_ptr<ui::TextField> fieldHolding(const std::string& text);

// The frontmost drawn text box that takes a finger (a message box).
std::shared_ptr<ui::TextView> frontTextBox();

// The title the navigation bar in front draws; "" when no bar shows one (a
// screen without a bar, a logo in its place).
std::string screenTitle();

// The outermost captioned button the navigation bar in front draws in its
// right (or left) half; null when it draws none there.
std::shared_ptr<ui::BarItemButton> barButton(bool right);

// The outermost control the navigation bar in front draws in its right (or
// left) half: a bar button or a screen's own button (a control within
// another, as a picture inside the bar's button, counts as the one that
// holds it); null when it draws none there.
std::shared_ptr<ui::Control> barSideControl(bool right);

// The caption of that button; "" when the bar draws none there.
std::string barCaption(bool right);

// The drawn tab titled `title`.
std::shared_ptr<ui::TabBarButton> tabTitled(const std::string& title);

// The title of the tab the tab bar draws as chosen; "" when no tab bar shows.
std::string selectedTab();

// The drawn button of `row` reading `title`.
std::shared_ptr<ui::Button> buttonInRow(const std::shared_ptr<ui::TableViewCell>& row, const std::string& title);

// The first drawn label whose text begins with `start`.
std::shared_ptr<ui::Label> labelStarting(const std::string& start);

}  // namespace kesto::sim::onscreen
