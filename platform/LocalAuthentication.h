#pragma once
// The phone's own check of its owner (the fingerprint prompt): whether it can
// run at all, and the prompt itself with its answer. Error codes use the
// platform's numbering: -1 not matched, -2 cancelled by the user, -3 fallback
// chosen, -4 cancelled by the system, -5 no device passcode, -6 not available,
// -7 no fingerprints enrolled, -8 locked out after too many misses.
//
// One provider serves the process (`shared`); it is installed at start-up or by
// a test. This machine has no fingerprint reader, so the default provider
// cannot evaluate (-6). `ScriptedLocalAuthentication` answers as a test or the
// simulated device scripts it. The reply may arrive on any thread.
#include <deque>
#include <functional>
#include <memory>
#include "platform/ThreadSafety.h"
#include <mutex>
#include <string>

namespace platform {

namespace LocalAuthenticationError {
inline constexpr int authenticationFailed = -1;
inline constexpr int userCancel = -2;
inline constexpr int userFallback = -3;
inline constexpr int systemCancel = -4;
inline constexpr int passcodeNotSet = -5;
inline constexpr int notAvailable = -6;
inline constexpr int notEnrolled = -7;
inline constexpr int lockout = -8;
}  // namespace LocalAuthenticationError

class LocalAuthentication {
public:
    // Device owner authentication with biometrics.
    static constexpr int kPolicyBiometrics = 1;
    using Reply = std::function<void(bool success, int errorCode)>;

    virtual ~LocalAuthentication() = default;
    // True when the policy can be evaluated; otherwise `errorCode` says why.
    virtual bool canEvaluatePolicy(int policy, int& errorCode) = 0;
    // Shows the prompt with `reason`; `reply` hears the outcome once (error
    // code 0 on success).
    virtual void evaluatePolicy(int policy, const std::string& reason, Reply reply) = 0;

    static std::shared_ptr<LocalAuthentication> shared();
    // nullptr puts the default provider back.
    static void install(std::shared_ptr<LocalAuthentication> provider);
};

// Answers from a script: each prompt takes the next outcome, the last one
// repeating. "Not enrolled" and "locked out" are answered by the availability
// check, as the phone does; the rest by the prompt. The prompts shown and the
// reasons given are kept for the script's reader.
class ScriptedLocalAuthentication : public LocalAuthentication {
public:
    enum class Outcome { match, noMatch, cancelled, notEnrolled, lockedOut, notAvailable };
    // "match", "no-match", "cancelled", "not-enrolled", "locked-out", "not-available".
    static bool outcomeNamed(const std::string& name, Outcome& outcome);
    static const char* nameOf(Outcome outcome);

    explicit ScriptedLocalAuthentication(Outcome outcome = Outcome::match);
    void script(std::deque<Outcome> outcomes);

    bool canEvaluatePolicy(int policy, int& errorCode) override;
    void evaluatePolicy(int policy, const std::string& reason, Reply reply) override;

    int promptsShown() const;
    std::string lastReason() const;

private:
    Outcome current() const KESTO_REQUIRES(mutex_);

    mutable Mutex mutex_;
    std::deque<Outcome> outcomes_ KESTO_GUARDED_BY(mutex_);
    int prompts_ KESTO_GUARDED_BY(mutex_) = 0;
    std::string lastReason_ KESTO_GUARDED_BY(mutex_);
};

}  // namespace platform
