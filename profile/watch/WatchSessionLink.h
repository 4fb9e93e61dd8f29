#pragma once
// The phone's side of the watch link, the application delegate's watch
// operations: the session kept at launch, the two ways of sending (fire and
// forget, and with a reply that the settings screens wait for), what the
// watch sends (a log-on request, a request for the session values, a notice
// that its app opened) and the clearing of the phone's watch data when the
// watch app is gone or the watch changed.
//
// One instance per process (shared()), installed as the shell's watch link.
// The session is held strongly for the process; the session holds the link
// weakly as its delegate. The session's delegate calls and reply handlers
// arrive on the link's own thread: replies to the settings screens are handed
// to the main loop, the log-on request runs on the main loop while the
// delivering thread waits, and the reply with the session values is built on
// the main loop too (the session values are main-thread state). Everything
// else runs on the main thread.

#include "shell/SessionServices.h"

#include "platform/Value.h"
#include "platform/WatchSession.h"

#include <functional>
#include <memory>
#include <string>

namespace kesto {

class AppDelegate;

class WatchSessionLink : public WatchLink,
                         public platform::WatchSessionDelegate,
                         public std::enable_shared_from_this<WatchSessionLink> {
public:
    // Posted when the phone's watch data were cleared on becoming active.
    static constexpr const char* kReloadWatchData = "RELOAD_WATCH_DATA";
    // Posted at the start of the log-on reset the watch asked for.
    static constexpr const char* kRemoveAllContactAfterLogin = "RemoveAllContactAfterLoginiatch";
    // The user default that keeps the watch directory last seen.
    static constexpr const char* kWatchDirectoryKey = "k_WATCH_DIRECTORY_URL";
    // The kind of the message that tells the watch to clear her data: the
    // only one sent while the deletion of her profile is under way.
    static constexpr const char* kClearAllData = "clearAllData";
    using CallBackHandler = std::function<void(const platform::Value& status)>;

    static std::shared_ptr<WatchSessionLink> shared();
    static void resetForTests();

    // ---- WatchLink (what the shell calls)
    // Every way of sending, and the reply with the session values, sends
    // nothing while her deletion is under way (DeletionHold), but the message
    // that tells the watch to clear her data.
    bool activateWatchSession() override;
    void removeDataFromIwatch() override;
    void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) override;
    void showPasscodeScreenWhenapplicationLoginIwatch() override;

    // An immediate message whose reply and error are ignored.
    void sendSyncronousDatatoWatch(const platform::Value& message);
    // A queued transfer that replaces the queued transfers of the same kind.
    void sendMessagetoWatch(const platform::Value& message);
    // Cancels every transfer still waiting for the watch: what was queued
    // for a customer whose profile is being deleted must not reach the watch
    // after it was told to clear her data.
    void dropQueuedTransfers();
    // Sends with a reply: `handler` gets {"Status": ...} on the main thread,
    // at most once ("7009" for a message too large, "Error" for another
    // failure). When the watch is not available it shows the
    // CONFIGURE_IWATCH_MESSAGE alert and the handler is never called.
    void sendSyncronousDatatoWatchWithCallback(const platform::Value& message, CallBackHandler handler);
    // A session, a paired watch with the app installed, and reachable.
    bool isWatchKitSessionAvailable() const;
    // A session, a paired watch and the app installed (reachable or not).
    static bool isWatchAppInstalled();
    // The session values message sent fire-and-forget.
    // Nothing in the app calls it.
    void shareDhkKeyiWatch();
    // Clears the watch settings store when it holds anything.
    void clearAllDataFromPhone();
    // The alert a send with reply shows when the watch is not available.
    static void showConfigureWatchAlert();

    // ---- what the watch sends (the link's thread)
    void didReceiveMessage(const platform::Value& message, platform::WatchReplyHandler replyHandler) override;
    void didReceiveUserInfo(const platform::Value& userInfo) override;
    void didFinishUserInfoTransfer(const platform::Value& userInfo, int errorCode) override;

private:
    void loginFromWatch();
    std::shared_ptr<platform::WatchSession> watchKitSession_;
    // Taken on the main thread at activation, for the link's thread.
    std::weak_ptr<AppDelegate> appDelegate_;
};

}  // namespace kesto
