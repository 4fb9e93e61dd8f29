/*
 * Lists purchases in a table that can be pulled to refresh, paged at its end, tapped for a
 * merchant's history or swiped open to pay again. refreshPurchaseView starts the list over and
 * loadPurchaseView asks for the next page; both share one loader, and their replies meet in
 * processDataForPurchase, which shows either the rows or the notice for an empty list. The app's
 * reload flag decides whether an appearance or a segment change fetches, while
 * isWebServiceCallFinished_ holds back drags during a request that a drag began. pathSelectRow_
 * and isCellOpen_ remember the one open drawer.
 */
#include "merchant/purchases/PurchaseViewController.h"

#include "backend/road/ErrorHandler.h"
#include "model/Look.h"
#include "p2p/InitiatePaymentViewController.h"
#include "p2p/amount/MerchantPaymentScreens.h"
#include "p2p/people/TransactionListCustomCell.h"
#include "platform/MainLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/TabBarController.h"
#include "shell/AppDelegate.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

void PurchaseViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    auto root = view();
    const double width = root->frame().width();
    root->setBackgroundColor(ui::Color::rgb(248, 248, 248));
    pathSelectRow_.reset();

    purchaseListTable_ = std::make_shared<ui::TableView>(root->bounds());
    purchaseListTable_->setTableFooterView(std::make_shared<ui::View>());
    // The table belongs to this screen and keeps the factory, and the cells keep the swipe
    // handlers, so a strong pointer in either would keep the screen alive through its own table.
    std::weak_ptr<PurchaseViewController> weakSelf = sharedAs<PurchaseViewController>();
    purchaseListTable_->registerCellFactory(TransactionListCustomCell::kReuseIdentifier, [weakSelf, width](const std::string&) {
        auto cell = TransactionListCustomCell::make(width, kRowHeight * TransactionListCustomCell::heightRatio());
        auto self = weakSelf.lock();
        // Once the screen is gone the cell is still returned, as the table needs one, but without
        // button or swipe handlers.
        if (!self) return cell;
        cell->sendMoneybtn()->addTarget(self, &PurchaseViewController::sendMoneyToBusiness, ui::ControlEventTouchUpInside);
        cell->addSwipeRecognizers(
            [weakSelf](ui::GestureRecognizer& g) {
                if (auto screen = weakSelf.lock()) screen->swipeLeft(g);
            },
            [weakSelf](ui::GestureRecognizer& g) {
                if (auto screen = weakSelf.lock()) screen->swipeRight(g);
            },
            self->sharedAs<ui::GestureRecognizerDelegate>());
        return cell;
    });
    purchaseListTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
    purchaseListTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
    root->addSubview(purchaseListTable_);
    // Comes after the table is made, since the refresh control is attached to it.
    pull_.setupRefreshControl(*purchaseListTable_, width);

    noInfo_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, 120});
    noRecordFound_ = std::make_shared<ui::Label>(ui::Rect{20, 40, width - 40, 40});
    noRecordFound_->setFont(look::book(16));
    noRecordFound_->setText(bridge::localized("NO_PURCHASE_YET_TEXT"));
    noRecordFound_->setTextColor(ui::Color::rgb(197, 197, 197));
    noRecordFound_->setTextAlignment(ui::TextAlignment::Center);
    noInfo_->addSubview(noRecordFound_);
    root->addSubview(noInfo_);
    // Notice and table both stay hidden until a reply tells which of them is right, so the user is
    // not told there are no purchases while the first page is still on its way.
    noInfo_->setHidden(true);
    purchaseListTable_->setHidden(true);
    // The first appearance fetches.
    AppDelegate::shared()->setIsRefreshRequiredForPurchaseList(true);
}

void PurchaseViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // The view can be given its final size after viewDidLoad: the tab screen sets this child's
    // frame only once its view exists. The table therefore takes the current bounds at each
    // appearance.
    purchaseListTable_->setFrame(view()->bounds());
    dataRefreshInitiatedFromTabController();
}

void PurchaseViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    dismissPopover();
    // Runs while the table still has its cells, so the open row slides shut and is found closed on
    // return.
    checkCellOpen();
}

// ---- loading

void PurchaseViewController::dataRefreshInitiatedFromTabController() {
    auto app = AppDelegate::shared();
    // An appearance can lead here twice, from this screen's viewWillAppear and from the tab
    // screen's segment handling. The first call lowers the flag, so the second sends nothing.
    if (!app->isRefreshRequiredForPurchaseList()) return;
    app->setIsRefreshRequiredForPurchaseList(false);
    refreshPurchaseView();
}

void PurchaseViewController::refreshPurchaseView() {
    if (!lazyloaderForPurchaseTab_) lazyloaderForPurchaseTab_ = std::make_shared<P2PCommonLazyLoader>(LazyLoaderType::purchases);
    std::weak_ptr<PurchaseViewController> weak = sharedAs<PurchaseViewController>();
    lazyloaderForPurchaseTab_->refreshTableWithParam("", [weak](const LazyLoaderPage& page) {
        auto self = weak.lock();
        if (!self) return;
        // The rows go in first and the pull comes to rest after them. The reset follows a failed
        // reply too, or the refresh band would stay open.
        self->processDataForPurchase(page, true);
        self->resetPullToRefeshImmediate(false);
    });
}

void PurchaseViewController::loadPurchaseView() {
    if (!lazyloaderForPurchaseTab_) lazyloaderForPurchaseTab_ = std::make_shared<P2PCommonLazyLoader>(LazyLoaderType::purchases);
    std::weak_ptr<PurchaseViewController> weak = sharedAs<PurchaseViewController>();
    lazyloaderForPurchaseTab_->updateTableWithParam("", [weak](const LazyLoaderPage& page) {
        if (auto self = weak.lock()) self->processDataForPurchase(page, false);
    });
}

// Takes the reply of both fetches; forPullToRefresh is true for one that started the list over,
// also when an appearance and not a pull began it.
void PurchaseViewController::processDataForPurchase(const LazyLoaderPage& page, bool forPullToRefresh) {
    // Set for failed and empty replies as well: left false, it would stop pulling and paging for
    // good.
    isWebServiceCallFinished_ = true;
    // A pull let go while this page was on its way sent nothing: it comes back to rest now.
    if (!forPullToRefresh && pull_.isRefreshing()) resetPullToRefeshImmediate(false);
    if (!page.responseInfo) return;  // the list is complete
    if (page.hasList && page.responseInfo->isSuccess()) {
        // The page replaces the rows, so a later page has to bring the earlier ones along.
        purchaseInfoArray_ = page.items;
        const bool hasRows = !purchaseInfoArray_.empty();
        noInfo_->setHidden(hasRows);
        purchaseListTable_->setHidden(!hasRows);
        // With no rows the table has just been hidden, so there is nothing to draw.
        if (hasRows) purchaseListTable_->reloadData();
        return;
    }
    // dataRefreshInitiatedFromTabController lowered the flag before the request went out. Raising
    // it again makes the next appearance or segment change try once more.
    AppDelegate::shared()->setIsRefreshRequiredForPurchaseList(true);
    ErrorHandler::instance().handleError(page.responseInfo, !forPullToRefresh, [](bool) {});
    // Rows loaded earlier stay in sight after a failure; the notice takes the table's place only
    // when there are none.
    if (purchaseInfoArray_.empty()) {
        noInfo_->setHidden(false);
        purchaseListTable_->setHidden(true);
    }
}

void PurchaseViewController::resetPullToRefeshImmediate(bool immediate) {
    std::weak_ptr<PurchaseViewController> weak = sharedAs<PurchaseViewController>();
    // Posted instead of run at once, so the table is moved after the scroll callback or reply that
    // asked for it has returned. The screen may go away in between, hence the weak pointer.
    platform::MainLoop::main().post([weak, immediate] {
        if (auto self = weak.lock()) self->pull_.reset(*self->purchaseListTable_, immediate);
    });
}

// ---- table

int PurchaseViewController::numberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(purchaseInfoArray_.size());
}

std::shared_ptr<ui::TableViewCell> PurchaseViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                 ui::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<TransactionListCustomCell>(
        table.dequeueReusableCellWithIdentifier(TransactionListCustomCell::kReuseIdentifier, indexPath));
    // A row outside the array gives a cell with no new content instead of a read past the end.
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < purchaseInfoArray_.size())
        cell->updateTableCellvalue(purchaseInfoArray_[static_cast<size_t>(indexPath.row)], indexPath);
    return cell;
}

std::optional<double> PurchaseViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return kRowHeight * TransactionListCustomCell::heightRatio();
}

// The result is null when the table has no cell of this type for the row, so both callers test it
// before moving the drawer.
std::shared_ptr<TransactionListCustomCell> PurchaseViewController::rowAt(int row) {
    return std::dynamic_pointer_cast<TransactionListCustomCell>(purchaseListTable_->cellForRowAtIndexPath({0, row}));
}

void PurchaseViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
    table.deselectRowAtIndexPath(indexPath, false);
    // The drawer is closed before the history is pushed, while the open row can still be found.
    checkCellOpen();
    if (indexPath.row >= 0 && static_cast<size_t>(indexPath.row) < purchaseInfoArray_.size())
        navigateTransactionHistory(purchaseInfoArray_[static_cast<size_t>(indexPath.row)]);
}

void PurchaseViewController::navigateTransactionHistory(const std::shared_ptr<P2BTransactionBMO>& item) {
    // The history screen passes this value on when it is left, so it has to be set before the item
    // is handed over.
    item->enumAplicationNavigation = MerchantNavigation::back;
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)
                      ->instantiateViewControllerWithIdentifier(kP2bPurchaseHistoryViewController);
    if (auto history = std::dynamic_pointer_cast<MerchantHistoryPage>(screen)) history->setObjMerchantTransactionHistory(item);
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
}

// ---- pull to refresh and paging

void PurchaseViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Scrolling shuts an open drawer. With none open the call returns at once, which matters as
    // this runs throughout a scroll.
    checkCellOpen();
    pull_.scrolled(scrollView);
}

void PurchaseViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    checkCellOpen();
    if (!pull_.releasedStartsRefresh(scrollView)) return;
    // A pull released while a request is in flight starts no second one.
    if (!isWebServiceCallFinished_) return;
    // Lowered before the request and raised again by processDataForPurchase, so drags in between
    // send nothing.
    isWebServiceCallFinished_ = false;
    refreshPurchaseView();
}

void PurchaseViewController::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point, ui::Point& targetContentOffset) {
    // As in UIKit, this comes before scrollViewDidEndDragging for the same drag. If it asks for a
    // page, that method finds the flag lowered and starts no refresh beside it; the page's reply
    // then brings the pull back to rest.
    if (MerchantPullToRefresh::nextPageWanted(scrollView, targetContentOffset) && isWebServiceCallFinished_) {
        isWebServiceCallFinished_ = false;
        loadPurchaseView();
    }
}

void PurchaseViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    // A list resting with the band of a running refresh in sight is not pulled.
    if (MerchantPullToRefresh::pulledPastRest(scrollView)) resetPullToRefeshImmediate(false);
}

// ---- drawer and paying again

std::optional<ui::IndexPath> PurchaseViewController::getIndexpathFromGesture(ui::GestureRecognizer& gesture) {
    auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(gesture.view());
    if (!cell) return std::nullopt;
    const auto indexPath = purchaseListTable_->indexPathForCell(*cell);
    if (!indexPath || indexPath->row < 0 || static_cast<size_t>(indexPath->row) >= purchaseInfoArray_.size())
        return std::nullopt;
    return indexPath;
}

void PurchaseViewController::swipeRight(ui::GestureRecognizer& gesture) {
    // With a drawer open, a right swipe on any row just closes it; opening another takes a second
    // swipe. This keeps it to one open drawer, which is all the two fields can remember.
    if (isCellOpen_) return checkCellOpen();
    const auto indexPath = getIndexpathFromGesture(gesture);
    // Rows whose merchant is not marked isP2BMerchant have no drawer to open.
    if (!indexPath || !purchaseInfoArray_[static_cast<size_t>(indexPath->row)]->merchant->isP2BMerchant) return;
    pathSelectRow_ = indexPath;
    isCellOpen_ = true;
    if (auto cell = rowAt(indexPath->row)) cell->swipeCell(TransactionListCustomCell::kDrawerStep);
}

// The swiped row does not matter: a left swipe on any row closes the open drawer.
void PurchaseViewController::swipeLeft(ui::GestureRecognizer&) {
    if (isCellOpen_) checkCellOpen();
}

void PurchaseViewController::checkCellOpen() {
    if (!pathSelectRow_ || !isCellOpen_) return;
    if (auto cell = rowAt(pathSelectRow_->row)) cell->swipeCell(0);
    // The state is cleared even if the row has no cell to move. Otherwise the next right swipe
    // would be spent on closing a drawer that is no longer there.
    isCellOpen_ = false;
    pathSelectRow_.reset();
}

void PurchaseViewController::sendMoneyToBusiness(ui::Button& sender) {
    // The button's tag is its row plus kSendTagOffset, so row 3 comes back as (offset + 3) -
    // offset. The subtraction is signed: a tag below the offset gives a negative row and is turned
    // away by the next test.
    const long row = static_cast<long>(sender.tag()) - TransactionListCustomCell::kSendTagOffset;
    if (row < 0 || static_cast<size_t>(row) >= purchaseInfoArray_.size()) return;
    initiatePayment(purchaseInfoArray_[static_cast<size_t>(row)]);
}

void PurchaseViewController::initiatePayment(const std::shared_ptr<P2BTransactionBMO>& item) {
    // Stays null for status 100 alone, and null means go ahead. Statuses 200 and 400 have texts of
    // their own; another value, such as 300, gets the general one.
    const char* refusal = nullptr;
    switch (item->merchant->status) {
        case 100:
            break;
        case 200:
            refusal = "INACTIVE_PROFILE_TEXT";
            break;
        case 400:
            refusal = "FRAUD_MESSAGE";
            break;
        default:
            refusal = "SERVER_PROCESSING_ERROR";
            break;
    }
    if (refusal) {
        AppDelegate::shared()->customAlert(bridge::localized("ERROR_TEXT"), bridge::localized(refusal),
                                           bridge::localized("OK_BUTTON_TEXT"));
        return;
    }
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kInitiatePaymentViewController);
    if (auto amount = std::dynamic_pointer_cast<InitiatePaymentViewController>(screen)) amount->setTransactionProcess(item);
    auto nav = ui::NavigationController::withRoot(screen);
    removeNavigationBarDefaultLine(nav);
    // The tab bar controller presents the amount screen if there is one, and this screen does so
    // otherwise. The variable has the base type so that both choices fit one expression.
    std::shared_ptr<ui::ViewController> presenter = tabBarController();
    (presenter ? presenter : shared_from_this())->presentViewController(nav, true);
    // Reached only after the screen was presented, so a refused payment is not counted as started.
    trackWebTrendEventsWithEventDescription("Homescreen", "Start payment", 11);
}

}  // namespace kesto
