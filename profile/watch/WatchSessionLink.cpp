/*
 * Moves messages between the phone and the paired watch through one platform session, which must
 * be activated before anything can be sent. Outgoing messages first pass the deletion check, then
 * go at once, as a queued transfer or with a reply. Incoming ones are sorted by kind, and work on
 * session state is moved to the main loop. It also compares the watch's directory with the
 * recorded one and clears the phone's watch store when the watch changed or its app is gone.
 */
#include "profile/watch/WatchSessionLink.h"

#include "profile/watch/CoredataConstant.h"

#include "backend/road/DeletionHold.h"
#include "backend/session/SessionChain.h"
#include "foundation/Utils/SessionValues.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"

namespace kesto {

using bridge::localized;
using platform::Value;

namespace {

// One slot for shared() and resetForTests(), empty until the first shared() call.
std::shared_ptr<WatchSessionLink>& sharedLink() {
    static std::shared_ptr<WatchSessionLink> instance;
    return instance;
}

void postOnCenter(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

// While the deletion of her profile is under way only its own message, the
// watch told to clear her data, goes to the watch.
bool holdsBack(const Value& message) {
    return DeletionHold::holdsBack(
        DeletionHold::trafficOf(platform::watchMessageKind(message) == WatchSessionLink::kClearAllData));
}

}  // namespace

std::shared_ptr<WatchSessionLink> WatchSessionLink::shared() {
    auto& instance = sharedLink();
    if (!instance) instance = std::make_shared<WatchSessionLink>();
    return instance;
}

void WatchSessionLink::resetForTests() {
    if (auto& instance = sharedLink()) {
        // The platform session can outlive the link, so its delegate is emptied before the
        // instance goes. The next shared() makes a link that has to be activated again.
        if (instance->watchKitSession_) instance->watchKitSession_->setDelegate({});
        instance.reset();
    }
}

// ---------------------------------------------------------------- session

bool WatchSessionLink::activateWatchSession() {
    if (!platform::WatchSession::isSupported()) return false;
    appDelegate_ = AppDelegate::shared();
    watchKitSession_ = platform::WatchSession::defaultSession();
    if (!watchKitSession_) return false;
    // The delegate is set before activation, so that nothing delivered by the activation finds the
    // session without a receiver. weak_from_this() needs the link to be owned by a shared_ptr, as
    // shared() makes it.
    watchKitSession_->setDelegate(weak_from_this());
    watchKitSession_->activateSession();
    return true;
}

bool WatchSessionLink::isWatchKitSessionAvailable() const {
    // Read from the session at each call and not remembered: the watch can go out of reach between
    // two sends, so callers ask right before sending.
    return watchKitSession_ && watchKitSession_->isPaired() && watchKitSession_->isReachable() &&
           watchKitSession_->isWatchAppInstalled();
}

bool WatchSessionLink::isWatchAppInstalled() {
    // Asks the platform's default session and not the kept one, so the answer does not depend on
    // activation.
    auto session = platform::WatchSession::defaultSession();
    return session && session->isPaired() && session->isWatchAppInstalled();
}

// ---------------------------------------------------------------- sending

void WatchSessionLink::checkConnectivityAndSendSyncOrAsyncDataToWatch(const Value& message) {
    if (holdsBack(message)) return;
    // Without a paired watch that has the app, the message is dropped and not queued for later.
    if (!watchKitSession_ || !watchKitSession_->isPaired() || !watchKitSession_->isWatchAppInstalled()) return;
    if (watchKitSession_->isReachable()) {
        sendSyncronousDatatoWatch(message);
    } else {
        sendMessagetoWatch(message);
    }
}

void WatchSessionLink::sendSyncronousDatatoWatch(const Value& message) {
    if (watchKitSession_ && !holdsBack(message))
        watchKitSession_->sendMessage(message, [](const Value&) {}, [](int) {});
}

void WatchSessionLink::sendMessagetoWatch(const Value& message) {
    if (!watchKitSession_ || holdsBack(message)) return;
    // Only the newest message of each kind waits for the watch.
    const std::string kind = platform::watchMessageKind(message);
    // The old transfers are cancelled before the new one is queued, or it would be cancelled with
    // them. Three messages of one kind sent while the watch is away leave one transfer, the third;
    // other kinds stay queued.
    for (const auto& transfer : watchKitSession_->outstandingUserInfoTransfers())
        if (platform::watchMessageKind(transfer->userInfo()) == kind) transfer->cancel();
    watchKitSession_->transferUserInfo(message);
}

void WatchSessionLink::dropQueuedTransfers() {
    if (!watchKitSession_) return;
    for (const auto& transfer : watchKitSession_->outstandingUserInfoTransfers()) transfer->cancel();
}

void WatchSessionLink::sendSyncronousDatatoWatchWithCallback(const Value& message, CallBackHandler handler) {
    // Nothing waits on a settings change while her deletion runs: the
    // settings go with it.
    if (holdsBack(message)) return;
    if (!isWatchKitSessionAvailable()) {
        showConfigureWatchAlert();
        return;
    }
    auto loop = platform::MainLoop::mainShared();
    // The one handler is shared by both roads; whichever runs first takes it.
    auto once = std::make_shared<CallBackHandler>(std::move(handler));
    auto answer = [loop, once](std::string status) {
        // The handler is touched only inside this posted block, on the main loop, so the reply and
        // the error road need no lock between them.
        loop->postFromAnyThread([once, status = std::move(status)] {
            // Moved out and emptied before it runs: a second answer finds null and does nothing,
            // and whatever the handler captured, such as a screen, is released after the call. The
            // explicit null is needed because a moved-from std::function has no defined content.
            auto call = std::move(*once);
            *once = nullptr;
            if (call) call(Value::object({{"Status", status}}));
        });
    };
    watchKitSession_->sendMessage(
        message,
        [answer](const Value& reply) {
            // A reply without a text "Status" is still answered, with "", so the waiting screen
            // hears of it and can take its loader down.
            const Value* status = reply.isObject() ? reply.find("Status") : nullptr;
            const std::string* text = status ? status->asText() : nullptr;
            answer(text ? *text : std::string());
        },
        [answer](int errorCode) { answer(errorCode == platform::kWatchPayloadTooLarge ? "7009" : "Error"); });
}

void WatchSessionLink::showConfigureWatchAlert() {
    AppDelegate::shared()->customAlert(localized("Alert"), localized("CONFIGURE_IWATCH_MESSAGE"),
                                       localized("OK_BUTTON_TEXT"));
}

void WatchSessionLink::shareDhkKeyiWatch() {
    checkConnectivityAndSendSyncOrAsyncDataToWatch(SessionChain::watchKeyMessage());
}

// ---------------------------------------------------------------- receiving

void WatchSessionLink::didReceiveMessage(const Value& message, platform::WatchReplyHandler replyHandler) {
    const std::string kind = platform::watchMessageKind(message);
    if (kind == "loginFromiWatch") {
        loginFromWatch();
    } else if (kind == "NOMOBILENUMBERPRESENT") {
        // The session values are main-thread state: the reply is built there
        // while this thread waits, then sent from here.
        Value reply;
        bool held = false;
        // The lambda writes to locals of this thread, which works because the thread stays in this
        // block until the call returns. A false result means no reply was built, and nothing is
        // sent.
        const bool built = platform::MainLoop::mainShared()->invokeAndWait([&reply, &held] {
            reply = SessionChain::watchKeyMessage();
            held = holdsBack(reply);
        });
        if (built && !held && replyHandler) replyHandler(reply);
    }
}

void WatchSessionLink::didReceiveUserInfo(const Value& userInfo) {
    const std::string kind = platform::watchMessageKind(userInfo);
    if (kind == "loginFromiWatch") {
        loginFromWatch();
    } else if (kind == "openIwatch") {
        // The flag is atomic; the delegate was taken on the main thread.
        if (auto delegate = appDelegate_.lock()) delegate->setApplicationIsActiveIwatch(true);
    }
}

// Required by the delegate interface; nothing here depends on how a queued transfer ended.
void WatchSessionLink::didFinishUserInfoTransfer(const Value&, int) {}

void WatchSessionLink::loginFromWatch() {
    // Held weakly because the link may be reset before the main loop gets to the block.
    std::weak_ptr<WatchSessionLink> weak = weak_from_this();
    platform::MainLoop::mainShared()->invokeAndWait([weak] {
        auto self = weak.lock();
        if (!self) return;
        auto application = platform::ui::Application::shared();
        // The reset changes screens, so it runs now only when the app is active; otherwise the
        // request is noted through the delegate for later.
        if (application && application->applicationState() == platform::ui::ApplicationState::Active) {
            self->showPasscodeScreenWhenapplicationLoginIwatch();
        } else {
            AppDelegate::shared()->setIsLoginFromWatch(true);
        }
    });
}

// ---------------------------------------------------------------- log-on reset and clearing

void WatchSessionLink::showPasscodeScreenWhenapplicationLoginIwatch() {
    postOnCenter(kRemoveAllContactAfterLogin);
    auto manager = AppDelegateExtension::sharedManager();
    manager->removeUIPopUpOnLogout();
    manager->dropExternalPayment(PaymentDrop::abandoned);
    auto delegate = AppDelegate::shared();
    // The log-on flag and the device token are cleared before the first screen is chosen, so the
    // log-on screen comes up over an ended session.
    delegate->setIsUserLogin(false);
    Utils::setDeviceTokenId(std::string());
    delegate->applicationFirstLaunchActivity();
}

void WatchSessionLink::clearAllDataFromPhone() {
    if (!platform::WatchSession::isSupported()) return;
    auto store = CoredataConstant::sharedDBManager();
    if (store->holdsAnyRow()) store->clearAlltheData();
}

void WatchSessionLink::removeDataFromIwatch() {
    auto session = platform::WatchSession::defaultSession();
    if (!session) return;
    auto defaults = platform::UserDefaults::standard();
    if (session->isPaired() && session->isWatchAppInstalled()) {
        const std::string current = session->watchDirectoryURL().value_or("");
        const std::string stored = defaults->stringForKey(kWatchDirectoryKey).value_or("");
        // First sight of a watch: its directory is recorded and nothing is cleared, since there is
        // no earlier watch to differ from.
        if (stored.empty()) {
            if (!current.empty()) defaults->setObject(Value(current), kWatchDirectoryKey);
            return;
        }
        // With "A" recorded and "B" found, the store is cleared and "B" recorded, so the next call
        // ends here. With "A" recorded and no directory found, the record goes and the next
        // directory is only recorded.
        if (stored == current) return;
        clearAllDataFromPhone();
        // No directory given counts as a change: the recorded one goes, so the
        // next activation records anew.
        if (current.empty()) {
            defaults->removeObjectForKey(kWatchDirectoryKey);
        } else {
            defaults->setObject(Value(current), kWatchDirectoryKey);
        }
        defaults->synchronize();
        // Posted after the clearing, so a screen that reloads on it reads the emptied store.
        postOnCenter(kReloadWatchData);
        return;
    }
    // No paired watch with the app. The recorded directory stays, so the same directory coming
    // back clears nothing more, while a different one does. The notice is posted even when the
    // store was already empty.
    clearAllDataFromPhone();
    postOnCenter(kReloadWatchData);
}

}  // namespace kesto
