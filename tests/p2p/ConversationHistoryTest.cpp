// The conversation history: windows of fifty, day groups across days and
// midnight on a fixed clock, the null, empty and missing message lists, the
// locally added message and entries whose time stamp cannot be read.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/P2pTransactionHistory.h"
#include "p2p/conversation/PeopleTransactionHistoryBL.h"
#include "platform/Clock.h"
#include "platform/Resources.h"
#include "platform/Value.h"
#include "platform/VirtualClock.h"
#include "tests/support/TestTexts.h"

namespace kesto {
namespace {

using platform::Value;

// 2017-03-15 20:00 in Oslo.
constexpr double kEvening = 1489604400.0;
// 2017-03-16 00:30 in Oslo.
constexpr double kAfterMidnight = 1489620600.0;

using testing::text;

// The text follows from the id, so entry("5", ...) carries the message "m5". With the default type
// "100" the status and the amount stay empty; type "300" gets status "5" and amount "10".
Value entry(const std::string& id, const std::string& stamp, const std::string& type = "100",
            const std::string& category = "Sent") {
    return Value::object({{"category", category},
                          {"type", type},
                          {"messageTimeStamp", stamp},
                          {"transactionId", id},
                          {"message", "m" + id},
                          {"transactionStatus", type == "300" ? "5" : ""},
                          {"transactionAmount", type == "100" ? "" : "10"}});
}

// The window is stated by the caller and not derived from the messages: page(0, 50, ...) with five
// entries still says 0 to 50. The entries go out in the order given; most tests list them newest
// first.
Value page(int start, int end, std::vector<Value> messages) {
    Value list = Value::array();
    for (auto& m : messages) list.push(std::move(m));
    return Value::object({{"errorCode", "9000"}, {"startIndex", start}, {"endIndex", end}, {"messages", list}});
}

class ConversationHistoryTest : public ::testing::Test {
protected:
    // Day labels depend on the current time and the local zone, so both are pinned before a test
    // reads a page.
    void SetUp() override {
        saved = platform::Clock::current();
        platform::Clock::setLocalTimeZoneId("Europe/Oslo");
        platform::Clock::setCurrent(clock);
        history->setBlockWebserviceCallback([this](const BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
            answers.push_back({code, tag});
        });
    }
    // Clock and zone are set through static calls and would outlive the test, so the clock found
    // by SetUp goes back and the zone set there is cleared.
    void TearDown() override {
        platform::Clock::setCurrent(saved);
        platform::Clock::setLocalTimeZoneId(std::nullopt);
    }
    // Hands the reply straight to the parser, with no request before it. The callback has run by
    // the time this returns, so a test may check `answers` on the next line.
    void read(const Value& reply) { history->webserviceResponceParse(reply, ServiceTag::messagesByUser); }

    // "label: id id | label: id ..." top to bottom.
    std::string layout() const {
        // An empty history gives "". A group without a label still prints its colon, so entries
        // without a time show up as ": 3 1".
        std::string out;
        for (const auto& group : history->arrAllTransactionHistory()) {
            if (!out.empty()) out += " | ";
            out += group.label + ":";
            for (const auto& item : group.items) out += " " + item->strTransactionId.value_or("");
        }
        return out;
    }

    std::shared_ptr<platform::Clock> saved;
    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(kEvening);
    std::shared_ptr<PeopleTransactionHistoryBL> history = std::make_shared<PeopleTransactionHistoryBL>();
    // Code and tag of each answer, in the order they came; code 0 is success.
    std::vector<std::pair<int32_t, int32_t>> answers;
};

TEST_F(ConversationHistoryTest, FirstPageGroupsDaysOldestOnTopAndItemsOldestFirst) {
    read(page(0, 50, {entry("5", "15.03.2017 07:30:00 PM"), entry("4", "15.03.2017 09:15:02 AM"),
                      entry("3", "14.03.2017 11:00:00 PM"), entry("2", "10.03.2017 12:00:00 PM"),
                      entry("1", "10.03.2017 08:00:00 AM")}));
    // The clock stands at 20:00 on 15.03, so that day is today and 14.03 is yesterday, while 10.03
    // keeps its date. The reply came newest first and is turned round, both between the days and
    // within each.
    EXPECT_EQ(layout(), "10.03.2017: 1 2 | " + text("YESTERDAY_TEXT") + ": 3 | " + text("TODAY_TEXT") + ": 4 5");
    // The next window starts after what was loaded: 0 + 5 = 5, and it ends fifty later, at 55.
    EXPECT_EQ(history->intStartIndex(), 5);
    EXPECT_EQ(history->intEndIndex(), 55);
    EXPECT_EQ(history->intLoadedMessageCount(), 5);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(0, ServiceTag::messagesByUser));
}

TEST_F(ConversationHistoryTest, MidnightSeparatesTodayFromYesterday) {
    clock->setNow(kAfterMidnight);
    // The two messages lie two seconds apart and both are less than an hour old at 00:30, yet they
    // fall into different groups: the calendar day decides, not the time elapsed.
    read(page(0, 50, {entry("2", "16.03.2017 12:00:01 AM"), entry("1", "15.03.2017 11:59:59 PM")}));
    EXPECT_EQ(layout(), text("YESTERDAY_TEXT") + ": 1 | " + text("TODAY_TEXT") + ": 2");
}

TEST_F(ConversationHistoryTest, OlderWindowMergesIntoTheTopDayAndAddsOlderDaysAbove) {
    read(page(0, 50, {entry("9", "15.03.2017 07:30:00 PM"), entry("8", "12.03.2017 10:00:00 AM")}));
    // The back end served the window from 2: the next one starts after the two loaded.
    read(page(2, 52, {entry("7", "12.03.2017 09:00:00 AM"), entry("6", "12.03.2017 11:00:00 AM"),
                      entry("5", "11.03.2017 10:00:00 AM")}));
    // 12.03 holds entries of both pages. They are sorted by time across the pages: 7 at 09:00, 8
    // at 10:00 from the first page, 6 at 11:00.
    EXPECT_EQ(layout(), "11.03.2017: 5 | 12.03.2017: 7 8 6 | " + text("TODAY_TEXT") + ": 9");
    EXPECT_EQ(history->intStartIndex(), 5);
    EXPECT_EQ(history->intEndIndex(), 55);
    // Counts the last page alone, whereas the start index adds up over both: 2 + 3 = 5.
    EXPECT_EQ(history->intLoadedMessageCount(), 3);
}

TEST_F(ConversationHistoryTest, MessageListForms) {
    // A null list is no page: nothing changes, the window included, and the
    // answer still counts as success. An empty or missing list from 0 is an
    // empty conversation.
    const struct {
        const char* name;
        std::optional<Value> messages;  // nullopt: the key is missing
        std::string layout;
        int start;
    } cases[] = {
        {"null", Value::null(), "10.03.2017: 1", 1},
        {"empty", Value::array(), "", 0},
        {"missing", std::nullopt, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a history of its own, and with it the callback again, since SetUp only
        // prepared the first one.
        history = std::make_shared<PeopleTransactionHistoryBL>();
        answers.clear();
        history->setBlockWebserviceCallback([this](const BaseBO::WebserviceObject&, int32_t code, int32_t tag) {
            answers.push_back({code, tag});
        });
        // One message is loaded first so that the outcomes can be told apart: a null list keeps
        // it, an empty or missing one clears it.
        read(page(0, 50, {entry("1", "10.03.2017 08:00:00 AM")}));
        Value reply = Value::object({{"errorCode", "9000"}, {"startIndex", 0}, {"endIndex", 50}});
        // For "null" the optional does hold a value, so the key is sent with null in it; only
        // nullopt leaves the key out.
        if (c.messages) reply.set("messages", *c.messages);
        read(reply);
        EXPECT_EQ(layout(), c.layout);
        EXPECT_EQ(history->intStartIndex(), c.start);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_EQ(answers[1].first, 0);
    }
}

TEST_F(ConversationHistoryTest, AnUnreadableWindowIsReportedAndChangesNothing) {
    read(page(0, 50, {entry("1", "10.03.2017 08:00:00 AM")}));
    Value reply = page(0, 50, {});
    // An array where a number belongs makes the window unreadable, although the message list
    // itself is a valid empty one. Without that, an empty list from 0 would clear the
    // conversation.
    reply.set("startIndex", Value::array());
    read(reply);
    EXPECT_EQ(layout(), "10.03.2017: 1");
    EXPECT_EQ(history->intStartIndex(), 1);
    ASSERT_EQ(answers.size(), 2u);
    // The second answer carries 8787 in place of 0, so the caller hears of the failure while
    // messages and window stay as the first page left them.
    EXPECT_EQ(answers[1].first, 8787);
}

TEST_F(ConversationHistoryTest, SentMessageGoesToTheEndOfTodayAndMovesTheWindow) {
    struct Listener : PeopleTransactionHistoryBL_delegete {
        int reloads = 0;
        void reloadTransactionHistoryTable() override { ++reloads; }
    };
    auto listener = std::make_shared<Listener>();
    history->callBack = listener;
    auto sent = [] {
        auto item = std::make_shared<P2pTransactionHistory>();
        item->insertMessageForChatList(std::string("Hei"));
        return item;
    };
    // No "today" yet: a new day at the bottom.
    read(page(0, 50, {entry("1", "10.03.2017 08:00:00 AM")}));
    auto first = sent();
    history->insertInputMessageToExistingArray(first);
    ASSERT_EQ(history->arrAllTransactionHistory().size(), 2u);
    EXPECT_EQ(history->arrAllTransactionHistory().back().label, text("TODAY_TEXT"));
    // "Today" loaded: at its end, even though it is not the newest by time.
    clock->setNow(kEvening - 3600);
    auto second = sent();
    history->insertInputMessageToExistingArray(second);
    ASSERT_EQ(history->arrAllTransactionHistory().back().items.size(), 2u);
    EXPECT_EQ(history->arrAllTransactionHistory().back().items.back(), second);
    // One loaded and two sent: each sent message moves the window by one, so the next older page
    // does not start with messages already shown.
    EXPECT_EQ(history->intStartIndex(), 3);
    EXPECT_EQ(history->intEndIndex(), 53);
    // One reload for each inserted message. The page was read with the listener already in place
    // and adds none.
    EXPECT_EQ(listener->reloads, 2);
}

TEST_F(ConversationHistoryTest, EntriesWithoutATimeSortLastAndStayBelowEveryDay) {
    read(page(0, 50, {entry("3", "not a time"), entry("2", "15.03.2017 07:30:00 PM"), entry("1", "")}));
    read(page(3, 53, {entry("0", "01.03.2017 10:00:00 AM")}));
    // The group without a time stays last even after an older page arrives, and its entries keep
    // the order of the reply, 3 before 1.
    EXPECT_EQ(layout(), "01.03.2017: 0 | " + text("TODAY_TEXT") + ": 2 | : 3 1");
    EXPECT_FALSE(history->itemAt(2, 0)->dateMessage.has_value());
    // The text is present but empty; the "?" would show up if it were missing altogether.
    EXPECT_EQ(history->itemAt(2, 0)->strdateTime.value_or("?"), "");
    // There are three groups, 0 to 2, so asking for group 3 gives null.
    EXPECT_EQ(history->itemAt(3, 0), nullptr);
}

}  // namespace
}  // namespace kesto
