// The checks before a payment and before a money request: a decision table
// over the profile's state giving, for every step, the answer and the one
// alert (title, message, buttons, tag), the equality cases of the weekly and
// yearly amounts, decimal sums a float would get wrong, and which taps on the
// alerts reach the payment screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppEnvironment.h"
#include "model/CustomerProfile.h"
#include "model/testing/RecordingCustomerProfileHost.h"
#include "platform/Decimal.h"
#include "platform/Resources.h"
#include "platform/ui/Alert.h"
#include "tests/support/TestTexts.h"

namespace {

using kesto::CustomerProfile;
using kesto::Text;
using platform::Decimal;

using kesto::testing::t;
using kesto::testing::text;

// The alert a check showed, as the customer sees it.
struct ShownAlert {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int cancelIndex = -1;
    int tag = 0;
    // Equality covers all five fields, so an alert with the right text but a different tag, cancel
    // index or button order still fails the test.
    bool operator==(const ShownAlert&) const = default;
};

// GoogleTest uses this to print both alerts when a comparison fails. Each button is followed by a
// semicolon, so a one-button alert ends like "[OK;] cancel 0 #100025".
std::ostream& operator<<(std::ostream& out, const ShownAlert& alert) {
    out << alert.title << " / " << alert.message << " [";
    for (const auto& button : alert.buttons) out << button << ";";
    return out << "] cancel " << alert.cancelIndex << " #" << alert.tag;
}

// Both arguments are text keys, looked up here, so the expectation follows the app's own texts.
// The tag is the same as in bankIdAlert; the last test expects taps to reach the screen under that
// number.
ShownAlert okAlert(const char* title, const char* message) {
    return {text(title), text(message), {text("KEYPAD_OK_BUTTON_TEXT")}, 0, 100025};
}
// The order of the buttons is part of the expectation: 0 cancels, 1 is the BankID choice titled
// for mobile, 2 the other one. The last test taps 1 and 2 by these positions.
ShownAlert bankIdAlert(const char* title, const char* message) {
    return {text(title),
            text(message),
            {text("CANCEL_BUTTON_TEXT"), text("BANKID_MOBILE_SCREEN_TITLE"), text("BANKID_SCREEN_TITLE")},
            0,
            100025};
}

class AmountLimitCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        environment = std::make_unique<kesto::AppEnvironment>();
        host = kesto::testing::RecordingCustomerProfileHost::install();
        profile = CustomerProfile::customerProfileShareInsatnce();
    }
    // The environment goes while the fixture still holds host and profile, because members are
    // destroyed only after TearDown has returned.
    void TearDown() override { environment.reset(); }

    // A profile whose every test passes for an amount of up to 1000.
    void withinEveryLimit() {
        // Sets every field that an edit in the table changes, so that no case inherits the state
        // of the one before it. A new case that edits another field needs that field reset here
        // too.
        profile->setIsCardExpire(false);
        profile->setIsForcedBankIDAuthenticationRequired(false);
        profile->setDailySentTransactionCount(2);
        profile->setMaxDailySentTransactionCountLimit(t("10"));
        profile->setWeeklySentTransactionCount(5);
        profile->setMaxWeeklySentTransactionCountLimit(t("30"));
        // Leaves room for 4000 this week, so an amount of 1000 makes 2000 of 5000 and the weekly
        // sum decides nothing unless a case changes it.
        profile->setWeeklySentAmount(1000);
        profile->setMaxWeeklySendLimit(5000);
        // Read from a string so that the half is held as a decimal. With 1000 more the year stands
        // at 21000.50, well under 50000.
        profile->setYearlySentAmount(Decimal::fromString("20000.50"));
        profile->setSenderbankIDAmountLimit(t("50000"));
        profile->setIsBankIDAuthenticated(false);
        profile->setPaymentCardStatus(t("100"));
    }

    // Every alert shown since the last call.
    std::vector<ShownAlert> alertsShown() {
        // Reads the centre's list from the index where the last call stopped. The first call in a
        // test starts at 0.
        std::vector<ShownAlert> found;
        const auto& shown = platform::ui::AlertCenter::shared().shown();
        for (size_t i = seen; i < shown.size(); ++i)
            found.push_back({shown[i]->title(), shown[i]->message(), shown[i]->buttonTitles(),
                             shown[i]->cancelButtonIndex(), shown[i]->tag()});
        // Without this step an alert from one case would be counted again in the next, and the
        // checks for exactly one alert or none would fail.
        seen = shown.size();
        return found;
    }

    std::unique_ptr<kesto::AppEnvironment> environment;
    std::shared_ptr<kesto::testing::RecordingCustomerProfileHost> host;
    std::shared_ptr<CustomerProfile> profile;
    size_t seen = 0;
};

// The number that opens a case's name is the step expected to decide. The steps run in that order
// and the first refusal ends the check, so a refused payment shows one alert even when a later
// step would refuse as well.
TEST_F(AmountLimitCheckTest, EveryStepDecidesWithItsAlert) {
    using Edit = std::function<void(CustomerProfile&)>;
    struct Case {
        const char* name;
        // Applied on top of withinEveryLimit, so a case states only how it differs from a profile
        // that passes.
        Edit edit;
        Text amount;
        std::optional<ShownAlert> alert;  // nullopt: the payment may go on
    };
    const ShownAlert cardExpired = okAlert("CARD_EXPIRED_TITLE", "CARD_EXPIRED_TEXT");
    const ShownAlert forced =
        bankIdAlert("ALERT_REACHED_TRANSACTION_LIMIT_HEADING", "ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
    // Refused once the count reaches the limit: 9 of 10 passes, 10 of 10 does not. A limit that is
    // empty or absent also refuses, unlike an empty yearly limit, which lets the payment on.
    const ShownAlert dailyCount = okAlert("TRANSACTIONS_EXCEEDED", "DAILY_SENT_COUNT_LIMIT_REACHED");
    const ShownAlert weeklyCount = okAlert("TRANSACTIONS_EXCEEDED", "WEEKLY_SENT_COUNT_LIMIT_REACHED");
    // For a week with no room left at all: 5000 sent of 5000, so even 0.01 is refused and a
    // smaller amount would not help.
    const ShownAlert weeklyReached = okAlert("SEND_LIMIT_REACHED_HEADING", "WEEKLY_LIMIT_REACHED");
    // For a week that still has room, but less than the amount: 4999 + 1.01 = 5000.01, over by
    // 0.01. An amount that is missing or is no number gets this alert too.
    const ShownAlert adjust = okAlert("AMOUNT_TOO_HIGH_TITLE_TEXT", "ADJUST_THE_AMOUNT");
    const ShownAlert yearlyWithBankId =
        okAlert("SEND_LIMIT_REACHED_HEADING", "YEARLY_SENT_AMOUNT_LIMIT_REACHED");
    const ShownAlert yearlyWithoutBankId =
        bankIdAlert("SEND_LIMIT_REACHED_HEADING", "YEARLY_LIMIT_REACHED_WITHOUT_BANKID");
    // Expected for any delivered status in the table other than 100, the empty one included. An
    // absent status passes, so empty and absent must stay distinct.
    const ShownAlert cardStatus =
        bankIdAlert("ALERT_REACHED_SEND_LIMIT_HEADING", "ALERT_REACHED_SEND_LIMIT_TEXT");
    // With an amount of 1000 the sum is 5000, equal to the limit, which passes. The two cases that
    // reuse it show that passing here leads on to the later steps rather than ending the check.
    auto weeklyExactlyAtLimit = [](CustomerProfile& p) { p.setWeeklySentAmount(4000); };

    const std::vector<Case> cases = {
        {"within every limit", [](auto&) {}, t("1000"), std::nullopt},
        {"1 card expired", [](auto& p) { p.setIsCardExpire(true); }, t("10"), cardExpired},
        {"1 card expired before forced BankID",
         [](auto& p) {
             // Both conditions hold, so the alert shown proves which step comes first.
             p.setIsCardExpire(true);
             p.setIsForcedBankIDAuthenticationRequired(true);
         },
         t("10"), cardExpired},
        {"2 forced BankID", [](auto& p) { p.setIsForcedBankIDAuthenticationRequired(true); }, t("10"),
         forced},
        {"3 daily count one below the limit", [](auto& p) { p.setDailySentTransactionCount(9); }, t("10"),
         std::nullopt},
        {"3 daily count equal to the limit", [](auto& p) { p.setDailySentTransactionCount(10); }, t("10"),
         dailyCount},
        {"3 daily limit never delivered", [](auto& p) { p.setMaxDailySentTransactionCountLimit(t("")); },
         t("10"), dailyCount},
        {"3 daily limit absent", [](auto& p) { p.setMaxDailySentTransactionCountLimit(std::nullopt); },
         t("10"), dailyCount},
        {"4 weekly count equal to the limit", [](auto& p) { p.setWeeklySentTransactionCount(30); }, t("10"),
         weeklyCount},
        {"5 weekly sum exactly at the limit passes", weeklyExactlyAtLimit, t("1000"), std::nullopt},
        {"5 weekly sum at the limit still meets the yearly test",
         [&](auto& p) {
             weeklyExactlyAtLimit(p);
             // 49500 + 1000 = 50500 is over the yearly 50000, while the weekly sum has just passed
             // at its limit.
             p.setYearlySentAmount(Decimal::fromString("49500"));
         },
         t("1000"), yearlyWithoutBankId},
        {"5 weekly sum at the limit still meets the card status",
         [&](auto& p) {
             weeklyExactlyAtLimit(p);
             p.setPaymentCardStatus(t("200"));
         },
         t("1000"), cardStatus},
        {"5 weekly sum over, week already at the limit", [](auto& p) { p.setWeeklySentAmount(5000); },
         t("0.01"), weeklyReached},
        {"5 weekly sum over, room left this week", [](auto& p) { p.setWeeklySentAmount(4999); }, t("1.01"),
         adjust},
        {"5 a sum a float would round onto the limit",
         [](auto& p) {
             // The exact sum is 16777216.4, over the limit by 0.4. A 32-bit float has steps of 2
             // from 16777216 upwards, so it would round the sum down onto the limit and let the
             // payment pass.
             p.setWeeklySentAmount(16777215);
             p.setMaxWeeklySendLimit(16777216);
             p.setSenderbankIDAmountLimit(t("100000000"));
         },
         t("1.4"), adjust},
        {"5 an amount that is no number", [](auto&) {}, t("12abc"), adjust},
        {"5 no amount", [](auto&) {}, std::nullopt, adjust},
        {"6 yearly total exactly at the limit passes",
         [](auto& p) { p.setYearlySentAmount(Decimal::fromString("49000.25")); }, t("999.75"), std::nullopt},
        {"6 yearly total at the limit in tenths a float would miss",
         [](auto& p) {
             // In binary doubles 0.1 + 0.2 comes out slightly above 0.3 and would be refused. In
             // decimals it equals the limit and passes.
             p.setYearlySentAmount(Decimal::fromString("0.1"));
             p.setSenderbankIDAmountLimit(t("0.3"));
         },
         t("0.2"), std::nullopt},
        {"6 yearly total at the limit still meets the card status",
         [](auto& p) {
             p.setYearlySentAmount(Decimal::fromString("49000"));
             p.setPaymentCardStatus(t("300"));
         },
         t("1000"), cardStatus},
        {"6 yearly total over, BankID confirmed",
         [](auto& p) {
             // 49000.01 + 1000 is over by 0.01. BankID is already confirmed, so the alert has only
             // an OK button; the next case, without it, offers the BankID buttons.
             p.setYearlySentAmount(Decimal::fromString("49000.01"));
             p.setIsBankIDAuthenticated(true);
         },
         t("1000"), yearlyWithBankId},
        {"6 yearly total over, no BankID yet",
         [](auto& p) { p.setYearlySentAmount(Decimal::fromString("49000.01")); }, t("1000"),
         yearlyWithoutBankId},
        {"6 no yearly figures delivered: the back end decides",
         [](auto& p) {
             p.setYearlySentAmount(std::nullopt);
             p.setSenderbankIDAmountLimit(t(""));
         },
         t("1000"), std::nullopt},
        {"6 no year's total yet counts as nothing sent",
         [](auto& p) {
             // The missing total counts as 0, and 0 + 1000 is over 999. With a limit present the
             // step does decide, unlike in the case before.
             p.setYearlySentAmount(std::nullopt);
             p.setSenderbankIDAmountLimit(t("999"));
         },
         t("1000"), yearlyWithoutBankId},
        {"7 card status empty", [](auto& p) { p.setPaymentCardStatus(t("")); }, t("10"), cardStatus},
        {"7 card status absent", [](auto& p) { p.setPaymentCardStatus(std::nullopt); }, t("10"),
         std::nullopt},
        {"7 card status other than 100", [](auto& p) { p.setPaymentCardStatus(t("101")); }, t("10"),
         cardStatus},
    };
    for (const auto& c : cases) {
        withinEveryLimit();
        c.edit(*profile);
        const bool answer = profile->checkUserAmountValidationBeforMakePayment(c.amount);
        const auto shown = alertsShown();
        EXPECT_EQ(answer, !c.alert) << c.name;
        if (c.alert) {
            // An assertion that stops the test, since front() on an empty list is undefined.
            ASSERT_EQ(shown.size(), 1u) << c.name;
            EXPECT_EQ(shown.front(), *c.alert) << c.name;
            // Compares the alert objects themselves: the host must hold the very alert that was
            // shown, not one with equal texts.
            EXPECT_EQ(host->sharedAlertView, platform::ui::AlertCenter::shared().shown().back()) << c.name;
            // Closes the alert so that the next case starts without it in front.
            platform::ui::AlertCenter::shared().frontmost()->dismissWithClickedButtonIndex(0, false);
        } else {
            EXPECT_TRUE(shown.empty()) << c.name;
        }
    }
}

// Counts are refused on reaching their limit, and the daily one is tested first: with 4 of 3 and
// 10 of 10 both used up, only the daily alert appears. A limit of 0 refuses even a count of 0.
TEST_F(AmountLimitCheckTest, RequestLimits) {
    const ShownAlert daily{
        text("ERROR_TEXT"), text("REQUEST_DAILY_LIMIT_REACHED"), {text("OK_BUTTON_TEXT")}, 0, 9090};
    const ShownAlert weekly{
        text("ERROR_TEXT"), text("REQUEST_WEEKLY_LIMIT_REACHED"), {text("OK_BUTTON_TEXT")}, 0, 9090};
    const struct {
        int dailyCount, dailyLimit, weeklyCount, weeklyLimit;
        std::optional<ShownAlert> alert;
    } cases[] = {
        {2, 3, 5, 10, std::nullopt}, {3, 3, 5, 10, daily}, {4, 3, 10, 10, daily},
        {2, 3, 10, 10, weekly},      {0, 0, 0, 10, daily}, {2, 3, 9, 10, std::nullopt},
    };
    for (const auto& c : cases) {
        profile->setDailyRequestPaymentCount(c.dailyCount);
        profile->setDailyRequestPaymentCountLimit(c.dailyLimit);
        profile->setWeeklyRequestPaymentCount(c.weeklyCount);
        profile->setWeeklyRequestPaymentCountLimit(c.weeklyLimit);
        const std::string name = std::to_string(c.dailyCount) + "/" + std::to_string(c.dailyLimit) + " " +
                                 std::to_string(c.weeklyCount) + "/" + std::to_string(c.weeklyLimit);
        EXPECT_EQ(profile->checkRequestPaymentLimits(), !c.alert) << name;
        const auto shown = alertsShown();
        ASSERT_EQ(shown.size(), c.alert ? 1u : 0u) << name;
        if (c.alert) {
            EXPECT_EQ(shown.front(), *c.alert) << name;
            platform::ui::AlertCenter::shared().frontmost()->dismissWithClickedButtonIndex(0, false);
        }
    }
}

// Stands in for the screen and keeps each forwarded tap as a pair of tag and button index, in
// order of arrival.
struct PaymentScreen : kesto::CustomerProfile_delegate {
    std::vector<std::pair<int, int>> taps;
    void alertViewTag(int tag, int buttonIndex) override { taps.emplace_back(tag, buttonIndex); }
};

TEST_F(AmountLimitCheckTest, OnlyLimitAlertTapsDuringAPaymentReachTheScreen) {
    auto screen = std::make_shared<PaymentScreen>();
    profile->setCallBackUserDetail(screen);
    auto& alerts = platform::ui::AlertCenter::shared();

    // A BankID alert during a payment: the tapped button reaches the screen and the alert goes.
    withinEveryLimit();
    profile->setIsPaymentProcessStart(true);
    profile->setIsForcedBankIDAuthenticationRequired(true);
    EXPECT_FALSE(profile->checkUserAmountValidationBeforMakePayment(t("10")));
    alerts.frontmost()->clickButtonAtIndex(2);
    EXPECT_EQ(screen->taps, (std::vector<std::pair<int, int>>{{100025, 2}}));
    EXPECT_TRUE(alerts.visible().empty());

    // Not during a payment: nothing is forwarded.
    profile->setIsPaymentProcessStart(false);
    // The forced BankID flag is still set from above, so the same alert appears and only the
    // payment flag differs.
    EXPECT_FALSE(profile->checkUserAmountValidationBeforMakePayment(t("10")));
    alerts.frontmost()->clickButtonAtIndex(1);
    EXPECT_EQ(screen->taps.size(), 1u);

    // The request-limit alert is never forwarded.
    profile->setIsPaymentProcessStart(true);
    // Any count has reached a limit of 0, so the request check refuses. The payment flag is on
    // again, which leaves the kind of alert as the reason nothing is forwarded.
    profile->setDailyRequestPaymentCountLimit(0);
    EXPECT_FALSE(profile->checkRequestPaymentLimits());
    alerts.frontmost()->clickButtonAtIndex(0);
    EXPECT_EQ(screen->taps.size(), 1u);

    // A screen that went away hears nothing, and nothing breaks.
    screen.reset();
    // The flags still call for a forwarded tap and the callback was not cleared, so only the
    // screen's absence is tested; the tap must still close the alert.
    EXPECT_FALSE(profile->checkUserAmountValidationBeforMakePayment(t("10")));
    alerts.frontmost()->clickButtonAtIndex(0);
    EXPECT_TRUE(alerts.visible().empty());
}

}  // namespace
