#pragma once
// The card-like view every merchant payment is shown in: the business (logo,
// name, serial number and company), the amount, and the payment's details.
// One class, three layouts:
//   - the pay layout of the confirm-and-pay screen: a details panel and, in
//     the same place, a progress panel (the moving dots while the payment is
//     sent, then the result);
//   - the receipt layout of the payment detail page, with the expandable log
//     of the transaction, the money row, the check-out row and the merchant's
//     footer;
//   - the archived-invoice layout.
// Each design operation runs once, on a fresh view. The view never changes its
// payment; its one request is the secure address of an invoice document.
//
// Owned by its screen; the screen is its delegate (weak). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "merchant/PaymentOutcome.h"
#include "merchant/PaymentProgressView.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace kesto {

// What the view tells its screen. Every callback is optional.
class PaymentReceptInfoView_delegate {
public:
    virtual ~PaymentReceptInfoView_delegate() = default;
    // Nothing in the app calls it.
    virtual void clickCardDetail() {}
    // Nothing in the app calls it.
    virtual void clikOnLocationButton() {}
    // Nothing in the app calls it.
    virtual void clickOnLoyaltyProgram() {}
    virtual void gotoMerchantWebsite() {}
    // A result other than paid or rejected has been shown.
    virtual void updateViewAfterPaymentFailure() {}
};

class PaymentReceptInfoView : public platform::ui::View {
public:
    // Tags the layouts find their parts by.
    static constexpr int kNameTag = 123457;
    static constexpr int kSerialTag = 123458;
    static constexpr int kRowPictureTag = 12342;
    static constexpr int kRowTitleTag = 12343;
    static constexpr int kRowValueTag = 12344;
    static constexpr int kLogArrowTag = 123431;
    static constexpr double kRowHeight = 51;
    static constexpr double kLogLineHeight = 30;
    // The outcome message's least height: two lines; a longer message takes more.
    static constexpr double kOutcomeMessageHeight = 30;

    // The three result kinds the pay layout tells apart.
    enum class Result { paid, rejected, failed };

    using View::View;

    void setCallBackPaymentFlow(std::weak_ptr<PaymentReceptInfoView_delegate> delegate) {
        callBackPaymentFlow_ = std::move(delegate);
    }

    // ---- pay layout
    void designTransactionView(const std::shared_ptr<P2BTransactionBMO>& payment);
    // Progress panel with the running dots and `status`.
    void showStartPayment(const std::string& status);
    // Back to the details panel.
    void showRecept();
    // The outcome: paid (the tick), rejected, a failure (the cross, its
    // headline and message), a request that never left the phone (the cross
    // and its message), or unknown (a picture of its own and the message: it
    // may have gone through). The message is drawn whole, on as many lines as
    // it takes.
    void paymentCompletedWithStatus(bool shown, const std::string& message, PaymentOutcome outcome);
    // Stops the dots of an attempt that ends without a result (a BankID
    // check, a logout, the service-down screen).
    void stopPaymentProcessAnimation();

    // ---- receipt layouts
    void designTransactionDetail(const std::shared_ptr<P2BTransactionBMO>& payment, bool isCheckOut);
    void designArchivedInvoiceScreenForTransaction(const std::shared_ptr<P2BTransactionBMO>& payment);
    // Opens or closes the log list.
    void btnCaptureClick();
    void btnGotoMerchantWebsite();
    // Tell the screen of a tap on the card, the location or the loyalty
    // programme; no control of the view is bound to them.
    // Nothing in the app calls them.
    void btnCardInfoclickTouchUpInsight();
    void btnLocationClick();
    void btnLoyaltyClick();
    // Tells the screen that a result other than paid or rejected is shown.
    void updateCallerControllerOnUnsuccessfulPayment();
    // Opens the invoice document (one request at a time).
    void loadInvoice();

    // ---- rules, as the layouts apply them
    struct DueDateLine {
        std::string text;
        platform::ui::Color colour;
        std::optional<platform::ui::Color> pill;  // the background of a pill, none for plain text
    };
    // The due-date value by days left (negative: overdue) and status (21: expired).
    static DueDateLine dueDateLine(const std::string& dueIn, const std::string& dueDate, int status);
    // The pay layout shows the fee when its text reads as a number above 0,
    // read as the receipt reads it ("0,50" is fifty øre, not nothing).
    static bool payLayoutShowsFee(const std::string& fee);
    // The receipt leaves the fee out for refunded, cancelled and rejected statuses.
    static bool receiptShowsFee(const std::string& fee, int status);
    // "(Fee kr 5,00)".
    static std::string feeLine(const std::string& fee);
    // The receipt's money row: title key and value ("" title: no row).
    struct MoneyRow {
        std::string titleKey;
        std::string value;
        bool cardBrand = false;
    };
    static MoneyRow moneyRow(const P2BTransactionInfo& transaction);

    // ---- parts (for the screens, tests and the device)
    const std::shared_ptr<platform::ui::ScrollView>& scrView() const { return scrView_; }
    const std::shared_ptr<platform::ui::Button>& btnCapture() const { return btnCapture_; }
    const std::shared_ptr<PaymentProgressView>& paymentProgressView() const { return paymentProgressView_; }
    const std::shared_ptr<platform::ui::Label>& paymentStatusLabel() const { return paymentStatusLabel_; }
    const std::shared_ptr<platform::ui::Label>& lblErrorWhilemakePayment() const { return lblErrorWhilemakePayment_; }
    // Made empty under the message; nothing writes it.
    const std::shared_ptr<platform::ui::Label>& countDownLabel() const { return countDownLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& paymentProgressImageView() const { return paymentProgressImageView_; }
    const std::shared_ptr<platform::ui::View>& viewTransactionInfoDetail() const { return viewTransactionInfoDetail_; }
    const std::shared_ptr<platform::ui::View>& viewProgressView() const { return viewProgressView_; }
    const std::shared_ptr<platform::ui::View>& viewExpandCaptureAmount() const { return viewExpandCaptureAmount_; }
    const std::shared_ptr<platform::ui::Label>& lblTransactionFee() const { return lblTransactionFee_; }
    double heightOfCell() const { return heightOfCell_; }
    // The transaction's check-out state as the receipt layout last kept it;
    // nothing acts on it.
    int32_t checkOutStatus() const { return checkOutStatus_; }
    bool invoiceSecureURLLoadingInAction() const { return invoiceSecureURLLoadingInAction_; }
    // Titles of the rows built, top to bottom.
    // Nothing in the app calls it.
    std::vector<std::string> rowTitles() const;

private:
    double designReceptBusinessInfo(bool receipt);
    double designAmount(double y, const platform::ui::Color& colour, const std::shared_ptr<platform::ui::View>& into);
    double designMessageAndOrder(double y, const std::shared_ptr<platform::ui::View>& into, bool withOrder = true);
    double designTransactionInfoView();
    double designProgressView();
    std::shared_ptr<platform::ui::View> designReceptTrip(const std::string& title, const std::string& leftImage,
                                                        const std::string& value, const platform::ui::Color& valueColour,
                                                        bool cardBrand, bool more, double y,
                                                        const std::shared_ptr<platform::ui::View>& into, bool line);
    std::shared_ptr<platform::ui::View> designInvoiceRow(double y, const std::shared_ptr<platform::ui::View>& into,
                                                        bool line);
    void startScroller();
    // The scroller and the white card on it, `top` from the view's top and
    // `shorter` less high than the view: every layout starts so.
    void startCard(const std::shared_ptr<P2BTransactionBMO>& payment, double top, double shorter);
    // The receipt's blocks, top to bottom; each answers where the next begins.
    void designReceiptStampAndId(const P2BTransactionInfo& t);
    double designReceiptFeeAndMessage(const P2BTransactionBMO& payment, double y);
    double designReceiptStatus(const P2BTransactionInfo& t, double y);
    void designReceiptLog(const P2BTransactionInfo& t, double below);
    void designReceiptLowerSection(const P2BTransactionBMO& payment, bool isCheckOut, double below);
    // The footer from `inner` down in the lower section; answers its bottom.
    double designReceiptFooter(const P2BMerchantInfo& merchant, double inner);
    // The message under the outcome as high as its text, and the panel and
    // card below it moved to make room.
    void fitOutcomeMessage();
    void layOutLowerSection();
    void tell(void (PaymentReceptInfoView_delegate::*callback)());

    std::weak_ptr<PaymentReceptInfoView_delegate> callBackPaymentFlow_;
    std::shared_ptr<P2BTransactionBMO> transactionBMO_;
    std::shared_ptr<platform::ui::ScrollView> scrView_;
    std::shared_ptr<platform::ui::ImageView> imgViewbackGround_;
    std::shared_ptr<platform::ui::View> viewTransactionInfoDetail_;
    std::shared_ptr<platform::ui::View> viewProgressView_;
    std::shared_ptr<PaymentProgressView> paymentProgressView_;
    std::shared_ptr<platform::ui::ImageView> paymentProgressImageView_;
    std::shared_ptr<platform::ui::Label> paymentStatusLabel_;
    std::shared_ptr<platform::ui::Label> lblErrorWhilemakePayment_;
    std::shared_ptr<platform::ui::Label> countDownLabel_;
    std::shared_ptr<platform::ui::Label> lblTransactionFee_;
    std::shared_ptr<platform::ui::Button> btnCapture_;
    std::shared_ptr<platform::ui::View> statusRow_;
    std::shared_ptr<platform::ui::View> viewExpandCaptureAmount_;
    std::shared_ptr<platform::ui::View> viewOtherAmountInfo_;
    std::vector<std::shared_ptr<platform::ui::View>> rows_;
    double heightOfCell_ = 0;
    int32_t checkOutStatus_ = 0;
    double detailsHeight_ = 0;
    // The progress panel's height with the message at its least height.
    double progressHeight_ = 0;
    bool invoiceSecureURLLoadingInAction_ = false;
};

}  // namespace kesto
