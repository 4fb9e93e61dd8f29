// What the screen draws, read as a person reads it: the texts of the views she
// can see and the rows of the lists on it. Everything is read after the kit's
// pending layout, as the phone draws it.
#include "sim/device/JourneySupport.h"
#include "sim/device/DeviceRun.h"

#include <algorithm>
#include <cmath>

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

bool none(const ui::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// `view`'s bounds in window coordinates.
ui::Rect onWindow(const ui::View& view) {
    const ui::Rect b = view.bounds();
    const ui::Point at = view.convertToWindow(b.origin);
    return ui::Rect{at, b.size};
}

// What of `view` its window shows: nothing when it or a view holding it is
// hidden or see-through, or when it is not on a window; else its frame cut by
// the window and by every view holding it that clips.
ui::Rect shownPart(const ui::View& view) {
    if (!view.window()) return {};
    ui::Rect shown = onWindow(view);
    for (const ui::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0.01) return {};
        if (v->clipsToBounds() || !v->superview()) shown = intersection(shown, onWindow(*v));
        if (none(shown)) return {};
    }
    return shown;
}

// The text a person reads on `view` itself ("" for none).
std::string ownText(const ui::View& view) {
    if (auto label = dynamic_cast<const ui::Label*>(&view)) return label->text();
    if (auto button = dynamic_cast<const ui::Button*>(&view)) return button->currentTitle();
    if (auto field = dynamic_cast<const ui::TextField*>(&view))
        return field->isSecureTextEntry() ? std::string(keyPresses(field->text()).size(), '*') : field->text();
    if (auto text = dynamic_cast<const ui::TextView*>(&view)) return text->text();
    return "";
}

void collectTexts(const std::shared_ptr<ui::View>& view, std::vector<std::string>& texts) {
    if (!view || view->isHidden() || view->alpha() <= 0.01) return;
    if (const auto text = ownText(*view); !text.empty() && !none(shownPart(*view))) texts.push_back(text);
    for (const auto& sub : view->subviews()) collectTexts(sub, texts);
}

std::shared_ptr<ui::View> keyWindowView() {
    auto window = ui::Application::shared()->keyWindow();
    if (window) ui::Layout::layOutPending(window.get());
    return window;
}

// Every view of `kind` drawn under `view`, frontmost last.
template <class Kind>
void collectKind(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<Kind>>& found) {
    if (!view || view->isHidden() || view->alpha() <= 0.01) return;
    if (auto match = std::dynamic_pointer_cast<Kind>(view); match && !none(shownPart(*view))) found.push_back(match);
    for (const auto& sub : view->subviews()) collectKind(sub, found);
}

}  // namespace

std::vector<std::string> drawnTexts(const std::shared_ptr<ui::View>& view) {
    std::vector<std::string> texts;
    if (!view) return texts;
    ui::Layout::layOutPending(view.get());
    collectTexts(view, texts);
    return texts;
}

std::string drawnLine(const std::shared_ptr<ui::View>& view) {
    std::string line;
    for (auto text : drawnTexts(view)) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        line += (line.empty() ? "" : " / ") + text;
    }
    return line;
}

bool DrawnRow::shows(const std::string& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }

std::string DrawnRow::line() const { return drawnLine(cell); }

std::vector<DrawnRow> drawnRows(const std::shared_ptr<ui::TableView>& table) {
    std::vector<DrawnRow> rows;
    if (!table) return rows;
    ui::Layout::layOutPending(table.get());
    if (none(shownPart(*table))) return rows;
    for (const auto& indexPath : table->indexPathsForVisibleRows()) {
        auto cell = table->cellForRowAtIndexPath(indexPath);
        if (!cell || none(shownPart(*cell))) continue;
        rows.push_back({table, indexPath, cell, drawnTexts(cell)});
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DrawnRow& a, const DrawnRow& b) { return onWindow(*a.cell).minY() < onWindow(*b.cell).minY(); });
    return rows;
}

std::optional<DrawnRow> drawnRowShowing(const std::string& text) {
    std::vector<std::shared_ptr<ui::TableView>> tables;
    collectKind(keyWindowView(), tables);
    for (auto table = tables.rbegin(); table != tables.rend(); ++table)
        for (auto& row : drawnRows(*table))
            if (row.shows(text)) return row;
    return std::nullopt;
}

bool screenShowsText(const std::string& text) {
    const auto texts = drawnTexts(keyWindowView());
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::shared_ptr<ui::View> drawnButtonSaying(const std::string& text) {
    std::vector<std::shared_ptr<ui::Button>> buttons;
    collectKind(keyWindowView(), buttons);
    for (auto button = buttons.rbegin(); button != buttons.rend(); ++button)
        if ((*button)->currentTitle() == text) return *button;
    return nullptr;
}

bool DeviceRun::tapRowShowing(const std::string& text, const std::string& what) {
    const auto row = drawnRowShowing(text);
    if (!row) {
        note("no row on the screen shows \"" + text + "\"");
        return false;
    }
    note("she taps " + (what.empty() ? "\"" + text + "\"" : what));
    tap(row->cell);
    return true;
}

void DeviceRun::tapAndType(const std::shared_ptr<ui::TextField>& field, const std::string& text) {
    if (!field->isFirstResponder()) tap(field);
    if (!field->isFirstResponder()) fault("a finger on a text field did not start its editing");
    for (const auto& key : keyPresses(text)) field->insertText(key);
}

void DeviceRun::dragContent(const std::shared_ptr<ui::ScrollView>& list, double dy) {
    const ui::Rect shown = shownPart(*list);
    const ui::Point at{shown.midX(), shown.origin.y + shown.size.height / 2};
    reportMiss(*list, ui::Application::shared()->hitTest(at), at);
    note(std::string("she drags the list ") + (dy > 0 ? "up" : "down") + " by " + std::to_string(std::lround(std::abs(dy))) +
         " points");
    const ui::Point offset = list->contentOffset();
    list->drag({offset.x, offset.y + dy}, {0, dy * 4});
}

bool DeviceRun::openPlusMenu(const std::shared_ptr<ui::BarButtonItem>& plus) {
    note("she taps the plus button");
    if (!tapBarButton(plus)) return false;
    const std::string send = platform::Resources::main().text("SEND_MONEY_TEXT");
    if (!settle("the plus menu", [&] { return drawnRowShowing(send).has_value(); })) return false;
    // The menu's slide and the phone's answers (her contacts allowed) are over
    // before her next finger comes down.
    platform::MainLoop::main().runUntilIdle();
    std::string rows;
    for (const auto& row : drawnRows(drawnRowShowing(send)->table))
        rows += (rows.empty() ? "" : ", ") + row.line();
    note("the menu shows: " + rows);
    return true;
}

bool DeviceRun::tapButtonSaying(const std::string& text) {
    const auto button = drawnButtonSaying(text);
    if (!button) {
        note("no button on the screen says \"" + text + "\"");
        return false;
    }
    note("she taps \"" + text + "\"");
    tap(button);
    return true;
}

}  // namespace kesto::sim
