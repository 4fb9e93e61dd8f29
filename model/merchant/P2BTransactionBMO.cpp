/*
 * Drives one merchant payment through the back end and keeps its records in step with the replies.
 * An operation takes ids and amounts from the merchant and transaction records, sends them through
 * a new handler that has this object as its owner, and gets the reply back through writeToObject
 * before the completion runs. writeToObject spreads a reply over the merchant, the transaction,
 * the few loose fields and the purchase history, which grows page by page and is regrouped by
 * month each time. The two registrations also wrap the completion, so that the amount in the reply
 * is held against the amount asked. The operations use the records without a null check, so these
 * must exist before a call.
 */
#include "model/merchant/P2BTransactionBMO.h"

#include <algorithm>

#include "backend/merchant/MerchantReplyFields.h"
#include "backend/road/P2PDataHandlerFactory.h"
#include "foundation/ReplyText.h"
#include "platform/Localized.h"
#include "platform/TextCompare.h"

namespace kesto {

using platform::Value;
namespace F = MerchantReplyFields;

namespace {

// A record's text as a request value: "" is a value the reply never set, so it is sent as missing.
Text orNil(const std::string& text) { return text.empty() ? Text() : Text(text); }

}  // namespace

// shared_from_this needs an object already owned by a shared_ptr; on one made on the stack it
// throws std::bad_weak_ptr.
std::shared_ptr<TransactionDataAccess> P2BTransactionBMO::newHandler() {
    return P2PDataHandlerFactory::createTransactionDataHandlerForType(0, shared_from_this());
}

// A dropped merchant record reads as unknown, which sends authenticateRequestFor3DSecureStatus
// down its default road.
MerchantType P2BTransactionBMO::enumTypeOfMerchant() const { return merchant ? merchant->enumTypeOfMerchant : MerchantType::unknown; }

// With no transaction held the mark is dropped silently; no record is made to carry it.
void P2BTransactionBMO::setTransactionIsNeedTobeRemoved(bool value) {
    if (transaction) transaction->isNeedTobeRemoved = value;
}

// Nothing of a payment is written out through this interface; the operations pass their values to
// the handler one by one.
Value P2BTransactionBMO::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

// Reads whichever blocks the reply carries and leaves the rest as held, so replies of different
// calls add up in one object. The nested blocks come first and update the records in place; the
// flat forms at the end put new records in their place. Code that keeps its own pointer to a
// record can therefore be left with the old one.
void P2BTransactionBMO::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    if (!object.isObject()) return;
    if (const Value* v = F::present(object, "merchantInfo"); v && v->isObject()) {
        if (!merchant) merchant = std::make_shared<P2BMerchantInfo>();
        merchant->writeToObject(*v, std::nullopt);
    }
    if (const Value* v = F::present(object, "transactionInfo"); v && v->isObject()) {
        if (!transaction) transaction = std::make_shared<P2BTransactionInfo>();
        transaction->writeToObject(*v, std::nullopt);
        // Built from the values just converted, not from the reply's own: status 3 with an amount
        // of "150,00" gives the YOU_SENT text followed by " kr 150,00". When the amount or the
        // date did not read, its text is empty and the line made earlier stays.
        if (!transaction->amount.empty() && !transaction->transactionTimeStamp.empty())
            purchaseSettlementText = createPurchaseMessageFromTransctionAmount(
                transaction->amount, transaction->transactionTimeStamp, transaction->kestoTransactionStatus);
    }
    // Goes into the same record as transactionInfo and after it, so a key that both blocks carry
    // ends with the customerInfo value.
    if (const Value* v = F::present(object, "customerInfo"); v && v->isObject()) {
        if (!transaction) transaction = std::make_shared<P2BTransactionInfo>();
        transaction->writeToObject(*v, std::nullopt);
    }
    // Passed on whatever its kind: a value that is not a list adds nothing, but it must still
    // reach the function so that transactionListRead becomes false.
    if (const Value* v = F::present(object, "transactionList")) createDateWiseSortedArrayofDictionariesFromDataArray(*v);
    // No record is made for an invoice alone. The kind is not tested here because the
    // transaction's own writeToObject ignores a value that is not an object.
    if (const Value* v = F::present(object, "invoiceInfo"); v && transaction) transaction->writeToObject(*v, std::nullopt);
    // The fee is held with a decimal comma: "5.00" becomes "5,00".
    if (const Value* v = F::present(object, "surchargeFee")) {
        surchrgeFee = ReplyText::asItComes.textOrEmpty(v);
        std::replace(surchrgeFee.begin(), surchrgeFee.end(), '.', ',');
    }
    // Once read, this id stays through replies that leave it out, and
    // authenticateRequestFor3DSecureStatus prefers it to the transaction's own id.
    if (const Value* v = F::present(object, "netsTransactionId"))
        netsTransactionId = ReplyText::asItComes.textOrEmpty(v);
    if (const Value* v = F::present(object, "secureValidationRequired"))
        secureValidationRequired = ReplyText::asItComes.textOrEmpty(v) != "false";
    // A flat reply that carries the 3-D Secure address at its top level.
    if (F::present(object, "terminalUrl") && transaction) transaction->writeToObject(object, std::nullopt);
    // An id at the top level means the whole reply is the transaction. A new record is filled, so
    // nothing of the earlier one is carried over, not even its amount; the completions below look
    // up self->transaction at reply time for this reason.
    if (object.count() > 0 && F::present(object, "kestoTransactionId")) {
        transaction = std::make_shared<P2BTransactionInfo>();
        transaction->writeToObject(object, std::nullopt);
    }
    // Both keys are required before the merchant is replaced; a reply with just one of them leaves
    // the record as it was.
    if (object.count() > 0 && F::present(object, "saleUnitId") && F::present(object, "saleUnitName")) {
        merchant = std::make_shared<P2BMerchantInfo>();
        merchant->writeToObject(object, std::nullopt);
    }
}

// Groups the whole history again at each page, since a new page may add to a month already shown.
// It walks the transactions newest first, and the first one met of a month pulls in all others of
// that month. With A in March, B in April and C in March arriving in that order, the sections
// become April with B, then March with A and C. Nothing is matched by id, so a page added twice is
// listed twice.
void P2BTransactionBMO::createDateWiseSortedArrayofDictionariesFromDataArray(const Value& page) {
    datewiseGroupedTransactionArray.clear();
    transactionListRead = page.isArray();
    std::vector<std::shared_ptr<P2BTransactionInfo>> working = transactionHistoryContainerArray;
    if (page.isArray()) {
        for (const Value& element : page.elements()) {
            // An element that is empty or not an object would otherwise become a row without date,
            // month or amount.
            if (!element.isObject() || element.count() == 0) continue;
            auto info = std::make_shared<P2BTransactionInfo>();
            info->writeToObject(element, std::nullopt);
            working.push_back(info);
            transactionHistoryContainerArray.push_back(info);
        }
    }
    // The walk needs its own copy, because working shrinks inside the loop and keeps the arrival
    // order that the sections show.
    auto sorted = working;
    // Newest first; a transaction without a date goes last.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        return a->transactionDate.value_or(-1e300) > b->transactionDate.value_or(-1e300);
    });
    // Transactions without a date have an empty month label and so end up together in one section
    // labelled "".
    for (const auto& newest : sorted) {
        const std::string label = newest->transactionMonth;
        std::vector<std::shared_ptr<P2BTransactionInfo>> month;
        for (const auto& info : working)
            if (platform::TextCompare::caseInsensitiveCompare(info->transactionMonth, label) == 0) month.push_back(info);
        // Empty when a newer transaction of the same month has already taken this one along.
        if (month.empty()) continue;
        auto section = std::find_if(datewiseGroupedTransactionArray.begin(), datewiseGroupedTransactionArray.end(),
                                    [&](const MonthSection& s) { return s.first == label; });
        if (section != datewiseGroupedTransactionArray.end())
            section->second.insert(section->second.end(), month.begin(), month.end());
        else
            datewiseGroupedTransactionArray.emplace_back(label, month);
        // Compares pointers, not contents, so two records with equal values are still two
        // transactions. Taking the month out of working is what keeps a transaction from being
        // listed again.
        std::erase_if(working, [&](const auto& info) {
            return std::find(month.begin(), month.end(), info) != month.end();
        });
    }
}

// Statuses 7, 14 and 16 share the cancelled text, but just 7 adds the amount. A status without a
// case, 0 included, reads as a failed payment.
std::string P2BTransactionBMO::createPurchaseMessageFromTransctionAmount(const std::string& amount,
                                                                         const std::string& /*timeStamp*/,
                                                                         int status) {
    auto withAmount = [&](const char* key) { return platform::localized(key) + " kr " + amount; };
    switch (status) {
        case 2:
        case 13:
        case 17:
            return withAmount("REFUNDED_TEXT");
        case 3:
        case 10:
            return withAmount("YOU_SENT");
        case 7:
            return withAmount("PAYMENT_CANCELLED_TEXT");
        case 5:
            return platform::localized("PAYMENT_PENDING_TEXT");
        case 14:
        case 16:
            return platform::localized("PAYMENT_CANCELLED_TEXT");
        default:
            return platform::localized("PAYMENT_FAILED_TEXT");
    }
}

// The "100" is a mark for the caller to compare with, not a text to show. A missing merchant
// counts as status 0 and gets the in-progress text.
std::string P2BTransactionBMO::checkForBusinessUserStatus() const {
    switch (merchant ? merchant->status : 0) {
        case 100:
            return "100";
        case 200:
        case 300:
            return platform::localized("FRAUD_MESSAGE");
        case 400:
            return platform::localized("INACTIVE_PROFILE_TEXT");
        default:
            return platform::localized("PROFILE_INPROGRESS_TEXT");
    }
}

// The operations: the ids come from this object's own records.

void P2BTransactionBMO::loadTransactionHistoryForSalesUnitId(const std::string& saleUnitId, int fromIndex,
                                                             int toIndex, ResponseCompletion completion) {
    // Cleared before sending, so that a failed call or a reply without a list does not leave the
    // true of the page before.
    transactionListRead = false;
    newHandler()->fetchTransactionsForSaleUnitId(saleUnitId, fromIndex, toIndex, std::move(completion));
}

void P2BTransactionBMO::loadTransactionHistoryDetailsWithCompletionHandler(ResponseCompletion completion) {
    // A reply that leaves the order id out would otherwise keep the old one, since writeToObject
    // changes just what it finds.
    transaction->orderId.clear();
    // The receipt of a payment made: a reply whose amount does not read
    // leaves the amount she paid (as her list or her payment held it).
    const std::string paid = transaction->amount;
    auto self = shared_from_this();
    newHandler()->fetchTransactionHistoryDetailsForTransactionId(
        orNil(transaction->kestoTransactionId),
        [self, paid, completion = std::move(completion)](const std::shared_ptr<Response>& response) {
            // The reply is already in the record here. The amount is empty when the reply's did
            // not read, or when a flat reply brought a new record without one.
            if (self->transaction->amount.empty()) self->transaction->amount = paid;
            if (completion) completion(response);
        });
}

// The id comes from the caller and is passed as given, without the step that turns an empty text
// into a missing value.
void P2BTransactionBMO::rejectRequestForTransactionId(const std::string& transactionId,
                                                      ResponseCompletion completion) {
    newHandler()->rejectRequestForId(transactionId, std::move(completion));
}

void P2BTransactionBMO::approveRequestForTransactionId(const std::string& requestId,
                                                       ResponseCompletion completion) {
    newHandler()->approveRequestForId(requestId, std::move(completion));
}

void P2BTransactionBMO::fetchPendingTransactionDetailWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->fetchPendingTransactionDetailsForTransactionId(orNil(transaction->kestoTransactionId),
                                                                 std::move(completion));
}

// The card processor's id wins when one has been read; otherwise the transaction's own id is sent.
// That choice counts for the till and in-app roads, while the default road sends the transaction's
// own id whatever is held. At a till an amount emptied by the registration goes out as missing.
void P2BTransactionBMO::authenticateRequestFor3DSecureStatus(bool passed, ResponseCompletion completion) {
    const std::string id = !netsTransactionId.empty() ? netsTransactionId : transaction->kestoTransactionId;
    switch (enumTypeOfMerchant()) {
        case MerchantType::till:
            newHandler()->authenticateP2BRequestForTransactionId(orNil(id), orNil(transaction->amount), orNil(transaction->transactionText),
                                                                 passed, std::move(completion));
            return;
        case MerchantType::inApp:
            newHandler()->authenticateInAppRequestForTransactionId(orNil(id), passed, std::move(completion));
            return;
        default:
            // Web shops, invoices and payment requests; the handler sends
            // nothing for a kind without an endpoint.
            processPaymentForEcomAndPushNotificationForHandler(newHandler(), passed, std::move(completion));
    }
}

void P2BTransactionBMO::processPaymentForEcomAndPushNotificationForHandler(
    const std::shared_ptr<TransactionDataAccess>& handler, bool passed, ResponseCompletion completion) {
    handler->authenticatePushNotificationRequestForTransactionId(orNil(transaction->kestoTransactionId), passed,
                                                                 std::move(completion));
}

// Wraps a registration's completion and empties the held amount at once, so it must run after the
// amount to send has been copied. With "150,00" asked, a reply of 15000 øre keeps "150,00", a
// reply of 14000 leaves "", and a failed call puts "150,00" back. When no amount was asked there
// is nothing to compare, and the reply's own amount stands.
ResponseCompletion P2BTransactionBMO::takingAmountAsked(ResponseCompletion completion) {
    const std::string asked = transaction->amount;
    // The request has taken the amount asked; from here on only the bank's
    // reply gives the payment an amount. A reply without one (no amount,
    // null, no transaction at all) must offer nothing to pay, and since a
    // record keeps what a reply leaves out, the asked amount would otherwise
    // stand in for the bank's and be held against itself.
    transaction->amount.clear();
    // The handler holds this object until the reply, so the block may too.
    auto self = shared_from_this();
    return [self, asked, completion = std::move(completion)](const std::shared_ptr<Response>& response) {
        // A missing response counts as a failure. The asked amount also replaces whatever a failed
        // reply may have written.
        if (!response || !response->isSuccess()) {
            // Nothing was registered: the payment is still the one asked,
            // for a registration sent again (after BankID, her next Next).
            self->transaction->amount = asked;
        } else if (!asked.empty() && !P2BTransactionInfo::sameAmount(self->transaction->amount, asked)) {
            // Registered, but not for the amount asked.
            self->transaction->amount.clear();
        }
        if (completion) completion(response);
    };
}

void P2BTransactionBMO::registerP2BWithCompletionHandler(ResponseCompletion completion) {
    // Copied into a local first: the order in which arguments are evaluated is not fixed, and
    // takingAmountAsked empties the amount while the call below is being put together.
    const Text amount = orNil(transaction->amount);
    newHandler()->registerP2BForSalesUnitId(orNil(merchant->saleUnitId), orNil(merchant->serialNumber), amount,
                                            takingAmountAsked(std::move(completion)));
}

void P2BTransactionBMO::initiateCheckOutWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->initiateCheckOutForTransactionId(orNil(transaction->kestoTransactionId), orNil(merchant->saleUnitId),
                                                   std::move(completion));
}

// No amount is sent here, yet the one held still counts as the amount asked and is compared with
// the reply's.
void P2BTransactionBMO::registerInAppWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->registerInAppForSalesUnitNumber(orNil(merchant->serialNumber), takingAmountAsked(std::move(completion)));
}

// Works on the id given by the caller, which need not be the one in the transaction record.
void P2BTransactionBMO::processInAppForTransactionId(const std::string& transactionId,
                                                     ResponseCompletion completion) {
    newHandler()->processInAppForTransactionId(transactionId, std::move(completion));
}

void P2BTransactionBMO::validateMerchantWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->validateMerchantForMerchantSerialNo(orNil(merchant->serialNumber), std::move(completion));
}

void P2BTransactionBMO::fetchMerchantDetailWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->fetchMerchantDetailforSerialNo(orNil(merchant->serialNumber), std::move(completion));
}

void P2BTransactionBMO::archiveTransactionwithCompletionHandler(ResponseCompletion completion) {
    newHandler()->archiveTransactionForInvoiceId(orNil(transaction->kestoInvoiceId), std::move(completion));
}

void P2BTransactionBMO::fetchInvoiceDetailwithCompletionHandler(ResponseCompletion completion) {
    newHandler()->fetchInvoiceDetailForInvoiceId(orNil(transaction->kestoInvoiceId), std::move(completion));
}

// Sends the invoice address held in the record along with the id; if none has been read, it goes
// out as missing.
void P2BTransactionBMO::fetchInvoiceSecureURLWithCompletionHandler(ResponseCompletion completion) {
    newHandler()->fetchInvoiceSecureURLForInvoiceId(orNil(transaction->kestoInvoiceId), orNil(transaction->invoiceURL),
                                                    std::move(completion));
}

}  // namespace kesto
