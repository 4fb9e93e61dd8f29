#pragma once
// The business object behind the people tab: the people the customer has
// exchanged payments, requests or messages with, newest conversation first,
// loaded ten at a time from the back end; the unread counts; the local filter
// over the loaded people while the customer types a search; and the server
// search whose hits are merged into what is shown.
//
// Two lists: every person loaded so far (arrSearchP2pTransaction, the base of
// the local filter and of the page window) and the list the tab shows
// (arrAllRecentTransaction: all loaded people, or the filter's hits plus the
// server's hits). The next page always continues after the loaded people,
// whatever the shown list holds, so a search never makes a page skip people.
//
// Pages and server searches run on service objects of their own and each
// reply is matched to the request that asked for it, so two requests in
// flight never mix their answers: a page request is refused while another
// page runs, a newer server search replaces the one still running, and a
// page that lands during a search shows only the people the filter lets
// through; a first page (the list starts again) keeps the server's hits and
// the search on its way while a filter is on, and drops them otherwise.
//
// Owned by the people tab for the tab's life (std::make_shared); the tab is
// the not-retained callback target, so an answer arriving after the tab went
// away reaches no one. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/p2p/MessageServiceAcess.h"
#include "backend/road/BaseBO.h"
#include "model/P2pUser.h"

namespace kesto {

// What the people list tells its target; every operation is optional.
class PeopleListBL_Delegate {
public:
    virtual ~PeopleListBL_Delegate() = default;
    // The local filter has replaced the shown list.
    virtual void peopleSearchReload() {}
    // The server search has merged its hits into the shown list.
    virtual void getTransactionSearchItem() {}
    // A request failed: (code, service tag, message).
    virtual void webServiceError(int32_t /*code*/, int32_t /*tag*/, const std::string& /*message*/) {}
};

namespace PeopleListBLCallback {
// A page of the list arrived (YES for the first page). Only a target that
// takes pages moves the page window on.
class ReloadLatestTransaction : public virtual PeopleListBL_Delegate {
public:
    virtual void reloadLatestTransaction(bool isFirstPage) = 0;
};
}  // namespace PeopleListBLCallback

class PeopleListBL : public BaseBO, public WebServiceErrorHook {
public:
    using People = std::vector<std::shared_ptr<P2pUser>>;

    static constexpr int kPageSize = 10;
    // The window of a server search.
    static constexpr const char* kSearchStartIndex = "0";
    static constexpr const char* kSearchEndIndex = "5";
    // peopleSearchOpearation.
    static constexpr int kStateBusy = 1;
    static constexpr int kStateIdle = 2;

    PeopleListBL() = default;
    ~PeopleListBL() override;

    std::weak_ptr<PeopleListBL_Delegate> callBackPeople;

    const People& arrSearchP2pTransaction() const { return arrSearchP2pTransaction_; }
    const People& arrAllRecentTransaction() const { return arrAllRecentTransaction_; }
    int intStartIndex() const { return intStartIndex_; }
    int intEndIndex() const { return intEndIndex_; }
    int intTotalUnreadCount() const { return intTotalUnreadCount_; }
    int totalMessageCount() const { return totalMessageCount_; }
    // The page requests' state: kStateBusy while a page is on its way.
    int peopleSearchOpearation() const { return peopleSearchOpearation_; }
    // Whether a server search is on its way.
    // Nothing in the app calls it.
    bool isServerSearchRunning() const { return searchGeneration_ != 0; }

    // Loads the first page again.
    void fetchLatestP2PTransaction();
    // Loads the next page (after the loaded people).
    void fetchLatestTransactionByPagination();
    // Sends the page request for the current window; nothing while a page runs.
    void listRecentTransaction();
    // Filters the loaded people by name (ignoring case and accents) or number.
    void locallySearchPeople(const std::string& text);
    // Asks the back end for people matching `text`; replaces a running search.
    void searchTransacton(const std::string& text);
    // Stops the running server search: its answer is never read.
    void cancelServerSearch();
    // Stops every running request: no answer is read any more.
    void cancelAllOperation();
    // Keeps only the first `count` people, in both lists, and moves the page
    // window back with them so the next page continues right after them.
    void keepFirstPeople(std::size_t count);
    // Appends `people` to the loaded and the shown people (both emptied first
    // when the window starts at 0) and moves the window after the loaded ones.
    // Nothing in the app calls it.
    void addLatestTransaction(const People& people);
    void checkMemoryForPeopleSevice();
    // A page the bank sent, its people read (nullopt: the reply listed none):
    // shown as a page answer is, the first page starting the list again.
    // Appending a later page costs what the page holds, however many people
    // are shown already.
    void takePage(const std::optional<People>& people, bool firstPage);

    void webserviceResponceParse(const std::optional<platform::Value>& reply, int32_t tag) override;
    void webServiceError(int32_t code, int32_t tag, const std::string& message) override;

private:
    void parsePage(const platform::Value& reply);
    void parseSearch(const platform::Value& reply);
    // The completion of a request of `tag` numbered `generation` of its kind.
    ConnectionUtility::Completion completionFor(int32_t tag, uint64_t generation);
    void moveWindowAfterLoaded();
    // Puts the person in the shown list: in place of the entry with the same
    // mobile number, or after the shown people.
    void showPerson(const std::shared_ptr<P2pUser>& person);
    // The shown entry with the person's mobile number, or the end.
    People::iterator shownWithNumberOf(const P2pUser& person);
    // The shown list was replaced or cut: the number index starts again.
    void forgetShownIndex();
    // A loaded person's name and number as the filter compares them, folded
    // once when the person is loaded rather than on every keystroke.
    struct SearchKey {
        std::string name;    // case and accents folded
        std::string number;  // case folded
    };
    static SearchKey searchKeyOf(const P2pUser& person);
    void appendLoaded(const std::shared_ptr<P2pUser>& person);
    // Whether a person with `key` passes the current local filter (all do
    // without one).
    bool matchesLocalSearch(const SearchKey& key) const;

    People arrSearchP2pTransaction_;
    People arrAllRecentTransaction_;
    // Beside arrSearchP2pTransaction_, one per loaded person.
    std::vector<SearchKey> loadedKeys_;
    // The last local filter's text (with "," read as a space), folded for the
    // name and for the number; both "" without a filter.
    std::string localSearchName_;
    std::string localSearchNumber_;
    // The first shown entry of each mobile number (folded), for the first
    // shownIndexed_ shown entries; replacing an entry keeps its number.
    std::unordered_map<std::string, std::size_t> shownByNumber_;
    std::size_t shownIndexed_ = 0;
    int intStartIndex_ = 0;
    int intEndIndex_ = kPageSize;
    int intTotalUnreadCount_ = 0;
    int totalMessageCount_ = 0;
    int peopleSearchOpearation_ = kStateIdle;
    // The window the running page asked for started at 0.
    bool runningPageIsFirst_ = false;
    std::shared_ptr<MessageServiceAcess> messageService_;
    std::shared_ptr<MessageServiceAcess> searchService_;
    // The number of the request of each kind whose answer is awaited; 0 none.
    uint64_t pageGeneration_ = 0;
    uint64_t searchGeneration_ = 0;
    uint64_t requestsStarted_ = 0;
};

}  // namespace kesto
