#pragma once
// One paged list of merchant transactions for one screen. The screen makes a
// loader of a list type and asks it only to refresh (from the first item) or
// to update (the next page after what it holds); the loader picks the
// business object, the page bounds and the endpoint, merges the pages and
// calls the screen back once per request with the whole list after it.
//
// List types: 1 the purchase list (the merchants paid), 2 the transactions of
// one merchant by month (the parameter is the sale-unit id), 5 the due
// payments, 6 the archived payments. For another type nothing is sent and
// the completion is never called.
//
// The list handed to the screen is a copy: later pages never change a list a
// screen already shows. Owned by its screen (std::make_shared); its business
// objects live as long as it does. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/road/ResponseInfo.h"
#include "merchant/lists/PurchaseBMO.h"

namespace kesto {

// Items asked for per page of the history with one merchant.
inline constexpr int kMerchantHistoryPageWidth = 50;

namespace LazyLoaderType {
inline constexpr int purchases = 1;
inline constexpr int merchantHistory = 2;
inline constexpr int duePayments = 5;
inline constexpr int archivedPayments = 6;
}  // namespace LazyLoaderType

// What one request hands the screen: the list (none after a failure, or for
// an update of a purchase list that is complete), the reply information (none
// for that update) and, for the due and archived lists, {"totalRequestCount"}.
struct LazyLoaderPage {
    bool hasList = false;
    MerchantPaymentList items;            // types 1, 5 and 6
    std::vector<MonthSection> sections;   // type 2
    std::shared_ptr<ResponseInfo> responseInfo;
    std::optional<platform::Value> parameters;
};

class P2PCommonLazyLoader : public std::enable_shared_from_this<P2PCommonLazyLoader> {
public:
    using Completion = std::function<void(const LazyLoaderPage& page)>;

    explicit P2PCommonLazyLoader(int type) : loader(type) {}

    const int loader;

    // The items held (types 1, 5, 6) or the month sections (type 2).
    const MerchantPaymentList& fetchDataArray() const { return dataArray_; }
    // Nothing in the app calls them.
    const std::vector<MonthSection>& fetchSections() const { return sections_; }
    std::shared_ptr<P2PPaymentBMO> getPaymentBMO() const { return paymentBMO_; }
    // The purchase list has had its last page.
    // Nothing in the app calls it.
    bool serverCallNotRequiredCheckerFlag() const { return listComplete_; }

    // Drops `item` from the due or archived list held (a row its screen
    // removed), so the next page is asked from one item fewer.
    void removeItem(const std::shared_ptr<P2BTransactionBMO>& item);

    // The list of its type from its first item, or its next page.
    void refreshTableWithParam(const std::string& parameter, Completion completion);
    void updateTableWithParam(const std::string& parameter, Completion completion);

    // What those two ask of each list type: the purchase list (type 1), the
    // history with one merchant (type 2, by its sale-unit id), the due
    // payments (type 5) and the archived payments (type 6); "update" is the
    // next page, "refresh" the first.
    void updateMerchantTransactionsWithCompletionHandler(Completion completion);
    void refreshMerchantTransactionsWithCompletionHandler(Completion completion);
    void updateMerchantTransactionHistorytWithParam(const std::string& saleUnitId, Completion completion);
    void refreshMerchantTransactionHistorytWithParam(const std::string& saleUnitId, Completion completion);
    void updateDuePaymentWithCompletionHandler(Completion completion);
    void refreshDuePaymentListWithCompletionHandler(Completion completion);
    void updateArchivedPaymentListWithCompletionHandler(Completion completion);
    void refreshArchivedPaymentListWithCompletionHandler(Completion completion);

    // The reply step of the due and archived lists.
    void processPaymentListResponse(const std::shared_ptr<Response>& response, const Completion& completion);

private:
    // The page of each kind from `from` on, the reply taken into the list;
    // what the named operations above share.
    void askPurchasePage(int from, bool refresh, Completion completion);
    void askHistoryPage(const std::string& saleUnitId, int from, Completion completion);
    using PaymentPageCall = void (P2PPaymentBMO::*)(int, ResponseCompletion);
    void askPaymentPage(PaymentPageCall call, bool refresh, Completion completion);

    MerchantPaymentList dataArray_;
    std::vector<MonthSection> sections_;
    std::shared_ptr<P2PPaymentBMO> paymentBMO_;
    std::shared_ptr<PurchaseBMO> purchaseBMOInstance_;
    std::shared_ptr<P2BTransactionBMO> transactionBMOInstance_;
    bool listComplete_ = false;
};

}  // namespace kesto
