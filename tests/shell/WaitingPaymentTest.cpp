// The waiting merchant payment: one object answers whether a merchant app
// opened it, its kind, whether she has opened it, whether its pay screen is up
// and whether the bank has it, by the same rules for every caller.
#include "shell/WaitingPayment.h"
#include "shell/testing/ServiceFakes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kesto::testing {
namespace {

struct WaitingCase {
    std::string name;
    bool held;
    MerchantType kind;
    bool paymentProcess;
    bool paymentProcessStatus;
    // What is answered.
    bool fromMerchantApp;
    bool underWay;
    bool payScreenUp;
};

TEST(WaitingPaymentTest, AnswersEachQuestionFromTheHeldPayment) {
    // name; held, kind, details fetched, pay screen up; answered: from a
    // merchant app, under way, pay screen up.
    const WaitingCase cases[] = {
        {"nothing waits", false, MerchantType::inApp, false, false, false, false, false},
        {"a merchant app's order, unopened", true, MerchantType::inApp, false, false, true, false, false},
        {"a merchant app's order, details fetched", true, MerchantType::inApp, true, false, true, true, false},
        {"a merchant app's order, pay screen up", true, MerchantType::inApp, false, true, true, true, true},
        {"a merchant app's order at the bank", true, MerchantType::inApp, true, true, true, true, true},
        {"a web shop's push, unopened", true, MerchantType::webShop, false, false, false, false, false},
        {"an invoice's push, pay screen up", true, MerchantType::invoice, false, true, false, true, true},
        {"a payment request at the bank", true, MerchantType::paymentRequest, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaitingPayment waiting;
        std::shared_ptr<FakeExternalMerchantPayment> payment;
        if (c.held) {
            payment = std::make_shared<FakeExternalMerchantPayment>(c.kind);
            payment->paymentProcess = c.paymentProcess;
            payment->paymentProcessStatus = c.paymentProcessStatus;
            waiting.hold(payment);
        }
        EXPECT_EQ(static_cast<bool>(waiting), c.held);
        EXPECT_EQ(waiting.payment(), payment);
        EXPECT_EQ(waiting.fromMerchantApp(), c.fromMerchantApp ? payment : nullptr);
        EXPECT_EQ(waiting.merchantType(), c.held ? std::optional<MerchantType>(c.kind) : std::nullopt);
        EXPECT_EQ(waiting.underWay(), c.underWay);
        EXPECT_EQ(waiting.payScreenUp(), c.payScreenUp);
    }
}

TEST(WaitingPaymentTest, ANewPaymentReplacesTheOldAndDropLetsItGo) {
    WaitingPayment waiting;
    bool firstReleased = false;
    auto first = std::make_shared<FakeExternalMerchantPayment>(MerchantType::inApp);
    first->onRelease = [&firstReleased] { firstReleased = true; };
    waiting.hold(std::move(first));
    waiting.hold(std::make_shared<FakeExternalMerchantPayment>(MerchantType::webShop));
    EXPECT_TRUE(firstReleased) << "only one payment waits";
    EXPECT_EQ(waiting.merchantType(), MerchantType::webShop);
    EXPECT_EQ(waiting.fromMerchantApp(), nullptr);

    waiting.drop();
    EXPECT_FALSE(waiting);
    EXPECT_EQ(waiting.payment(), nullptr);
    EXPECT_EQ(waiting.merchantType(), std::nullopt);
}

}  // namespace
}  // namespace kesto::testing
