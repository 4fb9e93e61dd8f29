// The checks a payment screen runs on the shared profile before it sends
// money or a money request. They read only the profile's fields (as the last
// user-detail or limits reply left them) and send nothing. Amounts are added
// and compared as exact decimals.
#include "model/CustomerProfile.h"
#include "model/CustomerProfileHost.h"
#include "platform/Localized.h"

namespace kesto {

using platform::Decimal;

namespace {

// "count < limit", the limit being a text read as an integer: a limit that
// was never delivered ("" or nil) is 0, so nothing is within it.
bool isBelow(int32_t count, const Text& limit) {
    return count < platform::Value::intValueOfText(limit.value_or(std::string()));
}

}  // namespace

bool CustomerProfile::checkUserAmountValidationBeforMakePayment(const Text& amount) {
    if (isCardExpire_) {
        showOkAlert("CARD_EXPIRED_TITLE", "CARD_EXPIRED_TEXT");
        return false;
    }
    if (isForcedBankIDAuthenticationRequired_) {
        showBankIdAlert("ALERT_REACHED_TRANSACTION_LIMIT_HEADING", "ALERT_REACHED_TRANSACTION_LIMIT_TEXT");
        return false;
    }
    if (!isBelow(dailySentTransactionCount_, maxDailySentTransactionCountLimit_)) {
        showOkAlert("TRANSACTIONS_EXCEEDED", "DAILY_SENT_COUNT_LIMIT_REACHED");
        return false;
    }
    if (!isBelow(weeklySentTransactionCount_, maxWeeklySentTransactionCountLimit_)) {
        showOkAlert("TRANSACTIONS_EXCEEDED", "WEEKLY_SENT_COUNT_LIMIT_REACHED");
        return false;
    }

    // Weekly amount. An amount that is no number cannot be checked against
    // any limit: the customer is asked to adjust it.
    const Decimal payment = Decimal::fromString(amount.value_or(std::string()));
    if (payment.isNaN()) {
        showOkAlert("AMOUNT_TOO_HIGH_TITLE_TEXT", "ADJUST_THE_AMOUNT");
        return false;
    }
    // Exactly at the limit is within it; the later tests still run.
    if (payment + Decimal::fromInteger(weeklySentAmount_) > Decimal::fromInteger(maxWeeklySendLimit_)) {
        if (weeklySentAmount_ == maxWeeklySendLimit_) {
            showOkAlert("SEND_LIMIT_REACHED_HEADING", "WEEKLY_LIMIT_REACHED");
        } else {
            showOkAlert("AMOUNT_TOO_HIGH_TITLE_TEXT", "ADJUST_THE_AMOUNT");
        }
        return false;
    }

    // Yearly amount against the limit above which BankID is needed. Exactly
    // at the limit is within it. A profile that has no such limit or no year's
    // total as a number (no reply delivered them) cannot refuse here; the
    // back end keeps its own limit.
    const Decimal yearlyLimit = Decimal::fromString(senderbankIDAmountLimit_.value_or(std::string()));
    const Decimal sentThisYear = yearlySentAmount_.value_or(Decimal::fromInteger(0));
    if (!yearlyLimit.isNaN() && !sentThisYear.isNaN() && payment + sentThisYear > yearlyLimit) {
        if (isBankIDAuthenticated_) {
            showOkAlert("SEND_LIMIT_REACHED_HEADING", "YEARLY_SENT_AMOUNT_LIMIT_REACHED");
        } else {
            showBankIdAlert("SEND_LIMIT_REACHED_HEADING", "YEARLY_LIMIT_REACHED_WITHOUT_BANKID");
        }
        return false;
    }

    // The default card's status: "100" is good; a status that never came
    // (nil, as opposed to "") does not stop the payment.
    if (paymentCardStatus_ && *paymentCardStatus_ != "100") {
        showBankIdAlert("ALERT_REACHED_SEND_LIMIT_HEADING", "ALERT_REACHED_SEND_LIMIT_TEXT");
        return false;
    }
    return true;
}

bool CustomerProfile::checkRequestPaymentLimits() {
    const char* message = nullptr;
    if (!(dailyRequestPaymentCount_ < dailyRequestPaymentCountLimit_)) {
        message = "REQUEST_DAILY_LIMIT_REACHED";
    } else if (!(weeklyRequestPaymentCount_ < weeklyRequestPaymentCountLimit_)) {
        message = "REQUEST_WEEKLY_LIMIT_REACHED";
    }
    if (!message) return true;
    showAlert(platform::localized("ERROR_TEXT"), platform::localized(message), platform::localized("OK_BUTTON_TEXT"), std::nullopt,
              std::nullopt, kRequestLimitAlertTag);
    return false;
}

void CustomerProfile::showOkAlert(const char* titleKey, const char* messageKey) {
    showAlert(platform::localized(titleKey), platform::localized(messageKey), platform::localized("KEYPAD_OK_BUTTON_TEXT"), std::nullopt,
              std::nullopt, kAmountLimitAlertTag);
}

void CustomerProfile::showBankIdAlert(const char* titleKey, const char* messageKey) {
    showAlert(platform::localized(titleKey), platform::localized(messageKey), platform::localized("CANCEL_BUTTON_TEXT"),
              platform::localized("BANKID_MOBILE_SCREEN_TITLE"), platform::localized("BANKID_SCREEN_TITLE"),
              kAmountLimitAlertTag);
}

void CustomerProfile::showAlert(const std::string& title, const std::string& message,
                                const std::string& cancelButton, const Text& firstButton,
                                const Text& secondButton, int tag) {
    std::vector<std::string> others;
    for (const Text& button : {firstButton, secondButton})
        if (button) others.push_back(*button);
    std::weak_ptr<platform::ui::AlertViewDelegate> delegate =
        std::static_pointer_cast<CustomerProfile>(shared_from_this());
    if (auto host = CustomerProfileHost::shared())
        host->showSharedAlert(title, message, cancelButton, others, tag, std::move(delegate));
}

void CustomerProfile::clickedButtonAtIndex(platform::ui::AlertView& alert, int buttonIndex) {
    if (!isPaymentProcessStart_ || alert.tag() != kAmountLimitAlertTag) return;
    alert.dismissWithClickedButtonIndex(buttonIndex, true);
    if (auto screen = callBackUserDetail_.lock()) screen->alertViewTag(kAmountLimitAlertTag, buttonIndex);
}

}  // namespace kesto
