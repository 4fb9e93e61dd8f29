// What the customer does with what merchants ask: approve or reject a payment
// request or web-shop order, approve or archive an invoice, authenticate a
// payment after 3-D Secure; the till payment (register, then process); the
// check-out of a reserved purchase; and the secure address of an invoice
// document. Each moves the payment in the world, so the next list shows it
// where it now belongs.
#include "sim/server/FieldCipher.h"
#include "sim/server/merchant/MerchantEndpoints.h"

namespace kesto::sim {

using platform::Value;

namespace {

// The body's "3DSecureStatus" ("true"/"false") as a flag; nullopt otherwise.
std::optional<bool> secureStatus(const std::optional<std::string>& text) {
    // An empty optional equals neither text, so a missing status and an unknown one both end as
    // nullopt.
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

// The customer's due payment of `kind` named by the body's
// "transactionInfo".`idKey`; nullptr, with the failure in `refusal`, otherwise.
struct Found {
    std::optional<CallerSession> caller;
    // Points at the world's own payment, so what a handler changes through it lasts. It stays null
    // whenever refusal has been filled; callers test it first and return refusal.
    MerchantPayment* payment = nullptr;
    Value refusal;
};

// Checks the token, then the id, then the payment, and stops at the first failure. `kinds` lets
// one path serve several kinds of payment, and `idKey` picks both the body key to read and the
// look-up to use.
Found dueTransactionOf(EndpointCall& call, std::initializer_list<PaymentKind> kinds, const char* idKey) {
    Found found;
    found.caller = call.caller(TokenPlace::header);
    if (!found.caller) {
        found.refusal = call.failEnveloped(merchant::kTokenRefused, "payment call without a logged-on token");
        return found;
    }
    const auto id = merchant::textIn(call, "transactionInfo", idKey);
    if (!id) {
        found.refusal = call.failEnveloped(merchant::kBadBody, std::string("no transactionInfo.") + idKey);
        return found;
    }
    MerchantWorld& world = call.world.merchant;
    const std::string& customer = found.caller->customer->mobileNumber;
    // idKey is a plain C string, so it is wrapped in std::string to compare its text and not its
    // address.
    MerchantPayment* payment = std::string(idKey) == "kestoInvoiceId"
                                   ? world.paymentWithInvoiceId(customer, *id)
                                   : world.paymentWithTransactionId(customer, *id);
    // ofKind can become true only for a payment that was found, so the status test after the loop
    // never reads through a null pointer. Unknown id, wrong kind and no longer due all get the
    // same code.
    bool ofKind = false;
    for (PaymentKind kind : kinds) ofKind = ofKind || (payment && payment->kind == kind);
    if (!ofKind || payment->status != PaymentStatus::due) {
        found.refusal = call.failEnveloped(merchant::kNoSuchPayment, "no due payment " + *id + " of this kind");
        return found;
    }
    found.payment = payment;
    return found;
}

// The reply shows the payment as it stands at this moment, so the handlers call this last, after
// their changes.
Value answer(const EndpointCall& call, const MerchantPayment& payment) {
    return EndpointCall::enveloped(merchant::paymentItem(call.world.merchant, payment));
}

// Takes the card and either pays at once or starts the 3-D Secure step. With needs3DSecure set,
// the payment stays due with awaitingAuthentication true, transactionInfo adds the terminalUrl,
// and authenticate settles it later.
Value approve(EndpointCall& call, PaymentKind kind, const char* idKey) {
    Found found = dueTransactionOf(call, {kind}, idKey);
    if (!found.payment) return found.refusal;
    // The card is checked before the payment is touched, so a refused approve changes nothing.
    const auto card = merchant::textIn(call, "transactionInfo", "paymentCardId");
    if (!card || card->empty()) return call.failEnveloped(merchant::kBadBody, "no transactionInfo.paymentCardId");
    MerchantPayment& payment = *found.payment;
    payment.paymentCardId = *card;
    // A payment that needs 3-D Secure waits for the authenticate call; the
    // reply carries the address to authenticate at.
    if (payment.needs3DSecure)
        payment.awaitingAuthentication = true;
    else
        call.world.merchant.settle(payment, PaymentStatus::paid);
    return answer(call, payment);
}

// Rejecting asks for no card and no 3-D Secure. A payment that was approved but still awaits
// authentication is still due, so it can be rejected too.
Value reject(EndpointCall& call, std::initializer_list<PaymentKind> kinds) {
    Found found = dueTransactionOf(call, kinds, "kestoTransactionId");
    if (!found.payment) return found.refusal;
    call.world.merchant.settle(*found.payment, PaymentStatus::rejected);
    return answer(call, *found.payment);
}

// Second step after approve for a payment that needs 3-D Secure. It is found by kestoTransactionId
// for each kind, invoices included.
Value authenticate(EndpointCall& call, PaymentKind kind) {
    Found found = dueTransactionOf(call, {kind}, "kestoTransactionId");
    if (!found.payment) return found.refusal;
    const auto passed = secureStatus(merchant::textIn(call, "authenticationInfo", "3DSecureStatus"));
    if (!passed) return call.failEnveloped(merchant::kBadBody, "no authenticationInfo.3DSecureStatus of true or false");
    MerchantPayment& payment = *found.payment;
    // A payment that needs 3-D Secure must have been approved and must have passed. Approved with
    // "true" goes on to be paid; approved with "false", or "true" without an approve before it, is
    // refused. The refusal leaves the flag and the status alone, so a later call with "true" can
    // still succeed.
    if (payment.needs3DSecure && !(payment.awaitingAuthentication && *passed))
        return call.failEnveloped(merchant::kNoSuchPayment,
                                  "payment " + payment.kestoTransactionId + " needs a passed 3-D Secure");
    call.world.merchant.settle(payment, PaymentStatus::paid);
    return answer(call, payment);
}

// "payment/register": a till payment at a merchant of sale-unit type 1, with
// the token in the body. The reply names the card processor's id that the
// process call then pays.
Value registerTillPayment(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "till register without a logged-on token");
    const auto amountText = call.text("transactionAmount");
    const auto card = call.text("paymentCardId");
    const auto serial = call.text("salesUnitNumber");
    const auto receiver = call.text("receiverMobileNumber");
    const auto saleUnitId = call.text("saleUnitId");
    if (!amountText || !card || card->empty() || !serial || !receiver || !saleUnitId)
        return call.failEnveloped(merchant::kBadBody, "till register misses a value");
    // The till sends kroner, unlike the merchant's app: "12.5" becomes 1250 øre. "0.00" parses as
    // well, but is refused because the amount must be positive.
    const auto amount = merchant::oreFromKroner(*amountText);
    if (!amount || *amount <= 0)
        return call.failEnveloped(merchant::kBadBody, "transactionAmount is not an amount: " + *amountText);
    MerchantWorld& world = call.world.merchant;
    const SaleUnit* unit = world.saleUnitWithId(*saleUnitId);
    // The id finds the unit and the serial number must belong to that same unit, so an id and a
    // number from two different units are refused like an unknown one.
    if (!unit || unit->serialNumber != *serial || unit->saleUnitType != "1")
        return call.failEnveloped(merchant::kUnknownMerchant,
                                  "no till with sale unit " + *saleUnitId + " and number " + *serial);
    // From here on nothing can fail, so ids and time stamps are taken only for payments that are
    // really added. The action stays unset, which is how processTillPayment tells a till payment
    // from a merchant-app one.
    MerchantPayment payment;
    payment.customer = caller->customer->mobileNumber;
    payment.saleUnitId = unit->saleUnitId;
    payment.kind = PaymentKind::purchase;
    payment.kestoTransactionId = world.newId("KT");
    payment.netsTransactionId = world.newId("NETS");
    payment.amount = *amount;
    payment.paymentCardId = *card;
    payment.timeStamp = world.nextTimeStamp();
    // The world's till address doubles as a switch: when it is set, new till payments need 3-D
    // Secure. The need is kept in the payment, so changing the address later does not alter
    // payments already registered.
    payment.needs3DSecure = !world.tillSecureAddress.empty();
    // For a till payment the check-out opens at registration; for a merchant-app reservation it
    // opens in processInApp.
    if (unit->canCheckout) payment.checkOut = CheckOut::open;
    world.payments.push_back(payment);
    Value reply = Value::object({{"netsTransactionId", payment.netsTransactionId},
                                 {"surchargeFee", world.tillSurchargeFee},
                                 {"transactionInfo", merchant::transactionInfo(payment)}});
    // transactionInfo gives a terminalUrl only for a payment awaiting authentication, a flag the
    // till does not set. The till's address therefore goes on the outer reply, with the
    // processor's id to name the payment.
    if (payment.needs3DSecure)
        reply.set("terminalUrl", world.tillSecureAddress + "?transaction=" + payment.netsTransactionId);
    return EndpointCall::enveloped(reply);
}

// "v1/payment/process": pays a registered till payment (named by the card
// processor's id, or the transaction id when the app had none) for the
// amount it was registered with.
Value processTillPayment(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::body);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "till process without a logged-on token");
    const auto id = call.text("netsTransactionId");
    const auto text = call.text("transactionText");
    // The flag has three outcomes: !passed below means missing or unreadable and is a bad body,
    // while !*passed further down means a clear "false".
    const auto passed = secureStatus(call.text("authenticatedVia3dSecure"));
    const auto amountText = call.text("transactionAmount");
    if (!id || !text || text->empty() || !passed || !amountText)
        return call.failEnveloped(merchant::kBadBody, "till process misses a value");
    MerchantWorld& world = call.world.merchant;
    const std::string& customer = caller->customer->mobileNumber;
    // The app sends either id in the same field, so it is tried as the processor's id first and
    // then as the transaction id.
    MerchantPayment* payment = world.paymentWithNetsId(customer, *id);
    if (!payment) payment = world.paymentWithTransactionId(customer, *id);
    // Merchant-app payments are purchases too, so the kind alone does not tell them apart; the
    // empty action does.
    if (!payment || payment->kind != PaymentKind::purchase || payment->status != PaymentStatus::due ||
        !payment->action.empty())
        return call.failEnveloped(merchant::kNoSuchPayment, "no registered till payment " + *id);
    // The text is itself the code to answer. This handler does not clear it, so till payments go
    // on being refused while it is set, and each stays due.
    if (!world.tillProcessRefusal.empty())
        return call.failEnveloped(world.tillProcessRefusal, "the card issuer refused the payment");
    // Counts down by one for each call it refuses: with 2, two calls are answered with the code
    // and the third goes on. The payment stays due, so the app can repeat the call with the same
    // id. Calls refused further up do not use up a refusal.
    if (world.tillBankIdRefusals > 0) {
        --world.tillBankIdRefusals;
        return call.failEnveloped("9136", "the transaction limit needs a BankID check");
    }
    if (payment->needs3DSecure && !*passed)
        return call.failEnveloped(merchant::kNoSuchPayment, "till payment " + *id + " needs a passed 3-D Secure");
    // Amounts are compared in øre, so "12.5" matches a payment registered with "12.50", both being
    // 1250. An unreadable amount is nullopt, which equals no number and is refused by the same
    // test.
    if (merchant::oreFromKroner(*amountText) != payment->amount)
        return call.failEnveloped(merchant::kBadBody,
                                  "transactionAmount " + *amountText + " is not the registered amount");
    // All refusals lie above, so a call that fails leaves the text and the ids as they were. Once
    // paid, the payment gives up the processor's id and is named by its kestoTransactionId.
    payment->transactionText = *text;
    payment->netsTransactionId.clear();
    world.settle(*payment, PaymentStatus::paid);
    return answer(call, *payment);
}

// Moves an open invoice to the archive without paying it. The status is set directly here and does
// not go through settle.
Value archiveInvoice(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "archive without a logged-on token");
    const auto id = merchant::textIn(call, "transactionInfo", "kestoInvoiceId");
    if (!id) return call.failEnveloped(merchant::kBadBody, "no transactionInfo.kestoInvoiceId");
    MerchantPayment* invoice = call.world.merchant.paymentWithInvoiceId(caller->customer->mobileNumber, *id);
    if (!invoice || !invoice->isDue()) return call.failEnveloped(merchant::kNoSuchPayment, "no open invoice " + *id);
    invoice->status = PaymentStatus::archived;
    // An invoice can be archived while it waits for 3-D Secure. If the flag stayed set,
    // transactionInfo would go on sending a terminalUrl for it.
    invoice->awaitingAuthentication = false;
    return answer(call, *invoice);
}

// Changes nothing in the world. The invoice's status is not looked at, so the document of a paid
// or archived invoice can be asked for as well.
Value invoiceDocument(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "invoice document without a logged-on token");
    const auto id = merchant::textIn(call, "invoiceInfo", "kestoInvoiceId");
    const auto address = merchant::textIn(call, "invoiceInfo", "invoiceURL");
    if (!id || !address)
        return call.failEnveloped(merchant::kBadBody, "invoiceInfo misses kestoInvoiceId or invoiceURL");
    const MerchantPayment* invoice =
        call.world.merchant.paymentWithInvoiceId(caller->customer->mobileNumber, *id);
    // The address sent must be exactly the one stored with the invoice, so an id paired with
    // another invoice's document is refused.
    if (!invoice || invoice->invoiceURL != *address)
        return call.failEnveloped(merchant::kNoSuchPayment, "no invoice " + *id + " with that document");
    // The access part is made anew for each reply and is not kept in the world.
    const std::string secure = "https://faktura.kesto.test/secure/" + invoice->kestoInvoiceId +
                               "?access=" + FieldCipher::randomHex(16);
    return EndpointCall::enveloped(Value::object({{"invoiceInfo", Value::object({{"invoiceURL", secure}})}}));
}

// Closes a check-out that was opened at a till registration or by paying a merchant-app
// reservation. The sale unit sent must be the payment's own, otherwise the answer is the same as
// for an unknown payment.
Value checkOut(EndpointCall& call) {
    const auto caller = call.caller(TokenPlace::header);
    if (!caller) return call.failEnveloped(merchant::kTokenRefused, "check-out without a logged-on token");
    const auto id = call.text("transactionId");
    const auto saleUnitId = call.text("saleUnitId");
    if (!id || !saleUnitId)
        return call.failEnveloped(merchant::kBadBody, "check-out misses transactionId or saleUnitId");
    MerchantWorld& world = call.world.merchant;
    MerchantPayment* payment = world.paymentWithTransactionId(caller->customer->mobileNumber, *id);
    if (!payment || payment->saleUnitId != *saleUnitId)
        return call.failEnveloped(merchant::kNoSuchPayment, "no payment " + *id + " at sale unit " + *saleUnitId);
    // Done is tested before open so that a repeated check-out gets its own code: the second call
    // for one payment answers kCheckedOut, while a payment whose check-out was not opened answers
    // kNoCheckOut.
    if (payment->checkOut == CheckOut::done) return call.failEnveloped(merchant::kCheckedOut, "already checked out");
    if (payment->checkOut != CheckOut::open) return call.failEnveloped(merchant::kNoCheckOut, "nothing to check out");
    payment->checkOut = CheckOut::done;
    // Set together with the done state. transactionInfo leaves an empty check-out time out, so the
    // time first shows in this reply.
    payment->checkOutTime = world.nextTimeStamp();
    return answer(call, *payment);
}

}  // namespace

// One approve, reject or authenticate handler serves several kinds of payment; the lambdas fix the
// kind and the id key for each path. A new kind needs its own path here, or a place in the list of
// an existing one.
void registerMerchantPaymentEndpoints(EndpointTable& table) {
    table.addPath(merchant::path("v1/payment/p2b/approve"), [](EndpointCall& call) {
        return approve(call, PaymentKind::request, "kestoTransactionId");
    });
    table.addPath(merchant::path("v1/payment/ecomm/approve"), [](EndpointCall& call) {
        return approve(call, PaymentKind::webShop, "kestoTransactionId");
    });
    // Invoices are approved by their invoice id, while requests and web-shop orders go by
    // transaction id.
    table.addPath(merchant::path("v1/payment/invoice/approve"),
                  [](EndpointCall& call) { return approve(call, PaymentKind::invoice, "kestoInvoiceId"); });
    // The till (type 1) and payment-request (type 7) rejects share one path.
    table.addPath(merchant::path("v1/payment/p2b/reject"), [](EndpointCall& call) {
        return reject(call, {PaymentKind::request, PaymentKind::purchase});
    });
    table.addPath(merchant::path("v1/payment/ecomm/reject"),
                  [](EndpointCall& call) { return reject(call, {PaymentKind::webShop}); });
    table.addPath(merchant::path("v1/payment/p2b/authenticate"),
                  [](EndpointCall& call) { return authenticate(call, PaymentKind::request); });
    table.addPath(merchant::path("v1/payment/ecomm/authenticate"),
                  [](EndpointCall& call) { return authenticate(call, PaymentKind::webShop); });
    // Unlike the invoice approve, this looks for the kestoTransactionId, which the app has from
    // the transactionInfo in the approve reply.
    table.addPath(merchant::path("v1/payment/invoice/authenticate"),
                  [](EndpointCall& call) { return authenticate(call, PaymentKind::invoice); });
    table.addPath(merchant::path("payment/register"), registerTillPayment);
    table.addPath(merchant::path("v1/payment/process"), processTillPayment);
    table.addPath(merchant::path("v1/payment/invoice/archive"), archiveInvoice);
    table.addPath(merchant::path("v1/merchant/invoice/geturl"), invoiceDocument);
    table.addPath(merchant::path("v1/payment/p2b/checkout"), checkOut);
}

}  // namespace kesto::sim
