#pragma once
// The shell manager: the process-wide companion of the application delegate. It
// owns the work shared around the session's edges: the common logout every logout
// path ends in and the idle-time logout; the idle check when the app becomes active
// again; resuming a payment that another app or a push started once the user has
// logged on; the in-app payment time limit; the loading overlay, the alert and
// error funnel and the return home; the screen-size table read at launch.
//
// The inter-app coordinator and the two push handlers derive from this class and
// keep shared instances of their own; they call these operations on themselves
// (and answer the buttons of the alerts they show through showAlert).
//
// It also keeps the picture loader's disk-cache index (the cached files and the
// folder's byte total), rebuilt from the folder at every launch; the app installs
// it as the launch's picture-cache service and as the picture connections' index.
//
// Ownership: sharedManager() is made on first use and kept for the process (reset
// between tests). It holds the in-app timer and, while a back-end logout or token
// upload runs, one application business object. Main thread only.

#include "model/LruCacheIndex.h"
#include "shell/LaunchServices.h"
#include "shell/MerchantServices.h"

#include "platform/Timer.h"
#include "platform/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {
class Application;
class ViewController;
}  // namespace platform::ui

namespace kesto {

class ApplicationCalls;

class AppDelegateExtension : public std::enable_shared_from_this<AppDelegateExtension>,
                             public platform::ui::AlertViewDelegate,
                             public PictureCacheIndex,
                             public LruCacheIndex {
public:
    AppDelegateExtension();
    ~AppDelegateExtension() override;

    static std::shared_ptr<AppDelegateExtension> sharedManager();
    static void resetForTests();

    bool isScreenFromPasscodeScreen() const { return isScreenFromPasscodeScreen_; }
    void setIsScreenFromPasscodeScreen(bool v) { isScreenFromPasscodeScreen_ = v; }
    std::shared_ptr<platform::Timer> inAppTransactionTimer() const { return inAppTransactionTimer_.get(); }

    // ---- logouts and the idle check
    void logoutApplication();
    void logoutDueToInactivityLogout();
    void chekInActivityLogout();
    // What waited while she could not act was handed on (OutcomeHold): what
    // waits now is carried out as on a return to the app (logged on: her
    // answer on a person's request first, else the waiting merchant payment;
    // logged off: a merchant app's order is checked with the merchant).
    void resumeWhatWaits();
    // Seconds since the last touch, in single precision; also records endTime.
    float timeDifferenceForInacityLogout();
    void chekInActivityLogoutForInappPayment(float elapsed);
    void checkConditionForExternalPayment();
    // The bank ended her session (1003, 1031) or its service is down (4060):
    // a merchant app's order is answered now and what she had opened goes;
    // what waits unopened (her button on a request's push, a merchant's push
    // she has not opened) is hers and is carried out after her next log-on,
    // as after an idle log-out. Dropped here, it would go without a word.
    void dropWithEndedSession();
    // What takes the place of what she had, as the one step below sees it:
    // which of the two waiting payments it takes, why, and what arrives in
    // their place.
    struct Displacement {
        bool merchant = true;
        bool personToPerson = true;
        PaymentDrop reason = PaymentDrop::abandoned;
        // A merchant's push for this transaction, or her answer on this
        // person's request, takes the place: the same one again leaves
        // nothing she must be told of.
        std::string arrivingTransaction;
        std::string arrivingRequest;

        // Both waiting payments, or the merchant's alone, for `reason`.
        static Displacement both(PaymentDrop reason);
        static Displacement merchantAlone(PaymentDrop reason);
        // Those of the two named (what she had opened), left unpaid.
        static Displacement these(bool merchant, bool personToPerson);
        // A merchant's push for `transaction` takes the place of both.
        static Displacement byMerchantPush(std::string transaction);
        // Her answer on the person's request `request` takes the place of hers that waits.
        static Displacement byHerAnswer(std::string request);
    };
    // The one displacement step: every path that takes the place of what
    // she had (her press on a notification, a link, a merchant's push, the
    // return home, a session's end, the watch's log-on request, the time
    // limit, a logout) names here what it displaces, and each displaced
    // thing is settled once: a merchant app's order answered (as `reason`
    // says), a pay screen still offering Pay for the merchant payment closed
    // with it, her answer on a notification that was never carried out told
    // to her in the Note (one at a time), unless what arrives is the same.
    void displace(const Displacement& displacement);
    // Both waiting outside payments go (a logout, an error, the return home,
    // a link or a push that replaces what waits).
    void dropExternalPayment(PaymentDrop reason);
    // The merchant's waiting payment alone goes, when its own flow ends (its
    // order answered, its pay screen closed, its time limit): her answer on a
    // person's request's push that waits beside it is hers, not the order's,
    // and waits on to be carried out.
    void dropMerchantPayment(PaymentDrop reason);
    // Her answer on a person's request was carried out and its outcome told:
    // a merchant payment it set aside (its screen closed before her Pay, or
    // never shown) opens now, as soon as she can act.
    void herAnswerCarriedOut();
    // Links and her presses on a person's request take their place in the
    // order they came as they come (a press kept by the hold is handed on
    // later, in the place it came in).
    uint64_t takeArrivalPlace() { return ++arrivals_; }
    // Her press that came in `place` is being handed on now.
    void handingOnPressOf(uint64_t place) { pressBeingHandedOn_ = place; }
    // Her answer on a person's request has just become the one that waits:
    // a link that came before it, read after it, does not take it.
    void herAnswerArrived() { answerArrival_ = pressBeingHandedOn_ ? pressBeingHandedOn_ : ++arrivals_; }

    // ---- resuming a waiting payment
    void checkForInAppInstoreEcomP2bNotification();
    void getUserDetailsBeforePayment();
    void processPaymentForExternalApplication();
    void processPaymentForExternalApplicationP2p();
    void validateMerchantForInappAfterUnuthKey();
    void getUnAuthTokenForInapp();
    // Closes the flow of a payment that was open before the waiting payment
    // `opening` is for. The flows it closes drop what waits as they go; the
    // payment being opened came after them, so it stays.
    void dismissPreviousPayment(OutsidePayment opening);
    // Presents the pay screen of the waiting payment `which` (the merchant's,
    // or her answer on a person's request): one screen per payment, over
    // the last screen presented, never over the service-down screen; a
    // merchant's while her answer on a person's request is under way is set
    // aside until that answer's outcome was told.
    void startProcessPayment(OutsidePayment which);
    void navigateToHomeScreen();

    // ---- alerts, loader, keyboard
    void showErrorInWebservice(int code, const std::string& message);
    // Title "ERROR_TEXT" (the title argument is not used), the receiver as delegate.
    void showAlert(const std::string& title, const std::string& message, int tag);
    // The shell manager answers no button; the inter-app coordinator does.
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void showLoader();
    void hideLoader();
    void hidekeyBoard(const std::shared_ptr<platform::ui::ViewController>& screen);
    void removeUIPopUpOnLogout();
    void openURLProcessingforInapp(const std::string& url, const std::string& sourceApplication);

    // ---- in-app time limit
    void startInAppTransactionTimer();
    void inAppTransactionTimeout();
    void invalidateTimer();

    // ---- application business object
    void initililizeWebservice();
    void removeApplicationlayer();
    // Nothing in the app calls it.
    bool holdsApplicationLayer() const { return static_cast<bool>(blApplication_); }

    // ---- the picture disk-cache index
    // A new, empty list of cached files, then the index read from the folder
    // (once, at launch).
    void intilizeLruChache() override;
    // Every entry of the cache folder counts towards the total; the ".png"
    // files are listed. Nothing is deleted here, even over the budget.
    void getAllFilesizeFromCache();
    // The cache folder.
    std::filesystem::path imageCachePath() const;
    const std::vector<std::shared_ptr<LruCacheBO>>& arrCacheFile() const override { return arrCacheFile_; }
    void addCacheFile(std::shared_ptr<LruCacheBO> entry) override;
    void removeCacheFile(const std::shared_ptr<LruCacheBO>& entry) override;
    uint64_t fileSize() const override { return fileSize_; }
    void setFileSize(uint64_t size) override { fileSize_ = size; }

    // ---- launch values and small services
    // Registers for pushes: badge, sound and alert, with the accept and reject
    // buttons of the payment and invoice categories.
    void registerForNotification();
    // Light status bar, then the screen-size table into the application delegate.
    void getFrameOfscreenSize(platform::ui::Application& application);
    // The 25 frames of the pull-to-refresh animation.
    std::vector<platform::ui::ImagePtr> getAnimationImage() const;
    // Uploads the push token when an upload is due.
    void updateNotificationToken();
    // A merchant push ("aps" dictionary and its action) handed to the merchant push
    // handler by the app's state (AppDelegatePush.cpp).
    void processEcommP2bTransaction(const platform::Value& aps, const std::string& action);
    // Location services are on and the app may use them (always or while in use).
    bool checkLocationPermission() const;

private:
    // A merchant payment set aside (for her answer, or for her outcome that
    // stands) opens as soon as she can act, through the hold when she cannot
    // yet.
    void openSetAsidePaymentWhenFree();
    void closePreviousPaymentFlow();
    // The payment flow of one presented level, if it holds one.
    void closePaymentFlowIn(const std::shared_ptr<platform::ui::ViewController>& level);
    // The displaced merchant payment and her displaced answer on a person's
    // request: each answers whether she must be told of it.
    bool settleMerchantPayment(const Displacement& displacement);
    bool settlePersonToPersonAnswer(const Displacement& displacement);
    // Tells her that her answer on a notification was not carried out: one
    // Note at a time, a second drop while it stands is told by it.
    void tellOfAnAnswerNotCarriedOut();
    // The push, once nothing kept before it waits, to the merchant push
    // handler as it came (`foreground`: the app was in front when it came).
    void handOnMerchantPushAsCame(const platform::Value& aps, const std::string& action, bool foreground);
    // A merchant app's link as it comes: read on the next turn, or kept by
    // the hold and read in its turn.
    void receiveLink(const std::string& url, const std::string& sourceApplication);
    // What opening a link does once it is not kept: read by the coordinator,
    // and its order resumed at once when the app was already in front.
    void openLink(const std::string& url, const std::string& sourceApplication, bool alreadyActive,
                  uint64_t arrival);

    bool isScreenFromPasscodeScreen_ = false;
    // The waiting payment the drops leave alone while dismissPreviousPayment
    // closes the flows before it.
    std::optional<OutsidePayment> opening_;
    // The order in which links and her answers on a person's request came,
    // her waiting answer's place in it, and that of the link being read
    // (0: none).
    uint64_t arrivals_ = 0;
    uint64_t answerArrival_ = 0;
    uint64_t linkBeingRead_ = 0;
    uint64_t pressBeingHandedOn_ = 0;
    // The Note standing, if any.
    std::weak_ptr<platform::ui::AlertView> note_;
    platform::TimerHandle inAppTransactionTimer_;
    std::shared_ptr<ApplicationCalls> blApplication_;
    std::vector<std::shared_ptr<LruCacheBO>> arrCacheFile_;
    uint64_t fileSize_ = 0;
};

}  // namespace kesto
