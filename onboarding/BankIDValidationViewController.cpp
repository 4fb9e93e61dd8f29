/*
 * Shows the BankID web page and turns its outcome into session state and delegate calls. Each
 * address the web view wants to load goes through processURL, which decodes a bridge report and
 * passes its arguments to callNativeFunction. From there a report either ends the page at once or
 * goes through confirmWithService to confirmationAnswered. The main delegate hears the outcome
 * before the page is dismissed by a report, and the optional extra delegate only after the
 * dismissal has finished. The address and the delegate must be set before the view loads, because
 * viewDidLoad starts the request.
 */
#include "onboarding/BankIDValidationViewController.h"

#include "model/Look.h"
#include "shell/AppDelegate.h"
#include "shell/LoadingOverlay.h"
#include "shell/ShellBridges.h"

#include "backend/session/UtilityServiceAccess.h"
#include "backend/session/ValidateBankIDParser.h"
#include "backend/Utils/ErrorMessages.h"
#include "backend/Utils/NetworkStatus.h"
#include "foundation/Utils/KeychainItems.h"
#include "foundation/Utils/SessionValues.h"

#include "platform/Json.h"
#include "platform/PercentDecoding.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cctype>

namespace kesto {

namespace ui = platform::ui;

namespace {

constexpr int32_t kBankIdConfirmed = 1;

bool startsWithBridgeScheme(const std::string& url) {
    const std::string scheme = BankIDValidationViewController::kBridgeScheme;
    if (url.size() < scheme.size()) return false;
    return std::equal(scheme.begin(), scheme.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

BankIDValidationViewController::BankIDValidationViewController() = default;

void BankIDValidationViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(look::kBrand);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        bridge::localized("CANCEL_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain,
        [weak = std::weak_ptr<BankIDValidationViewController>(sharedAs<BankIDValidationViewController>())](
            ui::BarButtonItem&) {
            // The screen's navigation item keeps this button, so a strong capture would tie the
            // two together and keep the screen alive.
            if (auto self = weak.lock()) self->cancelBtnClickFromBar();
        }));
    showTitleoftheNavigationBarTitle(bridge::localized("VERIFY_BANK_ID_TEXT"), true, false);
    webViewBankID_ = std::make_shared<ui::WebView>(ui::Rect{{0, 0}, root->frame().size});
    webViewBankID_->setBackgroundColor(ui::Color::clear());
    // Set before the request is loaded, so that the first page already passes through
    // shouldStartLoadWithRequest and shows the loader.
    webViewBankID_->setDelegate(sharedAs<BankIDValidationViewController>());
    root->addSubview(webViewBankID_);
    webViewBankID_->loadRequest(ui::WebRequest(bankIdUrl_));
}

void BankIDValidationViewController::webViewDidStartLoad(ui::WebView&) {
    Utils::showActivityIndicator(true, bridge::localized("Loading..."));
}

void BankIDValidationViewController::webViewDidFinishLoad(ui::WebView&) {
    Utils::showActivityIndicator(false, bridge::localized("Loading..."));
}

void BankIDValidationViewController::didFailLoadWithError(ui::WebView&, const ui::WebError&) {
    // Network trouble while loading is the page's own to show; the loader
    // still comes down, as on every path that showed it.
    Utils::showActivityIndicator(false, bridge::localized("Loading..."));
}

bool BankIDValidationViewController::shouldStartLoadWithRequest(ui::WebView&, const ui::WebRequest& request,
                                                                ui::WebViewNavigationType) {
    return processURL(request.url);
}

// True lets the web view load the address. A bridge address gives false even when its JSON is
// unreadable, is no object or has no "functionname"; such a report changes nothing and the page
// stays open.
bool BankIDValidationViewController::processURL(const std::string& url) {
    if (!startsWithBridgeScheme(url)) return true;
    // Percent escapes replaced by their bytes (UTF-8 text); a "%" not followed
    // by two hex digits stays as it is.
    const std::string report = platform::percentDecoded(url.substr(std::string(kBridgeScheme).size()),
                                                        platform::PercentDecoding::brokenEscapeKept)
                                   .value_or("");
    const auto read = platform::Json::read(report);
    if (!read.ok() || !read.value->isObject()) return false;
    const auto name = read.value->get("functionname");
    if (!name) return false;
    callNativeFunction(name->isText() ? name->describe() : "", read.value->get("args"), read.value->get("success"),
                       read.value->get("error"));
    return false;
}

// The arguments [1, 0] give 1, while [1] gives 0 because two elements are required. As 0 is not
// kBankIdConfirmed, a report with missing or malformed arguments ends as a failure in
// callNativeFunction.
int32_t BankIDValidationViewController::statusOfArgs(const std::optional<platform::Value>& args) {
    if (!args || !args->isArray() || args->count() < 2) return 0;
    const auto first = args->at(0);
    if (!first || !(first->isNumber() || first->isText() || first->isFlag())) return 0;
    return first->intValue();
}

// The function name, success and error values do not influence the result; the status in the
// arguments alone picks the branch.
void BankIDValidationViewController::callNativeFunction(const std::string&, const std::optional<platform::Value>& args,
                                                        const std::optional<platform::Value>&,
                                                        const std::optional<platform::Value>&) {
    const int32_t status = statusOfArgs(args);
    if (status != kBankIdConfirmed) {
        Utils::setBankIDStatus(status);
        tellOpener(false);
        finish(false);
        return;
    }
    if (bankIDScreenDetails_ == 4 || bankIDScreenDetails_ == 5) {
        Utils::setBankIDStatus(status);
        if (auto delegate = delegate_.lock()) delegate->bankIDValidationCompletedWithSuccess(true, false);
        finish(true);
        return;
    }
    // Status 1 is kept only once the back end has confirmed it.
    confirmWithService();
}

// Nothing is stored or told to the delegate here; that waits for confirmationAnswered. When the
// call returns false the customer gets an alert and the page stays open.
void BankIDValidationViewController::confirmWithService() {
    Utils::checkNetworkConnection();
    auto service = std::make_shared<UtilityServiceAccess>();
    const bool sent = service->validateBankIDURLForTokenID(
        Utils::getTokenID(), std::to_string(kBankIdConfirmed), Utils::getMobileNumberFromKeychain(),
        [weak = std::weak_ptr<BankIDValidationViewController>(sharedAs<BankIDValidationViewController>())](
            const CallOutcome& answer) {
            // A reply that arrives after the screen is gone is dropped.
            if (auto self = weak.lock()) self->confirmationAnswered(answer);
        });
    if (!sent)
        AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized("SERVER_PROCESSING_ERROR"),
                                           bridge::localized("OK_BUTTON_TEXT"));
}

// Sorts the answer in order: one not meant for the caller is ignored, a failed call gives an
// alert, and a reply is judged by its parsed code. Only a success code reaches the delegates.
void BankIDValidationViewController::confirmationAnswered(const CallOutcome& answer) {
    if (!answer.reachesCaller()) return;
    if (!answer.isReplied()) {
        // A failure the road has already reported gets no second alert.
        if (!answer.isReportedByRoad())
            AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"),
                                               bridge::localized("SERVER_PROCESSING_ERROR"),
                                               bridge::localized("OK_BUTTON_TEXT"));
        return;  // the page stays; the customer can only cancel
    }
    const int32_t code = ValidateBankIDParser().parseJSONResponse(answer.body());
    if (code != ReplyCode::success) {
        Utils::showErrorMessage(code);
        return;
    }
    // Stored before the opener is told, so an opener that reads the session's status in its
    // callback already finds 1.
    Utils::setBankIDStatus(kBankIdConfirmed);
    tellOpener(true);
    finish(true);
}

void BankIDValidationViewController::tellOpener(bool success) {
    // The page's loader comes down before the opener hears the outcome: the
    // opener may put up a loader of its own for what it starts (the pay
    // screen registers the payment again, the balance reads the limits), and
    // that loader must stay until its own call ends.
    Utils::showActivityIndicator(false, "");
    if (auto delegate = delegate_.lock()) delegate->bankIDValidationCompletedWithSuccess(success, false);
}

// The completion captures a copy of the weak delegate instead of the screen, so it needs nothing
// from a screen that may be gone by then. The cast finds the optional interface; an opener that
// does not implement it hears nothing here.
void BankIDValidationViewController::finish(bool success) {
    auto delegate = delegate_;
    dismissViewControllerAnimated(true, [delegate, success] {
        auto extra = std::dynamic_pointer_cast<bankIDValidationExtraDelegate>(delegate.lock());
        if (extra) extra->bankIdValidatedIsSucessfull(success);
    });
}

void BankIDValidationViewController::cancelBtnClickFromBar() {
    Utils::setBankidAuthReqFor1026(false);
    // Copied first because the dismissal may release this screen, after which delegate_ could no
    // longer be read.
    auto delegate = delegate_;
    dismissViewControllerAnimated(true);
    if (auto listener = delegate.lock()) listener->bankIDValidationCompletedWithSuccess(false, true);
}

void BankIDValidationViewController::cancelBtnClick() {
    Utils::showActivityIndicator(false, "");
    auto delegate = delegate_;
    // The history is asked for only when the dismissal has ended, so the opener does not navigate
    // while this page is still on top of it.
    dismissViewControllerAnimated(true, [delegate] {
        auto extra = std::dynamic_pointer_cast<bankIDValidationExtraDelegate>(delegate.lock());
        if (extra) extra->navigateToTransactionHistory();
    });
}

}  // namespace kesto
