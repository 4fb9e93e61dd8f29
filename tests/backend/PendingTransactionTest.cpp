// The pending-transaction call: the request it sends, the BankID flag read
// from the list (any element that needs BankID counts), what its block hears
// on success and failure, and cancelling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EndpointTestSupport.h"
#include "backend/p2p/PaymentServiceAccess.h"
#include "backend/p2p/PendingTransactionBL.h"

namespace {

using kesto::BaseBO;
using kesto::PaymentServiceAccess;
using kesto::PendingTransactionBL;
using platform::testing::FakeReply;

// googletest builds a new fixture for each test, so the flag and the kept service object in
// `pending` start fresh every time. Within one test they carry over from call to call, which
// several tests rely on.
class PendingTransactionTest : public kesto::testing::EndpointTest {
protected:
    std::string url() const { return std::string(kP2P) + "payment/getReceivePendingTransaction"; }

    // Runs one call answered by `reply`; answers what its block heard.
    std::vector<std::string> call(const FakeReply& reply) {
        // The block writes into the local vector by reference, so env.run() has to deliver the
        // answer before the function returns.
        fake->setDefaultReply(reply);
        std::vector<std::string> heard;
        pending->callPendingTransactionWithBlock(record(heard));
        env.run();
        return heard;
    }
    // The returned block keeps a reference to `heard`, so the vector must outlive the call it is
    // handed to. One entry is written per answer, which lets a test check the number of answers
    // along with their content.
    static BaseBO::WebserviceCallback record(std::vector<std::string>& heard) {
        return [&heard](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
            // An answer without an object, with code 0 and tag 1558, becomes "nil 0 1558".
            heard.push_back(std::string(object.has_value() ? "object " : "nil ") + std::to_string(code) +
                            " " + std::to_string(tag));
        };
    }

    // Held by shared_ptr so that a test can drop the owner in mid-call and watch through a
    // weak_ptr whether it really goes.
    std::shared_ptr<PendingTransactionBL> pending = std::make_shared<PendingTransactionBL>();
};

TEST_F(PendingTransactionTest, SendsTheTokenWithoutTheLoader) {
    // These two calls go straight to the service class with a null block, since only the loader
    // events and the request matter here.
    const auto events =
        loaderEvents<PaymentServiceAccess>([](auto& s) { s.getReceivePendingTransactionWithBlock(nullptr); });
    EXPECT_TRUE(events.empty());
    const auto request =
        sent<PaymentServiceAccess>([](auto& s) { s.getReceivePendingTransactionWithBlock(nullptr); });
    EXPECT_EQ(request.url, url());
    EXPECT_EQ(request.body, R"({"tokenID":"T1"})");
    EXPECT_EQ(request.request.method, "POST");
}

TEST_F(PendingTransactionTest, AnyElementThatNeedsBankIdSetsTheFlag) {
    struct Case {
        const char* name;
        const char* list;  // the value of "lstTransactionDTO"; nullptr: no list
        bool flag;
    } cases[] = {
        {"needed first, then not", R"([{"isBankIDRequired":true},{"isBankIDRequired":false}])", true},
        {"needed last", R"([{"isBankIDRequired":false},{"isBankIDRequired":true}])", true},
        {"needed in the middle",
         R"([{"isBankIDRequired":false},{"isBankIDRequired":true},{"isBankIDRequired":false}])", true},
        {"none needs it", R"([{"isBankIDRequired":false},{"isBankIDRequired":false}])", false},
        {"one that needs it", R"([{"isBankIDRequired":true}])", true},
        {"as text", R"([{"isBankIDRequired":"true"}])", true},
        {"as a number", R"([{"isBankIDRequired":1}])", true},
        {"null", R"([{"isBankIDRequired":null}])", false},
        {"no key", R"([{"amount":"100"}])", false},
        {"an element that is no dictionary", R"(["x",{"isBankIDRequired":false}])", false},
        {"empty list", "[]", false},
        {"null list", "null", false},
        {"list that is a dictionary", R"({"isBankIDRequired":true})", false},
        {"no list", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the opposite value makes an answer that leaves the flag alone fail. A case
        // that expects false begins at true, so the empty, null and absent lists must actively
        // clear it.
        pending->setIsBankIdRequiredForPeningTransaction(!c.flag);  // every answer sets it afresh
        std::string body = R"({"errorCode":"9000")";
        // The list goes in as raw JSON, so any shape can be tried: "[]" gives
        // {"errorCode":"9000","lstTransactionDTO":[]}, while nullptr leaves the key out
        // altogether.
        if (c.list) body += std::string(R"(,"lstTransactionDTO":)") + c.list;
        body += "}";
        // The server's 9000 reaches the block as 0, and no object comes with it; the flag is the
        // only result to read afterwards.
        EXPECT_EQ(call(FakeReply::body(200, body)), std::vector<std::string>{"nil 0 1558"});
        EXPECT_EQ(pending->isBankIdRequiredForPeningTransaction(), c.flag);
    }
}

TEST_F(PendingTransactionTest, FailuresReachTheBlockAndKeepTheFlag) {
    struct Case {
        const char* name;
        FakeReply reply;
        // The code heard depends on where the call fails. HTTP 500 wins over the 9000 in its body,
        // -1004 turns into 12345678 while -1001 passes through unchanged, and a 200 that does not
        // parse gives 8787.
        std::string heard;
    } cases[] = {
        {"session ended elsewhere", FakeReply::body(200, R"({"errorCode":"1031","lstTransactionDTO":[]})"),
         "nil 1031 1558"},
        {"server error", FakeReply::body(500, R"({"errorCode":"9000"})"), "nil 500 1558"},
        {"refused connection", FakeReply::failure(-1004), "nil 12345678 1558"},
        {"time-out", FakeReply::failure(-1001), "nil -1001 1558"},
        {"not JSON", FakeReply::body(200, "<html>"), "nil 8787 1558"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // True is the telling start value: the 1031 reply carries an empty list, which would clear
        // the flag if a failed answer were read for it.
        pending->setIsBankIdRequiredForPeningTransaction(true);
        EXPECT_EQ(call(c.reply), std::vector<std::string>{c.heard});
        EXPECT_TRUE(pending->isBankIdRequiredForPeningTransaction());
        // The logout for 1031 is the caller's business.
        EXPECT_TRUE(env.app->events.empty());
    }
}

TEST_F(PendingTransactionTest, TheReusedServiceObjectForgetsThePreviousAnswer) {
    // The service object is kept between calls; a call that fails before any
    // answer reports its own failure, not the previous call's status or body.
    EXPECT_EQ(call(FakeReply::body(503, "busy")), std::vector<std::string>{"nil 503 1558"});
    // No HTTP answer arrives here, so a leftover status would show up as 503 again. The last pair
    // repeats this with a body: after 4011, the time-out must report -1001.
    EXPECT_EQ(call(FakeReply::failure(-1004)), std::vector<std::string>{"nil 12345678 1558"});
    EXPECT_EQ(call(FakeReply::body(200, R"({"errorCode":"4011"})")),
              std::vector<std::string>{"nil 4011 1558"});
    EXPECT_EQ(call(FakeReply::failure(-1001)), std::vector<std::string>{"nil -1001 1558"});
}

TEST_F(PendingTransactionTest, OfflineAnswersAtOnceAndSendsNothing) {
    env.host->internetFlag = false;
    pending->setIsBankIdRequiredForPeningTransaction(true);
    std::vector<std::string> heard;
    pending->callPendingTransactionWithBlock(record(heard));
    // Checked before env.run(), because the offline answer comes inside the call itself. Its code
    // has nine digits, 123456789, and is not the 12345678 of a refused connection.
    EXPECT_EQ(heard, std::vector<std::string>{"nil 123456789 1558"});
    env.run();
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_TRUE(pending->isBankIdRequiredForPeningTransaction());
}

TEST_F(PendingTransactionTest, WithoutASessionTokenNothingIsSent) {
    // Without a token the failure carries the same 12345678 as a refused connection, but arrives
    // only once the loop runs, unlike the offline answer.
    kesto::Utils::setDeviceTokenId(std::nullopt);
    std::vector<std::string> heard;
    pending->callPendingTransactionWithBlock(record(heard));
    EXPECT_TRUE(heard.empty()) << "answered on a later turn";
    env.run();
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_EQ(heard, std::vector<std::string>{"nil 12345678 1558"});
}

TEST_F(PendingTransactionTest, CancelledOrDroppedCallsReachNoBlock) {
    FakeReply held =
        FakeReply::body(200, R"({"errorCode":"9000","lstTransactionDTO":[{"isBankIDRequired":true}]})");
    // A held reply keeps the call open until releaseHeld(). The first env.run() gets the request
    // out, so the cancel hits a call already under way. The reply would set the flag, so a false
    // flag afterwards shows it was not read either.
    held.held = true;
    fake->respondToUrl(url(), held);

    std::vector<std::string> heard;
    pending->callPendingTransactionWithBlock(record(heard));
    env.run();
    pending->cancelPendingTransactionRequest();
    fake->releaseHeld();
    env.run();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(pending->isBankIdRequiredForPeningTransaction());

    // The owner goes while the call runs: the answer is dropped.
    pending->callPendingTransactionWithBlock(record(heard));
    env.run();
    // The weak_ptr expires right at reset(), which proves that the running call does not own the
    // object. A strong reference in the completion would keep it alive and let the late answer
    // through.
    std::weak_ptr<PendingTransactionBL> gone = pending;
    pending.reset();
    EXPECT_TRUE(gone.expired());
    fake->releaseHeld();
    env.run();
    EXPECT_TRUE(heard.empty());
}

TEST_F(PendingTransactionTest, OneServiceObjectAndTheLatestBlock) {
    std::vector<std::string> first;
    std::vector<std::string> second;
    pending->callPendingTransactionWithBlock(record(first));
    const auto service = pending->objWebAcessPendingTransaction();
    // Issued before the loop has run, so the first call is still unanswered when its block is
    // replaced.
    pending->callPendingTransactionWithBlock(record(second));
    env.run();
    EXPECT_EQ(pending->objWebAcessPendingTransaction(), service);
    // The second call took over the block.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<std::string>{"nil 0 1558"});

    // Answers of other tags are not this object's.
    pending->setIsBankIdRequiredForPeningTransaction(true);
    second.clear();
    // Under tag 1558 this reply would clear the flag, as it has no list, and call the block with
    // 0. With 1557 both must stay as they were.
    pending->webserviceResponceParse(platform::Value::object({{"errorCode", "9000"}}), 1557);
    EXPECT_TRUE(pending->isBankIdRequiredForPeningTransaction());
    EXPECT_TRUE(second.empty());
}

}  // namespace
