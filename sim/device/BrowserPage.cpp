// The device in a browser: the app runs on the simulated phone against the
// double, as in a journey, but a person drives it from a page on loopback
// (PageServer). The main loop runs here, on a virtual clock that follows real
// time (so the page can also move the phone's time on at once); between its
// turns the page's actions are carried out (a click is a tap through the hit
// test, a drag a swipe, a pull or a pan, keys go to the field being edited),
// and the screen is drawn again once the kit counted a change to what it shows
// (never to find out whether it changed); a changed picture gets a new number,
// which the page's long poll sees.
#include "sim/device/BrowserPage.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/PageServer.h"
#include "sim/device/ScreenControls.h"
#include "sim/device/SecretInput.h"
#include "sim/device/ScriptedWebPage.h"

#include "app/AppEnvironment.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"

#include "foundation/Utils/KeychainItems.h"
#include "shell/AppDelegate.h"

#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/FileSystem.h"
#include "platform/Sandbox.h"
#include "platform/ImageCodec.h"
#include "platform/Json.h"
#include "platform/LocalAuthentication.h"
#include "platform/PhotoLibrary.h"
#include "platform/WatchSession.h"
#include "platform/MainLoop.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "onboarding/BankIDValidationViewController.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <deque>
#include <thread>

namespace kesto::sim {

// The HTML of the page (made from sim/device/browser/phone.html at build time).
const char* phonePage();

namespace ui = platform::ui;

namespace {

// A turn of the loop, in seconds of real time, and how often the page's state
// is looked at again when nothing on the screen changed (the phone's clock
// shows seconds; what the bank recorded is told within one).
constexpr double kTurn = 0.02;
constexpr double kStateCheck = 1.0;
// Lines of narration the page keeps.
constexpr std::size_t kNarrationLines = 400;
// A finger that moves less than this many points is a tap.
constexpr double kTapSlop = 8;

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

const char* keyboardName(ui::KeyboardType type) {
    switch (type) {
        case ui::KeyboardType::NumberPad: return "number-pad";
        case ui::KeyboardType::DecimalPad: return "decimal-pad";
        case ui::KeyboardType::PhonePad: return "phone-pad";
        case ui::KeyboardType::EmailAddress: return "email";
        case ui::KeyboardType::URL: return "url";
        default: return "text";
    }
}

std::string pointText(ui::Point at) {
    return "(" + std::to_string(std::lround(at.x)) + ", " + std::to_string(std::lround(at.y)) + ")";
}

// The nearest view from `view` up that scrolls.
std::shared_ptr<ui::ScrollView> scrollerOf(std::shared_ptr<ui::View> view) {
    for (; view; view = view->superview())
        if (auto scroller = std::dynamic_pointer_cast<ui::ScrollView>(view); scroller && scroller->isScrollEnabled())
            return scroller;
    return nullptr;
}

bool hasPanRecogniser(std::shared_ptr<ui::View> view) {
    for (; view; view = view->superview())
        for (const auto& recogniser : view->gestureRecognizers())
            if (std::dynamic_pointer_cast<ui::PanGestureRecognizer>(recogniser) && recogniser->enabled()) return true;
    return false;
}

// The web view shown on the screen, if any.
std::shared_ptr<ui::WebView> shownWebView(const std::shared_ptr<ui::View>& view) {
    if (!view || view->isHidden() || view->alpha() < 0.01) return nullptr;
    if (auto web = std::dynamic_pointer_cast<ui::WebView>(view)) return web;
    for (const auto& sub : view->subviews())
        if (auto web = shownWebView(sub)) return web;
    return nullptr;
}

// The key a finger on `target` types, when it types a character (a digit,
// a letter, a sign, the space): null for the keys that delete, return or
// change the keys shown, and for anything else.
std::shared_ptr<ui::KeyView> characterKey(const ui::TouchTarget& target) {
    if (target.alert) return nullptr;
    auto key = std::dynamic_pointer_cast<ui::KeyView>(target.view);
    if (!key) return nullptr;
    const auto kind = key->kind();
    return kind == ui::KeyView::Kind::Character || kind == ui::KeyView::Kind::Space ? key : nullptr;
}

// The "fallbackURL" of a merchant app's payment URL, decoded; "" without one.
std::string fallbackOf(const std::string& url) {
    const auto query = url.find('?');
    if (query == std::string::npos) return "";
    std::size_t at = query + 1;
    while (at < url.size()) {
        const auto end = std::min(url.find('&', at), url.size());
        const std::string item = url.substr(at, end - at);
        if (item.rfind("fallbackURL=", 0) == 0)
            return InAppPaymentProcessManager::decodeURLString(item.substr(12)).value_or("");
        at = end + 1;
    }
    return "";
}

}  // namespace

// What the page shows beside the phone, kept by the main loop.
struct BrowserPage::Browser {
    explicit Browser(std::string page) : server(std::move(page)) {}
    PageServer server;
    std::uint64_t version = 0;
    int picture = 0;
    std::vector<std::uint8_t> pixels;
    std::string lastState;
    std::deque<std::string> narration;
    std::chrono::steady_clock::time_point lastChecked{};
    // The kit's count of changes to the screen when it was last drawn, and
    // whether a line was told since the state was last published.
    std::uint64_t drawnChanges = 0;
    bool drawn = false;
    bool noted = false;
    // The app is running (not terminated).
    bool running = false;
    bool quit = false;
    // The screens last told in the narration.
    std::string chainTold;
    // The field last typed into, what was typed (a secret: only how many
    // keys) and the line that tells it.
    std::weak_ptr<ui::View> typingInto;
    std::string typed;
    std::size_t keysTyped = 0;
    std::string typingLine;
    // The phone's stand-ins the page answers for: the fingerprint sensor
    // (and the outcome it gives), the photo in her library.
    std::shared_ptr<platform::ScriptedLocalAuthentication> fingerprint;
    std::string fingerprintOutcome = "match";
    std::filesystem::path photo;
    // The fallback URL of the last payment URL a merchant's app opened, and
    // how many of the URLs the app opened and of the phone's answers to the
    // watch were told.
    std::string fallback;
    std::size_t urlsTold = 0;
    std::vector<std::string> answers;
    std::size_t watchRepliesTold = 0;
    // Items of each conversation at the bank (by customer and the other
    // person's number), to tell what the bank recorded; the SMS the bank
    // sent, to tell each as it arrives.
    std::map<std::pair<std::string, std::string>, std::size_t> conversationItems;
    // The status of each money request at the bank as last told, by customer
    // and the request's id.
    std::map<std::pair<std::string, std::string>, std::string> requestStatuses;
    std::size_t smsTold = 0;
    // The status of each merchant payment at the bank as last told, by its
    // place in the bank's list, to tell each one paid, rejected or removed.
    std::vector<int> merchantStatuses;
};

BrowserPage::BrowserPage(Narration& narration, AppRun& app, JourneySteps& steps)
    : narration_(narration), app_(app), steps_(steps) {
    narration.addWatcher(*this);
}

BrowserPage::~BrowserPage() { narration_.removeWatcher(*this); }

void BrowserPage::noted(const std::string& line) { browserNote(line); }

void BrowserPage::browserNote(const std::string& line) {
    if (!browser_) return;
    browser_->narration.push_back(line);
    browser_->noted = true;
    while (browser_->narration.size() > kNarrationLines) browser_->narration.pop_front();
}

void BrowserPage::printed(int number, const std::string&) {
    if (!browser_) return;
    const std::string chain = ui::TextDump::describeChain();
    if (chain == browser_->chainTold) return;
    browser_->chainTold = chain;
    browserNote("screen " + std::to_string(number) + ": " + chain);
}

int BrowserPage::browse() {
    if (!app_.setUp()) return 1;
    browser_ = std::make_unique<Browser>(phonePage());
    if (!browser_->server.start(app_.options().browserPort)) {
        // An error, so on the error stream, where a shell or a script looks for it.
        const std::string where =
            "127.0.0.1" + (app_.options().browserPort ? ":" + std::to_string(app_.options().browserPort) : std::string());
        std::fprintf(stderr, "kesto-device: the page cannot listen on %s (is the port taken?)\n", where.c_str());
        return 1;
    }
    if (app_.options().returningCustomer) {
        narration_.note("the phone is Kari Nordmann's: she has used the app before (her PIN is the journeys' one)");
        app_.prepareReturningUser();
    }
    narration_.note("the phone's page: " + browser_->server.address() + " (loopback only; Ctrl-C or the page's Turn off ends it)");
    // Her address book holds the journeys' contacts, so the contact picker has people to pay.
    seedAddressBook();
    noteBankRecords(false);
    app_.pairWatch();
    browserStandIns();
    app_.driver().launch();
    browser_->running = true;

    auto previousInt = std::signal(SIGINT, onInterrupt);
    auto previousTerm = std::signal(SIGTERM, onInterrupt);
    auto last = std::chrono::steady_clock::now();
    while (!browser_->quit && !interrupted) {
        if (browser_->running) {
            platform::MainLoop::main().runUntil([this] { return browser_->server.hasActions() || interrupted; }, kTurn);
            // The phone's clock follows real time (a long stall is not played
            // out in full).
            const auto now = std::chrono::steady_clock::now();
            platform::MainLoop::main().advance(std::min(std::chrono::duration<double>(now - last).count(), 0.5));
            last = now;
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(kTurn));
            last = std::chrono::steady_clock::now();
        }
        bool acted = false;
        for (auto& action : browser_->server.take()) {
            action->answer.set_value(browserAct(action->body));
            acted = true;
        }
        refreshPage(acted);
    }
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);
    narration_.note(interrupted ? "the phone is turned off (interrupted)" : "the phone is turned off from the page");
    browser_->server.stop();
    if (browser_->running) app_.driver().terminate();
    platform::LocalAuthentication::install(nullptr);
    browser_.reset();
    app_.tearDown();
    return 0;
}

PageServer::Answer BrowserPage::browserAct(const std::string& body) {
    const auto read = platform::Json::read(body);
    const platform::Value* what = read.ok() ? read.value->find("do") : nullptr;
    const std::string* action = what ? what->asText() : nullptr;
    if (!action) return {400, "{\"error\":\"an action is a JSON object with \\\"do\\\"\"}"};
    const platform::Value& request = *read.value;
    auto number = [&](const char* key) {
        const platform::Value* v = request.find(key);
        if (!v) return 0.0;
        if (auto whole = v->asInteger()) return static_cast<double>(*whole);
        return v->asDouble().value_or(0.0);
    };
    auto text = [&](const char* key) {
        const platform::Value* v = request.find(key);
        return v && v->asText() ? *v->asText() : std::string();
    };
    // A finger lands on the screen or nowhere: a point off it (or no number
    // at all) is refused before anything is told or touched.
    auto onScreen = [&](const char* x, const char* y) {
        const ui::Size size = ui::Screen::mainBounds().size;
        const double across = number(x), down = number(y);
        return std::isfinite(across) && std::isfinite(down) && across >= 0 && across <= size.width && down >= 0 &&
               down <= size.height;
    };
    std::string error;
    if (*action == "quit") {
        browser_->quit = true;
    } else if (*action == "launch") {
        error = browserLaunch();
    } else if (!browser_->running) {
        error = "the app is not running; launch it first";
    } else if ((*action == "tap" || *action == "drag") &&
               !(onScreen("x", "y") && (*action == "tap" || onScreen("toX", "toY")))) {
        error = "a finger lands on the screen: x from 0 to its width, y from 0 to its height";
    } else if (*action == "tap") {
        browserTap({number("x"), number("y")});
    } else if (*action == "drag") {
        browserDrag({number("x"), number("y")}, {number("toX"), number("toY")}, number("seconds"));
    } else if (*action == "type") {
        error = browserType(text("text"));
    } else if (*action == "key") {
        error = browserKey(text("key"));
    } else if (*action == "background") {
        narration_.note("she leaves the app (it goes to the background)");
        app_.driver().enterBackground();
    } else if (*action == "foreground") {
        narration_.note("she returns to the app");
        app_.driver().enterForeground();
    } else if (*action == "terminate") {
        narration_.note("the app is ended (terminated)");
        app_.endApp();
        browser_->running = false;
    } else if (*action == "advance") {
        const double seconds = number("seconds");
        if (!(seconds > 0) || seconds > 7 * 24 * 3600) {
            error = "the clock moves on by 1 second to 7 days";
        } else {
            narration_.note("the phone's clock moves on " + std::to_string(std::lround(seconds)) + " seconds at once");
            app_.moveClockAhead(seconds);
            platform::MainLoop::main().runUntilIdle();
        }
    } else {
        error = browserStandIn(*action, request);
    }
    if (!error.empty()) {
        browserNote("(" + error + ")");
        return {409, platform::Json::write(platform::Value::object({{"error", error}})).value_or("{}")};
    }
    return {200, "{}"};
}

std::string BrowserPage::browserLaunch() {
    if (browser_->running) return "the app is already running";
    if (!app_.startApp()) return "the app could not be started";
    browserStandIns();
    browser_->urlsTold = 0;
    narration_.note("she starts the app again");
    app_.driver().launch();
    browser_->running = true;
    return "";
}

void BrowserPage::browserTap(ui::Point at) {
    auto application = ui::Application::shared();
    const auto target = application->hitTest(at);
    // A key typed into a secret is told as her own keyboard's keys are:
    // neither the key nor the point it is drawn at.
    if (auto key = characterKey(target); key && typingASecret()) {
        const auto into = ui::View::currentFirstResponder();
        application->tapAt(at);
        browserTyped(into, key->caption() == "space" ? " " : key->caption());
        return;
    }
    narration_.note("she taps at " + pointText(at) + ": " + describeTarget(target));
    application->tapAt(at);
}

void BrowserPage::browserDrag(ui::Point from, ui::Point to, double seconds) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (std::hypot(dx, dy) < kTapSlop) {
        browserTap(from);
        return;
    }
    auto application = ui::Application::shared();
    const auto target = application->hitTest(from);
    // A key types where the finger lifts, however far it moved.
    if (auto key = characterKey(target); key && typingASecret()) {
        const auto into = ui::View::currentFirstResponder();
        application->dragAt(from, {dx, dy}, {dx / std::max(seconds, 0.05), dy / std::max(seconds, 0.05)});
        browserTyped(into, key->caption() == "space" ? " " : key->caption());
        return;
    }
    const std::string on = describeTarget(target);
    const double time = std::max(seconds, 0.05);
    // One stroke through the hit test: the kit gives the move to a pan, to
    // the list it scrolls, or lets it end as a swipe; the note says which.
    const ui::Point velocity{dx / time, dy / time};
    if (target.view && !target.alert && hasPanRecogniser(target.view)) {
        narration_.note("she drags from " + pointText(from) + " to " + pointText(to) + " on " + on);
    } else if (auto scroller = target.alert ? nullptr : scrollerOf(target.view);
               scroller && std::abs(dy) > std::abs(dx) && scroller->scrollsVertically()) {
        // Scrolling follows the finger; beyond the top it is a pull.
        const bool pull = dy > 0 && scroller->contentOffset().y - dy < scroller->minimumContentOffset().y;
        narration_.note(std::string(pull ? "she pulls the content down beyond its top" : dy > 0 ? "she drags the content down"
                                                                                    : "she drags the content up") +
             " by " + std::to_string(std::lround(std::abs(dy))) + " points on " + on);
    } else {
        narration_.note("she swipes " + std::string(dx < 0 ? "left" : "right") + " by " +
             std::to_string(std::lround(std::abs(dx))) + " points from " + pointText(from) + " on " + on);
    }
    application->dragAt(from, {dx, dy}, velocity);
}

std::string BrowserPage::browserType(const std::string& text) {
    if (!ui::Keyboard::view()) return "no keyboard is up: tap a field first";
    const auto responder = ui::View::currentFirstResponder();
    const std::string keyboard = ui::Keyboard::dumpLine();
    // Her own keys are taps on the same keys of the phone's keyboard. A text
    // is typed whole or not at all: a character with no key on the keys
    // shown (on any of their sets) leaves the field as it was, where typing
    // the rest would make another text ("1.5" on a number pad, 15).
    const auto keys = keyPresses(text);
    std::string missing;
    for (const auto& key : keys)
        if (!steps_.keyFor(key) && missing.find(key) == std::string::npos) missing += key;
    if (!missing.empty()) return "the " + keyboard + " has no key for \"" + missing + "\"; nothing is typed";
    std::string typed;
    for (const auto& key : keys) {
        auto drawn = steps_.keyFor(key);
        if (!drawn || !steps_.tapKey(drawn)) break;
        typed += key;
    }
    if (!typed.empty()) browserTyped(responder, typed);
    if (typed.size() < text.size())
        return "a key was not reached after " + std::to_string(keyPresses(typed).size()) + " of " +
               std::to_string(keys.size()) + " characters";
    return "";
}

void BrowserPage::browserTyped(const std::shared_ptr<ui::View>& into, const std::string& keys) {
    // Keys typed one after another into the same field make one line. A
    // secret is told by how many keys she typed, never by them.
    auto& browser = *browser_;
    const bool secret = into && isSecretInput(*into);
    if (browser.typingInto.lock() == into && !browser.narration.empty() &&
        browser.narration.back() == browser.typingLine) {
        browser.narration.pop_back();
    } else {
        browser.typed.clear();
        browser.keysTyped = 0;
    }
    browser.keysTyped += keyPresses(keys).size();
    if (!secret) browser.typed += keys;
    browser.typingLine = !secret                   ? "she types \"" + browser.typed + "\""
                         : browser.keysTyped == 1 ? std::string("she types a character she keeps to herself")
                                                  : "she types " + std::to_string(browser.keysTyped) +
                                                        " characters she keeps to herself";
    narration_.note(browser.typingLine);
    browser.typingInto = into;
}

std::string BrowserPage::browserKey(const std::string& key) {
    // Her own delete and return keys are taps on the phone keyboard's.
    if (!ui::Keyboard::view()) return "no keyboard is up";
    if (key == "Backspace") {
        narration_.note("she deletes a character");
        return steps_.pressDeleteKey() ? "" : "the keyboard has no delete key";
    }
    if (key == "Enter") {
        if (!steps_.returnKeyDrawn()) return "the " + ui::Keyboard::dumpLine() + " has no return key";
        steps_.pressReturnKey();
        return "";
    }
    return "unknown key " + key;
}

void BrowserPage::browserStandIns() {
    auto& browser = *browser_;
    // Her finger on the sensor, with the outcome the page chose.
    platform::ScriptedLocalAuthentication::Outcome outcome{};
    platform::ScriptedLocalAuthentication::outcomeNamed(browser.fingerprintOutcome, outcome);
    browser.fingerprint = std::make_shared<platform::ScriptedLocalAuthentication>(outcome);
    platform::LocalAuthentication::install(browser.fingerprint);
    // A photo in her library for the picker.
    browser.photo = app_.environment().installFolder() / "holiday.png";
    if (writeHolidayPhoto(browser.photo)) platform::PhotoLibrary::shared()->addPhoto(browser.photo);
}

std::string BrowserPage::browserStandIn(const std::string& action, const platform::Value& request) {
    auto text = [&](const char* key) {
        const platform::Value* v = request.find(key);
        return v && v->asText() ? *v->asText() : std::string();
    };
    auto& browser = *browser_;
    const std::string what = text("what");
    if (action == "push") {
        const auto read = platform::Json::read(text("payload"));
        if (!read.ok() || !read.value->isObject()) return "a push is a JSON object (its user information)";
        // Without "press" the push comes as it comes; with it she presses
        // one of its buttons from away.
        const platform::Value* press = request.find("press");
        if (!press) {
            app_.deliverPush(*read.value, "from the page");
            return "";
        }
        const std::string* button = press->asText();
        if (!button || (*button != "accept" && *button != "reject")) {
            // The value as the page sent it, in JSON (the writer takes a list, not a lone value).
            platform::Value sent = platform::Value::array();
            sent.push(*press);
            const auto written = platform::Json::write(sent);
            return "\"press\" is \"accept\" or \"reject\" (the push's button she presses from away), not " +
                   (written ? written->substr(1, written->size() - 2) : press->describe());
        }
        app_.pressOnPushFromAway(*read.value, *button == "accept", "from the page");
        return "";
    }
    if (action == "open-url") {
        const std::string url = text("url");
        const std::string source = text("source").empty() ? std::string(kHotelApp) : text("source");
        if (url.empty()) return "which URL?";
        browser.fallback = fallbackOf(url);
        narration_.note("the merchant's app (" + source + ") opens " + url);
        app_.driver().openURL(url, source);
        return "";
    }
    if (action == "watch") {
        if (!app_.watch()) return "she has no watch";
        if (what == "near" || what == "away") {
            narration_.note(what == "near" ? "her watch is near the phone again" : "her watch is out of reach");
            app_.watch()->setReachable(what == "near");
        } else if (what == "login") {
            narration_.note("the watch asks her to log on");
            app_.watch()->sendToPhone(platform::Value::object({{"dataType", "loginFromiWatch"}}), false);
        } else if (what == "session") {
            narration_.note("the watch asks the phone for the session values");
            app_.watch()->sendToPhone(platform::Value::object({{"dataType", "NOMOBILENUMBERPRESENT"}}), true);
        } else {
            return "the watch does not know " + what;
        }
        return "";
    }
    if (action == "fingerprint") {
        platform::ScriptedLocalAuthentication::Outcome outcome{};
        if (!platform::ScriptedLocalAuthentication::outcomeNamed(what, outcome)) return "no fingerprint outcome " + what;
        browser.fingerprintOutcome = what;
        browser.fingerprint->script({outcome});
        narration_.note("from now on her finger on the sensor gives: " + what);
        return "";
    }
    if (action == "photos") {
        if (what != "allow" && what != "deny") return "she allows or denies";
        platform::PhotoLibrary::shared()->setAnswerToRequest(what == "allow");
        narration_.note(what == "allow" ? "when asked, she lets Kesto use her photos" : "when asked, she keeps her photos from Kesto");
        return "";
    }
    if (action == "picker") {
        auto picker = topScreenOfKind<ui::ImagePickerController>();
        if (!picker) return "no photo picker is open";
        if (what == "choose") {
            narration_.note("she chooses the holiday photo in the picker");
            picker->choose(platform::PhotoLibrary::Choice::choose(0));
        } else {
            narration_.note("she cancels the picker");
            picker->cancel();
        }
        return "";
    }
    if (action == "web") {
        auto window = ui::Application::shared()->keyWindow();
        auto web = shownWebView(window);
        if (!web) return "no web page is shown";
        auto bankId = presentedBankIdPage();
        const bool isBankId = bankId && bankId->webViewBankID() == web;
        if (what == "loaded") {
            narration_.note("the page has loaded");
            web->finishLoad();
        } else if (what == "bankid-pass" || what == "bankid-fail") {
            if (!isBankId) return "this is not the BankID page";
            narration_.note(what == "bankid-pass" ? "she proves who she is on the BankID page; the page reports success"
                                       : "the BankID check fails; the page reports it");
            web->navigate(ui::WebRequest(bankIdPageReport(what == "bankid-pass"
                                                              ? R"({"functionname":"done","args":["1","ok"]})"
                                                              : R"({"functionname":"done","args":["0","failed"]})")));
        } else if (what == "OK" || what == "Failed" || what == "Cancel") {
            // The card terminal's or the issuer's page ends with the outcome chosen.
            if (!playCardPage(*web, app_.backend(), what))
                return "this page is neither the card terminal's nor a card issuer's";
            narration_.note("she answers the card page; it ends with \"" + what + "\"");
        } else {
            return "the page does not know " + what;
        }
        return "";
    }
    return "unknown action " + action;
}

void BrowserPage::noteStandIns(platform::Value& state) {
    auto& browser = *browser_;
    // What the app opened: a merchant's answer on its fallback URL, or a page.
    const auto& opened = ui::Application::shared()->openedURLs();
    if (opened.size() < browser.urlsTold) browser.urlsTold = 0;
    for (; browser.urlsTold < opened.size(); ++browser.urlsTold) {
        const std::string& url = opened[browser.urlsTold];
        if (auto answer = merchantAnswer(url, browser.fallback)) {
            narration_.note("the merchant's app receives " + *answer);
            browser.answers.push_back(browser.fallback + *answer);
        } else {
            narration_.note("the app asks the phone to open " + url);
        }
    }
    app_.noteWatchReceived();
    if (app_.watch()) {
        const auto replies = app_.watch()->phoneReplies();
        for (; browser.watchRepliesTold < replies.size(); ++browser.watchRepliesTold)
            narration_.note("the phone answered the watch: " + platform::watchMessageKind(replies[browser.watchRepliesTold]) +
                 ", " + std::to_string(replies[browser.watchRepliesTold].count()) + " keys");
        platform::Value received = platform::Value::array();
        const auto all = app_.watch()->received();
        for (std::size_t i = all.size() > 10 ? all.size() - 10 : 0; i < all.size(); ++i)
            received.push("(" + all[i].how + ") " + describeWatchMessage(all[i].message));
        state.set("watch", platform::Value::object({{"near", app_.watch()->isReachable()}, {"received", std::move(received)}}));
    }
    platform::Value web = platform::Value::null();
    if (auto shown = shownWebView(ui::Application::shared()->keyWindow())) {
        auto bankId = presentedBankIdPage();
        const auto& request = shown->currentRequest();
        web = platform::Value::object({{"url", request ? request->url : std::string()},
                                       {"loading", shown->isLoading()},
                                       {"bankId", bankId && bankId->webViewBankID() == shown}});
    }
    state.set("web", std::move(web));
    state.set("picker", topScreenOfKind<ui::ImagePickerController>() != nullptr);
    state.set("fingerprint", platform::Value::object({{"outcome", browser.fingerprintOutcome},
                                                      {"prompts", browser.fingerprint->promptsShown()}}));
    state.set("merchantUrl", hotelPaymentUrl("15000"));
    platform::Value answers = platform::Value::array();
    for (const auto& url : browser.answers) answers.push(url);
    state.set("merchantAnswers", std::move(answers));
}

void BrowserPage::noteBankRecords(bool tell) {
    std::vector<std::string> lines;
    app_.backend().withWorld([&](World& world) {
        // The fixture's customer's conversations, and those of each customer
        // who registered since (she may be one of them).
        auto tellOf = [&](const std::string& customer, const P2pConversations& conversations) {
            for (const auto& conversation : conversations) {
                std::string name = conversation.mobileNumber;
                for (const auto& person : world.p2p.people)
                    if (person.mobileNumber == conversation.mobileNumber) name = person.name();
                auto& known = browser_->conversationItems[{customer, conversation.mobileNumber}];
                for (std::size_t i = known; tell && i < conversation.items.size(); ++i)
                    lines.push_back("the bank recorded with " + name + ": " + describeP2pItem(conversation.items[i]));
                known = conversation.items.size();
                // A money request answered (paid or rejected) keeps its place in
                // the conversation: its new status is told.
                for (const auto& item : conversation.items) {
                    if (item.type != "300") continue;
                    auto& status = browser_->requestStatuses[{customer, item.transactionId}];
                    if (tell && status != item.status && (item.status == "6" || item.status == "7"))
                        lines.push_back("the bank recorded with " + name + ": " + describeP2pItem(item) +
                                        (item.status == "6" ? ", paid" : ", rejected"));
                    status = item.status;
                }
            }
        };
        tellOf(world.p2p.customer, world.p2p.conversations);
        for (const auto& [customer, conversations] : world.p2p.laterCustomers) tellOf(customer, conversations);
        const auto& sent = world.registration.sentCodes;
        for (std::size_t i = browser_->smsTold; tell && i < sent.size(); ++i)
            lines.push_back("an SMS arrives on " + sent[i].mobileNumber + " with the code " + sent[i].code);
        browser_->smsTold = sent.size();
        auto& told = browser_->merchantStatuses;
        const auto& payments = world.merchant.payments;
        for (std::size_t i = 0; tell && i < payments.size(); ++i) {
            const bool changed = i >= told.size() || told[i] != payments[i].status;
            if (changed && merchantOutcomeTold(payments[i].status))
                lines.push_back("the bank recorded " + describeMerchantPayment(world.merchant, payments[i]));
        }
        told.clear();
        for (const auto& payment : payments) told.push_back(payment.status);
    });
    for (const auto& line : lines) narration_.note(line);
}

void BrowserPage::refreshPage(bool acted) {
    auto& browser = *browser_;
    for (const auto& refused : browser.server.takeRefusals()) narration_.note("the phone's page refused " + refused);
    const auto now = std::chrono::steady_clock::now();
    const bool changed = !browser.drawn || ui::Display::changes() != browser.drawnChanges;
    if (!acted && !changed && !browser.noted &&
        now - browser.lastChecked < std::chrono::duration<double>(kStateCheck))
        return;
    browser.lastChecked = now;
    browser.noted = false;

    std::shared_ptr<const std::string> png;
    platform::Value state = platform::Value::object();
    if (browser.running) {
        narration_.printIfChanged();
        noteBankRecords(true);
        noteStandIns(state);
        // Drawn only after a change the kit counted (a layout run by the
        // drawing itself counts before it draws).
        if (changed || acted) {
            auto picture = ui::renderApplication(ui::Screen::scale());
            browser.drawnChanges = ui::Display::changes();
            browser.drawn = true;
            if (picture && picture->pixels() != browser.pixels) {
                if (auto encoded = platform::ImageCodec::encodePngQuickly(
                        picture->pixelWidth(), picture->pixelHeight(), picture->pixels())) {
                    browser.pixels = picture->pixels();
                    png = std::make_shared<const std::string>(encoded->begin(), encoded->end());
                    ++browser.picture;
                }
            }
        }
        auto controllers = ui::TextDump::visibleControllers();
        state.set("top", controllers.empty() ? std::string() : controllers.back()->typeName());
        state.set("chain", ui::TextDump::describeChain());
        state.set("dump", narration_.screen());
        const char* states[] = {"active", "inactive", "background"};
        state.set("state", states[static_cast<int>(ui::Application::shared()->applicationState())]);
        state.set("controls", controlsOnScreen());
        platform::Value editing = platform::Value::null();
        const auto responder = ui::View::currentFirstResponder();
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(responder)) {
            editing = platform::Value::object({{"keyboard", keyboardName(field->keyboardType())},
                                               {"secure", field->isSecureTextEntry()},
                                               {"secret", isSecretInput(*field)},
                                               {"text", isSecretInput(*field) ? std::string() : field->text()}});
        } else if (std::dynamic_pointer_cast<ui::TextInput>(responder)) {
            editing = platform::Value::object({{"keyboard", "text"}, {"secure", false}, {"text", ""}});
        }
        state.set("editing", std::move(editing));
        const std::time_t clock = static_cast<std::time_t>(platform::MainLoop::main().clock()->now());
        char shown[32];
        std::tm parts{};
        localtime_r(&clock, &parts);
        std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &parts);
        state.set("clock", std::string(shown));
    } else {
        state.set("state", "terminated");
    }
    const ui::Size size = ui::Screen::mainBounds().size;
    state.set("width", size.width);
    state.set("height", size.height);
    state.set("picture", browser.picture);
    platform::Value narration = platform::Value::array();
    for (const auto& line : browser.narration) narration.push(line);
    state.set("narration", std::move(narration));
    auto text = platform::Json::write(state).value_or("{}");
    if (text == browser.lastState && !png) return;
    browser.lastState = text;
    state.set("version", static_cast<std::int64_t>(++browser.version));
    browser.server.publish(browser.version, platform::Json::write(state).value_or("{}"), std::move(png));
}

}  // namespace kesto::sim
