#pragma once
// The card processor's terminal page, where a payment card is registered,
// added or replaced: the card data are typed on the provider's page, not in
// the app. When the provider sends the browser to its return address, the
// page stops there and reads the outcome (the address's last "&"-part): on
// "responseCode=OK" it tells the service, with the provider's transaction id,
// to register, add or replace the card (by mode), then moves on; on
// "responseCode=Cancel" it closes (or, during registration, asks whether to
// abandon the set-up); any other outcome is an error alert.
//
// Modes (cardDetailScreenName): 0 the first card during registration (pushed
// onto the registration stack), 1 replace `objCard`, 2 a registration that
// replaces the current card, 3 add a further card; 1 to 3 are presented in a
// navigation controller of their own. The replaced card is shared with the
// opener. Main thread only.
#include <memory>
#include <string>

#include "shell/BaseViewViewController.h"
#include "onboarding/OnboardingScreens.h"

#include "model/CardInfoBO.h"

#include "platform/ui/WebView.h"

namespace kesto {

class CardDetailsViewController : public BaseViewViewController,
                                  public CardProcessorScreen,
                                  public platform::ui::WebViewDelegate {
public:
    enum Mode { registration = 0, replace = 1, registrationReplacing = 2, add = 3 };

    CardDetailsViewController();

    int cardDetailScreenName() const { return cardDetailScreenName_; }
    void setCardDetailScreenName(int mode) override { cardDetailScreenName_ = mode; }
    const std::string& strPspTransactUrlForPayment() const { return strPspTransactUrlForPayment_; }
    void setStrPspTransactUrlForPayment(std::string url) override { strPspTransactUrlForPayment_ = std::move(url); }
    const std::string& strPspTransactionId() const { return strPspTransactionId_; }
    void setStrPspTransactionId(std::string id) override { strPspTransactionId_ = std::move(id); }
    void setObjCard(std::shared_ptr<CardInfoBO> card) { objCard_ = std::move(card); }
    const std::shared_ptr<platform::ui::WebView>& webViewPayment() const { return webViewPayment_; }
    const std::shared_ptr<platform::ui::Label>& errorLabel() const { return errorLabel_; }

    void viewDidLoad() override;
    void cardDetailsCancelButtonClicked();
    void callwebserviceForNextpayment();

    bool shouldStartLoadWithRequest(platform::ui::WebView&, const platform::ui::WebRequest& request,
                                    platform::ui::WebViewNavigationType) override;
    void webViewDidStartLoad(platform::ui::WebView&) override;
    void webViewDidFinishLoad(platform::ui::WebView&) override;
    void didFailLoadWithError(platform::ui::WebView&, const platform::ui::WebError&) override;

private:
    void close();
    void showProcessingError();
    void finishAdd(const CallOutcome& outcome);
    void finishReplace(const CallOutcome& outcome);
    void finishRegistration(const CallOutcome& outcome);

    int cardDetailScreenName_ = registration;
    std::string strPspTransactUrlForPayment_;
    std::string strPspTransactionId_;
    std::shared_ptr<CardInfoBO> objCard_;
    std::shared_ptr<platform::ui::WebView> webViewPayment_;
    std::shared_ptr<platform::ui::Label> errorLabel_;
    // The processor's OK was acted on: a further return address registers no
    // second card.
    bool hasActedOnOk_ = false;
};

}  // namespace kesto
