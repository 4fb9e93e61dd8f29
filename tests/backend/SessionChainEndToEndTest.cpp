// The session chain and nothing else, end to end: the app's chain over the real
// transport (libcurl, TLS, the app's pin check) against the back-end double on
// loopback HTTPS with the pinned test certificate and the 2048-bit group.
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/session/SessionChain.h"
#include "foundation/BigInteger.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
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
    auto chain = std::make_shared<kesto::SessionChain>();
    int completions = 0;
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
    EXPECT_EQ(kesto::BigInteger::bigintWithString(kesto::Utils::getSenderSecrectKey(), 10)->bitCount(), 256);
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

}  // namespace
