/*
 * Holds one split-bill expense while it is entered, edited or removed, with a row for each group
 * member. An equal split is worked out in whole øre, and the hundredths that do not divide are
 * given to members picked from the group's burden list and written down as records and as a token.
 * getExpenseDetails reads an existing expense and its token, and must run before
 * getExpenseDistribution, which takes the old hundredths out of the group burden. The save and
 * remove calls send the burden changes along with the expense, and webserviceResponceParse reports
 * the result to the caller's block.
 */
#include "splitbill/ExpensesBO.h"

#include <algorithm>

#include "foundation/ReplyText.h"
#include "foundation/Utils/Amounts.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Decimal;
using platform::Value;
namespace read = SplitBillReading;

namespace {

const Decimal kHundredth = Decimal::fromParts(1, -2);

// A value of a row or record as text ("%@"), then as a decimal.
Decimal decimalOf(const Value* value) { return read::decimal(ReplyText::businessObjects.textOrEmpty(value)); }

// A row's member id as a number, so that 12 and "12" match.
Decimal rowId(const Value& row) { return decimalOf(row.find("splitBillParticipantId")); }

// Stricter than isActiveRow: a "Y" from a reply does not count here until it has been rewritten as
// "true".
bool isTrue(const Value& row) { return ReplyText::businessObjects.textOrEmpty(row, "isActive") == "true"; }
bool isActiveRow(const Value& row) {
    const std::string active = ReplyText::businessObjects.textOrEmpty(row, "isActive");
    return active == "true" || active == "Y";
}

// Hundredths as plain decimal text: 3334 gives "33.34", 3000 gives "30".
std::string plainText(const Decimal& value) { return value.toString(); }
Decimal fromOre(int64_t ore) { return Decimal::fromParts(ore, -2); }

// A total as whole øre: its text read exactly, cut to hundredths; an empty,
// unreadable or negative total is 0.
int64_t oreOf(const std::string& total) {
    // "12.349" becomes 12.34 and then 1234; cutting instead of rounding keeps the shares from
    // adding up to more than the total.
    const Decimal value = Decimal::fromString(total);
    if (value.isNaN() || value.isNegative()) return 0;
    return value.rounded(2, Decimal::Rounding::Down).multipliedByPowerOf10(2).truncatedInt64();
}

std::string currentGroupId() {
    auto group = GroupBO::groupShardInstance();
    return group ? group->strGroupId.value_or("") : "";
}

std::string withoutSpaces(std::string text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        out += text[i];
    }
    return out;
}

std::string withoutCommas(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

std::string withoutNoBreakSpaces(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // In UTF-8 the no-break space is two bytes, so both are matched together and the extra
        // step of i passes the second. At the last byte only one byte is left to compare, which
        // cannot match.
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The figures start as the text "0", so a row that no split has touched still reads as a number.
// equalValue is added only for the fresh rows of getAllexpensesList.
Value row(const std::string& participantId, bool active, bool withEqualValue) {
    Value made = Value::object({{"splitBillParticipantId", Value::integerValueOfText(participantId)},
                                {"amount", "0"}});
    if (withEqualValue) made.set("equalValue", "0");
    made.set("isActive", active ? "true" : "false");
    made.set("percent", "0");
    return made;
}

}  // namespace

ExpensesBO::ExpensesBO() = default;

ExpensesBO::~ExpensesBO() { objExpensesServiceAccess_.cancel(); }

// ---------------------------------------------------------------- rows

void ExpensesBO::getAllexpensesList() {
    arrExpensesDistribution.clear();
    auto group = GroupBO::groupShardInstance();
    if (!group || !group->arrGroupParticipant) return;
    for (const auto& member : *group->arrGroupParticipant)
        arrExpensesDistribution.push_back(row(member->strParticipantId.value_or(""), true, true));
}

// Rebuilds the rows as inactive. getExpenseDistribution then lays the stored rows over them, so a
// member the reply leaves out stays out of the split.
void ExpensesBO::upDateExpneces() {
    arrExpensesDistribution.clear();
    auto group = GroupBO::groupShardInstance();
    if (!group || !group->arrGroupParticipant) return;
    for (const auto& member : *group->arrGroupParticipant)
        arrExpensesDistribution.push_back(row(member->strParticipantId.value_or(""), false, false));
}

// Gives row positions, not participant ids; they hold only until arrExpensesDistribution is
// rebuilt.
std::vector<size_t> ExpensesBO::getActiveParticipants() const {
    std::vector<size_t> active;
    for (size_t i = 0; i < arrExpensesDistribution.size(); ++i)
        if (isActiveRow(arrExpensesDistribution[i])) active.push_back(i);
    return active;
}

// By percentage this is 100 less the sum, so 40 and 35 leave 25, and rows without a percent are
// skipped. By amount it is the total less the manual values. Inactive rows are counted too, a
// split that goes over gives a negative result, and the other modes give zero.
Decimal ExpensesBO::getRemainingAmount() const {
    if (intDisbutionValue == kByPercentage) {
        Decimal sum;
        for (const auto& r : arrExpensesDistribution)
            if (const Value* percent = r.find("percent")) sum += decimalOf(percent);
        return Decimal::fromInteger(100) - sum;
    }
    if (intDisbutionValue == kByAmount) {
        Decimal sum;
        for (const auto& r : arrExpensesDistribution) {
            const Value* manual = r.find("manualValue");
            // A single row without a manual value gives not-a-number instead of a partial
            // remainder, so callers must be ready for it.
            if (!manual) return Decimal::notANumber();
            sum += decimalOf(manual);
        }
        return read::decimal(strTotalAmount) - sum;
    }
    return Decimal();
}

// Divides in whole øre: "100" for 3 gives 10000 / 3 = 3333, returned as "33.33". The odd øre is
// not handed out here, and a count of zero or less is answered before the division.
std::string ExpensesBO::addExpenseToParticipantWithAmount(const std::string& amount, long count) {
    if (count <= 0) return "0.00";
    const int64_t ore = oreOf(amount);
    return fromOre(ore / count).toFixedString(2);
}

// Splits the total over the active rows and writes to "amount" or "equalValue". 100.00 for three
// rows is 10000 øre: the share is 3333 and the remainder 1, so one picked row gets 33.34, the
// others 33.33, and burdenString becomes, say, "12#0.01". The earlier records and token are
// dropped at the start, so it has to run again when the total or the active rows change.
void ExpensesBO::spiltEqually(const std::string& total, bool onAmountEdit) {
    const char* key = onAmountEdit ? "amount" : "equalValue";
    const std::vector<size_t> active = getActiveParticipants();
    const int64_t n = static_cast<int64_t>(active.size());
    const int64_t totalOre = oreOf(total);
    // Exact in øre: the remainder is the hundredths the shares leave over.
    const int64_t shareOre = n > 0 ? totalOre / n : 0;
    // With no active row the whole total counts as the remainder, and strBurdenAmount reports it.
    // Otherwise the remainder is smaller than n, so one hundredth each for fewer than n rows uses
    // it up.
    const int64_t remainderOre = n > 0 ? totalOre % n : totalOre;
    const Decimal share = fromOre(shareOre);
    strBurdenAmount = remainderOre > 0 ? plainText(fromOre(remainderOre)) : "0";
    burdenString.clear();
    clientExpenseBurdenList = Value::array();
    if (n == 0) {
        burdenString = "-1";
        clientExpenseBurdenList = getEmptyBurdenList();
        return;
    }
    // Runs before the picking because it writes the base share and turns "Y" rows into "true",
    // which the loop below tests with isTrue.
    distributeExpenseAmountInParticipantsWithIndividualAmount(plainText(share), onAmountEdit);
    const std::vector<size_t> picks = getParticipantBurdensWith(active, remainderOre);
    if (remainderOre > 0 && !picks.empty()) {
        Decimal sum;
        const std::string groupId = currentGroupId();
        for (size_t i = 0; i < arrExpensesDistribution.size(); ++i) {
            Value& r = arrExpensesDistribution[i];
            if (!isTrue(r)) continue;
            const Decimal value = decimalOf(r.find(key));
            sum += value;
            const bool picked = std::any_of(picks.begin(), picks.end(), [&](size_t p) {
                return rowId(arrExpensesDistribution[p]) == rowId(r);
            });
            if (!picked) continue;
            r.set(key, plainText(value + kHundredth));
            sum += kHundredth;
            // The record keeps the row's id as the row holds it (a number);
            // the token writes its text.
            const Value id = r.get("splitBillParticipantId").value_or(Value());
            clientExpenseBurdenList.push(
                Value::object({{"participantID", id}, {"amount", kHundredth}, {"groupID", groupId}}));
            burdenString += ReplyText::businessObjects.textOrEmpty(&id) + "#0.01$";
        }
        if (!burdenString.empty()) burdenString.pop_back();
        // The split stands only if the rows add up to the exact total. Fewer picks than hundredths
        // leave the sum short; the raised rows then go back to the plain share before the first
        // row takes the remainder.
        if (sum == fromOre(totalOre)) return;
        for (size_t index : active)
            if (isTrue(arrExpensesDistribution[index])) arrExpensesDistribution[index].set(key, plainText(share));
    }
    // No remainder, no pick, or the picks did not add up: the first active
    // row takes the whole remainder and no hundredth is recorded.
    burdenString = "-1";
    clientExpenseBurdenList = getEmptyBurdenList();
    distributeExpenseWithIndividualAmount(plainText(share), plainText(fromOre(shareOre + remainderOre)), onAmountEdit);
}

// "33.33" for 3 of "100" gives 100 - 99.99 = 0.01. The result is negative when the shares come to
// more than the total.
Decimal ExpensesBO::remainingAmount(const std::string& share, const std::string& total, long count) {
    const Decimal shares = read::decimal(share) * Decimal::fromInteger(count);
    const Decimal whole = read::decimal(total);
    return shares == whole ? Decimal() : whole - shares;
}

void ExpensesBO::distributeExpenseAmountInParticipantsWithIndividualAmount(const std::string& share,
                                                                          bool onAmountEdit) {
    const std::string value = withoutCommas(share);
    for (size_t index : getActiveParticipants()) {
        arrExpensesDistribution[index].set(onAmountEdit ? "amount" : "equalValue", value);
        arrExpensesDistribution[index].set("isActive", "true");
    }
}

// Writes a value to the first active row only; the others must already hold the base share, since
// the share argument is not read. That row's id is kept in strBurdenPartcipantIdentifier, which
// the add call sends.
void ExpensesBO::distributeExpenseWithIndividualAmount(const std::string& /*share*/, const std::string& shareAndRest,
                                                       bool onAmountEdit) {
    const std::vector<size_t> active = getActiveParticipants();
    if (active.empty()) return;
    Value& first = arrExpensesDistribution[active.front()];
    first.set(onAmountEdit ? "amount" : "equalValue", withoutCommas(shareAndRest));
    strBurdenPartcipantIdentifier = ReplyText::businessObjects.textOrEmpty(first, "splitBillParticipantId");
    for (size_t index : active) arrExpensesDistribution[index].set("isActive", "true");
}

// Picks rows at one hundredth each, in the order of the group's burden list, which
// getExpenseDistribution stores lowest amount first. Listed members who are not active are passed
// over and use up nothing. With a remainder of 2, a list of 15 then 12 and both active, the result
// is the row of 15 and then the row of 12. Active rows in row order follow when the list runs out.
std::vector<size_t> ExpensesBO::getParticipantBurdensWith(const std::vector<size_t>& activeRows,
                                                          int64_t remainderInOre) const {
    std::vector<size_t> result;
    int64_t remaining = remainderInOre;
    auto inResult = [&](size_t index) { return std::find(result.begin(), result.end(), index) != result.end(); };
    auto group = GroupBO::groupShardInstance();
    if (group && group->arrBurdenOnGroup) {
        for (const auto& entry : *group->arrBurdenOnGroup) {
            if (remaining <= 0) break;
            const Decimal id = read::decimal(entry->participantID);
            for (size_t index : activeRows) {
                if (rowId(arrExpensesDistribution[index]) != id) continue;
                result.push_back(index);
                --remaining;
                break;
            }
        }
    }
    if (remaining > 0) {
        for (size_t index : activeRows) {
            if (remaining <= 0) break;
            if (!inResult(index)) result.push_back(index);
            // Every row visited uses up a hundredth, picked before or not.
            --remaining;
        }
    }
    return result;
}

// "12#0.01$15#0.01" gives two records in each list. The server list keeps what the stored expense
// recorded, for working out differences later, while the client list stands for the current split
// and is replaced by spiltEqually. An empty token or "-1" leaves both empty.
void ExpensesBO::parseTokenizedString(const std::string& token) {
    serverExpenseBurdenList = Value::array();
    clientExpenseBurdenList = Value::array();
    if (!token.empty() && token != "-1") {
        const std::string groupId = currentGroupId();
        size_t start = 0;
        for (;;) {
            const size_t dollar = token.find('$', start);
            const std::string part = token.substr(start, dollar == std::string::npos ? std::string::npos : dollar - start);
            const size_t hash = part.find('#');
            if (hash != std::string::npos) {
                const std::string id = part.substr(0, hash);
                std::string amount = part.substr(hash + 1);
                // Text after a second "#" is cut off, so only the amount is kept.
                if (const size_t more = amount.find('#'); more != std::string::npos) amount.resize(more);
                serverExpenseBurdenList.push(Value::object({{"splitBillParticipantId", id}, {"amount", amount}}));
                clientExpenseBurdenList.push(
                    Value::object({{"participantID", id}, {"amount", amount}, {"groupID", groupId}}));
            }
            if (dollar == std::string::npos) break;
            start = dollar + 1;
        }
    }
    burdenString = strBurdenData;
}

// Takes the hundredths of the expense being edited out of the group burden, so that rows are
// picked as if it had not been saved: 0.03 with an old share of 0.01 counts as 0.02. The entries
// are shared and changed in place, so passing the same ones twice subtracts twice.
GroupBurdenList ExpensesBO::adjustGroupBUrdenListForEditExpenseWith(const GroupBurdenList& list) const {
    if (serverExpenseBurdenList.count() > 0) {
        for (const auto& entry : list)
            for (const auto& old : serverExpenseBurdenList.elements())
                if (ReplyText::businessObjects.textOrEmpty(old, "splitBillParticipantId") ==
                    entry->participantID)
                    entry->amount = entry->amount - decimalOf(old.find("amount"));
    }
    return sortGroupBurden(list);
}

GroupBurdenList ExpensesBO::sortGroupBurden(const GroupBurdenList& list) {
    GroupBurdenList sorted = list;
    // Stable, so members with equal burdens keep their list order and the same input gives the
    // same picks.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->amount < b->amount; });
    return sorted;
}

// Makes one zero record for each entry of this object's own arrBurdenOnGroup, not of the shared
// group's list of the same name; without entries the result is empty.
Value ExpensesBO::getEmptyBurdenList() const {
    Value list = Value::array();
    for (const auto& entry : arrBurdenOnGroup.elements())
        list.push(Value::object({{"amount", "0.00"},
                                 {"groupID", entry.get("groupID").value_or(Value())},
                                 {"participantID", entry.get("participantID").value_or(Value())}}));
    return list;
}

// ---------------------------------------------------------------- burden lists of the calls

void ExpensesBO::updateLocalBurdenArrayForServiceWithAddExpenseFlow(bool isAdd) {
    // Prepares localArrBurdenOnGroup and burdenDataForService for a save. Adding sends the
    // hundredths of the new split themselves; editing sends the change against the stored expense.
    // Modes other than the equal split hand out no hundredths, so their token is "-1".
    localArrBurdenOnGroup = Value::array();
    if (isAdd) {
        if (intDisbutionValue == kEqually) {
            localArrBurdenOnGroup = clientExpenseBurdenList.count() > 0 ? clientExpenseBurdenList : getEmptyBurdenList();
            burdenDataForService = burdenString.empty() ? "-1" : burdenString;
        } else {
            localArrBurdenOnGroup = getEmptyBurdenList();
            burdenDataForService = "-1";
        }
        return;
    }
    const Value changes = calculateBurdenList();
    localArrBurdenOnGroup = changes.count() > 0 ? changes : getEmptyBurdenList();
    burdenDataForService = intDisbutionValue == kEqually && !burdenString.empty() ? burdenString : "-1";
}

// calculateBurdenList removes matched entries from this copy, so clientExpenseBurdenList stays
// whole for another try.
Value ExpensesBO::createLocalCopyOfExpenseBurdenList() const {
    Value copy = Value::array();
    const std::string groupId = currentGroupId();
    for (const auto& record : clientExpenseBurdenList.elements())
        copy.push(Value::object({{"participantID", record.get("participantID").value_or(Value())},
                                 {"amount", record.get("amount").value_or(Value())},
                                 {"groupID", groupId}}));
    return copy;
}

// Works out new less old for each member. With old hundredths on 12 and 15 and new ones on 15 and
// 17, an equal split gives -0.01 for 12, 0 for 15 and 0.01 for 17. When the stored expense had
// none, the new records go as they are, or zero entries if there are no new ones or the mode is
// not equal.
Value ExpensesBO::calculateBurdenList() {
    localClientExpenseBurdenList = createLocalCopyOfExpenseBurdenList();
    const std::string groupId = currentGroupId();
    Value result = Value::array();
    const bool hasOld = serverExpenseBurdenList.count() > 0;
    if (intDisbutionValue == kEqually) {
        if (!hasOld) {
            if (localClientExpenseBurdenList.count() > 0) return localClientExpenseBurdenList;
            initializeLocalBurdenArray(false);
            return localArrBurdenOnGroup;
        }
        for (const auto& old : serverExpenseBurdenList.elements()) {
            const std::string id = ReplyText::businessObjects.textOrEmpty(old, "splitBillParticipantId");
            const Decimal oldAmount = decimalOf(old.find("amount"));
            Decimal amount = Decimal() - oldAmount;
            for (size_t i = 0; i < localClientExpenseBurdenList.count(); ++i) {
                const Value* fresh = localClientExpenseBurdenList.elementAt(i);
                if (ReplyText::businessObjects.textOrEmpty(fresh->find("participantID")) != id) continue;
                amount = decimalOf(fresh->find("amount")) - oldAmount;
                // fresh points into the list, so its amount is read before the removal. What
                // remains after the outer loop are the members who had no old hundredth.
                localClientExpenseBurdenList.removeAt(i);
                break;
            }
            result.push(Value::object({{"participantID", id}, {"groupID", groupId}, {"amount", amount}}));
        }
        for (const auto& fresh : localClientExpenseBurdenList.elements()) result.push(fresh);
        return result;
    }
    if (!hasOld) {
        initializeLocalBurdenArray(false);
        return localArrBurdenOnGroup;
    }
    // An expense that leaves the equal split gives back its old hundredths, so each amount is
    // negated.
    for (const auto& old : serverExpenseBurdenList.elements())
        result.push(Value::object(
            {{"participantID", ReplyText::businessObjects.textOrEmpty(old, "splitBillParticipantId")},
             {"groupID", groupId},
             {"amount", Decimal() - decimalOf(old.find("amount"))}}));
    return result;
}

void ExpensesBO::initializeLocalBurdenArray(bool alsoForgetMinimum) {
    localArrBurdenOnGroup = Value::array();
    if (alsoForgetMinimum) minimumAmountDict = Value();
    for (size_t i = 0; i < arrBurdenOnGroup.count(); ++i) {
        Value* entry = arrBurdenOnGroup.elementAt(i);
        // Clears the amount in arrBurdenOnGroup itself, not only in the copy.
        entry->set("amount", "0.00");
        localArrBurdenOnGroup.push(*entry);
    }
}

void ExpensesBO::createLocalBurdenToDeleteExpensewithAmount(const std::string& /*amount*/,
                                                            const std::string& /*participantId*/,
                                                            const std::string& groupId) {
    // Removing an expense gives its recorded hundredths back: an old 0.01 is sent as -0.01. The
    // records come from serverExpenseBurdenList, so the expense's token must have been parsed
    // first; without records the list is empty.
    localArrBurdenOnGroup = Value::array();
    for (const auto& old : serverExpenseBurdenList.elements())
        localArrBurdenOnGroup.push(Value::object(
            {{"amount", Decimal() - decimalOf(old.find("amount"))},
             {"groupID", groupId},
             {"participantID", ReplyText::businessObjects.textOrEmpty(old, "splitBillParticipantId")}}));
}

// ---------------------------------------------------------------- calls

std::shared_ptr<ExpensesServiceAccess> ExpensesBO::checkMemoryForExpenseWebservice() {
    return objExpensesServiceAccess_.reuse();
}

ExpenseFields ExpensesBO::requestFields() const {
    // Filled by position, so the order must follow that of ExpenseFields. The total is taken as it
    // stands, which is why both save calls run cleanTotal first.
    return {strExpenseID, strExpenseName, strTotalAmount, strSplitBillParticipantId, intDisbutionValue};
}

Value ExpensesBO::rowsToSend() const {
    Value rows = Value::array();
    for (const auto& r : arrExpensesDistribution) {
        if (!isTrue(r)) continue;
        Value copy = r;
        // manualValue goes from the copy only; getRemainingAmount still needs it in the stored
        // row.
        copy.remove("manualValue");
        rows.push(std::move(copy));
    }
    return rows;
}

// "1 234.50" becomes "1234.50", whether the space is a plain or a no-break one.
void ExpensesBO::cleanTotal() {
    if (Utils::isNonBreakingSpaceExist(strTotalAmount)) strTotalAmount = withoutNoBreakSpaces(strTotalAmount);
    strTotalAmount = withoutSpaces(strTotalAmount);
}

void ExpensesBO::AddExpensensewithCompletionBlock(WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    auto group = GroupBO::groupShardInstance();
    const Text loginId = group ? group->getParticipantIdofLoginUser() : Text();
    setBlockWebserviceCallback(std::move(block));
    cleanTotal();
    for (auto& r : arrExpensesDistribution)
        r.set("amount",
              withoutNoBreakSpaces(withoutSpaces(ReplyText::businessObjects.textOrEmpty(r, "amount"))));
    // The body is built from copies: a failed save keeps the customer's split.
    Value rows = rowsToSend();
    updateLocalBurdenArrayForServiceWithAddExpenseFlow(true);
    service->addExpensese(requestFields(), loginId, rows, localArrBurdenOnGroup,
                          strBurdenPartcipantIdentifier, strBurdenAmount, burdenDataForService,
                          read::url("SplitBillExpense/addExpense"), completionFor(ServiceTag::addExpense));
}

void ExpensesBO::updateExpensensewithparticiPantid(const std::string& payerId, WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    auto group = GroupBO::groupShardInstance();
    const Text loginId = group ? group->getParticipantIdofLoginUser() : Text();
    setBlockWebserviceCallback(std::move(block));
    cleanTotal();
    // Must come before the request, which takes the list and token set here; false asks for the
    // change against the stored expense.
    updateLocalBurdenArrayForServiceWithAddExpenseFlow(false);
    Value rows = rowsToSend();
    service->updateExpensese(requestFields(), payerId, loginId, rows, localArrBurdenOnGroup,
                             burdenDataForService, read::url("SplitBillExpense/editExpense"),
                             completionFor(ServiceTag::editExpense));
}

void ExpensesBO::webServiceCallForDeleteExpencesFromExpenseVC(bool /*fromEntryScreen*/, WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    setBlockWebserviceCallback(std::move(block));
    auto group = GroupBO::groupShardInstance();
    const Text loginId = group ? group->getParticipantIdofLoginUser() : Text();
    createLocalBurdenToDeleteExpensewithAmount(strBurdenAmount, strBurdenParticipantId, currentGroupId());
    service->deleteExpences(requestFields(), localArrBurdenOnGroup, loginId,
                            read::url("SplitBillExpense/removeExpense"),
                            completionFor(ServiceTag::removeExpense));
}

void ExpensesBO::webServiceCallForGetExpenseDistribution(const std::string& expenseId, const std::string& groupId,
                                                         WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    setBlockWebserviceCallback(std::move(block));
    service->getAllExpensesDistributionList(expenseId, groupId,
                                            read::url("SplitBillExpense/fetchAllExpenseDistribution"),
                                            completionFor(ServiceTag::fetchAllExpenseDistribution));
}

void ExpensesBO::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    auto block = blockWebserviceCallback();
    switch (tag) {
        case ServiceTag::removeExpense:
            deleteExpence(reply);
            [[fallthrough]];
        case ServiceTag::addExpense:
        case ServiceTag::editExpense:
            // The request is ended before the block runs, so a new call started by the block is
            // not cancelled by this line.
            objExpensesServiceAccess_.cancel();
            if (block) block({}, 0, tag);
            break;
        case ServiceTag::fetchAllExpenseDistribution:
            // The rows are merged before the caller hears of them, so what it
            // reads in its completion is the stored split.
            getExpenseDistribution(reply.value_or(Value::object()));
            objExpensesServiceAccess_.cancel();
            if (block) block({}, 0, tag);
            break;
        default:
            break;
    }
}

// Starts from inactive rows for the current members. A reply row replaces the member's whole row,
// and one whose id matches no member is dropped. After that the group's burden list is rebuilt
// from the same reply, ready for the next equal split.
void ExpensesBO::getExpenseDistribution(const Value& reply) {
    upDateExpneces();
    const Value* rows = reply.isObject() ? reply.find("splitBillExpenseUserMappingViewDTOLst") : nullptr;
    if (rows && rows->isArray()) {
        for (const auto& element : rows->elements()) {
            if (!element.isObject()) continue;
            Value record = element;
            if (ReplyText::businessObjects.textOrEmpty(record, "isActive") == "Y")
                record.set("isActive", "true");
            for (auto& local : arrExpensesDistribution)
                if (rowId(local) == rowId(record)) local = record;
        }
    }
    auto group = GroupBO::groupShardInstance();
    if (!group) return;
    if (!group->arrBurdenOnGroup) group->arrBurdenOnGroup = std::make_shared<GroupBurdenList>();
    // Emptied and refilled in place, so others who share the list see the new entries; a reply
    // without burdens leaves it empty.
    group->arrBurdenOnGroup->clear();
    GroupBurdenList entries;
    if (const Value* burden = reply.isObject() ? reply.find("splitBillGroupBurdenViewDTOLst") : nullptr;
        burden && burden->isArray()) {
        for (const auto& element : burden->elements()) {
            GroupParticipantBO reader;
            entries.push_back(reader.getGroupBurden(element));
        }
    }
    // The entries were read afresh from this reply, so the old hundredths are subtracted from them
    // just once.
    for (auto& entry : adjustGroupBUrdenListForEditExpenseWith(entries)) group->arrBurdenOnGroup->push_back(entry);
}

void ExpensesBO::getExpenseDetails(const Value& entry, const Text& listedParticipantId) {
    strTotalAmount = ReplyText::businessObjects.textOrEmpty(entry, "expenseAmount");
    strExpenseName = ReplyText::businessObjects.textOrEmpty(entry, "expenseName");
    strDistributionMode = ReplyText::businessObjects.textOrEmpty(entry, "distributionMode");
    strExpenseID = ReplyText::businessObjects.textOrEmpty(entry, "expenseId");
    strExpencesAmount = ReplyText::businessObjects.textOrEmpty(entry, "amount");
    strSplitBillParticipantId = ReplyText::businessObjects.textOrEmpty(entry, "expenseOwner");
    strPartenerID = ReplyText::businessObjects.textOrEmpty(entry, "expensePartner");
    strBurdenData = ReplyText::businessObjects.textOrEmpty(entry, "burden");
    strBurdenAmount = ReplyText::businessObjects.textOrEmpty(entry, "burdenAmount");
    strBurdenParticipantId = ReplyText::businessObjects.textOrEmpty(entry, "burdenParticipantID");

    // Shown from the exact amount: no hundredth is lost on large totals.
    const std::string amount = Utils::convertCurrencyToLocale(read::decimal(strTotalAmount));
    // The text depends on who paid. If it was the listed participant, it is the total label and
    // the amount. Otherwise it is the amount and the payer's name, with the "you" text for the
    // logged-in user and the no-name text when the payer is not among the members.
    if (strSplitBillParticipantId == listedParticipantId.value_or("")) {
        strTotalAmountByOther = localized("TOTAL_CAPITAL_TEXT") + " kr " + amount;
    } else {
        std::string name = localized("NO_NAME_TEXT");
        auto group = GroupBO::groupShardInstance();
        // A named empty list, so that members refers to a living object for the rest of the block.
        const GroupParticipantList none;
        const auto& members = group && group->arrGroupParticipant ? *group->arrGroupParticipant : none;
        if (auto payer = getparticiPantId(Text(strSplitBillParticipantId), members))
            name = payer->isLoginUser ? localized("YOU_TEXT_EXPENSE_DETAIL") : payer->strGroupUserDisplayName.value_or("");
        strTotalAmountByOther = localized("kr") + " " + amount + " " + localized("ADDED_BY_TEXT") + " " + name;
    }
    strIndividualShareAmount = strTotalAmount;
    intDisbutionValue = static_cast<long>(read::integer(strDistributionMode));
    if (!strBurdenData.empty()) parseTokenizedString(strBurdenData);
}

}  // namespace kesto
