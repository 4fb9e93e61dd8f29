/*
 * Gives table cells factories for labels and image views, a scale factor for row sizes and a pair
 * of swipe recognisers. The cell stores nothing for these itself.
 */
#include "shell/widgets/BaseTableViewCell.h"

#include "shell/AppDelegate.h"
#include "shell/widgets/HeaderViewCustomView.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<ui::Label> BaseTableViewCell::CreatAlableWithFrame(ui::Rect frame, const std::string& title,
                                                                   ui::TextAlignment alignment, ui::Color textColor,
                                                                   ui::Font font) const {
    // The namespace is needed: unqualified, the name would find this method and call itself
    // without end.
    return kesto::CreatAlableWithFrame(frame, title, alignment, textColor, std::move(font));
}

std::shared_ptr<ui::ImageView> BaseTableViewCell::createImage(ui::Rect frame) const {
    return std::make_shared<ui::ImageView>(frame);
}

// A missing delegate, or a ratio of zero or less, gives 1, so sizes multiplied by it never
// collapse to nothing.
double BaseTableViewCell::heightRatio() {
    const double ratio = AppDelegate::shared() ? AppDelegate::shared()->ratioHeight() : 0;
    return ratio > 0 ? ratio : 1;
}

void BaseTableViewCell::addSwipeRecognizers(SwipeAction onLeft, SwipeAction onRight,
                                            const std::weak_ptr<ui::GestureRecognizerDelegate>& delegate) {
    // Each direction gets a recogniser of its own. The loop variable is a copy of the pair, so
    // moving the action out of it is valid. Call this once per cell, not on each reuse, since
    // every call adds two more.
    for (auto [direction, action] : {std::pair{ui::SwipeDirection::Left, std::move(onLeft)},
                                     std::pair{ui::SwipeDirection::Right, std::move(onRight)}}) {
        auto swipe = std::make_shared<ui::SwipeGestureRecognizer>(std::move(action));
        swipe->setDirection(direction);
        swipe->setDelegate(delegate);
        addGestureRecognizer(swipe);
    }
}

}  // namespace kesto
