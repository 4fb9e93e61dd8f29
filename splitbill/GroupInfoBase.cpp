/*
 * Reads one group object of a reply into fields a list row can show directly: texts, counts,
 * dates, a picture key and the angle of the progress ring. The counts are read before the progress
 * line and the ring, which are worked out from them, and a started settlement then overrides the
 * ring.
 */
#include "splitbill/GroupInfoBase.h"

#include <numbers>

#include "foundation/ReplyText.h"
#include "shell/ShellBridges.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Value;
namespace read = SplitBillReading;

namespace {
constexpr const char* kReplyDateFormat = "yyyy-MM-dd HH:mm:ss.SSS";
}

Text GroupInfoBase::convertDateToString(const Text& text, const std::string& /*format*/) {
    const auto date = convertStringToDate(text, kReplyDateFormat);
    if (!date) return std::nullopt;
    return convertDateToSting(*date, "dd.MM.yyyy");
}

void GroupInfoBase::doParsingFrogroup(const Value& group) {
    strGroupName = ReplyText::businessObjects.textOrEmpty(group, "groupName");
    strGroupImageUrl = ReplyText::businessObjects.textOrEmpty(group, "groupImg");
    strGroupImageUrl = std::string();
    strGroupId = ReplyText::businessObjects.textOrEmpty(group, "groupId");
    strPhotoId = ReplyText::businessObjects.textOrEmpty(group, "photoId");
    totalUnreadMessage = 0;
    if (group.isObject() && group.contains("imageRefreshTimeStamp")) {
        strImageRefreshTimeStamp =
            read::removing(ReplyText::businessObjects.textOrEmpty(group, "imageRefreshTimeStamp"), " :-.");
        // The id must be read before this step extends it. Id 77 with stamp 20240305 gives the key
        // 77/20240305; without a stamp in the record the key stays 77.
        strPhotoId = *strPhotoId + "/" + *strImageRefreshTimeStamp;
    }
    if (const long unread =
            read::integer(ReplyText::businessObjects.textOrEmpty(group, "unreadMessagesCountInGroup"));
        unread != 0)
        totalUnreadMessage = unread;
    intTotalGroupmember = read::integer(ReplyText::businessObjects.textOrEmpty(group, "participantCount"));
    intParticipantExpences =
        read::integer(ReplyText::businessObjects.textOrEmpty(group, "participantAddedExpenseCount"));
    strCreatedDate = convertDateToString(
        ReplyText::businessObjects.textOrEmpty(group, "responseCreationDate"), "dd.MM.yyyy");
    dateLastRefrehTime = convertStringToDate(
        ReplyText::businessObjects.textOrEmpty(group, "lastRefreshTimeStamp"), kReplyDateFormat);
    strgroupSettleMent = std::to_string(intParticipantExpences) + " " + localized("OF_TEXT") + " " +
                         std::to_string(intTotalGroupmember) + " " + localized("HAS_ADDED_EXPENSES_TEXT");
    // The ring stays short of a full circle until settlement starts, even
    // when every member has added expenses: only a started settlement closes it.
    const long shares = intTotalGroupmember + 1;
    // The angle is in radians. With 4 members of whom 2 have added expenses it is 2π × 2 ÷ 5, or
    // 144 degrees; with all 4 it reaches 288. The check on shares prevents a division by zero
    // should the count read as -1.
    angleForCircle = shares > 0 ? 2 * std::numbers::pi * static_cast<double>(intParticipantExpences) /
                                      static_cast<double>(shares)
                                : 0;
    // Only the exact text "true" counts as started; a missing value or other spelling leaves the
    // ring at its computed angle.
    isSettlement = ReplyText::businessObjects.textOrEmpty(group, "hasSettlementStarted") == "true";
    if (isSettlement) angleForCircle = 2 * std::numbers::pi;
}

// The counts, the refresh stamp, the last refresh time, the ring angle and the settlement flag
// keep their values.
void GroupInfoBase::removeMemory() {
    strGroupName.reset();
    strgroupSettleMent.reset();
    strGroupImageUrl.reset();
    imgUploadImage.reset();
    strGroupId.reset();
    strCreatedDate.reset();
    strPhotoId.reset();
}

}  // namespace kesto
