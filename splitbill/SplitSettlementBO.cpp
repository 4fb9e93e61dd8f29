/*
 * Fills a settlement line from one reply element, looking up both members in the list passed in
 * and the administrator and customer in the current group. The customer's part in the debt first
 * gives a provisional state, text and colour. A line that has not started, or one the customer has
 * no part in, then replaces some or all of these. The status of a payment or request comes last
 * and overrides the provisional text. The order of these steps therefore decides what the line
 * finally shows.
 */
#include "splitbill/SplitSettlementBO.h"

#include "foundation/ReplyText.h"
#include "platform/Unicode.h"
#include "shell/ShellBridges.h"
#include "splitbill/GroupBO.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Value;
namespace read = SplitBillReading;

namespace {

bool readsNonZero(const std::string& text) { return read::integer(text) != 0; }

// The first character a reader sees: a code point with the combining marks
// and joiners that follow it.
std::string firstCharacter(const std::string& text) {
    // decodeUtf8 moves the index past the code point it reads, so i is the byte length of the
    // character so far. For "e" followed by U+0301 it goes from 1 to 3, and all three bytes are
    // returned.
    size_t i = 0;
    if (text.empty()) return "";
    platform::Unicode::decodeUtf8(text, i);
    while (i < text.size()) {
        size_t next = i;
        const char32_t c = platform::Unicode::decodeUtf8(text, next);
        const bool combining = (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
                               (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
                               (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D;
        if (!combining) break;
        i = next;
        // A zero width joiner ties the next code point to this character whatever it is, so that
        // one is taken along unchecked. An emoji built from several joined ones thus stays whole.
        if (c == 0x200D && i < text.size()) platform::Unicode::decodeUtf8(text, i);  // the joined character
    }
    return text.substr(0, i);
}

// A missing member gives the empty text. The literal text "(null)" counts as no first name and
// falls back to the user name, while an unset first name gives the empty text.
std::string firstNameOf(const std::shared_ptr<GroupParticipantBO>& member) {
    if (!member) return "";
    if (member->strGroupUserFastName == std::optional<std::string>("(null)")) return member->strGroupUserName.value_or("");
    return member->strGroupUserFastName.value_or("");
}

}  // namespace

// An empty name or the customer gives the "YOU_TEXT" wording. A name of one or three parts gives
// the first character of each: "Anna" gives "A", "Anna Maria Berg" gives "AMB". Any other number
// of parts uses the member's own first and last name fields instead, and without a member gives
// the empty text.
std::string SplitSettlementBO::placeholder(const std::string& name, const std::shared_ptr<GroupParticipantBO>& member) {
    if (name.empty() || (member && member->isLoginUser)) return localized("YOU_TEXT");
    std::string single;
    // Each pair of blanks becomes one, in a single pass from the left. Three blanks in a row
    // therefore leave two, and the split below then yields an empty part, which counts as a part
    // but adds no initial.
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "  ") == 0) {
            single += ' ';
            ++i;
        } else {
            single += name[i];
        }
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The part is stored before the end is tested, so a name without a blank still yields one
    // part.
    for (;;) {
        const size_t blank = single.find(' ', start);
        parts.push_back(single.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    std::string initials;
    if (parts.size() == 1 || parts.size() == 3) {
        for (const auto& part : parts) initials += firstCharacter(part);
        return initials;
    }
    if (!member) return "";
    return firstCharacter(member->strGroupUserFastName.value_or("")) +
           firstCharacter(member->strGroupUserLastName.value_or(""));
}

bool SplitSettlementBO::hasStarted() const { return readsNonZero(strSettlementid); }

// Expects intstatus to be read already. Values outside 1 to 9 change nothing, which also keeps the
// table index, intstatus - 1, in range. Statuses 1, 2, 5 and 6 close the line but keep its colour,
// and 3 closes it in teal. Statuses 4, 7, 8 and 9 replace only the text, so the state set before,
// such as kPay, stays open to the customer.
void SplitSettlementBO::applyStatus() {
    static const char* const kTexts[] = {"PENDING_TEXT",
                                         "REFUNDED_TEXT",
                                         "SETTLED_TEXT",
                                         "REJECTED_TEXT",
                                         "MONEY_REQUEST_SENT_TEXT",
                                         "MONEY_REQUEST_ACCEPTED_TEXT",
                                         "MONEY_REQUEST_REJECTED_TEXT",
                                         "MONEY_REQUEST_FAILED_TEXT",
                                         "MONEY_REQUEST_CANCEL_TEXT"};
    if (intstatus < 1 || intstatus > 9) return;
    strSettlementStatus = localized(kTexts[intstatus - 1]);
    switch (intstatus) {
        case 1:
        case 2:
        case 5:
        case 6:
            settleMentStatus = kFinal;
            break;
        case 3:
            settleMentStatus = kFinal;
            colorSettlementStatusColor = teal();
            break;
        default:
            break;
    }
}

// The state starts at kNothingToDo, and the checks below rely on that value still meaning that the
// customer is neither borrower nor creditor.
void SplitSettlementBO::getSettlementBO(const Value& element, const GroupParticipantList& members) {
    strNoImageFromName.clear();
    strSettlementStatus.clear();
    settleMentStatus = kNothingToDo;
    strAmount = ReplyText::businessObjects.textOrEmpty(element, "amount");
    strParticipantBorrowID = ReplyText::businessObjects.textOrEmpty(element, "splitBillParticipantFrom");
    strSettlementid.clear();

    auto current = GroupBO::groupShardInstance();
    const auto admin = current ? current->getAdminUser() : nullptr;
    const auto login = current ? current->getLoginUser() : nullptr;

    const auto borrower = getparticiPantId(Text(strParticipantBorrowID), members);
    strParticipantBorrowerName = borrower ? borrower->strGroupUserName.value_or("") : "";
    strParticipantBorrowerFirstName = firstNameOf(borrower);
    const std::string borrowerName = strParticipantBorrowerName;

    strSettlementid = ReplyText::businessObjects.textOrEmpty(element, "expenseSettlementId");
    strTransactionRequestId = ReplyText::businessObjects.textOrEmpty(element, "requestTransactionId");
    strTransactionSendId = ReplyText::businessObjects.textOrEmpty(element, "p2pTransactionId");
    intstatus = read::integer(ReplyText::businessObjects.textOrEmpty(element, "status"));
    strRequestId = ReplyText::businessObjects.textOrEmpty(element, "expenseRequestId");

    if (borrower && borrower->isLoginUser) {
        settleMentStatus = kPay;
        strParticipantBorrowerName = localized("YOU_TEXT");
        strSettlementStatus = localized("SWIPE_RIGHT_TO_SETTLE_TEXT");
        colorSettlementStatusColor = orange();
    }
    strimgBorrowerUserID = borrower ? borrower->strImageId.value_or("") : "";
    // An id that is empty, zero or not a number means no picture, so the circle gets a text
    // instead.
    if (!readsNonZero(strimgBorrowerUserID)) strNoImageFromName = placeholder(borrowerName, borrower);

    strParticipantOweID = ReplyText::businessObjects.textOrEmpty(element, "splitBillParticipantTo");
    const auto owed = getparticiPantId(Text(strParticipantOweID), members);
    strParticipantOweFirstName = firstNameOf(owed);
    stroweName = owed ? owed->strGroupUserName.value_or("") : "";
    const std::string owedName = stroweName;
    if (owed && owed->isLoginUser) {
        settleMentStatus = kRequest;
        stroweName = localized("YOU_TEXT");
        strSettlementStatus = localized("SWIPE_LEFT_TO_SETTLE_TEXT");
        colorSettlementStatusColor = orange();
    }
    strimgOwsUserId = owed ? owed->strImageId.value_or("") : "";
    strgroupId = ReplyText::businessObjects.textOrEmpty(element, "splitBillGroupId");
    if (!readsNonZero(strimgOwsUserId)) strNoImageToName = placeholder(owedName, owed);

    // Compares the two member pointers, not their ids. Without a current group both are null, and
    // the customer does not count as administrator.
    const bool customerIsAdmin = admin && login && admin == login;
    // Before a settlement has started, only the administrator may act. Any other customer loses
    // the kPay or kRequest set above, while the administrator keeps it and gets kRequest on a line
    // between two other members.
    if (!hasStarted()) {
        if (!customerIsAdmin) {
            settleMentStatus = kNotStarted;
            strSettlementStatus = localized("NOT_SETTLED_STATUS_TEXT");
            colorSettlementStatusColor = grey();
        } else {
            if (settleMentStatus == kNothingToDo) settleMentStatus = kRequest;
            strSettlementStatus = localized("SWIPE_TO_SETTLE");
            colorSettlementStatusColor = orange();
        }
    }
    const bool settledBySomething = readsNonZero(strTransactionRequestId) || readsNonZero(strTransactionSendId);
    // Only a started line can still be at kNothingToDo here, since the branch above always moves
    // it on. The administrator may act for the two members; anyone else just sees how the
    // settlement stands.
    if (settleMentStatus == kNothingToDo) {
        if (customerIsAdmin) {
            settleMentStatus = kRequest;
            strSettlementStatus = localized("SWIPE_LEFT_TO_SETTLE_TEXT");
            colorSettlementStatusColor = orange();
        } else {
            strSettlementStatus = localized("NOT_SETTLED_STATUS_TEXT");
            colorSettlementStatusColor = grey();
            if (settledBySomething) applyStatus();
            return;
        }
    }
    // kNotStarted is left out, so such a line keeps its text even when it carries a transaction
    // id. For a kPay line with p2pTransactionId "812", status 3 gives kFinal in teal, while status
    // 7 changes the text and leaves kPay.
    if ((settleMentStatus == kRequest || settleMentStatus == kPay) && settledBySomething) applyStatus();
}

}  // namespace kesto
