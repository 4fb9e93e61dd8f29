#pragma once
// The history with one merchant (one sale unit): the customer's payments to
// it as receipt cards, two to a row, under month headers, newest first, 50
// at a time as she pulls past the end. A card opens the payment's detail
// page; a request still pending opens the confirm-and-pay screen to pay it;
// a till merchant's plus button pays it again through the amount screen.
//
// One page request is in flight at a time: a pull while one runs sends
// nothing, and a fetch from the start asked for meanwhile waits for that
// reply, so no payment is ever collected twice. A failed page leaves the
// cards and lets the next pull ask again.
//
// Pushed by the purchase list or by the confirm-and-pay screen, which hand
// it the merchant's payment object; it owns its loader. Main thread only.
#include <memory>
#include <vector>

#include "merchant/lists/P2PCommonLazyLoader.h"
#include "model/AsyncImageView.h"
#include "p2p/amount/MerchantPaymentScreens.h"
#include "platform/ui/CollectionView.h"
#include "shell/BaseTabViewController.h"

namespace kesto {

class P2bPurchaseHistoryViewController : public BaseTabViewController,
                                         public MerchantHistoryPage,
                                         public platform::ui::CollectionViewDataSource,
                                         public platform::ui::CollectionViewDelegate {
public:
    static constexpr double kHeaderBandHeight = 100;
    static constexpr double kPullPastEnd = 30;
    static constexpr double kMenuHeight = 55;

    void setObjMerchantTransactionHistory(std::shared_ptr<P2BTransactionBMO> payment) override {
        objMerchantTransactionHistory_ = std::move(payment);
    }
    const std::shared_ptr<P2BTransactionBMO>& objMerchantTransactionHistory() const { return objMerchantTransactionHistory_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void refreshTransactionHistory();
    void loadTransactionHistory();
    void BackButtonClickForHome() override;
    void moveToHomeViewController();
    void initiateTransaction();
    void navigateProcessPayment(const std::shared_ptr<P2BTransactionBMO>& payment);

    // ---- the grid
    int numberOfSectionsInCollectionView(platform::ui::CollectionView&) override;
    int numberOfItemsInSection(platform::ui::CollectionView&, int section) override;
    std::shared_ptr<platform::ui::CollectionViewCell> cellForItemAtIndexPath(platform::ui::CollectionView&,
                                                                            platform::ui::IndexPath indexPath) override;
    std::shared_ptr<platform::ui::View> viewForHeaderInSection(platform::ui::CollectionView&, int section) override;
    std::optional<platform::ui::Size> sizeForItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath) override;
    std::optional<platform::ui::Size> referenceSizeForHeaderInSection(platform::ui::CollectionView&, int) override;
    void didSelectItemAtIndexPath(platform::ui::CollectionView&, platform::ui::IndexPath indexPath) override;
    void scrollViewWillEndDragging(platform::ui::ScrollView& scrollView, platform::ui::Point velocity,
                                   platform::ui::Point& targetContentOffset) override;

    // ---- the plus menu (till merchants), on the tab screens' menu road
    void rightButtonClick() override;
    void rotateBarButtonItem(bool open) override;
    void tableViewDidselectIndexpath(int row) override;

    // What a person (test, simulator) sees and touches.
    const std::shared_ptr<platform::ui::CollectionView>& collectionViewTransactionView() const {
        return collectionViewTransactionView_;
    }
    const std::vector<MonthSection>& transactionHistoryArray() const { return transactionHistoryArray_; }
    // Nothing in the app calls it.
    bool isRequestInFlight() const { return requestInFlight_; }
    const std::shared_ptr<platform::ui::Label>& merchantBusinessNameLable() const { return merchantBusinessNameLable_; }
    const std::shared_ptr<platform::ui::Label>& merchantBusinessDetailLable() const { return merchantBusinessDetailLable_; }

private:
    void designScreen();
    void processDataForTransactionHistory(const LazyLoaderPage& page);
    // The menu lies over this screen's own view, as large as it.
    std::shared_ptr<platform::ui::View> popOverHost() override;
    platform::ui::Rect popOverFrame(bool open) override;
    // Switches the bar buttons and the grid off (YES) or on again (NO).
    void disableButtons(bool disable) override;
    std::shared_ptr<P2bPurchaseHistoryViewController> self();

    std::shared_ptr<P2BTransactionBMO> objMerchantTransactionHistory_;
    std::shared_ptr<P2PCommonLazyLoader> lazyloaderForPurchaseHistory_;
    std::vector<MonthSection> transactionHistoryArray_;
    bool isRefeshTransactionHistory_ = true;
    bool requestInFlight_ = false;
    bool refreshWaiting_ = false;
    std::shared_ptr<platform::ui::CollectionView> collectionViewTransactionView_;
    std::shared_ptr<AsyncImageView> businessImageView_;
    std::shared_ptr<platform::ui::Label> merchantBusinessNameLable_;
    std::shared_ptr<platform::ui::Label> merchantBusinessDetailLable_;
    std::shared_ptr<platform::ui::ImageView> btnImageView_;
};

}  // namespace kesto
