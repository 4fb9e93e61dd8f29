#pragma once
// One message of a group's chat, and how a fetched page of messages is
// sorted into the group's day buckets (oldest day first, each day's messages
// oldest first) and how a message the customer sent is filed.
//
// A message is made per page element or per sent message and never changed
// afterwards; the buckets belong to the current group. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/BaseBO.h"
#include "splitbill/GroupParticipantBO.h"

namespace kesto {

class GroupChatBO;

// One day of the chat: its key "yyyy-MM-dd" and that day's messages.
struct ChatDayBucket {
    std::string day;
    std::vector<std::shared_ptr<GroupChatBO>> messages;
};
using ChatDayBuckets = std::vector<ChatDayBucket>;

class GroupChatBO : public BaseBO {
public:
    static constexpr int kOwnMessage = 1;
    static constexpr int kOthersMessage = 2;

    Text strMessagedetail;
    Text strName;
    Text strdate;                        // "yyyy-MM-dd"
    std::optional<double> messageDate;   // seconds since 1970; nil when unreadable
    Text strParticipantid;
    int senderMessageType = kOthersMessage;

    // Sorts the page's elements into `buckets`. An element that is no object
    // is passed over; a message whose date cannot be read is filed under the
    // day it came with ("" when none) and sorts before the dated ones.
    void getAllChatDetail(const platform::Value& page, const GroupParticipantList& members, ChatDayBuckets& buckets);
    // Files a sent message: at the end of its day, or in a new last bucket.
    static void addMessage(const std::shared_ptr<GroupChatBO>& message, ChatDayBuckets& buckets);
    // The message the customer sends: the text as typed, sent now.
    static std::shared_ptr<GroupChatBO> sentMessage(const std::string& text);
    void removeMemory();
};

}  // namespace kesto
