#pragma once
// The end of a turn of the main loop: it has run every posted task and every
// timer that is due, and would wait now (for a post, for its next timer, or,
// on a virtual clock, for time to move on to that timer). A phone composes
// the screen's frame there (platform/ui/Frames.h does). One observer for the
// process, called on the shared main loop only, after every turn it ends;
// another loop ends its turns unobserved. What the observer posts runs before
// the loop waits.
#include <functional>

namespace platform {

// Replaces the observer (empty: none).
void setTurnEndObserver(std::function<void()> observer);

}  // namespace platform
