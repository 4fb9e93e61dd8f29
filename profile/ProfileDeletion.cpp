#include "profile/ProfileDeletion.h"

#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchSessionLink.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/widgets/AlertView.h"

#include "model/AsyncImageLoader.h"

#include "backend/road/DeletionHold.h"
#include "model/CustomerProfile.h"
#include "model/merchant/MerchantOrderRecord.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/SystemLog.h"
#include "platform/ThreadCheck.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/Value.h"

#include <memory>
#include <string>

namespace kesto {

namespace {

void runScreenStep(const std::function<void()>& step) {
    if (step) step();
}

// Her watch settings go from the phone whether or not the watch is there to be
// told: they hold her favourite people, their numbers and their photos.
void deleteWatchData() {
    // Whatever still waits for the watch was queued for her: it goes before
    // the watch is told to clear, so nothing of hers reaches it afterwards.
    WatchSessionLink::shared()->dropQueuedTransfers();
    auto store = CoredataConstant::sharedDBManager();
    if (!store || !store->holdsAnyRow()) return;
    store->clearAlltheData();
    if (!WatchSessionLink::isWatchAppInstalled()) return;
    platform::Value message = platform::Value::object();
    message.set("dataType", platform::Value(WatchSessionLink::kClearAllData));
    AppDelegate::shared()->checkConnectivityAndSendSyncOrAsyncDataToWatch(message);
}

}  // namespace

bool ProfileDeletion::markUnderway() {
    KESTO_MAIN_THREAD_ONLY();
    auto defaults = platform::UserDefaults::standard();
    defaults->setInteger(static_cast<int64_t>(DeletionAnswer::none), kUnderwayKey);
    if (!defaults->synchronize()) {
        // A deletion a kill could leave half done without its mark is never
        // begun: the mark goes again, and nothing of hers is held back.
        defaults->removeObjectForKey(kUnderwayKey);
        return false;
    }
    // From here nothing of hers goes to the watch; what was queued for it
    // before would still reach it.
    WatchSessionLink::shared()->dropQueuedTransfers();
    return true;
}

bool ProfileDeletion::underway() {
    KESTO_MAIN_THREAD_ONLY();
    return DeletionHold::underway();
}

namespace {

// An answer as a mark or a note keeps it: any value but the two answers that
// came (an earlier version's flag YES among them) is an answer that never came.
DeletionAnswer answerKept(int64_t kept) {
    if (kept == static_cast<int64_t>(DeletionAnswer::confirmed)) return DeletionAnswer::confirmed;
    if (kept == static_cast<int64_t>(DeletionAnswer::notConfirmed)) return DeletionAnswer::notConfirmed;
    return DeletionAnswer::none;
}

// The alert that tells her, while it is up.
std::weak_ptr<platform::ui::AlertView>& unconfirmedAlert() {
    static std::weak_ptr<platform::ui::AlertView> shown;
    return shown;
}

}  // namespace

void ProfileDeletion::recordAnswer(bool confirmedByBank) {
    KESTO_MAIN_THREAD_ONLY();
    if (!underway()) return;
    const auto answer = confirmedByBank ? DeletionAnswer::confirmed : DeletionAnswer::notConfirmed;
    platform::UserDefaults::standard()->setInteger(static_cast<int64_t>(answer), kUnderwayKey);
}

std::optional<DeletionAnswer> ProfileDeletion::answerRecorded() {
    KESTO_MAIN_THREAD_ONLY();
    if (!underway()) return std::nullopt;
    return answerKept(platform::UserDefaults::standard()->integerForKey(kUnderwayKey));
}

std::optional<DeletionAnswer> ProfileDeletion::untoldAnswer() {
    KESTO_MAIN_THREAD_ONLY();
    auto defaults = platform::UserDefaults::standard();
    if (!defaults->objectForKey(kNotConfirmedKey)) return std::nullopt;
    const auto answer = answerKept(defaults->integerForKey(kNotConfirmedKey));
    if (answer == DeletionAnswer::confirmed) return std::nullopt;
    return answer;
}

bool ProfileDeletion::tellWhatTheBankDidNotConfirm() {
    KESTO_MAIN_THREAD_ONLY();
    const auto answer = untoldAnswer();
    if (!answer) return false;
    if (auto shown = unconfirmedAlert().lock(); shown && shown->isVisible()) return true;
    // A failed call says the bank could not remove it; with no answer the
    // bank may have removed it or not, and only says it did not confirm.
    const bool failed = *answer == DeletionAnswer::notConfirmed;
    // The alert tells of the phone, not of a session, so it is not the
    // session's shared alert: a log-out or a link, which take that alert away,
    // leave this one up under what they bring, so she reads it when she has
    // answered that. Taken away, it would wait unread for the next start,
    // which may never come.
    auto alert = AlertView::makeUnshared(
        bridge::localized("ERROR_TEXT"),
        bridge::localized(failed ? "PROFILE_NOT_DELETED_AT_BANK_TEXT" : "PROFILE_DELETION_NOT_CONFIRMED_TEXT"),
        bridge::localized("OK_BUTTON_TEXT"), {});
    unconfirmedAlert() = alert->activeAlert();
    // Only her OK ends it: an app ended while it was up leaves the note for
    // the next start.
    alert->showWithDismissHandler([](int, const std::string&) {
        platform::UserDefaults::standard()->removeObjectForKey(kNotConfirmedKey);
        bridge::synchronizeUserDefaults();
    });
    return true;
}

void ProfileDeletion::deleteFromPhone(const ProfileDeletionScreenSteps& screen) {
    KESTO_MAIN_THREAD_ONLY();
    auto app = AppDelegate::shared();
    app->setIsActivitTimeOut(false);
    CustomerProfile::customerProfileShareInsatnce()->makeCustomerProfileobjectNilAfterlogout();
    deleteWatchData();
    // Her passcode and her number leave the keychain: with no number kept the
    // session chain started afresh tells the watch nothing of her.
    Utils::removePinFromKeychain();
    Utils::clearMobileNumberFromKeychain();
    runScreenStep(screen.tellOpener);
    bridge::setUserDefaultText(kLaunchedFirstTimeKey, "");
    app->clearStoredData();
    bridge::setDeviceTokenId("");
    runScreenStep(screen.tearDown);
    bridge::setUserDefaultBool("instoreBackgroundState", false);
    bridge::synchronizeUserDefaults();
    Utils::setLockScreenToken(std::string());
    // Her photo and her contacts' photos, on the disk and in memory.
    AsyncImageLoader::emptyCaches();
    // The notifications the app made of her pushes, and a payment waiting for
    // her (a push's, a merchant app's order): none is left for a profile made
    // on this phone later to pay.
    if (auto application = platform::ui::Application::shared()) application->cancelAllLocalNotifications();
    AppDelegateExtension::sharedManager()->dropExternalPayment(PaymentDrop::abandoned);
    // The record of merchant orders keeps only those the bank was asked to
    // pay, by merchant app and order id: no profile made here pays them again.
    // The record shares the defaults file with the mark, and the file is
    // written whole: when the disk does not take the record, the mark stays
    // on the disk with it, and the next start runs the deletion again.
    if (!MerchantOrderRecord::forgetHer())
        platform::SystemLog::write("The record of merchant orders did not reach the disk; the next start deletes again.");
    // Nothing of hers is left to send: the mark goes, and with it the hold on
    // the bank and the watch, before the session chain starts afresh. A
    // deletion the bank did not confirm leaves its note first, so that at
    // every moment one of the two is on the disk until she is told.
    auto defaults = platform::UserDefaults::standard();
    if (const auto answer = answerRecorded(); answer && *answer != DeletionAnswer::confirmed)
        defaults->setInteger(static_cast<int64_t>(*answer), kNotConfirmedKey);
    defaults->removeObjectForKey(kUnderwayKey);
    bridge::synchronizeUserDefaults();
    runScreenStep(screen.restartSession);
}

}  // namespace kesto
