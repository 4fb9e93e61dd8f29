#pragma once
// The BankID page: the national e-ID check runs in a web page, which reports
// its end through a "js2ios://" address carrying percent-escaped JSON
// {"functionname", "success", "error", "args"}. Such an address is never
// loaded. A reported status of 1 is confirmed with the back end before the
// delegate hears of a success; any other status is a failure at once.
//
// The BankID status the session keeps (read by the next log-on and the
// reactivation) says 1 only once the back end has confirmed the check: until
// then, and after a refused confirmation or a cancel, it keeps its earlier
// value. A reported status other than 1 is stored as reported.
//
// Screen details (set by the opener): 0, 2 and 3 confirm with the back end;
// 4 and 5 would report success without it (no opener passes them).
//
// Ownership: presented in a navigation controller of its own; the delegate is
// not retained; requests hold the screen weakly. Main thread only.
#include "shell/BaseViewViewController.h"
#include "shell/OnboardingServices.h"

#include "backend/road/CallOutcome.h"
#include "platform/Value.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace kesto {

// Optional messages of the BankID page's delegate.
class bankIDValidationExtraDelegate {
public:
    virtual ~bankIDValidationExtraDelegate() = default;
    virtual void bankIdValidatedIsSucessfull(bool) {}
    virtual void navigateToTransactionHistory() {}
};

class BankIDValidationViewController : public BaseViewViewController,
                                       public BankIDValidationScreen,
                                       public platform::ui::WebViewDelegate {
public:
    static constexpr const char* kBridgeScheme = "js2ios://";

    BankIDValidationViewController();

    // ---- BankIDValidationScreen
    void setBankIdUrl(const std::string& url) override { bankIdUrl_ = url; }
    void setDelegate(std::weak_ptr<bankIDValidationDelegate> delegate) override { delegate_ = std::move(delegate); }
    void setBankIDScreenDetails(int details) override { bankIDScreenDetails_ = details; }
    const std::string& bankIdUrl() const { return bankIdUrl_; }
    int bankIDScreenDetails() const { return bankIDScreenDetails_; }
    // Kept for openers; the page reads the kind of flow from bankIDScreenDetails.
    bool isBankIDMobile() const { return isBankIDMobile_; }
    void setIsBankIDMobile(bool value) { isBankIDMobile_ = value; }
    bool isFromInApp() const { return isFromInApp_; }
    void setIsFromInApp(bool value) { isFromInApp_ = value; }

    void viewDidLoad() override;
    // The alternative cancel: dismisses and asks for the transaction history.
    // Nothing in the app calls it.
    void cancelBtnClick();
    // The bar's cancel: the BankID-for-1026 flag is cleared, the delegate hears (NO, YES).
    void cancelBtnClickFromBar();

    // ---- web view
    void webViewDidStartLoad(platform::ui::WebView& webView) override;
    void webViewDidFinishLoad(platform::ui::WebView& webView) override;
    void didFailLoadWithError(platform::ui::WebView& webView, const platform::ui::WebError& error) override;
    bool shouldStartLoadWithRequest(platform::ui::WebView& webView, const platform::ui::WebRequest& request,
                                    platform::ui::WebViewNavigationType type) override;
    // Loads an ordinary address; takes a bridge report and answers false.
    bool processURL(const std::string& url);
    void callNativeFunction(const std::string& name, const std::optional<platform::Value>& args,
                            const std::optional<platform::Value>& success, const std::optional<platform::Value>& error);
    // The status a report carries: the first of at least two "args", read as
    // an integer; 0 otherwise (also for a first element that is no number or text).
    static int32_t statusOfArgs(const std::optional<platform::Value>& args);

    const std::shared_ptr<platform::ui::WebView>& webViewBankID() const { return webViewBankID_; }

private:
    void confirmWithService();
    void confirmationAnswered(const CallOutcome& answer);
    // Takes the page's loader down, then tells the delegate the outcome.
    void tellOpener(bool success);
    // Dismisses the page, then tells the optional delegate the outcome.
    void finish(bool success);

    std::string bankIdUrl_;
    std::weak_ptr<bankIDValidationDelegate> delegate_;
    int bankIDScreenDetails_ = 0;
    bool isBankIDMobile_ = false;
    bool isFromInApp_ = false;
    std::shared_ptr<platform::ui::WebView> webViewBankID_;
};

}  // namespace kesto
