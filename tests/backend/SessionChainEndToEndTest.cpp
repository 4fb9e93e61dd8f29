// The session chain and nothing else, end to end: the app's chain over the real
// transport (libcurl, TLS, the app's pin check) against the back-end double on
// loopback HTTPS with the pinned test certificate and the 2048-bit group.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "backend/session/SessionChain.h"
#include "foundation/BigInteger.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/KeychainItems.h"
#include "LoopbackTestSupport.h"

namespace {

class SessionChainEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override { loopback.setUp(kesto::sim::DiffieHellmanGroup::modp2048()); }
    void TearDown() override { loopback.tearDown(); }

    // Runs the loop until the chain ends: the configuration closed it, or a
    // failure was reported.
    void runChain(const std::function<bool()>& done) { loopback.runUntil(done); }

    kesto::testing::LoopbackBackend loopback;
    kesto::testing::SessionTestEnvironment& env = loopback.env;
};

TEST_F(SessionChainEndToEndTest, ChainOpensTheSessionOverPinnedHttps) {
    // A customer's phone: the watch is given the channel key the run agrees.
    kesto::Utils::setMobileNumberInKeychain(std::string("91234567"));
    auto chain = std::make_shared<kesto::SessionChain>();
    int completions = 0;
    kesto::testing::AgreementDraws::seed(2048);
    chain->openChannelforDHA([&] { ++completions; });
    runChain([&] { return env.host->launchedApp || !env.app->events.empty() || !env.host->eventsStartingWith("show").empty(); });

    ASSERT_TRUE(env.host->launchedApp) << ::testing::PrintToString(env.app->events)
                                       << ::testing::PrintToString(env.host->events);
    EXPECT_EQ(env.backend->endpointKeys(),
              (std::vector<std::string>{"OPEN_CHANNEL_FOR_DHA_URL", "FINALIZE_CHANNEL_FOR_DHA_URL",
                                        "REQUEST_UNAUTHORIZED_TOKEN_URL", "GET_CONFIG_PARAMETERS_URL"}));
    for (const auto& record : env.backend->records()) EXPECT_TRUE(record.problems.empty()) << record.endpointKey;
    EXPECT_TRUE(env.app->pinningSuccess);

    // The double agrees on the channel key and unwrapped the app's data key.
    const auto deviceId = platform::DeviceInfo::current().identifierForVendor();
    EXPECT_EQ(env.backend->channelKeyFor(deviceId),
              kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getSHA512EncryptedKey()));
    ASSERT_TRUE(kesto::Utils::getTokenID());
    EXPECT_EQ(env.backend->dataKeyFor(*kesto::Utils::getTokenID()),
              kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getRandomKey()));
    // The secrets were wiped once the channel key was derived; the exponent the
    // run drew has 256 bits and gave the public value sent.
    EXPECT_FALSE(kesto::Utils::getSenderSecrectKey());
    EXPECT_FALSE(kesto::Utils::getCommonSecrectKey());
    const auto x = kesto::testing::AgreementDraws::replay(2048, 2048).exponent;
    EXPECT_EQ(x->bitCount(), 256);
    EXPECT_EQ(kesto::Utils::getKeySharedWithServer(),
              kesto::BigInteger::bigintWithString(kesto::Utils::getDHAGenerator(), 10)
                  ->exp(x, kesto::BigInteger::bigintWithString(kesto::Utils::getDHAPrimeNumber(), 10))
                  ->toRadix(10));
    EXPECT_EQ(kesto::BigInteger::bigintWithString(kesto::Utils::getDHAPrimeNumber(), 10)->bitCount(), 2048);

    // The watch heard the key and the idle period; the first screen was chosen.
    ASSERT_EQ(env.host->watchMessages.size(), 2u);
    EXPECT_EQ(env.host->watchMessages[0].get("dataType")->describe(), "DHKey");
    EXPECT_EQ(env.host->watchMessages[0].get("DHKey")->describe(), *kesto::Utils::getSHA512EncryptedKey());
    EXPECT_EQ(env.host->watchMessages[1],
              platform::Value::object({{"dataType", "InactivityLogout"}, {"inactivityTimeOut", "300"}}));
    EXPECT_EQ(env.host->eventsStartingWith("applicationFirstLaunchActivity").size(), 1u);
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 1);

    // A second run in the same process starts at the token step.
    env.backend->clearRecords();
    env.host->events.clear();
    chain->openChannelforDHA([&] { ++completions; });
    runChain([&] { return env.host->eventsStartingWith("watch InactivityLogout").size() == 1; });
    EXPECT_EQ(env.backend->endpointKeys(),
              (std::vector<std::string>{"REQUEST_UNAUTHORIZED_TOKEN_URL", "GET_CONFIG_PARAMETERS_URL"}));
    EXPECT_EQ(env.backend->dataKeyFor(*kesto::Utils::getTokenID()),
              kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getRandomKey()));
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(env.host->eventsStartingWith("applicationFirstLaunchActivity").empty());
}

// Two runs start at once (the launch's and a return's, say) while the server
// is slow to open the first one's channel: the server keeps one channel for
// the device, so the phone agrees one channel only. Both runs reach a token
// under the key the server holds, each completion runs once, and a later run
// is not refused.
TEST_F(SessionChainEndToEndTest, TwoRunsAtOnceAgreeOneChannel) {
    kesto::Utils::setMobileNumberInKeychain(std::string("91234567"));
    kesto::sim::BackendDouble::Fault slow;
    slow.delay = std::chrono::milliseconds(800);
    slow.once = true;
    env.backend->setFault("OPEN_CHANNEL_FOR_DHA_URL", slow);
    auto chain = std::make_shared<kesto::SessionChain>();
    int first = 0;
    int second = 0;
    chain->openChannelforDHA([&] { ++first; });
    chain->openChannelforDHA([&] { ++second; });
    runChain([&] { return (first == 1 && second == 1) || !env.app->events.empty(); });
    platform::MainLoop::main().runUntilIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(env.app->events.empty()) << ::testing::PrintToString(env.app->events);
    const auto keys = env.backend->endpointKeys();
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "OPEN_CHANNEL_FOR_DHA_URL"), 1)
        << ::testing::PrintToString(keys);
    const auto deviceId = platform::DeviceInfo::current().identifierForVendor();
    EXPECT_TRUE(env.backend->channelKeyFor(deviceId) ==
                kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getSHA512EncryptedKey()))
        << "the phone holds the channel key the server holds";

    // The next run goes straight to its token, and the server unwraps its data key.
    env.backend->clearRecords();
    int third = 0;
    chain->openChannelforDHA([&] { ++third; });
    runChain([&] { return third == 1 || !env.app->events.empty(); });
    EXPECT_EQ(third, 1) << ::testing::PrintToString(env.app->events);
    ASSERT_TRUE(kesto::Utils::getTokenID());
    EXPECT_TRUE(env.backend->dataKeyFor(*kesto::Utils::getTokenID()) ==
                kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getRandomKey()))
        << "the server unwrapped the data key the phone made";
}

// The server picks the group and the exponent length, and the accepted ranges
// stay as they are; but a modulus that is even or not a probable prime, or a
// value that is not a text, is refused before any power is computed, and the
// finalize step is never sent.
TEST_F(SessionChainEndToEndTest, KeyAgreementRefusesModuliThatAreNoPrimesAndValuesThatAreNoTexts) {
    using platform::Value;
    auto base64 = [](const std::string& text) { return kesto::TFLEncodeDecode::encodeByBase64(kesto::bytesOf(text)); };
    const auto group = kesto::sim::DiffieHellmanGroup::modp2048();
    const std::string evenPrimePlusOne =
        kesto::BigInteger::bigintWithString(group.primeDecimal, 10)->add(kesto::BigInteger::bigintWithInt32(1))->toRadix(10);
    const Value small = base64("3");  // inside any group these moduli could make
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Value>> fields;
    };
    const std::vector<Case> cases = {
        {"even 2048-bit modulus", {{"modulo", base64(evenPrimePlusOne)}}},
        // Computing with it would hold the main loop for seconds.
        {"even 8190-bit modulus", {{"modulo", base64("1" + std::string(2466, '0'))}, {"length", 8192},
                                    {"primitiveRootModulo", small}, {"publicKey", small}}},
        {"65-bit product of two primes", {{"modulo", base64("18446749897685225107")}, {"length", 512},
                                          {"primitiveRootModulo", small}, {"publicKey", small}}},
        {"strong pseudoprime to the bases 2, 3, 5 and 7", {{"modulo", base64("3215031751")}, {"length", 512},
                                                           {"primitiveRootModulo", small}, {"publicKey", small}}},
        // Not read through their descriptions, which a lenient decoder would
        // otherwise turn back into the digits.
        {"modulus in an array", {{"modulo", Value::array({base64(group.primeDecimal)})}}},
        {"modulus as an object", {{"modulo", Value::object({{"p", base64(group.primeDecimal)}})}}},
        {"modulus as a number", {{"modulo", Value(int64_t{23})}}},
        {"generator as a number", {{"primitiveRootModulo", Value(int64_t{2})}}},
        {"generator in an array", {{"primitiveRootModulo", Value::array({base64("2")})}}},
        {"public value in an array", {{"publicKey", Value::array({base64("3")})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.backend->clearRecords();
        env.host->events.clear();
        env.app->events.clear();
        kesto::sim::BackendDouble::Fault fault;
        fault.setFields = c.fields;
        env.backend->setFault("OPEN_CHANNEL_FOR_DHA_URL", fault);
        auto chain = std::make_shared<kesto::SessionChain>();
        chain->openChannelforDHA(nullptr);
        runChain([&] { return !env.host->eventsStartingWith("loader 0").empty(); });
        EXPECT_EQ(env.host->events, (std::vector<std::string>{"loader 1", "loader 0"}));
        EXPECT_FALSE(chain->pendingChannelKey());
        EXPECT_FALSE(kesto::Utils::getKeySharedWithServer());
        EXPECT_FALSE(kesto::Utils::getSHA512EncryptedKey());
        EXPECT_EQ(env.backend->endpointKeys(), (std::vector<std::string>{"OPEN_CHANNEL_FOR_DHA_URL"}));
        // The customer is told, once, instead of waiting at the launch image.
        EXPECT_EQ(env.app->events.size(), 1u) << ::testing::PrintToString(env.app->events);
        kesto::Utils::resetSessionValues();
    }

    // The double's groups, the small test group too, still open a session.
    env.backend->clearFaults();
    for (const auto& good : {kesto::sim::DiffieHellmanGroup::modp768(), group}) {
        SCOPED_TRACE(good.length);
        env.backend = std::make_shared<kesto::sim::BackendDouble>(good);
        kesto::sim::serveBackendDouble(loopback.server(), env.backend);
        env.host->launchedApp = false;
        env.app->events.clear();
        kesto::Utils::resetSessionValues();
        std::make_shared<kesto::SessionChain>()->openChannelforDHA(nullptr);
        runChain([&] { return env.host->launchedApp || !env.app->events.empty(); });
        EXPECT_TRUE(env.host->launchedApp) << ::testing::PrintToString(env.app->events);
        EXPECT_EQ(kesto::Utils::getDHAPrimeNumber(), good.primeDecimal);
        EXPECT_EQ(env.backend->channelKeyFor(platform::DeviceInfo::current().identifierForVendor()),
                  kesto::TFLEncodeDecode::decodeBase64WithString(kesto::Utils::getSHA512EncryptedKey()));
    }
}

}  // namespace
