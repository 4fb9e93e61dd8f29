// The people list over the double's 25 conversations: pages of ten after the
// loaded people, the counts, the local filter, the server search merged into
// the shown list, failures, and the faults the list must not have (requests
// in flight mixing, a page skipping people after a search or a cut).
#include <gtest/gtest.h>

#include "SendMoneyFixture.h"
#include "p2p/people/PeopleListBL.h"
#include "sim/server/p2p/P2pWorld.h"

namespace kesto::testing {
namespace {

using platform::Value;

// The fixture's conversations, newest first.
const std::vector<std::string> kAllPeople = {
    "Live Brekke",      "Hanna Dahl",     "Anne Larsen",   "Jan Olsen",       "Åsne Andersen",
    "Lars Johansen",    "Ingrid Karlsen", "Erik Pedersen", "Silje Nilsen",    "Magnus Kristiansen",
    "Nora Jensen",      "Henrik Solberg", "Emma Haugen",   "Jonas Bakken",    "Sofie Eriksen",
    "Thomas Halvorsen", "Ida Moen",       "Sander Strand", "Marte Lie",       "Ola Hansen",
    "Kristian Dahl",    "Thea Berge",     "Vilde Holm",    "Andreas Rønning", "Ånnä Vik"};

// The back end answers newest first, so after n people are loaded the expected list is the first n
// names. The count must not exceed 25, since the end iterator is not checked.
std::vector<std::string> first(std::size_t count) {
    return {kAllPeople.begin(), kAllPeople.begin() + static_cast<long>(count)};
}

// Each kind of callback has its own record, so a test can tell a page, a local filter and a merged
// server search apart. The pages vector keeps the order of arrival, true for a first page and
// false for a following one.
class RecordingPeopleTarget : public PeopleListBLCallback::ReloadLatestTransaction {
public:
    void reloadLatestTransaction(bool isFirstPage) override { pages.push_back(isFirstPage); }
    void peopleSearchReload() override { ++localReloads; }
    void getTransactionSearchItem() override { ++searchMerges; }
    void webServiceError(int32_t code, int32_t tag, const std::string&) override {
        errors.emplace_back(code, tag);
    }

    std::vector<bool> pages;
    int localReloads = 0;
    int searchMerges = 0;
    std::vector<std::pair<int32_t, int32_t>> errors;
};

class PeopleListTest : public SendMoneyFixture {
protected:
    void SetUp() override {
        SendMoneyFixture::SetUp();
        list = std::make_shared<PeopleListBL>();
        target = std::make_shared<RecordingPeopleTarget>();
        list->callBackPeople = target;
    }

    // A missing name becomes "", so it shows up as a difference in the comparison instead of
    // throwing.
    static std::vector<std::string> names(const PeopleListBL::People& people) {
        std::vector<std::string> out;
        for (const auto& person : people) out.push_back(person->strUserName.value_or(""));
        return out;
    }
    // The shown people are what the screen lists: the loaded ones after the filter, plus the
    // server's hits. The loaded people are the pages alone, and neither a filter nor a search may
    // change them.
    std::vector<std::string> shown() const { return names(list->arrAllRecentTransaction()); }
    std::vector<std::string> loaded() const { return names(list->arrSearchP2pTransaction()); }
    // The list requests' (startIndex, endIndex, searchText) as sent.
    std::vector<std::string> windowsSent() const {
        // One request reads like "10-20:" for a page or "0-5:Ola" for a search. A key that was not
        // sent, or a request without JSON, reads "(missing)" and so cannot pass for an empty
        // search text.
        std::vector<std::string> out;
        for (const auto& record : requestsTo("chatV01/getAllRecentMessagesV01")) {
            const auto text = [&](const char* key) {
                const Value* value = record.json ? record.json->find(key) : nullptr;
                return value ? value->describe() : std::string("(missing)");
            };
            out.push_back(text("startIndex") + "-" + text("endIndex") + ":" + text("searchText"));
        }
        return out;
    }
    // 25 people take three requests, with 10, 10 and 5 answers. The loop turns after each one,
    // because a page asked for while another is running is ignored.
    void loadAllPages() {
        list->fetchLatestP2PTransaction();
        run();
        for (int page = 0; page < 2; ++page) {
            list->fetchLatestTransactionByPagination();
            run();
        }
        ASSERT_EQ(loaded(), kAllPeople);
    }
    // Pages and searches use the same address, so a fault meets whichever is sent next. With
    // "once" set, the order of the calls in a test decides which of two requests it hits.
    void setFault(sim::BackendDouble::Fault fault) {
        env.backend->setFault("/p2pMobileWebService/chatV01/getAllRecentMessagesV01", std::move(fault));
    }

    std::shared_ptr<PeopleListBL> list;
    std::shared_ptr<RecordingPeopleTarget> target;
};

TEST_F(PeopleListTest, PagesOfTenFollowTheLoadedPeopleUntilTheTotal) {
    list->fetchLatestP2PTransaction();
    run();
    EXPECT_EQ(shown(), first(10));
    EXPECT_EQ(list->totalMessageCount(), 25);
    EXPECT_EQ(list->intTotalUnreadCount(), 7);
    // The window already describes the next request, 10 to 20, before that request is made.
    EXPECT_EQ(list->intStartIndex(), 10);
    EXPECT_EQ(list->intEndIndex(), 20);
    EXPECT_EQ(list->arrAllRecentTransaction()[1]->intUnreadCount, 2);

    list->fetchLatestTransactionByPagination();
    run();
    list->fetchLatestTransactionByPagination();
    run();
    EXPECT_EQ(shown(), kAllPeople);
    // The third request asked for 20 to 30 but brought five people. The start follows the 25
    // people loaded, not the 30 asked for, and the end lies ten after it.
    EXPECT_EQ(list->intStartIndex(), 25);
    EXPECT_EQ(list->intEndIndex(), 35);
    EXPECT_EQ(target->pages, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(windowsSent(), (std::vector<std::string>{"0-10:", "10-20:", "20-30:"}));

    // The first page again starts the list over.
    list->fetchLatestP2PTransaction();
    run();
    EXPECT_EQ(shown(), first(10));
    EXPECT_EQ(list->intStartIndex(), 10);
}

TEST_F(PeopleListTest, APageRequestWhileAPageRunsIsIgnored) {
    list->fetchLatestP2PTransaction();
    // The loop has not turned since the first request, so its answer is still outstanding. The
    // second call is dropped and not queued: even after run() only one window has been sent.
    list->fetchLatestTransactionByPagination();
    EXPECT_EQ(list->peopleSearchOpearation(), PeopleListBL::kStateBusy);
    run();
    EXPECT_EQ(windowsSent(), (std::vector<std::string>{"0-10:"}));
    EXPECT_EQ(list->peopleSearchOpearation(), PeopleListBL::kStateIdle);
    EXPECT_EQ(shown(), first(10));
}

TEST_F(PeopleListTest, AnEmptyFirstPageEmptiesTheListAndSaysSo) {
    list->fetchLatestP2PTransaction();
    run();
    // Only the double's world is emptied here; the list keeps its ten people until the next first
    // page answers. That empty answer still calls the target with true, so a screen learns that
    // there is nothing left to show.
    env.backend->withWorld([](sim::World& world) { world.p2p.conversations.clear(); });
    list->fetchLatestP2PTransaction();
    run();
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(loaded().empty());
    EXPECT_EQ(target->pages, (std::vector<bool>{true, true}));
}

TEST_F(PeopleListTest, LocalFilterMatchesNameOrNumber) {
    loadAllPages();
    struct Case {
        const char* text;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Case and accents do not matter for names ("Ånnä" reads "anna").
        {"ann", {"Hanna Dahl", "Anne Larsen", "Ånnä Vik"}},
        {"ANN", {"Hanna Dahl", "Anne Larsen", "Ånnä Vik"}},
        {"912", {"Live Brekke"}},
        {"234", {"Live Brekke", "Anne Larsen", "Lars Johansen", "Ola Hansen", "Ånnä Vik"}},
        // A comma reads as a space.
        {"Live,Brekke", {"Live Brekke"}},
        {"zz", {}},
        {"", kAllPeople},
    };
    // Each filter starts from the loaded people and not from the previous result, which is why the
    // empty text brings back all 25 right after "zz" has left none.
    for (const auto& c : cases) {
        list->locallySearchPeople(c.text);
        EXPECT_EQ(shown(), c.expected) << c.text;
        EXPECT_EQ(loaded(), kAllPeople) << c.text;
    }
    // Every call reports one reload, including the one without a match and the one with the empty
    // text. The three requests counted below are those of loadAllPages().
    EXPECT_EQ(target->localReloads, static_cast<int>(std::size(cases)));
    EXPECT_TRUE(requestsTo("chatV01/getAllRecentMessagesV01").size() == 3)
        << "the filter asks the back end nothing";
}

TEST_F(PeopleListTest, ServerHitsReplaceTheSamePersonOrFollowTheShownPeople) {
    list->fetchLatestP2PTransaction();
    run();
    list->locallySearchPeople("Hanna");
    ASSERT_EQ(shown(), (std::vector<std::string>{"Hanna Dahl"}));
    // The pointer is kept to tell a replaced entry from an untouched one: after the search the
    // name is the same but the object is another.
    const auto before = list->arrAllRecentTransaction()[0];

    // The same person comes back: her entry is replaced, not doubled.
    list->searchTransacton("Hanna");
    run();
    ASSERT_EQ(shown(), (std::vector<std::string>{"Hanna Dahl"}));
    EXPECT_NE(list->arrAllRecentTransaction()[0], before);
    // Someone not loaded yet is added after the shown people, not to the loaded ones.
    list->searchTransacton("Ola");
    run();
    // Hanna stays although "Ola" does not match her, because a server search adds to the shown
    // people and only a local filter takes anyone away.
    EXPECT_EQ(shown(), (std::vector<std::string>{"Hanna Dahl", "Ola Hansen"}));
    EXPECT_EQ(loaded(), first(10));
    EXPECT_EQ(windowsSent().back(), "0-5:Ola");
    EXPECT_EQ(target->searchMerges, 2);

    // A deleted profile is never shown.
    env.backend->withWorld([](sim::World& world) {
        for (auto& person : world.p2p.people)
            if (person.mobileNumber == "90876543") person.profileStatus = "300";
    });
    list->searchTransacton("Jan");
    run();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Hanna Dahl", "Ola Hansen"}));

    // Clearing the text gives back the loaded people in their order, without the hits.
    list->locallySearchPeople("");
    EXPECT_EQ(shown(), first(10));
}

TEST_F(PeopleListTest, FailuresReachTheTargetAndLeaveListAndWindow) {
    list->fetchLatestP2PTransaction();
    run();
    sim::BackendDouble::Fault fault;
    // The code travels as text and reaches the target as the number 4003. The tag beside it tells
    // a failed page from a failed search.
    fault.errorCode = Value("4003");
    fault.once = true;
    setFault(fault);
    list->fetchLatestTransactionByPagination();
    run();
    ASSERT_EQ(target->errors.size(), 1u);
    EXPECT_EQ(target->errors[0], std::make_pair(int32_t{4003}, ServiceTag::recentMessages));
    EXPECT_EQ(shown(), first(10));
    EXPECT_EQ(list->intStartIndex(), 10);
    // The state must return to idle after a failure, or the next page request would be ignored as
    // one made during a running page.
    EXPECT_EQ(list->peopleSearchOpearation(), PeopleListBL::kStateIdle);

    // The next request asks for the same page again.
    list->fetchLatestTransactionByPagination();
    run();
    EXPECT_EQ(shown(), first(20));

    // The fault still carries its error code 4003, but with a failing HTTP status the target is
    // given the status, 500.
    fault.status = 500;
    setFault(fault);
    list->searchTransacton("Ola");
    run();
    ASSERT_EQ(target->errors.size(), 2u);
    EXPECT_EQ(target->errors[1], std::make_pair(int32_t{500}, ServiceTag::searchRecentMessages));
    EXPECT_FALSE(list->isServerSearchRunning());
}

TEST_F(PeopleListTest, APageAndASearchInFlightKeepTheirOwnAnswers) {
    // Either answer may come first.
    for (const bool pageFirst : {true, false}) {
        SCOPED_TRACE(pageFirst ? "the page answers first" : "the search answers first");
        list->fetchLatestP2PTransaction();
        run();
        list->locallySearchPeople("an");
        const auto filtered = shown();
        ASSERT_EQ(filtered,
                  (std::vector<std::string>{"Hanna Dahl", "Anne Larsen", "Jan Olsen", "Åsne Andersen",
                                            "Lars Johansen", "Magnus Kristiansen"}));
        if (!pageFirst) {
            // The page is sent before the search, so this one-time delay meets the page and lets
            // the search overtake it. In the other round nothing is delayed and the answers come
            // in the order of the requests.
            sim::BackendDouble::Fault slow;
            slow.delay = std::chrono::milliseconds(300);
            slow.once = true;
            setFault(slow);
        }
        // The next page and a server search run at the same time.
        list->fetchLatestTransactionByPagination();
        list->searchTransacton("Ola");
        advance(0.3);
        // The page continues the loaded people; while the filter is on, only
        // its matches are shown, and the search's hit shows once.
        EXPECT_EQ(loaded(), first(20));
        std::vector<std::string> expected = filtered;
        // Among people 11 to 20 the filter "an" matches Sander Strand and Ola Hansen. If the page
        // comes first it brings both, and the hit then replaces Ola in place. If the search comes
        // first Ola is already shown, and the page adds only Sander.
        if (pageFirst) {
            expected.insert(expected.end(), {"Sander Strand", "Ola Hansen"});
        } else {
            expected.insert(expected.end(), {"Ola Hansen", "Sander Strand"});
        }
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(list->intStartIndex(), 20);
    }
    EXPECT_EQ(target->pages, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(target->searchMerges, 2);
}

// The list starts again (the tab's first page answered late) while she
// searches: what she sees stays her search, the filter over the new page
// and the bank's hits, whether the search answered before the page or after.
TEST_F(PeopleListTest, AFirstPageDuringASearchKeepsHerFilterAndTheBanksHits) {
    // Kristian Dahl is the 21st person and so not on the first page. He can be shown only through
    // the server's answer, which makes him the sign that the hits survived.
    const std::vector<std::string> dahls = {"Hanna Dahl", "Kristian Dahl"};
    for (const bool searchFirst : {true, false}) {
        SCOPED_TRACE(searchFirst ? "the search answers before the page" : "the search answers after the page");
        list->fetchLatestP2PTransaction();
        run();
        list->locallySearchPeople("Dahl");
        ASSERT_EQ(shown(), (std::vector<std::string>{"Hanna Dahl"}));
        // The counter runs on through both rounds, so each round compares with its own starting
        // value.
        const int merges = target->searchMerges;
        if (searchFirst) {
            list->searchTransacton("Dahl");
            run();
            ASSERT_EQ(shown(), dahls);
            list->fetchLatestP2PTransaction();
            run();
        } else {
            // Here the search is sent first and takes the delay, so the page that restarts the
            // list answers before it.
            sim::BackendDouble::Fault slow;
            slow.delay = std::chrono::milliseconds(300);
            slow.once = true;
            setFault(slow);
            list->searchTransacton("Dahl");
            list->fetchLatestP2PTransaction();
            advance(0.3);
        }
        EXPECT_EQ(shown(), dahls);
        EXPECT_EQ(loaded(), first(10)) << "the page is loaded whole for the next page and the filter";
        EXPECT_EQ(target->searchMerges, merges + 1);
        EXPECT_EQ(target->pages.back(), true);
        list->locallySearchPeople("");
        EXPECT_EQ(shown(), first(10)) << "clearing the text gives back the page";
    }
}

TEST_F(PeopleListTest, ANewerSearchOrAStopDropsTheOlderAnswer) {
    list->fetchLatestP2PTransaction();
    run();
    list->locallySearchPeople("Live");
    // The second search is sent while the first is still unanswered. Ola's answer must neither be
    // merged nor reported, so one merge is counted for two requests.
    list->searchTransacton("Ola");
    list->searchTransacton("Live");
    run();
    EXPECT_EQ(target->searchMerges, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Live Brekke"}));

    list->searchTransacton("Ola");
    list->cancelServerSearch();
    run();
    EXPECT_EQ(target->searchMerges, 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Live Brekke"}));

    // A running page is dropped by the stop too, and the window stays.
    list->fetchLatestTransactionByPagination();
    list->cancelAllOperation();
    run();
    EXPECT_EQ(loaded(), first(10));
    // The single entry is the first page from the start of the test; the stopped page reports
    // nothing.
    EXPECT_EQ(target->pages.size(), 1u);
    EXPECT_EQ(list->intStartIndex(), 10);
}

TEST_F(PeopleListTest, CuttingToTenMovesTheWindowBackSoNoPageSkipsPeople) {
    loadAllPages();
    // All 25 are loaded, so the window starts at 25. If it stayed there after the cut, the next
    // page would begin behind people 11 to 25 and they would be missing from the list.
    list->keepFirstPeople(10);
    EXPECT_EQ(shown(), first(10));
    EXPECT_EQ(loaded(), first(10));
    EXPECT_EQ(list->intStartIndex(), 10);
    list->fetchLatestTransactionByPagination();
    run();
    EXPECT_EQ(shown(), first(20));
}

TEST_F(PeopleListTest, AnAnswerAfterTheListWentAwayReachesNoOne) {
    list->fetchLatestP2PTransaction();
    // The test gives up its list while the answer is on its way. The target lives on, so a late
    // callback would leave an entry in its pages.
    list.reset();
    run();
    EXPECT_TRUE(target->pages.empty());
}

}  // namespace
}  // namespace kesto::testing
