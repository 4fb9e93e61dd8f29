/*
 * Stacks a segment strip, a hairline and two containers of the same frame, embeds one child screen
 * in each container, and shows the one the selected segment stands for. viewDidLoad builds it all
 * and starts on segment 0. From then on a tap and an appearance both run
 * segmentedControlValueChanged, which reads the control's index, swaps the hidden flags and asks
 * the child now in sight for its data, so both children must be embedded before it runs.
 */
#include "merchant/purchases/P2PPurchaseBaseViewController.h"

#include "merchant/purchases/P2PDuePaymentViewController.h"
#include "merchant/purchases/PurchaseViewController.h"
#include "platform/ui/Screen.h"
#include "shell/AppDelegate.h"
#include "shell/ShellBridges.h"

namespace kesto {

namespace ui = platform::ui;

void P2PPurchaseBaseViewController::viewDidLoad() {
    BaseTabViewController::viewDidLoad();
    removeNavigationBarItem();
    addNigationBarItemForPeopleGroupAndPurchase();
    auto root = view();
    const auto bounds = root->frame();
    topView_ = std::make_shared<ui::View>(ui::Rect{0, kTopViewY, bounds.width(), kTopViewHeight});
    root->addSubview(topView_);
    purchaseSectionSelectorSegmentController_ = std::make_shared<ui::SegmentedControl>(
        std::vector<std::string>{bridge::localized("DUE_PAYMENTS_SEGMENT_TEXT"), bridge::localized("PURCHASES_SEGMENT_TEXT")});
    purchaseSectionSelectorSegmentController_->setFrame({15, 8, bounds.width() - 30, 28});
    purchaseSectionSelectorSegmentController_->setSelectedSegmentIndex(0);
    // This screen owns the control and the control keeps the handler, so a strong capture would
    // tie the two into a cycle that is never freed.
    std::weak_ptr<P2PPurchaseBaseViewController> weak = sharedAs<P2PPurchaseBaseViewController>();
    purchaseSectionSelectorSegmentController_->addTarget(
        [weak](ui::Control& control) {
            if (auto self = weak.lock()) self->segmentedControlValueChanged(static_cast<ui::SegmentedControl&>(control));
        },
        ui::ControlEventValueChanged);
    topView_->addSubview(purchaseSectionSelectorSegmentController_);
    // The hairline under the strip.
    const double scale = ui::Screen::scale();
    // A hairline one pixel thick: at scale 2 it is 0.5 points high. A scale of zero or less counts
    // as 1, which keeps the division valid.
    auto hairline = std::make_shared<ui::View>(ui::Rect{0, kTopViewY + kTopViewHeight, bounds.width(), 1 / (scale > 0 ? scale : 1)});
    hairline->setBackgroundColor(ui::Color::rgb(197, 197, 197));
    root->addSubview(hairline);

    // A whole point is left for the hairline, so the content starts at 70 + 44 + 1 = 115. A view
    // 600 high gives containers of 485; one lower than 115 gives height 0, not a negative one.
    const double top = kTopViewY + kTopViewHeight + 1;
    const ui::Rect below{0, top, bounds.width(), std::max(0.0, bounds.height() - top)};
    duePaymentContainer_ = std::make_shared<ui::View>(below);
    historyContainer_ = std::make_shared<ui::View>(below);
    root->addSubview(duePaymentContainer_);
    root->addSubview(historyContainer_);
    // The embedded screens ("toDuePayment", "toHistory").
    paymentViewController_ = std::make_shared<P2PDuePaymentViewController>();
    historyViewController_ = std::make_shared<PurchaseViewController>();
    embed(paymentViewController_, duePaymentContainer_);
    embed(historyViewController_, historyContainer_);
    historyContainer_->setHidden(true);
}

void P2PPurchaseBaseViewController::embed(const std::shared_ptr<ui::ViewController>& child,
                                          const std::shared_ptr<ui::View>& container) {
    addChildViewController(child);
    // The child takes the container's bounds, not its frame: the frame's y of 115 would push it
    // down a second time inside the container.
    child->view()->setFrame(container->bounds());
    container->addSubview(child->view());
    child->didMoveToParentViewController(shared_from_this());
}

void P2PPurchaseBaseViewController::viewWillAppear(bool animated) {
    BaseTabViewController::viewWillAppear(animated);
    segmentedControlValueChanged(*purchaseSectionSelectorSegmentController_);
}

void P2PPurchaseBaseViewController::segmentedControlValueChanged(ui::SegmentedControl& control) {
    switch (control.selectedSegmentIndex()) {
        case 1:
            historyContainer_->setHidden(false);
            duePaymentContainer_->setHidden(true);
            historyViewController_->dataRefreshInitiatedFromTabController();
            break;
        case 0:
            duePaymentContainer_->setHidden(false);
            historyContainer_->setHidden(true);
            paymentViewController_->loadDataForDuePaymentTab();
            break;
        // An index other than 0 or 1 leaves both containers as they are and fetches nothing.
        default:
            break;
    }
}

}  // namespace kesto
