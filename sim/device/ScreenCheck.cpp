// The screen check: at every screen a journey prints, what the top screen
// shows must lie where a person sees it. No visible control or text of it
// lies under an opaque navigation bar, under the tab bar or below the
// screen's bottom, and every row a table reports as visible is drawn in the
// table. While the keyboard is up, the input being edited shows above it,
// the keyboard's input is in the window, and no label, button or field the
// screen shows at a fixed place lies under it (KeyboardCheck.h), but where
// the screen's design leaves it there. A problem names the screen, the view
// and its frame, and fails the journey.

#include "sim/device/ScreenChecks.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/KeyboardCheck.h"
#include "sim/device/SecretInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DrawingRecord.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// Half a point either way is drawing, not placement.
constexpr double kSlack = 0.5;

bool empty(const ui::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

// What a person reads or touches: a control (but an empty button no finger
// can reach, as a closing menu's close area, is neither), a text, a view
// that answers a finger through its recognisers.
bool readsOrTakesTouches(const ui::View& view) {
    if (auto button = dynamic_cast<const ui::Button*>(&view); button && buttonDrawsNothing(*button))
        return view.acceptsTouches();
    if (dynamic_cast<const ui::Control*>(&view)) return true;
    if (auto label = dynamic_cast<const ui::Label*>(&view)) return !label->text().empty();
    if (auto text = dynamic_cast<const ui::TextView*>(&view)) return !text->text().empty();
    return view.userInteractionEnabled() && !view.gestureRecognizers().empty();
}

struct Areas {
    std::string screen;
    ui::Rect window;
    // The opaque navigation bar with the status bar above it; empty when
    // the content may lie under the bar.
    ui::Rect bar;
    ui::Rect tabBar;
};

// Walks the screen's tree with each view's frame in window coordinates and
// what its clipping ancestors leave of it.
void walk(const std::shared_ptr<ui::View>& view, ui::Point origin, ui::Rect clip, const Areas& areas,
          std::vector<std::string>& problems, std::vector<std::shared_ptr<ui::TableView>>& tables) {
    if (view->isHidden() || view->alpha() <= 0.01) return;
    const ui::Rect frame{origin, view->frame().size};
    const ui::Rect shown = intersection(frame, clip);
    if (empty(shown) && !empty(frame) && view->clipsToBounds()) return;
    if (!empty(shown) && readsOrTakesTouches(*view)) {
        auto problem = [&](const char* where) {
            problems.push_back("on " + areas.screen + " " + viewTold(*view) + " at " + frameText(frame) + " lies " +
                               where);
        };
        if (!empty(areas.bar) && !empty(intersection(shown, areas.bar)) && shown.minY() < areas.bar.maxY() - kSlack)
            problem("under the navigation bar");
        else if (!empty(areas.tabBar) && shown.maxY() > areas.tabBar.minY() + kSlack && shown.minY() < areas.tabBar.maxY())
            problem("under the tab bar");
        else if (shown.maxY() > areas.window.maxY() + kSlack && shown.minY() < areas.window.maxY())
            problem("below the screen's bottom");
    }
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(view); table && !empty(shown)) tables.push_back(table);
    const ui::Rect inner = view->clipsToBounds() ? intersection(clip, frame) : clip;
    if (view->clipsToBounds() && empty(inner)) return;
    const ui::Rect bounds = view->bounds();
    for (const auto& child : view->subviews()) {
        if (!view->isSubviewOnScreen(*child)) continue;
        const ui::Rect f = child->frame();
        walk(child, ui::Point{origin.x + f.origin.x - bounds.origin.x, origin.y + f.origin.y - bounds.origin.y}, inner,
             areas, problems, tables);
    }
}

// The screen on top: the last of the visible chain that is not a container
// or an alert.
std::shared_ptr<ui::ViewController> topScreen(const std::shared_ptr<ui::Window>& window) {
    const auto chain = ui::TextDump::visibleControllers(window);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->isContainer() || std::dynamic_pointer_cast<ui::AlertController>(*it)) continue;
        return *it;
    }
    return nullptr;
}

// The one screen whose edited input the keyboard may cover: the watch's
// message templates, whose own layout leaves the input bar's last points
// under the keyboard (see the decision log).
bool keyboardMayCover(const ui::ViewController& screen) {
    return screen.typeName() == "AddMessageTemplateViewController";
}

// Where a screen's own design leaves a label, button or field under the
// keyboard: the screen, the view as the check tells it (its start), the
// height of the phone it happens on (0: every phone), whether its text must
// still be drawn whole above the keyboard's top, and why (each in the
// decision log too).
struct UnderKeyboardByDesign {
    const char* screen;
    const char* view;
    double screenHeight;
    bool textAbove;
    const char* why;
};
constexpr UnderKeyboardByDesign kUnderKeyboardByDesign[] = {
    {"AddMessageTemplateViewController", "Button (button \"ADD\")", 0, false,
     "the input bar follows the keyboard 34 points above its top on this screen size and is 44 high, so the add "
     "button in it reaches 10 points under the keyboard, as the message box does"},
    {"TermsAndConditionViewController", "Button (button \"Create profile\"", 0, false,
     "the bottom area keeps its place above 480 points of height; the button is disabled while she types (any "
     "edit clears the box), and the tick that enables it puts the keyboard away"},
    {"SetMaximumPriceViewController", "Label (label \"Kr\")", 480, true,
     "the screen's frames scale with the screen's height (1.0 on 480 points): the amount row stands at 204-254 "
     "and the number pad's top at 244, so the row's last 10 points lie under it; the text centred in the row is "
     "drawn above the keys"},
    {"SetMaximumPriceViewController", "UITextFieldDiabledCP (field", 480, true,
     "the field fills the amount row, which reaches 10 points under the number pad on 480 points (see \"Kr\"); "
     "the amount she types, centred in the row, is drawn above the keys"},
};

// The design's leave for `view`, as the check tells it, on `screen`: null
// when none, or when it says the view's text is drawn above the keyboard
// and some of it is not.
const UnderKeyboardByDesign* underKeyboardByDesign(const ui::ViewController& screen, const ui::View& view,
                                                   const std::string& told, const ui::Rect& keyboard) {
    const double height = ui::Screen::mainBounds().height();
    for (const auto& leave : kUnderKeyboardByDesign) {
        if (screen.typeName() != leave.screen || told.rfind(leave.view, 0) != 0) continue;
        if (leave.screenHeight > 0 && std::abs(height - leave.screenHeight) > kSlack) continue;
        if (leave.textAbove)
            for (const auto& piece : ui::recordApplication())
                if (piece.view == &view && piece.kind == ui::DrawnPiece::Kind::Text &&
                    (piece.ellipsized || piece.ink.maxY() > keyboard.minY() + kSlack))
                    return nullptr;
        return &leave;
    }
    return nullptr;
}

ui::Rect inWindow(const ui::View& view) {
    const ui::Point o = view.convertToWindow(view.bounds().origin);
    return ui::Rect{o, view.bounds().size};
}

}  // namespace

void ScreenChecks::checkScreen(int number) {
    auto window = ui::Application::shared()->keyWindow();
    if (!window) return;
    auto screen = topScreen(window);
    auto root = screen ? screen->viewIfLoaded() : nullptr;
    if (!root || root->window() != window) return;

    Areas areas;
    areas.screen = "screen " + std::to_string(number) + " (" + screen->typeName() + " at " + frameText(inWindow(*root)) + ")";
    areas.window = window->bounds();
    if (auto nav = screen->navigationController()) {
        const auto& bar = nav->navigationBar();
        if (!bar->isHidden() && !bar->isTranslucent() && bar->window() == window) {
            const ui::Rect b = inWindow(*bar);
            areas.bar = ui::Rect{b.origin.x, 0, b.size.width, b.maxY()};
        }
    }
    if (auto tabs = screen->tabBarController()) {
        const auto& bar = tabs->tabBar();
        if (!bar->isHidden() && bar->window() == window) areas.tabBar = inWindow(*bar);
    }

    std::vector<std::string> problems;
    std::vector<std::shared_ptr<ui::TableView>> tables;
    // Nothing clips the screen but its own views: what lies below the
    // window's bottom is counted, not cut away.
    const double far = 1e7;
    walk(root, root->convertToWindow(root->bounds().origin), ui::Rect{-far, -far, 2 * far, 2 * far}, areas, problems,
         tables);

    // The input she is typing into shows above the keyboard: what its
    // clipping ancestors leave of it ends above the keyboard's top.
    if (auto input = ui::View::currentFirstResponder(); input && ui::Keyboard::isVisible() && !keyboardMayCover(*screen) &&
                                                         input->window() == window && input->bringsKeyboard()) {
        const ui::Rect keyboard = ui::Keyboard::frame();
        ui::Rect shown = inWindow(*input);
        bool seen = !empty(shown);
        for (auto v = input; v && seen; v = v->superview()) {
            if (v->isHidden() || v->alpha() <= 0.01) seen = false;
            else if (v != input && v->clipsToBounds()) shown = intersection(shown, inWindow(*v));
        }
        shown = intersection(shown, areas.window);
        if (seen && !empty(shown) && shown.maxY() > keyboard.minY() + kSlack &&
            !underKeyboardByDesign(*screen, *input, viewTold(*input), keyboard))
            problems.push_back("on " + areas.screen + " the input being edited " + viewTold(*input) + " at " +
                               frameText(inWindow(*input)) + " lies under the keyboard (its top at " +
                               std::to_string(static_cast<int>(keyboard.minY())) + ")");
    }

    // While the keyboard is up its input is in the window, and nothing the
    // screen shows at a fixed place lies under it (KeyboardCheck.h).
    if (ui::Keyboard::isVisible()) {
        const auto input = ui::View::currentFirstResponder();
        for (const auto& problem :
             keyboardProblems(*window, *root, ui::Keyboard::frame(), input.get(), ui::recordApplication())) {
            if (problem.view && underKeyboardByDesign(*screen, *problem.view, problem.told, ui::Keyboard::frame()))
                continue;
            problems.push_back("on " + areas.screen + " " + problem.told);
        }
    }

    // Every row a table reports as visible is drawn in it.
    for (const auto& table : tables) {
        if (table->needsLayout()) {
            problems.push_back("on " + areas.screen + " a table at " + frameText(inWindow(*table)) +
                               " was not laid out before the screen was read");
            continue;
        }
        for (const auto& indexPath : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(indexPath);
            if (cell && cell->superview() == table && !cell->isHidden()) continue;
            problems.push_back("on " + areas.screen + " row " + std::to_string(indexPath.section) + "." +
                               std::to_string(indexPath.row) + " of the table at " + frameText(inWindow(*table)) +
                               " is reported visible but is not drawn");
        }
    }

    for (const auto& problem : problems) {
        // The same view in the same place is told once.
        const std::string key = problem.substr(problem.find("))") + 2);
        if (std::find(screenProblems_.begin(), screenProblems_.end(), key) != screenProblems_.end()) continue;
        screenProblems_.push_back(key);
        fault("screen check: " + problem);
    }
    checkDrawnText(areas.screen);
}

ScreenChecks::ScreenChecks(Narration& narration) { narration.addWatcher(*this); }

void ScreenChecks::printed(int number, const std::string&) { checkScreen(number); }

std::string namedView(const ui::View& view) {
    const std::string line = lineShown(view);
    return line.empty() ? view.typeName() : view.typeName() + " (" + line + ")";
}

bool ScreenChecks::reportMiss(const ui::View& view, const ui::TouchTarget& target, ui::Point at) {
    if (target.view && (target.view.get() == &view || target.view->isDescendantOfView(view))) return false;
    std::string why;
    view.acceptsTouches(&why);
    fault("a finger meant for " + namedView(view) + " at (" + std::to_string(int(at.x)) + ", " +
          std::to_string(int(at.y)) + ") landed on " +
          (target.alert ? std::string("an alert") : target.view ? namedView(*target.view) : "nothing") +
          (why.empty() ? "" : "; " + why));
    return true;
}

void ScreenChecks::fault(const std::string& what) {
    // Said on the error stream, apart from the transcript; the run ends
    // with a failure.
    std::fprintf(stderr, "device: %s\n", what.c_str());
    std::fflush(stderr);
    ++faults_;
}

}  // namespace kesto::sim
