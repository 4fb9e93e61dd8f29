#include "profile/ProfileDeletion.h"

#include "profile/watch/CoredataConstant.h"
#include "profile/watch/WatchSessionLink.h"

#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"

#include "model/AsyncImageLoader.h"

#include "backend/road/DeletionHold.h"
#include "model/CustomerProfile.h"
#include "model/merchant/MerchantOrderRecord.h"

#include "foundation/Utils/KeychainItems.h"

#include "platform/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/Value.h"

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
    auto defaults = platform::UserDefaults::standard();
    defaults->setBool(true, kUnderwayKey);
    const bool kept = defaults->synchronize();
    // From here nothing of hers goes to the watch; what was queued for it
    // before would still reach it.
    WatchSessionLink::shared()->dropQueuedTransfers();
    return kept;
}

bool ProfileDeletion::underway() { return DeletionHold::underway(); }

void ProfileDeletion::deleteFromPhone(const ProfileDeletionScreenSteps& screen) {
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
    MerchantOrderRecord::forgetHer();
    // Nothing of hers is left to send: the mark goes, and with it the hold on
    // the bank and the watch, before the session chain starts afresh.
    platform::UserDefaults::standard()->removeObjectForKey(kUnderwayKey);
    bridge::synchronizeUserDefaults();
    runScreenStep(screen.restartSession);
}

}  // namespace kesto
