/*
 * Shows the pages of cardArray one at a time and closes the card. cardArray has to be filled
 * before the view loads, because the dots' width and the first page come from it. Pages are made
 * on demand and know their index. A swipe passes through the data source and the two transition
 * callbacks, a page's button through showPageAfter; both end by setting currentPageIndex_ and the
 * dots. The close button and the last page's button both end in closeButtonTapped.
 */
#include "merchant/infocards/InfoCardViewController.h"

#include "foundation/Utils/SessionValues.h"
#include "merchant/infocards/InfoCardManager.h"
#include "platform/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "shell/AppDelegate.h"
#include "shell/OnboardingServices.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr double kDotsHeight = 20;
constexpr double kDotWidth = 16;
}  // namespace

void InfoCardViewController::setCardArrayFrom(const OlderInfoCardReader& reader) {
    // A reader of another kind leaves cardArray as it was. The InfoCards themselves are shared
    // with the manager.
    if (const auto* manager = dynamic_cast<const InfoCardManager*>(&reader)) cardArray = manager->infoCardPages;
}

void InfoCardViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    const ui::Size size = root->frame().size;
    root->setBackgroundColor(ui::Color::rgb(67, 176, 224));

    // The dots, centred under the status bar; their pictures draw them, so
    // the tints are clear.
    const int pages = static_cast<int>(cardArray.size());
    // Three pages give 16 * 3 + 10 = 58, which starts at x = 131 on a 320 wide screen. With no
    // pages the width stays that of one dot, 26.
    const double dotsWidth = kDotWidth * std::max(pages, 1) + 10;
    pageControl_ = std::make_shared<InfoCardPageControl>(
        ui::Rect{(size.width - dotsWidth) / 2, ui::Screen::kStatusBarHeight + 15, dotsWidth, kDotsHeight});
    pageControl_->setBackgroundColor(ui::Color::rgb(0, 255, 0));
    pageControl_->setPageIndicatorTintColor(ui::Color::clear());
    pageControl_->setCurrentPageIndicatorTintColor(ui::Color::clear());
    pageControl_->setNumberOfPages(pages);
    pageControl_->setCurrentPage(0);
    root->addSubview(pageControl_);

    pageViewController_ = std::dynamic_pointer_cast<ui::PageViewController>(
        ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kInfoCardPageViewController));
    // If the storyboard gives no page view controller, the dots and the close button still appear,
    // so the card can be closed.
    if (pageViewController_) {
        pageViewController_->setDataSource(sharedAs<ui::PageViewControllerDataSource>());
        pageViewController_->setDelegate(sharedAs<ui::PageViewControllerDelegate>());
        // Containment goes in a fixed order: add the child, add its view, then tell it that the
        // move is done.
        addChildViewController(pageViewController_);
        // Placed before its first page comes, so the page takes its size.
        const double top = pageControl_->frame().maxY() + 50;
        pageViewController_->view()->setFrame({0, top, size.width, std::max(0.0, size.height - top)});
        root->addSubview(pageViewController_->view());
        // An empty card has no first page, and the page area stays blank.
        if (auto first = viewControllerAtIndex(0))
            pageViewController_->setViewControllers({first}, ui::PageViewControllerNavigationDirection::Forward, false);
        pageViewController_->didMoveToParentViewController(shared_from_this());
    }

    // Ends 7 from the right edge: x = 273 on a 320 wide screen. Added last, so it lies above the
    // other views.
    closeButton_ = std::make_shared<ui::Button>(ui::Rect{size.width - 7 - 40, 22, 40, 40});
    closeButton_->setImage(ui::Image::named("InfoCard_CloseButtonImage"), ui::ControlStateNormal);
    closeButton_->addTarget(sharedAs<InfoCardViewController>(), &InfoCardViewController::closeButtonTapped,
                            ui::ControlEventTouchUpInside);
    root->addSubview(closeButton_);
}

std::shared_ptr<CardContentViewController> InfoCardViewController::viewControllerAtIndex(std::size_t index) {
    // This check is also what ends the paging: the index after the last page gives null, and the
    // swipe has nowhere to go.
    if (index >= cardArray.size()) return nullptr;
    auto page = std::dynamic_pointer_cast<CardContentViewController>(
        ui::Storyboard::storyboardWithName(kMainStoryboard)->instantiateViewControllerWithIdentifier(kCardContentViewController));
    if (!page) return nullptr;
    // Set before the page's view loads, since its viewDidLoad reads infoCard only once.
    page->infoCard = cardArray[index];
    page->pageIndex = index;
    // The page stores this weakly; the pager owns its pages, and a strong reference back would
    // keep both alive.
    page->updateScreen = sharedAs<InfoCardViewController>();
    return page;
}

std::size_t InfoCardViewController::indexOf(const std::shared_ptr<ui::ViewController>& page) {
    auto content = std::dynamic_pointer_cast<CardContentViewController>(page);
    // A controller of another class counts as page 0.
    return content ? content->pageIndex : 0;
}

std::shared_ptr<ui::ViewController> InfoCardViewController::viewControllerBeforeViewController(
    ui::PageViewController&, const std::shared_ptr<ui::ViewController>& page) {
    // pageIndex_ is the page last asked about, which need not be the one shown; currentPageIndex_
    // follows that one.
    pageIndex_ = indexOf(page);
    // The index is unsigned, so 0 is handled before the subtraction could wrap round.
    if (pageIndex_ == 0) return nullptr;
    return viewControllerAtIndex(pageIndex_ - 1);
}

std::shared_ptr<ui::ViewController> InfoCardViewController::viewControllerAfterViewController(
    ui::PageViewController&, const std::shared_ptr<ui::ViewController>& page) {
    pageIndex_ = indexOf(page);
    return viewControllerAtIndex(pageIndex_ + 1);
}

void InfoCardViewController::willTransitionToViewControllers(
    ui::PageViewController&, const std::vector<std::shared_ptr<ui::ViewController>>& pending) {
    // Remembered here because didFinishAnimating is told only about the previous pages, not the
    // one arriving.
    if (!pending.empty()) nextPageIndex_ = indexOf(pending.front());
}

void InfoCardViewController::didFinishAnimating(ui::PageViewController&, bool,
                                                const std::vector<std::shared_ptr<ui::ViewController>>&,
                                                bool completed) {
    // A swipe let go halfway leaves the index and the dots on the old page.
    if (!completed) return;
    currentPageIndex_ = nextPageIndex_;
    pageControl_->setCurrentPage(static_cast<int>(currentPageIndex_));
}

std::shared_ptr<CardContentViewController> InfoCardViewController::pageShown() const {
    if (!pageViewController_ || pageViewController_->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<CardContentViewController>(pageViewController_->viewControllers().front());
}

void InfoCardViewController::showPageAfter(std::size_t index) {
    // With three pages, index 1 leads to page 2, while index 2 fails 3 < 3 and closes the card. A
    // page that can't be made closes it too.
    auto next = index + 1 < cardArray.size() ? viewControllerAtIndex(index + 1) : nullptr;
    if (!next || !pageViewController_) {
        closeButtonTapped();
        return;
    }
    pageViewController_->setViewControllers({next}, ui::PageViewControllerNavigationDirection::Forward, true);
    // The index and dots are set here directly, without waiting for the swipe callbacks.
    currentPageIndex_ = index + 1;
    pageControl_->setCurrentPage(static_cast<int>(currentPageIndex_));
}

void InfoCardViewController::closeButtonTapped() {
    // Once: a second tap while the pager goes changes nothing.
    if (closing_) return;
    // Nothing sets this back, so a pager closes once and a new one is made for the next showing.
    closing_ = true;
    // The block captures nothing and works only on shared services, so it doesn't depend on the
    // pager still existing after the dismissal.
    dismissViewControllerAnimated(true, [] {
        auto defaults = platform::UserDefaults::standard();
        const auto stored = defaults->objectForKey(kInfoCardArrayKey);
        // A missing value, or one that is no list, starts a new list.
        platform::Value seen = stored && stored->isArray() ? *stored : platform::Value::array();
        // The id goes at the end without a look for earlier entries, so a card closed twice is
        // listed twice. Without an id the list is written back as it was.
        if (const Text id = Utils::getInfoCardId()) seen.push(*id);
        defaults->setObject(seen, kInfoCardArrayKey);
        defaults->synchronize();
        auto app = AppDelegate::shared();
        // Asked only here, once the pager has been dismissed, so the question doesn't compete with
        // it for the screen.
        if (app && app->isLoginFromNewDevice()) app->showAlertForNewDeviceLogin();
    });
}

}  // namespace kesto
