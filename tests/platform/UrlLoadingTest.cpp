// Request headers and the scripted in-process transport the unit tests of the
// request roads run on.
#include <gtest/gtest.h>

#include "platform/MainLoop.h"
#include "platform/UrlLoading.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/testing/RecordingUrlDelegate.h"

namespace {

using platform::TrustDisposition;
using platform::UrlRequest;
using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;
using platform::testing::RecordingUrlDelegate;

// Setting a header also takes over the spelling of the newer name, while adding keeps the first
// spelling and joins the values with a bare comma.
TEST(UrlRequest, SetReplacesAndAddAppendsWithoutRegardToCase) {
    UrlRequest request;
    request.setValue("application/json", "Content-Type");
    request.setValue("text/plain", "content-type");
    request.addValue("en", "Accept-Language");
    request.addValue("nb", "accept-language");
    EXPECT_EQ(request.headers,
              (platform::HeaderList{{"content-type", "text/plain"}, {"Accept-Language", "en,nb"}}));
    EXPECT_EQ(request.valueForHeader("CONTENT-TYPE"), "text/plain");
    EXPECT_EQ(request.valueForHeader("Authorization"), std::nullopt);
}

class FakeUrlTransportTest : public ::testing::Test {
protected:
    // The main loop is shared by the whole process, so it is reset on both sides of a test to keep
    // queued work from reaching the next one.
    void SetUp() override { platform::MainLoop::resetMain(); }
    void TearDown() override { platform::MainLoop::resetMain(); }
};

TEST_F(FakeUrlTransportTest, DeliversScriptedRepliesOnTheMainLoopStepByStep) {
    FakeUrlTransport transport;
    // The first chunk is 5 bytes long and the pushed one 2, which is where "data 5" and "data 2"
    // come from.
    FakeReply chunked = FakeReply::body(500, "{\"a\":");
    chunked.bodyChunks.push_back("1}");
    transport.respondToUrl("https://h/a", chunked);
    FakeReply challenged = FakeReply::body(200, "ok");
    challenged.challenge =
        platform::TrustChallenge{"h", {{1, 2}}, platform::TrustResult::recoverableTrustFailure};
    transport.respondToUrl("https://h/trust", challenged);

    // A case without an answer leaves onChallenge unset.
    struct Case {
        std::string url;
        std::optional<TrustDisposition> answer;
        std::vector<std::string> events;
    };
    // The challenged address is used three times with different answers, so a scripted reply must
    // survive being served. Only useCredential lets the 200 reply through; the other two answers
    // end in different failure codes.
    const std::vector<Case> cases = {
        {"https://h/a", std::nullopt, {"response 500", "data 5", "data 2", "finish"}},
        {"https://h/trust", TrustDisposition::cancelChallenge, {"challenge h", "fail -1012"}},
        {"https://h/trust", TrustDisposition::performDefaultHandling, {"challenge h", "fail -1202"}},
        {"https://h/trust",
         TrustDisposition::useCredential,
         {"challenge h", "response 200", "data 2", "finish"}},
        {"https://h/unscripted", std::nullopt, {"fail -1004"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto delegate = std::make_shared<RecordingUrlDelegate>();
        if (c.answer) delegate->onChallenge = [answer = *c.answer](const auto&) { return answer; };
        UrlRequest request;
        request.url = c.url;
        transport.start(request, delegate);
        EXPECT_TRUE(delegate->events.empty());  // nothing runs inside start()
        platform::MainLoop::main().runUntilIdle();
        EXPECT_EQ(delegate->events, c.events);
    }
    // Each start is recorded, even the one for an address with no script.
    EXPECT_EQ(transport.requests().size(), cases.size());
}

TEST_F(FakeUrlTransportTest, HeldRepliesWaitAndCancelledOnesStaySilent) {
    FakeUrlTransport transport;
    FakeReply held = FakeReply::body(200, "late");
    held.held = true;
    transport.setDefaultReply(held);
    auto kept = std::make_shared<RecordingUrlDelegate>();
    auto dropped = std::make_shared<RecordingUrlDelegate>();
    // The weak pointer watches the delegate without keeping it alive, so after dropped.reset()
    // only the transport's side can be holding it.
    std::weak_ptr<RecordingUrlDelegate> weakDropped = dropped;
    UrlRequest first;
    first.url = "https://h/1";
    UrlRequest second;
    second.url = "https://h/2";
    transport.start(first, kept);
    auto task = transport.start(second, dropped);
    dropped.reset();
    platform::MainLoop::main().runUntilIdle();
    // Running the loop until idle is not enough to deliver a held reply; it has to be released
    // first.
    EXPECT_TRUE(kept->events.empty());
    // Both replies are released before the cancel, and the loop has not run since. Cancelling must
    // therefore also silence a reply that is already on its way.
    EXPECT_EQ(transport.releaseHeld(), 2u);
    task->cancel();
    EXPECT_TRUE(weakDropped.expired());  // the delegate is let go at cancel
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(kept->body, "late");
    EXPECT_TRUE(kept->finished);
}

}  // namespace
