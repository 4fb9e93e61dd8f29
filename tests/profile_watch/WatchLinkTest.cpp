// The watch link: the two ways of sending, what the watch sends (answered on
// the link's own thread), and the clearing of the phone's watch data when the
// watch app is gone or the watch changed.
#include "tests/profile_watch/WatchFixture.h"

#include "backend/road/DeletionHold.h"
#include "foundation/Utils/KeychainItems.h"
#include "model/P2pUser.h"
#include "shell/ShellServices.h"

#include <atomic>
#include <thread>

namespace kesto::testing {
namespace {

using platform::Value;
using WatchLinkTest = WatchFixture;

// The smallest message the link handles: just a kind under "dataType". An empty `kind` still gives
// an object with that key, unlike the objects built by hand below, which lack it.
Value message(const std::string& kind) { return Value::object({{"dataType", kind}}); }

// Lists what still waits for an unreachable watch, in queue order. A message with no "dataType"
// shows up as an empty string, the same as one with an empty kind.
std::vector<std::string> queuedKinds(platform::WatchSession& session) {
    std::vector<std::string> kinds;
    for (const auto& transfer : session.outstandingUserInfoTransfers())
        kinds.push_back(platform::watchMessageKind(transfer->userInfo()));
    return kinds;
}

TEST_F(WatchLinkTest, FireAndForgetGoesOutAtOnceOrWaitsAsTheNewestTransferOfItsKind) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    EXPECT_TRUE(watch->activated());

    // The watch is reachable, so the message goes directly; the empty queue shows that it was not
    // also left as a transfer, which would reach the watch a second time.
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("keyPress"));
    watch->drain();
    EXPECT_EQ(watch->receivedKinds(), std::vector<std::string>{"keyPress"});
    EXPECT_TRUE(queuedKinds(*watch).empty());

    watch->setReachable(false);
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("InactivityLogout"));
    // Each keyPress takes the place of the waiting one, so three sends leave one transfer. The
    // InactivityLogout is of another kind and keeps its place in front.
    for (int i = 0; i < 3; ++i) link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("keyPress"));
    EXPECT_EQ(queuedKinds(*watch), (std::vector<std::string>{"InactivityLogout", "keyPress"}));

    // A transfer without a kind is replaced only by another without a kind.
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(Value::object({{"x", "1"}}));
    // A missing kind and an empty one are treated alike: these three sends, with "x" 1, an empty
    // kind and "x" 2, leave one transfer.
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message(""));
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(Value::object({{"x", "2"}}));
    EXPECT_EQ(queuedKinds(*watch), (std::vector<std::string>{"InactivityLogout", "keyPress", ""}));

    // No watch app: dropped without a word.
    watch->setWatchAppInstalled(false);
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("DHKey"));
    // The app is installed again before the queue is counted; still three transfers, so the DHKey
    // message was dropped and not held back for later.
    watch->setWatchAppInstalled(true);
    EXPECT_EQ(queuedKinds(*watch).size(), 3u);
    watch->deliverQueuedTransfers();
    // The first keyPress went directly while the watch was reachable; the other three come from
    // the queue in the order they waited.
    EXPECT_EQ(watch->receivedKinds(), (std::vector<std::string>{"keyPress", "InactivityLogout", "keyPress", ""}));
}

TEST_F(WatchLinkTest, ASendWithReplyHearsTheWatchOnceOnTheMainThread) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    struct Case {
        platform::ScriptedWatchSession::Answer answer;
        std::string status;
    };
    // With error code 0 the status is passed on as it is, even when empty. A code set takes its
    // place: a too large payload is heard as "7009", so that a screen can give it its own text,
    // and another code such as 7014 becomes plain "Error".
    const Case cases[] = {
        {{"Success", 0, false}, "Success"},
        {{"Failure", 0, false}, "Failure"},
        {{"", 0, false}, ""},
        {{"", platform::kWatchPayloadTooLarge, false}, "7009"},
        {{"", 7014, false}, "Error"},
    };
    for (const auto& c : cases) {
        watch->script("SyncFavoriteMessage", {c.answer});
        // The answers are collected in a list rather than a flag, so that a second call of the
        // callback would show.
        std::vector<std::string> heard;
        bool onMain = false;
        link->sendSyncronousDatatoWatchWithCallback(message("SyncFavoriteMessage"), [&](const Value& reply) {
            heard.push_back(reply.find("Status") ? reply.find("Status")->describe() : "(none)");
            onMain = platform::MainLoop::isMainThread();
        });
        // The main loop has not run since the send, so an answer already here would mean the
        // callback was called from inside the send or from another thread.
        EXPECT_TRUE(heard.empty()) << "answered before the watch replied";
        ASSERT_TRUE(runUntil([&] { return !heard.empty(); })) << c.status;
        // After the first answer the watch and the loop are run until nothing is left, which gives
        // a wrong second answer the chance to arrive before the list is compared. It also keeps a
        // late callback from touching these locals after the round has ended.
        watch->drain();
        platform::MainLoop::main().runUntilIdle();
        EXPECT_EQ(heard, std::vector<std::string>{c.status});
        EXPECT_TRUE(onMain);
    }
}

TEST_F(WatchLinkTest, TheSessionValuesAreAnsweredFromTheLinksThreadWithSixKeys) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    // The period is set as 5 and the watch is told "300", five times sixty, so the link converts
    // it before answering.
    Utils::setInactivityTimeoutPeriod(5);
    Utils::setSHA512EncryptedKey(std::string("a2V5"));
    Utils::setMobileNumberInKeychain(std::string("98765432"));
    // The main thread keeps writing the session values while the watch asks.
    std::atomic<bool> done = false;
    watch->sendToPhone(message("NOMOBILENUMBERPRESENT"), true);
    // The condition runs on the main thread on each check and writes the key while the link's own
    // thread may be reading it, so unguarded access could show up here. It writes the same value
    // again, so the expected answer stays the same.
    ASSERT_TRUE(runUntil([&] {
        Utils::setSHA512EncryptedKey(std::string("a2V5"));
        done = !watch->phoneReplies().empty();
        return done.load();
    }));
    const auto reply = watch->phoneReplies().front();
    ASSERT_TRUE(reply.isObject());
    // Exactly six: dataType, inactivityTimeOut, MobileNumber, DHKey, DeviceID and
    // NotificationToken. A further value sent to the watch would fail here.
    EXPECT_EQ(reply.count(), 6u);
    EXPECT_EQ(reply.find("dataType")->describe(), "DHKey");
    EXPECT_EQ(reply.find("inactivityTimeOut")->describe(), "300");
    EXPECT_EQ(reply.find("MobileNumber")->describe(), "98765432");
    EXPECT_EQ(reply.find("DHKey")->describe(), "a2V5");
    // For these two it is enough that the key is present; the test sets no value for them.
    for (const char* key : {"DeviceID", "NotificationToken"}) EXPECT_NE(reply.find(key), nullptr) << key;

    // Other kinds get no reply.
    watch->sendToPhone(message("whatever"), true);
    watch->sendToPhone(Value::object({{"x", "1"}}), true);
    watch->drain();
    EXPECT_EQ(watch->phoneReplies().size(), 1u);
}

// While the deletion of her profile is under way the watch hears nothing but
// the message that tells it to clear her data: no way of sending lets her
// session values (her number) through, nor does the reply to the watch's ask.
TEST_F(WatchLinkTest, WhileHerDeletionIsUnderwayOnlyTheClearingReachesTheWatch) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    Utils::setSHA512EncryptedKey(std::string("a2V5"));
    Utils::setMobileNumberInKeychain(std::string("98765432"));
    // The mark is set directly in the defaults, after the link was activated, so the link has to
    // look at it when sending and not just at the start.
    platform::UserDefaults::standard()->setBool(true, DeletionHold::kUnderwayKey);

    // The reachable round comes first, so its clearing goes directly and the queue stays empty;
    // the second round then leaves its clearing as the single waiting transfer.
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        watch->setReachable(reachable);
        link->shareDhkKeyiWatch();
        link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("SyncFavoriteMessage"));
        link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message(WatchSessionLink::kClearAllData));
    }
    watch->setReachable(true);
    // These are the remaining ways of sending, tried while the watch is reachable, where nothing
    // but the mark can hold them back.
    link->sendSyncronousDatatoWatch(message("DHKey"));
    link->sendMessagetoWatch(message("DHKey"));
    bool heard = false;
    link->sendSyncronousDatatoWatchWithCallback(message("SyncFavoriteMessage"), [&](const Value&) { heard = true; });
    EXPECT_EQ(queuedKinds(*watch), std::vector<std::string>{"clearAllData"});
    watch->deliverQueuedTransfers();
    watch->drain();
    watch->sendToPhone(message("NOMOBILENUMBERPRESENT"), true);
    // The question passes through the link's thread and perhaps the main loop. Both are run until
    // idle, and the watch once more, before the checks that nothing came; otherwise they could
    // pass simply by looking too early.
    watch->drain();
    platform::MainLoop::main().runUntilIdle();
    watch->drain();
    // Two clearings: one sent directly in the reachable round and one delivered from the queue.
    EXPECT_EQ(watch->receivedKinds(), (std::vector<std::string>{"clearAllData", "clearAllData"}));
    EXPECT_TRUE(watch->phoneReplies().empty());
    // A send held back by the mark does not call its callback at all, not even with an error, so a
    // caller must not count on an answer during a deletion.
    EXPECT_FALSE(heard);

    // The mark gone, the watch hears the phone again.
    platform::UserDefaults::standard()->removeObjectForKey(DeletionHold::kUnderwayKey);
    // The same link is used without a new activation, so removing the mark is enough to let
    // messages through.
    link->shareDhkKeyiWatch();
    watch->drain();
    EXPECT_EQ(watch->receivedKinds().back(), "DHKey");
}

TEST_F(WatchLinkTest, TheWatchReportsItsAppOpenedAndALogOnRequestWhileInTheBackgroundIsKept) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    auto delegate = AppDelegate::shared();
    EXPECT_FALSE(delegate->applicationIsActiveIwatch());
    // This message comes as a transfer, while the log-on request below comes as a direct message
    // that asks for a reply; the link has to take in both.
    watch->transferToPhone(message("openIwatch"));
    watch->drain();
    EXPECT_TRUE(delegate->applicationIsActiveIwatch());

    // No application is active: the request is kept for the next activation.
    EXPECT_FALSE(ShellServices::shared().sessionPresence->logOnAskedByWatch());
    watch->sendToPhone(message("loginFromiWatch"), true);
    // The request arrives on the link's thread, so the main loop is run until it is recorded. It
    // gets no reply, although the watch asked for one.
    ASSERT_TRUE(runUntil([&] { return ShellServices::shared().sessionPresence->logOnAskedByWatch(); }));
    watch->drain();
    EXPECT_TRUE(watch->phoneReplies().empty());
}

TEST_F(WatchLinkTest, AChangedOrMissingWatchAppClearsThePhonesWatchDataAndTellsTheScreens) {
    auto link = WatchSessionLink::shared();
    ASSERT_TRUE(link->activateWatchSession());
    auto store = CoredataConstant::sharedDBManager();
    auto defaults = platform::UserDefaults::standard();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Counts the reload notices among all names posted since the test began, so the expected
    // numbers add up: 0, 1, 3 and 4.
    auto reloads = [&] {
        int n = 0;
        for (const auto& name : center.postedNames()) n += name == WatchSessionLink::kReloadWatchData;
        return n;
    };
    store->saveMessageList({"On my way"});

    // First activation with the app installed: recorded, nothing cleared.
    link->removeDataFromIwatch();
    EXPECT_EQ(defaults->stringForKey(WatchSessionLink::kWatchDirectoryKey), "file:///watch/1/companion/1");
    EXPECT_TRUE(store->holdsAnyRow());
    // The directory is the one just recorded, so the second call neither clears nor tells the
    // screens.
    link->removeDataFromIwatch();
    EXPECT_EQ(reloads(), 0);

    // Another watch: cleared, recorded anew, the screens told.
    watch->setWatchDirectoryURL("file:///watch/2/companion/1");
    link->removeDataFromIwatch();
    EXPECT_FALSE(store->holdsAnyRow());
    EXPECT_EQ(defaults->stringForKey(WatchSessionLink::kWatchDirectoryKey), "file:///watch/2/companion/1");
    EXPECT_EQ(reloads(), 1);

    // The watch app removed: cleared and told each time, the record kept.
    store->saveMessageList({"Later"});
    watch->setWatchAppInstalled(false);
    link->removeDataFromIwatch();
    // The second call finds an empty store and still tells the screens: 1 + 2 = 3 notices.
    link->removeDataFromIwatch();
    EXPECT_FALSE(store->holdsAnyRow());
    EXPECT_EQ(reloads(), 3);
    // The record stays while the app is missing, so a later call can still compare the directory
    // with watch 2.
    EXPECT_EQ(defaults->stringForKey(WatchSessionLink::kWatchDirectoryKey), "file:///watch/2/companion/1");

    // No directory given although one is recorded: a change; the record goes.
    watch->setWatchAppInstalled(true);
    watch->setWatchDirectoryURL(std::nullopt);
    store->saveMessageList({"Again"});
    link->removeDataFromIwatch();
    EXPECT_FALSE(store->holdsAnyRow());
    // With the record gone, a directory given later would again be a first activation and not a
    // change.
    EXPECT_FALSE(defaults->stringForKey(WatchSessionLink::kWatchDirectoryKey).has_value());
    EXPECT_EQ(reloads(), 4);
}

TEST_F(WatchLinkTest, APhoneWithoutWatchSupportSendsNothingAndClearsNothing) {
    // The session is taken away before the link is first used. The fixture still holds the
    // scripted watch, so the last check can show that nothing reached it.
    platform::WatchSession::install(nullptr);
    auto link = WatchSessionLink::shared();
    EXPECT_FALSE(link->activateWatchSession());
    EXPECT_FALSE(link->isWatchKitSessionAvailable());
    CoredataConstant::sharedDBManager()->saveMessageList({"Kept"});
    link->checkConnectivityAndSendSyncOrAsyncDataToWatch(message("keyPress"));
    link->removeDataFromIwatch();
    // Even the explicit clearing leaves the row in place when the phone has no watch session, as
    // does the check for a changed watch above it.
    link->clearAllDataFromPhone();
    EXPECT_TRUE(CoredataConstant::sharedDBManager()->holdsAnyRow());
    EXPECT_TRUE(watch->received().empty());
}

}  // namespace
}  // namespace kesto::testing
