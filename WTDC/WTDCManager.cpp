/*
 * Builds the one analytics manager, wires it to the system and takes it down again. The first
 * sharedInstance call runs init, which prepares the folder, settings, client texts, network watch,
 * store and session in that order, and only then starts the sender and collection threads. After
 * that, notifications drive it: network changes update the connection type, and application
 * changes drain the queue. Teardown goes the other way, cutting off notifications before the
 * threads are stopped and joined.
 */
#include "WTDC/WTDCManager.h"

#include "WTDC/WTEvent.h"
#include "WTDC/WTLog.h"
#include "WTDC/WTReachability.h"

#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/FileSystem.h"
#include "platform/LocaleNames.h"
#include "platform/Sandbox.h"
#include "platform/ThreadSafety.h"
#include "platform/ui/Application.h"

#include <sys/utsname.h>

#include <cmath>
#include <cstdio>
#include <system_error>

namespace kesto {

namespace {

constexpr const char* kLibraryVersion = "1.4";
constexpr int kLibraryBuild = 9;
constexpr const char* kLegacyBackupAttribute = "user.com.apple.MobileBackup";

// The shared manager, made on first use from any thread.
platform::Guarded<std::shared_ptr<WTDCManager>>& sharedManager() {
    static platform::Guarded<std::shared_ptr<WTDCManager>> shared;
    return shared;
}

}  // namespace

std::shared_ptr<WTDCManager> WTDCManager::sharedInstance() {
    auto& shared = sharedManager();
    // The lock is held through init and both thread starts, so other callers wait and never see
    // the half-built manager already in the slot. Nothing init calls may come back through
    // sharedInstance, since its thread already holds this lock.
    platform::MutexLock lock(shared.mutex);
    auto& instance = shared.value;
    if (!instance) {
        instance.reset(new WTDCManager());
        instance->init();
        // The threads start last because they use the clock, configuration and store that init
        // sets up.
        instance->startSendThread();
        instance->startAsyncCollectionThread();
    }
    return instance;
}

std::shared_ptr<WTDCManager> WTDCManager::instanceIfMade() {
    auto& shared = sharedManager();
    platform::MutexLock lock(shared.mutex);
    return shared.value;
}

void WTDCManager::resetForTests() {
    std::shared_ptr<WTDCManager> instance;
    {
        auto& shared = sharedManager();
        platform::MutexLock lock(shared.mutex);
        // The manager is taken out under the lock but stopped after it is released; otherwise a
        // thread being joined could wait for this lock while the join waits for it.
        instance = std::move(shared.value);
        shared.value.reset();
    }
    if (instance) {
        instance->stopThreads();
        instance->setUncaughtExceptionHandlerActive(false);
    }
}

WTDCManager::WTDCManager() = default;

WTDCManager::~WTDCManager() { stopThreads(); }

void WTDCManager::log(const std::string& text) const {
    // Before init has built the configuration there is no logging switch to ask, so the text is
    // dropped.
    if (config_ && config_->loggingEnabled()) WTLog::line("[Voduzuzer] " + text);
}

void WTDCManager::init() {
    // Both threads keep the app's clock (a test's or a journey's virtual clock
    // included): the collection thread's second and the sender's passes and
    // rests are the phone's time, not the machine's.
    clock_ = platform::Clock::current();
    // 1. The library's own folder in Documents.
    docRootDir_ = applicationDocumentsDirectory() / "WT";
    // With an error code these calls report failure instead of throwing. A failed creation is
    // logged directly, as the settings are not loaded yet, and init carries on.
    std::error_code error;
    if (!std::filesystem::is_directory(docRootDir_, error)) {
        std::filesystem::create_directory(docRootDir_, error);
        if (error) WTLog::line("[Voduzuzer]ERROR: attempting to create directory. " + error.message());
    }
    // 3. The settings (read before the backup flag, whose failure is logged through them).
    config_ = std::make_shared<WTConfig>(docRootDir_);
    // 2. Kept out of the device's backups.
    if (!addSkipBackupAttributeToItemAtPath(docRootDir_)) log("Error marking WT directory to not be backed up");
    // 4. The sender starts paused when the settings say so.
    const bool pausedOnStartUp = config_->pausedOnStartUp();
    {
        platform::MutexLock lock(sendConditionMutex_);
        paused_ = pausedOnStartUp;
    }
    // 5. The texts every event carries.
    readClientDefaults();
    // 6.
    if (config_->useUncaughtExceptionHandler()) setUncaughtExceptionHandlerActive(true);
    // 8, 9. The network and the connection type of every event.
    observers_.push_back(platform::NotificationCenter::defaultCenter().observeOnAnyThread(
        kWTNetworkReachabilityChangedNotification,
        [this](const platform::Notification& notification) { networkStatusChanged(notification); }));
    currentNetwork_ = WTReachability::reachabilityForInternetConnection();
    // A sender that starts paused asks for no network change notices here; the connection type is
    // still read once below.
    if (!pausedOnStartUp) currentNetwork_->startNotifer();
    // 11. The user agent of the posts.
    char agent[128];
    // Gives "VoduzuzerClientLibrary/1.4.9+(App_iPhone)".
    std::snprintf(agent, sizeof agent, "VoduzuzerClientLibrary/%s.%d+(App_iPhone)", kLibraryVersion, kLibraryBuild);
    userAgent_ = agent;
    log(userAgent_);
    // The store, moved from where older installations kept it.
    openStore();
    // 13. The session.
    {
        platform::MutexLock lock(sessionMutex_);
        sessionId_ = getEpochTimeInMillisec();
    }
    establishSessionId();
    // 14.
    {
        platform::MutexLock lock(networkMutex_);
        connectionType_ = WTReachability::textOf(currentNetwork_->currentReachabilityStatus());
    }
    // 16.
    observeApplication();
}

bool WTDCManager::addSkipBackupAttributeToItemAtPath(const std::filesystem::path& path) {
    // The older marker is removed first, then the current exclusion is set; the result speaks for
    // the second step alone.
    if (platform::FileSystem::hasExtendedAttribute(path, kLegacyBackupAttribute)) {
        platform::FileSystem::removeExtendedAttribute(path, kLegacyBackupAttribute);
        WTLog::line("Removed extended attribute on file " + path.string());
    }
    return platform::FileSystem::setExcludedFromBackup(path, true);
}

void WTDCManager::readClientDefaults() {
    auto& device = platform::DeviceInfo::current();
    const std::string locale = device.localeIdentifier();
    auto orUnknown = [](std::string text) { return text.empty() ? std::string("unknown") : text; };
    const auto languages = device.preferredLanguages();
    client_.localeLang =
        orUnknown(languages.empty() ? "" : platform::LocaleNames::languageDisplayName(languages.front(), locale));
    client_.localeCountry = orUnknown(platform::LocaleNames::countryDisplayName(locale));
    // The device has no telephony service: no cellular provider to name.
    client_.carrierCountry = "unknown";
    client_.dataCarrier = "unknown";
    const auto screen = device.screen();
    // A missing or negative scale counts as 1, so the size never collapses to zero through it. A
    // 390 by 844 screen at scale 3 gives "1170x2532".
    const double scale = screen.scale > 0 ? screen.scale : 1.0;
    client_.screenSize = WTLog::wholeNumber(screen.width * scale) + "x" + WTLog::wholeNumber(screen.height * scale);
    client_.deviceModel = deviceName();
    client_.osVersion = device.systemVersion();
    const int offset =
        platform::LocaleNames::utcOffsetSeconds(platform::Clock::localTimeZoneId(), platform::Clock::current()->now());
    // Integer division keeps whole hours and cuts toward zero: 19800 seconds gives "5" and -12600
    // gives "-3". The offset is the one valid now, daylight saving included.
    client_.strTimezone = std::to_string(offset / 3600);
}

std::string WTDCManager::deviceName() {
    utsname name{};
    if (::uname(&name) != 0) return "unknown";
    return name.machine;
}

std::string WTDCManager::getEpochTimeInMillisec() {
    // The clock counts seconds with a fraction, so 1700000000.5 becomes "1700000000500".
    return WTLog::wholeNumber(platform::Clock::current()->now() * 1000.0);
}

std::string WTDCManager::connectionType() const {
    platform::MutexLock lock(networkMutex_);
    return connectionType_;
}

void WTDCManager::networkStatusChanged(const platform::Notification& notification) {
    // Notices from any other reachability object are ignored, as are those arriving before init
    // has set currentNetwork_, since the subscription is made first.
    if (!currentNetwork_ || notification.sender != currentNetwork_.get()) return;
    const char* text = WTReachability::textOf(currentNetwork_->currentReachabilityStatus());
    // A status without a text leaves the last known connection type in place.
    if (!text) return;
    platform::MutexLock lock(networkMutex_);
    connectionType_ = text;
}

void WTDCManager::observeApplication() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // What is still queued is stored before the app is suspended or ends.
    observers_.push_back(center.observe(platform::ui::kApplicationDidEnterBackgroundNotification,
                                        [this](const platform::Notification&) {
                                            // Draining comes before the switch to background mode,
                                            // so queued strings are stored first. The callbacks
                                            // hold a plain this, so the subscriptions must not
                                            // outlive the manager.
                                            drainEventQueue();
                                            setInstanceToBackgroundMode();
                                        }));
    observers_.push_back(center.observe(platform::ui::kApplicationWillEnterForegroundNotification,
                                        [this](const platform::Notification&) { setInstanceToForegroundMode(); }));
    observers_.push_back(center.observe(platform::ui::kApplicationWillTerminateNotification,
                                        [this](const platform::Notification&) { drainEventQueue(); }));
}

void WTDCManager::stopThreads() {
    // Subscriptions go first, so that no notification starts new work on a manager being taken
    // down.
    observers_.clear();
    if (currentNetwork_) currentNetwork_->stopNotifer();
    {
        platform::MutexLock lock(threadsMutex_);
        // Set under the lock before the wake-up, so a thread about to wait cannot miss it. The
        // lock is released before the join, because the collection thread needs it to see the
        // flag.
        stopping_ = true;
    }
    threadsWake_.notify_all();
    stopSendThread();
    // A thread cannot join itself, which would come up if the collection thread were the one
    // stopping the manager. The joinable test lets the destructor repeat this after resetForTests.
    if (collectionThread_.joinable() && collectionThread_.get_id() != std::this_thread::get_id()) {
        collectionThread_.join();
    }
    joinCommitThreads(false);
}

}  // namespace kesto
