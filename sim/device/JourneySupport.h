#pragma once
// Helpers several device journeys share: the app's root navigation
// stack, the BankID page presented over it, whether the loading overlay is gone, what the BankID page sends
// the app when its check is over, the phone's fingerprint sensor as a run
// scripts it, and readings of the screen's text (what the screen draws is
// also read with SplitBillOnScreen.h). Main thread only.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "sim/device/SplitBillOnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/merchant/MerchantWorld.h"
#include "sim/server/p2p/P2pWorld.h"

#include "onboarding/BankIDValidationViewController.h"
#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"

#include "platform/LocalAuthentication.h"
#include "platform/Resources.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace kesto::sim {

// The navigation stack at the root of the app's window.
inline std::shared_ptr<platform::ui::NavigationController> appRootNavigation() {
    auto window = AppDelegate::shared()->window();
    return window ? std::dynamic_pointer_cast<platform::ui::NavigationController>(window->rootViewController())
                  : nullptr;
}

// The screen on top of the deepest presented navigation stack.
inline std::shared_ptr<platform::ui::ViewController> topmostScreen() {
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

// The first screen of kind `Screen` on top of the root navigation stack or of
// a navigation stack presented over it (the settings, a picker), nearest the
// root first.
template <class Screen>
std::shared_ptr<Screen> topScreenOfKind() {
    std::shared_ptr<platform::ui::ViewController> shower = appRootNavigation();
    while (shower) {
        auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(shower);
        auto top = nav ? nav->topViewController() : shower;
        if (auto screen = std::dynamic_pointer_cast<Screen>(top)) return screen;
        auto presented = shower->presentedViewController();
        if (!presented && top) presented = top->presentedViewController();
        shower = presented;
    }
    return nullptr;
}

// The home tab bar on the root navigation stack, when it is there.
inline std::shared_ptr<HomeTabBarController> homeTabBar() {
    auto nav = appRootNavigation();
    if (!nav) return nullptr;
    for (const auto& screen : nav->viewControllers())
        if (auto tabs = std::dynamic_pointer_cast<HomeTabBarController>(screen)) return tabs;
    return nullptr;
}

// The BankID page the app presents over the root navigation stack or over the
// screen on top of it.
inline std::shared_ptr<BankIDValidationViewController> presentedBankIdPage() {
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

// The regular expression that finds `shown` as it stands.
inline std::string literally(const std::string& shown) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(shown, special, R"(\$&)");
}

// Whether the screen's text (a transcript's dump) matches `pattern`.
inline bool screenShows(const std::string& screen, const std::string& pattern) {
    return std::regex_search(screen, std::regex(pattern));
}

// Whether the screen's text shows an alert in front that says `text`, as its
// title or its message.
inline bool alertSays(const std::string& screen, const std::string& text) {
    // "alert "title": "message"", or "alert: "message"" for one without a title.
    for (size_t at = screen.find("alert"); at != std::string::npos; at = screen.find("alert", at + 1)) {
        if ((at != 0 && screen[at - 1] != '\n') || (screen.compare(at, 6, "alert ") && screen.compare(at, 6, "alert:")))
            continue;
        if (screen.substr(at, screen.find('\n', at) - at).find("\"" + text + "\"") != std::string::npos) return true;
    }
    return false;
}

// Whether the screen's text has the screen `name` on top of everything.
inline bool onTop(const std::string& screen, const std::string& name) {
    return screenShows(screen, "(^|\n)screens: [^\n]*> (presented )?" + name + "\n");
}

// The alert in front as the screen's text tells it, its buttons left out:
// "\"title\": \"message\"" or ": \"message\""; "" when none is up.
inline std::string alertTold(const std::string& screen) {
    std::smatch shown;
    static const std::regex alert(R"((^|\n)alert( ?[^\n]*?)( \[0 [^\n]*)?\n)");
    if (!std::regex_search(screen, shown, alert)) return "";
    std::string told = shown[2];
    return told.starts_with(" ") ? told.substr(1) : told;
}

// The badge a tab shows in the screen's text, without its padding; "" for none.
inline std::string tabBadge(const std::string& screen, const std::string& tab) {
    std::smatch shown;
    const std::regex badge("\n\\s*tab \"" + literally(tab) + "\"[^\n]*\n\\s*badge \"([^\"]*)\"");
    if (!std::regex_search(screen, shown, badge)) return "";
    std::string value = shown[1];
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
}

// What the first match of `pattern` (with one group) in the screen's text
// reads, "" when nothing matches.
inline std::string readOff(const std::string& screen, const std::string& pattern) {
    std::smatch shown;
    return std::regex_search(screen, shown, std::regex(pattern)) ? std::string(shown[1]) : std::string();
}

// A drawn text read on one line: a label's line breaks (a calendar badge's
// "21 \n days") read as one space.
inline std::string oneLine(const std::string& text) {
    static const std::regex breaks(R"( *\n *)");
    return std::regex_replace(text, breaks, " ");
}

// Whether the screen's text shows it at rest: no loader, no alert or menu in front.
inline bool screenAtRest(const std::string& screen) {
    return !screenShows(screen, R"(label "Loading\.\.\.")") && !screenShows(screen, R"((^|\n)(alert|action sheet)[ :])");
}

// The screen's text shows the home tab bar on the root stack, a tab
// selected and nothing loading (an alert may ask over it).
inline bool homeTabBarDrawn(const std::string& screen) {
    return screenShows(screen, R"(screens: NavigationController > HomeTabBarController[ \n])") &&
           screenShows(screen, R"(\n\s*tab "[^"]+" \(selected\))") && !screenShows(screen, R"(label "Loading\.\.\.")");
}

// The screen's text shows the home tab bar in front of everything: its tab's
// screen ends the line of screens, nothing pushed or presented over it, and
// nothing loading (an alert may ask over it).
inline bool homeTabBarInFront(const std::string& screen) {
    return homeTabBarDrawn(screen) && onTop(screen, R"(HomeTabBarController > \w+)");
}

// The screen's text shows a PIN screen in front (the passcode screen or the
// verify-passcode screen) whose line reads `asks`.
inline bool pinScreenAsks(const std::string& screen, const std::string& asks) {
    return onTop(screen, "(PasscodeNewViewController|VerifyPasscodeViewController)") &&
           screenShows(screen, "\n\\s*label \"" + literally(asks) + "\"\n");
}

// The screen's text shows that PIN screen with its keyboard up for her: its
// field is being edited, its dots are empty, and nothing loads or asks over it.
inline bool pinKeyboardUp(const std::string& screen, const std::string& asks) {
    return pinScreenAsks(screen, asks) && screenShows(screen, R"(\n\s*field( "[^"]*")? \(editing\)\n)") &&
           screenShows(screen, R"(\n\s*passcode( _)+\n)") && screenAtRest(screen);
}

// The line the PIN screen draws under its dots (what went wrong); "" when none.
inline std::string lineUnderDots(const std::string& screen) {
    static const std::regex under(R"re(\n\s*passcode[^\n]*\n\s*label "([^"]*)")re");
    std::smatch found;
    return std::regex_search(screen, found, under) ? found[1].str() : "";
}

// A finger at the middle of `view` now would reach it: the hit test lands in
// it, on an enabled control within it (or on the row itself when `view` is
// a row). A button a screen holds while something moves takes none.
bool takesAFingerNow(const std::shared_ptr<platform::ui::View>& view);

// The "+" button drawn in front (a bar's), null when none is drawn.
std::shared_ptr<platform::ui::View> plusDrawn();

// How many calls the bank answered for an endpoint key (or a path ending in it).
inline size_t callsTo(const BackendDouble& backend, const std::string& key) {
    size_t count = 0;
    for (const auto& record : backend.records()) count += record.endpointKey == key || record.path.ends_with(key);
    return count;
}

// A rectangle as the screen checks tell it: "(x, y, width x height)".
inline std::string frameText(const platform::ui::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f x %.1f)", r.origin.x, r.origin.y, r.size.width,
                  r.size.height);
    return text;
}

// Her address book (people with numbers in every form) and her position in
// Oslo, as the contact journeys give them (ContactsJourney.cpp).
void seedAddressBook();

// The hotel's app of the in-app journeys (InAppJourneys.cpp): its name, the
// fallback URL it is answered on, and its URL asking for a payment of `amount`.
inline constexpr const char* kHotelApp = "test.kesto.bryggen";
inline constexpr const char* kHotelFallback = "bryggen://payment-done";
std::string hotelPaymentUrl(const std::string& amount);
// The answer in `opened` when it is the merchant's fallback URL `fallback`,
// decoded; nullopt for another URL.
std::optional<std::string> merchantAnswer(const std::string& opened, const std::string& fallback);

// Writes a 400 x 300 holiday photo (left half red, right half blue) as a PNG
// to `file` (ProfileJourneys.cpp); false when it cannot.
bool writeHolidayPhoto(const std::filesystem::path& file);
// The photo menu of a profile without a photo of her own, as the screen's text
// shows it: take a photo, choose one (ProfileJourneys.cpp).
std::string photoMenuFirstForm();

// What the watch is told by one message, secrets left out (WatchJourneys.cpp).
std::string describeWatchMessage(const platform::Value& message);

// The key presses that type `text`: one per character (a multi-byte letter
// is one key).
inline std::vector<std::string> keyPresses(const std::string& text) {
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

// An item of a conversation as the bank keeps it: "a payment of 100 kr,
// "Middag", fee 2.50 kr".
inline std::string describeP2pItem(const P2pItem& item) {
    const char* kind = item.type == "200" ? "a payment" : item.type == "300" ? "a money request" : "a message";
    return std::string(kind) + (item.type == "100" ? "" : " of " + item.amount + " kr") + ", \"" + item.message +
           "\"" + (item.type == "200" ? ", fee " + item.surchargeFee + " kr" : "");
}

// A merchant payment's outcome the narration tells: paid, rejected, removed.
inline bool merchantOutcomeTold(int status) {
    return status == PaymentStatus::paid || status == PaymentStatus::rejected || status == PaymentStatus::archived;
}

// "a payment of 150.00 kr to Hotell Bryggen, paid": the amount from its øre,
// exactly, and the sale unit's name.
inline std::string describeMerchantPayment(const MerchantWorld& merchant, const MerchantPayment& payment) {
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

// The app's text for `key` in her language, as the screens show it.
inline std::string appText(const char* key) { return platform::Resources::main().text(key); }

// "js2ios://" and the percent-escaped JSON report of the BankID page.
inline std::string bankIdPageReport(const std::string& json) {
    std::string out = "js2ios://";
    for (unsigned char c : json) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The phone's fingerprint check as the run scripts it, for the run only.
class FingerprintSensor {
public:
    FingerprintSensor() : sensor_(std::make_shared<platform::ScriptedLocalAuthentication>()) {
        platform::LocalAuthentication::install(sensor_);
    }
    ~FingerprintSensor() { platform::LocalAuthentication::install(nullptr); }
    FingerprintSensor(const FingerprintSensor&) = delete;
    FingerprintSensor& operator=(const FingerprintSensor&) = delete;
    platform::ScriptedLocalAuthentication& operator*() { return *sensor_; }

private:
    std::shared_ptr<platform::ScriptedLocalAuthentication> sensor_;
};

}  // namespace kesto::sim
