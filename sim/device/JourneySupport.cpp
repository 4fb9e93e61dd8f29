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

#include "onboarding/BankIDValidationViewController.h"
#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"

#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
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

std::shared_ptr<platform::ui::NavigationController> appRootNavigation() {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                  : nullptr;
}

std::shared_ptr<platform::ui::ViewController> topmostScreen() {
    auto window = platform::ui::Application::shared()->keyWindow();
    std::shared_ptr<platform::ui::ViewController> screen = window ? window->rootViewController() : nullptr;
    std::shared_ptr<platform::ui::ViewController> top;
    while (screen) {
        auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen);
        top = nav ? nav->topViewController() : screen;
        auto presented = screen->presentedViewController();
        if (!presented && top) presented = top->presentedViewController();
        screen = presented;
    }
    return top;
}

std::shared_ptr<HomeTabBarController> homeTabBar() {
    auto nav = appRootNavigation();
    if (!nav) return nullptr;
    for (const auto& screen : nav->viewControllers())
        if (auto tabs = std::dynamic_pointer_cast<HomeTabBarController>(screen)) return tabs;
    return nullptr;
}

std::shared_ptr<BankIDValidationViewController> presentedBankIdPage() {
    auto nav = appRootNavigation();
    if (!nav) return nullptr;
    for (const auto& shower : {std::static_pointer_cast<platform::ui::ViewController>(nav), nav->topViewController()}) {
        auto presented = shower ? std::dynamic_pointer_cast<platform::ui::NavigationController>(
                                      shower->presentedViewController())
                                : nullptr;
        if (presented) return std::dynamic_pointer_cast<BankIDValidationViewController>(presented->topViewController());
    }
    return nullptr;
}

bool alertSays(const std::string& screen, const std::string& text) {
    // "alert "title": "message"", or "alert: "message"" for one without a title.
    for (size_t at = screen.find("alert"); at != std::string::npos; at = screen.find("alert", at + 1)) {
        if ((at != 0 && screen[at - 1] != '\n') || (screen.compare(at, 6, "alert ") && screen.compare(at, 6, "alert:")))
            continue;
        if (screen.substr(at, screen.find('\n', at) - at).find("\"" + text + "\"") != std::string::npos) return true;
    }
    return false;
}

bool onTop(const std::string& screen, const std::string& name) {
    return screenShows(screen, "(^|\n)screens: [^\n]*> (presented )?" + name + "\n");
}

bool screenAtRest(const std::string& screen) {
    return !screenShows(screen, R"(label "Loading\.\.\.")") && !screenShows(screen, R"((^|\n)(alert|action sheet)[ :])");
}

bool homeTabBarDrawn(const std::string& screen) {
    return screenShows(screen, R"(screens: NavigationController > HomeTabBarController[ \n])") &&
           screenShows(screen, R"(\n\s*tab "[^"]+" \(selected\))") && !screenShows(screen, R"(label "Loading\.\.\.")");
}

bool homeTabBarInFront(const std::string& screen) {
    return homeTabBarDrawn(screen) && onTop(screen, R"(HomeTabBarController > \w+)");
}

bool pinScreenAsks(const std::string& screen, const std::string& asks) {
    return onTop(screen, "(PasscodeNewViewController|VerifyPasscodeViewController)") &&
           screenShows(screen, "\n\\s*label \"" + literally(asks) + "\"\n");
}

bool pinKeyboardUp(const std::string& screen, const std::string& asks) {
    return pinScreenAsks(screen, asks) && screenShows(screen, R"(\n\s*field( "[^"]*")? \(editing\)\n)") &&
           screenShows(screen, R"(\n\s*passcode( _)+\n)") && screenAtRest(screen);
}

size_t callsTo(const BackendDouble& backend, const std::string& key) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.endpointKey == key || record.path.ends_with(key);
    return count;
}

std::string frameText(const platform::ui::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return text;
}

std::vector<std::string> keyPresses(const std::string& text) {
    std::vector<std::string> keys;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        keys.push_back(text.substr(i, length));
        i += length;
    }
    return keys;
}

std::string describeP2pItem(const P2pItem& item) {
    const char* kind = item.type == "200" ? "a payment" : item.type == "300" ? "a money request" : "a message";
    return std::string(kind) + (item.type == "100" ? "" : " of " + item.amount + " kr") + ", \"" + item.message +
           "\"" + (item.type == "200" ? ", fee " + item.surchargeFee + " kr" : "");
}

bool merchantOutcomeTold(int status) {
    return status == PaymentStatus::paid || status == PaymentStatus::rejected || status == PaymentStatus::archived;
}

std::string describeMerchantPayment(const MerchantWorld& merchant, const MerchantPayment& payment) {
    const int64_t ore = payment.amount < 0 ? -payment.amount : payment.amount;
    char amount[40];
    std::snprintf(amount, sizeof amount, "%s%lld.%02lld", payment.amount < 0 ? "-" : "",
                  static_cast<long long>(ore / 100), static_cast<long long>(ore % 100));
    const SaleUnit* unit = merchant.saleUnitWithId(payment.saleUnitId);
    const char* outcome = payment.status == PaymentStatus::paid       ? "paid"
                          : payment.status == PaymentStatus::rejected ? "rejected"
                                                                      : "removed";
    return std::string("a payment of ") + amount + " kr to " + (unit ? unit->saleUnitName : payment.saleUnitId) +
           ", " + outcome;
}

}  // namespace kesto::sim
