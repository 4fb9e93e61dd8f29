#pragma once
// How one expense is split among the members of the current group: equally
// among those switched on, by an amount in kroner per member, or by a
// percentage per member. Works on the expense entry screen's expense and its
// rows in place; the bar at the bottom tells how much of the total is still
// to share out (or how much too much), and Done is offered only when the
// split adds up. Done writes the split into the rows the expense sends and
// tells the entry screen ("isValueModified"); Cancel puts the expense back as
// it was when the screen opened. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "platform/Decimal.h"
#include "platform/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/BaseViewViewController.h"
#include "splitbill/ExpensesBO.h"

namespace kesto {

inline constexpr const char* kSplitAmountViewController = "SplitAmountViewController";

class SplitAmountViewController : public BaseViewViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::TextFieldDelegate {
public:
    static constexpr int kSwitchTag = 1000;
    static constexpr int kFieldTag = 10001;

    // The bar: 2 something left, 0 too much, 1 it adds up (always in the equal mode).
    struct Bar {
        int state = 1;
        std::string text;
        platform::ui::Color background;
        platform::ui::Color textColor;
    };
    static Bar barFor(long mode, const platform::Decimal& remaining, const std::string& total);

    ~SplitAmountViewController() override;

    void setObjExpensesBO(std::shared_ptr<ExpensesBO> expense) { expense_ = std::move(expense); }
    // 0 a new expense, 1 a stored one (2 once its stored equal shares were shown).
    void setSplitAmountSelectScreen(int value) { splitAmountSelectScreen_ = value; }
    void setISAEDITABLE(bool editable) { editable_ = editable; }

    void viewDidLoad() override;
    void hideKeyBoard() override {}
    // The amount bar stands on the keyboard while it is up, and the rows can
    // scroll out from under it.
    void keyboardShown(const platform::Notification& note);
    void hideKeyBoard(const platform::Notification& note);
    void BackButtonClickForHome() override;

    void MySegmentControlAction(int segment);
    void krValueChange(platform::ui::TextField& field);
    void percentageValueChange(platform::ui::TextField& field);
    void switchEnabled(int row, bool on);
    bool amountCheck() const;
    void updateValue();
    void nextButtonClick();

    bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;

    int numberOfRowsInSection(platform::ui::TableView&, int) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView& table, platform::ui::IndexPath path) override;

    // Nothing in the app calls them.
    const std::shared_ptr<platform::ui::TableView>& splitEquallyTableView() const { return table_; }
    const std::shared_ptr<platform::ui::Label>& amountInfoLabel() const { return amountInfoLabel_; }
    const std::shared_ptr<platform::ui::View>& viewDetailAmount() const { return viewDetailAmount_; }
    const std::shared_ptr<platform::ui::SegmentedControl>& splitEquallySgmntCntrl() const { return segment_; }
    // The field of a member row in the amount or percentage mode.
    // Nothing in the app calls them.
    std::shared_ptr<platform::ui::TextField> fieldOfRow(int row);
    bool isDoneEnabled() const;

private:
    void saveNonEditedExpenseDistributionArray();
    void designAllUI();
    void barToBottom();
    void goAway();
    void setAmountInfoLabelColor(const platform::Decimal& remaining);
    void showRemaining();
    std::string total() const;
    platform::Value& rowAt(size_t index);

    std::shared_ptr<ExpensesBO> expense_;
    int splitAmountSelectScreen_ = 0;
    bool editable_ = true;
    long intDistributionMode_ = ExpensesBO::kEqually;
    std::vector<platform::Value> nonEditedExpenseDistributionArray_;
    std::shared_ptr<platform::ui::TableView> table_;
    std::shared_ptr<platform::ui::Label> amountInfoLabel_;
    std::shared_ptr<platform::ui::View> viewDetailAmount_;
    std::shared_ptr<platform::ui::SegmentedControl> segment_;
    std::weak_ptr<platform::ui::TextField> txtTemp_;
    std::vector<platform::NotificationCenter::Subscription> keyboardObservers_;
};

}  // namespace kesto
