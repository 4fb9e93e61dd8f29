/*
 * Refuses the edit actions and adds a delegate report to the platform's own delete handling.
 */
#include "shell/widgets/UITextFieldDiabledCP.h"

namespace kesto {

namespace ui = platform::ui;

UITextFieldDiabledCP::UITextFieldDiabledCP(ui::Rect frame) : ui::TextField(frame) {
    // Every such field shows the app's orange cursor.
    setTintColor(ui::Color::rgb(244, 123, 32));
}

bool UITextFieldDiabledCP::canPerformAction(const std::string& /*action*/) const { return false; }

const void* UITextFieldDiabledCP::targetForAction(const std::string& action) const {
    if (action == "paste:") return nullptr;
    return this;
}

bool UITextFieldDiabledCP::deleteBackward() {
    // Read before the base deletes: removing the last character also leaves the text empty, but
    // must not count as a delete in an empty field.
    const bool wasEmpty = text().empty();
    const bool changed = ui::TextField::deleteBackward();
    if (wasEmpty) {
        if (auto d = delegate()) d->shouldChangeCharactersInRange(*this, ui::TextRange{0, 0}, "");
    }
    return changed;
}

}  // namespace kesto
