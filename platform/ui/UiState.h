#pragma once
// Resets every piece of process-wide state the UI kit keeps: the application
// object, alerts on screen, storyboard and nib registries, appearance, named
// images, the edit menu, the keyboard, the first responder, the animation log
// and the screen. Tests call it between cases (the main loop and the
// notification centre have their own resets).

namespace platform::ui {

void resetUiState();

}  // namespace platform::ui
