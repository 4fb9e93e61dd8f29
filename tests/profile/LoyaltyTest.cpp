// Loyalty memberships: the list reply read into sections, the items a save
// and a deletion send, the member-id rules, and the list and edit screens
// over the double.
#include "tests/support/AppOverDoubleFixture.h"

#include "profile/loyalty/EditAddLoyaltyViewController.h"
#include "profile/loyalty/LoyaltyBO.h"
#include "profile/loyalty/LoyaltyViewController.h"

#include "shell/ShellBridges.h"
#include "shell/widgets/UITextFieldDiabledCP.h"

#include "platform/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace kesto::testing {
namespace {

using platform::Value;
namespace ui = platform::ui;
using bridge::localized;

// Checks loyalty memberships at two levels. The first tests feed JSON text straight to the list,
// entry and cell objects and compare the sections, request items or labels that come out, written
// as plain strings. The later ones push the list or edit screen for a logged-on customer, delete
// or add through it, and compare the alerts, the recorded requests and the rows left on screen.
// Requests and their answers are only complete after settle(), so request counts are taken before
// it and compared after it.
Value parse(const std::string& json) { return platform::Json::read(json).value.value(); }
std::string json(const Value& value) { return platform::Json::write(value).value_or("(unwritable)"); }

// "<title>: name/member/action, ..." per section.
std::string sectionsOf(LoyaltyBL& list) {
    // An empty result means no sections at all. A programme without a membership has nothing
    // between its slashes, as in "Star//ADD", so a stray member id would show up in the
    // comparison.
    std::string out;
    for (const auto& [title, rows] : list.arrListLoyalty()) {
        out += (out.empty() ? "" : " | ") + title + ":";
        for (const auto& row : rows) out += " " + row->strLoyaltyName + "/" + row->strMemberId + "/" + row->strAction;
    }
    return out;
}

class LoyaltyTest : public AppOverDoubleFixture {};

// Rows follow the order of the available list, not of the enrolled one: the second reply enrols
// ABC before 7, yet Seven comes out first. Ids match whether sent as number or text and in either
// letter case, but "a*" and "a?c" are plain characters, so neither matches "abc". A section
// without rows is left out, and a membership whose programme is not in the available list gives no
// row.
TEST_F(LoyaltyTest, TheListReplyBecomesTheEnrolledSectionFirstThenTheAvailableOne) {
    launchApp();
    waitForSession();
    const std::string mine = localized("MY_LOYALTY_PROGRAMS");
    const std::string others = localized("AVAILABLE_LOYALTY_PROGRAMS");
    struct Case {
        const char* what;
        std::string reply;
        std::string sections;
    };
    const std::string available =
        R"("availableLoyalty":[{"programID":7,"loyaltyProgramName":"Seven"},{"programID":"abc","loyaltyProgramName":"Abc"},{"programID":"a*","loyaltyProgramName":"Star"}])";
    const Case cases[] = {
        {"two empty lists", R"({"errorCode":9000,"result":{"availableLoyalty":[],"enrolledLoyalty":[]}})", ""},
        {"7 and \"7\", abc and ABC",
         R"({"errorCode":9000,"result":{)" + available +
             R"(,"enrolledLoyalty":[{"programID":"ABC","memberID":12,"enrolmentNumber":"E1"},{"programID":"7","memberID":"9"}]}})",
         mine + ": Seven/9/EDIT Abc/12/EDIT | " + others + ": Star//ADD"},
        {"no wildcards, unknown programmes dropped",
         R"({"errorCode":9000,"result":{)" + available +
             R"(,"enrolledLoyalty":[{"programID":"a?c","memberID":"1"},{"programID":"99","memberID":"2"}]}})",
         others + ": Seven//ADD Abc//ADD Star//ADD"},
        {"only memberships", R"({"errorCode":9000,"result":{"availableLoyalty":[],"enrolledLoyalty":[{"programID":"7","memberID":"1"}]}})",
         ""},
    };
    for (const auto& c : cases) {
        LoyaltyBL list;
        list.parserDetailofLoyalty(parse(c.reply));
        EXPECT_EQ(sectionsOf(list), c.sections) << c.what;
    }
}

// The digits of "2017-03-01 10:00:00.000" run together as 20170301100000000 and follow the logo id
// after a slash. A null name is read as empty text.
TEST_F(LoyaltyTest, APictureReferenceIsTheLogoIdAndTheDigitsOfItsUpdateTime) {
    launchApp();
    waitForSession();
    LoyaltyBO entry;
    entry.parserLoyaltyObject(parse(
        R"({"programID":11,"loyaltyProgramName":null,"loyaltyImageRepresentation":{"logoId":401,"updatedOn":"2017-03-01 10:00:00.000"}})"));
    EXPECT_EQ(entry.strLoyaltyId, "11");
    EXPECT_EQ(entry.strLoyaltyName, "");
    EXPECT_EQ(entry.strLoyaltyImageUrl, "401/20170301100000000");
    // The same entry is parsed a second time on purpose: a representation that is not an object
    // must empty the picture reference left by the first reply.
    entry.parserLoyaltyObject(parse(R"({"programID":"12","loyaltyImageRepresentation":"none"})"));
    EXPECT_EQ(entry.strLoyaltyImageUrl, "");
}

// The comparison is on the written JSON, so the order of the keys counts as well as their values.
// A save sends the member id passed in, "5678", while a deletion sends the stored "1234" and the
// action DELETE, although the entry's own action is still EDIT.
TEST_F(LoyaltyTest, AnAddCarriesNoEnrolmentNumberAndAnEditAndADeleteDo) {
    launchApp();
    waitForSession();
    LoyaltyBO entry;
    entry.strLoyaltyId = "12";
    entry.strAction = "ADD";
    EXPECT_EQ(json(entry.saveItem("1234")), R"({"programID":"12","action":"ADD","memberID":"1234"})");
    entry.strAction = "EDIT";
    entry.strMemberId = "1234";
    entry.strEnrolmentNumber = "EN7";
    EXPECT_EQ(json(entry.saveItem("5678")),
              R"({"programID":"12","action":"EDIT","memberID":"5678","enrolmentNumber":"EN7"})");
    EXPECT_EQ(json(entry.deleteItem()),
              R"({"programID":"12","action":"DELETE","memberID":"1234","enrolmentNumber":"EN7"})");
}

// A membership's number line shows the number the reply gave; a reply with no
// usable number (null, a flag, a list, "NaN") leaves the line empty, never
// "ID : NaN".
TEST_F(LoyaltyTest, AMembershipShowsItsNumberOrNoNumberLine) {
    const std::string id = localized("ID") + " : ";
    // Each memberId is pasted into the reply as raw JSON, so the quotes are part of the case:
    // "1234" arrives as text and 5678 as a number, and both are shown. The texts "NaN" and
    // "<null>" count as no number, just like a real null.
    const struct {
        const char* memberId;  // JSON
        std::string shown;
    } cases[] = {{R"("1234")", id + "1234"}, {"5678", id + "5678"}, {R"("NaN")", ""}, {"null", ""},
                 {R"("<null>")", ""},       {"false", ""},          {"[1234]", ""},    {R"({"id":1})", ""}};
    for (const auto& c : cases) {
        LoyaltyBL list;
        list.parserDetailofLoyalty(parse(
            R"({"errorCode":9000,"result":{"availableLoyalty":[{"programID":7,"loyaltyProgramName":"Seven"}],)"
            R"("enrolledLoyalty":[{"programID":"7","memberID":)" +
            std::string(c.memberId) + "}]}}"));
        // The only programme is enrolled, so one section with one row is expected. Both sizes are
        // asserted because the lines below index straight into them.
        ASSERT_EQ(list.arrListLoyalty().size(), 1u) << c.memberId;
        ASSERT_EQ(list.arrListLoyalty()[0].second.size(), 1u) << c.memberId;
        LoyaltyTableViewCell cell("loyalty", 320, 90, true);
        cell.updateLoyaltyCell(*list.arrListLoyalty()[0].second[0]);
        EXPECT_EQ(cell.lblId()->text(), c.shown) << c.memberId;
        EXPECT_EQ(cell.lblLoyalityCardName()->text(), "Seven") << c.memberId;
    }
}

// The limits are tried on both sides: one digit and twenty pass, none and twenty-one do not.
// "1234" over "1234" is refused as unchanged, while "12345" over "1234" passes. A failure prints
// the length of the text, which tells the long cases apart.
TEST_F(LoyaltyTest, AMemberIdIsOneToTwentyDigitsThatDifferFromTheCurrentOne) {
    struct Case {
        std::string text;
        std::string current;
        bool saveable;
    };
    const Case cases[] = {{"", "", false},
                          {"7", "", true},
                          {"1234", "1234", false},
                          {"12345", "1234", true},
                          {std::string(20, '1'), "", true},
                          {std::string(21, '1'), "", false}};
    for (const auto& c : cases)
        EXPECT_EQ(EditAddLoyaltyViewController::memberIdCanBeSaved(c.text, c.current), c.saveable) << c.text.size();
}

class LoyaltyScreensTest : public AppOverDoubleFixture {
protected:
    void SetUp() override {
        launchApp();
        waitForSession();
        logOn();
        screen = std::make_shared<LoyaltyViewController>();
        push(screen);
    }
    // Picture loads the rows started finish before the app goes, so none is
    // left holding its row when the environment ends.
    void TearDown() override {
        settle();
        AppOverDoubleFixture::TearDown();
    }
    // The double keys the loyalty calls by their paths.
    static std::string enrollKey() { return "/p2bMobileWebService/loyalty/enrollLoyaltyDetails"; }
    // Gives one string per recorded request, with its items joined by spaces, so two deletions in
    // one request read "DELETE:11 DELETE:12" and two separate requests would give two strings. A
    // request without a JSON body or item list still adds an empty string, so it cannot go
    // unnoticed.
    std::vector<std::string> actionsSent() {
        std::vector<std::string> out;
        for (const auto& record : recordsFor("enrollLoyaltyDetails")) {
            std::string line;
            if (const Value* items = record.json ? record.json->find("enrolledLoyalty") : nullptr)
                for (const auto& item : items->elements())
                    line += (line.empty() ? "" : " ") + item.find("action")->describe() + ":" +
                            item.find("programID")->describe();
            out.push_back(line);
        }
        return out;
    }
    std::shared_ptr<LoyaltyViewController> screen;
};

TEST_F(LoyaltyScreensTest, DeletionsWaitUntilConfirmedAndCancelPutsThemBackAtTheTop) {
    // A reference to the screen's own list, so the checks below see each deletion and the cancel
    // as they happen.
    auto& list = *screen->blLoyalty();
    ASSERT_EQ(list.arrListLoyalty().size(), 2u);
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    screen->editLoyalty();
    // Programmes not joined cannot be deleted.
    EXPECT_FALSE(screen->tblLoyalty()->userDeleteRow({1, 0}));
    ASSERT_TRUE(screen->tblLoyalty()->userDeleteRow({0, 0}));
    EXPECT_EQ(list.arrListLoyalty().size(), 1u);  // the emptied section went
    screen->doneButtinClick();
    ASSERT_TRUE(ui::testing::frontmostAlert().has_value());
    EXPECT_EQ(ui::testing::frontmostAlert()->tag, LoyaltyViewController::kDeleteAlertTag);
    // Answer 0 declines the deletion: the screen stays in edit mode and the removed row keeps
    // waiting. Answer 1, used in the tests below, goes ahead with it.
    EXPECT_TRUE(ui::testing::answerAlert(0));
    EXPECT_TRUE(screen->iSEDITClick());
    EXPECT_EQ(screen->arrDeleteLoyaltyList().size(), 1u);
    screen->cancelButtonClick();
    EXPECT_EQ(list.arrListLoyalty().front().first, localized("MY_LOYALTY_PROGRAMS"));
    EXPECT_TRUE(recordsFor("enrollLoyaltyDetails").empty());
    // Done with nothing removed leaves edit mode without a word.
    screen->editLoyalty();
    screen->doneButtinClick();
    EXPECT_FALSE(ui::testing::frontmostAlert().has_value());
    EXPECT_FALSE(screen->iSEDITClick());
}

TEST_F(LoyaltyScreensTest, AFailedDeletionReadsTheListAgainSoTheBarHasItsButtonsBack) {
    // Two memberships; the deletion of both is answered with a failure.
    backend->withWorld([](sim::World& world) {
        // The new membership is put into the double's data, so the screen only learns of it
        // through the fresh list request below.
        world.loyalty.memberships.push_back({"98765432", "12", "777", "EN9"});
    });
    screen->getLoyalityCardFromWebservice();
    settle();
    ASSERT_EQ(screen->blLoyalty()->arrListLoyalty().front().second.size(), 2u);
    sim::BackendDouble::Fault refused;
    refused.status = 500;
    // The fault is spent on the one deletion request.
    refused.once = true;
    backend->setFault(enrollKey(), refused);
    screen->editLoyalty();
    ASSERT_TRUE(screen->tblLoyalty()->userDeleteRow({0, 0}));
    // The same position again: once the first row is gone, the second membership has moved up to
    // row 0.
    ASSERT_TRUE(screen->tblLoyalty()->userDeleteRow({0, 0}));
    screen->doneButtinClick();
    EXPECT_TRUE(ui::testing::answerAlert(1));
    // Counted after the confirmation but before settle() lets the answers arrive, so the one extra
    // list request expected below is the one that follows the failure.
    const size_t listsBefore = recordsFor("getUserLoyalty").size();
    settle();
    EXPECT_EQ(actionsSent(), std::vector<std::string>{"DELETE:11 DELETE:12"});
    EXPECT_EQ(frontAlertMessage(), localized("SERVER_PROCESSING_ERROR"));
    EXPECT_TRUE(ui::testing::answerAlert(0));
    settle();
    // Read again: the rows are those the bank holds, nothing waits, and the
    // bar offers Edit again when memberships are left.
    EXPECT_EQ(recordsFor("getUserLoyalty").size(), listsBefore + 1);
    EXPECT_TRUE(screen->arrDeleteLoyaltyList().empty());
    EXPECT_FALSE(screen->iSEDITClick());
    // The expected number of rows is counted from the double's own data for this customer instead
    // of being fixed, so the screen is held to whatever the double kept after the failure.
    size_t held = 0;
    backend->withWorld([&](sim::World& world) {
        for (const auto& m : world.loyalty.memberships) held += m.mobileNumber == "98765432";
    });
    const auto& sections = screen->blLoyalty()->arrListLoyalty();
    // With no memberships left, the first section would be the available programmes, so its title
    // is checked before its rows are counted; otherwise those would pass for memberships.
    const size_t shown = sections.front().first == localized("MY_LOYALTY_PROGRAMS") ? sections.front().second.size() : 0;
    EXPECT_EQ(shown, held);
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem() != nullptr, held > 0);
    EXPECT_NE(screen->navigationItem().leftBarButtonItem(), nullptr);
}

TEST_F(LoyaltyScreensTest, ADeletionThatEndsTheSessionReadsNothingAgain) {
    // A refusal that leaves her logged on reads the list again; 1003 logs her
    // out, and no list request goes with the token of a session that ended.
    struct Case {
        int code;
        bool readAgain;
    };
    // The order matters: 4002 keeps her logged on and the list read again gives the second round a
    // row to delete, while 1003 ends the session and so has to come last.
    for (const Case c : {Case{4002, true}, Case{1003, false}}) {
        SCOPED_TRACE(c.code);
        sim::BackendDouble::Fault refused;
        refused.errorCode = Value(std::to_string(c.code));
        refused.refuse = true;
        refused.once = true;
        // Set anew in each round, since a fault marked once does not last into the next.
        backend->setFault(enrollKey(), refused);
        screen->editLoyalty();
        ASSERT_TRUE(screen->tblLoyalty()->userDeleteRow({0, 0}));
        screen->doneButtinClick();
        EXPECT_TRUE(ui::testing::answerAlert(1));
        // Taken afresh in each round, because the records of the first round are still counted in
        // the second.
        const size_t listsBefore = recordsFor("getUserLoyalty").size();
        settle();
        EXPECT_EQ(recordsFor("getUserLoyalty").size(), listsBefore + (c.readAgain ? 1 : 0));
        if (!c.readAgain) return;  // she is logged out: the screen is gone
        while (ui::testing::answerAlert(0)) settle();
    }
}

TEST_F(LoyaltyScreensTest, AnExistingMembershipIsToldAndTheEditScreenStaysOpen) {
    sim::BackendDouble::Fault exists;
    exists.errorCode = Value(10001);
    exists.once = true;
    backend->setFault(enrollKey(), exists);
    auto editor = std::make_shared<EditAddLoyaltyViewController>();
    // Section 1 holds the programmes not yet joined, so the editor is opened for an addition,
    // which is why "ADD:12" is sent below.
    auto entry = screen->blLoyalty()->arrListLoyalty()[1].second.front();
    editor->setObjLoyalty(entry);
    push(editor);
    ui::testing::typeText(editor->txtLoyaltyValue(), "1234");
    // Position 4 with length 0 is the end of "1234", so this is a letter typed after the digits,
    // and it is refused.
    EXPECT_FALSE(editor->shouldChangeCharactersInRange(*editor->txtLoyaltyValue(), {4, 0}, "x"));
    editor->doneBtnActionClick();
    settle();
    // Without an alert the fallback has an empty message, so the comparison fails instead of
    // reading an absent value.
    EXPECT_EQ(ui::testing::frontmostAlert().value_or(ui::testing::AlertInfo{}).message,
              localized("LOYALTY_IS_ALREADY_ADDED"));
    EXPECT_EQ(actionsSent(), std::vector<std::string>{"ADD:12"});
    EXPECT_EQ(nav()->topViewController(), editor);
}

}  // namespace
}  // namespace kesto::testing
