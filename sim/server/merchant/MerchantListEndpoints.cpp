// The merchant lists (purchases by merchant, one merchant's transactions,
// due and archived payments), paged by "pageInfo", and the detail calls of a
// transaction, a pending request and an invoice. Every list is built from
// the world at the time of the call, newest first, so what another call
// changed shows at once.
#include <optional>

#include "sim/server/FieldCipher.h"
#include "sim/server/merchant/MerchantEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

// Items from "startIndex" up to and including "endIndex"; without
// "endIndex" (the app leaves out 0) up to the end of the list.
struct Page {
    size_t start = 0;
    std::optional<size_t> end;

    template <typename T>
    std::vector<T> of(const std::vector<T>& items) const {
        std::vector<T> page;
        for (size_t i = start; i < items.size() && (!end || i <= *end); ++i) page.push_back(items[i]);
        return page;
    }
};

std::optional<Page> pageOf(EndpointCall& call) {
    const Value* info = call.body().find("pageInfo");
    const Value* start = info && info->isObject() ? info->find("startIndex") : nullptr;
    if (!start || !start->isInteger() || *start->asInteger() < 0) return std::nullopt;
    Page page{static_cast<size_t>(*start->asInteger()), std::nullopt};
    if (const Value* end = info->find("endIndex")) {
        if (!end->isInteger() || *end->asInteger() < *start->asInteger()) return std::nullopt;
        page.end = static_cast<size_t>(*end->asInteger());
    }
    return page;
}

// Answers a page of the customer's payments that `keep` accepts, one item
// each, with the list's total count as "totalRequestCount".
Value paymentList(EndpointCall& call, const std::function<bool(const MerchantPayment&)>& keep,
                  const std::function<int64_t(const MerchantWorld&, const std::string&)>& total) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "list asked without a logged-on token");
    const auto page = pageOf(call);
    if (!page) return call.failEnveloped(merchant::kBadBody, "no usable pageInfo");
    const MerchantWorld& world = call.world.merchant;
    Value items = Value::array();
    for (const MerchantPayment* payment : page->of(world.paymentsOf(caller->customer->mobileNumber, keep)))
        items.push(merchant::paymentItem(world, *payment));
    return EndpointCall::enveloped(
        Value::object({{"transactions", std::move(items)},
                       {"totalRequestCount", total(world, caller->customer->mobileNumber)}}));
}

Value purchases(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "purchase list asked without a logged-on token");
    const auto page = pageOf(call);
    if (!page) return call.failEnveloped(merchant::kBadBody, "no usable pageInfo");
    const MerchantWorld& world = call.world.merchant;
    // One item per merchant the customer has paid: its newest transaction.
    std::vector<const MerchantPayment*> newestPerMerchant;
    for (const MerchantPayment* payment : world.paymentsOf(
             caller->customer->mobileNumber, [](const MerchantPayment& p) { return p.isSettled(); })) {
        bool seen = false;
        for (const MerchantPayment* kept : newestPerMerchant)
            seen = seen || kept->saleUnitId == payment->saleUnitId;
        if (!seen) newestPerMerchant.push_back(payment);
    }
    Value items = Value::array();
    for (const MerchantPayment* payment : page->of(newestPerMerchant))
        items.push(merchant::paymentItem(world, *payment));
    return EndpointCall::enveloped(Value::object({{"transactions", std::move(items)}}));
}

Value saleUnitTransactions(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "history asked without a logged-on token");
    const auto page = pageOf(call);
    const auto saleUnitId = merchant::textIn(call, "merchantInfo", "saleUnitId");
    if (!page || !saleUnitId)
        return call.failEnveloped(merchant::kBadBody, "no usable pageInfo or merchantInfo.saleUnitId");
    const MerchantWorld& world = call.world.merchant;
    const SaleUnit* unit = world.saleUnitWithId(*saleUnitId);
    if (!unit) return call.failEnveloped(merchant::kUnknownMerchant, "no sale unit " + *saleUnitId);
    const std::string& customer = caller->customer->mobileNumber;
    Value list = Value::array();
    for (const MerchantPayment* payment : page->of(world.paymentsOf(customer, [&](const MerchantPayment& p) {
             // What she paid there, and the requests still waiting for her.
             const bool pendingRequest = p.status == PaymentStatus::due &&
                                         (p.kind == PaymentKind::request || p.kind == PaymentKind::webShop);
             return (p.isSettled() || pendingRequest) && p.saleUnitId == unit->saleUnitId;
         })))
        list.push(merchant::transactionInfo(*payment));
    return EndpointCall::enveloped(Value::object(
        {{"merchantInfo", merchant::merchantInfo(world, *unit, customer)}, {"transactionList", std::move(list)}}));
}

// The detail of one of the customer's payments, found by `find` from the
// body's "transactionInfo"; with the paying card (its number enciphered under
// the token's data key) when the payment has one.
Value detail(EndpointCall& call, const char* idKey,
             MerchantPayment* (MerchantWorld::*find)(const std::string&, const std::string&)) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "detail asked without a logged-on token");
    const auto id = merchant::textIn(call, "transactionInfo", idKey);
    if (!id) return call.failEnveloped(merchant::kBadBody, std::string("no transactionInfo.") + idKey);
    MerchantWorld& world = call.world.merchant;
    const MerchantPayment* payment = (world.*find)(caller->customer->mobileNumber, *id);
    if (!payment) return call.failEnveloped(merchant::kNoSuchPayment, "the customer has no payment " + *id);
    Value result = merchant::paymentItem(world, *payment, true);
    if (!payment->cardNumber.empty()) {
        const auto number =
            FieldCipher::encipherText(caller->dataKey, payment->cardNumber);
        if (!number.empty())
            result.set("customerInfo",
                       Value::object({{"cardType", payment->cardType}, {"senderCardNumber", number}}));
    }
    return EndpointCall::enveloped(std::move(result));
}

}  // namespace

void registerMerchantListEndpoints(EndpointTable& table) {
    table.addPath(merchant::path("v2/merchant/transaction/latest"), purchases);
    table.addPath(merchant::path("v2/merchant/transaction"), saleUnitTransactions);
    table.addPath(merchant::path("v2/merchant/transaction/due"), [](EndpointCall& call) {
        return paymentList(
            call, [](const MerchantPayment& p) { return p.isDue(); },
            [](const MerchantWorld& world, const std::string& customer) { return world.dueCount(customer); });
    });
    table.addPath(merchant::path("v2/merchant/transaction/archive"), [](EndpointCall& call) {
        auto archived = [](const MerchantPayment& p) { return p.status == PaymentStatus::archived; };
        return paymentList(call, archived,
                           [archived](const MerchantWorld& world, const std::string& customer) {
                               return static_cast<int64_t>(world.paymentsOf(customer, archived).size());
                           });
    });
    table.addPath(merchant::path("v2/merchant/transaction/details"), [](EndpointCall& call) {
        return detail(call, "kestoTransactionId", &MerchantWorld::paymentWithTransactionId);
    });
    table.addPath(merchant::path("v1/payment/request/details"), [](EndpointCall& call) {
        return detail(call, "kestoTransactionId", &MerchantWorld::paymentWithTransactionId);
    });
    table.addPath(merchant::path("v1/payment/invoice/details"), [](EndpointCall& call) {
        return detail(call, "kestoInvoiceId", &MerchantWorld::paymentWithInvoiceId);
    });
}

}  // namespace kesto::sim
