#pragma once
// The history of the conversation with one person: asks the back end for it
// one window of fifty items at a time (newest window first), keeps the items
// grouped by day in the order the conversation shows them (oldest day on top,
// oldest item first within a day) and adds a text message the customer has
// just sent without asking again.
//
// A day group is one day label (the item's strDate: the localized today or
// yesterday, else "dd.MM.yyyy") with its items. Items whose time stamp could
// not be read have no date and an empty label: they sort after every dated
// item, and their group stays below the dated days.
//
// One request at a time: a window asked for while one is outstanding is
// dropped, completion included. Every answer, success or failure, leaves the
// object idle; a failure leaves the list and the window as they were. The
// completion hears (nil, code, 1552).
//
// Made with std::make_shared and owned by the conversation screen, which it
// refers to only through the weak callBack and the completion it was handed
// (which must not keep the screen alive). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/p2p/MessageServiceAcess.h"
#include "backend/road/BaseBO.h"
#include "model/P2pTransactionHistory.h"

namespace kesto {

class P2pUser;

class PeopleTransactionHistoryBL_delegete {
public:
    virtual ~PeopleTransactionHistoryBL_delegete() = default;
    // A sent message was added to the list.
    virtual void reloadTransactionHistoryTable() {}
};

struct DayGroup {
    std::string label;
    std::vector<std::shared_ptr<P2pTransactionHistory>> items;
};

class PeopleTransactionHistoryBL : public BaseBO {
public:
    static constexpr int kStateIdle = 2;
    static constexpr int kStateBusy = 1;
    static constexpr int kWindow = 50;

    int enumTransactionHistory() const { return enumTransactionHistory_; }
    std::vector<DayGroup>& arrAllTransactionHistory() { return arrAllTransactionHistory_; }
    const std::vector<DayGroup>& arrAllTransactionHistory() const { return arrAllTransactionHistory_; }
    int intStartIndex() const { return intStartIndex_; }
    void setIntStartIndex(int v) { intStartIndex_ = v; }
    int intEndIndex() const { return intEndIndex_; }
    void setIntEndIndex(int v) { intEndIndex_ = v; }
    int intLoadedMessageCount() const { return intLoadedMessageCount_; }
    std::weak_ptr<PeopleTransactionHistoryBL_delegete> callBack;

    void checkMemoryForWebAcessLayer();
    // Asks for the next window of the history with `person`, unless a request
    // is outstanding (then nothing happens and `block` is never called).
    void callPaginationForTransactionHistory(const P2pUser& person, WebserviceCallback block);
    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    // Places a page of new items into the day groups.
    void filterMessageBasedOnDate(std::vector<std::shared_ptr<P2pTransactionHistory>> page);
    // Adds a text message the customer has just sent (already filled).
    void insertInputMessageToExistingArray(const std::shared_ptr<P2pTransactionHistory>& item);

    // The item at (section, row); null outside the list.
    std::shared_ptr<P2pTransactionHistory> itemAt(int section, int row) const;
    // Empties the list (the screen's clean-up).
    void removeAll() { arrAllTransactionHistory_.clear(); }

    // Oldest first; items without a date after every dated one.
    static bool olderThan(const P2pTransactionHistory& a, const P2pTransactionHistory& b);

private:
    void parserTransactionHistoryNormalUser(const platform::Value& reply);

    int enumTransactionHistory_ = kStateIdle;
    std::shared_ptr<MessageServiceAcess> webAcessTransactionHistory_;
    std::vector<DayGroup> arrAllTransactionHistory_;
    int intStartIndex_ = 0;
    int intEndIndex_ = kWindow;
    int intLoadedMessageCount_ = 0;
};

}  // namespace kesto
