/*
 * Keeps the picture dots in step by redrawing them after each page set through this class.
 */
#include "merchant/infocards/InfoCardPageControl.h"

namespace kesto {

InfoCardPageControl::InfoCardPageControl(platform::ui::Rect frame) {
    setFrame(frame);
    loadIndicatorImages();
}

void InfoCardPageControl::setCurrentPage(int page) {
    PageControl::setCurrentPage(page);
    updateDots();
}

}  // namespace kesto
