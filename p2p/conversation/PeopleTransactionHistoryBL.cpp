/*
 * Loads a conversation window by window and merges each page into the day groups. A request sends
 * the current start and end index; webserviceResponceParse takes over the window the reply names,
 * the parser moves it past the items received, and filterMessageBasedOnDate places them by day
 * label. The two indexes are therefore the state that ties one request to the next, and a reply
 * that starts at 0 rebuilds the list. A message sent from this phone enters the list directly and
 * shifts the window by one.
 */
#include "p2p/conversation/PeopleTransactionHistoryBL.h"

#include <algorithm>

#include "model/P2pUser.h"

namespace kesto {

using platform::Value;

namespace {

using Item = std::shared_ptr<P2pTransactionHistory>;

// A window bound of the reply: a number, or text read by the platform's
// integer rule; nullopt for anything else (missing, null, a list).
std::optional<int> windowBound(const Value& reply, const char* key) {
    const Value* value = reply.find(key);
    if (!value || !(value->isNumber() || value->isText())) return std::nullopt;
    return static_cast<int>(value->intValue());
}

// A missing date and an empty one give the same label, so undated items share one group.
std::string labelOf(const P2pTransactionHistory& item) { return item.strDate.value_or(""); }

// The sort is stable, so items with equal time stamps keep the order they had.
void sortOldestFirst(std::vector<Item>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return PeopleTransactionHistoryBL::olderThan(*a, *b); });
}

}  // namespace

bool PeopleTransactionHistoryBL::olderThan(const P2pTransactionHistory& a, const P2pTransactionHistory& b) {
    // Only a dated item against an undated one is true here; two undated items count as equal. The
    // sorts need this strict ordering, since answering true both ways round would break them.
    if (!a.dateMessage || !b.dateMessage) return a.dateMessage.has_value() && !b.dateMessage.has_value();
    return *a.dateMessage < *b.dateMessage;
}

void PeopleTransactionHistoryBL::checkMemoryForWebAcessLayer() {
    if (!webAcessTransactionHistory_) webAcessTransactionHistory_ = std::make_shared<MessageServiceAcess>();
}

void PeopleTransactionHistoryBL::callPaginationForTransactionHistory(const P2pUser& person, WebserviceCallback block) {
    if (enumTransactionHistory_ != kStateIdle) return;
    checkMemoryForWebAcessLayer();
    // Stored only after the idle test, so a dropped call cannot replace the completion that the
    // outstanding request still owes an answer.
    setBlockWebserviceCallback(std::move(block));
    // Set before the request goes out; set afterwards, an answer delivered at once would leave the
    // object busy for good.
    enumTransactionHistory_ = kStateBusy;
    // The pending request must not keep this object alive once its screen has let go.
    // shared_from_this needs the object to be owned by a shared_ptr already.
    std::weak_ptr<PeopleTransactionHistoryBL> weak =
        std::static_pointer_cast<PeopleTransactionHistoryBL>(shared_from_this());
    webAcessTransactionHistory_->getTransactionHistoryOfParticularUser(
        person.requestFields(), intStartIndex_, intEndIndex_, [weak](const CallOutcome& outcome) {
            auto self = weak.lock();
            if (!self) return;
            // Whatever the answer (a given-up call included), the next window may be asked for.
            self->enumTransactionHistory_ = kStateIdle;
            self->checkErrorMessageForWebservice(outcome, ServiceTag::messagesByUser);
        });
}

void PeopleTransactionHistoryBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag != ServiceTag::messagesByUser) return;
    // Idle before a completion below runs, so the completion may itself ask for the next window.
    enumTransactionHistory_ = kStateIdle;
    // An absent reply becomes an empty object, fails the bounds test and is reported as
    // unreadable.
    const Value answer = reply.value_or(Value::object({}));
    const auto start = windowBound(answer, "startIndex");
    const auto end = windowBound(answer, "endIndex");
    if (!start || !end) {
        // Without the window served the next one cannot be placed: unreadable.
        if (auto done = blockWebserviceCallback()) done({}, ReplyCode::unreadableReply, tag);
        return;
    }
    // A missing list is not the same as a null one: it counts as an empty page, so the window is
    // taken over and a start of 0 still clears the list.
    const Value* messages = answer.find("messages");
    // A null (or otherwise unusable) list changes nothing, window included.
    if (!messages || messages->isArray()) {
        intStartIndex_ = *start;
        intEndIndex_ = *end;
        parserTransactionHistoryNormalUser(answer);
    }
    if (auto done = blockWebserviceCallback()) done({}, 0, tag);
}

void PeopleTransactionHistoryBL::parserTransactionHistoryNormalUser(const Value& reply) {
    if (intStartIndex_ == 0) arrAllTransactionHistory_.clear();
    intLoadedMessageCount_ = 0;
    std::vector<Item> page;
    if (const Value* messages = reply.find("messages")) {
        for (const Value& entry : messages->elements()) {
            auto item = std::make_shared<P2pTransactionHistory>();
            // An entry that is no object still becomes an item, so the start index advances once
            // for each entry served.
            item->parserTransactionHistoryNormalUser(entry.isObject() ? entry : Value::object({}));
            page.push_back(std::move(item));
            ++intStartIndex_;
        }
    }
    intLoadedMessageCount_ = static_cast<int>(page.size());
    // The next window follows the items actually received. A reply starting at 50 with 30 messages
    // leaves start 80 and end 130, whatever end the reply named.
    intEndIndex_ = intStartIndex_ + kWindow;
    filterMessageBasedOnDate(std::move(page));
}

// The walk is a copy because page shrinks as labels are placed. With three items of today and two
// of yesterday, the first step places all three, the next two find no matches, and the fourth puts
// yesterday above today.
void PeopleTransactionHistoryBL::filterMessageBasedOnDate(std::vector<Item> page) {
    // Newest first, so that each new day goes on top of the days already placed.
    std::vector<Item> walk = page;
    std::stable_sort(walk.begin(), walk.end(), [](const Item& a, const Item& b) { return olderThan(*b, *a); });
    for (const auto& item : walk) {
        const std::string label = labelOf(*item);
        std::vector<Item> matches;
        std::copy_if(page.begin(), page.end(), std::back_inserter(matches),
                     [&label](const Item& i) { return labelOf(*i) == label; });
        if (matches.empty()) continue;
        auto group = std::find_if(arrAllTransactionHistory_.begin(), arrAllTransactionHistory_.end(),
                                  [&label](const DayGroup& g) { return g.label == label; });
        if (group != arrAllTransactionHistory_.end()) {
            // A day can be split over two windows, so the merged group is sorted again.
            group->items.insert(group->items.end(), matches.begin(), matches.end());
            sortOldestFirst(group->items);
        } else {
            sortOldestFirst(matches);
            DayGroup added{label, matches};
            // Undated items stay below every day; a dated day goes on top.
            if (label.empty()) {
                arrAllTransactionHistory_.push_back(std::move(added));
            } else {
                arrAllTransactionHistory_.insert(arrAllTransactionHistory_.begin(), std::move(added));
            }
        }
        std::erase_if(page, [&label](const Item& i) { return labelOf(*i) == label; });
    }
}

void PeopleTransactionHistoryBL::insertInputMessageToExistingArray(const Item& item) {
    const std::string label = labelOf(*item);
    auto group = std::find_if(arrAllTransactionHistory_.begin(), arrAllTransactionHistory_.end(),
                              [&label](const DayGroup& g) { return g.label == label; });
    if (group != arrAllTransactionHistory_.end()) {
        group->items.push_back(item);
    } else {
        arrAllTransactionHistory_.push_back(DayGroup{label, {item}});
    }
    // The new message takes one place at the newest end, which moves older items one further: a
    // next window of 50 to 100 becomes 51 to 101. Without this it would repeat an item already
    // listed.
    ++intStartIndex_;
    ++intEndIndex_;
    if (auto delegate = callBack.lock()) delegate->reloadTransactionHistoryTable();
}

std::shared_ptr<P2pTransactionHistory> PeopleTransactionHistoryBL::itemAt(int section, int row) const {
    // Negative values are turned away before the casts to size_t, which would make them huge
    // indexes.
    if (section < 0 || row < 0 || section >= static_cast<int>(arrAllTransactionHistory_.size())) return nullptr;
    const auto& items = arrAllTransactionHistory_[static_cast<size_t>(section)].items;
    return row < static_cast<int>(items.size()) ? items[static_cast<size_t>(row)] : nullptr;
}

}  // namespace kesto
