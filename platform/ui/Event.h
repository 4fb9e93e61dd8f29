#pragma once
// Touch events as the application delivers them. The test kit and the
// device simulator build them and hand them to Application::sendEvent, so an
// application subclass sees every touch with its phase (the idle-logout timer
// restarts on a touch that began).

#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"

namespace platform::ui {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    // The view the touch is on (the hit view); held weakly like the platform.
    std::weak_ptr<View> view;
    // Location in the touched view's coordinates.
    Point location;
    int tapCount = 1;
};

struct Event {
    enum class Type { Touches, Motion, RemoteControl };
    Type type = Type::Touches;
    std::vector<Touch> touches;

    bool hasTouchInPhase(TouchPhase phase) const {
        for (const auto& t : touches) {
            if (t.phase == phase) return true;
        }
        return false;
    }
};

}  // namespace platform::ui
