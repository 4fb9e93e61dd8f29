#pragma once
// Helpers several device journeys share: the app's root navigation
// stack, the BankID page presented over it, whether the loading overlay is gone, what the BankID page sends
// the app when its check is over, the phone's fingerprint sensor as a run
// scripts it, and readings of the screen's text (what the screen draws is
// also read with OnScreen.h). Main thread only.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/device/JourneyCustomer.h"
#include "sim/device/ScreenPattern.h"
#include "sim/device/OnScreen.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/merchant/MerchantWorld.h"
#include "sim/server/p2p/P2pWorld.h"

#include "platform/LocalAuthentication.h"
#include "platform/PercentDecoding.h"
#include "platform/Value.h"
#include "platform/ui/NavigationController.h"

namespace kesto {
class BankIDValidationViewController;
class HomeTabBarController;
}

namespace kesto::sim {

// The navigation stack at the root of the app's window.
std::shared_ptr<platform::ui::NavigationController> appRootNavigation();

// The screen on top of the deepest presented navigation stack.
std::shared_ptr<platform::ui::ViewController> topmostScreen();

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
std::shared_ptr<HomeTabBarController> homeTabBar();

// The BankID page the app presents over the root navigation stack or over the
// screen on top of it.
std::shared_ptr<BankIDValidationViewController> presentedBankIdPage();

// The regular expression that finds `shown` as it stands.
std::string literally(const std::string& shown);

// Whether the screen's text (a transcript's dump) matches `pattern` (a
// regular expression, ECMAScript grammar; sim/device/ScreenPattern.h).
bool screenShows(const std::string& screen, const std::string& pattern);

// Whether the screen's text shows an alert in front that says `text`, as its
// title or its message.
bool alertSays(const std::string& screen, const std::string& text);

// Whether the screen's text has the screen `name` on top of everything.
bool onTop(const std::string& screen, const std::string& name);

// The alert in front as the screen's text tells it, its buttons left out:
// "\"title\": \"message\"" or ": \"message\""; "" when none is up.
std::string alertTold(const std::string& screen);

// The badge a tab shows in the screen's text, without its padding; "" for none.
std::string tabBadge(const std::string& screen, const std::string& tab);

// What the first match of `pattern` (with one group) in the screen's text
// reads, "" when nothing matches.
std::string readOff(const std::string& screen, const std::string& pattern);

// The push's user information in the JSON file `file`; nullopt when it
// cannot be read.
std::optional<platform::Value> pushInFile(const std::filesystem::path& file);
// What the phone's notification of a push says: its alert, or the alert's body.
std::string pushAlertText(const platform::Value& userInfo);

// A drawn text read on one line: a label's line breaks (a calendar badge's
// "21 \n days") read as one space.
std::string oneLine(const std::string& text);

// Whether the screen's text shows it at rest: no loader, no alert or menu in front.
bool screenAtRest(const std::string& screen);

// The screen's text shows the home tab bar on the root stack, a tab
// selected and nothing loading (an alert may ask over it).
bool homeTabBarDrawn(const std::string& screen);

// The screen's text shows the home tab bar in front of everything: its tab's
// screen ends the line of screens, nothing pushed or presented over it, and
// nothing loading (an alert may ask over it).
bool homeTabBarInFront(const std::string& screen);

// The screen's text shows a PIN screen in front (the passcode screen or the
// verify-passcode screen) whose line reads `asks`.
bool pinScreenAsks(const std::string& screen, const std::string& asks);

// The screen's text shows that PIN screen with its keyboard up for her: its
// field is being edited, its dots are empty, and nothing loads or asks over it.
bool pinKeyboardUp(const std::string& screen, const std::string& asks);

// The line the PIN screen draws under its dots (what went wrong); "" when none.
std::string lineUnderDots(const std::string& screen);

// A finger at the middle of `view` now would reach it: the hit test lands in
// it, on an enabled control within it (or on the row itself when `view` is
// a row). A button a screen holds while something moves takes none.
bool takesAFingerNow(const std::shared_ptr<platform::ui::View>& view);

// The "+" button drawn in front (a bar's), null when none is drawn.
std::shared_ptr<platform::ui::View> plusDrawn();

// How many calls the bank answered for an endpoint key (or a path ending in it).
size_t callsTo(const BackendDouble& backend, const std::string& key);

// A rectangle as the screen checks tell it: "(x, y, width x height)".
std::string frameText(const platform::ui::Rect& r);

// Her address book (people with numbers in every form) and her position in
// Oslo, as the contact journeys give them (ContactsJourney.cpp).
void seedAddressBook();

// Where the app has the bank carry out a payment to a business (a till's, a
// web shop's, an invoice's).
inline constexpr const char* kMerchantProcessPath = "/p2bMobileWebService/v1/payment/process";

// The hotel's app of the in-app journeys (InAppJourneys.cpp): its name, the
// fallback URL it is answered on, and its URL asking for a payment of `amount`.
inline constexpr const char* kHotelApp = "test.kesto.bryggen";
inline constexpr const char* kHotelFallback = "bryggen://payment-done";
std::string hotelPaymentUrl(const std::string& amount);
// The answer in `opened` when it is the merchant's fallback URL `fallback`,
// decoded; nullopt for another URL.
std::optional<std::string> merchantAnswer(const std::string& opened, const std::string& fallback);
// Every answer the hotel's app has received so far, decoded, in order.
std::vector<std::string> hotelAnswers();
// `hotelPaymentUrl(amount)` for the order `order` (instead of "A1").
std::string hotelOrderUrl(const std::string& amount, const std::string& order);
// The answers the hotel's app received for `order`, in order (OrderJourneys.cpp).
std::vector<std::string> answersFor(const std::string& order);
// Where the app has the bank carry out a merchant app's order.
inline constexpr const char* kOrderProcessPath = "/p2bMobileWebService/v1/payment/inapp/process";
// A registration reply (at a till, for a merchant app) whose
// "transactionInfo"."amount" the bank gives as `amount`: a JSON null for
// Value::null(), left out of the reply for nullopt.
BackendDouble::Fault registeredAmount(const std::optional<platform::Value>& amount);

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
std::vector<std::string> keyPresses(const std::string& text);

// An item of a conversation as the bank keeps it: "a payment of 100 kr,
// "Middag", fee 2.50 kr".
std::string describeP2pItem(const P2pItem& item);

// Live Brekke's waiting request of 120 kr to the returning customer: its id,
// its status at the bank ("6" paid, "7" rejected), and the push that brings it
// to her phone, its alert telling `shownAmount` (ConversationJourney.cpp).
inline constexpr const char* kLiveRequestId = "7003";
std::string liveRequestStatus(BackendDouble& backend);
platform::Value liveRequestPush(const std::string& shownAmount);
// Another request of Live's, `requestId`, of 120 kr: its status at the bank, and
// its push (KeptLinkJourneys.cpp). Any person's request `requestId` has its
// status read alike.
std::string liveRequestStatusOf(BackendDouble& backend, const std::string& requestId);
platform::Value liveRequestPushFor(const std::string& requestId);
// The push of a person's request `requestId` whose notification says `alert`
// ("Live Brekke asks you for 120 kr"), with its Accept and Reject.
platform::Value personRequestPush(const std::string& alert, const std::string& requestId);

// The status the bank has for a business's payment by its transaction or
// invoice id (PaymentStatus: "3" paid); "unknown" when it has none.
std::string statusAtBank(BackendDouble& backend, const std::string& id);

// A merchant payment's outcome the narration tells: paid, rejected, removed.
bool merchantOutcomeTold(int status);

// An amount in øre as the narration tells it: "150.00 kr", "-2.50 kr".
std::string kronerText(int64_t ore);

// "a payment of 150.00 kr to Hotell Bryggen, paid": the amount from its øre,
// exactly, and the sale unit's name.
std::string describeMerchantPayment(const MerchantWorld& merchant, const MerchantPayment& payment);

// "js2ios://" and the percent-escaped JSON report of the BankID page (inline:
// the BankID page's own tests send it too).
inline std::string bankIdPageReport(const std::string& json) {
    return "js2ios://" + platform::percentEncoded(json, platform::isAsciiLetterOrDigit);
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
