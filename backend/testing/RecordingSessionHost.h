#pragma once
// SessionHost for tests: keeps the start-up flags, records every call in order
// as a line of text, and keeps the watch messages it was handed.
#include <optional>
#include <string>
#include <vector>

#include "backend/session/SessionHost.h"

namespace kesto::testing {

class RecordingSessionHost : public SessionHost {
public:
    bool internetFlag = true;   // IsInterNetAvailbaleOrnot
    bool appNewDownload = false;
    bool launchedApp = false;
    bool p2bRequired = false;
    std::string receiptValidationTime;
    std::string appDownloadURL;
    std::optional<MerchantType> merchantType;  // the waiting merchant payment's kind
    int inAppTransactionTimeout = 0;
    InAppPaymentRequestTexts inAppRequest;  // what inAppPaymentRequest answers
    int loaderDepth = 0;  // shows minus hides
    // "loader 1", "loader 0", "checkErrorForInapp <code>|<message>",
    // "setInAppTransactionTimeout <s>", "removeDefaultProcessingImage",
    // "validateMerchantForInappAfterUnuthKey", "applicationFirstLaunchActivity", "watch <dataType>"
    std::vector<std::string> events;
    std::vector<platform::Value> watchMessages;

    // Registers a fresh recorder as the shared host and answers it.
    static std::shared_ptr<RecordingSessionHost> install();

    // The recorded events that start with `prefix`.
    std::vector<std::string> eventsStartingWith(const std::string& prefix) const;

    void showActivityIndicator(bool show, const std::string& message) override;
    bool IsInterNetAvailbaleOrnot() const override { return internetFlag; }
    bool isAppNewDownload() const override { return appNewDownload; }
    void setIsAppNewDownload(bool value) override { appNewDownload = value; }
    void setAppDownloadURL(const std::string& url) override { appDownloadURL = url; }
    bool isLuanchedApp() const override { return launchedApp; }
    void setIsP2bRequired(bool value) override { p2bRequired = value; }
    void setStrReceiptValidationTime(const std::string& value) override { receiptValidationTime = value; }
    std::optional<MerchantType> externalPaymentRequestMerchantType() const override { return merchantType; }
    void checkErrorForInapp(int code, const std::string& message) override;
    void setInAppTransactionTimeout(int seconds) override;
    InAppPaymentRequestTexts inAppPaymentRequest() const override { return inAppRequest; }
    void removeDefaultProcessingImage() override;
    void validateMerchantForInappAfterUnuthKey() override;
    // Records the call and, like the app delegate, marks the first screen chosen.
    void applicationFirstLaunchActivity() override;
    void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) override;
};

}  // namespace kesto::testing
