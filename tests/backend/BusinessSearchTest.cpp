// The business search's pages, distances, failures and the search typed
// while a page is still out.
#include <gtest/gtest.h>

#include <any>

#include "backend/loyalty/P2BSearchBusinessUnitBL.h"
#include "EndpointTestSupport.h"

namespace {

using kesto::BusinessSearchSection;
using kesto::P2BSearchBusinessUnitBL;
using platform::testing::FakeReply;

// Builds a successful reply with count entries numbered upwards from first, so page(26, 10) ends
// with "Pizza 35". The number doubles as serial number, sale unit id and distance. A count of 0
// gives an empty result list under the success code, not a failure.
std::string page(int first, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        if (i) result += ",";
        const std::string n = std::to_string(first + i);
        result += R"({"companyName":"Pizza AS","saleUnitName":"Pizza )" + n + R"(","serialNumber":")" + n +
                  R"(","saleUnitId":")" + n + R"(","distance":)" + n + "}";
    }
    return R"({"responseInfo":{"responseCode":"9000"},"result":[)" + result + "]}";
}

class BusinessSearchTest : public kesto::testing::EndpointTest {
protected:
    void SetUp() override {
        // Comes first because the fake transport and the environment belong to the base fixture.
        EndpointTest::SetUp();
        search = std::make_shared<P2BSearchBusinessUnitBL>();
    }

    // Sets the text (a new search resets the window and the list) and asks for a page.
    void ask(const std::string& text, bool newSearch) {
        search->strSearchUnit = text;
        if (newSearch) {
            search->intStartIndex = 1;
            search->intEndIndex = 25;
            search->arrAllP2brasactionList.clear();
        }
        search->callWebserviceGetAllSearchUnitPaginationSearchTextwithBlock(
            [this](const std::any& answer, int32_t code, int32_t tag) {
                ++answers;
                // Each answer in these tests carries code 0, the failures included. A caller
                // therefore recognises an empty or failed search by the section it gets, not by
                // the code.
                EXPECT_EQ(code, 0);
                EXPECT_EQ(tag, 1529);
                // An answer without an object means there is nothing new to show and becomes an
                // empty last. any_cast throws for any other type, so a changed payload type is
                // noticed at once.
                last = answer.has_value() ? std::optional(std::any_cast<BusinessSearchSection>(answer)) : std::nullopt;
            });
    }
    // Needs at least one request to have been sent, since back() on an empty list is undefined.
    std::string lastBody() const {
        const auto& body = fake->requests().back().body;
        return std::string(body.begin(), body.end());
    }

    std::shared_ptr<P2BSearchBusinessUnitBL> search;
    int answers = 0;
    std::optional<BusinessSearchSection> last;
};

// The start moves on by the number of entries received and the end is the new start plus 25. After
// 25 entries 1 becomes 26 and the end 51; after 10 more they are 36 and 61.
TEST_F(BusinessSearchTest, PagesAccumulateAndMoveTheWindow) {
    fake->setDefaultReply(FakeReply::body(200, page(1, 25)));
    ask("piz", true);
    env.run();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->businesses.size(), 25u);
    EXPECT_EQ(search->intStartIndex, 26);
    EXPECT_EQ(search->intEndIndex, 51);
    EXPECT_NE(lastBody().find(R"("pageInfo":{"startIndex":"1","endIndex":"25"},"searchString":"piz")"), std::string::npos)
        << lastBody();

    fake->setDefaultReply(FakeReply::body(200, page(26, 10)));
    ask("piz", false);
    env.run();
    EXPECT_NE(lastBody().find(R"("startIndex":"26","endIndex":"51")"), std::string::npos);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->businesses.size(), 35u);
    EXPECT_EQ(last->businesses.back()->saleUnitName, "Pizza 35");
    EXPECT_EQ(last->businesses.back()->enumTypeOfMerchant, kesto::MerchantType::till);
    EXPECT_EQ(search->intStartIndex, 36);
    EXPECT_EQ(search->intEndIndex, 61);

    // An empty later page: nothing to show, the list stays.
    fake->setDefaultReply(FakeReply::body(200, page(0, 0)));
    ask("piz", false);
    env.run();
    EXPECT_EQ(answers, 3);
    EXPECT_FALSE(last);
    EXPECT_EQ(search->arrAllP2brasactionList.size(), 35u);

    // An empty first page: the no-result marker.
    ask("xyz", true);
    env.run();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isNoRecord());
    EXPECT_EQ(last->key, platform::Resources::main().text("COMPANY_ORGANI"));
}

// Below 1000 the metres are shown as given, with a decimal comma. From 1000 on they become
// kilometres with two decimals and a point: 1523 / 1000 is 1.523, shown as 1.52 km.
TEST_F(BusinessSearchTest, DistancesAsTheListShowsThem) {
    const struct {
        const char* metres;
        const char* shown;
    } cases[] = {{"12.5", "12,5 m"}, {"523.5", "523,5 m"}, {"999", "999 m"}, {"1000", "1.00 km"},
                 {"1523", "1.52 km"}, {"0", "0 m"}};
    for (const auto& c : cases) EXPECT_EQ(P2BSearchBusinessUnitBL::distanceText(c.metres), c.shown) << c.metres;

    // An entry with a missing distance, a null name and the text "<null>" must give empty strings,
    // so that no null form reaches the list.
    const auto withoutDistance = P2BSearchBusinessUnitBL::merchantFromEntry(platform::Value::object(
        {{"saleUnitName", "Kafé"}, {"companyName", platform::Value()}, {"serialNumber", "<null>"},
         {"imageLogo", platform::Value::object({{"logoId", 301}, {"updatedOn", "01.02.2026 09:00:00:000"}})}}));
    EXPECT_EQ(withoutDistance->distance, "");
    EXPECT_EQ(withoutDistance->companyName, "");
    EXPECT_EQ(withoutDistance->serialNumber, "");
    EXPECT_EQ(withoutDistance->merchantImage.logoId, 301);
    EXPECT_EQ(withoutDistance->merchantImage.logoUrl, "301/01022026090000000") << "the logo id and the time stamp's digits";
}

TEST_F(BusinessSearchTest, EveryFailureEndsInTheNoResultSection) {
    const struct {
        const char* name;
        FakeReply reply;
    } cases[] = {
        {"server error", FakeReply::body(500, "oops")},
        {"not JSON", FakeReply::body(200, "<html>")},
        {"service code", FakeReply::body(200, R"({"responseInfo":{"responseCode":"7000"},"result":null})")},
        {"no envelope", FakeReply::body(200, R"({"result":[]})")},
        {"transport failure", FakeReply::failure(-1004)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers = 0;
        fake->setDefaultReply(c.reply);
        // A list left from an earlier search is replaced by the marker.
        search->arrAllP2brasactionList.push_back(std::make_shared<kesto::P2BMerchantInfo>());
        ask("piz", false);
        env.run();
        EXPECT_EQ(answers, 1);
        ASSERT_TRUE(last);
        EXPECT_TRUE(last->isNoRecord());
        EXPECT_FALSE(search->isBusy()) << "the next search can go";
    }
}

TEST_F(BusinessSearchTest, ASearchTypedWhileOneRunsIsSearchedWhenItEnds) {
    FakeReply held = FakeReply::body(200, page(1, 3));
    // A held reply stays pending until releaseHeld(), which keeps the first search running while
    // the second text is typed.
    held.held = true;
    fake->setDefaultReply(held);
    ask("pi", true);
    env.run();
    ask("piz", true);
    env.run();
    ASSERT_EQ(fake->requests().size(), 1u) << "one request at a time";

    // Set before the release, because the waiting search is sent as soon as the first one ends and
    // would otherwise be held too.
    fake->setDefaultReply(FakeReply::body(200, page(100, 2)));
    fake->releaseHeld();
    env.run();
    ASSERT_EQ(fake->requests().size(), 2u) << "the latest text is sent when the first ends";
    EXPECT_NE(lastBody().find(R"("searchString":"piz")"), std::string::npos);
    EXPECT_EQ(answers, 1) << "the older text's reply is not shown";
    ASSERT_TRUE(last);
    // Two entries and not five: the three from the older search were not added to the list.
    ASSERT_EQ(last->businesses.size(), 2u);
    EXPECT_EQ(last->businesses[0]->saleUnitName, "Pizza 100");
}

}  // namespace
