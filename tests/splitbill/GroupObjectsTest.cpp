// The current group and what it reads: member records and queries, group
// burden order, settlement lines (states, texts, colours, order), chat day
// buckets and the paging window, group list entries and the list loader's
// pages, the percentage conversions.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "SplitBillTestSupport.h"
#include "platform/Resources.h"
#include "splitbill/AllGroupListBO.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "splitbill/ExpensesBO.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::GroupBO;
using kesto::GroupInfoBase;
using kesto::SplitSettlementBO;
using kesto::testing::MemberSpec;
using platform::Decimal;
using platform::Value;

using kesto::testing::text;

class GroupObjectsTest : public kesto::testing::CurrentGroupTest {};

TEST_F(GroupObjectsTest, MemberQueriesOverDoneStatesAndRoles) {
    struct Case {
        const char* name;
        // A member is given as id, logged in, administrator and done, with missing flags false.
        // {"2", false, true} is thus an administrator who is neither the customer nor done.
        std::vector<MemberSpec> members;
        // The expected answers, in the order of the checks below. An empty group counts as
        // complete and all done, yet nobody in it is done. lastOne holds in the rows where exactly
        // one member is not done. The plus button goes away once the customer is done, but an
        // administrator who is done keeps it while another member is not.
        bool complete, allDone, lastOne, switchShown, anyDone, plusShown;
    } cases[] = {
        {"no members", {}, true, true, false, false, false, true},
        {"three of four done", {{"1", true, false, true}, {"2", false, true, true}, {"3", false, false, true}, {"4"}},
         false, false, true, true, true, false},
        {"administrator done, one member not", {{"1", true, true, true}, {"2"}}, false, false, true, true, true, true},
        {"a member who is done", {{"1", true, false, true}, {"2", false, true}}, false, false, true, true, true, false},
        {"a member who is not done", {{"1", true, false, false}, {"2", false, true, true}}, false, false, true, true,
         true, true},
        {"everyone done", {{"1", true, true, true}, {"2", false, false, true}}, true, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new group for each row, so that no done state carries over from the row before.
        auto group = openGroup(c.members);
        EXPECT_EQ(group->checkSettlementIsCompleteOrNot(), c.complete);
        EXPECT_EQ(group->isAllParticipantmakeIAmdone(), c.allDone);
        EXPECT_EQ(group->isLastParticipantmakeIamdone(), c.lastOne);
        EXPECT_EQ(group->showSwitchEnableOrdisable(), c.switchShown);
        EXPECT_EQ(group->checkSettlement(), c.anyDone);
        EXPECT_EQ(group->showPlusButtonAndEditANDDeleteAction(), c.plusShown);
    }
    // The customer and the administrator are two different members here, so a query that mixed up
    // the roles would return the wrong id.
    auto group = openGroup({{"7", true}, {"8", false, true}});
    EXPECT_EQ(group->getParticipantIdofLoginUser(), std::optional<std::string>("7"));
    EXPECT_EQ(group->getParticipantIdofAdminUser(), std::optional<std::string>("8"));
    EXPECT_EQ(group->getParticpantByParticipantId(std::string("8")), group->getAdminUser());
    // Any group object answers for the current group.
    GroupBO other;
    // This object was never given any members, so its answer can only come from the shared current
    // group. The done states set through the group below must show through it as well.
    EXPECT_EQ(other.getLoginUser(), group->getLoginUser());
    group->makeAllparticipantSettled();
    EXPECT_TRUE(other.isAllParticipantmakeIAmdone());
}

TEST_F(GroupObjectsTest, MembersAreReadFromTheirRecordsTheLoggedInOneFirst) {
    // The group starts without members, so those checked below all come from the reply.
    auto group = openGroup({});
    // The customer stands last in the reply and must move to the front, while the other two keep
    // their order. The records also mix spellings and types of the flags and counts, to show which
    // of them are accepted.
    const Value reply = Value::object({{"participantList",
                                        Value::array({Value::object({{"userFirstNaam", " Ola "},
                                                                     {"userLastNaam", "Hansen"},
                                                                     {"isAdmin", "True"},
                                                                     {"hasSettled", true},
                                                                     {"totalExpenseCount", "x"},
                                                                     {"splitBillParticipantId", "1"},
                                                                     {"prflPhotoId", "0"},
                                                                     {"imageRefreshTimeStamp", "2017-05-02 08:30"}}),
                                                      Value::object({{"userFirstNaam", "Kari"},
                                                                     {"userLastNaam", "Nordmann"},
                                                                     {"isAdmin", "true"},
                                                                     {"hasSettled", "true"},
                                                                     {"totalExpenseCount", "2"},
                                                                     {"splitBillParticipantId", "2"}}),
                                                      Value::object({{"userFirstNaam", "Me"},
                                                                     {"userLastNaam", "Myself"},
                                                                     {"isLoggedInUser", "true"},
                                                                     {"totalExpenseCount", Value::null()},
                                                                     {"splitBillParticipantId", "3"}})})}});
    group->parseAllParticipantTogroup(reply);
    const auto& members = *group->arrGroupParticipant;
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->strParticipantId, std::optional<std::string>("3"));
    // Only the first name gives way to the "you" text; the customer's last name is kept as sent.
    EXPECT_EQ(members[0]->strGroupUserName, text("YOU_TEXT"));
    EXPECT_EQ(members[0]->strGroupUserLastName, std::optional<std::string>("Myself"));
    // The blanks around " Ola " are trimmed before the two names are joined, so a single blank is
    // left between them.
    EXPECT_EQ(members[1]->strGroupUserName, std::optional<std::string>("Ola Hansen"));
    EXPECT_FALSE(members[1]->isAdmin);    // only the text "true"
    EXPECT_FALSE(members[1]->isSettled);  // a JSON flag is not the text
    // The count "x" is not a number and reads as 0, so the member is kept and the status line
    // still has a figure.
    EXPECT_EQ(members[1]->strExpencesStatus, "0 " + text("EXPENSES_STATUS_NOTE_COMPLETE_TEXT"));
    // The picture key is the photo id, a slash and the digits of the time stamp: "2017-05-02
    // 08:30" becomes 201705020830. A new time stamp thus gives a new key for the same photo id.
    // The id "0" is used like any other.
    EXPECT_EQ(members[1]->strImageId, std::optional<std::string>("0/201705020830"));
    EXPECT_TRUE(members[2]->isAdmin);
    EXPECT_TRUE(members[2]->isSettled);
    EXPECT_EQ(members[2]->colorStatus, kesto::GroupParticipantBO::doneColor());
    // Kari's 2 is the only count in the reply above zero, and one such member is enough.
    EXPECT_TRUE(group->isExpensesAdded);
}

TEST_F(GroupObjectsTest, FilteringAListKeepsWhatThePredicateAcceptsInItsOrder) {
    using Member = std::shared_ptr<kesto::GroupParticipantBO>;
    // Members 1, 2 and 4 are done and 3 is not, so the kept ones are not all neighbours and a
    // change of order would show.
    auto group = openGroup({{"1", true, true, true}, {"2", false, false, true}, {"3"}, {"4", false, false, true}});
    struct Case {
        const char* name;
        std::function<bool(const Member&)> predicate;
        std::vector<std::string> kept;
    } cases[] = {
        {"done", [](const Member& m) { return m->isSettled; }, {"1", "2", "4"}},
        {"not done", [](const Member& m) { return !m->isSettled; }, {"3"}},
        {"the administrator", [](const Member& m) { return m->isAdmin; }, {"1"}},
        {"nobody", [](const Member&) { return false; }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> kept;
        for (const auto& m : GroupBO::filterArray(c.predicate, *group->arrGroupParticipant))
            kept.push_back(m->strParticipantId.value_or(""));
        EXPECT_EQ(kept, c.kept);
    }
    // The element type is written out because an empty brace list gives the compiler nothing to
    // deduce it from.
    EXPECT_TRUE(GroupBO::filterArray<Member>([](const Member&) { return true; }, {}).empty());
}

// A stable sort keeps entries with equal amounts in the order of the reply. Members 2 and 4 share
// 0 and members 3 and 5 share 0.01, so the ascending result must be 2, 4, 3, 5, 1, 6.
TEST_F(GroupObjectsTest, TheGroupBurdenIsSortedStablyAndTheCheckFillsOnlyItsOwnList) {
    auto group = openGroup(ids({"1", "2", "3", "4", "5", "6"}));
    Value list = Value::array();
    const char* amounts[] = {"0.02", "0", "0.01", "0", "0.01", "0.03"};
    for (int i = 0; i < 6; ++i)
        list.push(Value::object({{"participantID", std::to_string(i + 1)}, {"groupID", "G1"}, {"amount", amounts[i]}}));
    // The flag chooses the list to fill: true fills the one for the integrity check and leaves the
    // group's own burden list alone, which the check after the order confirms.
    group->parserGroupBurden(Value::object({{"splitBillGroupBurdenViewDTOLst", list}}), true);
    std::vector<std::string> order;
    for (const auto& entry : *group->arrBurdenOnGroupIntegrityCheck) order.push_back(entry->participantID);
    EXPECT_EQ(order, (std::vector<std::string>{"2", "4", "3", "5", "1", "6"}));
    EXPECT_TRUE(group->arrBurdenOnGroup->empty());
    // A reply without the list element leaves an empty list that can still be read, not a missing
    // one.
    group->parserGroupBurden(Value::object(), false);
    EXPECT_TRUE(group->arrBurdenOnGroup->empty());
}

// A settlement element between `from` and `to`.
Value line(const char* from, const char* to, const Value& settlementId, const char* request = "",
           const char* payment = "", const char* status = "0", const char* amount = "125") {
    // The amount and the status go out as text, as the parser is expected to read them. The
    // settlement id is a Value instead, so that a row can also send null. With the defaults a line
    // has neither a request nor a payment.
    return Value::object({{"amount", amount},
                          {"splitBillParticipantFrom", from},
                          {"splitBillParticipantTo", to},
                          {"splitBillGroupId", "G1"},
                          {"expenseSettlementId", settlementId},
                          {"requestTransactionId", request},
                          {"p2pTransactionId", payment},
                          {"status", status},
                          {"expenseRequestId", ""}});
}

TEST_F(GroupObjectsTest, SettlementLineStatesTextsAndColours) {
    const auto orange = SplitSettlementBO::orange();
    const auto grey = SplitSettlementBO::grey();
    const auto teal = SplitSettlementBO::teal();
    // Member 1 is the customer; "admin" says whether she is the administrator
    // (else member 4 is). Lines are between members 1, 2 and 3.
    struct Case {
        // Each row is one line seen by member 1. The state depends on her side of the line, on
        // whether she is the administrator, on whether the settlement has started, and on the
        // status of a request or payment.
        const char* name;
        bool admin;
        Value element;
        // In these rows 1 is a line she is owed, or one between others that she handles as
        // administrator, still to be settled. 2 is one she owes and can settle. 3 is one with
        // nothing left to swipe: request sent, pending, paid or refunded. 4 and 5 are lines she
        // can do nothing about, 4 before the start and 5 after it.
        int state;
        const char* textKey;
        // Teal goes only with the settled text and grey only with the not settled text; the other
        // texts, a refund among them, are orange.
        platform::ui::Color colour;
    } cases[] = {
        {"she owes, not started, not administrator", false, line("1", "2", "0"), 4, "NOT_SETTLED_STATUS_TEXT", grey},
        {"she owes, not started, administrator", true, line("1", "2", "0"), 2, "SWIPE_TO_SETTLE", orange},
        {"she is owed, not started, administrator", true, line("2", "1", ""), 1, "SWIPE_TO_SETTLE", orange},
        {"others' line, not started, administrator", true, line("2", "3", Value::null()), 1, "SWIPE_TO_SETTLE", orange},
        {"others' line, started, administrator", true, line("2", "3", "77"), 1, "SWIPE_LEFT_TO_SETTLE_TEXT", orange},
        {"others' line, request sent, administrator", true, line("2", "3", "77", "900", "", "5"), 3,
         "MONEY_REQUEST_SENT_TEXT", orange},
        {"others' line, paid, neither party", false, line("2", "3", "77", "", "901", "3"), 3, "SETTLED_TEXT", teal},
        {"others' line, started, nothing yet", false, line("2", "3", "77"), 5, "NOT_SETTLED_STATUS_TEXT", grey},
        {"she owes, request rejected", false, line("1", "2", "77", "900", "", "7"), 2, "MONEY_REQUEST_REJECTED_TEXT",
         orange},
        // A refused payment, a failed or cancelled request leave the line to be
        // settled again; a refund is final.
        {"she owes, payment rejected by the bank", false, line("1", "2", "77", "", "901", "4"), 2, "REJECTED_TEXT",
         orange},
        {"she is owed, request failed", false, line("2", "1", "77", "900", "", "8"), 1, "MONEY_REQUEST_FAILED_TEXT",
         orange},
        {"she is owed, request cancelled", false, line("2", "1", "77", "900", "", "9"), 1, "MONEY_REQUEST_CANCEL_TEXT",
         orange},
        {"others' line, payment rejected, administrator", true, line("2", "3", "77", "", "901", "4"), 1,
         "REJECTED_TEXT", orange},
        {"she owes, refunded", false, line("1", "2", "77", "", "901", "2"), 3, "REFUNDED_TEXT", orange},
        {"she owes, started", false, line("1", "2", "77"), 2, "SWIPE_RIGHT_TO_SETTLE_TEXT", orange},
        {"she is owed, started", false, line("2", "1", "77"), 1, "SWIPE_LEFT_TO_SETTLE_TEXT", orange},
        {"she is owed, paid", false, line("2", "1", "77", "", "901", "3"), 3, "SETTLED_TEXT", teal},
        {"she is owed, pending", false, line("2", "1", "77", "", "901", "1"), 3, "PENDING_TEXT", orange},
        {"a status without request or payment is not read", false, line("1", "2", "77", "", "", "6"), 2,
         "SWIPE_RIGHT_TO_SETTLE_TEXT", orange},
        {"a status that is no number", false, line("1", "2", "77", "900", "", "x"), 2, "SWIPE_RIGHT_TO_SETTLE_TEXT",
         orange},
        {"the id \"(null)\" is not started", false, line("1", "2", "(null)"), 4, "NOT_SETTLED_STATUS_TEXT", grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Group and settlement are made anew for each row, so a text or colour left from the row
        // before cannot pass for a result.
        auto group = openGroup({{"1", true, c.admin}, {"2"}, {"3"}, {"4", false, !c.admin}});
        SplitSettlementBO settlement;
        // The members have to be handed over with the element, because it holds only participant
        // ids: names, the customer's side and the administrator are found through the list.
        settlement.getSettlementBO(c.element, *group->arrGroupParticipant);
        EXPECT_EQ(settlement.settleMentStatus, c.state);
        EXPECT_EQ(settlement.strSettlementStatus, text(c.textKey));
        EXPECT_EQ(settlement.colorSettlementStatusColor, c.colour);
    }
    auto group = openGroup({{"1", true}, {"2"}});
    SplitSettlementBO missing;
    Value element = line("1", "2", "0");
    // A missing id is a case of its own next to "0", the empty text, null and "(null)" in the rows
    // above; all five mean that the settlement has not started.
    element.remove("expenseSettlementId");
    missing.getSettlementBO(element, *group->arrGroupParticipant);
    EXPECT_FALSE(missing.hasStarted());
    // The "from" side is the borrower, here the customer, so the name and the text shown in place
    // of a picture are both the "you" text.
    EXPECT_EQ(missing.strParticipantBorrowerName, text("YOU_TEXT"));
    EXPECT_EQ(missing.strNoImageFromName, text("YOU_TEXT"));
    EXPECT_EQ(missing.strNoImageToName, "M");  // two parts: first and last name initials
}

// The letters come from the parts of the shown name, while the member supplies first and last name
// separately. "Anna Maria Berg" gives AMB, and "Anna Maria " with no last name gives AM. The
// double blank in "Ånund  Øst" adds no letter, and Å and Ø must come out whole although each takes
// two bytes in UTF-8.
TEST_F(GroupObjectsTest, PlaceholderInitials) {
    auto group = openGroup({{"1", true}});
    struct Case {
        const char* name;
        const char* first;
        const char* last;
        const char* shown;
    } cases[] = {
        {"Anna", "Anna", "", "A"},
        {"Anna Maria Berg", "Anna", "Berg", "AMB"},
        {"Tom Berg", "Tom", "Berg", "TB"},
        {"Anna Maria ", "Anna", "", "AM"},
        {"Ånund  Øst", "Ånund", "Øst", "ÅØ"},
        {"40012345", "40012345", "", "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto member = std::make_shared<kesto::GroupParticipantBO>();
        member->strGroupUserFastName = std::string(c.first);
        member->strGroupUserLastName = std::string(c.last);
        EXPECT_EQ(SplitSettlementBO::placeholder(c.name, member), c.shown);
    }
    // With neither a name nor a member the result is the "you" text instead of an empty string.
    EXPECT_EQ(SplitSettlementBO::placeholder("", nullptr), text("YOU_TEXT"));
}

TEST_F(GroupObjectsTest, TheCustomersSettlementLinesComeFirstInTheOrderTheMovesGive) {
    // Reads the pairs as a settlement reply and returns the resulting order as "from>to" texts.
    // Each line carries its payer's number as the amount, which shows that amounts do not decide
    // the order: 2>1 with amount 2 ends up before 1>2 with amount 1. Lines between other members
    // keep the order of the reply.
    auto order = [&](const std::vector<std::pair<const char*, const char*>>& lines) {
        auto group = openGroup({{"1", true}, {"2"}, {"3"}, {"4"}});
        Value list = Value::array();
        for (const auto& [from, to] : lines) list.push(line(from, to, "5", "", "", "0", from));
        group->retiveSettlement(Value::object({{"splitBillExpenseSettlementDTOList", list}}));
        std::vector<std::string> result;
        for (const auto& settlement : *group->arrSettlement)
            result.push_back(settlement->strParticipantBorrowID + ">" + settlement->strParticipantOweID);
        return result;
    };
    // Y: a line of the customer (member 1); O: another's.
    EXPECT_EQ(order({{"1", "2"}, {"3", "4"}, {"2", "1"}, {"4", "3"}, {"1", "3"}}),
              (std::vector<std::string>{"1>3", "2>1", "1>2", "3>4", "4>3"}));
    // The customer's second line passes both the other members' line and her own first one.
    EXPECT_EQ(order({{"1", "2"}, {"3", "4"}, {"2", "1"}}), (std::vector<std::string>{"2>1", "1>2", "3>4"}));
    // With only her own lines the result is neither the reply's order nor its reverse: the fourth
    // line comes first, then the second, the first and the third. A change to how lines are moved
    // would show up here first.
    EXPECT_EQ(order({{"1", "2"}, {"2", "1"}, {"1", "3"}, {"3", "1"}}),
              (std::vector<std::string>{"3>1", "2>1", "1>2", "1>3"}));

    // A line found again after a fresh fetch; a started line is not looked up.
    auto group = openGroup({{"1", true, true}, {"2"}});
    group->retiveSettlement(
        Value::object({{"splitBillExpenseSettlementDTOList", Value::array({line("2", "1", "88")})}}));
    // This line agrees with the fetched one in parties and amount but has the id "0" where the
    // fetched one has "88", so the lookup cannot depend on the settlement id.
    SplitSettlementBO notStarted;
    notStarted.getSettlementBO(line("2", "1", "0"), *group->arrGroupParticipant);
    EXPECT_EQ(group->getSettlementBO(notStarted), group->arrSettlement->front());
    // The same line is in the list, yet the lookup gives nothing because the line passed in has
    // already started.
    EXPECT_EQ(group->getSettlementBO(*group->arrSettlement->front()), nullptr);
}

TEST_F(GroupObjectsTest, PercentagesAndAmountsAreExactToTheHundredth) {
    struct Case {
        const char* first;
        const char* total;
        // The percentage expected when first is an amount out of total; a null pointer here or in
        // the next field skips that direction.
        const char* percentage;
        // The amount expected when first is a percentage of total. Percentages above 100 are not
        // capped, so 1250 percent of 1000 is 12500. The row with 131072.02 needs decimal
        // arithmetic, since a 32-bit float cannot hold 65536.01 to the hundredth.
        const char* amount;
    } cases[] = {
        {"1", "8", "12.5", nullptr},
        {"1", "800", "0.12", nullptr},
        {"3", "800", "0.38", nullptr},
        {"12.5", "1000", nullptr, "125"},
        {"1250", "1000", nullptr, "12500"},
        {"33.33", "100", nullptr, "33.33"},
        {"50", "131072.02", nullptr, "65536.01"},
        {"1", "0", "0", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " of " + c.total);
        if (c.percentage) {
            EXPECT_EQ(GroupBO::calculatePercentagewithAmount(Decimal::fromString(c.first), Decimal::fromString(c.total)),
                      Decimal::fromString(c.percentage));
        }
        if (c.amount) {
            EXPECT_EQ(GroupBO::calculateAmountFromPercent(Decimal::fromString(c.first), Decimal::fromString(c.total)),
                      Decimal::fromString(c.amount));
        }
    }
    // The value itself is 12.5; the second decimal appears only when it is written out with two
    // places.
    EXPECT_EQ(GroupBO::calculatePercentagewithAmount(Decimal::fromInteger(1), Decimal::fromInteger(8)).toFixedString(2),
              "12.50");
}

// The sender's mobile number is left out on purpose; the test that needs it adds it to the
// element.
Value chat(const char* participant, const char* created, const char* message = "hei") {
    return Value::object({{"message", message}, {"createdDate", created}, {"participantId", participant}});
}

// Writes each bucket as its day followed by the times of its messages, such as "2017-05-03: 08:00
// 10:00", so that one comparison covers the order of the days and the order within each day.
std::vector<std::string> bucketsOf(const GroupBO& group) {
    std::vector<std::string> shown;
    for (const auto& bucket : *group.arrChatMessageList) {
        std::string day = bucket.day + ":";
        for (const auto& message : bucket.messages)
            day += " " + kesto::BaseBO::convertDateToSting(*message->messageDate, "HH:mm").value_or("?");
        shown.push_back(day);
    }
    return shown;
}

TEST_F(GroupObjectsTest, ChatPagesFallIntoDayBucketsAndMoveTheWindow) {
    auto group = openGroup({{"1", true}, {"2"}});
    // The page arrives unsorted, with the later message of 3 May first. Parsing has to order both
    // the days and the messages within a day.
    group->retriveChatMessages(Value::object(
        {{"groupChatList", Value::array({chat("2", "2017-05-03 10:00:00.000"), chat("1", "2017-05-02 09:00:00.000"),
                                         chat("2", "2017-05-03 08:00:00.000")})}}));
    EXPECT_EQ(bucketsOf(*group), (std::vector<std::string>{"2017-05-02: 09:00", "2017-05-03: 08:00 10:00"}));
    // The window starts after the three elements received and ends 50 further on, at 53.
    EXPECT_EQ(group->intStartIndex, 3);
    EXPECT_EQ(group->intEndIndex, 53);
    const auto& own = group->arrChatMessageList->front().messages.front();
    // Participant 1 is the logged-in member, which makes this message the customer's own and
    // replaces the sender's name with the "you" text.
    EXPECT_EQ(own->senderMessageType, kesto::GroupChatBO::kOwnMessage);
    EXPECT_EQ(own->strName, text("YOU_TEXT") + "...");

    // An older page merges into a held day and puts its own day first; an
    // element that is no message and an unreadable date lose nothing else.
    group->retriveChatMessages(Value::object(
        {{"groupChatList", Value::array({chat("2", "2017-05-01 12:00:00.000"), Value("not a message"),
                                         chat("2", "2017-05-02 07:00:00.000"), chat("2", "yesterday")})}}));
    // The days are now the empty one, 1 May, 2 May and 3 May. The message dated "yesterday" is
    // kept under an empty day, which sorts before the real dates.
    EXPECT_EQ(bucketsOf(*group).size(), 4u);
    EXPECT_EQ((*group->arrChatMessageList)[1].day, "2017-05-01");
    // The 07:00 message joins the 09:00 one from the first page instead of opening a second bucket
    // for 2 May.
    EXPECT_EQ((*group->arrChatMessageList)[2].messages.size(), 2u);
    EXPECT_EQ((*group->arrChatMessageList)[0].day, "");
    // Three from the first page and four from this one. The element that was no message counts
    // too, because the next page has to start after everything the server has already sent.
    EXPECT_EQ(group->intStartIndex, 7);  // by the page's full length

    // A message sent today goes to the end.
    auto sent = kesto::GroupChatBO::sentMessage("  hei  ");
    // Today's bucket does not exist yet, so it is made behind the days of 2017. The second message
    // must then join it and not start another.
    group->addMessageToGroupChat(sent);
    EXPECT_EQ(group->arrChatMessageList->back().messages.back(), sent);
    // The text keeps its outer blanks exactly as typed.
    EXPECT_EQ(sent->strMessagedetail, std::optional<std::string>("  hei  "));
    group->addMessageToGroupChat(kesto::GroupChatBO::sentMessage("igjen"));
    EXPECT_EQ(group->arrChatMessageList->back().messages.size(), 2u);
}

TEST_F(GroupObjectsTest, ASenderWhoIsNoMemberShowsTheNumberOrNothing) {
    // The key must be set before the table is built, because encryptData already runs there, and
    // it must stay the same until the reply is parsed so that the number can be deciphered.
    kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x5A)));
    auto group = openGroup({{"1", true}, {"2"}});
    struct Case {
        const char* name;
        // No value leaves the element out of the record altogether, which is a different case from
        // sending null.
        std::optional<Value> number;
        std::string shown;
    } cases[] = {
        {"an enciphered number", Value(*kesto::Utils::encryptData(std::string("91234501"))), "91234501"},
        {"null", Value::null(), ""},
        {"a number where text belongs", Value(int64_t{91234501}), ""},
        {"a list", Value::array({Value("9")}), ""},
        {"missing", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same day, so without this reset their messages would gather in one
        // bucket and front() could return one from an earlier case.
        group->arrChatMessageList.reset();
        // Participant 77 is not in the group, so no name can come from the members and the number
        // is all that is left to show.
        Value element = chat("77", "2017-05-03 10:00:00.000");
        if (c.number) element.set("participantMobileNumber", *c.number);
        group->retriveChatMessages(Value::object({{"groupChatList", Value::array({element})}}));
        const auto& message = group->arrChatMessageList->front().messages.front();
        // A value of the wrong type gives an empty name, not a missing one, and the message itself
        // is kept. Even the plain number 91234501 is not shown, since only text is read.
        EXPECT_EQ(message->strName, std::optional<std::string>(c.shown));
        EXPECT_EQ(message->senderMessageType, kesto::GroupChatBO::kOthersMessage);
    }
}

TEST_F(GroupObjectsTest, AGroupListEntryReadsItsPictureKeyRingAndDates) {
    GroupInfoBase entry;
    entry.doParsingFrogroup(Value::object({{"groupName", "Hytta"},
                                           {"groupId", 101},
                                           {"photoId", "77"},
                                           {"imageRefreshTimeStamp", "2017-05-02 08:30:00.000"},
                                           {"unreadMessagesCountInGroup", "4"},
                                           {"participantCount", "3"},
                                           {"participantAddedExpenseCount", "2"},
                                           {"responseCreationDate", "2015-12-31 23:59:59.000"},
                                           {"hasSettlementStarted", "True"}}));
    // The id arrives as a number and is held as text, the form in which group ids are kept.
    EXPECT_EQ(entry.strGroupId, std::optional<std::string>("101"));
    // The digits of the whole time stamp follow the photo id, milliseconds included: 2017-05-02
    // 08:30:00.000 becomes 20170502083000000.
    EXPECT_EQ(entry.strPhotoId, std::optional<std::string>("77/20170502083000000"));
    // Only the date is kept, turned to day, month and year; the time just before midnight must not
    // push it into the next year.
    EXPECT_EQ(entry.strCreatedDate, std::optional<std::string>("31.12.2015"));
    EXPECT_EQ(entry.totalUnreadMessage, 4);
    // As with the member flags, only the lower-case text "true" counts, so "True" leaves the
    // settlement not started and the ring follows the expenses.
    EXPECT_FALSE(entry.isSettlement);
    // Two of three members have added expenses: 2π × 2 / (3 + 1), half the ring.
    EXPECT_NEAR(entry.angleForCircle, std::numbers::pi, 1e-12);
    EXPECT_EQ(entry.strgroupSettleMent, "2 " + text("OF_TEXT") + " 3 " + text("HAS_ADDED_EXPENSES_TEXT"));

    // Everyone has added expenses: the ring still stops short of the full
    // circle, which only a started settlement draws.
    GroupInfoBase complete;
    complete.doParsingFrogroup(Value::object({{"participantCount", "3"}, {"participantAddedExpenseCount", "3"}}));
    // Three of three gives 2π × 3 / (3 + 1), three quarters of the circle.
    EXPECT_NEAR(complete.angleForCircle, 2 * std::numbers::pi * 3 / 4, 1e-12);
    // Without a photo id the key is an empty text, not a missing one and not a lone slash.
    EXPECT_EQ(complete.strPhotoId, std::optional<std::string>(""));
    GroupInfoBase started;
    started.doParsingFrogroup(Value::object(
        {{"participantCount", "3"}, {"participantAddedExpenseCount", "3"}, {"hasSettlementStarted", "true"}}));
    // The same counts as before, but the started settlement overrides the fraction and closes the
    // ring.
    EXPECT_NEAR(started.angleForCircle, 2 * std::numbers::pi, 1e-12);
    GroupInfoBase none;
    none.doParsingFrogroup(Value::object({{"participantCount", "3"}, {"participantAddedExpenseCount", "0"}}));
    EXPECT_EQ(none.angleForCircle, 0);
    GroupInfoBase empty;
    // The record has no counts at all, and the started flag alone must be enough for the full
    // circle.
    empty.doParsingFrogroup(Value::object({{"hasSettlementStarted", "true"}}));
    EXPECT_TRUE(empty.isSettlement);
    EXPECT_NEAR(empty.angleForCircle, 2 * std::numbers::pi, 1e-12);
}

TEST_F(GroupObjectsTest, ACurrentGroupMadeFromAnEntryStaysUntilDroppedAndEmptiesSharedLists) {
    GroupInfoBase entry;
    entry.strGroupId = std::string("101");
    entry.strGroupName = std::string("Hytta");
    entry.strPhotoId = std::string("77/1");
    auto made = GroupBO::createGroupshareInstance(entry);
    // The entry's picture key is taken over whole, with the part after the slash.
    EXPECT_EQ(made->strGroupImageId, std::optional<std::string>("77/1"));
    GroupInfoBase another;
    another.strGroupId = std::string("102");
    // While a current group exists, a call with another entry returns the held one and ignores
    // that entry. Whoever wants to open a different group has to drop the current one first.
    EXPECT_EQ(GroupBO::createGroupshareInstance(another), made);
    EXPECT_EQ(made->strGroupId, std::optional<std::string>("101"));

    made->arrGroupParticipant = std::make_shared<kesto::GroupParticipantList>();
    made->arrGroupParticipant->push_back(std::make_shared<kesto::GroupParticipantBO>());
    // A second owner of the same list, like a screen that still holds it when the group is
    // dropped.
    auto heldByAScreen = made->arrGroupParticipant;
    // A temporary object is enough to drop the current group, as the call works on the shared one.
    GroupBO().removeShareInstanceBO();
    EXPECT_EQ(GroupBO::groupShardInstance(), nullptr);
    // The list is emptied in place, not just let go by the group, so every other holder sees its
    // members disappear. Code that needs them after the drop must copy them beforehand.
    EXPECT_TRUE(heldByAScreen->empty());
}

}  // namespace

namespace {

using kesto::GroupParticipantBO;

// A member's memory is let go text by text and with its expenses, while its
// flags and counts stay; the filter list only tells its delegate.
TEST(GroupMemberMemory, RemoveAllMemoryDropsTextsDataAndExpenses) {
    GroupParticipantBO member;
    using Field = kesto::Text GroupParticipantBO::*;
    // Pointers to members let one table both fill and check the texts. A text field added to the
    // class is covered only once it is listed here as well.
    const std::pair<const char*, Field> texts[] = {
        {"name", &GroupParticipantBO::strGroupUserName},
        {"mobile", &GroupParticipantBO::strMobileNumber},
        {"participant id", &GroupParticipantBO::strParticipantId},
        {"group id", &GroupParticipantBO::strGroupId},
        {"profile id", &GroupParticipantBO::strProfileId},
        {"last name", &GroupParticipantBO::strGroupUserLastName},
        {"first name", &GroupParticipantBO::strGroupUserFastName},
        {"picture time", &GroupParticipantBO::strImageTimeStamp},
        {"display name", &GroupParticipantBO::strGroupUserDisplayName},
        {"picture key", &GroupParticipantBO::strImageId},
        {"status line", &GroupParticipantBO::strExpencesStatus},
        {"registered", &GroupParticipantBO::strRegisterInP2P},
    };
    // Each text is filled first, since a field that was never set would pass the later check even
    // if nothing had cleared it.
    for (const auto& [name, field] : texts) member.*field = std::string("set: ") + name;
    member.dataImageContact = kesto::Bytes{1, 2, 3};
    member.arrExpenses.push_back({"PAID", {}});
    member.isAdmin = true;
    member.isSettled = true;
    member.intTotalExpencesCount = 4;

    member.removeAllMemory();

    // The texts must have no value at all; an empty string would fail here.
    for (const auto& [name, field] : texts) EXPECT_FALSE((member.*field).has_value()) << name;
    EXPECT_FALSE(member.dataImageContact.has_value());
    EXPECT_TRUE(member.arrExpenses.empty());
    // The flags and the count were set away from false and zero above, so a reset of the whole
    // member would be caught.
    EXPECT_TRUE(member.isAdmin);
    EXPECT_TRUE(member.isSettled);
    EXPECT_EQ(member.intTotalExpencesCount, 4);
}

TEST(GroupMemberMemory, TheFilterListTellsItsDelegateAndKeepsNothing) {
    // Notes each call in the order it comes, with the member's name, so that one list shows what
    // was told, about whom and when.
    struct Heard : kesto::GroupMemberFilterDelegate {
        std::vector<std::string> said;
        void addObjectTogroupMember(const std::shared_ptr<GroupParticipantBO>& m) override {
            said.push_back("add " + m->strGroupUserName.value_or(""));
        }
        void removeObjectfromgroupMember(const std::shared_ptr<GroupParticipantBO>& m) override {
            said.push_back("remove " + m->strGroupUserName.value_or(""));
        }
    };
    auto ola = std::make_shared<GroupParticipantBO>();
    ola->strGroupUserName = std::string("Ola");
    auto kari = std::make_shared<GroupParticipantBO>();
    kari->strGroupUserName = std::string("Kari");

    kesto::GroupMemberFilter filter;
    filter.addObject(ola);  // no delegate yet: nobody hears it
    auto heard = std::make_shared<Heard>();
    // The test keeps its own pointer to the listener, so the notes can still be read after the
    // last call.
    filter.delegate = heard;
    filter.addObject(kari);
    filter.addObject(ola);
    filter.removeObject(kari);
    // Ola was first added before the delegate was set, and that call is not made up for later: the
    // list starts with Kari and has Ola only once.
    EXPECT_EQ(heard->said, (std::vector<std::string>{"add Kari", "add Ola", "remove Kari"}));
    // Three additions and one removal still leave a count of zero, because members are passed on
    // and not stored.
    EXPECT_EQ(filter.count(), 0u);
}

}  // namespace
