#pragma once
// The screen on which the customer types the amount and an optional message
// of a person-to-person payment or money request (payment kinds 1-5 of the
// counter-party person), sees the surcharge fee half a second after typing
// stops, and goes on with Next: the sending limits are checked, a payment is
// registered (kinds 1, 3, 5) and the preview opens.
//
// The amount is kept exactly as typed in the person's current item, so what
// is sent is the keyboard's text. The fee comes from the screen's own fee
// object; only the newest fee request is read.
//
// The picture, name and amount stand at the top (the amount area); the
// message box, the fee and the card or account line below them (the message
// area) stand on the keyboard: their bottom spacing follows the keyboard's
// height, and where the two areas would overlap the content scrolls so that
// the amount and the message stay in sight. Both areas lie in one scroll view
// that she can drag.
//
// Owned by its navigation controller; the person is shared with the preview.
// The person, the customer profile and the fee object refer to the screen
// weakly. Main thread only.
#include <memory>
#include <string>

#include "cards/PaymentSourceViewController.h"
#include "model/AsyncImageView.h"
#include "model/CustomerProfile.h"
#include "model/P2pUser.h"
#include "model/merchant/P2BTransactionBMO.h"
#include "p2p/fee/GetSurChargeFeeBO.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/BaseViewViewController.h"
#include "shell/OnboardingServices.h"
#include "shell/PersonToPersonServices.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace platform::ui

namespace kesto {

class InitiatePaymentViewController : public BaseViewViewController,
                                      public platform::ui::TextFieldDelegate,
                                      public platform::ui::TextViewDelegate,
                                      public GetSurChargeFeeBO_delegate,
                                      public CustomerProfile_delegate,
                                      public bankIDValidationDelegate,
                                      public paymentSourceDelegate,
                                      public AmountScreen,
                                      public P2pUserCallback::SucessfulRegisterP2pPayment,
                                      public P2pUserCallback::CompletionValidateKestoUser,
                                      public P2pUserCallback::WebServiceError {
public:
    // The fee is asked for this long after the last amount edit.
    static constexpr double kFeeDelay = 0.5;
    static constexpr std::size_t kMaxMessageLength = 512;
    // The message area's bottom spacing follows the keyboard in this time.
    static constexpr double kKeyboardAnimation = 0.3;
    // The message box grows with its text while the text's height is below this.
    static constexpr double kMaxMessageContent = 80;
    // Which input has the keyboard (keyBoardShowType): the amount field, the
    // message box, or none (the start value).
    static constexpr int kKeyboardOnAmount = 1;
    static constexpr int kKeyboardOnMessage = 2;
    static constexpr int kKeyboardOnNone = 3;

    void setObjSeletedUser(std::shared_ptr<P2pUser> person) { objSeletedUser_ = std::move(person); }
    // The waiting payment a push action started (the shell opens the screen for it).
    void setObjSeletedUser(std::shared_ptr<ExternalP2pPayment> payment) override;
    bool shows(const std::shared_ptr<ExternalP2pPayment>& payment) const override;
    // The shell sets only nil (0) here: a pending merchant payment opens its own screen.
    void setTransactionProcess(int) override {}
    // A merchant payment instead of a person: the amount is typed for it, the
    // till registers it and the confirm-and-pay screen follows.
    void setTransactionProcess(std::shared_ptr<P2BTransactionBMO> payment) { transactionProcess_ = std::move(payment); }
    const std::shared_ptr<P2BTransactionBMO>& transactionProcess() const { return transactionProcess_; }
    void setIsFromSearchAndSendPaymentFlow(bool value) { isFromSearchAndSendPaymentFlow_ = value; }
    void disMissViewControllerForNewPaymnet() override { disMissViewControllerForNewPaymnet(false); }
    const std::shared_ptr<P2pUser>& objSeletedUser() const { return objSeletedUser_; }
    void setIsFromTransactionHistory(bool value) { isFromTransactionHistory_ = value; }
    void setIsMakeRequestBehalfOfother(bool value) { isMakeRequestBehalfOfother_ = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // ---- input
    bool shouldChangeCharactersInRange(platform::ui::TextField&, platform::ui::TextRange range,
                                       const std::string& text) override;
    void textFieldDidBeginEditing(platform::ui::TextField&) override;
    void textFieldChangeValue();
    bool textViewShouldBeginEditing(platform::ui::TextView&) override;
    bool shouldChangeTextInRange(platform::ui::TextView&, platform::ui::TextRange range,
                                 const std::string& text) override;
    void textViewDidEndEditing(platform::ui::TextView&) override;
    void textViewDidChange(platform::ui::TextView& box) override;
    bool validateAmount() const;

    // ---- keyboard and layout
    // The input named by keyBoardShowType gives the keyboard up; the content
    // goes back to the top with no bottom spacing.
    void hideKeyBoard() override;
    // The keyboard goes back to the input named by keyBoardShowType (none for 3).
    void showKeyBoard();
    void movetoOrigin();
    // Scrolls so that the amount and the message stay in sight over the keyboard.
    void checkScrollSendAndrequestMoney();
    void keyboardDidChangeFrameNotification(const platform::Notification& note);
    // The message box grows with its text, and the content scrolls to keep it in sight.
    void updateFrameOfMessage(platform::ui::TextView& box);
    bool isNextButtonClick() const { return isNextButtonClick_; }
    int keyBoardShowType() const { return keyBoardShowType_; }
    // The message area's bottom spacing (the keyboard's height while it is up).
    // Nothing in the app calls it.
    double messageAreaBottomSpacing() const { return messageAreaBottom_.constant(); }

    // ---- fee
    void calltimerForSurchareFee();
    void getSurchargeFeeBeforePayment();
    void getSurchargeFee(const std::string& fee) override;

    // ---- card or account line
    void updateCardandAccountInfo();
    // The card was changed in the payment sources: reload the profile, then
    // the limits.
    void paymentSourceUpdated() override;
    // The card line: the payment-source list to change the card.
    void btnChooseCardClickTouchUpInsight();
    void navigatePaymentSource();
    // The account line of a request: the payout account screen.
    void navigateAccountDetail();
    void webserviceResponce(const Answer& answer, int32_t tag) override;

    // ---- Next and the limit check
    void nextButtonClick();
    void checkAmountLimitValidaton(const Text& amount);
    void alertViewTag(int tag, int buttonIndex) override;
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;
    bool isBankIdAuthenticated() const { return isBankIdAuthenticated_; }

    // ---- settlement: the member was looked up
    void completionValidateKestoUser(const std::shared_ptr<P2pUser>& person) override;

    // ---- person road
    void initiatePaymentForP2pUser();
    void sucessfulRegisterP2pPayment() override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;
    void navigatePreviewViewController();
    // ---- merchant road
    void initiatePaymentProcessForP2bMerchant();
    void cancelButtonClicked();
    void disMissViewControllerForNewPaymnet(bool animated);

    // ---- views (for tests and the device)
    const std::shared_ptr<UITextFieldDiabledCP>& txtFiledPrice() const { return txtFiledPrice_; }
    const std::shared_ptr<platform::ui::TextView>& textviewMessage() const { return textviewMessage_; }
    const std::shared_ptr<platform::ui::Label>& lblSurchargefee() const { return lblSurchargefee_; }
    const std::shared_ptr<platform::ui::Label>& accountCardInfo() const { return accountCardInfo_; }
    const std::shared_ptr<platform::ui::ImageView>& cardimageView() const { return cardimageView_; }
    const std::shared_ptr<platform::ui::ImageView>& imgArrow() const { return imgArrow_; }
    const std::shared_ptr<platform::ui::Button>& baseViewForAccountLabel() const { return baseViewForAccountLabel_; }
    const std::shared_ptr<platform::ui::Label>& lblName() const { return lblName_; }
    const std::shared_ptr<platform::ui::Label>& lblMobileNumber() const { return lblMobileNumber_; }
    const std::shared_ptr<AsyncImageView>& imgUser() const { return imgUser_; }
    const std::shared_ptr<platform::Timer>& idleTimer() const { return idleTimer_.get(); }
    const std::shared_ptr<GetSurChargeFeeBO>& objSurchargeFee() const { return objSurchargeFee_; }
    const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }

private:
    std::shared_ptr<InitiatePaymentViewController> self();
    void designScreen();
    // The input named `type` (the amount field or the message box) takes the keyboard.
    void takeKeyboard(int type);
    // The message area under its box, and where it stands in the content:
    // on the bottom spacing, never over the amount area.
    void layoutMessageArea();
    void updateUserInfo();
    void updateTransactionAmount();
    void getUserLimitsDetail();
    void showInvalidAmount();
    void releaseProfile();
    // The person's payment kind (none for a merchant payment).
    int paymentType() const;
    // A merchant payment and the paying kinds: the line shows the paying card
    // and opens the payment sources (the requesting kinds: the payout account).
    bool showsPayingCard() const;
    // Opened from a settlement line of a group (navigation value 6).
    bool isSettlement() const;
    P2pTransactionHistory& transaction();

    std::shared_ptr<P2pUser> objSeletedUser_;
    std::shared_ptr<P2BTransactionBMO> transactionProcess_;
    bool isFromSearchAndSendPaymentFlow_ = false;
    bool isFromTransactionHistory_ = false;
    bool isMakeRequestBehalfOfother_ = false;
    std::shared_ptr<GetSurChargeFeeBO> objSurchargeFee_;
    platform::TimerHandle idleTimer_;
    int keyBoardShowType_ = kKeyboardOnNone;
    bool isNextButtonClick_ = false;
    bool isBankIdAuthenticated_ = false;
    // A settlement's member is being looked up (the loader is up for it).
    bool isLookingUpMember_ = false;

    std::shared_ptr<platform::ui::ScrollView> scrollView_;
    std::shared_ptr<platform::ui::View> viewAmount_;
    std::shared_ptr<platform::ui::View> viewMessage_;
    platform::ui::LayoutConstraint messageAreaBottom_;
    platform::NotificationCenter::Subscription keyboardObserver_;
    std::shared_ptr<AsyncImageView> imgUser_;
    std::shared_ptr<platform::ui::ImageView> imgArrow_;
    std::shared_ptr<platform::ui::Label> lblName_;
    std::shared_ptr<platform::ui::Label> lblMobileNumber_;
    std::shared_ptr<UITextFieldDiabledCP> txtFiledPrice_;
    std::shared_ptr<platform::ui::TextView> textviewMessage_;
    std::shared_ptr<platform::ui::Label> lblSurchargefee_;
    std::shared_ptr<platform::ui::Label> accountCardInfo_;
    std::shared_ptr<platform::ui::ImageView> cardimageView_;
    std::shared_ptr<platform::ui::Button> baseViewForAccountLabel_;
};

}  // namespace kesto
