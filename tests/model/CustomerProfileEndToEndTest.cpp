// The customer profile end to end: after a session chain and a log-on over
// the real transport (libcurl, TLS, the app's pin check) against the back-end
// double on loopback HTTPS, the logged-on customer's profile, limits and
// cards load into the shared profile, the check before a payment reads them,
// and cards deleted on the service leave no default card behind.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>

#include "foundation/Utils/SessionValues.h"
#include "model/CustomerProfile.h"
#include "model/testing/RecordingCustomerProfileHost.h"
#include "sim/server/World.h"
#include "tests/backend/LoopbackTestSupport.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::BaseBO;
using kesto::CustomerProfile;
using kesto::Text;

using kesto::testing::t;

struct Answer {
    std::optional<int32_t> code;
    int32_t tag = 0;
    std::any object;
};

class CustomerProfileEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop.setUp();
        profileHost = kesto::testing::RecordingCustomerProfileHost::install();
        profile = CustomerProfile::customerProfileShareInsatnce();
        ASSERT_TRUE(loop.logOn());
    }
    void TearDown() override { loop.tearDown(); }

    // Starts a profile call and waits for its block.
    Answer run(const std::function<void(BaseBO::WebserviceCallback)>& start) {
        Answer answer;
        start([&answer](const BaseBO::WebserviceObject& object, int32_t code, int32_t tag) {
            answer.code = code;
            answer.tag = tag;
            answer.object = object;
        });
        platform::MainLoop::main().runUntil([&] { return answer.code.has_value(); }, 60);
        EXPECT_TRUE(answer.code) << "no answer";
        return answer;
    }

    kesto::testing::LoopbackBackend loop;
    kesto::testing::SessionTestEnvironment& env = loop.env;
    std::shared_ptr<kesto::testing::RecordingCustomerProfileHost> profileHost;
    std::shared_ptr<CustomerProfile> profile;
};

TEST_F(CustomerProfileEndToEndTest, LoggedOnCustomersProfileLimitsAndCardsLoad) {
    profile->setIsUserdetailmodified(true);
    Answer details = run([&](auto block) { profile->getUserdetailfromWebservice(block); });
    ASSERT_EQ(details.code, 0);
    EXPECT_EQ(details.tag, 1538);

    const auto& p = *profile;
    EXPECT_FALSE(p.isUserdetailmodified());
    EXPECT_EQ(p.firstName(), "Kari");
    EXPECT_EQ(p.lastName(), "Nordmann");
    EXPECT_EQ(p.mobileNumber(), "98765432");
    EXPECT_EQ(p.accountNumber(), "15031234567");
    EXPECT_EQ(p.accountNumberDisplay(), "1503.12.34567");
    EXPECT_EQ(p.invoiceStatus(), 1);
    EXPECT_EQ(p.accountSatus(), 100);
    EXPECT_TRUE(p.isBankIDAuthenticated());
    EXPECT_FALSE(p.isForcedBankIDAuthenticationRequired());
    EXPECT_EQ(p.maxWeeklySendLimit(), 10000);
    EXPECT_EQ(p.weeklySentAmount(), 450);
    EXPECT_EQ(p.yearlySentAmount(), platform::Decimal::fromString("12450.50"));
    EXPECT_EQ(p.maxDailySentTransactionCountLimit(), "25");
    EXPECT_EQ(p.transferLimitText(), "Med BankID kan du sende og motta opptil 100 000 kr i året, uten BankID opptil 25 000 kr.");
    ASSERT_EQ(p.paymentCardInfoArray().size(), 2u);
    EXPECT_EQ(p.paymentCardInfoArray()[1]->strCardNumber, "XXXXXXXXXXXX5678");
    EXPECT_EQ(p.strCardNumber(), "X.1234");
    EXPECT_EQ(p.strCardType(), "VISA");
    EXPECT_EQ(kesto::Utils::getCardID(), "7101");
    ASSERT_NE(p.creditCard(), nullptr);
    EXPECT_EQ(p.creditCard()->strCardId, "7101");
    EXPECT_EQ(p.paymentCardStatus(), "100");

    // The limits on their own, and the check before a payment that reads them.
    profile->setWeeklySentAmount(0);
    Answer limits = run([&](auto block) { profile->getUserLimitsdetailfromWebservice(block); });
    ASSERT_EQ(limits.code, 0);
    EXPECT_EQ(limits.tag, 1539);
    ASSERT_TRUE(limits.object.has_value());
    EXPECT_EQ(std::any_cast<platform::Value>(limits.object).find("sentWeeklyAmount")->describe(), "450");
    EXPECT_EQ(p.weeklySentAmount(), 450);
    EXPECT_EQ(p.dailyRequestPaymentCountLimit(), 20);
    EXPECT_TRUE(profile->checkUserAmountValidationBeforMakePayment(t("9550")));
    EXPECT_FALSE(profile->checkUserAmountValidationBeforMakePayment(t("9550.01")));

    // Both cards go; the next profile has no default card, and no card id is left to pay with.
    for (const char* card : {"7101", "7102"}) {
        Answer deleted = run([&](auto block) { profile->deletePaymentCardId(t(card), block); });
        EXPECT_EQ(deleted.code, 0) << card;
        EXPECT_EQ(deleted.tag, 1565) << card;
    }
    details = run([&](auto block) { profile->getUserdetailfromWebservice(block); });
    ASSERT_EQ(details.code, 0);
    EXPECT_TRUE(p.paymentCardInfoArray().empty());
    EXPECT_FALSE(p.strCardNumber().has_value());
    EXPECT_FALSE(p.isCardExpire());
    EXPECT_EQ(p.creditCard(), nullptr);
    EXPECT_FALSE(kesto::Utils::getCardID().has_value());
    EXPECT_TRUE(env.app->events.empty());
    EXPECT_TRUE(profileHost->events.empty());
}

}  // namespace

namespace {

// The bank's sentence on her limits stays true across a BankID check: the
// app reads it with her profile only, and shows it beside the limits it
// reads again after the check.
TEST_F(CustomerProfileEndToEndTest, TheLimitTextNamesHerLimitsBeforeAndAfterABankIdCheck) {
    env.backend->withWorld([](kesto::sim::World& world) {
        auto* customer = world.profile.profileOf("98765432");
        customer->isBankIdAuthenticated = false;
        customer->limits.set("senderBankIdAmountLimit", platform::Value("25000.00"));
        customer->limits.set("receiverBankIdAmountLimit", platform::Value("25000.00"));
    });
    // "25000.00" as the sentence writes it: whole kroner, a space between thousands.
    const auto written = [](const Text& amount) {
        const std::string whole = amount.value_or("").substr(0, amount.value_or("").find('.'));
        std::string digits;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (i > 0 && (whole.size() - i) % 3 == 0) digits += ' ';
            digits += whole[i];
        }
        return digits + " kr";
    };
    profile->setIsUserdetailmodified(true);
    ASSERT_EQ(run([&](auto block) { profile->getUserdetailfromWebservice(block); }).code, 0);
    const std::string sentence = profile->transferLimitText().value_or("");
    ASSERT_FALSE(sentence.empty());
    ASSERT_EQ(run([&](auto block) { profile->getUserLimitsdetailfromWebservice(block); }).code, 0);
    EXPECT_NE(sentence.find(written(profile->senderbankIDAmountLimit())), std::string::npos)
        << sentence << " / now " << profile->senderbankIDAmountLimit().value_or("");

    env.backend->withWorld([](kesto::sim::World& world) { world.profile.bankIdCheckPassed("98765432"); });
    ASSERT_EQ(run([&](auto block) { profile->getUserLimitsdetailfromWebservice(block); }).code, 0);
    EXPECT_EQ(profile->senderbankIDAmountLimit(), Text("100000.00")) << "the check raised her limit";
    EXPECT_NE(sentence.find(written(profile->senderbankIDAmountLimit())), std::string::npos)
        << sentence << " / after the check " << profile->senderbankIDAmountLimit().value_or("");
    EXPECT_NE(sentence.find(written(profile->receiverbankIDAmountLimit())), std::string::npos);
}

}  // namespace
