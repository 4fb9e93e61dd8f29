/*
 * Shows the receipt of a merchant payment and lets the user check out the purchase, share the
 * receipt as a picture or leave. Loading starts when the view loads; each good reply may replace
 * transactionBMO_, adds the check-out button if the purchase is still open, and draws the receipt
 * view anew. A confirmed check-out marks the transaction and loads the details again without the
 * loader. Replies arrive through callbacks that hold only weak pointers, so one that comes after
 * the screen is gone does nothing. The isFrom flags, set outside these methods, decide how the
 * screen is left.
 */
#include "merchant/P2bPaymentDetailViewController.h"

#include "backend/road/ErrorHandler.h"
#include "foundation/ServiceValueConverter.h"
#include "model/Look.h"
#include "p2p/P2pNotifications.h"
#include "platform/ImageCodec.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/ShellBridges.h"
#include "shell/ShellNotifications.h"
#include "shell/ShellScreens.h"
#include "shell/ViewUtilities.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

// The receipt view was given this controller as its callback in designScreen. Clearing it means a
// view still held elsewhere has nobody left to call.
P2bPaymentDetailViewController::~P2bPaymentDetailViewController() {
    if (viewInappDetail_) viewInappDetail_->setCallBackPaymentFlow({});
}

// Source of the weak pointers in the callbacks and of the button targets; it needs the controller
// to be owned by a shared pointer already.
std::shared_ptr<P2bPaymentDetailViewController> P2bPaymentDetailViewController::self() {
    return sharedAs<P2bPaymentDetailViewController>();
}

void P2bPaymentDetailViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    isCheckOutAvailable_ = false;
    // The code below and the later methods use transactionBMO_ without testing it, so an empty one
    // stands in when the caller set none.
    if (!transactionBMO_) transactionBMO_ = std::make_shared<P2BTransactionBMO>();
    // The title goes by what the caller passed in, before anything is loaded. designScreen tests
    // the same two values again on the loaded details, but the title is not set again there.
    const bool archivedInvoice = transactionBMO_->enumTypeOfMerchant() == MerchantType::invoice &&
                                 transactionBMO_->transaction->kestoTransactionStatus == MerchantTransactionStatus::archived;
    showTitleoftheNavigationBarTitle(localized(archivedInvoice ? "REMOVE_INVOICE_TEXT" : "RECEPT_TEXT"), true, false);
    if (isFromTransactionHistory_) {
        customBackButton(localized("BACK_BUTTON_TITLE"));
    } else {
        navigationItem().setHidesBackButton(true);
        // The button hangs on this screen's own navigation item, so a strong pointer in its
        // closure would form a cycle and keep the screen alive.
        std::weak_ptr<P2bPaymentDetailViewController> weak = self();
        auto done = std::make_shared<ui::BarButtonItem>(
            localized("PAYMENT_DONE_BUTTON_TEXT"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                if (auto s = weak.lock()) s->BackButtonClickForHome();
            });
        // A text-only control in the app's book face, white on the teal bar.
        ui::TextAttributes look;
        look.font = look::book(16);
        look.foregroundColor = ui::Color::whiteColor();
        done->setTitleTextAttributes(look, ui::ControlStateNormal);
        navigationItem().setLeftBarButtonItem(done);
    }
    callWebserviceForTransactionDetail(true);
}

void P2bPaymentDetailViewController::callWebserviceForTransactionDetail(bool withLoader) {
    if (withLoader) showLoader();
    std::weak_ptr<P2bPaymentDetailViewController> weak = self();
    transactionBMO_->loadTransactionHistoryDetailsWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        if (auto s = weak.lock()) s->processTransactionHistoryDetailsForResponse(response);
    });
}

// A missing or failed reply only hides the loader and goes to the ErrorHandler: nothing is drawn
// on a first load, and a receipt already shown stays as it was.
void P2bPaymentDetailViewController::processTransactionHistoryDetailsForResponse(const std::shared_ptr<Response>& response) {
    hideLoader();
    if (!response || !response->isSuccess()) {
        ErrorHandler::instance().handleError(response ? response->responseInfo() : nullptr, false, [](bool) {});
        return;
    }
    // A result of another type, or none, leaves the present object in place. A good one replaces
    // it whole, including any status set here in the meantime.
    if (auto payment = std::dynamic_pointer_cast<P2BTransactionBMO>(response->result())) transactionBMO_ = payment;
    // This must come before designScreen, which hands isCheckOutAvailable_ to the receipt. The
    // test on btnCheckOut_ keeps a second load from adding a second button, even when the first is
    // already hidden.
    if (transactionBMO_->transaction->checkOutStatus == CheckOutStatus::notCheckedOut && !btnCheckOut_) designCheckoutButton();
    designScreen();
}

// Builds the receipt from scratch on every good reply; the old view loses its callback before it
// is removed, so it can no longer call this screen.
void P2bPaymentDetailViewController::designScreen() {
    if (viewInappDetail_) {
        viewInappDetail_->setCallBackPaymentFlow({});
        viewInappDetail_->removeFromSuperview();
    }
    const double width = AppDelegate::shared()->windowWidth(view()->frame().width());
    auto window = AppDelegate::shared()->window();
    const double height = window ? window->frame().height() : view()->frame().height();
    const bool checkOut = transactionBMO_->transaction->checkOutStatus == CheckOutStatus::notCheckedOut;
    // The height leaves room for the check-out button. With a window 667 high the receipt ends at
    // 667 - 124 = 543, and the button of designCheckoutButton runs from 547 to 592; without a
    // check-out the receipt reaches 603. A change to either offset needs the other checked.
    viewInappDetail_ = std::make_shared<PaymentReceptInfoView>(ui::Rect{15, 0, width - 30, height - (checkOut ? 124 : 64)});
    viewInappDetail_->setBackgroundColor(ui::Color::clear());
    viewInappDetail_->setCallBackPaymentFlow(std::static_pointer_cast<PaymentReceptInfoView_delegate>(self()));
    if (transactionBMO_->enumTypeOfMerchant() == MerchantType::invoice &&
        transactionBMO_->transaction->kestoTransactionStatus == MerchantTransactionStatus::archived)
        viewInappDetail_->designArchivedInvoiceScreenForTransaction(transactionBMO_);
    else
        viewInappDetail_->designTransactionDetail(transactionBMO_, isCheckOutAvailable_);
    // Index 0 puts the receipt behind the check-out button, which was added to the view earlier
    // and would otherwise be covered by a redrawn receipt.
    view()->insertSubview(viewInappDetail_, 0);
    designShareButton();
}

// The flag set here records that the button was made; checkedOut hides the button but does not
// turn the flag back.
void P2bPaymentDetailViewController::designCheckoutButton() {
    isCheckOutAvailable_ = true;
    auto window = AppDelegate::shared()->window();
    const double height = window ? window->frame().height() : view()->frame().height();
    btnCheckOut_ = std::make_shared<ui::Button>(ui::Rect{15, height - 120, view()->frame().width() - 30, 45});
    btnCheckOut_->layer().cornerRadius = 3;
    btnCheckOut_->setBackgroundColor(ui::Color::rgb(73, 177, 222));
    btnCheckOut_->setImage(ui::Image::named("shoppingcartwhite"), ui::ControlStateNormal);
    btnCheckOut_->setTitle(localized("CHECKOUT_TEXT"), ui::ControlStateNormal);
    btnCheckOut_->titleLabel()->setFont(look::book(16));
    btnCheckOut_->setTitleColor(ui::Color::rgb(249, 249, 249), ui::ControlStateNormal);
    btnCheckOut_->addTarget(self(), &P2bPaymentDetailViewController::checkOutInstore, ui::ControlEventTouchUpInside);
    view()->addSubview(btnCheckOut_);
}

void P2bPaymentDetailViewController::designShareButton() {
    btnShare_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
    btnShare_->setExclusiveTouch(true);
    btnShare_->setAccessibilityLabel("share");
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{15, 5, 30, 30});
    icon->setImage(ui::Image::named("icnShare"));
    btnShare_->addSubview(icon);
    btnShare_->addTarget(self(), &P2bPaymentDetailViewController::shareReceipt, ui::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(btnShare_));
}

// An alert still on screen is closed first, without animation and as if button 0 was pressed. The
// tag is how clickedButtonAtIndex recognises the answer to this question.
void P2bPaymentDetailViewController::checkOutInstore() {
    auto app = AppDelegate::shared();
    if (auto shown = app->sharedAlertView(); shown && shown->isVisible()) shown->dismissWithClickedButtonIndex(0, false);
    showAlert(localized("CONFIRM_CHECK_OUT_TEXT"), localized("CHECK_OUT_REVERSIBLE_TEXT"), localized("CANCEL_BUTTON_TEXT"),
              localized("OK"), kCheckOutAlertTag);
}

void P2bPaymentDetailViewController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kCheckOutAlertTag) {
        BaseViewViewController::clickedButtonAtIndex(alert, buttonIndex);
        return;
    }
    // Index 1 is the OK button; cancelling, index 0, leaves the purchase as it is.
    if (buttonIndex != 1) return;
    showLoader();
    std::weak_ptr<P2bPaymentDetailViewController> weak = self();
    transactionBMO_->initiateCheckOutWithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
        auto s = weak.lock();
        if (!s) return;
        s->hideLoader();
        if (response && response->isSuccess()) {
            s->checkedOut();
            return;
        }
        const auto info = response ? response->responseInfo() : nullptr;
        const std::string code = info ? info->responseCode().value_or("") : "";
        // The code is copied into the closure because the handler may call back after this reply
        // is gone. With "7012" and tookOver false the purchase is marked as checked out; with
        // another code the button stays for a new try.
        ErrorHandler::instance().handleError(info, false, [weak, code](bool tookOver) {
            auto s2 = weak.lock();
            // Already checked out, or nothing to check out: the purchase counts as checked out.
            if (s2 && !tookOver && (code == "7012" || code == "7013")) s2->checkedOut();
        });
    });
}

// The status is set and the button hidden before the reload, so the screen is right even if that
// reload fails. The button is hidden rather than released, because a null btnCheckOut_ would let a
// later reply build it again.
void P2bPaymentDetailViewController::checkedOut() {
    transactionBMO_->transaction->checkOutStatus = CheckOutStatus::checkedOut;
    if (btnCheckOut_) btnCheckOut_->setHidden(true);
    callWebserviceForTransactionDetail(false);
}

void P2bPaymentDetailViewController::shareReceipt() {
    if (!viewInappDetail_ || !viewInappDetail_->scrView()) return;
    // Where there is a capture button not yet selected, it is pressed for the user before the
    // picture is taken; the selection is not undone afterwards.
    if (viewInappDetail_->btnCapture() && !viewInappDetail_->btnCapture()->isSelected()) viewInappDetail_->btnCaptureClick();
    showLoader();
    auto picture = Utils::captureScreen(*viewInappDetail_->scrView());
    auto jpeg = picture ? platform::ImageCodec::encodeJpeg(picture->pixelWidth(), picture->pixelHeight(), picture->pixels(), 1.0)
                        : std::nullopt;
    hideLoader();
    if (!jpeg) return;
    // The copy is kept before the next line moves the bytes into the share sheet; the other way
    // round, an emptied buffer would be kept.
    capturedScreen_ = *jpeg;
    auto sheet = std::make_shared<ui::ActivityViewController>(std::vector<ui::ActivityItem>{{std::move(*jpeg), ""}});
    presentViewController(sheet, true);
}

// The address comes with the transaction data, so only text that passes validateUrl is opened;
// anything else is ignored silently.
void P2bPaymentDetailViewController::gotoMerchantWebsite() {
    const std::string& site = transactionBMO_->merchant->merchantWebsite;
    if (site.empty() || !ServiceValueConverter::validateUrl(site)) return;
    if (auto app = ui::Application::shared()) app->openURL(site);
}

void P2bPaymentDetailViewController::BackButtonClickForHome() {
    // The object is shared, so any other holder of this transaction sees its log emptied too.
    transactionBMO_->transaction->transactionLogHistory.clear();
    moveToHomeViewController();
}

// The flags are tested in a fixed order, history first, and the first one set wins. The due
// payments way goes back to the HomeTabBarScreen in the stack and does nothing when there is none.
void P2bPaymentDetailViewController::moveToHomeViewController() {
    auto nav = navigationController();
    if (isFromTransactionHistory_) {
        if (nav) nav->popViewControllerAnimated(true);
        return;
    }
    if (isFromDuePaymentsTab_) {
        if (nav)
            for (const auto& screen : nav->viewControllers())
                if (dynamic_cast<HomeTabBarScreen*>(screen.get())) {
                    nav->popToViewController(screen, true);
                    break;
                }
        return;
    }
    if (!isFromSendPaymentPopOver_) {
        AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
        // The notification is posted only once the dismissal has finished, and the closure
        // captures nothing, so it does not need this screen to be alive any more.
        dismissViewControllerAnimated(true, [] { platform::NotificationCenter::defaultCenter().post(kGotoHomeNotification); });
        return;
    }
    platform::NotificationCenter::defaultCenter().post(kCancelContactScreenNotification);
}

}  // namespace kesto
