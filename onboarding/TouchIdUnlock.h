#pragma once
// Fingerprint log-on: the phone's fingerprint check with its error alerts, and
// switching the feature on and off at the back end (newer road, Touch ID
// enable/disable). Switching on proves the passcode without sending it: a
// keyed hash of the enciphered passcode under a fresh client nonce. The back
// end answers with the fingerprint token (enciphered), which the caller keeps
// in the keychain; the passcode screen logs on with a hash of it.
//
// One shared instance serves the fingerprint check (`shareInstance`); the
// requests are class operations. The check's handler may run on any thread;
// its alerts are shown from the main loop. Also the shell's `TouchIdServer`,
// so the tab screens can switch off a token dropped on the phone.
#include "shell/FeatureScreens.h"

#include "backend/road/ResponseCompletion.h"

#include <functional>
#include <memory>
#include <string>

namespace kesto {

class TouchIdUnlock : public TouchIdServer {
public:
    static std::shared_ptr<TouchIdUnlock> shareInstance();

    // Runs the fingerprint check. When the phone cannot check fingerprints the
    // token is dropped, its switch-off at the back end is flagged, an alert
    // asks to enrol fingers, and `handler` is not called (a log-on waits for
    // the passcode). Otherwise `handler` hears whether the fingerprint matched,
    // after the failure's alert (none for a cancel) was scheduled.
    void validateForTouchIdWithCompletionHandler(std::function<void(bool success)> handler);
    // Nothing in the app calls it.
    void showTouchidAutheticationError(const std::string& text);
    bool canAuthenticateByTouchId() const;
    // The alert text key of a failed check's error code; "" for none.
    static std::string alertKeyForError(int errorCode);

    // Switches the fingerprint log-on on with the typed passcode; the
    // response's result is a `TouchId` with the enciphered token.
    static void authenticateTouchIdWithPIN(const std::string& passcode, ResponseCompletion completion);

    // ---- TouchIdServer: switches the fingerprint log-on off at the back end;
    // the caller clears the token on success.
    void disableTouchIdWithCompletionHandler(ResponseCompletion completion) override;
};

}  // namespace kesto
