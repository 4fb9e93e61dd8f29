#pragma once
// One expense of the current group: its record (total, description, payer,
// distribution mode, the group burden token stored with it), its
// distribution rows (one per member: active or not, the amount it carries
// and the split screens' working values), and the money rules: the equal
// split in øre with the leftover hundredths handed to the members who have
// absorbed the fewest so far, the group burden token and records, and the
// burden change lists that the add, edit and remove calls carry. Also the
// four calls: add (1509), edit (1510), remove (1516) and the stored
// distribution (1518).
//
// Amounts are exact decimals throughout; a row value is written as plain
// decimal text without trailing zeros ("33.3", "30"), what is sent as
// two-decimal text ("100.00"), what is shown through the nb_NO form.
//
// Owned by the expense entry screen, or by a member's expense list (one per
// listed expense). The group burden entries it adjusts belong to the current
// group and are changed in place. One completion block at a time; a running
// call keeps the expense alive until it ends, and the expense only knows its
// request object (RequestSlot), so a call cut off unanswered frees both.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "backend/splitbill/ExpensesServiceAccess.h"
#include "platform/Decimal.h"
#include "splitbill/GroupParticipantBO.h"
#include "splitbill/RequestSlot.h"

namespace kesto {

class ExpensesBO : public BaseBO {
public:
    static constexpr long kEqually = 100;
    static constexpr long kByAmount = 200;
    static constexpr long kByPercentage = 300;

    ExpensesBO();
    ~ExpensesBO() override;

    // ---- the record
    std::string strTotalAmount;
    std::string strIndividualShareAmount;
    std::string strExpenseName;
    std::string strExpenseID;
    std::string strDistributionMode;
    std::string strTotalAmountByOther;
    std::string strExpencesAmount;
    std::string strPartenerID;
    std::string strBurdenAmount;
    std::string strBurdenParticipantId;
    std::string strBurdenData;
    long intDisbutionValue = 0;
    bool isActive = false;
    std::string strSplitBillParticipantId;
    std::string burdenDataForService;
    // One object per member: "splitBillParticipantId" (number), "isActive"
    // ("true"/"false", "Y" from a reply), "amount", "equalValue", "percent",
    // "manualValue".
    std::vector<platform::Value> arrExpensesDistribution;
    // Records of the latest equal split (or of the stored token):
    // {"participantID", "amount", "groupID"}.
    platform::Value clientExpenseBurdenList = platform::Value::array();
    // The stored token's records: {"splitBillParticipantId", "amount"} (texts).
    platform::Value serverExpenseBurdenList = platform::Value::array();
    std::string burdenString;
    std::string strBurdenPartcipantIdentifier;
    // The expense's own reference to a group burden list; no flow sets it.
    platform::Value arrBurdenOnGroup = platform::Value::array();
    // The burden change list sent with the next add, edit or remove.
    platform::Value localArrBurdenOnGroup = platform::Value::array();
    platform::Value localClientExpenseBurdenList = platform::Value::array();
    // Declared for the burden work; only initializeLocalBurdenArray(true)
    // touches it, to forget it.
    platform::Value minimumAmountDict;

    // ---- distribution (the money rules)
    void getAllexpensesList();
    void upDateExpneces();
    // Indexes of the active rows in list order.
    std::vector<size_t> getActiveParticipants() const;
    platform::Decimal getRemainingAmount() const;
    // The equal split of `total` (plain decimal text) over the active rows,
    // into "amount" (onAmountEdit) or "equalValue".
    void spiltEqually(const std::string& total, bool onAmountEdit);
    // The share of the amount for `count`, rounded down to hundredths, as
    // two-decimal text; "0.00" for a count of 0.
    // Nothing in the app calls it.
    static std::string addExpenseToParticipantWithAmount(const std::string& amount, long count);
    // What the shares leave over of the total: total − share × count, exactly
    // (0 when they make the total; the total itself for a count of 0).
    // Nothing in the app calls it.
    static platform::Decimal remainingAmount(const std::string& share, const std::string& total, long count);
    // Writes the share into the key of every active row, which stays active.
    void distributeExpenseAmountInParticipantsWithIndividualAmount(const std::string& share, bool onAmountEdit);
    // The first active row takes the share and rest and names the member who
    // carries the remainder; every active row is marked active. The share
    // alone is not used.
    void distributeExpenseWithIndividualAmount(const std::string& share, const std::string& shareAndRest,
                                               bool onAmountEdit);
    // Rows (indexes into the distribution) that receive one hundredth each.
    std::vector<size_t> getParticipantBurdensWith(const std::vector<size_t>& activeRows, int64_t remainderInOre) const;
    void parseTokenizedString(const std::string& token);
    // The entries less this expense's stored hundredths (in place), sorted.
    GroupBurdenList adjustGroupBUrdenListForEditExpenseWith(const GroupBurdenList& list) const;
    static GroupBurdenList sortGroupBurden(const GroupBurdenList& list);
    platform::Value getEmptyBurdenList() const;

    // ---- burden lists of the calls
    void updateLocalBurdenArrayForServiceWithAddExpenseFlow(bool isAdd);
    platform::Value calculateBurdenList();
    platform::Value createLocalCopyOfExpenseBurdenList() const;
    void initializeLocalBurdenArray(bool alsoForgetMinimum);
    void createLocalBurdenToDeleteExpensewithAmount(const std::string& amount, const std::string& participantId,
                                                    const std::string& groupId);

    // ---- calls
    void AddExpensensewithCompletionBlock(WebserviceCallback block);
    void updateExpensensewithparticiPantid(const std::string& payerId, WebserviceCallback block);
    void webServiceCallForDeleteExpencesFromExpenseVC(bool fromEntryScreen, WebserviceCallback block);
    void webServiceCallForGetExpenseDistribution(const std::string& expenseId, const std::string& groupId,
                                                 WebserviceCallback block);
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    void getExpenseDistribution(const platform::Value& reply);
    // Fills the record from one entry of a member's expense list.
    void getExpenseDetails(const platform::Value& entry, const Text& listedParticipantId);
    // The request object of the call still out, or a new one.
    std::shared_ptr<ExpensesServiceAccess> checkMemoryForExpenseWebservice();

    // These do nothing: a removal's answer carries nothing to read, an edit's
    // answer is not parsed, the expense neither pays nor requests money, its
    // rows change only through the operations above, and what it holds is
    // freed with it.
    void deleteExpence(const std::optional<platform::Value>& reply) { (void)reply; }
    // Nothing in the app calls them.
    void parserEditExpense(const std::optional<platform::Value>& reply) { (void)reply; }
    void makeSendMoneyResponse(const std::optional<platform::Value>& reply) { (void)reply; }
    void makeRequestMoney(const std::optional<platform::Value>& reply) { (void)reply; }
    void updateExpenseDistributionList() {}
    void removeMemory() {}

    // The rows the add and edit calls send: copies of the rows whose
    // "isActive" is exactly "true", without "manualValue".
    platform::Value rowsToSend() const;
    ExpenseFields requestFields() const;

private:
    void cleanTotal();

    RequestSlot<ExpensesServiceAccess> objExpensesServiceAccess_;
};

}  // namespace kesto
