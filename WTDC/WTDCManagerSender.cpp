// The manager's send thread: passes over the stored events, oldest first, one
// synchronous post per event to the collection server, by the network and
// battery rules, paused and resumed by the app and by the application's
// background and foreground; and the uncaught-exception handler.
#include "WTDC/WTDCManager.h"

#include "WTDC/WTClockRest.h"
#include "WTDC/WTEvent.h"
#include "WTDC/WTLog.h"
#include "WTDC/WTReachability.h"

#include "platform/Battery.h"
#include "platform/Clock.h"
#include "platform/CurlTransport.h"
#include "platform/PercentDecoding.h"
#include "platform/SynchronousUrlLoading.h"
#include "platform/ThreadSafety.h"

#include <cxxabi.h>
#include <dirent.h>
#include <execinfo.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <typeinfo>

namespace kesto {

namespace {

// The transport tests install, taken by the send thread when it starts.
platform::Guarded<std::shared_ptr<platform::UrlTransport>>& installedTransport() {
    // Built on first use, so a transport installed before a manager exists still has a place to
    // go. Its own mutex guards it, because installing and starting may happen on different
    // threads.
    static platform::Guarded<std::shared_ptr<platform::UrlTransport>> installed;
    return installed;
}

// Characters a URL may hold as they stand; everything else is escaped.
std::string escapeForUrl(const std::string& text) {
    // The percent sign is in the kept set, so text that is already escaped is not escaped twice:
    // "a b" becomes "a%20b", and "a%20b" stays as it is.
    return platform::percentEncoded(text, [](unsigned char c) {
        return platform::isAsciiLetterOrDigit(c) ||
               std::string_view("-_.~!*'();:@&=+$,/?#[]%").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

}  // namespace

// Takes effect only for a send thread started afterwards, since startSendThread copies the pointer
// into transport_ and posts use that copy.
void WTDCManager::setTransport(std::shared_ptr<platform::UrlTransport> transport) {
    auto& installed = installedTransport();
    platform::MutexLock lock(installed.mutex);
    installed.value = std::move(transport);
}

// ---------------------------------------------------------------- pausing

bool WTDCManager::paused() const {
    platform::MutexLock lock(sendConditionMutex_);
    return paused_;
}

bool WTDCManager::sendThreadRunning() const {
    platform::MutexLock lock(sendConditionMutex_);
    // A thread told to stop counts as not running, even while it is still finishing its last post.
    return sendThread_.joinable() && !cancelled_;
}

void WTDCManager::pauseSendThread() {
    if (currentNetwork_) currentNetwork_->stopNotifer();
    platform::MutexLock lock(sendConditionMutex_);
    paused_ = true;
    // The app's own pause stays until the app resumes, whatever the background did.
    pausedByBackground_ = false;
}

// The flag is cleared under the mutex the sender waits with, and the notify comes after, so the
// sender either sees the new value before it sleeps or is woken to read it.
void WTDCManager::resumeSendThread() {
    if (currentNetwork_) currentNetwork_->startNotifer();
    {
        platform::MutexLock lock(sendConditionMutex_);
        paused_ = false;
        pausedByBackground_ = false;
    }
    sendThreadCondition_.notify_all();
}

void WTDCManager::setInstanceToBackgroundMode() {
    if (config_->bgSend()) return;
    bool pausing = false;
    {
        // The lock is dropped before pauseSendThread, which takes the same mutex itself. A sender
        // that is already paused is left unmarked, so coming to the foreground will not resume it.
        platform::MutexLock lock(sendConditionMutex_);
        pausing = !paused_;
    }
    if (!pausing) return;
    pauseSendThread();
    platform::MutexLock lock(sendConditionMutex_);
    // Set after pauseSendThread and not before, because that call clears this mark.
    pausedByBackground_ = true;
}

void WTDCManager::setInstanceToForegroundMode() {
    bool resume = false;
    {
        platform::MutexLock lock(sendConditionMutex_);
        resume = pausedByBackground_;
    }
    // Only a pause the background made is undone here, never one the app asked for.
    if (resume) resumeSendThread();
}

// ---------------------------------------------------------------- the thread

void WTDCManager::startSendThread() {
    platform::MutexLock lock(sendConditionMutex_);
    // Starting twice is harmless. Nothing here sets cancelled_ back, so after stopSendThread the
    // sender is not started again.
    if (sendThread_.joinable() || cancelled_) return;
    {
        auto& installed = installedTransport();
        // Taken while sendConditionMutex_ is held. Code that holds the transport mutex must
        // therefore not go on to take sendConditionMutex_.
        platform::MutexLock transportLock(installed.mutex);
        transport_ = installed.value;
    }
    if (!transport_) transport_ = std::make_shared<platform::CurlTransport>(
                          platform::CurlTransportConfig{platform::inlinePoster(), nullptr, {}});
    // The new thread needs sendConditionMutex_ before it does its work, so it cannot get past its
    // first rest until sendThread_ has been assigned and this lock released.
    sendThread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "WTDC send");
        sendLoop();
        platform::MutexLock lock(sendConditionMutex_);
        senderEnded_ = true;
    });
}

// The rest keeps a reference to the sender's moment, which it reads and
// writes only under `sendConditionMutex_`; made before the lock is taken,
// since the clock's own lock comes before it.
KESTO_NO_THREAD_SAFETY_ANALYSIS bool WTDCManager::restFor(double seconds) {
    WTClockRest rest(*clock_, clock_->loopTime() + seconds, sendConditionMutex_, sendThreadCondition_,
                     senderRestsUntil_);
    platform::MutexLock lock(sendConditionMutex_);
    return rest.wait(lock, cancelled_);
}

// The caller must hold sendConditionMutex_ through the lock passed in; the wait releases it while
// sleeping. The loop checks the flags again after each wake, since the condition also serves the
// timed rests. False means the sender was cancelled, even if it is still paused.
bool WTDCManager::waitWhilePaused(platform::MutexLock& lock) {
    while (paused_ && !cancelled_) {
        senderWaitsForResume_ = true;
        lock.wait(sendThreadCondition_);
    }
    senderWaitsForResume_ = false;
    return !cancelled_;
}

void WTDCManager::setBetweenPasses(bool between) {
    platform::MutexLock lock(sendConditionMutex_);
    senderBetweenPasses_ = between;
}

// Answers whether events are still on their way out. Queued strings count only while the
// collection thread runs to store them, and stored rows count only while the sender would really
// post them: running, not paused, and with its last finished pass done. With the collector failing
// or the network gone, rows may remain and the answer is still false.
bool WTDCManager::hasEventsToSend() {
    bool collecting = false;
    {
        // The two mutexes are taken one after the other, never nested, and the queue and store are
        // asked with neither held.
        platform::MutexLock lock(threadsMutex_);
        collecting = collectionThread_.joinable() && !collectionEnded_;
    }
    if (collecting && pendingQueueSize() > 0) return true;
    {
        platform::MutexLock lock(sendConditionMutex_);
        const bool posts = sendThread_.joinable() && !senderEnded_ && !cancelled_ && !paused_ &&
                           toldPassOutcome_ == PassOutcome::done;
        if (!posts) return false;
    }
    return currentQueueSize() > 0;
}

double WTDCManager::restAfterPass(PassOutcome outcome) {
    // Any other outcome, a skipped pass included, starts the back-off again from its first step.
    if (outcome != PassOutcome::collectorFailing) failingPasses_ = 0;
    switch (outcome) {
    case PassOutcome::skipped:
        return 30.0;
    case PassOutcome::collectorFailing: {
        // While the collector keeps failing the passes back off, so the failures
        // that count toward a row's maximum are spread over minutes, not seconds.
        const int doublings = std::min(failingPasses_++, 8);
        return std::min(kFirstOutageRest * static_cast<double>(1 << doublings), kLongestOutageRest);
    }
    case PassOutcome::done:
        break;
    }
    return restBetweenPasses();
}

double WTDCManager::restBetweenPasses() const {
    return currentNetwork_->currentReachabilityStatus() == WTReachability::ReachableViaWiFi ? 1.0 : 5.0;
}

void WTDCManager::sendLoop() {
    // A false answer from a rest ends the loop, and with it the thread.
    if (!restFor(0.5)) return;
    for (;;) {
        {
            platform::MutexLock lock(sendConditionMutex_);
            if (!waitWhilePaused(lock)) return;
        }
        realSendEvents();
        const double rest = restAfterPass(lastPassOutcome_);
        // Marks the rest that follows a pass, so that state can be told apart from the short rests
        // between posts inside a pass.
        setBetweenPasses(true);
        const bool going = restFor(rest);
        setBetweenPasses(false);
        if (!going) return;
    }
}

void WTDCManager::stopSendThread() {
    std::shared_ptr<platform::SynchronousCancel> post;
    {
        platform::MutexLock lock(sendConditionMutex_);
        cancelled_ = true;
        // The flag is set and the current post read under one lock. postEventToDC checks the flag
        // and publishes its post under the same lock, so either it sees the stop and sends
        // nothing, or its post is found here and cancelled.
        post = currentPost_;
    }
    sendThreadCondition_.notify_all();
    // Without this the join below would wait for the request to answer or run into its ten-second
    // timeout.
    if (post) post->cancel();
    waitForSendThreadToFinish();
}

void WTDCManager::waitForSendThreadToFinish() {
    // Callers join one at a time, so a second one finds the thread no longer joinable. The id
    // check keeps the send thread from joining itself. The caller must not hold
    // sendConditionMutex_, which the thread takes as its last step.
    platform::MutexLock lock(sendJoinMutex_);
    if (sendThread_.joinable() && sendThread_.get_id() != std::this_thread::get_id()) sendThread_.join();
}

std::string WTDCManager::eventsAddress() const {
    const auto settings = config_->values();
    return escapeForUrl(settings.dcUrlPath + "/" + settings.dcsId + "/events.svc?" +
                        (settings.dcsVerboseEnabled ? "dcsverbose=true" : ""));
}

// ---------------------------------------------------------------- a pass

bool WTDCManager::batteryTooLow() {
    auto& battery = platform::Battery::current();
    battery.setBatteryMonitoringEnabled(true);
    // An unknown state does not hold events back; the pass goes on, and the message is logged only
    // the first time.
    if (battery.batteryState() == platform::Battery::State::unknown) {
        if (!batteryUnknownLogged_) log("Unable to determine battery state.");
        batteryUnknownLogged_ = true;
        battery.setBatteryMonitoringEnabled(false);
        return false;
    }
    // The setting is a percentage and the level a fraction: 20 becomes 0.20, so a level of 0.19 is
    // too low and 0.20 is not. With no threshold set it is 0.
    const double threshold = static_cast<double>(config_->batteryThresholdPercent().value_or(0)) / 100.0;
    const double level = battery.batteryLevel();
    if (config_->loggingEnabled()) {
        char line[128];
        std::snprintf(line, sizeof line, "[Voduzuzer] Current battery level is %4.2f%%, threshold is %4.2f%%",
                      level * 100, threshold * 100);
        WTLog::line(line);
    }
    battery.setBatteryMonitoringEnabled(false);
    return level < threshold;
}

bool WTDCManager::realSendEvents() {
    const bool passed = runPass();
    // The result is copied for other threads under the lock once the pass is over, so a reader
    // sees the outcome, the pass count and the end of the pass change together.
    platform::MutexLock lock(sendConditionMutex_);
    senderInPass_ = false;
    toldPassOutcome_ = lastPassOutcome_;
    ++passesMade_;
    return passed;
}

bool WTDCManager::runPass() {
    // Assumed until the checks pass, so either early return below leads to the 30-second rest.
    lastPassOutcome_ = PassOutcome::skipped;
    const auto status = currentNetwork_->currentReachabilityStatus();
    if (status == WTReachability::NotReachable) return false;
    if (batteryTooLow()) {
        log("The battery level is below the threshold of " +
            std::to_string(config_->batteryThresholdPercent().value_or(0)) + "%. Events will remain in queue.");
        return false;
    }
    lastPassOutcome_ = PassOutcome::done;
    const double start = clock_->now();
    const double budget = status == WTReachability::ReachableViaWiFi ? 30 : 15;
    {
        // A pause asked for from here on lets this pass finish.
        platform::MutexLock lock(sendConditionMutex_);
        if (!waitWhilePaused(lock)) return true;
        senderInPass_ = true;
    }
    // Held to the end of the pass, its short rests included, because the fetched rows and the
    // cursor belong to one pass at a time.
    platform::MutexLock pass(passMutex_);
    fetchedThisPass_ = false;
    double reading = start;
    // Time is compared in whole seconds. A pass on Wi-Fi that starts at 100.4 may begin a post at
    // 129.9, since 129 is below 130, but not at 130.0.
    for (int post = 0; post < kPostsPerPass && std::floor(reading) < std::floor(start + budget); ++post) {
        if (currentNetwork_->currentReachabilityStatus() == WTReachability::NotReachable) break;
        auto row = nextEvent(kPostsPerPass);
        if (!row) break;
        const int result = postEventToDC(*row);
        // A transport failure or a server error ends the pass: the server is
        // not taking events now, and the next pass tries the same row again.
        if (result == kNoHttpResponse || (result >= 500 && result < 600)) {
            lastPassOutcome_ = PassOutcome::collectorFailing;
            break;
        }
        // A refusal in the 400s does not end the pass; the next row follows after a slightly
        // longer rest.
        if (!restFor(result >= 400 ? 0.1 : 0.075)) break;
        reading = clock_->now();
    }
    // Dropping the rows makes the next pass fetch afresh, so it sees rows stored meanwhile and the
    // retry counts just written.
    fetchedResults_.clear();
    eventCursor_ = 0;
    fetchedThisPass_ = false;
    return true;
}

std::optional<WTDCStore::EventRow> WTDCManager::nextEvent(int limit) {
    if (!store_) return std::nullopt;
    if (eventCursor_ < fetchedResults_.size()) return fetchedResults_[eventCursor_++];
    // One fetch a pass: the pass posts at most as many rows as it fetches, and a
    // row refused in this pass is not handed out again before the next one.
    if (fetchedThisPass_) return std::nullopt;
    fetchedThisPass_ = true;
    fetchedResults_ = store_->oldestEvents(limit);
    eventCursor_ = 0;
    if (fetchedResults_.empty()) return std::nullopt;
    return fetchedResults_[eventCursor_++];
}

int WTDCManager::postEventToDC(const WTDCStore::EventRow& row) {
    if (!store_) return kNoStore;
    if (!row.value) return kNoValue;
    const std::string address = eventsAddress();
    std::string body = *row.value;
    // Visitor fields are added only where the event lacks them. With visitor "v" and session "s"
    // this appends "&WT.co_f=v&WT.vtid=v&WT.vt_sid=v.s". Only this copy changes, not the stored
    // row, so a retry builds them again.
    if (body.find("WT.co_f") == std::string::npos) {
        if (takeNewVisitor()) body += "&WT.vt_f=1";
        const std::string visitor = visitorId().value_or("(null)");
        body += "&WT.co_f=" + visitor + "&WT.vtid=" + visitor + "&WT.vt_sid=" + visitor + "." +
                sessionId().value_or("(null)");
    }
    log("Sending event to data collection (retry count = " + std::to_string(row.retryCount) + "): URL=" + address +
        "  PostData=" + body);

    platform::UrlRequest request;
    request.url = address;
    request.method = "POST";
    request.timeoutSeconds = 10;
    request.setValue("close", "Connection");
    request.setValue(std::to_string(body.size()), "Content-Length");
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    request.setValue(userAgent_, "User-Agent");
    request.body.assign(body.begin(), body.end());

    auto cancel = std::make_shared<platform::SynchronousCancel>();
    {
        platform::MutexLock lock(sendConditionMutex_);
        // A cancel at this point leaves the row and its retry count untouched.
        if (cancelled_) return kNoHttpResponse;
        currentPost_ = cancel;
    }
    // Sent without holding sendConditionMutex_ or the store lock, so pausing, stopping and storing
    // go on during a slow request.
    const auto answer = platform::sendSynchronousRequest(*transport_, request, cancel);
    {
        platform::MutexLock lock(sendConditionMutex_);
        currentPost_.reset();
    }
    // A status that arrives together with an error is not trusted and counts as no response.
    const int result = answer.response && !answer.error ? answer.response->statusCode : kNoHttpResponse;

    if (result < 400) {
        if (config_->loggingEnabled()) {
            log("Data Collection response: " + std::string(answer.data.begin(), answer.data.end()));
            log("Removing event from cache: " + body);
            log("HTTP Response Code: " + std::to_string(result));
        }
        bool deleted = false;
        {
            // The lock covers only the delete, and is released before the notification so that
            // observers do not run under it.
            platform::TimedMutexLock lock(storeMutex_);
            deleted = store_->deleteEvent(row.id);
        }
        if (!deleted) log("Error: Unable to delete event from cache (" + std::to_string(row.id) + ")");
        platform::NotificationCenter::defaultCenter().post(kWTDCEventSentNotification);
        return result;
    }
    if (result == kNoHttpResponse) {
        log("Error: Unable to send event to Data Collection. Host Unreachable. Current Retry Count = " +
            std::to_string(row.retryCount) + ".");
    } else {
        log("Error: Unable to send event to Data Collection. HTTP Status Code = " + std::to_string(result) +
            ". Current Retry Count = " + std::to_string(row.retryCount) + ".");
    }
    // Each row is posted at most once per pass, so a failure counts once per pass.
    const int64_t count = row.retryCount + 1;
    const int64_t maximum = config_->maxRetryCount().value_or(0);
    platform::TimedMutexLock lock(storeMutex_);
    // With a maximum of 3, the first three failures store counts 1, 2 and 3, and the fourth
    // deletes the row. With no maximum set, the first failure deletes it.
    if (count > maximum) {
        log("Retry count exceeded maximum of " + std::to_string(maximum) + ". Removing event from cache.");
        if (!store_->deleteEvent(row.id)) log("Error: Unable to update (or delete) event from cache ()");
    } else if (!store_->setRetryCount(row.id, count)) {
        log("Error: Unable to update (or delete) event from cache ()");
    }
    return result;
}

// ---------------------------------------------------------------- uncaught exceptions

namespace {

std::terminate_handler& previousHandler() {
    static std::terminate_handler handler = nullptr;
    return handler;
}

void libraryTerminateHandler() {
    // Null when terminate was called without an exception in flight; there is nothing to record
    // then.
    if (auto exception = std::current_exception()) {
        // Never let recording the failure fail the failure's own report.
        try {
            WTDCManager::sharedInstance()->recordUncaughtException(exception);
        } catch (...) {
        }
    }
    // The comparison prevents endless recursion. The abort is reached when there is no earlier
    // handler or when it returns.
    if (auto previous = previousHandler(); previous && previous != libraryTerminateHandler) previous();
    std::abort();
}

// The index of the calling thread in the process's list of threads; -1 when unknown.
int currentThreadIndex() {
    const long self = ::syscall(SYS_gettid);
    std::vector<long> threads;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            if (entry->d_name[0] != '.') threads.push_back(std::strtol(entry->d_name, nullptr, 10));
        }
        ::closedir(tasks);
    }
    // The directory gives no promised order, so ids are sorted and the index is the rank: among
    // threads 4100, 4103 and 4107, the last is 2.
    std::sort(threads.begin(), threads.end());
    const auto found = std::find(threads.begin(), threads.end(), self);
    return found == threads.end() ? -1 : static_cast<int>(found - threads.begin());
}

std::string cut(std::string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

void WTDCManager::setUncaughtExceptionHandlerActive(bool active) {
    if (active) {
        log("Setting global exception handler to Voduzuzer.");
        const auto previous = std::set_terminate(libraryTerminateHandler);
        // Activating twice returns this library's own handler, which must not replace the one
        // saved for later.
        if (previous != libraryTerminateHandler) previousHandler() = previous;
        return;
    }
    // If someone has installed another handler since, it is left in place.
    if (std::get_terminate() != libraryTerminateHandler) return;
    log("Clearing global uncaught exception handler.");
    std::set_terminate(previousHandler());
}

void WTDCManager::recordUncaughtException(std::exception_ptr exception) {
    std::string name = "unknown exception";
    std::string description = name;
    // Works only while the exception is being handled on this thread, as it is inside the
    // terminate handler.
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        int status = 0;
        char* readable = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        name = status == 0 && readable ? readable : type->name();
        // The demangled name is a malloc buffer owned by the caller. It was copied into name
        // above, and freeing null is harmless.
        std::free(readable);
    }
    try {
        // Throwing it again is the way to reach what() through an exception_ptr; a type not
        // derived from std::exception keeps its type name as description.
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        description = error.what();
    } catch (...) {
        description = name;
    }
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    std::string stack;
    if (char** symbols = ::backtrace_symbols(frames, depth)) {
        for (int i = 0; i < depth; ++i) stack += std::string(symbols[i]) + "\n";
        // The strings live in the same block as the array, so this one free releases them all.
        std::free(symbols);
    }
    auto event = WTEvent::eventForError(name);
    if (!event) return;
    event->setValue(cut(description, 512), "WT.er");
    event->setValue(std::to_string(currentThreadIndex()), "WT.er_th");
    event->setValue(cut(stack, 512), "WT.er_st");
    // Stored at once on the failing thread, after the events still queued
    // (made before the failure): the process ends right after, and the queue
    // would end with it.
    if (!store_ || !config_->trackingEnabled()) return;
    // The bounded form gives up after two seconds and returns nothing, since this very thread may
    // hold the queue lock.
    auto values = takeQueued(std::numeric_limits<size_t>::max(), true);
    addVisitorId(*event);
    // An event that fails this check is left out, but the queued strings taken above are still
    // stored.
    if (event->containsVisitorId() && !event->eventPath().empty()) values.push_back(event->description());
    storeAtOnce(values);
}

}  // namespace kesto
