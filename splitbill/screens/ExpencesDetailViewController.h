#pragma once
// The page of one member of the current group: the expenses the member paid
// and those of others the member takes part in, the member's share of each
// and total, the switch by which the member (or the administrator for any
// member) declares being done adding expenses, deleting an expense by a
// swipe, opening one and adding one. Who sees and may do what follows the
// member's role and whether the group is still open for expenses.
//
// Owns the member it shows; main thread only.
#include <memory>

#include "platform/NotificationCenter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "shell/BaseViewViewController.h"
#include "shell/widgets/BaseTableViewCell.h"
#include "splitbill/ExpensesBO.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

// One expense on the member's page: the receipt icon, the expense's name and
// under it who else takes part, the member's share at the right.
class ExpencesDetailTableCell : public platform::ui::TableViewCell {
public:
    ExpencesDetailTableCell(double width, double height);

    std::shared_ptr<platform::ui::ImageView> imgFile;
    std::shared_ptr<platform::ui::Label> lblExpencesName;
    std::shared_ptr<platform::ui::Label> lblPrice;
    std::shared_ptr<platform::ui::Label> lblTotalPrice;
};

// The row by which a member declares being done adding expenses: its caption
// and the page's switch as the row's accessory. The switch stays the page's
// (it keeps its state and action across reloads); the row styles it.
class ExpencesConfirmTableCell : public BaseTableViewCell {
public:
    ExpencesConfirmTableCell(double width, double height, std::shared_ptr<platform::ui::Switch> toggle);

    std::shared_ptr<platform::ui::Label> lblExpencesName;
    std::shared_ptr<platform::ui::Switch> switchDone;
};

class ExpencesDetailViewController : public BaseViewViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewEditingDataSource,
                                     public platform::ui::TableViewDelegate {
public:
    static constexpr int kDeleteAlertTag = 23234;
    static constexpr int kLastMemberAlertTag = 1234;

    ~ExpencesDetailViewController() override;

    void setObjSeletedGroupParticipant(std::shared_ptr<GroupParticipantBO> member) { member_ = std::move(member); }
    void setScreenExpense(int value) { screenExpense_ = value; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    // Nothing in the app calls it.
    void checkWebservicewithResponceOfSwitch(int32_t code, int32_t tag);
    void BackButtonClickForHome() override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;

    void callWebserviceDetailofexpences();
    void updateUI();
    void showAndHidePlusButton();
    void plusButtonClick();
    void switchValueChange(bool on);
    void callWebserviceForMakeSettleMent(bool on);
    void deleteSeletedExpenses();

    // The role rules of the page.
    bool isOwnPage() const;
    bool showsSwitchSection() const;
    bool mayAddExpense() const;
    bool mayDelete(const ExpensesBO& expense) const;
    bool mayOpen() const;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 45;
    }
    std::optional<std::string> titleForHeaderInSection(platform::ui::TableView&, int section) override;
    std::optional<double> heightForHeaderInSection(platform::ui::TableView&, int) override { return 35; }
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;
    bool canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath path) override;
    void commitEditingStyle(platform::ui::TableView&, platform::ui::TableViewCellEditingStyle,
                            platform::ui::IndexPath path) override;

    const std::shared_ptr<GroupParticipantBO>& member() const { return member_; }
    const std::shared_ptr<platform::ui::TableView>& tblExpencesList() const { return tblExpencesList_; }
    const std::shared_ptr<platform::ui::Label>& lblTotalPrice() const { return lblTotalPrice_; }
    const std::shared_ptr<platform::ui::Switch>& switchDone() const { return switchDone_; }
    const std::shared_ptr<platform::ui::View>& viewNoExpenses() const { return viewNoExpenses_; }
    bool isSettlementDone() const { return isSettlementDone_; }
    // "1234,50": the member's total with two decimals, without grouping.
    static std::string totalText(const platform::Decimal& amount);

private:
    std::shared_ptr<ExpensesBO> expenseAt(platform::ui::IndexPath path) const;
    int expenseSection(int tableSection) const;

    std::shared_ptr<GroupParticipantBO> member_;
    int screenExpense_ = 0;
    bool iSAdmin_ = false;
    bool isSettlementDone_ = false;
    std::shared_ptr<ExpensesBO> seletedExpenseBO_;
    std::shared_ptr<platform::ui::TableView> tblExpencesList_;
    std::shared_ptr<platform::ui::Label> lblTotalPrice_;
    std::shared_ptr<platform::ui::View> expenseTotalView_;
    std::shared_ptr<platform::ui::View> viewNoExpenses_;
    std::shared_ptr<platform::ui::Label> noExpensesLabel_;
    std::shared_ptr<platform::ui::Label> noExpensesLabel1_;
    std::shared_ptr<platform::ui::Switch> switchDone_;
    platform::NotificationCenter::Subscription detailObserver_;
};

}  // namespace kesto
