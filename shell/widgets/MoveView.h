#pragma once
// Moves a screen's view and one of its sub-views for the keyboard, inside one very
// short animation. Class operations only. Main thread only.

#include "platform/ui/Geometry.h"

#include <memory>

namespace platform::ui {
class View;
}

namespace kesto {

class MoveView {
public:
    // Up: both move up by the button's height + 20. Down: the view goes back to y 64
    // and the sub-view to y 136. The frame and keyboard size are not used. Answers
    // the view.
    // Nothing in the app calls it.
    static std::shared_ptr<platform::ui::View> setViewMovedUp(bool movedUp, platform::ui::Rect frame,
                                                              const std::shared_ptr<platform::ui::View>& button,
                                                              platform::ui::Size keyboardSize,
                                                              const std::shared_ptr<platform::ui::View>& view,
                                                              const std::shared_ptr<platform::ui::View>& subView);
};

}  // namespace kesto
