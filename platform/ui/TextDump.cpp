/*
 * Turns what the user sees into indented plain text by walking two separate structures. The first
 * walk follows view controllers from the window's root through containers and presentations, and
 * gives the one-line chain. The second goes down the view tree, skips views that can't be seen,
 * and indents children only below a view that printed a line. A full picture runs pending layout
 * first, then joins the chain, the key window's tree, the keyboard and the alerts, in that order.
 */
#include "platform/ui/TextDump.h"

#include "platform/ui/Alert.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace platform::ui::TextDump {

namespace {

// One step down from a navigation or tab bar controller to the screen it shows; null for other
// controllers, which ends the inner loop in visibleControllers.
std::shared_ptr<ViewController> shownChild(const std::shared_ptr<ViewController>& c) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(c)) return nav->topViewController();
    if (auto tab = std::dynamic_pointer_cast<TabBarController>(c)) return tab->selectedViewController();
    return nullptr;
}

// Whether the view lies wholly outside its window's bounds (a closed banner
// moved above the top edge): such a view shows nothing and is not listed.
bool outsideWindow(const View& view) {
    auto window = view.window();
    if (!window || &view == window.get()) return false;
    Rect rect = view.frame();
    // Carries the frame up to window coordinates, taking off each ancestor's scroll offset. In a
    // parent at y 64 scrolled by 100, a view at y 20 lands at 20 + 64 - 100 = -16; if it is 10
    // high it ends at -6, above the top of a window whose bounds start at 0.
    for (auto parent = view.superview(); parent && parent != window; parent = parent->superview()) {
        rect.origin.x += parent->frame().origin.x - parent->bounds().origin.x;
        rect.origin.y += parent->frame().origin.y - parent->bounds().origin.y;
    }
    const Rect visible = window->bounds();
    const bool apart = rect.origin.x >= visible.origin.x + visible.size.width ||
                       rect.origin.x + rect.size.width <= visible.origin.x ||
                       rect.origin.y >= visible.origin.y + visible.size.height ||
                       rect.origin.y + rect.size.height <= visible.origin.y;
    // A view without area doesn't count as outside, so appendView still goes down into its
    // children.
    return apart && rect.size.width > 0 && rect.size.height > 0;
}

void appendView(std::string& out, const std::shared_ptr<View>& view, int indent) {
    if (!view || view->isHidden() || view->alpha() <= 0.01) return;
    if (outsideWindow(*view)) return;
    std::string line;
    if (auto c = view->viewController(); c && !c->isContainer()) {
        if (auto alert = std::dynamic_pointer_cast<AlertController>(c)) {
            line = alert->describe();
        } else {
            line = "screen " + c->typeName();
            if (!c->title().empty()) line.append(" ").append(quoteForDump(c->title()));
        }
    } else {
        line = view->dumpLine();
        if (!line.empty() && view->tag() != 0 && !std::dynamic_pointer_cast<Window>(view)) {
            line.append(" #").append(std::to_string(view->tag()));
        }
    }
    // A view with no line of its own passes its indent on, so plain wrapper views leave no gap in
    // the outline.
    int childIndent = indent;
    if (!line.empty()) {
        out.append(static_cast<std::size_t>(indent) * 2, ' ').append(line).append("\n");
        childIndent = indent + 1;
    }
    for (const auto& child : view->subviews()) {
        if (view->isSubviewOnScreen(*child)) appendView(out, child, childIndent);
    }
}

}  // namespace

std::vector<std::shared_ptr<ViewController>> visibleControllers(std::shared_ptr<Window> window) {
    if (!window) window = Application::shared()->keyWindow();
    std::vector<std::shared_ptr<ViewController>> chain;
    if (!window) return chain;
    auto c = window->rootViewController();
    while (c) {
        chain.push_back(c);
        for (auto child = shownChild(c); child; child = shownChild(child)) chain.push_back(child);
        // What the outermost of these presents comes next.
        auto presented = c->presentedViewController();
        // Follow a presentation only from the controller that made it; one that names another
        // presenter ends the chain here.
        if (presented && presented->presentingViewController() != c) presented = nullptr;
        c = presented;
    }
    return chain;
}

std::string describeChain(std::shared_ptr<Window> window) {
    const auto chain = visibleControllers(std::move(window));
    std::string out;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (i > 0) out.append(" > ");
        // A screen inside a presented container has a parent, so only the container gets the word.
        if (i > 0 && chain[i]->presentingViewController() && !chain[i]->parentViewController()) out.append("presented ");
        out.append(chain[i]->typeName());
    }
    return out;
}

std::string ofView(const std::shared_ptr<View>& view, int indent) {
    // The dump shows the screen as it is laid out.
    if (view) Layout::layOutPending(view.get());
    std::string out;
    appendView(out, view, indent);
    return out;
}

std::string ofApplication() {
    auto app = Application::shared();
    Layout::layOutPending();
    auto window = app->keyWindow();
    std::string out = "screens: " + describeChain(window) + "\n";
    if (window) out.append(ofView(window));
    if (const std::string keyboard = Keyboard::dumpLine(); !keyboard.empty()) {
        out.append(keyboard).append("\n");
        // What stands above the keys belongs to the keyboard.
        if (auto accessory = Keyboard::accessoryView()) out.append(ofView(accessory, 1));
    }
    for (const auto& alert : AlertCenter::shared().visible()) out.append(alert->describe()).append("\n");
    return out;
}

}  // namespace platform::ui::TextDump
