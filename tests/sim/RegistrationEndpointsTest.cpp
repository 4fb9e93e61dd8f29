// The double's registration area on its own: a half-made profile opened by the
// identity check under the set-up's token, the SMS code and its limit of wrong
// codes, the steps that need a confirmed code, the activation that makes a
// customer who can log on, and the deletion of an abandoned set-up.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/VirtualClock.h"

#include "platform/Json.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/FieldCipher.h"
#include "sim/server/ServiceUrlTable.h"
#include "sim/server/World.h"

namespace {

using kesto::sim::BackendDouble;
using kesto::sim::FieldCipher::encipherText;
using kesto::sim::World;
using platform::Value;

// SetUp files this key under the token "T7", and cipher() encrypts with it. Both sides must hold
// the same bytes, or the double could not read the enciphered fields.
const std::vector<uint8_t> kKey(32, 0x22);
constexpr const char* kMobile = "41234567";

// GoogleTest builds a new fixture for each test, so each one starts with its own double and no
// registration left over. The helpers return the reply's errorCode as text, which lets a test
// state a whole step as one comparison.
class RegistrationEndpointsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Placing the key straight into the session data skips the channel and token exchange that
        // would otherwise have to come first.
        backend.withWorld([](World& world) { world.session.dataKeys["T7"] = kKey; });
    }

    // Finds the path by its key, sends the body through the double's handler in process and
    // reduces the reply to its errorCode. A reply without that field gives the text of a null
    // value, and an unreadable one gives "(not JSON)", so neither can pass for a code.
    std::string post(const std::string& key, Value body) {
        const auto path = urls.pathForKey(key);
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns a string. An unknown key is therefore reported and the request goes on with the
        // base path alone.
        EXPECT_TRUE(path) << key;
        const auto reply = backend.handle(std::string(kesto::sim::ServiceUrlTable::p2pBasePath) + path.value_or(""),
                                          platform::Json::write(body).value_or(""));
        auto parsed = platform::Json::read(reply.body);
        return parsed.ok() ? parsed.value->get("errorCode").value_or(Value()).describe() : "(not JSON)";
    }
    static std::string cipher(const std::string& text) { return encipherText(kKey, text); }
    // Comes first in each test, since the later steps work on the profile it opens. It also sends
    // the first SMS code: sentCode() finds one right after it, without a call to newCode().
    std::string identityCheck() {
        return post("VALIDATE_SSN_URL", Value::object({{"tokenID", "T7"},
                                                       {"socialSecurityNumber", cipher("15058510170")},
                                                       {"mobileNumber", cipher(kMobile)},
                                                       {"firstName", "Nora"},
                                                       {"lastName", "Dahl"}}));
    }
    std::string sendCode(const std::string& code) {
        return post("VALIDATE_OTP_URL",
                    Value::object({{"tokenID", "T7"}, {"otpCode", cipher(code)}, {"mobileNumber", cipher(kMobile)}}));
    }
    std::string newCode() {
        return post("GENERATE_OTP_URL", Value::object({{"tokenID", "T7"}, {"mobileNumber", cipher(kMobile)}}));
    }
    // Reads the code from the double's world in place of a received SMS. Call it again after
    // newCode(), as an earlier result may no longer be the code in force.
    std::string sentCode() {
        std::string code;
        backend.withWorld([&](World& world) { code = world.registration.lastCodeSentTo(kMobile); });
        return code;
    }
    std::string activate() {
        return post("ACTIVATE_PROFILE_URL",
                    Value::object({{"tokenID", "T7"}, {"emailAddress", "nora@epost.no"}, {"invoiceOpted", "X"}}));
    }

    kesto::sim::ServiceUrlTable urls;
    BackendDouble backend{kesto::sim::DiffieHellmanGroup::modp768()};
};

TEST_F(RegistrationEndpointsTest, WrongCodesUpToTheLimitFreezeTheCodeUntilANewOneIsSent) {
    ASSERT_EQ(identityCheck(), "9000");
    int limit = 0;
    backend.withWorld([&](World& world) { limit = world.registration.wrongCodeLimit; });
    // With a limit of at least 2 the loop below runs at least once. For a limit of 3, wrong codes
    // one and two answer 2005 and the third answers 2006.
    ASSERT_GE(limit, 2);
    const std::string right = sentCode();
    ASSERT_EQ(right.size(), 4u);
    const std::string wrong = right == "0000" ? "1111" : "0000";
    for (int attempt = 1; attempt < limit; ++attempt) EXPECT_EQ(sendCode(wrong), "2005");
    EXPECT_EQ(sendCode(wrong), "2006");
    // Frozen: even the right code is refused.
    EXPECT_EQ(sendCode(right), "2006");
    ASSERT_EQ(newCode(), "9000");
    EXPECT_EQ(sendCode(sentCode()), "9000");
}

TEST_F(RegistrationEndpointsTest, OnceTheFreezeTimeHasPassedTheRightCodeIsAccepted) {
    auto clock = std::make_shared<platform::VirtualClock>();
    // Installed before the identity check, so that the whole registration runs on the clock the
    // test moves.
    platform::Clock::setCurrent(clock);
    ASSERT_EQ(identityCheck(), "9000");
    int limit = 0;
    int64_t minutes = 0;
    backend.withWorld([&](World& world) {
        limit = world.registration.wrongCodeLimit;
        minutes = world.configuration.find("otpFreezeTime")->intValue();
    });
    ASSERT_GT(minutes, 0);
    const std::string right = sentCode();
    const std::string wrong = right == "0000" ? "1111" : "0000";
    for (int attempt = 1; attempt <= limit; ++attempt) sendCode(wrong);
    // The setting is in minutes and the clock in seconds: a value of 5 would move it 299 seconds
    // here and to 300 below. The refused try in between must not start the freeze again.
    clock->advance(60.0 * minutes - 1);
    EXPECT_EQ(sendCode(right), "2006") << "a second before the end, still frozen";
    clock->advance(1);
    EXPECT_EQ(sendCode(right), "9000") << "waiting, as the 2006 message asks, helps";
    platform::Clock::resetForTests();
}

TEST_F(RegistrationEndpointsTest, TheStepsAfterTheCodeNeedItConfirmed) {
    ASSERT_EQ(identityCheck(), "9000");
    const Value account = Value::object({{"tokenID", "T7"}, {"bankAccountNumber", cipher("15032748217")}});
    const Value pin = Value::object({{"tokenID", "T7"}, {"pinNumber", cipher("2580")}});
    EXPECT_EQ(post("ADD_ACCOUNT_NUMBER_URL", account), "1024");
    EXPECT_EQ(post("ADD_PIN_URL", pin), "1024");
    EXPECT_EQ(activate(), "1024");

    ASSERT_EQ(sendCode(sentCode()), "9000");
    EXPECT_EQ(post("ADD_ACCOUNT_NUMBER_URL", account), "9000");
    EXPECT_EQ(post("ADD_PIN_URL", pin), "9000");
    // Still no card: the profile is not complete.
    EXPECT_EQ(activate(), "1024");
    // The card is put on the profile directly. The profile can already be found by its mobile
    // number, although no customer has been activated yet.
    backend.withWorld([](World& world) {
        kesto::sim::PaymentCard card;
        card.cardId = "9001";
        card.number = "4925000000001234";
        world.profile.profileOf(kMobile)->cards.push_back(card);
    });
    EXPECT_EQ(activate(), "9000");
    backend.withWorld([](World& world) {
        const auto* customer = world.customerWithMobileNumber(kMobile);
        // Inside the lambda this leaves only the lambda, which is enough to keep the null customer
        // from being read below.
        ASSERT_TRUE(customer);
        EXPECT_EQ(customer->pin, "2580");
        EXPECT_EQ(world.profile.profileOf(kMobile)->emailAddress, "nora@epost.no");
        EXPECT_EQ(world.profile.profileOf(kMobile)->bankAccountNumber, "15032748217");
        EXPECT_TRUE(world.registration.pending.empty());
    });
}

TEST_F(RegistrationEndpointsTest, AnAbandonedSetUpLeavesNothingBehind) {
    ASSERT_EQ(identityCheck(), "9000");
    EXPECT_EQ(post("DELETE_INCOMPLETE_P2P_PROFILE_URL", Value::object({{"tokenID", "T7"}})), "9000");
    backend.withWorld([](World& world) {
        EXPECT_EQ(world.profile.profileOf(kMobile), nullptr);
        EXPECT_TRUE(world.registration.pending.empty());
        ASSERT_EQ(world.registration.deletedProfiles.size(), 1u);
        EXPECT_EQ(world.registration.deletedProfiles[0], kMobile);
    });
    // With the set-up gone, even a wrong code answers 1024, as a step out of turn does, and not
    // 2005.
    EXPECT_EQ(sendCode("0000"), "1024");
}

}  // namespace
