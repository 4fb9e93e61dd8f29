/*
 * Returns the kit's shared state to its starting point by calling each part's own reset in turn,
 * after dropping the focus.
 */
#include "platform/ui/UiState.h"

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frames.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/View.h"

namespace platform::ui {

void resetUiState() {
    // The qualified call skips overrides such as TextView's, so no delegate is asked and none can
    // refuse.
    if (auto responder = View::currentFirstResponder()) responder->View::resignFirstResponder();
    Application::reset();
    Frames::resetForTests();
    ActivityViewController::resetSharedItems();
    AlertCenter::reset();
    Storyboard::reset();
    Appearance::reset();
    ImageRegistry::reset();
    MenuController::reset();
    Keyboard::reset();
    View::resetAnimationLog();
    Screen::reset();
}

}  // namespace platform::ui
