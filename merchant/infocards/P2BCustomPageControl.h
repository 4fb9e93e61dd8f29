#pragma once
// The page dots of the info and action cards, drawn by pictures: the dot of
// the current page shows "InfoCard_ActivePageIndicatorImage", the others
// "InfoCard_InActivePageIndicatorImage". One subview per dot, each holding
// a picture view.
//
// Owned by its card screen's view. Main thread only.
#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"

namespace kesto {

class P2BCustomPageControl : public platform::ui::PageControl {
public:
    using platform::ui::PageControl::PageControl;

    // Makes one dot view per page (the platform's control draws its own dots).
    void setNumberOfPages(int pages);
    // Loads the two pictures, sets the page and redraws the dots.
    void setCurrentPage(int page);
    // The dot of the current page gets the active picture, every other dot
    // the other one. A control without dots does nothing.
    void updateDots();
    // The picture view of a dot: its first child that is a picture view, or
    // a new one as large as the other picture, added to the dot.
    std::shared_ptr<platform::ui::ImageView> imageViewForSubview(const std::shared_ptr<platform::ui::View>& dot);

    const platform::ui::ImagePtr& currentPageIndicatorImage() const { return currentPageIndicatorImage_; }
    const platform::ui::ImagePtr& otherPageIndicatorImage() const { return otherPageIndicatorImage_; }

protected:
    // Loads "InfoCard_ActivePageIndicatorImage" and
    // "InfoCard_InActivePageIndicatorImage" into the two pictures.
    void loadIndicatorImages();

    platform::ui::ImagePtr currentPageIndicatorImage_;
    platform::ui::ImagePtr otherPageIndicatorImage_;
};

}  // namespace kesto
