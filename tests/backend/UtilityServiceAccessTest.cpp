// The utility and session endpoints: the exact request body and address of
// every operation (the four log-on templates among them), escaping of values
// placed into templates, the gated calls, bodies that miss a required value,
// and the local tutorial answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "backend/session/UtilityServiceAccess.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "platform/Json.h"
#include "platform/testing/FakeUrlTransport.h"
#include "platform/testing/TemporaryFolder.h"
#include "SessionTestSupport.h"

namespace {

using kesto::Text;
using kesto::UtilityServiceAccess;
using platform::testing::FakeReply;
using platform::testing::FakeUrlTransport;

const std::string kBase = "https://rest.kesto.test/p2pMobileWebService/";

// What a completion was given. The count starts at 0, which lets a test tell a call not yet
// answered from one answered once or, wrongly, twice.
struct Outcome {
    int calls = 0;
    Text body;
    std::optional<platform::UrlError> error;
};

class UtilityServiceAccessTest : public ::testing::Test {
protected:
    // The environment is set up first and the rest is laid over it: a transport that records
    // requests and gives every one the same success reply, a session token and a data key. Tests
    // that need one of these to be missing take it away themselves.
    void SetUp() override {
        env.setUp();
        fake = std::make_shared<FakeUrlTransport>();
        fake->setDefaultReply(FakeReply::body(200, R"({"errorCode":"9000"})"));
        kesto::ConnectionUtility::setTransport(fake);
        // Calls that take no token argument, such as getBankOrBankidMobileUrl and
        // updateNotificationToken, read this one, which is why T1 also turns up in bodies whose
        // test never passes it.
        kesto::Utils::setDeviceTokenId(std::string("T1"));
        // The key is stored as Base64 text of 32 equal bytes. The calls that encipher the mobile
        // number need it; the test of incomplete bodies sets it to nothing to see them fail.
        kesto::Utils::setRandomKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x5A)));
    }
    void TearDown() override { env.tearDown(); }

    // The completion holds a reference to the outcome, not a copy, so the outcome has to outlive
    // the call. Tests therefore declare it before the call and run the loop while it is still in
    // scope.
    kesto::ConnectionUtility::Completion record(Outcome& outcome) {
        return [&outcome](const kesto::CallOutcome& answer) {
            ++outcome.calls;
            outcome.body = answer.body();
            outcome.error = answer.error();
        };
    }

    // The address and body of the one request the call sent.
    std::pair<std::string, std::string> sent(const std::function<bool(UtilityServiceAccess&)>& call) {
        // Counted afresh for each call, because a test goes through many calls with the same fake
        // transport and the list of requests keeps growing.
        const size_t before = fake->requests().size();
        // Held in a local until the loop has run, so the service stays alive while its request is
        // under way.
        auto service = std::make_shared<UtilityServiceAccess>();
        EXPECT_TRUE(call(*service));
        env.run();
        EXPECT_EQ(fake->requests().size(), before + 1);
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value. Without this check, back() on an empty list would be undefined, or an older
        // request would be compared; the empty pair makes the caller's comparisons fail instead.
        if (fake->requests().size() != before + 1) return {};
        const auto& request = fake->requests().back();
        return {request.url, std::string(request.body.begin(), request.body.end())};
    }

    kesto::testing::SessionTestEnvironment env;
    std::shared_ptr<FakeUrlTransport> fake;
};

TEST_F(UtilityServiceAccessTest, TemplateBodiesAreExact) {
    // The info-card case passes the text "ignored" as its card id and still expects IC9 in the
    // body, which shows that the stored id wins over the argument.
    kesto::Utils::setInfoCardId(std::string("IC9"));
    struct Case {
        const char* name;
        // Each case is a lambda that gets the service, so calls with different arguments fit into
        // one table. They pass nullptr as the completion, since only the request matters here.
        std::function<bool(UtilityServiceAccess&)> call;
        std::string url;
        std::string body;
    } cases[] = {
        {"open channel", [](auto& s) { return s.openChannelForDHA(std::string("DEV"), nullptr); },
         kBase + "utility/openChannelForDHA", R"({"deviceID":"DEV"})"},
        {"finalize",
         [](auto& s) { return s.finalizeTheChannelForDHA(std::string("DEV"), std::string("PK=="), std::string("CN=="), nullptr); },
         kBase + "utility/finalizeChannelForDHA", R"({"deviceID":"DEV","publicKey":"PK==","cNonce":"CN=="})"},
        {"request token",
         [](auto& s) { return s.requestTokenforDeviceID(std::string("DEV"), std::string("EK"), std::string("1.0"), nullptr); },
         kBase + "utility/requestUnauthorizedToken",
         R"({"deviceID":"DEV","encryptionKey":"EK","applicationVersion":"1.0","deviceOS":"iOS"})"},
        {"configuration", [](auto& s) { return s.getConfigParametersForTokenID(std::string("T1"), nullptr); },
         kBase + "utility/getConfigParameters", R"({"tokenID":"T1","languageCode":"nb"})"},
        {"SMS code", [](auto& s) { return s.generateOTPforTokenID(std::string("T1"), std::string("M1"), false, nullptr); },
         kBase + "login/generateOTP", R"({"tokenID":"T1","mobileNumber":"M1"})"},
        {"SMS code for reactivation",
         [](auto& s) { return s.generateOTPforTokenID(std::string("T1"), std::string("M1"), true, nullptr); },
         kBase + "login/generateOTP", R"({"tokenID":"T1","mobileNumber":"M1","profileReactivation":"true"})"},
        {"SMS code check",
         [](auto& s) { return s.validateOTPforTokenID(std::string("T1"), std::string("4711"), std::string("M1"), nullptr); },
         kBase + "login/validateOTP", R"({"tokenID":"T1","otpCode":"4711","mobileNumber":"M1"})"},
        {"logout", [](auto& s) { return s.logOutP2PForTokenID(std::string("T1"), nullptr); }, kBase + "login/logoutP2PUser",
         R"({"tokenID":"T1"})"},
        {"info card uses the session's id",
         [](auto& s) { return s.getActiveInfoCardDetailsForTokenID(std::string("T1"), std::string("ignored"), nullptr); },
         kBase + "login/getActiveInfoCardDetails", R"({"tokenID":"T1","infoCardId":"IC9"})"},
        // A quote or backslash cannot end the text or add a key; nil is "(null)".
        {"escaped values",
         [](auto& s) { return s.validateOTPforTokenID(std::string("T1"), std::string("1\",\"x\":\"2\\"), std::nullopt, nullptr); },
         kBase + "login/validateOTP", R"~({"tokenID":"T1","otpCode":"1\",\"x\":\"2\\","mobileNumber":"(null)"})~"},
    };
    // Bodies are compared as whole text, so the order of the keys and the absence of extra keys
    // are checked too. In the reactivation case the only difference from the plain SMS code is the
    // added profileReactivation key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [url, body] = sent(c.call);
        EXPECT_EQ(url, c.url);
        EXPECT_EQ(body, c.body);
        // The exact comparison would also pass if the expected text itself were malformed. Parsing
        // it shows that the body is one JSON object, which matters most for the escaped case with
        // its quotes and trailing backslash.
        auto parsed = platform::Json::read(body);
        ASSERT_TRUE(parsed.ok());
        EXPECT_TRUE(parsed.value->isObject());
    }
}

TEST_F(UtilityServiceAccessTest, LogOnFollowsOneOfFourTemplates) {
    // The two booleans choose the template. The re-authentication flag adds
    // forcedBankIDAuthenticated, and the terms flag adds isTermsConditionsAccepted. The key order
    // differs between templates as well: applicationVersion comes third in three of them, but
    // after languageCode in the one for terms without BankID.
    struct Case {
        const char* name;
        bool forTerms;
        bool reauthFlag;
        // Sent as text, and only when the re-authentication flag is set: the second case sends "1"
        // and the third "2", while the plain case has 2 here and its body does not mention it.
        int bankIdStatus;
        // A missing touch token is sent as an empty text, as the third case shows, unlike the
        // missing notification token, which appears as "(null)".
        Text touchToken;
        std::string body;
    } cases[] = {
        {"plain", false, false, 2, std::string(""),
         R"({"tokenID":"T1","pinNumber":"PIN","applicationVersion":"1.0","deviceID":"DEV","encryptionKey":"EK",)"
         R"~("deviceOS":"10.3","devicePlatform":"iOS","mobileNumber":"MOB","notificationToken":"(null)",)~"
         R"("languageCode":"nb","touchToken":"","isLockScreenTokenRequired":"true"})"},
        {"after code 1026", false, true, 1, std::string("TT"),
         R"({"tokenID":"T1","pinNumber":"PIN","applicationVersion":"1.0","deviceID":"DEV","encryptionKey":"EK",)"
         R"~("deviceOS":"10.3","devicePlatform":"iOS","mobileNumber":"MOB","notificationToken":"(null)",)~"
         R"("forcedBankIDAuthenticated":"1","languageCode":"nb","touchToken":"TT","isLockScreenTokenRequired":"true"})"},
        {"terms with BankID", true, true, 2, std::nullopt,
         R"({"tokenID":"T1","pinNumber":"PIN","applicationVersion":"1.0","deviceID":"DEV","encryptionKey":"EK",)"
         R"~("deviceOS":"10.3","devicePlatform":"iOS","mobileNumber":"MOB","notificationToken":"(null)",)~"
         R"("isTermsConditionsAccepted":"true","languageCode":"nb","forcedBankIDAuthenticated":"2","touchToken":"",)"
         R"("isLockScreenTokenRequired":"true"})"},
        {"terms", true, false, 0, std::string(""),
         R"({"tokenID":"T1","pinNumber":"PIN","deviceID":"DEV","encryptionKey":"EK","deviceOS":"10.3",)"
         R"~("devicePlatform":"iOS","mobileNumber":"MOB","notificationToken":"(null)","isTermsConditionsAccepted":"true",)~"
         R"("languageCode":"nb","applicationVersion":"1.0","touchToken":"","isLockScreenTokenRequired":"true"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values live in shared state that outlasts a call, and a log-on may change the flag,
        // so each case sets them again instead of relying on what the case before left.
        kesto::Utils::setBankIDStatus(c.bankIdStatus);
        kesto::Utils::setBankidAuthReqFor1026(c.reauthFlag);
        const auto [url, body] = sent([&](UtilityServiceAccess& s) {
            return s.loginP2PForTokenID(std::string("T1"), std::string("PIN"), std::string("1.0"), std::string("DEV"),
                                 std::string("e@mail.test"), std::string("MOB"), std::string("EK"), std::nullopt,
                                 c.forTerms, c.touchToken, nullptr);
        });
        EXPECT_EQ(url, kBase + "login/loginP2PUser");
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(body.find("e@mail.test"), std::string::npos);  // the e-mail is not sent
        // The re-authentication flag is used up only by the log-on that carries it.
        EXPECT_EQ(kesto::Utils::getBankidAuthReqFor1026(), c.reauthFlag && c.forTerms);
    }
}

TEST_F(UtilityServiceAccessTest, BankIdCallsEncipherTheNumberUnderTheDataKey) {
    // The call below is given only the choice of BankID on mobile, so the number it enciphers has
    // to come from the keychain.
    kesto::Utils::setMobileNumberInKeychain(std::string("91234567"));
    const auto [url, body] = sent([](UtilityServiceAccess& s) { return s.getBankOrBankidMobileUrl(true, nullptr); });
    EXPECT_EQ(url, kBase + "utility/getBankIdURL");
    auto parsed = platform::Json::read(body);
    ASSERT_TRUE(parsed.ok());
    // The vectors are compared element by element, so this fixes the order of the keys and not
    // just their presence.
    EXPECT_EQ(parsed.value->keys(), (std::vector<std::string>{"tokenID", "devicePlatform", "bankIdMobile", "mobileNumber"}));
    // The cipher text is taken from the body rather than written down as a constant. Deciphering
    // it proves the content, and putting it back into the expected text below proves everything
    // around it, including that it needed no escaping.
    const std::string cipher = *parsed.value->get("mobileNumber")->asText();
    EXPECT_EQ(kesto::Utils::decryptData(cipher), "91234567");
    EXPECT_EQ(body, R"({"tokenID":"T1","devicePlatform":"iOS","bankIdMobile":"true","mobileNumber":")" + cipher + R"("})");

    // Here the number is an argument instead of the keychain's value, and the status contains
    // quotes, which must survive the way into the template and back out through the parser.
    const auto [validateUrl, validateBody] = sent([](UtilityServiceAccess& s) {
        return s.validateBankIDURLForTokenID(std::string("T1"), std::string("OK \"x\""), std::string("91234567"), nullptr);
    });
    EXPECT_EQ(validateUrl, kBase + "utility/validateBankIdURL");
    auto validated = platform::Json::read(validateBody);
    ASSERT_TRUE(validated.ok());
    EXPECT_EQ(validated.value->get("responseStatus")->describe(), "OK \"x\"");
    EXPECT_EQ(kesto::Utils::decryptData(*validated.value->get("mobileNumber")->asText()), "91234567");
}

TEST_F(UtilityServiceAccessTest, GatedCallsAndBodiesThatMissAValue) {
    // Offline: the fake answer at once, nothing sent.
    env.host->internetFlag = false;
    // The loop is not run before the checks, so a count of 1 means that the completion was called
    // inside the method itself.
    Outcome offline;
    EXPECT_TRUE(std::make_shared<UtilityServiceAccess>()->updateNotificationToken(std::string("ab12"), record(offline)));
    EXPECT_EQ(offline.calls, 1);
    EXPECT_EQ(offline.body, "internetnotAvailable");
    // The flag belongs to the shared host. Left off, the next call would get the offline answer
    // too and send() would find no request to compare.
    env.host->internetFlag = true;

    // The caller passes only the push token; the session token, device id and language in the
    // expected body are filled in by the service.
    const auto [url, body] =
        sent([](UtilityServiceAccess& s) { return s.updateNotificationToken(std::string("ab12"), nullptr); });
    EXPECT_EQ(url, kBase + "login/UpdateNotificationToken");
    EXPECT_EQ(body,
              R"({"tokenID":"T1","notificationToken":"ab12","deviceID":"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0","languageCode":"nb"})");

    // The preparations add up, because nothing is restored between cases. The push-token case has
    // to run while T1 is still stored, since the upload gives up without a session token. The last
    // case also runs without a stored token, but passes T1 itself, so the data key is the value it
    // misses.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<bool(UtilityServiceAccess&, kesto::ConnectionUtility::Completion)> call;
    } cases[] = {
        {"push token missing", [] {},
         [](auto& s, auto done) { return s.updateNotificationToken(std::nullopt, std::move(done)); }},
        {"no session token for the BankID address", [] { kesto::Utils::setDeviceTokenId(std::nullopt); },
         [](auto& s, auto done) { return s.getBankOrBankidMobileUrl(false, std::move(done)); }},
        {"no data key to encipher the number", [] { kesto::Utils::setRandomKey(std::nullopt); },
         [](auto& s, auto done) {
             return s.validateBankIDURLForTokenID(std::string("T1"), std::string("OK"), std::string("9"),
                                                  std::move(done));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        const size_t before = fake->requests().size();
        Outcome outcome;
        auto service = std::make_shared<UtilityServiceAccess>();
        // The call reports true although no request will follow: it has been accepted, and the
        // failure reaches the caller through the completion.
        EXPECT_TRUE(c.call(*service, record(outcome)));
        EXPECT_EQ(outcome.calls, 0);  // answered on a later turn, like a failed connection
        env.run();
        EXPECT_EQ(fake->requests().size(), before);
        ASSERT_EQ(outcome.calls, 1);
        // Must be an ASSERT, as the next line reads through the optional.
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, kesto::ConnectionUtility::kIncompleteRequestErrorCode);
    }

    // Without a session token the push-token upload does nothing at all.
    kesto::Utils::setDeviceTokenId(std::string(""));
    // This differs from the cases above, where a missing value still gave true and a later error.
    // Here the method returns false and the completion stays uncalled even after the loop has run,
    // so a caller must not wait for it.
    Outcome silent;
    EXPECT_FALSE(std::make_shared<UtilityServiceAccess>()->updateNotificationToken(std::string("ab12"), record(silent)));
    env.run();
    EXPECT_EQ(silent.calls, 0);
}

TEST_F(UtilityServiceAccessTest, TutorialAnswersLocallyAfterOneSecond) {
    const platform::testing::TemporaryFolder folder("kesto-tutorial-resources");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the service reads it.
    std::ofstream(folder / "getTutorial.xml") << "<feed><item>1</item></feed>";
    platform::Resources::setMainFolder(folder.path());
    // With the flag off, a gated call would answer "internetnotAvailable" at once. Getting the
    // file's content instead shows that the tutorial does not depend on the network.
    env.host->internetFlag = false;

    Outcome outcome;
    // The shared recorder does not keep the response, so this test uses a completion of its own
    // that does.
    std::optional<platform::UrlResponse> response;
    EXPECT_TRUE(std::make_shared<UtilityServiceAccess>()->getTutorialDataForURL(
        std::string("https://ignored.test"), [&](const kesto::CallOutcome& answer) {
            ++outcome.calls;
            outcome.body = answer.body();
            outcome.error = answer.error();
            response = answer.response();
        }));
    env.run();
    EXPECT_EQ(outcome.calls, 0);
    // The two advances bracket the delay: 0.99 is just short of one second, and 0.99 + 0.02 = 1.01
    // is just past it.
    platform::MainLoop::main().advance(0.99);
    EXPECT_EQ(outcome.calls, 0);
    platform::MainLoop::main().advance(0.02);
    // Stops the test when no answer came, because the response read below would then be an empty
    // optional.
    ASSERT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.body, "<feed><item>1</item></feed>");
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(response->statusCode, 200);
    // The made-up response has no address, not even the one the caller passed in.
    EXPECT_EQ(response->url, "");
    EXPECT_EQ(response->valueForHeader("Server"), "Apache-Coyote/1.1");
    EXPECT_TRUE(fake->requests().empty());
    EXPECT_TRUE(env.host->events.empty());  // no loader
}

}  // namespace
