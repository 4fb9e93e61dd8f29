#pragma once
// The session chain: before the back end answers any business call the app
// must hold a channel key agreed with the server (Diffie-Hellman on big
// integers, then PBKDF2) and a session token. Four steps over the older request
// road, each started from the answer of the one before: open the key-exchange
// channel (skipped while a channel key is held), finalize it, request the token
// (which also carries the forced-update answer), fetch the configuration; then
// the first screen is chosen.
//
// The values it produces live in the session values (Utils); the application
// delegate's side (loader, alerts, flags, first screen, watch link, inter-app
// coordinator) is reached through SessionHost and AppDelegateServices. The
// channel key is committed only once the server has confirmed the exchange
// (finalize answered 9000); until then it is held here, and a failed finalize
// drops it, so the next run opens a new channel.
//
// One instance lives on the application delegate for the process (made with
// std::make_shared); each step makes its own service object. A run ends at its
// first failure and is never retried by itself. One channel is agreed at a
// time: the server keeps one channel for the device, so two agreements at once
// could leave the phone holding one key and the server the other, and every
// later call of the session refused. A run started while a channel is being
// agreed waits for that agreement and goes on from it (with its key, to its
// own token; after a failure, with an agreement of its own). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Types.h"
#include "platform/Value.h"
#include "backend/road/CallOutcome.h"

namespace kesto {

class SessionChain : public std::enable_shared_from_this<SessionChain> {
public:
    // The chain's completion: runs only after a good token reply, always on a
    // later turn of the main loop. May be empty.
    using Completion = std::function<void()>;

    // Bounds on the server's "length" (bits) and on the prime's size; values
    // outside them fail the step instead of sizing a huge or tiny exponent.
    static constexpr int32_t kMinimumLength = 512;
    static constexpr int32_t kMaximumLength = 8192;
    static constexpr int kForcedUpdateAlertTag = 100101;

    // Step 1, with the loader.
    void openChannelforDHA(Completion block);
    void openChannelforDHA(bool indicator, Completion block);
    // The channel key text: Base64 of 32 bytes of PBKDF2-HMAC-SHA1 (256 rounds)
    // of the secret's decimal text under the salt; nil when derivation fails.
    static Text generateSecretKey(const std::string& secret, const Bytes& salt);
    // Step 2.
    // Nothing in the app calls it.
    void finalizeChannelwithCnonce(const Text& cnonce, Completion block);
    void finalizeChannelWithBlock(bool indicator, const Text& cnonce, Completion block);
    // Step 3; with `configure` a good token leads on to step 4.
    void getRequestToken(bool configure, Completion block);
    void getRequestToken(bool configure, bool indicator, Completion block);
    // Step 4.
    void getConfigParams();
    void getConfigParams(bool indicator);

    // The watch's "DHKey" message: the channel key, the device, the kept
    // mobile number and push token, and the idle period. With no number kept
    // (no customer on this phone, as after a deletion) the channel key and
    // the push token are left empty too.
    static platform::Value watchKeyMessage();

    // The channel key derived in step 1 and waiting for the server's
    // confirmation (nil when none waits).
    const Text& pendingChannelKey() const { return pendingChannelKey_; }
    // A channel is being agreed (step 1 or 2 is on its way), and how many runs wait for it.
    // Nothing in the app calls them.
    bool isAgreeingChannel() const { return agreeing_; }
    size_t runsWaitingForChannel() const { return waitingForChannel_.size(); }

private:
    void openChannelAnswered(Completion block, const CallOutcome& answer);
    void finalizeAnswered(bool indicator, Completion block, const CallOutcome& answer);
    void tokenAnswered(bool configure, bool indicator, Completion block, const CallOutcome& answer);
    void configAnswered(const CallOutcome& answer);
    // Steps 5 to 10 of the open-channel answer; the cnonce, or nullopt after
    // reporting a failure.
    std::optional<std::string> agreeChannelKey(int32_t length, const Text& prime, const Text& generator,
                                               const Text& serverKey);

    static bool isMerchantAppWaiting();
    void offlineFailure() const;
    // An error or a status other than 200.
    void transportFailure(const CallOutcome& outcome) const;
    // The reply's code is not 9000; an unreadable reply (8787) shows the
    // server-error alert.
    void serviceCodeFailure(int32_t code) const;
    static void serverErrorAlert();
    // A step that could not be made locally (no random bytes, no key).
    void localFailure() const;
    // Reports a step whose request could not be sent at all, which no answer
    // will ever end.
    void notSent(bool sent) const;
    static void hideLoader();
    void sendKeyMessageToWatch() const;
    // The agreement under way ended, agreed or failed (its failure already
    // reported): the runs that waited for it go on.
    void channelAgreementEnded();

    Text pendingChannelKey_;
    bool agreeing_ = false;
    std::vector<std::pair<bool, Completion>> waitingForChannel_;  // each run's loader choice and completion
};

}  // namespace kesto
