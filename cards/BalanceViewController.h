#pragma once
// The balance and limits screen: how much the customer sent and received this
// year against the sender and receiver limits (bars), while the identity is
// not yet confirmed by BankID a row that raises the limits by passing BankID,
// and the service's text about transfer limits. Every figure is the shared
// customer profile's, refreshed by the limits request when the screen loads
// and again after a passed BankID check.
//
// The loader a limits request shows is held by that request's answer block:
// it comes down when the answer is handled, and also when the request is given
// up without an answer, so the screen is never left locked.
//
// Ownership: owned by its navigation stack; blocks and the BankID page hold it
// weakly. Main thread only.
#include <memory>

#include "shell/BaseViewViewController.h"
#include "shell/OnboardingServices.h"

#include "platform/Decimal.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"

#include <optional>

namespace kesto {

inline constexpr const char* kBalanceViewController = "BalanceViewController";

class BalanceViewController : public BaseViewViewController,
                              public bankIDValidationDelegate,
                              public platform::ui::ActionSheetDelegate,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    // Who opened the screen: 1 the profile screen.
    static constexpr int kOpenedFromProfile = 1;
    // The BankID page's screen details for this screen.
    static constexpr int kBankIdScreenDetails = 3;
    enum Section { statusSection = 0, requestSection = 1, limitTextSection = 2 };

    BalanceViewController();
    ~BalanceViewController() override;

    int selectScreen() const { return selectScreen_; }
    void setSelectScreen(int selectScreen) { selectScreen_ = selectScreen; }
    const std::shared_ptr<platform::ui::TableView>& statusTable() const { return statusTable_; }
    const std::optional<platform::Decimal>& totalSentAmount() const { return totalSentAmount_; }
    const std::optional<platform::Decimal>& totalReceivedAmount() const { return totalReceivedAmount_; }

    void viewDidLoad() override;
    void getUserLimits();
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void updateTableView();
    void BackButtonClickForHome() override;
    // Leaves the screen (a pop, animated).
    // Nothing in the app calls it.
    void moveToNextScreen();
    // Tells the customer when there is no network; sends nothing.
    // Nothing in the app calls it.
    void getBalanceDetails();
    // The screen shows no web page, so there is nothing to cancel.
    // Nothing in the app calls it.
    void webViewCancelClicked() {}

    // ---- BankID
    using BaseViewViewController::clickedButtonAtIndex;
    void clickedButtonAtIndex(platform::ui::ActionSheet& sheet, int buttonIndex) override;
    void bankIDValidationCompletedWithSuccess(bool success, bool clickOnCancelButton) override;

    // ---- table
    int numberOfSectionsInTableView(platform::ui::TableView&) override { return 3; }
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForFooterInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView&, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;

    // The height the transfer-limit text needs in a table `width` wide (the text
    // shown is measured, so a long service text is never cut).
    static double transferLimitTextHeight(double width);

private:
    // Asks for the limits with the loader up until the request ends, however it ends.
    void requestLimits();
    void offerBankId();
    bool showsRequestRow() const;

    int selectScreen_ = 0;
    std::shared_ptr<platform::ui::TableView> statusTable_;
    std::optional<platform::Decimal> totalSentAmount_;
    std::optional<platform::Decimal> totalReceivedAmount_;
};

}  // namespace kesto
