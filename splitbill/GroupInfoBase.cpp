#include "splitbill/GroupInfoBase.h"

#include <numbers>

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
    strGroupName = read::text(group, "groupName");
    strGroupImageUrl = read::text(group, "groupImg");
    strGroupImageUrl = std::string();
    strGroupId = read::text(group, "groupId");
    strPhotoId = read::text(group, "photoId");
    totalUnreadMessage = 0;
    if (group.isObject() && group.contains("imageRefreshTimeStamp")) {
        strImageRefreshTimeStamp = read::removing(read::text(group, "imageRefreshTimeStamp"), " :-.");
        strPhotoId = *strPhotoId + "/" + *strImageRefreshTimeStamp;
    }
    if (const long unread = read::integer(read::text(group, "unreadMessagesCountInGroup")); unread != 0)
        totalUnreadMessage = unread;
    intTotalGroupmember = read::integer(read::text(group, "participantCount"));
    intParticipantExpences = read::integer(read::text(group, "participantAddedExpenseCount"));
    strCreatedDate = convertDateToString(read::text(group, "responseCreationDate"), "dd.MM.yyyy");
    dateLastRefrehTime = convertStringToDate(read::text(group, "lastRefreshTimeStamp"), kReplyDateFormat);
    strgroupSettleMent = std::to_string(intParticipantExpences) + " " + localized("OF_TEXT") + " " +
                         std::to_string(intTotalGroupmember) + " " + localized("HAS_ADDED_EXPENSES_TEXT");
    // The ring stays short of a full circle until settlement starts, even
    // when every member has added expenses: only a started settlement closes it.
    const long shares = intTotalGroupmember + 1;
    angleForCircle = shares > 0 ? 2 * std::numbers::pi * static_cast<double>(intParticipantExpences) /
                                      static_cast<double>(shares)
                                : 0;
    isSettlement = read::text(group, "hasSettlementStarted") == "true";
    if (isSettlement) angleForCircle = 2 * std::numbers::pi;
}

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
