/*
 * Keeps the loaded people and the shown people in step while pages, a local filter and server
 * searches change them. A request takes a number from one counter, and its completion is read only
 * while that number is still the awaited one of its kind. Page answers run through parsePage to
 * takePage, which fills both lists and moves the window; search answers run through parseSearch to
 * showPerson, which touches the shown list alone. Lookups by mobile number use an index of
 * positions in the shown list, so code that replaces or shortens that list must call
 * forgetShownIndex.
 */
#include "p2p/people/PeopleListBL.h"

#include <algorithm>

#include "platform/TextCompare.h"

namespace kesto {

using platform::Value;

namespace {

// "totalUnreadCount" and "total": a missing, null or unreadable value is 0.
int countIn(const Value& reply, const char* key) {
    const auto value = BaseBO::strConvertNulltoString(reply.get(key));
    return value && (value->isText() || value->isNumber()) ? value->intValue() : 0;
}

// Each entry becomes a new object, so the same person read from two replies is two pointers.
// takePage relies on this to tell server hits from loaded people.
std::shared_ptr<P2pUser> personFrom(const Value& entry) {
    auto person = std::make_shared<P2pUser>();
    person->parserLatestTransactionforPeopleTab(entry);
    return person;
}

}  // namespace

PeopleListBL::~PeopleListBL() {
    // Either service may still be null, since they are created with the first request.
    for (auto* service : {messageService_.get(), searchService_.get()})
        if (service) service->removeAllConnectionWithCallbackNil();
}

void PeopleListBL::checkMemoryForPeopleSevice() {
    // Two services let one kind of request be dropped with all its connections while the other
    // kind keeps running.
    if (!messageService_) messageService_ = std::make_shared<MessageServiceAcess>();
    if (!searchService_) searchService_ = std::make_shared<MessageServiceAcess>();
}

ConnectionUtility::Completion PeopleListBL::completionFor(int32_t tag, uint64_t generation) {
    std::weak_ptr<PeopleListBL> weak = std::static_pointer_cast<PeopleListBL>(shared_from_this());
    return [weak, tag, generation](const CallOutcome& outcome) {
        auto list = weak.lock();
        if (!list) return;
        // Only the request of its kind that is still awaited is read.
        const uint64_t awaited =
            tag == ServiceTag::recentMessages ? list->pageGeneration_ : list->searchGeneration_;
        // Numbers start at 1, so an awaited value of 0 matches no request. If page 1 is superseded
        // by page 3, the answer numbered 1 finds 3 here and is ignored.
        if (awaited != generation) return;
        list->checkErrorMessageForWebservice(outcome, tag);
    };
}

void PeopleListBL::fetchLatestP2PTransaction() {
    // Only the window is reset here. The people already shown stay until the new first page
    // arrives and takePage clears them.
    intStartIndex_ = 0;
    intEndIndex_ = kPageSize;
    // The first page supersedes a page still on its way.
    if (messageService_) messageService_->removeAllConnectionWithCallbackNil();
    pageGeneration_ = 0;
    // Without this, listRecentTransaction would refuse the request while the dropped page still
    // counted as busy.
    peopleSearchOpearation_ = kStateIdle;
    listRecentTransaction();
}

void PeopleListBL::fetchLatestTransactionByPagination() { listRecentTransaction(); }

void PeopleListBL::listRecentTransaction() {
    // A refused call is silent: no callback follows, and the running page's answer stands for
    // both.
    if (peopleSearchOpearation_ != kStateIdle) return;
    checkMemoryForPeopleSevice();
    peopleSearchOpearation_ = kStateBusy;
    // Noted when the request is sent, because addLatestTransaction can move the window before the
    // answer comes.
    runningPageIsFirst_ = intStartIndex_ == 0;
    pageGeneration_ = ++requestsStarted_;
    messageService_->getPeopleTransactionList(std::to_string(intStartIndex_), std::to_string(intEndIndex_),
                                              std::string(),
                                              completionFor(ServiceTag::recentMessages, pageGeneration_));
}

void PeopleListBL::searchTransacton(const std::string& text) {
    checkMemoryForPeopleSevice();
    // A newer search replaces the one still running.
    searchService_->removeAllConnectionWithCallbackNil();
    // Pages and searches share this counter, but each kind compares against its own awaited
    // number, so a search never invalidates a page.
    searchGeneration_ = ++requestsStarted_;
    searchService_->getPeopleTransactionList(
        kSearchStartIndex, kSearchEndIndex, text,
        completionFor(ServiceTag::searchRecentMessages, searchGeneration_));
}

void PeopleListBL::cancelServerSearch() {
    if (searchService_) searchService_->removeAllConnectionWithCallbackNil();
    searchGeneration_ = 0;
}

void PeopleListBL::cancelAllOperation() {
    peopleSearchOpearation_ = kStateIdle;
    if (messageService_) messageService_->removeAllConnectionWithCallbackNil();
    // With 0 awaited, a completion that still runs is turned away as well.
    pageGeneration_ = 0;
    cancelServerSearch();
}

PeopleListBL::SearchKey PeopleListBL::searchKeyOf(const P2pUser& person) {
    return {platform::TextCompare::folded(person.strUserName.value_or(""), {true, true}),
            platform::TextCompare::folded(person.strMobileNumber.value_or(""), {true, false})};
}

// Both vectors must grow together: locallySearchPeople reads the key of person i at position i.
void PeopleListBL::appendLoaded(const std::shared_ptr<P2pUser>& person) {
    arrSearchP2pTransaction_.push_back(person);
    loadedKeys_.push_back(searchKeyOf(*person));
}

bool PeopleListBL::matchesLocalSearch(const SearchKey& key) const {
    if (localSearchName_.empty() && localSearchNumber_.empty()) return true;
    // An empty search text is found in any string, so an empty half has to be skipped or it would
    // let everybody through.
    return (!localSearchName_.empty() && key.name.find(localSearchName_) != std::string::npos) ||
           (!localSearchNumber_.empty() && key.number.find(localSearchNumber_) != std::string::npos);
}

void PeopleListBL::locallySearchPeople(const std::string& text) {
    std::string needle = text;
    // A typed "Doe,Jane" is thus compared as "Doe Jane".
    std::replace(needle.begin(), needle.end(), ',', ' ');
    localSearchName_ = platform::TextCompare::folded(needle, {true, true});
    localSearchNumber_ = platform::TextCompare::folded(needle, {true, false});
    People hits;
    hits.reserve(arrSearchP2pTransaction_.size());
    for (std::size_t i = 0; i < arrSearchP2pTransaction_.size(); ++i)
        if (matchesLocalSearch(loadedKeys_[i])) hits.push_back(arrSearchP2pTransaction_[i]);
    // The shown list is rebuilt from the loaded people alone, so server hits merged earlier
    // disappear until a search brings them again. Empty text brings back all loaded people.
    arrAllRecentTransaction_ = std::move(hits);
    forgetShownIndex();
    if (auto target = callBackPeople.lock()) target->peopleSearchReload();
}

// A count at or above a list's size leaves that list as it is. With 30 people loaded and a count
// of 20, the window becomes 20 to 30.
void PeopleListBL::keepFirstPeople(std::size_t count) {
    if (arrAllRecentTransaction_.size() > count) {
        arrAllRecentTransaction_.resize(count);
        forgetShownIndex();
    }
    if (arrSearchP2pTransaction_.size() > count) {
        arrSearchP2pTransaction_.resize(count);
        loadedKeys_.resize(count);
    }
    // A page on its way would land after the people that were cut.
    if (messageService_) messageService_->removeAllConnectionWithCallbackNil();
    pageGeneration_ = 0;
    peopleSearchOpearation_ = kStateIdle;
    moveWindowAfterLoaded();
}

void PeopleListBL::addLatestTransaction(const People& people) {
    // A window starting at 0 means nothing counts as loaded yet, so leftovers are removed before
    // the new people go in.
    if (intStartIndex_ == 0) {
        arrSearchP2pTransaction_.clear();
        loadedKeys_.clear();
        arrAllRecentTransaction_.clear();
        forgetShownIndex();
    }
    for (const auto& person : people) appendLoaded(person);
    // The people are appended without a look at the filter or at equal numbers. The number index
    // needs no reset, as it picks up appended entries at the next lookup.
    arrAllRecentTransaction_.insert(arrAllRecentTransaction_.end(), people.begin(), people.end());
    moveWindowAfterLoaded();
}

void PeopleListBL::moveWindowAfterLoaded() {
    // The start follows the people actually loaded, not the page size: 10 loaded plus a short page
    // of 4 gives 14 to 24.
    intStartIndex_ = static_cast<int>(arrSearchP2pTransaction_.size());
    intEndIndex_ = intStartIndex_ + kPageSize;
}

void PeopleListBL::webserviceResponceParse(const std::optional<Value>& reply, int32_t tag) {
    if (tag == ServiceTag::recentMessages) {
        // The page slot is freed before parsing, so the target can ask for the next page from
        // inside its callback. A missing reply frees it too, but tells the target nothing.
        pageGeneration_ = 0;
        peopleSearchOpearation_ = kStateIdle;
        if (reply) parsePage(*reply);
    } else if (tag == ServiceTag::searchRecentMessages) {
        searchGeneration_ = 0;
        if (reply) parseSearch(*reply);
    }
}

void PeopleListBL::parsePage(const Value& reply) {
    // The counts are stored before takePage, so they are already new when the target is told of
    // the page.
    intTotalUnreadCount_ = countIn(reply, "totalUnreadCount");
    totalMessageCount_ = countIn(reply, "total");
    const Value* users = reply.find("users");
    // An empty array and a missing one differ: the first is a page of nobody, the second stays
    // nullopt and leaves the window where it is.
    std::optional<People> people;
    if (users && users->isArray()) {
        people.emplace();
        people->reserve(users->elements().size());
        for (const auto& entry : users->elements()) people->push_back(personFrom(entry));
    }
    takePage(people, runningPageIsFirst_);
}

void PeopleListBL::takePage(const std::optional<People>& people, bool firstPage) {
    const bool searching = !localSearchName_.empty() || !localSearchNumber_.empty();
    // The bank's hits of her search: shown, but not among the loaded people.
    People hits;
    if (firstPage) {
        if (searching) {
            // Shown people who are not among the loaded pointers came from the server search. They
            // must be collected before the lists are cleared, including a hit that took a loaded
            // person's place.
            for (const auto& shown : arrAllRecentTransaction_)
                if (std::find(arrSearchP2pTransaction_.begin(), arrSearchP2pTransaction_.end(), shown) ==
                    arrSearchP2pTransaction_.end())
                    hits.push_back(shown);
        } else {
            // The list starts again: hits of a search still on its way
            // belong to the list that is being replaced.
            cancelServerSearch();
        }
        arrSearchP2pTransaction_.clear();
        loadedKeys_.clear();
        arrAllRecentTransaction_.clear();
        forgetShownIndex();
    }
    auto target = callBackPeople.lock();
    // Null both when the target is gone and when it does not take pages.
    auto* pages = dynamic_cast<PeopleListBLCallback::ReloadLatestTransaction*>(target.get());
    if (people) {
        for (const auto& person : *people) {
            // This comes first because the filter check below reads the key it adds last. On a
            // later page without a filter everybody passes that check, so a person whose number is
            // already shown replaces that entry, while the loaded list, and with it the window,
            // counts both.
            appendLoaded(person);
            // A page that lands while the customer searches, the first one
            // too, shows only the people the search text matches, once each
            // beside the server's hits.
            if (firstPage && !searching)
                arrAllRecentTransaction_.push_back(person);
            else if (matchesLocalSearch(loadedKeys_.back()))
                showPerson(person);
        }
    }
    // A first page keeps the bank's hits of the search she typed, after
    // the people it brings.
    for (const auto& hit : hits)
        if (shownWithNumberOf(*hit) == arrAllRecentTransaction_.end()) arrAllRecentTransaction_.push_back(hit);
    // The window moves before the target is told, so a next page requested from the callback
    // continues after these people. Without a page-taking target it stays put.
    if (people) {
        if (!pages) return;
        moveWindowAfterLoaded();
    }
    if (pages) pages->reloadLatestTransaction(firstPage);
}

void PeopleListBL::forgetShownIndex() {
    // The stored positions belong to the old list; kept after a cut, they could point past its
    // end.
    shownByNumber_.clear();
    shownIndexed_ = 0;
}

PeopleListBL::People::iterator PeopleListBL::shownWithNumberOf(const P2pUser& person) {
    // The index catches up with the people appended since it was last read,
    // so a page costs what it brings, not what is shown already. The first
    // entry of a number stays the one found. Numbers are digits and a "+":
    // no pattern signs, so equal folded numbers are the match.
    for (; shownIndexed_ < arrAllRecentTransaction_.size(); ++shownIndexed_)
        shownByNumber_.emplace(
            platform::TextCompare::folded(arrAllRecentTransaction_[shownIndexed_]->strMobileNumber.value_or(""),
                                          {true, false}),
            shownIndexed_);
    const auto found =
        shownByNumber_.find(platform::TextCompare::folded(person.strMobileNumber.value_or(""), {true, false}));
    // For shown numbers A, B, A the index holds A at 0 and B at 1, so A leads to the first entry.
    // Use the iterator before the list grows, since appending can invalidate it.
    return found == shownByNumber_.end() ? arrAllRecentTransaction_.end()
                                         : arrAllRecentTransaction_.begin() + static_cast<std::ptrdiff_t>(found->second);
}

void PeopleListBL::showPerson(const std::shared_ptr<P2pUser>& person) {
    auto same = shownWithNumberOf(*person);
    if (same != arrAllRecentTransaction_.end())
        *same = person;
    else
        arrAllRecentTransaction_.push_back(person);
}

void PeopleListBL::parseSearch(const Value& reply) {
    const Value* users = reply.find("users");
    if (users && users->isArray()) {
        for (const auto& entry : users->elements()) {
            auto person = personFrom(entry);
            // Entries with this status are left out. The others are shown without passing the
            // local filter, and since they never join the loaded people they do not shift the page
            // window.
            if (person->profileStatus != "300") showPerson(person);
        }
    }
    // Told even when nothing was found, so the target learns that the search has ended.
    if (auto target = callBackPeople.lock()) target->getTransactionSearchItem();
}

void PeopleListBL::webServiceError(int32_t code, int32_t tag, const std::string& message) {
    // The failed request's slot is freed before the target hears of it, so it may retry from the
    // callback. Lists and window are untouched: a retry of a failed first page still starts at 0
    // and counts as a first page.
    if (tag == ServiceTag::recentMessages) {
        pageGeneration_ = 0;
        peopleSearchOpearation_ = kStateIdle;
    } else {
        searchGeneration_ = 0;
    }
    if (auto target = callBackPeople.lock()) target->webServiceError(code, tag, message);
}

}  // namespace kesto
