/*
 * Turns the string codes of one conversation item into the texts, colours and heights its bubble
 * needs. The status function splits by type first: requests go to requestStatus in both
 * directions, payments to sentPaymentStatus or receivedPaymentStatus by category. Those helpers
 * test the transaction status code by code, so the order of their tests decides which line wins.
 * The head line and the row height read the same item fields through the same small predicates,
 * and each result depends on the arguments and the localized resources, with nothing kept between
 * calls.
 */
#include "p2p/conversation/ConversationBubble.h"

#include "foundation/Types.h"
#include "foundation/Utils/Amounts.h"
#include "model/Look.h"
#include "model/P2pTransactionHistory.h"
#include "platform/Format.h"
#include "platform/TextCompare.h"
#include "shell/ShellBridges.h"

namespace kesto::ConversationBubble {

namespace ui = platform::ui;
using platform::Decimal;

namespace {

// "%@ - %@" of two localized texts.
std::string joined(const char* first, const char* second) {
    return platform::format("%@ - %@", bridge::localized(first), bridge::localized(second));
}

// "%@ %@" of the first name and a localized text.
std::string named(const BubblePerson& person, const char* key) {
    return platform::format("%@ %@", firstName(person.strUserName), bridge::localized(key));
}

// These three builders give a non-empty icon, which is what BubbleStatus::shown tests; a default
// BubbleStatus is how the functions below say that there is no status line.
BubbleStatus red(std::string icon, std::string line) { return {std::move(icon), std::move(line), redColor()}; }
BubbleStatus grey(std::string line) { return {"pending", std::move(line), greyColor()}; }
BubbleStatus teal(std::string line) { return {"delivered", std::move(line), tealColor()}; }

// Text that does not parse gives NaN, which would carry through the yearly sum in
// receivedPaymentStatus and into the head line; it counts as zero instead.
Decimal decimalOr0(const Text& value) {
    const auto number = Decimal::fromString(valueOrEmpty(value));
    return number.isNaN() ? Decimal() : number;
}

// The same code is worded from the side of whoever must act: for a sent request the other person
// accepts or rejects and is named, for a received one the customer is addressed.
BubbleStatus requestStatus(const std::string& status, bool sent, const BubblePerson& person) {
    if (status == "5")
        return grey(joined("PENDING_TEXT", sent ? "RECEIVER_MUST_ACCEPT" : "PLEASE_ACCEPT"));
    if (status == "6") return teal(sent ? named(person, "ACCEPTED_TEXT") : bridge::localized("YOU_ACCEPTED_TEXT"));
    if (status == "7")
        return red("rejected", sent ? named(person, "REQUEST_REJECTED_TEXT") : bridge::localized("YOU_REJECTED_TEXT"));
    if (status == "9") return red("rejected", bridge::localized("MONEY_REQUEST_CANCELED"));
    if (status == "8") return red("rejected", bridge::localized("MONEY_REQUEST_FAILED"));
    // An unlisted or missing code shows no line rather than a wrong one.
    return {};
}

// A missing profile (id "0") changes codes 4 and 1 only. Code 1 with a profile, and any code not
// tested here, ends as sent.
BubbleStatus sentPaymentStatus(const std::string& status, const BubblePerson& person) {
    const bool noProfile = valueOrEmpty(person.strProfileId) == "0";
    if (status == "2") return red("rejected", joined("REFUNDED_TEXT", "MONEY_HAS_REFUNDED"));
    if (status == "4")
        return red("rejected",
                   joined("REJECTED_TEXT", noProfile ? "RECEIVER_DID_NOT_CREATE_PROFILE" : "MONEY_WILL_REFUNDED"));
    if (status == "1" && noProfile) return grey(joined("PENDING_TEXT", "RECEIVER_MUST_CREATE_PROFILE"));
    return teal(bridge::localized("MONEY_SENT_TEXT"));
}

// Refunded and rejected are tested before the limit, so neither can show as received or pending.
BubbleStatus receivedPaymentStatus(const P2pTransactionHistory& item, const BubblePerson& person,
                                   const BubbleCustomer& customer) {
    const std::string status = valueOrEmpty(item.strTransactionStatus);
    const bool noProfile = valueOrEmpty(person.strProfileId) == "0";
    const BubbleStatus received = teal(bridge::localized(person.isQELAccount ? "MONEY_RECEIVED" : "MONEY_SENT_TEXT"));
    if (status == "2") return red("rejected", joined("REFUNDED_TEXT", "MONEY_HAS_REFUNDED"));
    // A rejected payment from a person without a profile gets no status line at all.
    if (status == "4") return noProfile ? BubbleStatus{} : red("rejected", joined("REJECTED_TEXT", "MONEY_WILL_REFUNDED"));
    // Code 3 or a customer authenticated with BankID skips the limit check below.
    if (status == "3" || customer.isBankIDAuthenticated) return received;
    // The limit applies to the year's total with this payment added. With 900 received and a limit
    // of 1000, a payment of 200 gives 1100 and shows pending, while 100 gives exactly 1000 and
    // shows received. A missing yearly total counts as zero, and a limit that is no number
    // switches the check off.
    const Decimal sum = customer.yearlyReceiveAmount.value_or(Decimal()) + decimalOr0(item.strTransactionAmount);
    const Decimal limit = Decimal::fromString(valueOrEmpty(customer.receiverbankIDAmountLimit));
    if (!limit.isNaN() && sum > limit) return grey(bridge::localized("MONEY_PENDING_LABEL_BANKID"));
    return received;
}

}  // namespace

ui::Color redColor() { return ui::Color::rgb(224, 0, 118); }
ui::Color greyColor() { return ui::Color::rgb(200, 200, 200); }
ui::Color tealColor() { return look::kBrand; }

bool isSent(const P2pTransactionHistory& item) { return valueOrEmpty(item.strCategory) == "Sent"; }

bool isWaitingForCustomer(const P2pTransactionHistory& item) {
    return valueOrEmpty(item.strType) == "300" && valueOrEmpty(item.strTransactionStatus) == "5" && !isSent(item);
}

bool hasTransaction(const P2pTransactionHistory& item) {
    const std::string type = valueOrEmpty(item.strType);
    return (type == "200" || type == "300") && !valueOrEmpty(item.strTransactionId).empty();
}

bool opensReceipt(const P2pTransactionHistory& item) { return hasTransaction(item) && valueOrEmpty(item.strType) == "200"; }

// Without a blank, find returns npos and substr keeps the whole name. A name that starts with a
// blank gives an empty text, for which the payment head line falls back to the full name.
std::string firstName(const Text& userName) {
    const std::string name = valueOrEmpty(userName);
    return name.substr(0, name.find(' '));
}

std::string amountText(const Text& amount) {
    return Utils::convertCurrencyToLocale(decimalOr0(amount).rounded(2, Decimal::Rounding::Plain));
}

std::string headLine(const P2pTransactionHistory& item, const BubblePerson& person) {
    const std::string type = valueOrEmpty(item.strType);
    const std::string first = firstName(person.strUserName);
    if (isSent(item)) {
        if (type == "200" && hasTransaction(item))
            return platform::format(bridge::localized("YOU_SENT_KR_%@"), amountText(item.strTransactionAmount));
        if (type == "300" && hasTransaction(item))
            return platform::format(bridge::localized("YOU_REQUEST_KR_%@"), amountText(item.strTransactionAmount));
        // Reached by a sent text message, and also by a sent payment or request that has no
        // transaction id yet. Received items are not tested for an id.
        return platform::format("%@...", bridge::localized("YOU_TEXT"));
    }
    if (type == "200")
        return platform::format("%@ %@ kr %@", first.empty() ? valueOrEmpty(person.strUserName) : first,
                                platform::TextCompare::lowercased(bridge::localized("SENT_TEXT")),
                                amountText(item.strTransactionAmount));
    if (type == "300")
        return platform::format(bridge::localized("%@ request kr %@"), first, amountText(item.strTransactionAmount));
    return platform::format("%@...", first);
}

BubbleStatus status(const P2pTransactionHistory& item, const BubblePerson& person, const BubbleCustomer& customer) {
    const std::string type = valueOrEmpty(item.strType);
    const std::string code = valueOrEmpty(item.strTransactionStatus);
    if (type == "300") return requestStatus(code, isSent(item), person);
    if (type != "200") return {};
    return isSent(item) ? sentPaymentStatus(code, person) : receivedPaymentStatus(item, person, customer);
}

// Heights by example: 20 gives 70, 35 gives 80, 40 gives 90 and 100 gives 150.
double bubbleHeight(double h) {
    if (h >= 40) return h + 50;
    return h >= 32 ? 80 : 70;
}

// A waiting request gets 40 points more than an answered one. With a 20 point message it takes 120
// + 30 + 10 = 160, and 80 + 30 + 10 = 120 once its status changes, so the height must be asked for
// again then.
double rowHeight(const P2pTransactionHistory& item, double h) {
    const std::string type = valueOrEmpty(item.strType);
    return (isWaitingForCustomer(item) ? 120 : 80) + (type == "200" || type == "300" ? 30 : 15) + (h >= 40 ? h : 10);
}

}  // namespace kesto::ConversationBubble
