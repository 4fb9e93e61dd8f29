// What the phone heard the bank do with each call that pays, read off the
// double's record of the call and its reply: the explorer holds the drawn
// outcome to it.
#include "sim/explore/BankCalls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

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

// The double's refusal of what the phone put in a call that moves money is
// the phone's; one the play brings about is not.
struct Sent {
    const char* name;
    std::string path;
    Reply reply;
    std::vector<std::string> problems;
    bool refusedAsSent;
};

void PrintTo(const Sent& sent, std::ostream* out) { *out << sent.name << " (" << sent.path << ")"; }

class RefusedAsSent : public ::testing::TestWithParam<Sent> {};

TEST_P(RefusedAsSent, IsTheDoublesRefusalOfWhatThePhoneSent) {
    EXPECT_EQ(refusedAsSent(GetParam().path, GetParam().reply, GetParam().problems), GetParam().refusedAsSent);
}

Reply p2pRefusedWith(const char* code) { return Reply{200, std::string(R"({"errorCode":")") + code + R"("})"}; }

INSTANTIATE_TEST_SUITE_P(
    Calls, RefusedAsSent,
    ::testing::Values(
        Sent{"settlementAboveItsLine", "/p2pMobileWebService/splitBillPayment/makePayment", p2pRefusedWith("1024"),
             {"amount or card differ from the registration"}, true},
        Sent{"personsRegistrationWithoutAmount", "/p2pMobileWebService/payment/getSurchargeFee",
             p2pRefusedWith("1024"), {"no amount or card"}, true},
        Sent{"merchantAppOrderWithABadBody", std::string(kP2B) + "v1/payment/inapp/register", refusedWith("1024"),
             {"body has no merchantInfo"}, true},
        Sent{"tillRegisteredWithABadBody", std::string(kP2B) + "payment/register", refusedWith("1024"),
             {"body has no amount"}, true},
        // What the play brings about: the session gone, a request or a due
        // payment answered before, the issuer's check not passed.
        Sent{"merchantAppOrderAfterTheSessionWent", std::string(kP2B) + "v1/payment/inapp/register",
             refusedWith("1003"), {"the double never handed out the token"}, false},
        Sent{"requestPaidBefore", "/p2pMobileWebService/payment/makePaymentV02", p2pRefusedWith("4018"),
             {"the money request is no longer open"}, false},
        Sent{"personNotVerifiedByTheIssuer", "/p2pMobileWebService/payment/makePaymentV02", p2pRefusedWith("4019"),
             {"the payment needs 3-D Secure verification"}, false},
        Sent{"invoicePaidBefore", std::string(kP2B) + "v1/payment/invoice/approve", refusedWith("7004"),
             {"no due payment INV-3001 of this kind"}, false},
        // Calls that move no money, and calls the double took.
        Sent{"pictureNotHeld", "/p2pMobileWebService/SplitBillGroup/fetchRequestedImage", p2pRefusedWith("1024"),
             {"no photo with id 9001"}, false},
        Sent{"settlementTaken", "/p2pMobileWebService/splitBillPayment/makePayment", p2pRefusedWith("9000"), {}, false}),
    [](const ::testing::TestParamInfo<Sent>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kesto::sim
