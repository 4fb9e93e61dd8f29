/*
 * Sets up the process-wide services the app runs on, and takes them down again when the
 * environment goes. The constructor works from the bottom up: install folder, a full reset, clock
 * and main loop, sandbox and stores, resources, then network and transports. resetProcessState
 * serves both ends, so a run starts from the same state whatever ran before it. Because all this
 * state is shared by the process, only one environment may be alive at a time.
 */
#include "app/AppEnvironment.h"

#include "merchant/inapp/InAppPaymentAnswer.h"
#include "merchant/inapp/InAppPaymentProcessManager.h"

#include "backend/loyalty/DeviceLocationState.h"
#include "platform/ContactsStore.h"
#include "platform/LocationService.h"
#include "platform/PhotoLibrary.h"

#include <pthread.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/SimulatedNetwork.h"

#include "WTDC/WTDCManager.h"
#include "WTDC/WTReachability.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/LoadingOverlay.h"
#include "shell/OutcomeHold.h"
#include "shell/ShellServices.h"
#include "shell/widgets/AGPushNoteView.h"
#include "p2p/PaymentHistoryDetailP2pViewController.h"
#include "merchant/RemoteNotificationECOMP2b.h"
#include "p2p/conversation/RemoteNotificationP2p.h"

#include "model/AsyncImageLoader.h"
#include "model/CustomerProfile.h"
#include "model/CustomerProfileHost.h"
#include "model/LruCacheIndex.h"

#include "backend/road/AppDelegateServices.h"
#include "backend/road/BackendHosts.h"
#include "backend/road/ConnectionUtility.h"
#include "backend/road/LoaderToken.h"
#include "backend/session/LoginP2PUserParser.h"
#include "backend/road/Reachability.h"
#include "backend/session/SessionHost.h"
#include "backend/Utils/ServiceRequest.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/BackgroundExecutor.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/TextSystem.h"
#include "platform/Clock.h"
#include "platform/FileKeychainStore.h"
#include "platform/InMemoryKeychainStore.h"
#include "platform/Keychain.h"
#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/Resources.h"
#include "platform/Sandbox.h"
#include "platform/WatchSession.h"
#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchSessionLink.h"
#include "platform/SecureRandom.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualClock.h"
#include "platform/ui/UiState.h"
#include "splitbill/GroupBO.h"

namespace kesto {

namespace {

// Where no collection server is given (tests), the analytics library's posts
// fail at once as without a network, so its send thread never waits on one.
class NoCollectionServer final : public platform::UrlTransport {
    struct Done final : platform::UrlTask {
        void cancel() override {}
    };

public:
    std::shared_ptr<platform::UrlTask> start(const platform::UrlRequest&,
                                             std::shared_ptr<platform::UrlDelegate> delegate) override {
        // The failure is delivered inside start, before the caller has the task in hand, so the
        // delegate must be ready for it by then. The task returned is already over, which is why
        // its cancel does nothing.
        delegate->didFailWithError({platform::UrlErrorCode::notConnectedToInternet, "no collection server"});
        return std::make_shared<Done>();
    }
};

// A plain flag without a lock, so environments must be made and destroyed on one thread at a time.
bool& environmentAlive() {
    static bool alive = false;
    return alive;
}

// The shared instances of the app's own layers, dropped so the next use makes
// them afresh. Shell first: its application delegate is the back end's host.
void resetAppLayers() {
    // The analytics library's threads stop before anything they read goes.
    WTDCManager::resetForTests();
    WTDCManager::setTransport(nullptr);
    WTReachability::setProviderFactory(nullptr);
    ShellServices::resetForTests();
    InAppPaymentAnswer::setShared(nullptr);
    InAppPaymentProcessManager::resetForTests();
    DeviceLocationState::setShared(nullptr);
    AppDelegate::resetForTests();
    AppDelegateExtension::resetForTests();
    OutcomeHold::resetForTests();
    AGPushNoteView::resetForTests();
    RemoteNotificationP2p::resetForTests();
    RemoteNotificationECOMP2b::resetForTests();
    GroupBO::resetForTests();
    PaymentHistoryDetailP2pViewController::resetCapturedScreenshot();
    Utils::resetLoadingOverlayForTests();
    LoaderToken::resetForTests();

    AsyncImageLoader::resetForTests();
    CustomerProfile::resetForTests();
    WatchSessionLink::resetForTests();
    CoredataConstant::resetForTests();
    CustomerProfileHost::setShared(nullptr);
    LruCacheIndex::setShared(nullptr);

    ConnectionUtility::setTransport(nullptr);
    Reachability::setProviderFactory(nullptr);
    SessionHost::setShared(nullptr);
    AppDelegateServices::setShared(nullptr);
    LockScreenTokenHolder::setShared({});
    BackendHosts::resetForTests();
    Utils::setRestServicePort(std::nullopt);

    Utils::resetSessionValues();
}

}  // namespace

void AppEnvironment::resetProcessState() {
    // The app's layers go before the platform services below: this call stops the analytics
    // threads, which still read the clock while they run.
    resetAppLayers();
    platform::ui::resetUiState();
    platform::Resources::resetMain();
    platform::Keychain::resetForTests();
    platform::UserDefaults::resetStandard();
    platform::Sandbox::resetForTests();
    platform::ContactsStore::resetForTests();
    platform::LocationService::resetForTests();
    platform::PhotoLibrary::resetForTests();
    platform::SecureRandom::setSource(nullptr);
    platform::DeviceInfo::resetForTests();
    platform::WatchSession::install(nullptr);
    platform::NotificationCenter::resetDefaultCenter();
    platform::Clock::resetForTests();
    platform::MainLoop::resetMain();
    // After the loop closed: background work waiting for the main thread (a
    // decoded picture handing itself over) is released by the closing, so the
    // executor's worker can be joined.
    platform::BackgroundExecutor::resetForTests();
}

AppEnvironment::AppEnvironment() : AppEnvironment(Options{}) {}

AppEnvironment::AppEnvironment(Options options) {
    // Thrown before anything is touched, so the environment already alive keeps its services and
    // its flag.
    if (environmentAlive()) throw std::logic_error("an AppEnvironment is already installed");

    // The install folder first: nothing is changed when it cannot be made.
    std::error_code error;
    if (options.installFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path(error) / "kesto-app-XXXXXX").string();
        // mkdtemp fills in the six X characters in place, so the pattern itself becomes the path
        // of the new folder. When no temporary directory was found, the error is seen first and
        // mkdtemp is not called.
        if (error || ::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary install folder");
        folder_ = pattern;
        // Only a folder made here is deleted by the destructor. A folder the caller named stays,
        // so a later environment given the same folder and Stores::Files opens the same files.
        ownsFolder_ = true;
    } else {
        folder_ = options.installFolder;
        // A folder that already exists is no error, which lets an earlier install be used again.
        std::filesystem::create_directories(folder_, error);
        if (error) throw std::runtime_error("cannot make the install folder " + folder_.string());
    }
    // Set only once the folder is there: a failure above leaves the flag clear, and another
    // attempt may follow.
    environmentAlive() = true;

    // Must come before every setting below, since it would wipe them.
    resetProcessState();
    if (options.virtualClock) {
        clock_ = options.virtualClockStart ? std::make_shared<platform::VirtualClock>(*options.virtualClockStart)
                                           : std::make_shared<platform::VirtualClock>();
        platform::Clock::setCurrent(clock_);
    }
    // The reset above left a main loop without this clock, so the loop is made again on it. clock_
    // is null unless a virtual clock was asked for.
    platform::MainLoop::resetMain(clock_);
    // Has to follow the reset, which also resets the device information.
    if (options.screen) platform::DeviceInfo::current().setScreen(*options.screen);

    // The sandbox comes before the stores because the defaults file lies in its library folder.
    // The keychain file lies beside the sandbox, in the install folder itself.
    auto sandbox = platform::Sandbox::create(folder_ / "sandbox");
    platform::Sandbox::setCurrent(sandbox);
    if (options.stores == Stores::Files) {
        platform::UserDefaults::setStandard(
            platform::UserDefaults::atPath(platform::UserDefaults::fileInLibrary(sandbox->library())));
        platform::Keychain::setShared(platform::FileKeychainStore::open(folder_ / "keychain" / "keychain.json"));
    } else {
        // Here the defaults and the keychain end with the process state, while the sandbox's own
        // files are still on disk.
        platform::UserDefaults::setStandard(platform::UserDefaults::inMemory());
        platform::Keychain::setShared(std::make_shared<platform::InMemoryKeychainStore>());
    }
    if (options.resourceFolder) platform::Resources::setMainFolder(*options.resourceFolder);

    std::shared_ptr<platform::NetworkReachabilityProvider> provider = options.network;
    // network_ stays null when the caller brings a provider of its own.
    if (!provider) {
        network_ = std::make_shared<SimulatedNetwork>();
        provider = network_;
    }
    // Both factories return the same provider for every target, so the app and the analytics
    // library see one network and its changes together.
    Reachability::setProviderFactory([provider](const platform::ReachabilityTarget&) { return provider; });
    WTReachability::setProviderFactory([provider](const platform::ReachabilityTarget&) { return provider; });
    // Installed whatever the options hold; options.transport serves ConnectionUtility alone.
    WTDCManager::setTransport(std::make_shared<NoCollectionServer>());
    ConnectionUtility::setTransport(options.transport);
    // Last, so that nothing after it can throw with the thread running.
    if (options.readyTextEarly) {
        // Builds the text context ahead of its first use, under the text system's mutex, so code
        // that takes that mutex meanwhile waits for it to be ready. The thread captures nothing of
        // this object. A throw while it ran would destroy a joinable std::thread, which ends the
        // program.
        textReadying_ = std::thread([] {
            // Linux allows 15 characters for a thread name; this one has 13.
            pthread_setname_np(pthread_self(), "text-readying");
            platform::MutexLock guard(platform::ui::TextSystem::mutex);
            platform::ui::TextSystem::context();
        });
    }
}

size_t AppEnvironment::runUntilIdle() { return platform::MainLoop::main().runUntilIdle(); }

size_t AppEnvironment::advance(double seconds) { return platform::MainLoop::main().advance(seconds); }

void AppEnvironment::endNetwork() {
    // May run twice: once the transport is dropped, a further call finds none, so the destructor
    // can repeat what a caller already did.
    if (auto transport = ConnectionUtility::transport()) transport->invalidateAndCancel();
    ConnectionUtility::setTransport(nullptr);
}

AppEnvironment::~AppEnvironment() {
    // Joined before the user interface state is reset, as the thread may still be building the
    // text context.
    if (textReadying_.joinable()) textReadying_.join();
    // Transfers are cancelled while the layers are still there; the reset that follows only drops
    // the transport without cancelling.
    endNetwork();
    resetProcessState();
    clock_.reset();
    if (ownsFolder_) {
        std::error_code error;
        // Deleted after the reset has let go of the stores and sandbox inside it. The error code
        // form is used because an exception leaving a destructor would end the program.
        std::filesystem::remove_all(folder_, error);
    }
    // Cleared last, so no new environment can start before this one is fully taken down.
    environmentAlive() = false;
}

}  // namespace kesto
