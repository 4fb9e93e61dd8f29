#pragma once
// Opening a session with the back-end double and logging a customer on, as
// the launch and the PIN screen do, for tests of the endpoints behind the
// log-on: the session chain, a fresh token, the log-on with the PIN and
// number enciphered and the next data key wrapped, and then the authorised
// token and that data key as the session's token and key. Works over either
// transport: `runUntil` runs the main loop until its condition holds (or, in
// process, until nothing is left to run).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/session/LoginP2PUserParser.h"
#include "backend/session/SessionChain.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/SessionValues.h"
#include "platform/DeviceInfo.h"
#include "SessionTestSupport.h"

namespace kesto::testing {

using RunUntil = std::function<void(const std::function<bool()>&)>;

// The log-on in a session already open (its request token held): the
// authorised token, now the session's with the next data key, or nil when the
// double refused (the test has failed then).
inline Text logOnInOpenSession(const std::string& mobileNumber, const std::string& pin, const RunUntil& runUntil) {
    const Bytes nextKey(32, 0x3C);
    Text body;
    bool answered = false;
    auto service = std::make_shared<UtilityServiceAccess>();
    const bool sent = service->loginP2PForTokenID(
        Utils::getTokenID(), Utils::encryptData(pin), std::string("1.0"),
        platform::DeviceInfo::current().identifierForVendor(), std::nullopt, Utils::encryptData(mobileNumber),
        Utils::encryptKeyData(nextKey), std::string("ab12"), false, std::string(""),
        [&](const CallOutcome& answer) {
            body = answer.body();
            answered = true;
        });
    EXPECT_TRUE(sent);
    runUntil([&] { return answered; });
    LoginP2PUserParser parser;
    parser.parseJSONResponse(body);
    EXPECT_EQ(parser.statusCode(), 9000) << body.value_or("(no body)");
    if (parser.statusCode() != 9000) return std::nullopt;
    Utils::setDeviceTokenId(parser.authorisedTokenID());
    Utils::setRandomKey(TFLEncodeDecode::encodeByBase64(nextKey));
    return parser.authorisedTokenID();
}

// The authorised token, or nil when a step failed (the test has failed then).
// The chain runs to its end (the configuration read, the app launched) first.
inline Text logOnToDouble(SessionTestEnvironment& env, const std::string& mobileNumber, const std::string& pin,
                          const RunUntil& runUntil) {
    auto chain = std::make_shared<SessionChain>();
    bool opened = false;
    chain->openChannelforDHA([&] { opened = true; });
    runUntil([&] { return opened && (env.host->launchedApp || !env.app->events.empty()); });
    EXPECT_TRUE(opened && env.host->launchedApp)
        << "the session chain did not open: " << ::testing::PrintToString(env.app->events);
    if (!opened || !env.host->launchedApp) return std::nullopt;
    return logOnInOpenSession(mobileNumber, pin, runUntil);
}

}  // namespace kesto::testing
