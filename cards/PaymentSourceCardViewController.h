#pragma once
// The card list with edit: the profile's cards as card pictures with an
// add-card row at the end. Edit shows each row's default overlay and, with two
// or more cards, its delete button (confirmed by alert 123456); tapping a card
// outside editing opens its card settings; the add-card row starts the card
// processor in add mode. Requests go through the customer profile and the base
// screen's result routing; a delete reloads the profile, then the limits, and
// only then the table, and so does an appearance while the profile is marked
// modified (a card added or replaced on the processor page). The default
// buttons have no effect. Main thread only.
#include <memory>

#include "shell/BaseViewViewController.h"

#include "model/CardInfoBO.h"

#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace kesto {

inline constexpr const char* kPaymentSourceCardViewController = "PaymentSourceCardViewController";

class PaymentSourceCardViewController : public BaseViewViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
public:
    static constexpr int kDeleteCardAlertTag = 123456;
    static constexpr int kRowButtonTagOffset = 1000;
    static constexpr double kRowHeight = 154;
    static constexpr double kHeaderHeight = 20;

    PaymentSourceCardViewController();
    ~PaymentSourceCardViewController() override;

    const std::shared_ptr<platform::ui::TableView>& tblCardList() const { return tblCardList_; }
    bool isEdit() const { return isEdit_; }
    int intSelectPaymentCard() const { return intSelectPaymentCard_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BackButtonClickForHome() override;
    void editCard();
    void doneButtinClick();
    void btnDeleteTouchUpinsight(platform::ui::Button& sender);
    void btnInstoreUserDefaultTouchUpinsight(platform::ui::Button&) {}
    void btnP2BUserDefaultTouchUpinsight(platform::ui::Button&) {}
    void btnP2PUserDefaultTouchUpinsight(platform::ui::Button&) {}
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void webserviceResponce(const Answer& answer, int32_t tag) override;

    // ---- table
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

private:
    void setRightButton(const std::string& key, void (PaymentSourceCardViewController::*action)());
    void callWebserviceForInitiatePSP();
    void navigateAddCardViewController(const Answer& answer);
    void deletePaymentCard();
    // The whole profile read again, then the limits, whose answer reloads the
    // table (after a delete, and when the screen appears with the profile
    // marked modified).
    void reloadProfileThenLimits();
    // Hands a profile block's answer to the result routing, if the screen still lives.
    BaseBO::WebserviceCallback routed();

    std::shared_ptr<platform::ui::TableView> tblCardList_;
    bool isEdit_ = false;
    int intSelectPaymentCard_ = 0;
};

}  // namespace kesto
