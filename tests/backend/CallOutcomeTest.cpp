// A call's outcome from a screen's point of view: one case per outcome drives a
// call over the scripted transport, reads the reply as a screen would, and
// checks the code its block gets, what the customer is shown (alert or forced
// logout, or nothing), the codes the other roads derive, and that the loading
// overlay is down afterwards. Then the overlay held by several calls at once,
// and the session-ending codes.
#include <gtest/gtest.h>

#include "backend/profile/ValidateCardParser.h"
#include "backend/road/CallOutcome.h"
#include "backend/road/LoaderToken.h"
#include "backend/road/SessionEndingCodes.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/Utils/DataKey.h"
#include "platform/testing/FakeUrlTransport.h"
#include "SessionTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::CallOutcome;
namespace ReplyCode = kesto::ReplyCode;
using kesto::ConnectionUtility;
using kesto::LoaderToken;
using Kind = kesto::CallOutcome::Kind;
using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;

using kesto::testing::text;

// Builds the event expected for an alert, in the order title, message and button. The texts are
// looked up by key, so the tests do not depend on their wording.
std::string alert(const char* key) {
    return "customAlert " + text("ERROR_TEXT") + "|" + text(key) + "|" + text("OK_BUTTON_TEXT");
}

class CallOutcomeTest : public ::testing::Test {
protected:
    // The environment is prepared before the transport is set. The fake is also kept in the
    // fixture, so that tests can script replies and count the requests that went out.
    void SetUp() override {
        env.setUp();
        fake = std::make_shared<FakeUrlTransport>();
        ConnectionUtility::setTransport(fake);
    }
    void TearDown() override { env.tearDown(); }

    // Gives a new runner for each call. Callers often use it as a temporary and keep no pointer,
    // which works because a running connection holds its runner.
    std::shared_ptr<ConnectionUtility> runner() {
        return std::make_shared<ConnectionUtility>(
            kesto::Utils::createPostRequestForURLString("https://rest.kesto.test/p2pMobileWebService/x", "{}"));
    }

    kesto::testing::SessionTestEnvironment env;
    std::shared_ptr<FakeUrlTransport> fake;
};

// What a screen does with a finished call: read the reply with its parser,
// then hand any failure's code to the error table (which also performs the
// forced logouts). Answers the code.
int32_t handleLikeAScreen(const CallOutcome& answer, std::optional<CallOutcome>& seen) {
    // The parser supplies a code and judged() turns it into a kind: 9000 is success, 8787 an
    // unreadable reply, and others a service code. An outcome that is not a reply has no body
    // worth parsing and passes through with the code it already has.
    const CallOutcome outcome =
        answer.isReplied() ? answer.judged(kesto::ValidateCardParser().parseJSONResponse(answer.body())) : answer;
    seen = outcome;
    // What the road has shown already is not shown again.
    if (!outcome.isSuccess() && !outcome.isReportedByRoad()) kesto::Utils::showErrorMessage(outcome.code());
    return outcome.code();
}

TEST_F(CallOutcomeTest, EachOutcomeGivesItsCodeAndReportAndLeavesNoOverlay) {
    // The ways a row can begin. They differ in where the call stops: at the transport, before it
    // for want of a network, before it because no body could be made, or by cancelling it in
    // flight.
    enum class Start { withLoader, gatedOffline, bodyNotBuilt, cancelledWhileRunning };
    struct Case {
        const char* name;
        Start start;
        FakeReply reply;
        // Copied to the application delegate before the call. With -1012 from the transport, false
        // is what makes the outcome a refused certificate and not a plain transport failure.
        bool pinningSucceeded;
        Kind kind;                   // the outcome as the block sees it
        std::optional<int32_t> code; // the block's code; nullopt: the block is not called
        std::vector<std::string> shown;
        // The HTTP status if that decided the outcome, otherwise the transport's error number, or
        // 1234 when offline. The cancelled row never produces an outcome to compare, so its 0 and
        // empty text are not looked at.
        int transportStatus;
        std::string clientErrorCode;
    };
    const std::vector<Case> cases = {
        {"success", Start::withLoader, FakeReply::body(200, R"({"errorCode":"9000"})"), true, Kind::success, 9000,
         {}, 200, ""},
        {"service code", Start::withLoader, FakeReply::body(200, R"({"errorCode":4011})"), true, Kind::serviceCode,
         4011, {alert("ERROR_CODE_4011")}, 200, ""},
        {"service code ending the session", Start::withLoader, FakeReply::body(200, R"({"errorCode":"1031"})"), true,
         Kind::serviceCode, 1031, {"logoutOtherDevice 1"}, 200, ""},
        {"service down", Start::withLoader, FakeReply::body(200, R"({"errorCode":"4060"})"), true, Kind::serviceCode,
         4060, {"logoutServerDown"}, 200, ""},
        {"unreadable reply", Start::withLoader, FakeReply::body(200, "[1,2]"), true, Kind::unreadableReply, 8787, {},
         200, "CE_999"},
        {"offline", Start::gatedOffline, FakeReply::body(200, "{}"), true, Kind::offline, 123456789,
         {alert("NETWORK_NOT_AVAILABLE")}, 1234, "CE_1234"},
        {"transport failure with an HTTP answer", Start::withLoader, FakeReply::body(500, R"({"errorCode":"9000"})"),
         true, Kind::transportFailure, 500, {alert("SERVER_PROCESSING_ERROR")}, 500, "CE_1000"},
        // Never 0, which the screens would read as success.
        {"transport failure without an answer", Start::withLoader, FakeReply::failure(-1004), true,
         Kind::transportFailure, 12345678, {alert("ERROR_CODE_1024")}, -1004, "CE_1000"},
        {"time-out", Start::withLoader, FakeReply::failure(-1001), true, Kind::timedOut, -1001,
         {alert("TRANSACTION_REQUEST_TIMEOUT_TEXT")}, -1001, "CE_1001"},
        // Shown once by the road itself; the block hears of it too, so that
        // whatever waits on the call comes down.
        {"certificate refused", Start::withLoader, FakeReply::failure(-1012), false, Kind::certificateRefused,
         -1012, {alert("CERTIFICATE_ERROR_TEXT")}, -1012, "CE_1012"},
        {"body not built", Start::bodyNotBuilt, FakeReply::body(200, "{}"), true, Kind::localFailure, 12345678,
         {alert("ERROR_CODE_1024")}, -1, "CE_1000"},
        {"cancelled", Start::cancelledWhileRunning, FakeReply::body(200, R"({"errorCode":"9000"})"), true,
         Kind::cancelled, std::nullopt, {}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture prepared one environment for the whole test. Taking it down and up again
        // gives each row empty event logs, no overlay and a working random key, even after the row
        // that removes that key.
        env.tearDown();
        env.setUp();
        fake = std::make_shared<FakeUrlTransport>();
        ConnectionUtility::setTransport(fake);
        env.app->pinningSuccess = c.pinningSucceeded;
        fake->setDefaultReply(c.reply);

        int calls = 0;
        std::optional<int32_t> code;
        std::optional<CallOutcome> seen;
        // Captures the locals of this loop pass by reference, so env.run() below has to finish the
        // call before the pass ends.
        auto block = [&](const CallOutcome& answer) {
            ++calls;
            code = handleLikeAScreen(answer, seen);
        };
        switch (c.start) {
            case Start::withLoader:
                EXPECT_TRUE(runner()->executeRequest(block, nullptr));
                break;
            case Start::gatedOffline:
                env.host->internetFlag = false;
                // False says that no request was started, not that the block stays silent: the row
                // still expects one call with 123456789.
                EXPECT_FALSE(runner()->executeRequestwithoutLoader(block, nullptr));
                break;
            case Start::bodyNotBuilt: {
                kesto::Utils::setRandomKey(std::nullopt);  // the number cannot be enciphered
                auto service = std::make_shared<kesto::UtilityServiceAccess>();
                // True although no request leaves, as the check for an empty request list further
                // down confirms. The failure reaches the caller through the block alone.
                EXPECT_TRUE(service->validateBankIDURLForTokenID(std::string("T1"), std::string("OK"),
                                                                 std::string("91234567"), block));
                break;
            }
            case Start::cancelledWhileRunning: {
                auto call = runner();
                EXPECT_TRUE(call->executeRequest(block, nullptr));
                // Checked while the call is running, so that the zero expected at the end shows a
                // token being given back and not one that was never taken.
                EXPECT_EQ(LoaderToken::liveTokens(), 1);
                call->removeConnection();
                break;
            }
        }
        env.run();

        // A single expectation covers both mistakes: a caller left waiting without an answer, and
        // a caller answered twice. The cancelled row expects none.
        EXPECT_EQ(calls, c.code ? 1 : 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(env.app->events, c.shown);
        EXPECT_EQ(LoaderToken::liveTokens(), 0);
        EXPECT_EQ(env.host->loaderDepth, 0);
        // A row that never raised the overlay can have an empty log, and back() may not be called
        // on that.
        if (!env.host->events.empty()) {
            EXPECT_EQ(env.host->events.back(), "loader 0");
        }
        if (seen) {
            EXPECT_EQ(seen->kind(), c.kind);
            EXPECT_EQ(seen->transportStatus(), c.transportStatus);
            EXPECT_EQ(seen->clientErrorCode(), c.clientErrorCode);
        }
        // For these two starts the default reply is scripted but must stay unused. A request that
        // slipped out would be recorded even if the code came out right.
        if (c.start == Start::bodyNotBuilt || c.start == Start::gatedOffline) {
            EXPECT_TRUE(fake->requests().empty());
        }
    }
}

// Covers the step before any parser has run. A replied outcome has code 0 here because its body
// has not been judged yet, so 0 must not be read as success at this stage.
TEST_F(CallOutcomeTest, OutcomesMadeFromWhatTheTransportReturned) {
    platform::UrlResponse ok;
    ok.statusCode = 200;
    platform::UrlResponse notFound;
    notFound.statusCode = 404;
    env.app->pinningSuccess = true;
    struct Case {
        const char* name;
        std::optional<platform::UrlResponse> response;
        kesto::Text body;
        std::optional<int> error;
        Kind kind;
        int32_t code;
    } cases[] = {
        {"answered", ok, std::string("{}"), std::nullopt, Kind::replied, 0},
        {"answered with a body that is not UTF-8", ok, std::nullopt, std::nullopt, Kind::replied, 0},
        {"other status", notFound, std::string("{}"), std::nullopt, Kind::transportFailure, 404},
        {"error after an answer", ok, std::string("{}"), -1005, Kind::transportFailure, 12345678},
        {"no answer and no error", std::nullopt, std::nullopt, std::nullopt, Kind::transportFailure, 12345678},
        {"offline fake answer", std::nullopt, std::string("internetnotAvailable"), std::nullopt, Kind::offline,
         123456789},
        {"the same text from the server", ok, std::string("internetnotAvailable"), std::nullopt, Kind::replied, 0},
        {"challenge cancelled after a good pin check", std::nullopt, std::nullopt, -1012, Kind::transportFailure,
         12345678},
        {"cancelled", std::nullopt, std::nullopt, -999, Kind::cancelled, -999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<platform::UrlError> error;
        if (c.error) error = platform::UrlError{*c.error, "e"};
        // The last argument says that the pin check passed, which is why the -1012 row expects an
        // ordinary transport failure. The offline text counts as offline only without a response;
        // with a 200 it is a reply like any other.
        const auto outcome = CallOutcome::fromTransport(c.response, c.body, error, true);
        EXPECT_EQ(outcome.kind(), c.kind);
        EXPECT_EQ(outcome.code(), c.code);
        EXPECT_EQ(outcome.reachesCaller(), c.kind != Kind::cancelled);
    }
    // Judging touches only an answered call.
    const auto answered = CallOutcome::fromTransport(ok, std::string("{}"), std::nullopt, true);
    EXPECT_EQ(answered.judged(9000).kind(), Kind::success);
    // A service that answers 0 gets a service-code failure, not a success. 9000 is the one code
    // here that makes an answered call succeed.
    EXPECT_EQ(answered.judged(0).kind(), Kind::serviceCode);
    EXPECT_EQ(answered.judged(0).code(), 0);
    EXPECT_EQ(answered.judged(8787).kind(), Kind::unreadableReply);
    const auto failed = CallOutcome::fromTransport(notFound, std::string("{}"), std::nullopt, true);
    // A 404 keeps its kind and code even when a parser found 9000 in its body, so a body cannot
    // talk a failed call into success.
    EXPECT_EQ(failed.judged(9000).kind(), Kind::transportFailure);
    EXPECT_EQ(failed.judged(9000).code(), 404);

    // A caller that reads the reply whatever its status: an answer that came
    // whole is a reply to read, with its status and body; a failure without a
    // whole answer stays one.
    const auto readAnyway = failed.readWhateverItsStatus();
    EXPECT_EQ(readAnyway.kind(), Kind::replied);
    EXPECT_EQ(readAnyway.httpStatus(), 404);
    EXPECT_EQ(readAnyway.body(), kesto::Text("{}"));
    EXPECT_EQ(readAnyway.judged(4002).kind(), Kind::serviceCode);
    EXPECT_EQ(readAnyway.judged(4002).code(), 4002);
    EXPECT_EQ(answered.readWhateverItsStatus().kind(), Kind::replied);
    // Pairs of response and error without a whole answer. The first has a 200 and still belongs
    // here, because the connection broke before the body was complete.
    const std::pair<std::optional<platform::UrlResponse>, std::optional<int>> noWholeAnswer[] = {
        {ok, -1005}, {notFound, -1005}, {std::nullopt, std::nullopt}, {std::nullopt, -1001}, {std::nullopt, -999}};
    for (const auto& [response, error] : noWholeAnswer) {
        const auto outcome = CallOutcome::fromTransport(
            response, std::string("{}"),
            error ? std::optional<platform::UrlError>({*error, "e"}) : std::nullopt, true);
        EXPECT_FALSE(outcome.hasWholeAnswer());
        // For these the call changes nothing, so a caller may use it on any outcome without first
        // asking whether an answer came.
        EXPECT_EQ(outcome.readWhateverItsStatus().kind(), outcome.kind());
    }
}

// The value is made from what it is given alone: the caller says how the last
// pin check went, and the application delegate's flag (set here to the
// opposite) plays no part.
TEST_F(CallOutcomeTest, ACancelledChallengeIsARefusedCertificateOnlyAfterAFailedPinCheck) {
    const platform::UrlError cancelledChallenge{platform::UrlErrorCode::userCancelledAuthentication, "e"};
    const struct {
        bool lastPinCheckPassed;
        Kind kind;
        int32_t code;
    } cases[] = {
        {true, Kind::transportFailure, ReplyCode::transportFailure},
        {false, Kind::certificateRefused, ReplyCode::certificateRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastPinCheckPassed ? "pin check passed" : "pin check failed");
        env.app->pinningSuccess = !c.lastPinCheckPassed;
        // Response and body are absent in both rows, so the pin result is the one input that
        // differs between them.
        const auto outcome =
            CallOutcome::fromTransport(std::nullopt, std::nullopt, cancelledChallenge, c.lastPinCheckPassed);
        EXPECT_EQ(outcome.kind(), c.kind);
        EXPECT_EQ(outcome.code(), c.code);
        // Tied to the same condition, because a screen uses this flag to decide whether to show an
        // alert of its own.
        EXPECT_EQ(outcome.isReportedByRoad(), !c.lastPinCheckPassed);
    }
}

TEST_F(CallOutcomeTest, OverlayStaysUntilTheLastCallHoldingItIsDone) {
    FakeReply held = FakeReply::body(200, R"({"errorCode":"9000"})");
    held.held = true;
    // Bound to its own address, so the two calls made to it wait while the call to the other
    // address falls back to the default reply and fails at once.
    fake->respondToUrl("https://rest.kesto.test/p2pMobileWebService/held", held);
    fake->setDefaultReply(FakeReply::failure(-1004));
    auto heldCall = [] {
        return std::make_shared<ConnectionUtility>(
            kesto::Utils::createPostRequestForURLString("https://rest.kesto.test/p2pMobileWebService/held", "{}"));
    };
    int answered = 0;
    auto count = [&](const CallOutcome&) { ++answered; };
    EXPECT_TRUE(heldCall()->executeRequest(count, nullptr));
    EXPECT_TRUE(heldCall()->executeRequest(count, nullptr));
    std::optional<CallOutcome> failure;
    // Started last and finished first. If the overlay went down with any finished call, this one
    // would hide it while the two others were still waiting.
    EXPECT_TRUE(runner()->executeRequest([&](const CallOutcome& outcome) { failure = outcome; }, nullptr));
    env.run();

    // The failing call is done; the two others still hold the overlay.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), Kind::transportFailure);
    EXPECT_EQ(answered, 0);
    // Three calls took a token each and the failed one returned its own, which leaves two.
    EXPECT_EQ(LoaderToken::liveTokens(), 2);
    EXPECT_EQ(env.host->events.back(), "loader 1");
    EXPECT_EQ(std::count(env.host->events.begin(), env.host->events.end(), "loader 0"), 0);

    // Returns how many replies were let go. Two confirms that both calls had reached the transport
    // and were waiting there.
    EXPECT_EQ(fake->releaseHeld(), 2u);
    env.run();
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(LoaderToken::liveTokens(), 0);
    EXPECT_EQ(env.host->events.back(), "loader 0");
    // Two calls end in the same run, and the overlay is still hidden just once, by the token that
    // brings the count to zero.
    EXPECT_EQ(std::count(env.host->events.begin(), env.host->events.end(), "loader 0"), 1);
}

TEST_F(CallOutcomeTest, OverlayGoesWithACallThatIsDroppedOrCannotStart) {
    FakeReply held = FakeReply::body(200, "{}");
    held.held = true;
    fake->setDefaultReply(held);
    int answered = 0;
    auto count = [&](const CallOutcome&) { ++answered; };

    // The transport goes away with the call still waiting: the runner is
    // released, and its token with it.
    std::weak_ptr<ConnectionUtility> watched;
    {
        // The inner scope drops the test's own pointer once the call has started, so whatever
        // keeps the runner alive after it is the connection.
        auto call = runner();
        watched = call;
        EXPECT_TRUE(call->executeRequest(count, nullptr));
    }
    EXPECT_FALSE(watched.expired());  // the running connection keeps it
    EXPECT_EQ(LoaderToken::liveTokens(), 1);
    // The fake has two owners, the utility and this fixture. Both must let go before it is
    // destroyed, and with it the waiting call that holds the runner.
    ConnectionUtility::setTransport(nullptr);
    fake.reset();
    env.run();
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(LoaderToken::liveTokens(), 0);
    EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));

    // No transport at all: nothing starts, the overlay is taken down at once.
    env.host->events.clear();
    // The overlay is raised before the start is attempted, so the failed start has to lower it
    // again. The block is not told; the false result is what the caller gets.
    EXPECT_FALSE(runner()->executeRequest(count, nullptr));
    EXPECT_EQ(LoaderToken::liveTokens(), 0);
    EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
    EXPECT_EQ(answered, 0);

    // A token moved keeps one hold; released twice it lets go once.
    env.host->events.clear();
    LoaderToken first = LoaderToken::show();
    // Moving passes the hold on and leaves first empty. If first still held, the count would be
    // two, or its destructor would hide the overlay a second time.
    LoaderToken second = std::move(first);
    EXPECT_FALSE(first.holds());
    EXPECT_EQ(LoaderToken::liveTokens(), 1);
    second.release();
    // The second release finds nothing to give back. Were it counted, it would take away the hold
    // of some other call that is still running.
    second.release();
    EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
}

// Two questions are kept apart: whether a code needs an action and whether that action ends the
// session. 1026 answers yes and no, since it asks for BankID and leaves the session running.
TEST_F(CallOutcomeTest, SessionEndingCodesAreActedOnByTheOneHelper) {
    using kesto::SessionEndingCodes::Action;
    namespace Codes = kesto::SessionEndingCodes;
    struct Case {
        int32_t code;
        Action action;
        bool endsSession;
        std::vector<std::string> events;
    } cases[] = {
        {1003, Action::logoutSessionExpired, true, {"logoutOtherDevice 0"}},
        {1031, Action::logoutOtherDevice, true, {"logoutOtherDevice 1"}},
        {4060, Action::serviceDown, true, {"logoutServerDown"}},
        {1026, Action::bankIdAuthentication, false, {"alert 1026"}},
        {4011, Action::none, false, {}},
        {9000, Action::none, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        env.app->events.clear();
        EXPECT_EQ(Codes::actionFor(c.code), c.action);
        // A code may arrive as a number or as text, and both forms have to lead to the same
        // action.
        EXPECT_EQ(Codes::actionFor(std::to_string(c.code)), c.action);
        EXPECT_EQ(Codes::endsSession(c.action), c.endsSession);
        // Performing reports whether anything was done, so a caller can tell a code handled here
        // from one it must still show itself. 4011 gives false and leaves no event.
        EXPECT_EQ(Codes::perform(c.action), c.action != Action::none);
        EXPECT_EQ(env.app->events, c.events);
    }
    // The text must match exactly. A leading space is not trimmed, unlike in
    // BaseBO::errorCodeFromWebservice, which reads \" 12abc\" as 12.
    EXPECT_EQ(Codes::actionFor(std::string(" 1031")), Action::none);
    // Read after the whole table, so the BankID request must still be set once the rows for 4011
    // and 9000 have run.
    EXPECT_TRUE(kesto::Utils::getBankidAuthReqFor1026());
}

}  // namespace

namespace {

// Asks whether the server may have acted on the request. A host not found or a connection refused
// means it was not sent, so the answer is no; after a time-out, a lost connection or an HTTP error
// the customer cannot be told that nothing happened. No fixture is needed, as the outcome is built
// from its arguments.
TEST(CallOutcomeUnknown, OnlyAFailureThatMayHaveReachedTheServerLeavesTheOutcomeUnknown) {
    using platform::UrlError;
    using platform::UrlResponse;
    namespace Code = platform::UrlErrorCode;
    const auto answer = [](int status) {
        UrlResponse response;
        response.statusCode = status;
        return response;
    };
    struct Case {
        const char* name;
        std::optional<UrlResponse> response;
        kesto::Text body;
        std::optional<UrlError> error;
        bool unknown;
    };
    const Case cases[] = {
        {"time-out", std::nullopt, std::nullopt, UrlError{Code::timedOut, ""}, true},
        {"HTTP 500", answer(500), std::string("oops"), std::nullopt, true},
        {"HTTP 404", answer(404), std::string(""), std::nullopt, true},
        {"connection lost", std::nullopt, std::nullopt, UrlError{Code::networkConnectionLost, ""}, true},
        {"answer cut off", answer(200), std::nullopt, UrlError{Code::networkConnectionLost, ""}, true},
        {"no answer at all", std::nullopt, std::nullopt, std::nullopt, true},
        {"answer too long", answer(200), std::nullopt, UrlError{Code::dataLengthExceedsMaximum, ""}, true},
        {"offline", std::nullopt, std::string(CallOutcome::kNoNetworkBody), std::nullopt, false},
        {"no connection", std::nullopt, std::nullopt, UrlError{Code::cannotConnectToHost, ""}, false},
        {"no such host", std::nullopt, std::nullopt, UrlError{Code::cannotFindHost, ""}, false},
        {"no secure connection", std::nullopt, std::nullopt, UrlError{Code::secureConnectionFailed, ""}, false},
        {"cancelled", std::nullopt, std::nullopt, UrlError{Code::cancelled, ""}, false},
        {"body not built", std::nullopt, std::nullopt, UrlError{CallOutcome::kIncompleteRequestErrorCode, ""}, false},
        {"replied", answer(200), std::string("{}"), std::nullopt, false},
    };
    for (const auto& c : cases) {
        // The pin check is given as passed for each row, so no failure here is taken for a refused
        // certificate.
        const auto outcome = CallOutcome::fromTransport(c.response, c.body, c.error, true);
        EXPECT_EQ(outcome.leavesOutcomeUnknown(), c.unknown) << c.name;
    }
    // A reply cut off past the transport's limit is one that cannot be read.
    const auto tooLong = CallOutcome::fromTransport(answer(200), std::nullopt,
                                                    UrlError{Code::dataLengthExceedsMaximum, ""}, true);
    EXPECT_EQ(tooLong.kind(), Kind::unreadableReply);
    EXPECT_EQ(tooLong.code(), ReplyCode::unreadableReply);
    EXPECT_EQ(tooLong.clientErrorCode(), "CE_999");
    const auto replied = CallOutcome::fromTransport(answer(200), std::string("x"), std::nullopt, true);
    // The same reply is certain or not depending on the judgement. Before it is judged the table
    // expects known; a code that cannot be read makes it unknown, while a service code or a
    // success settles it.
    EXPECT_TRUE(replied.judged(ReplyCode::unreadableReply).leavesOutcomeUnknown());
    EXPECT_FALSE(replied.judged(4011).leavesOutcomeUnknown()) << "the bank said what it did";
    EXPECT_FALSE(replied.judged(ReplyCode::success).leavesOutcomeUnknown());
}

}  // namespace
