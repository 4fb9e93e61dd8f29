/*
 * Keeps the process-wide provider of owner checks in one locked slot, with two implementations:
 * one that refuses, and one that plays back a queue of outcomes. shared() fills an empty slot with
 * the refusing one, so callers need no set-up. In the scripted one the availability check only
 * looks at the front outcome and the prompt consumes it, so a check and the prompt after it agree
 * unless script() comes between.
 */
#include "platform/LocalAuthentication.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// A machine without a fingerprint reader.
class UnavailableLocalAuthentication : public LocalAuthentication {
public:
    bool canEvaluatePolicy(int, int& errorCode) override {
        errorCode = LocalAuthenticationError::notAvailable;
        return false;
    }
    void evaluatePolicy(int, const std::string&, Reply reply) override {
        if (reply) reply(false, LocalAuthenticationError::notAvailable);
    }
};

// The slot and its mutex are built on the first call, so use during static initialisation works
// too.
Guarded<std::shared_ptr<LocalAuthentication>>& provider() {
    static Guarded<std::shared_ptr<LocalAuthentication>> installed;
    return installed;
}

struct NamedOutcome {
    const char* name;
    ScriptedLocalAuthentication::Outcome outcome;
};

// Read in both directions, by outcomeNamed and nameOf; an outcome without a row here would be
// named "?".
constexpr std::array<NamedOutcome, 6> kOutcomeNames = {{
    {"match", ScriptedLocalAuthentication::Outcome::match},
    {"no-match", ScriptedLocalAuthentication::Outcome::noMatch},
    {"cancelled", ScriptedLocalAuthentication::Outcome::cancelled},
    {"not-enrolled", ScriptedLocalAuthentication::Outcome::notEnrolled},
    {"locked-out", ScriptedLocalAuthentication::Outcome::lockedOut},
    {"not-available", ScriptedLocalAuthentication::Outcome::notAvailable},
}};

}  // namespace

std::shared_ptr<LocalAuthentication> LocalAuthentication::shared() {
    auto& slot = provider();
    MutexLock lock(slot.mutex);
    if (!slot.value) slot.value = std::make_shared<UnavailableLocalAuthentication>();
    // Returns a shared owner, so a caller's provider outlives a later install().
    return slot.value;
}

void LocalAuthentication::install(std::shared_ptr<LocalAuthentication> installed) {
    auto& slot = provider();
    MutexLock lock(slot.mutex);
    slot.value = std::move(installed);
}

bool ScriptedLocalAuthentication::outcomeNamed(const std::string& name, Outcome& outcome) {
    for (const auto& named : kOutcomeNames)
        if (name == named.name) {
            outcome = named.outcome;
            return true;
        }
    // An unknown name leaves `outcome` as the caller set it.
    return false;
}

const char* ScriptedLocalAuthentication::nameOf(Outcome outcome) {
    for (const auto& named : kOutcomeNames)
        if (named.outcome == outcome) return named.name;
    return "?";
}

ScriptedLocalAuthentication::ScriptedLocalAuthentication(Outcome outcome) : outcomes_{outcome} {}

void ScriptedLocalAuthentication::script(std::deque<Outcome> outcomes) {
    MutexLock lock(mutex_);
    // An empty script is ignored: outcomes_ must never be empty, because current() reads its front
    // unchecked.
    if (!outcomes.empty()) outcomes_ = std::move(outcomes);
}

ScriptedLocalAuthentication::Outcome ScriptedLocalAuthentication::current() const { return outcomes_.front(); }

bool ScriptedLocalAuthentication::canEvaluatePolicy(int, int& errorCode) {
    MutexLock lock(mutex_);
    switch (current()) {
        case Outcome::notEnrolled: errorCode = LocalAuthenticationError::notEnrolled; return false;
        case Outcome::lockedOut: errorCode = LocalAuthenticationError::lockout; return false;
        case Outcome::notAvailable: errorCode = LocalAuthenticationError::notAvailable; return false;
        // noMatch and cancelled pass here as well, as they come out only at the prompt.
        default: errorCode = 0; return true;
    }
}

void ScriptedLocalAuthentication::evaluatePolicy(int, const std::string& reason, Reply reply) {
    Outcome outcome;
    {
        // The lock ends before the reply runs, so a reply may call promptsShown() or start another
        // prompt without blocking on its own thread's lock.
        MutexLock lock(mutex_);
        ++prompts_;
        lastReason_ = reason;
        outcome = current();
        // With {noMatch, match} the first prompt fails and each later one succeeds, since the last
        // entry is not popped.
        if (outcomes_.size() > 1) outcomes_.pop_front();
    }
    // A prompt without a reply has still been counted and has used up its outcome.
    if (!reply) return;
    switch (outcome) {
        case Outcome::match: reply(true, 0); break;
        case Outcome::noMatch: reply(false, LocalAuthenticationError::authenticationFailed); break;
        case Outcome::cancelled: reply(false, LocalAuthenticationError::userCancel); break;
        case Outcome::notEnrolled: reply(false, LocalAuthenticationError::notEnrolled); break;
        case Outcome::lockedOut: reply(false, LocalAuthenticationError::lockout); break;
        case Outcome::notAvailable: reply(false, LocalAuthenticationError::notAvailable); break;
    }
}

int ScriptedLocalAuthentication::promptsShown() const {
    MutexLock lock(mutex_);
    return prompts_;
}

std::string ScriptedLocalAuthentication::lastReason() const {
    MutexLock lock(mutex_);
    return lastReason_;
}

}  // namespace platform
