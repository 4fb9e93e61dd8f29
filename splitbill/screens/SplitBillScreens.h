#pragma once
// How the group screens hand their settings to the expense entry screen and
// to the group create and edit screen, which the app registers under
// "ExpensesViewController" and "SplitBillViewController"; a screen standing
// there that does not adopt these is opened as it is. Main thread only.
#include <memory>

#include "splitbill/ExpensesBO.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

// Storyboard identifiers of the split-bill screens.
inline constexpr const char* kSplitBillMessageViewController = "SplitBillMessageViewController";
inline constexpr const char* kExpencesDetailViewController = "ExpencesDetailViewController";
inline constexpr const char* kExpensesViewController = "ExpensesViewController";

class SplitBillExpenseEntry {
public:
    virtual ~SplitBillExpenseEntry() = default;
    // 0 opened from the group screen, 1 from a member's expenses.
    virtual void setSelectScreenDetail(int value) = 0;
    // 0 a new expense, 1 a stored one.
    virtual void setExpenseType(int value) = 0;
    virtual void setObjSeletedGroupParticipant(std::shared_ptr<GroupParticipantBO> member) = 0;
    virtual void setObjSeletedExpenses(std::shared_ptr<ExpensesBO> expense) = 0;
};

class SplitBillGroupSettings {
public:
    virtual ~SplitBillGroupSettings() = default;
    virtual void setParentScreen(int value) = 0;
    virtual void setGroupScreenStatus(int value) = 0;
};

}  // namespace kesto
