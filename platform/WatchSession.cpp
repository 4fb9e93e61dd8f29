/*
 * Keeps the process-wide session in one locked slot, and plays a watch whose state, scripted
 * answers and records sit under the session's own `mutex_`. Calls from the phone read or change
 * that state at once, while replies, errors and delegate calls are queued on a one-worker executor
 * and run there. Messages get their answer picked as they are sent; user-info transfers wait in a
 * queue until `deliverQueuedTransfers()` takes them. `drain()` is the way to wait for the queued
 * tasks before looking at their effects.
 */
#include "platform/WatchSession.h"

#include "platform/MainLoop.h"
#include "platform/ThreadExecutor.h"

#include <atomic>

#include <condition_variable>

namespace platform {

namespace {

Guarded<std::shared_ptr<WatchSession>>& installed() {
    // Built on the first call, so code that runs during static initialisation can already use the
    // slot.
    static Guarded<std::shared_ptr<WatchSession>> session;
    return session;
}

}  // namespace

std::string watchMessageKind(const Value& message) {
    // A message that is no object, has no "dataType" or holds a non-text one ends as empty text,
    // so callers need no check of their own.
    const Value* kind = message.isObject() ? message.find("dataType") : nullptr;
    const std::string* text = kind ? kind->asText() : nullptr;
    return text ? *text : std::string();
}

void WatchUserInfoTransfer::cancel() {
    MutexLock lock(mutex_);
    cancelled_ = true;
}

bool WatchUserInfoTransfer::isCancelled() const {
    MutexLock lock(mutex_);
    return cancelled_;
}

bool WatchSession::isSupported() { return defaultSession() != nullptr; }

std::shared_ptr<WatchSession> WatchSession::defaultSession() {
    auto& slot = installed();
    MutexLock lock(slot.mutex);
    return slot.value;
}

void WatchSession::install(std::shared_ptr<WatchSession> session) {
    auto& slot = installed();
    MutexLock lock(slot.mutex);
    slot.value = std::move(session);
}

// ---------------------------------------------------------------- the scripted watch

ScriptedWatchSession::ScriptedWatchSession()
    : thread_(std::make_unique<ThreadExecutor>(1, "watch link replies")) {}

ScriptedWatchSession::~ScriptedWatchSession() { thread_.reset(); }

void ScriptedWatchSession::setPaired(bool paired) {
    MutexLock lock(mutex_);
    paired_ = paired;
}

void ScriptedWatchSession::setWatchAppInstalled(bool installed) {
    MutexLock lock(mutex_);
    installed_ = installed;
}

void ScriptedWatchSession::setReachable(bool reachable) {
    MutexLock lock(mutex_);
    reachable_ = reachable;
}

void ScriptedWatchSession::setWatchDirectoryURL(std::optional<std::string> url) {
    MutexLock lock(mutex_);
    directory_ = std::move(url);
}

// Replaces whatever answers were left for this kind. An empty list acts like no script at all.
void ScriptedWatchSession::script(const std::string& dataType, std::deque<Answer> answers) {
    MutexLock lock(mutex_);
    answers_[dataType] = std::move(answers);
}

std::vector<ScriptedWatchSession::Received> ScriptedWatchSession::received() const {
    MutexLock lock(mutex_);
    return received_;
}

std::vector<std::string> ScriptedWatchSession::receivedKinds() const {
    std::vector<std::string> kinds;
    // `received()` returns a copy, so the loop runs without the lock. Messages and delivered
    // transfers both count.
    for (const auto& one : received()) kinds.push_back(watchMessageKind(one.message));
    return kinds;
}

bool ScriptedWatchSession::activated() const {
    MutexLock lock(mutex_);
    return activated_;
}

std::vector<Value> ScriptedWatchSession::phoneReplies() const {
    MutexLock lock(mutex_);
    return phoneReplies_;
}

std::shared_ptr<WatchSessionDelegate> ScriptedWatchSession::delegate() const {
    MutexLock lock(mutex_);
    return delegate_.lock();
}

void ScriptedWatchSession::sendToPhone(const Value& message, bool wantsReply) {
    // Tasks hold the session weakly, so a queued one does not keep it alive. The session must be
    // owned by a shared_ptr: without one this pointer is empty and the message is dropped.
    std::weak_ptr<ScriptedWatchSession> weak = weak_from_this();
    thread_->async([weak, message, wantsReply] {
        auto self = weak.lock();
        // The delegate is looked up when the task runs, not when it was queued, and is held
        // strongly for the length of the call.
        auto target = self ? self->delegate() : nullptr;
        if (!target) return;
        WatchReplyHandler reply;
        if (wantsReply) {
            // The phone may keep this handler for later; an answer given after the session is gone
            // is ignored.
            reply = [weak](const Value& answer) {
                if (auto watch = weak.lock()) {
                    MutexLock lock(watch->mutex_);
                    watch->phoneReplies_.push_back(answer);
                }
            };
        }
        target->didReceiveMessage(message, reply);
    });
}

void ScriptedWatchSession::transferToPhone(const Value& userInfo) {
    std::weak_ptr<ScriptedWatchSession> weak = weak_from_this();
    thread_->async([weak, userInfo] {
        auto self = weak.lock();
        if (auto target = self ? self->delegate() : nullptr) target->didReceiveUserInfo(userInfo);
    });
}

void ScriptedWatchSession::deliverQueuedTransfers() {
    std::vector<std::shared_ptr<WatchUserInfoTransfer>> delivered;
    {
        MutexLock lock(mutex_);
        for (auto& transfer : queued_) {
            // A cancelled transfer is dropped here with no record and no delegate call. Once a
            // transfer is recorded, cancelling it changes nothing in `received_`.
            if (transfer->isCancelled()) continue;
            received_.push_back({"transfer", transfer->userInfo()});
            delivered.push_back(transfer);
        }
        queued_.clear();
    }
    std::weak_ptr<ScriptedWatchSession> weak = weak_from_this();
    // Queued only after `mutex_` is released, one task per transfer, so the finish calls follow
    // the order of the queue.
    for (auto& transfer : delivered) {
        thread_->async([weak, transfer] {
            auto self = weak.lock();
            if (auto target = self ? self->delegate() : nullptr)
                target->didFinishUserInfoTransfer(transfer->userInfo(), 0);
        });
    }
}

void ScriptedWatchSession::drain() {
    // Shared with the task, which may still run after a wait on the main loop has given up.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto signal = std::make_shared<std::pair<Mutex, std::condition_variable>>();
    // On the main thread the main loop keeps running while this waits: the
    // link's thread may be waiting for it (a message of the watch handled
    // there). The last task wakes the loop.
    auto loop = MainLoop::isMainThread() ? MainLoop::mainShared() : nullptr;
    thread_->async([done, signal, loop] {
        {
            // The flag is set under the lock the waiter holds while it checks; otherwise the
            // wake-up could fall between its check and its wait and be lost.
            MutexLock lock(signal->first);
            *done = true;
            signal->second.notify_all();
        }
        if (loop) loop->postFromAnyThread([] {});
    });
    if (loop) {
        loop->runUntil([done] { return done->load(); }, 30);
        return;
    }
    MutexLock lock(signal->first);
    while (!done->load()) lock.wait(signal->second);
}

void ScriptedWatchSession::setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) {
    MutexLock lock(mutex_);
    delegate_ = std::move(delegate);
}

void ScriptedWatchSession::activateSession() {
    MutexLock lock(mutex_);
    activated_ = true;
}

bool ScriptedWatchSession::isPaired() const {
    MutexLock lock(mutex_);
    return paired_;
}

bool ScriptedWatchSession::isWatchAppInstalled() const {
    MutexLock lock(mutex_);
    // The flags are stored independently and combined on reading: with `installed_` true,
    // unpairing makes this false and pairing again makes it true, with no second call to
    // `setWatchAppInstalled()`.
    return paired_ && installed_;
}

bool ScriptedWatchSession::isReachable() const {
    MutexLock lock(mutex_);
    return paired_ && installed_ && reachable_;
}

std::optional<std::string> ScriptedWatchSession::watchDirectoryURL() const {
    MutexLock lock(mutex_);
    if (!paired_ || !installed_) return std::nullopt;
    return directory_;
}

ScriptedWatchSession::Answer ScriptedWatchSession::nextAnswer(const std::string& dataType) {
    auto found = answers_.find(dataType);
    if (found == answers_.end() || found->second.empty()) return Answer{};
    Answer answer = found->second.front();
    // The last answer is never removed. With answers A and B scripted, three messages get A, B and
    // B.
    if (found->second.size() > 1) found->second.pop_front();
    return answer;
}

void ScriptedWatchSession::sendMessage(const Value& message, WatchReplyHandler replyHandler,
                                       WatchErrorHandler errorHandler) {
    Answer answer;
    bool reachable = false;
    {
        MutexLock lock(mutex_);
        // Tested under the same lock that records the message and takes its answer, so a
        // concurrent state change cannot come between them. An unreachable message is not recorded
        // and uses up no scripted answer.
        reachable = paired_ && installed_ && reachable_;
        if (reachable) {
            received_.push_back({"message", message});
            answer = nextAnswer(watchMessageKind(message));
            // The message that triggers this still gets its own answer; the next one fails with
            // `kWatchNotReachable`, until `setReachable(true)`.
            if (answer.goAway) reachable_ = false;
        }
    }
    if (!reachable) answer.errorCode = kWatchNotReachable;
    // Even an immediate failure goes through the link's thread, so no handler runs under `mutex_`.
    // The error code decides which handler is used, and an empty one is skipped.
    thread_->async([answer, replyHandler = std::move(replyHandler), errorHandler = std::move(errorHandler)] {
        if (answer.errorCode != 0) {
            if (errorHandler) errorHandler(answer.errorCode);
        } else if (replyHandler) {
            replyHandler(Value::object({{"Status", answer.status}}));
        }
    });
}

std::shared_ptr<WatchUserInfoTransfer> ScriptedWatchSession::transferUserInfo(const Value& userInfo) {
    auto transfer = std::make_shared<WatchUserInfoTransfer>(userInfo);
    MutexLock lock(mutex_);
    // The queue and the caller share one object, which is how a later `cancel()` reaches the
    // queued entry. Pairing and reachability are not checked here.
    queued_.push_back(transfer);
    return transfer;
}

std::vector<std::shared_ptr<WatchUserInfoTransfer>> ScriptedWatchSession::outstandingUserInfoTransfers() const {
    MutexLock lock(mutex_);
    std::vector<std::shared_ptr<WatchUserInfoTransfer>> outstanding;
    // Cancelled transfers stay in `queued_` until the next delivery, so they have to be filtered
    // out here.
    for (const auto& transfer : queued_)
        if (!transfer->isCancelled()) outstanding.push_back(transfer);
    return outstanding;
}

}  // namespace platform
