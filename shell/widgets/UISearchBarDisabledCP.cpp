/*
 * The base search bar still decides the answer; the hiding is posted, so it runs after this call
 * has returned.
 */
#include "shell/widgets/UISearchBarDisabledCP.h"

#include "platform/MainLoop.h"
#include "platform/ui/MenuController.h"

namespace kesto {

bool UISearchBarDisabledCP::canPerformAction(const std::string& action) const {
    platform::MainLoop::main().post([] { platform::ui::MenuController::shared().setMenuVisible(false, false); });
    return platform::ui::SearchBar::canPerformAction(action);
}

}  // namespace kesto
