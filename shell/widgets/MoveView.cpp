/*
 * Shifts two views together to make room for the keyboard. Up is relative to where the views
 * stand, while down writes fixed positions, so a second call up shifts them further and one call
 * down undoes any number of them.
 */
#include "shell/widgets/MoveView.h"

#include "platform/ui/View.h"

namespace kesto {

namespace ui = platform::ui;

std::shared_ptr<ui::View> MoveView::setViewMovedUp(bool movedUp, ui::Rect /*frame*/,
                                                   const std::shared_ptr<ui::View>& button, ui::Size /*keyboardSize*/,
                                                   const std::shared_ptr<ui::View>& view,
                                                   const std::shared_ptr<ui::View>& subView) {
    ui::View::animateWithDuration(0.01, [&] {
        auto moveTo = [](const std::shared_ptr<ui::View>& v, double y) {
            if (!v) return;
            ui::Rect f = v->frame();
            f.origin.y = y;
            v->setFrame(f);
        };
        // With a button 44 high the shift is 64: a view at y 64 goes to 0 and a sub-view at 136
        // goes to 72.
        if (movedUp) {
            // Without a button only the fixed 20 points remain.
            const double shift = (button ? button->frame().size.height : 0) + 20;
            if (view) moveTo(view, view->frame().origin.y - shift);
            if (subView) moveTo(subView, subView->frame().origin.y - shift);
        } else {
            moveTo(view, 64);
            moveTo(subView, 136);
        }
    });
    return view;
}

}  // namespace kesto
