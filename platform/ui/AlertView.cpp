/*
 * Builds the alert's button list and passes each stage of its life to a weakly held delegate, or
 * to nobody once that delegate is gone.
 */
#include "platform/ui/AlertView.h"

namespace platform::ui {

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    title_ = std::move(title);
    message_ = std::move(message);
    // The cancel title must go in first to get index 0: cancel "C" with others "A" and "B" gives C
    // 0, A 1, B 2.
    if (cancelButtonTitle) {
        buttons_.push_back(*cancelButtonTitle);
        cancelIndex_ = 0;
    }
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
}

void AlertView::notifyWillPresent() {
    if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
}
void AlertView::notifyClicked(int index) {
    if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}
void AlertView::notifyWillDismiss(int index) {
    if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}
void AlertView::notifyDidDismiss(int index) {
    if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
