// Payments that a merchant's own app opens in this app: the merchant
// validation (the app id and identifier must be the sale unit's), the
// registration of the payment and its processing (a sale is paid at once; a
// reservation at a sale unit that checks out waits for the check-out), and
// the look-up of a sale unit by its serial number.
#include "sim/server/merchant/MerchantEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

// The sale unit with that serial number whose merchant app has that id and
// identifier; nullptr otherwise.
const SaleUnit* merchantApp(const MerchantWorld& world, const std::string& serialNumber,
                            const std::string& appId, const std::string& appIdentifier) {
    // The app id is compared only after the unit proves to have one. A unit without a merchant app
    // has an empty appId, and without the empty test a request with an empty appId and identifier
    // could match it.
    const SaleUnit* unit = world.saleUnitWithSerialNumber(serialNumber);
    if (!unit || unit->appId.empty() || unit->appId != appId || unit->appIdentifier != appIdentifier)
        return nullptr;
    return unit;
}

// Sent before the log-on: any token the double handed out will do.
Value validate(EndpointCall& call) {
    // The token must arrive in header and body, but the session need not be logged on. That is why
    // the reply below uses the session's own mobileNumber, where the logged-on handlers go through
    // caller->customer.
    const auto caller = call.caller(TokenPlace::both, Caller::anyToken);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "validation without the same known token twice");
    const auto appId = call.text("appId");
    // Without a source application the app leaves the identifier out; the
    // bank then cannot tell the merchant's app and refuses it as unknown.
    const auto appIdentifier = call.text("appIdentifier").value_or("");
    const auto serial = call.text("serialNumber");
    // A missing deviceOS compares unequal to the wrapped "iOS", so a missing and a different value
    // are refused by the same test.
    if (!appId || !serial || call.text("deviceOS") != std::optional<std::string>("iOS"))
        return call.failEnveloped(merchant::kBadBody, "validation misses a value");
    const MerchantWorld& world = call.world.merchant;
    const SaleUnit* unit = merchantApp(world, *serial, *appId, appIdentifier);
    if (!unit) return call.failEnveloped(merchant::kUnknownMerchant, "no merchant app " + *appId + " at " + *serial);
    return EndpointCall::enveloped(Value::object({{"merchantInfo", merchant::merchantInfo(world, *unit, caller->mobileNumber)}}));
}

// Finds the unit by serial number alone, without the app check of merchantApp, so a unit that has
// no merchant app can be fetched too. The pending count in the reply is the logged-on customer's.
Value fetchSaleUnit(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "sale unit asked without a logged-on token");
    const auto serial = call.text("merchantSerialNumber");
    if (!serial) return call.failEnveloped(merchant::kBadBody, "no merchantSerialNumber");
    const MerchantWorld& world = call.world.merchant;
    const SaleUnit* unit = world.saleUnitWithSerialNumber(*serial);
    if (!unit) return call.failEnveloped(merchant::kUnknownMerchant, "no sale unit with number " + *serial);
    return EndpointCall::enveloped(
        Value::object({{"merchantInfo", merchant::merchantInfo(world, *unit, caller->customer->mobileNumber)}}));
}

// Registers a merchant-app payment without paying it. All checks come before the first change to
// the world, so a refused call uses up no id or time stamp and leaves no payment behind. The reply
// gives the kestoTransactionId by which processInApp finds the payment again.
Value registerInApp(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "in-app register without a logged-on token");
    const auto appId = merchant::textIn(call, "merchantInfo", "appId");
    // As in validate, a missing identifier is compared as an empty text, so it matches only a unit
    // whose own identifier is empty.
    const auto appIdentifier = merchant::textIn(call, "merchantInfo", "appIdentifier").value_or("");
    const auto serial = merchant::textIn(call, "merchantInfo", "serialNumber");
    const auto deviceOS = merchant::textIn(call, "customerInfo", "deviceOS");
    const auto details = merchant::textIn(call, "customerInfo", "isSaleUnitDetailsRequired");
    const auto action = merchant::textIn(call, "transactionInfo", "action");
    const auto amountText = merchant::textIn(call, "transactionInfo", "amount");
    const auto card = merchant::textIn(call, "transactionInfo", "paymentCardId");
    // The order id lies one level deeper than textIn reaches, so the path transactionInfo,
    // transactionSupportData, orderId is walked by hand. A step that is missing or not an object
    // leaves orderId null, which the check below refuses.
    const Value* transaction = call.body().find("transactionInfo");
    const Value* support =
        transaction && transaction->isObject() ? transaction->find("transactionSupportData") : nullptr;
    const Value* orderId = support && support->isObject() ? support->find("orderId") : nullptr;
    const auto text = merchant::textIn(call, "transactionInfo", "transactionText");
    // An empty card id is refused, while an empty orderId or transactionText passes as long as it
    // is a text. The details flag only has to be present here; a value other than "true" just
    // leaves merchantInfo out of the reply.
    if (!appId || !serial || deviceOS != std::optional<std::string>("iOS") || !details ||
        !amountText || !card || card->empty() || !orderId || !orderId->isText() || !text)
        return call.failEnveloped(merchant::kBadBody, "in-app register misses a value");
    if (action != std::optional<std::string>("sale") && action != std::optional<std::string>("reserve"))
        return call.failEnveloped(merchant::kBadBody, "action is neither sale nor reserve");
    // The amount is already in øre: "12345" becomes 12345, which is 123.45 kroner. "123.45" is
    // refused for its point, and "0" parses but fails the test for a positive amount.
    const auto amount = merchant::oreFromMinorUnits(*amountText);
    if (!amount || *amount <= 0)
        return call.failEnveloped(merchant::kBadBody, "amount is not in minor units: " + *amountText);
    MerchantWorld& world = call.world.merchant;
    const SaleUnit* unit = merchantApp(world, *serial, *appId, appIdentifier);
    if (!unit) return call.failEnveloped(merchant::kUnknownMerchant, "no merchant app " + *appId + " at " + *serial);
    MerchantPayment payment;
    payment.customer = caller->customer->mobileNumber;
    payment.saleUnitId = unit->saleUnitId;
    payment.kind = PaymentKind::purchase;
    payment.kestoTransactionId = world.newId("KT");
    // The action also marks the payment as one from a merchant's app. processInApp demands a
    // non-empty action, and the till's process call refuses a payment that has one.
    payment.action = *action;
    payment.amount = *amount;
    payment.orderId = *orderId->asText();
    payment.transactionText = *text;
    payment.paymentCardId = *card;
    payment.timeStamp = world.nextTimeStamp();
    world.payments.push_back(payment);
    Value result = Value::object();
    // The pending count is taken after the payment has been added, so the merchantInfo describes
    // the world as this call leaves it.
    if (*details == "true") result.set("merchantInfo", merchant::merchantInfo(world, *unit, payment.customer));
    result.set("transactionInfo", merchant::transactionInfo(payment));
    return EndpointCall::enveloped(std::move(result));
}

// Pays a registered merchant-app payment; the action must be the one it was
// registered with. Sent with or without "authenticationInfo" (after 3-D
// Secure, or at once).
Value processInApp(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "in-app process without a logged-on token");
    const auto action = merchant::textIn(call, "transactionInfo", "action");
    const auto id = merchant::textIn(call, "transactionInfo", "kestoTransactionId");
    if (!action || !id)
        return call.failEnveloped(merchant::kBadBody, "transactionInfo misses action or kestoTransactionId");
    // The whole object may be missing, but once it is there it must be an object with a status of
    // exactly "true" or "false"; a half-filled one is refused before the payment is looked up.
    if (const Value* authentication = call.body().find("authenticationInfo")) {
        const auto status = merchant::textIn(call, "authenticationInfo", "3DSecureStatus");
        if (!authentication->isObject() ||
            (status != std::optional<std::string>("true") && status != std::optional<std::string>("false")))
            return call.failEnveloped(merchant::kBadBody,
                                      "authenticationInfo without a 3DSecureStatus of true or false");
    }
    MerchantWorld& world = call.world.merchant;
    MerchantPayment* payment = world.paymentWithTransactionId(caller->customer->mobileNumber, *id);
    // Only a payment that is still due and has an action goes on. A till payment is registered
    // with no action, so its id gets the same answer here as an unknown one.
    if (!payment || payment->action.empty() || payment->status != PaymentStatus::due)
        return call.failEnveloped(merchant::kNoSuchPayment, "no registered merchant-app payment " + *id);
    if (payment->action != *action) return call.failEnveloped(merchant::kBadBody, "action is not the registered one");
    const SaleUnit* unit = world.saleUnitWithId(payment->saleUnitId);
    // The check-out opens only when a reservation is paid at a unit that checks out; a "sale" at
    // the same unit leaves checkOut as it was. This comes after the last refusal, so a failed call
    // opens nothing, and before the reply is built, so the reply shows it.
    if (payment->action == "reserve" && unit && unit->canCheckout) payment->checkOut = CheckOut::open;
    world.settle(*payment, PaymentStatus::paid);
    return EndpointCall::enveloped(merchant::paymentItem(world, *payment));
}

}  // namespace

// Ties the four handlers to their paths. Register has to come before process, since process pays
// only what register has put in the world.
void registerMerchantAppEndpoints(EndpointTable& table) {
    table.addPath(merchant::path("validate/v01/inApp"), validate);
    table.addPath(merchant::path("v1/bankauthentication/fetchsaleunit"), fetchSaleUnit);
    table.addPath(merchant::path("v1/payment/inapp/register"), registerInApp);
    table.addPath(merchant::path("v1/payment/inapp/process"), processInApp);
}

}  // namespace kesto::sim
