#pragma once
// The purchases tab, the third tab of the home tab bar: a two-segment
// control over the due payments (segment 0) and the purchase list (segment
// 1). Every appearance runs the chosen segment again: the due payments
// always fetch their first page, the purchase list only when the app asks
// for a reload.
//
// Owned by the tab bar; it owns both embedded screens. Main thread only.
#include <memory>

#include "platform/ui/SegmentedControl.h"
#include "shell/BaseTabViewController.h"
#include "shell/FeatureScreens.h"

namespace kesto {

class P2PDuePaymentViewController;
class PurchaseViewController;

class P2PPurchaseBaseViewController : public BaseTabViewController, public PurchaseTabScreen {
public:
    // Where the segment strip starts, under the tab's user header.
    static constexpr double kTopViewY = 70;
    static constexpr double kTopViewHeight = 44;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void segmentedControlValueChanged(platform::ui::SegmentedControl& control);

    const std::shared_ptr<platform::ui::SegmentedControl>& purchaseSectionSelectorSegmentController() const {
        return purchaseSectionSelectorSegmentController_;
    }
    const std::shared_ptr<platform::ui::View>& duePaymentContainer() const { return duePaymentContainer_; }
    const std::shared_ptr<platform::ui::View>& historyContainer() const { return historyContainer_; }
    const std::shared_ptr<PurchaseViewController>& historyViewController() const { return historyViewController_; }
    const std::shared_ptr<P2PDuePaymentViewController>& paymentViewController() const { return paymentViewController_; }

private:
    void embed(const std::shared_ptr<platform::ui::ViewController>& child, const std::shared_ptr<platform::ui::View>& container);

    std::shared_ptr<platform::ui::SegmentedControl> purchaseSectionSelectorSegmentController_;
    std::shared_ptr<platform::ui::View> duePaymentContainer_;
    std::shared_ptr<platform::ui::View> historyContainer_;
    std::shared_ptr<PurchaseViewController> historyViewController_;
    std::shared_ptr<P2PDuePaymentViewController> paymentViewController_;
    std::shared_ptr<platform::ui::View> topView_;
};

}  // namespace kesto
