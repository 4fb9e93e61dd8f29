/*
 * Fills a group member from a server record, a picked contact or a burden entry, and runs the
 * member's own server calls. Each call takes a request object from the slot, stores the caller's
 * block and starts the request with a tag; webserviceResponceParse uses that tag to decide what to
 * read before it runs the block. The expenses are sorted and titled by the member's id, display
 * name and login flag, so those must be filled before the expenses reply is read.
 */
#include "splitbill/GroupParticipantBO.h"

#include "foundation/ReplyText.h"
#include "foundation/Utils/DataKey.h"
#include "model/AsyncImageView.h"
#include "model/P2pUser.h"
#include "platform/FileSystem.h"
#include "platform/TextCompare.h"
#include "shell/ShellBridges.h"
#include "splitbill/ExpensesBO.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Value;
namespace read = SplitBillReading;

namespace {

std::string trimmedWhitespace(const std::string& text) { return platform::TextCompare::trimWhitespaceAndNewlines(text); }

// A missing number and one that cannot be decrypted both come out as empty text, so callers cannot
// tell them apart.
std::string decrypted(const std::string& cipher) {
    if (cipher.empty()) return "";
    return Utils::decryptData(cipher).value_or("");
}

}  // namespace

GroupParticipantBO::GroupParticipantBO() = default;

// The names are set in three passes, and the later one wins: first the record's names, then the
// number of an unregistered member, then YOU_TEXT for the logged-in member. Changing that order
// changes what the screens show.
void GroupParticipantBO::getGroupParticipantList(const Value& record) {
    strMobileNumber = decrypted(ReplyText::businessObjects.textOrEmpty(record, "mobileNumber"));
    strGroupUserDisplayName = std::string();

    const std::string first =
        trimmedWhitespace(ReplyText::businessObjects.textOrEmpty(record, "userFirstNaam"));
    const std::string last =
        trimmedWhitespace(ReplyText::businessObjects.textOrEmpty(record, "userLastNaam"));
    strGroupUserName = first + " " + last;
    strGroupUserFastName = first;
    strGroupUserLastName = last;
    isUnregisterUser = false;
    strGroupUserDisplayName = first;

    const std::string unregistered =
        ReplyText::businessObjects.textOrEmpty(record, "unregisteredMobileNumber");
    // The presence of this field alone marks the member as unregistered, even if its number then
    // decrypts to nothing. The last name set above is left as it was.
    if (!unregistered.empty()) {
        const std::string number = decrypted(unregistered);
        strGroupUserName = number;
        strGroupUserFastName = number;
        strMobileNumber = number;
        strGroupUserDisplayName = number;
        isUnregisterUser = true;
    }

    isAdmin = read::flag(record, "isAdmin");
    hasParicipatedInExpense = read::flag(record, "hasParicipatedInExpense");
    isLoginUser = read::flag(record, "isLoggedInUser");
    // Only the shown names are replaced; the mobile number and the last name keep the values from
    // the record.
    if (isLoginUser) {
        strGroupUserName = localized("YOU_TEXT");
        strGroupUserDisplayName = localized("YOU_TEXT");
        strGroupUserFastName = localized("YOU_TEXT");
    }
    isSettled = read::flag(record, "hasSettled");
    colorStatus = isSettled ? doneColor() : notDoneColor();

    intTotalExpencesCount = static_cast<int32_t>(
        read::integer(ReplyText::businessObjects.textOrEmpty(record, "totalExpenseCount")));
    strExpencesStatus = std::to_string(intTotalExpencesCount) + " " +
                        localized(isSettled ? "EXPENSES_STATUS_IAM_DONE_TEXT" : "EXPENSES_STATUS_NOTE_COMPLETE_TEXT");

    strImageId = ReplyText::businessObjects.textOrEmpty(record, "prflPhotoId");
    strParticipantId = ReplyText::businessObjects.textOrEmpty(record, "splitBillParticipantId");
    strGroupId = ReplyText::businessObjects.textOrEmpty(record, "groupId");
    strImageTimeStamp = std::string();
    if (record.isObject() && record.contains("imageRefreshTimeStamp")) {
        strImageTimeStamp =
            read::removing(ReplyText::businessObjects.textOrEmpty(record, "imageRefreshTimeStamp"), " -:");
        strImageId = *strImageId + "/" + *strImageTimeStamp;
    }
    // This has to follow the stamp step, because the load uses the whole key, stamp included. A
    // key that does not read as a non-zero number starts no load.
    if (read::integer(*strImageId) != 0) callWebserviceforUserImage(strImageId);
}

// The participant id is not touched, so a new member keeps the empty id it was made with. The
// contact's own name lasts only if the contact is registered with "Y"; with any other value, or
// none, the last branch replaces it by the number.
void GroupParticipantBO::addParticipantTogGroup(const P2pUser& person) {
    strMobileNumber = person.strMobileNumber.value_or("").empty() ? std::string() : *person.strMobileNumber;
    // A contact without a name is shown by its number, never as "(null)".
    strGroupUserName = person.strUserName.value_or("").empty() ? strMobileNumber : person.strUserName;
    strRegisterInP2P = person.strRegisterInP2P;
    dataImageContact.reset();
    if (person.profileImage) {
        // A picture that cannot be read leaves the member without one, and the rest of the contact
        // is still taken over.
        auto bytes = platform::FileSystem::readAll(*person.profileImage);
        if (bytes) dataImageContact = std::move(*bytes);
    }
    strProfileId = person.strProfileId;
    isNewlyparticipant = true;
    if (strRegisterInP2P == std::optional<std::string>("Y")) {
        isUnregisterUser = false;
    } else {
        isUnregisterUser = true;
        strGroupUserName = strMobileNumber;
    }
}

// This overwrites the member's own participant id, group id and burden amount, so call it on a
// throwaway object and not on a member of the group's list. The entry returned holds copies, and
// later changes to it do not reach this object.
std::shared_ptr<GroupBurdenEntry> GroupParticipantBO::getGroupBurden(const Value& entry) {
    strParticipantId = ReplyText::businessObjects.textOrEmpty(entry, "participantID");
    strGroupId = ReplyText::businessObjects.textOrEmpty(entry, "groupID");
    burdenAmount = read::decimal(ReplyText::businessObjects.textOrEmpty(entry, "amount"));
    return std::make_shared<GroupBurdenEntry>(GroupBurdenEntry{*strParticipantId, *strGroupId, burdenAmount});
}

void GroupParticipantBO::callWebserviceforUserImage(const Text& pictureKey) {
    // Only fills the cache: the view is dropped once its load has ended.
    auto view = std::make_shared<AsyncImageView>();
    view->getImagefromCache(pictureKey.value_or("") + "/Userimage", 1);
}

std::shared_ptr<ParticipantServiceAccess> GroupParticipantBO::checkMemoryForExpenseWebservice() {
    return service_.reuse();
}

void GroupParticipantBO::webserviceCallgetAllExpense(WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    // The block is stored before the request starts, because webserviceResponceParse takes it from
    // the member when the answer comes.
    setBlockWebserviceCallback(std::move(block));
    service->getAllExpensesByParticipant(requestFields(),
                                         read::url("SplitBillExpense/fetchAllExpensesByParticipant"),
                                         completionFor(ServiceTag::fetchAllExpensesByParticipant));
}

void GroupParticipantBO::webserviceCallFormarkAsSettle(bool settled, const Text& participantId,
                                                       WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    setBlockWebserviceCallback(std::move(block));
    // Nil and empty ids are both sent as nil, the form that stands for the caller; another id goes
    // out unchanged.
    const Text id = participantId.value_or("").empty() ? Text() : participantId;
    service->markasSettle(settled, id, read::url("SplitBillParticipants/markAsSettled"),
                          completionFor(ServiceTag::markAsSettled));
}

void GroupParticipantBO::webserviceCallFormarkAsSettleAllForAdminwithBlock(WebserviceCallback block) {
    auto service = checkMemoryForExpenseWebservice();
    setBlockWebserviceCallback(std::move(block));
    // The address is the same as for marking a single member, so only the tag tells the two
    // answers apart.
    service->markasSettleAllForAdmin(read::url("SplitBillParticipants/markAsSettled"),
                                     completionFor(ServiceTag::markAsSettledAllForAdmin));
}

void GroupParticipantBO::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag != ServiceTag::fetchAllExpensesByParticipant && tag != ServiceTag::markAsSettled &&
        tag != ServiceTag::markAsSettledAllForAdmin)
        return;
    // The slot is cleared before the block runs, since the block may start the member's next call,
    // and clearing afterwards would hit that one. The expenses are also read first, so that the
    // block finds the new sections in place. It receives an empty answer with code 0 and must read
    // the results from the member.
    service_.cancel();
    // A missing reply is read as an empty object, which empties the sections instead of leaving
    // the previous ones on show.
    if (tag == ServiceTag::fetchAllExpensesByParticipant) parserGetAllExpenses(reply.value_or(Value::object()));
    if (auto block = blockWebserviceCallback()) block({}, 0, tag);
}

void GroupParticipantBO::parserGetAllExpenses(const Value& reply) {
    arrExpenses.clear();
    std::vector<std::shared_ptr<ExpensesBO>> all;
    if (const Value* list = reply.isObject() ? reply.find("splitBillExpenseCustomViewDTOLst") : nullptr;
        list && list->isArray()) {
        for (const auto& entry : list->elements()) {
            auto expense = std::make_shared<ExpensesBO>();
            expense->getExpenseDetails(entry, strParticipantId);
            all.push_back(std::move(expense));
        }
    }
    expenseAmount = read::decimal(ReplyText::businessObjects.textOrEmpty(reply, "totalAmount"));
    ExpenseSection paid;
    ExpenseSection partOf;
    for (const auto& expense : all) {
        // The payer's id decides the section. For member 7, expenses paid by 7, 9 and 7 put the
        // first and third under paid and the second under partOf, each in reply order.
        const bool paidByMember =
            platform::TextCompare::caseInsensitiveCompare(expense->strSplitBillParticipantId,
                                                          strParticipantId.value_or("")) == 0;
        (paidByMember ? paid : partOf).expenses.push_back(expense);
    }
    // For another member the first "%@" in the localized text is replaced by the display name; a
    // text without it is used as it is. Upper-casing comes last and so covers the name too: "%@
    // has added" with Anna becomes "ANNA HAS ADDED".
    auto titled = [&](const char* ownKey, const char* otherKey) {
        if (isLoginUser) return platform::TextCompare::uppercased(localized(ownKey));
        std::string format = localized(otherKey);
        const auto at = format.find("%@");
        if (at != std::string::npos) format.replace(at, 2, strGroupUserDisplayName.value_or(""));
        return platform::TextCompare::uppercased(format);
    };
    // An empty section is left out, so the first element of arrExpenses is not necessarily the
    // paid one; it holds the shared expenses when the member has paid none.
    if (!paid.expenses.empty()) {
        paid.title = titled("EXPENSES_YOU_HAVE_ADDED_TEXT", "EXPENSES_USER_HAS_ADDED_TEXT");
        arrExpenses.push_back(std::move(paid));
    }
    if (!partOf.expenses.empty()) {
        partOf.title = titled("EXPENSES_YOU_ARE_PART_OF_TEXT", "EXPENSES_USER_PART_OF_TEXT");
        arrExpenses.push_back(std::move(partOf));
    }
}

GroupParticipantFields GroupParticipantBO::requestFields() const {
    // The values are matched by position. The three texts and the two flags share their types, so
    // swapping two of a kind would still compile but send them under the wrong names.
    return {strMobileNumber, strProfileId, strParticipantId, isUnregisterUser, isNewlyparticipant};
}

void GroupParticipantBO::removeAllMemory() {
    // The participant id, picture key and expense status become nil here, whereas a newly made
    // member has them as empty texts, so code that dereferences them must not run on a cleared
    // member.
    for (Text* text : {&strGroupUserName, &strMobileNumber, &strParticipantId, &strGroupId, &strProfileId,
                       &strGroupUserLastName, &strGroupUserFastName, &strImageTimeStamp, &strGroupUserDisplayName,
                       &strImageId, &strExpencesStatus, &strRegisterInP2P})
        text->reset();
    dataImageContact.reset();
    arrExpenses.clear();
}

}  // namespace kesto
