#pragma once
// The phone's link to a paired watch: whether the phone supports it, whether a
// watch is paired and has the companion app installed and is reachable now, the
// folder the platform keeps for this watch and this installation of its app,
// immediate messages (each ends in exactly one reply or one error), and queued
// user-info transfers delivered later (a queued one can still be cancelled).
//
// The session's delegate calls and the reply and error handlers of a sent
// message arrive on the link's own thread ("watch link replies"), never the
// main thread. One session serves the process (`defaultSession`); nothing is
// installed on a phone without watch support, and then `isSupported` is false.
//
// `ScriptedWatchSession` plays a watch with the companion app for tests and the
// simulated device: it answers, refuses or goes away as scripted, keeps what it
// received, and can itself send the phone its messages and transfers.

#include "platform/ThreadSafety.h"
#include "platform/Value.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ThreadExecutor;

// The error code of a message too large for the link.
inline constexpr int kWatchPayloadTooLarge = 7009;
// The error code of a message sent while the watch is not reachable.
inline constexpr int kWatchNotReachable = 7007;

using WatchReplyHandler = std::function<void(const Value& reply)>;
using WatchErrorHandler = std::function<void(int errorCode)>;

class WatchSessionDelegate {
public:
    virtual ~WatchSessionDelegate() = default;
    // A message; `replyHandler` is empty when the watch expects no reply.
    virtual void didReceiveMessage(const Value& message, WatchReplyHandler replyHandler) = 0;
    virtual void didReceiveUserInfo(const Value& userInfo) = 0;
    // A queued transfer reached the watch (error 0) or failed.
    virtual void didFinishUserInfoTransfer(const Value& /*userInfo*/, int /*errorCode*/) {}
};

// One queued user-info transfer.
class WatchUserInfoTransfer {
public:
    explicit WatchUserInfoTransfer(Value userInfo) : userInfo_(std::move(userInfo)) {}
    const Value& userInfo() const { return userInfo_; }
    void cancel();
    bool isCancelled() const;

private:
    Value userInfo_;
    mutable Mutex mutex_;
    bool cancelled_ KESTO_GUARDED_BY(mutex_) = false;
};

class WatchSession {
public:
    virtual ~WatchSession() = default;

    // Whether the phone supports watch sessions: a session is installed.
    static bool isSupported();
    // The installed session; nullptr when unsupported.
    static std::shared_ptr<WatchSession> defaultSession();
    // nullptr: a phone without watch support.
    static void install(std::shared_ptr<WatchSession> session);

    virtual void setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) = 0;
    virtual void activateSession() = 0;
    virtual bool isPaired() const = 0;
    virtual bool isWatchAppInstalled() const = 0;
    virtual bool isReachable() const = 0;
    // Empty when the platform gives none.
    virtual std::optional<std::string> watchDirectoryURL() const = 0;
    // An immediate message; exactly one of the handlers runs, on the link's thread.
    virtual void sendMessage(const Value& message, WatchReplyHandler replyHandler, WatchErrorHandler errorHandler) = 0;
    virtual std::shared_ptr<WatchUserInfoTransfer> transferUserInfo(const Value& userInfo) = 0;
    // Queued transfers not yet delivered and not cancelled, oldest first.
    virtual std::vector<std::shared_ptr<WatchUserInfoTransfer>> outstandingUserInfoTransfers() const = 0;
};

class ScriptedWatchSession : public WatchSession, public std::enable_shared_from_this<ScriptedWatchSession> {
public:
    // How the watch answers an immediate message of one kind.
    struct Answer {
        // The "Status" of its reply ("Success" takes the data over); with an
        // error code set, the link reports that error instead of a reply.
        std::string status = "Success";
        int errorCode = 0;
        // After this answer the watch is no longer reachable.
        bool goAway = false;
    };
    // What reached the watch: "message" or "transfer", and the dictionary.
    struct Received {
        std::string how;
        Value message;
    };

    ScriptedWatchSession();
    ~ScriptedWatchSession() override;

    // ---- the watch's state, as the script sets it (any thread)
    void setPaired(bool paired);
    void setWatchAppInstalled(bool installed);
    void setReachable(bool reachable);
    void setWatchDirectoryURL(std::optional<std::string> url);
    // The answer to messages whose "dataType" is `dataType`; later messages of
    // the kind take the next answer, the last one repeating. Kinds without a
    // script answer "Success".
    void script(const std::string& dataType, std::deque<Answer> answers);

    // ---- what the watch received
    std::vector<Received> received() const;
    // The "dataType" values received, oldest first.
    std::vector<std::string> receivedKinds() const;
    bool activated() const;

    // ---- the watch speaks: each is delivered on the link's thread
    // A message; with `wantsReply` the phone's reply is kept (phoneReplies()).
    void sendToPhone(const Value& message, bool wantsReply);
    void transferToPhone(const Value& userInfo);
    std::vector<Value> phoneReplies() const;
    // The watch app picks up the queued transfers (they become received).
    void deliverQueuedTransfers();
    // Waits until the link's thread has handled everything handed to it so far
    // (on the main thread the main loop runs meanwhile).
    void drain();

    // ---- WatchSession
    void setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) override;
    void activateSession() override;
    bool isPaired() const override;
    bool isWatchAppInstalled() const override;
    bool isReachable() const override;
    std::optional<std::string> watchDirectoryURL() const override;
    void sendMessage(const Value& message, WatchReplyHandler replyHandler, WatchErrorHandler errorHandler) override;
    std::shared_ptr<WatchUserInfoTransfer> transferUserInfo(const Value& userInfo) override;
    std::vector<std::shared_ptr<WatchUserInfoTransfer>> outstandingUserInfoTransfers() const override;

private:
    std::shared_ptr<WatchSessionDelegate> delegate() const;
    Answer nextAnswer(const std::string& dataType) KESTO_REQUIRES(mutex_);

    mutable Mutex mutex_;
    bool paired_ KESTO_GUARDED_BY(mutex_) = true;
    bool installed_ KESTO_GUARDED_BY(mutex_) = true;
    bool reachable_ KESTO_GUARDED_BY(mutex_) = true;
    bool activated_ KESTO_GUARDED_BY(mutex_) = false;
    std::optional<std::string> directory_ KESTO_GUARDED_BY(mutex_) =
        std::string("file:///watch/1/companion/1");
    std::map<std::string, std::deque<Answer>> answers_ KESTO_GUARDED_BY(mutex_);
    std::vector<Received> received_ KESTO_GUARDED_BY(mutex_);
    std::vector<Value> phoneReplies_ KESTO_GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<WatchUserInfoTransfer>> queued_ KESTO_GUARDED_BY(mutex_);
    std::weak_ptr<WatchSessionDelegate> delegate_ KESTO_GUARDED_BY(mutex_);
    std::unique_ptr<ThreadExecutor> thread_;
};

// The "dataType" of a watch message; empty text when missing.
std::string watchMessageKind(const Value& message);

}  // namespace platform
