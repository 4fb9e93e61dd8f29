/*
 * Draws a row of square page dots centred in the control and gives each a picture view.
 * setNumberOfPages rebuilds the row and setCurrentPage loads the pictures before updateDots hands
 * them out. A dot's place in the list of subviews is its page number, so another kind of subview
 * would shift the match.
 */
#include "merchant/infocards/P2BCustomPageControl.h"

namespace kesto {

namespace ui = platform::ui;

namespace {
constexpr double kDotSize = 10;
constexpr double kDotSpacing = 6;
}  // namespace

void P2BCustomPageControl::setNumberOfPages(int pages) {
    PageControl::setNumberOfPages(pages);
    // A removal changes the list of subviews: walk a copy.
    const auto dots = subviews();
    for (const auto& dot : dots) dot->removeFromSuperview();
    // Three pages take 3 * 10 + 2 * 6 = 42 points, so in a control 100 wide the first dot starts
    // at 29. The max keeps zero pages from counting a negative gap.
    const double width = pages * kDotSize + std::max(0, pages - 1) * kDotSpacing;
    double x = (frame().width() - width) / 2;
    for (int i = 0; i < pages; ++i) {
        addSubview(std::make_shared<ui::View>(ui::Rect{x, (frame().height() - kDotSize) / 2, kDotSize, kDotSize}));
        x += kDotSize + kDotSpacing;
    }
}

void P2BCustomPageControl::loadIndicatorImages() {
    currentPageIndicatorImage_ = ui::Image::named("InfoCard_ActivePageIndicatorImage");
    otherPageIndicatorImage_ = ui::Image::named("InfoCard_InActivePageIndicatorImage");
}

void P2BCustomPageControl::setCurrentPage(int page) {
    loadIndicatorImages();
    PageControl::setCurrentPage(page);
    updateDots();
}

void P2BCustomPageControl::updateDots() {
    const auto dots = subviews();
    for (size_t i = 0; i < dots.size(); ++i) {
        if (auto picture = imageViewForSubview(dots[i]))
            picture->setImage(static_cast<int>(i) == currentPage() ? currentPageIndicatorImage_ : otherPageIndicatorImage_);
    }
}

std::shared_ptr<ui::ImageView> P2BCustomPageControl::imageViewForSubview(const std::shared_ptr<ui::View>& dot) {
    if (!dot) return nullptr;
    if (auto itself = std::dynamic_pointer_cast<ui::ImageView>(dot)) return itself;
    for (const auto& child : dot->subviews()) {
        if (auto picture = std::dynamic_pointer_cast<ui::ImageView>(child)) return picture;
    }
    // Without a loaded picture the new view falls back to the size of the dot.
    const ui::Size size = otherPageIndicatorImage_ ? otherPageIndicatorImage_->size() : ui::Size{kDotSize, kDotSize};
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{{0, 0}, size});
    dot->addSubview(picture);
    return picture;
}

}  // namespace kesto
