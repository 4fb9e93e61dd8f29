/*
 * Runs a gesture's state changes and judges whether a finished touch was a tap or a swipe. The
 * touch tests only answer yes or no; recognize asks the delegate, sets the state and runs the
 * actions.
 */
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

#include "platform/ui/Event.h"

namespace platform::ui {

bool GestureRecognizer::recognize(GestureState state) {
    if (!enabled_) return false;
    const bool starting = state == GestureState::Began || (!isContinuous() && state == GestureState::Ended);
    if (starting) {
        if (auto d = delegate_.lock(); d && !d->gestureRecognizerShouldBegin(*this)) {
            state_ = GestureState::Failed;
            return false;
        }
    }
    state_ = state;
    // Copy: an action may add or remove targets.
    const auto actions = actions_;
    // An action may drop the last outside reference, yet state_ is still written after the loop.
    // The recogniser must be owned by a shared_ptr, or this throws.
    auto keepAlive = shared_from_this();
    for (const auto& action : actions) action(*this);
    // Actions still see the final state; only afterwards does the recogniser return to Possible.
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed) {
        state_ = GestureState::Possible;
    }
    return true;
}

bool TapGestureRecognizer::recognizesTouchSequence(const Touch& began, const Touch& ended) const {
    // A finger that travelled is a swipe or a drag, not a tap.
    const double dx = ended.location.x - began.location.x;
    const double dy = ended.location.y - began.location.y;
    // Squared distances avoid a root: moving (6, 7) gives 85 and is a tap, (6, 8) gives 100 and is
    // not.
    return ended.tapCount >= taps_ && dx * dx + dy * dy < 10 * 10;
}

bool SwipeGestureRecognizer::recognizesTouchSequence(const Touch& began, const Touch& ended) const {
    const double dx = ended.location.x - began.location.x;
    const double dy = ended.location.y - began.location.y;
    constexpr double kMinimumDistance = 30;
    // The longer axis decides and a tie counts as horizontal, so (40, -35) can only match Right.
    if (std::abs(dx) >= std::abs(dy)) {
        if (std::abs(dx) < kMinimumDistance) return false;
        return (direction_ & static_cast<int>(dx > 0 ? SwipeDirection::Right : SwipeDirection::Left)) != 0;
    }
    if (std::abs(dy) < kMinimumDistance) return false;
    return (direction_ & static_cast<int>(dy > 0 ? SwipeDirection::Down : SwipeDirection::Up)) != 0;
}

}  // namespace platform::ui
