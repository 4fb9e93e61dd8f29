#pragma once
// The last step of a person-to-person payment or money request: the outgoing
// bubble with amount, message and time, for payments the fee and the default
// card, and one button that sends through the counter-party person. A payment
// whose registration returned a 3-D Secure address passes the issuer's page
// (D3SecureVerifyViewController) first, which reports back to this screen. Afterwards the conversation opens or the
// flow closes, by where the flow started.
//
// A reply to the send that cannot be read leaves the outcome unknown: the
// customer is told so before the screen moves on, never shown a success.
//
// Owned by the flow's navigation controller; the person is shared with the
// amount screen and refers back weakly. Main thread only.
#include <memory>
#include <string>

#include "cards/D3SecureVerifyViewController.h"
#include "onboarding/PasscodeNewViewController.h"
#include "model/P2pUser.h"
#include "shell/BaseViewViewController.h"
#include "shell/OutcomeHold.h"
#include "shell/PersonToPersonServices.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace platform::ui

namespace kesto {

inline constexpr const char* kPreviewViewController = "PreviewViewController";
inline constexpr const char* kMessageViewController = "MessageViewController";

class PreviewViewController : public BaseViewViewController,
                              public PreviewScreen,
                              public d3SecurevalidationDelegate,
                              public passcodeCompetedDelegate,
                              public P2pUserCallback::SucessfulPaymentProcess,
                              public P2pUserCallback::Is3dSecureAutheticateRequired,
                              public P2pUserCallback::WebServiceError,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    void setObjUserBo(std::shared_ptr<P2pUser> person) { objUserBo_ = std::move(person); }
    const std::shared_ptr<P2pUser>& objUserBo() const { return objUserBo_; }
    void setIsFromTransactionHistory(bool value) { isFromTransactionHistory_ = value; }
    void setIsMakeRequestBehalfOfother(bool value) { isMakeRequestBehalfOfother_ = value; }

    void viewDidLoad() override;
    void BackButtonClickForHome() override;
    void makePayment();
    void sucessfulPaymentProcess() override;
    void is3dSecureAutheticateRequired(bool required) override;
    // A passcode confirmed on the passcode screen opens the 3-D Secure page
    // as is3dSecureAutheticateRequired does, without taking the loader down
    // or recording an event. Nothing makes the preview that screen's delegate.
    // Nothing in the app calls it.
    void passCodeVerifiedWithObject(const std::shared_ptr<platform::ui::ViewController>& screen,
                                    const std::string& passcode) override;
    void d3SecureValidationSucceed(bool success, const std::string& transactionId) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;
    void dismissViewController() override { dismissViewController(false); }
    void dismissViewController(bool animated);

    // The one-row table of the outgoing bubble.
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;

    const std::shared_ptr<platform::ui::Button>& btnMakePayment() const { return btnMakePayment_; }
    const std::shared_ptr<platform::ui::Label>& lblTransactionFee() const { return lblTransactionFee_; }
    const std::shared_ptr<platform::ui::Label>& lblPaymentInfo() const { return lblPaymentInfo_; }
    const std::shared_ptr<platform::ui::TableView>& tblPreview() const { return tblPreview_; }
    const std::shared_ptr<platform::ui::ImageView>& imgCard() const { return imgCard_; }
    const std::shared_ptr<platform::ui::ImageView>& imgUser() const { return imgUser_; }

private:
    std::shared_ptr<PreviewViewController> self();
    void openSecurePage();
    void designUI();
    void placeCardImage();
    void becomeCallback();
    void checkSettlementForNavigation();
    void navigateToTransactionHistory();
    void checkTransactionHistory();

    std::shared_ptr<P2pUser> objUserBo_;
    bool isFromTransactionHistory_ = false;
    bool isMakeRequestBehalfOfother_ = false;
    std::shared_ptr<platform::ui::Label> lblUsername_;
    std::shared_ptr<platform::ui::ImageView> imgUser_;
    std::shared_ptr<platform::ui::Button> btnMakePayment_;
    std::shared_ptr<platform::ui::TableView> tblPreview_;
    std::shared_ptr<platform::ui::ImageView> imgCard_;
    std::shared_ptr<platform::ui::Label> lblPaymentInfo_;
    std::shared_ptr<platform::ui::Label> lblTransactionFee_;
    // From her tap on the button until she is shown the outcome: nothing from
    // outside takes the screen meanwhile.
    OutcomeHold::Token outcomeHold_;
};

}  // namespace kesto
