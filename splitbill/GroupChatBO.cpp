/*
 * Turns a fetched page of chat messages into message objects and merges them into the group's day
 * buckets, and builds and files a message the customer sends. A page is read in its own order,
 * then filed day by day from its newest message back, with new days put in front; a sent message
 * goes to the other end. Both routes change the caller's buckets in place and use the same day
 * key, so a sent message joins the fetched ones of its day.
 */
#include "splitbill/GroupChatBO.h"

#include <algorithm>

#include "foundation/ReplyText.h"
#include "foundation/Utils/DataKey.h"
#include "platform/Clock.h"
#include "platform/TextCompare.h"
#include "shell/ShellBridges.h"
#include "splitbill/SplitBillReading.h"

namespace kesto {

using bridge::localized;
using platform::Value;
namespace read = SplitBillReading;

namespace {

constexpr const char* kStampFormat = "yyyy-MM-dd HH:mm:ss.SSS";
constexpr const char* kDayFormat = "yyyy-MM-dd";

using Message = std::shared_ptr<GroupChatBO>;

// Oldest first; undated messages first, in their order.
bool earlier(const Message& a, const Message& b) {
    // Two undated messages count as equal, which keeps this a strict ordering, as stable_sort
    // requires.
    if (!a->messageDate || !b->messageDate) return !a->messageDate && b->messageDate;
    return *a->messageDate < *b->messageDate;
}

}  // namespace

void GroupChatBO::getAllChatDetail(const Value& page, const GroupParticipantList& members, ChatDayBuckets& buckets) {
    if (!page.isArray()) return;
    std::vector<Message> made;
    for (const auto& element : page.elements()) {
        // An element that cannot be a message is left out; the rest of the page is kept.
        if (!element.isObject()) continue;
        auto message = std::make_shared<GroupChatBO>();
        message->strMessagedetail = ReplyText::businessObjects.textOrEmpty(element, "message");
        message->messageDate =
            convertStringToDate(ReplyText::businessObjects.textOrEmpty(element, "createdDate"), kStampFormat);
        // Without a readable date the day is the empty text, so undated messages share one bucket
        // with the key "".
        message->strdate = message->messageDate ? convertDateToSting(*message->messageDate, kDayFormat)
                                                : Text(std::string());
        message->strParticipantid = ReplyText::businessObjects.textOrEmpty(element, "participantId");
        message->senderMessageType = kOthersMessage;
        if (auto sender = getparticiPantId(message->strParticipantid, members)) {
            // For the logged-in member this first name is already the localized YOU_TEXT when the
            // member came from getGroupParticipantList, so fetched own messages show the same
            // sender line as those from sentMessage.
            message->strName = sender->strGroupUserFastName.value_or("") + "...";
            if (sender->isLoginUser) message->senderMessageType = kOwnMessage;
        } else {
            // A number that cannot be read (null, another type, not ours to
            // decipher) leaves the sender line empty, never "(null)".
            message->strName =
                Utils::decryptData(ReplyText::businessObjects.textOrEmpty(element, "participantMobileNumber"))
                    .value_or("");
        }
        made.push_back(std::move(message));
    }
    // This copy only decides which day is handled next; made keeps the page order. With messages
    // of 2 March 10:00, 1 March 09:00 and 2 March 08:00, the first round files both of 2 March,
    // the second finds nothing left for that day, and the third puts 1 March in front of it.
    std::vector<Message> newestFirst = made;
    std::stable_sort(newestFirst.begin(), newestFirst.end(),
                     [](const Message& a, const Message& b) { return earlier(b, a); });
    std::vector<bool> filed(made.size(), false);
    for (const auto& message : newestFirst) {
        const std::string day = message->strdate.value_or("");
        std::vector<Message> sameDay;
        for (size_t i = 0; i < made.size(); ++i) {
            if (filed[i]) continue;
            if (!platform::TextCompare::like(made[i]->strdate.value_or(""), day,
                                             {.ignoreCase = true}))
                continue;
            sameDay.push_back(made[i]);
            filed[i] = true;
        }
        if (sameDay.empty()) continue;
        auto bucket = std::find_if(buckets.begin(), buckets.end(), [&](const ChatDayBucket& b) { return b.day == day; });
        if (bucket != buckets.end()) {
            // Each message goes to the front, so after the stable sort a page's message stands
            // before an equally dated one that was already there.
            for (const auto& m : sameDay) bucket->messages.insert(bucket->messages.begin(), m);
            std::stable_sort(bucket->messages.begin(), bucket->messages.end(), earlier);
        } else {
            std::stable_sort(sameDay.begin(), sameDay.end(), earlier);
            // Days come up newest first, so inserting each in front leaves the oldest first. This
            // holds across pages only if a later page brings older days than those already filed.
            buckets.insert(buckets.begin(), ChatDayBucket{day, std::move(sameDay)});
        }
    }
}

void GroupChatBO::addMessage(const Message& message, ChatDayBuckets& buckets) {
    const std::string day = message->strdate.value_or("");
    auto bucket = std::find_if(buckets.begin(), buckets.end(), [&](const ChatDayBucket& b) { return b.day == day; });
    // Nothing is sorted here: the message must be the latest of its day, and a new day later than
    // every bucket held.
    if (bucket != buckets.end()) bucket->messages.push_back(message);
    else buckets.push_back(ChatDayBucket{day, {message}});
}

std::shared_ptr<GroupChatBO> GroupChatBO::sentMessage(const std::string& text) {
    auto message = std::make_shared<GroupChatBO>();
    message->strMessagedetail = text;
    message->strName = localized("YOU_TEXT") + "...";
    const double now = platform::Clock::current()->now();
    message->strdate = convertDateToSting(now, kDayFormat);
    // Writing the time out and reading it back gives it the same millisecond form as the dates of
    // fetched messages. The day above comes from the same clock reading, so the two cannot fall on
    // different sides of midnight.
    message->messageDate = convertStringToDate(convertDateToSting(now, kStampFormat), kStampFormat);
    message->senderMessageType = kOwnMessage;
    return message;
}

void GroupChatBO::removeMemory() {
    strMessagedetail.reset();
    strName.reset();
    strdate.reset();
    messageDate.reset();
    strParticipantid.reset();
}

}  // namespace kesto
