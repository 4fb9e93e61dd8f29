#pragma once
// The split-bill expense calls: add, edit, list, distribution and removal of
// expenses, and the two split-bill payment bodies. It only turns the expense
// objects' data into dictionary bodies; the expense business object builds
// the full address and reads the answers.
//
// Adding and editing rewrite the caller's participant rows in place before
// they are sent: "amount" becomes its two-decimal request form and the
// screens' working keys ("equalValue", "percentage", "manual", "percent",
// "manualValue") are removed. A row that is not an object or has no usable
// amount, a total that is not a number, or any other missing value sends
// nothing, leaves the rows as they were and fails locally.
//
// Calls run without the loader and only with the network reachable.
// One object per call (std::make_shared); main thread only.
#include <string>
#include <vector>

#include "backend/road/EndpointClient.h"
#include "backend/splitbill/SplitBillRequestFields.h"

namespace kesto {

class ExpensesServiceAccess : public EndpointClient {
public:
    using EndpointClient::EndpointClient;

    // `participantList`: an array of row objects; `groupBurdenList`: sent as
    // given (an array); `burdenData`: the group burden token ("-1" for none).
    // The burden participant id and amount are not sent.
    void addExpensese(const ExpenseFields& expense, const Text& loginUserId, platform::Value& participantList,
                      const platform::Value& groupBurdenList, const Text& burdenParticipantId,
                      const Text& burdenAmount, const Text& burdenData, const std::string& url,
                      Completion completionBlock);
    void updateExpensese(const ExpenseFields& expense, const Text& participantId, const Text& loginUserId,
                         platform::Value& participantList, const platform::Value& groupBurdenList,
                         const Text& burdenData, const std::string& url, Completion completionBlock);
    // A member's expenses in the open group.
    void getAllExpensesByParticipant(const GroupParticipantFields& participant, const std::string& url,
                                     Completion completionBlock);
    void getAllExpensesDistributionList(const Text& expenseId, const Text& groupId, const std::string& url,
                                        Completion completionBlock);
    // Removes one expense of the open group; the burden list is sent as given.
    void deleteExpences(const ExpenseFields& expense, const platform::Value& groupBurdenList,
                        const Text& loggedInUserParticipantId, const std::string& url, Completion completionBlock);
    // Sends `body` as it is.
    // Nothing in the app calls it.
    void spiltBillSendMakePayment(const Text& body, const std::string& url, Completion completionBlock);
    // The object of values[i] under keys[i]; lists of different lengths send nothing.
    // Nothing in the app calls it.
    void spiltBillMakePaymentRequest(const std::vector<std::string>& keys, const std::vector<platform::Value>& values,
                                     const std::string& url, Completion completionBlock);

private:
    // The body shared by add and edit, `extra` placed after "distributionMode";
    // rewrites the rows only when the whole body can be built.
    void sendExpense(const ExpenseFields& expense, const Text& loginUserId, const Text& payerId,
                     std::vector<Field> extra, platform::Value& participantList,
                     std::vector<Field> tail, const std::string& url, Completion completion);
};

}  // namespace kesto
