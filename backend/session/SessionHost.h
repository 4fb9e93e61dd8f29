#pragma once
// What the request roads, the session chain and its reply readers ask of the
// app around them, beyond the flags and alerts of AppDelegateServices: the
// shell manager's loading overlay, the application delegate's reachability
// flag and start-up state, the inter-app payment coordinator and the in-app
// payment state (its time limit and the texts of the merchant app's request),
// the first-screen hooks and the watch link. The app shell implements it and registers it at
// launch; tests register a recording fake. With none registered the loader
// and hooks go nowhere and flags read NO.
//
// The registered instance is shared (shared_ptr) and replaceable between
// tests. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "backend/merchant/MerchantType.h"
#include "platform/Value.h"

namespace kesto {

// The texts of the merchant app's in-app payment request as the in-app payment
// state holds them; nil where it holds none.
struct InAppPaymentRequestTexts {
    std::optional<std::string> actionString;
    std::optional<std::string> appIdString;
    std::optional<std::string> appIdentifierString;
    std::optional<std::string> amountString;
    std::optional<std::string> orderIdString;
    std::optional<std::string> messageString;
};

class SessionHost {
public:
    virtual ~SessionHost() = default;

    // The loading overlay (`showActivityIndicator:message:`): calls hold it
    // through LoaderToken; an explicit off (NO) removes it at once.
    virtual void showActivityIndicator(bool show, const std::string& message) = 0;
    // The application delegate's long-lived reachability flag.
    virtual bool IsInterNetAvailbaleOrnot() const = 0;

    // Start-up state of the application delegate.
    virtual bool isAppNewDownload() const = 0;
    virtual void setIsAppNewDownload(bool value) = 0;
    virtual void setAppDownloadURL(const std::string& url) = 0;
    virtual bool isLuanchedApp() const = 0;
    virtual void setIsP2bRequired(bool value) = 0;
    virtual void setStrReceiptValidationTime(const std::string& value) = 0;
    // The merchant kind of the waiting outside merchant payment
    // (`objExternalPaymentRequest`), nullopt when none waits.
    virtual std::optional<MerchantType> externalPaymentRequestMerchantType() const = 0;

    // The inter-app payment coordinator and the in-app payment state.
    virtual void checkErrorForInapp(int code, const std::string& message) = 0;
    virtual void setInAppTransactionTimeout(int seconds) = 0;
    // What the merchant calls of the newer request road send of the waiting
    // in-app payment request.
    virtual InAppPaymentRequestTexts inAppPaymentRequest() const = 0;

    // The closing actions of the session chain.
    virtual void removeDefaultProcessingImage() = 0;
    virtual void validateMerchantForInappAfterUnuthKey() = 0;
    virtual void applicationFirstLaunchActivity() = 0;
    // The watch link (`checkConnectivityAndSendSyncOrAsyncDataToWatch:`).
    virtual void checkConnectivityAndSendSyncOrAsyncDataToWatch(const platform::Value& message) = 0;

    static std::shared_ptr<SessionHost> shared();
    static void setShared(std::shared_ptr<SessionHost> host);
};

}  // namespace kesto
