#include "sim/device/DeviceRun.h"
#include "shell/ShellBridges.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/HttpsServer.h"
#include "sim/device/JourneySupport.h"
#include "sim/device/JourneyPictures.h"
#include "sim/device/SecretInput.h"
#include "sim/device/SplitBillOnScreen.h"

#include "platform/DeviceInfo.h"
#include "platform/WatchSession.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Event.h"

#include <chrono>
#include <cmath>
#include <stdlib.h>

#include "sim/server/CountingTransport.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/TestPki.h"

#include "WTDC/WTDCManager.h"

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "app/SimulatedNetwork.h"


#include "shell/AppDelegate.h"
#include "shell/HomeTabBarController.h"
#include "shell/InActivityLogout.h"
#include "shell/LoadingOverlay.h"
#include "shell/OnboardingServices.h"

#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/Reachability.h"
#include "backend/Utils/ServiceRequest.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/PropertyList.h"
#include "platform/SynchronousUrlLoading.h"
#include "platform/VirtualClock.h"
#include "platform/FileSystem.h"
#include "platform/Json.h"
#include "platform/MainLoop.h"
#include "platform/Resources.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/AlertBox.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextDump.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The screen's text shows the walkthrough, nothing loading or asking over it.
bool walkthroughDrawn(const std::string& screen) {
    return onTop(screen, "DemoViewController") && screenAtRest(screen);
}

size_t logOnsAnswered(const BackendDouble& backend) {
    size_t count = 0;
    for (const auto& key : backend.endpointKeys()) count += key == "LOGIN_P2P_USER_URL" ? 1 : 0;
    return count;
}

// Nothing loads on the screen: the call under way has its answer.
bool nothingLoading(const std::string& screen) { return !screenShows(screen, R"(label "Loading\.\.\.")"); }

// The log-on PIN screen's line.
std::string logOnLine() { return bridge::localized("ENTER_EXISTING_PIN_TITLE"); }

}  // namespace

DeviceRun::DeviceRun(DeviceOptions options, std::FILE* out) : options_(std::move(options)), out_(out) {}

DeviceRun::~DeviceRun() { tearDown(); }

void DeviceRun::note(const std::string& line) {
    std::fprintf(out_, "kesto-device: %s\n", line.c_str());
    std::fflush(out_);
    if (pictures_) pictures_->note(line);
    browserNote(line);
}

bool DeviceRun::setUp() {
    // The install outlives a restart of the app, so the run owns its folder.
    if (options_.installFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-device-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            note("cannot make an install folder");
            return false;
        }
        ownedFolder_ = pattern;
        options_.installFolder = ownedFolder_;
    }
    if (!startEnvironment()) return false;
    const auto folder = environment_->installFolder();

    // The app's resources, with the double's certificate as the one it ships for
    // the REST host.
    const auto& pki = TestPki::shared();
    const auto resources = folder / "resources";
    std::error_code error;
    std::filesystem::create_directories(resources, error);
    std::filesystem::copy(platform::Resources::defaultFolder(), resources,
                          std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
                          error);
    if (error || !platform::FileSystem::writeAtomically(resources / (std::string(TestPki::restHost) + ".der"), pki.restLeaf->der())) {
        note("cannot write the app's resources");
        return false;
    }
    platform::Resources::setMainFolder(resources);

    // The back-end double on loopback HTTPS.
    backend_ = std::make_shared<BackendDouble>();
    server_ = std::make_unique<HttpsServer>(pki.identity(pki.restLeaf));
    serveBackendDouble(*server_, backend_);
    // On the phone's virtual clock the double's late answers come late in the
    // phone's time, the clock its request time-outs count on too.
    server_->countDelaysOn(std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current()));
    if (!server_->start()) {
        note("the back-end double could not listen on loopback");
        return false;
    }
    note(std::string("back-end double at ") + server_->baseUrl(TestPki::restHost) + ", install in " +
         folder.string());
    if (!startCollector(resources)) return false;
    return connectApp();
}

bool DeviceRun::startEnvironment() {
    // The phone: a 320 x 568 screen, its own sandbox, defaults and keychain as
    // files in the install folder. The loop runs in real time; the journeys
    // the table marks run on a virtual clock (the idle period, the SMS freeze,
    // the people tab's search pause, the in-app time limit, the collector's
    // two minutes of outage: the analytics library keeps the phone's clock; the
    // phone's minute for the bank's answer: its request time-outs count on
    // the clock), and so does the browser page, whose clock she moves on.
    AppEnvironment::Options environment;
    const auto* journey = journeyNamed(options_.scenario);
    environment.virtualClock = options_.browser || (journey && journey->virtualClock);
    // The phone's own clock shows today, virtual or not; only its pace differs.
    environment.virtualClockStart =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + clockAhead_;
    environment.stores = AppEnvironment::Stores::Files;
    environment.installFolder = options_.installFolder;
    environment.screen = platform::DeviceInfo::Screen{320, 568, 2};
    try {
        environment_ = std::make_unique<AppEnvironment>(environment);
    } catch (const std::exception& problem) {
        note(problem.what());
        return false;
    }
    platform::Resources::setMainFolder(environment_->installFolder() / "resources");
    // Her phone speaks the app's language, English, with Norway's formats:
    // the walkthrough, the info cards and the bank's own texts follow it.
    platform::DeviceInfo::current().setPreferredLanguages({"en-NO", "nb-NO"});
    return true;
}

namespace {

// The phone's trust: the machine's authorities and the root that signs the
// doubles' certificates. Reading the machine's bundle is costly, so it is read
// once per process and shared by every transport (the app's and the analytics
// sender's, and again after the app restarts).
std::shared_ptr<platform::TrustStore> phoneTrust() {
    static const auto trust = platform::TrustStore::create(true, {TestPki::shared().root->pem()});
    return trust;
}

}  // namespace

bool DeviceRun::connectApp() {
    platform::CurlTransportConfig config;
    config.trust = phoneTrust();
    config.resolve = {std::string(TestPki::restHost) + ":" + std::to_string(server_->port()) + ":127.0.0.1"};
    // Her requests' time-outs count on the clock the double's late answers count on.
    config.timeoutClock = std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current());
    // Counted, so that the run moves the phone's clock only once no request is under way.
    bankTransport_ = std::make_shared<CountingTransport>(std::make_shared<platform::CurlTransport>(config));
    ConnectionUtility::setTransport(bankTransport_);
    Utils::setRestServicePort(server_->port());
    // The analytics library posts from its own thread and waits for the answer
    // there. The collector double answers in real time, so the posts' time-outs
    // stay on the machine's clock however fast a journey moves the phone's.
    platform::CurlTransportConfig collector;
    collector.post = platform::inlinePoster();
    collector.trust = phoneTrust();
    collector.resolve = {std::string(TestPki::collectorHost) + ":" + std::to_string(collector_->port()) +
                         ":127.0.0.1"};
    WTDCManager::setTransport(std::make_shared<platform::CurlTransport>(collector));

    // Her watch, when she has one: the same watch after a restart.
    if (watch_) platform::WatchSession::install(watch_);

    // The app.
    driver_ = std::make_unique<ui::LifecycleDriver>(AppMain::start());
    driver_->setMainStoryboardName(kMainStoryboard);
    return true;
}

void DeviceRun::tearDown() {
    // A picture a screen asked for by a name the app does not ship would show
    // as an anonymous control, and one the app has no drawing for as a grey
    // box: both said on the error stream, apart from the transcript.
    if (environment_) {
        const auto list = [](const std::vector<std::string>& names) {
            std::string all;
            for (const auto& name : names) all += (all.empty() ? "" : ", ") + name;
            return all;
        };
        if (const auto missing = ui::ImageRegistry::shared().missingNames(); !missing.empty())
            std::fprintf(stderr, "kesto-device: pictures asked for by a name the app does not have: %s\n",
                         list(missing).c_str());
        if (const auto undrawn = ui::ImageRegistry::shared().drawnWithoutDrawing(); !undrawn.empty())
            std::fprintf(stderr, "kesto-device: pictures drawn as grey boxes, without a drawing of the app's: %s\n",
                         list(undrawn).c_str());
    }
    driver_.reset();
    // The transport goes before the server it talks to, and its transfers
    // and worker end before the main loop does.
    if (environment_) environment_->endNetwork();
    if (server_) server_->stop();
    server_.reset();
    environment_.reset();
    WTDCManager::setTransport(nullptr);
    if (collector_) collector_->stop();
    collector_.reset();
    if (!ownedFolder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(ownedFolder_, ignored);
        ownedFolder_.clear();
    }
}

bool DeviceRun::restartApp() {
    note("the customer closes the app and starts it again");
    endApp();
    return startApp();
}

void DeviceRun::endApp() {
    closeApp(false);
    driver_.reset();
    environment_.reset();
    lastScreen_.clear();
}

bool DeviceRun::startApp() { return startEnvironment() && connectApp(); }

void DeviceRun::printIfChanged() {
    // What she keeps to herself shows as stars, in the transcript and to
    // every journey that reads the screen.
    const std::string screen = secretsHidden(ui::TextDump::ofApplication());
    if (screen == lastScreen_) return;
    lastScreen_ = screen;
    std::fprintf(out_, "--- screen %d\n%s", ++screens_, screen.c_str());
    std::fflush(out_);
    checkScreen();
    browserScreen();
    if (pictures_) pictures_->screen(screens_);
}

bool DeviceRun::waitFor(const std::string& what, const std::function<bool()>& shown) {
    auto& loop = platform::MainLoop::main();
    const bool done = loop.runUntil(
        [&] {
            printIfChanged();
            return shown();
        },
        options_.patience);
    printIfChanged();
    note(done ? "shown: " + what : "not shown in time: " + what);
    return done;
}

void DeviceRun::tap(const std::shared_ptr<ui::View>& view) { swipe(view, 0); }

namespace {

// The middle of `view` in its window's coordinates.
ui::Point centreOnScreen(const ui::View& view) {
    const ui::Rect b = view.bounds();
    return view.convertToWindow({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}

// A view as the error stream names it: its kind and what it shows.
std::string named(const ui::View& view) {
    const std::string line = lineShown(view);
    return line.empty() ? view.typeName() : view.typeName() + " (" + line + ")";
}

}  // namespace

bool DeviceRun::reportMiss(const ui::View& view, const ui::TouchTarget& target, ui::Point at) {
    if (target.view && (target.view.get() == &view || target.view->isDescendantOfView(view))) return false;
    std::string why;
    view.acceptsTouches(&why);
    fault("a finger meant for " + named(view) + " at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) +
          ") landed on " + (target.alert ? std::string("an alert") : target.view ? named(*target.view) : "nothing") +
          (why.empty() ? "" : "; " + why));
    return true;
}

void DeviceRun::fault(const std::string& what) {
    // Said on the error stream, apart from the transcript; the run ends
    // with a failure.
    std::fprintf(stderr, "device: %s\n", what.c_str());
    std::fflush(stderr);
    ++faults_;
}

bool DeviceRun::bringIntoSight(const std::shared_ptr<ui::View>& view) {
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
                fault(named(*view) + " never came into sight: " + std::to_string(kMostDrags) + " drags of " +
                      named(*scroll) + " did not bring it there");
                return false;
            }
            if (drags == 0) {
                const std::string shows = onscreen::textOf(view);
                note(std::string("she drags the list ") + (dy > 0 ? "up" : "down") + " to bring " +
                     (shows.empty() ? named(*view) : "\"" + shows + "\"") + " into sight");
            }
            if (!dragList(scroll, dy)) return false;
            if (onscreen::windowRect(*view).minY() == at.minY()) {
                if (middleShows) break;
                fault(named(*view) + " never came into sight: " + named(*scroll) + " moves no further");
                return false;
            }
        }
    }
    return true;
}

void DeviceRun::swipe(const std::shared_ptr<ui::View>& view, double dx) {
    if (!bringIntoSight(view)) return;
    fingerAt(view, centreOnScreen(*view), dx);
}

void DeviceRun::fingerAt(const std::shared_ptr<ui::View>& view, ui::Point at, double dx) {
    // Through the hit test, as a finger would.
    reportMiss(*view, ui::Application::shared()->tapAt(at, {dx, 0}), at);
}

void DeviceRun::tapExpectingNothing(const std::shared_ptr<ui::View>& view) {
    ui::Application::shared()->tapAt(centreOnScreen(*view));
}

void DeviceRun::pressAlertButton(const std::shared_ptr<ui::Alert>& alert, int index) {
    auto window = ui::Application::shared()->keyWindow();
    if (!alert || !window) return;
    const auto layout = ui::layOutAlertBox(ui::contentOf(*alert), window->bounds().size);
    if (index < 0 || static_cast<std::size_t>(index) >= layout.buttons.size()) return;
    const ui::Rect button = layout.buttons[static_cast<std::size_t>(index)];
    const auto target = ui::Application::shared()->tapAt({button.midX(), button.origin.y + button.size.height / 2});
    if (target.alert != alert || target.alertButton != index)
        fault("a finger meant for button " + std::to_string(index) + " of an alert missed it");
}

bool DeviceRun::tapBarButton(const std::shared_ptr<ui::BarButtonItem>& item) {
    const auto view = item ? item->view() : nullptr;
    if (!view) {
        fault("a finger meant for a bar button found it on no bar");
        return false;
    }
    const ui::Point at = centreOnScreen(*view);
    const auto target = ui::Application::shared()->tapAt(at);
    reportMiss(*view, target, at);
    return target.view && (target.view == view || target.view->isDescendantOfView(*view));
}

void DeviceRun::tapSegment(const std::shared_ptr<ui::SegmentedControl>& control, int index) {
    const int count = control->numberOfSegments();
    if (index < 0 || index >= count) return;
    const ui::Rect b = control->bounds();
    const double width = b.size.width / count;
    const ui::Point at = control->convertToWindow({b.origin.x + width * (index + 0.5), b.origin.y + b.size.height / 2});
    fingerAt(control, at, 0);
}

bool DeviceRun::settle(const std::string& what, const std::function<bool()>& done) {
    // The screen is printed once it is still, not at every frame of the motion.
    const bool ok = platform::MainLoop::main().runUntil(done, options_.patience);
    printIfChanged();
    note(ok ? "shown: " + what : "not shown in time: " + what);
    return ok;
}

bool DeviceRun::launchReturningUser() {
    prepareReturningUser();
    driver_->launch();
    return waitOnPhone("the PIN screen in log-on mode (returning user)",
                       [this] { return pinScreenAsks(lastScreen_, logOnLine()) && screenAtRest(lastScreen_); });
}

bool DeviceRun::typePinWhenAsked(const std::string& asks, const std::string& digits, const std::string& why) {
    // She types on the keyboard the PIN screen raised, once it asks `asks`.
    if (!waitOnPhone("the PIN screen: " + asks, [&] { return pinKeyboardUp(lastScreen_, asks); })) return false;
    return typeOnKeyboard(digits, why);
}

void DeviceRun::typePasscode(const std::string& digits, const std::string& why) {
    if (!typePinWhenAsked(logOnLine(), digits, why)) fault("the PIN screen raised no keyboard to type " + why + " on");
}

bool DeviceRun::returningUser() {
    if (!launchReturningUser()) return false;
    typePasscode("1357", "the right PIN");
    return homeAfterLogOn("the home tab bar after the log-on");
}

namespace {

// Whether the bank's answer to the latest log-on told the phone it is new to
// her (one she has not used before).
bool latestLogOnFromNewPhone(const BackendDouble& backend) {
    std::optional<std::string> told;
    for (const auto& record : backend.records()) {
        if (record.endpointKey != "LOGIN_P2P_USER_URL") continue;
        const auto reply = platform::Json::read(record.reply.body);
        const platform::Value* flag = reply.ok() ? reply.value->find("isNewDevice") : nullptr;
        told = flag && flag->asText() ? *flag->asText() : "";
    }
    return told == "true";
}

}  // namespace

bool DeviceRun::answerAlertSaying(const std::string& says, const std::string& button) {
    if (says.empty()) {
        if (!waitOnPhone("an alert or a menu in front",
                         [&] { return screenShows(lastScreen_, R"((^|\n)(alert|action sheet)[ :])"); }))
            return false;
        const std::string told = alertTold(lastScreen_);
        note(told.empty() ? "the app shows a menu" : "the app says: " + told);
    } else {
        if (!waitOnPhone("the alert \"" + says + "\"", [&] { return alertSays(lastScreen_, says); })) return false;
        note("the app says: " + says);
    }
    return tapShown("^alert button \"" + literally(button) + "\"$", button);
}

bool DeviceRun::answerNewPhoneQuestion(bool moveNotifications, bool mustBeAsked) {
    // When the bank tells the phone at her log-on that it is new to her, the
    // app asks whether her notifications should come to it, once the tab
    // bar's own calls are over: she waits for the question and answers it
    // (Cancel keeps them where they are, OK moves them here). Otherwise no
    // question comes.
    const std::string question = bridge::localized("ALERT_MOVE_PUSH_NOTIFICATION_TO_ANOTHER_DEVICE_TEXT");
    if (!latestLogOnFromNewPhone(*backend_)) {
        printIfChanged();
        if (alertSays(lastScreen_, question)) {
            fault("the app asks where her notifications should go, though the bank knows her phone");
            return false;
        }
        if (mustBeAsked) note("the bank knows her phone: the app does not ask where her notifications should go");
        return !mustBeAsked;
    }
    return answerAlertSaying(question, bridge::localized(moveNotifications ? "OK_BUTTON_TEXT" : "CANCEL_BUTTON_TEXT"));
}

bool DeviceRun::wrongPasscode() {
    if (!launchReturningUser()) return false;
    typePasscode("2468", "a wrong PIN");
    if (!waitFor("the message under the PIN dots", [&] {
            return logOnsAnswered(*backend_) == 1 && nothingLoading(lastScreen_) && !lineUnderDots(lastScreen_).empty();
        }))
        return false;
    note("the app says: " + lineUnderDots(lastScreen_));
    typePasscode("1357", "the right PIN");
    return homeAfterLogOn("the home tab bar after the second try");
}

bool DeviceRun::lockedProfile() {
    if (!launchReturningUser()) return false;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        typePasscode("2468", "a wrong PIN, try " + std::to_string(attempt) + " of 3");
        if (!waitFor("the answer to try " + std::to_string(attempt), [&] {
                return logOnsAnswered(*backend_) == static_cast<size_t>(attempt) && nothingLoading(lastScreen_);
            }))
            return false;
        note("the line under the dots reads: " + lineUnderDots(lastScreen_));
    }
    const std::string locked = bridge::localized("PIN_MAX_ATTEMPT_REACHED_TEXT");
    if (!answerAlertSaying(locked, bridge::localized("OK_BUTTON_TEXT"))) return false;
    if (!waitFor("the PIN screen again", [this] { return pinKeyboardUp(lastScreen_, logOnLine()); })) return false;
    note("the line under the dots now reads: " + lineUnderDots(lastScreen_));
    typePasscode("1357", "the right PIN, but the profile is locked");
    return waitFor("the lock still holding", [&] {
        return logOnsAnswered(*backend_) == 4 && nothingLoading(lastScreen_) && alertSays(lastScreen_, locked);
    });
}

bool DeviceRun::changedTerms() {
    backend_->withWorld([](World& world) { world.customerWithMobileNumber("98765432")->termsToAccept = true; });
    note("the bank has changed its terms of service since the last log-on");
    if (!launchReturningUser()) return false;
    typePasscode("1357", "the right PIN");
    // The terms screen asks the bank's web site for the page of the terms.
    static const ScreenPattern asking(R"re(screens: [^\n]*> TermConditonDetailViewController\n[^]*\n\s*web page "([^"]+)" \(loading\))re");
    std::string address;
    std::shared_ptr<ui::WebView> page;
    if (!waitFor("the terms page asking for the terms", [&] {
            const auto asked = asking.groupIn(lastScreen_);
            if (!asked) return false;
            address = *asked;
            const auto pages = onscreen::drawn<ui::WebView>(onscreen::screen());
            page = pages.empty() ? nullptr : pages.back();
            return page != nullptr;
        }))
        return false;
    if (!networkServesPage(*page, address, "the bank's terms of service")) return false;
    if (!waitFor("the terms page", [&] {
            return screenShows(lastScreen_, "\n\\s*web page \"" + literally(address) + "\"\n") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string accept = bridge::localized("I_ACCEPT_TEXT");
    if (!tapShown("^bar button \"" + literally(accept) + "\"$", "\"" + accept + "\"")) return false;
    note("the app logs on again with the same PIN");
    return homeAfterLogOn("the home tab bar after accepting the terms");
}

bool DeviceRun::networkServesPage(ui::WebView& page, const std::string& address, const std::string& what) {
    // The kit's web view has no network of its own: the run plays the phone's
    // network for the page the app asked for. The bank's web site has the
    // pages the bank's configuration names; any other address is not found
    // there. What the app makes of the answer is the app's.
    bool known = false;
    backend_->withWorld([&](World& world) {
        for (const auto& [key, value] : world.configuration.entries())
            known = known || (value.asText() && *value.asText() == address);
    });
    if (!known) {
        note("the phone's network (played by the run: the web view has none here) finds no page at " + address);
        return page.failLoad(ui::WebError{-1100, "NSURLErrorDomain", "The requested URL was not found on this server."});
    }
    note("the phone's network (played by the run: the web view has none here) delivers the page at " + address +
         ", " + what + "; the web view draws no page content");
    return page.finishLoad();
}

bool DeviceRun::serviceDown() {
    BackendDouble::Fault down;
    down.errorCode = platform::Value("4060");
    down.once = true;
    backend_->setFault("REQUEST_UNAUTHORIZED_TOKEN_URL", down);
    driver_->launch();
    if (!waitFor("the service-down screen (code 4060)", [this] {
            return onTop(lastScreen_, "KestoDownViewController") && screenAtRest(lastScreen_);
        }))
        return false;
    const std::string open = bridge::localized("GO_TO_KESTO_NO_TEXT");
    const size_t openedBefore = ui::Application::shared()->openedURLs().size();
    if (!tapShown("^button " + literally(open) + "$", "\"" + open + "\"")) return false;
    const auto& opened = ui::Application::shared()->openedURLs();
    if (opened.size() != openedBefore + 1) {
        note("the phone opened no page");
        return false;
    }
    note("the phone opens " + opened.back() + " in its browser");
    driver_->enterBackground();
    note("the service is back; she returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the service came back", [this] { return walkthroughDrawn(lastScreen_); });
}

bool DeviceRun::networkOff() {
    environment_->network()->setReachable(false);
    driver_->launch();
    if (!answerAlertSaying(bridge::localized("NETWORK_NOT_AVAILABLE"), bridge::localized("OK_BUTTON_TEXT"))) return false;
    note("she leaves the app; the network comes back");
    driver_->enterBackground();
    printIfChanged();
    environment_->network()->setReachable(true);
    note("she returns to the app");
    driver_->enterForeground();
    return waitFor("the walkthrough after the network came back", [this] { return walkthroughDrawn(lastScreen_); });
}

bool DeviceRun::bankCallsAtRest() const {
    const int underWay = bankTransport_ ? bankTransport_->underWay() : 0;
    return server_->requestsInProgress() == 0 && underWay <= server_->answersHeldBack();
}

bool DeviceRun::phoneAtRest() const {
    if (!bankCallsAtRest()) return false;
    const auto analytics = WTDCManager::instanceIfMade();
    return !analytics || analytics->threadsAtRest();
}

void DeviceRun::waitForPhoneAtRest() {
    if (phoneAtRest()) return;
    // The loop runs meanwhile (the trust check of a connection and the
    // answers' delivery happen on it); on a virtual clock only posts wake it,
    // and the double's count and the library's threads change without one,
    // so it runs in short slices of real time.
    auto& loop = platform::MainLoop::main();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    while (!phoneAtRest() && std::chrono::steady_clock::now() < deadline) {
        loop.runUntil([this] { return phoneAtRest(); }, 0.01);
    }
    if (!bankCallsAtRest()) fault("the phone's clock had to move while a call to the bank was still under way");
    else if (!phoneAtRest()) fault("the phone's clock had to move while the analytics library was still at work");
}

void DeviceRun::movePhoneClock(double seconds) {
    auto& loop = platform::MainLoop::main();
    auto* clock = environment_->clock();
    if (!clock) {
        loop.advance(seconds);
        return;
    }
    const double target = clock->loopTime() + seconds;
    do {
        waitForPhoneAtRest();
        const double now = clock->loopTime();
        const double next = std::min(target, clock->nextRestEnd().value_or(target));
        loop.advance(std::max(next - now, 0.0));
    } while (clock->loopTime() < target);
    waitForPhoneAtRest();
}

bool DeviceRun::letAnalyticsCatchUp(const std::string& what, const std::function<bool()>& done) {
    const auto analytics = WTDCManager::instanceIfMade();
    if (!analytics) return true;
    auto& loop = platform::MainLoop::main();
    auto* clock = environment_->clock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    while (!(analytics->threadsAtRest() && done())) {
        if (std::chrono::steady_clock::now() >= deadline) {
            fault("the analytics library did not " + what + " in time");
            return false;
        }
        // On a virtual clock the library's threads go on only when the
        // phone's clock reaches their moment.
        const auto next = clock && analytics->threadsAtRest() ? analytics->nextRestEnd() : std::nullopt;
        if (next) {
            movePhoneClock(*next - clock->loopTime());
        } else {
            loop.runUntil(nullptr, 0.01);
        }
    }
    return true;
}

void DeviceRun::closeApp(bool afterSending) {
    if (const auto analytics = WTDCManager::instanceIfMade()) {
        if (afterSending) letAnalyticsCatchUp("send what it had", [&] { return !analytics->hasEventsToSend(); });
        analytics->pauseSendThread();
        letAnalyticsCatchUp("end its pass", [&] { return !analytics->sendPassUnderWay(); });
    }
    driver_->terminate();
}

void DeviceRun::letPhoneLieIdle(double seconds) {
    // The phone's clock moves a second at a time, each second after a moment
    // of real time in which a call still under way may have its answer.
    auto& loop = platform::MainLoop::main();
    for (double passed = 0; passed < seconds;) {
        const double step = std::min(1.0, seconds - passed);
        loop.runUntil([] { return false; }, 0.02);
        movePhoneClock(step);
        passed += step;
    }
    printIfChanged();
}

bool DeviceRun::idleTimeout() {
    // How long the bank lets a logged-on phone lie idle (minutes).
    int minutes = 0;
    backend_->withWorld([&](World& world) {
        const platform::Value* period = world.configuration.find("inactiveTimeOutPeriod");
        minutes = period && period->asInteger() ? static_cast<int>(*period->asInteger()) : 0;
    });
    const double period = minutes * 60.0;
    const std::string told = std::to_string(minutes) + " minutes";
    auto logOnShown = [this] { return pinScreenAsks(lastScreen_, logOnLine()) && screenAtRest(lastScreen_); };
    auto conversations = [this] {
        return screenShows(lastScreen_, R"(tab "People" \(selected\))") && screenShows(lastScreen_, R"(label "Anne Larsen")") &&
               screenAtRest(lastScreen_);
    };

    if (!launchReturningUser()) return false;
    typePasscode("1357", "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on") || !waitOnPhone("her conversations", conversations))
        return false;
    if (!tapShown(R"(^tab "People")", "her People tab")) return false;
    note("she puts the phone down with the app open and touches nothing for " + told + " (the bank's idle period)");
    letPhoneLieIdle(period - 1);
    if (logOnShown() || !conversations()) {
        note("a second before the idle period was over, her conversations are gone");
        return false;
    }
    note("a second before the idle period is over, her conversations still show");
    letPhoneLieIdle(1);
    if (!waitOnPhone("the PIN screen once the idle period was over", logOnShown)) return false;
    auto loggedOutAtBank = [this](size_t times) {
        return waitOnPhone("the bank told she is logged out", [this, times] {
            return callsTo(*backend_, "LOGOUT_P2P_URL") == times && screenAtRest(lastScreen_);
        });
    };
    if (!loggedOutAtBank(1)) return false;

    typePasscode("1357", "her PIN");
    if (!homeAfterLogOn("the home tab bar after the log-on") || !waitOnPhone("her conversations", conversations))
        return false;
    note("she presses the home button: the app goes to the background, and she leaves the phone for " + told);
    driver_->enterBackground();
    printIfChanged();
    letPhoneLieIdle(period + 1);
    note("she opens the app again");
    driver_->enterForeground();
    return waitOnPhone("the PIN screen after her time away", logOnShown) && loggedOutAtBank(2);
}

void DeviceRun::deliverPush(const platform::Value& userInfo, const std::string& name) {
    note("a push arrives: " + name);
    driver_->remotePush(userInfo, true);
}

namespace {

// What the phone's notification of a push says: its alert, or the alert's body.
std::string pushAlertText(const platform::Value& userInfo) {
    const platform::Value* aps = userInfo.find("aps");
    const platform::Value* alert = aps ? aps->find("alert") : nullptr;
    if (alert && alert->asText()) return *alert->asText();
    const platform::Value* body = alert ? alert->find("body") : nullptr;
    return body && body->asText() ? *body->asText() : "";
}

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

bool DeviceRun::injectPush(const std::filesystem::path& file, bool bannerExpected) {
    std::ifstream in(file, std::ios::binary);
    const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto read = platform::Json::read(body);
    if (!in || !read.ok()) {
        note("cannot read the push in " + file.string());
        return false;
    }
    const std::string text = pushAlertText(*read.value);
    deliverPush(*read.value, file.filename().string());
    // The app has handled the push once its main loop has nothing left to do
    // at once; a banner then reads the push's text at the top of the screen.
    platform::MainLoop::main().runUntilIdle();
    printIfChanged();
    if (!bannerReading(text) && !bannerExpected) {
        note("no banner for this push (a merchant push, or the app is not active with a user logged on)");
        return true;
    }
    std::shared_ptr<ui::Label> banner;
    if (!waitFor("the banner \"" + text + "\" at the top of the screen", [&] {
            banner = bannerReading(text);
            return banner != nullptr;
        }))
        return false;
    return waitFor("the banner gone from the screen", [&] { return !onscreen::shown(*banner); });
}

bool DeviceRun::pushBanner() {
    // The returning customer logs on with her passcode; a push arrives while
    // the tab bar is up.
    if (!returningUser()) return false;
    note("a push arrives while she is on the tab bar");
    if (!options_.pushFile.empty()) return true;  // the run injects the given push
    // In the run's own install folder: a fixed name in the shared temporary
    // folder was shared by two runs at once, and followed a link placed there.
    const std::filesystem::path file = options_.installFolder / "push.json";
    std::ofstream(file) << R"({"aps":{"alert":{"body":"Anna asked you for 50 kr"},"requestId":"R-1"}})";
    const bool ok = injectPush(file, true);
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return ok;
}

int DeviceRun::run() {
    if (options_.browser) return browse();
    const auto* journey = journeyNamed(options_.scenario);
    if (!journey) {
        note("no journey is called " + options_.scenario);
        return 2;
    }
    if (!options_.picturesFolder.empty())
        pictures_ = std::make_unique<JourneyPictures>(options_.picturesFolder, std::string("Kesto: ") + journey->name);
    note(std::string("scenario ") + journey->name);
    if (!setUp()) return 1;
    bool ok = journey->play(*this);
    if (ok && !options_.pushFile.empty()) ok = injectPush(options_.pushFile);
    // A journey ends as the phone ends an app she closes: with the app's
    // terminate, so what the app keeps at its end (the analytics store's last
    // events) is kept.
    if (driver_) {
        note("she closes the app; the phone ends it");
        closeApp(true);
    }
    if (collector_) note("the collector received " + std::to_string(collector_->received().size()) + " events");
    tearDown();
    if (faults_ > 0) note("the journey fails: " + std::to_string(faults_) + " fault(s) on the error stream");
    return ok && faults_ == 0 ? 0 : 1;
}

}  // namespace kesto::sim
