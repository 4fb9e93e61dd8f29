/*
 * Turns expense data into lists of keyed fields, has dictionaryBody make one body of each list,
 * and passes body, address and completion on to be sent without the loader. Missing values are
 * mostly not checked one by one: they travel as nil fields, and one nil field leaves no body, so
 * the call fails locally. Adding and editing meet in sendExpense, which converts a copy of the
 * participant rows and gives it back to the caller only once the whole body exists.
 */
#include "backend/splitbill/ExpensesServiceAccess.h"

#include "backend/splitbill/SplitBillBodies.h"
#include "foundation/Utils/Amounts.h"

namespace kesto {

using platform::Value;
using SplitBillBodies::currentGroupField;

namespace {

// The request form of an amount ("1250.00"); nil for anything that is not a
// number, so that no share is ever sent as "NaN" or silently as nothing.
std::optional<Value> requestAmount(const Value* amount) {
    // The null case is a row that has no "amount" key.
    if (!amount) return std::nullopt;
    Text source;
    // Texts are taken as they are and numbers by their description, so both pass through the same
    // conversion below. Any other kind, such as an array or an object, ends as nil.
    if (amount->isText()) source = *amount->asText();
    else if (amount->isInteger() || amount->isDouble() || amount->isDecimal()) source = amount->describe();
    else return std::nullopt;
    // The conversion reports a text that is not a number as "NaN" instead of failing, so its
    // result must be compared before it is used.
    std::string form = Utils::convertStringToTwoDigit(source);
    if (form == "NaN") return std::nullopt;
    return Value(std::move(form));
}

// The rows as they are sent; nil when one of them cannot be.
std::optional<Value> rewrittenRows(const Value& rows) {
    if (!rows.isArray()) return std::nullopt;
    // All changes are made on a copy. If the third of three rows has no usable amount, the first
    // two have been rewritten only here and the caller's rows are still whole.
    Value out = rows;
    for (size_t i = 0; i < out.count(); ++i) {
        Value* row = out.elementAt(i);
        if (!row->isObject()) return std::nullopt;
        auto amount = requestAmount(row->find("amount"));
        if (!amount) return std::nullopt;
        row->set("amount", std::move(*amount));
        // The amount is already set, so the working keys can go. A row with "amount" 12.5,
        // "percentage" 50 and an id leaves with "amount" "12.50" and the id.
        for (const char* key : {"equalValue", "percentage", "manual", "percent", "manualValue"}) row->remove(key);
    }
    return out;
}

// Anything but an array becomes a nil field, which stops the whole request. An empty array is
// still an array and is passed on.
std::optional<Value> arrayOrNil(const Value& list) {
    if (!list.isArray()) return std::nullopt;
    return list;
}

}  // namespace

// The order of work matters: convert the rows, collect the fields, build the body, and only then
// touch participantList. The two field lists exist because add and edit place their own keys at
// different points of the same body.
void ExpensesServiceAccess::sendExpense(const ExpenseFields& expense, const Text& loginUserId, const Text& payerId,
                                        std::vector<Field> extra, Value& participantList, std::vector<Field> tail,
                                        const std::string& url, Completion completion) {
    auto rows = rewrittenRows(participantList);
    // A nil total skips the conversion. One that is not a number comes back as "NaN" and is turned
    // into a nil field below, so both cases end without a request.
    const Text total = expense.strTotalAmount ? Utils::convertStringToTwoDigit(expense.strTotalAmount) : Text();
    // The distribution mode goes out as text: mode 2 is sent as "2".
    std::vector<Field> fields{sessionTokenField(),
                              {"loggedInUserParticipantId", text(loginUserId)},
                              {"splitBillParticipantId", text(payerId)},
                              {"expenseAmount", total && *total != "NaN" ? text(total) : std::nullopt},
                              {"expenseName", text(expense.strExpenseName)},
                              currentGroupField(),
                              {"distributionMode", Value(std::to_string(expense.intDisbutionValue))}};
    for (auto& field : extra) fields.push_back(std::move(field));
    fields.emplace_back("isActive", Value("true"));
    // The rows are copied into the field, not moved, because they are still needed below to update
    // the caller's list.
    fields.emplace_back("splitBillExpenseUserMappingViewDTOLst", rows);
    for (auto& field : tail) fields.push_back(std::move(field));

    const auto body = dictionaryBody(fields);
    // The caller's rows change only with a body that is going out.
    if (body) participantList = std::move(*rows);
    // This runs with a nil body too, as that is how the completion gets its local failure.
    sendWithoutLoader(url, body, std::move(completion));
}

// The payer is the participant stored in the expense itself, and there is no expense id to send
// yet. The burden token comes before the burden list here.
void ExpensesServiceAccess::addExpensese(const ExpenseFields& expense, const Text& loginUserId,
                                         Value& participantList, const Value& groupBurdenList,
                                         const Text& /*burdenParticipantId*/, const Text& /*burdenAmount*/,
                                         const Text& burdenData, const std::string& url,
                                         Completion completionBlock) {
    sendExpense(expense, loginUserId, expense.strSplitBillParticipantId, {}, participantList,
                {{"burden", text(burdenData)}, {"splitBillGroupBurdenViewDTOLst", arrayOrNil(groupBurdenList)}}, url,
                std::move(completionBlock));
}

// Unlike adding, the payer is the participantId argument, and the expense id goes in as the extra
// field. An expense without an id therefore sends nothing.
void ExpensesServiceAccess::updateExpensese(const ExpenseFields& expense, const Text& participantId,
                                            const Text& loginUserId, Value& participantList,
                                            const Value& groupBurdenList, const Text& burdenData,
                                            const std::string& url, Completion completionBlock) {
    sendExpense(expense, loginUserId, participantId, {{"p2pGroupExpenseId", text(expense.strExpenseID)}},
                participantList,
                {{"splitBillGroupBurdenViewDTOLst", arrayOrNil(groupBurdenList)}, {"burden", text(burdenData)}}, url,
                std::move(completionBlock));
}

// The fields come from the same helper that ParticipantServiceAccess uses for its call of this
// name; here the request runs without the loader.
void ExpensesServiceAccess::getAllExpensesByParticipant(const GroupParticipantFields& participant,
                                                        const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url, dictionaryBody(SplitBillBodies::participantExpensesFields(participant)),
                      std::move(completionBlock));
}

void ExpensesServiceAccess::getAllExpensesDistributionList(const Text& expenseId, const Text& groupId,
                                                           const std::string& url, Completion completionBlock) {
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      {"p2pGroupExpenseId", text(expenseId)},
                                      {"groupId", text(groupId)}}),
                      std::move(completionBlock));
}

void ExpensesServiceAccess::deleteExpences(const ExpenseFields& expense, const Value& groupBurdenList,
                                           const Text& loggedInUserParticipantId, const std::string& url,
                                           Completion completionBlock) {
    // The id is wrapped in a list of one: expense "41" is sent as ["41"]. Without an id the field
    // stays nil, so the call fails instead of sending an empty list.
    std::optional<Value> removed;
    if (expense.strExpenseID) removed = Value::array({Value(*expense.strExpenseID)});
    sendWithoutLoader(url,
                      dictionaryBody({sessionTokenField(),
                                      currentGroupField(),
                                      {"removeExpensesList", removed},
                                      {"splitBillGroupBurdenViewDTOLst", arrayOrNil(groupBurdenList)},
                                      {"loggedInUserParticipantId", text(loggedInUserParticipantId)}}),
                      std::move(completionBlock));
}

void ExpensesServiceAccess::spiltBillSendMakePayment(const Text& body, const std::string& url,
                                                     Completion completionBlock) {
    sendWithoutLoader(url, body, std::move(completionBlock));
}

void ExpensesServiceAccess::spiltBillMakePaymentRequest(const std::vector<std::string>& keys,
                                                        const std::vector<Value>& values, const std::string& url,
                                                        Completion completionBlock) {
    // The loop below indexes values by the length of keys, so three keys with two values would
    // read past the end. The return is needed because the completion has been moved away.
    if (keys.size() != values.size()) {
        refuse(std::move(completionBlock));
        return;
    }
    std::vector<Field> fields;
    fields.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) fields.emplace_back(keys[i], values[i]);
    sendWithoutLoader(url, dictionaryBody(fields), std::move(completionBlock));
}

}  // namespace kesto
