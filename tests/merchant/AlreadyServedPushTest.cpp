// A merchant's push for a request, a web shop's order or an invoice that no
// longer waits for her: the details the app fetches say it was paid, rejected,
// cancelled, refunded or archived. Over the whole app and the in-process
// double: she is told it was answered already, once, as a person's request is
// told; no pay screen opens, the waiting payment is dropped, and the bank is
// asked to pay or reject nothing. A request that still waits (or an invoice
// past its due date) opens as before.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "merchant/P2bProcessPaymentViewController.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/PushPayload.h"
#include "sim/server/BackendDouble.h"
#include "sim/server/World.h"
#include "tests/merchant/PushedPaymentFixture.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::P2bProcessPaymentViewController;
using kesto::testing::kPushedInvoice;
using kesto::testing::kPushedRequest;
using kesto::testing::kPushedWebShopOrder;
using kesto::testing::PushRoad;
using kesto::testing::text;
namespace ui = platform::ui;

// The double's invoice past its due date.
constexpr PushRoad kPushedExpiredInvoice{kesto::kPushActionInvoice, "TX-3002", "INV-3002", "v1/payment/invoice/details"};

enum class ServedOutcome {
    shown,     // the pay screen opens, no alert
    paid,      // accepted from the notification: the pay screen pays at once
    rejected,  // rejected from the notification: the pay screen rejects at once
    served,    // told REQUEST_ALREADY_SERVED, nothing offered, nothing sent
};

struct ServedCase {
    std::string name;
    PushRoad road;
    std::optional<int> status;  // the status the bank holds; nullopt: the details name none
    const char* identifier;
    ServedOutcome outcome;
};

void PrintTo(const ServedCase& c, std::ostream* out) { *out << c.name; }

// The bank's statuses of a payment no longer waiting: refunded (2), paid (3,
// 10), rejected (4), cancelled (7, 14), archived (20).
const int kNoLongerWaiting[] = {2, 3, 4, 7, 10, 14, 20};

std::vector<ServedCase> servedCases() {
    std::vector<ServedCase> cases = {
        {"RequestWaitingShown", kPushedRequest, 5, kesto::kTapOnNotificationForeground, ServedOutcome::shown},
        {"RequestWaitingAccepted", kPushedRequest, 5, kesto::kAcceptAction, ServedOutcome::paid},
        {"RequestWaitingRejected", kPushedRequest, 5, kesto::kRejectAction, ServedOutcome::rejected},
        {"WebShopWaitingShown", kPushedWebShopOrder, 5, kesto::kTapOnNotificationForeground, ServedOutcome::shown},
        {"WebShopWaitingAccepted", kPushedWebShopOrder, 5, kesto::kAcceptAction, ServedOutcome::paid},
        {"InvoiceWaitingShown", kPushedInvoice, 5, kesto::kTapOnNotificationForeground, ServedOutcome::shown},
        {"InvoiceWaitingAccepted", kPushedInvoice, 5, kesto::kAcceptAction, ServedOutcome::paid},
        // An invoice past its due date keeps its own road: the pay screen
        // shows it expired, with no Pay.
        {"InvoiceExpiredShown", kPushedExpiredInvoice, 21, kesto::kTapOnNotificationForeground, ServedOutcome::shown},
        // Details that name no status are offered as before.
        {"RequestNoStatusShown", kPushedRequest, std::nullopt, kesto::kTapOnNotificationForeground, ServedOutcome::shown},
    };
    // An invoice's notification has no Reject button.
    const struct {
        const char* name;
        PushRoad road;
        bool hasReject;
    } roads[] = {{"Request", kPushedRequest, true}, {"WebShop", kPushedWebShopOrder, true}, {"Invoice", kPushedInvoice, false}};
    const struct {
        const char* name;
        const char* identifier;
        bool reject;
    } presses[] = {{"Shown", kesto::kTapOnNotificationForeground, false},
                   {"Accepted", kesto::kAcceptAction, false},
                   {"Rejected", kesto::kRejectAction, true}};
    for (const auto& road : roads)
        for (int status : kNoLongerWaiting)
            for (const auto& press : presses) {
                if (press.reject && !road.hasReject) continue;
                cases.push_back({std::string(road.name) + "Status" + std::to_string(status) + press.name, road.road,
                                 status, press.identifier, ServedOutcome::served});
            }
    return cases;
}

class AlreadyServedPushTest : public kesto::testing::PushedPaymentFixture {
protected:
    void setStatus(const std::string& transactionId, int status) {
        backend->withWorld([&](kesto::sim::World& world) {
            for (auto& payment : world.merchant.payments)
                if (payment.kestoTransactionId == transactionId) payment.status = status;
        });
    }
    int statusOf(const std::string& transactionId) {
        int status = -1;
        backend->withWorld([&](kesto::sim::World& world) {
            for (const auto& payment : world.merchant.payments)
                if (payment.kestoTransactionId == transactionId) status = payment.status;
        });
        return status;
    }

    // A pay screen anywhere in the chain she sees.
    static bool payScreenShown() {
        for (const auto& screen : ui::testing::visibleChain())
            if (std::dynamic_pointer_cast<P2bProcessPaymentViewController>(screen)) return true;
        return false;
    }
    // The calls that pay, reject or remove a merchant's payment.
    size_t paymentCalls() const {
        return callsEnding("/approve") + callsEnding("/reject") + callsEnding("/authenticate") +
               callsEnding("/archive") + callsEnding("/process");
    }
    // She reads the alert in front, taps its OK, and nothing stands after it.
    void toldAlreadyServedOnce() {
        EXPECT_EQ(frontAlertMessage(), text("REQUEST_ALREADY_SERVED")) << ui::testing::dump();
        ASSERT_TRUE(ui::testing::answerAlert(0));
        settle();
        EXPECT_EQ(frontAlertMessage(), "") << "told once, and nothing else: " << ui::testing::dump();
    }
};

class APushForAPaymentNoLongerWaitingTest : public AlreadyServedPushTest,
                                            public ::testing::WithParamInterface<ServedCase> {};

TEST_P(APushForAPaymentNoLongerWaitingTest, IsToldAnsweredAndOfferedForNothing) {
    const auto& c = GetParam();
    if (c.status) {
        setStatus(c.road.transactionId, *c.status);
    } else {
        kesto::sim::BackendDouble::Fault fault;
        fault.removeFields = {"result/transactionInfo/kestoTransactionStatus"};
        detailsOnceAs(c.road, fault);
    }
    pushed(c.road, c.identifier);
    ASSERT_EQ(recordsFor(c.road.details).size(), 1u) << "its details are fetched once";
    switch (c.outcome) {
        case ServedOutcome::served:
            EXPECT_FALSE(payScreenShown()) << ui::testing::dump();
            EXPECT_FALSE(kesto::AppDelegate::shared()->objExternalPaymentRequest()) << "the waiting payment is dropped";
            EXPECT_EQ(paymentCalls(), 0u) << "the bank is asked to pay or reject nothing";
            toldAlreadyServedOnce();
            EXPECT_EQ(statusOf(c.road.transactionId), *c.status) << "the bank's record is as it was";
            break;
        case ServedOutcome::shown:
            EXPECT_TRUE(payScreen()) << ui::testing::dump();
            EXPECT_EQ(frontAlertMessage(), "");
            EXPECT_EQ(paymentCalls(), 0u);
            if (c.status == 21) {
                EXPECT_NE(ui::testing::dump().find(text("EXPIRED_INVOICE")), std::string::npos) << ui::testing::dump();
            }
            break;
        case ServedOutcome::paid:
            EXPECT_EQ(callsEnding("/approve"), 1u) << ui::testing::dump();
            EXPECT_NE(frontAlertMessage(), text("REQUEST_ALREADY_SERVED"));
            break;
        case ServedOutcome::rejected:
            EXPECT_EQ(callsEnding("/reject"), 1u) << ui::testing::dump();
            EXPECT_NE(frontAlertMessage(), text("REQUEST_ALREADY_SERVED"));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(StatusesAndPresses, APushForAPaymentNoLongerWaitingTest, ::testing::ValuesIn(servedCases()),
                         [](const ::testing::TestParamInfo<ServedCase>& info) { return info.param.name; });

// The story as she lives it: Kaffebrenneriet's request paid from its push's
// Accept; the same push again, her Reject and then her Accept from away. The
// bank paid it once; each press is told it was answered, never drawn as a
// failure she should try again later.
TEST_F(AlreadyServedPushTest, ARequestPaidFromItsPushIsToldAnsweredWhenPushedAgain) {
    pushed(kPushedRequest, kesto::kAcceptAction);
    ASSERT_EQ(callsEnding("/approve"), 1u) << ui::testing::dump();
    ASSERT_EQ(statusOf(kPushedRequest.transactionId), 3) << "the bank paid it";
    while (ui::testing::frontmostAlert() && ui::testing::answerAlert(0)) settle();

    for (const char* press : {kesto::kRejectAction, kesto::kAcceptAction}) {
        SCOPED_TRACE(press);
        backend->clearRecords();
        pushed(kPushedRequest, press);
        EXPECT_EQ(recordsFor(kPushedRequest.details).size(), 1u);
        const auto drawn = ui::testing::dump();
        EXPECT_EQ(drawn.find(text("IN_APP_PAYMENT_FAILED_MESSAGE_TEXT")), std::string::npos) << drawn;
        EXPECT_EQ(drawn.find(text("ERROR_CODE_7004")), std::string::npos) << drawn;
        EXPECT_EQ(paymentCalls(), 0u);
        EXPECT_FALSE(kesto::AppDelegate::shared()->objExternalPaymentRequest());
        toldAlreadyServedOnce();
    }
    EXPECT_EQ(statusOf(kPushedRequest.transactionId), 3);
}

}  // namespace
