// What the phone heard the bank do with each call that pays, read off the
// double's record of the call and its reply: the explorer holds the drawn
// outcome to it.
#include "sim/explore/BankCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace kesto::sim {
namespace {

constexpr const char* kP2B = "/p2bMobileWebService/";

Reply answered() { return Reply{200, R"({"responseInfo":{"responseCode":"9000"}})"}; }
Reply dropped() {
    Reply reply = answered();
    reply.dropConnection = true;
    return reply;
}
Reply after(int seconds) {
    Reply reply = answered();
    reply.delay = std::chrono::seconds(seconds);
    return reply;
}
Reply refusedWith(const char* code) {
    return Reply{200, std::string(R"({"responseInfo":{"responseCode":")") + code + R"("}})"};
}
Reply codeless500() { return Reply{500, ""}; }

struct Call {
    const char* name;
    std::string path;
    Reply reply;
    std::optional<ExploredBankOutcome::Kind> heard;
};

void PrintTo(const Call& call, std::ostream* out) { *out << call.name << " (" << call.path << ")"; }

class OutcomeHeard : public ::testing::TestWithParam<Call> {};

TEST_P(OutcomeHeard, IsWhatThePhoneCouldKnowOfThePayment) {
    EXPECT_EQ(outcomeHeard(GetParam().path, GetParam().reply), GetParam().heard);
}

const auto kLost = std::optional{ExploredBankOutcome::lost};
const auto kRefused = std::optional{ExploredBankOutcome::refused};
const std::optional<ExploredBankOutcome::Kind> kNothing;

INSTANTIATE_TEST_SUITE_P(
    Calls, OutcomeHeard,
    ::testing::Values(
        // The report of the card issuer's page pays a web shop's order, an
        // invoice and a merchant's request: its lost answer is an unknown outcome.
        Call{"webShopPageReportLost", std::string(kP2B) + "v1/payment/ecomm/authenticate", dropped(), kLost},
        Call{"invoicePageReportRefused", std::string(kP2B) + "v1/payment/invoice/authenticate", refusedWith("8107"),
             kRefused},
        Call{"requestPageReportPastTheMinute", std::string(kP2B) + "v1/payment/p2b/authenticate", after(61), kLost},
        Call{"webShopPageReportWithoutCode", std::string(kP2B) + "v1/payment/ecomm/authenticate", codeless500(), kLost},
        // A payment made is read off the bank's record, whichever call made it.
        Call{"webShopPageReportPaid", std::string(kP2B) + "v1/payment/ecomm/authenticate", answered(), kNothing},
        Call{"webShopApproveAnswered", std::string(kP2B) + "v1/payment/ecomm/approve", answered(), kNothing},
        Call{"webShopApproveLost", std::string(kP2B) + "v1/payment/ecomm/approve", dropped(), kLost},
        Call{"merchantAppProcessWithoutCode", std::string(kP2B) + "v1/payment/inapp/process", codeless500(), kLost},
        Call{"tillProcessRefused", std::string(kP2B) + "v1/payment/process", refusedWith("7000"), kRefused},
        Call{"personPaidWithinTheMinute", "/p2pMobileWebService/payment/makePaymentV02", after(59), kNothing},
        Call{"settlementLost", "/p2pMobileWebService/splitBillPayment/makePayment", dropped(), kLost},
        // Asking for money pays nothing; nor does turning an order down.
        Call{"moneyRequestLost", "/p2pMobileWebService/payment/requestPaymentV02", dropped(), kNothing},
        Call{"groupRequestRefused", "/p2pMobileWebService/splitBillPayment/requestPayment", refusedWith("6003"),
             kNothing},
        Call{"webShopRejectLost", std::string(kP2B) + "v1/payment/ecomm/reject", dropped(), kNothing}),
    [](const ::testing::TestParamInfo<Call>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::sim
