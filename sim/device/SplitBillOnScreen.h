#pragma once
// What the split-bill journeys read off the screen, as a person reads it:
// the views drawn on the key window (nothing hidden, see-through, outside the
// window or scrolled out of the list that holds it), the rows of the list in
// front, the texts of a row, the button with a caption, the pivots, the
// title and bar buttons of the screen in front, the chosen tab. Main thread
// only.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include "sim/device/SecretInput.h"

namespace kesto::sim {

// The part two rectangles share (empty when they do not meet).
inline platform::ui::Rect intersection(const platform::ui::Rect& a, const platform::ui::Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return platform::ui::Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kesto::sim

namespace kesto::sim::onscreen {

namespace ui = platform::ui;

// The part of `view` in window coordinates.
inline ui::Rect windowRect(const ui::View& view) {
    const auto b = view.bounds();
    const auto at = view.convertToWindow({b.origin.x, b.origin.y});
    return ui::Rect{at.x, at.y, b.size.width, b.size.height};
}

// The part of the key window she sees the screen in: above the keyboard
// while it is up.
inline ui::Rect openArea() {
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return {};
    ui::Rect area = window->bounds();
    if (ui::Keyboard::isVisible())
        area.size.height = std::max(0.0, std::min(area.size.height, ui::Keyboard::frame().minY() - area.origin.y));
    return area;
}

// Calls `f` with the window frame of each opaque view drawn after `view` or
// one of its ancestors in the same parent, from the inmost parent out, until
// `f` answers true; answers whether it did.
template <typename F>
bool someOpaqueViewInFront(const ui::View& view, F&& f) {
    for (const ui::View* v = &view; v->superview(); v = v->superview().get()) {
        bool after = false;
        for (const auto& sibling : v->superview()->subviews()) {
            if (sibling.get() == v) {
                after = true;
                continue;
            }
            if (!after || sibling->isHidden() || sibling->alpha() < 1) continue;
            const auto& colour = sibling->backgroundColor();
            if (!colour || colour->alpha < 1) continue;
            if (f(windowRect(*sibling))) return true;
        }
    }
    return false;
}

// Whether a view drawn after `view` in the same parent, opaque and whole,
// covers it (a row's face over the buttons it slides off).
inline bool covered(const ui::View& view, const ui::Rect& r) {
    return someOpaqueViewInFront(view, [&r](const ui::Rect& o) {
        return o.minX() <= r.minX() && o.minY() <= r.minY() && o.maxX() >= r.maxX() && o.maxY() >= r.maxY();
    });
}

// The part of a list or scroll view she sees and can touch: inside the open
// area, less the opaque bars drawn over its top or bottom edge across its
// width (a screen's total bar standing on the keyboard, say).
inline ui::Rect openPartOf(const ui::View& list) {
    ui::Rect part = intersection(windowRect(list), openArea());
    someOpaqueViewInFront(list, [&part](const ui::Rect& o) {
        if (o.minX() > part.minX() || o.maxX() < part.maxX() || o.maxY() <= part.minY() || o.minY() >= part.maxY())
            return false;
        const double top = part.minY(), bottom = part.maxY();
        if (o.maxY() >= bottom) part = {part.origin.x, top, part.size.width, std::max(0.0, o.minY() - top)};
        else if (o.minY() <= top) part = {part.origin.x, o.maxY(), part.size.width, bottom - o.maxY()};
        return part.size.height <= 0;
    });
    return part;
}

// Whether some of `view` shows: it and its ancestors are visible, it lies
// inside the window and inside every list or scroll view that holds it, and
// nothing opaque drawn over it hides it whole.
inline bool shown(const ui::View& view) {
    for (const ui::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    auto window = view.window();
    if (!window) return false;
    const ui::Rect r = windowRect(view);
    auto overlaps = [&r](const ui::Rect& o) {
        return r.maxX() > o.minX() && r.minX() < o.maxX() && r.maxY() > o.minY() && r.minY() < o.maxY();
    };
    if (!overlaps(window->bounds())) return false;
    for (auto v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const ui::ScrollView*>(v.get()) && !overlaps(windowRect(*v))) return false;
    return !covered(view, r);
}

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
inline std::shared_ptr<ui::View> screen() { return ui::Application::shared()->keyWindow(); }

// Every text drawn under `view` (labels, what fields and text views hold,
// button captions), joined by " | ".
inline std::string textOf(const std::shared_ptr<ui::View>& view) {
    std::vector<std::pair<ui::Point, std::string>> texts;
    auto add = [&](const std::shared_ptr<ui::View>& v, const std::string& text) {
        if (!text.empty()) texts.emplace_back(v->convertToWindow({0, 0}), text);
    };
    for (const auto& label : drawn<ui::Label>(view)) add(label, label->text());
    for (const auto& field : drawn<ui::TextField>(view)) add(field, textShown(*field));
    for (const auto& box : drawn<ui::TextView>(view)) add(box, box->text());
    for (const auto& button : drawn<ui::Button>(view)) add(button, button->currentTitle());
    // Read as a person reads: line by line, left to right.
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.first.y + 0.5 < b.first.y || (std::abs(a.first.y - b.first.y) <= 0.5 && a.first.x < b.first.x);
    });
    std::string line;
    for (const auto& [at, text] : texts) line += (line.empty() ? "" : " | ") + text;
    return line;
}

// The drawn label reading `text` exactly, the frontmost.
inline std::shared_ptr<ui::Label> labelReading(const std::string& text) {
    std::shared_ptr<ui::Label> found;
    for (const auto& label : drawn<ui::Label>(screen()))
        if (label->text() == text) found = label;
    return found;
}

// Whether the loader is drawn: the app holds the screen while a call is under way.
inline bool loaderDrawn() { return labelReading("Loading...") != nullptr; }

// The list drawn in front (the last in drawing order).
inline std::shared_ptr<ui::TableView> frontList() {
    auto tables = drawn<ui::TableView>(screen());
    return tables.empty() ? nullptr : tables.back();
}

// The rows of `table` drawn now, top to bottom.
inline std::vector<std::shared_ptr<ui::TableViewCell>> rowsOf(const std::shared_ptr<ui::TableView>& table) {
    if (!table || !shown(*table)) return {};
    auto rows = drawn<ui::TableViewCell>(table);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->convertToWindow({0, 0}).y < b->convertToWindow({0, 0}).y;
    });
    return rows;
}

// The first drawn row of `table` whose texts hold `text`.
inline std::shared_ptr<ui::TableViewCell> rowShowing(const std::shared_ptr<ui::TableView>& table,
                                                     const std::string& text) {
    for (const auto& row : rowsOf(table))
        if (textOf(row).find(text) != std::string::npos) return row;
    return nullptr;
}

// How many drawn rows of `table` hold `text`.
inline size_t rowsShowing(const std::shared_ptr<ui::TableView>& table, const std::string& text) {
    size_t count = 0;
    for (const auto& row : rowsOf(table)) count += textOf(row).find(text) != std::string::npos;
    return count;
}

// The rows of `table` as the transcript tells them: "a | b; c | d".
inline std::string rowsTold(const std::shared_ptr<ui::TableView>& table) {
    std::string told;
    for (const auto& row : rowsOf(table)) told += (told.empty() ? "" : "; ") + textOf(row);
    return told;
}

// The frontmost drawn button whose caption (or spoken label) is `title`.
inline std::shared_ptr<ui::Button> buttonSaying(const std::string& title) {
    std::shared_ptr<ui::Button> found;
    for (const auto& button : drawn<ui::Button>(screen()))
        if (button->currentTitle() == title || button->accessibilityLabel() == title) found = button;
    return found;
}

// The frontmost drawn button showing the picture `image` (a sync button,
// a "+"); null when none is drawn.
inline std::shared_ptr<ui::Button> buttonDrawnAs(const std::string& image) {
    std::shared_ptr<ui::Button> found;
    for (const auto& button : drawn<ui::Button>(screen()))
        if (button->dumpLine().starts_with("button image \"" + image + "\"")) found = button;
    return found;
}

// The pivots drawn in front.
inline std::shared_ptr<ui::SegmentedControl> frontSegments() {
    auto all = drawn<ui::SegmentedControl>(screen());
    return all.empty() ? nullptr : all.back();
}

// The frontmost drawn pivots with a segment titled `title`, and that
// segment's place (-1 when no drawn pivots show it).
inline std::pair<std::shared_ptr<ui::SegmentedControl>, int> segmentTitled(const std::string& title) {
    std::pair<std::shared_ptr<ui::SegmentedControl>, int> found{nullptr, -1};
    for (const auto& control : drawn<ui::SegmentedControl>(screen()))
        for (int index = 0; index < control->numberOfSegments(); ++index)
            if (control->titleForSegmentAtIndex(index) == title) found = {control, index};
    return found;
}

// The drawn fields under `root` that take a finger, in drawing order.
inline std::vector<std::shared_ptr<ui::TextField>> fieldsOf(const std::shared_ptr<ui::View>& root) {
    auto fields = drawn<ui::TextField>(root);
    std::erase_if(fields, [](const auto& field) { return !field->acceptsTouches(); });
    return fields;
}

// The drawn field holding `text`, the frontmost.
inline std::shared_ptr<ui::TextField> fieldHolding(const std::string& text) {
    std::shared_ptr<ui::TextField> found;
    for (const auto& field : drawn<ui::TextField>(screen()))
        if (field->text() == text) found = field;
    return found;
}

// The frontmost drawn text box that takes a finger (a message box).
inline std::shared_ptr<ui::TextView> frontTextBox() {
    std::shared_ptr<ui::TextView> found;
    for (const auto& box : drawn<ui::TextView>(screen()))
        if (box->acceptsTouches() && box->isEditable()) found = box;
    return found;
}

// The title the navigation bar in front draws; "" when no bar shows one (a
// screen without a bar, a logo in its place).
inline std::string screenTitle() {
    auto bars = drawn<ui::NavigationBar>(screen());
    if (bars.empty()) return "";
    // The bar's own title or a screen's title view: the text drawn nearest
    // the bar's middle.
    const double middle = windowRect(*bars.back()).midX();
    std::string title;
    double nearest = 0;
    for (const auto& label : drawn<ui::Label>(bars.back())) {
        const double off = std::abs(windowRect(*label).midX() - middle);
        if (label->text().empty() || (!title.empty() && off >= nearest)) continue;
        title = label->text();
        nearest = off;
    }
    return title;
}

// The outermost view of `Kind` that the navigation bar in front draws in its
// right (or left) half and `accept` takes; null when there is none.
template <class Kind, class Accept>
std::shared_ptr<Kind> outermostOnBarSide(bool right, Accept accept) {
    auto bars = drawn<ui::NavigationBar>(screen());
    if (bars.empty()) return nullptr;
    const double middle = windowRect(*bars.back()).midX();
    std::shared_ptr<Kind> found;
    double at = 0;
    for (const auto& view : drawn<Kind>(bars.back())) {
        const ui::Rect r = windowRect(*view);
        const double x = right ? r.maxX() : r.minX();
        if ((r.midX() > middle) != right || !accept(*view)) continue;
        if (!found || (right ? x > at : x < at)) {
            found = view;
            at = x;
        }
    }
    return found;
}

// The outermost captioned button the navigation bar in front draws in its
// right (or left) half; null when it draws none there.
inline std::shared_ptr<ui::BarItemButton> barButton(bool right) {
    return outermostOnBarSide<ui::BarItemButton>(right, [](const ui::BarItemButton& button) {
        const auto item = button.item();
        return item && !item->title().empty();
    });
}

// The outermost control the navigation bar in front draws in its right (or
// left) half: a bar button or a screen's own button (a control within
// another, as a picture inside the bar's button, counts as the one that
// holds it); null when it draws none there.
inline std::shared_ptr<ui::Control> barSideControl(bool right) {
    return outermostOnBarSide<ui::Control>(
        right, [](const ui::Control& control) { return !dynamic_cast<const ui::Control*>(control.superview().get()); });
}

// The caption of that button; "" when the bar draws none there.
inline std::string barCaption(bool right) {
    const auto button = barButton(right);
    const auto item = button ? button->item() : nullptr;
    return item ? item->title() : "";
}

// The drawn tab titled `title`.
inline std::shared_ptr<ui::TabBarButton> tabTitled(const std::string& title) {
    for (const auto& tab : drawn<ui::TabBarButton>(screen()))
        if (auto item = tab->item(); item && item->title() == title) return tab;
    return nullptr;
}

// The title of the tab the tab bar draws as chosen; "" when no tab bar shows.
inline std::string selectedTab() {
    for (const auto& tab : drawn<ui::TabBarButton>(screen()))
        if (auto item = tab->item(); item && tab->isSelected()) return item->title();
    return "";
}

// The drawn button of `row` reading `title`.
inline std::shared_ptr<ui::Button> buttonInRow(const std::shared_ptr<ui::TableViewCell>& row, const std::string& title) {
    if (!row) return nullptr;
    for (const auto& button : drawn<ui::Button>(row))
        if (button->currentTitle() == title) return button;
    return nullptr;
}

// The first drawn label whose text begins with `start`.
inline std::shared_ptr<ui::Label> labelStarting(const std::string& start) {
    for (const auto& label : drawn<ui::Label>(screen()))
        if (label->text().starts_with(start)) return label;
    return nullptr;
}

}  // namespace kesto::sim::onscreen
