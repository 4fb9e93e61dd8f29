// The session chain against the back-end double behind the in-process
// transport (768-bit group): a whole run and what it leaves behind, a second
// run starting at the token step, the configuration replies, and the table of
// failures at every step.
#include <gtest/gtest.h>

#include <chrono>

#include "backend/session/SessionChain.h"
#include "backend/road/ReplyCodes.h"
#include "foundation/BigInteger.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "platform/SecureRandom.h"
#include "SessionTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::SessionChain;
using kesto::Text;
using kesto::sim::BackendDouble;
using platform::Value;

// The device id that the watch messages must carry, and the one under which the double files the
// channel key it agreed, so tests can look that key up.
const std::string kDevice = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
// The four steps in the order the chain takes them. Tests compare the whole list of received keys,
// so a skipped, repeated or reordered request fails as surely as a missing one.
const char* kOpen = "OPEN_CHANNEL_FOR_DHA_URL";
const char* kFinalize = "FINALIZE_CHANNEL_FOR_DHA_URL";
const char* kToken = "REQUEST_UNAUTHORIZED_TOKEN_URL";
const char* kConfig = "GET_CONFIG_PARAMETERS_URL";

using kesto::testing::text;

// Lets a key stored as Base64 text be compared with the raw bytes the double holds.
std::optional<kesto::Bytes> decoded(const Text& base64) { return kesto::TFLEncodeDecode::decodeBase64WithString(base64); }

// The network as each successive reachability test finds it: reachable for the
// first `reachableTests` tests, then not.
void networkFailsAfter(kesto::testing::SessionTestEnvironment& env, int reachableTests) {
    // The counter lives on the heap because the factory is called long after this function has
    // returned; copies of the lambda share the one count. With reachableTests = 1 the first call
    // finds 1 <= 1 and reports reachable, the second finds 2 > 1 and reports no flags.
    auto count = std::make_shared<int>(0);
    kesto::Reachability::setProviderFactory([network = env.network, count, reachableTests](const auto&) {
        network->setFlags(++*count <= reachableTests ? platform::ReachabilityFlag::reachable : 0u);
        return network;
    });
}

// Gives each test a prepared environment and a new chain. A test starts a step on the chain, lets
// env.run() carry it through, then looks at three places: the requests the double recorded, the
// values kept through Utils, and the events logged by the host and the application delegate.
class SessionChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is set up before the chain is made, so that the chain never exists
        // without its doubles in place.
        env.setUp();
        chain = std::make_shared<SessionChain>();
    }
    void TearDown() override { env.tearDown(); }

    // What a failed run shows for a service code: the error table's report,
    // except that an unreadable reply or refused key-agreement values (8787),
    // which the table keeps silent, show the server-error alert, so the
    // customer is not left at the launch image without a word.
    static std::vector<std::string> shown(int code) {
        if (code == kesto::ReplyCode::unreadableReply)
            return {"customAlert " + text("ERROR_TEXT") + "|" + text("SERVER_PROCESSING_ERROR") + "|" + text("OK_BUTTON_TEXT")};
        return kesto::testing::SessionTestEnvironment::shown(code);
    }

    // Declared before the chain and therefore destroyed after it. TearDown has already run by
    // then.
    kesto::testing::SessionTestEnvironment env;
    std::shared_ptr<SessionChain> chain;
};

TEST_F(SessionChainTest, WholeRunAgreesTheKeysFetchesTheConfigurationAndChoosesTheFirstScreen) {
    kesto::Utils::setMobileNumberInKeychain(std::string("91234567"));
    kesto::Utils::setNotificationTokenInKeychain(std::string("ab12"));
    int completions = 0;
    // Seeding before the run makes the exponent and the salt repeatable, so replay(11, 768)
    // further down can draw the same pair again. The seed and the length must match in both
    // places.
    kesto::testing::AgreementDraws::seed(11);
    chain->openChannelforDHA([&] { ++completions; });
    env.run();

    EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kOpen, kFinalize, kToken, kConfig}));
    // Each record carries what the double objected to in that request; the endpoint key is printed
    // so that a failure names its step.
    for (const auto& record : env.backend->records()) EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
    // The server's channel key is the one the app derived, and the data key
    // it unwrapped is the app's.
    EXPECT_EQ(env.backend->channelKeyFor(kDevice), decoded(kesto::Utils::getSHA512EncryptedKey()));
    // Asserted rather than expected, because the next line dereferences the token id.
    ASSERT_TRUE(kesto::Utils::getTokenID());
    EXPECT_EQ(env.backend->dataKeyFor(*kesto::Utils::getTokenID()), decoded(kesto::Utils::getRandomKey()));
    EXPECT_EQ(completions, 1);

    // The exponent has exactly (768 + 1) / 8 bits; A and S are what the values
    // give. Both secrets were wiped once the channel key was derived from S.
    EXPECT_FALSE(kesto::Utils::getSenderSecrectKey());
    EXPECT_FALSE(kesto::Utils::getCommonSecrectKey());
    // The secrets are gone from the store by now, so the exponent and salt are drawn again from
    // the seed and the agreement is worked out a second time, independently of the chain.
    const auto draws = kesto::testing::AgreementDraws::replay(11, 768);
    const auto& x = draws.exponent;
    const auto p = kesto::BigInteger::bigintWithString(kesto::Utils::getDHAPrimeNumber(), 10);
    const auto g = kesto::BigInteger::bigintWithString(kesto::Utils::getDHAGenerator(), 10);
    const auto b = kesto::BigInteger::bigintWithString(kesto::Utils::getKeySharedByServer(), 10);
    ASSERT_TRUE(x && p && g && b && draws.salt);
    EXPECT_EQ(x->bitCount(), 96);
    // A = g^x mod p, compared as decimal text, the form in which it is stored.
    EXPECT_EQ(kesto::Utils::getKeySharedWithServer(), g->exp(x, p)->toRadix(10));
    // S = B^x mod p, again as decimal text, goes through the same derivation as in the chain.
    // Equality shows that the stored channel key came from this exponent, this salt and the
    // server's value.
    EXPECT_EQ(kesto::Utils::getSHA512EncryptedKey(), SessionChain::generateSecretKey(b->exp(x, p)->toRadix(10), *draws.salt));

    // The configuration, stored.
    EXPECT_EQ(kesto::Utils::getInActivityTimeoutPeriod(), 300);
    EXPECT_EQ(kesto::Utils::getOtpFreezeTime(), 120);
    EXPECT_EQ(kesto::Utils::getFaqURL(), "https://www.kesto.test/faq");
    EXPECT_EQ(kesto::Utils::getRedirectionURL(), "https://www.kesto.test/psp/return");
    EXPECT_EQ(kesto::Utils::getCarouselURL(), "https://www.kesto.test/tutorial");
    EXPECT_EQ(env.host->inAppTransactionTimeout, 300);
    EXPECT_TRUE(env.host->p2bRequired);
    EXPECT_EQ(env.host->receiptValidationTime, "30");

    // The watch messages, the closing actions in order, the loader put away.
    ASSERT_EQ(env.host->watchMessages.size(), 2u);
    // The idle time is still "0" here because this message leaves before the configuration has
    // been fetched. The second run, which finds the stored value, sends "300" in the same field.
    EXPECT_EQ(env.host->watchMessages[0],
              Value::object({{"dataType", "DHKey"},
                             {"DHKey", *kesto::Utils::getSHA512EncryptedKey()},
                             {"DeviceID", kDevice},
                             {"MobileNumber", "91234567"},
                             {"NotificationToken", "ab12"},
                             {"inactivityTimeOut", "0"}}));
    EXPECT_EQ(env.host->watchMessages[1],
              Value::object({{"dataType", "InactivityLogout"}, {"inactivityTimeOut", "300"}}));
    EXPECT_EQ(env.host->eventsStartingWith("removeDefault").size(), 1u);
    const auto& events = env.host->events;
    // Takes the last three events, so it needs at least three in the log. Their order matters: the
    // launch image goes first, then the watch hears the idle time, and the first screen is chosen
    // last.
    const auto last = std::vector<std::string>(events.end() - 3, events.end());
    EXPECT_EQ(last, (std::vector<std::string>{"removeDefaultProcessingImage", "watch InactivityLogout",
                                              "applicationFirstLaunchActivity"}));
    EXPECT_EQ(env.host->loaderDepth, 0);
    EXPECT_TRUE(env.reported().empty());

    // A second run in the same process starts at the token step, with a new data key.
    const auto firstDataKey = kesto::Utils::getRandomKey();
    // Without this the list of endpoint keys would still begin with the four requests of the first
    // run.
    env.backend->clearRecords();
    chain->openChannelforDHA([&] { ++completions; });
    env.run();
    EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kToken, kConfig}));
    EXPECT_NE(kesto::Utils::getRandomKey(), firstDataKey);
    EXPECT_EQ(env.backend->dataKeyFor(*kesto::Utils::getTokenID()), decoded(kesto::Utils::getRandomKey()));
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(env.host->eventsStartingWith("applicationFirstLaunchActivity").size(), 1u);  // chosen once
    // Index 2 is the first message of the second run, as the first run left exactly two.
    EXPECT_EQ(env.host->watchMessages[2].get("inactivityTimeOut")->describe(), "300");
}

TEST_F(SessionChainTest, TokenWithoutConfigurationRunsTheCompletionAfterTheHandler) {
    // A full run first, so that the channel key needed by the token step exists. It also shows
    // that a null completion is accepted.
    chain->openChannelforDHA(nullptr);
    env.run();
    env.backend->clearRecords();
    env.host->events.clear();

    std::vector<std::string> order;
    // With false the step ends at the token: the double must see the token request and no
    // configuration request after it.
    chain->getRequestToken(false, [&] { order.push_back("completion"); });
    // Cleared once more after the call, so that the events checked below are those produced while
    // the loop runs.
    env.host->events.clear();
    // The completion is queued on the main loop, after the token handler has
    // sent the key message to the watch.
    env.run();
    EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kToken}));
    EXPECT_EQ(order, (std::vector<std::string>{"completion"}));
    EXPECT_EQ(env.host->eventsStartingWith("watch"), (std::vector<std::string>{"watch DHKey"}));
    EXPECT_TRUE(env.host->eventsStartingWith("applicationFirstLaunchActivity").empty());
}

// Once no customer's number is kept (a deleted profile, a phone never set up),
// the token step still tells the watch, but gives it no channel key, number or
// push token; with a number kept it gives all three.
TEST_F(SessionChainTest, TheWatchIsGivenSessionValuesOnlyWhileACustomerIsKept) {
    // The push token stays stored through all the cases, so when it is missing from a message the
    // reason can only be the customer's number.
    kesto::Utils::setNotificationTokenInKeychain(std::string("ab12"));
    struct Case {
        const char* kept;  // nullptr: no number item at all
        bool given;
    };
    // Three different ways of having no customer: no item at all, an empty item, and the
    // placeholder text. Each must be treated like the others, although two of them do leave
    // something in the keychain.
    for (const Case& c : {Case{"91234567", true}, Case{nullptr, false}, Case{"", false},
                          Case{kesto::Utils::kNoMobileNumberPlaceholder, false}}) {
        SCOPED_TRACE(c.kept ? c.kept : "(no item)");
        if (c.kept) {
            kesto::Utils::setMobileNumberInKeychain(std::string(c.kept));
        } else {
            kesto::Utils::clearMobileNumberFromKeychain();
        }
        // Makes front() the message of this case's run. Whether the run starts at the channel or
        // at the token step, the key message is the first one sent.
        env.host->watchMessages.clear();
        chain->openChannelforDHA(nullptr);
        env.run();
        ASSERT_FALSE(env.host->watchMessages.empty());
        const Value& message = env.host->watchMessages.front();
        ASSERT_EQ(message.get("dataType")->describe(), "DHKey");
        // The channel key exists in every case, including those where the watch gets an empty
        // text. That shows the key is withheld and not merely absent.
        ASSERT_TRUE(kesto::Utils::getSHA512EncryptedKey());
        EXPECT_EQ(message.get("DHKey")->describe(), c.given ? *kesto::Utils::getSHA512EncryptedKey() : "");
        EXPECT_EQ(message.get("MobileNumber")->describe(), c.given ? "91234567" : "");
        EXPECT_EQ(message.get("NotificationToken")->describe(), c.given ? "ab12" : "");
        // The device id does not depend on a customer and is sent in all four cases.
        EXPECT_EQ(message.get("DeviceID")->describe(), kDevice);
    }
}

TEST_F(SessionChainTest, ConfigurationReplies) {
    // Open the session once; each case then runs only the configuration step.
    chain->openChannelforDHA(nullptr);
    env.run();
    // Each case is a change to the default configuration together with what must be found
    // afterwards. The two limits arrive in minutes and are kept in seconds: INAPP "2" gives 120.
    // An INAPP that is absent, zero or negative falls back to 300, while an absent idle time gives
    // 0.
    struct Case {
        const char* name;
        // Replacement works on whole top-level entries: a new timeOutConfigParam holding only
        // INSTORE therefore takes INAPP away.
        Value changes;  // entries replacing the default configuration's
        std::vector<std::string> removed;
        bool succeeds;
        // Looked at only when succeeds is false. 0 stands for a reply that was given up before its
        // code was read.
        int32_t failureCode;
        int inAppSeconds;
        int idleSeconds;
        // Only the exact text switches this on: JSON true, "TRUE" and "false" all end as false.
        bool p2b;              // the merchant switch afterwards
        // Starts opposite to the expected result unless a case says otherwise, so a match proves
        // that the switch was written. The cases that set both to true prove the reverse: their
        // reply says "false", and the value staying true shows reading stopped before the switch.
        bool p2bBefore = !p2b; // and before
    } cases[] = {
        {"INAPP absent", Value::object({{"timeOutConfigParam", Value::object({{"INSTORE", 3}})}}), {}, true, 0, 300, 300, true},
        {"INAPP zero", Value::object({{"timeOutConfigParam", Value::object({{"INAPP", 0}})}}), {}, true, 0, 300, 300, true},
        {"INAPP negative as text", Value::object({{"timeOutConfigParam", Value::object({{"INAPP", "-1"}})}}), {}, true, 0, 300, 300, true},
        {"INAPP 2", Value::object({{"timeOutConfigParam", Value::object({{"INAPP", "2"}})}}), {}, true, 0, 120, 300, true},
        {"no limits object", Value::object(), {"timeOutConfigParam"}, true, 0, 300, 300, true},
        {"minutes as text", Value::object({{"inactiveTimeOutPeriod", "7"}}), {}, true, 0, 300, 420, true},
        {"idle time absent", Value::object(), {"inactiveTimeOutPeriod"}, true, 0, 300, 0, true},
        {"merchant switch as JSON true", Value::object({{"isP2BEnabled", true}}), {}, true, 0, 300, 300, false},
        {"merchant switch in capitals", Value::object({{"isP2BEnabled", "TRUE"}}), {}, true, 0, 300, 300, false},
        // A null minute field stops reading before the code: a code-0 failure.
        // The merchant switch comes after the limits: a reply that stops early
        // leaves it as it was.
        {"null idle time", Value::object({{"inactiveTimeOutPeriod", Value::null()}, {"isP2BEnabled", "false"}}), {}, false, 0, 0, 0, true, true},
        // Read after a good code, a null limit leaves the reply half read: it fails.
        {"partial configuration", Value::object({{"timeOutConfigParam", Value::object({{"INAPP", Value::null()}})}, {"isP2BEnabled", "false"}}), {}, false, 8787, 0, 0, true, true},
        {"limits not an object", Value::object({{"timeOutConfigParam", "5"}, {"isP2BEnabled", "false"}}), {}, false, 8787, 0, 0, true, true},
        {"refused code", Value::object({{"errorCode", "4011"}, {"isP2BEnabled", "false"}}), {}, false, 4011, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored values are put back to nothing before each case, so a success has to write
        // them and a failure can be seen to have left them alone.
        kesto::Utils::setInactivityTimeoutPeriod(0);
        kesto::Utils::setFaqURL(std::nullopt);
        env.host->inAppTransactionTimeout = 0;
        env.host->p2bRequired = c.p2bBefore;
        // Both logs are emptied, since a report left by an earlier case would otherwise be counted
        // against this one.
        env.host->events.clear();
        env.app->events.clear();
        Value configuration = BackendDouble::defaultConfiguration();
        for (const auto& [key, value] : c.changes.entries()) configuration.set(key, value);
        for (const auto& key : c.removed) configuration.remove(key);
        BackendDouble::Fault fault;
        // The double takes the code of its reply from the fault, so a case's errorCode is handed
        // over there as well. Without one the fault stays empty and changes nothing.
        if (const auto* code = c.changes.find("errorCode")) fault.errorCode = *code;
        env.backend->setConfiguration(configuration);
        env.backend->setFault(kConfig, fault);
        // Called directly, using the token from the run at the top of the test. A failed case does
        // not need a new session before the next.
        chain->getConfigParams();
        env.run();
        // The merchant switch is written while reading, whatever the code.
        EXPECT_EQ(env.host->p2bRequired, c.p2b);
        if (c.succeeds) {
            EXPECT_TRUE(env.reported().empty());
            EXPECT_EQ(env.host->inAppTransactionTimeout, c.inAppSeconds);
            EXPECT_EQ(kesto::Utils::getInActivityTimeoutPeriod(), c.idleSeconds);
            EXPECT_EQ(kesto::Utils::getFaqURL(), "https://www.kesto.test/faq");
            EXPECT_EQ(env.host->eventsStartingWith("removeDefaultProcessingImage").size(), 1u);
        } else {
            EXPECT_EQ(env.reported(), shown(c.failureCode));
            // A failing reply stores none of the limits or addresses, even where some of them were
            // readable. The merchant switch checked above is the exception.
            EXPECT_EQ(env.host->inAppTransactionTimeout, 0);
            EXPECT_EQ(kesto::Utils::getInActivityTimeoutPeriod(), 0);
            EXPECT_FALSE(kesto::Utils::getFaqURL());
            EXPECT_TRUE(env.host->eventsStartingWith("removeDefaultProcessingImage").empty());
        }
        env.backend->clearFaults();
    }

    // A URL sent as null is stored as the empty text.
    Value configuration = BackendDouble::defaultConfiguration();
    configuration.set("privacyURL", Value::null());
    env.backend->setConfiguration(configuration);
    chain->getConfigParams();
    env.run();
    EXPECT_EQ(kesto::Utils::getPrivacyURL(), "");
}

// One row of the failure table: how to break the run, and everything that may be seen afterwards.
// The row is arranged in a new environment, the whole chain is started, and requests, reports,
// token and completion are compared.
struct FailureCase {
    const char* name;
    std::function<void(kesto::testing::SessionTestEnvironment&)> arrange;
    // Decides who hears of the failure. With a merchant app waiting, the report goes to
    // checkErrorForInapp and no alert is shown.
    bool merchantWaiting;
    std::vector<std::string> requests;      // endpoint keys the double received
    std::vector<std::string> failures;      // "showErrorMessage <code>" (the error table) or the coordinator's report
    std::vector<std::string> appEvents;     // other alerts of the application delegate
    // True only for failures at the configuration step, by which time the token is already kept.
    // It also tells whether the completion runs, because that depends on the token and not on the
    // configuration.
    bool tokenStored;
};

// The request fails at the HTTP level, so no service code comes into play.
BackendDouble::Fault faultStatus(int code) {
    BackendDouble::Fault fault;
    fault.status = code;
    return fault;
}

// The reply arrives normally but carries this service code, sent as text.
BackendDouble::Fault code(const char* value) {
    BackendDouble::Fault fault;
    fault.errorCode = Value(value);
    return fault;
}

// Three separate ways to spoil a reply: a field with another value, a field present but null, and
// a field missing altogether. The chain may answer them differently, so they are kept apart.
BackendDouble::Fault fields(std::vector<std::pair<std::string, Value>> set, std::vector<std::string> nulls = {},
                             std::vector<std::string> removed = {}) {
    BackendDouble::Fault fault;
    fault.setFields = std::move(set);
    fault.nullFields = std::move(nulls);
    fault.removeFields = std::move(removed);
    return fault;
}

// The agreement values travel as Base64 of their decimal text and not of their binary form;
// base64Of("1") is thus the number one on the wire.
std::string base64Of(const std::string& text) { return kesto::TFLEncodeDecode::encodeByBase64(kesto::bytesOf(text)); }

std::vector<FailureCase> failureCases() {
    using Env = kesto::testing::SessionTestEnvironment;
    const std::string alertOffline = "customAlert " + text("ERROR_TEXT") + "|" + text("NETWORK_NOT_AVAILABLE") + "|" +
                                     text("OK_BUTTON_TEXT");
    const std::string alertServer = "customAlert " + text("ERROR_TEXT") + "|" + text("SERVER_PROCESSING_ERROR") + "|" +
                                    text("OK_BUTTON_TEXT");
    const std::string inappOffline = "checkErrorForInapp 123456789|" + text("NETWORK_NOT_AVAILABLE");
    const std::string inapp500 = "checkErrorForInapp 500|" + text("SERVER_PROCESSING_ERROR");
    const std::string prime = kesto::sim::DiffieHellmanGroup::modp768().primeDecimal;
    // p - 1 is worked out from the group in use. Raised to any exponent it gives only 1 or p - 1,
    // so a server value like this would make the shared secret guessable.
    const std::string primeMinusOne = kesto::BigInteger::bigintWithString(prime, 10)
                                          ->sub(kesto::BigInteger::bigintWithInt32(1))
                                          ->toRadix(10);
    // Captures by value, because the returned function is called only when the table is walked,
    // after this function's locals have gone.
    auto fault = [](const char* key, BackendDouble::Fault f) {
        return [key, f](Env& env) { env.backend->setFault(key, f); };
    };
    std::vector<FailureCase> cases;
    // Each network, status and service-code failure is listed twice, without and with a waiting
    // merchant app. The requests and the stored token are the same in both; only the place of the
    // report changes.
    for (bool merchant : {false, true}) {
        const auto both = [&](std::string plain, std::string inapp) { return merchant ? inapp : plain; };
        // Turns the empty text into no entry at all, so that one line can describe both variants:
        // for each, one of the two lists holds the report and the other is empty.
        const auto list = [](std::string event) {
            return event.empty() ? std::vector<std::string>{} : std::vector<std::string>{event};
        };
        cases.push_back({"offline before open channel", [](Env& env) { env.setNetwork(false); }, merchant, {},
                         list(both("", inappOffline)), list(both(alertOffline, "")), false});
        // One reachability test passes, for the open request, and the next one fails. An offline
        // step sends nothing, so its key is missing from the list, whereas a step answered with
        // 500 is in it.
        cases.push_back({"offline before finalize", [](Env& env) { networkFailsAfter(env, 1); }, merchant, {kOpen},
                         list(both("", inappOffline)), list(both(alertOffline, "")), false});
        cases.push_back({"offline before token", [](Env& env) { networkFailsAfter(env, 2); }, merchant,
                         {kOpen, kFinalize}, list(both("", inappOffline)), list(both(alertOffline, "")), false});
        cases.push_back({"500 at open channel", fault(kOpen, faultStatus(500)), merchant, {kOpen},
                         list(both("", inapp500)), list(both(alertServer, "")), false});
        cases.push_back({"500 at finalize", fault(kFinalize, faultStatus(500)), merchant, {kOpen, kFinalize},
                         list(both("", inapp500)), list(both(alertServer, "")), false});
        cases.push_back({"500 at token", fault(kToken, faultStatus(500)), merchant, {kOpen, kFinalize, kToken},
                         list(both("", inapp500)), list(both(alertServer, "")), false});
        cases.push_back({"500 at configuration", fault(kConfig, faultStatus(500)), merchant,
                         {kOpen, kFinalize, kToken, kConfig}, list(both("", inapp500)), list(both(alertServer, "")),
                         true});
        for (const char* step : {kOpen, kFinalize, kToken, kConfig}) {
            std::vector<std::string> sent;
            // Collects the steps up to and including the failing one: for kToken the list is
            // kOpen, kFinalize, kToken. The comparison goes through std::string, as comparing the
            // two pointers would test addresses and not texts.
            for (const char* s : {kOpen, kFinalize, kToken, kConfig}) {
                sent.push_back(s);
                if (std::string(s) == step) break;
            }
            cases.push_back({"service code 1031", fault(step, code("1031")), merchant, sent,
                             list(both("showErrorMessage 1031", "checkErrorForInapp 1031|")), {},
                             std::string(step) == kConfig});
        }
    }
    // An update notice is not an error to the chain: nothing goes to the error table, yet the run
    // stops at the token step without keeping a token.
    cases.push_back({"forced update",
                     fault(kToken, fields({{"isNewVersionAvailable", "true"}, {"appDownloadUrl", "https://store.test/kesto"}})),
                     false, {kOpen, kFinalize, kToken}, {}, {"alert 100101"}, false});
    cases.push_back({"reply that is not JSON", [](Env& env) {
                         BackendDouble::Fault f;
                         f.rawBody = "<html>busy</html>";
                         env.backend->setFault(kOpen, f);
                     },
                     false, {kOpen}, {"showErrorMessage 0"}, {}, false});
    cases.push_back({"null length", fault(kOpen, fields({}, {"length"})), false, {kOpen}, {"showErrorMessage 8787"}, {}, false});
    cases.push_back({"missing prime", fault(kOpen, fields({}, {}, {"modulo"})), false, {kOpen}, {"showErrorMessage 8787"}, {}, false});
    // A missing or null code counts as code 0 and still fails, so a reply without a code can never
    // pass as a success.
    cases.push_back({"missing code at token", fault(kToken, fields({}, {}, {"errorCode"})), false,
                     {kOpen, kFinalize, kToken}, {"showErrorMessage 0"}, {}, false});
    cases.push_back({"null code at token", fault(kToken, fields({}, {"errorCode"})), false,
                     {kOpen, kFinalize, kToken}, {"showErrorMessage 0"}, {}, false});
    cases.push_back({"missing code at configuration", fault(kConfig, fields({}, {}, {"errorCode"})), false,
                     {kOpen, kFinalize, kToken, kConfig}, {"showErrorMessage 0"}, {}, true});
    // Values that decode or parse wrongly, or that would make a weak agreement. A public value of
    // 1 always gives the secret 1. The exponent has (length + 1) / 8 bits, so a length of 14 would
    // leave 1 bit and 256 only 32. All must be refused after the open request, before anything is
    // sent to finalize.
    struct Bad {
        const char* name;
        std::vector<std::pair<std::string, Value>> set;
    } bad[] = {
        {"server public value 1", {{"publicKey", base64Of("1")}}},
        {"server public value p-1", {{"publicKey", base64Of(primeMinusOne)}}},
        {"server public value not a number", {{"publicKey", base64Of("12a4")}}},
        {"prime not Base64 of digits", {{"modulo", "%%%"}}},
        {"generator 0", {{"primitiveRootModulo", base64Of("0")}}},
        {"length too small", {{"length", 14}}},
        {"length too large", {{"length", 1 << 30}}},
        {"length below the sane range", {{"length", 256}}},
    };
    for (const auto& b : bad)
        cases.push_back({b.name, fault(kOpen, fields(b.set)), false, {kOpen}, {"showErrorMessage 8787"}, {}, false});
    // The open request still goes out, since random bytes are first needed for the values computed
    // from its reply. The alert is expected directly from the application delegate, without a code
    // for the error table.
    cases.push_back({"no secure random bytes", [](Env&) {
                         platform::SecureRandom::setSource(std::make_shared<platform::FailingRandomSource>());
                     },
                     false, {kOpen}, {},
                     {"customAlert " + text("ERROR_TEXT") + "|" + text("SERVER_PROCESSING_ERROR") + "|" + text("OK_BUTTON_TEXT")},
                     false});
    return cases;
}

TEST_F(SessionChainTest, FailuresStopTheChainAndAreReportedOnce) {
    for (const auto& c : failureCases()) {
        SCOPED_TRACE(std::string(c.name) + (c.merchantWaiting ? " (merchant app waiting)" : ""));
        // Every case needs a clean store: a channel key left by the previous one would let the run
        // start at the token step. SetUp has already prepared an environment, hence tearDown
        // first; the fixture closes the last one.
        env.tearDown();
        env.setUp();
        chain = std::make_shared<SessionChain>();
        if (c.merchantWaiting) env.host->merchantType = kesto::MerchantType::inApp;
        c.arrange(env);
        int completions = 0;
        chain->openChannelforDHA([&] { ++completions; });
        env.run();
        EXPECT_EQ(env.backend->endpointKeys(), c.requests);
        // The table is turned into the exact list of reports in a fixed order: the merchant
        // report, then the delegate's own alerts, then what the error table shows for each code.
        // Because whole lists are compared, a failure reported twice is caught too.
        std::vector<std::string> expected;
        for (const auto& report : c.failures)
            if (report.rfind("checkErrorForInapp", 0) == 0) expected.push_back(report);
        expected.insert(expected.end(), c.appEvents.begin(), c.appEvents.end());
        for (const auto& report : c.failures) {
            if (report.rfind("showErrorMessage ", 0) != 0) continue;
            // 17 is the length of "showErrorMessage " with its space, so "showErrorMessage 1031"
            // leaves 1031. The code is then expanded to the alerts it produces, which may be none.
            const auto table = SessionChainTest::shown(std::stoi(report.substr(17)));
            expected.insert(expected.end(), table.begin(), table.end());
        }
        EXPECT_EQ(env.reported(), expected);
        EXPECT_EQ(kesto::Utils::getTokenID().has_value(), c.tokenStored);
        EXPECT_EQ(completions, c.tokenStored ? 1 : 0);
        EXPECT_TRUE(env.host->eventsStartingWith("applicationFirstLaunchActivity").empty());
        // A key derived but not confirmed must not survive the failure, or a later run could take
        // it for an agreed one.
        EXPECT_FALSE(chain->pendingChannelKey());
    }
}

// Looks closely at the alert that the failure table knows only by its tag: its texts, its buttons
// and the download address kept for the update button.
TEST_F(SessionChainTest, ForcedUpdateStopsEverything) {
    BackendDouble::Fault f = fields({{"isNewVersionAvailable", "true"}, {"appDownloadUrl", "https://store.test/kesto"}});
    env.backend->setFault(kToken, f);
    int completions = 0;
    chain->openChannelforDHA([&] { ++completions; });
    env.run();
    ASSERT_EQ(env.app->alerts.size(), 1u);
    const auto& alert = env.app->alerts[0];
    EXPECT_EQ(alert.tag, 100101);
    EXPECT_EQ(alert.title, text("ERROR_TEXT"));
    EXPECT_EQ(alert.message, text("APPLICATION_NEED_TO_UPDATE"));
    EXPECT_EQ(alert.cancelButton, text("CANCEL_BUTTON_TEXT"));
    EXPECT_EQ(alert.otherButtons, (std::vector<std::string>{text("UPDATE_NOW_TEXT")}));
    EXPECT_EQ(env.host->appDownloadURL, "https://store.test/kesto");
    EXPECT_FALSE(kesto::Utils::getTokenID());
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kOpen, kFinalize, kToken}));
    // The key message belongs to a completed token step, so the watch hears nothing when the run
    // is stopped for an update.
    EXPECT_TRUE(env.host->watchMessages.empty());
}

TEST_F(SessionChainTest, ChannelKeyIsKeptOnlyOnceTheServerConfirmedIt) {
    env.backend->setFault(kFinalize, [] {
        BackendDouble::Fault f;
        f.errorCode = Value("4011");
        // Used up by the first finalize request, so the second run below meets a server that
        // agrees.
        f.once = true;
        return f;
    }());
    chain->openChannelforDHA(nullptr);
    env.run();
    EXPECT_EQ(env.reported(), shown(4011));
    // Neither the stored key nor the pending one is left. A stored key would make the next run
    // skip to the token step with a channel the server never accepted.
    EXPECT_FALSE(kesto::Utils::getSHA512EncryptedKey());
    EXPECT_FALSE(chain->pendingChannelKey());

    // So the next run opens a new channel and the session comes up.
    env.backend->clearRecords();
    chain->openChannelforDHA(nullptr);
    env.run();
    EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kOpen, kFinalize, kToken, kConfig}));
    EXPECT_EQ(env.backend->channelKeyFor(kDevice), decoded(kesto::Utils::getSHA512EncryptedKey()));
    EXPECT_TRUE(kesto::Utils::getTokenID());
}

// The division rounds down after one is added: 2047 gives 2048 / 8 = 256, where 2047 / 8 would
// give 255, and 2048 gives 2049 / 8 = 256 as well. The length is the one the reply announces; the
// group itself stays the same.
TEST_F(SessionChainTest, ExponentSizeFollowsTheIntegerRule) {
    struct Case {
        int length;
        int bits;
    } cases[] = {{768, 96}, {1024, 128}, {2047, 256}, {2048, 256}, {512, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        env.backend->setFault(kOpen, fields({{"length", c.length}}));
        env.backend->clearRecords();
        // Forgetting the channel key forces a new agreement. Otherwise each run after the first
        // would start at the token step and never read the changed length.
        kesto::Utils::setSHA512EncryptedKey(std::nullopt);
        // Using the length as the seed gives each case its own draws, and the replay below repeats
        // them with the same seed and length.
        kesto::testing::AgreementDraws::seed(c.length);
        chain->openChannelforDHA(nullptr);
        env.run();
        const auto x = kesto::testing::AgreementDraws::replay(c.length, c.length).exponent;
        ASSERT_TRUE(x);
        EXPECT_EQ(x->bitCount(), c.bits);
        // It is the exponent the run used: A = g^x.
        const auto p = kesto::BigInteger::bigintWithString(kesto::Utils::getDHAPrimeNumber(), 10);
        const auto g = kesto::BigInteger::bigintWithString(kesto::Utils::getDHAGenerator(), 10);
        EXPECT_EQ(kesto::Utils::getKeySharedWithServer(), g->exp(x, p)->toRadix(10));
        EXPECT_TRUE(kesto::Utils::getTokenID());
    }
}

TEST_F(SessionChainTest, OverlongKeyAgreementValuesAreRefusedWithoutReadingThem) {
    // Far more digits than an 8192-bit prime has. Reading such a text as a big
    // integer takes time growing with the square of its length (many seconds
    // here), during which the app would not answer; it is refused at once.
    const std::string overlong(1000000, '7');
    for (const char* key : {"modulo", "primitiveRootModulo", "publicKey"}) {
        SCOPED_TRACE(key);
        env.tearDown();
        env.setUp();
        chain = std::make_shared<SessionChain>();
        env.backend->setFault(kOpen, fields({{key, base64Of(overlong)}}));
        // Started after the long text has been built and encoded, so that only the chain's own run
        // is timed. The steady clock is not moved by changes to the system time.
        const auto started = std::chrono::steady_clock::now();
        chain->openChannelforDHA(nullptr);
        env.run();
        // A wide margin: it allows for a slow machine and still fails if the text is converted to
        // a big integer.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{kOpen}));
        EXPECT_EQ(env.reported(), shown(8787));
        EXPECT_FALSE(chain->pendingChannelKey());
    }
}

// Holds the derivation to one fixed result. Both ends must reach the same key from the same secret
// and salt, so a change in rounds, hash, length or text form has to show up here.
TEST_F(SessionChainTest, ChannelKeyDerivation) {
    // PBKDF2-HMAC-SHA1, 256 rounds, 32 bytes, of the secret's decimal text.
    const kesto::Bytes salt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const Text key = SessionChain::generateSecretKey("123456789", salt);
    ASSERT_TRUE(key);
    EXPECT_EQ(decoded(key)->size(), 32u);
    EXPECT_EQ(key, "Cz4hgIUav7NHC8JF7QimOCB4i0qUNNyQHbDFW4y1S54=");
    // One changed digit in the secret must give another key, which rules out a result that ignores
    // part of its input.
    EXPECT_NE(SessionChain::generateSecretKey("123456780", salt), key);
}

}  // namespace
