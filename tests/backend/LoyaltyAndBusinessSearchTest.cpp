// The loyalty and business-search clients on the merchant service: exact
// bodies and addresses, the sale-unit search's location rules, the token
// headers of the transaction page, the network gate, and the calls that must
// send nothing.
#include <gtest/gtest.h>

#include "backend/loyalty/DeviceLocationState.h"
#include "backend/loyalty/LoyaltyWebAcessBL.h"
#include "backend/loyalty/P2BSearchUserWebAcess.h"
#include "EndpointTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::DeviceLocationState;
using kesto::LoyaltyWebAcessBL;
using kesto::P2BSearchUserWebAcess;
using kesto::Text;
using platform::Value;

using kesto::testing::t;

// Starts out as a device that allows its position to be used. The fields are public so that a test
// can change them between two searches without installing a new object.
class FakeLocation : public DeviceLocationState {
public:
    Coordinate coordinate{59.913868, 10.752245};
    bool enabled = true;
    // The values follow the platform's authorisation status: 0 not determined, 2 denied, 3 always,
    // 4 while in use.
    int status = 4;
    Coordinate currentCoordinate() const override { return coordinate; }
    bool locationServicesEnabled() const override { return enabled; }
    int authorizationStatus() const override { return status; }
};

// Without an enrolment number the key is left out altogether instead of being sent empty, as the
// body expected for enrolling shows. The bodies are compared as text, so the order of the keys
// here matters too.
Value entry(const char* programme, const char* action, const char* member, const char* enrolment) {
    Value object = Value::object({{"programID", programme}, {"action", action}, {"memberID", member}});
    if (enrolment) object.set("enrolmentNumber", enrolment);
    return object;
}

class LoyaltyAndBusinessSearchTest : public kesto::testing::EndpointTest {
protected:
    // The fixture and the shared slot hold the same object, so a test that changes `location`
    // changes what the client reads on its next search.
    void SetUp() override {
        EndpointTest::SetUp();
        location = std::make_shared<FakeLocation>();
        DeviceLocationState::setShared(location);
    }
    // The slot is shared by the whole process and has to be emptied, or the next test would search
    // from this test's position.
    void TearDown() override {
        DeviceLocationState::setShared(nullptr);
        EndpointTest::TearDown();
    }

    // Goes through `sent`, so each search uses a fresh service object and also fails if it does
    // not send exactly one request. The page is fixed at 0 to 20, which leaves the text and the
    // position as the only things that vary.
    std::string search(const Text& text) {
        return sent<P2BSearchUserWebAcess>([&](auto& s) {
                   s.callWebserviceForP2bSearchBusinessunit(text, t("0"), t("20"),
                                                            std::string(kP2B) + "saleUnit/searchWithLocation", nullptr);
               })
            .body;
    }

    std::shared_ptr<FakeLocation> location;
};

TEST_F(LoyaltyAndBusinessSearchTest, LoyaltyCallsGoToTheMerchantService) {
    // The calls get a null completion here and in the tests below where only the request matters,
    // so the clients have to put up with having no one to answer.
    const auto list = sent<LoyaltyWebAcessBL>([](auto& s) { s.retriveAllLoyaltyListForUsercompletionBlock(nullptr); });
    EXPECT_EQ(list.url, std::string(kP2B) + "loyalty/getUserLoyalty");
    EXPECT_EQ(list.body, R"({"tokenID":"T1"})");

    // Enrolling and leaving share one address and differ only in the action inside each entry. An
    // empty list is still a valid request and is sent as an empty array.
    struct Case {
        const char* name;
        Value entries;
        std::string body;
    } cases[] = {
        {"enrol", Value::array({entry("7", "ADD", "M1", nullptr)}),
         R"({"tokenID":"T1","enrolledLoyalty":[{"programID":"7","action":"ADD","memberID":"M1"}]})"},
        {"leave two at once", Value::array({entry("7", "DELETE", "M1", "E1"), entry("8", "DELETE", "M2", "E2")}),
         R"({"tokenID":"T1","enrolledLoyalty":[{"programID":"7","action":"DELETE","memberID":"M1","enrolmentNumber":"E1"},)"
         R"({"programID":"8","action":"DELETE","memberID":"M2","enrolmentNumber":"E2"}]})"},
        {"empty list", Value::array(), R"({"tokenID":"T1","enrolledLoyalty":[]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto request =
            sent<LoyaltyWebAcessBL>([&](auto& s) { s.addUpdateDeleteLoyaltyForUser(c.entries, nullptr); });
        EXPECT_EQ(request.url, std::string(kP2B) + "loyalty/enrollLoyaltyDetails");
        EXPECT_EQ(request.body, c.body);
    }
}

// The position counts only when location services are on, the status is 3 or 4, the coordinate is
// valid and neither part of it is zero. Failing any of these, the search is still sent, with both
// fields present but empty.
TEST_F(LoyaltyAndBusinessSearchTest, SearchSendsThePositionOnlyWhenItCounts) {
    // Both endings also close the body's outer brace, so they can only be appended last.
    const std::string located = R"("locationInfo":{"latitude":"59.913868","longitude":"10.752245"}})";
    const std::string unlocated = R"("locationInfo":{"latitude":"","longitude":""}})";
    // Coordinates travel as strings with six decimals, so -33.8688 becomes "-33.868800". A single
    // zero is enough to drop the position: latitude 0.0 with longitude 10.752245 is sent as empty.
    // Latitude 91.0 fails because it lies beyond 90.
    struct Case {
        const char* name;
        DeviceLocationState::Coordinate coordinate;
        bool enabled;
        int status;
        std::string locationInfo;
    } cases[] = {
        {"while in use", {59.913868, 10.752245}, true, 4, located},
        {"always", {59.913868, 10.752245}, true, 3, located},
        {"south and west", {-33.8688, -151.2093}, true, 4,
         R"("locationInfo":{"latitude":"-33.868800","longitude":"-151.209300"}})"},
        {"on the equator", {0.0, 10.752245}, true, 4, unlocated},
        {"on the prime meridian", {51.4779, 0.0}, true, 4, unlocated},
        {"not a coordinate", {91.0, 10.0}, true, 4, unlocated},
        {"services off", {59.913868, 10.752245}, false, 4, unlocated},
        {"denied", {59.913868, 10.752245}, true, 2, unlocated},
        {"not asked yet", {59.913868, 10.752245}, true, 0, unlocated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        location->coordinate = c.coordinate;
        location->enabled = c.enabled;
        location->status = c.status;
        EXPECT_EQ(search(t("Kaffe")),
                  R"({"tokenID":"T1","pageInfo":{"startIndex":"0","endIndex":"20"},"searchString":"Kaffe",)" +
                      c.locationInfo);
    }

    // Search text only when there is one.
    location->coordinate = {59.913868, 10.752245};
    location->enabled = true;
    // The last case above left the status at 0. Without this line the searches below would send no
    // position and miss their expected ending.
    location->status = 4;
    EXPECT_EQ(search(t("")), R"({"tokenID":"T1","pageInfo":{"startIndex":"0","endIndex":"20"},)" + located);
    EXPECT_EQ(search(std::nullopt), R"({"tokenID":"T1","pageInfo":{"startIndex":"0","endIndex":"20"},)" + located);
    // One letter is enough for the text to be sent; the client sets no minimum length.
    EXPECT_EQ(search(t("K")),
              R"({"tokenID":"T1","pageInfo":{"startIndex":"0","endIndex":"20"},"searchString":"K",)" + located);

    // No location state installed: no permission, no position.
    DeviceLocationState::setShared(nullptr);
    // Asked on a service directly, since the body alone would not tell a refused permission from
    // an unusable coordinate.
    EXPECT_FALSE(std::make_shared<P2BSearchUserWebAcess>()->checkLocationPermission());
    EXPECT_EQ(search(t("K")),
              R"({"tokenID":"T1","pageInfo":{"startIndex":"0","endIndex":"20"},"searchString":"K",)" + unlocated);
}

// For these calls the caller hands in the complete address, so any path will do; the page request
// below checks that it is used unchanged.
TEST_F(LoyaltyAndBusinessSearchTest, CallsWithoutACallerKeepTheirBodies) {
    const std::string address = std::string(kP2B) + "x";
    // A single number goes in, but the body carries it as an array with one element.
    const auto number =
        sent<P2BSearchUserWebAcess>([&](auto& s) { s.callWebserviceForSearchP2P(t("91234567"), address, nullptr); });
    EXPECT_EQ(number.body, R"({"tokenID":"T1","searchMobileNumbers":["91234567"]})");
    EXPECT_EQ(sent<P2BSearchUserWebAcess>([&](auto& s) { s.refreshp2b(address, nullptr); }).body, R"({"tokenID":"T1"})");
    EXPECT_EQ(sent<P2BSearchUserWebAcess>([&](auto& s) { s.getTransactionDetail(t("TX1"), address, nullptr); }).body,
              R"({"tokenID":"T1","transactionId":"TX1"})");

    // Unlike the other calls here, the transaction page carries the token in the Authorization
    // header, and its body has no tokenID. The whole body is compared, so a token sent in both
    // places would fail.
    const auto page = sent<P2BSearchUserWebAcess>(
        [&](auto& s) { s.callWebserviceForPaginationP2BListOfTransaction(t("0"), t("10"), address, nullptr); });
    EXPECT_EQ(page.url, address);
    EXPECT_EQ(page.body, R"({"pageInfo":{"startIndex":"0","endIndex":"10"}})");
    EXPECT_EQ(page.request.valueForHeader("Authorization"), "Token T1");
    EXPECT_EQ(page.request.valueForHeader("Accept-Language"), "nb");
    EXPECT_EQ(page.request.valueForHeader("Content-Type"), "application/json; charset=UTF-8");
}

TEST_F(LoyaltyAndBusinessSearchTest, NoLoaderAndNothingSentOffline) {
    // A completed call that leaves no loader event shows that the list is fetched without the
    // loader. `loaderEvents` clears older events first, so nothing from the set-up can count.
    EXPECT_TRUE(loaderEvents<LoyaltyWebAcessBL>([](auto& s) { s.retriveAllLoyaltyListForUsercompletionBlock(nullptr); })
                    .empty());
    expectOfflineAnswer<LoyaltyWebAcessBL>(
        [](auto& s, auto done) { s.retriveAllLoyaltyListForUsercompletionBlock(std::move(done)); });
    // The address is a mere filler: offline, the call ends before any request is made.
    expectOfflineAnswer<P2BSearchUserWebAcess>([](auto& s, auto done) {
        s.callWebserviceForP2bSearchBusinessunit(t("K"), t("0"), t("20"), "https://h/x", std::move(done));
    });
}

// The first group of calls lacks a usable argument, the second lacks the session token. Either way
// the caller must still hear of it, once and on a later turn.
TEST_F(LoyaltyAndBusinessSearchTest, CallsThatCannotBuildTheirBodySendNothing) {
    using SearchCall = std::function<void(P2BSearchUserWebAcess&, kesto::ConnectionUtility::Completion)>;
    // The entry is a single object and not wrapped in an array. That is refused, whereas the empty
    // array in the earlier test is sent.
    expectRefused<LoyaltyWebAcessBL>(
        [](auto& s, auto done) { s.addUpdateDeleteLoyaltyForUser(entry("7", "ADD", "M1", nullptr), std::move(done)); });
    // Each call lacks one required value: the end of the page twice, then the number and the
    // transaction id. The shared function type is needed because every lambda has a type of its
    // own and could not otherwise stand in one array.
    const SearchCall cases[] = {
        [](auto& s, auto done) { s.callWebserviceForP2bSearchBusinessunit(t("K"), std::nullopt, t("20"), "u", std::move(done)); },
        [](auto& s, auto done) { s.callWebserviceForPaginationP2BListOfTransaction(t("0"), std::nullopt, "u", std::move(done)); },
        [](auto& s, auto done) { s.callWebserviceForSearchP2P(std::nullopt, "u", std::move(done)); },
        [](auto& s, auto done) { s.getTransactionDetail(std::nullopt, "u", std::move(done)); },
    };
    for (const auto& call : cases) expectRefused<P2BSearchUserWebAcess>(call);

    // Comes last because the token stays away for the rest of the test; the next set-up puts T1
    // back. The arguments below are complete, so the missing token is the only ground for refusal,
    // also for the transaction page, which would send it in a header.
    kesto::Utils::setDeviceTokenId(std::nullopt);
    expectRefused<LoyaltyWebAcessBL>(
        [](auto& s, auto done) { s.retriveAllLoyaltyListForUsercompletionBlock(std::move(done)); });
    expectRefused<P2BSearchUserWebAcess>(
        [](auto& s, auto done) { s.callWebserviceForPaginationP2BListOfTransaction(t("0"), t("1"), "u", std::move(done)); });
    expectRefused<P2BSearchUserWebAcess>([](auto& s, auto done) {
        s.callWebserviceForP2bSearchBusinessunit(t("K"), t("0"), t("20"), "u", std::move(done));
    });
}

}  // namespace
