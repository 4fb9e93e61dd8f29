#pragma once
// Recording fakes of the services the shell calls (ShellServices). Every fake
// writes what it was asked into one shared CallLog, so a test can check the order
// of calls across services. Answers that the real service gives later (the user
// details, the back-end logout, the BankID page address, a token) are held until
// the test releases them. Test-only.

#include "shell/ShellServices.h"

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kesto::testing {

class CallLog {
public:
    void add(std::string entry) { entries_.push_back(std::move(entry)); }
    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    // True when `entries` appear in this order (other entries may lie between).
    bool inOrder(const std::vector<std::string>& entries) const;
    bool contains(const std::string& entry) const;
    size_t count(const std::string& entry) const;

private:
    std::vector<std::string> entries_;
};

class FakeCustomerProfile : public CustomerProfileAccess {
public:
    explicit FakeCustomerProfile(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void makeCustomerProfileobjectNilAfterlogout() override;
    std::string strUserMobileNumber() const override { return number_; }
    void setStrUserMobileNumber(const std::string& number) override { number_ = number; }
    void getUserdetailfromWebservice(std::function<void(int code)> block) override;

    bool isUserdetailmodified() const override { return userdetailModified; }
    void setIsUserdetailmodified(bool modified) override { userdetailModified = modified; }
    void getUserLimitsdetailfromWebservice(std::function<void(const std::any& answer, int code)> block) override;
    bool isBankIDAuthenticated() const override { return bankIdAuthenticated; }
    int invoiceStatus() const override { return invoice; }
    bool isCardExpire() const override { return cardExpired; }
    std::string firstName() const override { return first; }
    std::string lastName() const override { return last; }
    std::string profilePhotoId() const override { return photoId; }
    std::string ProfilePhotoUpdatedTime() const override { return photoTime; }
    bool isImageAvailable() const override { return !photoId.empty(); }
    bool isImageLoaded() const override { return imageLoaded; }
    std::optional<std::string> getProfileImage() const override { return imagePath; }
    void setProfileImage(const std::string& path) override {
        imagePath = path;
        imageLoaded = true;
    }

    // When set, the user-details answer comes at once with this code.
    std::optional<int> immediateAnswer;
    // Answers the held user-details request.
    void answerUserDetails(int code);
    // When set, the limits answer comes at once with this code; else it is held.
    std::optional<int> immediateLimitsAnswer;
    void answerLimits(int code);
    // The reply the limits answers carry.
    std::any limitsReply = std::string("limits reply");

    bool userdetailModified = false;
    bool bankIdAuthenticated = false;
    int invoice = 1;
    bool cardExpired = false;
    std::string first = "Kari";
    std::string last = "Nordmann";
    std::string photoId;
    std::string photoTime;
    bool imageLoaded = false;
    std::optional<std::string> imagePath;

private:
    std::shared_ptr<CallLog> log_;
    std::string number_;
    std::function<void(int)> pending_;
    std::function<void(const std::any&, int)> pendingLimits_;
};

class FakeSessionChain : public SessionChainAccess {
public:
    explicit FakeSessionChain(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void openChannelforDHA(bool indicator, std::function<void()> completion) override;
    void getRequestToken(bool configure, bool indicator, std::function<void()> completion) override;
    // Completes the last step that was started.
    void complete();

private:
    std::shared_ptr<CallLog> log_;
    std::function<void()> pending_;
};

class FakeApplicationCalls : public ApplicationCalls {
public:
    explicit FakeApplicationCalls(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void logOutApplication(std::function<void(int code)> block) override;
    void getbankidAndbankIdMobileAuthetication(bool bankIdMobile,
                                               std::function<void(const std::string&, int)> block) override;
    void updateNotificationToken(const std::string& token, std::function<void(int code)> block) override;

    void answerLogout(int code);
    void answerBankId(const std::string& url, int code);
    void answerTokenUpdate(int code);

private:
    std::shared_ptr<CallLog> log_;
    std::function<void(int)> logout_;
    std::function<void(const std::string&, int)> bankId_;
    std::function<void(int)> tokenUpdate_;
};

class FakeWatchLink : public WatchLink {
public:
    explicit FakeWatchLink(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void showPasscodeScreenWhenapplicationLoginIwatch() override { log_->add("watch.showPasscodeScreen"); }
    bool activateWatchSession() override {
        log_->add("watch.activateSession");
        return supported;
    }
    void removeDataFromIwatch() override { log_->add("watch.removeDataFromIwatch"); }
    void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) override;
    bool supported = true;

private:
    std::shared_ptr<CallLog> log_;
};

class FakePictureCache : public PictureCacheIndex {
public:
    explicit FakePictureCache(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void intilizeLruChache() override { log_->add("pictures.intilizeLruChache"); }

private:
    std::shared_ptr<CallLog> log_;
};

// A profile deletion that a killed app left under way, when `underway` is set:
// finishing it is logged ("deletion.finish") and ends it; one the bank did not
// confirm and she was not yet told of, when `untold` is set.
class FakeProfileDeletion : public UnfinishedProfileDeletion {
public:
    explicit FakeProfileDeletion(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    bool isDeletionUnderway() const override { return underway; }
    void finishDeletion() override {
        log_->add("deletion.finish");
        underway = false;
    }
    // Logged ("deletion.tell") only when a deletion is left untold.
    void tellOfAnUnconfirmedDeletion() override {
        if (untold) log_->add("deletion.tell");
    }
    bool underway = false;
    bool untold = false;

private:
    std::shared_ptr<CallLog> log_;
};

// The app-wide unread counts: a fetch is held until the test answers it with
// the counts it sets.
class FakeApplicationBMO : public ApplicationBMOAccess {
public:
    explicit FakeApplicationBMO(std::shared_ptr<CallLog> log = nullptr) : log_(std::move(log)) {}
    void fetchUnreadCountForAllTabsWithCompletionHandler(ResponseCompletion handler) override;
    // Logs "bmo.updateReceiveInvoiceStatus true" (or false) and answers at
    // once with `invoiceAnswer`.
    void updateReceiveInvoiceStatus(bool optIn, ResponseInfoCompletion handler) override;
    std::optional<std::string> peopleUnreadCount() const override { return people; }
    std::optional<std::string> groupUnreadCount() const override { return groups; }
    std::optional<std::string> duePaymentsUnreadCount() const override { return duePayments; }
    // Runs the held fetch handlers (with no answer object).
    void answerFetches();
    size_t pendingFetches() const { return pending_.size(); }

    std::optional<std::string> people;
    std::optional<std::string> groups;
    std::optional<std::string> duePayments;
    std::shared_ptr<ResponseInfo> invoiceAnswer;

private:
    std::shared_ptr<CallLog> log_;
    std::vector<ResponseCompletion> pending_;
};

// Records each start and hands positions to the app when the test moves the device.
class FakeLocationUpdates : public LocationUpdates {
public:
    explicit FakeLocationUpdates(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void startUpdatingLocation(double distanceFilter, std::function<void(double, double)> onUpdate) override;
    void moveTo(double latitude, double longitude);
    bool locationServicesEnabled() const override { return servicesEnabled; }
    int authorizationStatus() const override { return status; }

    bool servicesEnabled = false;
    int status = 0;

private:
    std::shared_ptr<CallLog> log_;
    std::function<void(double, double)> onUpdate_;
};

// The analytics library: makes the app-exit event and records what is tracked.
class FakeAnalytics : public AnalyticsServices {
public:
    struct Event : AnalyticsEvent {
        explicit Event(std::string name, std::string path = "") : name(std::move(name)), path(std::move(path)) {}
        void setValue(const std::string& v, int p) override {
            value = v;
            parameter = p;
        }
        std::string name;
        std::string path;
        std::string value;
        int parameter = -1;
    };
    explicit FakeAnalytics(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    std::shared_ptr<AnalyticsEvent> eventForAppExit() override { return std::make_shared<Event>("app exit"); }
    std::shared_ptr<AnalyticsEvent> eventWithPath(const std::string& path, const std::string& description) override {
        return std::make_shared<Event>(description, path);
    }
    void trackEvent(const std::shared_ptr<AnalyticsEvent>& event) override;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeP2pPushHandler : public P2pPushHandler {
public:
    explicit FakeP2pPushHandler(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // Logs "p2p.receive <identifier> <requestId>", then runs `received` (a
    // test's stand-in for the request it records), when set.
    void receiveP2PNotification(const platform::Value& aps, const std::string& identifier) override;
    void processTransaction(bool keepOpenFlows) override;
    void getUserDetailsResponceWithStatusP2P(int code) override;
    std::function<void()> received;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeInterAppCoordinator : public InterAppCoordinator {
public:
    explicit FakeInterAppCoordinator(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void handleOpenUrl(const std::string& url) override { log_->add("interApp.handleOpenUrl " + url); }
    bool joinsOpenOrder(const std::string& url) const override { return openOrderLinks.contains(url); }
    // The links joinsOpenOrder answers true for.
    std::set<std::string> openOrderLinks;
    void validateMerchantId() override { log_->add("interApp.validateMerchantId"); }
    void getUserDetailsResponceWithStatusInapp(int code) override;
    void getTransactionDetailForPayment(bool keepOpenFlows) override;
    void handleInAppTransactionTimeout() override { log_->add("interApp.handleInAppTransactionTimeout"); }
    void checkErrorForInapp(int code, const std::string& message) override;
    void openFallbackUrlWithStatusIsSuccess(bool success, const std::string& message,
                                            const std::string& inAppErrorCode) override {
        log_->add(std::string("interApp.openFallbackUrl ") + (success ? "YES" : "NO") + " '" + message + "' " +
                  inAppErrorCode);
    }
    void handleMaxLoginAttempsReached() override { log_->add("interApp.handleMaxLoginAttempsReached"); }
    void fordMessage() override { log_->add("interApp.fordMessage"); }
    // Logs "interApp.pendingPaymentDropped <answered|abandoned|replacedByPush>".
    void pendingPaymentDropped(PaymentDrop reason) override;
    bool orderAwaitsItsAnswer() const override { return orderAwaitingAnswer; }
    // What orderAwaitsItsAnswer answers.
    bool orderAwaitingAnswer = false;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeInAppPaymentState : public InAppPaymentState {
public:
    explicit FakeInAppPaymentState(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void setAppIdentifierString(const std::string& identifier) override;
    int inAppTransactionTimeout() const override { return timeout; }
    void setInAppTransactionTimeout(int seconds) override { timeout = seconds; }
    int timeout = 300;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeMerchantPushHandler : public MerchantPushHandler {
public:
    explicit FakeMerchantPushHandler(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    // Logs "merchantPush.receive <identifier> <action> <transactionId>[ <kestoInvoiceId>]".
    void receiveEcomP2bNotification(const platform::Value& aps, const std::string& identifier,
                                    const std::string& action) override;
    // Logs "merchantPush.setLocalNotification", then schedules the shell's form of it.
    void setLocalNotificationForEcomP2bNotification(const platform::Value& aps) override;
    void getUserDetailsResponceWithStatusEcom(int code) override;
    void getTransactionDetailForPayment(bool keepOpenFlows) override;

private:
    std::shared_ptr<CallLog> log_;
};

class FakeExternalP2pPayment : public ExternalP2pPayment {
public:
    bool isPaymentProcess() const override { return paymentProcess; }
    int enumAplicationNavigation() const override { return navigation; }
    void setEnumAplicationNavigation(int value) override { navigation = value; }
    int paymentType() const override { return type; }
    void setPaymentType(int value) override { type = value; }
    std::string requestId() const override { return request; }
    bool toldHer() const override { return told; }
    bool paymentProcess = false;
    bool told = false;
    int navigation = 0;
    int type = 0;
    std::string request;
};

class FakeExternalMerchantPayment : public ExternalMerchantPayment {
public:
    explicit FakeExternalMerchantPayment(MerchantType kind = MerchantType::inApp) : kind(kind) {}
    ~FakeExternalMerchantPayment() override {
        if (onRelease) onRelease();
    }
    MerchantType enumTypeOfMerchant() const override { return kind; }
    bool isPaymentProcess() const override { return paymentProcess; }
    bool isPaymentProcessStatus() const override { return paymentProcessStatus; }
    bool isValidateMerchant() const override { return validateMerchant; }
    int enumAplicationNavigation() const override { return navigation; }
    void setEnumAplicationNavigation(int value) override { navigation = value; }
    std::string transactionId() const override { return transaction; }
    bool setAside() override {
        paymentProcess = paymentProcessStatus = false;
        return true;
    }
    MerchantType kind;
    std::string transaction;
    // Runs when the last holder lets go of the request.
    std::function<void()> onRelease;
    bool paymentProcess = false;
    bool paymentProcessStatus = false;
    bool validateMerchant = false;
    int navigation = 0;
};

// All fakes, installed into ShellServices over one log.
struct InstalledFakes {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<FakeCustomerProfile> profile;
    std::shared_ptr<FakeSessionChain> sessionChain;
    std::shared_ptr<FakeWatchLink> watch;
    std::shared_ptr<FakePictureCache> pictures;
    std::shared_ptr<FakeLocationUpdates> location;
    std::shared_ptr<FakeAnalytics> analytics;
    std::shared_ptr<FakeP2pPushHandler> p2p;
    std::shared_ptr<FakeInterAppCoordinator> interApp;
    std::shared_ptr<FakeInAppPaymentState> inApp;
    std::shared_ptr<FakeMerchantPushHandler> merchantPush;
    std::shared_ptr<FakeProfileDeletion> profileDeletion;
    // Every application business object made, in order.
    std::vector<std::shared_ptr<FakeApplicationCalls>> applicationCalls;

    // The last application business object made (nullptr when none).
    std::shared_ptr<FakeApplicationCalls> lastApplicationCalls() const;
    static std::shared_ptr<InstalledFakes> install();
};

}  // namespace kesto::testing
