#pragma once
// The screen on which a customer proves who she is without her passcode, by
// the first six and last four digits of the card the bank holds for her or by
// a BankID check. The road (`ForgotScreen`, set by the opener before the view
// loads) decides what a proven identity leads to:
//   0 the payout account is being changed: the account update is sent, then
//     the screen returns to the profile or the amount entry under it;
//   1 a locked or moved profile is reactivated, 2 a forgotten passcode: the
//     passcode screen asks for a new passcode (mode 7) and reactivates.
// Roads 1 and 2 fetch the card from the bank (after opening the session when
// no unauthorised request token is held); road 0 gets it from its opener.
//
// Ownership: owned by its navigation stack; the opener of road 0 (the payout
// account screen, which lies under this one) is held as the opener hands it
// over. Requests, the fetch delay and the BankID page hold the screen weakly.
// The typed card digits live only in this object and are never logged. Main
// thread only.
#include <memory>
#include <string>

#include "onboarding/OnboardingScreens.h"
#include "shell/BaseViewViewController.h"
#include "shell/OnboardingServices.h"

#include "model/CardInfoBO.h"
#include "model/CustomerProfile.h"

#include "platform/Timer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace kesto {

class CallOutcome;
class TextFieldCustomCell;

// The payout-account screen as road 0 reads it: the account number the
// customer typed there (dots removed).
class PayoutAccountChangeScreen {
public:
    virtual ~PayoutAccountChangeScreen() = default;
    virtual std::string strChangedAccountNumber() const = 0;
};

class ForGotPinViewController : public BaseViewViewController,
                                public ForgotPinScreen,
                                public bankIDValidationDelegate,
                                public platform::ui::ActionSheetDelegate,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public platform::ui::TextFieldDelegate {
public:
    enum Road { changePayoutAccount = 0, reactivateProfile = 1, forgottenPasscode = 2 };
    // The card field's tag.
    static constexpr int kCardFieldTag = 1000;
    // Seconds between the request token and the card fetch.
    static constexpr double kFetchDelay = 0.3;
    // The BankID page's screen details: the page confirms the check with the bank.
    static constexpr int kBankIdScreenDetails = 0;

    ForGotPinViewController();
    ~ForGotPinViewController() override;

    // ---- opener's settings
    void setForgotScreen(int forgotScreen) override { ForgotScreen_ = forgotScreen; }
    int forgotScreen() const { return ForgotScreen_; }
    const std::shared_ptr<CardInfoBO>& objCard() const { return objCard_; }
    void setObjCard(std::shared_ptr<CardInfoBO> card) { objCard_ = std::move(card); }
    void setObjCustProfileMyProfileAccount(std::shared_ptr<CustomerProfile> profile) {
        objCustProfileMyProfileAccount_ = std::move(profile);
    }
    void setObjMyProfileAccountScreen(std::shared_ptr<PayoutAccountChangeScreen> screen) {
        objMyProfileAccountScreen_ = std::move(screen);
    }

    // ---- lifecycle and actions
    void viewDidLoad() override;
    void callWebserviceForGetCardNumber();
    void updateAccountNumber();
    void forGotPincancelButtonClick();
    void nextButtonClick();
    // The last two characters of the card's number.
    // Nothing in the app calls it.
    std::string getLastDigitsOfCardNumber() const;
    void loadPasscodeNewViewController(bool bankIdMobile);

    // ---- BankID
    using BaseViewViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;

    // ---- card field
    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    void textFieldTextValue(const std::string& text, platform::ui::TextField& field);

    // ---- table
    enum Section { cardSection = 0, bankIdSection = 1 };
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    int numberOfRowsInSection(platform::ui::TableView&, int) override { return 1; }
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

    // ---- what tests and the simulated phone look at
    const std::shared_ptr<platform::ui::TableView>& tblForgotlist() const { return tblForgotlist_; }
    const std::string& strAccountNumber() const { return strAccountNumber_; }
    bool isFromBankId() const { return isFromBankId_; }
    bool isBankIdAuthenticated() const { return isBankIdAuthenticated_; }
    bool isBankIdMobileSelected() const { return isBankIdMobileSelected_; }
    // The card row's field (made with the row).
    std::shared_ptr<platform::ui::TextField> cardField();
    // The header text of `section` as the screen shows it.
    std::string headerText(int section) const;

private:
    void cardFetched(const CallOutcome& answer);
    void cardChecked(const CallOutcome& answer, const std::string& maskedCardNo);
    void accountUpdated(const CallOutcome& answer);
    void returnToAccountOwner();
    std::shared_ptr<TextFieldCustomCell> makeCardRow();
    std::shared_ptr<platform::ui::TableViewCell> makeBankIdRow();
    // The card field's type, made smaller where the whole card number (typed
    // or as the placeholder) would not fit between the row's title and the
    // logo on a narrow phone.
    static void fitCardNumber(platform::ui::TextField& field);
    // The mobile number the bank knows the customer by, enciphered.
    static Text encipheredMobileNumber();

    int ForgotScreen_ = forgottenPasscode;
    std::shared_ptr<CardInfoBO> objCard_;
    std::shared_ptr<CustomerProfile> objCustProfileMyProfileAccount_;
    std::shared_ptr<PayoutAccountChangeScreen> objMyProfileAccountScreen_;
    std::shared_ptr<platform::ui::TableView> tblForgotlist_;
    std::shared_ptr<TextFieldCustomCell> cardRow_;
    platform::TimerHandle fetchTimer_;

    std::string strAccountNumber_;
    std::string strCardNumber_;
    bool isFromBankId_ = false;
    bool isBankIdAuthenticated_ = false;
    bool isBankIdMobileSelected_ = false;
};

}  // namespace kesto
