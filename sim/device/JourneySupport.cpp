// What several journeys do alike: her typing on the keyboard shown, the "+"
// menus as she opens them (a finger on the button, then the menu's rows drawn
// and the menu at rest before her next finger), her finger scrolling a list,
// and her swipe deleting a drawn row.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "sim/device/DeviceRun.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SecretInput.h"
#include "sim/device/SplitBillOnScreen.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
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

namespace {

// The key the keyboard draws with `caption`, or of `kind` when given.
std::shared_ptr<ui::KeyView> keyDrawn(const std::string& caption,
                                      std::optional<ui::KeyView::Kind> kind = std::nullopt) {
    auto keyboard = std::dynamic_pointer_cast<ui::KeyboardView>(ui::Keyboard::view());
    if (!keyboard) return nullptr;
    for (const auto& key : keyboard->keys())
        if (kind ? key->kind() == *kind : key->caption() == caption) return key;
    return nullptr;
}

// Whether `key` is a letter of some alphabet: one that has a capital.
bool isLetter(const std::string& key) {
    if (key.size() > 1) return true;
    return std::isalpha(static_cast<unsigned char>(key[0])) != 0;
}

// What the keys drawn read, the keyboard's plane as she sees it.
std::string keysDrawn() {
    std::string all;
    if (auto keyboard = std::dynamic_pointer_cast<ui::KeyboardView>(ui::Keyboard::view()))
        for (const auto& key : keyboard->keys()) all += key->caption() + " ";
    return all;
}

}  // namespace

bool DeviceRun::tapKey(const std::shared_ptr<ui::KeyView>& key) {
    const ui::Point at = key->convertToWindow({key->bounds().midX(), key->bounds().midY()});
    return !reportMiss(*key, ui::Application::shared()->tapAt(at), at);
}

std::shared_ptr<ui::KeyView> DeviceRun::keyFor(const std::string& character) {
    // Where the key is not drawn she turns to the capitals, the digits or
    // the symbols until it is, each change of keys tried once from each set.
    const std::string caption = character == " " ? "space" : character;
    const std::vector<std::string> changes = isLetter(character)
                                                 ? std::vector<std::string>{"ABC", "\u21E7", "123", "#+="}
                                                 : std::vector<std::string>{"123", "#+=", "ABC", "\u21E7"};
    std::vector<std::string> tried;
    auto key = keyDrawn(caption);
    while (!key && tried.size() < 8) {
        const std::string shown = keysDrawn();
        std::shared_ptr<ui::KeyView> change;
        for (const auto& c : changes) {
            const std::string attempt = shown + "| " + c;
            if (std::find(tried.begin(), tried.end(), attempt) != tried.end()) continue;
            if ((change = keyDrawn(c))) {
                tried.push_back(attempt);
                break;
            }
        }
        if (!change || !tapKey(change)) break;
        key = keyDrawn(caption);
    }
    return key;
}

bool DeviceRun::typeOnKeyboard(const std::string& keys, const std::string& told) {
    if (!ui::Keyboard::view()) {
        fault("no keyboard is drawn to type " + (told.empty() ? std::string("on") : told + " on"));
        return false;
    }
    // What she keeps to herself is told by what it is ("her PIN"), never by
    // its keys: a journey whose words for it name them fails, unsaid.
    const bool secret = typingASecret();
    if (secret && !told.empty() && told.find(keys) != std::string::npos) {
        fault("a journey's words for what she keeps to herself name its keys");
        return false;
    }
    for (const auto& character : keyPresses(keys)) {
        auto key = keyFor(character);
        if (!key) {
            fault("the keyboard has no key " + (secret ? std::string("she needs") : character) + " to type " +
                  (told.empty() ? (secret ? std::string("what she keeps to herself") : keys) : told));
            return false;
        }
        if (!tapKey(key)) return false;
    }
    if (!told.empty()) note("she types " + told);
    return true;
}

bool DeviceRun::pressDeleteKey() {
    auto key = keyDrawn("\u232B");
    if (!key) {
        note("no keyboard is drawn to press delete on");
        return false;
    }
    if (!tapKey(key)) return false;
    printIfChanged();
    return true;
}

std::shared_ptr<ui::KeyView> DeviceRun::returnKeyDrawn() { return keyDrawn("", ui::KeyView::Kind::Return); }

bool DeviceRun::pressReturnKey() {
    auto key = returnKeyDrawn();
    if (!key) {
        fault("the return key pressed while the keyboard draws none");
        return false;
    }
    note("she taps the return key (\"" + key->caption() + "\")");
    return tapKey(key);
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
    const ui::Rect shown = onscreen::openPartOf(*table);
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
