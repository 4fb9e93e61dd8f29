#pragma once
// The due payments, the first segment of the purchases tab: what merchants
// ask the customer to pay (invoices, web-shop orders, payment requests),
// each with its calendar badge, ten at a time. A swipe to the left opens a
// row's drawer with what fits its kind and status: accept (pay), reject, or
// remove an invoice from the list. Tapping a payable row opens the
// confirm-and-pay screen; a row whose payment, rejection or removal went
// through is dropped when the list shows again. The screen keeps the
// purchases tab's badge with the number of due requests.
//
// After a failed list reply nothing stays stuck: a pull-to-refresh returns
// to its rest and a next page that failed may be asked for again at the next
// scroll to the end.
//
// Owned by the purchases tab for the tab's life; it owns its loader and is
// its rows' (not retained) delegate. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "merchant/lists/P2PCommonLazyLoader.h"
#include "merchant/purchases/MerchantPullToRefresh.h"
#include "merchant/purchases/P2PDuePaymentTableViewCell.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "shell/BaseTabViewController.h"

namespace kesto {

// What a drawer button does to a row of a kind.
enum class DueAction { nothing, accept, reject, archive };

class P2PDuePaymentViewController : public BaseTabViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::GestureRecognizerDelegate,
                                    public paymentTableCellDelegate {
public:
    static constexpr double kRowHeight = 71.96;
    static constexpr double kNoticeHeight = 40;

    // The action of the drawer button `tag` on a row of merchant `type` in `status`.
    static DueAction actionFor(MerchantType type, int status, int tag);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ---- loading
    void loadDataForDuePaymentTab();
    void loadData();
    void loadNextsetOfDataInPaymentTable();
    void refreshDataInPaymentTable();
    void refreshTableView();
    void resetPullToRefeshImmediate(bool immediate);

    // ---- table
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

    // ---- drawer and actions
    void onSwipeLeft(platform::ui::GestureRecognizer& gesture);
    void onSwipeRight(platform::ui::GestureRecognizer& gesture);
    bool shouldRecognizeSimultaneouslyWithGestureRecognizer(platform::ui::GestureRecognizer&,
                                                            platform::ui::GestureRecognizer&) override {
        return true;
    }
    void closeCellRightDrawer();
    void cellRightFirstButtonTapped(platform::ui::Button& button, platform::ui::IndexPath indexPath) override;
    void cellRightSecondButtonTapped(platform::ui::Button& button, platform::ui::IndexPath indexPath) override;
    void processActionForButtonTap(int tag, const std::shared_ptr<P2BTransactionBMO>& item);
    void processTransactionAcceptWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item);
    void processTransactionRejectWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item);
    void processTransactionArchiveWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item);
    void rejectTransaction() override;
    void navigateProcessPayment();

    // ---- e-invoice notice
    // These do nothing: the bar is set up by the purchases tab, and a payment
    // is removed through the drawer's buttons and the removal question.
    // Nothing in the app calls them.
    void configureNavigationItems() {}
    void moveToArchiveButtonTapped(platform::ui::Button& /*button*/) {}
    void archiveButtonTapped(platform::ui::Button& /*button*/) {}
    void archiveTransaction() {}
    // The notice's two buttons.
    void disableInvoiceMessageButtonTapped();
    void removeDisableInviceButtonTapped();

    // What a person (test, simulator) sees and touches.
    const std::shared_ptr<platform::ui::TableView>& paymentTableView() const { return paymentTableView_; }
    const std::shared_ptr<platform::ui::View>& paymentNoDataView() const { return paymentNoDataView_; }
    const std::shared_ptr<platform::ui::Label>& paymentNoDataLabel() const { return paymentNoDataLabel_; }
    const std::shared_ptr<platform::ui::View>& disableInviceView() const { return disableInviceView_; }
    const MerchantPaymentList& groupedPaymentListArray() const { return groupedPaymentListArray_; }
    const std::optional<std::string>& unReadCountSting() const { return unReadCountSting_; }
    bool isWebServiceCallFinished() const { return isWebServiceCallFinished_; }
    // Nothing in the app calls them.
    const MerchantPullToRefresh& pullToRefresh() const { return pull_; }
    std::optional<platform::ui::IndexPath> openDrawerRow() const {
        return isCellOpen_ ? indexpathForLastVisibleArchiveButton_ : std::nullopt;
    }
    std::shared_ptr<P2PDuePaymentTableViewCell> rowAt(int row);

private:
    void processDataForPayment(const LazyLoaderPage& page, bool refresh);
    void showBadge(bool selected);
    void layoutViews();
    std::shared_ptr<P2BTransactionBMO> itemAt(int row) const;
    std::optional<platform::ui::IndexPath> getIndexpathFromGesture(platform::ui::GestureRecognizer& gesture);
    // Before the rows are drawn again: the open row follows its item, or is
    // forgotten when the item is gone or has no drawer any more.
    void followOpenRow();

    std::shared_ptr<P2PCommonLazyLoader> LazyLoaderForDuePayment_;
    MerchantPaymentList groupedPaymentListArray_;
    size_t lazyloaderDataArrayCount_ = 0;
    bool isWebServiceCallFinished_ = false;
    std::shared_ptr<P2BTransactionBMO> seletedTransaction_;
    std::optional<platform::ui::IndexPath> indexpathForLastVisibleArchiveButton_;
    bool isCellOpen_ = false;
    // The item of the open row: a list drawn again keeps that row open, where
    // the item now stands.
    std::shared_ptr<P2BTransactionBMO> openItem_;
    std::optional<std::string> unReadCountSting_;
    MerchantPullToRefresh pull_;

    std::shared_ptr<platform::ui::TableView> paymentTableView_;
    std::shared_ptr<platform::ui::View> paymentNoDataView_;
    std::shared_ptr<platform::ui::ImageView> paymentNoDataImageView_;
    std::shared_ptr<platform::ui::Label> paymentNoDataLabel_;
    std::shared_ptr<platform::ui::View> disableInviceView_;
    std::shared_ptr<platform::ui::Button> disableMessageButton_;
    std::shared_ptr<platform::ui::Button> removeNoticeButton_;
    double disablePaymentViewHeight_ = 0;
};

}  // namespace kesto
