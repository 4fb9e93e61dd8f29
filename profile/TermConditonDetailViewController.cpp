/*
 * Shows one web page inside the app and, for terms that need a decision, passes the answer to a
 * weakly held delegate. The mode, title and address are read while the view loads, so they must be
 * in place by then. The web view's load callbacks raise and lower the app-wide loader, and a
 * failed load ends in a message. Accept and cancel tell the delegate first and leave the
 * navigation stack afterwards.
 */
#include "profile/TermConditonDetailViewController.h"

#include "backend/Utils/NetworkStatus.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

TermConditonDetailViewController::TermConditonDetailViewController() {
    setStoryboardIdentifier(kTermConditonDetailViewController);
}

TermConditonDetailViewController::~TermConditonDetailViewController() {
    // The web view is null when the view was never loaded.
    if (webview_) webview_->setDelegate({});
}

void TermConditonDetailViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    // The buttons hold the screen weakly, as the screen owns its navigation item and a strong
    // capture would keep it alive in a cycle.
    std::weak_ptr<TermConditonDetailViewController> weak = sharedAs<TermConditonDetailViewController>();
    if (DetailScreenType_ == kAcceptancePage) {
        navigationItem().setHidesBackButton(true);
        navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
            localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->cancelButtonClicked();
            }));
        navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            localized("I_ACCEPT_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto self = weak.lock()) self->termsAcceptedAction();
            }));
        // Accepting is never held back: the accept button is white from the
        // start, not in the half-white of a "next" button waiting for input.
        showTitleoftheNavigationBarTitle(title(), true, false);
        enableNextButton();
    } else {
        customBackButton(localized("BACK_BUTTON_TITLE"));
        showTitleoftheNavigationBarTitle(title(), true, false);
    }
    auto window = AppDelegate::shared()->window();
    // The height comes from the window, or from the view when there is no window: 667 gives a page
    // 603 high.
    const double height = (window ? window->frame().height() : view()->frame().height()) - 64;
    webview_ = std::make_shared<ui::WebView>(ui::Rect{0, 0, view()->frame().width(), height});
    webview_->setBackgroundColor(ui::Color::clear());
    // The delegate is set before the request starts, so the first load callback already reaches
    // this screen.
    webview_->setDelegate(sharedAs<ui::WebViewDelegate>());
    view()->addSubview(webview_);
    ui::WebRequest request(strMessage_);
    request.cachePolicy = kReloadIgnoringCaches;
    request.timeoutInterval = kTimeout;
    request.setValue(kVersionCookie, "Cookie");
    webview_->loadRequest(request);
}

void TermConditonDetailViewController::webViewDidStartLoad(ui::WebView&) {
    Utils::showActivityIndicator(true, localized("Loading"));
}

void TermConditonDetailViewController::webViewDidFinishLoad(ui::WebView&) {
    Utils::showActivityIndicator(false, localized("Loading"));
}

void TermConditonDetailViewController::didFailLoadWithError(ui::WebView&, const ui::WebError&) {
    // Without this the loader would stay over the whole app.
    Utils::showActivityIndicator(false, localized("Loading"));
    // The network is looked at only after a failure, to choose which message fits.
    if (!Utils::isReachableOnNetWork()) {
        showInternetConnectionError();
    } else {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("PAGE_NOT_LOADED_TEXT"),
                                           localized("OK_BUTTON_TEXT"));
    }
}

void TermConditonDetailViewController::termsAcceptedAction() {
    // The strong reference keeps the screen alive to the end, even if the delegate drops it from
    // the stack.
    auto self = sharedAs<TermConditonDetailViewController>();
    if (webview_) {
        // Detached first, so no later load callback raises the loader or an alert for a page
        // already accepted.
        webview_->setDelegate({});
        webview_->removeFromSuperview();
    }
    if (auto delegate = delegate_.lock()) delegate->termsAcceptedWithSuccess(true);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(false);
}

void TermConditonDetailViewController::cancelButtonClicked() {
    auto self = sharedAs<TermConditonDetailViewController>();
    // Only an acceptance page reports a refusal; in other modes the screen just closes.
    if (DetailScreenType_ == kAcceptancePage)
        if (auto delegate = delegate_.lock()) delegate->termsAcceptedWithSuccess(false);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void TermConditonDetailViewController::BackButtonClickForHome() {
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

}  // namespace kesto
