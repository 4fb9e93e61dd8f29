/*
 * Wraps the phone's biometric check and the two back-end requests that switch fingerprint log-on
 * on and off. The check answers through a handler, and its failures become alert keys shown by
 * tasks posted to the main loop. Both requests get a data handler from the factory and report
 * through a completion; if nothing can be sent, that completion runs before the method returns,
 * with a failed response. No token is stored here: the check may drop one, and the rest is the
 * caller's part.
 */
#include "onboarding/TouchIdUnlock.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

#include "backend/application/TouchId.h"
#include "backend/road/ApplicationDataAccess.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "backend/road/Response.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"

#include "platform/LocalAuthentication.h"
#include "platform/MainLoop.h"

namespace kesto {

namespace {

constexpr const char* kDeleteRequiredKey = "TOUCHID_TOKEN_KEY_DELETE_REQUIRED_FROM_SERVER";
constexpr int kApplicationHandler = 1;

void alertOnMain(const std::string& key) {
    // The key is captured by value, since the task may run after the caller's string is gone.
    platform::MainLoop::main().post([key] {
        AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized(key),
                                           bridge::localized("OK_BUTTON_TEXT"));
    });
}

// The answer of a request that could not be sent: no success, no token.
std::shared_ptr<Response> notSent() { return Response::initWithEmptyResult(std::make_shared<TouchId>()); }

}  // namespace

std::shared_ptr<TouchIdUnlock> TouchIdUnlock::shareInstance() {
    static const auto instance = std::make_shared<TouchIdUnlock>();
    return instance;
}

// Two codes can share a text: userFallback and notAvailable both give TOUCH_ID_NOT_AVAILABLE_TEXT.
std::string TouchIdUnlock::alertKeyForError(int errorCode) {
    namespace error = platform::LocalAuthenticationError;
    switch (errorCode) {
        case error::notEnrolled: return "TOUCH_ID_NOT_ENROLLED_TEXT";
        case error::notAvailable: return "TOUCH_ID_NOT_AVAILABLE_TEXT";
        case error::passcodeNotSet: return "PASSCODE_IS_NOT_SET_TEXT";
        case error::userFallback: return "TOUCH_ID_NOT_AVAILABLE_TEXT";
        case error::authenticationFailed: return "AUTHENTICATION_FAILED_TEXT";
        default: return "";  // cancelled by the customer or the system, and the rest: no alert
    }
}

void TouchIdUnlock::validateForTouchIdWithCompletionHandler(std::function<void(bool success)> handler) {
    auto check = platform::LocalAuthentication::shared();
    int cannot = 0;
    if (!check->canEvaluatePolicy(platform::LocalAuthentication::kPolicyBiometrics, cannot)) {
        // All of this waits for the main loop, so the token may still be in the keychain when this
        // method returns. The flag is written whatever the reset returned.
        platform::MainLoop::main().post([] {
            (void)Utils::resetTouchIdTokenInKeyChain();
            bridge::setUserDefaultBool(kDeleteRequiredKey, true);
            bridge::synchronizeUserDefaults();
            AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"),
                                               bridge::localized("PLEASE_ENROLL_FINGERS_WITH_TOUCH_ID"),
                                               bridge::localized("OK_BUTTON_TEXT"));
        });
        return;
    }
    check->evaluatePolicy(platform::LocalAuthentication::kPolicyBiometrics, bridge::localized("UNLOCK_KESTO"),
                          [handler = std::move(handler)](bool success, int errorCode) {
                              // The handler is called after either outcome; a cancelled check,
                              // whose key is "", reaches it with false and no alert.
                              if (!success) {
                                  const std::string key = alertKeyForError(errorCode);
                                  if (!key.empty()) alertOnMain(key);
                              }
                              if (handler) handler(success);
                          });
}

void TouchIdUnlock::showTouchidAutheticationError(const std::string& text) {
    AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), text, bridge::localized("OK_BUTTON_TEXT"));
}

bool TouchIdUnlock::canAuthenticateByTouchId() const {
    int cannot = 0;
    return platform::LocalAuthentication::shared()->canEvaluatePolicy(platform::LocalAuthentication::kPolicyBiometrics,
                                                                      cannot);
}

void TouchIdUnlock::authenticateTouchIdWithPIN(const std::string& passcode, ResponseCompletion completion) {
    auto handler = P2PDataHandlerFactory::createApplictionDataHandlerForType(kApplicationHandler);
    const auto nonce = Utils::generateRandomData(32);
    // A failed step yields nothing and the hash is made only when both inputs exist, so the one
    // test of touchToken below covers nonce, cipher and hash.
    const Text clientNonce = nonce ? Utils::encryptKeyData(*nonce) : std::nullopt;
    const auto message = Utils::encryptDataToData(passcode);
    Text touchToken;
    // The hash takes the characters of the enciphered nonce, not the 32 raw bytes, and that same
    // string goes out with it, so the two must change together.
    if (clientNonce && message)
        touchToken = AppDelegate::shared()->doHmacSha512ToString(*message, Bytes(clientNonce->begin(), clientNonce->end()));
    // Without a nonce or an enciphered passcode nothing goes out ("(null)"
    // would only be refused); the caller hears a failed response.
    if (!handler || !touchToken) {
        // Runs synchronously, so a caller must raise its busy flag before calling: one raised
        // afterwards would stay up.
        if (completion) completion(notSent());
        return;
    }
    handler->authenticateTouchIdFromServerWithPin(touchToken, clientNonce, std::move(completion));
}

// Needs no passcode, and leaves the keychain alone.
void TouchIdUnlock::disableTouchIdWithCompletionHandler(ResponseCompletion completion) {
    auto handler = P2PDataHandlerFactory::createApplictionDataHandlerForType(kApplicationHandler);
    if (!handler) {
        if (completion) completion(notSent());
        return;
    }
    handler->disableTouchIdFromServerWithCompletionHandler(std::move(completion));
}

}  // namespace kesto
