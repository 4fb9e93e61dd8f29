#include "cards/D3SecureVerifyViewController.h"

#include "cards/psp/RedirectionOutcome.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"

#include "foundation/Utils/SessionValues.h"

#include "platform/MainLoop.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
// The request cache policy that ignores local and remote cache data.
constexpr int kVerifyReloadIgnoringCache = 4;
constexpr double kVerifyPageTimeout = 30;
}  // namespace

// The page is made only as her payment's next step: it holds from then on,
// so its opener may let go of her Pay's hold as soon as it has the page.
D3SecureVerifyViewController::D3SecureVerifyViewController() : outcomeHold_(OutcomeHold::shared().take()) {
    setStoryboardIdentifier(kD3SecureVerifyViewController);
}

void D3SecureVerifyViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The app's keyboard observer would move the issuer's page around.
    AppDelegate::shared()->removeKeyboardDidShowNotification();

    auto root = view();
    root->setBackgroundColor(look::kBrand);
    webView3DSecure_ = std::make_shared<ui::WebView>(ui::Rect{{0, 0}, root->frame().size});
    webView3DSecure_->setBackgroundColor(look::kBrand);
    webView3DSecure_->setScalesPageToFit(true);
    errorLabel_ = std::make_shared<ui::Label>(ui::Rect{});

    // The issuer's address is loaded as given, without escapes.
    ui::WebRequest request(d3SecureUrl_);
    request.cachePolicy = kVerifyReloadIgnoringCache;
    request.timeoutInterval = kVerifyPageTimeout;
    webView3DSecure_->setDelegate(sharedAs<D3SecureVerifyViewController>());
    webView3DSecure_->loadRequest(request);
    root->addSubview(webView3DSecure_);

    auto cancel = std::make_shared<ui::BarButtonItem>(bridge::localized("CANCEL_BUTTON_TEXT"),
                                                      ui::BarButtonItemStyle::Plain);
    cancel->setTintColor(ui::Color::whiteColor());
    cancel->setTarget(sharedAs<D3SecureVerifyViewController>(), &D3SecureVerifyViewController::cancelButtonAction);
    navigationItem().setLeftBarButtonItem(cancel);
    showTitleoftheNavigationBarTitle("", true, false);
}

void D3SecureVerifyViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    // Gone from the screen, the page's loads no longer hold the loader.
    stopLoadWatch();
    AppDelegate::shared()->addKeyboardDidShowNotification();
}

bool D3SecureVerifyViewController::shouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                              ui::WebViewNavigationType) {
    // Once the outcome has been reported, the page acts no more: a second
    // return address would pay twice.
    if (hasReported_) return false;
    const auto outcome = psp::readRedirection(request.url, Utils::getRedirectionURL().value_or(""));
    if (outcome.isOk()) {
        report(true, outcome.transactionId.value_or(""));
        return false;
    }
    if (outcome.isCancel()) {
        cancelButtonAction();
        return false;
    }
    return true;
}

void D3SecureVerifyViewController::webViewDidStartLoad(ui::WebView&) {
    if (hasReported_) return;  // the loader is the opener's now
    Utils::showActivityIndicator(true, bridge::localized("Loading"));
    // The loader takes every touch, Cancel's too. A page that never ends
    // loading (the provider's page after an outcome the app does not act on,
    // a server that stops answering) would keep her here for good: past the
    // page's time-out the load counts as failed.
    stopLoadWatch();
    std::weak_ptr<D3SecureVerifyViewController> weak = sharedAs<D3SecureVerifyViewController>();
    loadTimeout_ = platform::MainLoop::main().postAfter(kVerifyPageTimeout, [weak] {
        auto self = weak.lock();
        if (!self || self->hasReported_) return;
        if (self->webView3DSecure_) self->webView3DSecure_->stopLoading();
        self->loadEnded();
    });
}

void D3SecureVerifyViewController::webViewDidFinishLoad(ui::WebView&) {
    if (hasReported_) return;  // the loader is the opener's now
    loadEnded();
}

void D3SecureVerifyViewController::didFailLoadWithError(ui::WebView&, const ui::WebError&) {
    if (hasReported_) return;  // the loader is the opener's now
    // The loader covers the window; it must never outlive a failed load.
    loadEnded();
}

void D3SecureVerifyViewController::stopLoadWatch() { loadTimeout_.reset(); }

void D3SecureVerifyViewController::loadEnded() {
    stopLoadWatch();
    Utils::showActivityIndicator(false, bridge::localized("Loading"));
}

void D3SecureVerifyViewController::cancelButtonAction() {
    // After the issuer's answer the payment is on its way: Cancel would only
    // make the customer believe she stopped it.
    if (hasReported_) return;
    stopLoadWatch();
    hideLoader();
    if (isFromMerchnatPaymnet_) {
        report(false, "");
        return;
    }
    // The page is pushed inside the presented payment flow: the whole flow
    // goes, nothing was paid, and there is no outcome to wait for.
    outcomeHold_.release();
    dismissViewControllerAnimated(true, [] { platform::NotificationCenter::defaultCenter().post(kDismissviewValueNotification); });
}

void D3SecureVerifyViewController::report(bool success, const std::string& transactionId) {
    if (hasReported_) return;
    hasReported_ = true;
    stopLoadWatch();
    // After the issuer's OK the payment goes out: nothing on the page looks
    // as if it could still stop it. (A reported cancel leaves with the page.)
    if (success) {
        if (auto cancel = navigationItem().leftBarButtonItem()) cancel->setEnabled(false);
        if (webView3DSecure_) webView3DSecure_->setUserInteractionEnabled(false);
    }
    if (auto delegate = delegate_.lock()) delegate->d3SecureValidationSucceed(success, transactionId);
    // Only after the opener took the report (and its own hold while the bank
    // answers it): the hold never lapses between the two.
    outcomeHold_.release();
}

}  // namespace kesto
