#pragma once
// The receipt page of one merchant payment: it loads the payment's full
// details, shows them in the receipt view (the archived-invoice layout for an
// archived invoice), offers check-out for a purchase not yet checked out,
// shares the receipt as a picture, opens the merchant's web site, and leaves
// the way it was reached (back to a history, to the tab bar from the due
// list, closing the contact picker after a search-and-pay, or closing the
// whole payment flow).
//
// Owned by its navigation controller; holds its payment. Main thread only.
#include <memory>

#include "merchant/PaymentReceptInfoView.h"
#include "p2p/amount/MerchantPaymentScreens.h"
#include "platform/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "shell/BaseViewViewController.h"
#include "shell/MerchantServices.h"

namespace kesto {

class P2bPaymentDetailViewController : public BaseViewViewController,
                                       public MerchantDetailPage,
                                       public MerchantPaymentDetailScreen,
                                       public PaymentReceptInfoView_delegate {
public:
    static constexpr int kCheckOutAlertTag = 456789;

    ~P2bPaymentDetailViewController() override;

    void setTransactionBMO(std::shared_ptr<P2BTransactionBMO> payment) override { transactionBMO_ = std::move(payment); }
    void setIsFromTransactionHistory(bool value) override { isFromTransactionHistory_ = value; }
    void setIsFromDuePaymentsTab(bool value) override { isFromDuePaymentsTab_ = value; }
    void setIsFromSendPaymentPopOver(bool value) override { isFromSendPaymentPopOver_ = value; }
    const std::shared_ptr<P2BTransactionBMO>& transactionBMO() const { return transactionBMO_; }

    void viewDidLoad() override;
    void callWebserviceForTransactionDetail(bool withLoader);
    void checkOutInstore();
    void shareReceipt();
    void gotoMerchantWebsite() override;
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    bool isCheckOutAvailable() const { return isCheckOutAvailable_; }
    const std::shared_ptr<platform::ui::Button>& btnCheckOut() const { return btnCheckOut_; }
    const std::shared_ptr<platform::ui::Button>& btnShare() const { return btnShare_; }
    const std::shared_ptr<PaymentReceptInfoView>& viewInappDetail() const { return viewInappDetail_; }
    // The JPEG bytes last offered to the share sheet.
    const std::vector<uint8_t>& capturedScreen() const { return capturedScreen_; }

    // Animation fields the page declares; nothing makes, runs or reads them.
    std::shared_ptr<platform::ui::View> cloudView;
    std::shared_ptr<platform::ui::ImageView> imgLineAnimation;
    platform::TimerHandle timeranimation;
    bool invalidAnimation = false;

private:
    std::shared_ptr<P2bPaymentDetailViewController> self();
    void processTransactionHistoryDetailsForResponse(const std::shared_ptr<Response>& response);
    void designScreen();
    void designCheckoutButton();
    void designShareButton();
    void checkedOut();
    void moveToHomeViewController();

    std::shared_ptr<P2BTransactionBMO> transactionBMO_;
    bool isFromTransactionHistory_ = false;
    bool isFromDuePaymentsTab_ = false;
    bool isFromSendPaymentPopOver_ = false;
    bool isCheckOutAvailable_ = false;
    std::shared_ptr<PaymentReceptInfoView> viewInappDetail_;
    std::shared_ptr<platform::ui::Button> btnCheckOut_;
    std::shared_ptr<platform::ui::Button> btnShare_;
    std::vector<uint8_t> capturedScreen_;
};

}  // namespace kesto
