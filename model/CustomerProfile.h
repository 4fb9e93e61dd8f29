#pragma once
// The logged-in customer's own profile: identity, the deciphered mobile and
// account numbers, the profile picture, the send and receive limits with their
// counters, the payment cards and the default card. One instance serves the
// whole process; every screen reads it, and the profile, card, payment and tab
// screens ask it to refresh itself from the back end. It is the client of the
// profile calls (user details, limits, photo, log-out, deletion, e-mail, card
// registration session, card delete, update and add) and carries the local
// checks a payment screen runs before it sends money (CustomerProfileLimits.cpp).
//
// Calls. Every call runs on its own ProfileServiceAccess and answers its own
// caller's block exactly once, so calls started by different screens never
// cancel one another and no screen is left waiting with its loader up. The
// block is (object, code, service tag): code 0 on success, otherwise the
// failure code of the reply check (123456789 offline). The user-detail call
// reads its reply itself: its refused replies end the session or log the
// customer out instead of reaching the block (see getUserdetailfromWebservice).
// cancelAllWebresponce gives up every running call: their blocks never run.
//
// Money is exact: amounts and limits that the replies give as decimals are
// platform::Decimal, never a double, and the limit check adds and compares
// them as decimals.
//
// Ownership: the shared instance is held by the process (resetForTests drops
// it); it owns its cards and its running service objects. The payment screen
// set as callBackUserDetail is held weakly. Blocks handed to the service
// objects refer back weakly. The profile also takes the log-on answer's
// lock-screen token and the keychain's mobile number (it registers itself for
// both when made). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "backend/session/LoginP2PUserParser.h"
#include "foundation/Types.h"
#include "foundation/Utils/KeychainItems.h"
#include "model/CardInfoBO.h"
#include "model/InvoiceChoice.h"
#include "platform/Decimal.h"
#include "platform/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"

namespace kesto {

class ProfileServiceAccess;

// What a payment screen hears from the profile; every operation is optional.
// The limit check forwards only the taps on its own alerts (alertViewTag).
class CustomerProfile_delegate {
public:
    virtual ~CustomerProfile_delegate() = default;
    virtual void alertViewTag(int /*tag*/, int /*buttonIndex*/) {}
    // Nothing in the app calls it.
    virtual void webServiceCompleteSucess(int /*tag*/) {}
    virtual void webServiceError(int /*code*/, int /*tag*/, const std::string& /*message*/) {}
};

class CustomerProfile final : public BaseBO,
                              public LockScreenTokenHolder,
                              public Utils::MobileNumberSink,
                              public platform::ui::AlertViewDelegate {
public:
    // The tag of every alert of the amount check; taps on it go to the payment screen.
    static constexpr int kAmountLimitAlertTag = 100025;
    // The tag of the money-request count alert; its taps go nowhere.
    static constexpr int kRequestLimitAlertTag = 9090;
    // The account state of a profile no reply has described yet.
    static constexpr int32_t kInitialAccountStatus = 300;

    CustomerProfile();
    ~CustomerProfile() override;

    // The process-wide profile, made on first use (and then registered for
    // the lock-screen token and the mobile number).
    static std::shared_ptr<CustomerProfile> customerProfileShareInsatnce();
    // Drops the shared profile; the next use makes a fresh one.
    static void resetForTests();

    // ---- local operations
    // Empties the profile after a logout or a profile deletion.
    void makeCustomerProfileobjectNilAfterlogout();
    // The file path of the loaded profile picture ("" before one was loaded).
    const std::string& getProfileImage() const { return profileImage_; }
    // Stores the path and marks the picture loaded.
    void setProfileImage(const std::string& path);
    // YES when profilePhotoId is present and not empty.
    bool isImageAvailable() const;
    // The small brand logo of the default card ("logo_mastercard_small",
    // "logo_visa_small"); nil for any other type.
    platform::ui::ImagePtr getCardType() const;
    // The first card of the list marked default; nil when none is.
    std::shared_ptr<CardInfoBO> getDefaultCard() const;
    // "Y" receives, "N" doesNotReceive, anything else (nil included) notChosen
    // (InvoiceChoice).
    static int32_t getInvoiceStatusFromServerValue(const Text& value);
    // Gives up every running call; their blocks never run.
    void cancelAllWebresponce();

    // The short form of a card number: its last five characters with "." after
    // the first ("…X1234" gives "X.1234"); "" for nil or empty; a number of
    // fewer than five characters is kept as it is.
    static std::string maskedCardNumber(const Text& number);
    // An account number of more than 10 characters with "." at index 4 and
    // then at index 7 ("abcdefghijk" gives "abcd.ef.ghijk"); a shorter one as it is.
    static Text accountNumberWithDots(const Text& number);

    // ---- profile calls (the block gets (object, code, tag); see the header comment)
    // User details (tag 1538). Success: the reply fills the profile, then
    // (nil, 0, 1538). Offline: (nil, 123456789, 1538) and nothing more. A
    // failure without an HTTP answer: (nil, its failure code, 1538). A
    // refused reply: with an in-app merchant payment waiting (kind 3) only
    // (nil, code, 1538); otherwise the loading overlay comes down and 1031 and
    // 1003 end the session, 4060 shows the service-down screen, and any other
    // code shows its error and logs the customer out, without the block.
    void getUserdetailfromWebservice(WebserviceCallback block);
    // Limits (tag 1539): the reply updates the limits, then (reply, 0, 1539).
    void getUserLimitsdetailfromWebservice(WebserviceCallback block);
    // Profile photo as Base64 text (tag 1541): (nil, 0, 1541).
    void updateUserPhoto(const Text& base64Photo, WebserviceCallback block);
    // The back end's log-out (tag 1542): (nil, 0, 1542).
    void logOutApplicationWithBlock(WebserviceCallback block);
    // Profile deletion (tag 1543): (nil, 0, 1543).
    void deleteApplicationWithBlock(WebserviceCallback block);
    // New e-mail address (tag 1550): (nil, 0, 1550).
    void updateMailId(const Text& email, WebserviceCallback block);
    // Card registration session with the payment provider (tag 1564):
    // (reply, 0, 1564), the reply holding "pspTransactionId" and "terminalURL".
    void initiatePSPwithBLock(WebserviceCallback block);
    // Card deletion (tag 1565): (reply, 0, 1565).
    void deletePaymentCardId(const Text& cardId, WebserviceCallback block);
    // Card update after the provider's page, status "OK" (tag 1566): (reply, 0, 1566).
    void updatePaymentCard(const Text& pspTransactionId, const std::shared_ptr<CardInfoBO>& card,
                           WebserviceCallback block);
    // Another card after the provider's page (tag 1567): (reply, 0, 1567).
    // Nothing in the app calls it.
    void addMorePaymentCard(const Text& pspTransactionId, WebserviceCallback block);

    // ---- reply readers (called by the calls above; public for the screens' own tests)
    // The user-detail reply body; see getUserdetailfromWebservice.
    void parserObjectForCustomerProfile(const Text& body);
    // A 9000 limits reply: the counters, limits and the BankID state.
    void parserObjectForCustomerProfileLimits(const std::optional<platform::Value>& reply);
    // The reply check's success hook for every call but the user details.
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;

    // ---- checks before a payment (CustomerProfileLimits.cpp)
    // YES when a payment of `amount` (decimal text, "." as the point) may go
    // on; on NO one alert (tag 100025) has been shown.
    bool checkUserAmountValidationBeforMakePayment(const Text& amount);
    // YES when another money request may be sent; on NO one alert (tag 9090) has been shown.
    // Nothing in the app calls it.
    bool checkRequestPaymentLimits();
    // The session's alert (through the profile's host) with the profile as
    // its delegate and these buttons in this order (cancel first; a nil button
    // is left out), tagged and shown.
    void showAlert(const std::string& title, const std::string& message, const std::string& cancelButton,
                   const Text& firstButton, const Text& secondButton, int tag);
    // A tap on one of the profile's alerts: only while isPaymentProcessStart
    // is YES and only for tag 100025, the alert goes and the payment screen
    // hears (100025, button).
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // ---- properties
    std::shared_ptr<CustomerProfile_delegate> callBackUserDetail() const {
        return callBackUserDetail_.lock();
    }
    void setCallBackUserDetail(std::weak_ptr<CustomerProfile_delegate> screen) {
        callBackUserDetail_ = std::move(screen);
    }

    const Text& firstName() const { return firstName_; }
    void setFirstName(Text v) { firstName_ = std::move(v); }
    const Text& lastName() const { return lastName_; }
    void setLastName(Text v) { lastName_ = std::move(v); }
    const Text& ssnNumber() const { return ssnNumber_; }
    void setSsnNumber(Text v) { ssnNumber_ = std::move(v); }
    const Text& mobileNumber() const { return mobileNumber_; }
    void setMobileNumber(Text v) { mobileNumber_ = std::move(v); }
    const Text& pinNumber() const { return pinNumber_; }
    void setPinNumber(Text v) { pinNumber_ = std::move(v); }
    const Text& emailAddress() const { return emailAddress_; }
    void setEmailAddress(Text v) { emailAddress_ = std::move(v); }
    const Text& accountNumber() const { return accountNumber_; }
    void setAccountNumber(Text v) { accountNumber_ = std::move(v); }
    const Text& bankname() const { return bankname_; }
    void setBankname(Text v) { bankname_ = std::move(v); }
    const Text& strBalanceLimit() const { return strBalanceLimit_; }
    void setStrBalanceLimit(Text v) { strBalanceLimit_ = std::move(v); }
    const Text& strtotalAvailableLimit() const { return strtotalAvailableLimit_; }
    void setStrtotalAvailableLimit(Text v) { strtotalAvailableLimit_ = std::move(v); }
    // The reply's "defaultPaymentSourceDetails" as it came (an object, or "").
    const std::optional<platform::Value>& strDefaultpayment() const { return strDefaultpayment_; }
    void setStrDefaultpayment(std::optional<platform::Value> v) { strDefaultpayment_ = std::move(v); }
    const Text& receiverbankIDAmountLimit() const { return receiverbankIDAmountLimit_; }
    void setReceiverbankIDAmountLimit(Text v) { receiverbankIDAmountLimit_ = std::move(v); }
    const Text& senderbankIDAmountLimit() const { return senderbankIDAmountLimit_; }
    void setSenderbankIDAmountLimit(Text v) { senderbankIDAmountLimit_ = std::move(v); }
    const Text& transferLimitText() const { return transferLimitText_; }
    void setTransferLimitText(Text v) { transferLimitText_ = std::move(v); }
    const Text& currentYear() const { return currentYear_; }
    void setCurrentYear(Text v) { currentYear_ = std::move(v); }
    const Text& maxReceivedAmountWithBankId() const { return maxReceivedAmountWithBankId_; }
    void setMaxReceivedAmountWithBankId(Text v) { maxReceivedAmountWithBankId_ = std::move(v); }
    const Text& maxReceivedAmountWithoutBankId() const { return maxReceivedAmountWithoutBankId_; }
    void setMaxReceivedAmountWithoutBankId(Text v) { maxReceivedAmountWithoutBankId_ = std::move(v); }
    const Text& maxSentAmountWithBankId() const { return maxSentAmountWithBankId_; }
    void setMaxSentAmountWithBankId(Text v) { maxSentAmountWithBankId_ = std::move(v); }
    const Text& maxSentAmountWithoutBankId() const { return maxSentAmountWithoutBankId_; }
    void setMaxSentAmountWithoutBankId(Text v) { maxSentAmountWithoutBankId_ = std::move(v); }
    const Text& maxDailySentTransactionCountLimit() const { return maxDailySentTransactionCountLimit_; }
    void setMaxDailySentTransactionCountLimit(Text v) { maxDailySentTransactionCountLimit_ = std::move(v); }
    const Text& maxWeeklySentTransactionCountLimit() const { return maxWeeklySentTransactionCountLimit_; }
    void setMaxWeeklySentTransactionCountLimit(Text v) { maxWeeklySentTransactionCountLimit_ = std::move(v); }
    const Text& paymentCardStatus() const { return paymentCardStatus_; }
    void setPaymentCardStatus(Text v) { paymentCardStatus_ = std::move(v); }
    // The default card's masked number and type.
    const Text& strCardNumber() const { return strCardNumber_; }
    void setStrCardNumber(Text v) { strCardNumber_ = std::move(v); }
    const Text& strCardType() const { return strCardType_; }
    void setStrCardType(Text v) { strCardType_ = std::move(v); }
    const Text& accountNumberDisplay() const { return accountNumberDisplay_; }
    void setAccountNumberDisplay(Text v) { accountNumberDisplay_ = std::move(v); }
    // The keychain's mobile number ("" for none).
    const std::string& strUserMobileNumber() const { return strUserMobileNumber_; }
    void setStrUserMobileNumber(const std::string& number) override { strUserMobileNumber_ = number; }
    const Text& strLockScreentoken() const { return strLockScreentoken_; }
    void setStrLockScreentoken(const std::string& token) override { strLockScreentoken_ = token; }
    const Text& strLockScreenRandomKey() const { return strLockScreenRandomKey_; }
    void setStrLockScreenRandomKey(Text v) { strLockScreenRandomKey_ = std::move(v); }

    int32_t statusCode() const { return statusCode_; }
    void setStatusCode(int32_t v) { statusCode_ = v; }
    int32_t profileId() const { return profileId_; }
    void setProfileId(int32_t v) { profileId_ = v; }
    const std::optional<platform::Decimal>& maxYearlySendLimit() const { return maxYearlySendLimit_; }
    void setMaxYearlySendLimit(std::optional<platform::Decimal> v) { maxYearlySendLimit_ = v; }
    const std::optional<platform::Decimal>& maxYearlyReceiveLimit() const { return maxYearlyReceiveLimit_; }
    void setMaxYearlyReceiveLimit(std::optional<platform::Decimal> v) { maxYearlyReceiveLimit_ = v; }
    int32_t maxWeeklySendLimit() const { return maxWeeklySendLimit_; }
    void setMaxWeeklySendLimit(int32_t v) { maxWeeklySendLimit_ = v; }
    const std::optional<platform::Decimal>& yearlySentAmount() const { return yearlySentAmount_; }
    void setYearlySentAmount(std::optional<platform::Decimal> v) { yearlySentAmount_ = v; }
    const std::optional<platform::Decimal>& yearlyReceiveAmount() const { return yearlyReceiveAmount_; }
    void setYearlyReceiveAmount(std::optional<platform::Decimal> v) { yearlyReceiveAmount_ = v; }
    int32_t weeklySentAmount() const { return weeklySentAmount_; }
    void setWeeklySentAmount(int32_t v) { weeklySentAmount_ = v; }
    int32_t weeklyReceiveAmount() const { return weeklyReceiveAmount_; }
    void setWeeklyReceiveAmount(int32_t v) { weeklyReceiveAmount_ = v; }
    int32_t dailySentTransactionCount() const { return dailySentTransactionCount_; }
    void setDailySentTransactionCount(int32_t v) { dailySentTransactionCount_ = v; }
    int32_t weeklySentTransactionCount() const { return weeklySentTransactionCount_; }
    void setWeeklySentTransactionCount(int32_t v) { weeklySentTransactionCount_ = v; }
    int32_t dailyRequestPaymentCountLimit() const { return dailyRequestPaymentCountLimit_; }
    void setDailyRequestPaymentCountLimit(int32_t v) { dailyRequestPaymentCountLimit_ = v; }
    int32_t weeklyRequestPaymentCountLimit() const { return weeklyRequestPaymentCountLimit_; }
    void setWeeklyRequestPaymentCountLimit(int32_t v) { weeklyRequestPaymentCountLimit_ = v; }
    int32_t dailyRequestPaymentCount() const { return dailyRequestPaymentCount_; }
    void setDailyRequestPaymentCount(int32_t v) { dailyRequestPaymentCount_ = v; }
    int32_t weeklyRequestPaymentCount() const { return weeklyRequestPaymentCount_; }
    void setWeeklyRequestPaymentCount(int32_t v) { weeklyRequestPaymentCount_ = v; }
    int32_t intTotalLoyatyCount() const { return intTotalLoyatyCount_; }
    void setIntTotalLoyatyCount(int32_t v) { intTotalLoyatyCount_ = v; }

    bool isPaymentProcessStart() const { return isPaymentProcessStart_; }
    void setIsPaymentProcessStart(bool v) { isPaymentProcessStart_ = v; }
    bool isCardExpire() const { return isCardExpire_; }
    void setIsCardExpire(bool v) { isCardExpire_ = v; }
    bool isBankIDAuthenticated() const { return isBankIDAuthenticated_; }
    void setIsBankIDAuthenticated(bool v) { isBankIDAuthenticated_ = v; }
    bool isForcedBankIDAuthenticationRequired() const { return isForcedBankIDAuthenticationRequired_; }
    void setIsForcedBankIDAuthenticationRequired(bool v) { isForcedBankIDAuthenticationRequired_ = v; }
    bool isCardExpirationAlertRequired() const { return isCardExpirationAlertRequired_; }
    void setIsCardExpirationAlertRequired(bool v) { isCardExpirationAlertRequired_ = v; }
    // YES while the profile must be fetched again: screens that change it set
    // it, and only a user-detail reply that filled the profile clears it.
    bool isUserdetailmodified() const { return isUserdetailmodified_; }
    void setIsUserdetailmodified(bool v) { isUserdetailmodified_ = v; }
    bool isPaymentStart() const { return isPaymentStart_; }
    void setIsPaymentStart(bool v) { isPaymentStart_ = v; }

    std::vector<std::shared_ptr<CardInfoBO>>& paymentCardInfoArray() { return paymentCardInfoArray_; }
    const std::vector<std::shared_ptr<CardInfoBO>>& paymentCardInfoArray() const {
        return paymentCardInfoArray_;
    }
    const std::shared_ptr<CardInfoBO>& cardDetails() const { return cardDetails_; }
    void setCardDetails(std::shared_ptr<CardInfoBO> v) { cardDetails_ = std::move(v); }
    // The default payment source of the last user-detail reply.
    const std::shared_ptr<CardInfoBO>& creditCard() const { return creditCard_; }
    void setCreditCard(std::shared_ptr<CardInfoBO> v) { creditCard_ = std::move(v); }
    int32_t accountSatus() const { return accountSatus_; }
    void setAccountSatus(int32_t v) { accountSatus_ = v; }
    int32_t invoiceStatus() const { return invoiceStatus_; }
    void setInvoiceStatus(int32_t v) { invoiceStatus_ = v; }
    bool isImageLoaded() const { return isImageLoaded_; }
    void setIsImageLoaded(bool v) { isImageLoaded_ = v; }
    const Text& profilePhotoId() const { return profilePhotoId_; }
    void setProfilePhotoId(Text v) { profilePhotoId_ = std::move(v); }
    const Text& ProfilePhotoUpdatedTime() const { return ProfilePhotoUpdatedTime_; }
    void setProfilePhotoUpdatedTime(Text v) { ProfilePhotoUpdatedTime_ = std::move(v); }

private:
    using Completion = std::function<void(const CallOutcome&)>;

    // Starts one call on a service object of its own and hands its outcome,
    // with the caller's block, to answer().
    void runCall(int32_t tag, WebserviceCallback block,
                 const std::function<void(ProfileServiceAccess&, Completion)>& start);
    void answer(const CallOutcome& outcome, int32_t tag, WebserviceCallback block);
    void answerUserDetails(const CallOutcome& outcome);
    // The stored block with (object, code, tag), when one is stored.
    void callBlock(const WebserviceObject& object, int32_t code, int32_t tag);
    void fillFromUserDetails(const platform::Value& reply);
    void takeDefaultCard();
    void routeRefusedUserDetails(int32_t code);
    // The alert of the amount check: an OK alert, or one offering BankID.
    void showOkAlert(const char* titleKey, const char* messageKey);
    void showBankIdAlert(const char* titleKey, const char* messageKey);

    std::weak_ptr<CustomerProfile_delegate> callBackUserDetail_;
    Text firstName_ = std::string();
    Text lastName_ = std::string();
    Text ssnNumber_ = std::string();
    Text mobileNumber_ = std::string();
    Text pinNumber_ = std::string();
    Text emailAddress_ = std::string();
    Text accountNumber_ = std::string();
    Text bankname_ = std::string();
    Text strBalanceLimit_ = std::string();
    Text strtotalAvailableLimit_ = std::string();
    std::optional<platform::Value> strDefaultpayment_ = platform::Value(std::string());
    Text receiverbankIDAmountLimit_ = std::string();
    Text senderbankIDAmountLimit_ = std::string();
    Text transferLimitText_;
    Text currentYear_ = std::string();
    Text maxReceivedAmountWithBankId_ = std::string();
    Text maxReceivedAmountWithoutBankId_ = std::string();
    Text maxSentAmountWithBankId_ = std::string();
    Text maxSentAmountWithoutBankId_ = std::string();
    Text maxDailySentTransactionCountLimit_ = std::string();
    Text maxWeeklySentTransactionCountLimit_ = std::string();
    Text paymentCardStatus_ = std::string();
    Text strCardNumber_;
    Text strCardType_;
    Text accountNumberDisplay_;
    std::string strUserMobileNumber_;
    Text strLockScreentoken_;
    Text strLockScreenRandomKey_ = std::string();
    int32_t statusCode_ = 0;
    int32_t profileId_ = 0;
    std::optional<platform::Decimal> maxYearlySendLimit_;
    std::optional<platform::Decimal> maxYearlyReceiveLimit_;
    int32_t maxWeeklySendLimit_ = 0;
    std::optional<platform::Decimal> yearlySentAmount_;
    std::optional<platform::Decimal> yearlyReceiveAmount_;
    int32_t weeklySentAmount_ = 0;
    int32_t weeklyReceiveAmount_ = 0;
    int32_t dailySentTransactionCount_ = 0;
    int32_t weeklySentTransactionCount_ = 0;
    int32_t dailyRequestPaymentCountLimit_ = 0;
    int32_t weeklyRequestPaymentCountLimit_ = 0;
    int32_t dailyRequestPaymentCount_ = 0;
    int32_t weeklyRequestPaymentCount_ = 0;
    int32_t intTotalLoyatyCount_ = 0;
    bool isPaymentProcessStart_ = false;
    bool isCardExpire_ = false;
    bool isBankIDAuthenticated_ = false;
    bool isForcedBankIDAuthenticationRequired_ = false;
    bool isCardExpirationAlertRequired_ = false;
    bool isUserdetailmodified_ = false;
    bool isPaymentStart_ = false;
    std::vector<std::shared_ptr<CardInfoBO>> paymentCardInfoArray_;
    std::shared_ptr<CardInfoBO> cardDetails_;
    std::shared_ptr<CardInfoBO> creditCard_;
    int32_t accountSatus_ = kInitialAccountStatus;
    int32_t invoiceStatus_ = 0;
    bool isImageLoaded_ = false;
    Text profilePhotoId_ = std::string();
    Text ProfilePhotoUpdatedTime_ = std::string();

    // The picture's file path.
    std::string profileImage_;
    // The calls still running, each on its own service object (kept alive by
    // its connection; held here only to be cancelled).
    std::vector<std::weak_ptr<ProfileServiceAccess>> webserviceProfile_;
};

}  // namespace kesto
