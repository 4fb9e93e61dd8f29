// The readings of the screen and the app several journeys share (what the
// screen's text shows, the app's screens and texts, the bank's records told),
// for the journeys and the run's parts alike.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>

#include "sim/device/JourneySupport.h"
#include "sim/device/SecretInput.h"
#include "sim/device/OnScreen.h"

#include "onboarding/BankIDValidationViewController.h"
#include "shell/HomeTabBarController.h"

#include "platform/Json.h"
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

// The answer comes from the application's own hit test at the view's middle, then from the
// controls between the view hit and `view`. An alert hit there, or a null view, gives false.
bool takesAFingerNow(const std::shared_ptr<ui::View>& view) {
    if (!view) return false;
    const ui::Rect b = view->bounds();
    // The middle is taken in the view's own bounds and turned into window coordinates, which the
    // hit test works in.
    const auto target = ui::Application::shared()->hitTest(view->convertToWindow({b.midX(), b.midY()}));
    if (target.alert || !target.view) return false;
    // A hit on something drawn inside `view`, such as a label in a button, still counts; a hit on
    // anything covering it does not.
    if (target.view != view && !target.view->isDescendantOfView(*view)) return false;
    // The control the finger lands in, within `view`, must be enabled; a
    // row takes it when the list does.
    for (auto v = target.view; v; v = v->superview()) {
        // The control nearest the finger decides alone: a disabled one gives false even when
        // `view` around it is an enabled control.
        if (auto control = std::dynamic_pointer_cast<ui::Control>(v)) return control->isEnabled();
        // The climb ends once `view` itself has been looked at, so a control that merely contains
        // `view` has no say.
        if (v == view) break;
    }
    return dynamic_cast<ui::TableViewCell*>(view.get()) != nullptr;
}

std::shared_ptr<ui::View> plusDrawn() {
    // The "+" picture may sit inside the bar's own button, the one the
    // screens hold while their menu moves: that button is what she taps.
    std::shared_ptr<ui::View> plus = onscreen::buttonDrawnAs("plussbutton");
    // Only the direct superview is tried; when it is no button, the picture's own button is kept.
    if (auto holder = plus ? std::dynamic_pointer_cast<ui::Button>(plus->superview()) : nullptr) plus = holder;
    return plus;
}

std::shared_ptr<platform::ui::NavigationController> appRootNavigation() {
    // The phone's key window: the one window the app makes and shows.
    auto window = platform::ui::Application::shared()->keyWindow();
    // Null both without a key window and when the window's root is not a navigation stack, so
    // callers must test it.
    return window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                  : nullptr;
}

// Goes down from the window's root, one presentation at a time. Each round notes the screen on top
// at that level, and the last one noted is returned.
std::shared_ptr<platform::ui::ViewController> topmostScreen() {
    auto window = platform::ui::Application::shared()->keyWindow();
    std::shared_ptr<platform::ui::ViewController> screen = window ? window->rootViewController() : nullptr;
    std::shared_ptr<platform::ui::ViewController> top;
    while (screen) {
        auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(screen);
        top = nav ? nav->topViewController() : screen;
        // A presentation may hang on the navigation stack or on its top screen; the stack is asked
        // first, and the top screen only when the stack presents nothing.
        auto presented = screen->presentedViewController();
        if (!presented && top) presented = top->presentedViewController();
        screen = presented;
    }
    return top;
}

std::shared_ptr<HomeTabBarController> homeTabBar() {
    auto nav = appRootNavigation();
    if (!nav) return nullptr;
    // The whole stack is searched, so the tab bar is found even with other screens pushed over it.
    for (const auto& screen : nav->viewControllers())
        if (auto tabs = std::dynamic_pointer_cast<HomeTabBarController>(screen)) return tabs;
    return nullptr;
}

std::shared_ptr<BankIDValidationViewController> presentedBankIdPage() {
    auto nav = appRootNavigation();
    if (!nav) return nullptr;
    // The cast gives both entries of the braced list the same type, which the loop needs.
    for (const auto& shower : {std::static_pointer_cast<platform::ui::ViewController>(nav), nav->topViewController()}) {
        auto presented = shower ? std::dynamic_pointer_cast<platform::ui::NavigationController>(
                                      shower->presentedViewController())
                                : nullptr;
        // The first presented navigation stack settles it: with another screen on its top the
        // result is null, and the second shower is not tried.
        if (presented) return std::dynamic_pointer_cast<BankIDValidationViewController>(presented->topViewController());
    }
    return nullptr;
}

bool alertSays(const std::string& screen, const std::string& text) {
    // "alert "title": "message"", or "alert: "message"" for one without a title.
    for (size_t at = screen.find("alert"); at != std::string::npos; at = screen.find("alert", at + 1)) {
        // `compare` gives non-zero for a difference. Only an "alert" that begins a line and is
        // followed by a space or a colon passes, so the word inside a label's text is skipped.
        if ((at != 0 && screen[at - 1] != '\n') || (screen.compare(at, 6, "alert ") && screen.compare(at, 6, "alert:")))
            continue;
        // The search stays within the alert's line, and the quotes make the match whole: "Failed"
        // is not found in "Failed twice".
        if (screen.substr(at, screen.find('\n', at) - at).find("\"" + text + "\"") != std::string::npos) return true;
    }
    return false;
}

// `name` goes into the pattern as a regular expression, not literally, and callers rely on it to
// pass alternatives or `\w+`. The line break after it makes it the last screen of the line.
bool onTop(const std::string& screen, const std::string& name) {
    return screenShows(screen, "(^|\n)screens: [^\n]*> (presented )?" + name + "\n");
}

bool screenAtRest(const std::string& screen) {
    return !screenShows(screen, R"(label "Loading\.\.\.")") && !screenShows(screen, R"((^|\n)(alert|action sheet)[ :])");
}

// The space or line break after the tab bar's name lets further screens follow it on the line, but
// not a longer name.
bool homeTabBarDrawn(const std::string& screen) {
    return screenShows(screen, R"(screens: NavigationController > HomeTabBarController[ \n])") &&
           screenShows(screen, R"(\n\s*tab "[^"]+" \(selected\))") && !screenShows(screen, R"(label "Loading\.\.\.")");
}

bool homeTabBarInFront(const std::string& screen) {
    return homeTabBarDrawn(screen) && onTop(screen, R"(HomeTabBarController > \w+)");
}

// `asks` is made literal, so a question mark or full stop in the title matches only itself, and it
// must be the label's whole text.
bool pinScreenAsks(const std::string& screen, const std::string& asks) {
    return onTop(screen, "(PasscodeNewViewController|VerifyPasscodeViewController)") &&
           screenShows(screen, "\n\\s*label \"" + literally(asks) + "\"\n");
}

bool pinKeyboardUp(const std::string& screen, const std::string& asks) {
    // The passcode line must hold nothing but underscores up to its end, so a single digit already
    // typed gives false.
    return pinScreenAsks(screen, asks) && screenShows(screen, R"(\n\s*field( "[^"]*")? \(editing\)\n)") &&
           screenShows(screen, R"(\n\s*passcode( _)+\n)") && screenAtRest(screen);
}

size_t callsTo(const BackendDouble& backend, const std::string& key) {
    size_t count = 0;
    // The comparison adds 0 or 1, so a record matching by both key and path counts once. A path
    // needs only the ending: "/payment/process" finds "/p2bMobileWebService/v1/payment/process".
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
        // The first byte of a UTF-8 character tells its length; unsigned, so that bytes from 0x80
        // up don't compare as negative. "på" is 70 C3 A5: 0x70 gives one byte, 0xC3 gives two,
        // hence two keys.
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        // `substr` stops at the end of the text, so a character cut short there still becomes one
        // last key.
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

std::string kronerText(int64_t ore) {
    // The sign is taken off first and printed apart, since division would lose it for small
    // amounts: -50 gives 0 and 50, told as "-0.50 kr".
    const int64_t whole = ore < 0 ? -ore : ore;
    char amount[40];
    std::snprintf(amount, sizeof amount, "%s%lld.%02lld kr", ore < 0 ? "-" : "", static_cast<long long>(whole / 100),
                  static_cast<long long>(whole % 100));
    return amount;
}

// Any status other than paid or rejected reads as "removed", so ask `merchantOutcomeTold` first. A
// sale unit the merchant world doesn't find is told by its id.
std::string describeMerchantPayment(const MerchantWorld& merchant, const MerchantPayment& payment) {
    const SaleUnit* unit = merchant.saleUnitWithId(payment.saleUnitId);
    const char* outcome = payment.status == PaymentStatus::paid       ? "paid"
                          : payment.status == PaymentStatus::rejected ? "rejected"
                                                                      : "removed";
    return "a payment of " + kronerText(payment.amount) + " to " + (unit ? unit->saleUnitName : payment.saleUnitId) +
           ", " + outcome;
}

std::optional<platform::Value> pushInFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto read = platform::Json::read(body);
    // The iterators read the buffer directly, so reaching the end leaves the stream good; `!in`
    // therefore tells of a file that did not open.
    if (!in || !read.ok()) return std::nullopt;
    return read.value;
}

std::string pushAlertText(const platform::Value& userInfo) {
    const platform::Value* aps = userInfo.find("aps");
    // A push's alert is either plain text or an object with a "body"; both are read, and anything
    // else gives "".
    const platform::Value* alert = aps ? aps->find("alert") : nullptr;
    if (alert && alert->asText()) return *alert->asText();
    const platform::Value* body = alert ? alert->find("body") : nullptr;
    return body && body->asText() ? *body->asText() : "";
}

BackendDouble::Fault registeredAmount(const std::optional<platform::Value>& amount) {
    constexpr const char* kAmount = "result/transactionInfo/amount";
    BackendDouble::Fault fault;
    // An empty optional and one holding a JSON null are different cases, and emptiness must be
    // tested before `amount` is dereferenced.
    if (!amount)
        fault.removeFields = {kAmount};
    else if (amount->isNull())
        fault.nullFields = {kAmount};
    else
        fault.setFields = {{kAmount, *amount}};
    return fault;
}

}  // namespace kesto::sim
