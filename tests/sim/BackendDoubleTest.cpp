// The back-end double's core: the endpoint table refuses keys the app's
// endpoint list does not have, the world comes from its fixture (and a broken
// fixture is refused), and the record of requests keeps only the most recent.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/testing/TemporaryFolder.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/EndpointTable.h"
#include "sim/server/RecentRecords.h"
#include "sim/server/World.h"

namespace {

using kesto::sim::BackendDouble;
using kesto::sim::EndpointCall;
using kesto::sim::EndpointTable;
using kesto::sim::World;

TEST(BackendDoubleTest, EndpointTableTakesOnlyKeysOfTheEndpointListOnce) {
    EndpointTable table;
    // One valid handler serves every call, so a refusal below can only be due to the key.
    auto answer = [](EndpointCall&) { return EndpointCall::success(); };
    // The key lacks the _URL ending that the double's own key for this endpoint has. A near miss
    // throws at registration instead of leaving a handler that no request would reach.
    EXPECT_THROW(table.add("OPEN_CHANNEL_FOR_DHA", answer), std::invalid_argument);  // misspelled
    EXPECT_THROW(table.add("", answer), std::invalid_argument);
    table.add("GENERATE_OTP_URL", answer);
    EXPECT_THROW(table.add("GENERATE_OTP_URL", answer), std::invalid_argument);
    EXPECT_NE(table.find("GENERATE_OTP_URL"), nullptr);
    // Looking up a key that has no handler gives null and does not throw, unlike adding a bad one.
    EXPECT_EQ(table.find("VALIDATE_OTP_URL"), nullptr);

    // The double's own table holds at least the session area's endpoints.
    BackendDouble backend(kesto::sim::DiffieHellmanGroup::modp768());
    const auto handled = backend.handledEndpoints();
    // Only the presence of these keys is checked, not the full list, so new endpoints can be added
    // to the double without changing this test.
    for (const char* key : {"FINALIZE_CHANNEL_FOR_DHA_URL", "GET_CONFIG_PARAMETERS_URL", "LOGIN_P2P_USER_URL",
                            "LOGOUT_P2P_URL", "OPEN_CHANNEL_FOR_DHA_URL", "REQUEST_UNAUTHORIZED_TOKEN_URL"})
        EXPECT_NE(std::find(handled.begin(), handled.end(), key), handled.end()) << key;
    // A path without a handler is not found (every listed endpoint has one now).
    EXPECT_EQ(backend.handle("/p2pMobileWebService/login/noSuchCall", "{}").status, 404);
}

TEST(BackendDoubleTest, LiteralPathsAreHandledUnderTheirOwnPath) {
    EndpointTable table;
    auto answer = [](EndpointCall&) { return EndpointCall::success(); };
    // A path added this way serves as its own key, which is what keyForRequestPath returns for it
    // below.
    table.addPath("/p2bMobileWebService/v1/payment/p2b/approve", answer);
    EXPECT_THROW(table.addPath("/p2bMobileWebService/v1/payment/p2b/approve", answer), std::invalid_argument);
    // This path has not been added before, so it is refused for where it lies and not as a
    // duplicate.
    EXPECT_THROW(table.addPath("/elsewhere/v1/payment", answer), std::invalid_argument);
    EXPECT_EQ(table.keyForRequestPath("/p2bMobileWebService/v1/payment/p2b/approve"),
              "/p2bMobileWebService/v1/payment/p2b/approve");
    // No handler was added for this endpoint here, yet its key is found: the mapping from path to
    // key does not depend on the handlers.
    EXPECT_EQ(table.keyForRequestPath("/p2pMobileWebService/login/generateOTP"), "GENERATE_OTP_URL");
    // An unknown path gives an empty key, not an exception, even when it differs from a known one
    // only in its last part.
    EXPECT_EQ(table.keyForRequestPath("/p2bMobileWebService/v1/payment/p2b/reject"), "");
}

TEST(BackendDoubleTest, WorldComesFromItsFixture) {
    const World world = World::fromFixture(World::standardFixture());
    ASSERT_NE(world.customerWithMobileNumber("98765432"), nullptr);
    EXPECT_EQ(world.customerWithMobileNumber("98765432")->pin, "1357");
    EXPECT_EQ(world.customerWithMobileNumber("91234567"), nullptr);
    EXPECT_EQ(world.configuration.get("inactiveTimeOutPeriod")->intValue(), 5);
    EXPECT_FALSE(world.configuration.contains("errorCode"));
    // Channels come from requests, not from the standard fixture, so a fresh world starts with
    // none open.
    EXPECT_TRUE(world.session.channels.empty());
    EXPECT_TRUE(BackendDouble::defaultConfiguration() == world.configuration);

    // The customer added last wins, so a test can change one the fixture has.
    World changed = world;
    // Changes a copy, leaving the loaded world as it was. The number now appears twice, and the
    // lookup must return the later entry with pin 2468, not the fixture's 1357.
    changed.customers.push_back({"98765432", "2468", ""});
    EXPECT_EQ(changed.customerWithMobileNumber("98765432")->pin, "2468");

    platform::testing::TemporaryFolder folder("kesto-world");
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not JSON", "customers: none"},
        {"not an object", "[1, 2]"},
        {"configuration not an object", R"({"configuration": []})"},
        {"customers not an array", R"({"customers": {"mobileNumber": "1"}})"},
        {"customer without a number", R"({"customers": [{"pin": "1"}]})"},
        {"pin not text", R"({"customers": [{"mobileNumber": "1", "pin": 1234}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.path() / (std::string(c.name) + ".json");
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before fromFixture reads it. With a null text nothing is created and the path stays
        // missing.
        if (c.text) std::ofstream(file) << c.text;
        EXPECT_THROW(World::fromFixture(file), std::runtime_error);
    }
    // An object without any section is accepted: sections may be left out, while one that is
    // present must have the right form.
    const auto empty = folder.path() / "empty.json";
    std::ofstream(empty) << "{}";
    EXPECT_TRUE(World::fromFixture(empty).customers.empty());
}

TEST(BackendDoubleTest, OnlyTheMostRecentRequestsAreKept) {
    kesto::sim::RecentRecords<int> recent(3);
    // Five entries against a limit of three: 1 and 2 fall out, which leaves 3, 4, 5 and a dropped
    // count of 2.
    for (int i = 1; i <= 5; ++i) recent.add(i);
    EXPECT_EQ(recent.list(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(recent.dropped(), 2u);
    // Lowering the limit trims at once, without waiting for the next add: of 3, 4, 5 only 5 is
    // left.
    recent.setLimit(1);
    EXPECT_EQ(recent.list(), (std::vector<int>{5}));
    recent.setLimit(0);  // at least the last one stays
    recent.add(6);
    // A limit of 0 works like 1 here, so 6 is kept and pushes out 5.
    EXPECT_EQ(recent.list(), (std::vector<int>{6}));

    BackendDouble backend(kesto::sim::DiffieHellmanGroup::modp768());
    EXPECT_EQ(backend.recordLimit(), kesto::sim::RecentRecords<BackendDouble::Record>::kDefaultLimit);
    backend.setRecordLimit(2);
    const std::string open = "/p2pMobileWebService/utility/openChannelForDHA";
    for (const char* device : {"D1", "D2", "D3"})
        backend.handle(open, std::string(R"({"deviceID":")") + device + "\"}");
    // A request no handler takes is recorded too. It is the fourth, so with a limit of two only
    // D3's request and this one remain.
    backend.handle("/p2pMobileWebService/no/such", "{}");
    const auto records = backend.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].body, R"({"deviceID":"D3"})");
    EXPECT_EQ(records[1].path, "/p2pMobileWebService/no/such");
    // The keys follow the kept records, oldest first: D1 and D2 are gone from here as well, and
    // the unknown path shows as an empty key.
    EXPECT_EQ(backend.endpointKeys(), (std::vector<std::string>{"OPEN_CHANNEL_FOR_DHA_URL", ""}));
    // Dropping old records forgets nothing of the world: every channel is open.
    for (const char* device : {"D1", "D2", "D3"}) {
        bool open = false;
        // The world is reached through a callback, so the answer is carried out in the captured
        // flag. This flag hides the path string of the same name declared above.
        backend.withWorld([&](World& world) { open = world.session.channels.count(device) == 1; });
        EXPECT_TRUE(open) << device;
    }
}

}  // namespace
