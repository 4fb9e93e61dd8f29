/*
 * Creates the one shared menu on first use; reset() overwrites it in place.
 */
#include "platform/ui/MenuController.h"

namespace platform::ui {

MenuController& MenuController::shared() {
    static MenuController menu;
    return menu;
}

}  // namespace platform::ui
