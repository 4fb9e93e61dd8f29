#pragma once
// A search bar whose edit menu never stays visible: every time the platform asks
// whether an action can be performed, hiding the shared edit menu is queued on the
// main loop. Main thread only.

#include "platform/ui/SearchBar.h"

namespace kesto {

class UISearchBarDisabledCP : public platform::ui::SearchBar {
public:
    using SearchBar::SearchBar;
    bool canPerformAction(const std::string& action) const override;
};

}  // namespace kesto
