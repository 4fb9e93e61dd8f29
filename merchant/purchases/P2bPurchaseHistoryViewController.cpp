/*
 * Shows one merchant's past payments in a two-column grid and leads from there to a payment's
 * detail, to paying a pending request or to a new payment. Replies from the loader land in
 * processDataForTransactionHistory, which replaces the sections the grid reads and then starts a
 * postponed refresh if one is waiting. isRefeshTransactionHistory_ makes the next appearance
 * fetch, requestInFlight_ holds back a second request, and refreshWaiting_ remembers a refresh
 * asked for meanwhile. One shared payment object carries the merchant and the chosen transaction
 * to the next screen, so it must be set before the view loads.
 */
#include "merchant/purchases/P2bPurchaseHistoryViewController.h"

#include "backend/road/ErrorHandler.h"
#include "merchant/P2bProcessPaymentViewController.h"
#include "merchant/purchases/TransactionHistoryCells.h"
#include "model/Look.h"
#include "p2p/InitiatePaymentViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/AppDelegateExtension.h"
#include "shell/PersonToPersonServices.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;
using bridge::localized;

namespace {

ui::Color lightBackground() { return ui::Color::rgb(248, 248, 248); }

}  // namespace

std::shared_ptr<P2bPurchaseHistoryViewController> P2bPurchaseHistoryViewController::self() {
    return sharedAs<P2bPurchaseHistoryViewController>();
}

void P2bPurchaseHistoryViewController::viewDidLoad() {
    BaseViewViewController::viewDidLoad();
    objMerchantTransactionHistory_->isPaymentProcessStatus = false;
    // Makes the first viewWillAppear fetch, whatever the app's own reload flag says.
    isRefeshTransactionHistory_ = true;
    designScreen();
}

void P2bPurchaseHistoryViewController::designScreen() {
    auto& item = navigationItem();
    item.setTitle(localized("TRANSACTION_HISTORY_TITLE_TEXT"));
    customBackButton(localized("HOME_SCREEN_TITLE"));
    const auto& merchant = *objMerchantTransactionHistory_->merchant;
    // The type is read once, while the screen is built: a later change of enumTypeOfMerchant
    // neither adds nor removes the button. For other merchants btnImageView_ stays null, which
    // rotateBarButtonItem allows for.
    if (merchant.enumTypeOfMerchant == MerchantType::till) {
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 40});
        button->setExclusiveTouch(true);
        btnImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, 5, 30, 30});
        btnImageView_->setImage(ui::Image::named("plussbutton"));
        button->addSubview(btnImageView_);
        button->addTarget(self(), &P2bPurchaseHistoryViewController::rightButtonClick, ui::ControlEventTouchUpInside);
        item.setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(button));
    }

    auto root = view();
    const auto bounds = root->frame();
    root->setBackgroundColor(lightBackground());
    // The merchant header: the round logo, the name and "#serial company".
    businessImageView_ = std::make_shared<AsyncImageView>(ui::Rect{15, 15, 60, 60});
    // Half of the 60-point side makes the square a circle; without the clipping below, the
    // picture's corners would still be drawn outside it.
    businessImageView_->layer().cornerRadius = 30;
    businessImageView_->setClipsToBounds(true);
    if (merchant.merchantImage.logoId != 0)
        businessImageView_->getImagefromCache(merchant.merchantImage.logoUrl, 2);
    else
        businessImageView_->setImage(ui::Image::named("icnbusinessmain"));
    root->addSubview(businessImageView_);
    // The logo ends at 15 + 60 = 75, so x = 90 leaves a gap of 15, and the width less 100 leaves
    // 10 free at the right edge.
    merchantBusinessNameLable_ = std::make_shared<ui::Label>(ui::Rect{90, 25, bounds.width() - 100, 22});
    merchantBusinessNameLable_->setFont(look::light(16));
    merchantBusinessNameLable_->setText(merchant.saleUnitName);
    root->addSubview(merchantBusinessNameLable_);
    merchantBusinessDetailLable_ = std::make_shared<ui::Label>(ui::Rect{90, 50, bounds.width() - 100, 18});
    merchantBusinessDetailLable_->setFont(look::book(12));
    merchantBusinessDetailLable_->setTextColor(ui::Color::rgb(88, 89, 91));
    merchantBusinessDetailLable_->setText(merchant.numberedName());
    root->addSubview(merchantBusinessDetailLable_);

    collectionViewTransactionView_ = std::make_shared<ui::CollectionView>(
        ui::Rect{0, kHeaderBandHeight, bounds.width(), std::max(0.0, bounds.height() - kHeaderBandHeight)});
    collectionViewTransactionView_->setBackgroundColor(lightBackground());
    // Two cells of half the width fill a row exactly, so any spacing between them would leave no
    // room for the second one.
    collectionViewTransactionView_->setMinimumLineSpacing(0);
    collectionViewTransactionView_->setMinimumInteritemSpacing(0);
    // The width is captured by value, so the factory holds nothing of the screen. On a 320-point
    // view a cell is 160 by 170, the same size sizeForItemAtIndexPath gives; the two have to
    // change together.
    collectionViewTransactionView_->registerCellFactory(TransactionHistoryCollectionViewCell::kReuseIdentifier,
                                                        [width = bounds.width()](const std::string&) {
                                                            return std::make_shared<TransactionHistoryCollectionViewCell>(
                                                                ui::Rect{0, 0, width / 2, 170});
                                                        });
    collectionViewTransactionView_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
    collectionViewTransactionView_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
    root->addSubview(collectionViewTransactionView_);
}

// ---- fetching and paging

void P2bPurchaseHistoryViewController::viewWillAppear(bool animated) {
    BaseViewViewController::viewWillAppear(animated);
    // Either flag is enough to fetch. The screen's own flag is lowered just below, while the app's
    // flag is only read here: the purchase list lowers it when it fetches for itself.
    if (!isRefeshTransactionHistory_ && !AppDelegate::shared()->isRefreshRequiredForPurchaseList()) return;
    isRefeshTransactionHistory_ = false;
    showLoader();
    // The fresh list starts with its newest payments, so the grid goes back to the top instead of
    // keeping an offset that belonged to the old, perhaps longer, list.
    collectionViewTransactionView_->setContentOffset({0, 0}, false);
    refreshTransactionHistory();
}

void P2bPurchaseHistoryViewController::viewWillDisappear(bool animated) {
    BaseViewViewController::viewWillDisappear(animated);
    // An open menu is closed on leaving, so that coming back does not find it still lying over the
    // grid.
    if (isSelectPopOver()) dismissPopover();
}

void P2bPurchaseHistoryViewController::refreshTransactionHistory() {
    // A page on its way would be collected into the fresh list: the fetch
    // from the start waits for its reply.
    if (requestInFlight_) {
        refreshWaiting_ = true;
        return;
    }
    // The loader is made on the first fetch and then kept, because loadTransactionHistory asks
    // this same loader for the page after the ones fetched so far.
    if (!lazyloaderForPurchaseHistory_)
        lazyloaderForPurchaseHistory_ = std::make_shared<P2PCommonLazyLoader>(LazyLoaderType::merchantHistory);
    // Raised before the call, not after it: a reply delivered within the call would lower the flag
    // first, and raising it afterwards would block all later requests.
    requestInFlight_ = true;
    // The reply may come after the screen has been popped; the weak pointer then lets it pass
    // without effect instead of keeping the screen alive for it.
    std::weak_ptr<P2bPurchaseHistoryViewController> weak = self();
    lazyloaderForPurchaseHistory_->refreshTableWithParam(objMerchantTransactionHistory_->merchant->saleUnitId,
                                                         [weak](const LazyLoaderPage& page) {
                                                             if (auto s = weak.lock()) s->processDataForTransactionHistory(page);
                                                         });
}

void P2bPurchaseHistoryViewController::loadTransactionHistory() {
    // One page request at a time: the same page asked twice would be
    // collected twice.
    if (requestInFlight_ || !lazyloaderForPurchaseHistory_) return;
    requestInFlight_ = true;
    std::weak_ptr<P2bPurchaseHistoryViewController> weak = self();
    lazyloaderForPurchaseHistory_->updateTableWithParam(objMerchantTransactionHistory_->merchant->saleUnitId,
                                                        [weak](const LazyLoaderPage& page) {
                                                            if (auto s = weak.lock()) s->processDataForTransactionHistory(page);
                                                        });
}

void P2bPurchaseHistoryViewController::processDataForTransactionHistory(const LazyLoaderPage& page) {
    // Lowered before anything else and on failure too: the postponed refresh at the end would
    // otherwise find a request in flight and put itself off again.
    requestInFlight_ = false;
    hideLoader();
    if (page.hasList && page.responseInfo && page.responseInfo->isSuccess()) {
        // The array is replaced, not added to, so the page has to carry all sections collected so
        // far. The reload must follow at once, since the grid's counts and cells are read from
        // this array.
        transactionHistoryArray_ = page.sections;
        collectionViewTransactionView_->reloadData();
    } else {
        // A list that could not be loaded is said to be so, not left empty
        // without a word (unless the failure ended the session).
        ErrorHandler::instance().handleError(page.responseInfo, true, [](bool tookOver) {
            if (!tookOver)
                AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), localized("PURCHASE_HISTORY_NOT_LOADED"),
                                                   localized("OK_BUTTON_TEXT"));
        });
    }
    // This runs after a failed page as well. The flag is a single bool, so several refreshes asked
    // for during one request end in one fetch.
    if (refreshWaiting_) {
        refreshWaiting_ = false;
        refreshTransactionHistory();
    }
}

void P2bPurchaseHistoryViewController::scrollViewWillEndDragging(ui::ScrollView& scrollView, ui::Point, ui::Point&) {
    // With a grid 500 high and content of 1200, the list rests at offset 700 at its end, and the
    // next page is asked for from offset 730 on. Content of 300 in the same grid meets the test at
    // offset 0 already, so there a drag needs no pull past the end.
    if (scrollView.contentOffset().y + scrollView.bounds().height() >= scrollView.contentSize().height + kPullPastEnd)
        loadTransactionHistory();
}

// ---- the grid

int P2bPurchaseHistoryViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return static_cast<int>(transactionHistoryArray_.size());
}

int P2bPurchaseHistoryViewController::numberOfItemsInSection(ui::CollectionView&, int section) {
    // A section outside the array, which is any section while nothing is loaded, counts as empty.
    // The cast to size_t comes after the test for negatives, as -1 would turn into a huge number.
    if (section < 0 || static_cast<size_t>(section) >= transactionHistoryArray_.size()) return 0;
    return static_cast<int>(transactionHistoryArray_[static_cast<size_t>(section)].second.size());
}

std::shared_ptr<ui::CollectionViewCell> P2bPurchaseHistoryViewController::cellForItemAtIndexPath(ui::CollectionView& grid,
                                                                                                 ui::IndexPath indexPath) {
    // The cast holds as long as this identifier is registered with the factory from designScreen,
    // which makes cells of this type; the result is used without a test.
    auto cell = std::dynamic_pointer_cast<TransactionHistoryCollectionViewCell>(
        grid.dequeueReusableCellWithReuseIdentifier(TransactionHistoryCollectionViewCell::kReuseIdentifier, indexPath));
    isRefeshTransactionHistory_ = false;
    cell->setBackgroundColor(lightBackground());
    const auto& transactions = transactionHistoryArray_[static_cast<size_t>(indexPath.section)].second;
    cell->updateTransactionDetail(*transactions[static_cast<size_t>(indexPath.row)]);
    return cell;
}

std::shared_ptr<ui::View> P2bPurchaseHistoryViewController::viewForHeaderInSection(ui::CollectionView& grid, int section) {
    auto header = std::make_shared<TransactionHistoryCollectionReusableView>(ui::Rect{0, 0, grid.frame().width(), 30});
    header->setBackgroundColor(lightBackground());
    // A section is a pair: first is what its header shows, second holds its payments, which the
    // cells and the item count read.
    header->updateHeaderView(transactionHistoryArray_[static_cast<size_t>(section)].first);
    return header;
}

std::optional<ui::Size> P2bPurchaseHistoryViewController::sizeForItemAtIndexPath(ui::CollectionView& grid, ui::IndexPath) {
    return ui::Size{grid.frame().width() / 2, 170};
}

std::optional<ui::Size> P2bPurchaseHistoryViewController::referenceSizeForHeaderInSection(ui::CollectionView& grid, int) {
    return ui::Size{grid.frame().width(), 30};
}

// Stores the tapped payment in the shared object and then picks the road by its status. A pending
// one goes to the confirm screen for the three merchant types named below and opens nothing for
// another type; any other status opens the detail page.
void P2bPurchaseHistoryViewController::didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath indexPath) {
    const auto& transactions = transactionHistoryArray_[static_cast<size_t>(indexPath.section)].second;
    const auto& tapped = transactions[static_cast<size_t>(indexPath.row)];
    // The purchase list hands over its row's own object, not a copy, so what is written here is
    // also seen through that row.
    objMerchantTransactionHistory_->transaction = tapped;
    // The payment may be paid or changed on the screen that opens, so the next appearance fetches
    // again.
    isRefeshTransactionHistory_ = true;
    const MerchantType type = objMerchantTransactionHistory_->merchant->enumTypeOfMerchant;
    if (tapped->kestoTransactionStatus == MerchantTransactionStatus::pending) {
        if (type == MerchantType::till || type == MerchantType::webShop || type == MerchantType::paymentRequest)
            initiateTransaction();
        return;
    }
    auto page = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kP2bPaymentDetailViewController);
    if (auto detail = std::dynamic_pointer_cast<MerchantDetailPage>(page)) {
        // The page is filled before it is pushed, so that it has its payment by the time its view
        // is built.
        detail->setIsFromTransactionHistory(true);
        detail->setTransactionBMO(objMerchantTransactionHistory_);
    }
    if (auto nav = navigationController()) nav->pushViewController(page, true);
}

void P2bPurchaseHistoryViewController::initiateTransaction() { navigateProcessPayment(objMerchantTransactionHistory_); }

// Changes the type on the shared merchant, so the change outlasts this call: after a till's
// pending request was opened once, the merchant stays a payment request. didSelectItemAtIndexPath
// lets that type through as well, so a second tap still works, and tableViewDidselectIndexpath
// sets the till type again before a new payment.
void P2bPurchaseHistoryViewController::navigateProcessPayment(const std::shared_ptr<P2BTransactionBMO>& payment) {
    hideLoader();
    // A request without an amount to pay is offered for no payment.
    if (!payment->transaction->hasAmountToPay()) {
        showServerErrorMessage();
        return;
    }
    // A till's pending request is confirmed as a payment request.
    if (payment->merchant->enumTypeOfMerchant == MerchantType::till)
        payment->merchant->enumTypeOfMerchant = MerchantType::paymentRequest;
    payment->notificationIdentifier = NotificationIdentifier::show;
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kP2bProcessPaymentViewController);
    if (auto pay = std::dynamic_pointer_cast<MerchantConfirmScreen>(screen)) pay->setTransactionInProcess(payment);
    // A presented screen does not share this screen's navigation stack, so it gets a navigation
    // controller, and with it a bar, of its own.
    auto nav = ui::NavigationController::withRoot(screen);
    AppDelegate::removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
}

// ---- leaving

void P2bPurchaseHistoryViewController::BackButtonClickForHome() { moveToHomeViewController(); }

void P2bPurchaseHistoryViewController::moveToHomeViewController() {
    // The way back depends on how the screen was reached: whoever opened it stores that in the
    // payment object, as the purchase list does with MerchantNavigation::back.
    dismissTransactionProcess(objMerchantTransactionHistory_->enumAplicationNavigation, true);
    AppDelegateExtension::sharedManager()->dropMerchantPayment(PaymentDrop::abandoned);
}

// ---- paying the merchant again

void P2bPurchaseHistoryViewController::rightButtonClick() {
    AppDelegateExtension::sharedManager()->hidekeyBoard(shared_from_this());
    // Status 100 is the one that lets the menu open. With any other the payment object supplies
    // the text to show, and the button does not turn.
    if (objMerchantTransactionHistory_->merchant->status != 100) {
        AppDelegate::shared()->customAlert(localized("ERROR_TEXT"), objMerchantTransactionHistory_->checkForBusinessUserStatus(),
                                           localized("OK_BUTTON_TEXT"));
        return;
    }
    // The button works as a switch: a tap while the menu is open closes it and goes no further.
    if (isSelectPopOver()) {
        dismissPopover();
        return;
    }
    rotateBarButtonItem(true);
    removePopOver();
    showPopOver({localized("SEND_MONEY_TEXT")}, {"sendarrow"}, kMenuHeight);
}

void P2bPurchaseHistoryViewController::rotateBarButtonItem(bool open) {
    // The closures hold the image view through this local copy, so it lives until the animation
    // has ended even if the screen is gone by then.
    auto image = btnImageView_;
    if (!image) return;
    // An eighth of a turn, 45 degrees, makes the plus look like a closing cross; identity turns it
    // back.
    const auto turn = open ? ui::Transform::rotation(std::numbers::pi / 4) : ui::Transform::identity();
    ui::View::animateWithDuration(
        0.4, 0, ui::AnimationOptionCurveLinear, [image, turn] { image->setTransform(turn); },
        [image, turn](bool) {
            // Set again without looking at the finished flag, so the button ends in the right
            // position even when the animation was cut short.
            image->setTransform(turn);
            image->setImage(ui::Image::named("plussbutton.png"));
        });
}

std::shared_ptr<ui::View> P2bPurchaseHistoryViewController::popOverHost() { return view(); }

ui::Rect P2bPurchaseHistoryViewController::popOverFrame(bool open) {
    const auto bounds = view()->bounds();
    // Closed, the menu lies one full height above the view: 600 high, it covers y from -600 to 0,
    // just out of sight, and opening slides it down to 0.
    return {0, open ? 0 : -bounds.height(), bounds.width(), bounds.height()};
}

void P2bPurchaseHistoryViewController::disableButtons(bool disable) {
    // While the menu slides, neither bar button nor the grid takes a touch.
    auto& item = navigationItem();
    // Both buttons are tested because a screen for a merchant that is no till has no right one.
    if (auto left = item.leftBarButtonItem()) left->setEnabled(!disable);
    if (auto right = item.rightBarButtonItem()) right->setEnabled(!disable);
    if (collectionViewTransactionView_) collectionViewTransactionView_->setUserInteractionEnabled(!disable);
}

// The menu has a single row, so the row number is not looked at.
void P2bPurchaseHistoryViewController::tableViewDidselectIndexpath(int) {
    // A fresh transaction, because the shared object may still hold the card tapped last, whose
    // details would otherwise go along into the new payment.
    objMerchantTransactionHistory_->transaction = std::make_shared<P2BTransactionInfo>();
    objMerchantTransactionHistory_->merchant->enumTypeOfMerchant = MerchantType::till;
    auto screen = ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kInitiatePaymentViewController);
    if (auto amount = std::dynamic_pointer_cast<InitiatePaymentViewController>(screen))
        amount->setTransactionProcess(objMerchantTransactionHistory_);
    auto nav = ui::NavigationController::withRoot(screen);
    removeNavigationBarDefaultLine(nav);
    presentViewController(nav, true);
    dismissPopover();
}

}  // namespace kesto
