/*
 * Asks for pages of payments by index range and reads them into P2BTransactionBMO items. The
 * purchase list keeps just the page read last, while the payment list merges page after page. For
 * payments, writeToObject only stores the page; the completion wrapped by mergingOnSuccess merges
 * it once the response proves a success, and then calls the caller's completion, which so finds
 * the arrays up to date.
 */
#include "merchant/lists/PurchaseBMO.h"

#include <algorithm>

#include "backend/merchant/MerchantReplyFields.h"
#include "backend/road/P2PDataHandlerFactory.h"

namespace kesto {

using platform::Value;
namespace F = MerchantReplyFields;

namespace {

// Every item of a page's "transactions", each read into a new payment.
MerchantPaymentList itemsOf(const Value& page) {
    // A page whose "transactions" is missing or not an array gives an empty list, the same as a
    // page without items.
    MerchantPaymentList items;
    const Value* transactions = F::present(page, "transactions");
    if (!transactions || !transactions->isArray()) return items;
    for (const Value& element : transactions->elements()) {
        auto item = std::make_shared<P2BTransactionBMO>();
        item->writeToObject(element, std::nullopt);
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

void PurchaseBMO::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    allPurchaseArray = itemsOf(object);
    // After an empty page purchaseInfo keeps its former item; back() on an empty vector would be
    // undefined.
    if (!allPurchaseArray.empty()) purchaseInfo = allPurchaseArray.back();
}

Value PurchaseBMO::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

void PurchaseBMO::refreshPurchaseListWithCompletionHandler(ResponseCompletion completion) {
    loadPurchaseListFromIndex(0, std::move(completion));
}

void PurchaseBMO::loadPurchaseListFromIndex(int index, ResponseCompletion completion) {
    P2PDataHandlerFactory::createTransactionDataHandlerForType(0, shared_from_this())
        ->fetchPurchaseListFromIndex(index, index + kMerchantPageWidth, std::move(completion));
}

// Stored, not merged, because the merge has to wait until the response is known to be a success.
void P2PPaymentBMO::writeToObject(const Value& object, const std::optional<Value>& /*params*/) {
    receivedPage_ = object;
}

Value P2PPaymentBMO::readObject(const std::optional<Value>& /*params*/) const { return Value::object(); }

void P2PPaymentBMO::mergePage(const Value& page) { mergePage(page, isDataRefreshNeeded); }

void P2PPaymentBMO::mergePage(const Value& page, bool refresh) {
    if (refresh) paymentArray.clear();
    const Value* count = F::present(page, "totalRequestCount");
    // Overwritten by each merge; a page without the count gives "0".
    totalRequestCount = std::to_string(count ? F::integer64(*count) : 0);
    for (auto& item : itemsOf(page)) {
        transactionBMO = item;
        const auto& transaction = *item->transaction;
        // The transaction id goes first and the invoice id serves only when it is empty. The same
        // field is compared on both sides, so an invoice id never matches a transaction id.
        const bool byTransaction = !transaction.kestoTransactionId.empty();
        const std::string& id = byTransaction ? transaction.kestoTransactionId : transaction.kestoInvoiceId;
        // An item with neither id is never taken for another.
        auto held = id.empty() ? paymentArray.end()
                               : std::find_if(paymentArray.begin(), paymentArray.end(), [&](const auto& other) {
                                     const auto& t = *other->transaction;
                                     return (byTransaction ? t.kestoTransactionId : t.kestoInvoiceId) == id;
                                 });
        // A known payment is replaced in its place, a new one goes to the end: A, B, C merged with
        // a newer C and D gives A, B, the newer C, D. The list grows by one, not two.
        if (held != paymentArray.end())
            *held = item;
        else
            paymentArray.push_back(item);
    }
    // Copied after the loop so that both arrays hold the same items in the same order.
    monthWiseGroupPaymentArray = paymentArray;
}

ResponseCompletion P2PPaymentBMO::mergingOnSuccess(ResponseCompletion completion) {
    receivedPage_.reset();
    // Each request carries whether it starts the list again, so a next page
    // and a refresh on their way at once never take each other's flag.
    return [self = shared_from_this(), refresh = isDataRefreshNeeded,
            completion = std::move(completion)](const std::shared_ptr<Response>& response) {
        // Moving from an optional leaves it engaged, so the reset below is needed to mark the page
        // as taken.
        auto page = std::move(self->receivedPage_);
        self->receivedPage_.reset();
        // A success that brought no page merges as an empty object: the count becomes "0", and a
        // refresh leaves the list empty.
        if (response && response->isSuccess()) self->mergePage(page.value_or(Value::object()), refresh);
        if (completion) completion(response);
    };
}

// Index 0 alone does not empty paymentArray; isDataRefreshNeeded must be true when the request is
// made for the merge to start afresh.
void P2PPaymentBMO::refreshDuePaymentListWithCompletionHandler(ResponseCompletion completion) {
    loadDuePaymentListFromIndex(0, std::move(completion));
}

void P2PPaymentBMO::loadDuePaymentListFromIndex(int index, ResponseCompletion completion) {
    P2PDataHandlerFactory::createTransactionDataHandlerForType(0, shared_from_this())
        ->fetchDuePaymentListFromIndex(index, index + kMerchantPageWidth, mergingOnSuccess(std::move(completion)));
}

void P2PPaymentBMO::refreshArchivedPaymentListWithCompletionHandler(ResponseCompletion completion) {
    loadArchivedPaymentListFromIndex(0, std::move(completion));
}

void P2PPaymentBMO::loadArchivedPaymentListFromIndex(int index, ResponseCompletion completion) {
    P2PDataHandlerFactory::createTransactionDataHandlerForType(0, shared_from_this())
        ->fetchArchivedPaymentListFromIndex(index, index + kMerchantPageWidth,
                                            mergingOnSuccess(std::move(completion)));
}

}  // namespace kesto
