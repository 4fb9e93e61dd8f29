// The application business objects: the back-end logout against the double,
// the BankID page address and the push-token upload on the older road, the
// unread counts and the invoice choice on the newer road.

#include <gtest/gtest.h>

#include "../backend/SessionTestSupport.h"
#include "backend/road/ResponseInfo.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "platform/Json.h"
#include "platform/testing/FakeUrlTransport.h"
#include "shell/ApplicationBL.h"
#include "shell/ApplicationBMO.h"

namespace kesto::testing {
namespace {

// The two -1 defaults keep "never answered" apart from an answer with code 0, which means success
// in these tests. The call count lets a test tell one answer from none and from a repeated one.
struct Heard {
    int calls = 0;
    std::any object;
    int32_t code = -1;
    int32_t tag = -1;
};

// The returned block holds a reference to the record, not a copy, so the record must stay alive
// until the run that may call the block has ended. The tests declare it in the same scope as the
// run for that reason.
BaseBO::WebserviceCallback recordInto(Heard& heard) {
    return [&heard](const std::any& object, int32_t code, int32_t tag) {
        ++heard.calls;
        heard.object = object;
        heard.code = code;
        heard.tag = tag;
    };
}

class ApplicationBLTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        // The fixture's customer, logged on with "token-1".
        env.backend->withWorld([](sim::World& world) {
            // Both maps are keyed by the same token: one gives the session its 32-byte data key,
            // the other its customer. A test that is to act as this customer still has to set
            // "token-1" as the device token itself.
            world.session.dataKeys["token-1"] = std::vector<uint8_t>(32, 7);
            world.session.loggedOn["token-1"] = "98765432";
        });
    }
    void TearDown() override { env.tearDown(); }

    // Replaces the double with a scripted transport answering `body`.
    std::shared_ptr<platform::testing::FakeUrlTransport> script(const std::string& body) {
        auto fake = std::make_shared<platform::testing::FakeUrlTransport>();
        fake->setDefaultReply(platform::testing::FakeReply::body(200, body));
        // The transport is set on the class, not on one business object, so it serves whatever is
        // sent from here on. A later call puts another fake in its place, with its own empty
        // request list, so a test that counts requests must keep the fake returned last.
        ConnectionUtility::setTransport(fake);
        return fake;
    }
    // The parse result is dereferenced without a check, so this suits requests whose body is known
    // to be JSON.
    static platform::Value sentBody(const platform::UrlRequest& request) {
        return *platform::Json::read(request.body).value;
    }

    SessionTestEnvironment env;
};

// Runs one logout per token: the known one ends with code 0, the unknown one with the back end's
// 1003. Both must give exactly one answer under the logout tag.
TEST_F(ApplicationBLTest, LogoutAgainstTheDouble) {
    struct Case {
        std::string token;
        int32_t code;
    };
    for (const auto& c : {Case{"token-1", 0}, Case{"unknown", 1003}}) {
        SCOPED_TRACE(c.token);
        Utils::setDeviceTokenId(c.token);
        auto bl = std::make_shared<ApplicationBL>();
        Heard heard;
        bl->logOutApplication(recordInto(heard));
        env.run();
        // An assertion that stops the test, because the code, tag and object below mean nothing
        // unless the block ran.
        ASSERT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.code, c.code);
        EXPECT_EQ(heard.tag, ServiceTag::logOut);
        // The object comes along on success only. It is the business object itself, and the cast
        // below needs the exact type std::shared_ptr<ApplicationBL>, or it throws.
        EXPECT_EQ(heard.object.has_value(), c.code == 0);
        if (c.code == 0) {
            EXPECT_EQ(std::any_cast<std::shared_ptr<ApplicationBL>>(heard.object), bl);
        }
        EXPECT_FALSE(bl->holdsWebAcess()) << "the logout lets its service object go";
    }
}

// The block releases the test's only strong reference while the object is still in the middle of
// answering. The object has to survive its own callback and then go: the weak pointer shows that
// nothing else keeps it alive after the run.
TEST_F(ApplicationBLTest, TheCallerMayDropTheObjectInItsBlock) {
    Utils::setDeviceTokenId("token-1");
    auto bl = std::make_shared<ApplicationBL>();
    std::weak_ptr<ApplicationBL> weak = bl;
    int code = -1;
    bl->logOutApplication([&bl, &code](int answered) {
        code = answered;
        bl.reset();
    });
    env.run();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(weak.expired());
}

TEST_F(ApplicationBLTest, BankIdPageAddress) {
    Utils::setDeviceTokenId("token-1");
    // The number travels enciphered under the session's data key.
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(Bytes(32, 0x5A)));
    // The session token and the random key are set before this, as the number is stored for a
    // request that needs all three.
    Utils::setMobileNumberInKeychain(std::string("91234567"));
    struct Case {
        std::string reply;
        std::string url;
        int32_t code;
    };
    // A 9000 reaches the block as 0, while another code passes unchanged, so 4011 stays 4011. A
    // null address still counts as success and arrives as an empty string, not as an empty object.
    const Case cases[] = {
        {R"({"errorCode":"9000","bankIdURL":"https://bankid.kesto.test/start"})",
         "https://bankid.kesto.test/start", 0},
        {R"({"errorCode":"9000","bankIdURL":null})", "", 0},
        {R"({"errorCode":"4011"})", "", 4011},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto fake = script(c.reply);
        auto bl = std::make_shared<ApplicationBL>();
        Heard heard;
        // The flag is passed on in the request as bankIdMobile, which is checked in the body
        // below.
        bl->getbankidAndbankIdMobileAuthetication(true, recordInto(heard));
        env.run();
        ASSERT_EQ(heard.calls, 1);
        EXPECT_EQ(heard.code, c.code);
        EXPECT_EQ(heard.tag, ServiceTag::bankIdURL);
        // The object is looked at for success only, since the cast to a string would throw on an
        // empty one.
        if (c.code == 0) {
            EXPECT_EQ(std::any_cast<std::string>(heard.object), c.url);
            EXPECT_TRUE(bl->holdsWebAcess()) << "kept until the object goes";
        }
        ASSERT_EQ(fake->requests().size(), 1u);
        EXPECT_NE(fake->requests()[0].url.find("utility/getBankIdURL"), std::string::npos);
        const auto body = sentBody(fake->requests()[0]);
        // Values are compared through their text form, so the JSON boolean true reads as "true".
        EXPECT_EQ(platform::describe(body.find("bankIdMobile")), "true");
        EXPECT_EQ(platform::describe(body.find("devicePlatform")), "iOS");
        EXPECT_TRUE(env.host->eventsStartingWith("showActivityIndicator").empty())
            << "sent without the overlay";
    }
}

// One business object and one record serve both halves. The final count of one therefore also
// shows that the first upload, made without a token, did not answer late.
TEST_F(ApplicationBLTest, PushTokenUpload) {
    auto fake = script(R"({"errorCode":"9000"})");
    // Without a session token nothing is sent and the block is never called.
    Utils::setDeviceTokenId("");
    auto bl = std::make_shared<ApplicationBL>();
    Heard heard;
    bl->updateNotificationToken("push-token", recordInto(heard));
    env.run();
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_EQ(heard.calls, 0);

    Utils::setDeviceTokenId("token-1");
    bl->updateNotificationToken("push-token", recordInto(heard));
    env.run();
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_NE(fake->requests()[0].url.find("login/UpdateNotificationToken"), std::string::npos);
    EXPECT_EQ(platform::describe(sentBody(fake->requests()[0]).find("notificationToken")), "push-token");
    ASSERT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.code, 0);
    EXPECT_EQ(heard.tag, ServiceTag::updateNotificationToken);
    EXPECT_FALSE(bl->holdsWebAcess());
}

// The second value of each pair is the expected number of calls: 0 for the 9000 reply, where the
// block stays silent, and 1 for the 1003 reply. It also decides whether there is a tag to check.
TEST_F(ApplicationBLTest, UnauthenticatedTokenReportsOnlyFailures) {
    for (const auto& [reply, calls] : std::vector<std::pair<std::string, int>>{
             {R"({"errorCode":"9000","tokenID":"new"})", 0}, {R"({"errorCode":"1003"})", 1}}) {
        SCOPED_TRACE(reply);
        script(reply);
        auto bl = std::make_shared<ApplicationBL>();
        Heard heard;
        bl->getunAuthToken(recordInto(heard));
        env.run();
        EXPECT_EQ(heard.calls, calls);
        if (calls) {
            EXPECT_EQ(heard.tag, ServiceTag::unauthorizedToken);
        }
    }
}

// The services are removed after the call is made but before the loop runs, so the answer is still
// outstanding. Running the loop afterwards gives a late answer its chance to appear.
TEST_F(ApplicationBLTest, RemovingTheServicesCancelsTheAnswer) {
    Utils::setDeviceTokenId("token-1");
    auto bl = std::make_shared<ApplicationBL>();
    Heard heard;
    bl->getbankidAndbankIdMobileAuthetication(false, recordInto(heard));
    bl->removeWebServices();
    env.run();
    EXPECT_EQ(heard.calls, 0);
    EXPECT_FALSE(bl->holdsWebAcess());
}

// ---------------------------------------------------------------- the newer road

class ApplicationBMOTest : public ApplicationBLTest {
protected:
    // Runs the fetch to its end and returns the response, or null if the handler never ran, which
    // is why callers assert on it first. The handler refers to locals of this function, so the run
    // has to happen in here. The count is checked with EXPECT because gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::shared_ptr<Response> fetch(const std::shared_ptr<ApplicationBMO>& bmo) {
        std::shared_ptr<Response> heard;
        int calls = 0;
        bmo->fetchUnreadCountForAllTabsWithCompletionHandler([&](const std::shared_ptr<Response>& response) {
            heard = response;
            ++calls;
        });
        env.run();
        EXPECT_EQ(calls, 1);
        return heard;
    }
};

// Three replies go to the same object, so each step starts from the counts the step before has
// left.
TEST_F(ApplicationBMOTest, UnreadCountsMergeWhatTheReplyCarries) {
    Utils::setDeviceTokenId("token-1");
    auto bmo = std::make_shared<ApplicationBMO>();
    auto fake = script(
        R"({"responseInfo":{"responseCode":"9000"},"result":{"peopleUnreadCount":"3","groupUnreadCount":4,"purchaseUnreadCount":"7"}})");
    auto response = fetch(bmo);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isSuccess());
    EXPECT_EQ(bmo->peopleUnreadCount(), std::optional<std::string>("3"));
    EXPECT_EQ(bmo->groupUnreadCount(), std::optional<std::string>("4")) << "a number becomes its text";
    EXPECT_EQ(bmo->purchaseUnreadCount(), std::optional<std::string>("7"));
    // The reply has no field of its own for due payments: the value 7 comes from
    // purchaseUnreadCount.
    EXPECT_EQ(bmo->duePaymentsUnreadCount(), std::optional<std::string>("7"));
    ASSERT_EQ(fake->requests().size(), 1u);
    EXPECT_NE(fake->requests()[0].url.find("profile/getUnreadCounts"), std::string::npos);
    EXPECT_EQ(platform::describe(sentBody(fake->requests()[0]).find("tokenID")), "token-1");

    // Missing and null keep the earlier values.
    script(
        R"({"responseInfo":{"responseCode":"9000"},"result":{"peopleUnreadCount":"0","purchaseUnreadCount":null}})");
    // Only people changes here, from 3 to 0. Group is absent and purchase is null, so they stay at
    // 4 and 7.
    fetch(bmo);
    EXPECT_EQ(bmo->peopleUnreadCount(), std::optional<std::string>("0"));
    EXPECT_EQ(bmo->groupUnreadCount(), std::optional<std::string>("4"));
    EXPECT_EQ(bmo->duePaymentsUnreadCount(), std::optional<std::string>("7"));

    // A failure leaves every count.
    script(R"({"responseInfo":{"responseCode":"1003"}})");
    response = fetch(bmo);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->isSuccess());
    EXPECT_EQ(bmo->peopleUnreadCount(), std::optional<std::string>("0"));
    ConnectionUtility::setTransport(nullptr);
}

// No transport is scripted here, so the answers come from the double's own data and not from a
// fixed body.
TEST_F(ApplicationBMOTest, UnreadCountsAndInvoiceChoiceAgainstTheDouble) {
    Utils::setDeviceTokenId("token-1");
    auto bmo = std::make_shared<ApplicationBMO>();
    auto response = fetch(bmo);
    ASSERT_TRUE(response);
    EXPECT_TRUE(response->isSuccess());
    // The fixture's customer, counted as her lists are: seven unread items in
    // her conversations, no unread group messages, and the due invoices.
    EXPECT_EQ(bmo->peopleUnreadCount(), std::optional<std::string>("7"));
    EXPECT_EQ(bmo->groupUnreadCount(), std::optional<std::string>("0"));
    // Two empty optionals compare equal, so the comparison below would pass with no counts at all
    // without this check.
    ASSERT_TRUE(bmo->duePaymentsUnreadCount());
    EXPECT_EQ(bmo->duePaymentsUnreadCount(), bmo->purchaseUnreadCount());

    std::shared_ptr<ResponseInfo> info;
    bmo->updateReceiveInvoiceStatus(true, [&](const std::shared_ptr<ResponseInfo>& heard) { info = heard; });
    env.run();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isSuccess());

    // A token the double does not know: the counts stay.
    Utils::setDeviceTokenId("unknown");
    response = fetch(bmo);
    ASSERT_TRUE(response);
    EXPECT_FALSE(response->isSuccess());
    EXPECT_EQ(bmo->peopleUnreadCount(), std::optional<std::string>("7"));
}

// The choice travels in the address, so opting in asks for profile/invoice/true and opting out for
// profile/invoice/false.
TEST_F(ApplicationBMOTest, InvoiceChoice) {
    Utils::setDeviceTokenId("token-1");
    auto bmo = std::make_shared<ApplicationBMO>();
    for (const bool optIn : {true, false}) {
        // A new fake for each round keeps the request count at one per choice. The result pointer
        // also starts empty each time, so an answer from the first round cannot pass for the
        // second.
        auto fake = script(R"({"responseInfo":{"responseCode":"9000","responseMessage":"ok"}})");
        std::shared_ptr<ResponseInfo> info;
        bmo->updateReceiveInvoiceStatus(optIn,
                                        [&](const std::shared_ptr<ResponseInfo>& heard) { info = heard; });
        env.run();
        ASSERT_TRUE(info);
        EXPECT_TRUE(info->isSuccess());
        ASSERT_EQ(fake->requests().size(), 1u);
        EXPECT_NE(fake->requests()[0].url.find(std::string("profile/invoice/") + (optIn ? "true" : "false")),
                  std::string::npos);
    }
    ConnectionUtility::setTransport(nullptr);
}

}  // namespace
}  // namespace kesto::testing
