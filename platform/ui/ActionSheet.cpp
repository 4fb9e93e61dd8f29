/*
 * Builds a sheet's button list and its special indexes, and passes Alert's notifications on to a
 * weakly held delegate; once that delegate is gone they are dropped.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/View.h"

namespace platform::ui {

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
    title_ = std::move(title);
    if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(*destructiveButtonTitle);
    for (auto& t : otherButtonTitles) addButtonWithTitle(t);
    if (cancelButtonTitle) {
        // The size before the push is the new button's index: after a destructive button and two
        // others, cancel gets 3.
        cancelIndex_ = static_cast<int>(buttons_.size());
        buttons_.push_back(*cancelButtonTitle);
    }
    // Set again because addButtonWithTitle takes the first button it adds, the destructive one
    // included, as the first other. Others start at 1 after a destructive button, at 0 without
    // one.
    firstOtherIndex_ = otherButtonTitles.empty() ? -1 : (destructiveIndex_ >= 0 ? 1 : 0);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    shownIn_ = view;
    show();
}

void ActionSheet::notifyClicked(int index) {
    if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}
void ActionSheet::notifyWillDismiss(int index) {
    if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}
void ActionSheet::notifyDidDismiss(int index) {
    if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
