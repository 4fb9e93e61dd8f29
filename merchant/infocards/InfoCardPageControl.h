#pragma once
// The page dots of the older info-card pager: drawn by the same two pictures
// as the cards' dots, loaded once when the control is made rather than at
// every page change.
//
// Owned by its pager's view. Main thread only.
#include "merchant/infocards/P2BCustomPageControl.h"

namespace kesto {

class InfoCardPageControl : public P2BCustomPageControl {
public:
    explicit InfoCardPageControl(platform::ui::Rect frame);

    // Sets the page and redraws the dots with the pictures loaded at making.
    void setCurrentPage(int page);
};

}  // namespace kesto
