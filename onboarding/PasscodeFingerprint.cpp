// The passcode screen's fingerprint log-on: on a match the log-on goes out
// with a hash of the stored fingerprint token and an empty passcode; on any
// other answer the keyboard opens for the passcode.
#include "onboarding/PasscodeNewViewController.h"
#include "onboarding/TouchIdUnlock.h"

#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/MainLoop.h"
#include "platform/ui/AlertView.h"

namespace kesto {

namespace {

constexpr const char* kSwitchKey = "switchKey";

}  // namespace

void PasscodeNewViewController::callTouchID() {
    if (bridge::userDefaultBool(kSwitchKey).value_or(false)) touchIdSecurityMessage();
    auto app = AppDelegate::shared();
    if (app->isUserLogin()) return;
    if (Utils::getTouchIdTokenFromKeychain().empty()) return;
    if (app->isPhoneDeactivated()) return;
    checkForTouchID();
}

void PasscodeNewViewController::checkForTouchID() {
    TouchIdUnlock::shareInstance()->validateForTouchIdWithCompletionHandler([weak = weakSelf()](bool success) {
        // The answer may come on the platform's thread.
        platform::MainLoop::main().post([weak, success] {
            auto self = weak.lock();
            if (!self) return;
            if (!success) {
                self->showKeyboard();
                return;
            }
            // A log-on is under way already (the second one after the terms
            // were accepted): the fingerprint starts no other beside it.
            if (self->isWebServiceCalling_ || self->isForTermsAccepted_) return;
            self->withRequestToken([weak] {
                if (auto screen = weak.lock()) screen->loginFromTouchId(true);
            });
            self->hideKeyBoard();
        });
    });
}

void PasscodeNewViewController::touchIdSecurityMessage() {
    if (!bridge::userDefaultBool(kSwitchKey).value_or(false)) return;
    bridge::setUserDefaultBool(kSwitchKey, false);
    (void)Utils::removePinFromKeychain();
    AppDelegate::shared()->clearStoredData();
    showSharedAlert(bridge::localized("MESSAGES_TEXT"), bridge::localized("TOUCHID_SECURITY_MESSAGE_TEXT"),
                    bridge::localized("OK_BUTTON_TEXT"), {});
}

}  // namespace kesto
