#include "merchant/lists/P2PCommonLazyLoader.h"

namespace kesto {

using platform::Value;

namespace {

LazyLoaderPage failed(const std::shared_ptr<Response>& response) {
    LazyLoaderPage page;
    if (response) page.responseInfo = response->responseInfo();
    return page;
}

}  // namespace

void P2PCommonLazyLoader::refreshTableWithParam(const std::string& parameter, Completion completion) {
    switch (loader) {
        case LazyLoaderType::purchases:
            return loadPurchases(true, std::move(completion));
        case LazyLoaderType::merchantHistory:
            return loadHistory(true, parameter, std::move(completion));
        case LazyLoaderType::duePayments:
        case LazyLoaderType::archivedPayments:
            return loadPayments(true, std::move(completion));
        default:
            return;
    }
}

void P2PCommonLazyLoader::updateTableWithParam(const std::string& parameter, Completion completion) {
    switch (loader) {
        case LazyLoaderType::purchases:
            return loadPurchases(false, std::move(completion));
        case LazyLoaderType::merchantHistory:
            return loadHistory(false, parameter, std::move(completion));
        case LazyLoaderType::duePayments:
        case LazyLoaderType::archivedPayments:
            return loadPayments(false, std::move(completion));
        default:
            return;
    }
}

void P2PCommonLazyLoader::loadPurchases(bool refresh, Completion completion) {
    if (!refresh && listComplete_) {
        if (completion) completion(LazyLoaderPage{});
        return;
    }
    if (!purchaseBMOInstance_) purchaseBMOInstance_ = std::make_shared<PurchaseBMO>();
    const int from = refresh ? 0 : static_cast<int>(dataArray_.size());
    // The back end counts endIndex in, so a full page holds one item more
    // than the page width: a page of at most kMerchantPageWidth items is the last.
    purchaseBMOInstance_->loadPurchaseListFromIndex(
        from, [self = shared_from_this(), refresh, completion = std::move(completion)](const auto& response) {
            if (!response || !response->isSuccess()) {
                if (completion) completion(failed(response));
                return;
            }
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

void P2PCommonLazyLoader::loadHistory(bool refresh, const std::string& saleUnitId, Completion completion) {
    if (!transactionBMOInstance_) transactionBMOInstance_ = std::make_shared<P2BTransactionBMO>();
    int from = 0;
    if (refresh) {
        transactionBMOInstance_->transactionHistoryContainerArray.clear();
    } else {
        for (const auto& section : sections_) from += static_cast<int>(section.second.size());
    }
    transactionBMOInstance_->loadTransactionHistoryForSalesUnitId(
        saleUnitId, from, from + kMerchantHistoryPageWidth,
        [self = shared_from_this(), completion = std::move(completion)](const auto& response) {
            // A reply that says yes but brings no list cannot be read: the
            // screen says the history could not be loaded.
            if (!response || !response->isSuccess() || !self->transactionBMOInstance_->transactionListRead) {
                if (completion) completion(failed(response));
                return;
            }
            self->sections_ = self->transactionBMOInstance_->datewiseGroupedTransactionArray;
            LazyLoaderPage page;
            page.hasList = true;
            page.sections = self->sections_;
            page.responseInfo = response->responseInfo();
            if (completion) completion(page);
        });
}

void P2PCommonLazyLoader::loadPayments(bool refresh, Completion completion) {
    if (!paymentBMO_) paymentBMO_ = std::make_shared<P2PPaymentBMO>();
    paymentBMO_->isDataRefreshNeeded = refresh;
    const int from = refresh ? 0 : static_cast<int>(dataArray_.size());
    auto done = [self = shared_from_this(), completion = std::move(completion)](const auto& response) {
        self->processPaymentListResponse(response, completion);
    };
    if (loader == LazyLoaderType::duePayments)
        paymentBMO_->loadDuePaymentListFromIndex(from, std::move(done));
    else
        paymentBMO_->loadArchivedPaymentListFromIndex(from, std::move(done));
}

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
    dataArray_ = paymentBMO_->paymentArray;
    LazyLoaderPage page;
    page.hasList = true;
    page.items = paymentBMO_->monthWiseGroupPaymentArray;
    page.responseInfo = response->responseInfo();
    page.parameters = Value::object({{"totalRequestCount", paymentBMO_->totalRequestCount}});
    if (completion) completion(page);
}

}  // namespace kesto
