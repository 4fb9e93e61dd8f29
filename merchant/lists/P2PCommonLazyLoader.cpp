/*
 * Turns a screen's wish for the first or the next page into a request to the business object of
 * the list type, and takes the reply into the list held here. The two table functions pick an
 * operation by type, and that operation passes a start index or a refresh flag to one of three
 * private ask functions. The count of items held serves as the next start index, so the held lists
 * change only when a reply succeeds or a row is removed. Purchase pages are appended here; history
 * and payment lists are taken whole from their business objects, which are therefore kept between
 * requests.
 */
#include "merchant/lists/P2PCommonLazyLoader.h"

namespace kesto {

using platform::Value;

namespace {

// Leaves hasList false. The reply information is filled in only when there was a response, so a
// null response gives a page with neither list nor information.
LazyLoaderPage failed(const std::shared_ptr<Response>& response) {
    LazyLoaderPage page;
    if (response) page.responseInfo = response->responseInfo();
    return page;
}

}  // namespace

// The parameter counts only for the history list, as its sale-unit id; the other types ignore it.
// The completion is moved into the one operation chosen, so nothing after the switch may use it.
void P2PCommonLazyLoader::refreshTableWithParam(const std::string& parameter, Completion completion) {
    switch (loader) {
        case LazyLoaderType::purchases:
            return refreshMerchantTransactionsWithCompletionHandler(std::move(completion));
        case LazyLoaderType::merchantHistory:
            return refreshMerchantTransactionHistorytWithParam(parameter, std::move(completion));
        case LazyLoaderType::duePayments:
            return refreshDuePaymentListWithCompletionHandler(std::move(completion));
        case LazyLoaderType::archivedPayments:
            return refreshArchivedPaymentListWithCompletionHandler(std::move(completion));
        default:
            return;
    }
}

void P2PCommonLazyLoader::updateTableWithParam(const std::string& parameter, Completion completion) {
    switch (loader) {
        case LazyLoaderType::purchases:
            return updateMerchantTransactionsWithCompletionHandler(std::move(completion));
        case LazyLoaderType::merchantHistory:
            return updateMerchantTransactionHistorytWithParam(parameter, std::move(completion));
        case LazyLoaderType::duePayments:
            return updateDuePaymentWithCompletionHandler(std::move(completion));
        case LazyLoaderType::archivedPayments:
            return updateArchivedPaymentListWithCompletionHandler(std::move(completion));
        default:
            return;
    }
}

// ---------------------------------------------------------------- the purchase list

void P2PCommonLazyLoader::updateMerchantTransactionsWithCompletionHandler(Completion completion) {
    // The last page has come: nothing is asked, and the screen is told so.
    if (listComplete_) {
        if (completion) completion(LazyLoaderPage{});
        return;
    }
    // Purchase pages are appended without comparing ids, so the count held is also the index of
    // the next item to ask for: with 12 items held, the request starts at 12.
    askPurchasePage(static_cast<int>(dataArray_.size()), false, std::move(completion));
}

// Runs even when the list is complete, and a successful reply works out listComplete_ anew, so
// paging can go on afterwards. The old items stay held until that reply comes.
void P2PCommonLazyLoader::refreshMerchantTransactionsWithCompletionHandler(Completion completion) {
    askPurchasePage(0, true, std::move(completion));
}

void P2PCommonLazyLoader::askPurchasePage(int from, bool refresh, Completion completion) {
    if (!purchaseBMOInstance_) purchaseBMOInstance_ = std::make_shared<PurchaseBMO>();
    // The back end counts endIndex in, so a full page holds one item more
    // than the page width: a page of at most kMerchantPageWidth items is the last.
    purchaseBMOInstance_->loadPurchaseListFromIndex(
        from, [self = shared_from_this(), refresh, completion = std::move(completion)](const auto& response) {
            // Returning before dataArray_ and listComplete_ are touched keeps the list usable
            // after a failure, and the next update asks from the same index again.
            if (!response || !response->isSuccess()) {
                if (completion) completion(failed(response));
                return;
            }
            // allPurchaseArray holds just the page read last, because PurchaseBMO replaces it with
            // each reply; the whole list is built up in dataArray_.
            const auto& items = self->purchaseBMOInstance_->allPurchaseArray;
            if (refresh) self->dataArray_.clear();
            self->dataArray_.insert(self->dataArray_.end(), items.begin(), items.end());
            self->listComplete_ = items.size() <= static_cast<size_t>(kMerchantPageWidth);
            LazyLoaderPage page;
            page.hasList = true;
            page.items = self->dataArray_;
            page.responseInfo = response->responseInfo();
            if (completion) completion(page);
        });
}

// ---------------------------------------------------------------- the history with one merchant

void P2PCommonLazyLoader::updateMerchantTransactionHistorytWithParam(const std::string& saleUnitId,
                                                                     Completion completion) {
    // The next page starts after every transaction held, over all months.
    int from = 0;
    // Two months holding 30 and 21 transactions give 51, and askHistoryPage then asks from 51 to
    // 101.
    for (const auto& section : sections_) from += static_cast<int>(section.second.size());
    askHistoryPage(saleUnitId, from, std::move(completion));
}

void P2PCommonLazyLoader::refreshMerchantTransactionHistorytWithParam(const std::string& saleUnitId,
                                                                      Completion completion) {
    // The business object starts collecting afresh.
    if (transactionBMOInstance_) transactionBMOInstance_->transactionHistoryContainerArray.clear();
    askHistoryPage(saleUnitId, 0, std::move(completion));
}

void P2PCommonLazyLoader::askHistoryPage(const std::string& saleUnitId, int from, Completion completion) {
    if (!transactionBMOInstance_) transactionBMOInstance_ = std::make_shared<P2BTransactionBMO>();
    transactionBMOInstance_->loadTransactionHistoryForSalesUnitId(
        saleUnitId, from, from + kMerchantHistoryPageWidth,
        [self = shared_from_this(), completion = std::move(completion)](const auto& response) {
            // A reply that says yes but brings no list cannot be read: the
            // screen says the history could not be loaded.
            if (!response || !response->isSuccess() || !self->transactionBMOInstance_->transactionListRead) {
                if (completion) completion(failed(response));
                return;
            }
            // Replaced, not appended: the business object hands over its whole grouping, and the
            // next start index is counted from this copy.
            self->sections_ = self->transactionBMOInstance_->datewiseGroupedTransactionArray;
            LazyLoaderPage page;
            page.hasList = true;
            page.sections = self->sections_;
            page.responseInfo = response->responseInfo();
            if (completion) completion(page);
        });
}

// ---------------------------------------------------------------- the due and archived payments

void P2PCommonLazyLoader::updateDuePaymentWithCompletionHandler(Completion completion) {
    askPaymentPage(&P2PPaymentBMO::loadDuePaymentListFromIndex, false, std::move(completion));
}

void P2PCommonLazyLoader::refreshDuePaymentListWithCompletionHandler(Completion completion) {
    askPaymentPage(&P2PPaymentBMO::loadDuePaymentListFromIndex, true, std::move(completion));
}

void P2PCommonLazyLoader::updateArchivedPaymentListWithCompletionHandler(Completion completion) {
    askPaymentPage(&P2PPaymentBMO::loadArchivedPaymentListFromIndex, false, std::move(completion));
}

void P2PCommonLazyLoader::refreshArchivedPaymentListWithCompletionHandler(Completion completion) {
    askPaymentPage(&P2PPaymentBMO::loadArchivedPaymentListFromIndex, true, std::move(completion));
}

// Shared by the due and archived lists; `call` is the business object's load function for the one
// wanted, and it works out the end index itself.
void P2PCommonLazyLoader::askPaymentPage(PaymentPageCall call, bool refresh, Completion completion) {
    if (!paymentBMO_) paymentBMO_ = std::make_shared<P2PPaymentBMO>();
    // A refresh starts the business object's list afresh; an update merges
    // the next page into it.
    paymentBMO_->isDataRefreshNeeded = refresh;
    // With 12 items held, an update asks from 12 and a refresh from 0. The refresh flag has to be
    // set before the call below, since the business object copies it while it prepares the
    // request.
    const int from = refresh ? 0 : static_cast<int>(dataArray_.size());
    ((*paymentBMO_).*call)(from, [self = shared_from_this(), completion = std::move(completion)](const auto& response) {
        // The business object has merged the page by the time it runs this block, so its arrays
        // can be read straight away.
        self->processPaymentListResponse(response, completion);
    });
}

// Matches by pointer, so it needs the very object the list handed out; another object for the same
// payment removes nothing. The business object's arrays must lose the item too, or the next
// successful reply would copy it back into dataArray_.
void P2PCommonLazyLoader::removeItem(const std::shared_ptr<P2BTransactionBMO>& item) {
    std::erase(dataArray_, item);
    if (paymentBMO_) {
        std::erase(paymentBMO_->paymentArray, item);
        std::erase(paymentBMO_->monthWiseGroupPaymentArray, item);
    }
}

void P2PCommonLazyLoader::processPaymentListResponse(const std::shared_ptr<Response>& response,
                                                     const Completion& completion) {
    if (!response || !response->isSuccess()) {
        if (completion) completion(failed(response));
        return;
    }
    // dataArray_ follows paymentArray after each successful reply, so its size stays right as the
    // next start index even when the page only replaced items already held.
    dataArray_ = paymentBMO_->paymentArray;
    LazyLoaderPage page;
    page.hasList = true;
    page.items = paymentBMO_->monthWiseGroupPaymentArray;
    page.responseInfo = response->responseInfo();
    page.parameters = Value::object({{"totalRequestCount", paymentBMO_->totalRequestCount}});
    if (completion) completion(page);
}

}  // namespace kesto
