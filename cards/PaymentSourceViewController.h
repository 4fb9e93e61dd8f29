#pragma once
// The payment-source list: the customer's payment cards with the default card
// marked, where a card is deleted, made the default, added (while at most one
// card is registered) or replaced, and where the alert for expiring cards is
// switched. Modes (selectScreen): 0 the first card at the end of the
// registration's card step, leading on to the passcode set-up (one row, no
// request); 2 changing the default card during a payment (presented; Cancel
// hands the current card to the delegate); 3 the profile's card management
// (pushed). Modes 1 and 4 have handling but no opener.
//
// Adding and replacing go through the card processor page. The delegate is not
// retained; a running request keeps the screen alive until its answer has been
// handled. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "shell/BaseViewViewController.h"
#include "shell/FeatureScreens.h"

#include "model/CardInfoBO.h"

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class BarButtonItem;
class Button;
}  // namespace platform::ui

namespace kesto {

// Both optional: the amount entry implements only paymentSourceUpdated.
class paymentSourceDelegate {
public:
    virtual ~paymentSourceDelegate() = default;
    virtual void paymentSourceCompleted(bool /*completed*/, const std::shared_ptr<CardInfoBO>& /*card*/) {}
    virtual void paymentSourceUpdated() {}
};

class PaymentSourceViewController : public BaseViewViewController,
                                    public PaymentSourceScreen,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
public:
    static constexpr int kDeleteCardAlertTag = 10101;
    static constexpr int kDefaultCardAlertTag = 10102;
    static constexpr int kCheckButtonTagOffset = 10000;
    static constexpr double kCardRowHeight = 190;
    static constexpr double kSwitchRowHeight = 45;

    PaymentSourceViewController();
    ~PaymentSourceViewController() override;

    int selectScreen() const { return selectScreen_; }
    void setSelectScreen(int selectScreen) override { selectScreen_ = selectScreen; }
    void setDelegate(std::weak_ptr<paymentSourceDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<CardInfoBO>& objCard() const { return objCard_; }
    void setObjCard(std::shared_ptr<CardInfoBO> card) { objCard_ = std::move(card); }
    // Kept for openers; the card processor's transaction id travels with the page.
    const std::string& pspTransactionID() const { return pspTransactionID_; }
    void setPspTransactionID(std::string id) { pspTransactionID_ = std::move(id); }

    const std::shared_ptr<platform::ui::TableView>& addCardTable() const { return addCardTable_; }
    const std::vector<std::shared_ptr<CardInfoBO>>& paymentSourceDetailsArray() const { return paymentSourceDetailsArray_; }
    const std::shared_ptr<platform::ui::Switch>& switchViewCardExpiry() const { return switchViewCardExpiry_; }
    bool isEditingMode() const { return isEditingMode_; }
    bool isCardSelected() const { return isCardSelected_; }
    bool isPspRequestInFlight() const { return isPspRequestInFlight_; }
    // The toolbar's items: Delete, space, the middle button, space, Replace.
    const std::vector<std::shared_ptr<platform::ui::BarButtonItem>>& toolbarButtons() const { return toolbarButtons_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void cancelBtnAction();
    void nextBtnClicked();
    void doneBtnAction();
    void BackButtonClickForHome() override;
    void editBtnClicked();
    void editingDoneBtnClicked();
    void btnSelectCardClick(platform::ui::Button& sender);
    void deleteCardClicked();
    void setCardAsDefaultClicked();
    void addCard();
    void btnReplaceCard();
    void setCardExpirySwitchViewState(platform::ui::Switch& sender);
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView&, int section) override;
    std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(platform::ui::TableView&,
                                                                   platform::ui::IndexPath) override;

private:
    bool listsAllCards() const {
        return selectScreen_ == PaymentSourceMode::duringPayment ||
               selectScreen_ == PaymentSourceMode::profileCards;
    }
    std::shared_ptr<CardInfoBO> cardAtRow(int row) const;
    void setToolbar();
    void setRightButton(const std::string& key, void (PaymentSourceViewController::*action)());
    void setLeftButton(const std::string& key, void (PaymentSourceViewController::*action)());
    bool networkAvailable();
    void callGetAllPaymentSourceService();
    void deleteChosenCard();
    void makeChosenCardDefault();
    void callInitializePsp(bool replacing);
    void openCardProcessor(bool replacing, const std::string& transactionId, const std::string& terminalURL);
    void restoreStoredExpirySwitch();
    std::shared_ptr<platform::ui::View> instructionFooter(double height);

    int selectScreen_ = 0;
    std::weak_ptr<paymentSourceDelegate> delegate_;
    std::shared_ptr<CardInfoBO> objCard_;
    std::string pspTransactionID_;
    std::shared_ptr<platform::ui::TableView> addCardTable_;
    std::vector<std::shared_ptr<CardInfoBO>> paymentSourceDetailsArray_;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> toolbarButtons_;
    std::shared_ptr<platform::ui::Switch> switchViewCardExpiry_;
    int checkedButtonTag_ = 0;
    bool isCardSelected_ = false;
    bool isMoreCards_ = false;
    bool isEditingMode_ = false;
    bool cardExpirySwitchState_ = false;
    // One card-processor start at a time; cleared by its answer, whatever it is.
    bool isPspRequestInFlight_ = false;
};

}  // namespace kesto
