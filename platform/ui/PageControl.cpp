/*
 * Takes its starting tints from the shared appearance and turns the end of a touch into a one-page
 * step, dropping steps past either end.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Appearance.h"

namespace platform::ui {

PageControl::PageControl()
    : pageTint_(Appearance::shared().pageControlPageIndicatorTintColor),
      currentTint_(Appearance::shared().pageControlCurrentPageIndicatorTintColor) {}

void PageControl::touchesEnded(const Touch& touch) {
    Control::touchesEnded(touch);
    if (!isEnabled() || pages_ <= 0) return;
    // At width 100, x = 50 already counts as right.
    const int next = touch.location.x >= frame().width() / 2 ? current_ + 1 : current_ - 1;
    if (next < 0 || next >= pages_) return;
    current_ = next;
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace platform::ui
