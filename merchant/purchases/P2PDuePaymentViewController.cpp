/*
 * Fills a table with due payments from a paging loader and turns taps, swipes and drawer buttons
 * into either the payment screen or a removal request. The replies to a refresh and to a next page
 * both end in processDataForPayment, which replaces the item list and redraws it through
 * refreshTableView. Row actions pass through seletedTransaction_: it is set first, then read by
 * navigateProcessPayment, by the answers to the questions and by viewWillAppear on return. The
 * open drawer is kept as a flag, a row and an item, so a redraw can find its new place.
 * viewDidLoad must run before a load, since filling the list touches the views without a check.
 */
#include "merchant/purchases/P2PDuePaymentViewController.h"

#include <algorithm>

#include "backend/road/ErrorHandler.h"
#include "foundation/ReplyText.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "model/CustomerProfile.h"
#include "model/Look.h"
#include "platform/MainLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/LaunchServices.h"
#include "shell/ShellBridges.h"
#include "shell/TabBarItemBadge.h"
#include "shell/widgets/AlertView.h"

namespace kesto {

namespace ui = platform::ui;

namespace {

// The purchases tab's place in the tab bar.
constexpr std::size_t kPurchasesTabIndex = 2;

// One payment in two answers of the bank: the list's items are new objects
// after every fetch.
bool samePayment(const P2BTransactionBMO& a, const P2BTransactionBMO& b) {
    const auto& x = *a.transaction;
    const auto& y = *b.transaction;
    // Both ids have to agree, and at least one must be filled. Two items with neither id would
    // otherwise count as equal, and an open drawer could jump to a stranger's row.
    return x.kestoTransactionId == y.kestoTransactionId && x.kestoInvoiceId == y.kestoInvoiceId &&
           !(x.kestoTransactionId.empty() && x.kestoInvoiceId.empty());
}

}  // namespace

// Depends on its arguments alone, so a tap is judged by the item's present kind and status. Tag 1
// is the refusing button (reject or archive) and tag 2 the accepting one, except on an expired
// invoice.
DueAction P2PDuePaymentViewController::actionFor(MerchantType type, int status, int tag) {
    if (tag != 1 && tag != 2) return DueAction::nothing;
    if (type == MerchantType::till || type == MerchantType::webShop)
        return tag == 1 ? DueAction::reject : DueAction::accept;
    if (type == MerchantType::invoice && status == MerchantTransactionStatus::pending)
        return tag == 1 ? DueAction::archive : DueAction::accept;
    // An expired invoice can no longer be accepted here, so tags 1 and 2 both archive it. A
    // pending invoice with tag 2 has already left above with accept.
    if (type == MerchantType::invoice && status == MerchantTransactionStatus::expiredInvoice) return DueAction::archive;
    return DueAction::nothing;
}

// ---- lifecycle

void P2PDuePaymentViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto root = view();
    const double width = root->frame().width();
    root->setBackgroundColor(ui::Color::rgb(248, 248, 248));

    // The e-invoice notice above the list.
    disableInviceView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kNoticeHeight});
    disableInviceView_->setBackgroundColor(ui::Color::rgb(255, 244, 229));
    // The text button and the closing button share the width without overlap: at 320 points the
    // text takes 0 to 280 and the cross 280 to 320.
    disableMessageButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, width - 40, kNoticeHeight});
    disableMessageButton_->setTitle(bridge::localized("DISABLE_INVOICE_MESSAGE_TEXT"), ui::ControlStateNormal);
    disableMessageButton_->setTitleColor(ui::Color::rgb(88, 89, 91), ui::ControlStateNormal);
    disableMessageButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    disableMessageButton_->addTarget(sharedAs<P2PDuePaymentViewController>(),
                                     &P2PDuePaymentViewController::disableInvoiceMessageButtonTapped,
                                     ui::ControlEventTouchUpInside);
    disableInviceView_->addSubview(disableMessageButton_);
    removeNoticeButton_ = std::make_shared<ui::Button>(ui::Rect{width - 40, 0, 40, kNoticeHeight});
    removeNoticeButton_->setImage(ui::Image::named("x"), ui::ControlStateNormal);
    removeNoticeButton_->addTarget(sharedAs<P2PDuePaymentViewController>(),
                                   &P2PDuePaymentViewController::removeDisableInviceButtonTapped,
                                   ui::ControlEventTouchUpInside);
    disableInviceView_->addSubview(removeNoticeButton_);
    root->addSubview(disableInviceView_);

    paymentTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, root->frame().height()});
    paymentTableView_->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    paymentTableView_->setTableFooterView(std::make_shared<ui::View>());
    paymentTableView_->setSectionHeaderHeight(0);
    // The screen owns the table and the table keeps this factory, so a strong capture would tie
    // the two in a cycle and neither would be freed.
    std::weak_ptr<P2PDuePaymentViewController> weakSelf = sharedAs<P2PDuePaymentViewController>();
    paymentTableView_->registerCellFactory(P2PDuePaymentTableViewCell::kReuseIdentifier, [weakSelf, width](const std::string&) {
        // The height is the same product that heightForRowAtIndexPath returns; change both
        // together, or the cell's content no longer fits its row.
        auto cell = P2PDuePaymentTableViewCell::make(width, kRowHeight * BaseTableViewCell::heightRatio());
        auto self = weakSelf.lock();
        if (!self) return cell;
        // The recognizers are added once, when a cell is made, and stay through its reuse. That is
        // why the swipe handlers get no row and look it up from the gesture.
        cell->addSwipeRecognizers(
            [weakSelf](ui::GestureRecognizer& g) {
                if (auto screen = weakSelf.lock()) screen->onSwipeLeft(g);
            },
            [weakSelf](ui::GestureRecognizer& g) {
                if (auto screen = weakSelf.lock()) screen->onSwipeRight(g);
            },
            self->sharedAs<ui::GestureRecognizerDelegate>());
        return cell;
    });
    paymentTableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
    paymentTableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(paymentTableView_);
    pull_.setupRefreshControl(*paymentTableView_, width);

    // The empty list: a picture and a text.
    paymentNoDataView_ = std::make_shared<ui::View>(ui::Rect{0, kNoticeHeight, width, 180});
    // Centred by hand: at a width of 320 the 60-point picture starts at 130. The frame is set
    // once, and layoutViews does not touch it.
    paymentNoDataImageView_ = std::make_shared<ui::ImageView>(ui::Rect{(width - 60) / 2, 30, 60, 60});
    paymentNoDataView_->addSubview(paymentNoDataImageView_);
    paymentNoDataLabel_ = std::make_shared<ui::Label>(ui::Rect{20, 100, width - 40, 50});
    paymentNoDataLabel_->setNumberOfLines(2);
    paymentNoDataLabel_->setTextAlignment(ui::TextAlignment::Center);
    paymentNoDataLabel_->setTextColor(ui::Color::rgb(197, 197, 197));
    paymentNoDataLabel_->setFont(look::book(16));
    paymentNoDataView_->addSubview(paymentNoDataLabel_);
    // Stays hidden until the first successful reply, when refreshTableView decides between the
    // list and this view.
    paymentNoDataView_->setHidden(true);
    root->addSubview(paymentNoDataView_);
    // The notice height is still 0 at this point, so the notice starts hidden and the table fills
    // the screen; viewWillAppear sets the real height.
    layoutViews();
}

void P2PDuePaymentViewController::layoutViews() {
    // The views are made in viewDidLoad; a call before that has nothing to place.
    if (!paymentTableView_) return;
    const auto bounds = view()->frame();
    disableInviceView_->setHidden(disablePaymentViewHeight_ == 0);
    disableInviceView_->setFrame({0, 0, bounds.width(), disablePaymentViewHeight_});
    // The table takes what the notice leaves. The lower bound keeps the height from going
    // negative: a view 30 high with a notice of 40 gives 0, not -10.
    paymentTableView_->setFrame(
        {0, disablePaymentViewHeight_, bounds.width(), std::max(0.0, bounds.height() - disablePaymentViewHeight_)});
}

void P2PDuePaymentViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // A row whose payment, rejection or removal went through leaves the list.
    if (seletedTransaction_ && seletedTransaction_->transaction->isNeedTobeRemoved) {
        // The search compares pointers, not ids. If a fetch has replaced the items since the tap,
        // the old selection is not found and no row is deleted.
        const auto at = std::find(groupedPaymentListArray_.begin(), groupedPaymentListArray_.end(), seletedTransaction_);
        if (at != groupedPaymentListArray_.end()) {
            const int row = static_cast<int>(at - groupedPaymentListArray_.begin());
            groupedPaymentListArray_.erase(at);
            // The next page is asked from one item fewer.
            if (lazyloaderDataArrayCount_ > 0) --lazyloaderDataArrayCount_;
            // The loader keeps its own items, so the row has to leave there too; otherwise the
            // removed payment could come back with the loader's next answer.
            if (LazyLoaderForDuePayment_) LazyLoaderForDuePayment_->removeItem(seletedTransaction_);
            // Comes after the erase, so that numberOfRowsInSection already gives the smaller count
            // when the table asks. The row number was taken before the erase for the same reason.
            paymentTableView_->deleteRowsAtIndexPaths({{0, row}});
            seletedTransaction_.reset();
        }
    }
    auto profile = CustomerProfile::customerProfileShareInsatnce();
    const bool receivesInvoices = profile && profile->invoiceStatus() == InvoiceChoice::receives;
    // Worked out anew at each appearance, so a changed invoice choice shows on return. Without a
    // profile the notice is shown.
    disablePaymentViewHeight_ = receivesInvoices ? 0 : kNoticeHeight;
    layoutViews();
    showBadge(true);
}

void P2PDuePaymentViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    if (auto parent = parentViewController())
        badgeBackground::showCustomBadgeCount(*parent->tabBarItem(), unReadCountSting_, false);
}

void P2PDuePaymentViewController::viewDidDisappear(bool animated) {
    // The tab screen's own step closes a menu left open.
    BaseTabViewController::viewDidDisappear(animated);
    // Clears the open state as well as the picture, so the list comes back with its rows closed.
    closeCellRightDrawer();
}

void P2PDuePaymentViewController::showBadge(bool selected) {
    auto parent = parentViewController();
    if (!parent) return;
    // The count of the last successful refresh goes first. Before there is one, the application's
    // stored count fills in, and if that is missing too the badge receives an empty value.
    std::optional<std::string> count = unReadCountSting_;
    if (!count)
        if (auto bmo = AppDelegate::shared()->applicationBMO()) count = bmo->duePaymentsUnreadCount();
    badgeBackground::showCustomBadgeCount(*parent->tabBarItem(), count, selected);
}

// ---- loading

void P2PDuePaymentViewController::loadDataForDuePaymentTab() {
    // Picture and text are set before the request, because refreshTableView only shows or hides
    // the empty view and never fills it.
    paymentNoDataImageView_->setImage(ui::Image::named("icnEmptyPending"));
    paymentNoDataLabel_->setText(bridge::localized("NO_DUE_PAYMENT"));
    loadData();
}

void P2PDuePaymentViewController::loadData() {
    // Made on the first load and kept, so that later pages continue from the same loader.
    if (!LazyLoaderForDuePayment_) LazyLoaderForDuePayment_ = std::make_shared<P2PCommonLazyLoader>(LazyLoaderType::duePayments);
    // The loader belongs to this screen and may answer after the screen is gone; the weak pointer
    // avoids a cycle and drops such a late answer.
    std::weak_ptr<P2PDuePaymentViewController> weak = sharedAs<P2PDuePaymentViewController>();
    LazyLoaderForDuePayment_->refreshTableWithParam("", [weak](const LazyLoaderPage& page) {
        if (auto self = weak.lock()) self->processDataForPayment(page, true);
    });
}

void P2PDuePaymentViewController::loadNextsetOfDataInPaymentTable() {
    // Fewer items than one page means there is nothing more to ask for: with a page width of ten,
    // 7 items end here without a request. The flag goes up again because no reply will come to
    // raise it.
    if (lazyloaderDataArrayCount_ < static_cast<size_t>(kMerchantPageWidth)) {
        // The list is complete.
        isWebServiceCallFinished_ = true;
        return;
    }
    std::weak_ptr<P2PDuePaymentViewController> weak = sharedAs<P2PDuePaymentViewController>();
    // No null check is needed for the loader: the count starts at 0 and is only filled in
    // processDataForPayment, which runs as this loader's callback.
    LazyLoaderForDuePayment_->updateTableWithParam("", [weak](const LazyLoaderPage& page) {
        if (auto self = weak.lock()) self->processDataForPayment(page, false);
    });
}

void P2PDuePaymentViewController::processDataForPayment(const LazyLoaderPage& page, bool refresh) {
    if (page.hasList && page.responseInfo && page.responseInfo->isSuccess()) {
        // Only a refresh renews the total. If the reply has no readable count, the earlier one
        // stays and the badge is still redrawn.
        if (refresh && page.parameters) {
            if (auto count = ReplyText::textOnly(page.parameters->find("totalRequestCount")))
                unReadCountSting_ = *count;
            auto tabs = tabBarController();
            // The reply can arrive while another tab is in front, so the selected look is taken
            // from the tab bar and not assumed.
            showBadge(tabs && tabs->selectedIndex() == kPurchasesTabIndex);
        }
        lazyloaderDataArrayCount_ = LazyLoaderForDuePayment_->fetchDataArray().size();
        isWebServiceCallFinished_ = true;
        // The list is replaced and not appended to, for a next page as well as for a refresh. Rows
        // are therefore drawn from exactly what the loader handed over.
        groupedPaymentListArray_ = page.items;
        refreshTableView();
        if (refresh) resetPullToRefeshImmediate(false);
        return;
    }
    // A failure changes no rows. Decided: nothing stays stuck on it; the pull
    // returns to its rest and a failed next page may be asked for again.
    const bool duringPull = pull_.isRefreshing();
    // The state of the pull is read before the reset below can end it, so the error handler is
    // told how things stood when the reply came.
    ErrorHandler::instance().handleError(page.responseInfo, !duringPull, [](bool) {});
    if (refresh) resetPullToRefeshImmediate(false);
    // Only a next page lowers this flag when it starts, so only its failure has to raise it. A
    // failed refresh leaves it as it was.
    if (!refresh) isWebServiceCallFinished_ = true;
}

void P2PDuePaymentViewController::refreshDataInPaymentTable() { loadDataForDuePaymentTab(); }

void P2PDuePaymentViewController::refreshTableView() {
    // Must come before reloadData: cellForRowAtIndexPath compares each row with the remembered
    // one, and an old position would open the drawer on a different payment.
    followOpenRow();
    const bool hasRows = !groupedPaymentListArray_.empty();
    paymentNoDataView_->setHidden(hasRows);
    paymentTableView_->setHidden(!hasRows);
    if (hasRows) paymentTableView_->reloadData();
}

void P2PDuePaymentViewController::resetPullToRefeshImmediate(bool immediate) {
    // Without a running refresh there is only a leftover offset to correct, and it jumps to the
    // top without animation. A list already scrolled down is not moved.
    if (!pull_.isRefreshing()) {
        if (paymentTableView_->contentOffset().y < 0) paymentTableView_->setContentOffset({0, 0}, false);
        return;
    }
    std::weak_ptr<P2PDuePaymentViewController> weak = sharedAs<P2PDuePaymentViewController>();
    // The reset waits for the next turn of the main loop, so the redraw that called it finishes
    // first. The screen may be gone by then, hence the weak pointer.
    platform::MainLoop::main().post([weak, immediate] {
        if (auto self = weak.lock()) self->pull_.reset(*self->paymentTableView_, immediate);
    });
}

// ---- table

int P2PDuePaymentViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(groupedPaymentListArray_.size());
}

std::shared_ptr<ui::TableViewCell> P2PDuePaymentViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                      ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<P2PDuePaymentTableViewCell>(
        table.dequeueReusableCellWithIdentifier(P2PDuePaymentTableViewCell::kReuseIdentifier, indexPath));
    cell->setDelegate(sharedAs<paymentTableCellDelegate>());
    // Rows are counted from the same array that itemAt reads, so a row the table asks for has an
    // item as long as the array and the table change together.
    cell->updateTableCellvalue(itemAt(indexPath.row), indexPath);
    // Filling a row draws it closed; the open one stays open under her finger.
    if (isCellOpen_ && indexpathForLastVisibleArchiveButton_ == indexPath) cell->showDrawerOpen();
    cell->setSeparatorInset({0, 0, 0, 0});
    cell->setLayoutMargins({0, 0, 0, 0});
    return cell;
}

std::optional<double> P2PDuePaymentViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight * BaseTableViewCell::heightRatio();
}

std::shared_ptr<P2BTransactionBMO> P2PDuePaymentViewController::itemAt(int row) const {
    // Gives null outside the list. Cells hand back the index path they were filled with, and this
    // check keeps one that is past the end from reading beyond the array.
    if (row < 0 || static_cast<size_t>(row) >= groupedPaymentListArray_.size()) return nullptr;
    return groupedPaymentListArray_[static_cast<size_t>(row)];
}

std::shared_ptr<P2PDuePaymentTableViewCell> P2PDuePaymentViewController::rowAt(int row) {
    // Can be null when the table has no cell for the row; the drawer methods test for that before
    // animating and keep their state right without it.
    return std::dynamic_pointer_cast<P2PDuePaymentTableViewCell>(paymentTableView_->cellForRowAtIndexPath({0, row}));
}

void P2PDuePaymentViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
    closeCellRightDrawer();
    // The selection is stored before the row is known to be openable. A tap on a row that cannot
    // be opened therefore still replaces the previous selection.
    seletedTransaction_ = itemAt(indexPath.row);
    if (!seletedTransaction_) return;
    const int status = seletedTransaction_->transaction->kestoTransactionStatus;
    const MerchantType type = seletedTransaction_->merchant->enumTypeOfMerchant;
    const bool openable = status == MerchantTransactionStatus::pending || status == MerchantTransactionStatus::expiredInvoice;
    if (openable && (type == MerchantType::webShop || type == MerchantType::paymentRequest || type == MerchantType::till ||
                     type == MerchantType::invoice)) {
        // Marks the visit as a plain look. The drawer's accept uses pay and the confirmed
        // rejection uses reject, and all three share navigateProcessPayment.
        seletedTransaction_->notificationIdentifier = NotificationIdentifier::show;
        navigateProcessPayment();
    }
}

void P2PDuePaymentViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    closeCellRightDrawer();
    pull_.scrolled(scrollView);
}

void P2PDuePaymentViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (!MerchantPullToRefresh::pulledPastRest(scrollView)) return;
    // Every release past the band asks again, even while a refresh runs.
    if (pull_.releasedStartsRefresh(scrollView) || pull_.isRefreshing()) refreshDataInPaymentTable();
}

void P2PDuePaymentViewController::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point,
                                                            ui::Point& targetContentOffset) {
    if (MerchantPullToRefresh::nextPageWanted(scrollView, targetContentOffset) && !pull_.isRefreshing() &&
        isWebServiceCallFinished_) {
        // Lowered before the call, because loadNextsetOfDataInPaymentTable raises it again at once
        // when the list is complete. Lowered afterwards, it would stay down and block paging until
        // the next successful reply. While it is down, a second drag cannot ask for the same page.
        isWebServiceCallFinished_ = false;
        loadNextsetOfDataInPaymentTable();
    }
}

void P2PDuePaymentViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // A list resting with the band of a running refresh in sight is not pulled.
    if (MerchantPullToRefresh::pulledPastRest(scrollView)) resetPullToRefeshImmediate(false);
}

// ---- drawer

std::optional<ui::IndexPath> P2PDuePaymentViewController::getIndexpathFromGesture(ui::GestureRecognizer& gesture) {
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(gesture.view());
    if (!cell) return std::nullopt;
    // The row is looked up at the moment of the swipe, since cells are reused and rows move after
    // a deletion or a fetch.
    const auto indexPath = paymentTableView_->indexPathForCell(*cell);
    if (!indexPath || !itemAt(indexPath->row)) return std::nullopt;
    return indexPath;
}

void P2PDuePaymentViewController::onSwipeLeft(ui::GestureRecognizer& gesture) {
    // One drawer at a time: a left swipe while one is open only closes it, even on another row,
    // and a second swipe is needed to open the new one.
    if (isCellOpen_) return closeCellRightDrawer();
    const auto indexPath = getIndexpathFromGesture(gesture);
    if (!indexPath) return;
    indexpathForLastVisibleArchiveButton_ = indexPath;
    isCellOpen_ = true;
    // The item is kept next to the position, because after a fetch the position alone no longer
    // tells which payment was open.
    openItem_ = itemAt(indexPath->row);
    if (auto cell = rowAt(indexPath->row)) cell->animateCellMainViewForArchiveButtonVisibility(true);
}

void P2PDuePaymentViewController::onSwipeRight(ui::GestureRecognizer&) {
    if (isCellOpen_) closeCellRightDrawer();
}

void P2PDuePaymentViewController::closeCellRightDrawer() {
    // Makes a repeated call harmless, which matters because each scroll step, each tap on a row
    // and each disappearance calls this.
    if (!indexpathForLastVisibleArchiveButton_ || !isCellOpen_) return;
    // The animation is for a cell that exists; the state below is cleared either way, so a row
    // that is drawn later comes up closed.
    if (auto cell = rowAt(indexpathForLastVisibleArchiveButton_->row))
        cell->animateCellMainViewForArchiveButtonVisibility(false);
    isCellOpen_ = false;
    indexpathForLastVisibleArchiveButton_.reset();
    openItem_.reset();
}

void P2PDuePaymentViewController::followOpenRow() {
    if (!isCellOpen_) return;
    // Walks the new list for the open payment. If it stood in row 3 and a newer request now sits
    // above it, the match is found in row 4 and the drawer moves there. Without an open item the
    // loop is skipped and the state is cleared.
    for (size_t row = 0; openItem_ && row < groupedPaymentListArray_.size(); ++row) {
        const auto& item = groupedPaymentListArray_[row];
        if (!samePayment(*item, *openItem_)) continue;
        // The payment is still listed, but its kind and status no longer give it a drawer, so it
        // is treated like one that has gone.
        if (P2PDuePaymentTableViewCell::drawerFor(item->merchant->enumTypeOfMerchant,
                                                  item->transaction->kestoTransactionStatus)
                .width == 0)
            break;
        indexpathForLastVisibleArchiveButton_ = ui::IndexPath{0, static_cast<int>(row)};
        // Switches to the new object, so that the next redraw compares against current data and
        // the replaced one can be released.
        openItem_ = item;
        return;
    }
    isCellOpen_ = false;
    indexpathForLastVisibleArchiveButton_.reset();
    openItem_.reset();
}

void P2PDuePaymentViewController::cellRightFirstButtonTapped(ui::Button& button, ui::IndexPath indexPath) {
    if (auto item = itemAt(indexPath.row)) processActionForButtonTap(button.tag(), item);
}

void P2PDuePaymentViewController::cellRightSecondButtonTapped(ui::Button& button, ui::IndexPath indexPath) {
    // Same as the first button: the tag picks the action and not the handler, so a button's place
    // in the drawer carries no meaning here.
    if (auto item = itemAt(indexPath.row)) processActionForButtonTap(button.tag(), item);
}

void P2PDuePaymentViewController::processActionForButtonTap(int tag, const std::shared_ptr<P2BTransactionBMO>& item) {
    switch (actionFor(item->merchant->enumTypeOfMerchant, item->transaction->kestoTransactionStatus, tag)) {
        case DueAction::accept:
            processTransactionAcceptWithTransactionBMO(item);
            break;
        case DueAction::reject:
            processTransactionRejectWithTransactionBMO(item);
            break;
        case DueAction::archive:
            processTransactionArchiveWithTransactionBMO(item);
            break;
        case DueAction::nothing:
            break;
    }
}

void P2PDuePaymentViewController::processTransactionAcceptWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item) {
    seletedTransaction_ = item;
    item->notificationIdentifier = NotificationIdentifier::pay;
    navigateProcessPayment();
}

void P2PDuePaymentViewController::processTransactionRejectWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item) {
    // Remembers the row across the question, since rejectTransaction takes no argument and reads
    // the selection. Nothing is sent until then.
    seletedTransaction_ = item;
    showAlert(bridge::localized("ALERT_TITLE_TEXT"), bridge::localized("REJECT_PAYMENT_REQUEST_SUBTITLE"),
              bridge::localized("YES_TEXT"), bridge::localized("NO_TEXT"), kRejectAlertTag);
}

void P2PDuePaymentViewController::rejectTransaction() {
    if (!seletedTransaction_) return;
    showLoader();
    seletedTransaction_->notificationIdentifier = NotificationIdentifier::reject;
    navigateProcessPayment();
}

void P2PDuePaymentViewController::processTransactionArchiveWithTransactionBMO(const std::shared_ptr<P2BTransactionBMO>& item) {
    seletedTransaction_ = item;
    auto alert = AlertView::make(bridge::localized("REMOVE_INVOICE_TEXT"), bridge::localized("REMOVE_ALERT_MESSAGE"),
                                 bridge::localized("CANCEL_BUTTON_TEXT"), {bridge::localized("REMOVE_CONFIRM")});
    std::weak_ptr<P2PDuePaymentViewController> weak = sharedAs<P2PDuePaymentViewController>();
    alert->showWithDismissHandler([weak](int buttonIndex, const std::string&) {
        auto self = weak.lock();
        // Only index 1 confirms; any other answer leaves the invoice as it is. The selection is
        // tested again because time has passed since the tap.
        if (!self || buttonIndex != 1 || !self->seletedTransaction_) return;
        self->showLoader();
        self->seletedTransaction_->archiveTransactionwithCompletionHandler([weak](const std::shared_ptr<Response>& response) {
            auto screen = weak.lock();
            if (!screen) return;
            // Comes before the outcome is looked at, so the loader goes away after a failure too.
            screen->hideLoader();
            if (response && response->isSuccess()) {
                // Closed before the reload, so followOpenRow has no open row to carry over into
                // the new list. The archived row itself disappears through the fetch, not by a
                // local delete.
                screen->closeCellRightDrawer();
                screen->loadDataForDuePaymentTab();
                return;
            }
            // No response at all counts as a failure, and the handler then gets a null info.
            ErrorHandler::instance().handleError(response ? response->responseInfo() : nullptr, [](bool) {});
        });
    });
}

void P2PDuePaymentViewController::navigateProcessPayment() {
    // rejectTransaction arrives with the loader showing; it is taken down first so that no way out
    // of this method leaves it up.
    hideLoader();
    if (!seletedTransaction_) return;
    // A row without an amount to pay is offered for no payment; rejecting it
    // pays nothing and goes on.
    if (!seletedTransaction_->transaction->hasAmountToPay() &&
        seletedTransaction_->notificationIdentifier != NotificationIdentifier::reject) {
        showServerErrorMessage();
        return;
    }
    // A till's request is paid as a payment request.
    if (seletedTransaction_->merchant->enumTypeOfMerchant == MerchantType::till)
        seletedTransaction_->merchant->enumTypeOfMerchant = MerchantType::paymentRequest;
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiateViewControllerWithIdentifier(kP2bProcessPaymentViewController);
    if (auto pay = std::dynamic_pointer_cast<P2bProcessPaymentViewController>(screen)) {
        pay->setIsFromDuePaymentsTab(true);
        // The selection is kept while the other screen is in front: on return viewWillAppear reads
        // isNeedTobeRemoved from it to decide whether the row goes.
        pay->setTransactionInProcess(seletedTransaction_);
    }
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// ---- e-invoice notice

void P2PDuePaymentViewController::disableInvoiceMessageButtonTapped() {
    // The tap is passed on to the parent tab screen; with no parent, or one of another type, it
    // does nothing.
    if (auto parent = std::dynamic_pointer_cast<BaseTabViewController>(parentViewController())) parent->userInfoClick();
}

void P2PDuePaymentViewController::removeDisableInviceButtonTapped() {
    // Until the next appearance.
    disablePaymentViewHeight_ = 0;
    // Gives the space back to the list: in a view 600 high the table goes from 560 points starting
    // at 40 to the full 600 starting at 0.
    layoutViews();
}

}  // namespace kesto
