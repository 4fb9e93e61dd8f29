#include "p2p/PreviewViewController.h"

#include "p2p/MessageViewController.h"
#include "p2p/PersonPicture.h"

#include "backend/road/ReplyCodes.h"
#include "backend/Utils/ErrorMessages.h"
#include "foundation/Utils/Amounts.h"
#include "model/CustomerProfile.h"
#include "platform/Decimal.h"
#include "platform/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

std::string amountText(const Text& amount) {
    const auto number = platform::Decimal::fromString(amount.value_or(""));
    return number.isNaN() ? "" : Utils::convertCurrencyToLocale(number);
}

}  // namespace

std::shared_ptr<PreviewViewController> PreviewViewController::self() {
    return std::static_pointer_cast<PreviewViewController>(shared_from_this());
}

void PreviewViewController::becomeCallback() {
    objUserBo_->callBackP2pUser =
        std::static_pointer_cast<P2pUser_Delegate>(std::static_pointer_cast<P2pUserCallback::SucessfulPaymentProcess>(self()));
}

void PreviewViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    designUI();
}

void PreviewViewController::designUI() {
    auto root = view();
    root->setBackgroundColor(ui::Color::rgb(0, 114, 114));
    showTitleoftheNavigationBarTitle(bridge::localized("PREVIEW_SCREEN_TITLE"), false, false);
    customBackButton(bridge::localized("EDIT_BUTTON_TEXT"));
    auto label = [&root](double y) {
        auto l = std::make_shared<ui::Label>(ui::Rect{{15, y}, {290, 20}});
        root->addSubview(l);
        return l;
    };
    const auto& item = *objUserBo_->objP2pTransactionHistory;
    const std::string name = objUserBo_->strUserName.value_or("");
    imgUser_ = std::make_shared<ui::ImageView>(ui::Rect{{135, 20}, {50, 50}});
    imgUser_->setClipsToBounds(true);
    imgUser_->layer().cornerRadius = 25;
    imgUser_->layer().borderWidth = 1.5;
    root->addSubview(imgUser_);
    showPersonPicture(imgUser_, objUserBo_, "kesto_myprofile");
    lblUsername_ = label(80);
    lblUsername_->setText(platform::format("%@: %@", bridge::localized("TO_TEXT"),
                                           name.empty() ? objUserBo_->strMobileNumber.value_or("") : name));
    const int type = objUserBo_->paymentType;
    const bool pays = type == 1 || type == 3 || type == 5;
    const bool asks = type == 2 || type == 4;
    bubbleHeader_ = label(120);
    bubbleHeader_->setText(pays   ? platform::format(bridge::localized("READY_TO_SEND %@ kr"), amountText(item.strTransactionAmount))
                           : asks ? platform::format(bridge::localized("READY_TO_REQUEST %@ kr"), amountText(item.strTransactionAmount))
                                  : "");
    bubbleMessage_ = label(142);
    bubbleMessage_->setText(item.strMessage.value_or(""));
    bubbleTime_ = label(164);
    const std::string time = item.strdateTime.value_or("");
    bubbleTime_->setText(time.empty() ? "00:00 AM" : time);
    lblTransactionFee_ = label(200);
    lblPaymentInfo_ = label(222);
    btnMakePayment_ = std::make_shared<ui::Button>(ui::Rect{{15, 260}, {290, 45}});
    btnMakePayment_->layer().cornerRadius = 3;
    root->addSubview(btnMakePayment_);
    std::weak_ptr<PreviewViewController> weak = self();
    btnMakePayment_->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) screen->makePayment();
        },
        ui::ControlEventTouchUpInside);
    if (pays) {
        btnMakePayment_->setTitle(bridge::localized("KESTO_IT_BUTTON_TEXT"), ui::ControlStateNormal);
        lblTransactionFee_->setText(platform::format("%@ kr %@", bridge::localized("INITIAL_TRANSACTION_FEE_TEXT"),
                                                     amountText(item.strTransactionFee)));
        auto profile = CustomerProfile::customerProfileShareInsatnce();
        lblPaymentInfo_->setText(profile ? profile->strCardType().value_or("") + " " + profile->strCardNumber().value_or("")
                                         : "");
    } else if (asks) {
        btnMakePayment_->setTitle(bridge::localized("REQUEST_BUTTON_TEXT"), ui::ControlStateNormal);
        lblPaymentInfo_->setText(bridge::localized("MONEY_SENT_INFORMATION"));
        lblPaymentInfo_->setTextAlignment(ui::TextAlignment::Center);
        lblTransactionFee_->setHidden(true);
        if (objUserBo_->enumAplicationNavigation == 6 && !isMakeRequestBehalfOfother_) lblPaymentInfo_->setHidden(true);
    }
}

void PreviewViewController::BackButtonClickForHome() {
    trackWebTrendEventsWithEventDescription("send_summary page", "Send_summary cancel", 11);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void PreviewViewController::makePayment() {
    becomeCallback();
    showLoader();
    objUserBo_->processPayment();
}

void PreviewViewController::sucessfulPaymentProcess() {
    hideLoader();
    checkSettlementForNavigation();
}

void PreviewViewController::is3dSecureAutheticateRequired(bool) {
    hideLoader();
    trackWebTrendEventsWithEventDescription("send_summary page", "Send_payment", 11);
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)
                    ->instantiate<D3SecureVerifyViewController>(kD3SecureVerifyViewController);
    page->setD3SecureUrl(objUserBo_->objP2pTransactionHistory->str3dUrl.value_or(""));
    page->setDelegate(std::static_pointer_cast<d3SecurevalidationDelegate>(self()));
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void PreviewViewController::d3SecureValidationSucceed(bool success, const std::string&) {
    if (!success) {
        if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
        return;
    }
    // The page stays on the stack until the answer moves on; the loader keeps
    // the customer from believing she can still cancel while the money moves.
    becomeCallback();
    showLoader();
    objUserBo_->autheticatePayment(true);
}

void PreviewViewController::webServiceError(int32_t code, int32_t, const std::string&) {
    hideLoader();
    // A payment the bank may have made though no answer says so (time-out,
    // server error, lost connection, unreadable reply) is never presented as
    // one to try again: the customer is told its outcome is unknown.
    showPaymentFailure(*objUserBo_, code);
    if (code == ReplyCode::noNetwork) {
        if (isFromTransactionHistory_) checkTransactionHistory(); else dismissViewController(true);
        return;
    }
    checkSettlementForNavigation();
}

void PreviewViewController::checkSettlementForNavigation() {
    if (objUserBo_->enumAplicationNavigation == 6) {
        if (isMakeRequestBehalfOfother_) return navigateToTransactionHistory();
        if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
        return;
    }
    if (isFromTransactionHistory_) return checkTransactionHistory();
    navigateToTransactionHistory();
}

void PreviewViewController::navigateToTransactionHistory() {
    if (objUserBo_->profileStatus.value_or("") == "300" || !ui::Storyboard::hasScene(kMainStoryboard, kMessageViewController)) {
        if (isFromTransactionHistory_) checkTransactionHistory(); else dismissViewController(true);
        return;
    }
    if (isFromTransactionHistory_) return checkTransactionHistory();
    auto conversation = ui::Storyboard::storyboardWithName(kMainStoryboard)
                            ->instantiateViewControllerWithIdentifier(kMessageViewController);
    if (auto screen = std::dynamic_pointer_cast<ConversationScreen>(conversation))
        screen->setObjSelectedUserBo(objUserBo_);
    if (auto nav = navigationController()) nav->pushViewController(conversation, true);
}

void PreviewViewController::checkTransactionHistory() {
    if (auto nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

void PreviewViewController::dismissViewController(bool animated) {
    if (isFromTransactionHistory_) return checkTransactionHistory();
    dismissTransactionProcess(objUserBo_->enumAplicationNavigation, animated);
}

}  // namespace kesto
