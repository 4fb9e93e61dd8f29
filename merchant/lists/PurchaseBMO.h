#pragma once
// The business objects behind the merchant lists, each driven by one paged
// list loader: PurchaseBMO reads pages of the purchase list (the merchants the
// customer has paid, one item each), P2PPaymentBMO pages of the due or the
// archived payments, merged into one list since the last refresh.
//
// Each request goes through a new TransactionDataHandler with the business
// object as its owner, so the Response's result is the object itself. Owned
// by the loader (std::make_shared); a running call keeps it alive. Main
// thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/ResponseCompletion.h"
#include "backend/road/iSerializableProtocol.h"
#include "model/merchant/P2BTransactionBMO.h"

namespace kesto {

// Items asked for per page of the purchase, due and archived lists: a page
// runs from N to N + kMerchantPageWidth, both ends included by the back end.
inline constexpr int kMerchantPageWidth = 10;

using MerchantPaymentList = std::vector<std::shared_ptr<P2BTransactionBMO>>;

class PurchaseBMO : public iSerializableProtocol, public std::enable_shared_from_this<PurchaseBMO> {
public:
    std::shared_ptr<P2BTransactionBMO> purchaseInfo;  // the item read last
    MerchantPaymentList allPurchaseArray;             // the last reply's items

    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    // Nothing in the app calls it.
    void refreshPurchaseListWithCompletionHandler(ResponseCompletion completion);
    void loadPurchaseListFromIndex(int index, ResponseCompletion completion);
};

class P2PPaymentBMO : public iSerializableProtocol, public std::enable_shared_from_this<P2PPaymentBMO> {
public:
    std::shared_ptr<P2BTransactionBMO> transactionBMO;  // the item read last
    // Every item received since the last refresh, merged page after page.
    MerchantPaymentList paymentArray;
    // What the loader hands on: the same items as paymentArray.
    MerchantPaymentList monthWiseGroupPaymentArray;
    std::string totalRequestCount = "0";
    // Set by the loader before each request: that request's reply starts the
    // list again (each request keeps the value it was sent with).
    bool isDataRefreshNeeded = false;

    // Keeps the page until its Response is known: only a successful reply is
    // merged, so a failed refresh never empties the list or resets the count.
    void writeToObject(const platform::Value& object, const std::optional<platform::Value>& params) override;
    platform::Value readObject(const std::optional<platform::Value>& params) const override;

    void refreshDuePaymentListWithCompletionHandler(ResponseCompletion completion);
    void loadDuePaymentListFromIndex(int index, ResponseCompletion completion);
    void refreshArchivedPaymentListWithCompletionHandler(ResponseCompletion completion);
    void loadArchivedPaymentListFromIndex(int index, ResponseCompletion completion);

    // Merges a page into the list by identity: the transaction id, or for an
    // item without one (empty counts as none) its invoice id; an item the
    // list holds is replaced in place, a new one appended.
    void mergePage(const platform::Value& page);
    // The same, starting the list again when `refresh` (the flag the request
    // was sent with).
    void mergePage(const platform::Value& page, bool refresh);

private:
    ResponseCompletion mergingOnSuccess(ResponseCompletion completion);
    std::optional<platform::Value> receivedPage_;
};

}  // namespace kesto
