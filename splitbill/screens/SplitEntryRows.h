#pragma once
// The rows of the expense screens: the two input rows of the expense entry
// form (the amount with its "Kr" prefix and split button, the description
// with its hairline), a member's row of the split screen in each of its three
// ways of splitting (a switch, an amount box, a percentage box), and a
// member's row of the payer list. The rows only build their controls; the
// screens fill them, wire them and apply the input rules. Main thread only.
#include <memory>
#include <string>

#include "model/AsyncImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace kesto {

class TableCellAddExpences : public platform::ui::TableViewCell {
public:
    // A non-empty `rightText` makes the amount layout (split button titled
    // with it), an empty one the description layout; a non-empty `leftText`
    // adds the prefix and the number pad.
    TableCellAddExpences(const std::string& identifier, double width, double height, const std::string& leftText,
                         const std::string& rightText);

    std::shared_ptr<UITextFieldDiabledCP> txtFiledPrice;
    std::shared_ptr<platform::ui::Button> btnSpiltEqually;
};

class ExpencesEquallyTableViewCell : public platform::ui::TableViewCell {
public:
    explicit ExpencesEquallyTableViewCell(const std::string& identifier);

    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> titleLbl;
    std::shared_ptr<platform::ui::Label> amountLabel;
    std::shared_ptr<platform::ui::Switch> switchViewSplitEqually;
};

// The by-amount row ("Kr" after the box) and the by-percentage row (" %").
class ExpensesManuallyTableViewCell : public platform::ui::TableViewCell {
public:
    ExpensesManuallyTableViewCell(const std::string& identifier, double height, const std::string& unit);

    void layoutSubviews() override;

    std::shared_ptr<AsyncImageView> imgUser;
    std::shared_ptr<platform::ui::Label> titleLbl;
    std::shared_ptr<platform::ui::Label> amountLabel;
    std::shared_ptr<platform::ui::View> amountView;
    std::shared_ptr<platform::ui::Label> KrLabel;
    std::shared_ptr<platform::ui::TextField> amountTxtField;
};

// The by-percentage row: the by-amount row's box with " %" after it.
class ExpensesPercentageTableViewCell : public ExpensesManuallyTableViewCell {
public:
    ExpensesPercentageTableViewCell(const std::string& identifier, double height);

    // The " %" after the box (the box's unit label).
    std::shared_ptr<platform::ui::Label> percentLabel;
};

class GroupStausPayMentListTableViewCell : public platform::ui::TableViewCell {
public:
    GroupStausPayMentListTableViewCell(double width, double height);

    std::shared_ptr<AsyncImageView> userImage;
    std::shared_ptr<platform::ui::Label> lblUserName;
    std::shared_ptr<platform::ui::Button> btnStatus;
};

}  // namespace kesto
