/*
 * Turns reply values into the texts and numbers a payment record holds, and refuses amounts that
 * cannot be paid. Reply amounts come in øre and pass one strict number check, after which the
 * payment's own amount meets further limits that log entries do not. Dates are parsed from the
 * reply format and kept in display form, together with a month label used to group the history.
 * Reading merges: a key left out of a reply leaves its field alone, except for the 3-D Secure
 * address, which starts empty each time. The lookups at the end map status and card type to what
 * the screens draw.
 */
#include "model/merchant/P2BTransactionInfo.h"

#include <algorithm>

#include "backend/merchant/MerchantReplyFields.h"
#include "foundation/ReplyText.h"
#include "foundation/ServiceValueConverter.h"
#include "foundation/Utils/DataKey.h"
#include "foundation/Utils/Dates.h"
#include "model/Look.h"
#include "platform/Decimal.h"
#include "platform/Localized.h"
#include "platform/TextCompare.h"

namespace kesto {

using platform::Value;
using platform::ui::Color;
namespace F = MerchantReplyFields;

namespace {

// A reply date's display form in `format`; "" when it does not parse.
std::string replyDateRedated(const std::string& replyDate, const char* format) {
    const auto date = Utils::dateFromString(replyDate, P2BTransactionInfo::kReplyDateFormat);
    return date ? P2BTransactionInfo::relativeDateStringForDate(*date, format) : std::string();
}

// A reply's amount in minor units as a number; NaN when it is not a number
// or the text of one (a flag, a list, "NaN", "12abc").
platform::Decimal oereOf(const Value& value) {
    // A flag is refused first, whatever isNumber says of it, so that true cannot pass as an
    // amount.
    if (value.isFlag() || (!value.isNumber() && !value.isText())) return platform::Decimal::notANumber();
    const std::string text = ReplyText::asItComes.textOrEmpty(&value);
    // A text is read only as the decimal digits of a number of øre: "1e3"
    // or "150,00" is no amount in øre.
    if (value.isText() && (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })))
        return platform::Decimal::notANumber();
    // A value that came as a number skips the digit check, so it can still be negative or have a
    // fraction. amountToPay turns those away; displayAmount does not.
    return platform::Decimal::fromString(text);
}

// A display form's amount in kroner ("150,00" and "150.00" alike); NaN for
// anything else.
platform::Decimal kronerOf(const std::string& shown) {
    // Spaces are dropped and a comma becomes a point, so "1 500,00" reads as 1500.00. A text such
    // as "1.500,00" ends up with two points and is refused, as is one with a minus sign or
    // letters.
    std::string text;
    for (char c : shown) {
        if (c == ' ') continue;
        text.push_back(c == ',' ? '.' : c);
    }
    const bool plain = !text.empty() && std::count(text.begin(), text.end(), '.') <= 1 &&
                       std::all_of(text.begin(), text.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return plain ? platform::Decimal::fromString(text) : platform::Decimal::notANumber();
}

// A log entry's amount in minor units as its display form; "" when it is not
// a number, so that it never shows as 0,00.
std::string displayAmount(const Value& value) {
    // Checks for a number and nothing more, so a log entry of zero is shown, where amountToPay
    // would give an empty text.
    const platform::Decimal oere = oereOf(value);
    if (oere.isNaN()) return "";
    return ServiceValueConverter::convertOerAmountToDecimal(ReplyText::asItComes.textOrEmpty(&value));
}

}  // namespace

// Gives the display form of an amount in øre, or "" when there is nothing that can be paid. 15000
// gives "150,00"; 0, a negative amount, one above kLargestAmountToPay and one that is not a number
// all give "". A fraction of an øre is found by rounding down: 100.5 becomes 100, which differs,
// so it is refused too. Callers take the empty text as no amount.
std::string P2BTransactionInfo::amountToPay(const Value& value) {
    const platform::Decimal oere = oereOf(value);
    const bool payable = !oere.isNaN() && oere > platform::Decimal() &&
                         oere.rounded(0, platform::Decimal::Rounding::Down) == oere &&
                         oere <= platform::Decimal::fromInteger(kLargestAmountToPay);
    // Shown from its whole digits, however it was written ("15000", 15000,
    // "1.5e4").
    return payable ? ServiceValueConverter::convertOerAmountToDecimal(oere.toFixedString(0)) : std::string();
}

// Compares values rather than spellings, so "150,00" equals "150.00". Two texts that do not read
// are not equal, not even two empty ones, so a missing amount cannot match another missing amount.
bool P2BTransactionInfo::sameAmount(const std::string& shown, const std::string& asked) {
    const platform::Decimal a = kronerOf(shown);
    const platform::Decimal b = kronerOf(asked);
    return !a.isNaN() && !b.isNaN() && a == b;
}

// Fills one entry of the payment's log. The date is shown without a time of day, and a date or
// amount that is present but does not read becomes an empty text.
void SubTransactionInfo::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (const Value* v = F::present(object, "transactionTimeStamp"))
        dateTime = replyDateRedated(ReplyText::asItComes.textOrEmpty(v), "dd.MM.yyyy");
    if (const Value* v = F::present(object, "kestoTransactionId"))
        kestoTransactionId = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "kestoTransactionStatus")) enumTransactionStatus = F::integer(*v);
    if (const Value* v = F::present(object, "amount")) amount = displayAmount(*v);
}

Value SubTransactionInfo::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

std::string P2BTransactionInfo::relativeDateStringForDate(double date, const std::string& format) {
    return Utils::relativeDateStringForDate(date, format).value_or("");
}

// The formatted month name is itself the key of the localized text, and the year is added after
// it. P2BTransactionBMO groups the history by this label, so the year is what keeps March of two
// different years in separate sections.
std::string P2BTransactionInfo::monthLabel(double date) {
    const std::string month = relativeDateStringForDate(date, "MMMM");
    const std::string year = relativeDateStringForDate(date, "yyyy");
    if (month.empty() || year.empty()) return "";
    return platform::localized(month) + " " + year;
}

// Keeps the last two characters of a number longer than three: "1234567890" gives "x.xx90". A
// shorter one is kept whole behind the prefix, and an empty one stays empty so that no bare prefix
// is shown.
std::string P2BTransactionInfo::maskedCardNumber(const std::string& clearNumber) {
    std::string kept = clearNumber;
    if (kept.size() > 3) kept = kept.substr(kept.size() - 2);
    if (kept.empty()) return "";
    return "x.xx" + kept;
}

std::string P2BTransactionInfo::strConvertNulltoString(const Value& value) {
    return ReplyText::shown.textOrEmpty(&value);
}

// May run several times on one record, as P2BTransactionBMO does with the blocks of a single
// reply; the later call wins for the keys it carries. A value that is not an object changes
// nothing, so the 3-D Secure address is kept as well.
void P2BTransactionInfo::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (!object.isObject()) return;
    // An amount that is present but cannot be paid empties the field; the earlier amount does not
    // stay.
    if (const Value* v = F::present(object, "amount")) amount = amountToPay(*v);
    if (const Value* v = F::present(object, "category")) category = F::integer(*v);
    if (const Value* v = F::present(object, "orderId")) orderId = ReplyText::asItComes.textOrEmpty(v);
    // Read after the top-level order id, so the nested one wins when a reply has both.
    if (const Value* support = F::present(object, "transactionSupportData"))
        if (const Value* v = F::present(*support, "orderId")) orderId = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "statusText")) statusText = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "totalCapturedAmount"))
        totalCapturedAmount = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "transactionText"))
        transactionText = ReplyText::asItComes.textOrEmpty(v);
    const Value* stamp = F::present(object, "transactionTimeStamp");
    // Holds the reply's raw text just until the date step further down, which parses it and puts
    // the display form in its place.
    if (stamp) transactionTimeStamp = ReplyText::asItComes.textOrEmpty(stamp);
    if (const Value* v = F::present(object, "transactionType")) transactionType = F::integer(*v);
    if (const Value* v = F::present(object, "kestoTransactionStatus")) kestoTransactionStatus = F::integer(*v);
    if (const Value* v = F::present(object, "kestoTransactionId"))
        kestoTransactionId = ReplyText::asItComes.textOrEmpty(v);
    // Each reply says afresh whether a 3-D Secure page is to be opened.
    secure3dUrl.clear();
    // The address comes under two spellings; when both are present, "terminalUrl" is read last and
    // wins.
    if (const Value* v = F::present(object, "terminalURL")) secure3dUrl = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "terminalUrl")) secure3dUrl = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "cardType")) cardType = ReplyText::asItComes.textOrEmpty(v);
    // An account number that cannot be decrypted becomes empty, replacing the one held.
    if (const Value* v = F::present(object, "receiverAccountNumber"))
        receiverAccountNumber = Utils::decryptData(ReplyText::asItComes.textOrEmpty(v)).value_or("");
    // Unlike the account number, a card number that is empty or cannot be decrypted leaves the
    // held one alone. The clear number stays in a local; the record gets its masked form.
    if (const Value* v = F::present(object, "senderCardNumber")) {
        const std::string cipher = ReplyText::asItComes.textOrEmpty(v);
        if (!cipher.empty()) {
            const std::string clear = Utils::decryptData(cipher).value_or("");
            if (!clear.empty()) senderCardNumber = maskedCardNumber(clear);
        }
    }
    // Done just when this reply brought a time stamp. Otherwise transactionTimeStamp already holds
    // the display form, and parsing that in the reply format could wipe the date and the month.
    if (stamp) {
        transactionDate = Utils::dateFromString(transactionTimeStamp, kReplyDateFormat);
        transactionTimeStamp = transactionDate ? relativeDateStringForDate(*transactionDate, kDisplayDateFormat) : "";
        transactionMonth = transactionDate ? monthLabel(*transactionDate) : "";
    }
    if (const Value* v = F::present(object, "isCheckedOut"))
        checkOutStatus = ServiceValueConverter::toCheckOutStatus(ReplyText::asItComes.textOrEmpty(v));
    if (const Value* v = F::present(object, "checkOutTime"))
        checkOutTime = replyDateRedated(ReplyText::asItComes.textOrEmpty(v), kCheckOutDateFormat);
    if (const Value* v = F::present(object, "transactionLogHistory")) {
        // The log is replaced, not added to, so reading the same payment again does not double its
        // entries. A present value that is not a list leaves the log empty.
        transactionLogHistory.clear();
        if (v->isArray())
            for (const Value& element : v->elements()) {
                auto entry = std::make_shared<SubTransactionInfo>();
                entry->writeToObject(element, std::nullopt);
                transactionLogHistory.push_back(std::move(entry));
            }
    }
    // A due date that does not parse empties the shown date but leaves the month label from
    // before.
    if (const Value* v = F::present(object, "dueDate")) {
        const auto date = Utils::dateFromString(ReplyText::asItComes.textOrEmpty(v), kReplyDateFormat);
        dueDate = date ? relativeDateStringForDate(*date, kDisplayDateFormat) : "";
        if (date) duePaymentMonth = monthLabel(*date);
    }
    // Must come after both date steps, as it borrows the month set from the time stamp. It fills
    // an empty label and leaves one already set, so a label from an earlier reply stays.
    if (duePaymentMonth.empty()) duePaymentMonth = transactionMonth;
    if (const Value* v = F::present(object, "invoiceURL")) invoiceURL = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "kestoInvoiceID"))
        kestoInvoiceId = ReplyText::asItComes.textOrEmpty(v);
    // The number is held as text, so a reply of 0 gives "0" and not an empty text.
    if (const Value* v = F::present(object, "dueIn")) dueIn = std::to_string(F::integer64(*v));
}

Value P2BTransactionInfo::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

// Gives the colours and icon for a status; one without a case gets the timeout icon and no last
// colour. The groups differ from those in
// P2BTransactionBMO::createPurchaseMessageFromTransctionAmount: 6 has its own look here but falls
// to the default there. A new status therefore has to be considered in both.
TransactionStatusAttributes P2BTransactionInfo::getTransactionStatus(int status) {
    const Color red = Color::rgb(224, 1, 119);
    const Color teal = look::kBrand;
    const Color darkGrey = Color::white(0.4);
    const Color lightGrey = Color::white(0.5);
    const Color black = Color::black();
    switch (status) {
        case 2:
        case 13:
        case 17:
            return {red, "icnrefundnew", "0", red};
        case 3:
        case 10:
            return {black, "delivered", "1", teal};
        case 4:
        case 7:
        case 14:
        case 16:
            return {red, "rejected", "0", red};
        case 5:
        case 11:
        case 12:
            return {black, "PendingTransaction", "0", darkGrey};
        case 6:
            return {lightGrey, "delivered", "0", teal};
        case 20:
            return {black, "icnHistoryArchive", "0", black};
        default:
            return {black, "icnTimeout", "1", std::nullopt};
    }
}

// Letter case does not matter, so "Visa" and "VISA" give the same image name. Another card type,
// or none, gives "", meaning no logo.
std::string P2BTransactionInfo::getCardType() const {
    if (platform::TextCompare::caseInsensitiveCompare(cardType, "MASTERCARD") == 0) return "logo_mastercard_small";
    if (platform::TextCompare::caseInsensitiveCompare(cardType, "VISA") == 0) return "logo_visa_small";
    return "";
}

}  // namespace kesto
