/*
 * Builds a list of what a finger can reach on the phone at this moment, and puts into words what a
 * touch landed on. The list is gathered from the key window's view tree, then the keyboard's keys,
 * then the buttons of the frontmost alert, each entry carrying its line, its texts and a box in
 * window coordinates. Views and keys are proved by a hit test at a point, so one that is covered
 * there drops out. Both the list and the description of a touch take their wording from lineShown
 * and fall back on the texts found inside a view.
 */
#include "sim/device/ScreenControls.h"
#include "sim/device/SecretInput.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Walks depth first, a parent's entry before those of its subviews. A hidden or nearly transparent
// view ends the walk for its whole subtree, while one that is merely unlisted still has its
// subviews visited.
void listControls(const std::shared_ptr<ui::View>& view, platform::Value& into, bool partly) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    const std::string line = lineShown(*view);
    if (!line.empty() && line != "window" && view->acceptsTouches()) {
        const ui::Rect b = view->bounds();
        const ui::Point topLeft = view->convertToWindow(b.origin);
        // A hit on a descendant counts, since the deepest view under the finger may be a part of
        // this one. An alert at the point means the view is not reached.
        auto reaches = [&](ui::Point at) {
            const auto target = ui::Application::shared()->hitTest(at);
            return !target.alert && target.view && (target.view == view || target.view->isDescendantOfView(*view));
        };
        const ui::Point middle = view->convertToWindow({b.midX(), b.origin.y + b.size.height / 2});
        if (reaches(middle)) {
            platform::Value texts = platform::Value::array();
            textsInside(*view, texts);
            into.push(platform::Value::object({{"what", line},
                                               {"texts", std::move(texts)},
                                               {"x", topLeft.x},
                                               {"y", topLeft.y},
                                               {"width", b.size.width},
                                               {"height", b.size.height}}));
        } else if (partly) {
            // Covered at its middle: a finger can still reach the part that shows.
            for (double part : {0.1, 0.25, 0.75, 0.9}) {
                // Tries four heights down the vertical centre line: for a view 40 points high, 4,
                // 10, 30 and 36 below its top. The first that reaches the view wins; if none does,
                // the view is left out.
                const ui::Point at = view->convertToWindow({b.midX(), b.origin.y + b.size.height * part});
                if (!reaches(at)) continue;
                platform::Value texts = platform::Value::array();
                textsInside(*view, texts);
                // The box is 2 by 2 points around the point that was reached, not the view's
                // frame, so its middle is that point: reached at (100, 50), it starts at (99, 49).
                into.push(platform::Value::object({{"what", line},
                                                   {"texts", std::move(texts)},
                                                   {"x", at.x - 1},
                                                   {"y", at.y - 1},
                                                   {"width", 2.0},
                                                   {"height", 2.0}}));
                break;
            }
        }
    }
    for (const auto& sub : view->subviews()) listControls(sub, into, partly);
}

}  // namespace

// Adds texts in tree order, without the text of `view` itself. Each is cut from the first quote to
// the last, so a line reading button "OK" gives OK, and a line with a single quote gives nothing.
void textsInside(const ui::View& view, platform::Value& into) {
    for (const auto& sub : view.subviews()) {
        if (sub->isHidden() || sub->alpha() < 0.01) continue;
        const std::string line = lineShown(*sub);
        const auto open = line.find('"');
        const auto close = line.rfind('"');
        // A picture's name is no text shown.
        if (open != std::string::npos && close > open && line.rfind("image ", 0) != 0)
            into.push(line.substr(open + 1, close - open - 1));
        textsInside(*sub, into);
    }
}

// With no key window the array comes back empty, before keys or alert are looked at. `partly` also
// lists views covered at their middle.
platform::Value controlsOnScreen(bool partly) {
    platform::Value controls = platform::Value::array();
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return controls;
    listControls(window, controls, partly);
    // The keys the keyboard draws over the window, where a finger reaches them.
    if (auto keyboard = std::dynamic_pointer_cast<ui::KeyboardView>(ui::Keyboard::view())) {
        for (const auto& key : keyboard->keys()) {
            const ui::Rect b = key->bounds();
            const ui::Point topLeft = key->convertToWindow(b.origin);
            const auto target = ui::Application::shared()->hitTest(key->convertToWindow({b.midX(), b.midY()}));
            // The hit must be the key itself; unlike in listControls, a descendant does not count.
            if (target.view != key) continue;
            controls.push(platform::Value::object({{"what", key->dumpLine()},
                                                   {"texts", platform::Value::array()},
                                                   {"x", topLeft.x},
                                                   {"y", topLeft.y},
                                                   {"width", b.size.width},
                                                   {"height", b.size.height}}));
        }
    }
    if (auto alert = ui::AlertCenter::shared().frontmost()) {
        // Boxes come from laying the alert out for the window's size, without a hit test. The
        // index of a box is also the index of its title.
        const auto layout = ui::layOutAlertBox(ui::contentOf(*alert), window->bounds().size);
        for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
            const ui::Rect r = layout.buttons[i];
            controls.push(platform::Value::object(
                {{"what", "alert button \"" + alert->buttonTitleAtIndex(static_cast<int>(i)).value_or("") + "\""},
                 {"texts", platform::Value::array()},
                 {"x", r.origin.x},
                 {"y", r.origin.y},
                 {"width", r.size.width},
                 {"height", r.size.height}}));
        }
    }
    return controls;
}

std::string describeTarget(const ui::TouchTarget& target) {
    if (target.alert) {
        return target.alertButton >= 0
                   ? "the alert's button \"" + target.alert->buttonTitleAtIndex(target.alertButton).value_or("?") + "\""
                   : "the alert, beside its buttons";
    }
    if (!target.view) return "nothing that takes a touch";
    // Climbs from the touched view to the nearest ancestor with a line of its own. If that line
    // quotes no text, the first text inside is added: a line "cell" holding the text Milk becomes
    // cell "Milk".
    for (auto view = target.view; view; view = view->superview()) {
        const std::string line = lineShown(*view);
        if (line.empty() || line == "window") continue;
        if (line.find('"') != std::string::npos) return line;
        platform::Value texts = platform::Value::array();
        textsInside(*view, texts);
        const platform::Value* first = texts.count() ? texts.elementAt(0) : nullptr;
        return first && first->asText() ? line + " \"" + *first->asText() + "\"" : line;
    }
    return target.view->typeName();
}

}  // namespace kesto::sim
