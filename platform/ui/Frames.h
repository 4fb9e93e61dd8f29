#pragma once
// The screen's frames. At the end of each turn of the main loop
// (platform/TurnEnd.h) the phone composes what the app's windows show, and
// only while the application is active: nothing of an app that is away (or
// covered, inactive) is drawn. What must be known to have been before her
// eyes waits for a frame composed after it was put on the screen. The frames
// are counted from the first time anyone asks. Main thread only.
#include <cstdint>
#include <functional>

namespace platform::ui::Frames {

// How many frames were composed so far.
std::uint64_t drawn();
// `then` runs once, right after the next frame is composed (never within the
// call, even when a turn is ending).
void afterNext(std::function<void()> then);
// Composes a frame now, if the application is active; the loop's turn end does this.
void compose();
// Forgets the count and every wait, none of them run; between tests.
void resetForTests();

}  // namespace platform::ui::Frames
