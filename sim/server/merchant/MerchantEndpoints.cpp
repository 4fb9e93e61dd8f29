/*
 * Joins the registration of the three merchant handler groups in one call and holds the helpers
 * they share. On the way in, textIn takes a text from the body and the two amount parsers turn it
 * into whole øre; each answers nullopt for input it cannot use, and the handler turns that into a
 * refusal. On the way out, paymentItem puts merchantInfo and transactionInfo together as one reply
 * item. The reply builders only read the world and the payment, so a handler has to make its
 * changes before it calls them.
 */
#include "sim/server/merchant/MerchantEndpoints.h"


#include <ctime>

#include "sim/server/ServiceUrlTable.h"

namespace kesto::sim {

using platform::Value;

void registerMerchantEndpoints(EndpointTable& table) {
    registerMerchantListEndpoints(table);
    registerMerchantPaymentEndpoints(table);
    registerMerchantAppEndpoints(table);
}

namespace merchant {

namespace {

// An empty text does not count as digits, which keeps std::stoll from throwing on it. Signs,
// blanks and points fail as well, so no negative amount gets through the parsers.
bool digitsOnly(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whole days from the phone's today to the date of a "dd.MM.yyyy ..." text.
std::optional<int64_t> daysUntil(const std::string& date) {
    // The key serves only as a check that the text holds a date; its value is not used. A date
    // already past gives a negative count.
    const std::string key = sortableTimeStamp(date);
    if (key.empty()) return std::nullopt;
    return dayNumber(date) - todayOnThePhone();
}

}  // namespace

std::string path(const char* servicePath) { return std::string(ServiceUrlTable::p2bBasePath) + servicePath; }

std::optional<std::string> textIn(const EndpointCall& call, const char* part, const char* key) {
    const Value* object = part ? call.body().find(part) : &call.body();
    if (!object || !object->isObject()) return std::nullopt;
    const Value* value = object->find(key);
    if (!value || !value->isText()) return std::nullopt;
    return *value->asText();
}

std::optional<int64_t> oreFromKroner(const std::string& text) {
    const size_t point = text.find('.');
    const std::string kroner = text.substr(0, point);
    const std::string ore = point == std::string::npos ? "" : text.substr(point + 1);
    // Twelve digits of kroner become at most fourteen digits of øre, well inside int64_t, so
    // neither std::stoll nor the multiplication can overflow.
    if (!digitsOnly(kroner) || kroner.size() > 12) return std::nullopt;
    // Testing the point and not just the øre text tells "12" from "12.": both have no øre digits,
    // but only the first is accepted.
    if (point != std::string::npos && (ore.empty() || ore.size() > 2 || !digitsOnly(ore)))
        return std::nullopt;
    // A single decimal counts tens of øre: "12.5" gives 1200 + 5 * 10 = 1250, "1234.50" gives
    // 123450 and "12" gives 1200.
    return std::stoll(kroner) * 100 + (ore.empty() ? 0 : std::stoll(ore) * (ore.size() == 1 ? 10 : 1));
}

std::optional<int64_t> oreFromMinorUnits(const std::string& text) {
    // Fourteen digits is also the longest result oreFromKroner can give, so both parsers share one
    // range.
    if (!digitsOnly(text) || text.size() > 14) return std::nullopt;
    return std::stoll(text);
}

Value merchantInfo(const MerchantWorld& world, const SaleUnit& unit, const std::string& customer) {
    return Value::object({
        {"saleUnitId", unit.saleUnitId},
        {"serialNumber", unit.serialNumber},
        {"saleUnitName", unit.saleUnitName},
        {"saleUnitType", unit.saleUnitType},
        {"companyName", unit.companyName},
        {"status", unit.status},
        {"imageLogo", Value::object({{"logoId", unit.logoId}, {"updatedOn", unit.logoUpdatedOn}})},
        {"canCheckout", unit.canCheckout},
        {"pendingRequestCount", world.dueCount(customer, unit.saleUnitId)},
        {"merchantWebsite", unit.website},
        {"address", Value::object({{"address1", unit.address1},
                                   {"address2", unit.address2},
                                   {"city", unit.city},
                                   {"postalCode", unit.postalCode}})},
        {"orgNumber", unit.orgNumber},
    });
}

Value transactionInfo(const MerchantPayment& payment, bool withLog) {
    Value info = Value::object({
        {"kestoTransactionId", payment.kestoTransactionId},
        {"amount", payment.amount},
        {"transactionText", payment.transactionText},
        {"transactionTimeStamp", payment.timeStamp},
        {"kestoTransactionStatus", payment.status},
        {"isCheckedOut", payment.checkOut},
    });
    // Empty values are left out of the reply and not sent as empty texts.
    if (!payment.orderId.empty()) info.set("orderId", payment.orderId);
    if (!payment.checkOutTime.empty()) info.set("checkOutTime", payment.checkOutTime);
    if (payment.kind == PaymentKind::invoice) {
        info.set("kestoInvoiceID", payment.kestoInvoiceId);
        info.set("invoiceURL", payment.invoiceURL);
        if (!payment.dueDate.empty()) {
            info.set("dueDate", payment.dueDate);
            // The days left are worked out at each call, since they change with the date. A due
            // date that cannot be read is still sent as dueDate, only without dueIn.
            if (auto days = daysUntil(payment.dueDate)) info.set("dueIn", *days);
        }
    }
    // Approving a payment that needs 3-D Secure sets this flag, and so the approve reply carries
    // the address.
    if (payment.awaitingAuthentication)
        info.set("terminalUrl", kIssuerPageAddress + payment.kestoTransactionId);
    if (withLog) {
        // The log holds one entry, made from the payment's present state, so it shows no earlier
        // states.
        info.set("transactionLogHistory", Value::array({Value::object({
                                              {"transactionTimeStamp", payment.timeStamp},
                                              {"kestoTransactionId", payment.kestoTransactionId},
                                              {"kestoTransactionStatus", payment.status},
                                              {"amount", payment.amount},
                                          })}));
    }
    return info;
}

Value paymentItem(const MerchantWorld& world, const MerchantPayment& payment, bool withLog) {
    Value item = Value::object();
    // A payment whose sale unit is not found still gives an item, just without merchantInfo.
    if (const SaleUnit* unit = world.saleUnitWithId(payment.saleUnitId))
        item.set("merchantInfo", merchantInfo(world, *unit, payment.customer));
    item.set("transactionInfo", transactionInfo(payment, withLog));
    return item;
}

}  // namespace merchant
}  // namespace kesto::sim
