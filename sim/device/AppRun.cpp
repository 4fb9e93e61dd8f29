// The running app: its install, its servers, its environment and its
// lifecycle, the phone's clock and the phone's stand-ins.
#include "sim/device/AppRun.h"
#include "sim/device/JourneyCustomer.h"
#include "sim/device/JourneySupport.h"
#include "sim/server/collector/CollectorDouble.h"
#include "sim/server/CountingTransport.h"
#include "sim/server/InProcessTransport.h"
#include "sim/server/BackendDoubleServer.h"
#include "sim/server/HttpsServer.h"
#include "sim/server/TestPki.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/testing/AnalyticsThreads.h"

#include "app/AppEnvironment.h"
#include "app/AppMain.h"
#include "app/SimulatedNetwork.h"

#include "backend/Utils/ServiceRequest.h"
#include "backend/road/ConnectionUtility.h"
#include "foundation/Utils/KeychainItems.h"
#include "shell/AppDelegate.h"
#include "shell/InActivityLogout.h"
#include "shell/OnboardingServices.h"
#include "shell/PushPayload.h"

#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceInfo.h"
#include "platform/FileSystem.h"
#include "platform/LocationService.h"
#include "platform/MainLoop.h"
#include "platform/PropertyList.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/SynchronousUrlLoading.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualClock.h"
#include "platform/WatchSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdlib.h>
#include <system_error>
#include <vector>

namespace kesto::sim {

namespace ui = platform::ui;

namespace {

// The analytics data source the install's settings name.
constexpr const char* kDataSource = "dcskesto0phone0app00000_000001";

}  // namespace

std::optional<ui::Size> phoneScreenNamed(const std::string& name) {
    if (name == "4") return ui::Size{320, 568};
    if (name == "3.5") return ui::Size{320, 480};
    return std::nullopt;
}

AppRun::AppRun(const DeviceOptions& options, bool virtualClock, Narration& narration, ScreenChecks& checks)
    : options_(options), narration_(narration), checks_(checks), virtualClock_(virtualClock) {}

AppRun::~AppRun() { tearDown(); }

bool AppRun::setUp() {
    // The install outlives a restart of the app, so the run owns its folder.
    if (options_.installFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "kesto-device-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            narration_.note("cannot make an install folder");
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
        narration_.note("cannot write the app's resources");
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
        narration_.note("the back-end double could not listen on loopback");
        return false;
    }
    narration_.note(std::string("back-end double at ") + server_->baseUrl(TestPki::restHost) + ", install in " +
         folder.string());
    if (options_.screen.height == 480) narration_.note("the phone is the 3.5-inch one: its screen is 320 x 480 points");
    if (!startCollector(resources)) return false;
    return connectApp();
}

bool AppRun::startEnvironment() {
    // The phone: its screen (320 x 568 points unless the options say otherwise), its own sandbox, defaults and keychain as
    // files in the install folder. The loop runs in real time; the journeys
    // the table marks run on a virtual clock (the idle period, the SMS freeze,
    // the people tab's search pause, the in-app time limit, the collector's
    // two minutes of outage: the analytics library keeps the phone's clock; the
    // phone's minute for the bank's answer: its request time-outs count on
    // the clock), and so does the browser page, whose clock she moves on.
    AppEnvironment::Options environment;
    environment.virtualClock = virtualClock_;
    // The phone's own clock shows today, virtual or not; only its pace differs.
    environment.virtualClockStart =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + clockAhead_;
    environment.stores = AppEnvironment::Stores::Files;
    environment.installFolder = options_.installFolder;
    environment.screen = platform::DeviceInfo::Screen{options_.screen.width, options_.screen.height, 2};
    environment.readyTextEarly = true;
    try {
        environment_ = std::make_unique<AppEnvironment>(environment);
    } catch (const std::exception& problem) {
        narration_.note(problem.what());
        return false;
    }
    platform::Resources::setMainFolder(environment_->installFolder() / "resources");
    // A new start of the app finds the phone where it stood.
    if (location_) platform::LocationService::setShared(location_);
    // Her phone speaks the app's language, English, with Norway's formats:
    // the walkthrough, the info cards and the bank's own texts follow it.
    platform::DeviceInfo::current().setPreferredLanguages({"en-NO", "nb-NO"});
    return true;
}

namespace {

// The phone's trust: the machine's authorities and the root that signs the
// doubles' certificates, made once per process and shared by every transport
// (the app's and the analytics sender's, and again after the app restarts).
std::shared_ptr<platform::TrustStore> phoneTrust() {
    static const auto trust = platform::TrustStore::create(true, {TestPki::shared().root->pem()});
    return trust;
}

}  // namespace

bool AppRun::connectApp() {
    platform::CurlTransportConfig config;
    config.trust = phoneTrust();
    config.resolve = {std::string(TestPki::restHost) + ":" + std::to_string(server_->port()) + ":127.0.0.1"};
    // Her requests' time-outs count on the clock the double's late answers count on.
    config.timeoutClock = std::dynamic_pointer_cast<platform::VirtualClock>(platform::Clock::current());
    // Counted, so that the run moves the phone's clock only once no request is under way.
    std::shared_ptr<platform::UrlTransport> road;
    if (options_.answersOnPhoneTime) {
        auto inProcess = std::make_shared<InProcessTransport>(backend_);
        inProcessRoads_.push_back(inProcess);
        road = inProcess;
    } else
        road = std::make_shared<platform::CurlTransport>(config);
    bankTransport_ = std::make_shared<CountingTransport>(road);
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

void AppRun::tearDown() {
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
    for (const auto& road : inProcessRoads_) road->abandonAll();
    driver_.reset();
    // The transport goes before the server it talks to, and its transfers
    // and worker end before the main loop does.
    if (environment_) environment_->endNetwork();
    if (server_) server_->stop();
    server_.reset();
    // The phone's location goes with the run: its updates stop while the
    // loop they are timed on still runs.
    if (location_) location_->stopUpdating();
    location_.reset();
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

bool AppRun::restartApp() {
    narration_.note("the customer closes the app and starts it again");
    endApp();
    return startApp();
}

void AppRun::endApp() {
    closeApp(false);
    driver_.reset();
    // The ended app hears no more positions; the phone keeps where it stands.
    location_ = platform::LocationService::shared();
    location_->stopUpdating();
    environment_.reset();
    narration_.forgetScreen();
}

void AppRun::killApp() {
    driver_.reset();
    environment_.reset();
    narration_.forgetScreen();
}

bool AppRun::startApp() { return startEnvironment() && connectApp(); }

bool AppRun::bankCallsAtRest() const {
    // Answers on the phone's main loop come at their moment of its clock.
    if (options_.answersOnPhoneTime) return true;
    const int underWay = bankTransport_ ? bankTransport_->underWay() : 0;
    return server_->requestsInProgress() == 0 && underWay <= server_->answersHeldBack();
}

bool AppRun::noBankCallUnderWay() const {
    if (options_.answersOnPhoneTime) return true;
    return (!bankTransport_ || bankTransport_->underWay() == 0) && server_->requestsInProgress() == 0 &&
           server_->answersHeldBack() == 0;
}

bool AppRun::phoneAtRest() const {
    if (!bankCallsAtRest()) return false;
    const auto analytics = WTDCManager::instanceIfMade();
    return !analytics || testing::AnalyticsThreads::threadsAtRest(*analytics);
}

void AppRun::waitForPhoneAtRest() {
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
    if (!bankCallsAtRest()) checks_.fault("the phone's clock had to move while a call to the bank was still under way");
    else if (!phoneAtRest()) checks_.fault("the phone's clock had to move while the analytics library was still at work");
}

void AppRun::movePhoneClock(double seconds) {
    auto& loop = platform::MainLoop::main();
    auto* clock = environment_->clock();
    if (!clock) {
        loop.advance(seconds);
        return;
    }
    moveClockFromRestToRest(loop, *clock, seconds, [this] { waitForPhoneAtRest(); },
                            [this] { return noBankCallUnderWay(); });
}

void moveClockFromRestToRest(platform::MainLoop& loop, platform::VirtualClock& clock, double seconds,
                             const std::function<void()>& waitForRest, const std::function<bool()>& nothingUnderWay) {
    const double target = clock.loopTime() + seconds;
    do {
        waitForRest();
        const double now = clock.loopTime();
        // Up to the app's next timer nothing can give the analytics library
        // work while nothing is under way and nothing is posted: its rests in
        // which it would find nothing to do are passed over there at once, so
        // a long move costs what happens in it.
        if (const auto analytics = WTDCManager::instanceIfMade();
            analytics && nothingUnderWay() && loop.pendingTaskCount() == 0)
            testing::AnalyticsThreads::passIdleRestsUntil(*analytics, std::min(target, loop.nextFireDate().value_or(target)));
        const double next = std::min(target, clock.nextRestEnd().value_or(target));
        loop.advance(std::max(next - now, 0.0));
    } while (clock.loopTime() < target);
    waitForRest();
}

bool AppRun::letAnalyticsCatchUp(const std::string& what, const std::function<bool()>& done) {
    const auto analytics = WTDCManager::instanceIfMade();
    if (!analytics) return true;
    auto& loop = platform::MainLoop::main();
    auto* clock = environment_->clock();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(options_.patience);
    while (!(testing::AnalyticsThreads::threadsAtRest(*analytics) && done())) {
        if (std::chrono::steady_clock::now() >= deadline) {
            checks_.fault("the analytics library did not " + what + " in time");
            return false;
        }
        // On a virtual clock the library's threads go on only when the
        // phone's clock reaches their moment.
        const auto next = clock && testing::AnalyticsThreads::threadsAtRest(*analytics)
                               ? testing::AnalyticsThreads::nextRestEnd(*analytics)
                               : std::nullopt;
        if (next) {
            movePhoneClock(*next - clock->loopTime());
        } else {
            loop.runUntil(nullptr, 0.01);
        }
    }
    return true;
}

bool AppRun::letAnalyticsSendWhatItHas() {
    const auto analytics = WTDCManager::instanceIfMade();
    return !analytics || letAnalyticsCatchUp("send what it had", [&] { return !analytics->hasEventsToSend(); });
}

void AppRun::closeApp(bool afterSending) {
    if (const auto analytics = WTDCManager::instanceIfMade()) {
        if (afterSending) letAnalyticsSendWhatItHas();
        analytics->pauseSendThread();
        letAnalyticsCatchUp("end its pass", [&] { return !testing::AnalyticsThreads::sendPassUnderWay(*analytics); });
    }
    driver_->terminate();
}

void AppRun::letPhoneLieIdle(double seconds) {
    // The phone's clock moves a second at a time, each second after a moment
    // of real time in which a call still under way may have its answer.
    auto& loop = platform::MainLoop::main();
    for (double passed = 0; passed < seconds;) {
        const double step = std::min(1.0, seconds - passed);
        loop.runUntil([] { return false; }, 0.02);
        movePhoneClock(step);
        passed += step;
    }
    narration_.printIfChanged();
}

void AppRun::deliverPush(const platform::Value& userInfo, const std::string& name) {
    narration_.note("a push arrives: " + name);
    driver_->remotePush(userInfo, true);
}

void AppRun::pressOnPushFromAway(const platform::Value& userInfo, bool accept, const std::string& from) {
    if (platform::ui::Application::shared()->applicationState() != platform::ui::ApplicationState::Background) {
        narration_.note("she leaves the app (it goes to the background)");
        driver_->enterBackground();
    }
    narration_.note("a push arrives " + from + " while she is away: \"" + pushAlertText(userInfo) + "\"; she presses " +
                    platform::Resources::main().text(accept ? "ACCEPT_TEXT" : "REJECT_TEXT") + " on it");
    driver_->pushAction(accept ? kAcceptAction : kRejectAction, userInfo);
    narration_.note("the phone brings the app to the front");
    driver_->enterForeground();
}

void AppRun::prepareReturningProfile() {
    // What the set-up leaves behind for a customer who uses the app.
    platform::UserDefaults::standard()->setObject(platform::Value(kLaunchedFirstTimeValue), kLaunchedFirstTimeKey);
    Utils::setMobileNumberInKeychain(kHerNumber);
}

void AppRun::prepareReturningUser() {
    prepareReturningProfile();
    // Her phone is the one she has always used: the bank knows it, so a
    // log-on does not ask whether her notifications should move to it.
    std::string phone;
    backend_->withWorld([&](World& world) {
        if (const auto* customer = world.customerWithMobileNumber(kHerNumber); customer && !customer->devices.empty())
            phone = customer->devices.front();
    });
    if (!phone.empty()) {
        const auto sandbox = platform::Sandbox::current();
        sandbox->ensureFolders();
        platform::FileSystem::writeAtomically(sandbox->library() / platform::DeviceInfo::vendorIdentifierFileName,
                                              phone + "\n", 0600);
    }
}

bool AppRun::startCollector(const std::filesystem::path& resources) {
    const auto& pki = TestPki::shared();
    collector_ = std::make_unique<CollectorDouble>(kDataSource, pki.identity(pki.collectorLeaf));
    if (!collector_->start()) {
        narration_.note("the analytics collector double could not listen on loopback");
        return false;
    }
    // The install ships the collector's address of this run in its analytics settings.
    const auto file = resources / "Voduzuzer.plist";
    auto settings = platform::PropertyList::readFile(file);
    if (!settings.ok() || !settings.value->isObject()) {
        narration_.note("the app's analytics settings cannot be read");
        return false;
    }
    settings.value->set("wt_dc_url", collector_->collectionUrl(TestPki::collectorHost));
    const auto xml = platform::PropertyList::write(*settings.value);
    if (!xml || !platform::FileSystem::writeAtomically(file, *xml)) {
        narration_.note("the app's analytics settings cannot be written");
        return false;
    }
    narration_.note("analytics collector double at " + collector_->collectionUrl(TestPki::collectorHost));
    return true;
}

void AppRun::pairWatch() {
    watch_ = std::make_shared<platform::ScriptedWatchSession>();
    platform::WatchSession::install(watch_);
    narration_.note("her watch is paired with the phone, has the Kesto watch app and is near the phone");
}

void AppRun::noteWatchReceived(bool byKind) {
    if (!watch_) return;
    watch_->drain();
    const auto received = watch_->received();
    std::vector<std::string> told;
    for (size_t i = watchReceivedNoted_; i < received.size(); ++i)
        told.push_back("(" + received[i].how + ") " + describeWatchMessage(received[i].message));
    if (byKind) std::sort(told.begin(), told.end());
    for (const auto& message : told) narration_.note("the watch received " + message);
    watchReceivedNoted_ = received.size();
}

void AppRun::moveClockAhead(double seconds) {
    clockAhead_ += seconds;
    movePhoneClock(seconds);
}

}  // namespace kesto::sim
