// The back-end double's checks of what the app sends once a session is open:
// the four log-on bodies, the PIN and number deciphered under the token's data
// key, the next data key unwrapped, and a data key wrapped under a key the
// server never agreed.
#include <gtest/gtest.h>

#include "backend/session/LoginP2PUserParser.h"
#include "backend/session/SessionChain.h"
#include "backend/session/UtilityServiceAccess.h"
#include "foundation/TFLEncodeDecode.h"
#include "foundation/Utils/DataKey.h"
#include "SessionTestSupport.h"

namespace {

using kesto::Text;
using kesto::sim::BackendDouble;

class SessionBackendLogOnTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.setUp();
        env.backend->addUser({"91234567", "2580", ""});
        chain = std::make_shared<kesto::SessionChain>();
        chain->openChannelforDHA(nullptr);
        env.run();
        ASSERT_TRUE(kesto::Utils::getTokenID());
    }
    void TearDown() override { env.tearDown(); }

    // A log-on as the PIN screen makes it: a fresh token, then the body with
    // the PIN and number enciphered and the next data key wrapped.
    Text logOn(const std::string& pin, bool forTerms, kesto::Bytes nextKey) {
        chain->getRequestToken(false, nullptr);
        env.run();
        Text body;
        auto service = std::make_shared<kesto::UtilityServiceAccess>();
        const bool sent = service->loginP2PForTokenID(kesto::Utils::getTokenID(), kesto::Utils::encryptData(pin), std::string("1.0"),
                                    platform::DeviceInfo::current().identifierForVendor(), std::nullopt,
                                    kesto::Utils::encryptData(std::string("91234567")),
                                    kesto::Utils::encryptKeyData(nextKey), std::string("ab12"), forTerms,
                                    std::string(""), [&](const kesto::CallOutcome& answer) { body = answer.body(); });
        EXPECT_TRUE(sent);
        env.run();
        return body;
    }

    kesto::testing::SessionTestEnvironment env;
    std::shared_ptr<kesto::SessionChain> chain;
};

TEST_F(SessionBackendLogOnTest, EveryLogOnTemplateIsAcceptedAndChecked) {
    struct Case {
        const char* name;
        bool forTerms;
        bool reauth;
        int bankIdStatus;
        std::string pin;
        std::string expectedTemplate;
        int expectedCode;
    } cases[] = {
        {"plain", false, false, 0, "2580", "plain", 9000},
        {"after 1026", false, true, 1, "2580", "bankId", 9000},
        {"terms with BankID", true, false, 1, "2580", "termsBankId", 9000},
        {"terms", true, false, 0, "2580", "terms", 9000},
        {"wrong PIN", false, false, 0, "1111", "plain", 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kesto::Utils::setBankidAuthReqFor1026(c.reauth);
        kesto::Utils::setBankIDStatus(c.bankIdStatus);
        const kesto::Bytes nextKey(32, static_cast<uint8_t>(c.bankIdStatus + 7));
        const Text answer = logOn(c.pin, c.forTerms, nextKey);
        kesto::LoginP2PUserParser parser;
        parser.parseJSONResponse(answer);
        EXPECT_EQ(parser.statusCode(), c.expectedCode);
        const auto record = env.backend->records().back();
        EXPECT_EQ(record.endpointKey, "LOGIN_P2P_USER_URL");
        EXPECT_EQ(record.logOnTemplate, c.expectedTemplate);
        EXPECT_EQ(record.deciphered.at("mobileNumber"), "91234567");
        EXPECT_EQ(record.deciphered.at("pinNumber"), c.pin);
        EXPECT_EQ(record.deciphered.at("encryptionKey"), kesto::TFLEncodeDecode::encodeByBase64(nextKey));
        if (c.expectedCode == 9000) {
            // The authorised token's data key is the one the app sent.
            EXPECT_EQ(env.backend->dataKeyFor(*parser.authorisedTokenID()), nextKey);
        }
    }
}

TEST_F(SessionBackendLogOnTest, DataKeyWrappedUnderAnotherKeyDoesNotUnwrap) {
    // The app believes in a channel key the server never agreed.
    kesto::Utils::setSHA512EncryptedKey(kesto::TFLEncodeDecode::encodeByBase64(kesto::Bytes(32, 0x11)));
    env.backend->clearRecords();
    chain->getRequestToken(false, nullptr);
    env.run();
    const auto record = env.backend->records().back();
    EXPECT_EQ(record.endpointKey, "REQUEST_UNAUTHORIZED_TOKEN_URL");
    EXPECT_EQ(record.problems, (std::vector<std::string>{"data key does not unwrap under the channel key"}));
    EXPECT_EQ(env.reported(), kesto::testing::SessionTestEnvironment::shown(1024));
}

}  // namespace
