#pragma once
// One entry of the group list as the back end describes a group: name, id,
// picture key (with the picture's refresh stamp, so the cache key changes
// with the picture), created date, member and payer counts, unread messages,
// the progress line and ring, and whether settlement has started. The same
// reader takes the group object of the answer to creating a group.
// Owned by the list that holds it; main thread only.
#include <cstdint>
#include <optional>

#include "backend/road/BaseBO.h"

namespace kesto {

class GroupInfoBase : public BaseBO {
public:
    Text strGroupName;
    Text strgroupSettleMent;
    Text strGroupImageUrl;
    std::optional<Bytes> imgUploadImage;
    std::optional<double> dateLastRefrehTime;
    Text strGroupId;
    Text strCreatedDate;
    Text strPhotoId;
    long intTotalGroupmember = 0;
    long intParticipantExpences = 0;
    long totalUnreadMessage = 0;
    Text strImageRefreshTimeStamp;
    double angleForCircle = 0;
    bool isSettlement = false;

    // Fills every field from one group object.
    void doParsingFrogroup(const platform::Value& group);
    // "yyyy-MM-dd HH:mm:ss.SSS" (whatever format is passed) written as
    // "dd.MM.yyyy"; nil when the text is no such date.
    static Text convertDateToString(const Text& text, const std::string& format);
    void removeMemory();
};

}  // namespace kesto
