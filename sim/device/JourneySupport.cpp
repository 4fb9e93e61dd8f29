// What several journeys do alike: her typing on the keyboard shown, the "+"
// menus as she opens them (a finger on the button, then the menu's rows drawn
// and the menu at rest before her next finger), her finger scrolling a list,
// and her swipe deleting a drawn row.
#include <cmath>

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SplitBillOnScreen.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

namespace kesto::sim {

namespace ui = platform::ui;

bool takesAFingerNow(const std::shared_ptr<ui::View>& view) {
    if (!view) return false;
    const ui::Rect b = view->bounds();
    const auto target = ui::Application::shared()->hitTest(view->convertToWindow({b.midX(), b.midY()}));
    if (target.alert || !target.view) return false;
    if (target.view != view && !target.view->isDescendantOfView(*view)) return false;
    // The control the finger lands in, within `view`, must be enabled; a
    // row takes it when the list does.
    for (auto v = target.view; v; v = v->superview()) {
        if (auto control = std::dynamic_pointer_cast<ui::Control>(v)) return control->isEnabled();
        if (v == view) break;
    }
    return dynamic_cast<ui::TableViewCell*>(view.get()) != nullptr;
}

bool DeviceRun::typeOnKeyboard(const std::string& keys, const std::string& told) {
    const auto responder = ui::View::currentFirstResponder();
    for (const auto& key : keyPresses(keys)) {
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) field->insertText(key);
        else if (auto bar = std::dynamic_pointer_cast<ui::SearchBar>(responder)) bar->insertText(key);
        else if (auto box = std::dynamic_pointer_cast<ui::TextView>(responder)) box->insertText(key);
        else {
            fault("nothing is being edited: no keyboard to type " + (told.empty() ? std::string("on") : told + " on"));
            return false;
        }
    }
    if (!told.empty()) note("she types " + told);
    return true;
}

std::shared_ptr<ui::View> plusDrawn() {
    // The "+" picture may sit inside the bar's own button, the one the
    // screens hold while their menu moves: that button is what she taps.
    std::shared_ptr<ui::View> plus = onscreen::buttonDrawnAs("plussbutton");
    if (auto holder = plus ? std::dynamic_pointer_cast<ui::Button>(plus->superview()) : nullptr) plus = holder;
    return plus;
}

bool DeviceRun::openPlusMenu() {
    const auto plus = plusDrawn();
    if (!plus) {
        note("no plus button is drawn");
        return false;
    }
    note("she taps the plus button");
    tap(plus);
    const std::string send = platform::Resources::main().text("SEND_MONEY_TEXT");
    // The menu has slid into place when its rows and the "+" take her finger
    // again (the screens hold their buttons while the menu moves).
    if (!settle("the plus menu", [&] {
            auto row = onscreen::rowShowing(onscreen::frontList(), send);
            return row && takesAFingerNow(row) && takesAFingerNow(plus);
        }))
        return false;
    // The phone's answers (her contacts allowed) are in before her next finger comes down.
    platform::MainLoop::main().runUntilIdle();
    note("the menu shows: " + onscreen::rowsTold(onscreen::frontList()));
    return true;
}

bool DeviceRun::dragList(const std::shared_ptr<ui::ScrollView>& table, double dy) {
    // Her finger comes down on the middle of the list where it shows and
    // moves the content with it: up by `dy` points (down when negative). A
    // finger stays on the list: a long way takes several strokes of at most
    // half the list's height, the shortest first, so the last one holds
    // whatever is pulled past an end.
    const ui::Rect shown = intersection(onscreen::windowRect(*table), ui::Application::shared()->keyWindow()->bounds());
    const ui::Point at{shown.midX(), shown.midY()};
    const double most = std::max(20.0, shown.size.height / 2 - 10);
    const int strokes = std::max(1, static_cast<int>(std::ceil(std::abs(dy) / most)));
    double stroke = dy - std::copysign(most * (strokes - 1), dy);
    for (int i = 0; i < strokes; ++i, stroke = std::copysign(most, dy))
        if (reportMiss(*table, ui::Application::shared()->dragAt(at, {0, -stroke}), at)) return false;
    return true;
}

namespace {
// The view drawn in `row` whose line in the text dump reads `line`.
std::shared_ptr<ui::View> drawnIn(const std::shared_ptr<ui::View>& row, const std::string& line) {
    if (!row || row->isHidden()) return nullptr;
    if (row->dumpLine() == line) return row;
    for (const auto& sub : row->subviews())
        if (auto found = drawnIn(sub, line)) return found;
    return nullptr;
}
}  // namespace

bool DeviceRun::deleteDrawnRow(const std::shared_ptr<ui::TableView>& table, const std::string& text,
                               const std::string& what) {
    auto row = onscreen::rowShowing(table, text);
    if (!row) {
        note("no row of " + what + " is drawn");
        return false;
    }
    // In editing mode a row shows the red control at its left; else she
    // swipes the row to the left. Either way the row's Delete is drawn at its
    // right end, and her tap on it deletes the row.
    if (auto control = drawnIn(row, "delete control")) {
        note("she taps the red control at the left of " + what);
        tap(control);
    } else {
        note("she swipes " + what + " to the left");
        swipe(row, -100);
    }
    auto button = drawnIn(onscreen::rowShowing(table, text), "button \"Delete\"");
    if (!button) {
        note("no Delete button is drawn on " + what);
        return false;
    }
    printIfChanged();
    note("she taps Delete");
    tap(button);
    return waitFor(what + " gone", [&] { return !onscreen::rowShowing(table, text); });
}

}  // namespace kesto::sim
