// Amounts no bank could mean (negative, zero, a fraction of an øre, larger
// than any payment, not a number) on the roads of the merchant payments that
// come from outside the app or from her lists: a web shop's order, a
// merchant's payment request and an invoice announced by a push, and a row
// of the due list. Over the whole app and the in-process double: what the
// screen draws, what her finger can reach and what the bank is asked.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <tuple>

#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/purchases/P2PDuePaymentViewController.h"
#include "merchant/purchases/P2PPurchaseBaseViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/UiTestKit.h"
#include "shell/AppDelegate.h"
#include "shell/PushPayload.h"
#include "sim/server/World.h"
#include "tests/merchant/PushedPaymentFixture.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::P2bProcessPaymentViewController;
using kesto::testing::PushRoad;
using kesto::testing::text;
using platform::Value;
namespace ui = platform::ui;

// What the bank may put where an amount belongs, and what she is offered.
struct Amount {
    const char* told;
    Value value;
    bool payable;
};
const Amount kAmounts[] = {
    {"-150", Value(-150), false},         {"0", Value(0), false},
    {"1.5", Value(1.5), false},           {"1e30", Value(1e30), false},
    {"\"NaN\"", Value("NaN"), false},     {"15000", Value(15000), true},
    {"\"15000\"", Value("15000"), true},
};

class AmountToPayTest : public kesto::testing::PushedPaymentFixture {
protected:
    // The Pay button as drawn on the pay screen (shown, and titled as she reads it).
    static std::shared_ptr<ui::Button> payDrawn(const std::shared_ptr<P2bProcessPaymentViewController>& screen) {
        if (!screen) return nullptr;
        for (const auto& button : ui::testing::findAll<ui::Button>(screen->view()))
            if (!button->isHidden() && button->currentTitle().starts_with(text("PAY_BUTTON_TEXT").substr(0, 3)))
                return button;
        return nullptr;
    }
    size_t approvals() const { return callsEnding("/approve"); }
};

void PrintTo(const Amount& amount, std::ostream* out) { *out << amount.told; }

const PushRoad kPushRoads[] = {kesto::testing::kPushedWebShopOrder, kesto::testing::kPushedRequest,
                               kesto::testing::kPushedInvoice};

// An amount as the bank told it, as a test's name: "-150" reads "Minus150",
// "1.5" "1Point5", and a text "Text15000".
std::string amountName(const char* told) {
    std::string name;
    for (const char* c = told; *c; ++c) {
        if (*c == '-') name += "Minus";
        else if (*c == '.') name += "Point";
        else if (*c == '"') name += c == told ? "Text" : "";
        else name += *c;
    }
    return name;
}

using PushedAmount = std::tuple<PushRoad, Amount, const char*>;

// A push in the foreground, while she is logged on: its details are fetched
// at once and give the amount. No amount a bank could mean opens no pay
// screen: she is told, and the bank is asked nothing; 15000 øre (number or
// text) opens it with Pay, which pays. A push accepted from its notification
// (pay at once) pays nothing either.
class APushedOrderRequestOrInvoiceTest : public AmountToPayTest, public ::testing::WithParamInterface<PushedAmount> {};

TEST_P(APushedOrderRequestOrInvoiceTest, IsOfferedOnlyWithAnAmountToPay) {
    const auto& [road, amount, identifier] = GetParam();
    kesto::sim::BackendDouble::Fault fault;
    fault.setFields = {{"result/transactionInfo/amount", amount.value}};
    detailsOnceAs(road, fault);
    pushed(road, identifier);
    ASSERT_EQ(recordsFor(road.details).size(), 1u);
    if (!amount.payable) {
        EXPECT_FALSE(payScreen()) << ui::testing::dump();
        EXPECT_EQ(frontAlertMessage(), text("SERVER_PROCESSING_ERROR"));
        EXPECT_FALSE(kesto::AppDelegate::shared()->objExternalPaymentRequest()) << "the payment is dropped";
        EXPECT_EQ(approvals(), 0u) << "the bank is asked to pay nothing";
        return;
    }
    // Accepted from its notification, it is paid as the screen opens.
    if (std::string(identifier) == kesto::kTapOnNotificationForeground) {
        auto screen = payScreen();
        ASSERT_TRUE(screen) << ui::testing::dump();
        EXPECT_NE(ui::testing::dump().find("label \"150\"\n"), std::string::npos) << "150,00 drawn";
        auto pay = payDrawn(screen);
        ASSERT_TRUE(pay);
        EXPECT_TRUE(ui::testing::tapOnScreen(pay));
        settle();
    }
    EXPECT_EQ(approvals(), 1u);
}

INSTANTIATE_TEST_SUITE_P(RoadsAndAmounts, APushedOrderRequestOrInvoiceTest,
                         ::testing::Combine(::testing::ValuesIn(kPushRoads), ::testing::ValuesIn(kAmounts),
                                            ::testing::Values(kesto::kTapOnNotificationForeground,
                                                              kesto::kAcceptAction)),
                         [](const ::testing::TestParamInfo<PushedAmount>& info) {
                             return kesto::testing::caseName(std::get<0>(info.param).action) +
                                    amountName(std::get<1>(info.param).told) +
                                    kesto::testing::caseName(std::get<2>(info.param));
                         });

// A due row whose amount is no amount to pay opens no pay screen, tapped or
// paid from its drawer: she is told, and the bank is asked nothing.
class ADueRowWithoutAnAmountToPayTest : public AmountToPayTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(ADueRowWithoutAnAmountToPayTest, OpensNoPayment) {
    const int64_t oere = GetParam();
    backend->withWorld([&](kesto::sim::World& world) {
        for (auto& payment : world.merchant.payments)
            if (payment.kestoTransactionId == "TX-1003") payment.amount = oere;
    });
    auto tab = std::make_shared<kesto::P2PPurchaseBaseViewController>();
    push(tab);
    auto due = tab->paymentViewController();
    ASSERT_TRUE(due);
    const auto& rows = due->groupedPaymentListArray();
    int row = -1;
    for (size_t i = 0; i < rows.size() && row < 0; ++i)
        if (rows[i]->transaction->kestoTransactionId == "TX-1003") row = static_cast<int>(i);
    ASSERT_GE(row, 0) << ui::testing::dump();
    const auto item = rows[static_cast<size_t>(row)];
    EXPECT_FALSE(item->transaction->hasAmountToPay());
    ASSERT_TRUE(ui::testing::tapRow(due->paymentTableView(), {0, row}));
    settle();
    EXPECT_FALSE(payScreen());
    EXPECT_EQ(frontAlertMessage(), text("SERVER_PROCESSING_ERROR"));
    ASSERT_TRUE(ui::testing::answerAlert(0));
    settle();
    due->processTransactionAcceptWithTransactionBMO(item);
    settle();
    EXPECT_FALSE(payScreen());
    EXPECT_EQ(frontAlertMessage(), text("SERVER_PROCESSING_ERROR"));
    EXPECT_EQ(approvals(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Amounts, ADueRowWithoutAnAmountToPayTest,
                         ::testing::Values(int64_t{-150}, int64_t{0}, int64_t{1'000'000'000'000}),
                         [](const ::testing::TestParamInfo<int64_t>& info) {
                             const int64_t oere = info.param;
                             return (oere < 0 ? "Minus" : "") + std::to_string(oere < 0 ? -oere : oere) + "Oere";
                         });

}  // namespace
