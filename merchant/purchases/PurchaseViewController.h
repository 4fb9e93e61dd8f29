#pragma once
// The purchase list, the second segment of the purchases tab: one row per
// merchant the customer has paid, in the back end's order, ten at a time as
// she scrolls within 70 points of the end, and pulled down to fetch again.
// A row opens the history with that merchant; a till's row swiped to the
// right uncovers the send button, which pays the merchant again when its
// account lets it take payments.
//
// At most one pull refresh or page request is in flight. A failed reply
// keeps the rows, puts the pull back to rest and lets the next appearance
// fetch again; a failed next page may be asked for again at the next scroll.
//
// Owned by the purchases tab for the tab's life; it owns its loader. Main thread only.
#include <memory>
#include <optional>

#include "merchant/lists/P2PCommonLazyLoader.h"
#include "merchant/purchases/MerchantPullToRefresh.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "shell/BaseTabViewController.h"

namespace kesto {

class TransactionListCustomCell;

class PurchaseViewController : public BaseTabViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::GestureRecognizerDelegate {
public:
    static constexpr double kRowHeight = 71.96;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void dataRefreshInitiatedFromTabController() override;
    void refreshPurchaseView();
    void loadPurchaseView();
    void resetPullToRefeshImmediate(bool immediate);

    int numberOfRowsInSection(platform::ui::TableView&, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRowAtIndexPath(platform::ui::TableView&,
                                                                       platform::ui::IndexPath indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool decelerate) override;
    void scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, platform::ui::Point velocity,
                                   platform::ui::Point& targetContentOffset) override;
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::ui::GestureRecognizer&,
                                                            platform::ui::GestureRecognizer&) override {
        return true;
    }

    void swipeLeft(platform::ui::GestureRecognizer& gesture);
    void swipeRight(platform::ui::GestureRecognizer& gesture);
    void checkCellOpen();
    void sendMoneyToBusiness(platform::ui::Button& sender);
    void initiatePayment(const std::shared_ptr<P2BTransactionBMO>& item);
    void navigateTransactionHistory(const std::shared_ptr<P2BTransactionBMO>& item);

    // What a person (test, simulator) sees and touches.
    const std::shared_ptr<platform::ui::TableView>& purchaseListTable() const { return purchaseListTable_; }
    const std::shared_ptr<platform::ui::View>& noInfo() const { return noInfo_; }
    const std::shared_ptr<platform::ui::Label>& noRecordFound() const { return noRecordFound_; }
    const MerchantPaymentList& purchaseInfoArray() const { return purchaseInfoArray_; }
    bool isWebServiceCallFinished() const { return isWebServiceCallFinished_; }
    // Nothing in the app calls it.
    const MerchantPullToRefresh& pullToRefresh() const { return pull_; }
    std::shared_ptr<TransactionListCustomCell> rowAt(int row);

private:
    void processDataForPurchase(const LazyLoaderPage& page, bool forPullToRefresh);
    std::optional<platform::ui::IndexPath> getIndexpathFromGesture(platform::ui::GestureRecognizer& gesture);

    std::shared_ptr<P2PCommonLazyLoader> lazyloaderForPurchaseTab_;
    MerchantPaymentList purchaseInfoArray_;
    bool isWebServiceCallFinished_ = false;
    bool isCellOpen_ = false;
    std::optional<platform::ui::IndexPath> pathSelectRow_;
    MerchantPullToRefresh pull_;
    std::shared_ptr<platform::ui::TableView> purchaseListTable_;
    std::shared_ptr<platform::ui::View> noInfo_;
    std::shared_ptr<platform::ui::Label> noRecordFound_;
};

}  // namespace kesto
