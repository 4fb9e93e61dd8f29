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
    // The drop of both waiting outside payments (a logout, an error, the end of
    // a flow either could have made, a link or a push that replaces what
    // waits): a merchant app's order is told the reason first, and answered
    // as it says; her answer on a notification (a person's request's, a
    // merchant's) that was never carried out is told to her in an alert.
    void dropExternalPayment(PaymentDrop reason);
    // The drop of the merchant's waiting payment alone, when its own flow ends
    // (its order answered, its pay screen closed, its time limit): her answer
    // on a person's request's push that waits beside it is hers, not the
    // order's, and waits on to be carried out.
    void dropMerchantPayment(PaymentDrop reason);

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
    void startProcessPayment();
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
    void closePreviousPaymentFlow();
    // Tells her that her answer on a notification was not carried out.
    void tellOfAnAnswerNotCarriedOut();
    // The push, once nothing kept before it waits, to the merchant push
    // handler as it came (`foreground`: the app was in front when it came).
    void handOnMerchantPushAsCame(const platform::Value& aps, const std::string& action, bool foreground);
    // A merchant app's link as it comes: read on the next turn, or kept by
    // the hold and read in its turn.
    void receiveLink(const std::string& url, const std::string& sourceApplication);
    // What opening a link does once it is not kept: read by the coordinator,
    // and its order resumed at once when the app was already in front.
    void openLink(const std::string& url, const std::string& sourceApplication, bool alreadyActive);

    bool isScreenFromPasscodeScreen_ = false;
    // The waiting payment the drops leave alone while dismissPreviousPayment
    // closes the flows before it.
    std::optional<OutsidePayment> opening_;
    platform::TimerHandle inAppTransactionTimer_;
    std::shared_ptr<ApplicationCalls> blApplication_;
    std::vector<std::shared_ptr<LruCacheBO>> arrCacheFile_;
    uint64_t fileSize_ = 0;
};

}  // namespace kesto
