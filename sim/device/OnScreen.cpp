// What the journeys read off the screen, as a person reads it (OnScreen.h).
#include "sim/device/OnScreen.h"

#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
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

// Rectangles that only touch share no area and give the empty rectangle: a from x 0 to 100 meets b
// from 80 to 200 in a strip 20 wide, but a b that starts at 100 gives {}.
platform::ui::Rect intersection(const platform::ui::Rect& a, const platform::ui::Rect& b) {
    const double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return platform::ui::Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace kesto::sim

namespace kesto::sim::onscreen {

namespace ui = platform::ui;

// Calls `f` with the window frame of each opaque view drawn after `view` or
// one of its ancestors in the same parent, from the inmost parent out, until
// `f` answers true; answers whether it did.
template <typename F>
bool someOpaqueViewInFront(const ui::View& view, F&& f) {
    // Climbing matters because a cover is often a sibling of some ancestor, not of the view
    // itself; a view without a superview ends the climb.
    for (const ui::View* v = &view; v->superview(); v = v->superview().get()) {
        bool after = false;
        for (const auto& sibling : v->superview()->subviews()) {
            // Subviews are listed back to front, so those before `v` lie behind it and only those
            // after it can hide it. `after` starts again at false on each level.
            if (sibling.get() == v) {
                after = true;
                continue;
            }
            // Only a sibling that surely hides what is behind it counts: visible, at full alpha
            // and with a fully opaque background of its own. What its subviews paint is not looked
            // at.
            if (!after || sibling->isHidden() || sibling->alpha() < 1) continue;
            const auto& colour = sibling->backgroundColor();
            if (!colour || colour->alpha < 1) continue;
            if (f(windowRect(*sibling))) return true;
        }
    }
    return false;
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
        // The view's midpoint decides its half: in a bar from 0 to 390 the middle is 195, so a
        // button from 330 to 380 (midpoint 355) is on the right. A midpoint exactly on the middle
        // counts as left.
        if ((r.midX() > middle) != right || !accept(*view)) continue;
        // `at` holds the winner's outer edge and means nothing until `found` is set. On equal
        // edges the first one drawn stays.
        if (!found || (right ? x > at : x < at)) {
            found = view;
            at = x;
        }
    }
    return found;
}

ui::Rect windowRect(const ui::View& view) {
    const auto b = view.bounds();
    // Starts from the bounds' own origin, not from 0,0: a scrolled view's bounds begin at its
    // content offset, and 0,0 would give where its content starts instead of its frame.
    const auto at = view.convertToWindow({b.origin.x, b.origin.y});
    return ui::Rect{at.x, at.y, b.size.width, b.size.height};
}

// The key window less what the keyboard takes from below, or an empty rectangle without a key
// window. With a window 844 high and the keyboard's top at 508, the height becomes 508; the clamps
// keep it between 0 and the window's own height.
ui::Rect openArea() {
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return {};
    ui::Rect area = window->bounds();
    if (ui::Keyboard::isVisible())
        area.size.height =
            std::max(0.0, std::min(area.size.height, ui::Keyboard::frame().minY() - area.origin.y));
    return area;
}

// One single view must cover all of `r`, shared edges included; two views that each hide half of
// it do not count.
bool covered(const ui::View& view, const ui::Rect& r) {
    return someOpaqueViewInFront(view, [&r](const ui::Rect& o) {
        return o.minX() <= r.minX() && o.minY() <= r.minY() && o.maxX() >= r.maxX() && o.maxY() >= r.maxY();
    });
}

// Trims the list's visible frame from above and below, one covering view after another. `part` is
// captured by reference, so each view is measured against what the earlier ones left.
ui::Rect openPartOf(const ui::View& list) {
    ui::Rect part = intersection(windowRect(list), openArea());
    someOpaqueViewInFront(list, [&part](const ui::Rect& o) {
        // A view that does not span the full width would leave a shape that is no rectangle, so it
        // trims nothing; nor does one wholly above or below the part.
        if (o.minX() > part.minX() || o.maxX() < part.maxX() || o.maxY() <= part.minY() ||
            o.minY() >= part.maxY())
            return false;
        const double top = part.minY(), bottom = part.maxY();
        // For a part from 100 to 700, a bar from 620 to 700 leaves 100 to 620, and a header from
        // 100 to 160 leaves 160 to 700. A view over the whole part leaves height 0, which ends the
        // search; one strictly inside it changes nothing.
        if (o.maxY() >= bottom)
            part = {part.origin.x, top, part.size.width, std::max(0.0, o.minY() - top)};
        else if (o.minY() <= top)
            part = {part.origin.x, o.maxY(), part.size.width, bottom - o.maxY()};
        return part.size.height <= 0;
    });
    return part;
}

// True as soon as some of the view can be seen: being partly off the window or partly covered is
// no bar, so a caller about to touch it needs more than this answer.
bool shown(const ui::View& view) {
    // One hidden or all but transparent ancestor hides everything inside it, so the whole chain is
    // checked.
    for (const ui::View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01) return false;
    auto window = view.window();
    if (!window) return false;
    const ui::Rect r = windowRect(view);
    auto overlaps = [&r](const ui::Rect& o) {
        return r.maxX() > o.minX() && r.minX() < o.maxX() && r.maxY() > o.minY() && r.minY() < o.maxY();
    };
    if (!overlaps(window->bounds())) return false;
    // A row scrolled out of its list may still lie within the window's bounds, so each enclosing
    // scroll view must overlap the view too.
    for (auto v = view.superview(); v; v = v->superview())
        if (dynamic_cast<const ui::ScrollView*>(v.get()) && !overlaps(windowRect(*v))) return false;
    return !covered(view, r);
}

std::shared_ptr<ui::View> screen() { return ui::Application::shared()->keyWindow(); }

// Gathers the texts of four kinds of view with their window positions, sorts them and joins them
// with " | ". A search for words that stand in two labels must therefore include that separator.
// Fields go through textShown, not their raw text.
std::string textOf(const std::shared_ptr<ui::View>& view) {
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
        // Tops within half a point count as one line: a text at y 100.3, x 16 comes before one at
        // y 100, x 200.
        return a.first.y + 0.5 < b.first.y ||
               (std::abs(a.first.y - b.first.y) <= 0.5 && a.first.x < b.first.x);
    });
    std::string line;
    for (const auto& [at, text] : texts) line += (line.empty() ? "" : " | ") + text;
    return line;
}

// The whole text must match. Of several matches the last one drawn wins, the one nearest the
// front.
std::shared_ptr<ui::Label> labelReading(const std::string& text) {
    std::shared_ptr<ui::Label> found;
    for (const auto& label : drawn<ui::Label>(screen()))
        if (label->text() == text) found = label;
    return found;
}

// Knows the loader by its exact caption, so a change of that wording in the app must be followed
// here.
bool loaderDrawn() { return labelReading("Loading...") != nullptr; }

std::shared_ptr<ui::TableView> frontList() {
    auto tables = drawn<ui::TableView>(screen());
    return tables.empty() ? nullptr : tables.back();
}

// A missing or unseen list gives no rows, so callers can pass frontList() on unchecked. Rows are
// sorted by their top edge, since the order they are drawn in need not be the order on screen.
std::vector<std::shared_ptr<ui::TableViewCell>> rowsOf(const std::shared_ptr<ui::TableView>& table) {
    if (!table || !shown(*table)) return {};
    auto rows = drawn<ui::TableViewCell>(table);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a->convertToWindow({0, 0}).y < b->convertToWindow({0, 0}).y;
    });
    return rows;
}

// Searches the row's joined text, so any part of it will do; of several matching rows the topmost
// is returned.
std::shared_ptr<ui::TableViewCell> rowShowing(const std::shared_ptr<ui::TableView>& table,
                                              const std::string& text) {
    for (const auto& row : rowsOf(table))
        if (textOf(row).find(text) != std::string::npos) return row;
    return nullptr;
}

// Counts rows, not occurrences: a row that holds the text twice adds one.
size_t rowsShowing(const std::shared_ptr<ui::TableView>& table, const std::string& text) {
    size_t count = 0;
    for (const auto& row : rowsOf(table)) count += textOf(row).find(text) != std::string::npos;
    return count;
}

std::string rowsTold(const std::shared_ptr<ui::TableView>& table) {
    std::string told;
    for (const auto& row : rowsOf(table)) told += (told.empty() ? "" : "; ") + textOf(row);
    return told;
}

// The accessibility label counts as well, so a button that shows only an icon can be found by its
// spoken name.
std::shared_ptr<ui::Button> buttonSaying(const std::string& title) {
    std::shared_ptr<ui::Button> found;
    for (const auto& button : drawn<ui::Button>(screen()))
        if (button->currentTitle() == title || button->accessibilityLabel() == title) found = button;
    return found;
}

std::shared_ptr<ui::Button> buttonDrawnAs(const std::string& image) {
    std::shared_ptr<ui::Button> found;
    // The closing quote is part of the prefix, so asking for "icn" does not find "icnShare". This
    // leans on the wording of the button's dump line.
    for (const auto& button : drawn<ui::Button>(screen()))
        if (button->dumpLine().starts_with("button image \"" + image + "\"")) found = button;
    return found;
}

std::shared_ptr<ui::SegmentedControl> frontSegments() {
    auto all = drawn<ui::SegmentedControl>(screen());
    return all.empty() ? nullptr : all.back();
}

// Check the control before using the index: no match gives null and -1. Otherwise the last match
// wins.
std::pair<std::shared_ptr<ui::SegmentedControl>, int> segmentTitled(const std::string& title) {
    std::pair<std::shared_ptr<ui::SegmentedControl>, int> found{nullptr, -1};
    for (const auto& control : drawn<ui::SegmentedControl>(screen()))
        for (int index = 0; index < control->numberOfSegments(); ++index)
            if (control->titleForSegmentAtIndex(index) == title) found = {control, index};
    return found;
}

std::vector<std::shared_ptr<ui::TextField>> fieldsOf(const std::shared_ptr<ui::View>& root) {
    auto fields = drawn<ui::TextField>(root);
    std::erase_if(fields, [](const auto& field) { return !field->acceptsTouches(); });
    return fields;
}

std::shared_ptr<ui::TextField> fieldHolding(const std::string& text) {
    std::shared_ptr<ui::TextField> found;
    // Compares the field's real contents, not the textShown form that textOf reads.
    for (const auto& field : drawn<ui::TextField>(screen()))
        if (field->text() == text) found = field;
    return found;
}

std::shared_ptr<ui::TextView> frontTextBox() {
    std::shared_ptr<ui::TextView> found;
    for (const auto& box : drawn<ui::TextView>(screen()))
        if (box->acceptsTouches() && box->isEditable()) found = box;
    return found;
}

std::string screenTitle() {
    auto bars = drawn<ui::NavigationBar>(screen());
    if (bars.empty()) return "";
    // The bar's own title or a screen's title view: the text drawn nearest
    // the bar's middle.
    const double middle = windowRect(*bars.back()).midX();
    std::string title;
    double nearest = 0;
    for (const auto& label : drawn<ui::Label>(bars.back())) {
        const double off = std::abs(windowRect(*label).midX() - middle);
        // An empty `title` doubles as the mark that nothing is chosen yet, which holds because
        // empty labels are skipped first. With the middle at 195, a label centred on 190 (5 off)
        // beats one centred on 40 (155 off).
        if (label->text().empty() || (!title.empty() && off >= nearest)) continue;
        title = label->text();
        nearest = off;
    }
    return title;
}

// Buttons whose item has no title, such as plain icons, are passed over; barSideControl finds
// those too.
std::shared_ptr<ui::BarItemButton> barButton(bool right) {
    return outermostOnBarSide<ui::BarItemButton>(right, [](const ui::BarItemButton& button) {
        const auto item = button.item();
        return item && !item->title().empty();
    });
}

std::shared_ptr<ui::Control> barSideControl(bool right) {
    return outermostOnBarSide<ui::Control>(right, [](const ui::Control& control) {
        // A control sitting directly in another control is a piece of it, so the outer one is
        // taken.
        return !dynamic_cast<const ui::Control*>(control.superview().get());
    });
}

std::string barCaption(bool right) {
    const auto button = barButton(right);
    const auto item = button ? button->item() : nullptr;
    return item ? item->title() : "";
}

std::shared_ptr<ui::TabBarButton> tabTitled(const std::string& title) {
    for (const auto& tab : drawn<ui::TabBarButton>(screen()))
        if (auto item = tab->item(); item && item->title() == title) return tab;
    return nullptr;
}

// An empty answer means either that no tab is drawn or that none is selected.
std::string selectedTab() {
    for (const auto& tab : drawn<ui::TabBarButton>(screen()))
        if (auto item = tab->item(); item && tab->isSelected()) return item->title();
    return "";
}

std::shared_ptr<ui::Button> buttonInRow(const std::shared_ptr<ui::TableViewCell>& row,
                                        const std::string& title) {
    // Takes a null row, so the result of rowShowing can be handed straight in.
    if (!row) return nullptr;
    for (const auto& button : drawn<ui::Button>(row))
        if (button->currentTitle() == title) return button;
    return nullptr;
}

// Returns the first match in drawing order, whereas labelReading returns the last.
std::shared_ptr<ui::Label> labelStarting(const std::string& start) {
    for (const auto& label : drawn<ui::Label>(screen()))
        if (label->text().starts_with(start)) return label;
    return nullptr;
}

}  // namespace kesto::sim::onscreen
