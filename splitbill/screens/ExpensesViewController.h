#pragma once
// A member of the current group adds an expense, or opens a stored one to
// change it, delete it or only look at it: who paid (the administrator may
// choose), the amount in whole kroner, a description and how it is split.
// The split is made on the split screen; the payer is chosen on the payer
// list. Before an equal split is saved the group burden list is fetched
// again and compared with the one the split was made on: a change in
// between (another member saved meanwhile) is shown, the split is made
// again on the new list and nothing is sent. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "model/AsyncImageView.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/BaseViewViewController.h"
#include "splitbill/ExpensesBO.h"
#include "splitbill/GroupParticipantBO.h"
#include "splitbill/screens/SplitBillScreens.h"
#include "splitbill/screens/SplitEntryRows.h"

namespace kesto {

class ExpensesViewController : public BaseViewViewController,
                               public SplitBillExpenseEntry,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::TextFieldDelegate {
public:
    static constexpr int kDeleteAlertTag = 23234;
    static constexpr int kResetAlertTag = 145627;
    static constexpr int kAmountTag = 100;
    static constexpr int kDescriptionTag = 101;
    static constexpr int kArrowTag = 1234567;
    static constexpr double kDeleteFooterHeight = 80;

    ~ExpensesViewController() override;

    void setSelectScreenDetail(int value) override { selectScreenDetail_ = value; }
    void setExpenseType(int value) override { expenseType_ = value; }
    void setObjSeletedGroupParticipant(std::shared_ptr<GroupParticipantBO> member) override {
        payer_ = std::move(member);
    }
    void setObjSeletedExpenses(std::shared_ptr<ExpensesBO> expense) override {
        objSeletedExpenses_ = std::move(expense);
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void webserviceResponce(const Answer& answer, int32_t tag) override;
    void clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) override;
    void hideKeyBoard() override { dismissKeyboard(); }
    void BackButtonClickForHome() override;

    // The customer may change this expense (the edit rule).
    bool mayEdit() const;
    bool isAmountAndDescriptionPresent();
    void spiltEquallyAmount(const std::string& amount, bool onAmountEdit);
    void splitEquallyButton();
    void nextButtonClick();
    void userImageTapped();
    void addWhopaidThis(const std::shared_ptr<GroupParticipantBO>& member);
    void textFieldDidChange(platform::ui::TextField& field);
    void cancelButtonClicked();
    void dismissKeyboard();
    void deleteRowTapped();
    // Same members with the same amounts, whatever the order.
    static bool checkEqualsWithBurdenArray(const std::shared_ptr<GroupBurdenList>& a,
                                           const std::shared_ptr<GroupBurdenList>& b);

    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;

    int numberOfSectionsInTableView(platform::ui::TableView&) override;
    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
        return 45;
    }
    std::optional<double> heightForFooterInSection(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::View> viewForFooterInSection(platform::ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    const std::shared_ptr<ExpensesBO>& expensesBO() const { return expensesBO_; }
    const std::shared_ptr<GroupParticipantBO>& payer() const { return payer_; }
    // Nothing in the app calls them.
    std::shared_ptr<platform::ui::TextField> amountField() const { return amountRow_->txtFiledPrice; }
    std::shared_ptr<platform::ui::TextField> descriptionField() const { return descriptionRow_->txtFiledPrice; }
    const std::shared_ptr<platform::ui::Button>& splitButton() const { return amountRow_->btnSpiltEqually; }
    const std::shared_ptr<platform::ui::Label>& lblInfo() const { return lblInfo_; }
    const std::shared_ptr<platform::ui::TableView>& infoTableView() const { return infoTableView_; }
    bool isNextEnabled();
    // The burden list (new expense) or the stored split (stored one) has come.
    bool firstFetchDone() const { return firstFetchDone_; }

private:
    void initializeClassVariables();
    void selfDesignAllUI();
    void getvalueOfDistibution();
    void rebuildSplitTitle();
    void assignDistributionArray();
    void updateExpensesevalue();
    void adjustAmountForService();
    void callWebServiceForNextButton();
    void callWebServiceFetchBurdenForIntegrityCheck();
    void integrityChecked(const Answer& answer, int32_t code, int32_t tag);
    void sendExpense();
    void moveToExpenseDetailView();
    void setUserImage(const std::shared_ptr<GroupParticipantBO>& member);
    void showPayerLine();
    BaseBO::WebserviceCallback toScreen();

    bool isValueModified_ = false;
    bool isSettlementDone_ = false;
    bool isExpenseEdited_ = false;
    bool isAdmin_ = false;
    bool firstFetchDone_ = false;
    int expenseType_ = 0;
    int selectScreenDetail_ = 0;
    std::string strEqually_;
    std::vector<platform::Value> expensesDistributionArray_;
    std::shared_ptr<ExpensesBO> expensesBO_;
    std::shared_ptr<ExpensesBO> objSeletedExpenses_;
    std::shared_ptr<GroupParticipantBO> payer_;
    std::shared_ptr<platform::ui::TableView> infoTableView_;
    std::shared_ptr<TableCellAddExpences> amountRow_;
    std::shared_ptr<TableCellAddExpences> descriptionRow_;
    std::shared_ptr<platform::ui::TableViewCell> deleteRow_;
    std::shared_ptr<platform::ui::View> header_;
    std::shared_ptr<AsyncImageView> imgUser_;
    std::shared_ptr<platform::ui::Label> lblInfo_;
    std::shared_ptr<platform::ui::GestureRecognizer> singleTap_;
    std::weak_ptr<platform::ui::TextField> txtTemp_;
    platform::NotificationCenter::Subscription whopaidObserver_;
    platform::NotificationCenter::Subscription valueModifiedObserver_;
};

}  // namespace kesto
