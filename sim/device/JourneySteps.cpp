// The steps journeys share: her finger through the hit test on what the
// screen draws, her typing on the keyboard shown, the "+" menus as she opens
// them (a finger on the button, then the menu's rows drawn and the menu at
// rest before her next finger), her finger scrolling a list, her swipe
// deleting a drawn row, and a push with its banner.
#include "sim/device/JourneySteps.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"

#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace kesto::sim {

namespace ui = platform::ui;

JourneySteps::JourneySteps(Narration& narration, ScreenChecks& checks, AppRun& app)
    : narration_(narration), checks_(checks), app_(app) {}

void JourneySteps::tap(const std::shared_ptr<ui::View>& view) { swipe(view, 0); }

namespace {

// The middle of `view` in its window's coordinates.
ui::Point centreOnScreen(const ui::View& view) {
    const ui::Rect b = view.bounds();
    return view.convertToWindow({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}

}  // namespace

bool JourneySteps::bringIntoSight(const std::shared_ptr<ui::View>& view) {
    // A person drags what she means to touch into sight first: her finger on
    // each list or scroll view that holds it moves its content until the
    // control shows whole where the list shows, in a few drags at most. A
    // list that will not move further leaves it where it is: when its middle
    // shows she reaches it there, else it never came into sight.
    constexpr int kMostDrags = 6;
    const auto window = ui::Application::shared()->keyWindow();
    if (!window) return true;
    for (auto holder = view->superview(); holder; holder = holder->superview()) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(holder);
        if (!scroll) continue;
        for (int drags = 0;; ++drags) {
            const ui::Rect at = onscreen::windowRect(*view);
            const ui::Rect shown = onscreen::openPartOf(*scroll);
            if (shown.size.height <= 0) break;
            double dy = 0;
            if (at.minY() < shown.minY()) dy = at.minY() - shown.minY();
            else if (at.maxY() > shown.maxY()) dy = std::min(at.maxY() - shown.maxY(), at.minY() - shown.minY());
            if (std::abs(dy) < 0.5) break;
            const bool middleShows = at.midY() >= shown.minY() && at.midY() <= shown.maxY();
            if (drags == kMostDrags) {
                if (middleShows) break;
                checks_.fault(namedView(*view) + " never came into sight: " + std::to_string(kMostDrags) + " drags of " +
                      namedView(*scroll) + " did not bring it there");
                return false;
            }
            if (drags == 0) {
                const std::string shows = onscreen::textOf(view);
                narration_.note(std::string("she drags the list ") + (dy > 0 ? "up" : "down") + " to bring " +
                     (shows.empty() ? namedView(*view) : "\"" + shows + "\"") + " into sight");
            }
            if (!dragList(scroll, dy)) return false;
            if (onscreen::windowRect(*view).minY() == at.minY()) {
                // The list stood still, but the drag may have changed what
                // covers it (a drag on the list puts the keyboard away): she
                // looks again from what shows now before she gives up.
                const ui::Rect now = onscreen::openPartOf(*scroll);
                if (now.minY() != shown.minY() || now.maxY() != shown.maxY()) continue;
                if (middleShows) break;
                checks_.fault(namedView(*view) + " never came into sight: " + namedView(*scroll) + " moves no further");
                return false;
            }
        }
    }
    return true;
}

bool JourneySteps::amountScreenFor(const std::string& payee) const {
    if (onscreen::labelReading(payee)) return true;
    if (ui::Screen::mainBounds().height() > 480 || !ui::Keyboard::isVisible()) return false;
    const auto input = ui::View::currentFirstResponder();
    if (!input || !input->bringsKeyboard() || !onscreen::shown(*input)) return false;
    const ui::Rect at = onscreen::windowRect(*input);
    return at.minY() >= 0 && at.maxY() <= ui::Keyboard::frame().minY() + 0.5;
}

void JourneySteps::swipe(const std::shared_ptr<ui::View>& view, double dx) {
    if (!bringIntoSight(view)) return;
    fingerAt(view, centreOnScreen(*view), dx);
}

void JourneySteps::fingerAt(const std::shared_ptr<ui::View>& view, ui::Point at, double dx) {
    // Through the hit test, as a finger would.
    checks_.reportMiss(*view, ui::Application::shared()->tapAt(at, {dx, 0}), at);
}

void JourneySteps::tapExpectingNothing(const std::shared_ptr<ui::View>& view) {
    ui::Application::shared()->tapAt(centreOnScreen(*view));
}

void JourneySteps::pressAlertButton(const std::shared_ptr<ui::Alert>& alert, int index) {
    auto window = ui::Application::shared()->keyWindow();
    if (!alert || !window) return;
    const auto layout = ui::layOutAlertBox(ui::contentOf(*alert), window->bounds().size);
    if (index < 0 || static_cast<std::size_t>(index) >= layout.buttons.size()) return;
    const ui::Rect button = layout.buttons[static_cast<std::size_t>(index)];
    const auto target = ui::Application::shared()->tapAt({button.midX(), button.origin.y + button.size.height / 2});
    if (target.alert != alert || target.alertButton != index)
        checks_.fault("a finger meant for button " + std::to_string(index) + " of an alert missed it");
}

bool JourneySteps::tapBarButton(const std::shared_ptr<ui::BarButtonItem>& item) {
    const auto view = item ? item->view() : nullptr;
    if (!view) {
        checks_.fault("a finger meant for a bar button found it on no bar");
        return false;
    }
    const ui::Point at = centreOnScreen(*view);
    const auto target = ui::Application::shared()->tapAt(at);
    checks_.reportMiss(*view, target, at);
    return target.view && (target.view == view || target.view->isDescendantOfView(*view));
}

void JourneySteps::tapSegment(const std::shared_ptr<ui::SegmentedControl>& control, int index) {
    const int count = control->numberOfSegments();
    if (index < 0 || index >= count) return;
    const ui::Rect b = control->bounds();
    const double width = b.size.width / count;
    const ui::Point at = control->convertToWindow({b.origin.x + width * (index + 0.5), b.origin.y + b.size.height / 2});
    fingerAt(control, at, 0);
}

namespace {

// The banner reading `text` as she sees it: its text drawn whole at the top
// of the screen, in front of everything (a finger at its middle lands on it
// or on the bar that holds it, not on the screen beneath).
std::shared_ptr<ui::Label> bannerReading(const std::string& text) {
    auto label = text.empty() ? nullptr : onscreen::labelReading(text);
    const auto window = ui::Application::shared()->keyWindow();
    if (!label || !window) return nullptr;
    const ui::Rect at = onscreen::windowRect(*label);
    if (at.minY() < 0 || at.maxY() > window->bounds().size.height / 2) return nullptr;
    const auto target = ui::Application::shared()->hitTest({at.midX(), at.midY()});
    if (target.alert || !target.view || target.view == window) return nullptr;
    return target.view == label || label->isDescendantOfView(*target.view) ? label : nullptr;
}

}  // namespace

bool JourneySteps::injectPush(const std::filesystem::path& file, bool bannerExpected) {
    const auto push = pushInFile(file);
    if (!push) {
        narration_.note("cannot read the push in " + file.string());
        return false;
    }
    const std::string text = pushAlertText(*push);
    app_.deliverPush(*push, file.filename().string());
    // The app has handled the push once its main loop has nothing left to do
    // at once; a banner then reads the push's text at the top of the screen.
    platform::MainLoop::main().runUntilIdle();
    narration_.printIfChanged();
    if (!bannerReading(text) && !bannerExpected) {
        narration_.note("no banner for this push (a merchant push, or the app is not active with a user logged on)");
        return true;
    }
    std::shared_ptr<ui::Label> banner;
    if (!narration_.waitFor("the banner \"" + text + "\" at the top of the screen", [&] {
            banner = bannerReading(text);
            return banner != nullptr;
        }))
        return false;
    return narration_.waitFor("the banner gone from the screen", [&] { return !onscreen::shown(*banner); });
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

bool JourneySteps::tapKey(const std::shared_ptr<ui::KeyView>& key) {
    const ui::Point at = key->convertToWindow({key->bounds().midX(), key->bounds().midY()});
    return !checks_.reportMiss(*key, ui::Application::shared()->tapAt(at), at);
}

std::shared_ptr<ui::KeyView> JourneySteps::keyFor(const std::string& character) {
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

bool JourneySteps::typeOnKeyboard(const std::string& keys, const std::string& told) {
    if (!ui::Keyboard::view()) {
        checks_.fault("no keyboard is drawn to type " + (told.empty() ? std::string("on") : told + " on"));
        return false;
    }
    // What she keeps to herself is told by what it is ("her PIN"), never by
    // its keys: a journey whose words for it name them fails, unsaid.
    const bool secret = typingASecret();
    if (secret && !told.empty() && told.find(keys) != std::string::npos) {
        checks_.fault("a journey's words for what she keeps to herself name its keys");
        return false;
    }
    for (const auto& character : keyPresses(keys)) {
        auto key = keyFor(character);
        if (!key) {
            checks_.fault("the keyboard has no key " + (secret ? std::string("she needs") : character) + " to type " +
                  (told.empty() ? (secret ? std::string("what she keeps to herself") : keys) : told));
            return false;
        }
        if (!tapKey(key)) return false;
    }
    if (!told.empty()) narration_.note("she types " + told);
    return true;
}

bool JourneySteps::pressDeleteKey() {
    auto key = keyDrawn("\u232B");
    if (!key) {
        narration_.note("no keyboard is drawn to press delete on");
        return false;
    }
    if (!tapKey(key)) return false;
    narration_.printIfChanged();
    return true;
}

std::shared_ptr<ui::KeyView> JourneySteps::returnKeyDrawn() { return keyDrawn("", ui::KeyView::Kind::Return); }

bool JourneySteps::pressReturnKey() {
    auto key = returnKeyDrawn();
    if (!key) {
        checks_.fault("the return key pressed while the keyboard draws none");
        return false;
    }
    narration_.note("she taps the return key (\"" + key->caption() + "\")");
    return tapKey(key);
}

bool JourneySteps::openPlusMenu() {
    const auto plus = plusDrawn();
    if (!plus) {
        narration_.note("no plus button is drawn");
        return false;
    }
    narration_.note("she taps the plus button");
    tap(plus);
    const std::string send = platform::Resources::main().text("SEND_MONEY_TEXT");
    // The menu has slid into place when its rows and the "+" take her finger
    // again (the screens hold their buttons while the menu moves).
    if (!narration_.settle("the plus menu", [&] {
            auto row = onscreen::rowShowing(onscreen::frontList(), send);
            return row && takesAFingerNow(row) && takesAFingerNow(plus);
        }))
        return false;
    // The phone's answers (her contacts allowed) are in before her next finger comes down.
    platform::MainLoop::main().runUntilIdle();
    narration_.note("the menu shows: " + onscreen::rowsTold(onscreen::frontList()));
    return true;
}

bool JourneySteps::dragList(const std::shared_ptr<ui::ScrollView>& table, double dy) {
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
        if (checks_.reportMiss(*table, ui::Application::shared()->dragAt(at, {0, -stroke}), at)) return false;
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

bool JourneySteps::deleteDrawnRow(const std::shared_ptr<ui::TableView>& table, const std::string& text,
                               const std::string& what) {
    auto row = onscreen::rowShowing(table, text);
    if (!row) {
        narration_.note("no row of " + what + " is drawn");
        return false;
    }
    // In editing mode a row shows the red control at its left; else she
    // swipes the row to the left. Either way the row's Delete is drawn at its
    // right end, and her tap on it deletes the row.
    if (auto control = drawnIn(row, "delete control")) {
        narration_.note("she taps the red control at the left of " + what);
        tap(control);
    } else {
        narration_.note("she swipes " + what + " to the left");
        swipe(row, -100);
    }
    auto button = drawnIn(onscreen::rowShowing(table, text), "button \"Delete\"");
    if (!button) {
        narration_.note("no Delete button is drawn on " + what);
        return false;
    }
    narration_.printIfChanged();
    narration_.note("she taps Delete");
    tap(button);
    return narration_.waitFor(what + " gone", [&] { return !onscreen::rowShowing(table, text); });
}

}  // namespace kesto::sim
