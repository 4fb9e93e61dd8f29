#pragma once
// The card issuer's 3-D Secure check of one card payment, shown in a web view.
// The page only watches where the issuer's pages send the browser: an address
// under the payment-service provider's return address whose last "&"-part is
// "responseCode=OK" is reported to the delegate as success (with the
// transaction id read from the address), "responseCode=Cancel" cancels; any
// other address loads. Cancel closes the person-to-person payment flow, or in
// the merchant flow is reported to the delegate as a failure. The page reports
// once: afterwards its Cancel and its page take no more taps and a further
// return address is stopped without a word, while the opener's loader shows.
// The loader of a page load, which covers the window and its Cancel, lasts at
// most the page's 30-second time-out: a load neither finished nor failed by
// then is stopped as a failed one, so she can always leave.
//
// For her the payment is under way from her Pay, the issuer's page included:
// the page holds what comes from outside (OutcomeHold) from its making until
// it ends, unless its opener holds through it (setHeldByOpener). Its report is handed to the opener first, which
// holds anew while the bank answers it; a Cancel that closes the flow, the
// page going, and a logout end the hold as well.
//
// Opened by the payment screens, which set the address and themselves as
// delegate (not retained) and pop the page after the report. Main thread only.
#include <memory>
#include <string>

#include "shell/BaseViewViewController.h"
#include "shell/OutcomeHold.h"

#include "platform/Timer.h"
#include "platform/ui/WebView.h"

namespace kesto {

class d3SecurevalidationDelegate {
public:
    virtual ~d3SecurevalidationDelegate() = default;
    virtual void d3SecureValidationSucceed(bool success, const std::string& transactionId) = 0;
};

inline constexpr const char* kD3SecureVerifyViewController = "D3SecureVerifyViewController";

class D3SecureVerifyViewController : public BaseViewViewController, public platform::ui::WebViewDelegate {
public:
    D3SecureVerifyViewController();

    void setD3SecureUrl(std::string url) { d3SecureUrl_ = std::move(url); }
    const std::string& d3SecureUrl() const { return d3SecureUrl_; }
    void setDelegate(std::weak_ptr<d3SecurevalidationDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIsFromMerchnatPaymnet(bool merchant) { isFromMerchnatPaymnet_ = merchant; }
    // Its opener holds her payment through the page itself (the merchant pay
    // screen's stage at the bank): the page lets go of its own hold.
    void setHeldByOpener() { outcomeHold_.release(); }
    bool isFromMerchnatPaymnet() const { return isFromMerchnatPaymnet_; }
    void setIsFromInvoicePayment(bool invoice) { isFromInvoicePayment_ = invoice; }
    const std::shared_ptr<platform::ui::WebView>& webView3DSecure() const { return webView3DSecure_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void cancelButtonAction();

    bool shouldStartLoadWithRequest(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                    platform::ui::WebViewNavigationType) override;
    void webViewDidStartLoad(platform::ui::WebView&) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void didFailLoadWithError(platform::ui::WebView&, const platform::ui::WebError&) override;

private:
    void report(bool success, const std::string& transactionId);
    // The loader of a page load goes (and the load's time-out watch with it).
    void loadEnded();
    void stopLoadWatch();

    std::string d3SecureUrl_;
    std::weak_ptr<d3SecurevalidationDelegate> delegate_;
    bool isFromMerchnatPaymnet_ = false;
    bool isFromInvoicePayment_ = false;
    std::shared_ptr<platform::ui::WebView> webView3DSecure_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // The outcome went to the delegate: the page takes no more taps or addresses.
    bool hasReported_ = false;
    // Stops the load in progress once the page's time-out has passed.
    platform::TimerHandle loadTimeout_;
    // Her payment is with the card issuer: held from the page's making until it ends.
    OutcomeHold::Token outcomeHold_;
};

}  // namespace kesto
