// The double's loyalty and business-search area against the app's own
// clients: golden bodies as the double received them, memberships that
// enrolling, changing and leaving change, and the search near a position.
#include <gtest/gtest.h>

#include "backend/loyalty/DeviceLocationState.h"
#include "backend/loyalty/LoyaltyWebAcessBL.h"
#include "backend/loyalty/P2BSearchUserWebAcess.h"
#include "DoubleAccountAreasSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::LoyaltyWebAcessBL;
using kesto::P2BSearchUserWebAcess;
using kesto::Text;
using platform::Value;

using kesto::testing::t;

// Exercises loyalty membership and business search end to end: each helper sends one call through
// a client and returns the recorded request together with the parsed reply, so a test can check
// both sides. Changes to memberships are judged by asking for the list again, not by the reply to
// the change. The search takes its position from the shared location state, which the test fills
// with this fixed position before the call and which teardown clears again.
struct Torggata : kesto::DeviceLocationState {
    Coordinate currentCoordinate() const override { return {59.915, 10.75}; }
    bool locationServicesEnabled() const override { return true; }
    int authorizationStatus() const override { return 4; }
};

class LoyaltyOnTheDoubleTest : public kesto::testing::DoubleAccountAreasTest {
protected:
    // The location state is shared beyond this test, and teardown also runs after a failed ASSERT,
    // so a position set in a test cannot reach the next one.
    void TearDown() override {
        kesto::DeviceLocationState::setShared(nullptr);
        DoubleAccountAreasTest::TearDown();
    }

    kesto::testing::DoubleExchange list() {
        return exchange<LoyaltyWebAcessBL>([](auto& s, auto d) { s.retriveAllLoyaltyListForUsercompletionBlock(d); });
    }
    // Takes an array because one request may carry several items, each with its own action: ADD,
    // EDIT or DELETE.
    kesto::testing::DoubleExchange enrol(const Value& items) {
        return exchange<LoyaltyWebAcessBL>([&](auto& s, auto d) { s.addUpdateDeleteLoyaltyForUser(items, d); });
    }
    // "programme:member:enrolment" of each membership the list answers.
    std::vector<std::string> memberships() {
        std::vector<std::string> found;
        // The reply has to stay in a variable here, since result points into it.
        const auto answer = list();
        const Value* result = answer.reply.find("result");
        // A reply without the list gives one odd entry, not an empty vector, so a broken answer
        // cannot pass for having no memberships.
        if (!result || !result->find("enrolledLoyalty")) return {"(no list)"};
        for (const auto& item : result->find("enrolledLoyalty")->elements())
            found.push_back(item.find("programID")->describe() + ":" + item.find("memberID")->describe() + ":" +
                            item.find("enrolmentNumber")->describe());
        return found;
    }
    kesto::testing::DoubleExchange search(const char* text) {
        // The page is fixed at 1 to 25 and sent as text. The position is no argument, so the
        // shared location state must be set before this runs.
        return exchange<P2BSearchUserWebAcess>([&](auto& s, auto d) {
            s.callWebserviceForP2bSearchBusinessunit(t(text), t("1"), t("25"), merchantUrl("saleUnit/searchWithLocation"), d);
        });
    }
};

// The steps build on each other: programme 12 is enrolled, survives the refused requests, gets a
// new member number and is then left together with programme 11.
TEST_F(LoyaltyOnTheDoubleTest, MembershipsAreListedEnrolledChangedAndLeft) {
    auto answer = list();
    EXPECT_EQ(answer.record.endpointKey, "/p2bMobileWebService/loyalty/getUserLoyalty");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}"})"));
    ASSERT_EQ(answer.code(), "9000");
    const Value& available = *answer.reply.find("result")->find("availableLoyalty");
    // The count is asserted because the next checks reach elements 0 and 2 directly.
    ASSERT_EQ(available.count(), 3u);
    EXPECT_EQ(available.elementAt(0)->find("loyaltyImageRepresentation")->find("logoId")->describe(), "401");
    // A programme without a picture has no such key at all.
    EXPECT_FALSE(available.elementAt(2)->contains("loyaltyImageRepresentation"));
    EXPECT_EQ(memberships(), (std::vector<std::string>{"11:55501234:EN501"}));

    answer = enrol(Value::array({Value::object({{"programID", "12"}, {"action", "ADD"}, {"memberID", "998877"}})}));
    EXPECT_EQ(answer.record.endpointKey, "/p2bMobileWebService/loyalty/enrollLoyaltyDetails");
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","enrolledLoyalty":[{"programID":"12","action":"ADD","memberID":"998877"}]})"));
    EXPECT_EQ(answer.code(), "9000");
    const auto afterAdd = memberships();
    ASSERT_EQ(afterAdd.size(), 2u);
    // The enrolment number was not in the ADD request, so it is read from the answer: everything
    // after the last colon of "12:998877:number". Later changes must send it back.
    const std::string enrolment = afterAdd[1].substr(afterAdd[1].rfind(':') + 1);
    EXPECT_EQ(afterAdd[1], "12:998877:" + enrolment);

    // Each row breaks one rule. The unknown action carries the real enrolment number, so the
    // action alone is the ground for its refusal.
    struct Case {
        const char* name;
        Value item;
        std::string code;
    } refused[] = {
        {"enrolling twice", Value::object({{"programID", "12"}, {"action", "ADD"}, {"memberID", "1"}}), "1024"},
        {"a programme that does not exist", Value::object({{"programID", "99"}, {"action", "ADD"}, {"memberID", "1"}}), "1024"},
        {"a change with another enrolment number",
         Value::object({{"programID", "12"}, {"action", "EDIT"}, {"memberID", "1"}, {"enrolmentNumber", "EN0"}}), "1024"},
        {"an action the service does not know",
         Value::object({{"programID", "12"}, {"action", "MOVE"}, {"memberID", "1"}, {"enrolmentNumber", enrolment}}), "1024"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(enrol(Value::array({c.item})).code(), c.code);
        // Comparing the whole list also shows that member number "1" from a refused row was not
        // written anywhere.
        EXPECT_EQ(memberships(), afterAdd);
    }

    EXPECT_EQ(enrol(Value::array({Value::object({{"programID", "12"}, {"action", "EDIT"}, {"memberID", "112233"},
                                                 {"enrolmentNumber", enrolment}})}))
                  .code(),
              "9000");
    // A change replaces the member number but keeps the enrolment number and the place in the
    // list.
    EXPECT_EQ(memberships()[1], "12:112233:" + enrolment);

    // Leaving two at once is one request; a bad second item leaves both.
    const Value leaveBoth = Value::array(
        {Value::object({{"programID", "11"}, {"action", "DELETE"}, {"memberID", "55501234"}, {"enrolmentNumber", "EN501"}}),
         Value::object({{"programID", "12"}, {"action", "DELETE"}, {"memberID", "112233"}, {"enrolmentNumber", enrolment}})});
    Value badSecond = leaveBoth;
    badSecond.elementAt(1)->set("enrolmentNumber", "EN0");
    // The first item is valid by itself, so finding two memberships afterwards proves that nothing
    // was applied before the second item failed.
    EXPECT_EQ(enrol(badSecond).code(), "1024");
    EXPECT_EQ(memberships().size(), 2u);
    EXPECT_EQ(enrol(leaveBoth).code(), "9000");
    EXPECT_TRUE(memberships().empty());
}

TEST_F(LoyaltyOnTheDoubleTest, BusinessSearchFindsSaleUnitsNearThePosition) {
    kesto::DeviceLocationState::setShared(std::make_shared<Torggata>());
    auto answer = search("kaffe");
    EXPECT_EQ(answer.record.endpointKey, "/p2bMobileWebService/saleUnit/searchWithLocation");
    // Coordinates travel as text with six decimals: 59.915 becomes "59.915000" and 10.75 becomes
    // "10.750000".
    EXPECT_TRUE(goldenBody(answer, R"({"tokenID":"{T}","pageInfo":{"startIndex":"1","endIndex":"25"},)"
                                   R"("searchString":"kaffe","locationInfo":{"latitude":"59.915000","longitude":"10.750000"}})"));
    ASSERT_EQ(answer.reply.find("responseInfo")->find("responseCode")->describe(), "9000");
    const Value& found = *answer.reply.find("result");
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.elementAt(0)->find("saleUnitName")->describe(), "Fjellkaffe Torggata");
    EXPECT_EQ(found.elementAt(0)->find("distance")->describe(), "87");

    // Without a text: every unit, nearest first.
    answer = search("");
    // A vector keeps the reply's order, which is part of what is checked.
    std::vector<std::string> names;
    for (const auto& unit : answer.reply.find("result")->elements()) names.push_back(unit.find("saleUnitId")->describe());
    EXPECT_EQ(names, (std::vector<std::string>{"8001", "8002", "8003"}));

    // Without a position: found by text alone, with no distance.
    kesto::DeviceLocationState::setShared(nullptr);
    answer = search("bakeri");
    ASSERT_EQ(answer.reply.find("result")->count(), 1u);
    // The key is absent without a position; a distance of "0" would claim the unit is right here.
    EXPECT_FALSE(answer.reply.find("result")->elementAt(0)->contains("distance"));
}

}  // namespace
