/*
 * Runs a sideways grid of pages and keeps the dots in step with it. Scrolling the grid reports to
 * scrollViewDidScroll, which sets the dots and newPage_; touching the dots scrolls the grid, so
 * both directions meet in that one method. setUpPager has to run before the scroll and dot
 * handlers, because they use grid_ and dots_ unchecked. presentOver stores a block that runBlock
 * later hands control to.
 */
#include "merchant/infocards/CardPagerViewController.h"

#include <cmath>

namespace kesto {

namespace ui = platform::ui;

ui::Color CardPagerViewController::backgroundColor() { return ui::Color::rgb(73, 177, 222); }

void CardPagerViewController::roundButton(ui::Button& button) {
    button.layer().cornerRadius = 5;
    button.setClipsToBounds(true);
}

// The view's size is read once here and fixes the frames of background, grid and dots, so the view
// should have its full size by now. The order of adding puts the dots above the grid and the grid
// above the background.
void CardPagerViewController::setUpPager(
    int pages, const std::vector<std::pair<std::string, ui::CollectionView::CellFactory>>& factories) {
    currentPage_ = 0;
    newPage_ = 0;
    totalNumberOfPages_ = pages;
    const ui::Size size = view()->frame().size;
    view()->setBackgroundColor(backgroundColor());
    backgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, size});
    view()->addSubview(backgroundImageView_);

    grid_ = std::make_shared<ui::CollectionView>(ui::Rect{{0, 0}, size});
    grid_->setScrollDirection(ui::ScrollDirection::Horizontal);
    grid_->setMinimumLineSpacing(0);
    grid_->setMinimumInteritemSpacing(0);
    grid_->setPagingEnabled(true);
    grid_->setShowsHorizontalScrollIndicator(false);
    grid_->setBackgroundColor(ui::Color::clear());
    for (const auto& [identifier, factory] : factories) grid_->registerCellFactory(identifier, factory);
    view()->addSubview(grid_);

    // The dots are drawn by pictures, so their tints are clear.
    dots_ = std::make_shared<P2BCustomPageControl>();
    dots_->setFrame(ui::Rect{0, size.height - 36, size.width, 20});
    dots_->setNumberOfPages(pages);
    dots_->setPageIndicatorTintColor(ui::Color::clear());
    dots_->setCurrentPageIndicatorTintColor(ui::Color::clear());
    dots_->setCurrentPage(0);
    dots_->addTarget(sharedAs<CardPagerViewController>(), &CardPagerViewController::pageControlValueChanged,
                     ui::ControlEventValueChanged);
    view()->addSubview(dots_);

    // Connected last: the grid's questions need totalNumberOfPages_ and the cell factories, and
    // its scroll reports need dots_.
    grid_->setDelegate(sharedAs<ui::CollectionViewDelegate>());
    grid_->setDataSource(sharedAs<ui::CollectionViewDataSource>());
}

int CardPagerViewController::numberOfItemsInSection(ui::CollectionView&, int) { return totalNumberOfPages_; }

std::optional<ui::Size> CardPagerViewController::sizeForItemAtIndexPath(ui::CollectionView& grid, ui::IndexPath) {
    return grid.bounds().size;
}

void CardPagerViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double width = scrollView.frame().width();
    // The page changes at the halfway point. With width 320, offset 150 gives floor(-10 / 320) + 1
    // = 0 and offset 170 gives floor(10 / 320) + 1 = 1. A grid without width counts as page 0,
    // which avoids dividing by zero.
    const int page = width > 0 ? static_cast<int>(std::floor((scrollView.contentOffset().x - width / 2) / width)) + 1 : 0;
    dots_->setCurrentPage(page);
    newPage_ = page;
}

void CardPagerViewController::pageControlValueChanged() {
    grid_->setContentOffset({grid_->frame().width() * dots_->currentPage(), 0}, true);
}

void CardPagerViewController::showPage(int page) {
    // The target is noted before the movement starts; scroll reports on the way then overwrite it
    // with the page under the grid.
    newPage_ = page;
    grid_->scrollToItemAtIndexPath(ui::IndexPath{0, page}, true);
}

std::shared_ptr<ui::CollectionViewCell> CardPagerViewController::cellForPage(int row) const {
    // Null as well before setUpPager has made the grid.
    return grid_ ? grid_->cellForItemAtIndexPath(ui::IndexPath{0, row}) : nullptr;
}

void CardPagerViewController::presentOver(const std::shared_ptr<ui::ViewController>& host,
                                          std::function<void()> completion) {
    // Stored before the host is checked, so runBlock still has the block to run when there is no
    // host to present over. An earlier block is replaced.
    localBlockHandler_ = std::move(completion);
    if (!host) return;
    host->setDefinesPresentationContext(true);
    setModalTransitionStyle(host->modalTransitionStyle());
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    host->presentViewController(shared_from_this(), true);
}

void CardPagerViewController::runBlock() {
    // Taken out of the member before it runs, so the block may store a new one through
    // presentOver, and a second runBlock finds nothing. A moved-from std::function has no
    // specified content, hence the explicit reset.
    auto block = std::move(localBlockHandler_);
    localBlockHandler_ = nullptr;
    if (block) block();
}

}  // namespace kesto
