// The passcode screen's change, recovery and verify requests: the current
// passcode checked (mode 3) before a new one is chosen and sent with it
// (mode 6), the profile reactivated with a new passcode after a card or BankID
// check (mode 8) and logged on with it, and a passcode checked for a delegate
// (mode 9).
#include "onboarding/PasscodeNewViewController.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "backend/profile/ProfileServiceAccess.h"
#include "backend/profile/ReactiveProfileParser.h"
#include "backend/profile/UpdatePINParser.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

namespace kesto {

namespace {


}  // namespace

// The general failure alert for the requests of this screen, the log-on among them. It changes
// neither the entry nor isWebServiceCalling_, so each caller puts those in order itself.
void PasscodeNewViewController::showServerErrorAlert() {
    AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("SERVER_PROCESSING_ERROR"),
                                       bridge::localized("OK_BUTTON_TEXT"));
}

// True only when a reply came whose body can be parsed. Otherwise the failure is dealt with
// completely here, alert and cleared entry, and the caller just returns. Callers ask
// reachesCaller() first, so an answer that is not meant for them never gets this far.
bool PasscodeNewViewController::repliedElseAlert(const CallOutcome& answer) {
    if (answer.isReplied()) return true;
    // A failure already reported on the way here must not bring up a second alert.
    if (!answer.isReportedByRoad()) showServerErrorAlert();
    clearEntry();
    return false;
}

// ---- modes 3 and 9 -----------------------------------------------------------

void PasscodeNewViewController::validateTypedPasscode() {
    Utils::checkNetworkConnection();
    // The mode is read when the request goes out and travels with the callback, so the answer is
    // routed by what was asked, whatever selectScreen_ says by then.
    const bool verifyOnly = selectScreen_ == PasscodeMode::confirmAction;
    isWebServiceCalling_ = true;  // the typed passcode is fixed until the answer
    auto service = std::make_shared<ProfileServiceAccess>();
    service->validatePINForTokenID(Utils::getTokenID(), Utils::encryptData(controls_.passcodeView->mutablePasscode()),
                                   Utils::encryptData(Utils::getMobileNumberFromKeychain()),
                                   [weak = weakSelf(), verifyOnly](const CallOutcome& answer) {
                                       // The callback holds the screen weakly: if the screen has
                                       // gone before the answer comes, the answer is dropped.
                                       auto self = weak.lock();
                                       if (!self) return;
                                       if (verifyOnly) self->verifiedPasscodeAnswered(answer);
                                       else self->currentPasscodeAnswered(answer);
                                   });
}

void PasscodeNewViewController::currentPasscodeAnswered(const CallOutcome& answer) {
    // Lowered ahead of the early returns, so that no kind of answer leaves the screen marked as
    // waiting.
    isWebServiceCalling_ = false;
    if (!answer.reachesCaller() || !repliedElseAlert(answer)) return;
    // The passcode check is answered in the same form as the change, so one parser serves both;
    // only the status code is taken from it.
    const int32_t code = UpdatePINParser().parseJSONResponse(answer.body());
    if (code == ReplyCode::success) {
        // Copied before clearEntry() below empties the dots. updatePasscode() sends it later as
        // the passcode to be replaced.
        existingPIN_ = controls_.passcodeView->mutablePasscode();
        // No other controller is pushed: the same screen goes on in another mode, and the
        // animation on the navigation view makes the change look like a new page.
        if (auto nav = navigationController()) nav->view()->layer().addAnimation(showPushAnimationFromRight(), "animation");
        selectScreen_ = PasscodeMode::changeNew;
        lblSuggestion_->setHidden(false);
        setLine("ENTER_NEW_PIN_TITLE");
        clearEntry();
        controls_.passcodeView->hideRoundBorder();
        controls_.wrongPasswordLabel->setHidden(true);
        return;
    }
    // These two codes also end the session. The error line and the clearing below follow for them
    // as for any other refusal.
    if (code == ReplyCode::passcodeLocked || code == ReplyCode::profileInactive) {
        Utils::showErrorMessage(code);
        AppDelegateExtension::sharedManager()->logoutApplication();
    }
    // A code without a text of its own gives an empty error line.
    showError(Utils::getErrorMessage(code).value_or(""));
    clearEntry();
}

// The end of a passcode check made for a delegate: a success is handed on together with the typed
// passcode, a refusal is shown under the dots and the customer may type again.
void PasscodeNewViewController::verifiedPasscodeAnswered(const CallOutcome& answer) {
    isWebServiceCalling_ = false;
    if (!answer.reachesCaller() || !repliedElseAlert(answer)) return;
    const int32_t code = UpdatePINParser().parseJSONResponse(answer.body());
    if (code != ReplyCode::success) {
        showError(Utils::getErrorMessage(code).value_or(""));
        clearEntry();
        return;
    }
    // A copy, because the field's own string is emptied below. The delegate is held weakly; if it
    // has gone, nobody is told, but the digits are emptied all the same.
    const std::string typed = controls_.passcodeView->mutablePasscode();
    if (auto delegate = delegate_.lock()) delegate->passCodeVerifiedWithObject(strongSelf(), typed);
    // The typed passcode is not kept; the dots are left as they are.
    controls_.passcodeView->mutablePasscode().clear();
    // The hidden field has a text of its own apart from the string in the dots view, so it is
    // emptied separately.
    controls_.dummyTextField->setText("");
}

// ---- mode 6 ------------------------------------------------------------------

void PasscodeNewViewController::updatePasscode() {
    Utils::checkNetworkConnection();
    isWebServiceCalling_ = true;
    auto service = std::make_shared<ProfileServiceAccess>();
    // The new passcode comes from the dots and the old one from existingPIN_, which
    // currentPasscodeAnswered() fills. A successful check of the current passcode must therefore
    // come before this call.
    service->updatePINForTokenID(Utils::getTokenID(), Utils::encryptData(controls_.passcodeView->mutablePasscode()),
                                 Utils::encryptData(existingPIN_), [weak = weakSelf()](const CallOutcome& answer) {
                                     if (auto self = weak.lock()) self->updatePasscodeAnswered(answer);
                                 });
}

void PasscodeNewViewController::updatePasscodeAnswered(const CallOutcome& answer) {
    isWebServiceCalling_ = false;
    if (!answer.reachesCaller() || !repliedElseAlert(answer)) return;
    const int32_t code = UpdatePINParser().parseJSONResponse(answer.body());
    // On a refusal existingPIN_ is left as it is, so another new passcode can be typed without the
    // current one being checked again.
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        clearEntry();
        return;
    }
    trackWebTrendEventsWithEventDescription("Edit pin code", "Pin code updated", 11);
    AppDelegate::shared()->customAlert("", bridge::localized("UPDATE_PIN_MESSAGE"), bridge::localized("OK_BUTTON_TEXT"));
    // Neither passcode stays in the screen once the change is made.
    clearEntry();
    existingPIN_.clear();
    tempPasscodeString_.clear();
    // Comes last, when nothing more is needed from the screen. The callback's shared pointer keeps
    // the screen alive until this method returns, even if the pop lets go of it.
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

// ---- mode 8 ------------------------------------------------------------------

void PasscodeNewViewController::reactivateProfileByBankID() {
    Utils::checkNetworkConnection();
    isWebServiceCalling_ = true;
    auto service = std::make_shared<ProfileServiceAccess>();
    service->reactiveProfileByBankIDForTokenId(Utils::getTokenID(), Utils::getBankIDStatus(),
                                               Utils::getMobileNumberFromKeychain(), tempPasscodeString_,
                                               [weak = weakSelf()](const CallOutcome& answer) {
                                                   // The flag says which road the answer came by; it
                                                   // matters only when there is no reply to parse.
                                                   if (auto self = weak.lock()) self->reactivationAnswered(answer, true);
                                               });
}

void PasscodeNewViewController::reactivateProfileByCard() {
    // Tested before the waiting flag is raised, so an offline attempt has nothing to undo.
    if (!AppDelegate::shared()->IsInterNetAvailbaleOrnot()) {
        checkForInternet();
        return;
    }
    isWebServiceCalling_ = true;
    auto service = std::make_shared<ProfileServiceAccess>();
    // The passcode sent is the one kept in tempPasscodeString_, not what the dots hold at this
    // moment.
    service->reactiveProfileByCardForTokenId(Utils::getTokenID(), Utils::encryptData(maskedCardNo_),
                                             Utils::encryptData(Utils::getMobileNumberFromKeychain()),
                                             Utils::getMaskedCardID(), Utils::encryptData(tempPasscodeString_),
                                             [weak = weakSelf()](const CallOutcome& answer) {
                                                 if (auto self = weak.lock()) self->reactivationAnswered(answer, false);
                                             });
}

// Both reactivation roads end here. A reply is treated the same for either; byBankID only picks
// how a failure without a reply is shown. Neither failure path clears the entry.
void PasscodeNewViewController::reactivationAnswered(const CallOutcome& answer, bool byBankID) {
    isWebServiceCalling_ = false;
    if (!answer.reachesCaller()) return;
    if (!answer.isReplied()) {
        // Already reported to the customer, so nothing more is shown.
        if (answer.isReportedByRoad()) return;
        // The BankID road names the failure by its code; the card road shows
        // the server-error alert. Entry and mode stay for another try.
        if (byBankID) Utils::showErrorMessage(answer.code());
        else showServerErrorAlert();
        return;
    }
    const int32_t code = ReactiveProfileParser().parseJSONResponse(answer.body());
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    reactivationSucceeded();
}

// The log-on follows by itself, without another tap. loginUser() reads the passcode from the dots
// view, so nothing on this path may clear the entry before it runs.
void PasscodeNewViewController::reactivationSucceeded() {
    // The id was sent with the card reactivation; emptied so that it does not outlast the
    // reactivation it belonged to.
    Utils::setMaskedCardID(std::string());
    // The count of wrong tries belonged to the old passcode and starts again with the new one.
    wrongAttempts_ = 0;
    // The screen stays in mode 8 with the new passcode typed: the log-on sends it.
    withRequestToken([weak = weakSelf()] {
        // Runs once the request token is there; a screen closed meanwhile sends no log-on.
        if (auto self = weak.lock()) self->loginUser();
    });
}

}  // namespace kesto
